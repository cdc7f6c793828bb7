#include "geometry/curves/CGroups.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/math/BBox.h"
#include "geometry/mesh/CursTestUtil_test.h"
#include "geometry/surfaces/GeomPick.h"

namespace {

using namespace curs_test;

// A 10 x 10 square around the origin and a circle of radius 2 inside it.
void SquareAndCircle(Curs& s) {
  s.AddPolyLine(Positions({{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}, {-5, -5, 0}}), false, 1, 4);
  s.curs.items[0]->LockCurve();
  s.AddCircle(2, 2, 4);
}

BBox<double> BoxOf(const Cur& c) {
  BBox<double> b;
  for (int j = 0; j < c.segs.count; ++j)
    for (int k = 0; k < c.segs.items[j]->Count(); ++k) b.AddPnt(Cp(c, j, k));
  return b;
}

DynamicArray<double> Dist(int n, double d) {
  DynamicArray<double> out(n);
  for (int i = 0; i < n; ++i) out[i] = d;
  return out;
}

// The grouping is by connection: the circle inside the square is a group of
// its own, so each group's outline follows the positive distances outwards
// and each group's region loop the negative ones inwards.
TEST(CGroups, SignedModeOffsetsOutlinesForPositiveAndRegionLoopsForNegative) {
  struct Case {
    const char* name;
    double d;
    double square, circle;  // half extents of the two results
  } cases[] = {{"positive", 1, 6, 3}, {"negative", -1, 4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Curs s;
    SquareAndCircle(s);
    CGroups g(s, static_cast<e_PAxis>(2), 1e-6);
    ASSERT_EQ(g.groups.count, 2);
    DynamicArray<double> dist = Dist(8, c.d);
    Curs out;
    g.MassOffset(out, nullptr, OffsetMode_Signed, false, dist, 0.01, 1e-6);
    ASSERT_EQ(out.curs.count, 2);
    const BBox<double> a = BoxOf(*out.curs.items[0]);
    const BBox<double> b = BoxOf(*out.curs.items[1]);
    EXPECT_NEAR(a.max.x, c.square, 1e-6);
    EXPECT_NEAR(a.min.y, -c.square, 1e-6);
    EXPECT_NEAR(b.max.x, c.circle, 1e-3);
    EXPECT_NEAR(b.min.y, -c.circle, 1e-3);
  }
}

TEST(CGroups, BothSidesModeOffsetsOutlinesOutAndHolesInByTheMagnitude) {
  Curs s;
  SquareAndCircle(s);
  CGroups g(s, static_cast<e_PAxis>(2), 1e-6);
  DynamicArray<double> dist = Dist(8, -1);
  Curs out;
  g.MassOffset(out, nullptr, OffsetMode_Both, false, dist, 0.01, 1e-6);
  // Per group its outline then its region loop, each moved by the
  // magnitude, one to either side of the loop.
  ASSERT_EQ(out.curs.count, 4);
  const double square[] = {BoxOf(*out.curs.items[0]).max.x, BoxOf(*out.curs.items[1]).max.x};
  const double circle[] = {BoxOf(*out.curs.items[2]).max.x, BoxOf(*out.curs.items[3]).max.x};
  EXPECT_NEAR(std::max(square[0], square[1]), 6, 1e-6);
  EXPECT_NEAR(std::min(square[0], square[1]), 4, 1e-6);
  EXPECT_NEAR(std::max(circle[0], circle[1]), 3, 1e-3);
  EXPECT_NEAR(std::min(circle[0], circle[1]), 1, 1e-3);
  // Both loops were walked the same way round, whatever the kind of their
  // curves, so both groups' outlines went to the same side.
  EXPECT_EQ(square[0] < square[1], circle[0] < circle[1]);
}

TEST(CGroups, OpenLineWithCapEndsGivesAClosedBand) {
  Curs s;
  s.AddLine({0, 0, 0}, {4, 0, 0}, 3, 1);
  CGroups g(s, static_cast<e_PAxis>(2), 1e-6);
  DynamicArray<double> dist = Dist(1, 1);
  Curs out;
  g.MassOffset(out, nullptr, OffsetMode_Both, true, dist, 0.01, 1e-6);
  ASSERT_EQ(out.curs.count, 4);
  EXPECT_EQ(out.curs.items[2]->sketchColor, 3);
  EXPECT_EQ(out.Join(1e-6) > 0, true);
  ASSERT_EQ(out.curs.count, 1);
  EXPECT_TRUE(out.curs.items[0]->closed);
  const BBox<double> b = BoxOf(*out.curs.items[0]);
  EXPECT_NEAR(b.min.y, -1, 1e-9);
  EXPECT_NEAR(b.max.y, 1, 1e-9);
}

TEST(CGroups, KeptCurvesAndTheirUnmovedSegmentsInBothSidesMode) {
  Curs s;
  s.AddPolyLine(Positions({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}), false, 5, 2);
  s.AddLine({10, 0, 0}, {12, 0, 0}, 5, 1);
  CGroups g;
  g.set = &s;
  DynamicArray<double> dist = Dist(2, 0);
  dist[0] = 0.5;  // the first line of the polyline only; id 2 is missing
  g.AllocOffset(dist, static_cast<e_PAxis>(2), 1e-6);
  DynamicArray<int> kept;
  Curs out;
  g.MassOffset(out, &kept, OffsetMode_Both, false, dist, 0.01, 1e-6);
  ASSERT_EQ(kept.count, 1);
  EXPECT_EQ(kept[0], 0);
  // Two offsets of the first line, then the second line copied as it is.
  ASSERT_EQ(out.curs.count, 3);
  ExpectNear(StartOf(*out.curs.items[2]), {2, 0, 0});
  ExpectNear(EndOf(*out.curs.items[2]), {2, 2, 0});
  EXPECT_EQ(out.curs.items[2]->sketchColor, 5);
}

TEST(CGroups, HoleLoopFromOnePickedEdge) {
  Curs s;
  s.AddPolyLine(Positions({{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}, {-5, -5, 0}}), false, 1, 4);
  s.curs.items[0]->LockCurve();
  CGroups g(s, static_cast<e_PAxis>(2), 1e-6);
  Container<GeomPick<double>> picks;
  CurPick<double> pick(0, 1, -1, 0.5);
  ASSERT_TRUE(g.CalculateHoleLoop(picks, &pick));
  ASSERT_EQ(picks.count, 4);
  bool seen[4] = {};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(picks.items[i]->ItemI(), 0);
    ASSERT_GE(picks.items[i]->EdgI(), 0);
    ASSERT_LT(picks.items[i]->EdgI(), 4);
    seen[picks.items[i]->EdgI()] = true;
  }
  for (bool b : seen) EXPECT_TRUE(b);

  Container<GeomPick<double>> none;
  CurPick<double> noSeg(0, -1, -1, 0.5);
  EXPECT_FALSE(g.CalculateHoleLoop(none, &noSeg));
  EXPECT_FALSE(g.CalculateHoleLoop(none, nullptr));
  CurPick<double> badSeg(0, 9, -1, 0.5);
  EXPECT_FALSE(g.CalculateHoleLoop(none, &badSeg));
  EXPECT_EQ(none.count, 0);
}

TEST(CGroups, FreeViewTakesTheThinnestAxisAndNoAxisGroupsNothing) {
  Curs s;
  SquareAndCircle(s);
  CGroups g(s, static_cast<e_PAxis>(6), 1e-6);
  ASSERT_EQ(g.groups.count, 2);
  EXPECT_EQ(g.groups.items[0]->view, 2);
  CGroups none(s, static_cast<e_PAxis>(-1), 1e-6);
  EXPECT_EQ(none.groups.count, 0);
  Curs loops;
  g.ExportOloops(loops);
  EXPECT_EQ(loops.curs.count, 2);
  Curs holes;
  g.ExportIloops(holes);
  EXPECT_EQ(holes.curs.count, 2);
}

}  // namespace
