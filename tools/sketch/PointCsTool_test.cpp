// The coordinate-system input: the first click places both handles, the
// refresh stands the axis handle one unit along the first axis, and
// dragging the axis handle turns the tool system in the work plane.

#include <gtest/gtest.h>

#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/LwScene.h"
#include "tools/sketch/PointCsTool.h"

namespace {

void ExpectNear(const Vec3<double>& a, const Vec3<double>& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

struct CsPointFixture {
  CsPointFixture() : top(PAXIS_NZ) {}
  PlainEvent& At(double x, double y) {
    Aim(ev, top, Vec3<double>(x, y, 0), Vec3<double>(0, 0, -1), Vec3<double>(x, y, 0));
    return ev;
  }
  LwScene scene;
  ViewOf top;
  PlainEvent ev;
  PointCsTool tool;
};

TEST(PointCsTool, FirstClickPlacesBothHandlesThenRefreshStandsAxis) {
  CsPointFixture f;
  EXPECT_FALSE(f.tool.IsPhased());
  EXPECT_FALSE(f.tool.IsPivot());
  f.tool.FirstMouseClick(f.At(2, 3), f.scene);
  ASSERT_NE(f.tool.originPntHnd.Obj(), nullptr);
  ASSERT_NE(f.tool.axisHnd.Obj(), nullptr);
  ExpectNear(f.tool.originPntHnd->pos, Vec3<double>(2, 3, 0));
  ExpectNear(f.tool.axisHnd->pos, Vec3<double>(2, 3, 0));
  EXPECT_EQ(f.tool.activeHnd.Obj(), f.tool.originPntHnd.Obj());
  EXPECT_TRUE(f.tool.IsPivot());
  EXPECT_EQ(f.tool.PivotHnd(), f.tool.originPntHnd.Obj());
  const CsTool& base = f.tool;
  EXPECT_EQ(base.PivotHnd(), f.tool.originPntHnd.Obj());
  EXPECT_EQ(f.tool.TagInt(CsTool::kPhase), 1);
  EXPECT_EQ(f.tool.hnds.count, 2);

  // Until the origin handle moves, the tool system is the work plane's own.
  f.tool.Refresh();
  CSys<double> cs;
  ASSERT_TRUE(f.tool.CalcToolCSys(cs));
  const CSys<double>& plane = f.tool.WorkUcs()->csys;
  ExpectNear(cs.origin, plane.origin);
  ExpectNear(cs.I, plane.I);
  ExpectNear(f.tool.axisHnd->pos, cs.origin + cs.I);
  EXPECT_NEAR((f.tool.axisHnd->pos - cs.origin).Len(), 1.0, 1e-9);

  // The first drag of the origin brings the tool origin to it.
  EXPECT_EQ(f.tool.MouseMove(f.At(2, 3), f.scene), MOUSE_EDIT_DRAG);
  f.tool.Refresh();
  ASSERT_TRUE(f.tool.CalcToolCSys(cs));
  ExpectNear(cs.origin, Vec3<double>(2, 3, 0));
  ExpectNear(f.tool.axisHnd->pos, Vec3<double>(2, 3, 0) + cs.I);
}

TEST(PointCsTool, AxisDraggedBehindOriginTurnsFirstAxisHalfway) {
  CsPointFixture f;
  f.tool.FirstMouseClick(f.At(2, 3), f.scene);
  f.tool.Refresh();
  f.tool.MouseMove(f.At(2, 3), f.scene);
  f.tool.Refresh();
  CSys<double> before;
  ASSERT_TRUE(f.tool.CalcToolCSys(before));
  const Vec3<double> behind = before.origin - before.I * 2.0;

  f.tool.activeHnd = f.tool.axisHnd.Obj();
  EXPECT_EQ(f.tool.MouseMove(f.At(behind.x, behind.y), f.scene), MOUSE_EDIT_DRAG);
  f.tool.Refresh();
  CSys<double> after;
  ASSERT_TRUE(f.tool.CalcToolCSys(after));
  ExpectNear(after.origin, before.origin);
  ExpectNear(after.I, before.I * -1.0);
  ExpectNear(after.K, before.K);
  // The refresh pulls the axis handle back to one unit along the new axis.
  ExpectNear(f.tool.axisHnd->pos, after.origin + after.I);
}

TEST(PointCsTool, OriginDragMovesToolOriginAndResetEmpties) {
  CsPointFixture f;
  f.tool.FirstMouseClick(f.At(0, 0), f.scene);
  f.tool.Refresh();
  EXPECT_EQ(f.tool.MouseMove(f.At(1, -1), f.scene), MOUSE_EDIT_DRAG);
  f.tool.Refresh();
  CSys<double> cs;
  ASSERT_TRUE(f.tool.CalcToolCSys(cs));
  ExpectNear(cs.origin, Vec3<double>(1, -1, 0));
  ExpectNear(f.tool.axisHnd->pos, cs.origin + cs.I);

  RecordingViewport vp;
  f.tool.Draw(vp, false, false);
  ASSERT_FALSE(vp.lines.empty());
  ExpectNear(vp.lines[0].a, f.tool.originPntHnd->pos);
  ExpectNear(vp.lines[0].b, f.tool.axisHnd->pos);

  // A further click with no handle active re-activates the origin.
  f.tool.activeHnd = static_cast<Hnd*>(nullptr);
  f.tool.NextMouseClick(f.At(1, -1), f.scene);
  EXPECT_EQ(f.tool.activeHnd.Obj(), f.tool.originPntHnd.Obj());

  f.tool.Reset();
  EXPECT_FALSE(f.tool.IsPhased());
  EXPECT_FALSE(f.tool.IsPivot());
  EXPECT_EQ(f.tool.axisHnd.Obj(), nullptr);
  EXPECT_EQ(f.tool.hnds.count, 0);
}

}  // namespace
