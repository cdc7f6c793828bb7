#include "geometry/offsets/GOSur.h"

#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/surfaces/Element.h"

template <class T>
void GOSur<T>::AllocIsoCutsFromOffset(NewPntCnt&, const Container<Edge<T>>&, T) {}

template <class T>
void GOSur<T>::AddSharedCuts(NewPntCnt&, Container<Edge<T>>&, T) {}

template <class T>
bool GOSur<T>::AllocISoCutsFromOEdg(NewPntCnt&, const Container<Edge<T>>&) {
  return true;
}

template <class T>
void GOSur<T>::AllocCutSeg() {}

template <class T>
bool GOSur<T>::AllocDivCutSeg(NewPntCnt&, T) {
  return false;
}

template <class T>
void GOSur<T>::AllocSurOut(NewPntCnt&, const Points<T>&, Container<Element<T>>&, const Container<Edge<T>>&, int) {}

template <class T>
bool GOSur<T>::WeldSurOutInnerEdg(NewPntCnt&, Container<Element<T>>&) {
  return true;
}

template <class T>
void GOSur<T>::ExportRowSurfOutKnots(Container<BKnot<T>>&, const Container<Element<T>>&, const FwdEdgI&, int) const {}

template <class T>
void GOSur<T>::ImportRowSurfOutKnotRefine(Container<Element<T>>&, const BKnot<T>&, const FwdEdgI&, int) {}

template <class T>
void GOSur<T>::WeldSurOutOuterEdg(NewPntCnt&, Container<Element<T>>&, const Container<OSur<T>>&, const SurfEdgTopo&,
                                  const SurfEdgTopo&) {}

template <class T>
void GOSur<T>::RefreshNoPntSurOutOuterEdg(NewPntCnt&, Container<Element<T>>&, const SurfEdgTopo&) {}

template <class T>
void GOSur<T>::ExportSurfOutOuterEdg(Container<BaseSegment<T>>&, const Container<Element<T>>&,
                                     const SurfEdgTopo&) const {}

template <class T>
void GOSur<T>::RemoveSideSurf(Container<Element<T>>&, const Container<Edge<T>>&) {}

template class GOSur<double>;
template class GOSur<float>;
