// The hole finder on meshes of the headless host: the open-edge test, the
// loop search with its forks, dead ends and path limit, and the helpers.

#include "tools/measure/HoleFind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "tools/measure/HoleHost_testutil.h"

namespace {

class HoleFindTest : public HoleHostTest {
 protected:
  // The hole the finder answers, as layer point indices.
  std::vector<int> Find() {
    int n = -1;
    int* pts = findHole(&n);
    std::vector<int> out(pts, pts + n);
    std::free(pts);
    return out;
  }
  // A chain of one path on open edge e, entered at its start.
  static st_Cesta* StartAt(int e) {
    int edge = e, pnt = openEdges.start[e];
    st_Cesta start{};
    start.edges = &edge;
    start.pnts = &pnt;
    start.count = 1;
    return copycesta(&start, nullptr);
  }
  // Every pair of consecutive hole points (the last to the first too) is an
  // open edge.
  void ExpectLoopOfOpenEdges(const std::vector<int>& loop) {
    std::set<std::pair<int, int>> open;
    for (int e = 0; e < openEdges.count; ++e) {
      open.insert({openEdges.start[e], openEdges.end[e]});
      open.insert({openEdges.end[e], openEdges.start[e]});
    }
    for (std::size_t k = 0; k < loop.size(); ++k)
      EXPECT_TRUE(open.count({loop[k], loop[(k + 1) % loop.size()]})) << k;
    EXPECT_EQ(std::set<int>(loop.begin(), loop.end()).size(), loop.size()) << "a point repeats";
  }
  // The double-sided triangle a, b, c with a fin a, b, x on its edge a-b:
  // a-b is used by three polygons, and the fin's two other edges form the
  // only open chain, which ends at a and at b.
  void Fin() {
    a = P(0, 0, 0);
    b = P(1, 0, 0);
    const int c = P(0, 1, 0);
    x = P(0.5, 0, 1);
    F({c, a, b});
    F({b, a, c});
    F({a, b, x});
    Load();
  }
  int a = -1, b = -1, x = -1;
};

TEST_F(HoleFindTest, SquareHoleClosesAtItsFirstPoint) {
  Torus(6, 4, {{2, 1}});
  Load();
  Begin();
  const std::vector<int> loop = Find();
  EXPECT_EQ(openEdges.count, 4);
  ASSERT_EQ(loop.size(), 4u);
  ExpectLoopOfOpenEdges(loop);
  // Every hole point has two open edges: the first start closes at once.
  for (int p : loop) EXPECT_EQ(openEdges.pntEdgeCount[p], 2);
  st_Cesta* chain = StartAt(0);
  int paths = 1;
  const st_Cesta* last = solvecesta(chain, &paths);
  EXPECT_EQ(last, chain);
  EXPECT_EQ(chain->state, 1);
  EXPECT_EQ(chain->count, 4);
  EXPECT_EQ(paths, 1);
  freecesta(chain);
}

TEST_F(HoleFindTest, TwoHolesSharingAPointGiveTheShorterLoop) {
  // Cells (1,1) and (2,1) make a six-point hole, cell (3,2) a square one;
  // they share the corner (3,2), which has four open edges.
  for (bool squareFirst : {false, true}) {
    SCOPED_TRACE(squareFirst);
    Fresh();
    Torus(8, 6, {{1, 1}, {2, 1}, {3, 2}});
    if (squareFirst) {
      // The square's neighbours first, so that the first start edge is on it.
      modeler::Layer& l = Layer(scene);
      std::stable_partition(l.polygons.begin(), l.polygons.end(), [&](const modeler::Polygon& p) {
        for (modeler::Id v : p.points)
          if (v == l.points[static_cast<std::size_t>(4 * 6 + 3)].id) return true;
        return false;
      });
    }
    Load();
    Begin();
    const std::vector<int> loop = Find();
    EXPECT_EQ(openEdges.count, 10);
    EXPECT_EQ(openEdges.pntEdgeCount[3 * 6 + 2], 4);
    ASSERT_EQ(loop.size(), 4u);
    ExpectLoopOfOpenEdges(loop);
    EXPECT_TRUE(std::set<int>(loop.begin(), loop.end()).count(4 * 6 + 3)) << "the square's far corner";
  }
}

TEST_F(HoleFindTest, OpenEdgesWithoutALoopGiveNoHoleAndStay) {
  Fin();
  Begin();
  int n = -1;
  EXPECT_EQ(findHole(&n), nullptr);
  EXPECT_EQ(n, 0);
  // The tables stay for the tool's message and drawing.
  ASSERT_EQ(openEdges.count, 2);
  EXPECT_EQ(openEdges.pntEdgeCount[a], 1);
  EXPECT_EQ(openEdges.pntEdgeCount[b], 1);
  EXPECT_EQ(openEdges.pntEdgeCount[x], 2);
}

TEST_F(HoleFindTest, AnEdgeOfThreePolygonsIsNotOpen) {
  Fin();
  Begin();
  AllocEdges();
  for (int e = 0; e < openEdges.count; ++e) {
    const std::set<int> ends = {openEdges.start[e], openEdges.end[e]};
    EXPECT_NE(ends, (std::set<int>{a, b}));
    EXPECT_TRUE(ends.count(x)) << "only the fin's free edges are open";
  }
}

TEST_F(HoleFindTest, ClosedMeshHasNoOpenEdgeAndNoHole) {
  Box();
  Load();
  Begin();
  int n = -1;
  EXPECT_EQ(findHole(&n), nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(openEdges.count, 0);
  EXPECT_TRUE(checkPolygonsOKforFindHole());
}

TEST_F(HoleFindTest, PathLimitEndsTheSearchOnADenseFanOfBranchPoints) {
  // A checkerboard of holes: every point is a corner of two holes and has
  // four open edges, so a path forks at every step.
  std::set<std::pair<int, int>> skip;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j)
      if ((i + j) % 2) skip.insert({i, j});
  Torus(8, 8, skip);
  Load();
  Begin();
  AllocEdges();
  for (int p = 0; p < 64; ++p) ASSERT_EQ(openEdges.pntEdgeCount[p], 4);
  st_Cesta* chain = StartAt(0);
  int paths = 1;
  solvecesta(chain, &paths);
  EXPECT_EQ(paths, kCestaLimit);
  int inChain = 0, givenUp = 0;
  for (const st_Cesta* c = chain; c; c = c->next) {
    ++inChain;
    givenUp += c->state == 3;
  }
  EXPECT_EQ(inChain, kCestaLimit);
  EXPECT_GT(givenUp, 0);
  freecesta(chain);
  // The search still answers a square among the paths it kept.
  const std::vector<int> loop = Find();
  ASSERT_EQ(loop.size(), 4u);
  ExpectLoopOfOpenEdges(loop);
}

TEST_F(HoleFindTest, PolygonsUnfitForTheSearch) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> extra;  // over points 8.. of the box
    bool ok;
  } cases[] = {
      {"a closed box", {}, true},
      {"a polygon of two points", {{8, 9}}, false},
      {"a first corner on a straight line", {{9, 10, 11, 8}}, false},
      {"a straight corner later on is fine", {{8, 9, 10, 11}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Box();
    // 8..11, with 8, 9 and 10 on a line.
    P(5, 0, 0);
    P(6, 0, 0);
    P(7, 0, 0);
    P(6, 1, 0);
    for (const auto& f : c.extra) F(f);
    Load();
    Begin();
    EXPECT_EQ(checkPolygonsOKforFindHole(), c.ok);
  }
}

TEST_F(HoleFindTest, LongestEdgeIncludesTheClosingEdge) {
  const int p0 = P(0, 0, 0), p1 = P(1, 0, 0), p2 = P(1, 1, 0), p3 = P(0, 5, 0);
  F({p0, p1, p2, p3});
  Load();
  Begin();
  const int loop[] = {p0, p1, p2, p3};
  EXPECT_DOUBLE_EQ(findLongestEdge(loop, 4), 5.0);
  EXPECT_DOUBLE_EQ(findLongestEdge(loop, 3), std::sqrt(2.0));  // its closing edge p2 -> p0
  const int outside[] = {p0, 99};
  EXPECT_EQ(findLongestEdge(outside, 2), 0.0);
  EXPECT_EQ(findLongestEdge(loop, 1), 0.0);
}

TEST_F(HoleFindTest, ClearNotVolumePolyTakesOutOpenPolygonsInOrder) {
  // A box without its top: the four sides have open edges at once, the
  // bottom only once they are gone, so its place in the order decides.
  for (bool bottomLast : {false, true}) {
    SCOPED_TRACE(bottomLast);
    Fresh();
    Box({1});
    if (bottomLast) {
      modeler::Layer& l = Layer(scene);
      std::rotate(l.polygons.begin(), l.polygons.begin() + 1, l.polygons.end());
    }
    Load();
    Begin();
    st_GCorePolygon* bottom = elements.polID[bottomLast ? 4 : 0];
    st_GCorePolygon** out = nullptr;
    const int n = clearNotVolumePoly(&out, 0);
    EXPECT_EQ(n, bottomLast ? 5 : 4);
    std::set<st_GCorePolygon*> taken(out, out + n);
    EXPECT_EQ(taken.size(), static_cast<std::size_t>(n)) << "each once";
    EXPECT_EQ(taken.count(bottom), bottomLast ? 1u : 0u);
    int left = 0;
    for (int p = 0; p < elements.polCount; ++p) left += elements.polID[p] != nullptr;
    EXPECT_EQ(left, 5 - n);
    // The taken polygons left their points' lists.
    for (int i = 0; i < elements.pntCount; ++i)
      for (int k = 0; k < elements.pntPolCount[i]; ++k)
        EXPECT_NE(elements.polID[elements.pntPol[i][k]], nullptr);
    std::free(out);
  }
}

TEST_F(HoleFindTest, ManyOpenChainsEndWithoutAHole) {
  // Fins side by side: every chain ends at both ends, and each dead end
  // starts the walk again from every free edge, inside the walk that met
  // it: five thousand walks deep but for the bound on nesting.
  for (int k = 0; k < 5000; ++k) {
    const int a0 = P(2 * k, 0, 0), b0 = P(2 * k + 1, 0, 0), c0 = P(2 * k, 1, 0), x0 = P(2 * k + 0.5, 0, 1);
    F({c0, a0, b0});
    F({b0, a0, c0});
    F({a0, b0, x0});
  }
  Load();
  Begin();
  int n = -1;
  EXPECT_EQ(findHole(&n), nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(openEdges.count, 10000);
}

}  // namespace
