// The chain input's presses, drags, curve pick and guides.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "options/Opt.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/ValType.h"
#include "tools/sketch/NetPnt.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/SnapScene_testutil.h"

namespace {

using V3 = Vec3<double>;

void ExpectNear(const V3& a, const V3& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// world in the tool's work plane.
V3 InPlane(const NetTool& t, const V3& world) {
  V3 out;
  t.WorkUcs()->csys.CalcPntWorldToCs(out, world);
  return out;
}

V3 HndAt(const NetTool& t, int i) {
  const NetPnt* p = t.PointAt(i);
  const Hnd* h = p ? p->PntHnd.Obj() : nullptr;
  return h ? h->pos : V3(NAN, NAN, NAN);
}

// A chain driven as its owners drive it: each event goes to the tool's
// mouse handler, then the tool refreshes. No snapping engine: the cursor
// position is the snapped position.
struct MouseChain {
  explicit MouseChain(int view = PAXIS_PZ) : vp(view) { tool.IniMode(0); }
  void Aim(const V3& p) {
    ev.vpt = &vp;
    ev.ray = BRay<double>(p, vp.frame.K);
    ev.snapOut = p;
    Vec2<double> v;
    ev.CalcPntVpt(v, p);
    ev.eventVpt = v;
  }
  void Press(const V3& p) {
    Aim(p);
    ev.phase = 0;
    ev.downVpt = ev.eventVpt;
    tool.MouseDown(ev, scene);
    tool.Refresh();
  }
  void Drag(const V3& p) {
    Aim(p);
    ev.phase = 2;
    EXPECT_EQ(tool.MouseMove(ev, scene), MOUSE_EDIT_DRAG);
    tool.Refresh();
  }
  NetTool tool;
  LwScene scene;
  ViewOf vp;
  PlainEvent ev;
};

TEST(NetToolMouse, PressesAddPointsThatFollowTheMouse) {
  MouseChain c;
  c.Press(V3(0, 0, 0));
  EXPECT_EQ(c.tool.TagInt(CsTool::kPhase), 1);
  ASSERT_EQ(c.tool.PointCount(), 1);
  EXPECT_EQ(c.tool.FindPntI(), 0);
  // The new point is active until the next press: a drag moves it.
  c.Drag(V3(0.5, 0.25, 0));
  ExpectNear(HndAt(c.tool, 0), V3(0.5, 0.25, 0));
  ExpectNear(c.tool.PointAt(0)->Pos(), InPlane(c.tool, V3(0.5, 0.25, 0)));

  c.Press(V3(2, 0, 0));
  c.Drag(V3(3, 0, 0));
  c.Press(V3(3, 2, 0));
  ASSERT_EQ(c.tool.PointCount(), 3);
  EXPECT_EQ(c.tool.FindPntI(), 2);
  ExpectNear(HndAt(c.tool, 0), V3(0.5, 0.25, 0));
  ExpectNear(HndAt(c.tool, 1), V3(3, 0, 0));
  ExpectNear(HndAt(c.tool, 2), V3(3, 2, 0));
  // The refresh measured the last segment.
  EXPECT_NEAR(DblAt(c.tool, NetTool::kDist), 2.0, 1e-9);

  // A press on an existing point takes it instead of adding one.
  c.Press(V3(3, 0, 0));
  EXPECT_EQ(c.tool.PointCount(), 3);
  EXPECT_EQ(c.tool.FindPntI(), 1);
  c.Drag(V3(3, -1, 0));
  ExpectNear(HndAt(c.tool, 1), V3(3, -1, 0));
  EXPECT_EQ(c.tool.TagInt(NetTool::kLocked), 0);
}

// In an axis view the press gives no depth: a free chain without a work
// plane keeps its last point's coordinate along the view axis; a
// perspective view keeps the snapped position.
TEST(NetToolMouse, AxisViewKeepsThePreviousDepth) {
  g_opt = new Opt;
  SnapOpt::CurrentM()->SetMode(0);
  struct Case {
    int view;
    V3 first, press, expected;
  } cases[] = {
      {PAXIS_PX, V3(2, 0, 0), V3(7, 1, 1), V3(2, 1, 1)},
      {PAXIS_PY, V3(0, 2, 0), V3(1, 7, 1), V3(1, 2, 1)},
      {PAXIS_PZ, V3(0, 0, 2), V3(1, 1, 7), V3(1, 1, 2)},
      {PAXIS_NZ, V3(0, 0, 2), V3(1, 1, 7), V3(1, 1, 2)},
      {PAXIS_FREE, V3(0, 0, 2), V3(1, 1, 7), V3(1, 1, 7)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.view);
    MouseChain c(k.view);
    c.Press(k.first);
    c.Press(k.press);
    ASSERT_EQ(c.tool.PointCount(), 2);
    ExpectNear(HndAt(c.tool, 0), k.first);
    ExpectNear(HndAt(c.tool, 1), k.expected);
  }
  // A planar chain stays on its work plane instead; the depth rule is the
  // free chain's.
  MouseChain planar(PAXIS_PZ);
  planar.tool.IniMode(1);
  planar.Press(V3(0, 0, 2));
  planar.Press(V3(1, 1, 7));
  ASSERT_EQ(planar.tool.PointCount(), 2);
  EXPECT_NE(HndAt(planar.tool, 1).z, 2.0);
  g_opt.ResetObj();
}

// The second point becomes the tool origin on a planar chain, and on a
// free one while the work plane is in force.
TEST(NetToolMouse, SecondPointMovesTheToolOrigin) {
  struct Case {
    int mode, ucsMode;
    V3 origin;
    bool csHnd;
  } cases[] = {
      {1, 0, V3(2, 1, 0), true},
      {0, 1, V3(2, 1, 0), true},
      {0, 0, V3(0, 0, 0), false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode * 10 + k.ucsMode);
    g_opt = new Opt;
    auto* snap = dynamic_cast<SnapOpt*>(g_opt->TagAt(g_opt->FindTag("SnapData"))->GetM());
    *static_cast<Tag*>(snap->TagAt(SnapOpt::kMode))->IntM() = k.ucsMode;
    {
      MouseChain c;
      c.tool.IniMode(k.mode);
      c.Press(V3(0, 0, 0));
      c.Press(V3(2, 1, 0));
      CSys<double> cs;
      ASSERT_TRUE(c.tool.CalcToolCSys(cs));
      ExpectNear(cs.origin, k.origin);
      ASSERT_NE(c.tool.PointAt(1)->PntHnd.Obj(), nullptr);
      EXPECT_EQ(c.tool.PointAt(1)->PntHnd->IsCsHnd(), k.csHnd);
    }
    g_opt.ResetObj();
  }
}

// Four points; then either end is dragged towards the other, 0.01 world
// units a pixel, so the grip size is 0.15.
TEST(NetToolMouse, ClosingSnapWithinTheGripSize) {
  struct Case {
    const char* what;
    int dragged;  // 3: the last point, 0: the first
    V3 to;
    bool viewport;
    V3 expected;
  } cases[] = {
      {"14 px in x and y", 3, V3(0.14, 0.14, 0), true, V3(0, 0, 0)},
      {"14 px in x", 3, V3(-0.14, 0, 0), true, V3(0, 0, 0)},
      {"16 px in x", 3, V3(0.16, 0, 0), true, V3(0.16, 0, 0)},
      {"16 px in y", 3, V3(0.1, 0.16, 0), true, V3(0.1, 0.16, 0)},
      {"no viewport", 3, V3(0.05, 0.05, 0), false, V3(0.05, 0.05, 0)},
      {"first onto last", 0, V3(0.05, 0.95, 0), true, V3(0, 1, 0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    MouseChain c;
    for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}) c.Press(p);
    ASSERT_EQ(c.tool.PointCount(), 4);
    if (k.dragged == 0) c.tool.ChangeIndex(0);
    c.Aim(k.to);
    if (!k.viewport) c.ev.vpt = static_cast<Viewport*>(nullptr);
    c.ev.phase = 2;
    c.tool.MouseMove(c.ev, c.scene);
    ExpectNear(HndAt(c.tool, k.dragged), k.expected);
    ExpectNear(c.tool.PointAt(k.dragged)->Pos(), InPlane(c.tool, k.expected));
  }
}

// The closing snap makes the ends coincide exactly, and the automatic lock
// then closes the chain and drops the duplicate.
TEST(NetToolMouse, DraggingTheLastPointOntoTheFirstClosesTheChain) {
  MouseChain c;
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0.5, 0.5, 0)}) c.Press(p);
  ASSERT_EQ(c.tool.PointCount(), 5);
  c.Drag(V3(0.05, 0.05, 0));
  EXPECT_EQ(c.tool.TagInt(NetTool::kLocked), 1);
  ASSERT_EQ(c.tool.PointCount(), 4);
  ExpectNear(HndAt(c.tool, 3), V3(0, 1, 0));
}

TEST(NetToolMouse, StepSnapOfTheLastSegment) {
  Tag step(nullptr, "Step", new IntCell);
  Tag stepDist(nullptr, "StepDist", new DblCell);
  static_cast<IntCell*>(step.GetM())->value = 1;
  static_cast<DblCell*>(stepDist.GetM())->value = 0.5;
  MouseChain c;
  c.tool.SetStep(step);
  c.tool.SetStepDist(stepDist);
  c.Press(V3(0, 0, 0));
  c.Press(V3(1, 1, 0));
  const V3 dir = V3(3, 4, 0) * 0.2;
  c.Drag(dir * 1.3);
  ExpectNear(HndAt(c.tool, 1), dir * 1.5);

  // The step count is drawn beside the last point.
  RecordingViewport vp;
  vp.pixSize = 0.01;
  c.tool.DrawHelpers(vp, false, false, false, false, false, false);
  ASSERT_EQ(vp.texts.size(), 1u);
  EXPECT_EQ(vp.texts[0].text, "s 3");

  // Switched off: the drag is free.
  static_cast<IntCell*>(step.GetM())->value = 0;
  c.Drag(dir * 1.3);
  ExpectNear(HndAt(c.tool, 1), dir * 1.3);
}

// A press on the width handle takes it; its drag sets the owner's band.
// A press on a tangent handle takes it; its drag mirrors the partner. The
// chain's points stay where they are.
TEST(NetToolMouse, WidthAndTangentHandlesFollowTheDrag) {
  Tag width(nullptr, "Width", new DblCell);
  Tag side(nullptr, "Side", new IntCell);
  static_cast<DblCell*>(width.GetM())->value = 0.3;
  MouseChain c;
  c.tool.SetWidth(width);
  c.tool.SetSide(side);
  c.Press(V3(0, 0, 0));
  c.Press(V3(4, 0, 0));
  c.Drag(V3(4, 0, 0));
  ASSERT_NE(c.tool.WidthHnd.Obj(), nullptr);
  ExpectNear(c.tool.WidthHnd->pos, V3(2, -0.3, 0));
  c.Press(V3(2, -0.3, 0));
  ASSERT_EQ(c.tool.activeHnd.Obj(), c.tool.WidthHnd.Obj());
  c.Drag(V3(2, 0.5, 0));
  EXPECT_NEAR(static_cast<DblCell*>(width.GetM())->value, 0.5, 1e-12);
  EXPECT_EQ(static_cast<IntCell*>(side.GetM())->value, 1);
  ExpectNear(c.tool.WidthHnd->pos, V3(2, 0.5, 0));
  ASSERT_EQ(c.tool.PointCount(), 2);
  ExpectNear(HndAt(c.tool, 1), V3(4, 0, 0));

  c.tool.SetTagInt(NetTool::kTangent, 1);
  c.tool.Refresh();
  ASSERT_EQ(c.tool.TanHnds.count, 4);
  // Across the first point, 0.3 of the first segment away.
  const V3 t0 = c.tool.TanHnds.items[0]->pos;
  EXPECT_NEAR(t0.Len(), 1.2, 1e-12);
  EXPECT_NEAR(t0.x, 0.0, 1e-12);
  c.Press(t0);
  ASSERT_EQ(c.tool.activeHnd.Obj(), c.tool.TanHnds.items[0]);
  c.Drag(V3(1, -2, 0));
  ExpectNear(c.tool.TanHnds.items[1]->pos, V3(-1, 2, 0));
  ExpectNear(HndAt(c.tool, 0), V3(0, 0, 0));
  EXPECT_EQ(c.tool.PointCount(), 2);
}

// A cursor at no finite position adds no point and moves none.
TEST(NetToolMouse, NonFinitePositionsChangeNoPoint) {
  const V3 nan(NAN, 0, 0);
  MouseChain first;
  first.Press(nan);
  EXPECT_EQ(first.tool.TagInt(CsTool::kPhase), 0);
  EXPECT_EQ(first.tool.PointCount(), 0);
  // The next press starts the chain as usual.
  first.Press(V3(1, 0, 0));
  ASSERT_EQ(first.tool.PointCount(), 1);
  ExpectNear(HndAt(first.tool, 0), V3(1, 0, 0));

  MouseChain c;
  c.Press(V3(0, 0, 0));
  c.Press(V3(1, 0, 0));
  c.Press(nan);
  EXPECT_EQ(c.tool.PointCount(), 2);
  c.tool.ChangeIndex(1);
  c.Drag(V3(0, NAN, 0));
  ExpectNear(HndAt(c.tool, 1), V3(1, 0, 0));
  ExpectNear(c.tool.PointAt(1)->Pos(), InPlane(c.tool, V3(1, 0, 0)));
}

// Everything the chain made goes with it: the points' handles, the picked
// knot vector, the buttons.
TEST(NetToolMouse, DestroyingTheToolTakesItsHandlesAndButtons) {
  SSlave<Hnd> first;
  SSlave<UcsBut> lock;
  {
    auto c = std::make_unique<MouseChain>();
    c->tool.IniTangent();
    for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}) c->Press(p);
    c->tool.PickKnot = new BKnot<double>;
    first = c->tool.PointAt(0)->PntHnd.Obj();
    lock = c->tool.LockBut.Obj();
    ASSERT_NE(first.Obj(), nullptr);
    ASSERT_NE(lock.Obj(), nullptr);
  }
  EXPECT_EQ(first.Obj(), nullptr);
  EXPECT_EQ(lock.Obj(), nullptr);
}

// ------------------------------------------------------------ guides

// A phased three-point chain on the world plane, the last point active.
struct GuideChain {
  GuideChain() {
    tool.WorkUcs()->Alloc(CSys<double>());
    for (const V3& p : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0)}) tool.AddPnt(p);
    tool.SetTagInt(CsTool::kPhase, 1);
    // Refreshed before a point is active: the fresh "Dist" moves nothing.
    tool.Refresh();
    tool.ChangeIndex(2);
  }
  NetTool tool;
};

TEST(NetToolGuides, WhatEachFlagDraws) {
  struct Case {
    bool locked;
    size_t lines, angles;
  } cases[] = {{false, 2, 1}, {true, 3, 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.locked);
    GuideChain g;
    SetIntAt(g.tool, NetTool::kLocked, k.locked ? 1 : 0);
    ViewOf vp(PAXIS_PZ);
    g.tool.DrawHelpers(vp, false, false, false, false, false, true);
    EXPECT_EQ(vp.lines.size(), k.lines);
    for (const auto& l : vp.lines) EXPECT_EQ(l.col, 6);
    ExpectNear(vp.lines.back().b, k.locked ? V3(0, 0, 0) : V3(2, 1, 0));
    EXPECT_TRUE(vp.texts.empty());

    ViewOf angles(PAXIS_PZ);
    g.tool.DrawHelpers(angles, false, false, true, false, false, false);
    EXPECT_EQ(angles.texts.size(), k.angles);
    EXPECT_EQ(angles.texts[0].text, "90.00");

    ViewOf dist(PAXIS_PZ);
    g.tool.DrawHelpers(dist, false, true, false, false, false, false);
    EXPECT_EQ(dist.texts.size(), k.lines);

    ViewOf idx(PAXIS_PZ);
    g.tool.DrawHelpers(idx, false, false, false, false, true, false);
    ASSERT_EQ(idx.worldTexts.size(), 3u);
    EXPECT_EQ(idx.worldTexts[2].text, "2");
    ExpectNear(idx.worldTexts[2].p, V3(2, 1, 0));
  }
}

// Every point's value, or only the active point's while its drag adjusts
// it (here only with the modifier).
TEST(NetToolGuides, HandleValues) {
  struct Case {
    bool all, modifier;
    std::vector<V3> at;
  } cases[] = {
      {true, false, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0)}},
      {false, false, {}},
      {false, true, {V3(2, 1, 0)}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.all * 10 + k.modifier);
    GuideChain g;
    auto* vt = dynamic_cast<ValType*>(g.tool.TagAt(NetTool::kToolValType)->GetM());
    ASSERT_NE(vt, nullptr);
    SetIntAt(*vt, ValType::kType, ValType::kWeight);
    SetIntAt(*vt, ValType::kAdjust, 1);
    g.tool.TagAt(NetTool::kToolValType)->Dirty();
    g.tool.Refresh();
    ViewOf vp(PAXIS_PZ);
    g.tool.DrawHelpers(vp, k.modifier, false, false, k.all, false, false);
    ASSERT_EQ(vp.worldTexts.size(), k.at.size());
    for (size_t i = 0; i < k.at.size(); ++i) ExpectNear(vp.worldTexts[i].p, k.at[i]);
  }
}

TEST(NetToolGuides, NothingBeforeTheFirstPress) {
  GuideChain g;
  g.tool.SetTagInt(CsTool::kPhase, 0);
  ViewOf vp(PAXIS_PZ);
  g.tool.DrawHelpers(vp, true, true, true, true, true, true);
  EXPECT_TRUE(vp.lines.empty());
  EXPECT_TRUE(vp.texts.empty());
  EXPECT_TRUE(vp.worldTexts.empty());
}

// ------------------------------------------------------------ curve pick

class NetToolPick : public ::testing::Test, public SnapScene {
 protected:
  NetToolPick() { scene.event.snap = &snap; }
  ~NetToolPick() override { scene.event.snap = nullptr; }
  // The scene's event: a press (phase 0) through `at` in the free view.
  void Aim(const V3& at, int phase = 0) {
    Free(at);
    scene.event.vpt = &vp;
    scene.event.ray = ev.ray;
    scene.event.phase = phase;
  }
  int Kind() const { return static_cast<const IntCell*>(kind.Get())->value; }
  // The chain's handle positions.
  std::vector<V3> Handles() const {
    std::vector<V3> out;
    for (int i = 0; i < tool.PointCount(); ++i) out.push_back(HndAt(tool, i));
    return out;
  }

  NetTool tool;
  LwScene scene;
  Tag kind{nullptr, "Kind", new IntCell};
};

TEST_F(NetToolPick, ClosedCubicBecomesALockedChainWithItsKnots) {
  VectorArray<V3, double> cps;
  for (const V3& p : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)}) cps.Add(p, 4);
  DynamicArray<double> w;
  for (double x : {1.0, 2.0, 1.0, 1.0}) w.Add(x, 4);
  const int c = snap.curs.AddNCur2(cps, &w, 3, true, -1, 4);
  const BaseSegment<double>& seg = *snap.curs.curs.items[c]->segs.items[0];
  ASSERT_EQ(seg.Count(), 7);
  ASSERT_EQ(seg.TpCount(), 4);
  V3 on;
  seg.CalcPnt(on, seg.MidT());
  Aim(on);
  static_cast<IntCell*>(kind.GetM())->value = 7;

  ASSERT_TRUE(tool.FirstMousePick(scene, kind));
  EXPECT_EQ(Kind(), 1);
  EXPECT_TRUE(kind.IsDirty());
  EXPECT_EQ(tool.TagInt(CsTool::kPhase), 1);
  EXPECT_EQ(tool.TagInt(NetTool::kLocked), 1);
  ASSERT_EQ(tool.PointCount(), 4);
  for (int j = 0; j < 4; ++j) {
    SCOPED_TRACE(j);
    ExpectNear(HndAt(tool, j), cps.items[j]);
    EXPECT_EQ(tool.PointAt(j)->Weight(), w.items[j]);
  }
  ASSERT_NE(tool.PickKnot.Obj(), nullptr);
  BKnot<double> knot;
  seg.CalcKnot(knot);
  ASSERT_EQ(tool.PickKnot->count, knot.count);
  for (int i = 0; i < knot.count; ++i) EXPECT_EQ(tool.PickKnot->items[i], knot.items[i]) << i;
  // The picked chain waits for a handle to be taken.
  EXPECT_EQ(tool.activeHnd.Obj(), nullptr);
  CSys<double> cs;
  ASSERT_TRUE(tool.CalcToolCSys(cs));
  ExpectNear(cs.origin, cps.items[0]);

  // After a refresh the closed chain stays closed, no point lost.
  tool.Refresh();
  EXPECT_EQ(tool.PointCount(), 4);
  EXPECT_EQ(tool.TagInt(NetTool::kLocked), 1);

  // A phased tool picks nothing more.
  const std::vector<V3> before = Handles();
  EXPECT_FALSE(tool.FirstMousePick(scene, kind));
  EXPECT_EQ(Handles(), before);
}

TEST_F(NetToolPick, LineSegmentGivesAnOpenTwoPointChainWithoutKnots) {
  Chain({V3(5, 0, 0), V3(7, 0, 0)});
  Aim(V3(6, 0, 0));
  static_cast<IntCell*>(kind.GetM())->value = 7;
  // A knot vector of an earlier pick describes another curve.
  tool.PickKnot = new BKnot<double>;
  ASSERT_TRUE(tool.FirstMousePick(scene, kind));
  EXPECT_EQ(Kind(), 0);
  EXPECT_EQ(tool.TagInt(NetTool::kLocked), 0);
  EXPECT_EQ(Handles(), (std::vector<V3>{V3(5, 0, 0), V3(7, 0, 0)}));
  EXPECT_EQ(tool.PickKnot.Obj(), nullptr);
}

TEST_F(NetToolPick, RefusedWithoutACurvePressOrEngine) {
  Chain({V3(5, 0, 0), V3(7, 0, 0)});
  struct Case {
    const char* what;
    V3 at;
    int phase;
    bool engine;
  } cases[] = {
      {"nothing under the cursor", V3(6, 3, 0), 0, true},
      {"a drag", V3(6, 0, 0), 2, true},
      {"no engine", V3(6, 0, 0), 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Aim(k.at, k.phase);
    scene.event.snap = k.engine ? &snap : nullptr;
    static_cast<IntCell*>(kind.GetM())->value = 7;
    kind.Refresh();
    EXPECT_FALSE(tool.FirstMousePick(scene, kind));
    EXPECT_EQ(Kind(), 7);
    EXPECT_FALSE(kind.IsDirty());
    EXPECT_EQ(tool.TagInt(CsTool::kPhase), 0);
    EXPECT_EQ(tool.PointCount(), 0);
  }
}

}  // namespace
