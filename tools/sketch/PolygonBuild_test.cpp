// The polygon build apart from the host: overlap, copy, weld, alignment to
// the view and the write over the overlapped targets.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "foundation/math/VectorArray.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/sketch/PolygonBuild.h"

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;
using Vecs = VectorArray<Vec3<double>, double>;

constexpr double kTol = 1e-6;

// Input of the target mirror: the unit square A (0,0)-(1,1), its left
// neighbour B (-1,0)-(0,1) sharing A's edge x = 0, and a far square C.
struct Targets {
  Targets() {
    const V3 pts[] = {{0, 0, 0},  {1, 0, 0},  {1, 1, 0}, {0, 1, 0},  {-1, 0, 0},
                      {-1, 1, 0}, {10, 10, 0}, {11, 10, 0}, {11, 11, 0}, {10, 11, 0}};
    for (const V3& p : pts) e.AddPnt(p);
    e.AddElem({0, 1, 2, 3});  // A
    e.AddElem({4, 0, 3, 5});  // B
    e.AddElem({6, 7, 8, 9});  // C
    polys.AddFromElem(true, true, false, false);
    polys.RefreshBB();
  }
  FakeElements e;
  Polys polys{e};
};

Vecs Chain(std::initializer_list<V3> pts) {
  Vecs c;
  for (const V3& p : pts) c.Add(p, 4);
  return c;
}

// The Newell normal of polygon i of s.
V3 Normal(const Polys& s, int i) {
  const Pol& p = *s.pols.items[i];
  V3 n;
  for (int k = 0; k < p.corners.count; ++k) {
    const V3& a = s.pnts.pnt.items[p.corners.items[k]].pos;
    const V3& b = s.pnts.pnt.items[p.corners.items[(k + 1) % p.corners.count]].pos;
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n;
}

std::set<int> UsedPoints(const Polys& s) {
  std::set<int> used;
  for (int i = 0; i < s.pols.count; ++i)
    if (const Pol* p = s.pols.items[i])
      for (int k = 0; k < p->corners.count; ++k) used.insert(p->corners.items[k]);
  return used;
}

TEST(PolygonBuild, OverlapCopyAndWeld) {
  const struct {
    bool join;
    std::size_t points;
  } cases[] = {{true, 6}, {false, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.join);
    Targets t;
    Polys set(t.e);
    DynamicArray<int> over;
    const Vecs chain = Chain({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}});
    const int added = BuildPolygonSet(set, over, t.polys, chain, 5, c.join, nullptr, kTol);
    // Only A touches the new polygon's box; B ends a whole unit away.
    ASSERT_EQ(over.count, 1);
    EXPECT_EQ(over.items[0], 0);
    ASSERT_EQ(set.pols.count, 2);
    ASSERT_EQ(added, 1);
    EXPECT_EQ(set.pols.items[0]->elemI, 0);
    EXPECT_EQ(set.pols.items[1]->elemI, -1);
    EXPECT_EQ(set.pols.items[1]->sketchColor, 5);
    EXPECT_EQ(set.pols.items[1]->corners.count, 4);
    EXPECT_EQ(UsedPoints(set).size(), c.points);
    // The copy keeps the target's own points.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(set.pols.items[0]->corners.items[k], k);
  }
}

TEST(PolygonBuild, TooShortChainAddsNothing) {
  for (int n : {0, 1, 2}) {
    SCOPED_TRACE(n);
    Targets t;
    Polys set(t.e);
    DynamicArray<int> over;
    Vecs chain = Chain({{0.5, 0.5, 0}, {3, 0, 0}});
    chain.count = n;
    EXPECT_EQ(BuildPolygonSet(set, over, t.polys, chain, 0, true, nullptr, kTol), -1);
    EXPECT_EQ(set.pols.count, 0);
    EXPECT_EQ(set.pnts.pnt.count, 0);
    EXPECT_EQ(over.count, 0);
  }
}

// The same four points clicked in either turning order: aligned to the view
// both face it; unaligned, they keep their opposite turns.
TEST(PolygonBuild, AlignToViewMakesTheTurnIndependentOfTheClicks) {
  const Vecs acw = Chain({{3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 1, 0}});
  const Vecs cw = Chain({{3, 0, 0}, {3, 1, 0}, {4, 1, 0}, {4, 0, 0}});
  const V3 axes[] = {{0, 0, 1}, {0, 0, -1}};
  for (const V3& axis : axes) {
    SCOPED_TRACE(axis.z);
    double z[2];
    int k = 0;
    for (const Vecs* c : {&acw, &cw}) {
      Targets t;
      Polys set(t.e);
      DynamicArray<int> over;
      const int i = BuildPolygonSet(set, over, t.polys, *c, 0, true, &axis, kTol);
      ASSERT_EQ(i, 0);
      z[k++] = Normal(set, i).z;
    }
    EXPECT_EQ(z[0], z[1]);
    EXPECT_GT(z[0] * axis.z, 0.0);
  }
  double z[2];
  int k = 0;
  for (const Vecs* c : {&acw, &cw}) {
    Targets t;
    Polys set(t.e);
    DynamicArray<int> over;
    const int i = BuildPolygonSet(set, over, t.polys, *c, 0, true, nullptr, kTol);
    z[k++] = Normal(set, i).z;
  }
  EXPECT_EQ(z[0], -z[1]);
}

// A polygon of repeated positions does not survive the weld: no index, no
// alignment attempted on a polygon that is gone.
TEST(PolygonBuild, NewPolygonRemovedByTheWeld) {
  Targets t;
  Polys set(t.e);
  DynamicArray<int> over;
  const V3 axis(0, 0, 1);
  const Vecs chain = Chain({{5, 5, 0}, {5, 5, 0}, {5, 5, 0}});
  EXPECT_EQ(BuildPolygonSet(set, over, t.polys, chain, 0, true, &axis, kTol), -1);
  EXPECT_EQ(set.pols.count, 0);
}

// The overlapped square A carries a UV map; its copy keeps its values,
// welded to the new polygon (which has none) or not.
TEST(PolygonBuild, CopiedPolygonsKeepTheirUvLists) {
  for (bool join : {false, true}) {
    SCOPED_TRACE(join);
    Targets t;
    const int m = t.polys.uvMaps.AddEmptyMap("txuv", t.polys.pols.count);
    auto& map = *t.polys.uvMaps.items[m];
    for (int k = 0; k < 4; ++k) map.values.Add(Vec2<double>(0.25 * k, 1.0), 4);
    DynamicArray<int>& a = *map.pols.items[0];
    for (int k = 0; k < 4; ++k) a.Add(3 - k, 4);
    Polys set(t.e);
    DynamicArray<int> over;
    const Vecs chain = Chain({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}});
    ASSERT_EQ(BuildPolygonSet(set, over, t.polys, chain, 0, join, nullptr, kTol), 1);
    ASSERT_EQ(set.uvMaps.count, 1);
    Vec2<double> uv;
    for (int k = 0; k < 4; ++k) {
      ASSERT_TRUE(set.uvMaps.items[0]->CornerUv(uv, 0, k)) << k;
      EXPECT_EQ(uv.x, 0.25 * (3 - k)) << k;
    }
    EXPECT_FALSE(set.uvMaps.items[0]->CornerUv(uv, 1, 0));
  }
}

// The write removes the overlapped targets, then writes the set. A's points
// shared with B survive the removal and are written as they are; the others
// are deleted with A and written anew.
TEST(PolygonBuild, WriteOverTheOverlappedTargets) {
  Targets t;
  Polys set(t.e);
  DynamicArray<int> over;
  const Vecs chain = Chain({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}});
  ASSERT_EQ(BuildPolygonSet(set, over, t.polys, chain, 3, true, nullptr, kTol), 1);
  LwScene scene;
  LwWrap wrap(scene);
  WritePolygonSet(t.e, set, t.polys, over, wrap);
  ASSERT_EQ(t.e.calls.size(), 2u);
  EXPECT_EQ(t.e.calls[0].kind, 'R');
  EXPECT_EQ(t.e.calls[0].elem, 0);
  ASSERT_EQ(t.e.calls[1].kind, 'P');
  ASSERT_EQ(t.e.calls[1].items.size(), 2u);
  EXPECT_EQ(t.e.calls[1].items[1], (std::vector<V3>{{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}));
  for (int i : {0, 3}) {
    EXPECT_EQ(set.pnts.pnt.items[i].state, PntStateInput) << i;
    EXPECT_EQ(set.pnts.pnt.items[i].link, i) << i;
  }
  for (int i : {1, 2}) {
    EXPECT_EQ(set.pnts.pnt.items[i].state, PntStateNew) << i;
    EXPECT_EQ(set.pnts.pnt.items[i].link, -1) << i;
  }
}

}  // namespace
