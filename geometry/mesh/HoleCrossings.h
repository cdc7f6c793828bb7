#pragma once
// The connection search of PolHoles.cpp, its crossing tests: whether a
// try (a segment from a corner to a hole corner) meets an edge or an
// earlier connection, as Vec2::IntEdges decides it, told by signs where
// they are sure and by boxes where segments lie apart; and the shadow of a
// connection, which tells that it hides a whole box from a corner or from
// every corner of a box. Include it from PolHoles.cpp only.

#include "geometry/mesh/HoleSearchCorners.h"

namespace holesearch {

// A connection q1-q2 seen from p. Hides(box): for every point b of the box
// the crossing test of the segment p-b against the connection (MeetSigns'
// kProper) answers true, so a try from p to any
// corner of a hole inside the box fails.
// That test asks for four signs: of q1 and of q2 against the line p-b, and
// of p and of b against the connection's line. Exactly,
//   (b - p) x (q1 - p) = (p - q1) x (b - q1),
// so each of the four is linear in b, and its least and greatest values
// over the box lie at the two corners its gradient picks. Every value the
// test forms is a cross product of differences of points within the
// polygon's extent D, so its rounding stays below 6.7e-16 D^2 (three
// roundings on each of two products of at most D^2, and the sign survives
// the last); `margin` (4e-15 D^2 and a floor far above the subnormal
// range) exceeds that and the rounding of the values worked out here, so a
// value found beyond the margin has the sign the test will see at every
// point of the box.
class RecordShadow {
 public:
  RecordShadow() = default;  // to be built in place before use
  RecordShadow(const Vec2<double>& p, const Vec2<double>& q1, const Vec2<double>& q2, double margin)
      : q1_(q1), q2_(q2), m_(margin) {
    const auto mx = CellGrid::Max;
    const auto mn = CellGrid::Min;
    qx0_ = mn(q1.x, q2.x);
    qx1_ = mx(q1.x, q2.x);
    qy0_ = mn(q1.y, q2.y);
    qy1_ = mx(q1.y, q2.y);
    px_ = p.x;
    py_ = p.y;
    e_ = q2 - q1;
    w1_ = p - q1;
    w2_ = p - q2;
    // p against the connection's line; b must lie beyond the margin on the
    // other side.
    const double sa = e_.Cross2D(w1_);
    side_ = sa > margin ? 1 : (sa < -margin ? -1 : 0);
  }

  bool Hides(const Vec2<double>& lo, const Vec2<double>& hi) const {
    if (side_ == 0) return false;
    // A connection that hides the box crosses every segment from p to it,
    // so it meets the box around p and the box.
    if (qx1_ < CellGrid::Min(px_, lo.x) || qx0_ > CellGrid::Max(px_, hi.x) || qy1_ < CellGrid::Min(py_, lo.y) ||
        qy0_ > CellGrid::Max(py_, hi.y))
      return false;
    // The least and greatest of w x (b - q) over the box: gradient (-w.y, w.x).
    const auto range = [&](const Vec2<double>& w, const Vec2<double>& q, double& least, double& most) {
      const double bxLeast = -w.y > 0 ? lo.x : hi.x, byLeast = w.x > 0 ? lo.y : hi.y;
      const double bxMost = -w.y > 0 ? hi.x : lo.x, byMost = w.x > 0 ? hi.y : lo.y;
      least = w.Cross2D(Vec2<double>(bxLeast, byLeast) - q);
      most = w.Cross2D(Vec2<double>(bxMost, byMost) - q);
    };
    double least = 0, most = 0;
    // b on the other side of the connection's line.
    range(e_, q1_, least, most);
    if (side_ > 0 ? !(most < -m_) : !(least > m_)) return false;
    // q1 and q2 on either side of every line p-b.
    range(w1_, q1_, least, most);
    const int s1 = least > m_ ? 1 : (most < -m_ ? -1 : 0);
    if (s1 == 0) return false;
    range(w2_, q2_, least, most);
    return s1 > 0 ? most < -m_ : least > m_;
  }

 private:
  Vec2<double> q1_, q2_, e_, w1_, w2_;
  double qx0_, qx1_, qy0_, qy1_, px_, py_, m_;
  int side_ = 0;
};
// Built in place in a search's own room and left there (nothing to end).
static_assert(std::is_trivially_destructible_v<RecordShadow>);

// RecordShadow::Hides for every start a in the box [p0, p1] at once: each
// segment from a point of that box to a point of [lo, hi] crosses the
// connection q1-q2 as the proper-crossing test finds it. The sides of a and
// of b against the connection's line are linear over their boxes; the
// other two signs, (a - q) x (b - q) for q = q1, q2, are bounded by the
// interval products of the differences' ranges, whose rounding stays
// within the same margin. mEnds (at least m): the margin asked of the sides
// of a and b, larger where the crossing point must keep away from the ends.
// Each bound is formed only where a test reads it, with the operations
// that form it for both (a greatest value never lies below the least).
bool ShadowOverBoxes(const Vec2<double>& q1, const Vec2<double>& q2, const Vec2<double>& p0, const Vec2<double>& p1,
                     const Vec2<double>& lo, const Vec2<double>& hi, double m, double mEnds) {
  const Vec2<double> e = q2 - q1;
  // The least (or the greatest) of e x (b - q1) over the box [b0, b1].
  const auto bound = [&](const Vec2<double>& b0, const Vec2<double>& b1, bool most) {
    const bool lowX = (-e.y > 0) != most, lowY = (e.x > 0) != most;
    return e.Cross2D(Vec2<double>(lowX ? b0.x : b1.x, lowY ? b0.y : b1.y) - q1);
  };
  int side = 1;
  if (!(bound(p0, p1, false) > mEnds)) {
    if (!(bound(p0, p1, true) < -mEnds)) return false;
    side = -1;
  }
  if (side > 0 ? !(bound(lo, hi, true) < -mEnds) : !(bound(lo, hi, false) > mEnds)) return false;
  // The least (or the greatest) of (a - q) x (b - q): the interval products
  // of ProductRange, each range's four products formed alike.
  const auto cross = [&](const Vec2<double>& q, bool most) {
    const double x0 = p0.x - q.x, x1 = p1.x - q.x, y0 = lo.y - q.y, y1 = hi.y - q.y;
    const double u0 = p0.y - q.y, u1 = p1.y - q.y, v0 = lo.x - q.x, v1 = hi.x - q.x;
    const double a = x0 * y0, b = x0 * y1, c = x1 * y0, d = x1 * y1;
    const double f = u0 * v0, g = u0 * v1, h = u1 * v0, k = u1 * v1;
    const auto mn = CellGrid::Min;
    const auto mx = CellGrid::Max;
    if (most) return mx(mx(a, b), mx(c, d)) - mn(mn(f, g), mn(h, k));
    return mn(mn(a, b), mn(c, d)) - mx(mx(f, g), mx(h, k));
  };
  int s1 = 1;
  if (!(cross(q1, false) > m)) {
    if (!(cross(q1, true) < -m)) return false;
    s1 = -1;
  }
  return s1 > 0 ? cross(q2, true) < -m : cross(q2, false) > m;
}

// A connection (record index) and an edge (edge id of the grid) that
// stopped a crossing test; -1 for none.
struct Blocker {
  int record = -1;
  int edge = -1;
  bool byEdge = false;  // the edge, not the connection, stopped the last one
};

// The boxes of the segments a-b and p-q come within pad of each other.
// Segments that IntEdges finds meeting within tol come within 2 tol of each
// other, so with pad a little above 2 tol this is a test they must pass.
bool BoxesNear(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>& p, const Vec2<double>& q,
               double pad) {
  // Finite coordinates (the search runs on finite loops only).
  const auto mn = CellGrid::Min;
  const auto mx = CellGrid::Max;
  return !(mx(p.x, q.x) < mn(a.x, b.x) - pad || mn(p.x, q.x) > mx(a.x, b.x) + pad ||
           mx(p.y, q.y) < mn(a.y, b.y) - pad || mn(p.y, q.y) > mx(a.y, b.y) + pad);
}

// What the crossing tests of one search share. pad: boxes of two segments
// farther apart than this do not meet (negative: no box test). With
// `apart`, two segments whose ends lie far on one side of the other's line
// are turned away by their signs alone (MeetSigns); slack and rounding are
// the bounds that makes sound.
// With `apart` too, sure and sureEnds are the margins beyond which a
// proper crossing is certain and its point lies so far inside both
// segments that an edge's distance test passes (kSure).
struct MeetLimits {
  double pad = -1;
  bool apart = false;
  double slack = 0;     // 1e-14 (S + D + |tol|): S the largest coordinate, D the extent
  double rounding = 0;  // above the rounding of a cross product of differences, 1e-15 D^2
  double sure = 0;      // 4e-15 D^2, the margin of RecordShadow
  double sureEnds = 0;  // 1e-14 (S + D) D
};

enum MeetSign { kApart, kProper, kSure, kUndecided };

// The limits for loops whose corners span [x0, x1] x [y0, y1] (finite).
MeetLimits LimitsOver(double x0, double y0, double x1, double y1, double tol) {
  MeetLimits lim;
  // Finite bounds: the plain comparisons give fmax's answers without its calls.
  const double scale =
      CellGrid::Max(CellGrid::Max(std::fabs(x0), std::fabs(x1)), CellGrid::Max(std::fabs(y0), std::fabs(y1)));
  lim.pad = 2 * tol + 1e-9 * (scale + (x1 - x0) + (y1 - y0));
  lim.apart = true;
  const double extent = CellGrid::Max(x1 - x0, y1 - y0);
  lim.slack = 1e-14 * (scale + extent + std::fabs(tol));
  lim.rounding = 1e-15 * extent * extent + 1e-290;
  lim.sure = 4e-15 * extent * extent + 1e-290;
  lim.sureEnds = 1e-14 * (scale + extent) * extent + 1e-290;
  return lim;
}

// The segment a-b meets the polygon as IhToLwPol_IsEdgeABIntersectPolFnc
// finds it; without a grid every edge and connection is tested, with the
// limits `lim` when given (which turn most of them away by their boxes and
// signs) or without any. own and own2: see the definition.
bool SegmentBlocked(const IhWrap& poly, const DynamicArray<Rec>& records, int ia, int ib, const Vec2<double>& a,
                    const Vec2<double>& b, double len, double tol, IhEdgeGrid* grid, const MeetLimits* lim,
                    Blocker* own, Blocker* own2, const LoopBlocks* blocks = nullptr);
// SegmentBlocked without the grid, with the limits (see the definition).
bool PlainBlocked(const IhWrap& poly, const DynamicArray<Rec>& records, int ia, int ib, const Vec2<double>& a,
                  const Vec2<double>& b, double len, double tol, const MeetLimits& lim, const LoopBlocks* blocks);

// The segments a-b and p-q by the signs of each one's ends against the
// other's line.
// kProper: they cross at a point inside both, each having its ends strictly
// on opposite sides of the other's line. IntEdges decides by the lines'
// meeting point, which it refuses when the directions' cross product falls
// under a fixed bound (every pair of edges of a layout a millimetre across
// or smaller) and, with a tolerance of zero, misses by rounding; the signs
// have neither fault, so a bridge across an edge is never let through.
// kApart (with lim.apart only): IntEdges(a, b, p, q, tol) is surely false.
// Either p and q lie on one side of the line a-b, both farther than
// tol + slack from it, so that no point of p-q comes within tol of any
// point near that line, where IntEdges puts the meeting point it accepts
// (its rounding, with the point within tol of a-b, stays below the slack);
// or a and b lie farther than 2 tol + slack on one side of the line p-q, so
// that no point within tol of a-b comes within tol of p-q. The distances
// are read from the cross products, |d x (p - a)| / |d|, with the L1 length
// standing above |d| and the rounding bound above the products' error.
// kSure (with lim.apart only): kProper, and every sign lies beyond its
// margin: the exact signs are these, so the segments cross at a point x
// inside both, and since a and b lie beyond sureEnds / |p - q| from the
// line p-q, x keeps that far from each of them: both distances of a and b
// to p-q, each at most |a - x| or |b - x| and so below |a - b| by that
// much, stay below the computed length of a-b when rounded (DistPntSeg2D
// rounds by less than 2e-15 (S + D), a length by less than 5e-16 D).
// kUndecided: IntEdges decides.
// The distance from the line of d beyond which (with lim.apart) a point
// lies surely farther than reach from it, as a bound on the cross product
// of d with the point's offset: reach is tol for the segment's own line and
// 2 tol for an edge's.
inline double ApartBound(double reach, const Vec2<double>& d, const MeetLimits& lim) {
  return (reach + lim.slack) * ((std::fabs(d.x) + std::fabs(d.y)) * (1 + 1e-14)) + lim.rounding;
}

MeetSign MeetSigns(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>& p, const Vec2<double>& q,
                   double tol, const MeetLimits& lim) {
  const Vec2<double> d = b - a;
  const double sp = d.Cross2D(p - a), sq = d.Cross2D(q - a);
  const bool straddle = (sp > 0 && sq < 0) || (sp < 0 && sq > 0);
  // Most edges near a segment lie to one side of it: decided before the
  // other two signs are needed.
  if (!straddle && lim.apart && ((sp > 0 && sq > 0) || (sp < 0 && sq < 0))) {
    const double bound = ApartBound(tol, d, lim);
    if (CellGrid::Min(std::fabs(sp), std::fabs(sq)) > bound) return kApart;
  }
  const Vec2<double> e = q - p;
  const double sa = e.Cross2D(a - p), sb = e.Cross2D(b - p);
  if (straddle && ((sa > 0 && sb < 0) || (sa < 0 && sb > 0))) {
    if (lim.apart && CellGrid::Min(std::fabs(sp), std::fabs(sq)) > lim.sure &&
        CellGrid::Min(std::fabs(sa), std::fabs(sb)) > lim.sureEnds)
      return kSure;
    return kProper;
  }
  if (!lim.apart) return kUndecided;
  if ((sa > 0 && sb > 0) || (sa < 0 && sb < 0)) {
    const double bound = ApartBound(2 * tol, e, lim);
    if (CellGrid::Min(std::fabs(sa), std::fabs(sb)) > bound) return kApart;
  }
  return kUndecided;
}

// The segment a-b meets the connection p-q as the crossing test finds it.
bool MeetsConnection(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>& p, const Vec2<double>& q,
                     double tol, const MeetLimits& lim) {
  if (lim.pad >= 0 && !BoxesNear(a, b, p, q, lim.pad)) return false;
  const MeetSign s = MeetSigns(a, b, p, q, tol, lim);
  if (s != kUndecided) return s != kApart;
  return Vec2<double>::IntEdges(a, b, p, q, tol);
}

// The edge p-q between the points pj and pk against the segment a-b
// between the points ia and ib, of length len: it has neither point at an
// end, both a and b lie within len of it (a segment that meets the edge
// has both ends within its length of it), and the two meet within tol.
// Its caller has already turned away, as BoxesNear would, the edges whose
// boxes lie beyond the pad of the segment's (when there is a pad).
bool EdgeMeetsSegment(const Vec2<double>& p, const Vec2<double>& q, int pj, int pk, int ia, int ib,
                      const Vec2<double>& a, const Vec2<double>& b, double len, double tol, const MeetLimits& lim) {
  if (pj == ia || pj == ib || pk == ia || pk == ib) return false;
  if (!lim.apart) {
    // Small polygons: the distances turn most edges away first.
    if (DistPntSeg2D(a, p, q) > len || DistPntSeg2D(b, p, q) > len) return false;
    return MeetSigns(a, b, p, q, tol, lim) == kProper || Vec2<double>::IntEdges(a, b, p, q, tol);
  }
  const MeetSign s = MeetSigns(a, b, p, q, tol, lim);
  if (s == kApart) return false;
  // The distances are sure to pass for a length no shorter than a-b's.
  if (s == kSure && len * len >= (b - a).LenSq() * (1 - 2e-15)) return true;
  if (DistPntSeg2D(a, p, q) > len || DistPntSeg2D(b, p, q) > len) return false;
  return s == kProper || Vec2<double>::IntEdges(a, b, p, q, tol);
}

}  // namespace holesearch
