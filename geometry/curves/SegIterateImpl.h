#pragma once
// Bodies of the numerical segment searches of SegIterate.h, for the files
// that instantiate them for a segment kind (and for the tests). Include it
// from a .cpp only.

#include <limits>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BBubble.h"
#include "foundation/math/BRay.h"
#include "foundation/math/ProjPntToLineNorm.h"
#include "foundation/math/Range.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/curves/SegDistF.h"
#include "geometry/curves/SegIterate.h"
#include "geometry/cuts/SegCut.h"
#include "geometry/surfaces/Iterator.h"

namespace segiter_detail {

template <class T>
constexpr T Largest() {
  return std::numeric_limits<T>::max();
}

// The span division of s's knots into the thread's buffer; false when it
// gives fewer than two parameters (no interval).
template <class T, class Seg>
bool SpanParams(DynamicArray<T>& ts, const Seg& s) {
  const BKnot<T>* knot = s.Knot();
  if (!knot || !knot->IsValid()) return false;
  knot->CalcSpanDivT(ts, s.Degree(), false);
  return ts.count >= 2;
}

// Scheme A: one group of five functors per interval, all pruned and refined
// together; on success *result is the surviving group's middle functor.
// make(bound) builds one functor sharing the bound.
template <class T, class Make>
bool SchemeA(const DynamicArray<T>& ts, T tol, Make make, const IterPosDistFunctor<T>** result,
             Container<Container<IterPosDistFunctor<T>>>& groups) {
  const int spans = ts.count - 1;
  groups.ReAllocMem(spans);
  for (int k = 0; k < spans; ++k) {
    auto* group = new Container<IterPosDistFunctor<T>>();
    group->ReAllocMem(5);
    for (int i = 0; i < 5; ++i) group->items = MoveItemToCont(group->items, group->count, group->capacity, make(), 5);
    groups.items = MoveItemToCont(groups.items, groups.count, groups.capacity, group, spans);
  }
  if (!Iterator<T>::Iterate5PntMin(groups, ts, tol)) return false;
  *result = groups.items[0]->items[2];
  return true;
}

template <class T>
void WriteCut(SegCut<T, Vec3<T>>& cut, const IterPosDistFunctor<T>& f) {
  cut.t = f.t;
  cut.pos = f.position;
  if (f.dist != Largest<T>()) cut.dist = f.dist;
}

template <class T>
void WriteLeg(SegCutLeg<T>& leg, const IterPosDistFunctor<T>& f) {
  leg.Set(f.position, f.t, f.dist);
}

// Runs scheme A with functors F(&s, target, ...) and writes a SegCut.
template <class T, class F, class Seg, class... Args>
bool PointSearchCut(SegCut<T, Vec3<T>>& cut, const Seg& s, T maxDist, T tol, Args... args) {
  auto ts = BaseSegment<T>::KnotTBuffM_Reset();
  const IterPosDistFunctor<T>* r = nullptr;
  Container<Container<IterPosDistFunctor<T>>> groups;
  T best = maxDist;
  if (SpanParams(*ts, s) &&
      SchemeA<T>(*ts, tol, [&] { return new F(&s, args..., &best); }, &r, groups)) {
    WriteCut(cut, *r);
    return true;
  }
  cut.SetFailed();
  return false;
}

// The same writing a SegCutLeg.
template <class T, class F, class Seg, class... Args>
bool PointSearchLeg(SegCutLeg<T>& leg, const Seg& s, T maxDist, T tol, Args... args) {
  auto ts = BaseSegment<T>::KnotTBuffM_Reset();
  const IterPosDistFunctor<T>* r = nullptr;
  Container<Container<IterPosDistFunctor<T>>> groups;
  T best = maxDist;
  if (SpanParams(*ts, s) &&
      SchemeA<T>(*ts, tol, [&] { return new F(&s, args..., &best); }, &r, groups)) {
    WriteLeg(leg, *r);
    return true;
  }
  leg.dist = Largest<T>();
  return false;
}

// Scheme C: five functors over t0 .. t1 cut to the segment's range.
template <class T, class F, class Seg, class... Args>
bool BoundedSearch(SegCutLeg<T>& leg, const Seg& s, T t0, T t1, T maxDist, Args... args) {
  if (s.StartT() > t0) t0 = s.StartT();
  if (t1 > s.EndT()) t1 = s.EndT();
  if (!(t0 < t1)) return false;
  T best = maxDist;
  const F proto(&s, args..., &best);
  F f[5] = {proto, proto, proto, proto, proto};
  if (!Iterator<T>::Iterate5PntMin(f, t0, t1)) return false;
  WriteLeg(leg, f[2]);
  return true;
}

// Scheme B: interval by interval with one bound for the whole search; e(p)
// is a candidate's parameter along the ray. Answers whether a candidate
// passed, *answer holding it.
template <class T, class F, class Seg, class E, class... Args>
bool RaySearch(F& answer, const Seg& s, const Range<T>& range, T maxDist, E e, Args... args) {
  auto ts = BaseSegment<T>::KnotTBuffM_Reset();
  if (!SpanParams(*ts, s)) return false;
  T best = maxDist;
  const F proto(&s, args..., &best);
  F f[5] = {proto, proto, proto, proto, proto};
  const bool filter = range.lo <= range.hi;
  bool found = false;
  for (int k = 0; k + 1 < ts->count; ++k) {
    if (!Iterator<T>::Iterate5PntMin(f, (*ts)[k], (*ts)[k + 1])) continue;
    const F& c = f[2];
    if (filter) {
      const T along = e(c.position);
      if (!(range.lo <= along && along <= range.hi)) continue;
    }
    if (!found || c.IsThisBetter(answer)) {
      answer.CopyResult(c);
      found = true;
    }
  }
  return found;
}

}  // namespace segiter_detail

template <class T, class Seg>
bool IterateSegPntFnc(SegCut<T, Vec3<T>>& cut, const Vec3<T>& x, const Seg& s, T maxDist, T tol) {
  using F = SegPntDistF<T, Vec3<T>, BBubble<T>, SegCut<T, Vec3<T>>, Seg>;
  return segiter_detail::PointSearchCut<T, F>(cut, s, maxDist, tol, &x);
}

template <class T, class Seg>
bool IterateSegPntFnc(SegCutLeg<T>& leg, const Vec3<T>& x, const Seg& s, T maxDist, T tol) {
  using F = SegPntDistF<T, Vec3<T>, BBubble<T>, SegCutLeg<T>, Seg>;
  return segiter_detail::PointSearchLeg<T, F>(leg, s, maxDist, tol, &x);
}

template <class T, class Seg>
bool IterateSegPntAxisFnc(SegCutLeg<T>& leg, const Vec3<T>& x, const Seg& s, e_PAxis axis, T maxDist,
                          T tol) {
  if (!IsPrincipalAxis(axis)) {
    leg.dist = segiter_detail::Largest<T>();
    return false;
  }
  return segiter_detail::PointSearchLeg<T, SegPntDistAxisF<T, Seg>>(leg, s, maxDist, tol, &x, axis);
}

template <class T, class Seg>
bool IterateSegPlaneFnc(SegCut<T, Vec3<T>>& cut, const BRay<T>& plane, const Seg& s, T maxDist, T tol) {
  return segiter_detail::PointSearchCut<T, SegPlaneDistF<T, Seg>>(cut, s, maxDist, tol, &plane);
}

template <class T, class Seg>
bool IterateSegPntFnc(SegCutLeg<T>& leg, const Vec3<T>& x, const Seg& s, T t0, T t1, T maxDist) {
  using F = SegPntDistF<T, Vec3<T>, BBubble<T>, SegCutLeg<T>, Seg>;
  return segiter_detail::BoundedSearch<T, F>(leg, s, t0, t1, maxDist, &x);
}

template <class T, class Seg>
bool IterateSegPntAxisFnc(SegCutLeg<T>& leg, const Vec3<T>& x, const Seg& s, e_PAxis axis, T t0, T t1,
                          T maxDist) {
  if (!IsPrincipalAxis(axis)) return false;
  return segiter_detail::BoundedSearch<T, SegPntDistAxisF<T, Seg>>(leg, s, t0, t1, maxDist, &x, axis);
}

template <class T, class Seg>
bool IterateSegRayFnc(SegCut<T, Vec3<T>>& cut, const BRay<T>& ray, const Range<T>& range, const Seg& s,
                      T maxDist, T) {
  T unusedBound = maxDist;
  SegRayDistF<T, Seg> answer(&s, &ray, &unusedBound);
  auto along = [&ray](const Vec3<T>& p) { return ProjPntToLineNorm<T>(p, ray.origin, ray.dir); };
  if (!segiter_detail::RaySearch<T>(answer, s, range, maxDist, along, &ray)) return false;
  segiter_detail::WriteCut(cut, answer);
  return true;
}

template <class T, class Seg>
bool IterateSegRayFnc(SegCutLeg<T>& leg, const BRay<T>& ray, const Range<T>& range, const Seg& s,
                      T maxDist, T) {
  T unusedBound = maxDist;
  SegRayDistF<T, Seg> answer(&s, &ray, &unusedBound);
  auto along = [&ray](const Vec3<T>& p) { return ProjPntToLineNorm<T>(p, ray.origin, ray.dir); };
  if (!segiter_detail::RaySearch<T>(answer, s, range, maxDist, along, &ray)) return false;
  segiter_detail::WriteLeg(leg, answer);
  return true;
}

template <class T, class Seg>
bool IterateSegRayAxisFnc(SegCut<T, Vec3<T>>& cut, const BRay<T>& ray, const Range<T>& range,
                          const Seg& s, e_PAxis axis, T maxDist, T) {
  if (!IsPrincipalAxis(axis)) return false;
  T unusedBound = maxDist;
  SegRayDistAxisF<T, Seg> answer(&s, &ray, axis, &unusedBound);
  auto along = [&ray, axis](const Vec3<T>& p) { return ray.ProjPntToRayNorm(p, axis); };
  if (!segiter_detail::RaySearch<T>(answer, s, range, maxDist, along, &ray, axis)) return false;
  segiter_detail::WriteCut(cut, answer);
  return true;
}
