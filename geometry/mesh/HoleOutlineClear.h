#pragma once
// Tests of hole forms before they are bridged into their outline, and the
// taking of a few holes at once, whose reach outside the outline is judged
// in one walk over its edges for all of them.

#include <cmath>

#include "foundation/math/Sse2.h"
#include "geometry/mesh/Pol.h"

// Inline in both callers, AllocPol and TakeHolesTogether, as each hole's
// first tests.

// A hole form that cuts something out of the face: three or more distinct
// corners and an area wider than tol along its boundary.
// finite: whether every corner is finite, told in the same walk (where one
// is not, the answer has no meaning).
[[gnu::always_inline]] inline bool BoundsAreaOfFinite(const PolPlane& h, double tol, bool& finite) {
  const int n = h.corners.count;
  double area2 = 0;
  double perimeter = 0;
  int distinct = 0;
  int i = 0;
#ifdef ZARVO_SSE2
  // Edges i and i + 1 side by side, each lane with the products, the sum
  // and the root of the plain walk below; the sums still take one edge at
  // a time in ring order, so they keep their bits.
  const Vec2<double>* c = h.corners.items;
  const __m128d band = _mm_set1_pd(tol);
  // v - v is 0 for a finite v and not a number otherwise (FiniteForm).
  __m128d sum = _mm_setzero_pd();
  for (; i + 2 < n; i += 2) {
    const __m128d a = _mm_loadu_pd(&c[i].x), b = _mm_loadu_pd(&c[i + 1].x), e = _mm_loadu_pd(&c[i + 2].x);
    sum = _mm_add_pd(sum, _mm_add_pd(_mm_sub_pd(a, a), _mm_sub_pd(b, b)));
    const __m128d x = _mm_unpacklo_pd(a, b), y = _mm_unpackhi_pd(a, b);
    const __m128d x1 = _mm_unpacklo_pd(b, e), y1 = _mm_unpackhi_pd(b, e);
    const __m128d cross = _mm_sub_pd(_mm_mul_pd(x, y1), _mm_mul_pd(y, x1));
    const __m128d dx = _mm_sub_pd(x1, x), dy = _mm_sub_pd(y1, y);
    const __m128d l = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)));
    area2 += _mm_cvtsd_f64(cross);
    area2 += _mm_cvtsd_f64(_mm_unpackhi_pd(cross, cross));
    perimeter += _mm_cvtsd_f64(l);
    perimeter += _mm_cvtsd_f64(_mm_unpackhi_pd(l, l));
    const int longer = _mm_movemask_pd(_mm_cmpgt_pd(l, band));
    distinct += (longer & 1) + (longer >> 1);
  }
#endif
  bool allFinite = true;
  for (; i < n; ++i) {
    const Vec2<double>& a = h.corners.items[i];
    const Vec2<double>& b = h.corners.items[i + 1 < n ? i + 1 : 0];
    allFinite = allFinite && a.IsFinite();
    area2 += a.Cross2D(b);
    const double l = (b - a).Len();
    perimeter += l;
    if (l > tol) ++distinct;
  }
#ifdef ZARVO_SSE2
  finite = allFinite && _mm_movemask_pd(_mm_cmpord_pd(sum, sum)) == 3;
#else
  finite = allFinite;
#endif
  return distinct >= 3 && std::fabs(area2) * 0.5 > tol * perimeter * 0.5;
}

[[gnu::always_inline]] inline bool FiniteForm(const PolPlane& h) {
#ifdef ZARVO_SSE2
  // v - v is 0 for a finite v and not a number for an infinite one or one
  // that is not a number, so the sum of the differences is a number exactly
  // when every corner is finite: two coordinates a step, without a branch.
  const Vec2<double>* c = h.corners.items;
  __m128d sum = _mm_setzero_pd();
  for (int i = 0; i < h.corners.count; ++i) {
    const __m128d v = _mm_loadu_pd(&c[i].x);
    sum = _mm_add_pd(sum, _mm_sub_pd(v, v));
  }
  return _mm_movemask_pd(_mm_cmpord_pd(sum, sum)) == 3;
#else
  for (int i = 0; i < h.corners.count; ++i)
    if (!h.corners.items[i].IsFinite()) return false;
  return true;
#endif
}

// The tests both callers make first: a form without two corners or
// without area is dropped quietly, one with a corner that is not finite is
// dropped and reported by clearing ok.
[[gnu::always_inline]] inline bool UsableHoleForm(const PolPlane& h, double tol, bool& ok) {
  if (h.IsEmpty() || h.corners.count < 2) return false;
  bool finite = false;
  const bool area = BoundsAreaOfFinite(h, tol, finite);
  if (!finite) {
    ok = false;
    return false;
  }
  return area;
}

// The most holes judged together.
constexpr int kMostHoles = 16;

// From this many outline corners, a few holes are judged together; below,
// each hole's own walk is as quick. Whether a point lies outside is told,
// alone or together, by the same winding walk over the edges' boxes.
constexpr int kTogetherFrom = 16;

// For each of the count holes (finite forms in the outline's frame, each
// with a corner), leaves[h] is -1 when some outline edge comes near the
// hole's box within tol (by the margin of PolHoles.cpp's ClearOfOutline),
// else 1 when the hole's first corner lies outside the outline and 0 when
// inside or on it. false, with nothing written, for an outline of fewer than
// 16 corners, no holes or more than kMostHoles, a tol that is negative, not
// a number or above 1e150, and an outline beyond 1e150 in size.
bool LeavesWhenClearAll(const PolPlane& outline, PolPlane* const* holes, int count, double tol, signed char* leaves);

// Pol::AllocPol's hole forms of loops 1 on (at most kMostHoles of them, the
// outline of kTogetherFrom corners or more): made and tested as there, laid
// in the caller's block from next on, and added to holes (empty), but
// whether they reach outside the outline judged for all of them at once
// after the other tests. Where one cannot be judged so (a hole near an
// outline edge, or a tol the walk does not judge), the forms are ended
// again, the loops are as they came (making a form may turn its loop
// round), holes is left empty and the answer is -1, for the caller to take
// the holes one by one. Else 1, or 0
// where AllocPol would answer false for a hole.
int TakeHolesTogether(const Points<double>& points, Container<DynamicArray<int>>& loops, const PolPlane& outline,
                      Container<PolPlane>& holes, char* next, double tol);
