// CSys over point lists, point sets and boxes, and its loop operations.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

#include "foundation/math/CSys.h"
#include "foundation/math/PointSetStandIn_test.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;
using Cs = CSys<double>;
using List3 = VectorArray<V3, double>;
using List2 = VectorArray<V2, double>;
constexpr double kM = std::numeric_limits<double>::max();

List3 Make3(std::initializer_list<V3> pts) {
  List3 list;
  for (const V3& p : pts) list.Add(p, 4);
  return list;
}

void ExpectNear(const V3& got, const V3& want, double tol = 1e-12) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

Cs Frame(V3 origin = V3()) {
  Cs cs;
  cs.I = V3(1, 0, 0);
  cs.J = V3(0, 1, 0);
  cs.K = V3(0, 0, 1);
  cs.origin = origin;
  return cs;
}

// A frame turned a quarter about Z: I = +y, J = -x, K = +z, origin (1, 2, 3).
Cs Turned() {
  Cs cs;
  cs.AllocIRight(V3(1, 2, 3), V3(0, 1, 0), V3(0, 0, 1));
  return cs;
}

TEST(CSysSets, PointListConversions) {
  const Cs cs = Turned();
  const List3 world = Make3({{1, 3, 3}, {0, 2, 5}});
  List3 local;
  local.Add(V3(9, 9, 9), 1);  // replaced and resized
  cs.CalcPntsWorldToCs(local, world);
  ASSERT_EQ(local.count, 2);
  EXPECT_EQ(local[0], V3(1, 0, 0));
  EXPECT_EQ(local[1], V3(0, 1, 2));

  List2 flat;
  cs.CalcPntsWorldToCs(flat, world);
  ASSERT_EQ(flat.count, 2);
  EXPECT_EQ(flat[1], V2(0, 1));

  List3 xy;
  cs.CalculatePntsWorldToCs_XY(xy, world);
  EXPECT_EQ(xy[1], V3(0, 1, 0));

  cs.CalcPntsCsToWorld(local);
  EXPECT_EQ(local[0], world[0]);
  EXPECT_EQ(local[1], world[1]);

  // In place through the two-list form.
  List3 same = world;
  cs.CalcPntsWorldToCs(same, same);
  EXPECT_EQ(same[1], V3(0, 1, 2));
}

TEST(CSysSets, PointSetConversions) {
  const Cs cs = Turned();
  math_test::Points pts;
  pts.Add(V3(1, 3, 3));
  pts.Add(V3(0, 2, 5));
  math_test::Points local;
  cs.CalcPntsWorldToCs(local, pts);
  ASSERT_EQ(local.pnts.count, 2);
  EXPECT_EQ(local.pnts[1].pos, V3(0, 1, 2));

  cs.CalcPntsWorldToCs(pts);
  EXPECT_EQ(pts.pnts[0].pos, V3(1, 0, 0));
  cs.CalcPntsCsToWorld(pts);
  EXPECT_EQ(pts.pnts[0].pos, V3(1, 3, 3));

  DynamicArray<int> idx;
  idx.Add(1, 2);
  idx.Add(1, 2);
  List2 flat;
  cs.CalcPntsWorldToCs(flat, pts, idx);
  ASSERT_EQ(flat.count, 2);
  EXPECT_EQ(flat[0], V2(0, 1));
  EXPECT_EQ(flat[1], V2(0, 1));
}

TEST(CSysSets, Boxes) {
  const Cs cs = Turned();
  BBox<double> box;
  cs.CalcBoxWorldToCs(box, Make3({{1, 3, 3}, {0, 2, 5}, {1, 2, 3}}));
  EXPECT_TRUE(box.isSet);
  EXPECT_EQ(box.min, V3(0, 0, 0));
  EXPECT_EQ(box.max, V3(1, 1, 2));

  cs.CalcBoxWorldToCs(box, List3());
  EXPECT_TRUE(box.isSet);
  EXPECT_EQ(box.min, V3(kM, kM, kM));

  math_test::Points pts;
  pts.Add(V3(0, 2, 5));
  cs.CalcBoxWorldToCs(box, pts);
  EXPECT_EQ(box.min, V3(0, 1, 2));
  EXPECT_EQ(box.max, V3(0, 1, 2));

  // The fixed array uses its recorded count, not all eight slots.
  StaticArray<V3, 8, 8> corners;
  corners.count = 2;
  corners[0] = V3(1, 3, 3);
  corners[1] = V3(0, 2, 5);
  corners[2] = V3(100, 100, 100);
  cs.CalcBoxWorldToCs(box, corners);
  EXPECT_EQ(box.max, V3(1, 1, 2));
  cs.CalcBoxCsToWorld(box, corners);
  EXPECT_EQ(box.min, V3(-2, 2, 6));  // (1,3,3) -> (1,2,3) + 1 I + 3 J + 3 K
  EXPECT_EQ(box.max, V3(-1, 3, 8));
}

TEST(CSysSets, BoxOutlines) {
  BBox<double> box;
  box.Set2Pnt(V3(0, 0, 0), V3(2, 1, 3));
  List3 out;
  Frame().OutlineBOXbottom(out, box);
  ASSERT_EQ(out.count, 5);
  EXPECT_EQ(out.capacity, 5);
  const V3 bottom[5] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], bottom[i]);
  Frame(V3(10, 0, 0)).OutlineBOXtop(out, box);
  EXPECT_EQ(out[2], V3(12, 1, 3));
  EXPECT_EQ(out[4], V3(10, 0, 3));
}

TEST(CSysSets, WindingOfChains) {
  const Cs cs = Frame();
  const List3 square = Make3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  EXPECT_EQ(cs.CalcAcwWorld(square), 1);
  const List3 reversed = Make3({{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}});
  EXPECT_EQ(cs.CalcAcwWorld(reversed), 0);
  EXPECT_EQ(cs.CalcAcwWorld(Make3({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}})), -1);
  EXPECT_EQ(cs.CalcAcwWorld(Make3({{0, 0, 0}, {1, 0, 0}})), -1);

  EXPECT_EQ(Cs::CalcOrient2D(square), 1);
  EXPECT_EQ(Cs::CalcOrient2D(reversed), 0);
  // CalcOrient2D reads world x, y whatever the frame.
  Cs flipped = Frame();
  flipped.J = V3(0, -1, 0);
  EXPECT_EQ(flipped.CalcAcwWorld(square), 0);
  EXPECT_EQ(Cs::CalcOrient2D(square), 1);
}

// A repeated point made a zero-length edge whose two corners each counted
// +1 (the angle of a zero vector is -1, taken as a right turn and
// subtracted), flipping clockwise chains to anticlockwise.
TEST(CSysSets, RepeatedPointDoesNotFlipTheWinding) {
  const Cs cs = Frame();
  EXPECT_EQ(cs.CalcAcwWorld(Make3({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}})), 1);
  EXPECT_EQ(cs.CalcAcwWorld(Make3({{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 1, 0}})), 0);
  // An edge along K has no length in the plane either.
  EXPECT_EQ(cs.CalcAcwWorld(Make3({{0, 0, 0}, {0, 1, 0}, {0, 1, 5}, {1, 1, 5}})), 0);
  EXPECT_EQ(cs.CalcAcwWorld(Make3({{2, 2, 0}, {2, 2, 0}, {2, 2, 0}})), -1);
  // CalcOrient2D lets a straight (zero cross product) corner add nothing, so
  // both corners at a repeated point vanish and this chain is undetermined.
  EXPECT_EQ(Cs::CalcOrient2D(Make3({{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 1, 0}})), -1);
}

TEST(CSysSets, PointsOnPlane) {
  const Cs cs = Frame(V3(0, 0, 1));
  EXPECT_TRUE(cs.IsPntsOnPlane(List3(), 0));
  EXPECT_TRUE(cs.IsPntsOnPlane(Make3({{5, 5, 1}, {-3, 2, 1.04}}), 0.05));
  EXPECT_FALSE(cs.IsPntsOnPlane(Make3({{5, 5, 1}, {-3, 2, 0.9}}), 0.05));
}

TEST(CSysSets, MirrorPntsMarksPointsMoved) {
  math_test::Points pts;
  pts.Add(V3(3, 5, 7));
  pts.Add(V3(-1, 0, 0));
  Frame().MirrorPnts(pts, V3(0, 0, 0), V3(0, 1, 0));
  EXPECT_EQ(pts.pnts[0].pos, V3(-3, 5, 7));
  EXPECT_EQ(pts.pnts[1].pos, V3(1, 0, 0));
  EXPECT_EQ(pts.pnts[0].state, 2);
  EXPECT_EQ(pts.pnts[1].state, 2);
}

TEST(CSysSets, OffsetOpenLine) {
  const Cs cs = Frame();
  const List3 line = Make3({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  List3 first, second;
  cs.Offset(first, second, line, 1, 1.0);
  ASSERT_EQ(first.count, 3);
  ASSERT_EQ(second.count, 3);
  ExpectNear(first[0], V3(0, 1, 0));
  ExpectNear(first[1], V3(9, 1, 0));  // the corner moves by sqrt(2) along its mitre
  ExpectNear(first[2], V3(9, 10, 0));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(second[i], line[i]);

  cs.Offset(first, second, line, 0, 1.0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(first[i], line[i]);
  ExpectNear(second[1], V3(11, -1, 0));

  cs.Offset(first, second, line, 2, 2.0);
  ExpectNear(first[0], V3(0, 1, 0));
  ExpectNear(second[0], V3(0, -1, 0));
}

TEST(CSysSets, OffsetClosedLineMatchesItsEnds) {
  const Cs cs = Frame();
  const List3 square = Make3({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}});
  List3 first, second;
  cs.Offset(first, second, square, 1, 1.0);  // inwards for an anticlockwise loop
  ExpectNear(first[0], V3(1, 1, 0));
  ExpectNear(first[4], V3(1, 1, 0));
  ExpectNear(first[2], V3(3, 3, 0));
}

TEST(CSysSets, OffsetEdgeCases) {
  const Cs cs = Frame();
  List3 first = Make3({{1, 1, 1}}), second;
  cs.Offset(first, second, Make3({{0, 0, 0}}), 1, 1.0);
  EXPECT_EQ(first.count, 0);
  EXPECT_EQ(second.count, 0);

  // Another side value writes nothing (the resized items keep what they had).
  List3 keepFirst = Make3({{7, 7, 7}, {7, 7, 7}}), keepSecond = keepFirst;
  cs.Offset(keepFirst, keepSecond, Make3({{0, 0, 0}, {1, 0, 0}}), 5, 1.0);
  EXPECT_EQ(keepFirst[1], V3(7, 7, 7));

  // The side may come from an enumeration cell.
  struct Side {
    int v;
    int Int() const { return v; }
  };
  cs.Offset(first, second, Make3({{0, 0, 0}, {1, 0, 0}}), Side{1}, 2.0);
  ExpectNear(first[1], V3(1, 2, 0));
}

}  // namespace
