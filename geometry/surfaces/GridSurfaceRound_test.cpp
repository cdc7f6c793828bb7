#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "foundation/containers/GridStorage.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/offsets/OIso.h"
#include "geometry/offsets/REdg.h"
#include "geometry/surfaces/GridSurfaceRoundImpl.h"
#include "options/sets/RoundOpt.h"

namespace {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
using Segs = Container<Seg>;
using GSur = GridSurface<double>;
using Ref = SegRef<double>;
using FRef = FlatSurEdgRef<double>;

BezierSegment<double>* Bez(const std::vector<V3>& cps) {
  auto* s = new BezierSegment<double>();
  s->AllocP(static_cast<int>(cps.size()));
  for (int i = 0; i < static_cast<int>(cps.size()); ++i) s->PM(i).AllocCp(cps[i]);
  s->AllocDefKnot(false);
  return s;
}

void Append(Segs& c, Seg* s) { c.items = MoveItemToCont(c.items, c.count, c.capacity, s, 4); }

V3 IsoPnt(const Seg& s, int i) {
  V3 p;
  s.CalcPnt(p, s.CalcIsoT(i));
  return p;
}

V3 Cp(const Seg& s, int i) {
  V3 p;
  s.CalcCp(p, i);
  return p;
}

V3 First(const Seg& s) { return Cp(s, 0); }
V3 Last(const Seg& s) { return Cp(s, s.Count() - 1); }

double Dist(const V3& a, const V3& b) { return (a - b).Len(); }

// Smallest distance from p to the curve, over a fine sampling refined by
// bisection around the best sample.
double DistToSeg(const Seg& s, const V3& p) {
  const double t0 = s.StartT(), t1 = s.EndT();
  const int n = 400;
  double best = 1e300, bt = t0;
  for (int i = 0; i <= n; ++i) {
    const double t = t0 + (t1 - t0) * i / n;
    V3 q;
    s.CalcPnt(q, t);
    if (Dist(p, q) < best) best = Dist(p, q), bt = t;
  }
  double lo = std::max(t0, bt - (t1 - t0) / n), hi = std::min(t1, bt + (t1 - t0) / n);
  for (int it = 0; it < 60; ++it) {
    const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
    V3 qa, qb;
    s.CalcPnt(qa, a);
    s.CalcPnt(qb, b);
    if (Dist(p, qa) < Dist(p, qb))
      hi = b;
    else
      lo = a;
  }
  V3 q;
  s.CalcPnt(q, (lo + hi) / 2);
  return std::min(best, Dist(p, q));
}

// Points of the surface along its boundary edge e.
std::vector<V3> EdgeSamples(const GSur& s, e_Edg4 e) {
  std::unique_ptr<Seg> edge(s.CalcGridEdg(e));
  std::vector<V3> out;
  if (!edge) return out;
  for (int i = 0; i <= 16; ++i) {
    V3 p;
    edge->CalcPnt(p, edge->StartT() + (edge->EndT() - edge->StartT()) * i / 16);
    out.push_back(p);
  }
  return out;
}

// The edge strip between two rails along x: railR on the floor (z = 0),
// railL on the wall (y = 0), sections from railR's point k over the corner
// line to railL's point k with b control points.
struct Strip {
  Points<double> pts;
  std::unique_ptr<Seg> railR, railL;
  Segs rounds;

  Strip(double x0, double x1, int b) {
    // Unevenly spaced control points, so a curve bent from one rail differs
    // from one bent from the other.
    const double d = x1 - x0;
    railR.reset(Bez({{x0, 1, 0}, {x0 + 0.2 * d, 1.2, 0}, {x0 + 0.5 * d, 1.1, 0}, {x1, 1, 0}}));
    railL.reset(Bez({{x0, 0, 1}, {x0 + 0.6 * d, 0, 1.3}, {x0 + 0.8 * d, 0, 1.1}, {x1, 0, 1}}));
    for (int k = 0; k < railR->TpCount(); ++k) {
      const V3 r = IsoPnt(*railR, k), l = IsoPnt(*railL, k);
      const V3 c(0.5 * (r.x + l.x), 0, 0);
      std::vector<V3> cps;
      if (b == 2) cps = {r, l};
      if (b == 3) cps = {r, c + V3(0, 0.2, 0.2), l};
      if (b == 4) cps = {r, V3(r.x, r.y * 0.45, 0), V3(l.x, 0, l.z * 0.45), l};
      if (b == 5) cps = {r, V3(r.x, r.y * 0.6, 0), c + V3(0, 0.2, 0.2), V3(l.x, 0, l.z * 0.6), l};
      Append(rounds, Bez(cps));
    }
  }

  IntrArr<Seg, Segs> Slice() const { return IntrArr<Seg, Segs>(Interval(0, rounds.count), rounds); }
};

// A copy of seg converted to type 1 (as the strip builder clones its rails).
std::unique_ptr<Seg> AsBezier(const Seg& seg) { return std::unique_ptr<Seg>(Seg::Clone(seg, SegType_Bezier, e_Fwd)); }

// Column l of the strip's point grid: point l of every round.
VectorArray<V3, double> Column(const Strip& s, int l) {
  VectorArray<V3, double> out;
  for (int k = 0; k < s.rounds.count; ++k) out.Add(IsoPnt(*s.rounds.items[k], l), 4);
  return out;
}

void ExpectSameCps(const Seg& a, const Seg& b, double tol) {
  ASSERT_EQ(a.Count(), b.Count());
  for (int i = 0; i < a.Count(); ++i) EXPECT_LT(Dist(Cp(a, i), Cp(b, i)), tol) << i;
}

TEST(GridSurfaceRound, EdgeStripBendsInnerCurvesFromTheRailOnTheirSide) {
  for (int b : {2, 3, 4}) {
    SCOPED_TRACE(b);
    Strip s(0, 3, b);
    std::unique_ptr<GSur> sur(GSur::CreateEdgPatch(s.pts, *s.railR, *s.railL, s.Slice()));
    ASSERT_NE(sur, nullptr);
    EXPECT_EQ(sur->Type(), ElemType_BezierSurface);

    const Segs& u = GSur::SegUBuffM();
    ASSERT_EQ(u.count, b);
    ExpectSameCps(*u.items[0], *s.railR, 1e-12);
    ExpectSameCps(*u.items[b - 1], *s.railL, 1e-12);
    // Curve 1 is railR bent towards the sections' second points, curve 2
    // (only with four points) railL bent towards their third points.
    for (int l = 1; l < b - 1; ++l) {
      SCOPED_TRACE(l);
      const Seg& own = l == 1 ? *s.railR : *s.railL;
      const Seg& other = l == 1 ? *s.railL : *s.railR;
      const VectorArray<V3, double> col = Column(s, l);
      std::unique_ptr<Seg> expect(OIso<double>::TransferSegIso(*AsBezier(own), col, nullptr));
      std::unique_ptr<Seg> wrong(OIso<double>::TransferSegIso(*AsBezier(other), col, nullptr));
      ASSERT_NE(expect, nullptr);
      ASSERT_NE(wrong, nullptr);
      ExpectSameCps(*u.items[l], *expect, 1e-9);
      double differ = 0;
      for (int i = 0; i < wrong->Count(); ++i) differ = std::max(differ, Dist(Cp(*wrong, i), Cp(*u.items[l], i)));
      EXPECT_GT(differ, 1e-3) << "the fixture cannot tell the rails apart";
    }

    // The strip's long edges lie on the rails, its short edges are the first
    // and last rounds.
    for (const V3& p : EdgeSamples(*sur, e_Edg4(0))) EXPECT_LT(DistToSeg(*s.railR, p), 1e-7);
    for (const V3& p : EdgeSamples(*sur, e_Edg4(2))) EXPECT_LT(DistToSeg(*s.railL, p), 1e-7);
    for (const V3& p : EdgeSamples(*sur, e_Edg4(3))) EXPECT_LT(DistToSeg(*s.rounds.items[0], p), 1e-7);
    for (const V3& p : EdgeSamples(*sur, e_Edg4(1))) EXPECT_LT(DistToSeg(*s.rounds.items[3], p), 1e-7);
  }
}

TEST(GridSurfaceRound, EdgeStripsOfNeighbouringRailPairsShareTheirCommonEdge) {
  Strip a(0, 3, 4), b(3, 7, 4);
  // The section where the pairs meet is one and the same.
  for (int i = 0; i < 4; ++i) ASSERT_LT(Dist(Cp(*a.rounds.items[3], i), Cp(*b.rounds.items[0], i)), 1e-12);
  std::unique_ptr<GSur> sa(GSur::CreateEdgPatch(a.pts, *a.railR, *a.railL, a.Slice()));
  std::unique_ptr<GSur> sb(GSur::CreateEdgPatch(b.pts, *b.railR, *b.railL, b.Slice()));
  ASSERT_NE(sa, nullptr);
  ASSERT_NE(sb, nullptr);
  std::unique_ptr<Seg> ea(sa->CalcGridEdg(e_Edg4(1))), eb(sb->CalcGridEdg(e_Edg4(3)));
  ASSERT_NE(ea, nullptr);
  ASSERT_NE(eb, nullptr);
  ASSERT_EQ(ea->Count(), eb->Count());
  const int n = ea->Count();
  for (int i = 0; i < n; ++i) EXPECT_LT(Dist(Cp(*ea, i), Cp(*eb, n - 1 - i)), 1e-9) << i;
}

TEST(GridSurfaceRound, EdgeStripRefusesNetworksItCannotGrid) {
  struct Case {
    const char* what;
    int b;
    int first, count;  // the slice of rounds
    bool shortRail;    // railL with fewer control points
    int oddRound;      // a round with two points instead of b (-1 none)
  };
  const Case cases[] = {
      {"five-point rounds", 5, 0, 4, false, -1},
      {"one round missing", 4, 0, 3, false, -1},
      {"slice past the container", 4, 1, 4, false, -1},
      {"negative slice start", 4, -1, 4, false, -1},
      {"rails of different counts", 4, 0, 4, true, -1},
      {"a later round of another count", 3, 0, 4, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Strip s(0, 3, c.b);
    if (c.shortRail) s.railL.reset(Bez({{0, 0, 1}, {1.5, 0, 1.4}, {3, 0, 1}}));
    if (c.oddRound >= 0) s.rounds.Replace(Bez({IsoPnt(*s.railR, c.oddRound), IsoPnt(*s.railL, c.oddRound)}), c.oddRound);
    IntrArr<Seg, Segs> slice(Interval(c.first, c.count), s.rounds);
    EXPECT_EQ(GSur::CreateEdgPatch(s.pts, *s.railR, *s.railL, slice), nullptr);
  }
}

TEST(GridSurfaceRound, EdgeStripOfNurbsRoundsIsANurbsSurface) {
  // Straight rails at equal distance from the corner line: every round is
  // a quarter circle.
  Points<double> pts;
  std::unique_ptr<Seg> railR(Bez({{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}}));
  std::unique_ptr<Seg> railL(Bez({{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}}));
  Segs rounds;
  for (int k = 0; k < 4; ++k) {
    const V3 r = IsoPnt(*railR, k), l = IsoPnt(*railL, k);
    Append(rounds, NurbsSegment<double>::CreateArc(r, V3(r.x, 0, 0), l));
  }
  ASSERT_EQ(rounds.items[0]->TpCount(), 3);
  std::unique_ptr<GSur> sur(GSur::CreateEdgPatch(pts, *railR, *railL, IntrArr<Seg, Segs>(Interval(0, 4), rounds)));
  ASSERT_NE(sur, nullptr);
  EXPECT_EQ(sur->Type(), ElemType_NurbsSurface);
  for (const V3& p : EdgeSamples(*sur, e_Edg4(0))) EXPECT_LT(DistToSeg(*railR, p), 1e-7);
  // The middle of the strip keeps the round's radius about the corner line.
  V3 p;
  const double u = 0.5 * (sur->knotU[0] + sur->knotU[sur->knotU.count - 1]);
  const double v = 0.5 * (sur->knotV[0] + sur->knotV[sur->knotV.count - 1]);
  sur->CalcPnt(p, u, v);
  EXPECT_NEAR(std::hypot(p.y - 1, p.z - 1), 1.0, 1e-6);
}

// Records every section request and answers the straight piece between the
// two ray origins, converted to the requested type.
struct RecordingRound {
  mutable std::vector<BRay<double>> from, to;
  mutable std::vector<e_SegType> types;
};

Seg* CalcRoundSeg(const RecordingRound& r, const BRay<double>& a, const BRay<double>& b, const e_SegType& type) {
  r.from.push_back(a);
  r.to.push_back(b);
  r.types.push_back(type);
  LineSegment<double> line(a.origin, b.origin);
  if (type == SegType_Line) return Seg::Clone(line, type, e_Fwd);
  // Cubic like the sides, so the U family shares one degree.
  std::unique_ptr<Seg> c(Seg::Clone(line, type, e_Fwd));
  return c ? c->CloneDegElevate(3) : nullptr;
}

// A closed loop of four sides in the plane z = 0 through the corners, each
// side a cubic bowed outwards (bow 0: straight cubics) or a line.
struct QuadLoop {
  Points<double> pts;
  std::unique_ptr<Seg> side[4];
  std::unique_ptr<FRef> ref[4];

  QuadLoop(const V3 (&c)[4], double bow, bool lines) {
    for (int i = 0; i < 4; ++i) {
      const V3 a = c[i], b = c[(i + 1) % 4];
      const V3 d = b - a;
      const V3 out = V3(d.y, -d.x, 0) * bow;  // to the right of an anticlockwise loop
      if (lines)
        side[i] = std::make_unique<LineSegment<double>>(a, b);
      else
        side[i].reset(Bez({a, a + d / 3 + out, a + d * (2.0 / 3) + out, b}));
      // Outward rays of an anticlockwise loop in the plane z = 0.
      ref[i] = std::make_unique<FRef>(side[i].get(), 0, V3(0, 0, 1), CwAcw_Acw);
    }
  }
};

const V3 kSquare[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const V3 kLongR1[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1.01, 0}, {0, 1, 0}};

TEST(GridSurfaceRound, QuadCornerSweepsAlongItsLongestPairOfSides) {
  struct Case {
    const char* what;
    const V3 (*corners)[4];
    int firstSection;  // the side the sweep starts from
  };
  const Case cases[] = {{"four equal sides: along r0 and r2", &kSquare, 1},
                        {"r1 slightly longer: along r1 and r3", &kLongR1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QuadLoop q(*c.corners, 0.0, false);
    RecordingRound opt;
    std::unique_ptr<GSur> sur(
        GSur::RoundQuadPatch(q.pts, *q.ref[0], *q.ref[1], *q.ref[2], *q.ref[3], opt));
    ASSERT_NE(sur, nullptr);
    const Segs& u = GSur::SegUBuffM();
    ASSERT_EQ(u.count, 4);
    const Seg& start = *q.side[c.firstSection];
    const Seg& end = *q.side[c.firstSection + 2];
    // Item 0 is the first end section as it runs, the last item the
    // opposite side reversed.
    for (int i = 0; i < 4; ++i) {
      EXPECT_LT(Dist(Cp(*u.items[0], i), Cp(start, i)), 1e-12) << i;
      EXPECT_LT(Dist(Cp(*u.items[3], i), Cp(end, 3 - i)), 1e-12) << i;
    }
    // Two inner sections, from the reversed rail's point j to the other
    // rail's point j.
    ASSERT_EQ(opt.from.size(), 2u);
    for (int j = 1; j <= 2; ++j) {
      EXPECT_LT(Dist(First(*u.items[j]), opt.from[j - 1].origin), 1e-12);
      EXPECT_LT(Dist(Last(*u.items[j]), opt.to[j - 1].origin), 1e-12);
    }
  }
}

TEST(GridSurfaceRound, QuadCornerOfLinesIsABezierSurfaceOfLineSections) {
  const V3 c[4] = {{0, 0, 0}, {2, 0, 0.5}, {2, 1, 0}, {0, 1, 0.5}};
  QuadLoop q(c, 0.0, true);
  RecordingRound opt;
  std::unique_ptr<GSur> sur(GSur::RoundQuadPatch(q.pts, *q.ref[0], *q.ref[1], *q.ref[2], *q.ref[3], opt));
  ASSERT_NE(sur, nullptr);
  EXPECT_EQ(sur->Type(), ElemType_BezierSurface);
  for (e_SegType t : opt.types) EXPECT_EQ(t, SegType_Line);
  const Segs& u = GSur::SegUBuffM();
  for (int j = 0; j < u.count; ++j) EXPECT_EQ(u.items[j]->SegType(), SegType_Line) << j;
  // A ruled patch over the four corners.
  for (e_Edg4 e : {e_Edg4(0), e_Edg4(1), e_Edg4(2), e_Edg4(3)})
    for (const V3& p : EdgeSamples(*sur, e)) {
      double best = 1e300;
      for (const auto& s : q.side) best = std::min(best, DistToSeg(*s, p));
      EXPECT_LT(best, 1e-9);
    }
}

TEST(GridSurfaceRound, TriCornerCollapsesAtItsSharpestCorner) {
  const double t50 = std::tan(50.0 * std::numbers::pi / 180.0);
  const V3 A(0, 1, 0), B(0, 0, 0), C(1, 0, 0), A50(0, t50, 0);
  struct Case {
    const char* what;
    V3 p0, p1, p2;  // r0 = p0 -> p1, r1 = p1 -> p2, r2 = p2 -> p0
    int facing;     // the swept side
    V3 corner;      // where the far section collapses
  };
  const Case cases[] = {
      {"90, 50, 40 degrees at 01, 12, 20: corner 20", A50, B, C, 1, A50},
      {"90, 45, 45: the tie of 12 and 20 goes to 12", A, B, C, 0, C},
      {"45, 45, 90: the tie of 01 and 12 goes to 01", C, A, B, 2, A},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineSegment<double> s0(c.p0, c.p1), s1(c.p1, c.p2), s2(c.p2, c.p0);
    const Seg* side[3] = {&s0, &s1, &s2};
    FRef r0(&s0, 0, V3(0, 0, 1), CwAcw_Cw), r1(&s1, 0, V3(0, 0, 1), CwAcw_Cw), r2(&s2, 0, V3(0, 0, 1), CwAcw_Cw);
    RecordingRound opt;
    std::unique_ptr<GSur> sur(GSur::RoundTriPatch(Points<double>(), r0, r1, r2, opt));
    const Segs& u = GSur::SegUBuffM();
    ASSERT_EQ(u.count, 2);
    EXPECT_LT(Dist(First(*u.items[0]), First(*side[c.facing])), 1e-12);
    EXPECT_LT(Dist(Last(*u.items[0]), Last(*side[c.facing])), 1e-12);
    for (int i = 0; i < u.items[1]->Count(); ++i) EXPECT_EQ(Cp(*u.items[1], i), c.corner) << i;
    ASSERT_NE(sur, nullptr);
  }
}

TEST(GridSurfaceRound, SweepRefusesARailShorterThanTheOther) {
  QuadLoop q(kSquare, 0.2, false);
  LineSegment<double> shortRail(kSquare[1], kSquare[2]);
  FRef e3(&shortRail, 0, V3(0, 0, 1), CwAcw_Acw);
  RecordingRound opt;
  std::unique_ptr<FRef> e2(static_cast<FRef*>(q.ref[3]->CloneRev()));
  EXPECT_EQ(GSur::RoundQuadPatchIsoU(q.pts, *q.ref[0], *std::unique_ptr<Ref>(q.ref[2]->CloneRev()), *e2, e3, opt),
            nullptr);
  EXPECT_TRUE(opt.types.empty());
  Ref none;
  EXPECT_EQ(GSur::RoundQuadPatchIsoU(q.pts, none, *q.ref[2], *e2, *q.ref[1], opt), nullptr);
}

TEST(GridSurfaceRound, RoundedCornersStayOnTheirSides) {
  // A bowed loop rounded with the tool's own options: the patch is bounded
  // by the four sides and every section leaves one rail for the other.
  const V3 c[4] = {{0, 0, 0}, {2, 0, 0.3}, {2, 1.5, 0}, {0, 1.5, 0.3}};
  for (bool tri : {false, true}) {
    SCOPED_TRACE(tri ? "three sides" : "four sides");
    QuadLoop q(c, 0.15, false);
    RoundOpt opt;
    std::unique_ptr<GSur> sur;
    std::unique_ptr<Seg> closing;
    std::unique_ptr<FRef> closingRef;
    if (tri) {
      closing.reset(Bez({c[2], V3(1, 1.2, 0.2), V3(0.5, 0.5, 0.1), c[0]}));
      closingRef = std::make_unique<FRef>(closing.get(), 0, V3(0, 0, 1), CwAcw_Acw);
      sur.reset(GSur::RoundTriPatch(q.pts, *q.ref[0], *q.ref[1], *closingRef, opt));
    } else {
      sur.reset(GSur::RoundQuadPatch(q.pts, *q.ref[0], *q.ref[1], *q.ref[2], *q.ref[3], opt));
    }
    ASSERT_NE(sur, nullptr);
    std::vector<const Seg*> sides = {q.side[0].get(), q.side[1].get()};
    if (tri)
      sides.push_back(closing.get());
    else
      sides.insert(sides.end(), {q.side[2].get(), q.side[3].get()});
    // Every side of the loop is an edge of the patch.
    int sidesFound = 0;
    for (const Seg* s : sides) {
      for (e_Edg4 e : {e_Edg4(0), e_Edg4(1), e_Edg4(2), e_Edg4(3)}) {
        double worst = 0;
        for (const V3& p : EdgeSamples(*sur, e)) worst = std::max(worst, DistToSeg(*s, p));
        if (worst < 1e-6) {
          ++sidesFound;
          break;
        }
      }
    }
    EXPECT_EQ(sidesFound, static_cast<int>(sides.size()));
    const Segs& u = GSur::SegUBuffM();
    ASSERT_GE(u.count, 3);
    // Every inner section starts on one side and ends on another.
    for (int j = 1; j < u.count - 1; ++j) {
      for (const V3& p : {First(*u.items[j]), Last(*u.items[j])}) {
        double best = 1e300;
        for (const Seg* side : sides) best = std::min(best, DistToSeg(*side, p));
        EXPECT_LT(best, 1e-9) << j;
      }
    }
  }
}

TEST(GridSurfaceRound, DegenerateCornersGiveNoPatchOrAFiniteOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const V3 dot[4] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  const V3 bad[4] = {{0, 0, 0}, {1, 0, 0}, {1, nan, 0}, {0, 1, 0}};
  for (const V3(*c)[4] : {&dot, &bad}) {
    QuadLoop q(*c, 0.1, false);
    RoundOpt opt;
    std::unique_ptr<GSur> quad(GSur::RoundQuadPatch(q.pts, *q.ref[0], *q.ref[1], *q.ref[2], *q.ref[3], opt));
    std::unique_ptr<GSur> tri(GSur::RoundTriPatch(q.pts, *q.ref[0], *q.ref[1], *q.ref[2], opt));
    for (GSur* s : {quad.get(), tri.get()}) {
      if (!s) continue;
      for (int i = 0; i < s->CountU(); ++i)
        for (int j = 0; j < s->CountV(); ++j) {
          V3 p;
          s->Cp(p, GP{i, j});
          EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i << " " << j;
        }
    }
  }
}

}  // namespace
