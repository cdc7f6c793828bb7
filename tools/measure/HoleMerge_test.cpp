// The hole merge on meshes of the headless host: welding, sticking points
// onto edges, the neighbours' edge normals and vote, the neighbour repair
// and what the mesh holds afterwards.

#include "tools/measure/HoleMerge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <vector>

#include "tools/measure/HoleHost_testutil.h"

namespace {

using V3 = Vec3<double>;

class HoleMergeTest : public HoleHostTest {
 protected:
  // A box without its top (face 1) whose +x side has a fifth point on its
  // top edge, `gap` from the corner (1, 0, 1): a five-point hole.
  void BoxWithNearPoint(double gap) {
    int c[8];
    for (int k = 0; k < 8; ++k) c[k] = P(k & 1 ? 1 : 0, k & 2 ? 1 : 0, k & 4 ? 1 : 0);
    const int extra = P(1, gap, 1);
    F({c[0], c[2], c[3], c[1]});
    F({c[0], c[1], c[5], c[4]});
    F({c[1], c[3], c[7], extra, c[5]});
    F({c[3], c[2], c[6], c[7]});
    F({c[2], c[0], c[4], c[6]});
    Load();
  }
  // The hole polygon j as positions.
  std::vector<V3> HolePolygon(int j) const {
    std::vector<V3> out;
    for (int k = 0; k < mh.holePolSize[j]; ++k) out.push_back(mh.mergedPos[mh.holePolPnts[j][k]]);
    return out;
  }
  void Merge(double absDist, bool mergeOn = true) {
    options->CapMergeHole = mergeOn ? 1 : 0;
    mh.absDist = absDist;
    FindAndMerge();
  }
};

TEST_F(HoleMergeTest, MergeOffWeldsAndSticksNothing) {
  BoxWithNearPoint(0.001);
  Merge(0.1, false);
  ASSERT_EQ(mh.holePntCount, 5);
  ASSERT_EQ(mh.holePolCount, 1);
  EXPECT_EQ(mh.holePolSize[0], 5);
  EXPECT_EQ(mh.mergedCount, 5);
  EXPECT_EQ(mh.unpairedCount, 0);
  // The merged points are the hole points themselves, in loop order.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(mh.mergedIds[i], elements.pntID[mh.holePnts[i]]);
  EXPECT_DOUBLE_EQ(mh.refLength, 1.0);
  End();
  EXPECT_EQ(LivePoints(), 9);
  EXPECT_EQ(Faces().size(), 5u);
}

TEST_F(HoleMergeTest, WeldTakesTheFirstPointsPositionAndCountsTheUnpaired) {
  BoxWithNearPoint(0.05);
  Merge(0.1);
  ASSERT_EQ(mh.holePntCount, 5);
  ASSERT_EQ(mh.holePolCount, 1);
  EXPECT_EQ(mh.holePolSize[0], 4);
  EXPECT_EQ(mh.unpairedCount, 1);
  EXPECT_EQ(mh.mergedCount, 4);
  // The new point stands where the first of the two in loop order stood.
  const std::vector<V3> loop = HolePositions();
  const V3 near(1, 0.05, 1), corner(1, 0, 1);
  const auto first = std::find_if(loop.begin(), loop.end(), [&](const V3& p) { return p == near || p == corner; });
  ASSERT_NE(first, loop.end());
  int atFirst = 0, atOther = 0;
  for (int k = 0; k < mh.mergedCount; ++k) {
    atFirst += mh.mergedPos[k] == *first;
    atOther += mh.mergedPos[k] == (*first == near ? corner : near);
  }
  EXPECT_EQ(atFirst, 1);
  EXPECT_EQ(atOther, 0);
  End();
  EXPECT_EQ(LivePoints(), 8);
  // The pentagon became a quad over the welded point; nothing was lost.
  std::vector<Face> faces = Faces();
  ASSERT_EQ(faces.size(), 5u);
  for (const Face& f : faces) {
    EXPECT_EQ(f.ids.size(), 4u);
    EXPECT_GT(Area(f), 0.5);
  }
}

TEST_F(HoleMergeTest, MergeKeepsUnweldedPoints) {
  // Three cells in a row make an eight-point hole; one rim point is moved
  // 0.05 from its neighbour, and only those two are welded.
  Torus(12, 6, {{0, 0}, {1, 0}, {2, 0}});
  modeler::Point& moved = Layer(scene).points[1 * 6 + 0];
  const modeler::Point& to = Layer(scene).points[0];
  for (int k = 0; k < 3; ++k) moved.pos[k] = to.pos[k] + (k == 2 ? 0.05 : 0.0);
  const std::size_t faces = Layer(scene).polygons.size();
  Load();
  Merge(0.1);
  ASSERT_EQ(mh.holePntCount, 8);
  ASSERT_EQ(mh.holePolCount, 1);
  EXPECT_EQ(mh.holePolSize[0], 7);
  End();
  // Every neighbour is back, over the six unwelded points and the new one.
  std::vector<Face> after = Faces();
  EXPECT_EQ(after.size(), faces);
  for (const Face& f : after) EXPECT_GT(Area(f), 1e-3);
  EXPECT_EQ(LivePoints(), 12 * 6 - 1);
  EXPECT_EQ(OpenDirectedEdges(), 7);
}

TEST_F(HoleMergeTest, FigureEightSplitsIntoTwoHolePolygons) {
  // A spike of the lower outline reaches 0.01 below the upper one at the
  // waist; the weld distance 0.1 sticks it onto that edge.
  const std::vector<V3> outline = {{0, 0, 0}, {2, 0, 0}, {2.5, 0.99, 0}, {3, 0, 0}, {5, 0, 0}, {5, 2, 0},
                                   {3, 2, 0}, {3, 1, 0}, {2, 1, 0},    {2, 2, 0}, {0, 2, 0}};
  Prism(outline, 1);
  Load();
  Merge(0.1);
  ASSERT_EQ(mh.holePntCount, 11);
  ASSERT_EQ(mh.holePolCount, 2);
  EXPECT_EQ(mh.holePolSize[0] + mh.holePolSize[1], 12) << "the waist point is in both";
  for (int j = 0; j < 2; ++j) {
    const std::vector<V3> pol = HolePolygon(j);
    EXPECT_EQ(std::count(pol.begin(), pol.end(), V3(2.5, 0.99, 0)), 1) << j;
  }
  End();
  // The side under the upper edge holds the stuck point now.
  bool stuck = false;
  for (const Face& f : Faces())
    if (std::count(f.pos.begin(), f.pos.end(), V3(2.5, 0.99, 0)) && std::count(f.pos.begin(), f.pos.end(), V3(2, 1, 0)))
      stuck = true;
  EXPECT_TRUE(stuck);
}

TEST_F(HoleMergeTest, EdgeNormalsFaceAsTheNeighboursAndTheVoteTurnsTheLoop) {
  Box({1});
  Load();
  Merge(0);
  ASSERT_EQ(mh.holePolCount, 1);
  ASSERT_EQ(mh.holePolSize[0], 4);
  // The finder walks the rim as the sides run it; the vote turned the hole
  // polygon behind its first point.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(mh.holePolPnts[0][k], (4 - k) % 4) << k;
  const std::vector<V3> pol = HolePolygon(0);
  End();
  const std::vector<Face> faces = Faces();
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const V3 a = pol[k], b = pol[(k + 1) % 4];
    // The side across edge k runs it the other way, and its normal is the
    // edge's.
    const Face* side = nullptr;
    for (const Face& f : faces)
      for (std::size_t i = 0; i < f.pos.size(); ++i)
        if (f.pos[i] == b && f.pos[(i + 1) % f.pos.size()] == a) side = &f;
    ASSERT_NE(side, nullptr);
    V3 n = AreaVector(*side);
    n.Normalize();
    const V3 e = mh.holePolEdgeNrm[0][k];
    EXPECT_NEAR((e - n).Len(), 0.0, 1e-12) << e.x << " " << e.y << " " << e.z;
    EXPECT_NEAR(e.z, 0.0, 1e-12) << "a side, not the bottom";
  }
}

TEST_F(HoleMergeTest, ConcaveNeighbourFacesAsItRunsThoughItsFirstCornerIsReflex) {
  // A 2 x 2 x 1 box whose top is an L-shaped polygon and the open square
  // (1..2, 1..2) beside it; the L starts at its reflex corner (1, 1, 1),
  // whose own corner normal points down.
  const int b00 = P(0, 0, 0), b20 = P(2, 0, 0), b22 = P(2, 2, 0), b02 = P(0, 2, 0);
  const int t00 = P(0, 0, 1), t20 = P(2, 0, 1), t21 = P(2, 1, 1), t22 = P(2, 2, 1);
  const int t12 = P(1, 2, 1), t02 = P(0, 2, 1), t11 = P(1, 1, 1);
  F({b00, b02, b22, b20});
  F({b00, b20, t20, t00});
  F({b20, b22, t22, t21, t20});
  F({b22, b02, t02, t12, t22});
  F({b02, b00, t00, t02});
  F({t11, t12, t02, t00, t20, t21});
  Load();
  Merge(0);
  ASSERT_EQ(mh.holePolCount, 1);
  ASSERT_EQ(mh.holePolSize[0], 4);
  int up = 0;
  for (int k = 0; k < 4; ++k) {
    const V3 e = mh.holePolEdgeNrm[0][k];
    EXPECT_NEAR(e.Len(), 1.0, 1e-12) << k;
    EXPECT_GT(e.z, -0.5) << k;
    up += e.z > 0.5;
  }
  EXPECT_EQ(up, 2) << "the L's two edges";
  End();
  // The L was added back facing up, and only the square is open.
  EXPECT_EQ(OpenDirectedEdges(), 4);
  int ls = 0;
  for (const Face& f : Faces())
    if (f.ids.size() == 6) {
      ++ls;
      EXPECT_GT(AreaVector(f).z, 0.0);
    }
  EXPECT_EQ(ls, 1);
}

TEST_F(HoleMergeTest, MajoritySurfaceOfTheNeighbours) {
  const std::vector<V3> triangle = {{0, 0, 0}, {2, 0, 0}, {1, 2, 0}};
  Prism(triangle, 1, {"Stone", "Wood", "Wood"});
  Load();
  Merge(0);
  EXPECT_STREQ(mh.majoritySurface, "Wood");
  End();
  int wood = 0, stone = 0;
  for (const Face& f : Faces()) {
    wood += f.surface == "Wood";
    stone += f.surface == "Stone";
  }
  EXPECT_EQ(wood, 2);
  EXPECT_EQ(stone, 1);
}

TEST_F(HoleMergeTest, MergeFailedReAddKeepsNeighbour) {
  // The +x side has a fifth point that is not a number: its repaired form
  // cannot be added, so it goes back as it was read.
  int c[8];
  for (int k = 0; k < 8; ++k) c[k] = P(k & 1 ? 1 : 0, k & 2 ? 1 : 0, k & 4 ? 1 : 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const int bad = P(1, 0.5, nan);
  F({c[0], c[2], c[3], bad, c[1]});
  F({c[0], c[1], c[5], c[4]});
  F({c[1], bad, c[3], c[7], c[5]}, "Metal");
  F({c[3], c[2], c[6], c[7]});
  F({c[2], c[0], c[4], c[6]});
  Layer(scene).polygons[2].tags = std::map<std::uint32_t, std::string>{{SDK_ID4('C', 'O', 'L', 'R'), "Red"}};
  const std::vector<modeler::Id> read(Layer(scene).polygons[2].points.begin(), Layer(scene).polygons[2].points.end());
  Load();
  Merge(0);
  End();
  const std::vector<Face> faces = Faces();
  EXPECT_EQ(faces.size(), 5u);
  int found = 0;
  for (const Face& f : faces)
    if (f.ids == read) {
      ++found;
      EXPECT_EQ(f.surface, "Metal");
      EXPECT_EQ(f.tags.at(SDK_ID4('C', 'O', 'L', 'R')), "Red");
    }
  EXPECT_EQ(found, 1);
}

TEST_F(HoleMergeTest, NeighboursKeepTheirTags) {
  Box({1});
  for (modeler::Polygon& p : Layer(scene).polygons)
    p.tags = std::map<std::uint32_t, std::string>{{SDK_ID4('C', 'O', 'L', 'R'), "Blue"}};
  Load();
  Merge(0);
  End();
  const std::vector<Face> faces = Faces();
  ASSERT_EQ(faces.size(), 5u);
  for (const Face& f : faces) EXPECT_EQ(f.tags.count(SDK_ID4('C', 'O', 'L', 'R')), 1u);
}

TEST_F(HoleMergeTest, IndicesOutsideTheArraysEndTheStage) {
  Box({1});
  Load();
  Begin();
  int n = 0;
  mh.holePnts = findHole(&n);
  ASSERT_EQ(n, 4);
  mh.holePnts[2] = elements.pntCount + 7;
  mh.holePntCount = n;
  EXPECT_EQ(mergehole(&mh), 0);
  EXPECT_EQ(mh.holePolCount, 0);
  mh.holePnts[2] = mh.holePnts[1];
  int& listed = elements.pntPol[mh.holePnts[0]][0];
  const int saved = listed;
  listed = elements.polCount;
  EXPECT_EQ(mergehole(&mh), 0);
  listed = saved;
  End();
  EXPECT_EQ(Faces().size(), 5u);
  EXPECT_EQ(LivePoints(), 8);
}

TEST(HoleMergeHelpers, EdgeAndNeighbourLists) {
  st_NEDG* edges = static_cast<st_NEDG*>(std::calloc(2, sizeof(st_NEDG)));
  edges[0] = {0, 1};
  edges[1] = {1, 0};
  edges = includeitempNedg(edges, 2, 2, 1, 1);
  EXPECT_EQ(edges[0].end, 1);
  EXPECT_EQ(edges[1].start, 2);
  EXPECT_EQ(edges[2].start, 1);
  std::free(edges);

  // Ids are only compared: any distinct addresses serve.
  int slots[5];
  auto id = [&](int i) { return reinterpret_cast<st_GCoreVertex*>(&slots[i]); };
  st_NPOL nb[2]{};
  for (st_NPOL& p : nb) {
    p.count = 3;
    p.ids = static_cast<st_GCoreVertex**>(std::calloc(3, sizeof(st_GCoreVertex*)));
  }
  nb[0].ids[0] = id(0), nb[0].ids[1] = id(1), nb[0].ids[2] = id(2);
  nb[1].ids[0] = id(2), nb[1].ids[1] = id(3), nb[1].ids[2] = id(0);
  // The pair (0, 2) closes the first neighbour: the id goes at its end.
  EXPECT_TRUE(includeNpntToEdgOfNpol(nb, 2, id(4), id(0), id(2)));
  ASSERT_EQ(nb[0].count, 4);
  EXPECT_EQ(nb[0].ids[3], id(4));
  EXPECT_EQ(nb[1].count, 3);
  EXPECT_TRUE(includeNpntToEdgOfNpol(nb, 2, id(4), id(3), id(2)));
  EXPECT_EQ(nb[1].ids[1], id(4));
  EXPECT_FALSE(includeNpntToEdgOfNpol(nb, 2, id(4), id(1), id(3)));
  for (st_NPOL& p : nb) std::free(p.ids);

  st_NPNT* pts = static_cast<st_NPNT*>(std::calloc(1, sizeof(st_NPNT)));
  pts[0].polCount = 2;
  pts[0].pols = static_cast<int*>(std::calloc(2, sizeof(int)));
  pts[0].pols[1] = 7;
  pts = additempNpnt(pts, 1, 0);
  EXPECT_NE(pts[1].pols, pts[0].pols);
  EXPECT_EQ(pts[1].pols[1], 7);
  for (int k = 0; k < 2; ++k) std::free(pts[k].pols);
  std::free(pts);

  int block[4] = {1, 2, 0, 0};
  const int more[2] = {8, 9};
  copyBlockArrayInt(block, more, 2, 2);
  EXPECT_EQ(block[3], 9);
}

}  // namespace
