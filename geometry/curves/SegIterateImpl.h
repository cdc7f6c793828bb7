#pragma once
// Bodies of the numerical segment searches of SegIterate.h, for the files
// that instantiate them for a segment kind (and for the tests). Include it
// from a .cpp only.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <vector>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/StaticArray.h"
#include "foundation/math/BBubble.h"
#include "foundation/math/BRay.h"
#include "foundation/math/ProjPntToLineNorm.h"
#include "foundation/math/Range.h"
#include "foundation/threads/ScratchLease.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsSegment.h"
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

// Per-thread room of scheme A for functor class F: the functors (five per
// interval), the tables the minimiser reads, and the intervals still in
// play. Grown on demand and never shrunk, so after its first searches a
// thread allocates nothing.
template <class T, class F>
struct SchemeARoom {
  std::vector<F> f;
  std::vector<IterPosDistFunctor<T>*> p;
  std::vector<IterPosDistFunctor<T>* const*> span;
  std::vector<T> lo;
  std::vector<T> hi;
  std::vector<T> nearD;
  std::vector<int> slot;
  bool inUse = false;
};

template <class T, class F>
ScratchLease<SchemeARoom<T, F>> SchemeARoomM() {
  thread_local SchemeARoom<T, F> room;
  return {room, room.inUse};
}

// The kinds whose every knot span lies in the convex hull of that span's
// control points: the Bezier kind, and the NURBS kind, whose weights are
// kept positive.
template <class T, class Seg>
constexpr bool kHullKind = std::is_same_v<Seg, NurbsSegment<T>> || std::is_same_v<Seg, BezierSegment<T>>;

// The box of knot span `span`'s control points (Cartesian positions); false
// for a span without its points.
template <class T, class Seg>
bool SpanBox(const Seg& s, int span, Vec3<T>& lo, Vec3<T>& hi) {
  const int p = s.knot.degree;
  if (span < p || span >= s.cp.count) return false;
  for (int j = span - p; j <= span; ++j) {
    Vec3<T> c;
    if constexpr (std::is_same_v<Seg, NurbsSegment<T>>) {
      const Vec4<T>& w = s.cp.items[j].pw;
      c = Vec3<T>(w.x / w.w, w.y / w.w, w.z / w.w);
    } else {
      c = s.cp.items[j].cp;
    }
    if (j == span - p) {
      lo = hi = c;
    } else {
      lo = Vec3<T>(std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z));
      hi = Vec3<T>(std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z));
    }
  }
  return true;
}

// Distances from x to the nearest and to the farthest point of the box
// lo .. hi.
template <class T>
void BoxDist(const Vec3<T>& x, const Vec3<T>& lo, const Vec3<T>& hi, T& nearD, T& farD) {
  T n = T(0), f = T(0);
  for (int i = 0; i < 3; ++i) {
    const T below = lo[i] - x[i];
    const T above = x[i] - hi[i];
    const T out = std::max(T(0), std::max(below, above));
    const T across = std::max(std::fabs(below), std::fabs(above));
    n += out * out;
    f += across * across;
  }
  nearD = std::sqrt(n);
  farD = std::sqrt(f);
}

// The intervals of ts into room.lo / room.hi, in order, less those that
// cannot hold the nearest point to x: a knot span's piece of curve lies in
// its control points' box, so none of it comes nearer to x than the box,
// and every span has a point no farther than the box's farthest corner. An
// interval is dropped when its box lies beyond that bound (and beyond
// maxDist) by more than the bubbles' slack of 1e-10: the minimiser would
// spend its first five samples on it to drop it, or keep refining it for
// nothing. Without a point target, or for other kinds, every interval stays.
template <class T, class F, class Seg>
void IntervalsToSearch(SchemeARoom<T, F>& room, const DynamicArray<T>& ts, const Seg& s, const Vec3<T>* x,
                       T maxDist) {
  const int intervals = ts.count - 1;
  room.lo.clear();
  room.hi.clear();
  room.nearD.assign(intervals, -T(1));
  T bound = maxDist;
  if constexpr (kHullKind<T, Seg>) {
    if (x) {
      int lastSpan = -1;
      T lastNear = -T(1);
      for (int k = 0; k < intervals; ++k) {
        const int sp = s.knot.FindSpan((ts.items[k] + ts.items[k + 1]) * T(0.5));
        if (sp != lastSpan) {
          lastSpan = sp;
          lastNear = -T(1);
          Vec3<T> a, b;
          T n, f;
          if (sp >= 0 && SpanBox<T>(s, sp, a, b)) {
            BoxDist(*x, a, b, n, f);
            if (f < bound) bound = f;
            lastNear = n;
          }
        }
        room.nearD[k] = lastNear;
      }
    }
  }
  for (int k = 0; k < intervals; ++k) {
    if (room.nearD[k] > bound + T(1e-10)) continue;
    room.lo.push_back(ts.items[k]);
    room.hi.push_back(ts.items[k + 1]);
  }
}

// Scheme A: five functors (copies of proto) per interval, all pruned and
// refined together; the surviving interval's middle functor, or null.
template <class T, class F, class Seg>
const F* SchemeA(SchemeARoom<T, F>& room, const DynamicArray<T>& ts, const Seg& s, const Vec3<T>* x,
                 T maxDist, T tol, const F& proto) {
  IntervalsToSearch<T>(room, ts, s, x, maxDist);
  const int spans = static_cast<int>(room.lo.size());
  if (spans == 0) return nullptr;
  const std::size_t n = 5 * static_cast<std::size_t>(spans);
  room.f.clear();
  room.f.reserve(n);
  for (std::size_t i = 0; i < n; ++i) room.f.push_back(proto);
  room.p.resize(n);
  room.span.resize(spans);
  room.slot.resize(spans);
  for (std::size_t i = 0; i < n; ++i) room.p[i] = &room.f[i];
  for (int k = 0; k < spans; ++k) room.span[k] = room.p.data() + 5 * k;
  int winner = -1;
  if (!Iterator<T>::Iterate5PntMin(room.span.data(), room.lo.data(), room.hi.data(), spans, room.slot.data(), tol,
                                   &winner))
    return nullptr;
  return &room.f[5 * static_cast<std::size_t>(winner) + 2];
}

// Newton steps on g(t) = (C(t) - x) . C'(t), zero at the foot of the
// perpendicular: t -= g / g', g' = C' . C' + (C - x) . C'', clamped to the
// segment's range. The bracket search compares distances only, and the
// distance is flat at a minimum (a foot off by e along the curve is only
// about e^2 / 2d farther), so it places the foot only to about the square
// root of the precision; a step or two place it to the last bits.
//
// For the same reason the distance cannot judge the last steps: a foot off
// by 1e-9 is 1e-18 farther, far below the rounding of the evaluation
// itself. A step is therefore taken when it moves the point no farther from
// x than that rounding, PolishSlack: the answer never gets farther than the
// bracket search's by more than a few units in the last place of the
// coordinates, and a step towards a worse point (a maximum, another
// branch) is refused. The steps stop where g' is not positive (no minimum
// near), at a step that changes nothing, or after eight.
template <class T>
T PolishSlack(const Vec3<T>& p, const Vec3<T>& x) {
  const T big = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z), std::fabs(x.x), std::fabs(x.y),
                          std::fabs(x.z)});
  return T(16) * std::numeric_limits<T>::epsilon() * big;
}

template <class T, class Seg>
void PolishFoot(IterPosDistFunctor<T>& r, const Seg& s, const Vec3<T>& x) {
  const T a = s.StartT();
  const T b = s.EndT();
  if (!(r.t >= a && r.t <= b)) return;
  const T limit = r.dist + PolishSlack(r.position, x);
  for (int i = 0; i < 8; ++i) {
    StaticArray<Vec3<T>, 3, 3> d;
    s.CalcDer(d, r.t);
    const Vec3<T> e = d.items[0] - x;
    const T g = e.Dot(d.items[1]);
    const T gp = d.items[1].Dot(d.items[1]) + e.Dot(d.items[2]);
    if (!(gp > T(0)) || g == T(0)) return;
    const T t = std::min(b, std::max(a, r.t - g / gp));
    if (!(t != r.t)) return;
    Vec3<T> p;
    s.CalcPnt(p, t);
    const T dist = (p - x).Len();
    if (!(dist <= limit)) return;
    const T step = std::fabs(t - r.t);
    r.t = t;
    r.position = p;
    r.dist = dist;
    if (step <= std::numeric_limits<T>::epsilon() * (std::fabs(t) + T(1))) return;
  }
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

// Runs scheme A with functors F(&s, target, ...) and writes a SegCut; x is
// the target of a point search (its intervals are pruned by the control
// points' boxes and its answer polished), null for other targets.
template <class T, class F, class Seg, class... Args>
bool PointSearchCut(SegCut<T, Vec3<T>>& cut, const Seg& s, T maxDist, T tol, const Vec3<T>* x,
                    Args... args) {
  auto ts = BaseSegment<T>::KnotTBuffM_Reset();
  auto room = SchemeARoomM<T, F>();
  T best = maxDist;
  const F proto(&s, args..., &best);
  const F* r = SpanParams(*ts, s) ? SchemeA<T>(*room, *ts, s, x, maxDist, tol, proto) : nullptr;
  if (!r) {
    cut.SetFailed();
    return false;
  }
  F answer = *r;
  if (x) PolishFoot<T>(answer, s, *x);
  WriteCut(cut, answer);
  return true;
}

// The same writing a SegCutLeg.
template <class T, class F, class Seg, class... Args>
bool PointSearchLeg(SegCutLeg<T>& leg, const Seg& s, T maxDist, T tol, const Vec3<T>* x, Args... args) {
  auto ts = BaseSegment<T>::KnotTBuffM_Reset();
  auto room = SchemeARoomM<T, F>();
  T best = maxDist;
  const F proto(&s, args..., &best);
  const F* r = SpanParams(*ts, s) ? SchemeA<T>(*room, *ts, s, x, maxDist, tol, proto) : nullptr;
  if (!r) {
    leg.dist = Largest<T>();
    return false;
  }
  F answer = *r;
  if (x) PolishFoot<T>(answer, s, *x);
  WriteLeg(leg, answer);
  return true;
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

// Whether ray candidate c replaces the current answer a. A loose bound
// (a pick or snap radius) lets an interval whose curve only passes near the
// ray give a candidate, often a chord end well off the ray, while a later
// interval crosses it: the candidates are ordered by distance first. Two
// distances within RayTieSlack of each other are the same distance, and the
// kind's rule decides (nearer the ray's origin), so of two real crossings the
// one met first wins, and the earlier interval on a full tie.
template <class T>
T RayTieSlack(const IterPosDistFunctor<T>& c, const IterPosDistFunctor<T>& a, const Vec3<T>& origin) {
  T big = T(0);
  for (int i = 0; i < 3; ++i)
    big = std::max({big, std::fabs(c.position[i]), std::fabs(a.position[i]), std::fabs(origin[i])});
  return T(1e-10) + T(64) * std::numeric_limits<T>::epsilon() * big;
}

template <class T, class F>
bool RayCandidateWins(const F& c, const F& a) {
  const T slack = RayTieSlack(c, a, c.ray->origin);
  if (c.dist < a.dist - slack) return true;
  if (a.dist < c.dist - slack) return false;
  return c.IsThisBetter(a);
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
    if (!found || RayCandidateWins<T>(c, answer)) {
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
  return segiter_detail::PointSearchCut<T, F>(cut, s, maxDist, tol, &x, &x);
}

template <class T, class Seg>
bool IterateSegPntFnc(SegCutLeg<T>& leg, const Vec3<T>& x, const Seg& s, T maxDist, T tol) {
  using F = SegPntDistF<T, Vec3<T>, BBubble<T>, SegCutLeg<T>, Seg>;
  return segiter_detail::PointSearchLeg<T, F>(leg, s, maxDist, tol, &x, &x);
}

template <class T, class Seg>
bool IterateSegPntAxisFnc(SegCutLeg<T>& leg, const Vec3<T>& x, const Seg& s, e_PAxis axis, T maxDist,
                          T tol) {
  if (!IsPrincipalAxis(axis)) {
    leg.dist = segiter_detail::Largest<T>();
    return false;
  }
  return segiter_detail::PointSearchLeg<T, SegPntDistAxisF<T, Seg>>(leg, s, maxDist, tol, nullptr, &x,
                                                                     axis);
}

template <class T, class Seg>
bool IterateSegPlaneFnc(SegCut<T, Vec3<T>>& cut, const BRay<T>& plane, const Seg& s, T maxDist, T tol) {
  return segiter_detail::PointSearchCut<T, SegPlaneDistF<T, Seg>>(cut, s, maxDist, tol, nullptr, &plane);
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
