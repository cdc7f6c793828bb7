// The rail: its frames and mitres, sizes from handles, and the extrusion of
// a cross-section through it.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/math/VectorArray_testutil.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/UVMaps.h"
#include "tools/legacy/CRail.h"

namespace {

using V3 = Vec3<double>;
using V2 = Vec2<double>;
using math_test::Pts;
using mesh_test::FakeElements;

constexpr double kTol = 1e-9;
constexpr double kPi = 3.14159265358979323846;

void ExpectNear(const V3& a, const V3& b, double tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A poly-line curve and the polygons a rail extrudes into.
struct RailFixture {
  Curs curs;
  FakeElements e;
  Polys polys{e};
  CRail rail;
  DynamicGrid<int> grid;
  DynamicArray<PlanarUVCS<double>> capUV;

  const Cur& Line(std::initializer_list<V3> pts, bool closed) {
    curs.AddPolyLine(Pts(pts), closed, -1, 1);
    return *curs.curs.items[curs.curs.count - 1];
  }
  void Sweep(std::initializer_list<V3> pts, bool closed, e_PAxis up = PAXIS_PY, bool flat = false) {
    ASSERT_TRUE(rail.AllocCoordSys(Line(pts, closed), up, flat));
  }
  void Extrude(VectorArray<V2, double> shape, bool shapeClosed, bool caps, bool smooth, V2 dim = V2(1, 1)) {
    rail.SetDimAll(dim);
    rail.ExtrudeShapePnts(polys, grid, capUV, shape, shapeClosed, V2(0.5, 0.5), caps, smooth);
  }
  V3 P(int row, int col) const { return polys.pnts.pnt[grid(row, col)].pos; }
  std::vector<V3> Corners(int pol) const {
    std::vector<V3> out;
    const Pol& p = *polys.pols.items[pol];
    for (int k = 0; k < p.corners.count; ++k) out.push_back(polys.pnts.pnt[p.corners.items[k]].pos);
    return out;
  }
};

VectorArray<V2, double> Square() {
  VectorArray<V2, double> s;
  for (const V2& p : {V2(0, 0), V2(1, 0), V2(1, 1), V2(0, 1)}) s.Add(p, 4);
  return s;
}

// The right-hand normal of a planar quad.
V3 Normal(const std::vector<V3>& q) { return CrossRight(q[1] - q[0], q[3] - q[0]).Unit(); }

TEST(CRail, StraightOpenRailIsSeededFromUpAndPlacesPerpendicularRings) {
  RailFixture f;
  f.Sweep({{0, 0, 0}, {2, 0, 0}}, false);
  ASSERT_EQ(f.rail.StationCount(), 2);
  EXPECT_EQ(f.rail.closed, 0);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.rail.mitres[i], V3());
    // K along the rail, I = up x K, J = K x I: J is up itself.
    ExpectNear(f.rail.coordSys[i].K, V3(1, 0, 0));
    ExpectNear(f.rail.coordSys[i].I, V3(0, 0, -1));
    ExpectNear(f.rail.coordSys[i].J, V3(0, 1, 0));
  }
  f.Extrude(Square(), true, false, false, V2(2, 1));
  ASSERT_EQ(f.grid.nU, 2);
  ASSERT_EQ(f.grid.nV, 5);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) {
      const V3 p = f.P(r, c);
      // In the plane across the rail at its station, 2 x 1 about it.
      EXPECT_NEAR(p.x, 2.0 * r, kTol);
      EXPECT_NEAR(std::fabs(p.z), 1.0, kTol);
      EXPECT_NEAR(std::fabs(p.y), 0.5, kTol);
    }
}

TEST(CRail, FramesOfAStraightRunDoNotTwist) {
  RailFixture f;
  f.Sweep({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}, false);
  ASSERT_EQ(f.rail.StationCount(), 5);
  for (int i = 1; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.rail.mitres[i], V3());
    ExpectNear(f.rail.coordSys[i].I, f.rail.coordSys[0].I);
    ExpectNear(f.rail.coordSys[i].J, f.rail.coordSys[0].J);
  }
}

TEST(CRail, RightAngleCornerIsMitredAndKeepsTheWallsAtHalfWidth) {
  RailFixture f;
  // Horizontal for up +Y: the bend plane's normal is up, which seeds the
  // corner with J = up.
  f.Sweep({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}, false);
  ASSERT_EQ(f.rail.StationCount(), 3);
  EXPECT_EQ(f.rail.mitres[0], V3());
  EXPECT_EQ(f.rail.mitres[2], V3());
  ExpectNear(f.rail.mitres[1], V3(-1, 0, 1));
  EXPECT_NEAR(f.rail.mitres[1].Len(), std::sqrt(2.0), kTol);
  ExpectNear(f.rail.coordSys[1].J, V3(0, 1, 0));
  ExpectNear(f.rail.coordSys[1].K, V3(1, 0, 1).Unit());

  f.Extrude(Square(), true, false, false);
  // The corner ring spans the bisector plane: stretched by sqrt 2 along it.
  for (int c = 0; c < 4; ++c) {
    const V3 d = f.P(1, c) - V3(2, 0, 0);
    EXPECT_NEAR(std::fabs(d.y), 0.5, kTol);
    EXPECT_NEAR(std::fabs(d.x), 0.5, kTol);
    EXPECT_NEAR(d.x, -d.z, kTol);
  }
  // Every side face is planar at half the width from the centre line of
  // its leg.
  ASSERT_EQ(f.polys.pols.count, 8);
  const V3 axis[2][2] = {{V3(0, 0, 0), V3(1, 0, 0)}, {V3(2, 0, 0), V3(0, 0, 1)}};
  for (int q = 0; q < 8; ++q) {
    SCOPED_TRACE(q);
    const std::vector<V3> quad = f.Corners(q);
    const V3 n = Normal(quad);
    const V3& a = axis[q / 4][0];
    const V3& d = axis[q / 4][1];
    EXPECT_NEAR(n.Dot(d), 0.0, kTol);
    for (const V3& p : quad) EXPECT_NEAR(std::fabs(n.Dot(p - a)), 0.5, kTol);
  }
}

TEST(CRail, TurnsWithinOneDegreeOfStraightHaveNoMitre) {
  struct Case {
    double turnDeg;
    bool mitred;
  };
  for (const Case c : {Case{0.5, false}, Case{0.99, false}, Case{2.0, true}, Case{45.0, true}}) {
    SCOPED_TRACE(c.turnDeg);
    RailFixture f;
    const double a = c.turnDeg * kPi / 180;
    f.Sweep({{0, 0, 0}, {1, 0, 0}, {1 + std::cos(a), 0, std::sin(a)}}, false);
    EXPECT_EQ(f.rail.mitres[1] != V3(), c.mitred);
    if (c.mitred) {
      EXPECT_NEAR(f.rail.mitres[1].Len(), 1 / std::cos(a / 2), kTol);
    }
    f.Extrude(Square(), true, false, false);
    // Unstretched, the corner ring's points lie at half the diagonal.
    for (int k = 0; k < 4 && !c.mitred; ++k) EXPECT_NEAR((f.P(1, k) - V3(1, 0, 0)).Len(), std::sqrt(0.5), kTol);
  }
}

TEST(CRail, FramesAlongAHelixAreOrthonormalRightHandedAndDoNotFlip) {
  RailFixture f;
  VectorArray<V3, double> pts;
  for (int i = 0; i <= 60; ++i) {
    const double t = i * 0.3;
    pts.Add(V3(2 * std::cos(t), 0.25 * t, 2 * std::sin(t)), 61);
  }
  f.curs.AddPolyLine(pts, false, -1, 1);
  ASSERT_TRUE(f.rail.AllocCoordSys(*f.curs.curs.items[0], PAXIS_PY, false));
  ASSERT_EQ(f.rail.StationCount(), 61);
  for (int i = 0; i < 61; ++i) {
    SCOPED_TRACE(i);
    const CSys<double>& c = f.rail.coordSys[i];
    EXPECT_NEAR(c.I.Len(), 1, kTol);
    EXPECT_NEAR(c.J.Len(), 1, kTol);
    EXPECT_NEAR(c.K.Len(), 1, kTol);
    EXPECT_NEAR(c.I.Dot(c.J), 0, kTol);
    EXPECT_NEAR(c.J.Dot(c.K), 0, kTol);
    EXPECT_NEAR(c.K.Dot(c.I), 0, kTol);
    ExpectNear(CrossRight(c.I, c.J), c.K);
    ExpectNear(c.origin, pts[i]);
    if (i > 0) {
      EXPECT_LT(c.I.Angle(f.rail.coordSys[i - 1].I), kPi / 2);
    }
  }
}

TEST(CRail, ClosedRailRepeatsItsFirstRowAndMakesNoCaps) {
  RailFixture f;
  f.Sweep({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, true);
  EXPECT_EQ(f.rail.closed, 1);
  ASSERT_EQ(f.rail.StationCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(f.rail.mitres[i].Len(), std::sqrt(2.0), kTol);
  f.Extrude(Square(), true, true, false);
  ASSERT_EQ(f.grid.nU, 5);
  for (int c = 0; c < f.grid.nV; ++c) EXPECT_EQ(f.grid(4, c), f.grid(0, c));
  EXPECT_EQ(f.polys.pols.count, 16);
  EXPECT_EQ(f.capUV.count, 0);
}

TEST(CRail, ShapeColumnsAndQuadsPerRing) {
  struct Case {
    const char* name;
    VectorArray<V2, double> shape;
    bool closed;
    int cols, quadsPerRing;
  };
  VectorArray<V2, double> ell;
  for (const V2& p : {V2(0, 0), V2(1, 0), V2(1, 1)}) ell.Add(p, 3);
  const Case cases[] = {
      {"closed square", Square(), true, 5, 4},
      {"open square", Square(), false, 4, 3},
      {"open L", ell, false, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RailFixture f;
    f.Sweep({{0, 0, 0}, {1, 0, 0}, {2, 0, 1}}, false);
    f.Extrude(c.shape, c.closed, true, false);
    EXPECT_EQ(f.grid.nV, c.cols);
    EXPECT_EQ(f.polys.pnts.pnt.count, 3 * c.shape.count);
    // An open shape makes no caps even when asked.
    EXPECT_EQ(f.polys.pols.count, 2 * c.quadsPerRing + (c.closed ? 2 : 0));
    if (c.closed) {
      EXPECT_EQ(f.grid(1, c.cols - 1), f.grid(1, 0));
    }
  }
}

TEST(CRail, SideQuadsAreWoundByTheShapeSoThatTheyFaceOut) {
  VectorArray<V2, double> cw;
  for (int k = 3; k >= 0; --k) cw.Add(Square()[k], 4);
  for (const bool acw : {true, false}) {
    SCOPED_TRACE(acw);
    RailFixture f;
    f.Sweep({{0, 0, 0}, {3, 0, 0}}, false);
    f.Extrude(acw ? Square() : cw, true, false, false);
    ASSERT_EQ(f.polys.pols.count, 4);
    for (int q = 0; q < 4; ++q) {
      SCOPED_TRACE(q);
      const std::vector<V3> quad = f.Corners(q);
      // Anticlockwise: round the ring first; clockwise: along the rail.
      EXPECT_NEAR(quad[1].x - quad[0].x, acw ? 0.0 : 3.0, kTol);
      const V3 mid = (quad[0] + quad[1] + quad[2] + quad[3]) * 0.25;
      EXPECT_GT(Normal(quad).Dot(V3(0, mid.y, mid.z)), 0);
    }
  }
}

TEST(CRail, MapAttributesOfSidesAndCaps) {
  for (const bool smooth : {true, false}) {
    SCOPED_TRACE(smooth);
    RailFixture f;
    f.Sweep({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, false);
    f.Extrude(Square(), true, true, smooth);
    ASSERT_EQ(f.polys.pols.count, 10);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f.polys.pols.items[i]->freezeMark, smooth ? 8 : 1);
    EXPECT_EQ(f.polys.pols.items[8]->freezeMark, 1);
    EXPECT_EQ(f.polys.pols.items[9]->freezeMark, 1);
  }
}

TEST(CRail, CapsFaceOutWithPlanarFramesThatIgnoreTheAngle) {
  RailFixture f;
  f.Sweep({{0, 0, 0}, {3, 0, 0}}, false);
  // Both stations at 2 x 1, turned a quarter: the caps' frames stay square
  // to the stations' axes.
  VectorArray<V3, double> pos = Pts({{0, 0, 0}, {3, 0, 0}});
  VectorArray<V2, double> dims;
  dims.Add(V2(2, 1), 2);
  dims.Add(V2(2, 1), 2);
  DynamicArray<double> angles;
  angles.Add(kPi / 2, 2);
  angles.Add(kPi / 2, 2);
  const int handles[2] = {0, 1};
  f.rail.SetDimAngleFromHnd(0, pos, dims, angles, handles, 2);
  VectorArray<V2, double> shape = Square();
  f.rail.ExtrudeShapePnts(f.polys, f.grid, f.capUV, shape, true, V2(0.5, 0.5), true, false);
  ASSERT_EQ(f.polys.pols.count, 6);
  ASSERT_EQ(f.capUV.count, 2);
  for (int e = 0; e < 2; ++e) {
    SCOPED_TRACE(e);
    const PlanarUVCS<double>& uv = f.capUV[e];
    EXPECT_EQ(uv.pol, 4 + e);
    const V3 o(3.0 * e, 0, 0);
    // I = -Z, J = +Y: the corner at -w/2 I - h/2 J.
    ExpectNear(uv.origin, o + V3(0, -0.5, 1));
    ExpectNear(uv.pu, o + V3(0, -0.5, -1));
    ExpectNear(uv.pv, o + V3(0, 0.5, 1));
    const std::vector<V3> cap = f.Corners(4 + e);
    EXPECT_NEAR(Normal(cap).Dot(V3(1, 0, 0)), e == 0 ? -1.0 : 1.0, kTol);
    // The turned section: 1 along I, 2 along J.
    for (const V3& p : cap) {
      EXPECT_NEAR(std::fabs(p.z), 0.5, kTol);
      EXPECT_NEAR(std::fabs(p.y), 1.0, kTol);
    }
  }
}

TEST(CRail, FlatRailsKeepJUpWhereverTheyDoNotRunAlongIt) {
  RailFixture f;
  // Climbing, then straight down at the end: that last K runs against up.
  f.Sweep({{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {2, 0, 1}}, false, PAXIS_PY, true);
  ASSERT_EQ(f.rail.StationCount(), 4);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ExpectNear(f.rail.coordSys[i].J, V3(0, 1, 0));
    EXPECT_NEAR(f.rail.coordSys[i].K.y, 0.0, kTol);
  }
  // Filled from its neighbour rather than left with a zero K.
  const CSys<double>& last = f.rail.coordSys[3];
  ExpectNear(last.K, V3(0, -1, 0));
  EXPECT_NEAR(last.I.Len(), 1, kTol);
  EXPECT_NEAR(last.J.Len(), 1, kTol);
}

// Five stations along X at x = 0..4 for the handle tests.
struct HandleRail : RailFixture {
  VectorArray<V3, double> pos;
  VectorArray<V2, double> dims;
  DynamicArray<double> angles;
  void Handle(const V3& p, const V2& d, double a) {
    pos.Add(p, 4);
    dims.Add(d, 4);
    angles.Add(a, 4);
  }
};

TEST(CRail, HandlesBlendLinearlyBetweenTheStationsTheyLieOn) {
  struct Case {
    const char* name;
    int mode;
    std::vector<int> handles;
    std::vector<double> x;      // expected dims.x per station
    std::vector<double> angle;  // expected angle per station
  };
  const Case cases[] = {
      // Handles 0 at x 0 (1, 0 rad), 1 at x 2 (3, 1 rad), 2 at x 4 (9, 0 rad).
      {"mode 1: first and last only", 1, {0, 1, 2}, {1, 3, 5, 7, 9}, {0, 0, 0, 0, 0}},
      {"mode 0: every handle", 0, {0, 1, 2}, {1, 2, 3, 6, 9}, {0, 0.5, 1, 0.5, 0}},
      {"one handle: every station", 0, {1}, {3, 3, 3, 3, 3}, {1, 1, 1, 1, 1}},
      {"other modes: nothing", 2, {0, 2}, {7, 7, 7, 7, 7}, {0, 0, 0, 0, 0}},
      // The handle at x 9 lies on no station: it and those after it stop.
      {"a handle on no station", 0, {0, 3, 2}, {1, 7, 7, 7, 7}, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandleRail f;
    f.Sweep({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, false);
    V2 start(7, 7);
    f.rail.SetDimAll(start);
    f.Handle(V3(0, 0, 0), V2(1, 10), 0);
    f.Handle(V3(2, 0, 0), V2(3, 30), 1);
    f.Handle(V3(4, 0, 0), V2(9, 90), 0);
    f.Handle(V3(9, 0, 0), V2(5, 50), 2);
    f.rail.SetDimAngleFromHnd(c.mode, f.pos, f.dims, f.angles, c.handles.data(), static_cast<int>(c.handles.size()));
    ASSERT_EQ(f.rail.dims.count, 5);
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(f.rail.dims[i].x, c.x[i], kTol) << i;
      EXPECT_NEAR(f.rail.angles[i], c.angle[i], kTol) << i;
    }
  }
}

TEST(CRail, ClosedRailsUseTheFirstHandleInModeOneAndWrapInModeZero) {
  for (const int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    HandleRail f;
    f.Sweep({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, true);
    f.Handle(V3(0, 0, 0), V2(1, 1), 0);
    f.Handle(V3(4, 0, 4), V2(3, 3), 2);
    const int handles[2] = {0, 1};
    f.rail.SetDimAngleFromHnd(mode, f.pos, f.dims, f.angles, handles, 2);
    ASSERT_EQ(f.rail.dims.count, 4);
    // Mode 0: 1 at station 0, 3 at station 2, and back to 1 after station 3.
    const double want[2][4] = {{1, 2, 3, 2}, {1, 1, 1, 1}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(f.rail.dims[i].x, want[mode][i], kTol) << i;
      EXPECT_NEAR(f.rail.angles[i], want[mode][i] - 1, kTol) << i;
    }
  }
}

TEST(CRail, StationsNoHandleReachesStartUnscaled) {
  HandleRail f;
  f.Sweep({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false);
  f.Handle(V3(1, 0, 0), V2(4, 4), 1);
  f.Handle(V3(2, 0, 0), V2(6, 6), 2);
  const int handles[2] = {0, 1};
  f.rail.SetDimAngleFromHnd(0, f.pos, f.dims, f.angles, handles, 2);
  ASSERT_EQ(f.rail.dims.count, 3);
  EXPECT_EQ(f.rail.dims[0], V2(1, 1));
  EXPECT_EQ(f.rail.angles[0], 0);
  EXPECT_EQ(f.rail.dims[1], V2(4, 4));
  EXPECT_EQ(f.rail.dims[2], V2(6, 6));
}

TEST(CRail, ExtrusionNeedsOneDimensionPerStationAndStaysWithinThePointLimit) {
  RailFixture f;
  f.Sweep({{0, 0, 0}, {1, 0, 0}}, false);
  VectorArray<V2, double> shape = Square();
  // No dimensions yet: nothing at all.
  f.rail.ExtrudeShapePnts(f.polys, f.grid, f.capUV, shape, true, V2(0.5, 0.5), true, false);
  EXPECT_EQ(f.polys.pnts.pnt.count, 0);
  EXPECT_EQ(f.grid.nU * f.grid.nV, 0);
  // Two stations of 2^21 + 1 points pass the limit.
  VectorArray<V2, double> big;
  const int n = (1 << 21) + 1;
  big.ReAlloc(n);
  for (int k = 0; k < n; ++k) big[k] = V2(std::cos(k * 1e-6), std::sin(k * 1e-6));
  f.Extrude(big, true, true, false);
  EXPECT_EQ(f.polys.pnts.pnt.count, 0);
  EXPECT_EQ(f.polys.pols.count, 0);
  // An empty shape makes nothing either, and no column to repeat.
  f.Extrude(VectorArray<V2, double>(), true, true, false);
  EXPECT_EQ(f.polys.pnts.pnt.count, 0);
  EXPECT_EQ(f.grid.nV, 0);
  EXPECT_EQ(f.capUV.count, 0);
}

// Literally a rail that turns back gets a mitre of 1 / sin(0): points at
// infinity.
TEST(CRail, RailTurnsBack) {
  for (const V3 back : {V3(0, 0, 0), V3(0, 0, 1e-7), V3(0, 1e-8, 0)}) {
    SCOPED_TRACE(back.z + back.y);
    RailFixture f;
    f.Sweep({{0, 0, 0}, {1, 0, 0}, back}, false);
    EXPECT_EQ(f.rail.mitres[1], V3());
    f.Extrude(Square(), true, true, false);
    ASSERT_EQ(f.polys.pnts.pnt.count, 12);
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(f.polys.pnts.pnt[i].pos.IsFinite()) << i;
  }
}

// Literally a tangent of zero length gives theta -1 and a mitre reversed
// and scaled by 1 / sin(-0.5).
TEST(CRail, RailZeroTangent) {
  RailFixture f;
  f.Sweep({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 1}}, false);
  ASSERT_EQ(f.rail.StationCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(f.rail.mitres[i], V3()) << i;
}

// Literally an index outside the handle arrays is read.
TEST(CRail, RailHandleIndexOutOfRange) {
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    HandleRail f;
    f.Sweep({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false);
    V2 start(7, 7);
    f.rail.SetDimAll(start);
    f.Handle(V3(0, 0, 0), V2(1, 1), 0);
    f.Handle(V3(2, 0, 0), V2(3, 3), 0);
    const int handles[3] = {0, 5, 1};
    f.rail.SetDimAngleFromHnd(mode, f.pos, f.dims, f.angles, handles, 3);
    // Mode 0 stops at 5; mode 1 takes 0 and 1 and blends.
    EXPECT_EQ(f.rail.dims[0], V2(1, 1));
    EXPECT_EQ(f.rail.dims[1], mode == 0 ? V2(7, 7) : V2(2, 2));
    const int lone[1] = {-1};
    f.rail.SetDimAngleFromHnd(0, f.pos, f.dims, f.angles, lone, 1);
    EXPECT_EQ(f.rail.dims[0], V2(1, 1));
  }
}

// Literally the tables are read at the free views 6 and 7, which have no
// side direction.
TEST(CRail, RailUpAxisOutsideTable) {
  for (const int up : {6, 7, -1, 8}) {
    SCOPED_TRACE(up);
    RailFixture f;
    EXPECT_FALSE(f.rail.AllocCoordSys(f.Line({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false), static_cast<e_PAxis>(up), false));
    EXPECT_EQ(f.rail.StationCount(), 0);
    f.Extrude(Square(), true, true, false);
    EXPECT_EQ(f.polys.pnts.pnt.count, 0);
    EXPECT_EQ(f.polys.pols.count, 0);
  }
}

TEST(CRail, OneStationKeepsItsCrossSectionAxesZero) {
  RailFixture f;
  Curs c;
  c.AddPolyLine(Pts({{0, 0, 0}, {1, 0, 0}}), false, -1, 1);
  Cur& cur = *c.curs.items[0];
  // A closed curve of one segment: one station.
  cur.closed = true;
  ASSERT_TRUE(f.rail.AllocCoordSys(cur, PAXIS_PY, false));
  ASSERT_EQ(f.rail.StationCount(), 1);
  EXPECT_EQ(f.rail.coordSys[0].I, V3());
  EXPECT_EQ(f.rail.coordSys[0].J, V3());
  // A curve without segments has none.
  Curs empty;
  empty.AddPolyLine(Pts({{0, 0, 0}}), false, -1, 1);
  EXPECT_FALSE(f.rail.AllocCoordSys(*empty.curs.items[0], PAXIS_PY, false));
  EXPECT_EQ(f.rail.StationCount(), 0);
}

}  // namespace
