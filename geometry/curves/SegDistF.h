#pragma once
// The distance functors of the segment searches: one per kind of target
// (point, point seen along a principal axis, ray, ray in the view plane,
// plane). The minimisers ask each three things: the segment point and its
// distance at t (Calculate), whether the chord between two samples may still
// hold a better answer (IsInRange), and which of two answers is preferred
// (IsThisBetter).
//
// Every functor of one search points at the same segment, target and best
// bound (a T the driver owns, starting at the caller's maximum distance).
// IsInRange bounds the curve stretch between two samples by a bubble around
// their chord (radius r) and measures the target from the bubble's centre
// (o): when best > o + r the stretch surely holds a point within o + r, so
// the bound tightens to that and the answer is true; otherwise the stretch
// is kept when best + 1e-10 >= o - r.
//
// Seg is a segment kind with CalcPnt(Vec3&, T) (the Bezier and NURBS kinds);
// the bodies are here so that each search file instantiates them for its
// kinds.

#include <cmath>

#include "foundation/math/BBubble.h"
#include "foundation/math/BRay.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/ProjPntToLineNorm.h"
#include "foundation/math/Vec.h"
#include "geometry/surfaces/Iterator.h"

namespace segdist_detail {

// The shared rule of every IsInRange.
template <class T>
bool KeepStretch(T* best, T o, T r) {
  if (*best > o + r) {
    *best = o + r;
    return true;
  }
  return *best + T(1e-10) >= o - r;
}

template <class T>
T PlaneDist(const Vec3<T>& p, int x, int y, const Vec3<T>& q) {
  const T dx = p[x] - q[x];
  const T dy = p[y] - q[y];
  return std::sqrt(dx * dx + dy * dy);
}

// |(p - o) . n| / (n . n), 0 for a zero normal.
template <class T>
T PlaneHeight(const Vec3<T>& p, const BRay<T>& plane) {
  return std::fabs(ProjPntToLineNorm<T>(p, plane.origin, plane.dir));
}

}  // namespace segdist_detail

// Distance to a point X. C names the record the search writes (SegCut or
// SegCutLeg); it keeps the instances of the two drivers apart.
template <class T, class V, class B, class C, class Seg>
class SegPntDistF : public IterPosDistFunctor<T> {
 public:
  const Seg* seg;
  const V* target;
  T* best;

  SegPntDistF(const Seg* s, const V* x, T* bound) : seg(s), target(x), best(bound) {}

  void Calculate(T tt) override {
    this->t = tt;
    seg->CalcPnt(this->position, tt);
    this->dist = (this->position - *target).Len();
  }
  bool IsInRange(const IterPosDistFunctor<T>& other) const override {
    const V m = (this->position + other.position) * T(0.5);
    const T r = (m - this->position).Len();
    const T o = (m - *target).Len();
    return segdist_detail::KeepStretch(best, o, r);
  }
};

// Distance to a point X measured in the view plane of a principal axis.
template <class T, class Seg>
class SegPntDistAxisF : public IterPosDistFunctor<T> {
 public:
  const Seg* seg;
  const Vec3<T>* target;
  int axis;  // 0 .. 5
  int x;     // xaxis[axis]
  int y;     // yaxis[axis]
  T* best;

  SegPntDistAxisF(const Seg* s, const Vec3<T>* p, e_PAxis a, T* bound)
      : seg(s), target(p), axis(a), x(xaxis[a]), y(yaxis[a]), best(bound) {}

  void Calculate(T tt) override {
    this->t = tt;
    seg->CalcPnt(this->position, tt);
    this->dist = segdist_detail::PlaneDist(this->position, x, y, *target);
  }
  bool IsInRange(const IterPosDistFunctor<T>& other) const override {
    BBubble<T> b;
    b.Set2PntAxis(this->position, other.position, static_cast<e_PAxis>(axis));
    const T o = segdist_detail::PlaneDist(b.centre, x, y, *target);
    return segdist_detail::KeepStretch(best, o, b.radius);
  }
};

// Distance to a ray's infinite line; of two answers the one nearer the ray's
// origin is preferred.
template <class T, class Seg>
class SegRayDistF : public IterPosDistFunctor<T> {
 public:
  const Seg* seg;
  const BRay<T>* ray;
  T* best;

  SegRayDistF(const Seg* s, const BRay<T>* r, T* bound) : seg(s), ray(r), best(bound) {}

  void Calculate(T tt) override {
    this->t = tt;
    seg->CalcPnt(this->position, tt);
    this->dist = ray->Dist(this->position);
  }
  bool IsInRange(const IterPosDistFunctor<T>& other) const override {
    BBubble<T> b;
    b.Set2PntPersp(this->position, other.position);
    return segdist_detail::KeepStretch(best, ray->Dist(b.centre), b.radius);
  }
  bool IsThisBetter(const IterPosDistFunctor<T>& other) const override {
    return (ray->origin - this->position).Len() < (ray->origin - other.position).Len();
  }
};

// Distance to a ray's line in the view plane of a principal axis; of two
// answers the one nearer the ray's origin in that plane is preferred.
template <class T, class Seg>
class SegRayDistAxisF : public IterPosDistFunctor<T> {
 public:
  const Seg* seg;
  const BRay<T>* ray;
  int axis;  // 0 .. 5
  int x;     // xaxis[axis]
  int y;     // yaxis[axis]
  T* best;

  SegRayDistAxisF(const Seg* s, const BRay<T>* r, e_PAxis a, T* bound)
      : seg(s), ray(r), axis(a), x(xaxis[a]), y(yaxis[a]), best(bound) {}

  void Calculate(T tt) override {
    this->t = tt;
    seg->CalcPnt(this->position, tt);
    this->dist = ray->DistXY(this->position, x, y);
  }
  bool IsInRange(const IterPosDistFunctor<T>& other) const override {
    BBubble<T> b;
    b.Set2PntAxis(this->position, other.position, static_cast<e_PAxis>(axis));
    return segdist_detail::KeepStretch(best, ray->DistXY(b.centre, x, y), b.radius);
  }
  bool IsThisBetter(const IterPosDistFunctor<T>& other) const override {
    return segdist_detail::PlaneDist(ray->origin, x, y, this->position) <
           segdist_detail::PlaneDist(ray->origin, x, y, other.position);
  }
};

// Distance to a plane (a ray read as origin and normal); of two answers the
// one nearer the plane's origin is preferred.
template <class T, class Seg>
class SegPlaneDistF : public IterPosDistFunctor<T> {
 public:
  const Seg* seg;
  const BRay<T>* plane;
  T* best;

  SegPlaneDistF(const Seg* s, const BRay<T>* p, T* bound) : seg(s), plane(p), best(bound) {}

  void Calculate(T tt) override {
    this->t = tt;
    seg->CalcPnt(this->position, tt);
    this->dist = segdist_detail::PlaneHeight(this->position, *plane);
  }
  bool IsInRange(const IterPosDistFunctor<T>& other) const override {
    const Vec3<T> m = (this->position + other.position) * T(0.5);
    const T r = (m - this->position).Len();
    return segdist_detail::KeepStretch(best, segdist_detail::PlaneHeight(m, *plane), r);
  }
  bool IsThisBetter(const IterPosDistFunctor<T>& other) const override {
    return (plane->origin - this->position).Len() < (plane->origin - other.position).Len();
  }
};
