// The vector input: its modes, the handles they make, the cells kept with
// the handles, and the guides.

#include <gtest/gtest.h>

#include <cmath>

#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "options/Opt.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/LwScene.h"
#include "tools/sketch/VectorTool.h"

namespace {

void ExpectNear(const Vec3<double>& a, const Vec3<double>& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Every event is followed by the tool's refresh, as the host does.
struct VectorFixture {
  // The mode goes straight into its cell before the first click, so the clicks make the handles of
  // that mode and ChangeMode is not involved.
  explicit VectorFixture(int mode) : top(PAXIS_NZ) { SetIntAt(tool, VectorTool::kMode, mode); }
  PlainEvent& At(double x, double y) {
    Aim(ev, top, Vec3<double>(x, y, 0), Vec3<double>(0, 0, -1), Vec3<double>(x, y, 0));
    return ev;
  }
  void Click(double x, double y) {
    tool.MouseDown(At(x, y), scene);
    tool.Refresh();
  }
  void Drag(Hnd* h, double x, double y) {
    // The handle is made active directly instead of being picked under the cursor, so a test can
    // drag one handle even where two coincide. It stays set after the drag.
    tool.activeHnd = h;
    tool.MouseMove(At(x, y), scene);
    tool.Refresh();
  }
  // Pivot at (0, 0), direction end at (x, y).
  void Two(double x, double y) {
    Click(0, 0);
    Click(x, y);
  }
  LwScene scene;
  ViewOf top;
  PlainEvent ev;
  VectorTool tool;
};

TEST(VectorTool, FieldsDefaultsAndLookups) {
  VectorTool tool;
  // The tool's own four fields follow the inherited ones, which take indices 0 to 14, hence 15 + 4
  // = 19. A field added to the base shifts the k constants of VectorTool as well.
  ASSERT_EQ(tool.TagCount(), 19);
  const char* names[] = {"Mode", "Dist", "Scale", "ScaleDist"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(tool.TagAt(15 + i)->Name().Text(), names[i]);
    EXPECT_EQ(VectorTool::StatTagFind(names[i]), 15 + i);
  }
  // The lookup also covers inherited fields and answers with the index in the whole tool, not the
  // one in the declaring table.
  EXPECT_EQ(VectorTool::StatTagFind("Phase"), CsTool::kPhase);
  EXPECT_EQ(VectorTool::StatTagFind("Radius"), -1);
  EXPECT_EQ(tool.Mode(), 1);
  EXPECT_EQ(tool.Dist(), 0.0);
  EXPECT_EQ(tool.Scale(), 1.0);
  EXPECT_EQ(tool.ScaleDist(), 0.0);
}

TEST(VectorTool, EachModeMakesItsHandlesAndKeepsDist) {
  struct Case {
    int mode;
    bool dir, cent, scale;
  } cases[] = {
      {0, false, false, false}, {1, true, false, false}, {2, true, false, false},
      {3, true, false, true},   {4, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    VectorFixture f(c.mode);
    f.Two(4, 0);
    EXPECT_EQ(f.tool.TagInt(CsTool::kPhase), 2);
    ASSERT_TRUE(f.tool.IsPivot());
    // With nothing but a pivot, the second click takes the pivot along.
    ExpectNear(f.tool.pivotHnd->pos, c.dir ? Vec3<double>() : Vec3<double>(4, 0, 0));
    EXPECT_EQ(f.tool.dirHnd.Obj() != nullptr, c.dir);
    EXPECT_EQ(f.tool.centHnd.Obj() != nullptr, c.cent);
    EXPECT_EQ(f.tool.scaleHnd.Obj() != nullptr, c.scale);
    if (c.dir) {
      ExpectNear(f.tool.dirHnd->pos, Vec3<double>(4, 0, 0));
      EXPECT_NEAR(f.tool.Dist(), 4.0, 1e-12);
    }
    if (c.cent) ExpectNear(f.tool.centHnd->pos, Vec3<double>(2, 0, 0));
    if (c.scale) {
      // Scale 1: the scale point sits on the direction end, and the two ends
      // are taken only under the cursor from now on.
      ExpectNear(f.tool.scaleHnd->pos, Vec3<double>(4, 0, 0));
      EXPECT_TRUE(static_cast<CsHnd*>(f.tool.pivotHnd.Obj())->flags & CsHnd::kGripOnly);
      EXPECT_TRUE(static_cast<CsHnd*>(f.tool.dirHnd.Obj())->flags & CsHnd::kGripOnly);
    }
  }
}

TEST(VectorTool, ModeZeroDrawsNothing) {
  VectorFixture f(0);
  f.Two(4, 0);
  // Phase is already 2 at this third click, so it must not bring up a direction end either.
  f.Click(3, 3);
  EXPECT_EQ(f.tool.dirHnd.Obj(), nullptr);
  f.tool.DrawHelpers(f.top, true);
  EXPECT_TRUE(f.top.lines.empty());
  EXPECT_TRUE(f.top.texts.empty());
}

TEST(VectorTool, DraggingThePivotFollowsTheMode) {
  // Mode 1 carries the direction end at distance Dist; mode 2 changes Dist.
  VectorFixture one(1);
  one.Two(4, 0);
  // The pivot moves by (1, 1), and the end goes along from (4, 0) to (5, 1), which leaves the
  // length at 4.
  one.Drag(one.tool.pivotHnd.Obj(), 1, 1);
  EXPECT_NEAR(one.tool.Dist(), 4.0, 1e-12);
  ExpectNear(one.tool.dirHnd->pos, Vec3<double>(5, 1, 0));

  VectorFixture two(2);
  two.Two(4, 0);
  // Here the end stays at (4, 0) while the pivot comes to (1, 0), so Dist becomes 4 - 1 = 3.
  two.Drag(two.tool.pivotHnd.Obj(), 1, 0);
  EXPECT_NEAR(two.tool.Dist(), 3.0, 1e-12);
  ExpectNear(two.tool.dirHnd->pos, Vec3<double>(4, 0, 0));
}

TEST(VectorTool, DraggingTheEndsKeepsTheCentreAndScalePoints) {
  VectorFixture cent(4);
  cent.Two(4, 0);
  // The vector now runs from (0, 0) to (0, 6), so the midpoint has to be recomputed as (0, 3).
  // Dragging that on to (5, 3) then shifts both ends by (5, 0) and leaves the length alone.
  cent.Drag(cent.tool.dirHnd.Obj(), 0, 6);
  EXPECT_NEAR(cent.tool.Dist(), 6.0, 1e-12);
  ExpectNear(cent.tool.centHnd->pos, Vec3<double>(0, 3, 0));
  // The centre dragged moves the whole vector.
  cent.Drag(cent.tool.centHnd.Obj(), 5, 3);
  ExpectNear(cent.tool.pivotHnd->pos, Vec3<double>(5, 0, 0));
  ExpectNear(cent.tool.dirHnd->pos, Vec3<double>(5, 6, 0));
  EXPECT_NEAR(cent.tool.Dist(), 6.0, 1e-12);

  VectorFixture sc(3);
  sc.Two(4, 0);
  // The foot of (1, 2) on the vector from (0, 0) to (4, 0) is (1, 0), so Scale is 1 / 4 = 0.25 and
  // ScaleDist 0.25 x 4 = 1.
  sc.Drag(sc.tool.scaleHnd.Obj(), 1, 2);
  EXPECT_NEAR(sc.tool.Scale(), 0.25, 1e-12);
  EXPECT_NEAR(sc.tool.ScaleDist(), 1.0, 1e-12);
  // The point stays where it was dropped (its foot line shows the value)
  // until the vector changes.
  ExpectNear(sc.tool.scaleHnd->pos, Vec3<double>(1, 2, 0));
  // Scale is kept when the vector grows: 0.25 x 8 puts the point at (2, 0), back on the vector,
  // and its sideways offset of 2 is gone.
  sc.Drag(sc.tool.dirHnd.Obj(), 8, 0);
  ExpectNear(sc.tool.scaleHnd->pos, Vec3<double>(2, 0, 0));
}

TEST(VectorTool, TypedValuesAreKeptInRange) {
  struct Case {
    const char* name;
    int field;
    double typed, dist;
    double scale, scaleDist;
  } cases[] = {
      {"a negative scale", VectorTool::kScale, -2.0, 4.0, 0.0, 0.0},
      {"a negative scaled distance", VectorTool::kScaleDist, -1.0, 4.0, 0.0, 0.0},
      {"a scaled distance over a zero distance", VectorTool::kScaleDist, 3.0, 0.0, 0.0, 3.0},
      {"a scale", VectorTool::kScale, 0.5, 4.0, 0.5, 2.0},
      {"a scaled distance", VectorTool::kScaleDist, 1.0, 4.0, 0.25, 1.0},
      {"a scale that is no number", VectorTool::kScale, NAN, 4.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VectorFixture f(3);
    f.Two(4, 0);
    // The zero distance is reached by dragging the end onto the pivot, so the scale handle already
    // exists when the value is typed. ScaleDist 3 then stands with Scale 0, as there is no length
    // to divide by.
    if (c.dist == 0.0) f.Drag(f.tool.dirHnd.Obj(), 0, 0);
    ASSERT_NEAR(f.tool.Dist(), c.dist, 1e-12);
    // The value is written into the cell past the tool's own setters, as a typed one would be, so
    // clamping and the matching second value have to come from Refresh.
    static_cast<DblCell*>(f.tool.TagAt(c.field)->GetDirt())->value = c.typed;
    f.tool.Refresh();
    // Exact comparison holds because the expected results, such as 0.5 x 4 = 2 and 1 / 4 = 0.25,
    // have exact binary forms.
    EXPECT_EQ(f.tool.Scale(), c.scale);
    EXPECT_EQ(f.tool.ScaleDist(), c.scaleDist);
    EXPECT_TRUE(std::isfinite(f.tool.scaleHnd->pos.x));
  }
}

TEST(VectorTool, ChangeModeRebuildsTheHandles) {
  VectorFixture f(1);
  f.Two(4, 0);
  Hnd* dir = f.tool.dirHnd.Obj();
  // Asking for the current mode must leave the handles alone, which the unchanged pointer shows.
  EXPECT_FALSE(f.tool.ChangeMode(1));
  EXPECT_EQ(f.tool.dirHnd.Obj(), dir);
  EXPECT_EQ(f.tool.Mode(), 1);
  // The cases run in order on one tool, so each starts from the mode before it. -7 wraps to 3 (-7
  // + 10) while the mode is already 3, and still counts as a change: the asked number is compared
  // before it is wrapped. 12 wraps to 2.
  struct Case {
    int asked, mode;
  } cases[] = {{-1, 4}, {3, 3}, {-7, 3}, {12, 2}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_TRUE(f.tool.ChangeMode(c.asked));
    EXPECT_EQ(f.tool.Mode(), c.mode);
    EXPECT_EQ(f.tool.TagInt(CsTool::kPhase), 2);
    EXPECT_EQ(f.tool.dirHnd.Obj() != nullptr, c.mode != 0);
    EXPECT_EQ(f.tool.centHnd.Obj() != nullptr, c.mode == 4);
    EXPECT_EQ(f.tool.scaleHnd.Obj() != nullptr, c.mode == 3);
    // No observer of a dropped handle stays behind.
    for (int i = 0; i < f.tool.hnds.count; ++i) EXPECT_NE(f.tool.hnds.items[i]->Obj(), nullptr);
  }
}

TEST(VectorTool, VectorChangeModeBelowMinus5) {
  VectorFixture f(1);
  f.Two(4, 0);
  // Adding 5 once would leave -1, outside 0..4; the wrap has to reach -6 + 10 = 4.
  EXPECT_TRUE(f.tool.ChangeMode(-6));
  EXPECT_EQ(f.tool.Mode(), 4);
  EXPECT_NE(f.tool.centHnd.Obj(), nullptr);
}

TEST(VectorTool, CoincidentEndsGiveNoVectorAndNoScale) {
  VectorFixture f(3);
  // Both clicks fall on one point in mode 3, so the scale handle exists over a vector of zero
  // length.
  f.Two(0, 0);
  EXPECT_EQ(f.tool.Dist(), 0.0);
  EXPECT_EQ(f.tool.CalcScale(), 0.0);
  EXPECT_EQ(f.tool.CalcOffsetVecMP(), nullptr);
  ExpectNear(f.tool.CalcOffsetVec(), Vec3<double>());
  f.tool.DrawHelpers(f.top, true);  // no division by the zero length
  for (const auto& l : f.top.lines) EXPECT_TRUE(std::isfinite(l.a.x) && std::isfinite(l.b.x));
}

TEST(VectorTool, OffsetVectorsWithAndWithoutHandles) {
  VectorTool bare;
  ExpectNear(bare.CalcOffsetVec(), Vec3<double>());
  EXPECT_EQ(bare.CalcOffsetVecMP(), nullptr);
  EXPECT_EQ(bare.CalcScale(), 0.0);
  VectorFixture f(2);
  f.Two(3, 4);
  ExpectNear(f.tool.CalcOffsetVec(), Vec3<double>(3, 4, 0));
  ASSERT_NE(f.tool.CalcOffsetVecMP(), nullptr);
  ExpectNear(*f.tool.CalcOffsetVecMP(), Vec3<double>(3, 4, 0));
}

TEST(VectorTool, FlipOrientationSwapsTheEnds) {
  for (int mode : {1, 2, 4}) {
    SCOPED_TRACE(mode);
    VectorFixture f(mode);
    f.Two(3, 4);
    f.tool.FlipOrientation();
    f.tool.Refresh();
    ExpectNear(f.tool.pivotHnd->pos, Vec3<double>(3, 4, 0));
    ExpectNear(f.tool.dirHnd->pos, Vec3<double>());
    // Dist is 5 for (3, 4) and a swap of the ends cannot change it. The tool's axes do change: the
    // origin moves to the new pivot, and the first axis is (-3, -4) / 5 = (-0.6, -0.8).
    EXPECT_NEAR(f.tool.Dist(), 5.0, 1e-12);
    CSys<double> cs;
    ASSERT_TRUE(f.tool.CalcToolCSys(cs));
    ExpectNear(cs.origin, Vec3<double>(3, 4, 0));
    ExpectNear(cs.I, Vec3<double>(-0.6, -0.8, 0));
  }
}

TEST(VectorTool, ADragReachesTheLinkedCellsButNotTheField) {
  VectorFixture f(2);
  Tag linked(nullptr, "Linked", new DblCell);
  linked.flags = 0;
  f.tool.TagAt(VectorTool::kDist)->SynapserM().Add(linked, 4);
  f.Two(4, 0);
  // Placing the vector may have marked the linked cell already; clearing it makes the mark tested
  // below come from the drag alone.
  linked.flags = 0;
  f.tool.activeHnd = f.tool.dirHnd.Obj();
  // No Refresh follows, unlike in Drag, so the marks are read just as the move left them.
  f.tool.MouseMove(f.At(6, 0), f.scene);
  EXPECT_TRUE(linked.IsDirty());
  EXPECT_FALSE(f.tool.TagAt(VectorTool::kDist)->IsDirty());
  EXPECT_NEAR(f.tool.Dist(), 6.0, 1e-12);
}

TEST(VectorTool, TheGuidesOfEachMode) {
  VectorFixture arrow(1);
  arrow.Two(4, 0);
  arrow.tool.DrawHelpers(arrow.top, false);
  ASSERT_FALSE(arrow.top.lines.empty());
  // An arrow may be made of several lines, so the test checks the colour of each and not their
  // number.
  for (const auto& l : arrow.top.lines) EXPECT_EQ(l.col, 1);

  VectorFixture sc(3);
  sc.Two(4, 0);
  sc.Drag(sc.tool.scaleHnd.Obj(), 1, 2);
  sc.tool.DrawHelpers(sc.top, true);
  // The order matters to the indices below: the vector itself comes first in colour 0, then the
  // line from the scale point to its foot in colour 6.
  ASSERT_EQ(sc.top.lines.size(), 2u);
  EXPECT_EQ(sc.top.lines[0].col, 0);
  ExpectNear(sc.top.lines[1].a, Vec3<double>(1, 2, 0));
  ExpectNear(sc.top.lines[1].b, Vec3<double>(1, 0, 0));
  EXPECT_EQ(sc.top.lines[1].col, 6);
  // The foot's distance from the pivot and the vector's length.
  EXPECT_EQ(sc.top.texts.size(), 2u);
}

// The handles are plain handles while the snapping options have the work
// plane off, placed from the pivot towards the direction end.
TEST(VectorTool, PlainHandlesWithTheWorkPlaneOff) {
  // The options are global to the process, so they are put in place before the fixture makes its
  // tool and taken away again at the end of the test.
  g_opt = new Opt;
  auto* snap = dynamic_cast<SnapOpt*>(g_opt->TagAt(g_opt->FindTag("SnapData"))->GetM());
  ASSERT_NE(snap, nullptr);
  *static_cast<Tag*>(snap->TagAt(SnapOpt::kMode))->IntM() = 0;
  {
    VectorFixture f(4);
    f.Two(0, 4);
    ASSERT_NE(f.tool.dirHnd.Obj(), nullptr);
    EXPECT_FALSE(f.tool.pivotHnd->IsCsHnd());
    EXPECT_FALSE(f.tool.dirHnd->IsCsHnd());
    ExpectNear(f.tool.centHnd->pos, Vec3<double>(0, 2, 0));
    // The pivot stays at (0, 0) and the end is pulled along the old direction from (0, 4) to (0,
    // 2); the centre follows to (0, 1).
    f.tool.ChangeDist(2);
    f.tool.Refresh();
    ExpectNear(f.tool.dirHnd->pos, Vec3<double>(0, 2, 0));
    ExpectNear(f.tool.centHnd->pos, Vec3<double>(0, 1, 0));
  }
  // Runs after the inner block has destroyed the tool, and keeps these settings from reaching
  // later tests.
  g_opt.ResetObj();
}

}  // namespace
