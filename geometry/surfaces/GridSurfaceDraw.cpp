// Drawing, snapping and picking of grid surfaces.

#include "geometry/surfaces/GridSurface.h"

#include "geometry/surfaces/GeomPick.h"

template <class T>
bool GridSurface<T>::CalcSnap(Container<EventPick<T>>&, const Event<T>&, f_SnapMask, int, T) const {
  return false;
}

template <class T>
GeomPick<T>* GridSurface<T>::CalcSurfPick(int elem) const {
  GSurPick<T>* p = new GSurPick<T>();
  p->item = elem;
  return p;
}

template <class T>
void GridSurface<T>::Draw(BaseViewport<T>&, e_Col) const {}

template <class T>
void GridSurface<T>::DrawIso(BaseViewport<T>&, e_BrushSize, e_Col) const {}

template <class T>
void GridSurface<T>::DrawCp(BaseViewport<T>&, e_BrushSize, e_Col) const {}

template <class T>
void GridSurface<T>::DrawEdg(BaseViewport<T>&, const EdgTopo&, e_Col, const char*) const {}

template <class T>
void GridSurface<T>::DrawEdgCp(BaseViewport<T>&, const EdgTopo&, e_BrushSize, e_Col) const {}

template <class T>
void GridSurface<T>::DrawEdgKnots(BaseViewport<T>&, const EdgTopo&, int, e_Col) const {}

template <class T>
void GridSurface<T>::DrawEdgKnotsVal(BaseViewport<T>&, const EdgTopo&, int, e_Col) const {}

template <class T>
void GridSurface<T>::DrawNorm(BaseViewport<T>&, int, e_Col) const {}

template <class T>
void GridSurface<T>::DrawSegU(BaseViewport<T>&, int, e_Col, const char*) const {}

#define ZARVO_GRID_DRAW(T) \
  template bool GridSurface<T>::CalcSnap(Container<EventPick<T>>&, const Event<T>&, f_SnapMask, int, T) const; \
  template GeomPick<T>* GridSurface<T>::CalcSurfPick(int elem) const; \
  template void GridSurface<T>::Draw(BaseViewport<T>&, e_Col) const; \
  template void GridSurface<T>::DrawIso(BaseViewport<T>&, e_BrushSize, e_Col) const; \
  template void GridSurface<T>::DrawCp(BaseViewport<T>&, e_BrushSize, e_Col) const; \
  template void GridSurface<T>::DrawEdg(BaseViewport<T>&, const EdgTopo&, e_Col, const char*) const; \
  template void GridSurface<T>::DrawEdgCp(BaseViewport<T>&, const EdgTopo&, e_BrushSize, e_Col) const; \
  template void GridSurface<T>::DrawEdgKnots(BaseViewport<T>&, const EdgTopo&, int, e_Col) const; \
  template void GridSurface<T>::DrawEdgKnotsVal(BaseViewport<T>&, const EdgTopo&, int, e_Col) const; \
  template void GridSurface<T>::DrawNorm(BaseViewport<T>&, int, e_Col) const; \
  template void GridSurface<T>::DrawSegU(BaseViewport<T>&, int, e_Col, const char*) const;

ZARVO_GRID_DRAW(double)
ZARVO_GRID_DRAW(float)
