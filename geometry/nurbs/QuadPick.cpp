#include "geometry/nurbs/QuadPick.h"

#include "geometry/surfaces/Element.h"

template <class T, class E>
void QuadPick<T, E>::Alloc(const SurfEdgTopo& down, const Vec2<int>& position, const Container<E>& elements) {
  downEdg = down;
  pos = position;
  for (SurfEdgTopo& n : incid) n = SurfEdgTopo();
  if (down.elem < 0 || down.elem >= elements.count || !elements.items[down.elem]) return;
  const E& e = *elements.items[down.elem];
  const int type = e.Type();
  if (type != ElemType_Quad && type != ElemType_BezierSurface && type != ElemType_NurbsSurface) return;
  const auto& s = static_cast<const Surface<T>&>(e);
  EdgTopo walk = DownEtp();
  if (walk.ih < 0 || walk.ih >= s.IhCount() || walk.edg < 0 || walk.edg >= s.EdgCount(walk.ih)) return;
  for (SurfEdgTopo& n : incid) {
    if (!s.CalcIncidSEtp(n, elements, SurfEdgTopo{walk.elem, walk.ih, walk.edg, down.dir})) n = SurfEdgTopo();
    s.IterEdgAcw(walk);
  }
}

template struct QuadPick<double, Element<double>>;
template struct QuadPick<float, Element<float>>;
