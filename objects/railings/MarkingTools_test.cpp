// The Road Lines and CrossWalk servers over the headless host: what a build
// writes and removes, their panels' values and visibility, and the
// crosswalk's inputs.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "objects/railings/CrossWalkTool.h"
#include "objects/railings/RoadLinesTool.h"
#include "options/OptLeg.h"
#include "tools/framework/Hnd.h"
#include "tools/nurbs/NurbsTool_testutil.h"
#include "tools/sketch/VectorTool.h"

namespace {

// A selected straight curve (0,0,0)-(10,0,0).
constexpr const char* kCurve =
    "  points 2\n    p 0 0 0 0\n    p 10 0 0 0\n"
    "  polygons 1\n    poly \"CUR2\" \"Nurbs Curve\" 1 2 0 1 3\n"
    "      tag \"NKNT\" \"A  !!\"\n      tag \"NURB\" \"AB\"\n      tag \"NWGT\" \"!!\"\n";
// The same curve, not selected.
constexpr const char* kUnselectedCurve =
    "  points 2\n    p 0 0 0 0\n    p 10 0 0 0\n"
    "  polygons 1\n    poly \"CUR2\" \"Nurbs Curve\" 0 2 0 1 3\n"
    "      tag \"NKNT\" \"A  !!\"\n      tag \"NURB\" \"AB\"\n      tag \"NWGT\" \"!!\"\n";

class RoadLinesTest : public NurbsToolTest {
 protected:
  void* Get(unsigned long cid) { return GetRoadLines(record.instance, cid); }
  int SetI(unsigned long cid, int v) { return SetRoadLines(record.instance, cid, &v); }
  int SetD(unsigned long cid, double v) { return SetRoadLines(record.instance, cid, &v); }
};

TEST_F(RoadLinesTest, DashesReplaceTheCurve) {
  Layer(kCurve);
  ASSERT_EQ(Activate(&Activate_q_RoadLines), ACTIVATE_OK);
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  Build();
  EXPECT_EQ(Test(), TOOLTEST_NOTHING);
  const std::vector<Corners> c = CurvePoints();
  // The defaults: dashes on [1,2], [3,4], [5,6], [7,8], the curve gone.
  ASSERT_EQ(c.size(), 4u);
  // Closed outlines of four lines (a joint listed once per segment).
  for (const Corners& k : c) {
    ASSERT_EQ(k.size(), 8u);
    EXPECT_EQ(k.front(), k.back());
  }
  // A build after a panel change starts again from the scene as it was.
  EXPECT_EQ(SetD(kRoadLinesCtlLength, 2), XPSET_REDRAW);
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  Build();
  EXPECT_EQ(CurvePoints().size(), 3u);
}

// Nothing selected writes and removes nothing; settings that paint nothing
// leave the curves where they were.
TEST_F(RoadLinesTest, RoadLinesKeepInputOnNothing) {
  Layer(kUnselectedCurve);
  ASSERT_EQ(Activate(&Activate_q_RoadLines), ACTIVATE_OK);
  Build();
  ASSERT_EQ(CurvePoints().size(), 1u);
  EXPECT_EQ(CurvePoints()[0], (Corners{{0, 0, 0}, {10, 0, 0}}));
  record.end(record.instance, 0);
  funcs.done(record.instance);
  record.instance = nullptr;

  struct Case {
    const char* what;
    unsigned long cid;
    double v;
  };
  const Case cases[] = {{"a zero period", kRoadLinesCtlDashSpace, -1}, {"no width", kRoadLinesCtlWidth, 0},
                        {"dashes longer than the curve", kRoadLinesCtlLength, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layer(kCurve);
    ASSERT_EQ(Activate(&Activate_q_RoadLines), ACTIVATE_OK);
    EXPECT_EQ(SetD(c.cid, c.v), XPSET_REDRAW);
    Build();
    ASSERT_EQ(CurvePoints().size(), 1u);
    EXPECT_EQ(CurvePoints()[0], (Corners{{0, 0, 0}, {10, 0, 0}}));
    record.end(record.instance, 0);
    funcs.done(record.instance);
    record.instance = nullptr;
    options->RoadLinesDashSpace = 1;
    options->RoadLinesWidth = 0.13;
    options->RoadLinesLength = 1;
  }
}

TEST_F(RoadLinesTest, PanelShowsWhatTheStylesUse) {
  Layer(kCurve);
  ASSERT_EQ(Activate(&Activate_q_RoadLines), ACTIVATE_OK);
  struct Case {
    int mode, line1, line2;
    bool space, line2Shown, length, dash, dot, dashDot;
  };
  const Case cases[] = {
      {0, 1, 2, false, false, true, true, false, false},  // single: line 2 plays no part
      {0, 2, 1, false, false, false, false, true, false},
      {0, 3, 0, false, false, true, false, false, true},
      {0, 0, 3, false, false, false, false, false, false},
      {1, 0, 3, true, true, true, false, false, true},
      {1, 2, 1, true, true, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.line1 << " " << c.line2);
    ASSERT_EQ(SetI(kRoadLinesCtlMode, c.mode), XPSET_REDRAW);
    ASSERT_EQ(SetI(kRoadLinesCtlLine1, c.line1), XPSET_REDRAW);
    ASSERT_EQ(SetI(kRoadLinesCtlLine2, c.line2), XPSET_REDRAW);
    EXPECT_EQ(Get(kRoadLinesCtlSpace) != nullptr, c.space);
    EXPECT_EQ(Get(kRoadLinesCtlLine2) != nullptr, c.line2Shown);
    EXPECT_EQ(Get(kRoadLinesCtlLength) != nullptr, c.length);
    EXPECT_EQ(Get(kRoadLinesCtlDashSpace) != nullptr, c.dash);
    EXPECT_EQ(Get(kRoadLinesCtlDotSpace) != nullptr, c.dot);
    EXPECT_EQ(Get(kRoadLinesCtlDashDotSpace) != nullptr, c.dashDot);
    EXPECT_NE(Get(kRoadLinesCtlWidth), nullptr);
    EXPECT_NE(Get(kRoadLinesCtlMaxOffsetErr), nullptr);
    EXPECT_NE(Get(kSketchCtlColor), nullptr);
  }
  // Choices wrap into their lists; unknown ids and distances that are not
  // finite are refused.
  EXPECT_EQ(SetI(kRoadLinesCtlLine1, 5), XPSET_REDRAW);
  EXPECT_EQ(options->RoadLine1, 1);
  EXPECT_EQ(SetI(kRoadLinesCtlMode, -1), XPSET_REDRAW);
  EXPECT_EQ(options->RoadLinesMode, 1);
  EXPECT_EQ(SetD(kRoadLinesCtlWidth, std::nan("")), XPSET_NOTHING);
  EXPECT_EQ(SetI(0x8009, 1), XPSET_NOTHING);
  EXPECT_EQ(Get(0x8009), nullptr);
}

// "max offset error" below a tenth of a pixel stores a tenth of a pixel
// (the host's event has no viewport here: the fallback pixel).
TEST_F(RoadLinesTest, MaxOffsetErrorKeepsATenthOfAPixel) {
  ASSERT_EQ(Activate(&Activate_q_RoadLines), ACTIVATE_OK);
  const double tenth = 10 * SketchTolerance();
  EXPECT_EQ(SetD(kRoadLinesCtlMaxOffsetErr, tenth / 4), XPSET_REDRAW);
  EXPECT_DOUBLE_EQ(options->OffsetLegTol, tenth);
  EXPECT_EQ(SetD(kRoadLinesCtlMaxOffsetErr, 0.5), XPSET_REDRAW);
  EXPECT_EQ(options->OffsetLegTol, 0.5);
}

TEST_F(RoadLinesTest, RefusedVersionInstallsNothing) {
  EXPECT_EQ(Activate(&Activate_q_RoadLines, 3), ACTIVATE_BAD_VERSION);
  EXPECT_EQ(record.instance, nullptr);
  EXPECT_EQ(record.build, nullptr);
}

class CrossWalkTest : public NurbsToolTest {
 protected:
  st_CrossWalkData& R() { return Rec<st_CrossWalkData>(); }
  void* Get(unsigned long cid) { return GetCrossWalk(record.instance, cid); }
  int SetI(unsigned long cid, int v) { return SetCrossWalk(record.instance, cid, &v); }
  void Click(double x, double y) {
    Down(x, y);
    st_LWToolEvent ev = At(x, y);
    if (funcs.up) funcs.up(record.instance, &ev);
  }
};

TEST_F(CrossWalkTest, NothingBeforeBothPoints) {
  Layer("  points 0\n  polygons 0\n");
  ASSERT_EQ(Activate(&Activate_q_CrossWalk), ACTIVATE_OK);
  Build();
  EXPECT_TRUE(Polygons(lwcode::kCUR2).empty());
  Click(0, 0);
  Build();
  EXPECT_TRUE(Polygons(lwcode::kCUR2).empty());
  Click(0, 6);
  Build();
  EXPECT_EQ(Polygons(lwcode::kCUR2).size(), 6u);
}

TEST_F(CrossWalkTest, PanelShowsWhatTheModeUses) {
  ASSERT_EQ(Activate(&Activate_q_CrossWalk), ACTIVATE_OK);
  struct Case {
    int mode;
    bool align, bars, zebra, sideLength, sideWidth;
  };
  const Case cases[] = {{0, true, false, false, false, false}, {1, true, false, false, false, true},
                        {2, true, true, false, false, false},  {3, true, false, false, true, true},
                        {4, false, true, true, false, true},   {5, true, true, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(SetI(kCrossWalkCtlMode, c.mode), XPSET_REDRAW);
    EXPECT_EQ(Get(kCrossWalkCtlAlign) != nullptr, c.align);
    EXPECT_EQ(Get(kCrossWalkCtlBarWidth) != nullptr, c.bars);
    EXPECT_EQ(Get(kCrossWalkCtlBarSpace) != nullptr, c.bars);
    EXPECT_EQ(Get(kCrossWalkCtlZebraOffset) != nullptr, c.zebra);
    EXPECT_EQ(Get(kCrossWalkCtlSideLength) != nullptr, c.sideLength);
    EXPECT_EQ(Get(kCrossWalkCtlSideSpace) != nullptr, c.sideLength);
    EXPECT_EQ(Get(kCrossWalkCtlSideWidth) != nullptr, c.sideWidth);
    EXPECT_NE(Get(kCrossWalkCtlLength), nullptr);
  }
  EXPECT_EQ(SetI(kCrossWalkCtlMode, 7), XPSET_REDRAW);
  EXPECT_EQ(options->CrosswalkMode, 1);
  EXPECT_EQ(SetI(kCrossWalkCtlGeometry, -1), XPSET_REDRAW);
  EXPECT_EQ(options->CrosswalkGeomType, 1);
  EXPECT_EQ(SetI(0x8013, 1), XPSET_NOTHING);
}

// A drag of an end takes the snapped geometry's direction for that end
// only; with nothing snapped it is zero.
TEST_F(CrossWalkTest, AdjustTakesTheSnappedNormalForTheDraggedEndOnly) {
  // A sidewalk edge along x through (0, 6): the end snaps onto it.
  Layer("  points 2\n    p -10 6 0 0\n    p 10 6 0 0\n  polygons 1\n    poly \"CUR2\" \"Nurbs Curve\" 0 2 0 1 3\n"
        "      tag \"NKNT\" \"A  !!\"\n      tag \"NURB\" \"AB\"\n      tag \"NWGT\" \"!!\"\n");
  ASSERT_EQ(Activate(&Activate_q_CrossWalk), ACTIVATE_OK);
  Build();
  Click(0, 0);
  Click(0, 6);
  Build();
  VectorTool& t = R().Tool();
  ASSERT_NE(t.dirHnd.Obj(), nullptr);
  R().n0 = Vec3<double>();
  R().n1 = Vec3<double>();
  // Drag the end handle along the sidewalk edge.
  Down(0, 6);
  ASSERT_EQ(t.activeHnd.Obj(), t.dirHnd.Obj());
  Adjust(1, 6);
  EXPECT_EQ(R().n0, Vec3<double>());
  EXPECT_NEAR(std::fabs(R().n1.x), 1, 1e-9);
  EXPECT_NEAR(R().n1.y, 0, 1e-9);
}

}  // namespace
