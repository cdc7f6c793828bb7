// The sketch servers on a work plane fixed by three points on the plane
// y = z, which faces neither the top view (along Z) nor the front view
// (along Y): every point they write lies on the plane and under the click.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "options/sets/SnapOpt.h"
#include "tools/framework/LwScene.h"
#include "tools/sketch/ArcServer.h"
#include "tools/sketch/ArcTool.h"
#include "tools/sketch/CircTool.h"
#include "tools/sketch/CircleServer.h"
#include "tools/sketch/LineServer.h"
#include "tools/sketch/PolygonServer.h"
#include "tools/sketch/RectangleServer.h"
#include "tools/sketch/SketchServer_testutil.h"
#include "tools/snap/Ucs.h"

namespace {

using V3 = Vec3<double>;

// The two views of the clicks: along Z (screen x, y) and along Y (x, z).
enum View { kTop = 2, kFront = 1 };

// Distance of p from the plane y = z.
double OffPlane(const V3& p) { return std::fabs(p.y - p.z) / std::sqrt(2.0); }

class TiltedPlaneTest : public SketchHostTest {
 protected:
  // The activation loads the options: the plane is fixed after it, as
  // "UCS 3pnt" fixes it between two tools.
  void Start(SketchActivateFn fn) {
    ASSERT_EQ(Activate(fn), 0);
    Ucs* stored = lw_scene->PrevUcsDefer();
    ASSERT_TRUE(stored->csys.AllocPol(V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 1)));
    SnapOpt::CurrentM()->SetMode(2);
  }
  // A host event at screen position (a, b) of the view, 0.01 per pixel.
  static st_LWToolEvent AtView(View v, double a, double b) {
    st_LWToolEvent ev{};
    const V3 p = v == kTop ? V3(a, b, 0) : V3(a, 0, b);
    for (int k = 0; k < 3; ++k) ev.cursor[k] = ev.snapped[k] = p[k];
    ev.viewDir[v] = ev.pickDir[v] = 1;
    if (v == kTop) {
      ev.pixelRight[0] = -0.01;
      ev.pixelDown[1] = -0.01;
    } else {
      ev.pixelRight[0] = 0.01;
      ev.pixelDown[2] = -0.01;
    }
    ev.portAxis = v;
    return ev;
  }
  // The point of the plane under (a, b).
  // On y = z the two views' screen positions name the same point: (x, y)
  // seen along Z and (x, z) seen along Y.
  static V3 Under(View, double a, double b) { return V3(a, b, b); }
  void Press(View v, double a, double b) {
    st_LWToolEvent ev = AtView(v, a, b);
    EXPECT_EQ(funcs.down(record.instance, &ev), 1);
  }
  void Drag(View v, double a, double b) {
    st_LWToolEvent ev = AtView(v, a, b);
    funcs.adjust(record.instance, &ev, 0);
  }
  // The host's build: the scene of the tool's start, then one edit.
  void BuildFresh() {
    host.ReplaceScene(baseline);
    Build();
  }
  std::vector<V3> LayerPoints() const {
    std::vector<V3> out;
    const modeler::Layer* l = host.scene.CurrentObject().FindLayer(host.scene.CurrentObject().primary);
    if (!l) return out;
    for (const modeler::Point& p : l->points)
      if (!p.removed) out.emplace_back(p.pos[0], p.pos[1], p.pos[2]);
    return out;
  }
  static bool Has(const std::vector<V3>& pts, const V3& q) {
    for (const V3& p : pts)
      if ((p - q).Len() < 1e-9) return true;
    return false;
  }

  modeler::Scene baseline;
};

// Four clicks of a chain in each view: every written point is the plane's
// point under one of the clicks (the polygon may turn to face the view).
TEST_F(TiltedPlaneTest, LineAndPolygonPutEveryClickOnThePlane) {
  struct Case {
    const char* name;
    SketchActivateFn server;
    View view;
  } cases[] = {
      {"line, top", &Activate_q_LineTool, kTop},
      {"line, front", &Activate_q_LineTool, kFront},
      {"polygon, top", &Activate_q_PolygonTool, kTop},
      {"polygon, front", &Activate_q_PolygonTool, kFront},
  };
  const double clicks[4][2] = {{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Start(c.server);
    for (const auto& k : clicks) Press(c.view, k[0], k[1]);
    BuildFresh();
    const std::vector<V3> pts = LayerPoints();
    ASSERT_EQ(pts.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_LT(OffPlane(pts[i]), 1e-9);
      EXPECT_TRUE(Has(pts, Under(c.view, clicks[i][0], clicks[i][1])));
    }
  }
}

// A rectangle dragged from (0.5, 0.5) to (1.5, 1.5) in the top view: its
// corners on the plane, the two clicked ones under the clicks, its sides
// the plane's lengths 1 (along x) and sqrt 2 (up the slope).
TEST_F(TiltedPlaneTest, RectangleCornersLieOnThePlaneUnderTheClicks) {
  Start(&Activate_q_RectangleTool);
  Press(kTop, 0.5, 0.5);
  Drag(kTop, 1.5, 1.5);
  BuildFresh();
  const std::vector<V3> pts = LayerPoints();
  ASSERT_EQ(pts.size(), 4u);
  for (const V3& p : pts) EXPECT_LT(OffPlane(p), 1e-9);
  EXPECT_TRUE(Has(pts, Under(kTop, 0.5, 0.5)));
  EXPECT_TRUE(Has(pts, Under(kTop, 1.5, 1.5)));
  std::vector<double> sides;
  for (int i = 0; i < 4; ++i) sides.push_back((pts[(i + 1) % 4] - pts[i]).Len());
  std::sort(sides.begin(), sides.end());
  EXPECT_NEAR(sides[0], 1.0, 1e-9);
  EXPECT_NEAR(sides[1], 1.0, 1e-9);
  EXPECT_NEAR(sides[2], std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(sides[3], std::sqrt(2.0), 1e-9);
}

// The rim click at (1.5, 1.5) from a centre at (0.5, 0.5): the rim passes
// through the plane's point under it, so the radius is the distance of
// the two plane points, sqrt 3 (the view's own distance, sqrt 2, was the
// fault).
TEST_F(TiltedPlaneTest, CircleRimLiesUnderTheRimClick) {
  Start(&Activate_q_CircleTool);
  Press(kTop, 0.5, 0.5);
  Drag(kTop, 1.5, 1.5);
  BuildFresh();
  const auto& tool = static_cast<const CircTool&>(*Rec<st_CircleData>().tool);
  EXPECT_NEAR(tool.RadiusA(), std::sqrt(3.0), 1e-9);
  const std::vector<V3> pts = LayerPoints();
  ASSERT_EQ(pts.size(), 8u);
  for (const V3& p : pts) EXPECT_LT(OffPlane(p), 1e-9);
  EXPECT_TRUE(Has(pts, Under(kTop, 1.5, 1.5)));
}

// The arc's three clicks (start, end dragged, a point of the arc): its
// points on the plane, the start and end under their clicks, and the
// radius that of the circle through the three plane points (0, 0),
// (2, 0), (1, sqrt 2) of the plane: sqrt(9/8).
TEST_F(TiltedPlaneTest, ArcPointsLieOnThePlane) {
  Start(&Activate_q_ArcTool);
  Press(kTop, 0, 0);
  Drag(kTop, 2, 0);
  Press(kTop, 1, 1);
  BuildFresh();
  const auto& tool = static_cast<const ArcTool&>(*Rec<st_ArcData>().tool);
  EXPECT_NEAR(tool.Radius(), std::sqrt(9.0 / 8.0), 1e-9);
  const std::vector<V3> pts = LayerPoints();
  ASSERT_GE(pts.size(), 3u);
  for (const V3& p : pts) EXPECT_LT(OffPlane(p), 1e-9);
  EXPECT_TRUE(Has(pts, Under(kTop, 0, 0)));
  EXPECT_TRUE(Has(pts, Under(kTop, 2, 0)));
}

}  // namespace
