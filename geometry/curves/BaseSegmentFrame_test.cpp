#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>
#include <numbers>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/CurveSeg_test.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Points.h"

namespace {

using geom_test::CurveSeg;
using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
using Line = LineSegment<double>;
using Chain = Container<BaseSegment<double>>;
constexpr double kPi = std::numbers::pi;

void Add(Chain& c, Seg* s) { c.items = MoveItemToCont(c.items, c.count, c.capacity, s, 4); }

void ExpectNear(const V3& a, const V3& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Control points at the given positions, without points.
void SetCps(CurveSeg& s, std::initializer_list<V3> ps) {
  int i = 0;
  for (const V3& p : ps) s.refs[i++].AllocCp(p);
}

// The chain of lines through the points (closed: back to the first).
void Polyline(Chain& c, std::initializer_list<V3> ps, bool closedChain) {
  VectorArray<V3, double> pts;
  for (const V3& p : ps) pts.Add(p, 4);
  Line::PolyLine(c, pts, closedChain);
}

// ---------------------------------------------------------------- tangents

TEST(SegmentFrame, CalcTanTakesTheTablePositionAndLeavesOtherValues) {
  const Line l(V3(0, 0, 0), V3(2, 0, 0));
  struct Case {
    int pos;
    V3 origin, dir;
  } cases[] = {
      {0, {0, 0, 0}, {1, 0, 0}},  {1, {0, 0, 0}, {1, 0, 0}},  {2, {0, 0, 0}, {-1, 0, 0}},
      {3, {1, 0, 0}, {1, 0, 0}},  {4, {2, 0, 0}, {1, 0, 0}},  {5, {2, 0, 0}, {-1, 0, 0}},
      {6, {2, 0, 0}, {1, 0, 0}},  {7, {9, 9, 9}, {8, 8, 8}},  {-1, {9, 9, 9}, {8, 8, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    BRay<double> r(V3(9, 9, 9), V3(8, 8, 8));
    l.CalcTan(r, static_cast<e_TanPos>(c.pos));
    EXPECT_EQ(r.origin, c.origin);
    EXPECT_EQ(r.dir, c.dir);
  }
}

TEST(SegmentFrame, CalcTanByPositionReachesEveryKindByItsOwnType) {
  // Called on the kind's own type the position must not turn into a
  // parameter: TANPOS_END is the end, not t = 4.
  Chain c;
  NurbsSegment<double>::CircleCS(c, 1);
  const auto& q = static_cast<const NurbsSegment<double>&>(*c.items[1]);
  BRay<double> r;
  q.CalcTan(r, TANPOS_END);
  ExpectNear(r.origin, V3(0, 1, 0));
  ExpectNear(r.dir, V3(-1, 0, 0));
  q.CalcTan(r, TANPOS_START_REV);
  ExpectNear(r.origin, V3(1, 0, 0));
  ExpectNear(r.dir, V3(0, -1, 0));
}

TEST(SegmentFrame, CalcPerpIsTangentCrossNormalAndClockwiseTurnsItOver) {
  const Line l(V3(0, 0, 0), V3(3, 0, 0));
  BRay<double> r;
  // x cross z = -y by the right-hand rule.
  l.CalcPerp(r, 0.5, V3(0, 0, 2), CwAcw_Acw);
  EXPECT_EQ(r.origin, V3(1.5, 0, 0));
  ExpectNear(r.dir, V3(0, -1, 0));
  l.CalcPerp(r, 0.5, V3(0, 0, 2), CwAcw_None);
  ExpectNear(r.dir, V3(0, -1, 0));
  l.CalcPerp(r, 0.5, V3(0, 0, 2), CwAcw_Cw);
  ExpectNear(r.dir, V3(0, 1, 0));
}

TEST(SegmentFrame, CalcPerpTanCSTurnsTheTangentInThePlaneAndNormalisesOnlyInAFrame) {
  const Line l(V3(0, 0, 0), V3(0.6, 0, 0.8));
  BRay<double> perp(V3(), V3(5, 5, 5));
  V3 tan;
  l.CalcPerpTanCS(perp, tan, 0, CwAcw_Cw, nullptr);
  ExpectNear(tan, V3(0.6, 0, 0.8));
  ExpectNear(perp.dir, V3(0, -0.6, 0));  // not unit
  l.CalcPerpTanCS(perp, tan, 0, CwAcw_Acw, nullptr);
  ExpectNear(perp.dir, V3(0, 0.6, 0));
  perp.dir = V3(5, 5, 5);
  l.CalcPerpTanCS(perp, tan, 1, CwAcw_None, nullptr);
  EXPECT_EQ(perp.dir, V3(5, 5, 5));  // left as passed
  EXPECT_EQ(perp.origin, V3(0.6, 0, 0.8));

  // A frame turned a quarter about z, placed at (1, 0, 0): the world tangent
  // (0.6, 0, 0.8) reads (0, -0.6, 0.8) in it.
  CSys<double> cs;
  cs.I = V3(0, 1, 0);
  cs.J = V3(-1, 0, 0);
  cs.K = V3(0, 0, 1);
  cs.origin = V3(1, 0, 0);
  l.CalcPerpTanCS(perp, tan, 0, CwAcw_Cw, &cs);
  ExpectNear(tan, V3(0, -0.6, 0.8));
  ExpectNear(perp.origin, V3(0, 1, 0));
  ExpectNear(perp.dir, V3(-1, 0, 0));
  EXPECT_NEAR(perp.dir.Len(), 1, 1e-15);

  BRay<double> off;
  l.CalcPerpOffsetCS(off, 0, 2, CwAcw_Cw, nullptr);
  ExpectNear(off.origin, V3(0, -1.2, 0));
  ExpectNear(off.dir, V3(0.6, 0, 0.8));
  V3 p;
  l.CalcPerpOffsetCS(p, 0, 2, CwAcw_Cw, &cs);
  ExpectNear(p, V3(-2, 1, 0));
  l.CalcPntCS(p, 0.5, &cs);
  ExpectNear(p, V3(0, 0.7, 0.4));
  l.CalcPntCS(p, 0.5, nullptr);
  ExpectNear(p, V3(0.3, 0, 0.4));
}

TEST(SegmentFrame, CalcConnectAngleBetweenEndAndStartTangents) {
  const Line a(V3(0, 0, 0), V3(1, 0, 0));
  const Line b(V3(1, 0, 0), V3(1, 5, 0));
  const Line c(V3(1, 0, 0), V3(3, 0, 0));
  const Line back(V3(1, 0, 0), V3(0, 0, 0));
  EXPECT_NEAR(Seg::CalcConnectAngle(a, b), kPi / 2, 1e-15);
  EXPECT_EQ(Seg::CalcConnectAngle(a, c), 0);
  EXPECT_NEAR(Seg::CalcConnectAngle(a, back), kPi, 1e-15);
}

// ----------------------------------------------------------------- normals

TEST(SegmentFrame, CalcSurfNormOfAnOpenChainFollowsItsTurn) {
  Chain square;
  Polyline(square, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
  V3 n;
  ASSERT_TRUE(Seg::CalcSurfNorm(n, square));
  ExpectNear(n, V3(0, 0, 1));  // anticlockwise seen from +z

  Chain cw;
  Polyline(cw, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, true);
  ASSERT_TRUE(Seg::CalcSurfNorm(n, cw));
  ExpectNear(n, V3(0, 0, -1));

  Chain straight;
  Polyline(straight, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false);
  n = V3(7, 7, 7);
  EXPECT_FALSE(Seg::CalcSurfNorm(n, straight));
  EXPECT_EQ(n, V3(7, 7, 7));

  Chain empty;
  EXPECT_FALSE(Seg::CalcSurfNorm(n, empty));
}

TEST(SegmentFrame, CalcSurfNormOfOneClosedSegmentSumsTheTriplesAndSkipsFailedOnes) {
  // A closed cubic over an anticlockwise square in z = 2: 4 distinct points
  // and 3 repeats.
  CurveSeg s(7, 3);
  s.closed = true;
  SetCps(s, {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}, {0, 0, 2}, {1, 0, 2}, {1, 1, 2}});
  Chain c;
  Add(c, &s);
  V3 n;
  ASSERT_TRUE(Seg::CalcSurfNorm(n, c));
  ExpectNear(n, V3(0, 0, 1));

  // A straight triple (the first three points in a row) has no normal and
  // adds nothing: the rest still decide.
  SetCps(s, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  ASSERT_TRUE(Seg::CalcSurfNorm(n, c));
  ExpectNear(n, V3(0, 0, 1));

  // Every triple straight: false and n untouched.
  SetCps(s, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  n = V3(7, 7, 7);
  EXPECT_FALSE(Seg::CalcSurfNorm(n, c));
  EXPECT_EQ(n, V3(7, 7, 7));
  c.items[0] = nullptr;  // s lives on the stack
  c.count = 0;
}

TEST(SegmentFrame, FixEndNormalsPullsTheInnerPointsOntoTheRays) {
  const BRay<double> r1(V3(0, 0, 0), V3(1, 0, 0));
  const BRay<double> r2(V3(4, 0, 0), V3(0, 1, 0));

  CurveSeg three(3, 2);
  SetCps(three, {{0, 0, 0}, {5, 5, 5}, {4, 4, 0}});
  three.FixEndNormals(r1, r2);
  ExpectNear(three.refs[1].cp, V3(4, 0, 0));  // r1's point closest to r2's line

  CurveSeg four(4, 3);
  SetCps(four, {{0, 0, 0}, {2, 3, 1}, {1, 2, 3}, {4, 4, 0}});
  four.FixEndNormals(r1, r2);
  ExpectNear(four.refs[1].cp, V3(2, 0, 0));
  ExpectNear(four.refs[2].cp, V3(4, 2, 0));
  ExpectNear(four.refs[0].cp, V3(0, 0, 0));
  ExpectNear(four.refs[3].cp, V3(4, 4, 0));

  // Parallel end rays have no closest approach: the middle point stays
  // instead of flying off to the largest number.
  CurveSeg u(3, 2);
  SetCps(u, {{0, 0, 0}, {1, 1, 0}, {0, 2, 0}});
  u.FixEndNormals(BRay<double>(V3(0, 0, 0), V3(1, 0, 0)), BRay<double>(V3(0, 2, 0), V3(-1, 0, 0)));
  EXPECT_EQ(u.refs[1].cp, V3(1, 1, 0));

  Line l(V3(1, 1, 1), V3(2, 2, 2));
  l.FixEndNormals(r1, r2);
  EXPECT_EQ(l.cp[0].cp, V3(1, 1, 1));
  EXPECT_EQ(l.cp[1].cp, V3(2, 2, 2));
}

// ----------------------------------------------------------- corner angles

TEST(SegmentFrame, CalcCpMaxAngleWalksTheInnerCornersAndTheClosingOneWhenClosed) {
  // Corners: at 1 a right angle, at 2 straight on, at 3 (closing, towards
  // point 0) sharper still.
  CurveSeg s(4, 3);
  SetCps(s, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}});
  IdxItem<double> m = s.CalcCpMaxAngle();
  EXPECT_EQ(m.i, 1);
  EXPECT_NEAR(m.t, kPi / 2, 1e-15);
  s.closed = true;
  m = s.CalcCpMaxAngle();
  EXPECT_EQ(m.i, 3);
  EXPECT_NEAR(m.t, kPi - std::atan(0.5), 1e-12);

  // Equal corners: the earlier index stays.
  CurveSeg zig(4, 3);
  SetCps(zig, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}});
  EXPECT_EQ(zig.CalcCpMaxAngle().i, 1);

  const Line l(V3(0, 0, 0), V3(1, 0, 0));
  m = l.CalcCpMaxAngle();
  EXPECT_EQ(m.i, -1);
  EXPECT_EQ(m.t, 0);
}

TEST(SegmentFrame, CalcCpMaxAngleIsoTCollectsSharpCornersAwayFromRepeatedPoints) {
  CurveSeg s(5, 3);
  s.SetKnots({0, 0, 0, 0, 0.5, 1, 1, 1, 1});
  // Point 2 repeats point 1, so neither corner 1 nor 2 counts; corner 3
  // turns by 45 degrees only.
  SetCps(s, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}});
  DynamicArray<double> out;
  EXPECT_FALSE(s.CalcCpMaxAngleIsoT(out, 1.0, 1e-9));
  EXPECT_EQ(out.count, 0);
  // Two right angles at 1 and 2.
  s.refs[2].AllocCp(V3(1, 1, 0));
  s.refs[3].AllocCp(V3(2, 1, 0));
  EXPECT_TRUE(s.CalcCpMaxAngleIsoT(out, 1.0, 1e-9));
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ(out[0], s.CalcIsoT(1));
  EXPECT_EQ(out[1], s.CalcIsoT(2));

  // Nothing sharp enough, but values already in out count.
  out.Reset();
  EXPECT_FALSE(s.CalcCpMaxAngleIsoT(out, 3.0, 1e-9));
  out.Add(0.25, 1);
  EXPECT_TRUE(s.CalcCpMaxAngleIsoT(out, 3.0, 1e-9));

  // All on one shared point: false at once, out untouched.
  for (int i = 0; i < 5; ++i) s.refs[i].pnt = 4;
  out.Reset();
  EXPECT_FALSE(s.CalcCpMaxAngleIsoT(out, 0.0, 1e-9));
  EXPECT_EQ(out.count, 0);
}

// ----------------------------------------------------------------- centres

TEST(SegmentFrame, CalcCenterOfAnArcComesFromTheSharedPoints) {
  Points<double> pts;
  const int a = pts.AddNewPoint(V3(3, 0, 1), 4);
  const int b = pts.AddNewPoint(V3(3, 2, 1), 4);
  const int c = pts.AddNewPoint(V3(1, 2, 1), 4);
  CurveSeg s(3, 2);
  s.arc = true;
  // Cached positions elsewhere: the shared points decide.
  SetCps(s, {{0, 0, 0}, {9, 9, 9}, {0, 5, 0}});
  s.refs[0].pnt = a;
  s.refs[1].pnt = b;
  s.refs[2].pnt = c;
  V3 centre;
  s.CalcCenter(centre, pts, 1e-9);
  ExpectNear(centre, V3(1, 0, 1));

  // A reference without a point of pts uses its cached position.
  s.refs[1].pnt = 99;
  s.refs[1].AllocCp(V3(3, 2, 1));
  s.refs[1].pnt = 99;
  s.CalcCenter(centre, pts, 1e-9);
  ExpectNear(centre, V3(1, 0, 1));

  // Not an arc: the centre of the box.
  s.arc = false;
  s.RefreshBox();
  s.CalcCenter(centre, pts, 1e-9);
  ExpectNear(centre, V3(1.5, 2.5, 0.5));

  // Collapsed construction (all three points equal): parallel, c unchanged.
  s.arc = true;
  for (int i = 0; i < 3; ++i) {
    s.refs[i].pnt = -1;
    s.refs[i].AllocCp(V3(1, 1, 1));
  }
  centre = V3(7, 7, 7);
  s.CalcCenter(centre, pts, 1e-9);
  EXPECT_EQ(centre, V3(7, 7, 7));
}

TEST(SegmentFrame, CalcCenterOfANurbsQuarterCircle) {
  NurbsSegment<double> arc;
  arc.AllocArc(V3(3, 1, 5), V3(3, 3, 5), V3(1, 3, 5), -1, -1, -1);
  Points<double> pts;
  arc.RefreshNoPnt(pts);
  arc.RefreshBox();
  V3 centre;
  arc.CalcCenter(centre, pts, 1e-9);
  ExpectNear(centre, V3(1, 1, 5));
  // Weighted off the circle: the middle of the box.
  arc.ChangeWeight(1, 0.9);
  arc.CalcCenter(centre, pts, 1e-9);
  ExpectNear(centre, V3(2, 2, 5));
}

// -------------------------------------------------------------- transforms

TEST(SegmentFrame, TransfWorldToCsAndBackRestoreThePointsAndRefreshTheBox) {
  CSys<double> cs;
  cs.AllocI(V3(1, 2, 3), V3(1, 1, 0), V3(0, 0, 1));
  Line l(V3(2, 2, 5), V3(-1, 4, 0));
  l.TransfWorldToCs(cs, false);
  Seg* back = l.Clone()->TransfCsToWorld(cs);
  ExpectNear(back->PC(0).CalcCp(), V3(2, 2, 5));
  ExpectNear(back->PC(1).CalcCp(), V3(-1, 4, 0));
  ExpectNear(back->box.min, V3(-1, 2, 0));
  ExpectNear(back->box.max, V3(2, 4, 5));
  delete back;

  Line flat(V3(2, 2, 5), V3(-1, 4, 0));
  EXPECT_EQ(flat.TransfWorldToCs(cs, true), &flat);
  EXPECT_EQ(flat.cp[0].cp.z, 0);
  EXPECT_EQ(flat.cp[1].cp.z, 0);
  EXPECT_EQ(flat.box.max.z, 0);
}

// A NURBS segment's points go into the frame one by one: each position
// through CalcPntWorldToCs, its weight kept, to the last bit, whatever the
// weights, the frame and the flattening; a two-point segment (every base of
// an offset) takes its own shorter way there and must land on the same bits.
TEST(SegmentFrame, NurbsPointsGoIntoTheFrameEachAsItsPositionAloneWould) {
  CSys<double> tilted;
  tilted.AllocI(V3(1, 2, 3), V3(1, 1, 0.3), V3(0.2, 0, 1));
  const CSys<double> world;
  // The world's frame by value, with zeros of the other sign: the products
  // with them change the sign of a zero sum.
  CSys<double> worldNegZeros;
  worldNegZeros.I.y = -0.0;
  worldNegZeros.K.x = -0.0;
  worldNegZeros.origin.z = -0.0;
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    V3 a, b;
    double wa, wb;
  } cases[] = {
      {V3(2, 2, 5), V3(-1, 4, 0), 1, 1},
      {V3(0.1, -0.7, 3.3), V3(1e9, -2e-9, 0), 0.35, 2.5},
      {V3(-0.0, 1, -0.0), V3(-0.0, -0.0, 7), 1, -1},
      {V3(std::nan(""), 1, 0), V3(1, 1, 1), 1, 1},
      // Even the world's frame turns a -0 beside a positive coordinate
      // into +0, and 0 times an infinite one into no number.
      {V3(-0.0, 3, -2), V3(5, -0.0, -0.0), 1, 1},
      {V3(-0.0, -3, -0.0), V3(-0.0, -0.0, -0.0), 1, 1},
      {V3(inf, 1, 0), V3(1, 2, 3), 1, 1},
      {V3(-0.0, 3, 1), V3(2, 1, 0), 1, 2},
  };
  for (const Case& c : cases)
    for (const CSys<double>* cs : {static_cast<const CSys<double>*>(&tilted), &world,
                                     static_cast<const CSys<double>*>(&worldNegZeros)})
      for (const bool flat : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.a.x << " " << c.a.y << " " << c.wb
                                        << (cs == &tilted ? " tilted" : cs == &world ? " world" : " world -0") << flat);
        NurbsSegment<double> s(c.a, c.b);
        s.ChangeWeight(0, c.wa);
        s.ChangeWeight(1, c.wb);
        PntPw<double> want[2] = {s.cp.items[0], s.cp.items[1]};
        for (PntPw<double>& r : want) {
          V3 p = r.CalcCp();
          cs->CalcPntWorldToCs(p, p);
          if (flat) p.z = 0;
          r.ChangeCp(p);
        }
        s.TransfWorldToCs(*cs, flat);
        for (int i = 0; i < 2; ++i)
          EXPECT_EQ(std::memcmp(&s.cp.items[i].pw, &want[i].pw, sizeof want[i].pw), 0) << i;
        // The box is the transformed points' where they are finite.
        if (std::isfinite(c.a.x)) {
          const V3 p = want[0].CalcCp(), q = want[1].CalcCp();
          EXPECT_EQ(s.box.min, V3(std::min(p.x, q.x), std::min(p.y, q.y), std::min(p.z, q.z)));
          EXPECT_EQ(s.box.max, V3(std::max(p.x, q.x), std::max(p.y, q.y), std::max(p.z, q.z)));
        }
      }
}

// ----------------------------------------------------------- chain lengths

TEST(SegmentFrame, ChainLengthsAndTheSegmentAtALength) {
  Chain c;
  Polyline(c, {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {4, 2, 0}}, false);
  EXPECT_DOUBLE_EQ(Seg::CalcLength(c, 0, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(Seg::CalcLength(c, 2, 0.5), 4.5);
  struct Case {
    double len;
    int idx;
    double t;
  } cases[] = {
      {0.5, 0, 0.5}, {1.0, 0, 1.0},  // a length at a joint stays on the earlier segment
      {2.0, 1, 0.5}, {4.5, 2, 0.5}, {6.0, 2, 1.0},
      {100, 2, 1.0},  // beyond the chain: the last end
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.len);
    int idx = -5;
    double t = -5;
    EXPECT_DOUBLE_EQ(Seg::CalcTLength(c, idx, t, k.len), k.t);
    EXPECT_EQ(idx, k.idx);
    EXPECT_DOUBLE_EQ(t, k.t);
  }
  // Outside what the chain holds nothing is read beyond it.
  EXPECT_DOUBLE_EQ(Seg::CalcLength(c, 3, 0.5), 6);
  EXPECT_DOUBLE_EQ(Seg::CalcLength(c, -1, 0.5), 0);
  Chain empty;
  int idx = 5;
  double t = 5;
  EXPECT_EQ(Seg::CalcTLength(empty, idx, t, 1), 0);
  EXPECT_EQ(idx, -1);
}

// -------------------------------------------------------------- parameters

TEST(SegmentFrame, ParameterClampingAndTheGrevilleParameters) {
  const Line l(V3(0, 0, 0), V3(1, 0, 0));
  EXPECT_EQ(l.CalcLimitT(-0.5), 0);
  EXPECT_EQ(l.CalcLimitT(1.5), 1);
  EXPECT_EQ(l.CalcLimitT(0.25), 0.25);
  EXPECT_EQ(l.CalcValidT(1.5), 1);
  EXPECT_EQ(l.FastIsoT(3), 3);

  CurveSeg open(5, 3);
  open.SetKnots({0, 0, 0, 0, 0.5, 1, 1, 1, 1});
  EXPECT_EQ(open.CalcValidT(-1), 0);
  EXPECT_EQ(open.FastIsoT(2), open.knot.CalcFastIsoT(2, false));

  CurveSeg closedSeg(7, 3);
  closedSeg.closed = true;
  closedSeg.SetKnots({-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7});
  EXPECT_DOUBLE_EQ(closedSeg.CalcValidT(4.5), 0.5);  // wrapped by the period
  EXPECT_EQ(closedSeg.CalcLimitT(4.5), 4);           // clamped
}

TEST(SegmentFrame, IsSingularPntNeedsOneSharedPointInOneState) {
  Line same(V3(0, 0, 0), V3(1, 0, 0), 5, 5, -1);
  EXPECT_TRUE(same.IsSingularPnt());
  same.cp[1].state = 3;
  EXPECT_FALSE(same.IsSingularPnt());
  Line none(V3(0, 0, 0), V3(0, 0, 0));
  EXPECT_FALSE(none.IsSingularPnt());  // no point index at all
  Line two(V3(0, 0, 0), V3(0, 0, 0), 5, 6, -1);
  EXPECT_FALSE(two.IsSingularPnt());
  CurveSeg s(3, 2);
  for (int i = 0; i < 3; ++i) s.refs[i].pnt = 2;
  EXPECT_TRUE(s.IsSingularPnt());
  s.refs[2].pnt = 1;
  EXPECT_FALSE(s.IsSingularPnt());
}

}  // namespace
