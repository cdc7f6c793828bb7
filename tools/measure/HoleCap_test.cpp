// The hole cap on hole states the merge made over meshes of the headless
// host: planar and ear-cut caps, the angle rules, the time budget, the
// crossing tests, the planar merge, and the invariants of a closed result.

#include "tools/measure/HoleCap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <set>
#include <vector>

#include "tools/measure/HoleHost_testutil.h"

namespace {

using V3 = Vec3<double>;

class HoleCapTest : public HoleHostTest {
 protected:
  void SetUp() override {
    HoleHostTest::SetUp();
    savedClock = capClock;
  }
  void TearDown() override {
    capClock = savedClock;
    HoleHostTest::TearDown();
  }
  // Find, merge and cap the scene's first hole; the faces the cap added
  // (the scene's faces after those it had).
  int Cap() {
    Load();
    FindAndMerge();
    st_CapHoleTool tool{};
    tool.mh = &mh;
    const int open = capHole(&tool);
    End();
    return open;
  }
  // The cap: the faces over the merged hole points alone (a neighbour also
  // stands on points off the hole).
  std::vector<Face> Added() {
    std::set<modeler::Id> hole;
    for (int k = 0; k < mh.mergedCount; ++k) hole.insert(reinterpret_cast<std::uintptr_t>(mh.mergedIds[k]));
    std::vector<Face> out;
    for (const Face& f : Faces()) {
      bool on = true;
      for (modeler::Id v : f.ids) on = on && hole.count(v);
      if (on) out.push_back(f);
    }
    return out;
  }
  // A square prism whose top corner (1, 1) is lifted: a four-point hole that
  // is not planar within 5 degrees.
  void WarpedSquare(double lift = 0.3) { Prism({{0, 0, 0}, {1, 0, 0}, {1, 1, lift}, {0, 1, 0}}, 1); }

  double (*savedClock)() = nullptr;
};

double gClock = 0;
double StoppedClock() { return 0.0; }
double RunningClock() { return gClock += 1.0; }

TEST_F(HoleCapTest, FlatSquareBecomesOneQuadWhateverThePolygonType) {
  for (int type : {0, 1}) {
    SCOPED_TRACE(type);
    Fresh();
    options->CapPolyType = type;
    Box({1});
    for (modeler::Polygon& p : Layer(scene).polygons) p.surface = "Wood";
    EXPECT_EQ(Cap(), 0);
    const std::vector<Face> cap = Added();
    ASSERT_EQ(cap.size(), 1u);
    EXPECT_EQ(cap[0].ids.size(), 4u);
    for (const V3& p : cap[0].pos) EXPECT_EQ(p.z, 1.0);
    EXPECT_GT(AreaVector(cap[0]).z, 0.99) << "faces up, out of the box";
    EXPECT_EQ(cap[0].surface, "Wood") << "the neighbours' surface";
    EXPECT_EQ(OpenDirectedEdges(), 0);
    EXPECT_EQ(Faces().size(), 6u);
  }
}

TEST_F(HoleCapTest, NonPlanarFourPointsGiveTwoTrianglesWithTriple) {
  options->CapPolyType = 0;
  WarpedSquare();
  EXPECT_EQ(Cap(), 0);
  const std::vector<Face> cap = Added();
  ASSERT_EQ(cap.size(), 2u);
  for (const Face& f : cap) {
    EXPECT_EQ(f.ids.size(), 3u);
    EXPECT_GT(Area(f), 0.1);
    EXPECT_GT(AreaVector(f).z, 0.0);
  }
  EXPECT_EQ(OpenDirectedEdges(), 0);
}

TEST_F(HoleCapTest, NoAcceptableEarBuildsNoCap) {
  options->CapMaxAngle = 0.01;
  WarpedSquare();
  const std::size_t before = Layer(scene).polygons.size();
  EXPECT_EQ(Cap(), 1);
  EXPECT_TRUE(Added().empty());
  EXPECT_EQ(Faces().size(), before) << "the neighbours stay";
  EXPECT_EQ(OpenDirectedEdges(), 4);
}

TEST_F(HoleCapTest, CapHoleOffMergesButAddsNothing) {
  options->CapHole = 0;
  options->CapMergeHole = 1;
  // Two rim points 0.05 apart: welded, the pentagon becomes a quad.
  int c[8];
  for (int k = 0; k < 8; ++k) c[k] = P(k & 1 ? 1 : 0, k & 2 ? 1 : 0, k & 4 ? 1 : 0);
  const int extra = P(1, 0.05, 1);
  F({c[0], c[2], c[3], c[1]});
  F({c[0], c[1], c[5], c[4]});
  F({c[1], c[3], c[7], extra, c[5]});
  F({c[3], c[2], c[6], c[7]});
  F({c[2], c[0], c[4], c[6]});
  mh.absDist = 0.1;
  EXPECT_EQ(Cap(), 0);
  const std::vector<Face> faces = Faces();
  ASSERT_EQ(faces.size(), 5u);
  for (const Face& f : faces) EXPECT_EQ(f.ids.size(), 4u);
  EXPECT_EQ(OpenDirectedEdges(), 4);
}

TEST_F(HoleCapTest, PlanarMergesTheCapIntoItsPlanes) {
  struct Case {
    const char* what;
    std::vector<V3> outline;
    int preferred;
    std::size_t polygons;
  } cases[] = {
      {"a bent square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.3}, {0, 1, 0}}, 0, 2},
      // Folded along x = 1: the ears that keep to a half make two quads.
      {"a folded hexagon", {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {2, 1, 1}, {1, 1, 0}, {0, 1, 0}}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    options->CapPolyType = 1;
    options->CapPreferredAngle = c.preferred;
    Prism(c.outline, 1);
    EXPECT_EQ(Cap(), 0);
    const std::vector<Face> cap = Added();
    EXPECT_EQ(cap.size(), c.polygons);
    EXPECT_EQ(OpenDirectedEdges(), 0);
  }
}

TEST_F(HoleCapTest, MinAndMaxChooseDifferentFirstEars) {
  std::vector<std::set<std::set<modeler::Id>>> caps;
  for (int preferred : {0, 1}) {
    SCOPED_TRACE(preferred);
    Fresh();
    options->CapPolyType = 0;
    options->CapPreferredAngle = preferred;
    WarpedSquare();
    EXPECT_EQ(Cap(), 0);
    std::set<std::set<modeler::Id>> tris;
    for (const Face& f : Added()) tris.insert(std::set<modeler::Id>(f.ids.begin(), f.ids.end()));
    EXPECT_EQ(tris.size(), 2u);
    caps.push_back(tris);
  }
  // The two cut the square along different diagonals.
  EXPECT_NE(caps[0], caps[1]);
}

TEST_F(HoleCapTest, TimeLimitEndsTheSearchAfterAStartThatDidNotFinishAtOnce) {
  // A 2 x 2 cell hole in a torus with "Maximum Angle" 1.6: six intervals,
  // most of whose starts go on past their first interval.
  options->CapMaxAngle = 1.6;
  options->CapPolyType = 0;
  struct Case {
    double limit;
    double (*clock)();
    bool allStarts;
  } cases[] = {{0.0, &StoppedClock, true}, {0.0, &RunningClock, false}, {1e9, &RunningClock, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    Fresh();
    options->CapTimeLimit = c.limit;
    capClock = c.clock;
    Torus(8, 6, {{1, 1}, {2, 1}, {1, 2}, {2, 2}});
    Cap();
    ASSERT_EQ(capStats.intervals, 6);
    if (c.allStarts) {
      EXPECT_EQ(capStats.starts, 6);
      EXPECT_GT(capStats.startsNotAtOnce, 1);
    } else {
      EXPECT_EQ(capStats.startsNotAtOnce, 1);
      EXPECT_LT(capStats.starts, 6);
    }
  }
}

TEST_F(HoleCapTest, CapClockTicks) {
  // The budget is in seconds whatever the clock's rate: five seconds are
  // five seconds at a thousand ticks a second and at a million.
  EXPECT_DOUBLE_EQ(capSecondsFromTicks(5000, 1000), 5.0);
  EXPECT_DOUBLE_EQ(capSecondsFromTicks(5000000, 1000000), 5.0);
  EXPECT_EQ(capSecondsFromTicks(5000, 0), 0.0);
  const double now = capClock();
  const double ticks = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
  EXPECT_NEAR(now, ticks, 1.0);
}

TEST_F(HoleCapTest, CapNonFiniteCorner) {
  // A figure eight, split by the merge into two lobes, whose left lobe then
  // has a corner that is not a number: that lobe stays open, the other is
  // capped.
  Prism({{0, 0, 0}, {2, 0, 0}, {2.5, 0.99, 0}, {3, 0, 0}, {5, 0, 0}, {5, 2, 0}, {3, 2, 0}, {3, 1, 0}, {2, 1, 0},
         {2, 2, 0}, {0, 2, 0}},
        1);
  Load();
  options->CapMergeHole = 1;
  mh.absDist = 0.1;
  FindAndMerge();
  ASSERT_EQ(mh.holePolCount, 2);
  for (int k = 0; k < mh.mergedCount; ++k)
    if (mh.mergedPos[k] == V3(0, 2, 0)) mh.mergedPos[k].z = std::numeric_limits<double>::quiet_NaN();
  st_CapHoleTool tool{};
  tool.mh = &mh;
  EXPECT_EQ(capHole(&tool), 1);
  End();
  const std::vector<Face> cap = Added();
  ASSERT_EQ(cap.size(), 1u);
  for (const V3& p : cap[0].pos) EXPECT_GE(p.x, 2.5) << "the right lobe";
  EXPECT_GT(Area(cap[0]), 2.0);
}

TEST_F(HoleCapTest, CrossingTests) {
  // A planar ring (0,0) (4,0) (4,4) v (0,4) with every edge normal up; the
  // ear at (0,0) has the diagonal (4,0)-(0,4).
  struct Case {
    V3 v;
    int open, outline;
  } cases[] = {
      {{3, 3, 0}, 1, 1},  // v beyond the diagonal: no crossing
      {{2, 1, 0}, 0, 0},  // v short of it: the outline crosses the diagonal
      {{2, 2, 0}, 1, 0},  // v on it: only the outline test counts a touch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v.y);
    st_MH h{};
    std::vector<V3> pos = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, c.v, {0, 4, 0}};
    std::vector<int> list = {0, 1, 2, 3, 4};
    std::vector<V3> nrm(5, V3(0, 0, 1));
    int size = 5;
    int* lists[1] = {list.data()};
    V3* nrms[1] = {nrm.data()};
    h.mergedPos = pos.data();
    h.mergedCount = 5;
    h.holePolCount = 1;
    h.holePolSize = &size;
    h.holePolPnts = lists;
    h.holePolEdgeNrm = nrms;
    st_CAPCTX ctx{};
    int N = 0;
    st_TRIANGLE* ring = allocT(ctx, h, &N, 0);
    ASSERT_EQ(N, 5);
    ASSERT_EQ(ring->corner, 0);
    ASSERT_TRUE(ring->valid);
    EXPECT_EQ(intersectT(ctx, ring, N), c.open);
    EXPECT_EQ(ring->noCross, c.open);
    EXPECT_EQ(intersectTtoFirst(ctx, ring), c.outline);
    freeT(ring, N);
  }
}

TEST(HoleCapJoin, JoinFaceNpolByTheEdgesShared) {
  // The polygon 10 11 12 13 14 15 and a face (a, b, c) at position 2
  // (a = 12), running against it.
  struct Case {
    const char* what;
    std::vector<int> polygon;
    int a, b, c, p;
    int joined;
    std::vector<int> after;
  } cases[] = {
      {"no shared edge", {10, 11, 12, 13, 14, 15}, 12, 20, 21, 2, 0, {10, 11, 12, 13, 14, 15}},
      {"one forward: b goes in after a", {10, 11, 12, 13, 14, 15}, 12, 20, 13, 2, 1, {10, 11, 12, 20, 13, 14, 15}},
      {"one backward: c goes in before a", {10, 11, 12, 13, 14, 15}, 12, 11, 20, 2, 1, {10, 11, 20, 12, 13, 14, 15}},
      {"two forward: the notch at c goes", {10, 11, 12, 13, 14, 15}, 12, 14, 13, 2, 1, {10, 11, 12, 14, 15}},
      {"two backward: the notch at b goes", {10, 11, 12, 13, 14, 15}, 12, 11, 10, 2, 1, {10, 12, 13, 14, 15}},
      {"one each way: a goes", {10, 11, 12, 13, 14, 15}, 12, 11, 13, 2, 1, {10, 11, 13, 14, 15}},
      {"three: the face closes a triangle", {10, 11, 12, 14, 13, 12, 15}, 12, 13, 14, 2, 1, {10, 11, 12, 15}},
      {"three, but too few points would be left", {12, 14, 13}, 12, 13, 14, 0, 0, {12, 14, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> poly = c.polygon;
    poly.resize(poly.size() + 1);
    int n = static_cast<int>(c.polygon.size());
    EXPECT_EQ(joinFaceNpol(poly.data(), &n, c.a, c.b, c.c, c.p), c.joined);
    EXPECT_EQ(std::vector<int>(poly.begin(), poly.begin() + n), c.after);
  }
}

TEST_F(HoleCapTest, CappedHolesAreClosedWithNMinusTwoTriangles) {
  struct Case {
    const char* what;
    int kind;  // 0 ring in a torus, 1 saddle, 2 crown, 3 figure eight
    int n;
  } cases[] = {
      {"a bent square", 4, 4},          {"torus ring of 2 cells", 0, 2},  {"torus ring of 5 cells", 0, 5},
      {"torus ring of 29 cells", 0, 29}, {"saddle of 6", 1, 6},           {"saddle of 12", 1, 12},
      {"saddle of 60", 1, 60},          {"crown of 10", 2, 10},           {"crown of 40", 2, 40},
      {"figure eight", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    options->CapPolyType = 0;
    options->CapMergeHole = 1;
    if (c.kind == 0) {
      std::set<std::pair<int, int>> skip;
      for (int i = 0; i < c.n; ++i) skip.insert({i, 0});
      Torus(c.n + 3, 6, skip);
    } else if (c.kind == 3) {
      // Flat at the waist, where the spike is stuck; warped elsewhere.
      Prism({{0, 0, 0}, {2, 0, 0}, {2.5, 0.99, 0}, {3, 0, 0}, {5, 0, 0.4}, {5, 2, 0}, {3, 2, 0.3}, {3, 1, 0},
             {2, 1, 0}, {2, 2, 0}, {0, 2, 0.5}},
            1);
      mh.absDist = 0.1;
    } else if (c.kind == 4) {
      WarpedSquare();
    } else {
      std::vector<V3> o;
      for (int i = 0; i < c.n; ++i) {
        const double t = 2 * M_PI * i / c.n;
        // Crown teeth steeper than this leave no ears that chain.
        const double z = c.kind == 1 ? 0.5 * std::sin(2 * t) : (i % 2 ? 0.1 : 0.0);
        o.push_back({2 * std::cos(t), 2 * std::sin(t), z});
      }
      Prism(o, 2);
    }
    EXPECT_EQ(Cap(), 0);
    int expected = 0;
    for (int j = 0; j < mh.holePolCount; ++j) expected += mh.holePolSize[j] - 2;
    if (c.kind == 3) {
      EXPECT_EQ(mh.holePolCount, 2);
    }
    const std::vector<Face> cap = Added();
    int triangles = 0;
    for (const Face& f : cap) {
      triangles += f.ids.size() == 3;
      EXPECT_GT(Area(f), 1e-9);
    }
    EXPECT_EQ(triangles, expected);
    EXPECT_EQ(cap.size(), static_cast<std::size_t>(expected));
    EXPECT_EQ(OpenDirectedEdges(), 0) << "the hole's edges are closed";
  }
}

}  // namespace
