/*
 * Evaluates a NURBS surface along one iso curve and measures how far each point lies from a ray
 * or, in a view plane, from a target point. Calculate stores parameter, position and distance in
 * the base functor. IsInRange then reads two stored positions, so both samplers must have been
 * calculated first; the tolerance and the ray or target come from the sampler it is called on.
 */
#include "geometry/cuts/NSurfIsoDistF.h"

#include <cmath>

#include "foundation/math/BRay.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

template <class T>
T PlaneDist(const Vec3<T>& p, int x, int y, const Vec3<T>& q) {
  const T dx = p[x] - q[x];
  const T dy = p[y] - q[y];
  return std::sqrt(dx * dx + dy * dy);
}

// The centre's distance less the radius is the least distance the sphere over a and b can have; it
// goes negative when the ray passes inside, which keeps the stretch.
template <class T>
bool RayStretch(const BRay<T>& ray, T maxDist, const Vec3<T>& a, const Vec3<T>& b) {
  const Vec3<T> c = (a + b) * T(0.5);
  const T r = (b - a).Len() * T(0.5);
  return maxDist >= ray.Dist(c) - r;
}

// Radius and distance both use only components x and y, so depth along the view does not count.
// Ends (0, 0) and (6, 0) with target (3, 5) and maxDist 2 give r = 3 and a centre 5 away: 2 >= 5 -
// 3 keeps the stretch.
template <class T>
bool AxisStretch(const Vec3<T>& target, int x, int y, T maxDist, const Vec3<T>& a, const Vec3<T>& b) {
  const Vec3<T> c = (a + b) * T(0.5);
  const T r = PlaneDist(a, x, y, b) * T(0.5);
  return maxDist >= PlaneDist(c, x, y, target) - r;
}

// The range is checked before the table is read, as a code outside 0 to 7 would index past it.
int AxisComp(const int (&table)[8], e_PAxis a, int fallback) {
  return a >= 0 && a < 8 ? table[a] : fallback;
}

}  // namespace

template <class T>
void NSurfIsoURayDistF<T>::Calculate(T v) {
  this->t = v;
  surf->CalcPnt(this->position, iso, v);
  this->dist = ray->Dist(this->position);
}

template <class T>
bool NSurfIsoURayDistF<T>::IsInRange(const IterPosDistFunctor<T>& other) const {
  return RayStretch(*ray, maxDist, this->position, other.position);
}

template <class T>
void NSurfIsoVRayDistF<T>::Calculate(T u) {
  this->t = u;
  surf->CalcPnt(this->position, u, iso);
  this->dist = ray->Dist(this->position);
}

template <class T>
bool NSurfIsoVRayDistF<T>::IsInRange(const IterPosDistFunctor<T>& other) const {
  return RayStretch(*ray, maxDist, this->position, other.position);
}

template <class T>
NSurfIsoUPntDistAxisF<T>::NSurfIsoUPntDistAxisF(const NurbsSurface<T>* s, const Vec3<T>* p, e_PAxis a, T fixed,
                                                T tol)
    : surf(s), target(p), axis(a), xComp(AxisComp(xpaxis, a, 0)), yComp(AxisComp(ypaxis, a, 1)), iso(fixed),
      maxDist(tol) {}

template <class T>
void NSurfIsoUPntDistAxisF<T>::Calculate(T v) {
  this->t = v;
  surf->CalcPnt(this->position, iso, v);
  this->dist = PlaneDist(this->position, xComp, yComp, *target);
}

template <class T>
bool NSurfIsoUPntDistAxisF<T>::IsInRange(const IterPosDistFunctor<T>& other) const {
  return AxisStretch(*target, xComp, yComp, maxDist, this->position, other.position);
}

template <class T>
NSurfIsoVPntDistAxisF<T>::NSurfIsoVPntDistAxisF(const NurbsSurface<T>* s, const Vec3<T>* p, e_PAxis a, T fixed,
                                                T tol)
    : surf(s), target(p), axis(a), xComp(AxisComp(xpaxis, a, 0)), yComp(AxisComp(ypaxis, a, 1)), iso(fixed),
      maxDist(tol) {}

template <class T>
void NSurfIsoVPntDistAxisF<T>::Calculate(T u) {
  this->t = u;
  surf->CalcPnt(this->position, u, iso);
  this->dist = PlaneDist(this->position, xComp, yComp, *target);
}

template <class T>
bool NSurfIsoVPntDistAxisF<T>::IsInRange(const IterPosDistFunctor<T>& other) const {
  return AxisStretch(*target, xComp, yComp, maxDist, this->position, other.position);
}

template <class T>
T ProjectionPntToLine2PntORTHO(const Vec3<T>& P, const Vec3<T>& A, const Vec3<T>& B, int, int) {
  const Vec3<T> d = B - A;
  const T len2 = d.Dot(d);
  // Written as a negation so that a NaN length also returns 0 instead of reaching the division.
  if (!(len2 > T(0))) return T(0);
  // Not clamped to the segment: A = (0, 0, 0), B = (4, 0, 0), P = (6, 3, 0) gives 24 / 16 = 1.5,
  // beyond B.
  return (P - A).Dot(d) / len2;
}

#define ZARVO_NSURF_ISO_F(T)                     \
  template class NSurfIsoURayDistF<T>;           \
  template class NSurfIsoVRayDistF<T>;           \
  template class NSurfIsoUPntDistAxisF<T>;       \
  template class NSurfIsoVPntDistAxisF<T>;       \
  template T ProjectionPntToLine2PntORTHO<T>(const Vec3<T>&, const Vec3<T>&, const Vec3<T>&, int, int);

ZARVO_NSURF_ISO_F(double)
ZARVO_NSURF_ISO_F(float)
