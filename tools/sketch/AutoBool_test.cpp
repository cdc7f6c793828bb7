// The automatic booleans of the sketch servers: the mode cells adapted to
// the target, the mode buttons, the preview and the output step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "foundation/math/VectorArray_testutil.h"
#include "geometry/curves/Cur.h"
#include "geometry/cuts/BoxFixture_testutil.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "options/Opt.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/GObj.h"
#include "tools/framework/UcsBut.h"
#include "tools/framework/WrapPick_testutil.h"
#include "tools/sketch/AutoBool.h"
#include "tools/snap/Ucs.h"

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;
using math_test::Pts;
// Handed to the output step as its tolerance. The expected corners are compared much more tightly,
// to 1e-9 in Has.
constexpr double kTol = 1e-6;

// A fresh options root for the life of the object (made before and
// dropped after everything that links to it).
struct Options {
  Options() { g_opt = new Opt; }
  ~Options() { g_opt.ResetObj(); }
  // The name must be that of an HCell member of the options root. The cast result is dereferenced
  // unchecked, so a mistyped name does not show up as a failed expectation.
  HCell& Set(const char* member) const { return *dynamic_cast<HCell*>(g_opt->TagAt(g_opt->FindTag(member))->GetM()); }
  Tag& Field(const char* member, const char* field) const {
    HCell& s = Set(member);
    return *static_cast<Tag*>(s.TagAt(s.FindTag(field)));
  }
  Tag& Prim(const char* field) const { return Field("Prim", field); }
  void SnapMode(int mode) const { *Field("SnapData", "Mode").IntM() = mode; }
};

// A construction-plane tool with the booleans initialised on the options'
// cells, and a target object over fake elements.
struct Booleans {
  // The work plane starts as the default coordinate system. Initialize is given the option cells
  // themselves, so a later write through opt is what the booleans read.
  Booleans() {
    tool.WorkUcs()->Alloc(CSys<double>());
    ab.Initialize(&tool, nullptr, opt.Prim("CurPolBoolean"), opt.Prim("CurBoolean"), opt.Prim("CurUcsPol"));
  }
  // Geometry 0 means curves and 1 polygons; mode 0 is off, 1 add or slice, 2 subtract, 3
  // intersect, 4 cut. This writes the cells directly, not through SetGeometry, so a test that
  // looks at the buttons must call RefreshButtons afterwards.
  void Set(int geometry, int mode) {
    *opt.Prim("CurPolBoolean").IntM() = geometry;
    *opt.Prim("CurBoolean").IntM() = mode;
  }
  int Geometry() const { return opt.Prim("CurPolBoolean").Int(); }
  int Mode() const { return opt.Prim("CurBoolean").Int(); }
  // The work plane taken from a picked polygon, the area's "Pol" switch on.
  void OnPolygon() {
    tool.WorkUcs()->SetObjPick(fold.obj, PolPick<double>(0, 0, -1, -1, GeomPick<double>::kUnsetT));
    *opt.Prim("CurUcsPol").IntM() = 1;
  }
  void Curves() { target.curs.AddPolyLine(Pts({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}), true, 1, 4); }
  // A closed unit cube centred at the origin. Its face numbers start at 100, and the slice test
  // relies on 100 and 101 being the bottom and the top.
  void Volume() {
    Polys cube(e);
    cuts_test::AddTaggedBox(cube, V3(-0.5, -0.5, -0.5), V3(0.5, 0.5, 0.5), 100);
    target.volumes.AddObject(cube, false, 4, nullptr);
  }
  // The result is indexed in the order OFF, ADD, SLC, SUB, INT, CUT, which the expected rows of
  // the button test share. A button that does not exist counts as hidden.
  std::vector<bool> Shown() const {
    std::vector<bool> s;
    for (const SSlave<UcsBut>* b : {&ab.butOff, &ab.butAdd, &ab.butSlc, &ab.butSub, &ab.butInt, &ab.butCut})
      s.push_back(b->Obj() && (*b)->shown);
    return s;
  }

  // The member order matters: the options are made first and dropped last, because the tool and
  // the booleans link to their cells. Likewise the fake elements must precede the target built on
  // them, and the tool must precede the booleans that use it.
  Options opt;
  Fold fold;
  FakeElements e;
  GObj target{e};
  CsTool tool;
  AutoBool_cur ab;
};

TEST(AutoBool, InitializeAddsSixChoiceButtonsOnTheModeAndEnablesTheArea) {
  Booleans b;
  // Fatal on a mismatch, because the loop below indexes all six entries.
  ASSERT_EQ(b.tool.toolButtons.buttons.count, 6);
  // Column 1, rows 1 to 5 ("ADD" and "SLC" share row 2).
  struct Want {
    const char* label;
    int row, column, value;
  };
  // ADD and SLC carry the same value 1. They are one mode under two names, and the geometry
  // decides which of the two is shown.
  const Want want[] = {{"OFF", 1, 1, 0}, {"ADD", 2, 1, 1}, {"SLC", 2, 1, 1},
                       {"SUB", 3, 1, 2}, {"INT", 4, 1, 3}, {"CUT", 5, 1, 4}};
  // Must stay in the order of the table above, since the loop compares both with the tool's button
  // list by position.
  const SSlave<UcsBut>* kept[] = {&b.ab.butOff, &b.ab.butAdd, &b.ab.butSlc, &b.ab.butSub, &b.ab.butInt, &b.ab.butCut};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(want[i].label);
    const UcsBut* but = b.tool.toolButtons.buttons.items[i];
    EXPECT_EQ(kept[i]->Obj(), but);
    EXPECT_STREQ(but->label.Text(), want[i].label);
    EXPECT_EQ(but->row, want[i].row);
    EXPECT_EQ(but->column, want[i].column);
    EXPECT_EQ(but->size, BUTSIZE_S);
    EXPECT_EQ(but->type, BUTTYPE_CHOICE);
    EXPECT_EQ(but->index, want[i].value);
    // All six buttons share one option cell, so choosing one releases the others without further
    // bookkeeping.
    EXPECT_EQ(but->tag.Obj(), &b.opt.Prim("CurBoolean"));
  }
  EXPECT_EQ(b.ab.tool, &b.tool);
  EXPECT_EQ(TagIntOf(b.tool.Area()->TagAt(CsArea::kEnabled)), 1);
  // "Pol" follows the option: on a picked polygon the area is on it.
  EXPECT_FALSE(b.ab.IsAreaOnPolygon());
  b.OnPolygon();
  EXPECT_TRUE(b.ab.IsAreaOnPolygon());

  // A click on a button sets the mode.
  *b.opt.Prim("CurBoolean").IntM() = 0;
  // The cell is written directly here. INT has index 3, so it is off while the cell holds 0 and on
  // once it holds 3.
  EXPECT_FALSE(b.ab.butInt->IsOn());
  *b.opt.Prim("CurBoolean").IntM() = 3;
  EXPECT_TRUE(b.ab.butInt->IsOn());
}

// The rows cover two decisions. First the target's content fixes the geometry: volumes alone force
// 1, curves alone force 0, both keep what was set, and neither switches the mode off. Then, for
// polygons, a mode the work plane cannot serve is replaced: without a work plane 2 and 3 become 1,
// while on a picked polygon they become 0.
TEST(AutoBool, GeometryAndModeFollowTheTargetsContent) {
  struct Case {
    const char* name;
    bool curves, volume;
    int geometry, mode;  // before
    int snapMode;
    bool onPolygon;
    int wantGeometry, wantMode;
    // The last flag tells whether a pointer to the geometry comes back. In these rows that happens
    // just when the target holds both curves and volumes, so that there is a choice to offer.
    bool noTarget, answers;
  };
  const Case cases[] = {
      {"only volumes: polygons", false, true, 0, 1, 1, false, 1, 1, false, false},
      {"only curves: curves", true, false, 1, 4, 1, false, 0, 4, false, false},
      {"both keep curves", true, true, 0, 4, 1, false, 0, 4, false, true},
      {"both keep polygons", true, true, 1, 1, 1, false, 1, 1, false, true},
      {"empty: mode off", false, false, 1, 2, 1, false, 1, 0, true, false},
      {"empty, curves: mode off", false, false, 0, 4, 0, false, 0, 0, true, false},
      {"polygons, no work plane, int becomes slice", false, true, 0, 3, 0, false, 1, 1, false, false},
      {"polygons, no work plane, sub becomes slice", false, true, 1, 2, 0, false, 1, 1, false, false},
      {"polygons, no work plane, slice kept", false, true, 1, 1, 0, false, 1, 1, false, false},
      {"polygons, work plane on a polygon, sub off", false, true, 1, 2, 1, true, 1, 0, false, false},
      {"polygons, work plane on a polygon, int off", false, true, 1, 3, 1, true, 1, 0, false, false},
      {"polygons, work plane on a polygon, slice kept", false, true, 1, 1, 1, true, 1, 1, false, false},
      {"polygons, free work plane, sub kept", false, true, 1, 2, 1, false, 1, 2, false, false},
      {"polygons, free work plane, cut off", false, true, 1, 4, 1, false, 1, 0, false, false},
      {"curves on a polygon: no correction", true, false, 0, 3, 1, true, 0, 3, false, false},
  };
  // The host's messages: a boolean switched off over a face is said.
  modeler::Host host;
  // The global function is swapped so that messages reach this host's journal, and is put back
  // after the loop so that later tests do not run with it.
  GlobalFunc* const savedGlobal = globalm;
  globalm = &modeler::Host::Global;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Booleans b;
    if (c.curves) b.Curves();
    if (c.volume) b.Volume();
    b.opt.SnapMode(c.snapMode);
    if (c.onPolygon) b.OnPolygon();
    b.Set(c.geometry, c.mode);
    b.opt.Prim("CurBoolean").Refresh();
    // The host outlives the single case, so the journal is emptied to count just the messages of
    // the next call.
    host.journal.Clear();
    const int* shown = b.ab.Refresh_curpol_mode(b.target);
    EXPECT_EQ(b.Geometry(), c.wantGeometry);
    EXPECT_EQ(b.Mode(), c.wantMode);
    // A warning is due only when a mode of 2 or more was switched off on a picked polygon. Sub on
    // a polygon (2 to 0) gives one message; cut on a free work plane (4 to 0) gives none, as
    // onPolygon is false.
    const bool offOverFace = c.onPolygon && c.wantGeometry == 1 && c.mode >= 2 && c.wantMode == 0;
    ASSERT_EQ(host.journal.messages.size(), offOverFace ? 1u : 0u);
    if (offOverFace) {
      EXPECT_EQ(host.journal.messages[0].kind, "warning");
      EXPECT_EQ(host.journal.messages[0].line1, kAutoBoolFaceOffMsg);
    }
    EXPECT_EQ(b.ab.noTarget, c.noTarget);
    if (c.answers) {
      ASSERT_NE(shown, nullptr);
      // Comparing with the geometry from before the call is right here, because a target with both
      // contents keeps it.
      EXPECT_EQ(*shown, c.geometry);
    } else {
      EXPECT_EQ(shown, nullptr);
    }
  }
  globalm = savedGlobal;
}

TEST(AutoBool, ACorrectionMarksTheOptionCell) {
  Booleans b;
  b.Volume();
  b.opt.SnapMode(0);
  b.Set(0, 3);
  Tag& mode = b.opt.Prim("CurBoolean");
  mode.Refresh();
  // Setting the mode may leave a mark of its own. Without this check the final expectation could
  // pass even if the correction from 3 to 1 marked nothing.
  ASSERT_FALSE(mode.IsDirty());
  b.ab.Refresh_curpol_mode(b.target);
  EXPECT_TRUE(mode.IsDirty());
}

TEST(AutoBool, OpenVolumesCountAsNoPolygons) {
  Booleans b;
  Polys open(b.e);
  cuts_test::AddTaggedBox(open, V3(0, 0, 0), V3(1, 1, 1), 200, 1);
  b.target.volumes.AddObject(open, false, 4, nullptr);
  b.Set(0, 2);
  // The target does hold a volume, yet the outcome is that of an empty one: no answer, noTarget
  // set and mode 2 turned to 0.
  EXPECT_EQ(b.ab.Refresh_curpol_mode(b.target), nullptr);
  EXPECT_TRUE(b.ab.noTarget);
  EXPECT_EQ(b.Mode(), 0);
}

TEST(AutoBool, ButtonsShowTheModesTheGeometryCanDo) {
  // OFF ADD SLC SUB INT CUT
  struct Case {
    const char* name;
    bool noTarget;
    int geometry, snapMode;
    bool onPolygon;
    int view;  // the work plane's principal view; 6 a free view
    std::vector<bool> shown;
  };
  // Curves show ADD and CUT, polygons show SLC instead and no CUT. For polygons SUB and INT also
  // need either a free work plane or a principal view: with no work plane, view 6 hides them and
  // view 2 brings them back.
  const Case cases[] = {
      {"no target", true, 0, 1, false, 0, {false, false, false, false, false, false}},
      {"curves", false, 0, 0, false, 6, {true, true, false, true, true, true}},
      {"curves on a polygon", false, 0, 1, true, 6, {true, true, false, true, true, true}},
      {"polygons, free work plane", false, 1, 1, false, 6, {true, false, true, true, true, false}},
      {"polygons, no work plane, free view", false, 1, 0, false, 6, {true, false, true, false, false, false}},
      {"polygons, no work plane, top view", false, 1, 0, false, 2, {true, false, true, true, true, false}},
      {"polygons on a polygon, free view", false, 1, 1, true, 6, {true, false, true, false, false, false}},
      {"polygons on a polygon, front view", false, 1, 1, true, 4, {true, false, true, true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Booleans b;
    b.opt.SnapMode(c.snapMode);
    if (c.onPolygon) b.OnPolygon();
    // Written after OnPolygon, so that the row's view is the one RefreshButtons reads, whatever
    // the pick left there.
    b.tool.WorkUcs()->pAxis = static_cast<e_PAxis>(c.view);
    b.Set(c.geometry, 0);
    // Set by hand, since Refresh_curpol_mode, which would work it out from the target, is not run
    // here.
    b.ab.noTarget = c.noTarget;
    b.ab.RefreshButtons();
    const std::vector<bool> s = b.Shown();
    EXPECT_EQ(s, c.shown);
    EXPECT_FALSE(s[1] && s[2]) << "ADD and SLC share one place";
  }
  // A work plane never set is no principal view.
  Booleans b;
  b.opt.SnapMode(0);
  b.Set(1, 0);
  // The axis value 2 alone would show SUB and INT, as in the top view row. Clearing valid must
  // override it.
  b.tool.WorkUcs()->valid = false;
  b.tool.WorkUcs()->pAxis = static_cast<e_PAxis>(2);
  b.ab.RefreshButtons();
  EXPECT_EQ(b.Shown(), (std::vector<bool>{true, false, true, false, false, false}));
  // An unknown geometry leaves them as they were.
  b.Set(7, 0);
  // CUT is never shown for polygons in the table, so finding it still shown afterwards proves that
  // the refresh touched nothing.
  b.ab.butCut->shown = true;
  b.ab.RefreshButtons();
  EXPECT_EQ(b.Shown(), (std::vector<bool>{true, false, true, false, false, true}));
}

TEST(AutoBool, GeometrySetStoresTheCellAndRefreshesTheButtons) {
  Booleans b;
  b.ab.SetGeometry(1);
  EXPECT_EQ(b.Geometry(), 1);
  EXPECT_TRUE(b.opt.Prim("CurPolBoolean").IsDirty());
  EXPECT_TRUE(b.ab.butSlc->shown);
  EXPECT_FALSE(b.ab.butAdd->shown);
  b.ab.SetGeometry(0);
  EXPECT_TRUE(b.ab.butAdd->shown);
  EXPECT_FALSE(b.ab.butSlc->shown);
}

// ------------------------------------------------------------------ preview

TEST(AutoBool, PreviewDrawsByModeAndGeometry) {
  struct Case {
    int mode, geometry;
    int curveColour;  // -1: no curve drawn
    bool points;
  };
  const Case cases[] = {
      {0, 1, -1, false}, {0, 0, -1, false}, {1, 1, 0, false}, {1, 0, -1, false}, {2, 1, 1, false},
      {2, 0, 1, false},  {3, 1, 0, false},  {3, 0, -1, true}, {4, 1, 0, true},   {4, 0, 0, true},
  };
  // No tool is needed: the preview is not given one and takes mode and geometry from the options
  // root.
  Options opt;
  Curs fresh;
  fresh.AddPolyLine(Pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), true, 1, 4);
  VectorArray<V3, double> cuts = Pts({{0.5, 0, 0}, {1, 0.5, 0}});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " geometry " << c.geometry);
    *opt.Prim("CurBoolean").IntM() = c.mode;
    *opt.Prim("CurPolBoolean").IntM() = c.geometry;
    // A new recorder for each case, so that lines and points of earlier cases do not count.
    RecordingViewport vp;
    DrawPrimCur_boolean_helpers(cuts, fresh, vp, nullptr);
    if (c.curveColour < 0) {
      EXPECT_TRUE(vp.lines.empty());
    } else {
      EXPECT_FALSE(vp.lines.empty());
      for (const auto& l : vp.lines) EXPECT_EQ(l.col, c.curveColour);
    }
    if (c.points) {
      ASSERT_EQ(vp.pnts.size(), 2u);
      for (const auto& s : vp.pntStyles) EXPECT_EQ(s, (std::pair<e_BrushSize, e_Col>{2, 1}));
      // The second cut point is (1, 0.5, 0), so this checks that points are drawn in order and
      // unmoved.
      EXPECT_EQ(vp.pnts[1].y, 0.5);
    } else {
      EXPECT_TRUE(vp.pnts.empty());
    }
  }
}

// -------------------------------------------------------------- output step

// The target holds the 2 x 2 square at the origin as host curve 7 (its loop
// also the region of add and sub); the new curve is that square moved by
// (1, 1).
struct SquareOutput : Booleans {
  SquareOutput() {
    Curves();
    target.curs.curs.items[0]->srcElem = 7;
    old.AddPolyLine(Pts({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}), true, 1, 4);
    fresh.AddPolyLine(Pts({{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}}), true, 2, 4);
    // The output record points at members of this same object, so a copy of the fixture would
    // still refer to the original. The fake elements serve both as the target's source and as the
    // recorder of what is written.
    o.out = &e;
    o.target = &target;
    o.oldCurs = &old;
    o.newCurs = &fresh;
    o.cuts = &cuts;
    o.curveCs = CSys<double>();
    o.workPlane = CSys<double>();
    o.tol = kTol;
  }
  // Flattens the points of all curve calls into one list. Curve boundaries are lost, so tests that
  // care about the number of curves check the calls themselves.
  std::vector<V3> WrittenCurvePoints() const {
    std::vector<V3> all;
    for (const auto& call : e.calls)
      if (call.kind == 'C')
        for (const auto& item : call.items) all.insert(all.end(), item.begin(), item.end());
    return all;
  }
  Curs old, fresh;
  VectorArray<V3, double> cuts;
  s_CurOutput o;
};

bool Has(const std::vector<V3>& pts, const V3& p) {
  return std::any_of(pts.begin(), pts.end(), [&](const V3& q) { return (q - p).Len() < 1e-9; });
}

TEST(AutoBoolOutput, ModeOffWritesTheNewCurvesUnchanged) {
  // Mode 0 must bypass the boolean for curves and polygons alike.
  for (const int geometry : {0, 1}) {
    SCOPED_TRACE(geometry);
    SquareOutput s;
    s.Set(geometry, 0);
    OutputCurs(s.ab, s.o);
    ASSERT_EQ(s.e.calls.size(), 1u);
    EXPECT_EQ(s.e.calls[0].kind, 'C');
    ASSERT_EQ(s.e.calls[0].items.size(), 1u);
    const auto& p = s.e.calls[0].items[0];
    for (const V3& corner : {V3(1, 1, 0), V3(3, 1, 0), V3(3, 3, 0), V3(1, 3, 0)}) EXPECT_TRUE(Has(p, corner));
    EXPECT_TRUE(s.e.removed.empty());
  }
}

TEST(AutoBoolOutput, CurveAddWritesTheUnionOutlineInPlaceOfTheOldCurve) {
  SquareOutput s;
  s.Set(0, 1);
  OutputCurs(s.ab, s.o);
  ASSERT_EQ(s.e.calls.size(), 2u);
  EXPECT_EQ(s.e.calls[0].kind, 'C');
  EXPECT_EQ(s.e.calls[0].items.size(), 1u);
  // The order is checked too: the union is written first and the old curve 7 removed after it.
  EXPECT_EQ(s.e.calls[1].kind, 'R');
  EXPECT_EQ(s.e.calls[1].elem, 7);
  const std::vector<V3> pts = s.WrittenCurvePoints();
  // The outline has eight corners: three from each square, plus the crossings (2, 1) and (1, 2)
  // where their edges meet.
  for (const V3& corner : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(3, 1, 0), V3(3, 3, 0), V3(1, 3, 0),
                           V3(1, 2, 0), V3(0, 2, 0)})
    EXPECT_TRUE(Has(pts, corner)) << corner.x << ", " << corner.y;
  // The corners inside the union are gone.
  EXPECT_FALSE(Has(pts, V3(1, 1, 0)));
  EXPECT_FALSE(Has(pts, V3(2, 2, 0)));
}

TEST(AutoBoolOutput, CurveCutKeepsItsCutPointsForThePreview) {
  SquareOutput s;
  s.Set(0, 4);
  OutputCurs(s.ab, s.o);
  ASSERT_EQ(s.cuts.count, 2);
  RecordingViewport vp;
  // The options still hold mode 4 and geometry 0, so the preview draws both the curve and the
  // points that the output step stored through o.cuts.
  DrawPrimCur_boolean_helpers(s.cuts, s.fresh, vp, nullptr);
  ASSERT_EQ(vp.pnts.size(), 2u);
  std::vector<V3> drawn(vp.pnts.begin(), vp.pnts.end());
  EXPECT_TRUE(Has(drawn, V3(2, 1, 0)));
  EXPECT_TRUE(Has(drawn, V3(1, 2, 0)));
  EXPECT_FALSE(vp.lines.empty());
  for (const auto& l : vp.lines) EXPECT_EQ(l.col, 0);
}

TEST(AutoBoolOutput, PolygonSliceCutsTheTargetAlongTheOutline) {
  // The cube centred at the origin; the outline a square through its middle.
  Booleans b;
  b.Volume();
  Curs fresh;
  fresh.AddPolyLine(Pts({{-0.25, -0.25, 0}, {0.25, -0.25, 0}, {0.25, 0.25, 0}, {-0.25, 0.25, 0}}), true, 1, 4);
  s_CurOutput o;
  o.out = &b.e;
  o.target = &b.target;
  o.newCurs = &fresh;
  o.workPlane = CSys<double>();
  o.freezeErr = 0.01;
  o.tol = kTol;
  b.Set(1, 1);
  OutputCurs(b.ab, o);
  // Sorted because the order in which the faces are removed is not part of the expectation.
  std::vector<int> removed = b.e.removed;
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<int>{100, 101}));  // bottom and top imprinted
  int inner = 0;
  for (const auto& call : b.e.calls) {
    EXPECT_NE(call.kind, 'C') << "the outline itself is not written";
    if (call.kind != 'P') continue;
    for (const auto& face : call.items) {
      bool in = true;
      // A face counts as inner when all its points lie within 0.25 of the axis in x and y. The
      // cube's sides and the rest of its bottom and top reach out to 0.5 and drop out.
      for (const V3& p : face) in = in && std::fabs(p.x) <= 0.25 + 1e-9 && std::fabs(p.y) <= 0.25 + 1e-9;
      inner += in;
    }
  }
  EXPECT_EQ(inner, 2);  // the square's imprint on the bottom and on the top
}

TEST(AutoBoolOutput, WithoutATargetOrOutputNothingIsLost) {
  SquareOutput s;
  s.Set(0, 1);
  // Add has nothing to join with now, so the new curve is written as it is and, with a single call
  // recorded, no old curve is removed.
  s.o.target = nullptr;
  OutputCurs(s.ab, s.o);
  ASSERT_EQ(s.e.calls.size(), 1u);
  EXPECT_EQ(s.e.calls[0].kind, 'C');
  SquareOutput none;
  none.o.out = nullptr;
  OutputCurs(none.ab, none.o);
  EXPECT_TRUE(none.e.calls.empty());
}

}  // namespace
