/*
 * Answers where a line, held as origin + t dir, meets or comes closest to points, other lines,
 * edges and planes. The line queries first find a parameter t, counted in lengths of dir, which
 * need not be 1, and then turn it into a point or distance. Planes are passed as rays too, read as
 * point plus normal. The view-plane forms work on two world components from xpaxis and ypaxis, so
 * IsPrincipalAxis must pass before those tables are indexed.
 */
#include "foundation/math/BRay.h"

#include <cmath>
#include <limits>

#include "foundation/math/ProjPntToLineNorm.h"
#include "foundation/math/RoundSurface.h"
#include "foundation/streams/MemBlock.h"

namespace {

constexpr double kTol = 1e-10;

template <class T>
T NoClosestPoint() {
  // Finite on purpose: times a zero component of dir it gives 0, where infinity would give NaN.
  // DistEdge also relies on it being above 1.
  return std::numeric_limits<T>::max();
}

}  // namespace

template <class T>
void BRay<T>::AllocLineNorm(const Vec3<T>& a, const Vec3<T>& b) {
  origin = a;
  // With a == b dir is zero, and the closest-line and tested plane queries then treat the ray as
  // parallel to everything.
  dir = (b - a).Unit();
}

template <class T>
void BRay<T>::AlocEdgeTan(const Vec3<T>& a, const Vec3<T>& b, const e_TanPos& pos) {
  switch (pos) {
    case TANPOS_START:
    case TANPOS_START1:
    case TANPOS_START_REV:
      origin = a;
      break;
    case TANPOS_MID:
      origin = (a + b) * T(0.5);
      break;
    case TANPOS_END:
    case TANPOS_END_REV:
    case TANPOS_END1:
      origin = b;
      break;
    default:
      // Leaves before dir is touched, so an unknown pos keeps the whole ray.
      return;
  }
  dir = (b - a).Unit();
  if (pos == TANPOS_START_REV || pos == TANPOS_END_REV) dir = -dir;
}

template <class T>
bool BRay<T>::IsEqual(const BRay& other) const {
  return origin == other.origin && dir == other.dir;
}

template <class T>
bool BRay<T>::Import(MemBlockR& in, double version) {
  // When only the direction fails to read, origin has already been overwritten.
  return origin.Import(in, version) && dir.Import(in, version);
}

template <class T>
T BRay<T>::ProjPntToRayNorm(Vec3<T>& out, const Vec3<T>& p) const {
  const T t = ProjPntToLineNorm<T, Vec3<T>>(p, origin, dir);
  out = origin + dir * t;
  return t;
}

template <class T>
T BRay<T>::ProjPntToRayNorm(const Vec3<T>& p, e_PAxis axis) const {
  // The view drops one component, so t differs from 3D: for dir (1,0,1) from 0 and p (3,7,0), the
  // +Z view gives 3/1 = 3, 3D gives 3/2 = 1.5.
  if (IsPrincipalAxis(axis)) return ProjPntToLineNormXY(p, origin, dir, xpaxis[axis], ypaxis[axis]);
  return ProjPntToLineNorm<T, Vec3<T>>(p, origin, dir);
}

template <class T>
T BRay<T>::Dist(const Vec3<T>& p) const {
  const T t = ProjPntToLineNorm<T, Vec3<T>>(p, origin, dir);
  return (origin + dir * t - p).Len();
}

template <class T>
T BRay<T>::DistXY(const Vec3<T>& p, int i, int j) const {
  const T t = ProjPntToLineNormXY(p, origin, dir, i, j);
  const Vec3<T> x = origin + dir * t;
  const T di = x[i] - p[i];
  const T dj = x[j] - p[j];
  return std::sqrt(di * di + dj * dj);
}

template <class T>
T BRay<T>::DistEdge(const Vec3<T>& a, const Vec3<T>& b) const {
  // A parallel edge, or one with a == b, yields the largest finite T, which the s > 1 test sends
  // to b before it can be multiplied.
  const T s = ProjectRayToEdge(a, b);
  if (s < T(0)) return Dist(a);
  if (s > T(1)) return Dist(b);
  return Dist(a + (b - a) * s);
}

// Closest points of two lines P1 + t d1 and P2 + s d2 (Eberly, "Distance
// between lines"): t = ((P2 - P1) x d2) . (d1 x d2) / |d1 x d2|^2.
template <class T>
T BRay<T>::ProjectRayToRay(const BRay& other) const {
  const Vec3<T>& e = other.dir;
  const Vec3<T> de = CrossRight(dir, e);
  const T den = de.Dot(de);
  if (den == T(0)) return NoClosestPoint<T>();
  return CrossRight(other.origin - origin, e).Dot(de) / den;
}

template <class T>
bool BRay<T>::ProjectRayToRay(Vec3<T>& out, const BRay& other, T tol) const {
  const T s = ProjectRayToRay(other);
  // Written even when the answer is false.
  out = origin + dir * s;
  return other.Dist(out) < tol;
}

template <class T>
Vec3<T> BRay<T>::ProjectRayToRay(const BRay& r1, const BRay& r2) {
  const Vec3<T> p1 = r1.origin + r1.dir * r1.ProjectRayToRay(r2);
  const Vec3<T> p2 = r2.origin + r2.dir * r2.ProjectRayToRay(r1);
  return (p1 + p2) * T(0.5);
}

template <class T>
T BRay<T>::ProjectRayToEdge(const Vec3<T>& a, const Vec3<T>& b) const {
  const Vec3<T> f = b - a;
  const Vec3<T> df = CrossRight(dir, f);
  const T den = df.Dot(df);
  if (den == T(0)) return NoClosestPoint<T>();
  return CrossRight(dir, origin - a).Dot(df) / den;
}

template <class T>
bool BRay<T>::IsParallel(const BRay& r1, const BRay& r2, T a, T angTol) {
  // An origin of r2 far behind r1 passes, as its parameter is negative: -5 is below 1, while 5 is
  // not.
  return std::acos(Vec3<T>::AngleCos(r1.dir, r2.dir)) < angTol &&
         ProjPntToLineNorm<T, Vec3<T>>(r2.origin, r1.origin, r1.dir) < a;
}

template <class T>
bool BRay<T>::IntersectRayRayAxis(T& t1, T& t2, const BRay& r1, const BRay& r2, e_PAxis axis) {
  if (!IsPrincipalAxis(axis)) return false;
  return IntersectRayRayIJ(t1, t2, r1, r2, xpaxis[axis], ypaxis[axis]);
}

template <class T>
bool BRay<T>::IntersectRayRayAxis(Vec3<T>& out, const BRay& other, e_PAxis axis) const {
  T t1, t2;
  if (!IntersectRayRayAxis(t1, t2, *this, other, axis)) return false;
  out = origin + dir * t1;
  return true;
}

template <class T>
bool BRay<T>::IntersectRayEdgAxis(T& t1, T& t2, const Vec3<T>& a, const Vec3<T>& b,
                                  e_PAxis axis) const {
  if (!IsPrincipalAxis(axis)) return false;
  const int i = xpaxis[axis];
  const int j = ypaxis[axis];
  const Vec3<T> e = b - a;
  const Vec3<T> w = a - origin;
  const T c = dir[j] * e[i] - dir[i] * e[j];
  // e is not normalized, so this threshold scales with the edge's length. Neither parameter is
  // limited to the edge; callers check that t2 is in [0, 1].
  if (IsParallelDet(c)) return false;
  t1 = (e[i] * w[j] - e[j] * w[i]) / c;
  t2 = (dir[i] * w[j] - dir[j] * w[i]) / c;
  return true;
}

template <class T>
bool BRay<T>::IntersectRayPlane(Vec3<T>& out, const Vec3<T>& q, const Vec3<T>& n) const {
  const T den = dir.Dot(n);
  const double dd = static_cast<double>(den);
  if (dd >= -kTol && dd <= kTol) return false;
  out = origin + dir * ((q - origin).Dot(n) / den);
  return true;
}

template <class T>
void BRay<T>::IntersectRayPlaneFast(Vec3<T>& out, const Vec3<T>& q, const Vec3<T>& n) const {
  out = origin + dir * ((q - origin).Dot(n) / dir.Dot(n));
}

template <class T>
T BRay<T>::IntersectRayPlane(const BRay& plane) const {
  const T den = dir.Dot(plane.dir);
  // Negated so that NaN also gives 0. A ray starting on the plane gives 0 as well, so the result
  // alone does not reveal a parallel plane.
  if (!(std::fabs(static_cast<double>(den)) > kTol)) return T(0);
  return (plane.origin - origin).Dot(plane.dir) / den;
}

template <class T>
void BRay<T>::ProjectRayToPlaneOrRay(Vec3<T>& out, const BRay& plane, const BRay& ray) const {
  if (IntersectRayPlane(out, plane.origin, plane.dir)) return;
  out = origin + dir * ProjectRayToRay(ray);
}

template <class T>
bool BRay<T>::Intersect2Plane(const BRay& plane1, const BRay& plane2) {
  // Copies, so that this ray may itself be one of the planes.
  const BRay p1 = plane1;
  const BRay p2 = plane2;
  dir.Cross(p1.dir, p2.dir);
  dir.Normalize();
  // dir is already overwritten here, while origin still holds its old value.
  if (dir == Vec3<T>()) return false;
  // A line in plane 1 that crosses the common line, met with plane 2.
  BRay aux(p1.origin, CrossRight(p1.dir, dir).Unit());
  // aux is perpendicular to dir, so origin becomes the point of the common line nearest p1.origin.
  // For z = 2 through (0,0,2) and x = 1, aux runs along x and gives (1,0,2).
  return aux.IntersectRayPlane(origin, p2.origin, p2.dir);
}

// Three planes n_k . x = K_k meet at
// x = (K1 (n2 x n3) + K2 (n3 x n1) + K3 (n1 x n2)) / (n1 . (n2 x n3)).
template <class T>
bool BRay<T>::Intersect3Plane(Vec3<T>& out, const BRay& p1, const BRay& p2, const BRay& p3) {
  const Vec3<T>& n1 = p1.dir;
  const Vec3<T>& n2 = p2.dir;
  const Vec3<T>& n3 = p3.dir;
  const Vec3<T> c23 = CrossRight(n2, n3);
  const T det = n1.Dot(c23);
  if (det == T(0)) return false;
  // Normals need not be unit: scaling one scales its K and det alike, and the factor cancels.
  const T k1 = n1.Dot(p1.origin);
  const T k2 = n2.Dot(p2.origin);
  const T k3 = n3.Dot(p3.origin);
  out = (c23 * k1 + CrossRight(n3, n1) * k2 + CrossRight(n1, n2) * k3) / det;
  return true;
}

// The member bodies above are visible only here, so another T would need its own instantiation.
template class BRay<double>;
template class BRay<float>;
