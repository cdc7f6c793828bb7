// What the sketch servers refuse, through the host's callback table: the
// value or the tool's state stays, nothing is written, and the host's
// error message says why (once for a build that keeps failing).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "options/sets/SnapOpt.h"
#include "tools/framework/LwScene.h"
#include "tools/sketch/ArcServer.h"
#include "tools/sketch/ArcTool.h"
#include "tools/sketch/CircTool.h"
#include "tools/sketch/CircleServer.h"
#include "tools/sketch/LineServer.h"
#include "tools/sketch/NetTool.h"
#include "tools/sketch/SketchServer_testutil.h"
#include "tools/snap/Ucs.h"

namespace {

using V3 = Vec3<double>;

class SketchRefusalTest : public SketchHostTest {
 protected:
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const modeler::Message& m : host.journal.messages)
      if (m.kind == "error") out.push_back(m.line1);
    return out;
  }
  int SetDbl(int (*set)(void*, unsigned long, void*), unsigned long cid, double v) {
    return set(record.instance, cid, &v);
  }
  int SetInt(int (*set)(void*, unsigned long, void*), unsigned long cid, int v) {
    return set(record.instance, cid, &v);
  }
};

// A radius of 0, below 0, not a number or below the working tolerance
// (0.01 of the 0.01 pixel) makes no circle: the panel keeps the value it
// had and says why.
TEST_F(SketchRefusalTest, RadiiThatMakeNoCurveAreRefusedWithAMessage) {
  struct Case {
    const char* name;
    SketchActivateFn server;
    int (*set)(void*, unsigned long, void*);
    unsigned long cid;
  } servers[] = {
      {"arc radius", &Activate_q_ArcTool, &SetArc, kArcCtlRadius},
      {"circle radius A", &Activate_q_CircleTool, &SetCircle, kCircleCtlRadiusA},
      {"circle radius B", &Activate_q_CircleTool, &SetCircle, kCircleCtlRadiusB},
  };
  const struct {
    double value;
    const char* message;
  } values[] = {
      {0.0, kSketchRadiusZeroMsg},     {-2.0, kSketchRadiusZeroMsg}, {NAN, kSketchRadiusZeroMsg},
      {1e-12, kSketchRadiusTolMsg},   {5e-5, kSketchRadiusTolMsg},
  };
  for (const auto& s : servers) {
    SCOPED_TRACE(s.name);
    ASSERT_EQ(Activate(s.server), 0);
    if (s.cid == kCircleCtlRadiusB) {
      ASSERT_EQ(SetInt(s.set, kCircleCtlMode, CircTool::kModeElliptic), XPSET_REDRAW);
    }
    Down(0, 0);
    Adjust(1, 0);
    if (s.server == &Activate_q_ArcTool) Down(0.5, 0.5);
    ASSERT_EQ(SetDbl(s.set, s.cid, 1.5), XPSET_REDRAW);
    for (const auto& v : values) {
      SCOPED_TRACE(v.value);
      host.journal.Clear();
      EXPECT_EQ(SetDbl(s.set, s.cid, v.value), XPSET_NOTHING);
      EXPECT_EQ(Errors(), std::vector<std::string>{v.message});
      const void* got = s.set == &SetArc ? GetArc(record.instance, s.cid) : GetCircle(record.instance, s.cid);
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(*static_cast<const double*>(got), 1.5);
    }
    funcs.done(record.instance);
    record.instance = nullptr;
  }
}

// Three clicks on one line make no circle and no arc: nothing is written,
// and the build says why once, however often the host builds.
TEST_F(SketchRefusalTest, ThreePointsOnOneLineWriteNothingAndSaySo) {
  struct Case {
    const char* name;
    SketchActivateFn server;
    const char* message;
  } cases[] = {
      {"circle", &Activate_q_CircleTool, kCircleOneLineMsg},
      {"arc", &Activate_q_ArcTool, kArcOneLineMsg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.journal.Clear();
    ASSERT_EQ(Activate(c.server), 0);
    if (c.server == &Activate_q_CircleTool) {
      int mode = CircTool::kMode3Pnt;
      ASSERT_EQ(SetCircle(record.instance, kCircleCtlMode, &mode), XPSET_REDRAW);
      Down(0, 0);
      Down(1, 0);
      Down(3, 0);
    } else {
      // Start, end dragged, then the arc's point onto their line.
      Down(0, 0);
      Adjust(2, 0);
      Down(1, 1);
      Adjust(1, 0);
    }
    Build();
    Build();
    EXPECT_TRUE(Curves().empty());
    EXPECT_EQ(PointCount(), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{c.message});
    funcs.done(record.instance);
    record.instance = nullptr;
  }
}

// A view that looks along the fixed work plane (here the plane x = 0, seen
// along Z) has no click on it: the press is refused with a message and the
// tool starts nothing.
TEST_F(SketchRefusalTest, APressEdgeOnToTheFixedPlaneIsRefused) {
  ASSERT_EQ(Activate(&Activate_q_LineTool), 0);
  ASSERT_TRUE(lw_scene->PrevUcsDefer()->csys.AllocPol(V3(0, 0, 0), V3(0, 1, 0), V3(0, 0, 1)));
  SnapOpt::CurrentM()->SetMode(2);
  Down(0.5, 0.5);
  Down(1.5, 0.5);
  Build();
  auto& tool = static_cast<NetTool&>(*Rec<st_LineData>().tool);
  EXPECT_FALSE(tool.IsPhased());
  EXPECT_EQ(tool.PointCount(), 0);
  EXPECT_TRUE(Curves().empty());
  EXPECT_EQ(Errors(), std::vector<std::string>{kSketchEdgeOnMsg});
  // The work plane off: the same presses draw.
  SnapOpt::CurrentM()->SetMode(0);
  Down(0.5, 0.5);
  Down(1.5, 0.5);
  EXPECT_EQ(tool.PointCount(), 2);
}

}  // namespace
