// The circle sketch server: the curve of each mode and state, the panel
// values, and builds on the headless host's mesh.

#include <gtest/gtest.h>

#include <cmath>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "options/sets/tools/sketch/CircToolSize.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/sketch/CircTool.h"
#include "tools/sketch/CircleServer.h"
#include "tools/sketch/SketchServer_testutil.h"

namespace {

using V = Vec3<double>;

TEST(CircleServerCurve, TheCurveOfEachModeAndState) {
  struct Case {
    const char* name;
    int mode;
    bool phased;
    double a, b;
    bool made;
    double rx, ry;  // semi-axes of the curve made
  } cases[] = {
      {"circle", CircTool::kModeRadius, true, 2, 0, true, 2, 2},
      // Diameter: from RadiusA as the tool keeps it (half the diameter).
      {"diameter", CircTool::kModeDiameter, true, 1.5, 9, true, 1.5, 1.5},
      {"3 points", CircTool::kMode3Pnt, true, 1, 0, true, 1, 1},
      {"ellipse", CircTool::kModeElliptic, true, 3, 1, true, 3, 1},
      {"ellipse without radius B", CircTool::kModeElliptic, true, 3, 0, false, 0, 0},
      {"ellipse with a negative radius A", CircTool::kModeElliptic, true, -3, 1, false, 0, 0},
      {"no radius", CircTool::kModeRadius, true, 0, 0, false, 0, 0},
      {"a negative radius", CircTool::kModeRadius, true, -1, 0, false, 0, 0},
      {"not begun", CircTool::kModeRadius, false, 2, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CircTool tool;
    SetIntAt(tool, CircTool::kMode, c.mode);
    SetIntAt(tool, CsTool::kPhase, c.phased ? 1 : 0);
    SetDblAt(*tool.Size(), 0, c.a);
    SetDblAt(*tool.Size(), 1, c.b);
    Curs curs;
    const int i = AddCircToolCurve(curs, tool, 4);
    if (!c.made) {
      EXPECT_EQ(i, -1);
      EXPECT_EQ(curs.curs.count, 0);
      continue;
    }
    ASSERT_EQ(i, 0);
    const Cur& cur = *curs.curs.items[0];
    EXPECT_TRUE(cur.closed);
    // Every control point of the quarters lies on the box of the axes, and
    // the curve's points on the ellipse.
    for (int s = 0; s < cur.segs.count; ++s) {
      const BaseSegment<double>& seg = *cur.segs.items[s];
      for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        V p;
        seg.CalcPnt(p, seg.StartT() + f * (seg.EndT() - seg.StartT()));
        EXPECT_NEAR(p.x * p.x / (c.rx * c.rx) + p.y * p.y / (c.ry * c.ry), 1.0, 1e-9);
        EXPECT_EQ(p.z, 0.0);
      }
    }
  }
}

// ------------------------------------------------------- through the host

class CircleServerHost : public SketchHostTest {
 protected:
  st_CircleData& Circle() { return Rec<st_CircleData>(); }
  void* Get(unsigned long cid) { return GetCircle(record.instance, cid); }
  int SetInt(unsigned long cid, int v) { return SetCircle(record.instance, cid, &v); }
  int SetDbl(unsigned long cid, double v) { return SetCircle(record.instance, cid, &v); }
};

TEST_F(CircleServerHost, AClickAndADragWriteOneClosedCircle) {
  ASSERT_EQ(Activate(&Activate_q_CircleTool), 0);
  Down(0, 0);
  // No radius yet: nothing is written.
  Build();
  EXPECT_TRUE(Curves().empty());
  Adjust(0, 2);
  EXPECT_NEAR(Circle().Tool().RadiusA(), 2.0, 1e-12);
  Build();
  const auto curves = Curves();
  ASSERT_EQ(curves.size(), 1u);
  // Closed: the last point is the first.
  const auto& pts = curves[0]->points;
  ASSERT_GE(pts.size(), 3u);
  EXPECT_EQ(pts[0], pts[pts.size() - 1]);
  EXPECT_EQ(record.test(record.instance), 0);
}

TEST_F(CircleServerHost, AnEllipseWithoutRadiusBWritesNothingAndOpensNoWrite) {
  // A selected point of the layer: an opened write takes it into the
  // target mirror's output ids.
  const double far[3] = {9, 9, 0};
  host.scene.AddPoint(0, 1, far).selected = true;
  ASSERT_EQ(Activate(&Activate_q_CircleTool), 0);
  EXPECT_EQ(SetInt(kCircleCtlMode, CircTool::kModeElliptic), XPSET_REDRAW);
  Down(0, 0);
  Adjust(2, 0);
  ASSERT_NEAR(Circle().Tool().RadiusB(), 2.0, 1e-12);
  // The panel refuses a radius of 0; the tool takes it from its owners.
  Circle().Tool().ChangeRadiusB(0.0);
  Build();
  EXPECT_TRUE(Curves().empty());
  EXPECT_EQ(Circle().outElems->inPntIds.count, 1);
  EXPECT_EQ(Circle().outElems->outPntIds.count, 0);
  EXPECT_EQ(record.test(record.instance), 0);
  // Radius B back: the ellipse is written, through this build's edit
  // although the mesh did not change since the mirrors were read.
  EXPECT_EQ(SetDbl(kCircleCtlRadiusB, 1.0), XPSET_REDRAW);
  Build();
  EXPECT_EQ(Curves().size(), 1u);
  EXPECT_GT(Circle().outElems->outPntIds.count, 1);
}

TEST_F(CircleServerHost, PanelValuesAndTheModeTakenAtActivationOnly) {
  SetIntAt(*static_cast<HCell*>(SketchOptField("Circ")->GetM()), 0, CircTool::kModeDiameter);
  ASSERT_EQ(Activate(&Activate_q_CircleTool), 0);
  CircTool& tool = Circle().Tool();
  EXPECT_EQ(tool.Mode(), CircTool::kModeDiameter);
  EXPECT_EQ(*static_cast<const int*>(Get(kCircleCtlMode)), CircTool::kModeDiameter);
  // A copy: the tool's mode does not reach the option.
  EXPECT_EQ(SetInt(kCircleCtlMode, CircTool::kModeRadius), XPSET_REDRAW);
  EXPECT_EQ(tool.Mode(), CircTool::kModeRadius);
  EXPECT_EQ(SketchSetField("Circ", "Mode")->Int(), CircTool::kModeDiameter);
  // Before the first click the radii have no value.
  EXPECT_EQ(Get(kCircleCtlRadiusA), nullptr);
  Down(0, 0);
  Adjust(1, 0);
  ASSERT_NE(Get(kCircleCtlRadiusA), nullptr);
  EXPECT_NEAR(*static_cast<const double*>(Get(kCircleCtlRadiusA)), 1.0, 1e-12);
  // Radius B reads no value outside "Elliptic".
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(SetInt(kCircleCtlMode, mode), XPSET_REDRAW);
    EXPECT_EQ(Get(kCircleCtlRadiusB), nullptr);
  }
  EXPECT_EQ(SetInt(kCircleCtlMode, 3), XPSET_REDRAW);
  EXPECT_NE(Get(kCircleCtlRadiusB), nullptr);
  // A typed radius is the tool's; a value that is not a number is refused.
  EXPECT_EQ(SetDbl(kCircleCtlRadiusA, 2.5), XPSET_REDRAW);
  EXPECT_EQ(tool.RadiusA(), 2.5);
  EXPECT_EQ(SetDbl(kCircleCtlRadiusA, NAN), XPSET_NOTHING);
  EXPECT_EQ(tool.RadiusA(), 2.5);
  // "show radius (diameter)" is the cylinder options' switch.
  EXPECT_EQ(SetInt(kCircleCtlShowDim, 1), XPSET_REDRAW);
  EXPECT_EQ(SketchSetField("Cyl", "ShowDim")->Int(), 1);
  EXPECT_EQ(*static_cast<const int*>(Get(kCircleCtlShowDim)), 1);
  EXPECT_EQ(SetInt(0x8fff, 1), XPSET_NOTHING);
}

}  // namespace
