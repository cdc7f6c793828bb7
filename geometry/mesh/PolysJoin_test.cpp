/*
 * Checks how a Polys set is welded, repaired, stripped of duplicates, exploded into pieces and
 * exported, on small sets built by hand. A test adds points and polygons or flat surfaces, often
 * with UVs equal to the corners' x and y, runs one operation and compares corner index lists,
 * counts and UV lists. Points are numbered from 0 in the order they are added, so expected lists
 * can name them directly. The last test feeds long pseudo-random rings to MergePolyPointsUV and
 * compares the result with PlainMerge, a direct pairwise model.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/PolysTestUtil_test.h"
#include "geometry/surfaces/FSurf.h"

using mesh_test::FakeElements;
using namespace polys_test;

namespace {

// About 1.6e-6, far below the unit edges used here, so only points offset on purpose by a fraction
// of it, or placed on one spot, get welded.
constexpr double kJoinTol = 1.0 / 630000;

// A flat surface over the listed points, one closed polyline loop.
int AddFlat(Polys& s, const std::vector<int>& idx) {
  // The surface and its curve are both built on s.pnts, so the loop's indices name points of the
  // set that the polygons use too.
  auto* f = new FSurf<double>(s.pnts);
  // The returned array pointer has to be stored back, as the call may replace the array when it
  // grows.
  f->loops.items = MoveItemToCont(f->loops.items, f->loops.count, f->loops.capacity,
                                  new NurbsCurve<double>(s.pnts, Idx(idx), true), 1);
  // The box comes from the loop's points, so it is refreshed only once the loop is in place.
  f->RefreshBoxRecur();
  s.surfs.items = MoveItemToCont(s.surfs.items, s.surfs.count, s.surfs.capacity, static_cast<Surf<double>*>(f), 4);
  // The call above has already raised the count, so the new surface is the last one.
  return s.surfs.count - 1;
}

}  // namespace

// The later polygon takes the points of the earlier one, so the first keeps its indices and only
// the second counts as changed.
TEST(PolysJoin, WeldsPointsOfNeighboursWithinTolerance) {
  FakeElements e;
  Polys s(e);
  const double d = kJoinTol / 4;
  const int a = AddPolAt(s, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  // Corner 0 is off point 1 by a quarter of tol on each axis, and corner 3 is off point 2 likewise
  // on x and y. Points 4 and 7 therefore give way to 1 and 2, turning {4, 5, 6, 7} into {1, 5, 6,
  // 2}.
  const int b = AddPolAt(s, {{1 + d, -d, d}, {2, 0, 0}, {2, 1, 0}, {1 - d, 1 + d, 0}});
  EXPECT_EQ(s.Join(kJoinTol), 1);
  ASSERT_EQ(s.pols.count, 2);
  EXPECT_EQ(Corners(s, a), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Corners(s, b), (std::vector<int>{1, 5, 6, 2}));
  // The surplus points stay, named by no polygon.
  EXPECT_EQ(s.pnts.pnt.count, 8);
  // Nothing more to weld: nothing changes.
  EXPECT_EQ(s.Join(kJoinTol), 0);
  // Points farther apart than tol on one axis stay apart.
  FakeElements e2;
  Polys t(e2);
  AddPolAt(t, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  // The gap on x is twice tol. The coincidence test wants a difference below tol on all three
  // axes, so equal y and z do not help.
  AddPolAt(t, {{1 + 2 * kJoinTol, 0, 0}, {2, 0, 0}, {2, 1, 0}});
  EXPECT_EQ(t.Join(kJoinTol), 0);
}

// Of equal polygons the lowest index stays. Removing slot 1 moves the third triangle from slot 2
// to slot 1, and the UV lists have to close up in step with the polygons.
TEST(PolysJoin, FirstOfIdenticalTrianglesSurvivesAndUvsStayWithTheirPolygons) {
  FakeElements e;
  Polys s(e);
  const std::vector<int> p = AddPoints(s, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
  AddPolIdx(s, {p[0], p[1], p[2]});
  AddXyUv(s, 0);
  AddPolIdx(s, {p[1], p[2], p[0]});  // the same cycle from another corner
  AddXyUv(s, 1);
  AddPolIdx(s, {p[3], p[4], p[5]});
  AddXyUv(s, 2);
  // The duplicate's UVs have the same x and y, so comparing values could not tell which list
  // survived; the index of the first UV value can.
  const int first = s.uvMaps.items[0]->pols.items[0]->items[0];
  // Join starts with a current table here and so may use it as it is; the check at the end shows
  // that it is emptied after the removal.
  s.polTopo.AllocPntPolI();
  EXPECT_EQ(s.Join(kJoinTol), 1);
  ASSERT_EQ(s.pols.count, 2);
  EXPECT_EQ(Corners(s, 0), (std::vector<int>{p[0], p[1], p[2]}));
  EXPECT_EQ(Corners(s, 1), (std::vector<int>{p[3], p[4], p[5]}));
  EXPECT_EQ(s.uvMaps.items[0]->pols.count, 2);
  EXPECT_EQ(s.uvMaps.items[0]->pols.items[0]->items[0], first);
  EXPECT_TRUE(UvFollowsCorners(s, 0));
  EXPECT_TRUE(UvFollowsCorners(s, 1));
  // Removals leave no table that would pass for current.
  EXPECT_FALSE(s.IsPolTopoCurrent());
}

// Each bad polygon fails by one of two ways: two or fewer corners are left after welding and crack
// repair, or no corner gives a normal.
TEST(PolysJoin, DeletesWhatCannotBeRepaired) {
  struct Case {
    const char* name;
    std::initializer_list<V3> corners;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"three collinear points", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
      {"a quad collapsing to two points", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}}},
      {"a spike and its return", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}},
      {"a point that is not a number", {{0, 0, 0}, {nan, 0, 0}, {0, 1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeElements e;
    Polys s(e);
    // This triangle lies at z = 5, out of reach of the cases near z = 0, so it must come through
    // with its UVs.
    AddPolAt(s, {{5, 5, 5}, {6, 5, 5}, {5, 6, 5}});
    AddXyUv(s, 0);
    AddPolAt(s, c.corners);
    AddXyUv(s, 1);
    // Join keeps one flag per polygon, so one that is welded, repaired and then deleted still
    // counts once.
    EXPECT_EQ(s.Join(kJoinTol), 1);
    ASSERT_EQ(s.pols.count, 1);
    EXPECT_EQ(s.pols.items[0]->corners.count, 3);
    EXPECT_EQ(s.uvMaps.items[0]->pols.count, 1);
    EXPECT_TRUE(UvFollowsCorners(s, 0));
  }
}

TEST(PolysJoin, RepairsAFirstCornerWithoutNormal) {
  FakeElements e;
  Polys s(e);
  // Corner 0 lies on the line of its neighbours: the polygon turns until a
  // corner with a normal comes first, and its UVs turn with it.
  const int i = AddPolAt(s, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0}});
  AddXyUv(s, i);
  // Starts as true so that the check below proves the call itself clears it.
  bool beyond = true;
  EXPECT_TRUE(s.FixDegeneratePolyUV(i, beyond));
  EXPECT_FALSE(beyond);
  // One turn is enough: point 4 at the origin comes first, and its neighbours (0, 1, 0) and (1, 0,
  // 0) span a normal.
  EXPECT_EQ(Corners(s, i), (std::vector<int>{4, 0, 1, 2, 3}));
  EXPECT_TRUE(UvFollowsCorners(s, i));
  // A usable first corner, too few corners, an empty slot: nothing to do.
  EXPECT_FALSE(s.FixDegeneratePolyUV(i, beyond));
  const int two = AddPolAt(s, {{0, 0, 0}, {1, 0, 0}});
  EXPECT_FALSE(s.FixDegeneratePolyUV(two, beyond));
  EXPECT_FALSE(beyond);
  // An index past the end is refused before any corner is read, with the flag cleared.
  EXPECT_FALSE(s.FixDegeneratePolyUV(40, beyond));
  // Three collinear points are beyond repair, the list as it came.
  const int line = AddPolAt(s, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  const std::vector<int> before = Corners(s, line);
  // For three corners, turns 1 and 2 are tried and the third only restores the order, which is why
  // the list must equal the one saved before.
  EXPECT_FALSE(s.FixDegeneratePolyUV(line, beyond));
  EXPECT_TRUE(beyond);
  EXPECT_EQ(Corners(s, line), before);
}

TEST(PolysJoin, MergePointsOfOnePolygon) {
  FakeElements e;
  Polys s(e);
  // First and last corner on one point: the last corner goes with its UV.
  const std::vector<int> p = AddPoints(s, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  // The last corner is no direct successor of the first, so the walk leaves it; the closing check
  // on equal first and last indices removes it, at position 3.
  const int q = AddPolIdx(s, {p[0], p[1], p[2], p[0]});
  AddXyUv(s, q);
  EXPECT_EQ(s.MergePolyPointsUV(q, kJoinTol), 1);
  EXPECT_EQ(Corners(s, q), (std::vector<int>{p[0], p[1], p[2]}));
  EXPECT_EQ(s.uvMaps.items[0]->List(q)->count, 3);
  EXPECT_TRUE(UvFollowsCorners(s, q));
  EXPECT_EQ(s.MergePolyPointsUV(q, kJoinTol), 0);
  EXPECT_EQ(s.MergePolyPointsUV(-1, kJoinTol), 0);

  // Neighbouring coincident corners collapse; a touch farther on becomes
  // one shared point (a pinch).
  const int r = AddPolAt(s, {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 0}});
  AddXyUv(s, r);
  const std::vector<int> c = Corners(s, r);
  // Only removals are counted. Corner 1 goes, while the last corner is merely renamed to c[3], so
  // the answer is 1 although two entries changed.
  EXPECT_EQ(s.MergePolyPointsUV(r, kJoinTol), 1);
  EXPECT_EQ(Corners(s, r), (std::vector<int>{c[0], c[2], c[3], c[4], c[5], c[3]}));
  EXPECT_TRUE(UvFollowsCorners(s, r));
}

TEST(PolysJoin, FixPolysCountsAndListsWithoutDeleting) {
  FakeElements e;
  Polys s(e);
  const int two = AddPolAt(s, {{0, 0, 0}, {1, 0, 0}});
  // Two different points on one spot: the second goes, three corners remain, and the polygon is
  // listed as fixed.
  const int merged = AddPolAt(s, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  const int good = AddPolAt(s, {{3, 0, 0}, {4, 0, 0}, {4, 1, 0}});
  const int shifted = AddPolAt(s, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0}});
  const int line = AddPolAt(s, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  // An empty slot is passed over, not counted.
  AddPolAt(s, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  s.SetPolNull(Idx({5}));
  DynamicArray<int> bad, fixed;
  // The stale entry here and the count of 7 below must both be gone afterwards, since FixPolysUV
  // clears its outputs before it starts.
  bad.Add(99, 1);
  st_FIXPOLYS report;
  report.cracks = 7;
  s.FixPolysUV(bad, fixed, report, kJoinTol);
  // Bad polygons are only reported and the empty slot is kept, so the count stays at 6 and the
  // listed indices remain valid.
  EXPECT_EQ(s.pols.count, 6);
  EXPECT_EQ(std::vector<int>(bad.begin(), bad.end()), (std::vector<int>{two, line}));
  EXPECT_EQ(std::vector<int>(fixed.begin(), fixed.end()), (std::vector<int>{merged, shifted}));
  EXPECT_EQ(report.noPoint, 0);
  EXPECT_EQ(report.onePoint, 0);
  EXPECT_EQ(report.twoPoints, 1);
  EXPECT_EQ(report.merged, 1);
  EXPECT_EQ(report.cracks, 0);
  EXPECT_EQ(report.degenerate, 1);
  EXPECT_EQ(report.beyondRepair, 1);
  EXPECT_EQ(s.pols.items[good]->corners.count, 3);
  EXPECT_EQ(s.pols.items[two]->corners.count, 2);
}

// Join welds before it compares, so the third surface already stands on the first one's points
// when duplicates are sought.
TEST(PolysJoin, DuplicateSurfacesAndCollapsedOnes) {
  FakeElements e;
  Polys s(e);
  const std::vector<int> p = AddPoints(s, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
  AddFlat(s, {p[0], p[1], p[2], p[3]});
  AddFlat(s, {p[2], p[3], p[0], p[1]});  // the same loop started elsewhere
  AddFlat(s, {p[4], p[1], p[2], p[3]});  // welds onto the first as well
  // Surfaces 1 and 2 are both deleted, and a surface counts once however many steps touch it, so
  // the result is at least 2.
  EXPECT_GE(s.Join(kJoinTol), 2);
  EXPECT_EQ(s.surfs.count, 1);
}

// The two quads share points 1 and 2; the triangle shares none, so it has nothing to be separated
// from and is not copied.
TEST(PolysJoin, ExplodeCopiesWhatSharesPoints) {
  FakeElements e;
  Polys s(e);
  const std::vector<int> p =
      AddPoints(s, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
  const int a = AddPolIdx(s, {p[0], p[1], p[2], p[3]});
  AddXyUv(s, a);
  const int b = AddPolIdx(s, {p[1], p[4], p[5], p[2]});
  AddXyUv(s, b);
  const int t = AddPolIdx(s, {p[6], p[7], p[8]});
  AddXyUv(s, t);
  s.pols.items[b]->material = 3;
  // No topology built: Explode reads the set through tables of its own.
  FakeElements e2;
  Polys out(e2);
  DynamicArray<int> polOut, surfOut;
  EXPECT_EQ(s.Explode(out, polOut, surfOut), 2);
  EXPECT_EQ(std::vector<int>(polOut.begin(), polOut.end()), (std::vector<int>{a, b}));
  EXPECT_EQ(surfOut.count, 0);
  ASSERT_EQ(out.pols.count, 2);
  // Four points for each quad: the table from source point to copy is reset after each polygon, so
  // the two shared points are copied twice.
  EXPECT_EQ(out.pnts.pnt.count, 8);
  EXPECT_EQ(Corners(out, 0), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Corners(out, 1), (std::vector<int>{4, 5, 6, 7}));
  EXPECT_EQ(out.pols.items[1]->material, 3);
  // Point 4 is the second copy of p[1]; the first quad already holds its own copy as point 1.
  EXPECT_EQ(out.pnts.pnt.items[4].pos, V3(1, 0, 0));
  for (const auto& q : out.pnts.pnt) {
    EXPECT_EQ(q.state, PntStateNew);
    EXPECT_EQ(q.link, -1);
  }
  ASSERT_EQ(out.uvMaps.count, 1);
  EXPECT_TRUE(UvFollowsCorners(out, 0));
  EXPECT_TRUE(UvFollowsCorners(out, 1));
  // This set is left as it was.
  EXPECT_FALSE(s.IsPolTopoCurrent());
  EXPECT_EQ(s.pols.count, 3);
  EXPECT_EQ(s.pnts.pnt.count, 9);
}

TEST(PolysJoin, ExplodeCopiesSurfacesThatSharePoints) {
  FakeElements e;
  Polys s(e);
  const std::vector<int> p = AddPoints(s, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, {9, 9, 0},
                                           {10, 9, 0}, {9, 10, 0}});
  AddFlat(s, {p[0], p[1], p[2], p[3]});
  AddFlat(s, {p[1], p[4], p[5], p[2]});
  AddFlat(s, {p[6], p[7], p[8]});
  FakeElements e2;
  Polys out(e2);
  DynamicArray<int> polOut, surfOut;
  EXPECT_EQ(s.Explode(out, polOut, surfOut), 2);
  // surfOut lists the source indices of the copied surfaces; the triangle at index 2 touches no
  // other and is left out.
  EXPECT_EQ(std::vector<int>(surfOut.begin(), surfOut.end()), (std::vector<int>{0, 1}));
  ASSERT_EQ(out.surfs.count, 2);
  // Each copy stands on points of its own.
  EXPECT_EQ(out.pnts.pnt.count, 8);
  EXPECT_EQ(out.surfs.items[1]->Box().max, V3(2, 1, 0));
}

TEST(PolysJoin, ExportPolysKeepsIndicesIntoCopiedPoints) {
  FakeElements e;
  Polys s(e);
  AddPolAt(s, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  AddXyUv(s, 0);
  AddPolAt(s, {{4, 0, 0}, {5, 0, 0}, {5, 1, 0}});
  AddXyUv(s, 1);
  FakeElements e2;
  Polys out(e2);
  DynamicArray<int> sel = Idx({1});
  s.ExportPolysUVslow(out, sel);
  // All six points are copied although only one triangle is selected; that is what lets its
  // corners keep the indices 3, 4 and 5.
  EXPECT_EQ(out.pnts.pnt.count, 6);
  ASSERT_EQ(out.pols.count, 1);
  EXPECT_EQ(Corners(out, 0), (std::vector<int>{3, 4, 5}));
  EXPECT_TRUE(UvFollowsCorners(out, 0));
  // A second export would name the wrong points: refused.
  s.ExportPolysUVslow(out, sel);
  EXPECT_EQ(out.pols.count, 1);
  EXPECT_EQ(out.pnts.pnt.count, 6);
}

// Polygons are welded first and surfaces then take their points, so the polygon stays as it is and
// the single change counted is the surface.
TEST(PolysJoin, SurfacesTakeThePointsOfPolygonsTheyTouch) {
  FakeElements e;
  Polys s(e);
  const double d = kJoinTol / 3;
  const std::vector<int> p = AddPoints(s, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  // The first point is a third of tol from p[1] and the last a third of tol from p[2]; the other
  // two are free and keep their indices in the loop.
  const std::vector<int> q = AddPoints(s, {{1 + d, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1 - d, 0}});
  AddPolIdx(s, p);
  AddFlat(s, q);
  EXPECT_EQ(s.Join(kJoinTol), 1);
  const auto* f = static_cast<const FSurf<double>*>(s.surfs.items[0]);
  DynamicArray<int> loop;
  f->loops.items[0]->ExportPnt(loop);
  EXPECT_EQ(std::vector<int>(loop.begin(), loop.end()), (std::vector<int>{p[1], q[1], q[2], p[2]}));
}

// Whatever a polygon holds (repeated, collinear or not-a-number points),
// every member answers without crashing and with a value in its range.
TEST(PolysJoin, DegenerateInputNeverBreaksAnOperation) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::initializer_list<V3> corners;
  };
  const Case cases[] = {
      {"all corners on one point", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
      {"collinear", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}}},
      {"spike", {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
      {"not a number", {{nan, 0, 0}, {1, nan, 0}, {1, 1, nan}, {0, 1, 0}}},
      {"infinite", {{0, 0, 0}, {inf, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeElements e;
    Polys s(e);
    // Added first, so it holds slot 0, and it lies at z = 5, away from the finite points of the
    // bad polygons.
    const int good = AddPolAt(s, {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}});
    const int bad = AddPolAt(s, c.corners);
    AddXyUv(s, good);
    AddXyUv(s, bad);
    s.polTopo.AllocPntPolI();
    const double area = s.CalculatePolygonArea(bad);
    // The comparison fails for NaN and isfinite rules out infinity, so both kinds of bad result
    // are caught.
    EXPECT_TRUE(area >= 0 && std::isfinite(area));
    const double angle = s.CalculateTwoPolygonsAngle(good, bad, 0, 0);
    EXPECT_TRUE(angle >= 0 && angle < 2 * M_PI);
    // The answer is ignored; what matters is that each corner can be asked about without a crash.
    for (int k = 0; k < s.pols.items[bad]->corners.count; ++k) s.IsPolEdgOpen(bad, k, true);
    BBox<double> box;
    s.CalcBox(box);
    s.CalcBoxCS(box, CSys<double>());
    {
      FakeElements e2;
      Polys out(e2);
      DynamicArray<int> po, so;
      s.Explode(out, po, so);
      out.Join(kJoinTol);
    }
    DynamicArray<int> made;
    // From here on the set itself is changed, and each step works on whatever the one before left
    // behind.
    s.ConvertPolygonUV(made, bad, 4, kJoinTol, 0);
    s.TriplePolygonUV(bad, kJoinTol);
    s.PolysToFSurf(nullptr);
    for (int k = 0; k < s.surfs.count; ++k) EXPECT_TRUE(s.surfs.items[k]->IsValid());
    s.SurfToPolys(3);
    s.ShrinkNull();
    DynamicArray<int> bad2, fixed;
    st_FIXPOLYS report;
    s.FixPolysUV(bad2, fixed, report, kJoinTol);
    s.Join(kJoinTol);
    // The good square survives everything, its UVs with it.
    ASSERT_GE(s.pols.count, 1);
    EXPECT_TRUE(UvFollowsCorners(s, 0));
  }
}

namespace {

// The merge of one polygon's corners as its contract states it, pair by
// pair; removed gets the positions in the order of removal.
std::vector<int> PlainMerge(const Polys& s, std::vector<int> c, double tol, std::vector<int>& removed) {
  // The same strict box test as in the merge. A comparison with NaN is false, so a NaN point
  // matches nothing, not even itself, and a tolerance of 0 or NaN matches no pair.
  const auto near = [&](int a, int b) {
    const V3& p = s.pnts.pnt.items[a].pos;
    const V3& q = s.pnts.pnt.items[b].pos;
    return std::fabs(p.x - q.x) < tol && std::fabs(p.y - q.y) < tol && std::fabs(p.z - q.z) < tol;
  };
  // Both bounds read the size afresh because erase shrinks the list; j + 1 on the left avoids an
  // unsigned wrap when the list is empty.
  for (std::size_t j = 0; j + 1 < c.size(); ++j)
    for (std::size_t k = j + 1; k < c.size();) {
      if (!near(c[j], c[k])) {
        ++k;
      } else if (k == j + 1) {
        // k is not advanced, so the next corner moves into this position and is weighed too.
        // Positions refer to the shrinking list: three equal corners at the front give 1 and 1,
        // not 1 and 2.
        removed.push_back(static_cast<int>(k));
        c.erase(c.begin() + static_cast<std::ptrdiff_t>(k));
      } else {
        // The corner is compared by its new point from now on, so the order of the walk affects
        // the result.
        c[k] = c[j];
        ++k;
      }
    }
  // This compares indices, not positions, and does not depend on tol: a ring closed on its own
  // first point loses the last corner even when tol is 0.
  if (c.size() >= 2 && c.front() == c.back()) {
    removed.push_back(static_cast<int>(c.size()) - 1);
    c.pop_back();
  }
  return c;
}

}  // namespace

// Long rings full of what the merge acts on (repeated corners, corners
// within tol of an earlier one or of the one before, pinches, runs of
// near points drifting past tol, points just outside tol, NaN): the
// corners, the count and the UV lists come out as the pairwise walk
// gives them.
TEST(PolysJoin, MergeOfLongRingsMatchesThePairwiseWalk) {
  // The fixed seed makes each run build the same rings, so a failure can be repeated.
  std::uint64_t seed = 12345;
  const auto rnd = [&] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    // The shift keeps the upper 53 bits and the divisor is 2^53, which gives a value from 0 up to
    // but not including 1.
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The tolerances reach different branches. The first two use 8 cells per corner. With 2e-12 a
  // cell is 6e-12 wide, so coordinates above 6 give cell numbers past 1e12 and 27 cells are
  // searched. With 1e-300 the numbers pass 1e15 and the plain walk takes over. With 0 and NaN only
  // the closing corner can go.
  for (const double tol : {kJoinTol, 0.01, 2e-12, 0.0, 1e-300, std::numeric_limits<double>::quiet_NaN()})
    for (int round = 0; round < 12; ++round) {
      SCOPED_TRACE(testing::Message() << "tol " << tol << " round " << round);
      FakeElements e;
      Polys s(e);
      // Between 50 and 449 corners, above the limit of 48 under which the cell search is not
      // tried, though repeats dropped on adding may shorten a ring.
      const int n = 50 + static_cast<int>(rnd() * 400);
      // Offsets need a usable size even where tol is 0, 1e-300 or NaN; NaN fails the comparison
      // and so takes the fallback as well.
      const double t = tol > 1e-13 ? tol : kJoinTol;
      std::vector<int> ring;
      for (int k = 0; k < n; ++k) {
        const double pick = rnd();
        // Returns a copy, not a reference: add appends to the point array, which may move the
        // points.
        const auto at = [&](int i) { return s.pnts.pnt.items[i].pos; };
        const auto add = [&](V3 p) { ring.push_back(AddPoints(s, {p})[0]); };
        if (ring.empty() || pick < 0.3) {
          add(V3(rnd() * 20, rnd() * 20, rnd() < 0.5 ? 0 : rnd()));
        } else if (pick < 0.4) {
          ring.push_back(ring.back());
        } else if (pick < 0.5) {
          ring.push_back(ring[static_cast<std::size_t>(rnd() * ring.size())]);
        } else if (pick < 0.65) {
          const V3 p = at(ring.back());
          // At most half of t from the previous corner on x and y, so neighbours coincide while a
          // longer run can wander out of reach of its first corner.
          add(V3(p.x + (rnd() - 0.5) * t, p.y + (rnd() - 0.5) * t, p.z));
        } else if (pick < 0.8) {
          const V3 p = at(ring[static_cast<std::size_t>(rnd() * ring.size())]);
          // Up to 0.9 t on x and y from some earlier corner: within reach of that one, but perhaps
          // not of others that coincide with it.
          add(V3(p.x + (rnd() - 0.5) * 1.8 * t, p.y - (rnd() - 0.5) * 1.8 * t, p.z + (rnd() - 0.5) * t));
        } else if (pick < 0.9) {
          const V3 p = at(ring[static_cast<std::size_t>(rnd() * ring.size())]);
          // Just over t away on x. Near 20, doubles lie about 3.6e-15 apart, so for small t
          // rounding can put the point on either side of the limit, and both walks must decide
          // alike.
          add(V3(p.x + t * (1 + 1e-9), p.y, p.z));
        } else if (pick < 0.95) {
          add(V3(nan, rnd(), 0));
        } else {
          // A cluster within 0.001 of the origin: at a tolerance of 0.01 these corners all
          // coincide with one another, which makes for crowded cells.
          add(V3(rnd() * 1e-3, rnd() * 1e-3, 0));
        }
      }
      // Every third ring ends on its first point, to exercise the closing check.
      if (round % 3 == 0) ring.push_back(ring.front());
      // Adding drops an index repeated at once; the walk starts from what
      // the polygon holds.
      const int i = AddPolIdx(s, ring);
      ASSERT_GE(i, 0);
      ring = Corners(s, i);
      AddXyUv(s, i);
      // Copied now because the merge edits the UV list in place.
      const std::vector<int> uvBefore(s.uvMaps.items[0]->List(i)->begin(), s.uvMaps.items[0]->List(i)->end());
      std::vector<int> removed;
      const std::vector<int> want = PlainMerge(s, ring, tol, removed);
      std::vector<int> uvWant = uvBefore;
      // Each position counts in the list as it stood at that removal, so they must be erased one
      // by one in this order; sorting them or using the original positions would drop other UVs.
      for (const int r : removed) uvWant.erase(uvWant.begin() + r);

      EXPECT_EQ(s.MergePolyPointsUV(i, tol), static_cast<int>(removed.size()));
      EXPECT_EQ(Corners(s, i), want);
      const DynamicArray<int>* uv = s.uvMaps.items[0]->List(i);
      // The lists hold indices of UV values, so equality shows that the right entries went, not
      // merely the right number.
      EXPECT_EQ(std::vector<int>(uv->begin(), uv->end()), uvWant);
    }
}
