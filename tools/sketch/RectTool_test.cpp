// The rectangle input: its fields and size access, the handle sets of the
// three modes, the clicks and drags that shape the rectangle, and the step
// rule.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/streams/MemBlock.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/Units.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "cells/Synapser.h"
#include "tools/framework/CsTool_testutil.h"
#include "cells/values/EnumCells.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/framework/But.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/UcsBut.h"
#include "tools/sketch/RectCorn.h"
#include "tools/sketch/RectSizePopup.h"
#include "tools/sketch/RectTool.h"
#include "tools/sketch/RectTool_testutil.h"

namespace {

// The tolerance is absolute and applies to each component separately, which suits the coordinates
// of a few units used in these tests. A not-a-number component fails the check.
void ExpectNear(const Vec3<double>& a, const Vec3<double>& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Counts the centre handle, the four corners and the four edges, so a full set is 9. A rotated
// base has 7: the centre, corners 0 and 1, and the four edges. The depth handle is not counted.
int LiveHnds(const RectTool& t) {
  int n = t.PivHnd.Obj() ? 1 : 0;
  for (int i = 0; i < 4; ++i) n += (t.CornHnd[i].Obj() ? 1 : 0) + (t.EdgHnd[i].Obj() ? 1 : 0);
  return n;
}

// The click point lies off the world origin and has unequal coordinates, so a lost offset or a
// swapped axis shows up in the expected positions.
const Vec3<double> kQ(0.5, 0.25, 0);

TEST(RectTool, FreshToolAndItsFields) {
  RectTool tool;
  // The tool's own three fields come last, at 15 to 17, after the fields of its base. Code and
  // tests address fields by index, so an inserted field shifts the ones behind it.
  ASSERT_EQ(tool.TagCount(), 18);
  EXPECT_STREQ(tool.TagAt(15)->Name().Text(), "Mode");
  EXPECT_STREQ(tool.TagAt(16)->Name().Text(), "Corn");
  EXPECT_STREQ(tool.TagAt(17)->Name().Text(), "Size");
  EXPECT_EQ(tool.Mode(), 1);
  EXPECT_EQ(tool.SizeP(), nullptr);
  EXPECT_EQ(LiveHnds(tool), 0);
  EXPECT_EQ(tool.FixCornIdx, -1);
  EXPECT_FALSE(tool.IsPivot());
  EXPECT_EQ(tool.PivotHnd(), nullptr);
  EXPECT_NE(tool.Corn(), nullptr);

  // The lookup returns the index and also writes an id. Only "Size" and "Corn" get ids of their
  // own here: "Mode", the base field "Depth" and the unknown "Width" all give 1163, so the index
  // of -1 is what marks a name as not found.
  struct Case {
    const char* name;
    int index, id;
  } cases[] = {{"Size", 17, 1165}, {"Corn", 16, 1164}, {"Mode", 15, 1163}, {"Depth", 7, 1163}, {"Width", -1, 1163}};
  for (const Case& c : cases) {
    int id = 0;
    EXPECT_EQ(RectTool::StatTagFind1165(c.name, id), c.index) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
  }
}

TEST(RectTool, SizeCellDefaultsAndSignedSize) {
  RectFixture f;
  EXPECT_DOUBLE_EQ(f.tool.SizeOrientX(), 1.0);
  EXPECT_DOUBLE_EQ(f.tool.SizeOrientY(), 1.0);
  // The size cell keeps magnitude and side apart, and SizeOrientX joins them: a sign of -1 and a
  // width of 2.5 read as -2.5.
  SetDblAt(f.Size(), RectToolSize::kSignX, -1);
  SetDblAt(f.Size(), RectToolSize::kX, 2.5);
  EXPECT_DOUBLE_EQ(f.tool.SizeOrientX(), -2.5);

  // An unknown name ends with the same id as "X", 259. The two differ only in the index, 0 against
  // -1.
  struct Case {
    const char* name;
    int index, id;
  } cases[] = {{"SignY", 3, 262}, {"SignX", 2, 261}, {"Y", 1, 260}, {"X", 0, 259}, {"Z", -1, 259}};
  for (const Case& c : cases) {
    int id = 0;
    EXPECT_EQ(RectToolSize::StatTagFind262(c.name, id), c.index) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
  }
}

TEST(RectTool, SetSizeTwiceLeavesTheFirstSizeWithoutTheLink) {
  Tag first(nullptr, "A", new RectToolSize);
  Tag second(nullptr, "B", new RectToolSize);
  RectTool tool;
  tool.SetSize(first);
  // This refers to the tool's own size field, which is the entry to look for in the synapser of
  // each size it has been linked to.
  SSlave<Cell> link;
  link = tool.TagAt(RectTool::kSize);
  ASSERT_TRUE(first.SynapserP() && first.SynapserP()->Find(link));
  // Linking to a second size has to take the field out of the first one's synapser. Otherwise the
  // first size would go on listing a tool that reads its size elsewhere.
  tool.SetSize(second);
  EXPECT_FALSE(first.SynapserP()->Find(link));
  EXPECT_TRUE(second.SynapserP() && second.SynapserP()->Find(link));
  EXPECT_EQ(tool.SizeP(), second.GetM());
}

TEST(RectTool, SizeDirtSynapMarksEveryFollower) {
  RectFixture f;
  RectTool other;
  other.SetSize(f.size);
  // Both tools are refreshed first, so the dirty flag seen on the other one can only come from the
  // SizeDirtSynap call. That call goes through one tool but reaches each tool here that follows
  // the shared size.
  f.tool.Refresh();
  other.Refresh();
  ASSERT_FALSE(other.IsDirty());
  EXPECT_EQ(f.tool.SizeDirtSynap(), &f.Size());
  EXPECT_TRUE(other.IsDirty());
  RectTool unlinked;
  EXPECT_EQ(unlinked.SizeDirtSynap(), nullptr);
}

TEST(RectTool, PopupIniNameJoinsTheTwoDistances) {
  PopupRectToolSize s;
  SetDblAt(s, RectToolSize::kX, 1.2);
  SetDblAt(s, RectToolSize::kY, 0.8);
  DynamicString<char> text;
  // Text put in beforehand shows that PopupIniName appends to the string and does not replace it.
  text.AddString("pre:");
  ASSERT_TRUE(s.PopupIniName(text));
  // The expected text is built with the current global units and digits, so the test does not
  // depend on which unit system is set.
  int system = 0, digits = 2;
  GlobalUnits(system, digits);
  DynamicString<char> x, y;
  Units::PrintfDist(x, 1.2, system, digits);
  Units::PrintfDist(y, 0.8, system, digits);
  EXPECT_EQ(std::string(text.Text()), std::string("pre:") + x.Text() + " x " + y.Text());
  // If both distances printed alike, a swapped order would pass unnoticed.
  EXPECT_NE(std::string(x.Text()), std::string(y.Text()));
}

TEST(RectTool, SizePopupCallbacksWithoutAndWithACell) {
  // The callbacks find their size through this global, not through their argument, which is null
  // throughout. Without a size they must report no entries.
  rect_sizeSL = static_cast<PopupRectToolSize*>(nullptr);
  EXPECT_EQ(rectsize_popupcount(nullptr), 0);
  EXPECT_EQ(rectsize_popupname(nullptr, 0), nullptr);
  PopupRectToolSize s;
  rect_sizeSL = &s;
  const int n = rectsize_popupcount(nullptr);
  EXPECT_GE(n, 0);
  // Valid entries run from 0 to n - 1, so n and -1 are the nearest indices outside the range on
  // either side.
  EXPECT_EQ(rectsize_popupname(nullptr, n), nullptr);
  EXPECT_EQ(rectsize_popupname(nullptr, -1), nullptr);
  // The global outlives this test while the size is a local, so it is cleared before the local
  // goes away.
  rect_sizeSL = static_cast<PopupRectToolSize*>(nullptr);
}

TEST(RectTool, AnOldSizeZLandsInDepth) {
  // The tree holds a single distance under a name the tool has no field for. Its value must end up
  // in Depth, and the field count must stay 18 because nothing is added for the old name.
  const std::vector<std::uint8_t> tree = OneDblField("SizeZ", DistCell::kCellSKey, 0.75, "5.200000");
  MemBlock m;
  m.SetData(tree.data(), tree.size());
  MemBlockR r(m);
  RectTool tool;
  ASSERT_TRUE(tool.Import(r, 5.2));
  EXPECT_DOUBLE_EQ(tool.Depth(), 0.75);
  EXPECT_EQ(tool.TagCount(), 18);
}

TEST(RectTool, ChangeModeWrapsAndRebuildsTheHandles) {
  // Modes wrap modulo 3 in both directions: -1 gives 2, 3 gives 0, 8 gives 2 and -7 gives 2, since
  // -7 + 9 = 2. The last number is the handle count after the change, 7 for the rotated base and 9
  // for the other two.
  struct Case {
    int m, mode, hnds;
  } cases[] = {{-1, 2, 7}, {3, 0, 9}, {1, 1, 9}, {2, 2, 7}, {-7, 2, 7}, {8, 2, 7}, {-3, 0, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m);
    RectFixture f;
    f.Down(kQ);
    ASSERT_EQ(LiveHnds(f.tool), 9);
    f.tool.ChangeMode(c.m);
    EXPECT_EQ(f.tool.Mode(), c.mode);
    EXPECT_EQ(LiveHnds(f.tool), c.hnds);
    // The rectangle stays where it was: the centre at the tool origin.
    ExpectNear(f.Centre(), f.Cs().origin);
  }
}

TEST(RectTool, RectChangeModeBelowMinus3) {
  RectFixture f;
  f.Down(kQ);
  // Adding 3 once to -7 leaves -4, still negative, so the wrap has to hold for values more than
  // one period below zero.
  f.tool.ChangeMode(-7);
  EXPECT_GE(f.tool.Mode(), 0);
  EXPECT_LE(f.tool.Mode(), 2);
  EXPECT_GT(LiveHnds(f.tool), 0);
}

TEST(RectTool, WithoutASizeLinkNoHandlesAndNoMoves) {
  RectFixture f;
  RectTool& t = f.tool;
  // This tool never gets a SetSize call. It borrows the fixture's event and scene, so the missing
  // size link is what separates it from a working tool.
  RectTool bare;
  bare.SetTagInt(RectTool::kMode, 1);
  f.At(kQ);
  bare.MouseDown(f.ev, f.scene);
  bare.Dirty();
  bare.Refresh();
  EXPECT_EQ(LiveHnds(bare), 0);
  bare.MouseMove(f.At(kQ + Vec3<double>(1, 1, 0)), f.scene);
  bare.Refresh();
  bare.ChangeMode(2);
  // Changing the mode rebuilds handles on a linked tool, but must not create them here. The signed
  // width reads 0 without a link, whereas a linked default size reads 1.
  EXPECT_EQ(LiveHnds(bare), 0);
  EXPECT_DOUBLE_EQ(bare.SizeOrientX(), 0.0);
  (void)t;
}

// One drag of the rectangle's first corner (or centre) after the first
// click, and where the rectangle ends.
TEST(RectTool, FirstDragShapesTheRectangle) {
  // The signs describe the way between corners: SignX from corner 0 to 1 along I, SignY from
  // corner 1 to 2 along J. Corner 1 follows the mouse, so a drag to (3, -2) leaves corner 2 above
  // it and SignY is 1, while a drag to (3, 2) gives -1. In centre mode the drag covers half of
  // each side, so (2, -1) makes a 4 by 2 rectangle and no corner is fixed.
  struct Case {
    const char* what;
    int mode;
    double di, dj;  // the drag, along I and J from the click Q
    double x, y, signX, signY;
    int fix;
    double ci, cj;  // the centre, from Q
  } cases[] = {
      {"corner, right and down", 1, 3, -2, 3, 2, 1, 1, 3, 1.5, -1},
      {"corner, right and up", 1, 3, 2, 3, 2, 1, -1, 3, 1.5, 1},
      {"corner, left and up", 1, -3, 2, 3, 2, -1, -1, 3, -1.5, 1},
      {"centre", 0, 2, -1, 4, 2, 1, 1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RectFixture f(c.mode);
    f.Down(kQ);
    // The first click already makes corner 1 the active handle, so the following drag moves that
    // corner whichever way it goes.
    ASSERT_EQ(f.tool.activeHnd.Obj(), f.tool.CornHnd[1].Obj());
    const CSys<double> cs = f.Cs();
    f.Drag(kQ + cs.I * c.di + cs.J * c.dj);
    RectToolSize& s = f.Size();
    EXPECT_NEAR(DblAt(s, RectToolSize::kX), c.x, 1e-9);
    EXPECT_NEAR(DblAt(s, RectToolSize::kY), c.y, 1e-9);
    EXPECT_EQ(DblAt(s, RectToolSize::kSignX), c.signX);
    EXPECT_EQ(DblAt(s, RectToolSize::kSignY), c.signY);
    EXPECT_EQ(f.tool.FixCornIdx, c.fix);
    ExpectNear(f.Centre(), kQ + cs.I * c.ci + cs.J * c.cj);
    // Corner 3 stays on the click in all four drag directions tested for corner mode or fewer; the
    // indices keep their roles and the signs record the flip.
    if (c.mode == 1) ExpectNear(f.Corner(3), kQ);
    ExpectNear(f.Corner(1), kQ + cs.I * c.di + cs.J * c.dj);
    // Every edge handle midway between its corners.
    ExpectNear(f.Edge(0), (f.Corner(0) + f.Corner(1)) * 0.5);
    ExpectNear(f.Edge(1), (f.Corner(1) + f.Corner(2)) * 0.5);
    ExpectNear(f.Edge(2), (f.Corner(3) + f.Corner(2)) * 0.5);
    ExpectNear(f.Edge(3), (f.Corner(0) + f.Corner(3)) * 0.5);
  }
}

TEST(RectTool, CornerModeEdgeDragKeepsTheFixedCorner) {
  RectFixture f;
  f.Down(kQ);
  const CSys<double> cs = f.Cs();
  const Vec3<double> far = kQ + cs.I * 3 - cs.J * 2;
  f.Drag(far);
  f.Down(far);
  ASSERT_EQ(f.tool.FixCornIdx, 3);
  // Edge 1 (the right side) out by one more unit: the left side stays.
  f.Down(f.Edge(1));
  ASSERT_EQ(f.tool.activeHnd.Obj(), f.tool.EdgHnd[1].Obj());
  // Edge 1 started at (3, -1) from the click and moves only along I, so the width goes from 3 to 4
  // and the height keeps its 2. The fixed corner changes from 3 to 0, but both lie on the left
  // side, which is why both are checked to stay put.
  f.Drag(kQ + cs.I * 4 - cs.J * 1);
  EXPECT_EQ(f.tool.FixCornIdx, 0);
  EXPECT_NEAR(f.tool.X(), 4, 1e-9);
  EXPECT_NEAR(f.tool.Y(), 2, 1e-9);
  ExpectNear(f.Corner(3), kQ);
  ExpectNear(f.Corner(0), kQ - cs.J * 2);
  ExpectNear(f.Centre(), kQ + cs.I * 2 - cs.J * 1);
}

TEST(RectTool, CentreModeEdgeDragWritesUnmarkedCornerDragMarked) {
  RectFixture f(RectTool::kModeCentre);
  f.Down(kQ);
  const CSys<double> cs = f.Cs();
  f.Drag(kQ + cs.I * 2 - cs.J);
  f.Down(kQ + cs.I * 2 - cs.J);
  f.Down(f.Edge(1));
  ASSERT_EQ(f.tool.activeHnd.Obj(), f.tool.EdgHnd[1].Obj());
  BTag* x = f.Size().TagAt(RectToolSize::kX);
  BTag* signX = f.Size().TagAt(RectToolSize::kSignX);
  // Both fields are refreshed first, so a dirty flag found after the move was set by that move.
  x->Refresh();
  signX->Refresh();
  // MouseMove is called directly so that the flags can be read before the tool is refreshed. The
  // edge is 3 from the centre, and both sides move with it, which makes the width 6.
  f.tool.MouseMove(f.At(kQ + cs.I * 3), f.scene);
  EXPECT_NEAR(f.tool.X(), 6, 1e-9);
  EXPECT_FALSE(x->IsDirty());
  // The side is written marked, the width not.
  EXPECT_TRUE(signX->IsDirty());
  f.tool.Refresh();
  f.Down(f.Corner(2));
  ASSERT_EQ(f.tool.activeHnd.Obj(), f.tool.CornHnd[2].Obj());
  x->Refresh();
  // A corner one unit from the centre along each axis gives a width of 2. Unlike the edge drag,
  // this one must leave the width marked dirty.
  f.tool.MouseMove(f.At(kQ + cs.I * 1 + cs.J * 1), f.scene);
  EXPECT_TRUE(x->IsDirty());
  EXPECT_NEAR(f.tool.X(), 2, 1e-9);
  ExpectNear(f.Centre(), kQ);
}

TEST(RectTool, RotatedBaseThreeClicks) {
  RectFixture f(RectTool::kModeRotBase);
  f.Down(kQ);
  ASSERT_EQ(LiveHnds(f.tool), 7);
  const CSys<double> cs = f.Cs();
  const Vec3<double> b = kQ + cs.I * 4;
  f.Drag(b);
  f.Down(b);
  // The second press fixes the base at a length of 4 and hands the drag over to edge 2, the side
  // opposite the base, which sets the height.
  EXPECT_EQ(f.tool.activeHnd.Obj(), f.tool.EdgHnd[2].Obj());
  EXPECT_NEAR(f.tool.X(), 4, 1e-9);
  EXPECT_EQ(f.tool.FixCornIdx, 0);
  // The height follows the same press; releasing ends it.
  f.Drag(b + cs.J * 1.5);
  EXPECT_NEAR(f.tool.Y(), 1.5, 1e-9);
  ExpectNear(f.Edge(2), kQ + cs.I * 2 + cs.J * 1.5);
  ExpectNear(f.Corner(0), kQ);
  ExpectNear(f.Corner(1), b);
  // The centre lies at half the height, 0.75, and has to follow while the height is still being
  // dragged.
  ExpectNear(f.Centre(), kQ + cs.I * 2 + cs.J * 0.75);

  // Edge 2 dragged across the base: the height stays positive, the side
  // goes into the sign.
  f.Down(f.Edge(2));
  ASSERT_EQ(f.tool.activeHnd.Obj(), f.tool.EdgHnd[2].Obj());
  // From 1.5 above the base to 1 below it: the height becomes 1, SignY becomes -1, and the centre
  // moves to half a unit below the base.
  f.Drag(kQ + cs.I * 2 - cs.J);
  EXPECT_NEAR(f.tool.Y(), 1, 1e-9);
  EXPECT_EQ(f.tool.SignY(), -1);
  ExpectNear(f.Edge(2), kQ + cs.I * 2 - cs.J);
  ExpectNear(f.Centre(), kQ + cs.I * 2 - cs.J * 0.5);
}

TEST(RectTool, RotatedBaseSecondClickOnTheFirstKeepsCorner1) {
  RectFixture f(RectTool::kModeRotBase);
  f.Down(kQ);
  // A base of no length gives no direction for the height, so the press must not move on to edge
  // 2. Corner 1 stays active and the base can still be dragged out.
  f.Down(kQ);
  EXPECT_EQ(f.tool.activeHnd.Obj(), f.tool.CornHnd[1].Obj());
  // The coinciding corners leave a usable tool system.
  const CSys<double> cs = f.Cs();
  EXPECT_NEAR(cs.I.Len(), 1, 1e-9);
  EXPECT_NEAR(f.tool.X(), 0, 1e-12);
}

TEST(RectTool, EdgeHandlesBySide) {
  RectFixture f;
  f.Down(kQ);
  struct Case {
    double sx, sy;
    int left, right, up, down;
  } cases[] = {{1, 1, 3, 1, 2, 0}, {-1, -1, 1, 3, 0, 2}};
  for (const Case& c : cases) {
    // The signs are written without a refresh, so the handles have not been placed anew and the
    // lookup must choose by sign alone. With both signs positive the right side is edge 1 and the
    // upper one edge 2; with both negative, left swaps with right and up with down.
    SetDblAt(f.Size(), RectToolSize::kSignX, c.sx);
    SetDblAt(f.Size(), RectToolSize::kSignY, c.sy);
    EXPECT_EQ(f.tool.LeftEdgHndSL().Obj(), f.tool.EdgHnd[c.left].Obj());
    EXPECT_EQ(f.tool.RightEdgHndSL().Obj(), f.tool.EdgHnd[c.right].Obj());
    EXPECT_EQ(f.tool.UpEdgHndSL().Obj(), f.tool.EdgHnd[c.up].Obj());
    EXPECT_EQ(f.tool.DownEdgHndSL().Obj(), f.tool.EdgHnd[c.down].Obj());
  }
}

TEST(RectTool, SizeFromOutsideReplacesTheHandles) {
  RectFixture f;
  f.Down(kQ);
  const CSys<double> cs = f.Cs();
  f.Drag(kQ + cs.I * 3 - cs.J * 2);
  f.Down(kQ + cs.I * 3 - cs.J * 2);
  const Vec3<double> c1 = f.Corner(1);
  // A zero height from a panel leaves every handle where it is.
  f.Size().TagAt(RectToolSize::kY)->GetDirt();
  SetDblAt(f.Size(), RectToolSize::kY, 0);
  f.tool.Dirty();
  f.tool.Refresh();
  ExpectNear(f.Corner(1), c1);
  // A wider rectangle grows away from the fixed corner 3.
  SetDblAt(f.Size(), RectToolSize::kY, 2);
  f.Size().TagAt(RectToolSize::kX)->GetDirt();
  SetDblAt(f.Size(), RectToolSize::kX, 5);
  f.tool.Dirty();
  f.tool.Refresh();
  ExpectNear(f.Corner(3), kQ);
  ExpectNear(f.Corner(1), kQ + cs.I * 5 - cs.J * 2);
  // A zero width still re-places them.
  f.Size().TagAt(RectToolSize::kX)->GetDirt();
  SetDblAt(f.Size(), RectToolSize::kX, 0);
  f.tool.Dirty();
  f.tool.Refresh();
  // With no width, corner 1 falls onto the place of corner 0, directly below the fixed corner and
  // still 2 away from it.
  ExpectNear(f.Corner(1), kQ - cs.J * 2);
}

// The step rule on its own and through a drag.
TEST(RectTool, StepRuleSnapsToHalfSteps) {
  // With a step of 0.5, 1.2 is 2.4 steps and rounds to 2, giving 1.0; 1.25 is 2.5 steps and rounds
  // up to 1.5; -0.3 is -0.6 steps and gives -0.5. The rule covers only the oriented side: the
  // width at 0, the height at 1, neither at -1. A value as large as 1e300 is passed through.
  struct Case {
    int hv;
    bool isY;
    double v, out;
    bool applies;
  } cases[] = {
      {0, false, 1.2, 1.0, true},  {0, false, 1.3, 1.5, true},  {0, false, -0.2, 0.0, true},
      {0, false, -0.3, -0.5, true}, {0, false, 1.25, 1.5, true}, {0, true, 1.2, 1.2, false},
      {1, true, 1.3, 1.5, true},   {1, false, 1.3, 1.3, false}, {-1, false, 1.3, 1.3, false},
      {-1, true, 1.3, 1.3, false}, {0, false, 1e300, 1e300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hv << " " << c.isY << " " << c.v);
    StepFixture f(c.hv, 0.5);
    double v = c.v;
    // The result tells whether the rule was applied. When it was not, the value must come back
    // exactly as it went in.
    EXPECT_EQ(f.tool.StepSize(v, c.isY), c.applies);
    EXPECT_DOUBLE_EQ(v, c.out);
  }
}

TEST(RectTool, StepRuleThroughAnEdgeDrag) {
  StepFixture f(0, 0.5);
  f.Down(kQ);
  const CSys<double> cs = f.Cs();
  f.Drag(kQ + cs.I + cs.J);
  f.Down(kQ + cs.I + cs.J);
  f.Down(f.Edge(1));
  ASSERT_EQ(f.tool.activeHnd.Obj(), f.tool.EdgHnd[1].Obj());
  // The snap works on the whole width, not on the distance from the centre. 1.3 from the centre is
  // a width of 2.6, or 5.2 steps, which gives 2.5 and puts the edge at 1.25. Snapping 1.3 itself
  // would have given 1.5 and a width of 3.
  f.Drag(kQ + cs.I * 1.3);
  EXPECT_DOUBLE_EQ(f.tool.X(), 2.5);
  ExpectNear(f.Edge(1), kQ + cs.I * 1.25);
}

TEST(RectTool, RectStepZero) {
  // A step distance of 0 must not be divided by. The rule then counts as not applied, and the same
  // drag keeps its raw width of 2.6.
  StepFixture f(0, 0.0);
  f.Down(kQ);
  const CSys<double> cs = f.Cs();
  f.Drag(kQ + cs.I + cs.J);
  f.Down(kQ + cs.I + cs.J);
  f.Down(f.Edge(1));
  f.Drag(kQ + cs.I * 1.3);
  EXPECT_NEAR(f.tool.X(), 2.6, 1e-9);
  double v = 1.3;
  EXPECT_FALSE(f.tool.StepSize(v, false));
  EXPECT_EQ(v, 1.3);
}

TEST(RectTool, FixedSizeFollowsTheMouseFromItsCentre) {
  RectFixture f;
  SetDblAt(f.Size(), RectToolSize::kX, 2);
  SetDblAt(f.Size(), RectToolSize::kY, 1);
  // With the size fixed, a press takes hold of the centre handle, and the drag moves the whole
  // rectangle. The corners keep their offsets of 1 and 0.5 from the centre, so corner 0 ends at
  // (2, -0.5) from the click when the centre is at (3, 0).
  f.tool.SetTagInt(BTool::kFix, 1);
  f.Down(kQ);
  ASSERT_EQ(f.tool.activeHnd.Obj(), f.tool.PivHnd.Obj());
  const CSys<double> cs = f.Cs();
  ExpectNear(f.Corner(2), kQ + cs.I + cs.J * 0.5);
  f.Drag(kQ + cs.I * 3);
  EXPECT_DOUBLE_EQ(f.tool.X(), 2);
  EXPECT_DOUBLE_EQ(f.tool.Y(), 1);
  ExpectNear(f.Centre(), kQ + cs.I * 3);
  ExpectNear(f.Corner(0), kQ + cs.I * 2 - cs.J * 0.5);

  // A fixed size of nothing falls back to dragging one out.
  RectFixture g;
  SetDblAt(g.Size(), RectToolSize::kX, 0);
  g.tool.SetTagInt(BTool::kFix, 1);
  g.Down(kQ);
  // The press itself switches the fixed size off, after which corner 1 is active as in an ordinary
  // first click.
  EXPECT_EQ(g.tool.Fix(), 0);
  EXPECT_EQ(g.tool.activeHnd.Obj(), g.tool.CornHnd[1].Obj());
}

TEST(RectTool, ModeSharedWithTheOptionAndItsButtons) {
  Tag opt(nullptr, "Mode", new ec_TRectMode);
  *opt.IntM() = 2;
  RectTool tool;
  // The tool may already own buttons, so the three mode buttons are counted and indexed from here.
  const int before = tool.buttons.DefaultGrp()->count;
  tool.IniModeSize(opt, true);
  EXPECT_EQ(tool.Mode(), 2);
  ASSERT_EQ(tool.buttons.DefaultGrp()->count, before + 3);
  const char* labels[] = {"Cent", "Corn", "Rot"};
  for (int i = 0; i < 3; ++i) {
    auto* b = dynamic_cast<ChoiceBut*>(tool.buttons.DefaultGrp()->items[before + i]);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->choice, i);
    // The buttons act on the tool's own mode field, not on the option passed in. Each carries its
    // mode number as its choice and sits one column further along row 1.
    EXPECT_EQ(b->tag.Obj(), tool.TagAt(RectTool::kMode));
    EXPECT_STREQ(b->Name(), labels[i]);
    EXPECT_EQ(b->cell.min.x, i + 1);
    EXPECT_EQ(b->cell.min.y, 1);
  }
  RectTool plain;
  // With false the mode is still linked, but no buttons are added.
  plain.IniModeSize(opt, false);
  EXPECT_EQ(plain.buttons.DefaultGrp()->count, before);
}

TEST(RectTool, DefTakesTheShapeSizeOnceAndOrientButtons) {
  struct Case {
    int hv;
    // The shape's plan is 3 by 2. Orientation 0 takes it as it is, while 1 and -1 exchange the two
    // sides.
    double x, y;
  } cases[] = {{0, 3, 2}, {1, 2, 3}, {-1, 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hv);
    RectFixture f;
    OneShape lib(Vec3<double>(3, 2, 1));
    f.tool.shapeLib = &lib;
    f.tool.SetTagInt(CsTool::kOrientHV, c.hv);
    f.Down(kQ);
    f.tool.SetTagInt(CsTool::kDef, 1);
    f.tool.Refresh();
    EXPECT_DOUBLE_EQ(f.tool.X(), c.x);
    EXPECT_DOUBLE_EQ(f.tool.Y(), c.y);
    // The request is used up by the refresh, so later refreshes do not overwrite a size the user
    // has changed since.
    EXPECT_EQ(f.tool.TagInt(CsTool::kDef), 0);
    const UcsBut* h = f.tool.OrientButH.Obj();
    const UcsBut* v = f.tool.OrientButV.Obj();
    // Without an orientation there is nothing to switch between, so no buttons exist and the
    // checks below would dereference null.
    if (c.hv == -1) {
      EXPECT_EQ(h, nullptr);
      continue;
    }
    ASSERT_TRUE(h && v);
    EXPECT_TRUE(h->shown && v->shown);
    EXPECT_EQ(h->type, BUTTYPE_CHOICE);
    EXPECT_EQ(h->index, 0);
    EXPECT_EQ(v->index, 1);
    EXPECT_EQ(h->column, 2);
    EXPECT_EQ(h->row, 2);
    EXPECT_EQ(v->row, 3);
    EXPECT_STREQ(h->label.Text(), "%-");
    EXPECT_STREQ(v->label.Text(), "%|");
  }
}

// An old tree: the tool's own size (dropped), its "SizeZ" and the corner
// switches under their old names.
TEST(RectTool, AnOldTreeDropsItsSizeAndForwardsTheRest) {
  std::vector<std::uint8_t> b;
  const auto raw = [&b](const void* p, std::size_t n) {
    const auto* c = static_cast<const std::uint8_t*>(p);
    b.insert(b.end(), c, c + n);
  };
  const auto i32 = [&](std::int32_t x) { raw(&x, 4); };
  // A string is a 32-bit character count followed by one 16-bit unit per character, with no
  // terminator.
  const auto str = [&](const char* t) {
    i32(static_cast<std::int32_t>(std::strlen(t)));
    for (const char* p = t; *p; ++p) {
      const std::int16_t u = static_cast<signed char>(*p);
      raw(&u, 2);
    }
  };
  const char* ver = "5.400000";
  const auto field = [&](const char* name, std::uint64_t key, const std::vector<std::uint8_t>& value) {
    str(name);
    raw(&key, 8);
    // The size counts what follows it: the version string with its 4-byte length, the value and
    // the closing zero byte. For a double under an 8-character version that is 4 + 16 + 8 + 1 =
    // 29. The name and the key come before it and are left out.
    const std::uint64_t size = 4 + 2 * std::strlen(ver) + value.size() + 1;
    raw(&size, 8);
    str(ver);
    b.insert(b.end(), value.begin(), value.end());
    b.push_back(0);
  };
  RectToolSize old;
  // A width of 7 differs from the default of 1, so the final check on X would reveal an old size
  // that got through.
  SetDblAt(old, RectToolSize::kX, 7);
  MemBlock sizeBytes;
  MemBlockW sw(sizeBytes);
  ASSERT_TRUE(old.Export(sw));
  std::vector<std::uint8_t> sizePayload(sizeBytes.GetSize());
  MemBlockR sr(sizeBytes);
  sr.ReadNextRaw(sizePayload.data(), sizePayload.size());
  const double depth = 0.5;
  std::vector<std::uint8_t> cornPayload;
  {
    // The helpers append to the one shared buffer. It is set aside while the nested corner fields
    // are built, then put back, so the nested bytes become a payload of their own.
    std::vector<std::uint8_t> keep;
    keep.swap(b);
    i32(1);
    const std::int32_t one = 1;
    field("Right", IntCell::kCellSKey, std::vector<std::uint8_t>((const std::uint8_t*)&one, (const std::uint8_t*)&one + 4));
    cornPayload.swap(b);
    b.swap(keep);
  }
  // The tree opens with its field count, which must match the number of fields written after it.
  i32(3);
  field("Size", RectToolSize::kCellSKey, sizePayload);
  field("SizeZ", DistCell::kCellSKey, std::vector<std::uint8_t>((const std::uint8_t*)&depth, (const std::uint8_t*)&depth + 8));
  field("Corn", RectCorn::kCellSKey, cornPayload);

  MemBlock m;
  m.SetData(b.data(), b.size());
  MemBlockR r(m);
  RectTool tool;
  Tag size(nullptr, "Size", new RectToolSize);
  // The size is linked before the import, so X reads the linked cell afterwards and shows that the
  // import did not write to it.
  tool.SetSize(size);
  ASSERT_TRUE(tool.Import(r, 5.4));
  EXPECT_DOUBLE_EQ(tool.Depth(), 0.5);
  EXPECT_DOUBLE_EQ(tool.X(), 1.0);
  EXPECT_EQ(TagIntOf(tool.Corn()->TagAt(RectCorn::kRightCorn)), 1);
  EXPECT_EQ(TagIntOf(tool.Corn()->TagAt(RectCorn::kLeftCorn)), 0);
}

TEST(RectTool, ANotANumberDragLeavesTheRectangle) {
  RectFixture f;
  f.Down(kQ);
  const CSys<double> cs = f.Cs();
  f.Drag(kQ + cs.I * 3 - cs.J * 2);
  const Vec3<double> c1 = f.Corner(1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A single bad coordinate is enough here. Size, corner and centre must all keep the values of
  // the previous drag, and a not-a-number that slipped into one of them would fail its comparison.
  f.Drag(Vec3<double>(nan, 0, 0));
  EXPECT_NEAR(f.tool.X(), 3, 1e-9);
  EXPECT_NEAR(f.tool.Y(), 2, 1e-9);
  ExpectNear(f.Corner(1), c1);
  ExpectNear(f.Centre(), kQ + cs.I * 1.5 - cs.J);
}

}  // namespace
