#pragma once
// What the segment cut list and the edge cut list do alike in their
// intersection searches: limits, point tests, the clamped closest point of a
// segment, and the set-up of the straight-line crossing. Include it from
// their .cpp files only.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Bubble2Pnt.h"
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

// Refines the nearest points PA of sa over [a0, a1] and PB of sb over
// [b0, b1], from parameters s and t, each piece taking its point closest to
// the other's in turn, until a parameter stops moving or the iterations run
// out. spend() is asked before each round; false stops the refinement at
// once, answered false.
template <class T, class Spend>
bool RefineClosest(T& s, T& t, Vec3<T>& PA, Vec3<T>& PB, const BaseSegment<T>& sa, T a0, T a1,
                   const BaseSegment<T>& sb, T b0, T b1, Spend&& spend) {
  T ps = s, pt = t;
  for (int it = 0; it < kRefineIterations; ++it) {
    if (!spend()) return false;
    T s2, t2;
    Closest(s2, PA, sa, PB, a0, a1);
    Closest(t2, PB, sb, PA, b0, b1);
    s = s2;
    t = t2;
    if (t2 == pt || s2 == ps) break;
    ps = s2;
    pt = t2;
  }
  return true;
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

// Whether the directions da and db lie surely clear of parallel: where the
// squares show the cosine's square below a bound (their product a normal
// number, so that no rounding of an underflow or overflow can hide a cosine
// near 1), the cosine would lie within (-0.9999999949, 0.9999999949). For
// doubles the bound is 1 - 1e-7: the cosine is then below 0.99999995 but
// for a few units of rounding (1e-15), which takes in the neighbours of a
// dense outline, a few degrees apart. A float's cosine rounds by 1e-7 and
// keeps 0.99.
template <class T>
[[gnu::always_inline]] inline bool ClearOfParallel(const Vec3<T>& da, const Vec3<T>& db) {
  const T dot = da.Dot(db), lenSqProduct = da.LenSq() * db.LenSq();
  const T clearOfParallel = std::numeric_limits<T>::digits >= 53 ? T(0.9999999) : T(0.99);
  return lenSqProduct >= std::numeric_limits<T>::min() && lenSqProduct <= std::numeric_limits<T>::max() &&
         dot * dot < clearOfParallel * lenSqProduct;
}

// The rest of a pair's set-up once its ends are known and finite: false
// for chain neighbours that share an end; else whether the two run
// parallel.
template <class T>
[[gnu::always_inline]] inline bool ClassifyLinePair(LinePair<T>& pair, bool chain) {
  if (chain && (pair.A0 == pair.B1 || pair.A1 == pair.B0)) return false;
  const Vec3<T> da = pair.A0 - pair.A1, db = pair.B0 - pair.B1;
  // Most pairs lie far from parallel (ClearOfParallel): the cosine below
  // would answer the same, without its two roots and its division.
  const T dot = da.Dot(db);
  if (ClearOfParallel(da, db)) {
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

// Piece k of a search's list, held in place or by pointer.
template <class T>
const Bubble2Pnt<T>& PieceOf(const DynamicArray<Bubble2Pnt<T>>& list, int k) {
  return list.items[k];
}
template <class T>
const Bubble2Pnt<T>& PieceOf(const Container<Bubble2Pnt<T>>& list, int k) {
  return *list.items[k];
}

// The pieces of one side of a curve search (of either cut list), for the chord crossings its pair
// loop asks for: which pieces of list have chords that might cross a chord
// of other. IntersectLines answers true only for fractions within tol
// (snapped) of [0, 1]. In space the two points it finds, within tol of each
// other, lie within tol of their chords: the chords' boxes come within 3 tol.
// In a view plane, Cramer's fractions are off by at most about
// 3 eps (|r| + |f| |d|) / |sin| of a chord's length (r between the chords'
// starts, f the fraction, d the chord, sin that of the angle between them),
// which for chords on one line lets them land anywhere. So every chord
// closer to parallel than sin = 8 eps ext / tol + 64 eps (ext the largest
// coordinate or extent of the two lists) is a candidate whatever its box;
// for the others the fractions are off by under tol, a crossing lies within
// a few tol of both chords, and their boxes grown by 16 tol meet. A chord
// with a coordinate the crossing reads that is not finite never crosses and
// is left out. Two chords that run exactly along the same axis of the
// plane, or one of no length there, have a determinant of exactly zero,
// which IntersectLines never crosses: the angle window leaves those pairs
// out, so that a chain folded onto an axis (all of its chords parallel)
// does not make every pair a candidate.
template <class T>
class ChordIndex {
 public:
  // nearParallel false: the boxes alone (the legacy search, whose work
  // bound the window's extra pairs would spend).
  template <class L>
  ChordIndex(const L& list, const L& other, e_PAxis axis, T tol, bool nearParallel = true) {
    if (axis == PAXIS_PZ || axis == PAXIS_NZ) axis = PAXIS_PZ;
    if (IsPrincipalAxis(axis)) {
      comps_[0] = xpaxis[axis];
      comps_[1] = ypaxis[axis];
      ncomp_ = 2;
    }
    margin_ = T(16) * tol;
    boxes_.reserve(static_cast<std::size_t>(list.count));
    T spreadLo[3], spreadHi[3];
    for (int c = 0; c < 3; ++c) {
      spreadLo[c] = std::numeric_limits<T>::max();
      spreadHi[c] = std::numeric_limits<T>::lowest();
    }
    for (int k = 0; k < list.count; ++k) {
      Box b;
      if (!Bounds(PieceOf(list, k), b.lo, b.hi)) continue;
      b.k = k;
      for (int c = 0; c < ncomp_; ++c) {
        spreadLo[c] = std::min(spreadLo[c], b.lo[c]);
        spreadHi[c] = std::max(spreadHi[c], b.hi[c]);
      }
      boxes_.push_back(b);
    }
    if (ncomp_ == 2 && nearParallel) SetDirections(list, other, spreadLo, spreadHi, tol);
    // Sorted along the component the chords spread over most; the few
    // chords much wider than most along it are tried by every lookup, so
    // that one of them does not widen every window.
    for (int c = 1; c < ncomp_; ++c)
      if (spreadHi[c] - spreadLo[c] > spreadHi[key_] - spreadLo[key_]) key_ = c;
    std::vector<T> widths;
    widths.reserve(boxes_.size());
    for (const Box& b : boxes_) widths.push_back(b.hi[key_] - b.lo[key_]);
    T wideFrom = std::numeric_limits<T>::max();
    if (!widths.empty()) {
      std::nth_element(widths.begin(), widths.begin() + static_cast<long>(widths.size() / 2), widths.end());
      wideFrom = T(8) * widths[widths.size() / 2] + margin_;
    }
    std::vector<Box> narrow;
    narrow.reserve(boxes_.size());
    for (const Box& b : boxes_) {
      if (b.hi[key_] - b.lo[key_] > wideFrom) {
        wide_.push_back(b);
      } else {
        narrow.push_back(b);
        maxWidth_ = std::max(maxWidth_, b.hi[key_] - b.lo[key_]);
      }
    }
    std::sort(narrow.begin(), narrow.end(), [this](const Box& x, const Box& y) { return x.lo[key_] < y.lo[key_]; });
    boxes_.swap(narrow);
    seen_.assign(static_cast<std::size_t>(list.count), 0u);
  }

  // Appends to out, in increasing order and once each, every piece whose box
  // meets the grown box of p's chord or whose chord is about as parallel to
  // p's as the rounding can blur; nothing when p's chord is not finite.
  void Candidates(const Bubble2Pnt<T>& p, std::vector<int>& out) const {
    out.clear();
    T lo[3], hi[3];
    if (!Bounds(p, lo, hi)) return;
    if (allPairs_) {
      for (const Box& b : boxes_) out.push_back(b.k);
      for (const Box& b : wide_) out.push_back(b.k);
      std::sort(out.begin(), out.end());
      return;
    }
    // A piece is taken once, however many of the tests below name it.
    if (++stamp_ == 0) {
      std::fill(seen_.begin(), seen_.end(), 0u);
      stamp_ = 1;
    }
    auto add = [&](int k) {
      unsigned& s = seen_[static_cast<std::size_t>(k)];
      if (s == stamp_) return;
      s = stamp_;
      out.push_back(k);
    };
    for (int c = 0; c < ncomp_; ++c) {
      lo[c] -= margin_;
      hi[c] += margin_;
    }
    auto meets = [&](const Box& b) {
      for (int c = 0; c < ncomp_; ++c)
        if (b.hi[c] < lo[c] || b.lo[c] > hi[c]) return false;
      return true;
    };
    auto it = std::lower_bound(boxes_.begin(), boxes_.end(), lo[key_] - maxWidth_,
                               [this](const Box& b, T v) { return b.lo[key_] < v; });
    for (; it != boxes_.end() && it->lo[key_] <= hi[key_]; ++it)
      if (meets(*it)) add(it->k);
    for (const Box& b : wide_)
      if (meets(b)) add(b.k);
    const int own = Kind(p);
    if (own != kNoLength) {
      // The angles within window of p's, round the half turn, of the
      // chords that are not exactly parallel to p's.
      const T d = Direction(p);
      const T pi = std::numbers::pi_v<T>;
      for (int kind = 0; kind < kKinds; ++kind) {
        if (kind != kOblique && kind == own) continue;
        const std::vector<std::pair<T, int>>& dirs = dirs_[kind];
        if (dirs.empty()) continue;
        auto take = [&](T from, T to) {
          auto at = std::lower_bound(dirs.begin(), dirs.end(), std::make_pair(from, -1));
          for (; at != dirs.end() && at->first <= to; ++at) add(at->second);
        };
        take(d - window_, d + window_);
        if (d - window_ < T(0)) take(d - window_ + pi, pi);
        if (d + window_ >= pi) take(T(0), d + window_ - pi);
      }
    }
    // In increasing order: sorted when few, else read off the marks in one
    // pass over the list (a chord about as parallel to most others as the
    // rounding blurs is a candidate of most queries).
    const std::size_t n = seen_.size(), m = out.size();
    if (m < 2) return;
    if (m * 16 < n) {
      std::sort(out.begin(), out.end());
      return;
    }
    out.clear();
    for (std::size_t k = 0; k < n; ++k)
      if (seen_[k] == stamp_) out.push_back(static_cast<int>(k));
  }

 private:
  struct Box {
    T lo[3], hi[3];
    int k;
  };
  // Chords by how they lie in the plane: along neither axis, exactly along
  // its first or its second axis, or of no length there.
  static constexpr int kOblique = 0, kAlongFirst = 1, kAlongSecond = 2, kNoLength = 3, kKinds = 3;

  std::vector<Box> boxes_, wide_;
  // Per kind but the last, chord angles in [0, pi) with their pieces, by
  // angle.
  std::vector<std::pair<T, int>> dirs_[kKinds];
  // The pieces a query has taken: those marked with the query's stamp.
  mutable std::vector<unsigned> seen_;
  mutable unsigned stamp_ = 0;
  int comps_[3] = {0, 1, 2};
  int ncomp_ = 3, key_ = 0;
  T margin_ = T(0), maxWidth_ = T(0), window_ = T(0);
  bool allPairs_ = false;

  bool Bounds(const Bubble2Pnt<T>& p, T* lo, T* hi) const {
    for (int c = 0; c < ncomp_; ++c) {
      const T u = p.p0[comps_[c]], v = p.p1[comps_[c]];
      if (!std::isfinite(u) || !std::isfinite(v)) return false;
      lo[c] = std::min(u, v);
      hi[c] = std::max(u, v);
    }
    return true;
  }

  // How a finite chord lies in the view plane. Two chords of one axis (the
  // other component equal at both ends of each), or a chord whose
  // components are equal at both ends, give IntersectLines a determinant
  // of exactly zero.
  int Kind(const Bubble2Pnt<T>& p) const {
    const bool first = p.p1[comps_[1]] == p.p0[comps_[1]], second = p.p1[comps_[0]] == p.p0[comps_[0]];
    if (first && second) return kNoLength;
    return first ? kAlongFirst : (second ? kAlongSecond : kOblique);
  }

  // The chord's angle in the view plane, taken round to [0, pi).
  T Direction(const Bubble2Pnt<T>& p) const {
    const T dx = p.p1[comps_[0]] - p.p0[comps_[0]], dy = p.p1[comps_[1]] - p.p0[comps_[1]];
    T a = std::atan2(dy, dx);
    if (a < T(0)) a += std::numbers::pi_v<T>;
    if (!(a < std::numbers::pi_v<T>)) a = T(0);
    return a;
  }

  // The angle window of the chords whose crossings' rounding may reach past
  // the boxes' margin; where it is wide (coordinates enormous against tol),
  // every pair is a candidate.
  template <class L>
  void SetDirections(const L& list, const L& other, const T* listLo, const T* listHi, T tol) {
    T lo[2] = {listLo[0], listLo[1]}, hi[2] = {listHi[0], listHi[1]};
    for (int k = 0; k < other.count; ++k) {
      T plo[3], phi[3];
      if (!Bounds(PieceOf(other, k), plo, phi)) continue;
      for (int c = 0; c < 2; ++c) {
        lo[c] = std::min(lo[c], plo[c]);
        hi[c] = std::max(hi[c], phi[c]);
      }
    }
    if (boxes_.empty() || !(lo[0] <= hi[0]) || !(lo[1] <= hi[1])) return;
    T ext = T(0);
    for (int c = 0; c < 2; ++c) ext = std::max({ext, hi[c] - lo[c], std::abs(lo[c]), std::abs(hi[c])});
    const T eps = std::numeric_limits<T>::epsilon();
    const T sine = T(8) * eps * ext / tol + T(64) * eps;
    if (!(sine < T(1e-3)) || !(T(8) * eps * ext < tol)) {
      allPairs_ = true;
      return;
    }
    window_ = T(1.01) * sine + T(16) * eps;
    for (const Box& b : boxes_) {
      const Bubble2Pnt<T>& piece = PieceOf(list, b.k);
      const int kind = Kind(piece);
      if (kind != kNoLength) dirs_[kind].emplace_back(Direction(piece), b.k);
    }
    for (auto& dirs : dirs_) std::sort(dirs.begin(), dirs.end());
  }
};

}  // namespace cutsearch
