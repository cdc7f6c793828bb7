/*
 * Exercises Triangle through its own methods and those it inherits: topology walks, import and
 * export, normals, UV blending, snapping, drawing and ray picking. Most tests share the fixture's
 * right triangle with legs of 4 in the z = 0 plane, and build further triangles from the same
 * point list to get collinear, clockwise or single-point shapes. Drawing goes to a recording
 * viewport, so lines and texts are compared as data. The failure tests also check that outputs
 * keep their starting values.
 */
#include "geometry/surfaces/Triangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/streams/MemBlock.h"
#include "geometry/RecordingViewport_test.h"
#include "geometry/curves/RecordBytes_test.h"
#include "geometry/surfaces/CornerSurface_test.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/SurFoot.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;
using geom_test::FillPoints;
using geom_test::Rec;
using geom_test::TopEvent;

// The distance in a SurFoot that no hit has filled.
constexpr double kNoFoot = std::numeric_limits<double>::max();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Points 0 to 2 are the corners of the shared triangle. Point 3 lies inside it and point 4 is the
// middle of edge 0, which lets tests form small, flat or degenerate triangles by index alone.
struct Tri : testing::Test {
  Points<double> pts;
  std::unique_ptr<Triangle<double>> t;

  void SetUp() override {
    FillPoints(pts, {V3(0, 0, 0), V3(4, 0, 0), V3(0, 4, 0), V3(1, 1, 0), V3(2, 0, 0)});
    t = std::make_unique<Triangle<double>>(pts, nullptr, Vec3<int>(0, 1, 2));
    t->elemI = 0;
  }
};

TEST_F(Tri, WalksOverCornersEdgesAndBack) {
  PntTopo pt = t->FreshPT();
  std::vector<std::pair<int, int>> seen;
  do {
    seen.emplace_back(pt.edg, pt.pnt);
  } while (t->IterElemEdgPnt(pt));
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}));
  EXPECT_EQ(pt.edg, 0);
  EXPECT_EQ(pt.pnt, 0);
  EXPECT_EQ(pt.ih, 0);

  std::vector<int> edges;
  do {
    edges.push_back(pt.edg);
    EXPECT_EQ(pt.pnt, 0);
  } while (t->IterElemP(pt));
  EXPECT_EQ(edges, (std::vector<int>{0, 1, 2}));

  // Backwards from the start wraps to the last point of the last edge.
  EXPECT_FALSE(t->IterElemEdgPntRev(pt));
  EXPECT_EQ(pt.edg, 2);
  EXPECT_EQ(pt.pnt, 1);
  EXPECT_EQ(t->Pnt(pt), 0);  // corner (2 + 1) mod 3
  EXPECT_TRUE(t->IterElemEdgPntRev(pt));
  EXPECT_EQ(t->Pnt(pt), 2);
}

TEST_F(Tri, RecordEndingInsideTheSecondCornerFails) {
  MemBlock m;
  MemBlockW w(m);
  t->corners.items[2].uv = Interval(0, 0);
  ASSERT_TRUE(t->Export(w));
  // A header of 8 bytes and 12 for each corner: 44 in total, or eleven four-byte integers. The cut
  // record below supplies seven values.
  EXPECT_EQ(geom_test::Bytes(m).size(), 8u + 3 * 12);
  {
    Triangle<double> back(pts);
    MemBlockR r(m);
    ASSERT_TRUE(back.Import(r, 2018.4947));
    EXPECT_TRUE(back.IsEqual(*t));
  }
  // Header, corner 0, then corner 1's point index and UV start only.
  Rec cut = Rec().I(-1).I(-1).I(0).I(-1).I(0).I(1).I(-1);
  MemBlock s;
  cut.Fill(s);
  MemBlockR r(s);
  Triangle<double> back(pts);
  EXPECT_FALSE(back.Import(r, 2018.4947));
  EXPECT_EQ(back.corners.items[0].pnt, -1);  // nothing taken from the bad record
}

TEST_F(Tri, CollinearCornersGiveNoNormalNoSnapNoAlignment) {
  // (0,0,0), (2,0,0) and (4,0,0) lie on one line, so the cross product of two edges is zero and
  // there is no direction to normalize.
  Triangle<double> flat(pts, nullptr, Vec3<int>(0, 4, 1));
  V3 n;
  EXPECT_FALSE(flat.CalcSurfNorm(n));
  Container<EventPick<double>> picks;
  EXPECT_FALSE(flat.CalcSnap(picks, TopEvent(0, 0), 0xF000, 0, 1.0));
  EXPECT_EQ(picks.count, 0);
  EXPECT_FALSE(flat.AlignNorm(V3(0, 0, 1)));
}

TEST_F(Tri, AlignNormFlipsTowardsTheGivenSide) {
  V3 n;
  ASSERT_TRUE(t->CalcSurfNorm(n));
  EXPECT_EQ(n, V3(0, 0, 1));
  // The given side only has to point away from the normal: (0, 0.1, -1) dot (0, 0, 1) is -1, so
  // the triangle flips. Its corners then run over points 0, 2, 1.
  EXPECT_TRUE(t->AlignNorm(V3(0, 0.1, -1)));
  ASSERT_TRUE(t->CalcSurfNorm(n));
  EXPECT_EQ(n, V3(0, 0, -1));
  EXPECT_EQ(t->corners.items[1].pnt, 2);
  EXPECT_TRUE(t->AlignNorm(V3(0, 0, -1)));  // already there: unchanged
  EXPECT_EQ(t->corners.items[1].pnt, 2);
}

TEST_F(Tri, NewPointUvFromTheCorners) {
  // UVs of map 3 on the three corner points.
  const V2 u[3] = {V2(0, 0), V2(1, 0), V2(0, 1)};
  for (int k = 0; k < 3; ++k) {
    // The range must be taken before the Add below, while the count is still the index the new UV
    // will get.
    pts.pnt[k].uv = Interval(pts.uv.count, 1);
    pts.uv.Add(PntUv<double>{3, u[k]}, 4);
  }
  const PntUv<double> c1 = t->CalcNewPntUv(pts.pnt[1].pos, 3);
  EXPECT_EQ(c1.map, 3);
  EXPECT_NEAR(c1.uv.x, 1, 1e-12);
  EXPECT_NEAR(c1.uv.y, 0, 1e-12);
  // The weights of (1, 2) are 0.25, 0.25 and 0.5, so the UV is 0.25 * (1, 0) + 0.5 * (0, 1) =
  // (0.25, 0.5). The height of 5 has no effect.
  const PntUv<double> mid = t->CalcNewPntUv(V3(1, 2, 5), 3);  // off the plane: projected
  EXPECT_NEAR(mid.uv.x, 0.25, 1e-12);
  EXPECT_NEAR(mid.uv.y, 0.5, 1e-12);
  // The corners have UVs in map 3 only, so asking for map 4 finds none.
  const PntUv<double> none = t->CalcNewPntUv(V3(1, 1, 0), 4);
  EXPECT_EQ(none.map, -1);
  EXPECT_EQ(none.uv, V2(0, 0));
}

TEST_F(Tri, SnapAddsEveryCornerInReach) {
  Triangle<double> small(pts, nullptr, Vec3<int>(0, 4, 3));  // (0,0), (2,0), (1,1)
  Container<EventPick<double>> picks;
  // From (1, 0.2) the corners are about 1.02, 1.02 and 0.8 away, all below 1.5. The mask admits
  // other kinds of snap too, yet only the corner picks come back.
  EXPECT_TRUE(small.CalcSnap(picks, TopEvent(1, 0.2), 0xF000, 7, 1.5));
  ASSERT_EQ(picks.count, 3);
  for (int k = 0; k < 3; ++k) {
    const auto* p = static_cast<const PolPick<double>*>(picks.items[k]->GPick());
    EXPECT_EQ(p->item, 7);
    EXPECT_EQ(p->edg, k);
    EXPECT_EQ(p->edgPnt, 0);
  }
  picks.Reset();
  // With a reach of 0.1 only corner 0, which is 0.05 away, is left.
  EXPECT_TRUE(small.CalcSnap(picks, TopEvent(0, 0.05), 0xF000, 7, 0.1));
  EXPECT_EQ(picks.count, 1);
  // The edge end values count: t = 0 at corner 0 when corners are off.
  picks.Reset();
  EXPECT_TRUE(small.CalcSnap(picks, TopEvent(0, 0), 0x4000, 7, 0.01));
  EXPECT_EQ(picks.count, 2);  // edges 0 and 2 meet there
  // The face of a clockwise-projected triangle still takes its inside.
  Triangle<double> cw(pts, nullptr, Vec3<int>(0, 2, 1));
  picks.Reset();
  EXPECT_TRUE(cw.CalcSnap(picks, TopEvent(1, 1), 0x1000, 7, 0.01));
  ASSERT_EQ(picks.count, 1);
  EXPECT_EQ(static_cast<const PolPick<double>*>(picks.items[0]->GPick())->foot, V3(1, 1, 0));
}

TEST_F(Tri, PointInSurfaceOfTheClockwiseCorners) {
  DynamicArray<V2> cw;
  // The order (0,0), (0,4), (4,0) is clockwise, as IsPntInSurface requires.
  for (V2 p : {V2(0, 0), V2(0, 4), V2(4, 0)}) cw.Add(p, 3);
  EXPECT_TRUE(t->IsPntInSurface(cw, V2(1, 1), 0.01));
  // Inside the triangle, but 0.005 from the bottom edge and so within the tolerance of 0.01.
  EXPECT_FALSE(t->IsPntInSurface(cw, V2(1, 0.005), 0.01));
  EXPECT_FALSE(t->IsPntInSurface(cw, V2(5, 5), 0.01));
  EXPECT_FALSE(t->IsPntInSurface(DynamicArray<V2>(), V2(1, 1), 0.01));
}

TEST_F(Tri, DrawsItsEdgesAndALabel) {
  geom_test::RecordingViewport<double> vp;
  t->Draw(vp, 1);
  ASSERT_EQ(vp.lines.size(), 3u);
  EXPECT_EQ(vp.lines[0].a, V3(0, 0, 0));
  EXPECT_EQ(vp.lines[0].b, V3(4, 0, 0));
  // The last edge closes the outline back at corner 0.
  EXPECT_EQ(vp.lines[2].b, V3(0, 0, 0));
  // Edge 1 runs from (4,0,0) to (0,4,0), which puts its middle and the label at (2,2,0).
  t->DrawEdg(vp, EdgTopo{0, 0, 1}, 2, "e1");
  ASSERT_EQ(vp.lines.size(), 4u);
  EXPECT_EQ(vp.lines[3].a, V3(4, 0, 0));
  ASSERT_EQ(vp.texts.size(), 1u);
  EXPECT_EQ(vp.texts[0].text, "e1");
  EXPECT_EQ(vp.texts[0].p, V3(2, 2, 0));  // free view: at the edge middle
  // A null label adds no text.
  t->DrawEdg(vp, EdgTopo{0, 0, 1}, 2, nullptr);
  EXPECT_EQ(vp.texts.size(), 1u);
}

// The triangle (0,0,0), (4,0,0), (0,4,0) against rays from either side,
// near its edges and beside it.
TEST_F(Tri, RayMeetsThePlaneInsideOrTheNearestEdgePoint) {
  // One ray with its expected answer. For a miss, pos and dist are the values of an untouched
  // foot.
  struct Case {
    const char* name;
    V3 origin, dir;
    double tol;
    bool hit;
    V3 pos;
    double dist;
  };
  // Distances are true lengths, whatever the length of dir: the oblique ray covers (3, 4, 12),
  // which is 13, and the one from behind gives 5 although dir has length 2. Near an edge the foot
  // moves onto the edge and the distance is measured to there: (2, 0.05, 10) to (2, 0, 0) is
  // sqrt(100 + 0.0025). At (3, 3) the long edge is about 1.41 away, far beyond the tolerance.
  const Case cases[] = {
      {"inside from the front", V3(1, 1, 10), V3(0, 0, -1), 0.1, true, V3(1, 1, 0), 10},
      {"inside from behind", V3(1, 1, -5), V3(0, 0, 2), 0.1, true, V3(1, 1, 0), 5},
      {"oblique, direction not unit", V3(4, 5, 12), V3(-3, -4, -12), 0.1, true, V3(1, 1, 0), 13},
      {"no tolerance", V3(1, 1, 10), V3(0, 0, -1), 0, true, V3(1, 1, 0), 10},
      {"just inside edge 0", V3(2, 0.05, 10), V3(0, 0, -1), 0.1, true, V3(2, 0, 0), std::sqrt(100.0025)},
      {"just outside the long edge", V3(2.05, 2.05, 10), V3(0, 0, -1), 0.1, true, V3(2, 2, 0),
       std::sqrt(100.005)},
      // Nearest the edge line beyond corner 1: the answer stays on the edge.
      {"beside corner 1", V3(4.05, -0.05, 10), V3(0, 0, -1), 0.1, true, V3(4, 0, 0), std::sqrt(100.005)},
      {"outside, further than tol", V3(3, 3, 10), V3(0, 0, -1), 0.1, false, V3(), kNoFoot},
      {"far outside the bubble", V3(50, 50, 10), V3(0, 0, -1), 0.1, false, V3(), kNoFoot},
      // A pick ray is a half line: what lies behind its origin is not hit.
      {"inside, pointing away", V3(1, 1, 10), V3(0, 0, 1), 0.1, false, V3(), kNoFoot},
      {"just inside edge 0, pointing away", V3(2, 0.05, 10), V3(0, 0, 1), 0.1, false, V3(), kNoFoot},
      {"beside corner 1, pointing away", V3(4.05, -0.05, -3), V3(0, 0, -2), 0.1, false, V3(), kNoFoot},
      {"origin on the triangle", V3(1, 1, 0), V3(0, 0, 1), 0.1, true, V3(1, 1, 0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new foot for each case, so an earlier hit cannot influence a later one.
    SurFoot<double, V3> foot;
    EXPECT_EQ(t->IterateRay(foot, BRay<double>(c.origin, c.dir), c.tol), c.hit);
    EXPECT_NEAR(foot.pos.x, c.pos.x, 1e-12);
    EXPECT_NEAR(foot.pos.y, c.pos.y, 1e-12);
    EXPECT_NEAR(foot.pos.z, c.pos.z, 1e-12);
    if (c.hit) {
      EXPECT_NEAR(foot.dist, c.dist, 1e-12);
    } else {
      EXPECT_EQ(foot.dist, kNoFoot);
    }
  }
}

TEST_F(Tri, RayOnDegenerateTrianglesOrBadInputAnswersFalse) {
  // Collinear corners (0,0,0), (4,0,0), (2,0,0) and three times (1,1,0).
  Triangle<double> flat(pts, nullptr, Vec3<int>(0, 1, 4));
  Triangle<double> dot(pts, nullptr, Vec3<int>(3, 3, 3));
  // Shared by the calls below; the final distance checks show that none of the failing calls wrote
  // a hit into it.
  SurFoot<double, V3> foot;
  // Passes 0.5 beside the segment, further than the tolerance of 0.1.
  const BRay<double> down(V3(2, 0.5, 10), V3(0, 0, -1));
  EXPECT_FALSE(flat.IterateRay(foot, down, 0.1));
  // Straight through the segment with no tolerance: no edge is strictly
  // nearer, and there is no plane to meet.
  EXPECT_FALSE(flat.IterateRay(foot, BRay<double>(V3(2, 0, 10), V3(0, 0, -1)), 0));
  // The ray runs straight through the single point and still gets false.
  EXPECT_FALSE(dot.IterateRay(foot, BRay<double>(V3(1, 1, 10), V3(0, 0, -1)), 0.1));

  const BRay<double> bad[] = {
      BRay<double>(V3(kNaN, 1, 10), V3(0, 0, -1)),
      BRay<double>(V3(1, 1, 10), V3(0, kNaN, -1)),
      BRay<double>(V3(1, 1, 10), V3(0, 0, 0)),
      BRay<double>(V3(1, 1, 10), V3(0, 0, std::numeric_limits<double>::infinity())),
  };
  for (const BRay<double>& r : bad) EXPECT_FALSE(t->IterateRay(foot, r, 0.1));
  const BRay<double> good(V3(1, 1, 10), V3(0, 0, -1));
  // This ray hits the triangle with a valid tolerance, so the NaN and negative tolerances alone
  // cause the refusal.
  EXPECT_FALSE(t->IterateRay(foot, good, kNaN));
  EXPECT_FALSE(t->IterateRay(foot, good, -1));
  EXPECT_EQ(foot.dist, kNoFoot);

  Points<double> nanPts;
  FillPoints(nanPts, {V3(0, 0, 0), V3(4, 0, 0), V3(kNaN, 4, 0)});
  Triangle<double> nanTri(nanPts, nullptr, Vec3<int>(0, 1, 2));
  EXPECT_FALSE(nanTri.IterateRay(foot, good, 0.1));
  EXPECT_EQ(foot.dist, kNoFoot);
}

// Covers the float instantiation: the ray starts 3 below the plane and meets it at (1, 2, 0),
// inside because 1 + 2 is less than 4.
TEST(TriFloat, RayMeetsThePlane) {
  Points<float> pts;
  for (Vec3<float> p : {Vec3<float>(0, 0, 0), Vec3<float>(4, 0, 0), Vec3<float>(0, 4, 0)}) pts.AddNewPoint(p, 4);
  Triangle<float> t(pts, nullptr, Vec3<int>(0, 1, 2));
  SurFoot<float, Vec3<float>> foot;
  ASSERT_TRUE(t.IterateRay(foot, BRay<float>(Vec3<float>(1, 2, -3), Vec3<float>(0, 0, 1)), 0.01f));
  EXPECT_FLOAT_EQ(foot.pos.y, 2.0f);
  EXPECT_FLOAT_EQ(foot.dist, 3.0f);
}

TEST_F(Tri, DrawsEachCornerWithItsWeight) {
  geom_test::RecordingViewport<double> vp;
  t->DrawWght(vp, 5);
  const V3 at[] = {V3(0, 0, 0), V3(4, 0, 0), V3(0, 4, 0)};
  ASSERT_EQ(vp.pnts.size(), 3u);
  ASSERT_EQ(vp.textsRight.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(vp.pnts[k].p, at[k]);
    EXPECT_EQ(vp.pnts[k].brush, 1);
    EXPECT_EQ(vp.pnts[k].col, 5);
    EXPECT_EQ(vp.textsRight[k].p, at[k]);
    EXPECT_EQ(vp.textsRight[k].pixels, 20);
    EXPECT_EQ(vp.textsRight[k].text, "1.00");  // KnotDigits() of the double is 2
    EXPECT_EQ(vp.textsRight[k].col, 5);
  }
  // The weights go through the right-hand text call alone, and no edges are drawn.
  EXPECT_TRUE(vp.texts.empty());
  EXPECT_TRUE(vp.lines.empty());
}

}  // namespace
