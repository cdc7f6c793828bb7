// The jitter and line magnet servers in the headless host, driven through
// their callback tables in the top view: the builds on a selected square,
// the panels' rules, "Clear All", what the draws show, and which polygons
// the magnet reads.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "tools/framework/CsTool.h"
#include "tools/modify/ModifyServers.h"
#include "tools/sketch/SketchServer_testutil.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class JitterServerTest : public SketchHostTest {
 protected:
  void Activate(SketchActivateFn fn) {
    ASSERT_EQ(SketchHostTest::Activate(fn), 0);
    ASSERT_NE(record.instance, nullptr);
  }
  // The unit square, selected, and optionally a curve beside it whose
  // points only the curve polygon (selected) holds.
  void Scene(bool withCurve) {
    modeler::Scene next;
    std::vector<modeler::Id> ids;
    const double corners[6][3] = {{0, 0, 0}, {1, 0.05, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0.05, 0}, {3, 0.05, 0}};
    for (int k = 0; k < (withCurve ? 6 : 4); ++k) {
      modeler::Point& p = next.AddPoint(next.current, 1, corners[k]);
      p.selected = k < 4;
      ids.push_back(p.id);
    }
    next.SurfaceNamed(next.current, "Default");
    modeler::Polygon face;
    face.type = POLY_FACE;
    face.surface = "Default";
    face.selected = true;
    face.points = {ids[0], ids[1], ids[2], ids[3]};
    next.AddPolygon(next.current, 1, face);
    if (withCurve) {
      modeler::Polygon curve;
      curve.type = POLY_CURV;
      curve.surface = "Default";
      curve.selected = true;
      curve.points = {ids[4], ids[5]};
      next.AddPolygon(next.current, 1, curve);
    }
    host.ReplaceScene(next);
    buildSelection = OPSEL_USER;
  }
  std::vector<Vec3<double>> Points() {
    std::vector<Vec3<double>> out;
    for (const modeler::Point& q : Layer1().points) out.emplace_back(q.pos[0], q.pos[1], q.pos[2]);
    return out;
  }
  template <class T>
  int Set(int (*set)(void*, unsigned long, void*), unsigned long cid, T v) {
    return set(record.instance, cid, &v);
  }
  int Set3(unsigned long cid, double x, double y, double z) {
    double v[3] = {x, y, z};
    return jitter::SetJitter(record.instance, cid, v);
  }
  const double* Get3(unsigned long cid) { return static_cast<const double*>(jitter::GetJitter(record.instance, cid)); }
  const double* GetD(unsigned long cid) { return static_cast<const double*>(jitter::GetJitter(record.instance, cid)); }
  const int* GetI(unsigned long cid) { return static_cast<const int*>(jitter::GetJitter(record.instance, cid)); }
};

// Uniform points: the square moves by "Move Max" along the clicked frame,
// which is world X in the top view; a second build with the same settings
// gives the same points, and the end keeps no work plane.
TEST_F(JitterServerTest, UniformPointsMoveTheSquare) {
  Scene(false);
  Activate(&Activate_q_JitterTool);
  using namespace jitter;
  ASSERT_EQ(Set(&SetJitter, kGeomMode, 0), XPSET_REDRAW);
  ASSERT_EQ(Set(&SetJitter, kRandMode, 1), XPSET_REDRAW);
  ASSERT_EQ(Set3(kMoveMax, 0.5, 0, 0), XPSET_REDRAW);
  Build();  // nothing before the click
  EXPECT_EQ(Points()[1], Vec3<double>(1, 0.05, 0));
  Down(0, 0);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
  Build();
  EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
  // Along the clicked frame's X, whichever way the view turns it.
  CSys<double> frame;
  ASSERT_TRUE(static_cast<CsTool&>(*Rec<SketchData>().tool).CalcToolCSys(frame));
  const Vec3<double> d = frame.I * 0.5;
  EXPECT_NEAR(std::fabs(d.x), 0.5, 1e-12);
  const std::vector<Vec3<double>> at = Points();
  EXPECT_LT((at[0] - d).Len(), 1e-12);
  EXPECT_LT((at[2] - (Vec3<double>(1, 1, 0) + d)).Len(), 1e-12);
  Build();  // the same settings again: the same points
  EXPECT_EQ(Points(), at);
}

TEST_F(JitterServerTest, PanelRules) {
  Activate(&Activate_q_JitterTool);
  using namespace jitter;
  // Defaults: objects, random.
  ASSERT_NE(GetI(kSeed), nullptr);
  ASSERT_EQ(Set(&SetJitter, kSeed, -3), XPSET_REDRAW);
  EXPECT_EQ(*GetI(kSeed), 0);
  // Random mode keeps each minimum component at or below its maximum.
  ASSERT_EQ(Set3(kMoveMax, 1, 1, 1), XPSET_REDRAW);
  ASSERT_EQ(Set3(kMoveMin, 2, 0.5, -1), XPSET_REDRAW);
  EXPECT_EQ(Get3(kMoveMin)[0], 1.0);
  EXPECT_EQ(Get3(kMoveMin)[1], 0.5);
  ASSERT_EQ(Set3(kMoveMax, 0, 0, 0), XPSET_REDRAW);
  EXPECT_EQ(Get3(kMoveMax)[1], 0.5);  // raised to the minimum
  EXPECT_EQ(Get3(kMoveMax)[2], 0.0);
  EXPECT_EQ(Set3(kRotMax, 0, kNaN, 0), XPSET_NOTHING);
  ASSERT_EQ(Set(&SetJitter, kScaleMax, 1.0), XPSET_REDRAW);
  ASSERT_EQ(Set(&SetJitter, kScaleMin, -0.5), XPSET_REDRAW);
  EXPECT_EQ(*GetD(kScaleMin), 0.0);
  ASSERT_EQ(Set(&SetJitter, kScaleMin, 3.0), XPSET_REDRAW);
  EXPECT_EQ(*GetD(kScaleMin), 1.0);
  EXPECT_EQ(Set(&SetJitter, kScaleMax, kNaN), XPSET_NOTHING);
  // "Axis": no value, and a set is refused, while "Scale Restrict" is off.
  EXPECT_EQ(GetI(kAxis), nullptr);
  EXPECT_EQ(Set(&SetJitter, kAxis, 0), XPSET_NOTHING);
  ASSERT_EQ(Set(&SetJitter, kScaleRestrict, 1), XPSET_REDRAW);
  ASSERT_EQ(Set(&SetJitter, kAxis, -1), XPSET_REDRAW);
  EXPECT_EQ(*GetI(kAxis), 2);
  // Uniform mode: no seed or minimums, "Scale Max" kept at 0 or above.
  ASSERT_EQ(Set(&SetJitter, kRandMode, 1), XPSET_REDRAW);
  EXPECT_EQ(GetI(kSeed), nullptr);
  EXPECT_EQ(Get3(kMoveMin), nullptr);
  ASSERT_EQ(Set(&SetJitter, kScaleMax, -2.0), XPSET_REDRAW);
  EXPECT_EQ(*GetD(kScaleMax), 0.0);
  // Points mode: no turns, factors, pivot or pivot display.
  ASSERT_EQ(Set(&SetJitter, kGeomMode, 0), XPSET_REDRAW);
  for (unsigned long cid : {kRotMax, kRotMin, kScaleMax, kScaleMin, kPivot, kShowPivot})
    EXPECT_EQ(jitter::GetJitter(record.instance, cid), nullptr) << cid;
  EXPECT_NE(Get3(kMoveMax), nullptr);
  EXPECT_EQ(Set(&SetJitter, 0x8100, 1), XPSET_NOTHING);
  EXPECT_EQ(SetJitter(record.instance, kSeed, nullptr), XPSET_NOTHING);
}

// "Clear All" through the panel's button: the ranges back to none and a
// build asked for.
TEST_F(JitterServerTest, ClearAllResetsTheRanges) {
  Activate(&Activate_q_JitterTool);
  using namespace jitter;
  ASSERT_EQ(Set3(kMoveMax, 1, 2, 3), XPSET_REDRAW);
  ASSERT_EQ(Set3(kRotMax, 1, 0, 0), XPSET_REDRAW);
  ASSERT_EQ(Set(&SetJitter, kScaleMax, 3.0), XPSET_REDRAW);
  st_LWXPanel* panel = funcs.panel(record.instance);
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(xpanfJitter, nullptr);
  Rec<SketchData>().testCode = TOOLTEST_NOTHING;
  BtnClearJitterFunc(panel, static_cast<int>(kClearAll));
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
  for (unsigned long cid : {kMoveMax, kMoveMin, kRotMax, kRotMin})
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Get3(cid)[k], 0.0) << cid;
  EXPECT_EQ(*GetD(kScaleMax), 1.0);
  EXPECT_EQ(*GetD(kScaleMin), 1.0);
  xpanfJitter->destroy(panel);
}

// The pivots are drawn for objects with "Show Object pivot" only.
TEST_F(JitterServerTest, PivotsAreDrawnForObjectsOnly) {
  Scene(false);
  Activate(&Activate_q_JitterTool);
  using namespace jitter;
  Down(0, 0);
  Build();
  ASSERT_EQ(pivot_pnts.count, 1);
  const int plain = Draw().moves;
  ASSERT_EQ(Set(&SetJitter, kShowPivot, 1), XPSET_REDRAW);
  EXPECT_GT(Draw().moves, plain);
  ASSERT_EQ(Set(&SetJitter, kGeomMode, 0), XPSET_REDRAW);
  EXPECT_EQ(Draw().moves, plain);
  record.end(record.instance, 1);
  EXPECT_EQ(pivot_pnts.count, 0);
}

// The magnet pulls the square's stray corner onto the drawn line; the
// curve's points, read only through a polygon that is not a face, stay.
TEST_F(JitterServerTest, LineMagnetPullsOnlyFacePoints) {
  Scene(true);
  Activate(&Activate_q_LineMagnetTool);
  Down(-1, 0);
  Build();  // one end only: nothing
  EXPECT_EQ(Points()[1], Vec3<double>(1, 0.05, 0));
  EXPECT_EQ(magnet_movedPntPos.count, 0);
  Down(5, 0);
  Build();
  const std::vector<Vec3<double>> at = Points();
  EXPECT_LT((at[1] - Vec3<double>(1, 0, 0)).Len(), 1e-12);
  EXPECT_EQ(at[2], Vec3<double>(1, 1, 0));
  EXPECT_EQ(at[4], Vec3<double>(2, 0.05, 0));
  EXPECT_EQ(at[5], Vec3<double>(3, 0.05, 0));
  // The corner at the origin lies on the line: listed too, in place.
  ASSERT_EQ(magnet_movedPntPos.count, 2);
  EXPECT_EQ(magnet_movedPntPos.items[1], Vec3<double>(1, 0.05, 0));
}

TEST_F(JitterServerTest, LineMagnetThresholdAndBand) {
  Scene(false);
  Activate(&Activate_q_LineMagnetTool);
  using namespace line_magnet;
  EXPECT_EQ(Set(&SetLineMagnet, kThreshold, kNaN), XPSET_NOTHING);
  EXPECT_EQ(*static_cast<double*>(GetLineMagnet(record.instance, kThreshold)), 0.1);
  ASSERT_EQ(Set(&SetLineMagnet, kThreshold, 0.01), XPSET_REDRAW);
  EXPECT_EQ(GetLineMagnet(record.instance, 0x8001), nullptr);
  Down(-1, 0);
  const SketchPen before = Draw();
  Down(2, 0);
  Build();
  EXPECT_EQ(Points()[1], Vec3<double>(1, 0.05, 0));  // beyond 0.01
  // The band: two more strokes, parallel to the line at the threshold.
  const SketchPen band = Draw();
  EXPECT_GE(band.lines, before.lines + 2);
  bool above = false, below = false;
  for (const Vec3<double>& p : band.at) {
    above |= std::fabs(p.y - 0.01) < 1e-6;
    below |= std::fabs(p.y + 0.01) < 1e-6;
  }
  EXPECT_TRUE(above);
  EXPECT_TRUE(below);
}

TEST_F(JitterServerTest, OnlyInterfaceVersionFourActivates) {
  for (SketchActivateFn fn : {&Activate_q_JitterTool, &Activate_q_LineMagnetTool})
    for (int v : {3, 5}) {
      EXPECT_EQ(SketchHostTest::Activate(fn, v), ACTIVATE_BAD_VERSION);
      EXPECT_EQ(record.instance, nullptr);
    }
}

}  // namespace
