#include "geometry/mesh/PolTopo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Points.h"

namespace {

using V3 = Vec3<double>;

std::vector<int> Vec(const DynamicArray<int>& l) {
  return std::vector<int>(l.items, l.items + l.count);
}

// A 3 x 2 grid of points:
//   3 4 5
//   0 1 2
// with polygons added by the tests.
struct Grid : testing::Test {
  Points<double> pts;
  Container<Pol> pols;
  void SetUp() override {
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) pts.AddNewPoint(V3(x, y, 0), 8);
  }
  int Add(std::initializer_list<int> c) {
    const std::vector<int> v(c);
    Pol* p = new Pol(pts, v.data(), static_cast<int>(v.size()));
    pols.items = MoveItemToCont(pols.items, pols.count, pols.capacity, p, 4);
    return pols.count - 1;
  }
  std::vector<int> Unify(PolTopo<double, Pol>& t, std::initializer_list<int> list,
                         const DynamicArray<int>* groups = nullptr) {
    DynamicArray<int> polys;
    for (int i : list) polys.Add(i, 4);
    DynamicArray<int> outline;
    t.UnifyPolys(outline, polys, groups);
    return Vec(outline);
  }
};

TEST_F(Grid, TwoTrianglesSharingAnEdge) {
  const int a = Add({0, 1, 4});
  const int b = Add({0, 4, 3});
  PolTopo<double, Pol> t(pols, pts);
  t.AllocPntPolI();
  EXPECT_EQ(t.PolEdgIncidPol(PE{a, 2}), b);  // edge 4 -> 0
  EXPECT_EQ(t.PolEdgIncidPol(PE{b, 0}), a);  // edge 0 -> 4
  EXPECT_EQ(t.PolEdgIncidPol(PE{a, 0}), -1);
  EXPECT_TRUE(t.IsTopoPol(a));

  DynamicArray<SIEP> recs;
  t.TwoPntIncidPolys(0, 4, recs, false);
  ASSERT_EQ(recs.count, 2);
  EXPECT_EQ(recs[0].item, a);
  EXPECT_EQ(recs[0].edg, 2);
  EXPECT_EQ(recs[0].val, 1);  // a runs 4 -> 0
  EXPECT_EQ(recs[1].item, b);
  EXPECT_EQ(recs[1].edg, 0);
  EXPECT_EQ(recs[1].val, 0);

  DynamicArray<int> out;
  t.PntIncidPnts(0, out);
  EXPECT_EQ(Vec(out), (std::vector<int>{1, 3, 4}));
  out.Reset();
  t.PolIncidPolys(a, out);
  EXPECT_EQ(Vec(out), (std::vector<int>{b}));
  DynamicArray<int> shared;
  for (int p : {0, 4}) shared.Add(p, 2);
  EXPECT_EQ(t.FindNPntSharedPol(shared), a);
  shared.Add(3, 2);
  EXPECT_EQ(t.FindNPntSharedPol(shared), b);
  shared.Add(1, 2);
  EXPECT_EQ(t.FindNPntSharedPol(shared), -1);
  EXPECT_EQ(t.FindNPntSharedPol(DynamicArray<int>()), -1);

  t.RemovePol(b);
  EXPECT_EQ(t.PolEdgIncidPol(PE{a, 2}), -1);
  EXPECT_FALSE(t.IsTopoPol(a));
}

TEST_F(Grid, LoneSquareCornerSeesItsTwoNeighbours) {
  Add({1, 2, 5, 4});
  PolTopo<double, Pol> t(pols, pts);
  t.AllocPntPolI();
  DynamicArray<int> out;
  t.PntIncidPnts(5, out);
  EXPECT_EQ(Vec(out), (std::vector<int>{2, 4}));
  DynamicArray<int> at;
  EXPECT_EQ(t.PntInPolIncid(at, 5, 0), 1);
  EXPECT_EQ(Vec(at), (std::vector<int>{2}));
  // Points and polygons the index does not know answer nothing.
  out.Reset();
  t.PntIncidPnts(42, out);
  EXPECT_EQ(out.count, 0);
  EXPECT_FALSE(t.IsTopoPol(7));
  EXPECT_EQ(t.PolEdgIncidPol(PE{0, 9}), -1);
}

TEST_F(Grid, BridgeEdgeIsListedWithoutPairsOnly) {
  // A ring that runs 0 -> 1 and back 1 -> 0 across a bridge.
  const int p = Add({0, 1, 2, 5, 1, 0, 3});
  PolTopo<double, Pol> t(pols, pts);
  t.AllocPntPolI();
  DynamicArray<SIEP> recs;
  t.TwoPntIncidPolys(0, 1, recs, true);
  EXPECT_EQ(recs.count, 0);
  t.TwoPntIncidPolys(0, 1, recs, false);
  ASSERT_EQ(recs.count, 2);
  EXPECT_EQ(recs[0].item, p);
  EXPECT_EQ(recs[1].item, p);
  EXPECT_NE(recs[0].val, recs[1].val);
}

TEST_F(Grid, EmptyPointContainerBuildsNothing) {
  Points<double> none;
  Container<Pol> nopols;
  PolTopo<double, Pol> t(nopols, none);
  t.AllocPntPolI();
  EXPECT_EQ(t.pntPol.count, 0);
  DynamicArray<SIEP> recs;
  t.TwoPntIncidPolys(0, 1, recs, false);
  EXPECT_EQ(recs.count, 0);
}

TEST_F(Grid, UnifyTwoTrianglesKeepsTheFirstOnesTurnWhicheverWayTheSecondRuns) {
  Add({0, 1, 4});
  Add({0, 4, 3});  // runs the shared edge against the first
  Add({0, 3, 4});  // runs it with the first
  PolTopo<double, Pol> t(pols, pts);
  t.AllocPntPolI();
  for (const int second : {1, 2}) {
    SCOPED_TRACE(second);
    const std::vector<int> o = Unify(t, {0, second});
    ASSERT_EQ(o.size(), 4u);
    // The same cyclic ring as 0 1 4 3.
    const std::vector<int> ring = {0, 1, 4, 3};
    int at = -1;
    for (int i = 0; i < 4; ++i)
      if (o[i] == 0) at = i;
    ASSERT_GE(at, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(o[(at + i) % 4], ring[i]);
  }
}

TEST_F(Grid, UnifyLeavesPointNeighboursOtherGroupsAndEmptyListsAlone) {
  pts.AddNewPoint(V3(1, 2, 0), 1);    // 6
  pts.AddNewPoint(V3(0.5, 2, 0), 1);  // 7
  Add({0, 1, 4, 3});
  Add({1, 2, 5, 4});
  Add({4, 6, 7});  // meets the squares at point 4 only
  PolTopo<double, Pol> t(pols, pts);
  t.AllocPntPolI();
  EXPECT_EQ(Unify(t, {0, 2}), (std::vector<int>{0, 1, 4, 3}));
  // The two squares make the outline of the 2 x 1 rectangle; the triangle
  // stays out.
  const std::vector<int> all = Unify(t, {0, 1, 2});
  ASSERT_EQ(all.size(), 6u);
  for (int p : {0, 1, 2, 5, 4, 3}) EXPECT_NE(std::find(all.begin(), all.end(), p), all.end());
  // Groups keep polygon 1 out.
  DynamicArray<int> groups;
  for (int g : {7, 8, 7}) groups.Add(g, 3);
  EXPECT_EQ(Unify(t, {0, 1, 2}, &groups).size(), 4u);
  // A group list that stops short puts the polygons past it in no group.
  DynamicArray<int> shortGroups;
  shortGroups.Add(7, 1);
  EXPECT_EQ(Unify(t, {0, 1}, &shortGroups).size(), 4u);
  // No listed polygon: the outline stays as it was.
  DynamicArray<int> outline;
  outline.Add(9, 1);
  t.UnifyPolys(outline, DynamicArray<int>(), nullptr);
  EXPECT_EQ(Vec(outline), (std::vector<int>{9}));
}

}  // namespace

namespace {

TEST_F(Grid, ListedPolygonsOnlyAreEnteredAndBadIndicesSkipped) {
  const int a = Add({0, 1, 4});
  const int b = Add({1, 2, 5, 4});
  const int c = Add({0, 4, 3});
  pols.items = MoveItemToCont(pols.items, pols.count, pols.capacity, static_cast<Pol*>(nullptr), 4);
  PolTopo<double, Pol> t(pols, pts);
  DynamicArray<int> list;
  for (int i : {b, 3, -1, 99, c}) list.Add(i, 4);
  t.AllocPntPolI(list);
  ASSERT_EQ(t.pntPol.count, pts.pnt.count);
  DynamicArray<int> at1;
  t.PntIncidPolys(1, at1);
  EXPECT_EQ(Vec(at1), std::vector<int>{b});
  DynamicArray<int> at4;
  t.PntIncidPolys(4, at4);
  EXPECT_EQ(Vec(at4), (std::vector<int>{b, c}));

  EXPECT_TRUE(t.IsPolConnectedPol(b, c));   // they share point 4
  EXPECT_TRUE(t.IsPolConnectedPol(c, c));
  EXPECT_FALSE(t.IsPolConnectedPol(a, a));  // a was not entered
  EXPECT_FALSE(t.IsPolConnectedPol(3, b));  // an empty slot
  EXPECT_FALSE(t.IsPolConnectedPol(42, b));

  // Lists follow the point count: a new point gets an empty list, the old
  // entries stay.
  pts.AddNewPoint(V3(9, 9, 9), 1);
  DynamicArray<int> more;
  more.Add(a, 1);
  t.AllocPntPolI(more);
  ASSERT_EQ(t.pntPol.count, pts.pnt.count);
  EXPECT_EQ(t.pntPol.Count(6), 0);
  at1.Reset();
  t.PntIncidPolys(1, at1);
  EXPECT_EQ(Vec(at1), (std::vector<int>{b, a}));
}

// The corners at each point, sorted, as a fresh build over pols lists them.
std::vector<std::vector<std::pair<int, int>>> Lists(const PolTopo<double, Pol>& t) {
  std::vector<std::vector<std::pair<int, int>>> out(static_cast<std::size_t>(t.pntPol.count));
  for (int p = 0; p < t.pntPol.count; ++p) {
    for (int i = 0; i < t.pntPol.Count(p); ++i)
      out[p].emplace_back(t.pntPol.Items(p)[i].pol, t.pntPol.Items(p)[i].corner);
    std::sort(out[p].begin(), out[p].end());
  }
  return out;
}

// Lists share one pool: a list outgrowing its room moves to the pool's end
// (or grows in place when it is last). Polygons entered one by one into
// exactly sized lists, then removed, must leave every list as a fresh
// build over the remaining polygons would, and the lists of the other
// points untouched by the moves.
TEST_F(Grid, ListsThatOutgrowTheirRoomKeepEveryEntry) {
  const int a = Add({0, 1, 4});
  Add({1, 2, 5, 4});
  PolTopo<double, Pol> t(pols, pts);
  t.AllocPntPolI();
  // Fans around points 4 and 1 push both lists past their room, in turns,
  // so each moves while the other sits last in the pool.
  std::vector<int> added;
  for (int k = 0; k < 12; ++k) {
    added.push_back(Add({4, 3, k % 2 == 0 ? 0 : 5}));
    t.AddPolPntPolI(added.back());
    added.push_back(Add({1, 0, k % 2 == 0 ? 3 : 2}));
    t.AddPolPntPolI(added.back());
  }
  PolTopo<double, Pol> fresh(pols, pts);
  fresh.AllocPntPolI();
  EXPECT_EQ(Lists(t), Lists(fresh));

  // Removing polygons, the first one included, keeps the rest.
  for (int r : {a, added[3], added[10], added[23]}) {
    t.RemovePol(r);
    delete pols.items[r];
    pols.items[r] = nullptr;
  }
  PolTopo<double, Pol> after(pols, pts);
  after.AllocPntPolI();
  EXPECT_EQ(Lists(t), Lists(after));
  DynamicArray<SIEP> recs;
  t.TwoPntIncidPolys(0, 1, recs, false);
  DynamicArray<SIEP> want;
  after.TwoPntIncidPolys(0, 1, want, false);
  EXPECT_EQ(recs.count, want.count);

  // A rebuild after Reset starts from an empty pool.
  t.pntPol.Reset();
  EXPECT_EQ(t.pntPol.count, 0);
  t.AllocPntPolI();
  EXPECT_EQ(Lists(t), Lists(after));
}

TEST_F(Grid, ListedEntryOnAnEmptyPointContainerBuildsNothing) {
  Points<double> none;
  Container<Pol> nopols;
  PolTopo<double, Pol> t(nopols, none);
  DynamicArray<int> list;
  list.Add(0, 1);
  t.AllocPntPolI(list);
  EXPECT_EQ(t.pntPol.count, 0);
}

}  // namespace
