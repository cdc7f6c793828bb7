#pragma once
// What the segment cut list and the edge cut list do alike in their
// intersection searches: limits, point tests, the clamped closest point of a
// segment, and the set-up of the straight-line crossing. Include it from
// their .cpp files only.

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/math/PAxis.h"
#include "foundation/math/Vec.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/SegCutLeg.h"

namespace cutsearch {

// Bounds of one search between two ranges, so that it ends in bounded time
// whatever the curves' size: at most kPieceCap pieces on either side, at
// most MaxDivideRounds<T>() rounds of division (fewer where the pieces stall,
// below), and at most kPieceCap piece pairs refined, of kRefineIterations
// steps each.
constexpr int kPieceCap = 1024;
constexpr int kRefineIterations = 65;
// Curves that run together within the search tolerance keep every piece
// through every round: dividing on only multiplies the pieces. A search
// stops once kStallRounds rounds in a row kept all pieces of lists holding
// kStallPieces or more.
constexpr int kStallPieces = 32;
constexpr int kStallRounds = 2;

// Counts the rounds in a row that kept every piece; true once the search
// has stalled. before*: the counts before the round, divided*: whether the
// round divided that list.
struct StallWatch {
  int rounds = 0;
  bool Stalled(int beforeA, bool dividedA, int afterA, int beforeB, bool dividedB, int afterB) {
    const bool keptAll = afterA == (dividedA ? 2 * beforeA : beforeA) && afterB == (dividedB ? 2 * beforeB : beforeB);
    rounds = keptAll && std::max(afterA, afterB) >= kStallPieces ? rounds + 1 : 0;
    return rounds >= kStallRounds;
  }
};

// Positions of a search are told apart no more finely than this many units
// in the last place of the largest coordinate it meets.
constexpr int kRoundingUlps = 8;

// A parameter interval halves to nothing in about as many rounds as T has
// bits; both sides may take their turn.
template <class T>
constexpr int MaxDivideRounds() {
  return 2 * (std::numeric_limits<T>::digits + 8);
}

// The largest coordinate of a piece's ends.
template <class T, class P>
T PieceScale(const P& piece) {
  T s = T(0);
  for (const Vec3<T>* p : {&piece.p0, &piece.p1})
    for (int i = 0; i < 3; ++i) s = std::max(s, std::abs((*p)[i]));
  return s;
}

// The tolerance a search between two pieces works to: tol, or, for curves
// enormous against tol, the rounding of their coordinates, below which
// neither subdivision nor refinement can tell two positions apart (pieces
// with a coordinate that is not finite keep tol: they find nothing anyway).
template <class T, class P>
T SearchTol(T tol, const P& a, const P& b) {
  const T scale = std::max(PieceScale<T>(a), PieceScale<T>(b));
  const T rounding = T(kRoundingUlps) * std::numeric_limits<T>::epsilon() * scale;
  return std::isfinite(rounding) && rounding > tol ? rounding : tol;
}
// Two straight segments closer than this angle (radians) to parallel, or to
// anti-parallel, are tested for overlap instead of crossed.
constexpr double kParallelAngle = 0.0001;

// Within tol in every coordinate.
template <class T>
bool Near(const Vec3<T>& a, const Vec3<T>& b, T tol) {
  return std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol && std::abs(a.z - b.z) < tol;
}

// Distance in the view plane of axis, or in space for a free view.
template <class T>
T Dist(const Vec3<T>& a, const Vec3<T>& b, e_PAxis axis) {
  if (!IsPrincipalAxis(axis)) return (a - b).Len();
  const int x = xpaxis[axis], y = ypaxis[axis];
  const T dx = a[x] - b[x], dy = a[y] - b[y];
  return std::sqrt(dx * dx + dy * dy);
}

// Closest point of seg to p with parameter in [lo, hi]; the midpoint when
// the search finds none.
template <class T>
void Closest(T& t, Vec3<T>& at, const BaseSegment<T>& seg, const Vec3<T>& p, T lo, T hi) {
  SegCutLeg<T> leg;
  if (seg.IteratePnt(leg, p, lo, hi, std::numeric_limits<T>::max()) && leg.pos.Obj() &&
      std::isfinite(leg.t) && (*leg.pos).IsFinite()) {
    t = leg.t;
    at = *leg.pos;
    return;
  }
  t = (lo + hi) / T(2);
  seg.CalcPnt(at, t);
}

// Two straight segments about to be crossed: their parameter ranges, end
// points and whether they run parallel (a zero-length one counts as
// parallel).
template <class T>
struct LinePair {
  T sta, eta, stb, etb;
  Vec3<T> A0, A1, B0, B1;
  bool parallel = false;
  bool lines = false;  // both are LineSegments
};

// The rest of a pair's set-up once its ends are known and finite: false
// for chain neighbours that share an end; else whether the two run
// parallel.
template <class T>
bool ClassifyLinePair(LinePair<T>& pair, bool chain) {
  if (chain && (pair.A0 == pair.B1 || pair.A1 == pair.B0)) return false;
  const Vec3<T> da = pair.A0 - pair.A1, db = pair.B0 - pair.B1;
  // Most pairs lie far from parallel: where the squares show the cosine's
  // square below 0.99 (their product a normal number, so that no rounding
  // of an underflow or overflow can hide a cosine near 1), the cosine below
  // would lie within (-0.9999999949, 0.9999999949) and answer the same,
  // without its two roots and its division.
  const T dot = da.Dot(db), lenSqProduct = da.LenSq() * db.LenSq();
  if (lenSqProduct >= std::numeric_limits<T>::min() && lenSqProduct <= std::numeric_limits<T>::max() &&
      dot * dot < T(0.99) * lenSqProduct) {
    pair.parallel = false;
    return true;
  }
  const T la = da.Len(), lb = db.Len();
  pair.parallel = la == T(0) || lb == T(0);
  if (!pair.parallel) {
    T c = dot / (la * lb);
    c = c > T(1) ? T(1) : (c < T(-1) ? T(-1) : c);
    // Directions further than a few degrees from parallel need no angle,
    // nor those whose cosine lies clear of the limit's (cos 0.0001 =
    // 0.999999995) on either side.
    if (c > T(0.9999999951) || c < T(-0.9999999951)) {
      pair.parallel = true;
    } else if (c < T(0.9999999949) && c > T(-0.9999999949)) {
      pair.parallel = false;
    } else {
      const T ang = std::acos(c);
      pair.parallel = ang < T(kParallelAngle) || ang > T(3.141492653589793);
    }
  }
  return true;
}

// A line's ends at 0 and 1 by its own evaluation, without a call through
// the interface; whether both are finite.
template <class T>
bool ReadLineEnds(const LineSegment<T>& line, Vec3<T>& p0, Vec3<T>& p1) {
  line.LineSegment<T>::CalcPnt(p0, T(0));
  line.LineSegment<T>::CalcPnt(p1, T(1));
  return p0.IsFinite() && p1.IsFinite();
}

// Two lines' pair from their ends as ReadLineEnds gives them, read once for
// every pair a line takes part in; finiteA and finiteB: whether each line's
// two ends are finite. The answer of SetUpLinePair.
template <class T>
bool SetUpLinePairFromEnds(LinePair<T>& pair, const Vec3<T>& a0, const Vec3<T>& a1, bool finiteA, const Vec3<T>& b0,
                           const Vec3<T>& b1, bool finiteB, bool chain) {
  pair.lines = true;
  pair.sta = pair.stb = T(0);
  pair.eta = pair.etb = T(1);
  pair.A0 = a0;
  pair.A1 = a1;
  pair.B0 = b0;
  pair.B1 = b1;
  if (!finiteA || !finiteB) return false;
  return ClassifyLinePair(pair, chain);
}

// Fills pair from sa and sb; false (nothing to cross) when an end point is
// not finite or, for chain neighbours, the segments share an end.
template <class T>
bool SetUpLinePair(LinePair<T>& pair, const BaseSegment<T>& sa, const BaseSegment<T>& sb, bool chain) {
  if (sa.SegType() == SegType_Line && sb.SegType() == SegType_Line) {
    // Two lines (nearly every pair of an offset loop).
    Vec3<T> a0, a1, b0, b1;
    const bool finiteA = ReadLineEnds(static_cast<const LineSegment<T>&>(sa), a0, a1);
    const bool finiteB = ReadLineEnds(static_cast<const LineSegment<T>&>(sb), b0, b1);
    return SetUpLinePairFromEnds(pair, a0, a1, finiteA, b0, b1, finiteB, chain);
  }
  pair.lines = false;
  pair.sta = sa.StartT();
  pair.eta = sa.EndT();
  pair.stb = sb.StartT();
  pair.etb = sb.EndT();
  sa.CalcPnt(pair.A0, pair.sta);
  sa.CalcPnt(pair.A1, pair.eta);
  sb.CalcPnt(pair.B0, pair.stb);
  sb.CalcPnt(pair.B1, pair.etb);
  if (!pair.A0.IsFinite() || !pair.A1.IsFinite() || !pair.B0.IsFinite() || !pair.B1.IsFinite()) return false;
  return ClassifyLinePair(pair, chain);
}

// The crossing of two straight segments found from the signed distances of
// each one's ends to the other's line (in the view plane of axis): fa, fb
// the fractions along a and b. False unless both straddle strictly, or for
// a free view.
template <class T>
bool StraddleCross(T& fa, T& fb, const LinePair<T>& pair, e_PAxis axis) {
  if (!IsPrincipalAxis(axis)) return false;
  const int x = xpaxis[axis], y = ypaxis[axis];
  auto side = [&](const Vec3<T>& o, const Vec3<T>& e, const Vec3<T>& p) {
    return (e[x] - o[x]) * (p[y] - o[y]) - (e[y] - o[y]) * (p[x] - o[x]);
  };
  const T a0 = side(pair.B0, pair.B1, pair.A0), a1 = side(pair.B0, pair.B1, pair.A1);
  const T b0 = side(pair.A0, pair.A1, pair.B0), b1 = side(pair.A0, pair.A1, pair.B1);
  if (!((a0 < T(0) && a1 > T(0)) || (a0 > T(0) && a1 < T(0)))) return false;
  if (!((b0 < T(0) && b1 > T(0)) || (b0 > T(0) && b1 < T(0)))) return false;
  fa = a0 / (a0 - a1);
  fb = b0 / (b0 - b1);
  return std::isfinite(fa) && std::isfinite(fb);
}

// The point of the segment q0 q1 nearest p, with its fraction lam along the
// segment clamped to [0, 1] (0 for a zero-length segment).
template <class T>
Vec3<T> ProjectClamped(const Vec3<T>& p, const Vec3<T>& q0, const Vec3<T>& q1, T& lam) {
  const Vec3<T> d = q1 - q0;
  const T len2 = d.LenSq();
  lam = len2 > T(0) ? (p - q0).Dot(d) / len2 : T(0);
  lam = lam < T(0) ? T(0) : (lam > T(1) ? T(1) : lam);
  return q0 + d * lam;
}

}  // namespace cutsearch
