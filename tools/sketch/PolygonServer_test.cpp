// The polygon server driven through the host's callback table over the
// headless host: its panel's point and position controls, its build with
// and without a viewport on the scene's event, and its preview.

#include "tools/sketch/PolygonServer.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tools/framework/Hnd.h"
#include "tools/sketch/NetPnt.h"
#include "tools/sketch/NetTool.h"
#include "tools/sketch/SketchServer_testutil.h"
#include "tools/snap/Ucs.h"

namespace {

using V3 = Vec3<double>;

class PolygonServerTest : public SketchHostTest {
 protected:
  void SetUp() override {
    SketchHostTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(SketchHostTest::Activate(&Activate_q_PolygonTool), 0);
  }
  st_PolygonData& Rec() { return SketchHostTest::Rec<st_PolygonData>(); }

  // A click (down, build) in the view along Z at 0.01 per pixel.
  void Click(double x, double y) {
    EXPECT_EQ(Down(x, y), 1);
    Build();
  }
  // A build as the host runs one: the scene of the tool's start restored,
  // then a fresh edit whose result stays until the next build.
  void Build() {
    host.ReplaceScene(baseline);
    SketchHostTest::Build();
  }
  std::vector<std::vector<V3>> Polygons() {
    std::vector<std::vector<V3>> out;
    const modeler::Layer* l = host.scene.CurrentObject().FindLayer(1);
    if (!l) return out;
    for (const modeler::Polygon& p : l->polygons) {
      out.emplace_back();
      for (modeler::Id id : p.points) {
        const modeler::Point* q = host.scene.FindPoint(id);
        out.back().push_back(q ? V3(q->pos[0], q->pos[1], q->pos[2]) : V3(-99, -99, -99));
      }
    }
    return out;
  }
  const int* GetInt(unsigned long cid) { return static_cast<const int*>(GetPolP(record.instance, cid)); }
  const double* Get3(unsigned long cid) { return static_cast<const double*>(GetPolP(record.instance, cid)); }

  modeler::Scene baseline;
};

TEST_F(PolygonServerTest, PointShowsTheChainIndexAndSettingItActivatesThatPoint) {
  EXPECT_EQ(GetInt(kPolygonCtlPoint), nullptr);  // no point yet
  Click(0, 0);
  Click(2, 0);
  Click(2, 1);
  ASSERT_NE(GetInt(kPolygonCtlPoint), nullptr);
  EXPECT_EQ(*GetInt(kPolygonCtlPoint), 2);
  int zero = 0;
  EXPECT_EQ(SetPolygon(record.instance, kPolygonCtlPoint, &zero), XPSET_REDRAW);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
  EXPECT_EQ(*GetInt(kPolygonCtlPoint), 0);
  EXPECT_EQ(Rec().Tool().activeHnd.Obj(), Rec().Tool().PointAt(0)->PntHnd.Obj());
  // An index beyond the chain leaves the active point where it is.
  int far = 7;
  SetPolygon(record.instance, kPolygonCtlPoint, &far);
  EXPECT_EQ(*GetInt(kPolygonCtlPoint), 0);
  EXPECT_EQ(SetPolygon(record.instance, kPolygonCtlPoint, nullptr), XPSET_NOTHING);
}

// "Position" is in the work plane's coordinates, not the host's: the top
// view's plane runs its first axis along -x, so the point at world
// (2, 1, 0) reads (-2, 1, 0), and setting (0.5, 0.5, 0) puts the current
// point at world (-0.5, 0.5, 0).
TEST_F(PolygonServerTest, PositionReadsWorkPlaneCoordinatesAndMovesTheCurrentPoint) {
  EXPECT_EQ(Get3(kPolygonCtlPosition), nullptr);
  Click(0, 0);
  Click(2, 0);
  Click(2, 1);
  NetTool& tool = Rec().Tool();
  ASSERT_EQ(tool.WorkUcs()->csys.I, V3(-1, 0, 0));
  const double* p = Get3(kPolygonCtlPosition);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(V3(p[0], p[1], p[2]), V3(-2, 1, 0));
  double to[3] = {0.5, 0.5, 0};
  EXPECT_EQ(SetPolygon(record.instance, kPolygonCtlPosition, to), XPSET_REDRAW);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
  EXPECT_EQ(tool.PointAt(2)->PntHnd->pos, V3(-0.5, 0.5, 0));
  EXPECT_EQ(tool.PointAt(1)->PntHnd->pos, V3(2, 0, 0));
  Build();
  ASSERT_EQ(PolygonChain().count, 3);
  EXPECT_EQ(PolygonChain().items[2], V3(-0.5, 0.5, 0));
  // A position that is not a number moves nothing.
  double bad[3] = {0, std::numeric_limits<double>::quiet_NaN(), 0};
  EXPECT_EQ(SetPolygon(record.instance, kPolygonCtlPosition, bad), XPSET_NOTHING);
  EXPECT_EQ(tool.PointAt(2)->PntHnd->pos, V3(-0.5, 0.5, 0));
}

TEST_F(PolygonServerTest, TwoPositionsArePreviewedAndNotWritten) {
  Click(0, 0);
  Click(2, 0);
  EXPECT_EQ(PolygonChain().count, 2);
  EXPECT_TRUE(Polygons().empty());
  Click(2, 1);
  ASSERT_EQ(Polygons().size(), 1u);
}

// Clicked clockwise as seen from the view: with a viewport the polygon is
// turned to face it, without one it is written as clicked, and the build
// does not fail.
TEST_F(PolygonServerTest, PolygonBuildWithoutViewport) {
  const std::vector<V3> clicked = {{0, 0, 0}, {0, 1, 0}, {2, 1, 0}};
  for (bool viewport : {true, false}) {
    SCOPED_TRACE(viewport);
    funcs.event(record.instance, TOOLEVENT_RESET);
    for (const V3& c : clicked) Click(c.x, c.y);
    if (!viewport) {
      lw_scene->event.vpt = static_cast<Viewport*>(nullptr);
      Build();
    }
    const auto pols = Polygons();
    ASSERT_EQ(pols.size(), 1u);
    ASSERT_EQ(pols[0].size(), 3u);
    // The turn of the written polygon about the view axis.
    const V3 a = pols[0][1] - pols[0][0], b = pols[0][2] - pols[0][0];
    const double turn = a.x * b.y - a.y * b.x;
    if (viewport) {
      EXPECT_NE(pols[0], clicked);
    } else {
      EXPECT_EQ(pols[0], clicked);
      EXPECT_LT(turn, 0.0);
    }
    EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
  }
}

}  // namespace
