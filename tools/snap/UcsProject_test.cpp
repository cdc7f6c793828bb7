#include "tools/snap/Ucs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "options/Opt.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/ToolEvent_testutil.h"
#include "tools/framework/WrapPick_testutil.h"

namespace {

using V3 = Vec3<double>;

SnapOpt& Snap() { return *dynamic_cast<SnapOpt*>(g_opt->TagAt(g_opt->FindTag("SnapData"))->GetM()); }
void SetGridUnit(double unit) { dynamic_cast<DblCell*>(Snap().TagAt(SnapOpt::kGridUnit)->GetM())->value = unit; }
void SetGrid(bool on) { dynamic_cast<BoolCell*>(Snap().TagAt(SnapOpt::kGrid)->GetM())->value = on; }
void SetUcsRul(int on) { dynamic_cast<IntCell*>(Snap().TagAt(SnapOpt::kUcsRul)->GetM())->value = on; }

// A viewport that records world texts and plane crosses too, and may
// claim to know its box.
class DrawViewport : public RecordingViewport {
 public:
  struct Cross {
    V3 p;
    int pixels;
    e_Col col;
  };
  void DRAW_TEXT(const V3& p, const char* text, e_Col col) override {
    worldTexts.push_back({p, 0, text ? text : "", col, false});
  }
  void DRAW_CROSS(const V3& p, int pixels, const CSys<double>&, e_Col col) override {
    planeCrosses.push_back({p, pixels, col});
  }
  // Screen-box lines count as lines.
  void DRAW_LINE_PIX(const Vec2<int>&, const Vec2<int>&, e_Col col) override { lines.push_back({V3(), V3(), col}); }
  bool IsBox() const override { return box; }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& t : worldTexts) out.push_back(t.text);
    for (const auto& t : texts) out.push_back(t.text);
    return out;
  }
  bool box = false;
  std::vector<Cross> planeCrosses;
};

class UcsProjectTest : public ::testing::Test {
 protected:
  UcsProjectTest() {
    g_opt = new Opt;
    SetGridUnit(0);
    SetGrid(false);
    SetUcsRul(0);
  }
  ~UcsProjectTest() override { g_opt.ResetObj(); }

  // A plane built for principal view v, its origin at o.
  static Ucs Plane(e_PAxis v, const V3& o) {
    Ucs u;
    u.valid = true;
    u.pAxis = v;
    u.csys.AllocPAxisLeft(v);
    u.csys.origin = o;
    return u;
  }
};

TEST_F(UcsProjectTest, ProjectionsInTheOwnViewAndInOthers) {
  const Ucs top = Plane(PAXIS_PZ, V3(0.25, -0.5, 1.5));
  const BRay<double> ray(V3(0.3, 0.7, 9), V3(0.6, 0, -0.8));
  // Its own view: the ray origin's screen coordinates and the plane's depth,
  // no intersection (the ray's slant plays no part).
  V3 p;
  top.ProjectEventToCSys(p, ray, PAXIS_PZ);
  EXPECT_EQ(p, V3(0.3, 0.7, 1.5));
  Vec2<double> local;
  top.ProjectEventToCSysCS(local, ray, PAXIS_PZ);
  Vec2<double> expect;
  top.csys.CalcPntWorldToCs(expect, p);
  EXPECT_EQ(local.x, expect.x);
  EXPECT_EQ(local.y, expect.y);

  // Another view: the full crossing, 7.5 down the slanted ray.
  for (e_PAxis v : {PAXIS_PY, PAXIS_FREE}) {
    SCOPED_TRACE(v);
    top.ProjectEventToCSys(p, ray, v);
    EXPECT_NEAR((p - V3(0.3 + 7.5 * 0.75, 0.7, 1.5)).Len(), 0.0, 1e-12);
    top.ProjectEventToCSysCS(local, ray, v);
    top.csys.CalcPntWorldToCs(expect, p);
    EXPECT_NEAR(local.x, expect.x, 1e-12);
    EXPECT_NEAR(local.y, expect.y, 1e-12);
  }
  // A ray along the plane: the foot of its origin.
  top.ProjectEventToCSys(p, BRay<double>(V3(0.3, 0.7, 9), V3(1, 0, 0)), PAXIS_PY);
  EXPECT_NEAR((p - V3(0.3, 0.7, 1.5)).Len(), 0.0, 1e-12);
}

TEST_F(UcsProjectTest, GridNodesAndWhetherTheGridIsDrawn) {
  // The plane z = 0 of a free view, plane x and y the world's.
  Ucs u;
  u.valid = true;
  struct Case {
    const char* name;
    double step;
    Vec2<double> at, node;
    int i, j;
  } cases[] = {
      {"up and down to the nearest node", 0.5, {1.26, -0.74}, {1.5, -0.5}, 3, -1},
      {"halves away from zero", 0.5, {0.25, -0.25}, {0.5, -0.5}, 1, -1},
      {"step 0: the point itself", 0, {1.26, -0.74}, {1.26, -0.74}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetGridUnit(c.step);
    Vec2<double> g;
    const Vec2<int> k = u.ProjectEventToGridCS(g, BRay<double>(V3(c.at.x, c.at.y, 4), V3(0, 0, -1)), PAXIS_FREE);
    EXPECT_NEAR(g.x, c.node.x, 1e-12);
    EXPECT_NEAR(g.y, c.node.y, 1e-12);
    EXPECT_EQ(k.x, c.i);
    EXPECT_EQ(k.y, c.j);
  }
  DrawViewport vp;
  vp.pixSize = 0.01;
  double step = 0;
  SetGridUnit(0.03);
  EXPECT_TRUE(u.CalcDrawGrid(step, vp));
  EXPECT_EQ(step, 0.03);
  SetGridUnit(0.0299);
  EXPECT_FALSE(u.CalcDrawGrid(step, vp));
}

TEST_F(UcsProjectTest, AxesByAlignmentAndBoxMode) {
  PlainEvent ev;
  struct Case {
    const char* name;
    e_PAxis view;
    bool box;
    std::vector<std::string> texts;
    size_t lines;
  } cases[] = {
      {"facing the view: the symbol", PAXIS_PZ, false, {"x", "y"}, 2},
      {"edge-on: two axis lines", PAXIS_PY, false, {}, 2},
      {"a free view: the symbol", PAXIS_FREE, false, {"x", "y"}, 2},
      {"facing, box mode: labelled box axes", PAXIS_PZ, true, {"+X", "-X", "+Y", "-Y"}, 2},
      {"edge-on, box mode: one unlabelled box axis", PAXIS_PY, true, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ucs u = Plane(PAXIS_PZ, V3(0.2, 0.1, 0));
    DrawViewport vp;
    vp.pAxis = c.view;
    vp.pixSize = 0.01;
    vp.frame.AllocPAxisLeft(c.view);
    vp.box = c.box;
    vp.vptBox.Set2Pnt(Vec2<double>(-3, -3), Vec2<double>(3, 3));
    u.Draw(vp, ev, e_Col{3});
    std::vector<std::string> texts = vp.Texts();
    EXPECT_EQ(texts, c.texts);
    ASSERT_EQ(vp.lines.size(), c.lines);
    for (const auto& l : vp.lines) EXPECT_EQ(l.col, 3);
    for (const auto& t : vp.texts) EXPECT_EQ(t.col, 2);
    if (!c.box && !c.texts.empty()) {
      // The symbol's arms are 50 pixels long.
      EXPECT_NEAR((vp.worldTexts[0].p - (u.csys.origin + u.csys.I * 0.5)).Len(), 0.0, 1e-12);
      EXPECT_NEAR((vp.worldTexts[1].p - (u.csys.origin + u.csys.J * 0.5)).Len(), 0.0, 1e-12);
    }
  }
}

TEST_F(UcsProjectTest, GridIsLeftOutForAFreePlaneSeenEdgeOn) {
  SetGrid(true);
  SetGridUnit(0.5);
  PlainEvent ev;
  // Grid lines are drawn in colour 6, the axes in colour 3.
  auto gridLines = [](const DrawViewport& vp) {
    return std::count_if(vp.lines.begin(), vp.lines.end(), [](const auto& l) { return l.col == 6; });
  };
  struct Case {
    const char* name;
    e_PAxis planeView;
    V3 k;  // the plane's normal
    e_PAxis view;
    bool grid;
  } cases[] = {
      {"a plane of a free view, seen edge-on from the front", PAXIS_FREE, {0, 0, 1}, PAXIS_PY, false},
      {"a plane of a free view, seen from above", PAXIS_FREE, {0, 0, 1}, PAXIS_PZ, true},
      {"a slanted plane of a free view from the front", PAXIS_FREE, {0, 1, 1}, PAXIS_PY, true},
      {"a plane of the top view from above", PAXIS_PZ, {0, 0, 1}, PAXIS_PZ, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ucs u;
    u.valid = true;
    u.pAxis = c.planeView;
    u.csys.AllocK(V3(), c.k.Unit(), V3(1, 0, 0));
    DrawViewport vp;
    vp.pAxis = c.view;
    vp.pixSize = 0.01;
    vp.frame.AllocPAxisLeft(c.view);
    vp.box = true;
    vp.vptBox.Set2Pnt(Vec2<double>(-3, -3), Vec2<double>(3, 3));
    u.Draw(vp, ev, e_Col{3});
    EXPECT_EQ(gridLines(vp) > 0, c.grid);
  }
}

TEST_F(UcsProjectTest, RulerMarksAPointOnThePlane) {
  SetUcsRul(1);
  Ucs u = Plane(PAXIS_PZ, V3(0, 0, 2));
  DrawViewport vp;
  vp.pAxis = PAXIS_PZ;
  vp.pixSize = 0.01;
  vp.frame.AllocPAxisLeft(PAXIS_PZ);
  PlainEvent ev;
  auto rulerTexts = [&] {
    std::vector<const RecordingViewport::WorldText*> out;
    for (const auto& t : vp.worldTexts)
      if (t.text != "x" && t.text != "y") out.push_back(&t);
    return out;
  };

  // Without a viewport on the event, or off the plane by 1e-9: nothing.
  ev.snapOut = V3(0.3, 0, 2);
  u.Draw(vp, ev, e_Col{3});
  EXPECT_TRUE(vp.planeCrosses.empty());
  ev.vpt = &vp;
  ev.snapOut = V3(0.3, 0.4, 2 + 1e-9);
  u.Draw(vp, ev, e_Col{3});
  EXPECT_TRUE(vp.planeCrosses.empty());

  // On the I axis (plane y = 0): both crosses (B at the origin), only the
  // x distance, 40 pixels on the -J side.
  V3 onI;
  u.csys.CalcPntCsToWorld(onI, V3(0.3, 0, 0));
  ev.snapOut = onI;
  vp.worldTexts.clear();
  u.Draw(vp, ev, e_Col{3});
  ASSERT_EQ(vp.planeCrosses.size(), 2u);
  EXPECT_NEAR((vp.planeCrosses[0].p - onI).Len(), 0.0, 1e-12);
  EXPECT_NEAR((vp.planeCrosses[1].p - u.csys.origin).Len(), 0.0, 1e-12);
  EXPECT_EQ(vp.planeCrosses[0].pixels, 10);
  EXPECT_EQ(vp.planeCrosses[0].col, 1);
  auto r = rulerTexts();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_NEAR((r[0]->p - (onI - u.csys.J * 0.4)).Len(), 0.0, 1e-12);

  // In the third quadrant both distances, each away from the point.
  V3 q;
  u.csys.CalcPntCsToWorld(q, V3(-0.3, -0.2, 0));
  ev.snapOut = q;
  vp.worldTexts.clear();
  vp.planeCrosses.clear();
  u.Draw(vp, ev, e_Col{3});
  r = rulerTexts();
  ASSERT_EQ(r.size(), 2u);
  V3 a, b;
  u.csys.CalcPntCsToWorld(a, V3(-0.3, 0.4, 0));
  u.csys.CalcPntCsToWorld(b, V3(0.4, -0.2, 0));
  EXPECT_NEAR((r[0]->p - a).Len(), 0.0, 1e-12);
  EXPECT_NEAR((r[1]->p - b).Len(), 0.0, 1e-12);
}

TEST_F(UcsProjectTest, OutlineOfThePickedPolygonInColourTwo) {
  // The fold's floor, the unit square at z = 0, drawn in a top view.
  Fold fold;
  PlainEvent ev;
  CSys<double> shifted;
  shifted.origin = V3(10, 0, 0);
  struct Case {
    const char* name;
    int ucsPol;
    bool surface;  // a surface pick in place of the polygon
    const CSys<double>* frame;
    size_t outline;
    V3 first;  // the start of the outline's first edge
  } cases[] = {
      {"outlined in world points", 1, false, nullptr, 4, V3(0, 0, 0)},
      {"outlined in the pick's frame", 1, false, &shifted, 4, V3(10, 0, 0)},
      {"UcsPol off: no outline", 0, false, nullptr, 0, V3()},
      {"a pick that is no polygon: no outline", 1, true, nullptr, 0, V3()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ucs u = Plane(PAXIS_PZ, V3());
    *static_cast<Tag*>(u.TagAt(Ucs::kUcsPol))->IntM() = c.ucsPol;
    if (c.surface) {
      u.SetObjPick(fold.obj, FSurPick<double>());
    } else {
      u.SetObjPick(fold.obj, PolPick<double>(0, 0, -1, -1, GeomPick<double>::kUnsetT));
      if (c.frame) u.pick->cs = new CSys<double>(*c.frame);
    }
    DrawViewport vp;
    vp.pAxis = PAXIS_PZ;
    vp.pixSize = 0.01;
    vp.frame.AllocPAxisLeft(PAXIS_PZ);
    u.Draw(vp, ev, e_Col{3});
    std::vector<RecordingViewport::Line> outline;
    for (const auto& l : vp.lines)
      if (l.col == 2) outline.push_back(l);
    ASSERT_EQ(outline.size(), c.outline);
    if (c.outline) {
      EXPECT_EQ(outline[0].a, c.first);
      EXPECT_EQ(outline[0].b, c.first + V3(1, 0, 0));
    }
  }
}

}  // namespace
