// The tool base (handles, threshold, host callbacks, cage, drawing) and the
// tool buttons on the work plane.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/mesh/QuadElem.h"
#include "geometry/mesh/Polys.h"
#include "modeler/Host.h"
#include "modeler/WireRecord.h"
#include "options/OptLeg.h"
#include "tools/framework/Choice.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwViewport.h"
#include "tools/framework/ToolBase_testutil.h"
#include "tools/snap/Ucs.h"

namespace {

// A tool with the construction-plane tool's layout of fields: the work
// plane is the fourth field.
class PlaneTool : public ProbeTool {
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kA = 1, kB, kWorkUcs };
  PlaneTool() { AllocTagsOf(kFields); }
  const BBox2D<double>* ButtonBoxC() const override { return &butBox; }
  Tag& Field(int i) { return *static_cast<Tag*>(TagAt(i)); }
  Ucs& Plane() { return *static_cast<Ucs*>(Field(kWorkUcs).GetM()); }
  BBox2D<double> butBox;
};

constexpr FieldDesc kPlaneToolFields[] = {
    IntField("A", 0),
    DblField("R", 0.0),
    ValueField<Ucs>("WorkUcs"),
};
constinit const FieldTable PlaneTool::kFields{&BTool::kFields, kPlaneToolFields};

// A handle that may be the pivot.
class PivotHnd : public Hnd {
 public:
  using Hnd::Hnd;
  bool CanBePivot() const override { return true; }
};

void ExpectNear(const Vec3<double>& a, const Vec3<double>& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

void Observe(BTool& tool, Hnd& h) { *tool.hnds.AddEmptyM(4) = &h; }

// ---------------------------------------------------------------- tool base

TEST(BTool, FieldsAndDefaults) {
  ProbeTool tool;
  ASSERT_EQ(tool.TagCount(), 1);
  EXPECT_STREQ(tool.TagAt(BTool::kFix)->Name().Text(), "Fix");
  *static_cast<Tag*>(tool.TagAt(BTool::kFix))->IntM() = 1;
  EXPECT_EQ(tool.Fix(), 1);
  tool.FixDefault();
  EXPECT_EQ(tool.Fix(), 0);
  EXPECT_TRUE(tool.TagAt(BTool::kFix)->IsDirty());
  PlaneTool plane;
  EXPECT_EQ(plane.TagCount(), 4);
  EXPECT_STREQ(plane.TagAt(BTool::kWorkUcsField)->Name().Text(), "WorkUcs");
}

TEST(BTool, HostHandleCallbacks) {
  ProbeTool tool;
  Hnd a(Vec3<double>(1, 0, 0), 0), b(Vec3<double>(0, 1, 0), 2), c(Vec3<double>(0, 0, 1), 1);
  Observe(tool, a);
  Observe(tool, b);
  Observe(tool, c);
  PlainEvent ev;
  ev.ray = BRay<double>(Vec3<double>(7, 8, 9), Vec3<double>(0, 0, 1));
  Vec3<double> pos(-1, -1, -1);

  // No active handle: one handle, reported nowhere.
  EXPECT_EQ(tool.HndCount(), 1);
  EXPECT_EQ(tool.Handle(ev, pos, 0), 0);
  EXPECT_EQ(pos, Vec3<double>(-1, -1, -1));

  tool.activeHnd = &b;
  EXPECT_EQ(tool.HndCount(), 3);
  for (int i : {0, 2, 99}) {
    SCOPED_TRACE(i);
    pos = Vec3<double>();
    EXPECT_EQ(tool.Handle(ev, pos, i), 3);  // priority 2 + 1
    EXPECT_EQ(pos, Vec3<double>(7, 8, 9));
  }

  // The largest number stays the largest id instead of wrapping.
  Hnd top(Vec3<double>(), INT_MAX);
  tool.activeHnd = &top;
  EXPECT_EQ(tool.Handle(ev, pos, 0), INT_MAX);
  tool.activeHnd = &b;

  // While a tool button is pressed the host sees one handle.
  tool.toolButtons.pressed.value = 0;
  EXPECT_EQ(tool.HndCount(), 1);
  tool.toolButtons.pressed.value = -1;

  // The active handle deleted: as without one.
  auto gone = std::make_unique<Hnd>(Vec3<double>(), 4);
  tool.activeHnd = gone.get();
  gone.reset();
  EXPECT_EQ(tool.HndCount(), 1);
  EXPECT_EQ(tool.Handle(ev, pos, 0), 0);
}

TEST(BTool, ThresholdFollowsTheHandles) {
  ProbeTool tool;
  EXPECT_EQ(tool.CalcThresh(), 1e-10);  // no handle: the floor, never infinity
  Hnd a(Vec3<double>(2, 2, 2)), b(Vec3<double>(2, 2, 2));
  Observe(tool, a);
  Observe(tool, b);
  EXPECT_EQ(tool.CalcThresh(), 1e-10);  // one point
  auto far = std::make_unique<Hnd>(Vec3<double>(5, 6, 2));
  Observe(tool, *far);
  EXPECT_DOUBLE_EQ(tool.CalcThresh(), 5.0 / 10000);
  const BBox<double> box = tool.CalcBox();
  EXPECT_EQ(box.min, Vec3<double>(2, 2, 2));
  EXPECT_EQ(box.max, Vec3<double>(5, 6, 2));

  // A handle that is gone no longer counts, and Reset drops its observer.
  far.reset();
  EXPECT_EQ(tool.CalcThresh(), 1e-10);
  EXPECT_EQ(tool.hnds.count, 3);
  tool.Reset();
  EXPECT_EQ(tool.hnds.count, 2);
  EXPECT_EQ(tool.hnds.items[0]->Obj(), &a);
  EXPECT_EQ(tool.hnds.items[1]->Obj(), &b);
}

TEST(BTool, PlatformSystemNegatesTheThirdAxis) {
  ProbeTool tool;
  CSys<double> cs;
  EXPECT_FALSE(tool.CalcToolCSysPlatf(cs));
  EXPECT_EQ(cs.I, Vec3<double>(1, 0, 0));
  EXPECT_EQ(cs.K, Vec3<double>(0, 0, -1));
}

TEST(BTool, GizmoCage) {
  QuadElem e;  // any element model: the cage reads only the polygons
  Polys polys(e);
  const Vec3<double> p[7] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 0}, {6, 5, 0}, {6, 6, 0}, {5, 6, 0}};
  for (const auto& q : p) polys.pnts.AddNewPoint(q, 8);
  const int tri[3] = {0, 1, 2}, quad[4] = {3, 4, 5, 6};
  ASSERT_TRUE(polys.AddPol(tri, 3, 2));
  ASSERT_TRUE(polys.AddPol(quad, 4, 2));

  ProbeTool tool;
  tool.AddGizmoCage(polys);
  ASSERT_EQ(tool.gizmoStarts.count, 7);
  ASSERT_EQ(tool.gizmoEnds.count, 7);
  EXPECT_EQ(tool.gizmoStarts.capacity, 7);  // grown to exactly the total
  // Edge order, the closing edge of each polygon included.
  EXPECT_EQ(tool.gizmoStarts[2], p[2]);
  EXPECT_EQ(tool.gizmoEnds[2], p[0]);
  EXPECT_EQ(tool.gizmoStarts[3], p[3]);
  EXPECT_EQ(tool.gizmoEnds[6], p[3]);

  // Not drawn before the input begins; drawn in colour 0 after.
  RecordingViewport vp;
  tool.Draw(vp, true, false);
  EXPECT_TRUE(vp.lines.empty());
  tool.phased = true;
  tool.Draw(vp, false, false);
  ASSERT_EQ(vp.lines.size(), 7u);
  EXPECT_EQ(vp.lines[1].a, p[1]);
  EXPECT_EQ(vp.lines[1].col, 0);

  tool.Reset();
  EXPECT_EQ(tool.gizmoStarts.count, 0);
  EXPECT_EQ(tool.gizmoEnds.count, 0);
  EXPECT_EQ(tool.gizmoStarts.capacity, 7);  // storage kept
}

TEST(BTool, HandleDrawing) {
  ProbeTool tool;
  Hnd plain(Vec3<double>(1, 0, 0));
  PivotHnd pivot(Vec3<double>(0, 2, 0));
  Hnd hidden(Vec3<double>(0, 0, 3));
  hidden.invisible = true;
  Observe(tool, plain);
  Observe(tool, pivot);
  Observe(tool, hidden);
  tool.activeHnd = &pivot;
  RecordingViewport vp;

  tool.Draw(vp, true, false);  // not phased
  EXPECT_TRUE(vp.pnts.empty());
  tool.phased = true;
  tool.Draw(vp, false, false);  // handles not asked for
  EXPECT_TRUE(vp.pnts.empty());

  tool.Draw(vp, true, false);
  ASSERT_EQ(vp.pnts.size(), 3u);
  EXPECT_EQ(vp.pnts[0], plain.pos);
  EXPECT_EQ(vp.pnts[1], pivot.pos);
  EXPECT_EQ(vp.pntStyles[1], (std::pair<e_BrushSize, e_Col>(2, 1)));
  // The active pivot-capable handle gets its mark last.
  EXPECT_EQ(vp.pnts[2], pivot.pos);
  EXPECT_EQ(vp.pntStyles[2], (std::pair<e_BrushSize, e_Col>(3, 5)));

  // A disabled or not pivot-capable active handle gets no mark.
  for (Hnd* active : {static_cast<Hnd*>(&plain), static_cast<Hnd*>(&pivot)}) {
    pivot.enabled = active != &pivot;
    tool.activeHnd = active;
    vp.pnts.clear();
    vp.pntStyles.clear();
    tool.Draw(vp, true, false);
    for (const auto& s : vp.pntStyles) EXPECT_NE(s.first, 3);
  }
}

// An origin handle, as the construction-plane tool's.
class OriginHnd : public Hnd {
 public:
  using Hnd::Hnd;
  bool IsOriginHnd() const override { return true; }
};

TEST(BTool, ViewportBoxOfTheHandlesSeenFromTheCamera) {
  ProbeTool tool;
  RecordingViewport vp;
  vp.frame = CSys<double>();  // drawing plane z = 0
  vp.camRay = BRay<double>(Vec3<double>(0, 0, 10), Vec3<double>(0, 0, -1));
  EXPECT_FALSE(tool.CalcBoxVpt(vp).isSet);
  Hnd near(Vec3<double>(1, 1, 5)), onPlane(Vec3<double>(-1, 0.5, 0)), level(Vec3<double>(3, 0, 10));
  OriginHnd origin(Vec3<double>(9, 9, 0));
  for (Hnd* h : {&near, &onPlane, &level, static_cast<Hnd*>(&origin)}) Observe(tool, *h);
  // near projects to (2, 2); the handle level with the camera has no
  // projection and the origin handle does not count.
  const BBox2D<double> box = tool.CalcBoxVpt(vp);
  ASSERT_TRUE(box.isSet);
  EXPECT_EQ(box.min, Vec2<double>(-1, 0.5));
  EXPECT_EQ(box.max, Vec2<double>(2, 2));
}

TEST(BTool, ParentChoiceHoldsTheTool) {
  class Holder : public Choice {
   public:
    bool CalcVptBox(BBox2D<double>& out, const Viewport&) const override {
      out.Set2Pnt(Vec2<double>(1, 1), Vec2<double>(3, 2));
      return true;
    }
  };
  Holder holder;
  auto* tool = new ProbeTool;
  Tag field(&holder, "Tool", tool);
  tool->ConnectTagParent(field);
  EXPECT_EQ(tool->ParentChoiceC(), &holder);
  ProbeTool loose;
  EXPECT_EQ(loose.ParentChoiceC(), nullptr);

  // A type-2 group hangs from the holder's box.
  Tag bound(nullptr, "V", new IntCell);
  ButGroup* g = tool->buttons.AddGrpM(BUTGRP_PARENT, CAGE_X1Y1, CAGE_X0Y1, Vec2<int>(10, 0));
  g->AddBut(new BoolBut("P", bound, 0, 0));
  BoxViewport vp;
  BBox2D<double> box;
  ASSERT_TRUE(g->CalcVptBox(box, vp, tool->buttons.tool, 40));
  EXPECT_NEAR(box.min.x, 3.1, 1e-12);
  EXPECT_NEAR(box.max.y, 2.0, 1e-12);
}

// -------------------------------------------------------------- tool buttons

class UcsButTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A work plane taken in the top view: its axes are the view's.
    tool.Plane().valid = true;
    tool.Plane().csys.AllocPAxisLeft(static_cast<e_PAxis>(2));
    tool.butBox.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(1, 0.5));
  }
  // The frame's corners in work-plane coordinates.
  std::vector<Vec2<double>> Corners(const UcsBut& b) {
    VectorArray<Vec3<double>, double> f;
    std::vector<Vec2<double>> out;
    if (!b.GenerateFrame(f, vp)) return out;
    for (int i = 0; i < 5; ++i) {
      Vec2<double> v;
      tool.Plane().csys.CalcPntWorldToCs(v, f[i]);
      out.push_back(v);
    }
    return out;
  }
  // A click at work-plane (x, y) in the top view.
  PlainEvent& Click(double x, double y) {
    Vec3<double> w;
    tool.Plane().csys.CalcPntCsToWorld(w, x, y, 0.0);
    ev.vpt = &vp;
    ev.ray = BRay<double>(w, Vec3<double>(0, 0, 1));
    return ev;
  }

  PlaneTool tool;
  BoxViewport vp;
  PlainEvent ev;
};

TEST_F(UcsButTest, FixButtonLayout) {
  SSlave<UcsBut> fix = tool.AddBToolButton(2, 4, BUTSIZE_S, BUTTYPE_SWITCH, 0, "FIX", *static_cast<Tag*>(tool.TagAt(BTool::kFix)));
  ASSERT_NE(fix.Obj(), nullptr);
  EXPECT_TRUE(fix->shown);
  EXPECT_EQ(tool.toolButtons.buttons.count, 1);
  const auto c = Corners(*fix);
  ASSERT_EQ(c.size(), 5u);
  // 145 pixels right of the box, 90 below it, 25 pixels square.
  EXPECT_NEAR(c[0].x, 1 + 1.45, 1e-12);
  EXPECT_NEAR(c[0].y, -0.9, 1e-12);
  EXPECT_NEAR(c[2].x - c[0].x, 0.25, 1e-12);
  EXPECT_NEAR(c[2].y, -0.65, 1e-12);
  EXPECT_NEAR(c[3].x, c[0].x, 1e-12);
  // Label point: the bottom edge's middle, 8.5 pixels up.
  EXPECT_NEAR(c[4].x, c[0].x + 0.125, 1e-12);
  EXPECT_NEAR(c[4].y, -0.9 + 0.085, 1e-12);
  // Lifted one pixel off the plane.
  VectorArray<Vec3<double>, double> f;
  ASSERT_TRUE(fix->GenerateFrame(f, vp));
  EXPECT_NEAR(f[0].z, 0.01, 1e-12);
}

TEST_F(UcsButTest, HandleAndOverrideLayout) {
  Tag& a = tool.Field(PlaneTool::kA);
  Hnd h(Vec3<double>(3, 4, 5));
  SSlave<UcsBut> b = tool.AddBToolButton(1, 1, BUTSIZE_WIDE, BUTTYPE_SWITCH, 0, "x", a);
  b->handle = &h;
  VectorArray<Vec3<double>, double> f;
  ASSERT_TRUE(b->GenerateFrame(f, vp));
  const CSys<double>& cs = tool.Plane().csys;
  // 17 pixels along X and Y and one along Z from the handle.
  ExpectNear(f[0], h.pos + cs.I * 0.17 + cs.J * 0.17 + cs.K * 0.01);
  ExpectNear(f[1], f[0] + cs.I * 0.55);
  ExpectNear(f[2], f[1] + cs.J * 0.25);

  // An override plane wins over the work plane; scaled axes are normalised.
  CSys<double> over;
  over.I = Vec3<double>(0, 2, 0);
  over.J = Vec3<double>(0, 0, 3);
  over.K = Vec3<double>(4, 0, 0);
  over.origin = Vec3<double>(1, 1, 1);
  b->handle = SSlave<Hnd>();
  b->planeOverride = &over;
  ASSERT_TRUE(b->GenerateFrame(f, vp));
  ExpectNear(f[0], Vec3<double>(1.01, 1 + 0.17, 1 + 0.17));
}

TEST_F(UcsButTest, NoLayoutReferenceNoButton) {
  Tag& a = tool.Field(PlaneTool::kA);
  SSlave<UcsBut> b = tool.AddBToolButton(0, 0, BUTSIZE_S, BUTTYPE_SWITCH, 0, "x", a);
  // The tool box not set yet (no coordinate-system handles).
  tool.butBox = BBox2D<double>();
  tool.butBox.min = Vec2<double>(1, 1);
  tool.butBox.max = Vec2<double>(0, 0);
  tool.Draw(vp, true, false);
  EXPECT_TRUE(vp.lines.empty());
  EXPECT_FALSE(b->MouseDown(Click(0.1, -0.2)));
  EXPECT_EQ(a.Int(), 0);

  // A tool without a work-plane field: the button has no plane.
  ProbeTool bare;
  SSlave<UcsBut> lost = bare.AddBToolButton(0, 0, BUTSIZE_S, BUTTYPE_SWITCH, 0, "x", a);
  Hnd h{Vec3<double>()};
  lost->handle = &h;
  CSys<double> cs;
  EXPECT_FALSE(lost->CalcLwButCSys(cs));
  bare.Draw(vp, true, false);
  EXPECT_TRUE(vp.lines.empty());
  EXPECT_FALSE(lost->MouseDown(Click(0.2, 0.2)));

  // An unset work plane counts as none; a hidden button is not drawn.
  tool.butBox.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(1, 0.5));
  tool.Plane().valid = false;
  tool.Draw(vp, true, false);
  EXPECT_TRUE(vp.lines.empty());
  tool.Plane().valid = true;
  b->shown = false;
  tool.Draw(vp, true, false);
  EXPECT_TRUE(vp.lines.empty());
  b->shown = true;
  tool.Draw(vp, true, false);
  EXPECT_EQ(vp.lines.size(), 4u);
}

TEST_F(UcsButTest, EdgeOnPlaneIsNotDrawn) {
  tool.AddBToolButton(0, 0, BUTSIZE_S, BUTTYPE_SWITCH, 0, "x", tool.Field(PlaneTool::kA));
  vp.pAxis = static_cast<e_PAxis>(0);  // looking along X at the XY plane
  tool.Draw(vp, true, false);
  EXPECT_TRUE(vp.lines.empty());
}

TEST_F(UcsButTest, Clicks) {
  struct Case {
    const char* name;
    e_ButType type;
    int index;
    int start;
    bool on;
    int after;
  };
  const Case cases[] = {
      {"switch 5", BUTTYPE_SWITCH, 0, 5, false, 0}, {"switch 1", BUTTYPE_SWITCH, 0, 1, true, 0},
      {"switch 0", BUTTYPE_SWITCH, 0, 0, false, 1}, {"incr", BUTTYPE_INCR, 0, 3, true, 4},
      {"decr 3", BUTTYPE_DECR, 0, 3, true, 2},      {"decr 1", BUTTYPE_DECR, 0, 1, true, 1},
      {"decr -4", BUTTYPE_DECR, 0, -4, true, 1},    {"choice", BUTTYPE_CHOICE, 2, 0, false, 2},
      {"choice own", BUTTYPE_CHOICE, 2, 2, true, 2}, {"incr largest", BUTTYPE_INCR, 0, INT_MAX, true, INT_MAX},
      {"decr smallest", BUTTYPE_DECR, 0, INT_MIN, true, 1},
  };
  // Frame of a button at row 0, column 0: x 1.25 .. 1.5, y -0.3 .. -0.05.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tag& a = tool.Field(PlaneTool::kA);
    *a.IntM() = c.start;
    SSlave<UcsBut> b = tool.AddBToolButton(0, 0, BUTSIZE_S, c.type, c.index, "x", a);
    EXPECT_EQ(b->IsOn(), c.on);
    EXPECT_FALSE(b->MouseDown(Click(1.2, -0.1)));  // beside it
    EXPECT_EQ(a.Int(), c.start);
    EXPECT_TRUE(b->MouseDown(Click(1.3, -0.1)));
    EXPECT_EQ(a.Int(), c.after);
    b->shown = false;
  }
  // An unknown kind is never on and never hit.
  SSlave<UcsBut> odd = tool.AddBToolButton(0, 0, BUTSIZE_S, static_cast<e_ButType>(9), 0, "x", tool.Field(PlaneTool::kA));
  EXPECT_FALSE(odd->IsOn());
  EXPECT_FALSE(odd->MouseDown(Click(1.3, -0.1)));
}

TEST_F(UcsButTest, ClearRealValue) {
  Tag& r = tool.Field(PlaneTool::kB);
  auto* cell = static_cast<DblCell*>(r.GetM());
  SSlave<UcsBut> b = tool.AddBToolButton(0, 0, BUTSIZE_S, BUTTYPE_CLEAR_REAL, 0, "x", r);
  r.flags = 0;
  EXPECT_FALSE(b->IsOn());
  EXPECT_TRUE(b->MouseDown(Click(1.3, -0.1)));  // a hit that changes nothing
  EXPECT_FALSE(r.IsDirty());
  cell->value = std::nan("");
  EXPECT_TRUE(b->IsOn());
  EXPECT_TRUE(b->MouseDown(ev));
  EXPECT_EQ(cell->value, 0.0);
  EXPECT_TRUE(r.IsDirty());
}

TEST_F(UcsButTest, SymbolsAndLabels) {
  struct Case {
    const char* label;
    size_t lines;  // besides the four edges
  };
  const Case cases[] = {{"%-", 5}, {"%|", 5}, {"%s", 3}, {"%u", 3}, {"%d", 3},
                        {"%qs2", 2}, {"%qd0", 4}, {"%qx1", 0}, {"%q", 0}, {"%z", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PlaneTool t;
    t.Plane().valid = true;
    t.Plane().csys.AllocPAxisLeft(static_cast<e_PAxis>(2));
    t.butBox.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(1, 0.5));
    t.AddBToolButton(0, 0, BUTSIZE_M, BUTTYPE_INCR, 0, c.label, t.Field(PlaneTool::kA));
    vp.lines.clear();
    vp.texts.clear();
    t.Draw(vp, true, false);
    EXPECT_EQ(vp.lines.size(), 4 + c.lines);
    EXPECT_TRUE(vp.texts.empty());
    for (const auto& l : vp.lines) EXPECT_EQ(l.col, 2);  // increase buttons are always on
  }
  // "%-": a shaft from 3 pixels inside the right edge to 3 inside the left,
  // with 4-pixel tip strokes at 45 degrees.
  vp.lines.clear();
  PlaneTool t;
  t.Plane().valid = true;
  t.Plane().csys.AllocPAxisLeft(static_cast<e_PAxis>(2));
  t.butBox.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(1, 0.5));
  SSlave<UcsBut> b = t.AddBToolButton(0, 0, BUTSIZE_M, BUTTYPE_SWITCH, 0, "%-", t.Field(PlaneTool::kA));
  t.Draw(vp, true, false);
  ASSERT_EQ(vp.lines.size(), 9u);
  const CSys<double>& cs = t.Plane().csys;
  Vec2<double> a, e, tip;
  cs.CalcPntWorldToCs(a, vp.lines[4].a);
  cs.CalcPntWorldToCs(e, vp.lines[4].b);
  EXPECT_NEAR(a.x, 1.25 + 0.55 - 0.03, 1e-12);
  EXPECT_NEAR(e.x, 1.25 + 0.03, 1e-12);
  EXPECT_NEAR(a.y, -0.3 + 0.275, 1e-12);
  cs.CalcPntWorldToCs(tip, vp.lines[5].b);
  EXPECT_NEAR(tip.x, a.x - 0.04, 1e-12);
  EXPECT_NEAR(std::fabs(tip.y - a.y), 0.04, 1e-12);
  EXPECT_EQ(vp.lines[0].col, 6);  // a switch at 0 is off

  // A text label at the label point; an empty one as "".
  vp.lines.clear();
  b->shown = false;
  t.AddBToolButton(0, 0, BUTSIZE_S, BUTTYPE_SWITCH, 0, "DEF", t.Field(PlaneTool::kA));
  t.AddBToolButton(1, 0, BUTSIZE_S, BUTTYPE_SWITCH, 0, "", t.Field(PlaneTool::kA));
  t.Draw(vp, true, false);
  ASSERT_EQ(vp.texts.size(), 2u);
  EXPECT_EQ(vp.texts[0].text, "DEF");
  EXPECT_EQ(vp.texts[1].text, "");
}

// The tool buttons through the host's viewport: world lines in the host's
// draw record.
TEST(UcsButHost, WorldLinesInTheHostView) {
  options = new OptLeg;
  modeler::Host host;
  st_LWWireDrawAccess access = modeler::WireAccess(2, 0.01);
  LwViewport vp;
  host.journal.BeginDraw("test", 2, 0.01);
  vp.RefreshDraw(&access, nullptr);
  {
    PlaneTool t;
    t.Plane().valid = true;
    t.Plane().csys.AllocPAxisLeft(static_cast<e_PAxis>(2));
    t.butBox.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(1, 0.5));
    t.AddBToolButton(2, 4, BUTSIZE_S, BUTTYPE_SWITCH, 0, "FIX", t.Field(BTool::kFix));
    t.buttons.DefaultGrp()->AddBut(new BoolBut("V", t.Field(PlaneTool::kA), 0, 0));
    t.Draw(vp, true, false);
  }
  host.journal.EndDraw();
  const auto& ops = host.journal.draws.back().ops;
  // Four edges (move + line each) and the label; the in-viewport group has
  // no box on the host and draws nothing.
  ASSERT_EQ(ops.size(), 10u);
  EXPECT_EQ(ops[0].kind, modeler::DrawOp::kMove);
  EXPECT_EQ(ops[1].kind, modeler::DrawOp::kLine);
  // The first corner: x = -(1 + 1.45) in the top view's plane axes.
  EXPECT_NEAR(ops[0].pos[0], -2.45, 1e-6);
  EXPECT_NEAR(ops[0].pos[1], -0.9, 1e-6);
  EXPECT_EQ(ops[0].arg, 1);  // colour 6 (off): the second pen style
  options.ResetObj();
}

}  // namespace
