/*
 * Builds three-corner elements and answers UV and containment questions about them. The
 * constructors that set corners refresh the box last, because it is computed from the corner
 * positions, while Clone starts from an unset triangle and copies its state over. The explicit
 * instantiations at the end supply the double and float versions, since the template bodies are
 * defined here and not in the header.
 */
#include "geometry/surfaces/Triangle.h"

#include "foundation/math/PlanarPredicates.h"

template <class T>
Triangle<T>::Triangle(const Points<T>& pts) : CornerSurface<T, 3>(pts) {}

template <class T>
Triangle<T>::Triangle(const Points<T>& pts, st_GCorePolygon* pol, const PRef<T>& r0, const PRef<T>& r1,
                      const PRef<T>& r2)
    : CornerSurface<T, 3>(pts, pol) {
  this->corners.items[0].Copy(r0);
  this->corners.items[1].Copy(r1);
  this->corners.items[2].Copy(r2);
  this->RefreshBox();
}

template <class T>
Triangle<T>::Triangle(const Points<T>& pts, st_GCorePolygon* pol, const Vec3<int>& idx)
    : CornerSurface<T, 3>(pts, pol) {
  this->SetCornerOnPoint(this->corners.items[0], pts, idx.x);
  this->SetCornerOnPoint(this->corners.items[1], pts, idx.y);
  this->SetCornerOnPoint(this->corners.items[2], pts, idx.z);
  this->RefreshBox();
  this->RefreshBubble(PAXIS_FREE);
}

template <class T>
Element<T>* Triangle<T>::Clone(const Points<T>& pts) const {
  Triangle* t = new Triangle(pts);
  t->Copy(*this);
  return t;
}

template <class T>
PntUv<T> Triangle<T>::CalcNewPntUv(const Vec3<T>& pos, int map) const {
  const Points<T>& pts = *this->points;
  PntUv<T> u[3];
  for (int k = 0; k < 3; ++k) {
    u[k] = pts.FindP_Pnt_Uv(this->corners.items[k], map);
    // One corner without a UV in this map ends the search, so a partial blend is never returned.
    if (u[k].map == -1) return PntUv<T>();
  }
  Vec2<T> w;
  CalcTriangleBarycentric_Pos3dToParam(w, this->corners.items[0].cp, this->corners.items[1].cp,
                                       this->corners.items[2].cp, pos);
  PntUv<T> out;
  out.map = map;
  // The third weight is the remainder, so the weights sum to 1: (1, 2) in (0,0), (4,0), (0,4)
  // gives 0.25, 0.25, 0.5.
  out.uv = u[0].uv * w.x + u[1].uv * w.y + u[2].uv * (T(1) - w.x - w.y);
  return out;
}

template <class T>
bool Triangle<T>::IsPntInSurface(const DynamicArray<Vec2<T>>& pts, const Vec2<T>& p, T tol) const {
  if (pts.count < 3) return false;
  const Vec2<T>* c = pts.items;
  // Points after the third are ignored.
  return IsPntInTriangleFncCw(p, c[0], c[1], c[2]) && !IsPntOnTriangleEdgFnc(p, c[0], c[1], c[2], tol);
}

template <class T>
bool Triangle<T>::IsVptInFace(const Vec2<T>& p, const Vec2<T> (&c)[3], T) const {
  // The winding is measured first, so corners in either order work.
  const bool acw = CalcAcwOrient2dFnc(Vec3<Vec2<T>>(c[0], c[1], c[2]));
  return IsPntInTriangleFnc(p, c[0], c[1], c[2], acw);
}

template class Triangle<double>;
template class Triangle<float>;
