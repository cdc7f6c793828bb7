// In-viewport buttons: group layout at the anchors of the reference boxes,
// hover, press and release, drawing, and the button kinds.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "tools/framework/Buttons.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/ToolBase_testutil.h"

namespace {

// The Tag takes over the cell, so a test needs to keep only the returned pointer alive while
// buttons observe the field.
std::unique_ptr<Tag> IntTag(int v) {
  auto* c = new IntCell;
  c->value = v;
  return std::make_unique<Tag>(nullptr, "Value", c);
}

int Value(const Tag& t) { return t.Int(); }

// Gives the tests a tool with buttons, a recording viewport and two integer fields that start at
// 0. The expected coordinates work out at 0.01 units per pixel, with the viewport's lower-right
// corner at (4, 0).
class ButtonsTest : public ::testing::Test {
 protected:
  // The options root is made before the tool and removed after it. It is new for each test, so
  // values set through SetGlobal do not carry over.
  void SetUp() override {
    g_opt = new Opt;
    tool = std::make_unique<ProbeTool>();
  }
  void TearDown() override {
    tool.reset();
    g_opt.ResetObj();
  }
  // Writes through without any check, so the index must name an integer field of the global
  // options.
  void SetGlobal(int field, int v) { *static_cast<Tag*>(g_opt->Global().TagAt(field))->IntM() = v; }
  // An event at the viewport point (x, y), also the point of the last
  // mouse-down.
  PlainEvent& At(double x, double y) {
    // There is one event object for the whole fixture, so a later call that passes plain ev
    // repeats the last point given here.
    ev.vpt = &vp;
    ev.eventVpt = Vec2<double>(x, y);
    ev.downVpt = ev.eventVpt;
    return ev;
  }
  // The frame of one button: the extent of the four lines drawn from
  // `first` on.
  BBox2D<double> Frame(size_t first) const {
    // Looks only at the start point of each line, which is enough for a closed outline where every
    // corner starts one line. Four lines from first on must exist, so the tests check the line
    // count beforehand.
    BBox2D<double> b;
    b.Set2Pnt(Vec2<double>(vp.lines[first].a.x, vp.lines[first].a.y),
              Vec2<double>(vp.lines[first].a.x, vp.lines[first].a.y));
    for (size_t i = first; i < first + 4; ++i) b.AddPnt(Vec2<double>(vp.lines[i].a.x, vp.lines[i].a.y));
    return b;
  }

  std::unique_ptr<ProbeTool> tool;
  LwScene scene;
  BoxViewport vp;
  PlainEvent ev;
  // The fields belong to the fixture while buttons only observe them; TearDown drops the tool with
  // its buttons while both fields still exist.
  std::unique_ptr<Tag> a = IntTag(0), b = IntTag(0);
};

// Follows the default layout from group box to frames. Two 40-pixel cells end at x = 4, so the
// group starts at 3.2; the 2-pixel gap on each side leaves frames 36 pixels wide that start at
// 3.22 and 3.62.
TEST_F(ButtonsTest, DefaultGroupOfTwoButtons) {
  ButGroup* g = tool->buttons.DefaultGrp();
  ASSERT_NE(g, nullptr);
  g->AddBut(new BoolBut("A", *a, 0, 0));
  g->AddBut(new BoolBut("B", *b, 1, 0));
  BBox2D<double> box;
  ASSERT_TRUE(g->CalcVptBox(box, vp, tool->buttons.tool, tool->buttons.SizePix()));
  // 80 x 40 pixels, the lower-right corner 30 pixels above the viewport's.
  EXPECT_NEAR(box.max.x, 4.0, 1e-12);
  EXPECT_NEAR(box.min.y, 0.3, 1e-12);
  EXPECT_NEAR(box.max.x - box.min.x, 0.8, 1e-12);
  EXPECT_NEAR(box.max.y - box.min.y, 0.4, 1e-12);

  tool->Draw(vp, true, false);
  // Each frame is four lines; the labels are recorded separately as texts.
  ASSERT_EQ(vp.lines.size(), 8u);
  for (size_t first : {size_t{0}, size_t{4}}) {
    SCOPED_TRACE(first);
    const BBox2D<double> f = Frame(first);
    EXPECT_NEAR(f.max.x - f.min.x, 0.36, 1e-12);
    EXPECT_NEAR(f.max.y - f.min.y, 0.36, 1e-12);
    EXPECT_EQ(vp.lines[first].col, 6);  // both off
  }
  EXPECT_NEAR(Frame(0).min.x, 3.22, 1e-12);
  EXPECT_NEAR(Frame(4).min.x, 3.62, 1e-12);
  ASSERT_EQ(vp.texts.size(), 2u);
  EXPECT_EQ(vp.texts[0].text, "A");
}

TEST_F(ButtonsTest, GridStartsAtTheSmallestShownCell) {
  // Buttons at columns 3 and 4 of row 2 lay out as columns 0 and 1 of row 0;
  // a hidden button neither widens the group nor draws.
  ButGroup* g = tool->buttons.DefaultGrp();
  g->AddBut(new BoolBut("A", *a, 3, 2));
  g->AddBut(new BoolBut("B", *b, 4, 2));
  // If the hidden button at (9, 9) counted, the group would span columns 3 to 10 and rows 2 to 10,
  // that is 2.8 by 3.2 instead of 0.8 by 0.4.
  But* hidden = g->AddBut(new BoolBut("H", *b, 9, 9));
  hidden->shown = false;
  BBox2D<double> box;
  ASSERT_TRUE(g->CalcVptBox(box, vp, tool->buttons.tool, 40));
  EXPECT_NEAR(box.max.x - box.min.x, 0.8, 1e-12);
  EXPECT_NEAR(box.max.y - box.min.y, 0.4, 1e-12);
  tool->Draw(vp, true, false);
  EXPECT_EQ(vp.lines.size(), 8u);
  // Column 3 minus the group's origin 3 gives 0, so only the 2-pixel gap separates the frame from
  // the group's edge.
  EXPECT_NEAR(Frame(0).min.x, box.min.x + 0.02, 1e-12);
}

TEST_F(ButtonsTest, ReferenceBoxes) {
  // Type 1 hangs from the tool's box, type 2 from the embedding object's;
  // without the box there is no group, drawn or hit.
  ButGroup* g = tool->buttons.AddGrpM(BUTGRP_TOOL, CAGE_CXY0, CAGE_CXY1, Vec2<int>(0, -30));
  g->AddBut(new BoolBut("A", *a, 0, 0));
  BBox2D<double> box;
  // The probe tool reports no box until hasBox is set, and the group fails with it.
  EXPECT_FALSE(g->CalcVptBox(box, vp, tool->buttons.tool, 40));
  tool->hasBox = true;
  tool->box.Set2Pnt(Vec2<double>(1, 1), Vec2<double>(2, 2));
  // The anchor is (1.5, 1), the bottom middle of the tool's box. Thirty pixels down gives (1.5,
  // 0.7), and the 0.4 high group hangs below that point, down to 0.3.
  ASSERT_TRUE(g->CalcVptBox(box, vp, tool->buttons.tool, 40));
  // Top middle of the group 30 pixels below the bottom middle of the box.
  EXPECT_NEAR((box.min.x + box.max.x) / 2, 1.5, 1e-12);
  EXPECT_NEAR(box.max.y, 0.7, 1e-12);
  EXPECT_NEAR(box.min.y, 0.3, 1e-12);

  ButGroup* parent = tool->buttons.AddGrpM(BUTGRP_PARENT, CAGE_X0Y0, CAGE_X0Y0, Vec2<int>(0, 0));
  parent->AddBut(new BoolBut("P", *a, 0, 0));
  EXPECT_FALSE(parent->CalcVptBox(box, vp, tool->buttons.tool, 40));  // held by no object

  // A type outside the enumeration ends in the default branch and places nothing, although the
  // group has a button.
  ButGroup* odd = tool->buttons.AddGrpM(static_cast<e_ButGrpType>(7), CAGE_X0Y0, CAGE_X0Y0, Vec2<int>(0, 0));
  odd->AddBut(new BoolBut("O", *a, 0, 0));
  EXPECT_FALSE(odd->CalcVptBox(box, vp, tool->buttons.tool, 40));
  // A group without buttons fails on its count before the reference box is looked at.
  ButGroup* empty = tool->buttons.AddGrpM(BUTGRP_VIEWPORT, CAGE_X0Y0, CAGE_X0Y0, Vec2<int>(0, 0));
  EXPECT_FALSE(empty->CalcVptBox(box, vp, tool->buttons.tool, 40));
}

// The press point (3.8, 0.5) would lie on the button if the viewport knew its box, so the
// unchanged field shows that the missing box alone stops the hit.
TEST_F(ButtonsTest, ViewportWithoutBoxPlacesNoDefaultGroup) {
  vp.knowsBox = false;
  tool->buttons.DefaultGrp()->AddBut(new BoolBut("A", *a, 0, 0));
  tool->Draw(vp, true, false);
  EXPECT_TRUE(vp.lines.empty());
  EXPECT_EQ(tool->MouseDown(At(3.8, 0.5), scene), MOUSE_NOTHING);
  EXPECT_EQ(Value(*a), 0);
}

// Walks through a whole mouse sequence on two buttons and checks that the flags on button, group
// and holder change together.
TEST_F(ButtonsTest, HoverPressAndRelease) {
  ButGroup* g = tool->buttons.DefaultGrp();
  But* first = g->AddBut(new BoolBut("A", *a, 0, 0));
  But* second = g->AddBut(new BoolBut("B", *b, 1, 0));

  // Over the second button (3.62..3.98, 0.32..0.68); on the edge counts.
  EXPECT_EQ(tool->MouseHover(At(3.98, 0.5)), MOUSE_BUT_HOVER);
  EXPECT_TRUE(second->hovered);
  EXPECT_TRUE(g->hovered);
  // In the gap between the buttons: inside the group, on no button; every
  // hovered flag is cleared first.
  EXPECT_EQ(tool->MouseHover(At(3.6, 0.5)), MOUSE_NOTHING);
  EXPECT_FALSE(second->hovered);
  EXPECT_FALSE(g->hovered);

  // The point lies in the first button, which covers 3.22 to 3.58 and 0.32 to 0.68. The field
  // changes on the press already, not on the release.
  EXPECT_EQ(tool->MouseDown(At(3.3, 0.4), scene), MOUSE_BUT_DOWN);
  EXPECT_TRUE(first->pressed);
  EXPECT_EQ(Value(*a), 1);
  // While a press is held the tool reports the move as the buttons' own; after the release the
  // same event gives MOUSE_NOTHING.
  EXPECT_EQ(tool->MouseMove(ev, scene), MOUSE_BUT_MOVE);
  EXPECT_EQ(tool->MouseUp(ev, scene), MOUSE_BUT_UP);
  EXPECT_FALSE(first->pressed);
  EXPECT_FALSE(tool->buttons.pressed);
  EXPECT_EQ(tool->MouseMove(ev, scene), MOUSE_NOTHING);
  EXPECT_EQ(tool->MouseUp(ev, scene), MOUSE_NOTHING);  // nothing held

  // Outside every group.
  EXPECT_EQ(tool->MouseDown(At(1, 1), scene), MOUSE_NOTHING);
  EXPECT_EQ(Value(*a), 1);
  // A hidden group is not hit.
  g->shown = false;
  // The same point hit the first button above, so only the group's shown flag makes the
  // difference.
  EXPECT_EQ(tool->MouseDown(At(3.3, 0.4), scene), MOUSE_NOTHING);
  EXPECT_EQ(Value(*a), 1);
}

// The two points of the event are set apart on purpose: a test against eventVpt at (1, 1) would
// miss the button.
TEST_F(ButtonsTest, PressUsesTheDownPoint) {
  tool->buttons.DefaultGrp()->AddBut(new BoolBut("A", *a, 0, 0));
  At(3.8, 0.4);
  ev.eventVpt = Vec2<double>(1, 1);  // the cursor moved away since the down
  EXPECT_EQ(tool->buttons.MouseDown(ev), MOUSE_BUT_DOWN);
  EXPECT_EQ(Value(*a), 1);
}

TEST_F(ButtonsTest, HoveredFrameIsLarger) {
  tool->buttons.DefaultGrp()->AddBut(new BoolBut("A", *a, 0, 0));
  // The hover has to come before the drawing, because Draw reads the hovered flag and does not
  // look at the pointer.
  ASSERT_EQ(tool->MouseHover(At(3.8, 0.4)), MOUSE_BUT_HOVER);
  tool->Draw(vp, true, false);
  ASSERT_EQ(vp.lines.size(), 4u);
  const BBox2D<double> f = Frame(0);
  // 2.1 pixels on every side of the 36-pixel button.
  EXPECT_NEAR(f.min.x, 3.6 + 0.02 - 0.021, 1e-12);
  EXPECT_NEAR(f.min.y, 0.3 + 0.02 - 0.021, 1e-12);
  // Both sides grow by 2.1 pixels, so the width rises by 0.042 while the centre, and with it the
  // label, stays where it was.
  EXPECT_NEAR(f.max.x - f.min.x, 0.36 + 0.042, 1e-12);
}

// The enabled option is read at every call, so switching it off takes effect on the tool that
// already exists, even between a press and its release.
TEST_F(ButtonsTest, DisabledButtonsAreNeitherDrawnNorHit) {
  tool->buttons.DefaultGrp()->AddBut(new BoolBut("A", *a, 0, 0));
  ASSERT_EQ(tool->MouseDown(At(3.8, 0.4), scene), MOUSE_BUT_DOWN);
  ASSERT_EQ(Value(*a), 1);
  SetGlobal(GlobalOpt::kButtonsEnabled, 0);
  // The press made while enabled is not released, and a move does not
  // claim the drag.
  EXPECT_EQ(tool->MouseMove(ev, scene), MOUSE_NOTHING);
  // MouseUp checks the option before the pressed flag, so the held press does not turn into
  // MOUSE_BUT_UP.
  EXPECT_EQ(tool->MouseUp(ev, scene), MOUSE_NOTHING);
  EXPECT_EQ(tool->MouseHover(ev), MOUSE_NOTHING);
  EXPECT_EQ(tool->MouseDown(ev, scene), MOUSE_NOTHING);
  EXPECT_EQ(Value(*a), 1);
  tool->Draw(vp, true, false);
  EXPECT_TRUE(vp.lines.empty());
}

// Uses a size and gap unlike the defaults, so a fixed 40 or 2 in the layout would show. The cell
// runs from 3.8 to 4 and the frame from 3.85 to 3.95.
TEST_F(ButtonsTest, ButtonSizeOptionScalesTheGrid) {
  SetGlobal(GlobalOpt::kButtonSizePix, 20);
  SetGlobal(GlobalOpt::kButtonGapPix, 5);
  tool = std::make_unique<ProbeTool>();
  tool->buttons.DefaultGrp()->AddBut(new BoolBut("A", *a, 0, 0));
  tool->Draw(vp, true, false);
  ASSERT_EQ(vp.lines.size(), 4u);
  const BBox2D<double> f = Frame(0);
  EXPECT_NEAR(f.max.x - f.min.x, 0.10, 1e-12);  // 20 - 2 x 5 pixels
  EXPECT_NEAR(f.max.x, 4.0 - 0.05, 1e-12);
}

// ---------------------------------------------------------------- kinds

TEST_F(ButtonsTest, KindsStateAndPress) {
  // One row is one press: the state is checked before it, the field values after it. The start of
  // the name selects the button kind in the loop.
  struct Case {
    const char* name;
    int start;
    int second;  // start of the second field (DecrBut)
    bool on;
    int after;
    int secondAfter;
  };
  // The choice button stands for 2, the raising one stops at 5 and the lowering one at 0. The
  // kinds come in pairs, one row off and one on; only the last row may clear the second field.
  const Case cases[] = {
      {"bool off", 0, 0, false, 1, 0},      {"bool on", 5, 0, true, 0, 0},
      {"choice other", 1, 0, false, 2, 0},  {"choice own", 2, 0, true, 2, 0},
      {"incr below", 4, 0, false, 5, 0},    {"incr at limit", 5, 0, true, 5, 0},
      {"decr above", 3, 7, false, 2, 7},    {"decr at limit", 0, 7, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = IntTag(c.start);
    auto s = IntTag(c.second);
    std::unique_ptr<But> but;
    const std::string n = c.name;
    if (n.rfind("bool", 0) == 0) but = std::make_unique<BoolBut>("b", *t, 0, 0);
    if (n.rfind("choice", 0) == 0) but = std::make_unique<ChoiceBut>("c", *t, 2, 0, 0);
    if (n.rfind("incr", 0) == 0) but = std::make_unique<IncrBut>("+", *t, 5, 0, 0);
    if (n.rfind("decr", 0) == 0) {
      // The observer is empty until it is given the field, and an empty one would make the button
      // stop at its limit without clearing anything.
      SSlave<Tag> second;
      second = s.get();
      but = std::make_unique<DecrBut>("-", *t, second, 0, 0, 0);
    }
    ASSERT_TRUE(but);
    EXPECT_EQ(but->CalcState(), c.on);
    BBox2D<double> group;
    // No ButGroup is involved, so the origin stays at 0 and the box passed in acts as the group:
    // the button covers 0.02 to 0.38 both ways, and (0.2, 0.2) is its centre.
    group.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(0.4, 0.4));
    ASSERT_TRUE(but->MouseDown(At(0.2, 0.2), group));
    EXPECT_EQ(Value(*t), c.after);
    EXPECT_EQ(Value(*s), c.secondAfter);
    // Hidden: off and not hit.
    but->shown = false;
    // Hiding wins over the field: CalcState is false even for a value that would count as on, and
    // the press fails because CalcBox gives no box.
    EXPECT_FALSE(but->CalcState());
    EXPECT_FALSE(but->MouseDown(ev, group));
  }
}

// The first press lowers 1 to 0. The second finds the value at its limit with no other field to
// clear, and must not go on to -1.
TEST_F(ButtonsTest, DecrementWithoutSecondFieldStopsAtLimit) {
  auto t = IntTag(1);
  DecrBut but("-", *t, SSlave<Tag>(), 0, 0, 0);
  BBox2D<double> group;
  group.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(0.4, 0.4));
  but.MouseDown(At(0.2, 0.2), group);
  but.MouseDown(ev, group);
  EXPECT_EQ(Value(*t), 0);
}

// Starts from NaN to pin down the comparison: NaN differs from 0, so the button is on and the
// first press gives 0, the second 1. Both are read straight from the cell, which therefore has to
// remain the one the Tag holds.
TEST_F(ButtonsTest, RealSwitchAndGoneField) {
  auto* cell = new DblCell;
  cell->value = std::nan("");
  auto t = std::make_unique<Tag>(nullptr, "Real", cell);
  DblBoolBut but("r", *t, 0, 0);
  EXPECT_TRUE(but.CalcState());  // not a number is not 0
  BBox2D<double> group;
  group.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(0.4, 0.4));
  ASSERT_TRUE(but.MouseDown(At(0.2, 0.2), group));
  EXPECT_EQ(cell->value, 0.0);
  but.MouseDown(ev, group);
  EXPECT_EQ(cell->value, 1.0);
  EXPECT_TRUE(t->IsDirty());

  // A button whose field is gone shows as off and changes nothing.
  auto gone = IntTag(1);
  BoolBut orphan("o", *gone, 0, 0);
  // Destroying the Tag empties the button's observer, which is what the following checks rely on.
  gone.reset();
  EXPECT_FALSE(orphan.CalcState());
  // The press still reports a hit, because the hit test is purely geometric and does not ask for
  // the field.
  EXPECT_TRUE(orphan.MouseDown(ev, group));
}

TEST_F(ButtonsTest, PopChoiceSteps) {
  auto t = std::make_unique<Tag>(nullptr, "Corner", new ec_Corn4);  // -1, 4 choices
  PopChoiceBut but(*t, 0, 0);
  BBox2D<double> group;
  group.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(0.4, 0.4));
  At(0.2, 0.2);
  // The field starts at -1, so the first press computes (-1 + 1) % 4 = 0; the fifth takes 3 back
  // to 0.
  const int expect[] = {0, 1, 2, 3, 0};
  for (int e : expect) {
    ASSERT_TRUE(but.MouseDown(ev, group));
    EXPECT_EQ(Value(*t), e);
    EXPECT_FALSE(but.CalcState());
  }
  // Named choices give the label.
  auto hv = std::make_unique<Tag>(nullptr, "HV", new ec_HV);
  PopChoiceBut named(*hv, 0, 0);
  named.MouseDown(ev, group);
  ASSERT_NE(named.Name(), nullptr);
  // A name in this form is a symbol to But::Draw, which takes the character after the percent
  // sign.
  EXPECT_STREQ(named.Name(), "%-");
  EXPECT_EQ(but.Name(), nullptr);  // no names: outline only
  vp.lines.clear();
  but.Draw(vp, group);
  // Draw makes the outline first and returns at the null label, so four lines appear and no text.
  EXPECT_EQ(vp.lines.size(), 4u);
  EXPECT_TRUE(vp.texts.empty());
}

// With a count of 0 the wrap would divide by zero, so Press has to leave before it. The click is
// still reported as a hit.
TEST_F(ButtonsTest, PopChoiceOnEnumerationWithoutChoicesChangesNothing) {
  class NoChoices : public EnumICell {
   public:
    int Count() const override { return 0; }
  };
  auto* kind = new NoChoices;
  *kind->IntM() = 3;
  auto t = std::make_unique<Tag>(nullptr, "Kind", kind);
  PopChoiceBut but(*t, 0, 0);
  BBox2D<double> group;
  group.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(0.4, 0.4));
  EXPECT_TRUE(but.MouseDown(At(0.2, 0.2), group));
  EXPECT_EQ(Value(*t), 3);
}

// One button serves all rows, since label and state are computed again at each drawing.
TEST_F(ButtonsTest, ProjectionAxisPicker) {
  auto t = IntTag(3);
  ButGroup* g = tool->buttons.DefaultGrp();
  g->AddBut(new PAxisBut(*t, 0, 0));
  struct Case {
    int value;
    int axis;
    const char* label;
    e_Col col;
  };
  // Value 3 and view 0 agree modulo 3, so "Left" shows; -5 + 8 is also 3. Value 6 matches view 0
  // but has no name, hence "Set" in the on colour. -9 and -12 leave a negative remainder and are
  // off. INT_MAX gives 7, which does not fit view 2, and INT_MIN gives 0, "Right".
  const Case cases[] = {
      {3, 0, "Left", 2},  {3, 1, "Set", 6},  {-5, 0, "Left", 2},  {1, 4, "Top", 2},
      {5, 2, "Back", 2},  {6, 0, "Set", 2},  {-9, 0, "Set", 6},   {-12, 1, "Set", 6},
      {INT_MAX, 2, "Set", 6},  {INT_MIN, 0, "Right", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " in view " << c.axis);
    *t->IntM() = c.value;
    vp.pAxis = static_cast<e_PAxis>(c.axis);
    vp.lines.clear();
    vp.texts.clear();
    tool->Draw(vp, true, false);
    // A view that does not fit still draws the button, with "Set" as its text.
    ASSERT_EQ(vp.texts.size(), 1u);
    EXPECT_EQ(vp.texts[0].text, c.label);
    EXPECT_EQ(vp.lines[0].col, c.col);
  }
  // Perspective: nothing drawn, a press does nothing.
  vp.pAxis = static_cast<e_PAxis>(6);
  // View 6 lies outside 0 to 5, so PAxisBut::Draw returns before it reaches the frame.
  vp.lines.clear();
  tool->Draw(vp, true, false);
  EXPECT_TRUE(vp.lines.empty());

  // A press in the top view binds its axis.
  vp.pAxis = static_cast<e_PAxis>(1);
  *t->IntM() = 3;
  // The field held 3 before; the press stores the view's axis itself, not the value for the
  // opposite direction.
  ASSERT_EQ(tool->buttons.MouseDown(At(3.8, 0.5)), MOUSE_BUT_DOWN);
  EXPECT_EQ(Value(*t), 1);
}

// The picker is placed relative to the tool's box, so the test sets that box first. The press at
// (1.5, 0.5) lies below it, outside the box but on the button.
TEST_F(ButtonsTest, ToolPickerBoundToTheOption) {
  tool->IniPAxisBut();
  tool->hasBox = true;
  tool->box.Set2Pnt(Vec2<double>(1, 1), Vec2<double>(2, 2));
  vp.pAxis = static_cast<e_PAxis>(0);
  ASSERT_EQ(tool->buttons.MouseDown(At(1.5, 0.5)), MOUSE_BUT_DOWN);
  // The option holds a cell with tags of its own, so the axis is read from the tag at index 0 and
  // not from the option's Tag.
  auto* axisOpt = static_cast<HCell*>(g_opt->Global().TagAt(GlobalOpt::kPickPortAxis)->GetM());
  EXPECT_EQ(static_cast<Tag*>(axisOpt->TagAt(0))->Int(), 0);
}

}  // namespace
