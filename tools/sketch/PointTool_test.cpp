// The free point input: the first press creates the handle, later presses
// and drags move that same handle; reset returns to the empty state.

#include <gtest/gtest.h>

#include <limits>

#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/LwScene.h"
#include "tools/sketch/PointTool.h"

namespace {

struct PointFixture {
  PointFixture() : top(PAXIS_NZ) {}
  PlainEvent& At(const Vec3<double>& snapped) {
    Aim(ev, top, snapped, Vec3<double>(0, 0, -1), snapped);
    return ev;
  }
  LwScene scene;
  ViewOf top;
  PlainEvent ev;
  PointTool tool;
};

int LiveHnds(const BTool& t) {
  int n = 0;
  for (int i = 0; i < t.hnds.count; ++i) n += t.hnds.items[i] && t.hnds.items[i]->Obj() ? 1 : 0;
  return n;
}

TEST(PointTool, FirstPressCreatesSecondMovesSameHandle) {
  PointFixture f;
  EXPECT_FALSE(f.tool.IsPhased());
  // The snapped output differs from the ray origin: the handle must take
  // the snapped position.
  Aim(f.ev, f.top, Vec3<double>(1.1, 2.1, 0), Vec3<double>(0, 0, -1), Vec3<double>(1, 2, 0));
  EXPECT_EQ(f.tool.MouseDown(f.ev, f.scene), MOUSE_CS_FIRST);
  ASSERT_TRUE(f.tool.IsPhased());
  Hnd* first = f.tool.PointHnd();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(f.tool.activeHnd.Obj(), first);
  EXPECT_EQ(first->pos.x, 1.0);
  EXPECT_EQ(first->pos.y, 2.0);
  EXPECT_EQ(LiveHnds(f.tool), 1);

  EXPECT_EQ(f.tool.MouseDown(f.At(Vec3<double>(-3, 4, 0)), f.scene), MOUSE_CS_NEXT);
  EXPECT_EQ(f.tool.PointHnd(), first);
  EXPECT_EQ(first->pos.x, -3.0);
  EXPECT_EQ(first->pos.y, 4.0);
  EXPECT_EQ(LiveHnds(f.tool), 1);
  EXPECT_EQ(f.tool.hnds.count, 1);
}

TEST(PointTool, DragMovesActiveHandleAndResetEmpties) {
  PointFixture f;
  // A drag before any press changes nothing.
  EXPECT_EQ(f.tool.MouseMove(f.At(Vec3<double>(5, 5, 0)), f.scene), MOUSE_NOTHING);
  EXPECT_FALSE(f.tool.IsPhased());

  f.tool.MouseDown(f.At(Vec3<double>(1, 2, 0)), f.scene);
  EXPECT_EQ(f.tool.MouseMove(f.At(Vec3<double>(3, 2, 0)), f.scene), MOUSE_NOTHING);
  ASSERT_NE(f.tool.PointHnd(), nullptr);
  EXPECT_EQ(f.tool.PointHnd()->pos.x, 3.0);
  EXPECT_EQ(f.tool.PointHnd()->pos.y, 2.0);
  EXPECT_EQ(static_cast<int>(f.tool.MouseUp(f.ev, f.scene)), 10);
  EXPECT_EQ(static_cast<int>(f.tool.MouseHover(f.ev)), 1);
  EXPECT_EQ(f.tool.PointHnd()->pos.x, 3.0);

  f.tool.Reset();
  EXPECT_FALSE(f.tool.IsPhased());
  EXPECT_EQ(f.tool.activeHnd.Obj(), nullptr);
  EXPECT_EQ(LiveHnds(f.tool), 0);
  // After the reset the next press starts again.
  EXPECT_EQ(f.tool.MouseDown(f.At(Vec3<double>(0, 1, 0)), f.scene), MOUSE_CS_FIRST);
}

// A non-finite snapped position must never become the point: neither a
// first press, nor a later press, nor a drag takes it.
TEST(PointTool, NonFinitePositionChangesNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Vec3<double> bad[] = {{nan, 0, 0}, {0, inf, 0}, {0, 0, -inf}};
  for (const Vec3<double>& p : bad) {
    SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
    PointFixture f;
    EXPECT_EQ(f.tool.MouseDown(f.At(p), f.scene), MOUSE_NOTHING);
    EXPECT_FALSE(f.tool.IsPhased());
    f.tool.MouseDown(f.At(Vec3<double>(1, 2, 0)), f.scene);
    EXPECT_EQ(f.tool.MouseDown(f.At(p), f.scene), MOUSE_NOTHING);
    f.tool.MouseMove(f.At(p), f.scene);
    ASSERT_NE(f.tool.PointHnd(), nullptr);
    EXPECT_EQ(f.tool.PointHnd()->pos.x, 1.0);
    EXPECT_EQ(f.tool.PointHnd()->pos.y, 2.0);
    EXPECT_EQ(f.tool.PointHnd()->pos.z, 0.0);
  }
}

TEST(PointTool, GroundPlaneWithoutConstructionPlane) {
  PointTool tool;
  CSys<double> cs;
  cs.origin = Vec3<double>(7, 7, 7);
  EXPECT_FALSE(tool.CalcToolCSys(cs));
  EXPECT_EQ(cs.I.x, 1.0);
  EXPECT_EQ(cs.J.z, 1.0);
  EXPECT_EQ(cs.K.y, 1.0);
  EXPECT_EQ(cs.origin.x, 0.0);
  EXPECT_EQ(cs.origin.z, 0.0);
  EXPECT_STREQ(tool.CellName(), "PointTool");
  EXPECT_EQ(tool.TagCount(), 1);
}

}  // namespace
