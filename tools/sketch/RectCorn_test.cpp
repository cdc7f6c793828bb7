// The corner and edge switches of the rectangle input: the switches, the
// links to the owner's edge values, the buttons on the work plane and the
// retired corner names.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "cells/Synapser.h"
#include "foundation/streams/MemBlock.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/UcsBut.h"
#include "tools/sketch/RectCorn.h"
#include "tools/sketch/RectTool.h"

namespace {

// Pins the field names and their order, the id arithmetic, and the rule that Enabled gates both
// corners.
TEST(RectCorn, FreshCellAndItsSwitches) {
  RectCorn c;
  const char* names[] = {"Enabled", "LeftCorn", "RightCorn", "Edg", "LeftEdg", "RightEdg", "DownEdg", "UpEdg"};
  ASSERT_EQ(c.TagCount(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_STREQ(c.TagAt(i)->Name().Text(), names[i]);
    int id = 0;
    EXPECT_EQ(RectCorn::StatTagFind1156(names[i], id), i);
    EXPECT_EQ(id, 1149 + i);
  }
  int id = 0;
  // A retired name is not a field, so the index is -1, yet id still gets 1149, the same as for
  // Enabled. Only the returned index tells a miss from the first field.
  EXPECT_EQ(RectCorn::StatTagFind1156("Left", id), -1);
  EXPECT_EQ(id, 1149);
  EXPECT_FALSE(c.leftCornAvailable);
  EXPECT_FALSE(c.rightCornAvailable);

  // The first row has both corner switches on but Enabled off, so neither corner counts.
  struct Case {
    int enabled, left, right;
    bool isLeft, isRight;
  } cases[] = {{0, 1, 1, false, false}, {1, 1, 0, true, false}, {1, 0, 1, false, true}, {1, 0, 0, false, false}};
  for (const Case& k : cases) {
    SetIntAt(c, RectCorn::kEnabled, k.enabled);
    SetIntAt(c, RectCorn::kLeftCorn, k.left);
    SetIntAt(c, RectCorn::kRightCorn, k.right);
    EXPECT_EQ(c.IsLeftCorn(), k.isLeft);
    EXPECT_EQ(c.IsRightCorn(), k.isRight);
  }
}

TEST(RectCorn, OldCornerNamesLoadIntoTheNewFields) {
  // Versions 5.5 and 5.5103 still carry the old names over, so the upper bound is inclusive. At
  // 2019 the name is no longer translated and both switches stay 0.
  struct Case {
    const char* name;
    double version;
    int left, right;
  } cases[] = {{"Left", 5.5, 1, 0}, {"Right", 5.5, 0, 1}, {"Left", 5.5103, 1, 0}, {"Left", 2019, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.version);
    // The tree text is the same for every version, so only the number given to Import decides the
    // outcome.
    const std::vector<std::uint8_t> tree = OneIntField(c.name, 1, "5.500000");
    MemBlock m;
    m.SetData(tree.data(), tree.size());
    MemBlockR r(m);
    RectCorn corn;
    corn.Import(r, c.version);
    EXPECT_EQ(TagIntOf(corn.TagAt(RectCorn::kLeftCorn)), c.left);
    EXPECT_EQ(TagIntOf(corn.TagAt(RectCorn::kRightCorn)), c.right);
  }
}

// A link left behind in the first value would keep the edge field tied to two values at once.
TEST(RectCorn, RelinkingAnEdgeLeavesTheFirstValue) {
  RectCorn c;
  Tag first(nullptr, "A", new IntCell);
  Tag second(nullptr, "B", new IntCell);
  c.SetLeftEdg(first);
  // The value's link list is searched by an observer of the edge field, so the test builds one for
  // that field.
  SSlave<Cell> link;
  link = c.TagAt(RectCorn::kLeftEdg);
  ASSERT_TRUE(first.SynapserP() && first.SynapserP()->Find(link));
  c.SetLeftEdg(second);
  EXPECT_FALSE(first.SynapserP()->Find(link));
  EXPECT_TRUE(second.SynapserP()->Find(link));
}

// A corner-mode rectangle tool after its first click, its "Corn" enabled,
// and the owner's five edge values.
struct CornFixture {
  CornFixture() : top(2) {
    tool.SetSize(size);
    const Vec3<double> q(0, 0, 0);
    Aim(ev, top, q, Vec3<double>(0, 0, -1), q);
    tool.MouseDown(ev, scene);
    tool.Dirty();
    tool.Refresh();
    // Enabled is set last, and no refresh follows it here, so each test decides when the buttons
    // are first made.
    SetIntAt(Corn(), RectCorn::kEnabled, 1);
  }
  RectCorn& Corn() { return *tool.Corn(); }
  // Links all five but leaves their values alone; a test switches the edges on by writing edg.
  void LinkAll() {
    Corn().SetEdg(edg);
    Corn().SetLeftEdg(left);
    Corn().SetRightEdg(right);
    Corn().SetDownEdg(down);
    Corn().SetUpEdg(up);
  }
  // Counts the buttons the tool holds, hidden ones included; Shown counts the visible ones.
  int Made() const { return tool.toolButtons.buttons.count; }
  int Shown() const {
    int n = 0;
    for (int i = 0; i < tool.toolButtons.buttons.count; ++i) n += tool.toolButtons.buttons.items[i]->shown ? 1 : 0;
    return n;
  }

  LwScene scene;
  ViewOf top;
  PlainEvent ev;
  Tag size{nullptr, "Size", new RectToolSize};
  Tag edg{nullptr, "Edg", new IntCell}, left{nullptr, "L", new IntCell}, right{nullptr, "R", new IntCell},
      down{nullptr, "D", new IntCell}, up{nullptr, "U", new IntCell};
  // Declared last so that it is destroyed first, while the size and edge values its cells link to
  // are still alive.
  RectTool tool;
};

// Corner buttons need only Enabled, so both are made here although none of the five links is set.
TEST(RectCorn, WithoutEdgeLinksOnlyTheCornerButtons) {
  CornFixture f;
  f.Corn().Refresh();
  ASSERT_EQ(f.Made(), 2);
  const UcsBut& l = *f.Corn().leftCornBut.Obj();
  const UcsBut& r = *f.Corn().rightCornBut.Obj();
  EXPECT_STREQ(l.label.Text(), "corn");
  EXPECT_EQ(l.row, -2);
  EXPECT_EQ(r.row, 2);
  EXPECT_EQ(l.handle.Obj(), f.tool.LeftEdgHndSL().Obj());
  EXPECT_EQ(r.handle.Obj(), f.tool.RightEdgHndSL().Obj());
  // No wall corner on either side: both hidden; a corner on the left shows
  // the left one.
  EXPECT_EQ(f.Shown(), 0);
  f.Corn().leftCornAvailable = true;
  f.Corn().Refresh();
  EXPECT_TRUE(l.shown);
  EXPECT_FALSE(r.shown);
  // The second refresh reuses the two buttons, so l and r still refer to live ones.
  EXPECT_EQ(f.Made(), 2);
}

TEST(RectCorn, EdgeButtonsFollowTheSwitchAndTheCorners) {
  CornFixture f;
  f.LinkAll();
  f.Corn().Refresh();
  // Two corner buttons and four edge buttons.
  EXPECT_EQ(f.Made(), 6);
  // Edg is still 0, so the four edge buttons are hidden and at most the two corner ones could
  // show.
  EXPECT_LE(f.Shown(), 2);
  EXPECT_FALSE(f.Corn().leftEdgBut->shown);

  struct Case {
    bool leftAvail, rightAvail;
    int leftRow, rightRow;
  } cases[] = {{false, false, -2, 2}, {true, false, -3, 2}, {false, true, -2, 3}, {true, true, -3, 3}};
  *f.edg.IntM() = 1;
  for (const Case& c : cases) {
    f.Corn().leftCornAvailable = c.leftAvail;
    f.Corn().rightCornAvailable = c.rightAvail;
    f.Corn().Refresh();
    EXPECT_EQ(f.Corn().leftEdgBut->row, c.leftRow);
    EXPECT_EQ(f.Corn().rightEdgBut->row, c.rightRow);
    // The four edges are visible throughout, and each available corner adds one: left only gives
    // 5, both give 6.
    EXPECT_EQ(f.Shown(), 4 + (c.leftAvail ? 1 : 0) + (c.rightAvail ? 1 : 0));
  }
  EXPECT_EQ(f.Made(), 6);
  EXPECT_EQ(f.Corn().upEdgBut->column, 2);
  EXPECT_EQ(f.Corn().downEdgBut->column, -2);
  EXPECT_EQ(f.Corn().upEdgBut->tag.Obj(), &f.up);
  EXPECT_EQ(f.Corn().upEdgBut->handle.Obj(), f.tool.UpEdgHndSL().Obj());
}

// Right and down are left unlinked while Edg is linked, so the gap is per side.
TEST(RectCorn, MissingSideLinkMakesNoButtonForIt) {
  CornFixture f;
  f.Corn().SetEdg(f.edg);
  f.Corn().SetLeftEdg(f.left);
  f.Corn().SetUpEdg(f.up);
  f.Corn().Refresh();
  // Two corners plus the left and up edges.
  EXPECT_EQ(f.Made(), 4);
  EXPECT_EQ(f.Corn().rightEdgBut.Obj(), nullptr);
  EXPECT_EQ(f.Corn().downEdgBut.Obj(), nullptr);
}

TEST(RectCorn, DisabledMakesNothingAndAGoneButtonIsMadeAgain) {
  CornFixture f;
  SetIntAt(f.Corn(), RectCorn::kEnabled, 0);
  f.LinkAll();
  f.Corn().Refresh();
  EXPECT_EQ(f.Made(), 0);
  SetIntAt(f.Corn(), RectCorn::kEnabled, 1);
  f.Corn().Refresh();
  ASSERT_EQ(f.Made(), 6);
  // Dropping the tool's list destroys the buttons, and the cell's observers turn null, which is
  // what makes the next refresh build them again.
  f.tool.toolButtons.buttons.Reset();
  EXPECT_EQ(f.Corn().leftCornBut.Obj(), nullptr);
  f.Corn().Refresh();
  // Six and not more: each button is made once.
  EXPECT_EQ(f.Made(), 6);
}

}  // namespace
