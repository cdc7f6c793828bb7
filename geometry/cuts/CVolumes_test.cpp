#include "geometry/cuts/CVolumes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/cuts/BoxFixture_testutil.h"
#include "geometry/cuts/CRay.h"
#include "geometry/mesh/FakeElements_testutil.h"

using mesh_test::FakeElements;

namespace {

using V3 = Vec3<double>;
constexpr double kTol = 1e-6;

// A box from lo to hi, six quads facing out (face k carries element 100 + k);
// skip leaves one face out, so the box is open.
void AddBox(Polys& s, V3 lo, V3 hi, int skip = -1) { cuts_test::AddTaggedBox(s, lo, hi, 100, skip); }

// A stored choice reaches the booleans as its remainder by 5: unset (-1)
// cuts.
TEST(RtBoolOfStoredMode, WrapsEveryValueIntoTheFiveModes) {
  const int cases[][2] = {{-1, 4}, {0, 0}, {1, 1}, {3, 3}, {4, 4}, {5, 0}, {-6, 4}, {12, 2}};
  for (const auto& c : cases) EXPECT_EQ(RtBoolOfStoredMode(c[0]), c[1]) << c[0];
}

struct BoxVolume : ::testing::Test {
  FakeElements e;
  Polys box{e};
  CVolumes vol;
  void SetUp() override {
    AddBox(box, V3(0, 0, 0), V3(2, 2, 2));
    vol.AddObject(box, false, 4, nullptr);
  }
};

TEST_F(BoxVolume, PointInsideByCrossingCount) {
  struct Case {
    V3 p;
    bool inside;
    const char* why;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {V3(1, 1, 1), true, "segment leaves through the corner shared by three faces"},
      {V3(1, 1, 0.5), true, "segment leaves through an edge shared by two faces"},
      {V3(0.3, 0.7, 1.1), true, "plain crossing of one face"},
      {V3(3, 1, 1), false, "beyond the box, no crossing"},
      {V3(-1, -1, -1), false, "below the minimum corner, two crossings"},
      {V3(1.0 / 6.0, -1, 4.0 / 3.0), false, "segment grazes the edge y=0,z=2 from outside"},
      {V3(nan, 1, 1), false, "not a number"},
  };
  for (const Case& c : cases) EXPECT_EQ(vol.CalcPointInside(0, c.p, kTol), c.inside) << c.why;
}

TEST_F(BoxVolume, FarPointLiesTwiceTheExtentBeyondTheMaximum) {
  // A point just inside the minimum corner: the segment must still reach
  // outside the box, so exactly one face is crossed.
  EXPECT_TRUE(vol.CalcPointInside(0, V3(0.01, 0.02, 0.03), kTol));
  EXPECT_FALSE(vol.CalcPointInside(0, V3(-0.01, 0.02, 0.03), kTol));
}

// A box whose faces are each stored twice: the test segment meets two
// polygons at every place it leaves through, and hits at one place count
// once, so the crossing count is that of the single box.
TEST(CVolumes, FacesStoredTwiceCountAsOneCrossing) {
  FakeElements e;
  Polys twice{e};
  AddBox(twice, V3(0, 0, 0), V3(2, 2, 2));
  AddBox(twice, V3(0, 0, 0), V3(2, 2, 2));
  ASSERT_EQ(twice.pols.count, 12);
  CVolumes vol;
  vol.AddObject(twice, false, 4, nullptr);
  struct Case {
    V3 p;
    bool inside;
  };
  const Case cases[] = {
      {V3(0.3, 0.7, 1.1), true},  // through the top face and its copy
      {V3(1, 1, 0.5), true},      // through an edge: four polygons at one place
      {V3(1, 1, 1), true},        // through a corner
      {V3(-1, -1, -1), false},    // in and out again
      {V3(3, 1, 1), false},
  };
  for (const Case& c : cases) EXPECT_EQ(vol.CalcPointInside(0, c.p, kTol), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
}

TEST(CVolumes, ObjectWithoutPolygonsAndBadIndicesContainNothing) {
  FakeElements e;
  Polys empty{e};
  CVolumes vol;
  vol.AddObject(empty, false, 4, nullptr);
  EXPECT_FALSE(vol.CalcPointInside(0, V3(0, 0, 0), kTol));
  EXPECT_FALSE(vol.CalcPointInside(1, V3(0, 0, 0), kTol));
  EXPECT_FALSE(vol.CalcPointInside(-1, V3(0, 0, 0), kTol));
  vol.CalculateVolumes_bool();
  EXPECT_TRUE(vol.IsObjVolume(0));  // no open edge
  BBox<double> b;
  vol.CalcBox(b);
  EXPECT_FALSE(b.isSet);
}

TEST(CVolumes, ClosedFlagsLocateAndFreeCutObjects) {
  FakeElements e;
  Polys closedBox{e}, openBox{e};
  AddBox(closedBox, V3(0, 0, 0), V3(1, 1, 1));
  AddBox(openBox, V3(5, 0, 0), V3(6, 1, 1), 3);
  CVolumes vol;
  vol.AddObject(closedBox, false, 4, nullptr);
  vol.AddObject(openBox, false, 4, nullptr);
  vol.CalculateVolumes_bool();
  EXPECT_TRUE(vol.IsObjVolume(0));
  EXPECT_FALSE(vol.IsObjVolume(1));

  BBox<double> b;
  vol.CalcBox(b);
  EXPECT_TRUE(b.isSet);
  EXPECT_DOUBLE_EQ(b.min.x, 0);
  EXPECT_DOUBLE_EQ(b.max.x, 6);

  int o = 7, p = 7;
  EXPECT_TRUE(vol.LocateElemPol(o, p, 105));
  EXPECT_EQ(o, 0);
  EXPECT_EQ(p, 5);
  EXPECT_TRUE(vol.LocateElemPol(o, p, 104));
  EXPECT_EQ(o, 0);
  EXPECT_EQ(p, 4);
  EXPECT_FALSE(vol.LocateElemPol(o, p, 999));
  EXPECT_EQ(o, -1);
  EXPECT_EQ(p, -1);

  // Object 0 carries a cut edge: it goes, the open box moves into its slot
  // with its flag and tree.
  vol.objects.items[0]->edgStart.Add(0, 1);
  vol.objects.items[0]->edgEnd.Add(1, 1);
  vol.FreeVolumesWithCuts();
  ASSERT_EQ(vol.objects.count, 1);
  ASSERT_EQ(vol.trees.count, 1);
  EXPECT_FALSE(vol.IsObjVolume(0));
  EXPECT_DOUBLE_EQ(vol.trees.items[0]->box.min.x, 5);
  vol.FreeVolumes();
  EXPECT_EQ(vol.objects.count, 0);
}

TEST_F(BoxVolume, RayHitsAheadAndJustBehindButNeverParallelFaces) {
  CRay ahead(V3(1, 1, 1), V3(1, 0, 0));
  EXPECT_EQ(ahead.CutRay(vol, kTol), 1);  // x=0 lies behind; four faces are parallel
  EXPECT_EQ(ahead.cuts[0].obj, 0);
  EXPECT_EQ(ahead.cuts[0].elem, 105);
  EXPECT_NEAR(ahead.cuts[0].dist, 1.0, 1e-12);
  EXPECT_EQ(ahead.cuts[0].edge, -1);
  EXPECT_NEAR(ahead.cuts[0].normal.x, 1.0, 1e-12);

  CRay behind(V3(2 + kTol / 2, 1, 1), V3(1, 0, 0));
  EXPECT_EQ(behind.CutRay(0, vol.objects.items[0][0], kTol), 1);
  EXPECT_NEAR(behind.cuts[0].dist, -kTol / 2, 1e-15);

  CRay line(V3(1, 1, 1), V3(1, 0, 0));
  EXPECT_EQ(line.CutAxis(box, kTol), 2);  // both sides of the origin
  EXPECT_EQ(line.cuts[0].obj, -1);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  CRay bad(V3(nan, 1, 1), V3(1, 0, 0));
  EXPECT_EQ(bad.CutRay(vol, kTol), 0);
}

TEST_F(BoxVolume, EdgeHitsAreFoundAndGiveAnEdgeNormal) {
  // Straight down the middle of the edge y=2 of the top and bottom faces.
  CRay r(V3(1, 2, 3), V3(0, 0, -1));
  ASSERT_EQ(r.CutRay(vol, kTol), 2);
  TEdgI<double> e;
  const int top = r.cuts[0].dist < r.cuts[1].dist ? r.cuts[0].pol : r.cuts[1].pol;
  ASSERT_TRUE(r.FindPolEdge(e, 0, top));
  EXPECT_NEAR(e.t, 0.5, 1e-9);
  EXPECT_FALSE(r.FindPolEdge(e, -1, top));
  EXPECT_FALSE(r.FindPolEdge(e, 0, 2));  // no hit on that face

  Vec3<double> n;
  EXPECT_FALSE(CRay::CalcEdgeNorm(n, vol, 0, -1, -1, r, r, r));
  EXPECT_FALSE(CRay::CalcEdgeNorm(n, vol, 0, 2, -1, r, r, r));
}

}  // namespace

namespace {

TEST(CVolumesFromElements, OneVolumePerGroupOfFacesJoinedByPoints) {
  FakeElements e;
  // Two closed boxes apart and a loose two-corner element; a line element
  // between them is no face and joins nothing.
  auto box = [&](double x0) {
    int p[8];
    for (int k = 0; k < 8; ++k) p[k] = e.AddPnt(V3(x0 + (k & 1), k & 2 ? 1 : 0, k & 4 ? 1 : 0));
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) e.AddElem({p[f[0]], p[f[1]], p[f[2]], p[f[3]]});
    return p[1];
  };
  const int a = box(0);
  const int b = box(5) - 1;
  e.AddElem({a, b}, FakeElements::kLWCurve);
  e.sketch.assign(12, 3);
  e.FillPntElems();

  CVolumes vol(e, true, false);
  ASSERT_EQ(vol.objects.count, 2);
  ASSERT_EQ(vol.trees.count, 2);
  for (int i = 0; i < 2; ++i) {
    const CutEdgLeg& o = *vol.objects.items[i];
    EXPECT_EQ(o.pnts.pnt.count, 8);
    EXPECT_EQ(o.pols.count, 6);
    EXPECT_EQ(o.pols.items[0]->sketchColor, 3);
  }
  vol.CalculateVolumes_bool();
  EXPECT_TRUE(vol.IsObjVolume(0));
  EXPECT_TRUE(vol.IsObjVolume(1));
  EXPECT_TRUE(vol.CalcPointInside(1, V3(5.5, 0.5, 0.5), kTol));
  EXPECT_FALSE(vol.CalcPointInside(0, V3(5.5, 0.5, 0.5), kTol));
  int o = -1, p = -1;
  EXPECT_TRUE(vol.LocateElemPol(o, p, 8));
  EXPECT_EQ(o, 1);
  EXPECT_EQ(p, 2);
  EXPECT_FALSE(vol.LocateElemPol(o, p, 12));  // the line element

  CVolumes withUv;
  withUv.AllocVolumesUV(e, true, false, false);
  EXPECT_EQ(e.readUvCalls, 2);

  CVolumes copy;
  copy.Copy(vol, false);
  EXPECT_EQ(copy.objects.count, 2);
  EXPECT_TRUE(copy.CalcPointInside(0, V3(0.5, 0.5, 0.5), kTol));

  FakeElements none;
  CVolumes empty(none, true, true);
  EXPECT_EQ(empty.objects.count, 0);
}

}  // namespace

namespace {

TEST(CutEdgLegRemainder, WalkStopsAtTouchedPolygonsAndAddsUp) {
  FakeElements e;
  Polys s{e};
  AddBox(s, V3(0, 0, 0), V3(1, 1, 1));
  CutEdgLeg A(s, false, nullptr);
  A.polTouched[0] = true;  // the bottom face was cut
  DynamicArray<int> out;
  const int top[] = {4};
  A.ExportConnectedPolys_cumulative(out, top, 1);
  EXPECT_EQ(out.count, 5);
  for (int i = 0; i < out.count; ++i) EXPECT_NE(out[i], 0);
  A.ExportConnectedPolys_cumulative(out, top, 1);  // all flagged already
  EXPECT_EQ(out.count, 5);
  A.ExportConnectedPolys_cumulative(out, top, 0);
  EXPECT_EQ(out.count, 5);
}

TEST(CutEdgLegRemainder, OtherSetsPiecesWeldOnTheCutEdgeTwins) {
  FakeElements e;
  Polys sa{e}, sb{e};
  AddBox(sa, V3(0, 0, 0), V3(1, 1, 1));
  AddBox(sb, V3(0, 0, 0), V3(1, 1, 1));
  CutEdgLeg A(sa, false, nullptr), B(sb, false, nullptr);
  // One shared cut edge: A's 0-1 is B's 2-3.
  A.edgStart.Add(0, 1);
  A.edgEnd.Add(1, 1);
  B.edgStart.Add(2, 1);
  B.edgEnd.Add(3, 1);
  Polys piece{e};
  for (int k = 0; k < 4; ++k) piece.pnts.AddNewPoint(V3(k, 5, 0), 4);
  const int tri[] = {2, 3, 0};
  piece.AddPol(tri, 3, 1);
  A.UnifyPointsAobj_withBobj(B, piece);
  ASSERT_EQ(A.pnts.pnt.count, 10);  // piece points 0 and 1 appended
  EXPECT_EQ(piece.pols.items[0]->corners[0], 0);
  EXPECT_EQ(piece.pols.items[0]->corners[1], 1);
  EXPECT_EQ(piece.pols.items[0]->corners[2], 8);
  EXPECT_DOUBLE_EQ(A.pnts.pnt[8].pos.x, 0);
  EXPECT_DOUBLE_EQ(A.pnts.pnt[9].pos.x, 1);
  EXPECT_DOUBLE_EQ(A.pnts.pnt[9].pos.y, 5);
}

}  // namespace
