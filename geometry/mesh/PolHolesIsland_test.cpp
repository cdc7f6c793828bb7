// The joining of holes into one ring over a polygon island's loops.

#include <gtest/gtest.h>

#include <vector>

#include "geometry/mesh/PolHoles.h"
#include "geometry/surfaces/PolygonIsland.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

// An island over its own points: loop 0 the outline, then the holes, as
// rings of positions in z = 0; a position already made is the same point.
struct IslandFixture {
  Points<double> pts;
  PolygonIsland<double> island{pts};

  int PointOf(const V2& p) {
    for (int i = 0; i < pts.pnt.count; ++i)
      if (pts.pnt.items[i].pos.x == p.x && pts.pnt.items[i].pos.y == p.y) return i;
    return pts.AddNewPoint(V3(p.x, p.y, 0), 16);
  }
  void Build(const std::vector<std::vector<V2>>& loops) {
    std::vector<int> idx;
    for (const auto& l : loops)
      for (const V2& p : l) idx.push_back(PointOf(p));
    island.corners.Alloc(static_cast<int>(idx.size()));
    int at = 0;
    for (const auto& l : loops) {
      island.loops.Add(Interval(at, static_cast<int>(l.size())), 4);
      for (std::size_t k = 0; k < l.size(); ++k, ++at)
        island.corners.items[at].AllocCpPnt(pts.pnt.items[idx[at]].pos, idx[at]);
    }
    island.orientation = CwAcw_Acw;
    island.RefreshBox();
  }
  std::vector<int> Join(bool* ok = nullptr) {
    DynamicArray<int> out;
    DynamicArray<HConnect<double>> scratch;
    const bool r = IhToLwPolFnc(out, scratch, island, true, 1e-10);
    if (ok) *ok = r;
    return std::vector<int>(out.begin(), out.end());
  }
};

const std::vector<V2> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST(IslandJoin, WorkedExamplesBridgeAtTheNearestOutlinePoint) {
  // Points 0-3 the outline, 4-7 the hole.
  struct Case {
    const char* name;
    std::vector<V2> hole;
    std::vector<int> ring;
  } cases[] = {
      // Nearest to O2: O0 O1 O2 H0 H1 H2 H3 H0 O2 O3.
      {"bridge at O2", {{8, 8}, {8, 6}, {6, 6}, {6, 8}}, {0, 1, 2, 4, 5, 6, 7, 4, 2, 3}},
      // Nearest to O0: O0 O1 O2 O3 O0 H0 H1 H2 H3 H0.
      {"bridge at O0", {{2, 2}, {2, 4}, {4, 4}, {4, 2}}, {0, 1, 2, 3, 0, 4, 5, 6, 7, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IslandFixture f;
    f.Build({kSquare, c.hole});
    bool ok = false;
    EXPECT_EQ(f.Join(&ok), c.ring);
    EXPECT_TRUE(ok);
  }
}

TEST(IslandJoin, WithoutHolesTheOutlineStaysAsItIs) {
  IslandFixture f;
  f.Build({{{0, 0}, {10, 0}, {10, 10}, {5, 12}, {0, 10}}});
  EXPECT_EQ(f.Join(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(IslandJoin, AHoleTouchingTheOutlineIsJoinedWithoutRepeatingThePoint) {
  // The hole's first point is the outline's O2 itself.
  IslandFixture f;
  f.Build({kSquare, {{10, 10}, {8, 6}, {6, 8}}});
  const std::vector<int> ring = f.Join();
  EXPECT_EQ(ring, (std::vector<int>{0, 1, 2, 4, 5, 2, 3}));
  // Point 2 stands twice: once entering the hole, once leaving it; no
  // bridge edge of zero length repeats it.
  for (std::size_t k = 0; k < ring.size(); ++k) EXPECT_NE(ring[k], ring[(k + 1) % ring.size()]) << k;
}

TEST(IslandJoin, AHoleBehindAnotherIsBridgedFromTheBridgedHole) {
  // A long wall of a hole shields the small hole behind it from every
  // outline point but the far side; the search must reach it across the
  // first hole.
  IslandFixture f;
  f.Build({{{0, 0}, {20, 0}, {20, 10}, {0, 10}},
           {{1, 1}, {1, 9}, {19, 9}, {19, 8.5}, {1.5, 8.5}, {1.5, 1.5}, {19, 1.5}, {19, 1}},
           {{5, 4}, {5, 6}, {7, 6}, {7, 4}}});
  bool ok = false;
  const std::vector<int> ring = f.Join(&ok);
  EXPECT_TRUE(ok);
  // Every point of both holes is in the ring.
  for (int p = 4; p < f.pts.pnt.count; ++p)
    EXPECT_NE(std::find(ring.begin(), ring.end(), p), ring.end()) << p;
}

TEST(IslandJoin, DegenerateIslandsAnswerWithTheOutline) {
  // A collinear outline has no plane: its holes are left out.
  IslandFixture f;
  f.Build({{{0, 0}, {5, 0}, {10, 0}}, {{2, 0}, {3, 0}, {4, 0}}});
  bool ok = true;
  EXPECT_EQ(f.Join(&ok), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(ok);
  // A loop run outside the corner array takes no part.
  IslandFixture g;
  g.Build({kSquare, {{8, 8}, {8, 6}, {6, 6}}});
  g.island.loops.items[1] = Interval(5, 9);
  EXPECT_EQ(g.Join(&ok), (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
