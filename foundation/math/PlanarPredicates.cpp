#include "foundation/math/PlanarPredicates.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>

#include "foundation/math/EarTest.h"
#include "foundation/math/Sse2.h"
#include "foundation/math/VectorArray.h"
#include "foundation/math/WindingEdge.h"

namespace {

// Whether the legs' angle lies inside (tol, pi - tol), told from their
// cosine without the arc cosine: 1 when surely inside, 0 when the cosine
// alone cannot tell (near either limit, a leg not of unit length, a value
// not finite). cos(tol) >= 1 - tol^2 / 2 for every tol, and the margin is
// far above the rounding of the cosine and of the angle, so "surely
// inside" is what the angle itself would say.
template <class T>
bool SurelyInsideAngle(const Vec3<T>& u, const Vec3<T>& v, T tol) {
  constexpr T kMargin = std::numeric_limits<T>::epsilon() * T(1 << 20);
  const T uu = u.LenSq(), vv = v.LenSq();
  if (!(uu > T(0.99) && uu < T(1.01) && vv > T(0.99) && vv < T(1.01))) return false;
  const T c = u.Dot(v);
  const T lim = T(1) - tol * tol * T(0.5) - kMargin;
  return c < lim && -c < lim;
}

}  // namespace

template <class T>
bool CalcSurfNormFnc(Vec3<T>& n, const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c, T tol) {
  Vec3<T> u;
  return CalcSurfNormFnc(n, u, a, b, c, tol);
}

template <class T>
bool CalcSurfNormFnc(Vec3<T>& n, Vec3<T>& u, const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c, T tol) {
  u = (b - a).Unit();
  const Vec3<T> v = (c - a).Unit();
  // Nearly every corner of a mesh is far from both limits: the arc cosine
  // is taken only for the few that are not.
  if (!SurelyInsideAngle(u, v, tol)) {
    const T g = u.Angle(v);
    if (tol >= g || g >= std::numbers::pi_v<T> - tol) return false;
  }
  n = CrossRight(u, v).Unit();
  return n.Len() >= T(1e-5f);
}

namespace {

// The winding walk over any polygon whose vertex k is poly[k], 0 <= k < n.
template <class T, class Poly>
e_InOutEdge PntInPolygon(const Vec2<T>& p, const Poly& poly, int n, T tol) {
  int winding = 0;
  for (int i = 0; i < n; ++i) {
    const int s = WindingEdgeStep(p, poly[i], poly[i + 1 < n ? i + 1 : 0], tol);
    if (s == kWindingOnEdge) return InOutEdge_Edge;
    winding += s;
  }
  return winding != 0 ? InOutEdge_In : InOutEdge_Out;
}

// (p - u) against the edge u -> v: positive on the right of the edge (the
// outer side of a clockwise triangle).
template <class T>
T SideOfEdge(const Vec2<T>& p, const Vec2<T>& u, const Vec2<T>& v) {
  return (p.y - u.y) * (v.x - u.x) - (p.x - u.x) * (v.y - u.y);
}

template <class T>
bool NearSegment(const Vec2<T>& p, const Vec2<T>& u, const Vec2<T>& v, T tol) {
  Vec2<T> foot;
  p.ProjEdge(foot, u, v);
  return (foot - p).Len() <= tol;
}

// Every edge must hold p on its inner side (sign of SideOfEdge times
// outerSign not positive) or within 1e-10 of the segment.
// The ear tests call this for every corner near an ear, and most corners
// it meets lie on the inner side of the edges, where no distance is taken:
// the distance is kept out of line, so the common path needs no frame.
template <class T>
[[gnu::noinline]] bool NearEdgeOf(const Vec2<T>& p, const Vec2<T>& u, const Vec2<T>& v) {
  return NearSegment(p, u, v, T(1e-10));
}

template <class T>
bool PntInTriangle(const Vec2<T>& p, const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c, T outerSign) {
  const Vec2<T>* corners[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    const Vec2<T>& u = *corners[i];
    const Vec2<T>& v = *corners[(i + 1) % 3];
    if (SideOfEdge(p, u, v) * outerSign > T(0) && !NearEdgeOf(p, u, v)) return false;
  }
  return true;
}

template <class T>
T Cross2(const Vec2<T>& a, const Vec2<T>& b) {
  return a.x * b.y - a.y * b.x;
}

}  // namespace

template <class T>
e_InOutEdge IsPntInPolygonFnc(const Vec2<T>& p, const Vec4<Vec2<T>>& quad, T tol) {
  const Vec2<T> corners[4] = {quad.x, quad.y, quad.z, quad.w};
  return PntInPolygon(p, corners, 4, tol);
}

template <class T>
e_InOutEdge IsPntInPolygonFnc(const Vec2<T>& p, const DynamicArray<Vec2<T>>& poly, T tol) {
  return PntInPolygon(p, poly, poly.count, tol);
}

template <class T>
e_InOutEdge IsPntInPolygonFnc(const Vec2<T>& p, const IntrArr<Vec2<T>, DynamicArray<Vec2<T>>>& poly,
                              T tol) {
  return PntInPolygon(p, poly, poly.Count(), tol);
}

template <class T>
bool IsZeroPntInPol2dFnc(int& edge, int& pnt, const Vec4<Vec2<T>>& quad, T tol2) {
  const Vec2<T> q[4] = {quad.x, quad.y, quad.z, quad.w};
  edge = pnt = -1;
  if (tol2 > q[0].LenSq()) {
    edge = pnt = 0;
    return true;
  }
  // On the positive x axis within the band; such a vertex counts as above it.
  const auto onAxis = [tol2](const Vec2<T>& v) { return v.x > T(0) && tol2 > std::abs(v.y); };
  int crossings = 0;
  for (int i = 0; i < 4; ++i) {
    const Vec2<T>& a = q[i];
    const Vec2<T>& b = q[(i + 1) % 4];
    if (tol2 > b.LenSq()) {
      edge = (i + 1) % 4;
      pnt = 0;
      return true;
    }
    const Vec2<T> d = b - a;
    const T s = -a.Dot(d) / d.Dot(d);
    if (s > T(0) && s < T(1) && tol2 > (a + d * s).LenSq()) {
      edge = i;
      pnt = 0;
      return true;
    }
    const bool aOn = onAxis(a);
    const bool bOn = onAxis(b);
    if ((aOn || a.y > T(0)) == (bOn || b.y > T(0))) continue;
    if (aOn || bOn) {
      ++crossings;
      continue;
    }
    // One end strictly above, the other at or below: the edge meets the
    // axis line at t in [0, 1).
    const T t = a.y / (a.y - b.y);
    if (a.x + t * d.x > T(0)) ++crossings;
  }
  return crossings % 2 == 1;
}

template <class T>
bool IsPntInTriangleFncCw(const Vec2<T>& p, const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c) {
  return PntInTriangle(p, a, b, c, T(1));
}

template <class T>
bool IsPntInTriangleFncAcw(const Vec2<T>& p, const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c) {
  return PntInTriangle(p, a, b, c, T(-1));
}

template <class T>
bool IsPntInTriangleFnc(const Vec2<T>& p, const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c,
                        bool acw) {
  return acw ? IsPntInTriangleFncAcw(p, a, b, c) : IsPntInTriangleFncCw(p, a, b, c);
}

template <class T>
bool IsPntOnTriangleEdgFnc(const Vec2<T>& p, const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c,
                           T tol) {
  return NearSegment(p, a, b, tol) || NearSegment(p, b, c, tol) || NearSegment(p, c, a, tol);
}

template <class T>
bool CalcAcwOrient2dFnc(const Vec3<Vec2<T>>& tri) {
  const Vec2<T> q[3] = {tri.x, tri.y, tri.z};
  const auto unit = [](const Vec2<T>& d) { return d.Len() < T(1e-10) ? Vec2<T>() : d.Unit(); };
  T sum = T(0);
  for (int k = 1; k <= 3; ++k) {
    const int j = k % 3;
    const Vec2<T> e1 = unit(q[j] - q[(j + 2) % 3]);
    const Vec2<T> e2 = unit(q[(j + 1) % 3] - q[j]);
    const T s = Cross2(e1, e2);
    if (s > T(0))
      sum += e1.Angle(e2);
    else if (s < T(0))
      sum -= e1.Angle(e2);
  }
  return sum > T(0);
}

namespace {

// atan(a) for 0 <= a <= 1 within 1.2e-5 (the coefficients of Abramowitz and
// Stegun 4.4.48).
double AtanUnitNear(double a) {
  const double a2 = a * a;
  return a * (0.9998660 + a2 * (-0.3302995 + a2 * (0.1801410 + a2 * (-0.0851330 + a2 * 0.0208351))));
}

// The angle between two vectors, 0..pi, from their cross product c (taken
// as |c|) and dot product d, within 1.2e-5 (one division, no root).
double AngleNear(double c, double d) {
  const double y = std::fabs(c), x = std::fabs(d);
  const double r = y <= x ? AtanUnitNear(y / x) : std::numbers::pi / 2 - AtanUnitNear(x / y);
  return d >= 0 ? r : std::numbers::pi - r;
}

// A count of turns over n corners that the turning sum's bound leaves
// clear: 2 pi |turns| above 3.3e-5 n + 2e-15 n^2. Below 10^5 corners the
// bound stays under 3.3 + 2e-5, so any count but 0 clears it.
inline bool ClearCount(int turns, int n) {
  if (turns == 0) return false;
  if (n < 100000) return true;
  const double dn = n;
  return 2 * std::numbers::pi * std::abs(turns) > 3.3e-5 * dn + 2e-15 * dn * dn;
}

// The squared edge lengths the count takes: edges longer than 1e-10 by a
// margin, and no coordinate difference reaching 1e150.
constexpr double kCountLeast2 = 1e-20 * (1 + 1e-12), kCountMost2 = 1e300;

// The turn of a count over n corners that passed with these crossings
// (each direction crossed twice a turn), where it is clear.
inline bool TurnOfCrossings(int crossings, int n, bool& acw) {
  const int turns = crossings / 2;
  if (!ClearCount(turns, n)) return false;
  acw = turns > 0;
  return true;
}

// The turning count of a closed polygon whose corner k is at(k): how many
// times its edge direction goes round, counted by the turns that carry it
// from one half-plane of directions ([0, pi) and [pi, 2 pi)) into the
// other, so across +x or -x (anticlockwise +1, clockwise -1): over the
// closed ring each of the two is crossed as often as the direction goes
// round, so the sum is twice the count. Each corner turns by less than pi
// the way its edges' cross product says, so the count is exact; it is
// taken only where every edge is longer than 1e-10 by a margin, no
// coordinate difference reaches 1e150, and every corner's cross product
// exceeds 1e-14 of the product of its edges' lengths (far above its
// rounding, so its sign is exact): the corners where the turning sum below
// adds the estimate of a turn, and nothing else. Then that sum lies within
// 1.3e-5 n + 1e-15 n^2 of 2 pi times the count (the estimate's error, the
// roundings of the cross and dot products, and of the summation), so a
// count whose 2 pi |count| exceeds that and the sum's bound gives the
// sum's answer. false where the count is not taken or not that clear.
template <class T, class At>
bool AcwTurnCount(int n, const At& at, bool& acw) {
  const double zero = kCountLeast2, huge = kCountMost2;
  const auto up = [](const Vec2<T>& e) { return e.y > 0 || (e.y == 0 && e.x > 0); };
  const Vec2<T> p0 = at(0), p1 = at(1 % n);
  Vec2<T> e1 = p1 - p0;
  double s1 = e1.x * e1.x + e1.y * e1.y;
  if (!(s1 > zero && s1 <= huge)) return false;
  // 1e-28 s1, the first factor of the next corner's bound, rounded alike.
  double k1 = 1e-28 * s1;
  bool up1 = up(e1);
  Vec2<T> from = p1;
  int crossings = 0;
  const auto corner = [&](const Vec2<T>& to) {
    const Vec2<T> e2 = to - from;
    const double s2 = e2.x * e2.x + e2.y * e2.y;
    if (!(s2 > zero && s2 <= huge)) return false;
    const double c = e1.Cross2D(e2);
    if (!(c * c > k1 * s2)) return false;
    const bool up2 = up(e2);
    // Few corners cross: a branch costs them less than the sum of a zero.
    if (up1 != up2) crossings += c > 0 ? 1 : -1;
    e1 = e2;
    k1 = 1e-28 * s2;
    up1 = up2;
    from = to;
    return true;
  };
  // The corners in the order of the ring's edges from edge 1: the edge into
  // corner 0 and the one out of it close the walk. Two corners a round, so
  // that one corner's edge values pass to the next without register moves.
#pragma GCC unroll 2
  for (int j = 2; j < n; ++j)
    if (!corner(at(j))) return false;
  if (!corner(p0) || !corner(p1)) return false;
  const int turns = crossings / 2;
  if (!ClearCount(turns, n)) return false;
  acw = turns > 0;
  return true;
}

#ifdef ZARVO_SSE2
// Rings of fewer corners take the scalar count: the pairs' set-up and the
// corners left over at the ring's end cost them as much as they spare.
constexpr int kPairsFrom = 6;
// AcwTurnCount's crossings over the n >= 3 contiguous corners p, two
// corners a step: lane 0 takes corner k (edges k - 1 and k), lane 1 corner
// k + 1, each with the scalar form's products, sums and comparisons in its
// order, so both forms pass and fail the same corners and count the same
// crossings. A corner that fails is only noticed at the end of the walk
// (which has no other effect). false where the count is not taken.
// In line in both its callers, as the plain turn's only count was.
[[gnu::always_inline]] inline bool AcwCrossingsPd(const Vec2<double>* p, int n, int& crossings) {
  const __m128d zero = _mm_set1_pd(kCountLeast2), huge = _mm_set1_pd(kCountMost2);
  const __m128d k28 = _mm_set1_pd(1e-28), nil = _mm_setzero_pd();
  const auto up = [&](__m128d x, __m128d y) {
    return _mm_or_pd(_mm_cmpgt_pd(y, nil), _mm_and_pd(_mm_cmpeq_pd(y, nil), _mm_cmpgt_pd(x, nil)));
  };
  const __m128d p0 = _mm_loadu_pd(&p[0].x), p1 = _mm_loadu_pd(&p[1].x);
  const __m128d e0 = _mm_sub_pd(p1, p0);
  // Edge 0 in both lanes: its high lane is the edge before corner 1.
  __m128d xp = _mm_unpacklo_pd(e0, e0), yp = _mm_unpackhi_pd(e0, e0);
  __m128d sp = _mm_add_pd(_mm_mul_pd(xp, xp), _mm_mul_pd(yp, yp));
  if ((_mm_movemask_pd(_mm_and_pd(_mm_cmpgt_pd(sp, zero), _mm_cmple_pd(sp, huge))) & 1) == 0) return false;
  __m128d upp = up(xp, yp);
  __m128i count = _mm_setzero_si128();  // per lane: crossings anticlockwise less clockwise
  __m128d good = _mm_castsi128_pd(_mm_set1_epi64x(-1));  // per lane: every corner so far passed
  __m128d least = sp, most = sp;  // of the squared lengths
  // Corners k and k + 1 from edges a = k and b = k + 1; lanes 3 for both,
  // 1 for corner k alone.
  const auto pair = [&](__m128d a, __m128d b, int lanes) {
    const __m128d x = _mm_unpacklo_pd(a, b), y = _mm_unpackhi_pd(a, b);
    const __m128d s = _mm_add_pd(_mm_mul_pd(x, x), _mm_mul_pd(y, y));
    const __m128d x1 = _mm_shuffle_pd(xp, x, 1), y1 = _mm_shuffle_pd(yp, y, 1), s1 = _mm_shuffle_pd(sp, s, 1);
    const __m128d c = _mm_sub_pd(_mm_mul_pd(x1, y), _mm_mul_pd(y1, x));
    // A squared length that is not a number fails the product test (as
    // does one beyond the double range); the others are bounded at the end.
    const __m128d fine = _mm_cmpgt_pd(_mm_mul_pd(c, c), _mm_mul_pd(_mm_mul_pd(k28, s1), s));
    least = _mm_min_pd(least, s);
    most = _mm_max_pd(most, s);
    good = _mm_and_pd(good, lanes == 3 ? fine : _mm_or_pd(fine, _mm_castsi128_pd(_mm_set_epi64x(-1, 0))));
    const __m128d u = up(x, y);
    const __m128d cross = _mm_xor_pd(_mm_shuffle_pd(upp, u, 1), u);
    const __m128d left = _mm_cmpgt_pd(c, nil);
    __m128i plus = _mm_castpd_si128(_mm_and_pd(cross, left));
    __m128i minus = _mm_castpd_si128(_mm_andnot_pd(left, cross));
    if (lanes == 1) {
      const __m128i low = _mm_set_epi64x(0, -1);
      plus = _mm_and_si128(plus, low);
      minus = _mm_and_si128(minus, low);
    }
    // A lane's mask is -1 where it counts.
    count = _mm_add_epi64(_mm_sub_epi64(count, plus), minus);
    xp = x;
    yp = y;
    sp = s;
    upp = u;
  };
  // Edges 1 .. n - 2 run between corners in order; edge n - 1 closes the
  // ring and edge n is edge 0 again.
  int k = 1;
  __m128d at = p1;
  // Two pairs a round, so that one pair's values pass to the next without
  // register moves.
#pragma GCC unroll 2
  for (; k + 1 <= n - 2; k += 2) {
    const __m128d q = _mm_loadu_pd(&p[k + 1].x), r = _mm_loadu_pd(&p[k + 2].x);
    pair(_mm_sub_pd(q, at), _mm_sub_pd(r, q), 3);
    at = r;
  }
  const __m128d closing = _mm_sub_pd(p0, _mm_loadu_pd(&p[n - 1].x));
  if (k == n - 2) {
    pair(_mm_sub_pd(_mm_loadu_pd(&p[n - 1].x), at), closing, 3);
    pair(e0, e0, 1);
  } else {
    pair(closing, e0, 3);
  }
  if (_mm_movemask_pd(_mm_and_pd(good, _mm_and_pd(_mm_cmpgt_pd(least, zero), _mm_cmple_pd(most, huge)))) != 3)
    return false;
  alignas(16) long long lanes[2];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), count);
  crossings = static_cast<int>(lanes[0] + lanes[1]);
  return true;
}

// The count above and the turn it gives, where that is clear.
bool AcwTurnCountPd(const Vec2<double>* p, int n, bool& acw) {
  int crossings = 0;
  return AcwCrossingsPd(p, n, crossings) && TurnOfCrossings(crossings, n, acw);
}
#endif

// The turning sum of a closed polygon whose corner k is at(k), 0 <= k < n;
// counted: AcwTurnCount was asked already.
template <class T, class At>
bool AcwTurning(int n, const At& at, bool counted = false) {
  // Vec2::Unit with its length taken once.
  const auto unit = [](const Vec2<T>& d) {
    const T len = d.Len();
    return len <= T(1e-10) ? Vec2<T>() : Vec2<T>(d.x / len, d.y / len);
  };
  if constexpr (std::is_same_v<T, double>) {
    bool acw = false;
    if (!counted && AcwTurnCount<T>(n, at, acw)) return acw;
    // The same sum from the edges as they are, without making them unit:
    // each term is the angle between two edges (within 1.2e-5 of it), signed
    // like the unit edges' cross product, so a sum farther than 2e-5 a
    // corner from zero (plus the summations' rounding) has the sign of the
    // exact one, and only sums near zero take the exact walk below.
    // - An edge is a zero vector for the walk when its length is at most
    //   1e-10; its squared length decides that, but for the few within
    //   rounding of the bound, where the walk's own length does.
    // - Where the edges' cross product is more than 1e-14 of the product of
    //   their lengths, the unit edges' cross product, off by a few units of
    //   rounding, has its sign; below that the edges run nearly
    //   straight on, for a term of at most 3e-8 (taken as 0), or nearly
    //   back, where the unit edges' own cross product gives the sign of a
    //   term of about pi.
    // The walk's acos of a rounded cosine lies within 3e-8 of the angle.
    const auto zero = [&](const Vec2<T>& d, double lenSq) {
      if (lenSq < 1e-20 * (1 - 1e-12)) return true;
      if (lenSq > 1e-20 * (1 + 1e-12)) return false;
      return d.Len() <= T(1e-10);
    };
    double near = 0;
    bool usable = true;
    Vec2<T> e1 = at(1 % n) - at(0);
    double s1 = e1.x * e1.x + e1.y * e1.y;
    bool z1 = zero(e1, s1);
    for (int j = 0, j1 = 1 % n, j2 = 2 % n; j < n; ++j) {
      const Vec2<T> e2 = at(j2) - at(j1);
      const double s2 = e2.x * e2.x + e2.y * e2.y;
      // A finite squared length bounds both products below: nothing
      // overflows, and no corner is not a number.
      if (!(s2 <= std::numeric_limits<double>::max())) {
        usable = false;
        break;
      }
      const bool z2 = zero(e2, s2);
      if (!z1 && !z2) {
        const double c = e1.Cross2D(e2), d = e1.Dot(e2);
        if (c * c > 1e-28 * s1 * s2) {
          near += c > 0 ? AngleNear(c, d) : -AngleNear(c, d);
        } else if (d < 0) {
          const T cu = unit(e1).Cross2D(unit(e2));
          if (cu > T(0)) near += std::numbers::pi;
          if (cu < T(0)) near -= std::numbers::pi;
        }
      }
      e1 = e2;
      s1 = s2;
      z1 = z2;
      j1 = j2;
      j2 = j2 + 1 < n ? j2 + 1 : 0;
    }
    const double bound = 2e-5 * n + 1e-15 * double(n) * double(n);
    if (usable && std::fabs(near) > bound) return near > 0;
  }
  T sum = T(0);
  for (int j = 0; j < n; ++j) {
    const Vec2<T> d1 = unit(at((j + 1) % n) - at(j));
    const Vec2<T> d2 = unit(at((j + 2) % n) - at((j + 1) % n));
    const T c = d1.Cross2D(d2);
    if (c > T(0))
      sum += d1.Angle(d2);
    else if (c < T(0))
      sum -= d1.Angle(d2);
  }
  return sum > T(0);
}

}  // namespace

template <class T>
bool CalcAcwOrient2dFnc(const DynamicArray<Vec2<T>>& pts) {
  if (pts.count < 3) return true;
  bool counted = false;
#ifdef ZARVO_SSE2
  if constexpr (std::is_same_v<T, double>) {
    if (pts.count >= kPairsFrom) {
      bool acw = false;
      if (AcwTurnCountPd(pts.items, pts.count, acw)) return acw;
      counted = true;
    }
  }
#endif
  return AcwTurning<T>(pts.count, [&](int k) -> const Vec2<T>& { return pts.items[k]; }, counted);
}

bool CalcAcwOrient2dCounting(const DynamicArray<Vec2<double>>& pts, bool& counted, int& crossings) {
  counted = false;
#ifdef ZARVO_SSE2
  if (pts.count >= kPairsFrom) {
    bool acw = false;
    counted = AcwCrossingsPd(pts.items, pts.count, crossings);
    if (counted && TurnOfCrossings(crossings, pts.count, acw)) return acw;
    return AcwTurning<double>(pts.count, [&](int k) -> const Vec2<double>& { return pts.items[k]; }, true);
  }
#endif
  return CalcAcwOrient2dFnc<double>(pts);
}

bool AcwTurnShare(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>& c, int& share) {
  // A lane of AcwCrossingsPd's pair: edge b - a before corner b, c - b after.
  const double x1 = b.x - a.x, y1 = b.y - a.y, x = c.x - b.x, y = c.y - b.y;
  const double s1 = x1 * x1 + y1 * y1, s = x * x + y * y;
  const double cr = x1 * y - y1 * x;
  if (!(cr * cr > 1e-28 * s1 * s)) return false;
  const bool up1 = y1 > 0 || (y1 == 0 && x1 > 0), up = y > 0 || (y == 0 && x > 0);
  share = up1 == up ? 0 : (cr > 0 ? 1 : -1);
  return true;
}

bool AcwTurnEdgeCounted(const Vec2<double>& a, const Vec2<double>& b) {
  const double x = b.x - a.x, y = b.y - a.y;
  const double s = x * x + y * y;
  return s > kCountLeast2 && s <= kCountMost2;
}

bool AcwTurnOfCrossings(int crossings, int n, bool& acw) { return TurnOfCrossings(crossings, n, acw); }

template <class T>
bool CalcAcwOrient2dFnc(const DynamicArray<Vec2<T>>& pts, const DynamicArray<int>& idx) {
  if (idx.count <= 0) return false;
  return AcwTurning<T>(idx.count, [&](int k) -> const Vec2<T>& { return pts.items[idx.items[k]]; });
}

template <class T>
bool CalcAcwOrient2dFnc(const DynamicArray<Vec2<T>>& pts, const IntrArr<int, DynamicArray<int>>& loop) {
  if (loop.Count() <= 0) return false;
  return AcwTurning<T>(loop.Count(), [&](int k) -> const Vec2<T>& { return pts.items[loop[k]]; });
}

template <class T>
T CalculateArrayACWvalue(const VectorArray<Vec2<T>, T>& pts) {
  T sum = T(0);
  for (int j = 0; j + 2 < pts.count; ++j) {
    const Vec2<T> d1 = pts.items[j + 1] - pts.items[j];
    const Vec2<T> d2 = pts.items[j + 2] - pts.items[j + 1];
    if (d1.Cross2D(d2) > T(0))
      sum += d1.Angle(d2);
    else
      sum -= d1.Angle(d2);
  }
  return sum;
}

template <class T>
T Angle3pnt2D(const Vec2<T>& a, const Vec2<T>& b, const Vec2<T>& c) {
  return (a - b).Angle(c - b);
}

template <class T>
T ProjectionPntToEdgAxis(Vec3<T>& out, const Vec3<T>& p, const Vec3<T>& a, const Vec3<T>& b,
                         e_PAxis axis) {
  const int ax = static_cast<int>(axis);
  const int h = IsPrincipalAxis(ax) ? xpaxis[ax] : 0;
  const int v = IsPrincipalAxis(ax) ? ypaxis[ax] : 0;
  const Vec3<T> d = b - a;
  const Vec3<T> w = p - a;
  const T dd = d[h] * d[h] + d[v] * d[v];
  T t = dd == T(0) ? T(0) : (d[h] * w[h] + d[v] * w[v]) / dd;
  if (!(t > T(0))) t = T(0);  // also a NaN parameter
  if (t > T(1)) t = T(1);
  out = a + d * t;
  return t;
}

template <class T>
EarSpoil EarCornerSpoils(const EarTriangle<T>& ear, const BStack<int>* m, const DynamicArray<Vec2<T>>& pos,
                         bool acw) {
  const BStack<int>* node = ear.node;
  const BStack<int>* prev = node->previous;
  const BStack<int>* next = node->next;
  const int id = m->value;
  if (id == prev->value || id == next->value) return EarSpoiledNot;
  if (id == node->value) {
    // A copy of the apex left by a hole bridge: the ear would cut across
    // the bridge when a neighbour of the copy points into the apex angle.
    const Vec2<T> u = ear.a - ear.apex;
    const Vec2<T> w = ear.c - ear.apex;
    const BStack<int>* around[2] = {m->next, m->previous};
    for (const BStack<int>* nb : around) {
      if (nb->value == prev->value || nb->value == next->value) continue;
      const Vec2<T> v = pos.items[nb->index] - ear.apex;
      const T cuv = Cross2(u, v);
      const T cvw = Cross2(v, w);
      if (acw ? (cuv < T(0) && cvw < T(0)) : (cuv > T(0) && cvw > T(0))) return EarSpoiledByCopy;
    }
    return EarSpoiledNot;
  }
  const Vec2<T>& q = pos.items[m->index];
  if (q.x < ear.minX || q.x > ear.maxX || q.y < ear.minY || q.y > ear.maxY) return EarSpoiledNot;
  return IsPntInTriangleFnc(q, ear.a, ear.apex, ear.c, acw) ? EarSpoiledInside : EarSpoiledNot;
}

template <class T>
bool EarHoldsFar(const EarTriangle<T>& ear, const Vec2<T>& p, bool acw) {
  const Vec2<T>* corners[3] = {&ear.a, &ear.apex, &ear.c};
  for (int i = 0; i < 3; ++i) {
    const Vec2<T>& u = *corners[i];
    const Vec2<T>& v = *corners[i == 2 ? 0 : i + 1];
    const T side = SideOfEdge(p, u, v);
    if (!(acw ? side < T(0) : side > T(0))) continue;
    const double scale = std::max({std::fabs(double(p.x)), std::fabs(double(p.y)), std::fabs(double(u.x)),
                                   std::fabs(double(u.y)), std::fabs(double(v.x)), std::fabs(double(v.y))});
    const double margin = (1e-10 + 1e4 * double(std::numeric_limits<T>::epsilon()) * scale) *
                          (std::fabs(double(v.x - u.x)) + std::fabs(double(v.y - u.y)));
    if ((acw ? -double(side) : double(side)) > margin || !NearEdgeOf(p, u, v)) return false;
  }
  return true;
}

template <class T>
bool TriangleIntersectWithRestPolygon(const BStack<int>* node, const DynamicArray<Vec2<T>>& pos,
                                      DynamicArray<int>* hits, bool acw) {
  const EarTriangle<T> ear(node, pos);
  for (const BStack<int>* m = node->next->next; m != node->previous; m = m->next) {
    const EarSpoil s = EarCornerSpoils(ear, m, pos, acw);
    if (s == EarSpoiledByCopy) return true;
    if (s == EarSpoiledNot) continue;
    if (!hits) return true;
    hits->AddUnique(m->value, 4);
  }
  return hits && hits->count > 0;
}

template <class T>
bool BRay2<T>::IntersectRayRay(T& t1, T& t2, const BRay2& r1, const BRay2& r2) {
  const Vec2<T>& d1 = r1.dir;
  const Vec2<T>& d2 = r2.dir;
  const T det = d2.x * d1.y - d1.x * d2.y;
  if (std::abs(det) < T(1e-10)) return false;
  const Vec2<T> r = r2.origin - r1.origin;
  t1 = (d2.x * r.y - d2.y * r.x) / det;
  t2 = (d1.x * r.y - d1.y * r.x) / det;
  return true;
}

template <class T>
void CalcTriangleBarycentric_Pos3dToParam(Vec2<T>& w, const Vec3<T>& a, const Vec3<T>& b,
                                          const Vec3<T>& c, const Vec3<T>& p) {
  const Vec3<T> n = CrossRight(b - a, c - b);
  const T nn = n.Dot(n);
  if (!(nn > T(0))) {
    w = Vec2<T>();
    return;
  }
  w.x = n.Dot(CrossRight(c - b, p - b)) / nn;
  w.y = n.Dot(CrossRight(a - c, p - c)) / nn;
}

// With half-chord h and sagitta d the circle has radius q / (2d), q = d^2 +
// h^2, and the arc spans the angle 2 asin(h / R) = 2 asin(2hd / q).
template <class T>
T Arc3PntLength(const Vec3<T>& s, const Vec3<T>& m, const Vec3<T>& e) {
  const T h = (s - e).Len() / T(2);
  if (h < T(1e-10)) return T(2) * h;
  const T d = m.DistLine(s, e);
  if (d < T(1e-10)) return T(2) * h;
  // The circle through all three points, wherever m lies on the arc from s
  // to e: with beta the angle at m, that arc spans 2 (pi - beta) of the
  // circle of radius |s - e| / (2 sin beta). (The sagitta formula
  // asin(2 h d / q) q / d agrees only when m is the arc's midpoint, and the
  // length tables sample arcs off their midpoints.)
  // The half-turn pi - beta comes straight from atan2 of the mirrored
  // cosine: pi - atan2(...) cancels on nearly straight arcs and left a
  // float length with hardly a correct digit.
  const Vec3<T> a = s - m;
  const Vec3<T> b = e - m;
  const T sinPart = CrossRight(a, b).Len();
  const T sinGamma = sinPart / (a.Len() * b.Len());
  if (!(sinGamma > T(0))) return T(2) * h;
  const T gamma = std::atan2(sinPart, -a.Dot(b));
  return T(2) * h * gamma / sinGamma;
}

#define ZARVO_PLANAR_PREDICATES(T)                                                                 \
  template bool CalcSurfNormFnc<T>(Vec3<T>&, const Vec3<T>&, const Vec3<T>&, const Vec3<T>&, T);   \
  template bool CalcSurfNormFnc<T>(Vec3<T>&, Vec3<T>&, const Vec3<T>&, const Vec3<T>&, const Vec3<T>&, T); \
  template e_InOutEdge IsPntInPolygonFnc<T>(const Vec2<T>&, const Vec4<Vec2<T>>&, T);              \
  template e_InOutEdge IsPntInPolygonFnc<T>(const Vec2<T>&, const DynamicArray<Vec2<T>>&, T);      \
  template e_InOutEdge IsPntInPolygonFnc<T>(const Vec2<T>&,                                        \
                                            const IntrArr<Vec2<T>, DynamicArray<Vec2<T>>>&, T);    \
  template bool IsZeroPntInPol2dFnc<T>(int&, int&, const Vec4<Vec2<T>>&, T);                       \
  template bool IsPntInTriangleFncCw<T>(const Vec2<T>&, const Vec2<T>&, const Vec2<T>&,            \
                                        const Vec2<T>&);                                           \
  template bool IsPntInTriangleFncAcw<T>(const Vec2<T>&, const Vec2<T>&, const Vec2<T>&,           \
                                         const Vec2<T>&);                                          \
  template bool IsPntInTriangleFnc<T>(const Vec2<T>&, const Vec2<T>&, const Vec2<T>&,              \
                                      const Vec2<T>&, bool);                                       \
  template bool IsPntOnTriangleEdgFnc<T>(const Vec2<T>&, const Vec2<T>&, const Vec2<T>&,           \
                                         const Vec2<T>&, T);                                       \
  template bool CalcAcwOrient2dFnc<T>(const Vec3<Vec2<T>>&);                                       \
  template bool CalcAcwOrient2dFnc<T>(const DynamicArray<Vec2<T>>&);                               \
  template bool CalcAcwOrient2dFnc<T>(const DynamicArray<Vec2<T>>&, const DynamicArray<int>&);     \
  template bool CalcAcwOrient2dFnc<T>(const DynamicArray<Vec2<T>>&,                                \
                                      const IntrArr<int, DynamicArray<int>>&);                     \
  template T CalculateArrayACWvalue<T>(const VectorArray<Vec2<T>, T>&);                            \
  template T Angle3pnt2D<T>(const Vec2<T>&, const Vec2<T>&, const Vec2<T>&);                       \
  template T ProjectionPntToEdgAxis<T>(Vec3<T>&, const Vec3<T>&, const Vec3<T>&, const Vec3<T>&,   \
                                       e_PAxis);                                                   \
  template bool EarHoldsFar<T>(const EarTriangle<T>&, const Vec2<T>&, bool);                        \
  template EarSpoil EarCornerSpoils<T>(const EarTriangle<T>&, const BStack<int>*,                    \
                                       const DynamicArray<Vec2<T>>&, bool);                          \
  template bool TriangleIntersectWithRestPolygon<T>(const BStack<int>*,                            \
                                                    const DynamicArray<Vec2<T>>&,                  \
                                                    DynamicArray<int>*, bool);                     \
  template struct BRay2<T>;                                                                        \
  template void CalcTriangleBarycentric_Pos3dToParam<T>(Vec2<T>&, const Vec3<T>&, const Vec3<T>&,  \
                                                        const Vec3<T>&, const Vec3<T>&);           \
  template T Arc3PntLength<T>(const Vec3<T>&, const Vec3<T>&, const Vec3<T>&);

ZARVO_PLANAR_PREDICATES(double)
ZARVO_PLANAR_PREDICATES(float)
