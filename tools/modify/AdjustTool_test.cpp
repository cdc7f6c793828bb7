// The click-recording tool: a first click sets its flag, further clicks
// take the watched values, Reset clears it.

#include "tools/modify/AdjustTool.h"

#include <gtest/gtest.h>

#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/LwScene.h"

namespace {

using V3 = Vec3<double>;

struct AdjustFixture {
  AdjustFixture() : top(PAXIS_NZ) {}
  // Aims the one shared event straight down at (x, y, 0). The returned reference is overwritten by
  // the next call, so an event has to be used before another is aimed.
  PlainEvent& At(double x, double y) {
    Aim(ev, top, V3(x, y, 0), V3(0, 0, -1), V3(x, y, 0));
    return ev;
  }
  LwScene scene;
  ViewOf top;
  PlainEvent ev;
  AdjustTool tool;
};

TEST(AdjustTool, ClickSetsTheFlagAndResetClearsIt) {
  AdjustFixture f;
  EXPECT_FALSE(f.tool.clicked);
  EXPECT_EQ(f.tool.watchA, nullptr);
  EXPECT_EQ(f.tool.watchB, nullptr);
  // A move before any click.
  EXPECT_EQ(f.tool.MouseMove(f.At(1, 1), f.scene), MOUSE_EDIT_DRAG);
  EXPECT_FALSE(f.tool.clicked);

  // Values unlike the defaults, so that an unwanted copy would show, as does the index going from
  // 5 to -1.
  f.tool.valueA = 11;
  f.tool.valueB = 22;
  f.tool.clickIndex = 5;
  f.tool.MouseDown(f.At(0, 0), f.scene);
  EXPECT_TRUE(f.tool.clicked);
  // Without watch pointers only the flag and the index change.
  EXPECT_EQ(f.tool.clickIndex, -1);
  EXPECT_EQ(f.tool.valueA, 11);
  EXPECT_EQ(f.tool.valueB, 22);
  // The tool adds no tags to those of its base.
  EXPECT_EQ(f.tool.TagCount(), CsTool().TagCount());

  f.tool.Reset();
  EXPECT_FALSE(f.tool.clicked);
  // The flag is set by FirstMouseClick alone, so this press must have been taken as a first click
  // again after the reset.
  f.tool.MouseDown(f.At(2, 0), f.scene);
  EXPECT_TRUE(f.tool.clicked);
}

TEST(AdjustTool, WatchedValuesAreCopiedAtEveryClick) {
  AdjustFixture f;
  std::int64_t a = 7, b = -9;
  f.tool.watchA = &a;
  f.tool.watchB = &b;
  f.tool.FirstMouseClick(f.At(0, 0), f.scene);
  EXPECT_EQ(f.tool.valueA, 7);
  EXPECT_EQ(f.tool.valueB, -9);
  // Changed after the first copy, so valueA has to go from 7 to 1048576 at the next click.
  a = 1 << 20;
  f.tool.clickIndex = 3;
  f.tool.clicked = false;
  f.tool.NextMouseClick(f.At(0, 0), f.scene);
  EXPECT_EQ(f.tool.valueA, 1 << 20);
  EXPECT_EQ(f.tool.clickIndex, -1);
  EXPECT_FALSE(f.tool.clicked);  // only the first click sets it
}

TEST(AdjustTool, FixedFrameAndNoPivot) {
  AdjustTool tool;
  CSys<double> cs;
  // Starts away from zero, so the origin check fails if the call leaves the frame untouched.
  cs.origin = V3(5, 5, 5);
  EXPECT_FALSE(tool.CalcToolCSys(cs));
  EXPECT_EQ(cs.I, V3(1, 0, 0));
  EXPECT_EQ(cs.J, V3(0, 0, 1));
  EXPECT_EQ(cs.K, V3(0, 1, 0));
  EXPECT_EQ(cs.origin, V3());
  EXPECT_FALSE(tool.IsPivot());
  EXPECT_EQ(tool.PivotHnd(), nullptr);
  EXPECT_STREQ(tool.CellName(), "AdjustTool");
  EXPECT_EQ(AdjustTool::BaseCellSKeyStat(), CsTool::kCellSKey);
}

}  // namespace
