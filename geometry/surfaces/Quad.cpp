/*
 * Builds four-corner surface elements and answers edge, grid and normal queries on them. The
 * filling constructors write the corners first and then refresh what is derived from them. Edge
 * stepping and edge direction both follow Orient(), and the grid lookup reuses that stepping to
 * turn its corner table.
 */
#include "geometry/surfaces/Quad.h"

#include "foundation/math/PlanarPredicates.h"

template <class T>
Quad<T>::Quad(const Points<T>& pts) : CornerSurface<T, 4>(pts) {}

template <class T>
Quad<T>::Quad(const Points<T>& pts, st_GCorePolygon* pol, const PRef<T>& r0, const PRef<T>& r1,
              const PRef<T>& r2, const PRef<T>& r3)
    : CornerSurface<T, 4>(pts, pol) {
  this->corners.items[0].Copy(r0);
  this->corners.items[1].Copy(r1);
  this->corners.items[2].Copy(r2);
  this->corners.items[3].Copy(r3);
  this->RefreshBox();
}

template <class T>
Quad<T>::Quad(const Points<T>& pts, st_GCorePolygon* pol, const Vec4<int>& idx) : CornerSurface<T, 4>(pts, pol) {
  this->SetCornerOnPoint(this->corners.items[0], pts, idx.x);
  this->SetCornerOnPoint(this->corners.items[1], pts, idx.y);
  this->SetCornerOnPoint(this->corners.items[2], pts, idx.z);
  this->SetCornerOnPoint(this->corners.items[3], pts, idx.w);
  this->RefreshBox();
  this->RefreshBubble(PAXIS_FREE);
}

template <class T>
Element<T>* Quad<T>::Clone(const Points<T>& pts) const {
  // The copy is a new heap object that the caller must delete.
  Quad* q = new Quad(pts);
  q->Copy(*this);
  return q;
}

template <class T>
bool Quad<T>::IsPntInSurface(const DynamicArray<Vec2<T>>& pts, const Vec2<T>& p, T tol) const {
  // Tests the outline passed in pts; the element's own corners play no part.
  return IsPntInPolygonFnc(p, pts, tol) == InOutEdge_In;
}

template <class T>
bool Quad<T>::IterEdgAcw(EdgTopo& e) const {
  // Adding 3 is a step back that stays non-negative: edge 0 goes to 3, where (0 - 1) % 4 would
  // give -1.
  e.edg = (e.edg + (this->Orient() == CwAcw_Acw ? 1 : 3)) % 4;
  return true;
}

template <class T>
SurfEdgTopo Quad<T>::CalcEdg(const Container<Element<T>>&, int elem, int p0, int p1) const {
  const int o = this->Orient();
  for (int e = 0; e < 4; ++e) {
    const int a = this->C(e).pnt;
    const int b = this->C(e + 1).pnt;
    if (a == p0 && b == p1) return SurfEdgTopo{elem, 0, e, o};
    // A match against the stored corner order reports the opposite direction, so 0 and 1 swap.
    if (a == p1 && b == p0) return SurfEdgTopo{elem, 0, e, o == 0 ? 1 : 0};
  }
  return SurfEdgTopo();
}

// The table holds the corner at grid row r, column c seen from edge 0; the
// place is turned by the anticlockwise steps from edge 0 to the given edge.
// The steps are counted against a bound, so an edge outside 0..3, which the
// walk never reaches, answers the fresh record.
template <class T>
PntTopo Quad<T>::CalcGridPT(const EdgTopo& e, int i, int j) const {
  static constexpr int kCorner[2][2] = {{1, 2}, {0, 3}};
  if (i < 0 || i > 1 || j < 0 || j > 1) return Surface<T>::CalcGridPT(e, i, j);
  EdgTopo walk{e.elem, e.ih, 0};
  int k = 0;
  while (walk.edg != e.edg && k < 4) {
    IterEdgAcw(walk);
    ++k;
  }
  if (walk.edg != e.edg) return Surface<T>::CalcGridPT(e, i, j);
  // Each case turns the place by k quarter turns. For a clockwise quad, edge 3 gives k = 1, so
  // place (1, 0) becomes r = 1, c = 1, which is corner 3, the start of that edge.
  int r = i, c = j;
  switch (k) {
    case 1: r = 1 - j; c = i; break;
    case 2: r = 1 - i; c = 1 - j; break;
    case 3: r = j; c = 1 - i; break;
    default: break;
  }
  PntTopo pt;
  pt.elem = e.elem;
  pt.edg = kCorner[r][c];
  return pt;
}

template <class T>
bool Quad<T>::CalcIsoNorm(Vec3<T>& n, const PntTopo& pt) const {
  Vec3<T> surf;
  // Computed first because it is the fallback; on failure n is left untouched.
  if (!this->CalcSurfNorm(surf)) return false;
  const int b = this->Corner(pt.edg, pt.pnt);
  if (!CalcSurfNormFnc(n, this->C(b).cp, this->C(b + 1).cp, this->C(b + 3).cp, T(0.001))) n = surf;
  return true;
}

template <class T>
bool Quad<T>::CalcEdgIsoNorm(BRay<T>& ray, const PntTopo& pt) const {
  // The origin is written even when the normal then fails, so use the ray only on true.
  ray.origin = this->PC(pt).CalcCp();
  return CalcIsoNorm(ray.dir, pt);
}

template <class T>
bool Quad<T>::IsVptInFace(const Vec2<T>& p, const Vec2<T> (&c)[4], T thresh) const {
  return IsPntInPolygonFnc(p, Vec4<Vec2<T>>(c[0], c[1], c[2], c[3]), thresh) == InOutEdge_In;
}

// The member definitions live in this source file, so another T needs its own instantiation here
// to link.
template class Quad<double>;
template class Quad<float>;
