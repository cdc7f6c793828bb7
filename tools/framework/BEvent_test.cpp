#include "tools/framework/BEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/BBubble.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "modeler/ToolSession.h"
#include "tools/framework/BoundValue_testutil.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/HVal.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwEvent.h"
#include "tools/framework/LwViewport.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/framework/ValType.h"
#include "tools/snap/Ucs.h"

namespace {

Tag& SnapField(int index) { return *static_cast<Tag*>(const_cast<SnapOpt&>(BEvent::SnapOptC()).TagAt(index)); }
void SetInt(int index, int v) { *SnapField(index).IntM() = v; }
void SetBool(int index, bool v) { static_cast<BoolCell*>(SnapField(index).GetM())->value = v; }
void SetDbl(int index, double v) { static_cast<DblCell*>(SnapField(index).GetM())->value = v; }

void ExpectNear(const Vec3<double>& a, const Vec3<double>& b, double tol = 1e-12) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The headless host's events in one of its views, through the same path as
// a tool's down and drag callbacks: the viewport is refreshed from the
// record, then the event is filled.
class LwEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    globalm = &modeler::Host::Global;
    options = new OptLeg;
    g_opt = new Opt;
  }
  void TearDown() override {
    g_opt.ResetObj();
    options.ResetObj();
    globalm = nullptr;
  }
  void View(int axis) { host.settings.view.axis = axis; }
  st_LWToolEvent Down(double x, double y, double z, int flags = 0) {
    const double p[3] = {x, y, z};
    st_LWToolEvent rec = session.MakeEvent(p, flags);
    vp.RefreshDown(&rec);
    ev.Down(&rec, &vp);
    return rec;
  }
  void Drag(double x, double y, double z) {
    const double p[3] = {x, y, z};
    st_LWToolEvent rec = session.MakeEvent(p, 0);
    ev.Adjust(&rec);
  }

  modeler::Host host;
  modeler::ToolSession session{host, "none"};
  LwViewport vp;
  LwEvent ev;
};

TEST(BEvent, WithoutViewport) {
  PlainEvent ev;
  EXPECT_EQ(ev.phase, -1);
  EXPECT_EQ(ev.flags, 0u);
  EXPECT_EQ(ev.PAxis(), 6);
  EXPECT_EQ(ev.PixSize(), 1.0 / 6300.0);
  EXPECT_EQ(ev.PixSize(), 0.00015873015873015873);
  EXPECT_DOUBLE_EQ(ev.CalcSelThresh(), 5.0 / 6300.0);
  EXPECT_EQ(ev.EventViewport(), nullptr);
  // An observer reads null once the event is gone.
  SSlave<BEvent> seen;
  {
    PlainEvent gone;
    seen = &gone;
    EXPECT_EQ(seen.Obj(), &gone);
  }
  EXPECT_EQ(seen.Obj(), nullptr);
}

TEST(BEvent, ViewportTypesAndTables) {
  RecordingViewport vp;
  PlainEvent ev;
  ev.vpt = &vp;
  vp.frame.origin = Vec3<double>(1, 1, 1);
  // A viewport before the host set its view counts as a free view.
  EXPECT_EQ(ev.PAxis(), 6);
  vp.pAxis = PAXIS_PZ;
  vp.pixSize = 0.5;
  EXPECT_EQ(ev.PAxis(), 2);
  EXPECT_EQ(ev.PixSize(), 0.5);
  // View +Z shows world x negated: a larger x gives a smaller event x.
  Vec2<double> a, b;
  ev.CalcPntVpt(a, Vec3<double>(2, 3, 9));
  ev.CalcPntVpt(b, Vec3<double>(4, 3, 9));
  EXPECT_EQ(a, Vec2<double>(-1, 2));
  EXPECT_LT(b.x, a.x);
  vp.pAxis = PAXIS_NY;
  ev.CalcPntVpt(a, Vec3<double>(2, 3, 9));
  EXPECT_EQ(a, Vec2<double>(1, -8));
  // The kernel's slot carries the same point with z 0.
  Vec3<double> v3;
  ev.CalcPntVpt(v3, Vec3<double>(2, 3, 9));
  EXPECT_EQ(v3, Vec3<double>(1, -8, 0));
  // View 7: the frame's local coordinates.
  vp.pAxis = static_cast<e_PAxis>(7);
  ev.CalcPntVpt(a, Vec3<double>(2, 3, 9));
  EXPECT_EQ(a, Vec2<double>(1, 2));
  // View 6: seen from the camera onto the frame plane (z = 1): a point at
  // z = 3 from a camera at z = -1 lands at half its offset.
  vp.pAxis = PAXIS_FREE;
  vp.camRay = BRay<double>(Vec3<double>(1, 1, -1), Vec3<double>(0, 0, 1));
  ev.CalcPntVpt(a, Vec3<double>(5, 1, 3));
  EXPECT_EQ(a, Vec2<double>(2, 0));
  EXPECT_EQ(ev.CamPnt(), Vec3<double>(1, 1, -1));
}

TEST(BEvent, HitTests) {
  RecordingViewport vp;
  PlainEvent ev;
  ev.vpt = &vp;
  vp.pAxis = PAXIS_PZ;
  ev.ray = BRay<double>(Vec3<double>(2, 3, 0), Vec3<double>(0, 0, 1));
  BBox<double> box;
  box.min = Vec3<double>(0, 0, 50);
  box.max = Vec3<double>(1, 2, 60);
  // Inclusive: the cursor exactly at max + thresh hits.
  EXPECT_TRUE(ev.IsIntersectBox(box, 1.0));
  EXPECT_FALSE(ev.IsIntersectBox(box, 0.999));
  BBox2D<double> box2;
  box2.min = Vec2<double>(0, 0);
  box2.max = Vec2<double>(1, 2);
  EXPECT_TRUE(ev.IsIntersectBox2D(box2, 1.0));
  EXPECT_FALSE(ev.IsIntersectBox2D(box2, 0.5));

  // A sphere the ray misses by 0.5 still hits when its nearest point lies
  // within the threshold of the cursor as the camera sees it.
  vp.pAxis = PAXIS_FREE;
  vp.frame.origin = Vec3<double>(0, 0, 0);
  vp.camRay = BRay<double>(Vec3<double>(0, 0, -10), Vec3<double>(0, 0, 1));
  ev.ray = BRay<double>(Vec3<double>(0, 0, 0), Vec3<double>(0, 0, 1));
  ev.eventVpt = Vec2<double>(0, 0);
  BBubble<double> bub;
  bub.centre = Vec3<double>(1.5, 0, 0);
  bub.radius = 1.0;
  bub.radiusSq = 1.0;
  EXPECT_FALSE(ev.IsIntersectBubble(bub, 0.0));
  EXPECT_TRUE(ev.IsIntersectBubble(bub, 0.5 * 0.5));
  EXPECT_FALSE(ev.IsIntersectBubble(bub, 0.4 * 0.4));
  bub.centre = Vec3<double>(0.5, 0, 7);
  EXPECT_TRUE(ev.IsIntersectBubble(bub, 0.0));
}

TEST(BEvent, PerspectiveThreshold) {
  RecordingViewport vp;
  PlainEvent ev;
  ev.vpt = &vp;
  vp.pixSize = 0.01;
  vp.camRay = BRay<double>(Vec3<double>(0, 0, -10), Vec3<double>(0, 0, 1));
  ev.ray = BRay<double>(Vec3<double>(0, 0, 0), Vec3<double>(0, 0, 1));
  EXPECT_DOUBLE_EQ(ev.CalcSnapThreshPersp(10, Vec3<double>(0, 0, 10)), 0.2);
  // The camera on the ray origin: the threshold at the cursor.
  ev.ray.origin = vp.camRay.origin;
  EXPECT_DOUBLE_EQ(ev.CalcSnapThreshPersp(10, Vec3<double>(0, 0, 10)), 0.1);
}

TEST(BEvent, CopyKeepsTheDownPointNotTheSnapOutput) {
  RecordingViewport vp;
  PlainEvent ev;
  ev.vpt = &vp;
  ev.phase = 0;
  ev.flags = BEvent::kFlagShift;
  ev.downVpt = Vec2<double>(1, 2);
  ev.eventVpt = Vec2<double>(3, 4);
  ev.snapOut = Vec3<double>(5, 6, 7);
  ev.snapPnts.items =
      MoveItemToCont(ev.snapPnts.items, ev.snapPnts.count, ev.snapPnts.capacity, new GeomEventPick<double>, 1);
  PlainEvent copy(ev);
  EXPECT_EQ(copy.Vpt(), &vp);
  EXPECT_EQ(copy.phase, 0);
  EXPECT_EQ(copy.flags, BEvent::kFlagShift);
  EXPECT_EQ(copy.downVpt, Vec2<double>(1, 2));
  EXPECT_EQ(copy.eventVpt, Vec2<double>(3, 4));
  EXPECT_EQ(copy.snapOut, Vec3<double>());
  EXPECT_EQ(copy.snapPnts.count, 0);
}

TEST_F(LwEventTest, SnapLengthFollowsTheLegacyGridMode) {
  PlainEvent plain;
  Ucs ucs;
  options->Snap.SnapGridValue = 0.05;
  struct Case {
    int mode;
    double in, out;
  } cases[] = {{2, 0.124, 0.1}, {2, 0.126, 0.15}, {2, -0.126, -0.15}, {1, 0.124, 0.124}, {0, 0.126, 0.126}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    options->Snap.SnapGridMode = c.mode;
    double len = c.in;
    plain.SnapLenght(len, ucs);
    EXPECT_NEAR(len, c.out, 1e-15);
  }
  // A zero grid value has no multiples: the length stays.
  options->Snap.SnapGridMode = 2;
  options->Snap.SnapGridValue = 0;
  double len = 0.126;
  plain.SnapLenght(len, ucs);
  EXPECT_EQ(len, 0.126);
}

TEST_F(LwEventTest, AxisViewDown) {
  View(2);
  Down(1, 2, 3);
  EXPECT_EQ(ev.phase, 0);
  EXPECT_EQ(ev.Vpt(), &vp);
  EXPECT_EQ(ev.PAxis(), 2);
  EXPECT_EQ(ev.PixSize(), 0.01);
  EXPECT_EQ(ev.ray.origin, Vec3<double>(1, 2, 3));
  EXPECT_EQ(ev.ray.dir, Vec3<double>(0, 0, 1));
  // View +Z shows -x to the right.
  EXPECT_EQ(ev.eventVpt, Vec2<double>(-1, 2));
  EXPECT_EQ(ev.downVpt, ev.eventVpt);
  EXPECT_EQ(ev.CalcSnapOut(), Vec3<double>(1, 2, 3));
  // Whatever the positions, the ray runs along the port axis.
  View(0);
  Down(-4, 5, 6);
  EXPECT_EQ(ev.ray.dir, Vec3<double>(1, 0, 0));
  EXPECT_EQ(ev.PAxis(), 0);
}

TEST_F(LwEventTest, PerspectiveDownLooksFromTheCamera) {
  View(-1);
  host.settings.view.eye[0] = 3, host.settings.view.eye[1] = 4, host.settings.view.eye[2] = -10;
  Down(1, 2, 0);
  EXPECT_EQ(ev.PAxis(), 6);
  const Vec3<double> dir = (Vec3<double>(1, 2, 0) - ev.CamPnt()).Unit();
  ExpectNear(ev.ray.dir, dir);
  EXPECT_NEAR(ev.ray.dir.Len(), 1.0, 1e-15);
  // The camera lies back along the host's pick direction.
  ExpectNear(ev.ray.dir, (Vec3<double>(1, 2, 0) - Vec3<double>(3, 4, -10)).Unit(), 1e-12);
  // The cursor itself lies in the viewport's reference plane.
  EXPECT_NEAR(ev.eventVpt.x, (Vec3<double>(1, 2, 0) - vp.CSysC().origin).Dot(vp.CSysC().I), 1e-9);
  // A perspective view looking straight along +Z is recognised as that axis.
  host.settings.view.eye[0] = 0, host.settings.view.eye[1] = 0;
  Down(1, 2, 0);
  EXPECT_EQ(ev.PAxis(), 2);
}

TEST_F(LwEventTest, TwoPerspectiveClicksFindTheEye) {
  // Each click reaches the viewport twice (the callback's refresh and the
  // event's own); two clicks are still compared as two.
  View(-1);
  host.settings.view.eye[0] = 0, host.settings.view.eye[1] = 0, host.settings.view.eye[2] = -10;
  Down(-3, 1, 0);
  Down(3, -1, 0);
  // 10 world units at 0.01 per pixel.
  EXPECT_NEAR(LwViewport::EyeDistance(), 1000.0, 1e-6);
}

TEST_F(LwEventTest, SnapOutputFollowsTheLegacyGridMode) {
  View(2);
  host.settings.grid = 0.5;
  struct Case {
    int mode;
    Vec3<double> out;
  } cases[] = {{1, Vec3<double>(0.5, 1, 0)}, {0, Vec3<double>(0.3, 0.8, 0)}, {2, Vec3<double>(0.3, 0.8, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    options->Snap.SnapGridMode = c.mode;
    Down(0.3, 0.8, 0);
    EXPECT_EQ(ev.CalcSnapOut(), c.out);
    Drag(0.3, 0.8, 0);
    EXPECT_EQ(ev.CalcSnapOut(), c.out);
  }
}

TEST_F(LwEventTest, FlagsFromShiftAndConstrain) {
  View(2);
  struct Case {
    int keys, hostFlags;
    std::uint32_t flags;
  } cases[] = {{0, 0, 0},
               {modeler::kKeyShift, 0, BEvent::kFlagShift},
               {0, TOOLEV_CONSTRAIN, BEvent::kFlagConstrain},
               {modeler::kKeyShift, TOOLEV_CONSTRAIN | TOOLEV_ALT_BUTTON, 3},
               {modeler::kKeyControl, TOOLEV_ALT_BUTTON, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    host.settings.keys = c.keys;
    Down(0, 0, 0, c.hostFlags);
    EXPECT_EQ(ev.flags, c.flags);
  }
  // A drag keeps the flags of the mouse-down.
  host.settings.keys = modeler::kKeyShift;
  Down(0, 0, 0, TOOLEV_CONSTRAIN);
  host.settings.keys = 0;
  Drag(1, 0, 0);
  EXPECT_EQ(ev.flags, 3u);
}

TEST_F(LwEventTest, DragsAreMeasuredFromTheDown) {
  View(0);  // screen x is world z
  Down(0, 1, 2);
  Drag(0, 1, 2.5);
  EXPECT_EQ(ev.phase, 2);
  EXPECT_EQ(ev.downVpt, Vec2<double>(2, 1));
  EXPECT_EQ(ev.eventVpt, Vec2<double>(2.5, 1));
  Drag(0, 3, 1);
  EXPECT_EQ(ev.downVpt, Vec2<double>(2, 1));
  EXPECT_EQ(ev.eventVpt, Vec2<double>(1, 3));
  EXPECT_EQ(ev.ray.origin, Vec3<double>(0, 3, 1));
}

TEST_F(LwEventTest, AdjustBeforeAnyDownDoesNothing) {
  View(0);
  Drag(1, 2, 3);
  EXPECT_EQ(ev.phase, -1);
  EXPECT_EQ(ev.ray.origin, Vec3<double>());
  EXPECT_EQ(ev.eventVpt, Vec2<double>());
  ev.Down(nullptr, &vp);
  ev.Adjust(nullptr);
  EXPECT_EQ(ev.phase, -1);
}

TEST_F(LwEventTest, WorkPlaneLengthRounding) {
  SetBool(SnapOpt::kGrid, true);
  SetDbl(SnapOpt::kGridUnit, 0.25);
  struct Case {
    int mode;
    bool grid;
    double unit, in, out;
  } cases[] = {
      {1, true, 0.25, 0.37, 0.25},  {1, true, 0.25, 0.38, 0.5},    {1, true, 0.25, -0.38, -0.5},
      {2, true, 0.25, 0.125, 0.25}, {1, true, 0.25, -0.125, -0.25}, {1, true, 0.25, 0.0, 0.0},
      {0, true, 0.25, 0.38, 0.38},  {1, false, 0.25, 0.38, 0.38},
      // No grid step, or no 32-bit multiple: unchanged.
      {1, true, 0.0, 0.38, 0.38},   {1, true, -1.0, 0.38, 0.38},   {1, true, 1e-300, 0.38, 0.38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    SetInt(SnapOpt::kMode, c.mode);
    SetBool(SnapOpt::kGrid, c.grid);
    SetDbl(SnapOpt::kGridUnit, c.unit);
    double len = c.in;
    ev.SnapPlatfLenght(len);
    EXPECT_DOUBLE_EQ(len, c.out);
  }
}

TEST_F(LwEventTest, DragIncrements) {
  View(0);
  SetInt(SnapOpt::kDeltaSens, 1);
  SetInt(SnapOpt::kDeltaWeightPrec, 2);
  SetInt(SnapOpt::kDeltaAnglePrec, 0);
  const SnapOpt& opt = BEvent::SnapOptC();
  Down(0, 0, 1);
  Drag(0, 5, 1.07);  // 7 pixels right; the vertical part does not count
  EXPECT_NEAR(ev.DeltaWeightRawX(opt), 0.07, 1e-12);
  EXPECT_NEAR(ev.DeltaAngleRawX(opt), 7 * std::numbers::pi / 180, 1e-12);
  Drag(0, 0, 0.93);
  EXPECT_NEAR(ev.DeltaWeightRawX(opt), -0.07, 1e-12);
  // Steps of two pixels and one more decimal.
  SetInt(SnapOpt::kDeltaSens, 2);
  SetInt(SnapOpt::kDeltaWeightPrec, 3);
  EXPECT_NEAR(ev.DeltaWeightRawX(opt), -0.0035, 1e-12);
}

using tools_test::Bound;

const ec_ValAdjust& AdjustAny() {
  static ec_ValAdjust a;
  *a.IntM() = 0;
  return a;
}

TEST_F(LwEventTest, AdjustValueOfWeightsDistancesAndAngles) {
  View(0);
  struct Case {
    const char* name;
    void (ValType::*set)(const ec_ValAdjust&);
    int range;  // -1: as the setter leaves it
    double start, dragX, out;
  } cases[] = {
      {"weight right", &ValType::SetWeightDirt, -1, 1.0, 0.03, 1.03},
      // A weight's own range keeps it from going below zero; unlimited, a
      // negative weight moves away from zero too.
      {"negative weight right", &ValType::SetWeightDirt, 0, -1.0, 0.03, -1.03},
      {"negative weight, limited", &ValType::SetWeightDirt, -1, -1.0, 0.03, 0.0},
      {"weight left", &ValType::SetWeightDirt, -1, 1.0, -0.03, 0.97},
      {"distance", &ValType::SetRadiusDirt, -1, 1.0, 0.257, 1.257},
      {"distance below zero", &ValType::SetRadiusDirt, -1, 0.1, -0.5, 0.0},
      {"angle in whole degrees", &ValType::SetAngleDirt, -1, 0.0, -0.304, -30 * std::numbers::pi / 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bound b(c.start);
    (b.Type().*c.set)(AdjustAny());
    if (c.range >= 0) *static_cast<Tag*>(b.Type().TagAt(ValType::kRange))->IntM() = c.range;
    HVal h(*b.value, *b.type);
    h.MouseDown();
    Down(0, 0, 1);
    Drag(0, 0, 1 + c.dragX);
    EXPECT_TRUE(h.AdjustValue(ev));
    EXPECT_NEAR(b.V(), c.out, 1e-12);
  }
}

TEST_F(LwEventTest, AdjustValueStoresNothing) {
  View(0);
  Bound b(1.0);
  b.Type().SetWeightDirt(AdjustAny());
  HVal h(*b.value, *b.type);
  h.MouseDown();
  Down(0, 0, 1);
  // No drag yet.
  EXPECT_FALSE(h.AdjustValue(ev));
  // A DeltaSens of 0 makes the increment non-finite.
  SetInt(SnapOpt::kDeltaSens, 0);
  Drag(0, 0, 1.05);
  EXPECT_FALSE(h.AdjustValue(ev));
  EXPECT_EQ(b.V(), 1.0);
  // A dead value.
  SetInt(SnapOpt::kDeltaSens, 1);
  HVal unbound(*b.value);
  b.value.reset();
  EXPECT_FALSE(unbound.AdjustValue(ev));
}

TEST_F(LwEventTest, AdjustValueWithoutValueTypeIsADistanceOnTheLegacyGrid) {
  View(0);
  options->Snap.SnapGridMode = 2;
  options->Snap.SnapGridValue = 0.05;
  Bound b(1.0);
  HVal h(*b.value);
  h.MouseDown();
  Down(0, 0, 1);
  Drag(0, 0, 0.876);
  EXPECT_TRUE(h.AdjustValue(ev));
  EXPECT_NEAR(b.V(), 0.9, 1e-12);
}

TEST_F(LwEventTest, HandleUnderAHostClickFollowsTheDrag) {
  // Axis view +Z, 0.01 per pixel: a grip of 0.15 around the cursor in x
  // and y, whatever the depth.
  View(2);
  Hnd hit(Vec3<double>(1.1, 2.1, 9)), miss(Vec3<double>(1.2, 2, 3));
  Container<SSlave<Hnd>> list;
  for (Hnd* h : {&miss, &hit}) {
    auto* s = new SSlave<Hnd>;
    *s = h;
    list.items = MoveItemToCont(list.items, list.count, list.capacity, s, 2);
  }
  SSlave<Hnd> active;
  Down(1, 2, 3);
  Hnd::CalcSnapToHnd(active, list, ev, 2);
  EXPECT_EQ(active.Obj(), &hit);
  Drag(2, 3, 0);
  active->MoveHnd(ev);
  EXPECT_EQ(hit.pos, Vec3<double>(2, 3, 9));
  EXPECT_EQ(hit.downPos, Vec3<double>(1.1, 2.1, 9));

  // A perspective view: on the plane through the handle facing the view.
  View(-1);
  host.settings.view.eye[0] = 3, host.settings.view.eye[1] = 4, host.settings.view.eye[2] = -10;
  Down(1, 2, 0);
  ASSERT_EQ(ev.PAxis(), 6);
  const Vec3<double> x = vp.CSysC().I;
  hit.pos = Vec3<double>(1, 2, 0) + x * 0.1;
  miss.pos = Vec3<double>(1, 2, 0) + x * 0.2;
  Hnd::CalcSnapToHnd(active, list, ev, 2);
  EXPECT_EQ(active.Obj(), &hit);
  // Every handle's drag starts in a free view.
  EXPECT_EQ(miss.downPos, miss.pos);
}

}  // namespace
