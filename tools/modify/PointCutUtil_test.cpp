// The point cut: it defines no cut, so a run edits nothing while the edit is
// still opened and closed; its buttons, drawing and panel.

#include "tools/modify/PointCutUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/mesh/Curs.h"
#include "tools/modify/CutTest_testutil.h"
#include "tools/sketch/PointTool.h"

namespace {

using namespace util_test;
using namespace cut_test;

using PointCutTest = UtilTest;

TEST_F(PointCutTest, ARunOpensAndClosesTheEditAndChangesNothing) {
  PointCutUtil u;
  u.PointT()->pointHnd = new Hnd(V3(0.5, 0.5, 1), 1);
  u.PointT()->activeHnd = u.PointT()->pointHnd.Obj();
  Curs curs;
  EXPECT_FALSE(u.CalcCutCurs(curs));
  EXPECT_EQ(curs.curs.count, 0);
  for (const int mode : {CutUtil::kCutSlice, CutUtil::kCutSub, CutUtil::kCutInt}) {
    SCOPED_TRACE(mode);
    SetCut("CutMode", mode);
    BoxNode box(scene);
    u.Modify(box.wrap, 0, scene);
    EXPECT_GT(box.elems.readUvCalls, 0);                 // the edit object read the volumes
    EXPECT_EQ(box.wrap.Buff().buffObj.Obj(), nullptr);  // and is gone again
    EXPECT_TRUE(box.Calls().empty());
    EXPECT_EQ(CutOptInt("CutMode"), mode);
  }
  EXPECT_TRUE(Errors().empty());
  // A wrap that cannot be edited is told, like every cut.
  BoxNode object(scene, Wrap::kKindGObj);
  u.Modify(object.wrap, 0, scene);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors().back(), "Mesh is not editable!");
  EXPECT_TRUE(object.Calls().empty());
}

TEST_F(PointCutTest, OnlyTheSliceButtonAndA3DSlice) {
  PointCutUtil u;
  SetCut("SlcType", CutUtil::kSlice2D);
  SetCut("CutMode", CutUtil::kCutSub);
  u.Dirty();
  u.Refresh();
  EXPECT_EQ(Shown(u), "10000");
  EXPECT_EQ(CutOptInt("SlcType"), CutUtil::kSlice3D);
  EXPECT_EQ(u.ToolM()->buttons.DefaultGrp()->count, 5);
  EXPECT_EQ(u.StartNote(), nullptr);
}

TEST_F(PointCutTest, MarksTheActivePointOnly) {
  PointCutUtil u;
  RecordingViewport none;
  u.Draw(none, scene);
  EXPECT_TRUE(none.crosses.empty());
  EXPECT_TRUE(none.lines.empty());
  u.PointT()->pointHnd = new Hnd(V3(1, 2, 3), 1);
  u.PointT()->activeHnd = u.PointT()->pointHnd.Obj();
  RecordingViewport vp;
  u.Draw(vp, scene);
  ASSERT_EQ(vp.crosses.size(), 1u);
  ExpectNear(vp.crosses[0], V3(1, 2, 3));
}

TEST_F(PointCutTest, PanelOfTheTwoSectionsOnTheUtilityAndTheOptions) {
  PathPanel panel;
  PointCutUtil_DeclarePanel(panel);
  ASSERT_GE(panel.calls.size(), 4u);
  EXPECT_EQ(panel.calls.front(), "Group  Ucs 11");
  EXPECT_EQ(*(panel.calls.end() - 4), "Group  Cutting 11");
  PointCutUtil u;
  const NumPanel& own = *u.PanelM();
  ASSERT_EQ(own.roots.count, 2);
  EXPECT_EQ(own.roots.items[0]->root.Obj(), &u);
  EXPECT_EQ(own.roots.items[1]->root.Obj(), g_opt.Obj());
  // No work plane among the roots: no slice choice; nothing to divide.
  EXPECT_FALSE(panel.Enabled("Slice Mode", *u.PanelM()));
  EXPECT_FALSE(panel.Enabled("Curve Division", *u.PanelM()));
  EXPECT_TRUE(panel.Enabled("Cut Mode", *u.PanelM()));
}

}  // namespace
