#pragma once
// The closest-point, ray and plane searches on segments.
//
// Curved kinds (Seg: BezierSegment<T> or NurbsSegment<T>) are searched
// numerically over the span division of their knots (every knot span cut
// into Degree() equal parts), with chord bubbles pruning the intervals that
// cannot beat the best distance known; maxDist is that bound's start, so an
// answer farther than maxDist is never found. Three schemes:
// - A (point, point in a view plane, plane; with a stop tolerance tol for
//   the minimiser): all intervals at once. On failure a SegCut gets t = dist
//   = the largest T and side = pnt = -1; a SegCutLeg gets dist = the largest
//   T and keeps t and its position.
// - B (rays): interval by interval; of the candidates whose parameter along
//   the ray lies in range (every candidate when range.lo > range.hi), the
//   one nearest the ray wins; among those as near (within 1e-10 plus 64
//   units in the last place of the coordinates, so every real crossing) the
//   one nearest the ray's origin, the earlier interval on a full tie. A
//   loose maxDist (a pick radius) so never returns a chord end off the ray
//   over a crossing farther along. On failure the record is untouched.
// - C (point within t0 .. t1, cut to the segment's range): one interval; on
//   failure (also t0 >= t1) the record is untouched.
// The point searches of scheme A (in space) also drop, before any
// evaluation, the intervals whose knot span's control-point box lies
// farther from x than some span's farthest box corner or than maxDist (the
// Bezier and NURBS kinds, whose spans lie in those boxes), and finish with
// Newton steps on (C(t) - x) . C'(t): the foot is then perpendicular to the
// last bits where the distance alone places it only to about 1e-8, and is
// never farther from x than the bracket's answer beyond the evaluation's
// rounding (16 units in the last place of the largest coordinate). They
// allocate nothing after a thread's first searches (per-thread functors).
// Fewer than two span parameters fail every scheme. The last T of the ray
// searches is not used. View-plane searches take the principal axes 0 .. 5.
// A success writes t and the position, and dist unless it is the largest T.
//
// The span parameters live in the calling thread's knot-parameter buffer
// (BaseSegment::KnotTBuffM), held until the search returns; the functors
// and the bound are the search's own, so searches run on any thread.
//
// The line closed forms (for LineSegment and the straight pieces of other
// code) take the end positions a and b.

#include "foundation/math/PAxis.h"
#include "foundation/math/Vec.h"

template <class T>
class BRay;
template <class T>
struct Range;
template <class T, class V>
struct SegCut;
template <class T>
class SegCutLeg;

// Scheme A.
template <class T, class Seg>
bool IterateSegPntFnc(SegCut<T, Vec3<T>>& cut, const Vec3<T>& x, const Seg& s, T maxDist, T tol);
template <class T, class Seg>
bool IterateSegPntFnc(SegCutLeg<T>& leg, const Vec3<T>& x, const Seg& s, T maxDist, T tol);
template <class T, class Seg>
bool IterateSegPntAxisFnc(SegCutLeg<T>& leg, const Vec3<T>& x, const Seg& s, e_PAxis axis, T maxDist,
                          T tol);
// Nearest to the plane (origin and normal), normally where s crosses it.
template <class T, class Seg>
bool IterateSegPlaneFnc(SegCut<T, Vec3<T>>& cut, const BRay<T>& plane, const Seg& s, T maxDist, T tol);

// Scheme C.
template <class T, class Seg>
bool IterateSegPntFnc(SegCutLeg<T>& leg, const Vec3<T>& x, const Seg& s, T t0, T t1, T maxDist);
template <class T, class Seg>
bool IterateSegPntAxisFnc(SegCutLeg<T>& leg, const Vec3<T>& x, const Seg& s, e_PAxis axis, T t0, T t1,
                          T maxDist);

// Scheme B: nearest to the ray's line, in space or in the view plane of axis.
template <class T, class Seg>
bool IterateSegRayFnc(SegCut<T, Vec3<T>>& cut, const BRay<T>& ray, const Range<T>& range, const Seg& s,
                      T maxDist, T unused);
template <class T, class Seg>
bool IterateSegRayFnc(SegCutLeg<T>& leg, const BRay<T>& ray, const Range<T>& range, const Seg& s,
                      T maxDist, T unused);
template <class T, class Seg>
bool IterateSegRayAxisFnc(SegCut<T, Vec3<T>>& cut, const BRay<T>& ray, const Range<T>& range,
                          const Seg& s, e_PAxis axis, T maxDist, T unused);

// The foot of the perpendicular from x on the infinite line through a and b
// (t not clamped; t 0 when a == b). Accepted when its distance is at most
// maxDist; otherwise false and the record untouched.
template <class T>
bool IterateLinePntFnc(SegCut<T, Vec3<T>>& cut, const Vec3<T>& x, const Vec3<T>& a, const Vec3<T>& b,
                       T maxDist);
template <class T>
bool IterateLinePntFnc(SegCutLeg<T>& leg, const Vec3<T>& x, const Vec3<T>& a, const Vec3<T>& b,
                       T maxDist);
template <class T>
bool IterateLinePntFnc(SegCut<T, Vec2<T>>& cut, const Vec2<T>& x, const Vec2<T>& a, const Vec2<T>& b,
                       T maxDist);
// Where the line through a and b crosses the plane; dist is the crossing's
// distance from the segment a .. b. False for a parallel line (|(b - a) . n|
// <= 1e-10) or a crossing farther than maxDist, with t = dist = the largest
// T and side = pnt = -1.
template <class T>
bool IterateLinePlaneFnc(SegCut<T, Vec3<T>>& cut, const BRay<T>& plane, const Vec3<T>& a,
                         const Vec3<T>& b, T maxDist);
