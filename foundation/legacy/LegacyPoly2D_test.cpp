#include "foundation/legacy/LegacyPoly2D.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>


namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

constexpr double kPi = 3.14159265358979323846;
constexpr int kAxisX = 0, kAxisY = 1, kAxisZ = 2, kFree = 6;

const V2 kSquare[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const int kIdx4[] = {0, 1, 2, 3};

TEST(LegacyPoly2D, PointInsideTheUnitSquare) {
  struct Case {
    V2 p;
    int want;
  };
  const Case cases[] = {
      {{0.5, 0.5}, 1}, {{1, 1}, 0},     {{1.5, 0.5}, 0}, {{0.5, -0.5}, 0}, {{-3, 0.5}, 0},
      {{0.99, 0.01}, 1}, {{0.5, 1.2}, 0}, {{0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "p " << c.p.x << ", " << c.p.y);
    EXPECT_EQ(isPntInsidePoly2D(c.p, kSquare, kIdx4, 4), c.want);
    EXPECT_EQ(isPntInsidePoly2DLite(c.p, kSquare, 4), c.want);
  }
  EXPECT_EQ(isPntInsidePoly2D({0.5, 0.5}, kSquare, kIdx4, 0), 0);
  EXPECT_EQ(isPntInsidePoly2DLite({0.5, 0.5}, kSquare, 0), 0);
}

TEST(LegacyPoly2D, PointInsideAnIndexedConcavePolygon) {
  // A U shape, its points listed out of order and picked by index.
  const V2 pts[] = {{3, 0}, {0, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
  const int idx[] = {1, 0, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(isPntInsidePoly2D({0.5, 2}, pts, idx, 8), 1);
  EXPECT_EQ(isPntInsidePoly2D({2.5, 2}, pts, idx, 8), 1);
  EXPECT_EQ(isPntInsidePoly2D({1.5, 2}, pts, idx, 8), 0);  // in the notch
  EXPECT_EQ(isPntInsidePoly2D({1.5, 0.5}, pts, idx, 8), 1);
}

// Regression: with the largest x at 0 the far point fell on the polygon and
// the ray was horizontal; here it ended on vertex 2 and counted it twice.
TEST(LegacyPoly2D, PointInsideAPolygonWhoseLargestXIsZero) {
  const V2 diamond[] = {{-2, 0}, {-1, -1}, {0, 0}, {-1, 1}};
  EXPECT_EQ(isPntInsidePoly2D({-1, 0}, diamond, kIdx4, 4), 1);
  EXPECT_EQ(isPntInsidePoly2DLite({-1, 0}, diamond, 4), 1);
  EXPECT_EQ(isPntInsidePoly2DLite({-0.1, 0.5}, diamond, 4), 0);
  EXPECT_EQ(isPntInsidePoly2DLite({0.5, 0}, diamond, 4), 0);
  // Entirely left of the axis: the far point is at x 0, beyond it.
  const V2 left[] = {{-3, 0}, {-2, 0}, {-2, 1}, {-3, 1}};
  EXPECT_EQ(isPntInsidePoly2DLite({-2.5, 0.5}, left, 4), 1);
  EXPECT_EQ(isPntInsidePoly2DLite({-1, 0.5}, left, 4), 0);
}

// Regression: a crossing through a vertex was counted twice when the vertex
// was hit exactly (s = 1 at the end of the edge before it) and when it was
// vertex 0 (matched against the last edge).
TEST(LegacyPoly2D, ACrossingThroughAVertexCountsOnce) {
  const V2 p(0.5, 0.5), q(1.5, 1.5);  // leaves the square through (1, 1)
  EXPECT_EQ(intersectEdgePoly2D(p, q, kSquare, kIdx4, 4), 1);
  const V2 rotated[] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};  // (1, 1) is vertex 0
  EXPECT_EQ(intersectEdgePoly2D(p, q, rotated, kIdx4, 4), 1);
}

TEST(LegacyPoly2D, IntersectEdgePolyCountsCrossings) {
  EXPECT_EQ(intersectEdgePoly2D({-1, 0.5}, {2, 0.5}, kSquare, kIdx4, 4), 2);
  EXPECT_EQ(intersectEdgePoly2D({0.5, 0.5}, {2, 0.6}, kSquare, kIdx4, 4), 1);
  EXPECT_EQ(intersectEdgePoly2D({2, 2}, {3, 3}, kSquare, kIdx4, 4), 0);
  EXPECT_EQ(intersectEdgePoly2D({-1, 0}, {2, 0}, kSquare, kIdx4, 4), 2);  // along edge 0: the sides count
  EXPECT_EQ(intersectEdgePoly2D({-1, 0.5}, {2, 0.5}, kSquare, kIdx4, 0), 0);
}

TEST(LegacyPoly2D, WhichPolygonIsInside) {
  const V2 pts[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {5, 5}, {6, 5}, {6, 6}};
  const int big[] = {0, 1, 2, 3};
  const int small[] = {4, 5, 6, 7};
  const int apart[] = {8, 9, 10};
  const int across[] = {4, 9, 10};  // starts inside big, leaves it
  EXPECT_EQ(whichPolyInsidePoly2D(pts, small, big, 4, 4), 0);
  EXPECT_EQ(whichPolyInsidePoly2D(pts, big, small, 4, 4), 1);
  EXPECT_EQ(whichPolyInsidePoly2D(pts, big, apart, 4, 3), 2);
  EXPECT_EQ(whichPolyInsidePoly2D(pts, across, big, 3, 4), 2);
  EXPECT_EQ(whichPolyInsidePoly2D(pts, small, big, 0, 4), 2);
}

TEST(LegacyPoly2D, ConnectionBlockedByThePolygon) {
  EXPECT_EQ(isConectionEdgePoly2D({-1, 0.5}, {2, 0.5}, kSquare, kIdx4, 4), 1);
  EXPECT_EQ(isConectionEdgePoly2D({-1, 2}, {2, 2}, kSquare, kIdx4, 4), 0);
  // Ending on the polygon's edge is not blocked (segment parameter 1).
  EXPECT_EQ(isConectionEdgePoly2D({-1, 0.5}, {0, 0.5}, kSquare, kIdx4, 4), 0);
  // Running from one vertex to another along a diagonal outside: blocked only
  // when an edge meets its line strictly inside.
  EXPECT_EQ(isConectionEdgePoly2D({1, 0}, {2, 1}, kSquare, kIdx4, 4), 0);
  // Passing just beyond the end of an edge, within 1e-4 of it.
  EXPECT_EQ(isConectionEdgePoly2D({-1, 1.00005}, {2, 1.00005}, kSquare, kIdx4, 4), 1);
  EXPECT_EQ(isConectionEdgePoly2D({-1, 0.5}, {2, 0.5}, kSquare, kIdx4, 0), 0);
}

TEST(LegacyPoly2D, ClosedAndOpenEdgeCrossings) {
  struct Case {
    V2 a1, a2, b1, b2;
    int closed, open;
  };
  const Case cases[] = {
      {{0, 0}, {1, 0}, {1, 0}, {1, 1}, 1, 0},              // touching at an end point
      {{0, 0}, {2, 0}, {1, 0}, {3, 0}, 0, 0},              // collinear, overlapping
      {{0, 0}, {1, 0}, {1.00005, -1}, {1.00005, 1}, 1, 0},  // 1.00005 snaps to 1
      {{0, 0}, {1, 0}, {1.001, -1}, {1.001, 1}, 0, 0},
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, 1, 1},               // crossing in the middles
      {{0, 0}, {1, 0}, {0.5, 0.5}, {0.5, 2}, 0, 0},          // the lines cross outside b
      {{0, 0}, {1, 0}, {0.5, -0.00005}, {0.5, 1}, 1, 0},     // b's start within 1e-4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "b1 " << c.b1.x << ", " << c.b1.y);
    EXPECT_EQ(intersectClosedEdges(c.a1, c.a2, c.b1, c.b2), c.closed);
    EXPECT_EQ(intersectOpenEdges(c.a1, c.a2, c.b1, c.b2), c.open);
  }
}

TEST(LegacyPoly2D, Orientation) {
  const V3 square[] = {{0, 0, 0}, {1, 0, 5}, {1, 1, 0}, {0, 1, 0}};
  const V3 reversed[] = {{0, 1, 0}, {1, 1, 0}, {1, 0, 5}, {0, 0, 0}};
  EXPECT_EQ(checkACWarray2D(square, 4), 1.0);
  EXPECT_EQ(checkACWarray2D(reversed, 4), -1.0);
  EXPECT_EQ(checkACWarray2D(square, 2), -1.0);
  const int rev[] = {3, 2, 1, 0};
  EXPECT_EQ(checkACWarray2DI(square, kIdx4, 4), 1.0);
  EXPECT_EQ(checkACWarray2DI(square, rev, 4), -1.0);

  // A concave loop (an L) still gives its sign from the corners 1..n-2.
  const V3 ell[] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
  EXPECT_EQ(checkACWarray2D(ell, 6), 1.0);

  // In the view plane: for axis X the plane is (z, y).
  const V3 inZY[] = {{7, 0, 0}, {7, 0, 1}, {7, 1, 1}, {7, 1, 0}};
  EXPECT_EQ(checkACWarrayportAxis(inZY, 4, kAxisX), 1.0);
  EXPECT_EQ(checkACWarrayportAxisI(inZY, rev, 4, kAxisX), -1.0);
  EXPECT_EQ(checkACWarrayportAxis(square, 4, kAxisZ), 1.0);
  EXPECT_EQ(checkACWarrayportAxis(square, 4, kFree), -1.0);
}

// Regression: a leg of zero length (a repeated point) has the undefined
// angle -1, which was summed as a left turn and made this clockwise
// triangle anticlockwise.
TEST(LegacyPoly2D, OrientationIgnoresRepeatedPoints) {
  const V3 cw[] = {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}};
  EXPECT_EQ(checkACWarray2D(cw, 5), -1.0);
  const V3 acw[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  EXPECT_EQ(checkACWarray2D(acw, 5), 1.0);
}

TEST(LegacyPoly2D, Angles) {
  EXPECT_NEAR(angle3pntACWportAxis({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, kAxisZ), kPi / 2, 1e-12);
  EXPECT_NEAR(angle3pntACWportAxis({0, 0, 0}, {1, 0, 0}, {1, -1, 0}, kAxisZ), 3 * kPi / 2, 1e-12);
  EXPECT_NEAR(angle3pntACWportAxis({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, kAxisZ), 0.0, 1e-12);
  EXPECT_EQ(angle3pntACWportAxis({0, 0, 0}, {0, 0, 0}, {1, 0, 0}, kAxisZ), -1.0);
  EXPECT_EQ(angle3pntACWportAxis({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, kFree), -1.0);
  // Axis Y works in (x, z): a turn in x and y alone is a straight line there.
  EXPECT_NEAR(angle3pntACWportAxis({0, 0, 0}, {1, 0, 0}, {2, 1, 0}, kAxisY), 0.0, 1e-12);

  EXPECT_NEAR(angle2VectorAxis({1, 0, 0}, {0, 1, 0}, kAxisZ), kPi / 2, 1e-12);
  EXPECT_NEAR(angle2VectorAxis({1, 0, 0}, {-1, 0, 0}, kAxisY), kPi, 1e-12);
  EXPECT_EQ(angle2VectorAxis({1, 0, 0}, {0, 1, 0}, kAxisX), -1.0);  // u has no (z, y) part
  EXPECT_EQ(angle2VectorAxis({1, 0, 0}, {0, 1, 0}, 7), -1.0);

  EXPECT_NEAR(angle3pnt2D({1, 0}, {0, 0}, {0, 1}), kPi / 2, 1e-12);
  EXPECT_NEAR(angle3pnt2D({5, 0}, {0, 0}, {-0.001, 0}), kPi, 1e-12);
  EXPECT_EQ(angle3pnt2D({0, 0}, {0, 0}, {0, 1}), -1.0);
  EXPECT_EQ(angle3pnt2D({1e-11, 0}, {0, 0}, {0, 1}), -1.0);
}

TEST(LegacyPoly2D, ProjectionAndDistance) {
  EXPECT_EQ(projectionPntToLineParam2D({2, 5}, {0, 0}, {1, 0}), 2.0);
  EXPECT_EQ(projectionPntToLineParam2D({-1, 5}, {0, 0}, {2, 0}), -0.5);
  EXPECT_EQ(projectionPntToLineParam2D({2, 5}, {1, 1}, {1, 1}), 0.0);

  EXPECT_DOUBLE_EQ(DistPntEdgAxis({0.5, 2, 9}, {0, 0, 0}, {1, 0, 0}, kAxisZ), 2.0);
  EXPECT_DOUBLE_EQ(DistPntEdgAxis({4, 4, 0}, {0, 0, 0}, {1, 0, 0}, kAxisZ), 5.0);   // beyond b
  EXPECT_DOUBLE_EQ(DistPntEdgAxis({-3, 4, 0}, {0, 0, 0}, {1, 0, 0}, kAxisZ), 5.0);  // before a
  EXPECT_DOUBLE_EQ(DistPntEdgAxis({0.5, 2, 9}, {0, 0, 0}, {1, 0, 0}, kAxisY), 9.0);  // plane (x, z)
  EXPECT_DOUBLE_EQ(DistPntEdgAxis({3, 4, 0}, {0, 0, 1}, {0, 0, 2}, kAxisZ), 5.0);  // a, b one point in the plane
  EXPECT_EQ(DistPntEdgAxis({0, 0, 0}, {0, 0, 0}, {1, 0, 0}, kFree), std::numeric_limits<double>::max());
}

TEST(LegacyPoly2D, QuantizeDistance) {
  struct Case {
    V3 p, origin;
    double step;
    V3 want;
  };
  const Case cases[] = {
      {{2.6, 0, 0}, {0, 0, 0}, 1, {3, 0, 0}},
      {{2.4, 0, 0}, {0, 0, 0}, 1, {2, 0, 0}},
      {{1, 1, 3.3}, {1, 1, 1}, 0.5, {1, 1, 3.5}},
      {{0, -0.2, 0}, {0, 0, 0}, 1, {0, 0, 0}},  // rounds to distance 0
      {{5, 5, 5}, {5, 5, 5}, 1, {5, 5, 5}},
      {{2.6, 0, 0}, {0, 0, 0}, 0, {2.6, 0, 0}},  // no step: nothing moves
      {{2.6, 0, 0}, {0, 0, 0}, -1, {2.6, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "step " << c.step << " p " << c.p.x << ", " << c.p.y << ", " << c.p.z);
    V3 p = c.p;
    quantizePntDist(p, c.origin, c.step);
    EXPECT_NEAR(p.x, c.want.x, 1e-12);
    EXPECT_NEAR(p.y, c.want.y, 1e-12);
    EXPECT_NEAR(p.z, c.want.z, 1e-12);
  }
  V3 diag(3, 4, 0);  // length 5 stays 5
  quantizePntDist(diag, {0, 0, 0}, 1);
  EXPECT_NEAR(diag.x, 3, 1e-12);
  EXPECT_NEAR(diag.y, 4, 1e-12);
}

TEST(LegacyPoly2D, QuantizeToCross) {
  V3 p(9, 9, 9);
  quantizeToCross(p, {0, 0, 0}, {5, -3, 7}, kAxisZ);
  EXPECT_EQ(p, V3(1, -1, 7));
  quantizeToCross(p, {2, 2, 2}, {0, 5, 5}, kAxisX);  // depth x, plane (z, y)
  EXPECT_EQ(p, V3(0, 3, 3));
  const V3 before = p;
  quantizeToCross(p, {2, 2, 2}, {0, 5, 5}, kFree);
  EXPECT_EQ(p, before);
}

// A stand-in for the host's add-point entry: records every call and hands
// out made-up identifiers.
struct AddPointLog {
  std::vector<std::array<double, 3>> calls;
};

st_GCoreVertex* RecordAddPoint(st_MeshEditState* state, const double xyz[3]) {
  auto* log = reinterpret_cast<AddPointLog*>(state);
  log->calls.push_back({xyz[0], xyz[1], xyz[2]});
  return reinterpret_cast<st_GCoreVertex*>(static_cast<std::uintptr_t>(0x1000 + 0x10 * log->calls.size()));
}

class EdgeCrossingPoint : public ::testing::Test {
 protected:
  void SetUp() override {
    edit.state = reinterpret_cast<st_MeshEditState*>(&log);
    edit.addPoint = &RecordAddPoint;
    // Edge A: 0 -> 1 along x; edge B: 2 -> 3 along y, crossing A's middle.
    const V3 planar[] = {{0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 3, 0}};
    const V3 spatial[] = {{0, 0, 10}, {2, 0, 10}, {1, -1, 20}, {1, 3, 20}};
    pl = static_cast<V3*>(std::malloc(sizeof planar));
    sp = static_cast<V3*>(std::malloc(sizeof spatial));
    ids = static_cast<st_GCoreVertex**>(std::malloc(4 * sizeof(st_GCoreVertex*)));
    for (int i = 0; i < 4; ++i) {
      pl[i] = planar[i];
      sp[i] = spatial[i];
      ids[i] = reinterpret_cast<st_GCoreVertex*>(static_cast<std::uintptr_t>(0x100 + i));
    }
  }
  void TearDown() override {
    std::free(pl);
    std::free(sp);
    std::free(ids);
  }

  AddPointLog log;
  st_MeshEditOp edit{};  // only addPoint is used
  V3* pl = nullptr;
  V3* sp = nullptr;
  st_GCoreVertex** ids = nullptr;
  int count = 4;
};

TEST_F(EdgeCrossingPoint, CrossingInsideBothEdgesAddsAHostPoint) {
  int a[] = {0, 1};
  int b[] = {2, 3};
  EXPECT_EQ(intersectEdgesPnt2D3D(&pl, &sp, &ids, &count, a, b, &edit), 4);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(pl[4], V3(1, 0, 0));
  // Found at x 1 on A (z 10) and at a quarter of B (z 20): the mean.
  EXPECT_EQ(sp[4], V3(1, 0, 15));
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0], (std::array<double, 3>{1, 0, 15}));
  EXPECT_EQ(ids[4], reinterpret_cast<st_GCoreVertex*>(static_cast<std::uintptr_t>(0x1010)));
  EXPECT_EQ(ids[3], reinterpret_cast<st_GCoreVertex*>(static_cast<std::uintptr_t>(0x103)));
}

TEST_F(EdgeCrossingPoint, CrossingAtAnEndAnswersThatPoint) {
  pl[2] = V3(0, -1, 0);
  pl[3] = V3(0, 3, 0);  // B now passes through A's start
  int a[] = {0, 1};
  int b[] = {2, 3};
  EXPECT_EQ(intersectEdgesPnt2D3D(&pl, &sp, &ids, &count, a, b, &edit), 0);
  int aRev[] = {1, 0};
  EXPECT_EQ(intersectEdgesPnt2D3D(&pl, &sp, &ids, &count, aRev, b, &edit), 0);  // A's end now
  pl[2] = V3(1, 0.00005, 0);  // B's start within 1e-4 of A's middle
  pl[3] = V3(1, 3, 0);
  EXPECT_EQ(intersectEdgesPnt2D3D(&pl, &sp, &ids, &count, a, b, &edit), 2);
  EXPECT_EQ(count, 4);
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(EdgeCrossingPoint, NoCrossingOrNoEditChangesNothing) {
  int a[] = {0, 1};
  int b[] = {2, 3};
  int parallel[] = {0, 1};
  EXPECT_EQ(intersectEdgesPnt2D3D(&pl, &sp, &ids, &count, a, parallel, &edit), -1);
  pl[3] = V3(1, -0.5, 0);  // B stops short of A
  EXPECT_EQ(intersectEdgesPnt2D3D(&pl, &sp, &ids, &count, a, b, &edit), -1);
  pl[3] = V3(1, 3, 0);
  int outside[] = {2, 4};
  EXPECT_EQ(intersectEdgesPnt2D3D(&pl, &sp, &ids, &count, a, outside, &edit), -1);

  // A new point is needed but there is no mesh edit, or it cannot add points.
  EXPECT_EQ(intersectEdgesPnt2D3D(&pl, &sp, &ids, &count, a, b, nullptr), -1);
  edit.addPoint = nullptr;
  EXPECT_EQ(intersectEdgesPnt2D3D(&pl, &sp, &ids, &count, a, b, &edit), -1);
  EXPECT_EQ(count, 4);
  EXPECT_TRUE(log.calls.empty());
}

}  // namespace
