/*
 * Checks corner rounding from a single corner up to whole loops. A corner keeps indexes into a
 * segment container that neighbouring corners can share, so one edge may be the out-leg of one
 * corner and the in-leg of the next. The order of calls is fixed: AllocSeg sets the legs,
 * AllocCuts finds where the round leaves and joins them, and CalcRoundSeg builds the joining
 * segment from those cuts. Between two neighbours AllocLimits then shortens cuts that collide, and
 * EffInCut and EffOutCut give the cuts that result. RoundLoop runs the same steps for a list of
 * points and strings trimmed edges and rounds into one curve.
 */
#include "geometry/offsets/RCorn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "geometry/RecordingViewport_test.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Points.h"
#include "geometry/nurbs/Nurbs.h"
#include "options/sets/RoundOpt.h"

namespace {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
using Corn = RCorn<double>;
using geom_test::RecordingViewport;

// The same numbers go to AllocCuts directly and through SetOpt into the options. Cuts and round
// have to use the same mode, since the mode decides how a size turns into a distance along the
// legs.
constexpr int kFillet = 0, kChamfer = 1, kBlend = 2;

// limit picks how rounds on a shared edge are kept apart: 0 stops each at the middle of the edge,
// 1 lets them reach past it and joins overlapping ones at the mean of their cuts.
void SetOpt(RoundOpt& o, int mode, double scale, int limit) {
  *dynamic_cast<EnumICell*>(static_cast<Tag*>(o.TagAt(RoundOpt::kMode))->GetM())->IntM() = mode;
  static_cast<DblCell*>(static_cast<Tag*>(o.TagAt(RoundOpt::kBlendScale))->GetM())->value = scale;
  *dynamic_cast<EnumICell*>(static_cast<Tag*>(o.TagAt(RoundOpt::kLimits))->GetM())->IntM() = limit;
}

// Returns a raw pointer; the tests hand it on to AllocSeg and do not delete it themselves.
Seg* Line(V3 a, V3 b) {
  Seg* s = Seg::CreateEmptySeg(SegType_Line);
  s->AllocLine(a, b);
  return s;
}

// The order matters: AllocP makes room before PM gives access to the points, and the box is
// refreshed last because it depends on them.
Seg* Bez(std::vector<V3> cps) {
  Seg* s = Seg::CreateEmptySeg(SegType_Bezier);
  s->AllocP(static_cast<int>(cps.size()));
  for (std::size_t i = 0; i < cps.size(); ++i) s->PM(static_cast<int>(i)).AllocCp(cps[i]);
  s->AllocDefKnot(false);
  s->RefreshBox();
  return s;
}

std::vector<V3> Cps(const Seg& s) {
  std::vector<V3> out(static_cast<std::size_t>(s.Count()));
  for (int i = 0; i < s.Count(); ++i) s.CalcCp(out[static_cast<std::size_t>(i)], i);
  return out;
}

// The point of the ray's normal line (in the plane of the ray and p) that is
// equally far from the ray's origin and from p: the centre of the circle
// tangent to the ray at its origin through p.
V3 ProjectOnNormal(const BRay<double>& r, const V3& p) {
  const V3 t = r.dir.Unit();
  const V3 q = p - r.origin;
  V3 n = q - t * q.Dot(t);
  // h is how far p lies from the tangent line. At 0 no circle touches the line at the origin and
  // passes through p, and returning the origin makes the callers' radius checks fail instead of
  // dividing by zero. Otherwise, for origin (0,0), direction x and p = (1,1): n = (0,1), |q|^2 =
  // 2, q.n = 1, so s = 1 and the centre is (0,1).
  const double h = n.Len();
  if (h == 0) return r.origin;
  n = n / h;
  // |origin + s n - p| = s  =>  s = |q|^2 / (2 q.n)
  return r.origin + n * (q.LenSq() / (2 * q.Dot(n)));
}

// Compares the distance, not each coordinate. A tolerance of 0 asks for the exact point, and a NaN
// fails because no comparison with it holds.
void ExpectNear(const V3& a, const V3& b, double tol) { EXPECT_NEAR((a - b).Len(), 0, tol) << a.x << "," << a.y << "," << a.z; }

// Legs along -x into the corner at the origin and out along +y.
struct RightAngle : ::testing::Test {
  // Declared before c because c is constructed on it; members are destroyed in reverse, so the
  // container also outlives the corner.
  Container<Seg> segs;
  Corn c{segs};
  void SetUp() override { c.AllocSeg(Line(V3(-10, 0, 0), V3(0, 0, 0)), Line(V3(0, 0, 0), V3(0, 10, 0))); }
};

TEST_F(RightAngle, CutsLieTheModesDistanceFromTheCorner) {
  // At a right angle a fillet touches the legs r / tan(45 deg) = r from the corner. A chamfer is
  // the hypotenuse over two equal cuts, so length 2 gives 2 / sqrt 2 = sqrt 2. A blend's size is
  // the distance itself. All rows use the same corner, so each AllocCuts must replace the cuts of
  // the row before.
  struct {
    int mode;
    double size, dist;
  } const cases[] = {
      {kFillet, 2, 2}, {kChamfer, 2, std::sqrt(2.0)}, {kBlend, 2, 2}, {kFillet, 0.5, 0.5}, {kChamfer, 3, 3 / std::sqrt(2.0)},
  };
  ExpectNear(c.pnt, V3(0, 0, 0), 0);
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << k.mode << " size " << k.size);
    c.AllocCuts(k.mode, k.size, 1e-6);
    ASSERT_TRUE(c.IsValid());
    ExpectNear(c.inCut.pos, V3(-k.dist, 0, 0), 1e-12);
    ExpectNear(c.outCut.pos, V3(0, k.dist, 0), 1e-12);
  }
}

TEST_F(RightAngle, RoundSegmentsOfEachMode) {
  RoundOpt o;
  // The fillet of radius 2: a quarter circle about (-2, 2).
  c.AllocCuts(kFillet, 2, 1e-6);
  SetOpt(o, kFillet, 0.7, 1);
  std::unique_ptr<Seg> f(c.CalcRoundSeg(o, SegType_Bezier));
  ASSERT_TRUE(f);
  for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    V3 p;
    f->CalcPnt(p, f->StartT() + t * (f->EndT() - f->StartT()));
    // One cubic strays from a quarter circle by about 0.03 % of its radius, which for radius 2
    // stays below this tolerance; the round is not expected to be an exact arc.
    EXPECT_NEAR((p - V3(-2, 2, 0)).Len(), 2, 1e-3) << t;
  }
  // A fillet asked for as a line is its chord, not nothing.
  std::unique_ptr<Seg> fl(c.CalcRoundSeg(o, SegType_Line));
  ASSERT_TRUE(fl);
  EXPECT_EQ(fl->SegType(), SegType_Line);
  ExpectNear(Cps(*fl).front(), V3(-2, 0, 0), 1e-12);
  ExpectNear(Cps(*fl).back(), V3(0, 2, 0), 1e-12);

  // With scale 1 both handles would sit on the corner, so the blend has three control points and
  // the middle one is the corner itself.
  c.AllocCuts(kBlend, 2, 1e-6);
  SetOpt(o, kBlend, 1.0, 1);
  std::unique_ptr<Seg> q(c.CalcRoundSeg(o, SegType_Bezier));
  ASSERT_TRUE(q);
  const auto qc = Cps(*q);
  ASSERT_EQ(qc.size(), 3u);
  ExpectNear(qc[1], V3(0, 0, 0), 1e-12);

  SetOpt(o, kBlend, 0.7, 1);
  std::unique_ptr<Seg> b(c.CalcRoundSeg(o, SegType_Nurbs));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->SegType(), SegType_Nurbs);
  const auto bc = Cps(*b);
  ASSERT_EQ(bc.size(), 4u);
  ExpectNear(bc[0], V3(-2, 0, 0), 1e-12);
  // 0.7 of the way from the cut at -2 to the corner at 0: -2 + 0.7 * 2 = -0.6. The handle on the
  // out-leg mirrors it at 2 - 0.7 * 2 = 0.6.
  ExpectNear(bc[1], V3(-0.6, 0, 0), 1e-12);
  ExpectNear(bc[2], V3(0, 0.6, 0), 1e-12);
  ExpectNear(bc[3], V3(0, 2, 0), 1e-12);

  c.AllocCuts(kChamfer, 2, 1e-6);
  SetOpt(o, kChamfer, 0.7, 1);
  std::unique_ptr<Seg> ch(c.CalcRoundSeg(o, SegType_Line));
  ASSERT_TRUE(ch);
  EXPECT_NEAR((Cps(*ch).back() - Cps(*ch).front()).Len(), 2, 1e-12);

  // The chamfer's cuts are still valid here, so the null comes from the unknown mode alone.
  SetOpt(o, 5, 0.7, 1);
  EXPECT_EQ(c.CalcRoundSeg(o, SegType_Bezier), nullptr);
}

TEST_F(RightAngle, NoCutsForSizesBelowToleranceUnknownModesOrNaN) {
  // Modes 3 and -1 come with a usable size, so they are refused for the mode; the other rows use a
  // known mode and are refused for the size. 1e-7 is positive but below the tolerance of 1e-6.
  const struct {
    int mode;
    double size;
  } cases[] = {{kFillet, 1e-7}, {kBlend, 0}, {kChamfer, -1}, {3, 1}, {-1, 1}, {kFillet, std::nan("")}};
  for (const auto& k : cases) {
    c.AllocCuts(kFillet, 1, 1e-6);  // stale cuts must not survive
    c.AllocCuts(k.mode, k.size, 1e-6);
    EXPECT_FALSE(c.IsValid()) << "mode " << k.mode << " size " << k.size;
    EXPECT_FALSE(Corn::IsSet(c.inCut));
  }
}

TEST(RCornStraight, DegenerateLegsKeepNoCuts) {
  // A leg of zero length has no direction. Legs that fold back run along the same line, so the
  // angle between them is zero and no circle of finite size fits into the corner.
  struct {
    const char* name;
    V3 a, b, d;
  } const cases[] = {
      {"zero-length in-leg", V3(0, 0, 0), V3(0, 0, 0), V3(0, 5, 0)},
      {"zero-length out-leg", V3(-5, 0, 0), V3(0, 0, 0), V3(0, 0, 0)},
      {"legs fold back", V3(-5, 0, 0), V3(0, 0, 0), V3(-4, 0, 0)},
  };
  for (const auto& k : cases) {
    Container<Seg> segs;
    Corn c(segs);
    c.AllocSeg(Line(k.a, k.b), Line(k.b, k.d));
    c.AllocCuts(kFillet, 1, 1e-6);
    EXPECT_FALSE(c.IsValid()) << k.name;
    // Asking for the round without valid cuts has to give null, so callers need not test IsValid
    // first.
    std::unique_ptr<Seg> s(c.CalcRoundSeg(kFillet, 0.7, SegType_Bezier));
    EXPECT_EQ(s, nullptr) << k.name;
  }
}

TEST(RCornCurved, BlendCutsLieTheReachAlongArcLength) {
  Container<Seg> segs;
  Corn c(segs);
  c.AllocSeg(Bez({V3(-4, -3, 0), V3(-3, 0, 0), V3(0, 0, 0)}), Bez({V3(0, 0, 0), V3(1, 2, 0), V3(0, 4, 0), V3(2, 5, 0)}));
  c.AllocCuts(kBlend, 1.5, 1e-9);
  ASSERT_TRUE(c.IsValid());
  const Seg& a = *segs.items[0];
  const Seg& b = *segs.items[1];
  // The reach is measured from the corner, which is the end of the in-leg but the start of the
  // out-leg. That is why the in-leg needs its whole length minus the length up to the cut, while
  // the out-leg's length up to the cut is the reach already.
  EXPECT_NEAR(a.CalcLength() - a.CalcLength(c.inCut.t), 1.5, 1e-4);
  EXPECT_NEAR(b.CalcLength(c.outCut.t), 1.5, 1e-4);
  V3 p;
  a.CalcPnt(p, c.inCut.t);
  ExpectNear(p, c.inCut.pos, 1e-12);
  // The cubic leaves both cuts along the legs' tangents.
  std::unique_ptr<Seg> r(c.CalcRoundSeg(kBlend, 0.7, SegType_Bezier));
  ASSERT_TRUE(r);
  ASSERT_EQ(r->Count(), 4);
  BRay<double> tin;
  a.CalcTan(tin, c.inCut.t);
  const auto rc = Cps(*r);
  // rc[1] is the first handle after the cut. Lying on the tangent line through the cut, it makes
  // the round leave the leg without a kink.
  EXPECT_LT(tin.Dist(rc[1]), 1e-9);
}

// Curved legs meeting at the origin, turning left and right.
struct CurvedCase {
  const char* name;
  std::vector<V3> in, out;
};
// Each in-leg ends and each out-leg starts at the origin, and a list of two points becomes a
// straight leg. Mirroring the first case in y turns the corner the other way, so the centre has to
// be looked for on the other side of the legs.
const CurvedCase kCurved[] = {
    {"curved in, straight out, left turn", {V3(-6, -4, 0), V3(-4, 0, 0), V3(0, 0, 0)}, {V3(0, 0, 0), V3(0, 8, 0)}},
    {"curved in, straight out, right turn", {V3(-6, 4, 0), V3(-4, 0, 0), V3(0, 0, 0)}, {V3(0, 0, 0), V3(0, -8, 0)}},
    // z = x / 2 + y / 4: a plane tilted out of the view.
    {"both curved, tilted plane",
     {V3(-6, -4, -4), V3(-4, 0, -2), V3(0, 0, 0)},
     {V3(0, 0, 0), V3(1, 2, 1), V3(-1, 5, 0.75), V3(0, 8, 2)}},
};

Seg* Leg(const std::vector<V3>& cps) { return cps.size() == 2 ? Line(cps[0], cps[1]) : Bez(cps); }

TEST(RCornCurved, FilletCutsLieOnACircleTangentToBothLegs) {
  for (const auto& k : kCurved) {
    for (double r : {0.5, 1.5}) {
      SCOPED_TRACE(testing::Message() << k.name << " radius " << r);
      Container<Seg> segs;
      Corn c(segs);
      c.AllocSeg(Leg(k.in), Leg(k.out));
      c.AllocCuts(kFillet, r, 1e-9);
      ASSERT_TRUE(c.IsValid());
      // The normals at both cuts, in the legs' plane, meet at the centre.
      BRay<double> ti, to;
      segs.items[0]->CalcTan(ti, c.inCut.t);
      segs.items[1]->CalcTan(to, c.outCut.t);
      // Curved legs give no simple formula for the centre, so it is built twice, each time from
      // the tangent at one cut and only the position of the other. If both results lie r from
      // their own cut and coincide, a single circle touches both legs there.
      const V3 centreIn = ProjectOnNormal(ti, c.outCut.pos), centreOut = ProjectOnNormal(to, c.inCut.pos);
      EXPECT_NEAR((centreIn - c.inCut.pos).Len(), r, 1e-4);
      EXPECT_NEAR((centreOut - c.outCut.pos).Len(), r, 1e-4);
      EXPECT_NEAR((centreIn - centreOut).Len(), 0, 1e-4);
      // Near the corner, not somewhere down the legs.
      EXPECT_LT(c.inCut.pos.Len(), 4 * r);
      EXPECT_LT(c.outCut.pos.Len(), 4 * r);
    }
  }
}

TEST(RCornCurved, ChamferCutsLieItsLengthApart) {
  for (const auto& k : kCurved) {
    for (double len : {0.5, 2.0}) {
      SCOPED_TRACE(testing::Message() << k.name << " length " << len);
      Container<Seg> segs;
      Corn c(segs);
      c.AllocSeg(Leg(k.in), Leg(k.out));
      c.AllocCuts(kChamfer, len, 1e-9);
      ASSERT_TRUE(c.IsValid());
      EXPECT_NEAR((c.inCut.pos - c.outCut.pos).Len(), len, 1e-6);
      V3 p;
      // A cut stores its parameter and its position separately; evaluating the leg at t shows that
      // both name the same point.
      segs.items[0]->CalcPnt(p, c.inCut.t);
      ExpectNear(p, c.inCut.pos, 1e-9);
      segs.items[1]->CalcPnt(p, c.outCut.t);
      ExpectNear(p, c.outCut.pos, 1e-9);
    }
  }
}

TEST(RCornCurved, CollinearControlPointsGiveNoPlaneAndNoCuts) {
  Container<Seg> segs;
  Corn c(segs);
  // Both legs run along +x at the corner, so there is no turn to round. The out-leg bends away
  // only at its last point, (3,1,0), and that must not be enough to produce cuts.
  c.AllocSeg(Bez({V3(-4, 0, 0), V3(-2, 0, 0), V3(0, 0, 0)}), Bez({V3(0, 0, 0), V3(2, 0, 0), V3(3, 1, 0)}));
  c.AllocCuts(kFillet, 1, 1e-9);
  EXPECT_FALSE(c.IsValid());
}

// One shared segment from (0,0) to (4,0) between a corner at each end.
struct Shared : ::testing::Test {
  Container<Seg> segs;
  Corn a{segs}, b{segs};
  // The first AllocSeg on b only puts its segments into the container, after the two of a. The
  // second, which takes indexes, then makes a's out-leg the in-leg of b. The literal 2 therefore
  // depends on the container being emptied first and on a being filled before b.
  void Build(double ra, double rb) {
    segs.Reset();
    a.AllocSeg(Line(V3(0, -10, 0), V3(0, 0, 0)), Line(V3(0, 0, 0), V3(4, 0, 0)));
    b.AllocSeg(Line(V3(4, 0, 0), V3(4, -10, 0)), Line(V3(4, 0, 0), V3(4, -10, 0)));
    b.AllocSeg(a.outSeg, 2);
    a.AllocCuts(kFillet, ra, 1e-6);
    b.AllocCuts(kFillet, rb, 1e-6);
    // a and b are reused from case to case, so limits left from an earlier one are cleared and
    // each case starts from its cuts alone.
    a.outLimit = b.inLimit = SegCut<double, V3>();
  }
};

TEST_F(Shared, LimitsKeepNeighbouringRoundsApart) {
  // x of a's effective out-cut and b's effective in-cut after the limits.
  struct {
    const char* name;
    int limit;
    double ra, rb, aOut, bIn;
  } const cases[] = {
      {"weighted overlap meets at the mean", 1, 3.5, 1.5, 3.0, 3.0},
      {"centre overlap stops at the middle", 0, 3.5, 1.5, 2.0, 2.5},
      {"weighted separate untouched", 1, 1, 1, 1, 3},
      {"centre separate short untouched", 0, 1, 1, 1, 3},
      {"centre cuts back only the one past the middle", 0, 3, 0.5, 2, 3.5},
      {"weighted separate past middle untouched", 1, 3, 0.5, 3, 3.5},
      {"unknown limit changes nothing", 4, 3.5, 1.5, 3.5, 2.5},
  };
  // The shared segment is 4 long, so a's cut starts at x = ra and b's at 4 - rb. For 3.5 and 1.5
  // these are 3.5 and 2.5, which overlap: limit 1 moves both to the mean, 3, while limit 0 pulls a
  // back to the middle, 2, and leaves b at 2.5, which has not passed it.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Build(k.ra, k.rb);
    ASSERT_TRUE(a.IsValid() && b.IsValid());
    Corn::AllocLimits(k.limit, a, b);
    EXPECT_NEAR(a.EffOutCut().pos.x, k.aOut, 1e-12);
    EXPECT_NEAR(b.EffInCut().pos.x, k.bIn, 1e-12);
    EXPECT_EQ(a.EffOutCut().pos.y, 0);
  }
  // Overlapping rounds that meet leave nothing of the shared segment.
  Build(3.5, 1.5);
  // Both effective cuts are now at x = 3, so the trimmed piece would have no length and
  // CalcTrimSeg gives null rather than an empty segment.
  Corn::AllocLimits(1, a, b);
  EXPECT_EQ(RoundLoop<double>::CalcTrimSeg(&a, &b, *segs.items[a.outSeg]), nullptr);
  Build(1, 1);
  std::unique_ptr<Seg> mid(RoundLoop<double>::CalcTrimSeg(&a, &b, *segs.items[a.outSeg]));
  ASSERT_TRUE(mid);
  ExpectNear(Cps(*mid).front(), V3(1, 0, 0), 1e-12);
  ExpectNear(Cps(*mid).back(), V3(3, 0, 0), 1e-12);
}

TEST_F(Shared, DrawShowsEffectiveCutsLargerWhenLimited) {
  Build(3.5, 1.5);
  // Limit 0 moves a's out-cut from 3.5 to the middle of the segment. Draw has to show that point
  // and mark it with the larger brush, while the in-cut, which has no limit, keeps the small one.
  Corn::AllocLimits(0, a, b);
  RecordingViewport<double> vp;
  const ec_RoundMode mode;
  a.Draw(vp, mode);
  ASSERT_EQ(vp.pnts.size(), 2u);
  EXPECT_EQ(vp.pnts[0].brush, 1);
  EXPECT_EQ(vp.pnts[1].brush, 2);
  ExpectNear(vp.pnts[1].p, V3(2, 0, 0), 1e-12);
  // A corner without cuts adds no points, so the count stays at two.
  Corn none(segs);
  none.Draw(vp, mode);
  EXPECT_EQ(vp.pnts.size(), 2u);
}

// Loops of one curve element: the square (0,0) (10,0) (10,10) (0,10) closed,
// or an open staircase.
struct LoopFix : ::testing::Test {
  // Declared before elem, which is built on these points, so that they outlive the curve.
  Points<double> pts;
  Container<Corn> corners;
  Container<Seg> segs;
  RoundOpt opt;
  RoundLoop<double> loop;
  std::unique_ptr<NurbsCurve<double>> elem;

  void Poly(std::initializer_list<V3> ps, bool closed) {
    DynamicArray<int> idx;
    for (const V3& p : ps) idx.Add(pts.AddNewPoint(p, 8), 8);
    elem = std::make_unique<NurbsCurve<double>>(pts, idx, closed);
  }
  void Square() { Poly({V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0), V3(0, 10, 0)}, true); }
  // Corners at the starts of the given edges, all of one size.
  std::unique_ptr<NurbsCurve<double>> Round(std::initializer_list<int> edges, double size, int mode, int limit) {
    // Alloc below reads the options, so they are set before it. The loop keeps what Alloc found,
    // and CalcRoundCur then builds the curve from that; the caller owns the result.
    SetOpt(opt, mode, 0.7, limit);
    std::vector<PtParam<double>> pp;
    for (int e : edges) {
      PtParam<double> p;
      p.element = 0;
      p.island = 0;
      p.point = e;
      p.value = size;
      pp.push_back(p);
    }
    EXPECT_TRUE(loop.Alloc(corners, segs, *elem, pp.data(), static_cast<int>(pp.size()), opt, 1e-6));
    return std::unique_ptr<NurbsCurve<double>>(loop.CalcRoundCur(opt, pts, *elem, corners));
  }
  // (start, end) of every segment of the curve, in order.
  static std::vector<std::pair<V3, V3>> Ends(const NurbsCurve<double>& c) {
    // The first and last control points serve as the ends, which holds for the lines and Beziers
    // these loops are made of.
    std::vector<std::pair<V3, V3>> out;
    for (int i = 0; i < c.segs.count; ++i) {
      V3 a, b;
      c.segs.items[i]->CalcCp(a, 0);
      c.segs.items[i]->CalcCp(b, c.segs.items[i]->Count() - 1);
      out.push_back({a, b});
    }
    return out;
  }
  static void ExpectChain(const std::vector<std::pair<V3, V3>>& e, bool closed) {
    // Written as i + 1 < size because size - 1 would wrap around for an empty list.
    for (std::size_t i = 0; i + 1 < e.size(); ++i) ExpectNear(e[i].second, e[i + 1].first, 1e-9);
    if (closed && !e.empty()) ExpectNear(e.back().second, e.front().first, 1e-9);
  }
};

TEST_F(LoopFix, ClosedSquareWithEveryCornerRounded) {
  Square();
  auto c = Round({0, 1, 2, 3}, 1, kFillet, 1);
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->closed);
  // Four segment objects only: each edge is shared by the corners at its ends.
  EXPECT_EQ(segs.count, 4);
  const auto e = Ends(*c);
  ASSERT_EQ(e.size(), 8u);
  ExpectChain(e, true);
  // Edges and rounds alternate, starting with an edge. Each edge of length 10 loses 1 at both
  // ends, which leaves 8.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(c->segs.items[2 * k]->SegType(), SegType_Line) << k;
    EXPECT_NEAR((e[2 * k].second - e[2 * k].first).Len(), 8, 1e-9) << k;
    EXPECT_EQ(c->segs.items[2 * k + 1]->SegType(), SegType_Bezier) << k;
  }
  for (int i = 0; i < corners.count; ++i) EXPECT_TRUE(corners.items[i]->IsValid());
}

TEST_F(LoopFix, AdjacentCornersHoldTheirSharedEdgeOnce) {
  Square();
  auto c = Round({1, 2}, 1, kChamfer, 1);
  ASSERT_TRUE(c);
  // Corners 1 and 2 touch edges 0, 1 and 2, so only those three are held. Edge 3 goes into the
  // curve unchanged, and the curve begins with it at (0,10).
  EXPECT_EQ(segs.count, 3);
  EXPECT_EQ(corners.items[0]->outSeg, corners.items[1]->inSeg);
  const auto e = Ends(*c);
  // The untouched edge, the trimmed bottom, chamfer, trimmed right side,
  // chamfer, trimmed top.
  ASSERT_EQ(e.size(), 6u);
  ExpectChain(e, true);
  ExpectNear(e[0].first, V3(0, 10, 0), 1e-12);
  ExpectNear(e[3].first, V3(10, 1 / std::sqrt(2.0), 0), 1e-9);
  ExpectNear(e[3].second, V3(10, 10 - 1 / std::sqrt(2.0), 0), 1e-9);
}

TEST_F(LoopFix, OverlappingRoundsMeetAndTheSharedEdgeDisappears) {
  Square();
  auto c = Round({1, 2}, 6, kFillet, 1);
  ASSERT_TRUE(c);
  const auto e = Ends(*c);
  ASSERT_EQ(e.size(), 5u);
  ExpectChain(e, true);
  // The fillets of radius 6 cut the right edge at y = 6 and y = 4. Limit 1 joins them at the mean,
  // y = 5, where one round runs directly into the other; that leaves edge 3, the trimmed bottom,
  // two rounds and the trimmed top.
  ExpectNear(e[2].second, V3(10, 5, 0), 1e-9);
  for (int i = 0; i < corners.count; ++i) EXPECT_TRUE(Corn::IsSet(i == 0 ? corners.items[i]->outLimit : corners.items[i]->inLimit));
}

TEST_F(LoopFix, SingleCornerOfAClosedLoopIsItsOwnNeighbour) {
  Square();
  auto c = Round({1}, 2, kBlend, 1);
  ASSERT_TRUE(c);
  // With one corner, prev and next both lead back to index 0. The curve then starts where the
  // corner's out-leg ends: edges 2 and 3 whole, edge 0 cut at (8,0), the round, and the rest of
  // edge 1.
  EXPECT_EQ(corners.items[0]->prev, 0);
  EXPECT_EQ(corners.items[0]->next, 0);
  const auto e = Ends(*c);
  ASSERT_EQ(e.size(), 5u);
  ExpectChain(e, true);
  ExpectNear(e[0].first, V3(10, 10, 0), 1e-12);
  ExpectNear(e[2].first, V3(0, 0, 0), 1e-12);
  ExpectNear(e[2].second, V3(8, 0, 0), 1e-12);
  ExpectNear(e[4].second, V3(10, 10, 0), 1e-12);
}

TEST_F(LoopFix, OpenLoopKeepsTheEdgesBeforeAndAfterItsCorners) {
  Poly({V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0), V3(20, 10, 0), V3(20, 20, 0)}, false);
  // The open start is no corner and is passed over.
  auto c = Round({0, 2}, 1, kFillet, 0);
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->closed);
  ASSERT_EQ(corners.count, 1);
  const auto e = Ends(*c);
  ASSERT_EQ(e.size(), 5u);
  ExpectChain(e, false);
  ExpectNear(e[0].first, V3(0, 0, 0), 0);
  ExpectNear(e[0].second, V3(10, 0, 0), 0);
  ExpectNear(e[1].second, V3(10, 9, 0), 1e-12);
  ExpectNear(e[4].first, V3(20, 10, 0), 0);
  ExpectNear(e[4].second, V3(20, 20, 0), 0);
}

TEST_F(LoopFix, SizeBelowToleranceLeavesTheLoopAsItWas) {
  Square();
  // The corners exist but get no cuts, since 1e-9 is below the tolerance of 1e-6, and the curve
  // falls back to the four plain edges.
  auto c = Round({1, 3}, 1e-9, kFillet, 1);
  ASSERT_TRUE(c);
  const auto e = Ends(*c);
  ASSERT_EQ(e.size(), 4u);
  ExpectChain(e, true);
  const V3 sq[] = {V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0), V3(0, 10, 0)};
  for (std::size_t i = 0; i < 4; ++i) {
    // The loop may start at another edge; it runs round the square in order.
    bool found = false;
    for (const V3& p : sq) found = found || (e[i].first - p).Len() == 0;
    EXPECT_TRUE(found) << i;
  }
  for (int i = 0; i < corners.count; ++i) EXPECT_FALSE(corners.items[i]->IsValid());
}

TEST_F(LoopFix, NoCornersGiveNoCurve) {
  Square();
  SetOpt(opt, kFillet, 0.7, 1);
  EXPECT_FALSE(loop.Alloc(corners, segs, *elem, nullptr, 0, opt, 1e-6));
  PtParam<double> bad;
  bad.element = 0;
  bad.island = 0;
  bad.point = 9;  // no such edge
  bad.value = 1;
  // The square has edges 0 to 3, so point 9 names none. After this refusal no corners are left,
  // and CalcRoundCur has nothing to build from.
  EXPECT_FALSE(loop.Alloc(corners, segs, *elem, &bad, 1, opt, 1e-6));
  EXPECT_EQ(loop.CalcRoundCur(opt, pts, *elem, corners), nullptr);
  EXPECT_EQ(corners.count, 0);
}

TEST(RoundLoopNurbs, TakesTheElementTheFirstPointNames) {
  Nurbs<double> obj;
  DynamicArray<int> idx;
  for (const V3& p : {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0)}) idx.Add(obj.points.AddNewPoint(p, 4), 4);
  obj.elements.items = MoveItemToCont(obj.elements.items, obj.elements.count, obj.elements.capacity,
                                      new NurbsCurve<double>(obj.points, idx, true), 1);
  RoundOpt opt;
  SetOpt(opt, kBlend, 0.7, 1);
  Container<Corn> corners;
  Container<Seg> segs;
  PtParam<double> p;
  p.element = 0;
  p.island = 0;
  p.point = 1;
  p.value = 1;
  RoundLoop<double> loop;
  // Point 1 is the start of edge 1, which is (4,0,0). The element number is looked up in the
  // object, whose only element is 0.
  ASSERT_TRUE(loop.Alloc(corners, segs, obj, &p, 1, opt, 1e-6));
  ASSERT_EQ(corners.count, 1);
  ExpectNear(corners.items[0]->pnt, V3(4, 0, 0), 0);
  EXPECT_TRUE(corners.items[0]->IsValid());
  p.element = 3;
  EXPECT_FALSE(loop.Alloc(corners, segs, obj, &p, 1, opt, 1e-6));
  p.element = -1;
  EXPECT_FALSE(loop.Alloc(corners, segs, obj, &p, 1, opt, 1e-6));
  // A refused element number leaves the corners of the earlier successful call in place.
  EXPECT_EQ(corners.count, 1);
}

}  // namespace
