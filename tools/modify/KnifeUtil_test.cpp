// The knife: its blade and side blades, the refusals of counts and
// distances it cannot use, the buttons it offers, its drawing and panel,
// and the box cut along three parallel planes.

#include "tools/modify/KnifeUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geometry/mesh/Curs.h"
#include "tools/modify/CutTest_testutil.h"

namespace {

using namespace util_test;
using namespace cut_test;
using mesh_test::EdgesOnceEachWay;
using mesh_test::EnclosedVolume;

using KnifeTest = UtilTest;

void SideBlades(bool on, int count, double dist) {
  SetCut("KnifeBlades", on ? 1 : 0);
  SetCut("KnifeBladeCount", count);
  SetCutDbl("KnifeBladeDist", dist);
}

// The cut lines as (start, end) pairs.
std::vector<std::vector<V3>> Lines(KnifeUtil& u) {
  Curs curs;
  EXPECT_TRUE(u.CalcCutCurs(curs));
  return Polylines(curs);
}

TEST_F(KnifeTest, BladeAndSideBladesInTheirOrder) {
  KnifeUtil u;
  EXPECT_EQ(u.VecT()->TagInt(VectorTool::kMode), 4);
  PlaceVector(*u.VecT(), V3(0, 0, 0), V3(10, 0, 0));
  SideBlades(true, 2, 0.5);
  // d = (-1, 0, 0), s = n x d = (0, -1, 0).
  const std::vector<std::vector<V3>> want = {{{0, 0, 0}, {10, 0, 0}},      {{0, -0.5, 0}, {10, -0.5, 0}},
                                             {{0, 0.5, 0}, {10, 0.5, 0}},  {{0, -1, 0}, {10, -1, 0}},
                                             {{0, 1, 0}, {10, 1, 0}}};
  const auto got = Lines(u);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(got[i].size(), 2u);
    ExpectNear(got[i][0], want[i][0]);
    ExpectNear(got[i][1], want[i][1]);
  }
  // Off, the blade alone whatever the count holds.
  SideBlades(false, 7, 0.5);
  EXPECT_EQ(Lines(u).size(), 1u);
}

TEST_F(KnifeTest, CountsAndDistancesItCannotUseLeaveTheBladeAlone) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const int big = (std::numeric_limits<int>::max() - 1) / 2;
  struct Case {
    int count;
    double dist;
    int sides;
  } cases[] = {{0, 0.5, 0},   {-3, 0.5, 0},  {3, nan, 0},  {3, inf, 0},
               {KnifeUtil::kMaxSideBlades, 0.5, KnifeUtil::kMaxSideBlades},
               {KnifeUtil::kMaxSideBlades + 1, 0.5, 0},    {big, 0.5, 0}, {big + 1, 0.5, 0},
               {std::numeric_limits<int>::max(), 0.5, 0}, {3, -0.5, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " " << c.dist);
    SideBlades(true, c.count, c.dist);
    EXPECT_EQ(KnifeUtil::SideBladeCount(), c.sides);
  }
}

// 1 + 2 * "KnifeBladeCount" once overflowed for the largest counts.
TEST_F(KnifeTest, KnifeBladeCountOverflow) {
  KnifeUtil u;
  PlaceVector(*u.VecT(), V3(-3, 0, 0), V3(3, 0, 0));
  SideBlades(true, std::numeric_limits<int>::max(), 0.5);
  EXPECT_EQ(Lines(u).size(), 1u);
  RecordingViewport vp;
  u.Draw(vp, scene);
  for (const auto& l : vp.lines) EXPECT_NE(l.col, static_cast<e_Col>(6));
}

TEST_F(KnifeTest, DegenerateBlades) {
  SideBlades(true, 2, 0.5);
  // Along the work plane's normal there is no side: every side blade lies
  // on the blade.
  KnifeUtil along;
  PlaceVector(*along.VecT(), V3(1, 1, 0), V3(1, 1, 5));
  const std::vector<KnifeUtil::Line> lines = along.Blades();
  ASSERT_EQ(lines.size(), 5u);
  for (const KnifeUtil::Line& l : lines) {
    ExpectNear(l.a, V3(1, 1, 0));
    ExpectNear(l.b, V3(1, 1, 5));
  }
  // Coinciding handles give lines without length: the cut is refused.
  KnifeUtil still;
  PlaceVector(*still.VecT(), V3(0.2, 0.1, 0), V3(0.2, 0.1, 0));
  for (const KnifeUtil::Line& l : still.Blades()) EXPECT_EQ((l.b - l.a).Len(), 0.0);
  BoxNode box(scene);
  still.Modify(box.wrap, 0, scene);
  EXPECT_TRUE(box.Calls().empty());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors().back(), "Cut curve has no length!");
  // Without a direction handle: no cut at all, nothing drawn beside the
  // tool's guides.
  KnifeUtil none;
  Curs curs;
  EXPECT_FALSE(none.CalcCutCurs(curs));
  EXPECT_TRUE(none.Blades().empty());
}

TEST_F(KnifeTest, AlwaysASliceAndTheSideBladesDrawn) {
  KnifeUtil u;
  PlaceVector(*u.VecT(), V3(-3, 0, 0), V3(3, 0, 0));
  SetCut("CutMode", CutUtil::kCutInt);
  u.Dirty();
  u.Refresh();
  EXPECT_EQ(Shown(u), "10000");
  EXPECT_EQ(CutOptInt("CutMode"), CutUtil::kCutInt);  // left for the cut
  SideBlades(true, 2, 0.5);
  RecordingViewport vp;
  u.Draw(vp, scene);
  int side = 0;
  for (const auto& l : vp.lines) side += l.col == static_cast<e_Col>(6) && std::fabs(l.a.y) > 0.25;
  EXPECT_EQ(side, 4);
}

TEST_F(KnifeTest, PanelWithTheSideBladeControls) {
  PathPanel panel;
  KnifeUtil_DeclarePanel(panel);
  const std::vector<std::string> tail = {"Separator", "Bool KnifeBlades Side Blades",
                                         "Int KnifeBladeCount Count 0..2147483647?",
                                         "Dbl KnifeBladeDist Distance u1?"};
  ASSERT_GE(panel.calls.size(), tail.size() + 4);
  EXPECT_EQ(std::vector<std::string>(panel.calls.end() - tail.size(), panel.calls.end()), tail);
  EXPECT_EQ(*(panel.calls.end() - tail.size() - 4), "Group  Cutting 11");
  KnifeUtil u;
  NumPanel& own = *u.PanelM();
  EXPECT_EQ(panel.Resolve("Distance", own), CutOptTag("KnifeBladeDist")->Get());
  EXPECT_FALSE(panel.Enabled("Curve Division", own));
  for (const int on : {0, 1}) {
    SetCut("KnifeBlades", on);
    EXPECT_EQ(panel.Enabled("Count", own), on == 1);
    EXPECT_EQ(panel.Enabled("Distance", own), on == 1);
  }
}

// A blade across the middle of the box with one side blade on each side,
// 0.5 apart, asked to subtract: it slices along the planes y = -0.5, 0 and
// 0.5, the four slabs of the box each 2 x 2 x 0.5, and "CutMode" is reset.
TEST_F(KnifeTest, SlicesTheBoxAlongThreeParallelPlanes) {
  KnifeUtil u;
  PlaceVector(*u.VecT(), V3(-3, 0, 0), V3(3, 0, 0));
  SideBlades(true, 1, 0.5);
  SetCut("CutMode", CutUtil::kCutSub);
  u.Dirty();
  u.Refresh();
  ASSERT_EQ(CutOptInt("SlcType"), CutUtil::kSlice3D);
  BoxNode box(scene);
  u.Modify(box.wrap, 0, scene);
  EXPECT_EQ(CutOptInt("CutMode"), CutUtil::kCutSlice);
  const std::vector<Face> faces = box.Result();
  EXPECT_TRUE(EdgesOnceEachWay(faces));
  EXPECT_NEAR(EnclosedVolume(faces), 8, 1e-9);
  EXPECT_NEAR(TotalArea(faces), 24, 1e-9);
  const double planes[] = {-1, -0.5, 0, 0.5, 1};
  size_t inSlabs = 0;
  double sum = 0;
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const std::vector<Face> slab = SlabY(faces, planes[k], planes[k + 1]);
    inSlabs += slab.size();
    EXPECT_NEAR(VolumeOpenInY(slab), 2, 1e-9);
    sum += VolumeOpenInY(slab);
  }
  // Every face lies within one slab: none crosses a plane.
  EXPECT_EQ(inSlabs, faces.size());
  EXPECT_NEAR(sum, 8, 1e-9);
}

}  // namespace
