// The arc input: its fields and handle sets, the values that place the
// handles, the construction geometry, the clicks and drags of each mode and
// its guides.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "foundation/streams/MemBlock.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/sets/tools/sketch/ArcToolSize.h"
#include "cells/values/EnumCells.h"
#include "tools/framework/But.h"
#include "tools/framework/Buttons.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/LwScene.h"
#include "tools/snap/Constr.h"
#include "tools/sketch/ArcTool.h"

namespace {

using V = Vec3<double>;
constexpr double kPi = std::numbers::pi;

void ExpectNear(const V& a, const V& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

V PosOf(const ArcTool& t, int slot) { return t.Slot(slot) ? t.Slot(slot)->pos : V(NAN, NAN, NAN); }

void SetSize(ArcTool& t, double r, double a) {
  ArcToolSize& s = *t.Size();
  SetDblAt(s, 0, r);
  SetDblAt(s, 1, a);
  s.TagAt(0)->Dirty();
  s.TagAt(1)->Dirty();
}

// A tool on the plane z = 0 (x, y the plane's axes) through the world origin,
// clicked and dragged in the top view.
struct ArcFixture {
  explicit ArcFixture(int mode) : top(2) { SetIntAt(tool, ArcTool::kMode, mode); }
  PlainEvent& At(double x, double y) {
    Aim(ev, top, V(x, y, 0), V(0, 0, -1), V(x, y, 0));
    return ev;
  }
  void Down(double x, double y) {
    tool.MouseDown(At(x, y), scene);
    tool.Refresh();
  }
  void Move(double x, double y) {
    tool.MouseMove(At(x, y), scene);
    tool.Refresh();
  }
  // A press on a handle grabs it; the drag then moves it.
  void Drag(int slot, double x, double y) {
    tool.activeHnd = tool.Slot(slot);
    Move(x, y);
  }
  LwScene scene;
  ViewOf top;
  PlainEvent ev;
  ArcTool tool;
};

// A phased tool whose tool system is the world frame: the handles of mode
// appear at the origin.
struct PlacedTool {
  explicit PlacedTool(int mode) {
    tool.WorkUcs()->Alloc(CSys<double>());
    tool.RefreshToolCsys();
    tool.SetTagInt(CsTool::kPhase, 1);
    tool.ChangeMode(mode);
    tool.TagAt(ArcTool::kMode)->Dirty();
    tool.Refresh();
  }
  ArcTool tool;
};

// ----------------------------------------------------------------- fields

TEST(ArcTool, FieldsLookupsAndTheSizeFromTheOption) {
  ArcTool bare;
  ASSERT_EQ(bare.TagCount(), 17);
  EXPECT_STREQ(bare.TagAt(15)->Name().Text(), "Mode");
  EXPECT_STREQ(bare.TagAt(16)->Name().Text(), "Size");
  EXPECT_EQ(bare.Mode(), 0);
  int gen = 0;
  EXPECT_EQ(ArcTool::StatTagFind1086("Size", gen), 16);
  EXPECT_EQ(gen, 1086);
  EXPECT_EQ(ArcTool::StatTagFind1086("Mode", gen), 15);
  EXPECT_EQ(gen, 1085);
  EXPECT_EQ(ArcTool::StatTagFind1086("Depth", gen), CsTool::kDepth);
  EXPECT_EQ(ArcTool::StatTagFind1086("Nope", gen), -1);

  g_opt = new Opt;
  int serial = 0;
  auto& opt = *dynamic_cast<ArcToolSize*>(g_opt->TagAt(Opt::StatTagFind980("ArcSize", serial))->GetM());
  SetDblAt(opt, 0, 2.0);
  {
    ArcTool tool;
    EXPECT_EQ(tool.Radius(), 2.0);
    EXPECT_FALSE(tool.IsValidArc());
  }
  g_opt.ResetObj();
}

TEST(ArcTool, AnOldTreeWithTheSizeInTheToolLoadsIntoSize) {
  struct Case {
    const char* name;
    unsigned long long key;
    double version;
    double radius, angle;
  } cases[] = {
      {"Radius", DistCell::kCellSKey, 5.2, 3.0, 0.0},
      {"Angle", DblCell::kCellSKey, 5.2036, 0.0, 3.0},
      // A newer tree has no such field: it is skipped.
      {"Radius", DistCell::kCellSKey, 5.3, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const std::vector<std::uint8_t> tree = OneDblField(c.name, c.key, 3.0, "5.200000");
    MemBlock m;
    m.SetData(tree.data(), tree.size());
    MemBlockR r(m);
    ArcTool tool;
    ASSERT_TRUE(tool.Import(r, c.version));
    EXPECT_EQ(tool.Radius(), c.radius);
    EXPECT_EQ(tool.Angle(), c.angle);
    EXPECT_EQ(tool.TagCount(), 17);
  }
}

TEST(ArcTool, IsValidArcUsesTheSinglePrecisionThreshold) {
  PlacedTool p(0);
  struct Case {
    double r, a;
    bool valid;
  } cases[] = {{0.00001, -0.5, true}, {0.000009, -0.5, false}, {5, 0, false}, {5, 1e-6, false}, {5, -1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    SetSize(p.tool, c.r, c.a);
    EXPECT_EQ(p.tool.IsValidArc(), c.valid);
  }
  p.tool.Reset();
  SetSize(p.tool, 5, 1);
  EXPECT_FALSE(p.tool.IsValidArc());
}

// ------------------------------------------------------- modes and handles

TEST(ArcTool, IniModeTakesTheOptionAndAddsTheChoiceButtons) {
  for (bool addButtons : {false, true}) {
    SCOPED_TRACE(addButtons);
    ArcTool tool;
    Tag option(nullptr, "Mode", new ec_TArcMode);
    SetIntAt(tool, ArcTool::kMode, 0);
    *option.IntM() = 2;
    ButGroup& g = *tool.buttons.DefaultGrp();
    const int before = g.count;
    tool.IniMode(option, addButtons);
    EXPECT_EQ(tool.Mode(), 2);
    ASSERT_EQ(g.count, before + (addButtons ? 3 : 0));
    if (!addButtons) continue;
    const char* labels[] = {"3pnt", "tan", "angle"};
    for (int i = 0; i < 3; ++i) {
      const auto* b = dynamic_cast<const ChoiceBut*>(g.items[before + i]);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->choice, i);
      EXPECT_EQ(b->tag.Obj(), tool.TagAt(ArcTool::kMode));
      EXPECT_EQ(b->cell.min.x, i + 1);
      EXPECT_EQ(b->cell.min.y, 1);
      EXPECT_STREQ(b->Name(), labels[i]);
    }
  }
}

// Every integer selects a mode by its non-negative remainder: -5 is 1, and
// the ends of the int range neither overflow nor stay negative.
TEST(ArcTool, ChangeModeTakesTheNonNegativeRemainder) {
  PlacedTool p(0);
  struct Step {
    int m;
    int mode;
    int handles;
  } steps[] = {{3, 0, 4},       {-1, 2, 4}, {2, 2, 4},       {-5, 1, 7}, {0, 0, 4},
               {INT_MAX, 1, 7}, {0, 0, 4},  {INT_MIN, 1, 7}, {0, 0, 4}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.m);
    p.tool.ChangeMode(s.m);
    EXPECT_EQ(p.tool.Mode(), s.mode);
    int live = 0;
    for (int i = 0; i < ArcTool::kSlotCount; ++i) live += p.tool.Slot(i) != nullptr;
    EXPECT_EQ(live, s.handles);
    EXPECT_TRUE(p.tool.IsPhased());
  }
}

TEST(ArcTool, HandleSetsInCreationOrderWithNumbersPivotsAndActive) {
  struct Case {
    int mode;
    std::vector<int> slots, numbers, pivots;
    int active;
  } cases[] = {
      {0, {ArcTool::kCentre, ArcTool::kStart, ArcTool::kEnd, ArcTool::kMid}, {0, 3, 2, 1}, {-1, ArcTool::kEnd, ArcTool::kStart, -1}, ArcTool::kEnd},
      {1,
       {ArcTool::kCentre, ArcTool::kStart, ArcTool::kEnd, ArcTool::kStartBackTan, ArcTool::kStartTan, ArcTool::kEndTan,
        ArcTool::kEndBackTan},
       {0, 7, 6, 5, 4, 3, 2},
       {-1, ArcTool::kEnd, ArcTool::kStart, ArcTool::kStart, ArcTool::kStart, ArcTool::kEnd, ArcTool::kEnd},
       ArcTool::kEnd},
      {2, {ArcTool::kCentre, ArcTool::kStart, ArcTool::kEnd, ArcTool::kMid}, {0, 4, 3, 2}, {-1, 0, 0, 0}, ArcTool::kStart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    PlacedTool p(c.mode);
    ArcTool& t = p.tool;
    // The observed list in order, without the base tool's origin handle.
    std::vector<const Hnd*> observed;
    for (int i = 0; i < t.hnds.count; ++i) {
      const Hnd* h = t.hnds.items[i] ? t.hnds.items[i]->Obj() : nullptr;
      if (h && !h->IsOriginHnd()) observed.push_back(h);
    }
    ASSERT_EQ(observed.size(), c.slots.size());
    for (std::size_t i = 0; i < c.slots.size(); ++i) {
      const Hnd* h = t.Slot(c.slots[i]);
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(observed[i], h) << i;
      EXPECT_EQ(h->priority, c.numbers[i]);
      EXPECT_EQ(h->GetCsHndType(), c.slots[i] == ArcTool::kCentre ? 0x400020 : 0);
      const Constr* k = h->constraint.Obj();
      if (c.pivots[i] < 0) {
        EXPECT_EQ(k, nullptr);
      } else {
        ASSERT_NE(k, nullptr);
        ASSERT_NE(k->Pivot(), nullptr);
        EXPECT_EQ(k->Pivot(), &t.Slot(c.pivots[i])->pos);
      }
    }
    EXPECT_TRUE(t.IsActive(c.active));
    EXPECT_EQ(t.PivotHnd(), t.Slot(ArcTool::kCentre));
  }
}

TEST(ArcTool, RadiusAndAngleInThreePointPlaceStartMidAndEnd) {
  PlacedTool p(0);
  SetSize(p.tool, 2, kPi / 2);
  p.tool.Refresh();
  CSys<double> cs;
  ASSERT_TRUE(p.tool.CalcToolCSys(cs));
  const V x = cs.I * 2.0;
  ExpectNear(PosOf(p.tool, ArcTool::kStart), x);
  ExpectNear(PosOf(p.tool, ArcTool::kMid), (cs.I + cs.J) * std::sqrt(2.0));
  ExpectNear(PosOf(p.tool, ArcTool::kEnd), cs.J * 2.0);
  // ChangeRadius re-places them on the new circle, the angles kept.
  p.tool.ChangeRadius(1);
  p.tool.Refresh();
  ExpectNear(PosOf(p.tool, ArcTool::kEnd), cs.J);
  ExpectNear(PosOf(p.tool, ArcTool::kMid), (cs.I + cs.J) * std::sqrt(0.5));
}

TEST(ArcTool, TangentModeHandlesAThirdOfTheChordFromTheEnds) {
  struct Case {
    double angle;
  } cases[] = {{kPi / 2}, {-1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    PlacedTool p(0);
    SetSize(p.tool, 3, c.angle);
    p.tool.Refresh();
    p.tool.ChangeMode(1);
    ArcTool& t = p.tool;
    CSys<double> cs;
    ASSERT_TRUE(t.CalcToolCSys(cs));
    const V s = PosOf(t, ArcTool::kStart), e = PosOf(t, ArcTool::kEnd);
    V rotated = s;
    cs.RotatePntACW(rotated, c.angle);
    ExpectNear(e, rotated);
    const double third = (s - e).Len() / 3;
    EXPECT_TRUE(t.IsActive(ArcTool::kEnd));
    EXPECT_NEAR((PosOf(t, ArcTool::kStartTan) - s).Len(), third, 1e-9);
    EXPECT_NEAR((PosOf(t, ArcTool::kStartBackTan) - s).Len(), third, 1e-9);
    EXPECT_NEAR((PosOf(t, ArcTool::kEndTan) - e).Len(), third, 1e-9);
    EXPECT_NEAR((PosOf(t, ArcTool::kEndBackTan) - e).Len(), third, 1e-9);
    // The start tangent handle leads along the travel: +Y anticlockwise,
    // -Y clockwise; both tangent handles lie on the side of the apex.
    ExpectNear(PosOf(t, ArcTool::kStartTan), s + cs.J * (c.angle > 0 ? third : -third));
    const V apexSide = PosOf(t, ArcTool::kStartTan) - s;
    EXPECT_GT(apexSide.Dot(e - s), 0.0);
    EXPECT_GT((PosOf(t, ArcTool::kEndTan) - e).Dot(s - e), 0.0);
  }
}

TEST(ArcTool, WithoutAPlaneTheModeGetsNoHandles) {
  ArcTool t;
  t.SetTagInt(CsTool::kPhase, 1);
  t.ChangeMode(1);
  for (int i = 0; i < ArcTool::kSlotCount; ++i) EXPECT_EQ(t.Slot(i), nullptr);
  EXPECT_FALSE(t.IsPivot());
}

// ------------------------------------------------------------ construction

struct PointsCase {
  const char* name;
  V s, m, e;
  bool centre;
  V c;
  double angle;
};

TEST(ArcToolGeom, CentreAndSweepThroughThreePoints) {
  const PointsCase cases[] = {
      {"half circle anticlockwise", {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, true, {0, 0, 0}, kPi},
      {"three quarters clockwise", {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, true, {0, 0, 0}, -3 * kPi / 2},
      {"quarter anticlockwise", {2, 0, 0}, {std::sqrt(2.0), std::sqrt(2.0), 0}, {0, 2, 0}, true, {0, 0, 0}, kPi / 2},
      {"mid on the start", {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}, false, {9, 9, 9}, 0},
      {"mid on the end", {1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, false, {9, 9, 9}, 0},
      {"three on a line", {0, 0, 0}, {1, 1, 0}, {2, 2, 0}, false, {9, 9, 9}, 0},
  };
  for (const PointsCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlacedTool p(0);
    ArcTool& t = p.tool;
    t.Slot(ArcTool::kCentre)->pos = V(9, 9, 9);
    t.Slot(ArcTool::kStart)->pos = c.s;
    t.Slot(ArcTool::kMid)->pos = c.m;
    t.Slot(ArcTool::kEnd)->pos = c.e;
    V none;
    t.CenterFromHandles(none);
    EXPECT_EQ(t.Slot(ArcTool::kCentre)->enabled, c.centre);
    ExpectNear(PosOf(t, ArcTool::kCentre), c.c);
    if (c.centre) {
      EXPECT_NEAR(t.AngleFrom3Pnt(c.c, c.s, c.m, c.e), c.angle, 1e-9);
    }
  }
}

TEST(ArcToolGeom, SweepIsZeroWhenTheMidLiesOnTheStartLine) {
  PlacedTool p(0);
  const V c(0, 0, 0);
  // The far side of the centre from the start, exactly on their line.
  EXPECT_EQ(p.tool.AngleFrom3Pnt(c, V(1, 0, 0), V(-1, 0, 0), V(0, 1, 0)), 0.0);
  // An end on the start line takes its side from the mid.
  EXPECT_NEAR(p.tool.AngleFrom3Pnt(c, V(1, 0, 0), V(0, -1, 0), V(-1, 0, 0)), -kPi, 1e-12);
}

TEST(ArcToolGeom, TangentCentreFromTheApexAndParallelTangents) {
  PlacedTool p(1);
  ArcTool& t = p.tool;
  // A quarter arc from (1,0,0) to (0,1,0) about the origin: the tangents
  // meet at (1,1,0).
  t.Slot(ArcTool::kStart)->pos = V(1, 0, 0);
  t.Slot(ArcTool::kEnd)->pos = V(0, 1, 0);
  t.Slot(ArcTool::kStartTan)->pos = V(1, 0.5, 0);
  t.Slot(ArcTool::kEndTan)->pos = V(0.5, 1, 0);
  V apex(1, 1, 0);
  t.CenterFromHandles(apex);
  EXPECT_TRUE(t.Slot(ArcTool::kCentre)->enabled);
  ExpectNear(PosOf(t, ArcTool::kCentre), V(0, 0, 0));
  // Parallel tangents pointing the same way: the chord's midpoint.
  t.Slot(ArcTool::kEnd)->pos = V(-1, 0, 0);
  t.Slot(ArcTool::kStartTan)->pos = V(1, 1, 0);
  t.Slot(ArcTool::kEndTan)->pos = V(-1, 1, 0);
  t.CenterFromHandles(apex);
  ExpectNear(PosOf(t, ArcTool::kCentre), V(0, 0, 0));
  // Start on the end: no centre, the handle keeps its place.
  t.Slot(ArcTool::kCentre)->pos = V(5, 5, 0);
  t.Slot(ArcTool::kEnd)->pos = V(1, 0, 0);
  t.CenterFromHandles(apex);
  EXPECT_FALSE(t.Slot(ArcTool::kCentre)->enabled);
  ExpectNear(PosOf(t, ArcTool::kCentre), V(5, 5, 0));
}

// ------------------------------------------------------- clicks and drags

TEST(ArcToolMouse, ThreePointClicksAndTheMidDrag) {
  ArcFixture f(0);
  f.Down(1, 0);
  EXPECT_EQ(f.tool.TagInt(CsTool::kPhase), 1);
  EXPECT_TRUE(f.tool.IsActive(ArcTool::kEnd));
  // A second click on the first point is no second point.
  f.Down(1, 0);
  EXPECT_EQ(f.tool.TagInt(CsTool::kPhase), 1);
  EXPECT_TRUE(f.tool.IsActive(ArcTool::kEnd));
  // The end follows the mouse; the second click fixes it, the mid follows.
  f.Move(0, 1);
  f.Down(0, 1);
  EXPECT_EQ(f.tool.TagInt(CsTool::kPhase), 2);
  EXPECT_TRUE(f.tool.IsActive(ArcTool::kMid));
  // Three quarters of the circle: the mid on the far side of the centre.
  f.Drag(ArcTool::kMid, -std::sqrt(0.5), -std::sqrt(0.5));
  ExpectNear(PosOf(f.tool, ArcTool::kStart), V(1, 0, 0));
  ExpectNear(PosOf(f.tool, ArcTool::kEnd), V(0, 1, 0));
  ExpectNear(PosOf(f.tool, ArcTool::kCentre), V(0, 0, 0));
  EXPECT_NEAR(f.tool.Radius(), 1.0, 1e-9);
  EXPECT_NEAR(std::fabs(f.tool.Angle()), 3 * kPi / 2, 1e-9);
  // Anticlockwise about the work plane is a positive sweep.
  const double sign = f.tool.WorkUcs()->csys.CalcAcwWorld(V(1, 0, 0), V(0, 1, 0)) == 1 ? 1.0 : -1.0;
  EXPECT_NEAR(f.tool.Angle(), -sign * 3 * kPi / 2, 1e-9);
  // The tool system sits on the centre, its first axis at the start.
  CSys<double> cs;
  ASSERT_TRUE(f.tool.CalcToolCSys(cs));
  ExpectNear(cs.origin, V(0, 0, 0));
  ExpectNear(cs.I, V(1, 0, 0));
  EXPECT_TRUE(f.tool.IsValidArc());
  // The mid exactly on the start's line through the centre: no sweep.
  f.Drag(ArcTool::kMid, -1, 0);
  EXPECT_EQ(f.tool.Angle(), 0.0);
}

TEST(ArcToolMouse, ThreePointSecondClickKeepsTheEndFarthestFromTheStart) {
  ArcFixture f(0);
  f.Down(0, 0);
  f.Move(1, 0);
  // The press lands beyond where the end followed the mouse: the mid takes
  // the press, then mid and end swap so that the end is the farther one.
  f.Down(3, 0);
  EXPECT_EQ(f.tool.TagInt(CsTool::kPhase), 2);
  EXPECT_TRUE(f.tool.IsActive(ArcTool::kEnd));
  ExpectNear(PosOf(f.tool, ArcTool::kEnd), V(3, 0, 0));
  ExpectNear(PosOf(f.tool, ArcTool::kMid), V(1, 0, 0));
  ExpectNear(PosOf(f.tool, ArcTool::kStart), V(0, 0, 0));
}

TEST(ArcToolMouse, ArcCollinearThreePoints) {
  ArcFixture f(0);
  f.Down(0, 0);
  f.Move(2, 0);
  f.Down(2, 0);
  f.Drag(ArcTool::kMid, 1, 1);
  EXPECT_GT(std::fabs(f.tool.Angle()), 1.0);
  const V before = PosOf(f.tool, ArcTool::kCentre);
  // The mid onto the start-end line: no circle.
  f.Drag(ArcTool::kMid, 1, 0);
  EXPECT_EQ(f.tool.Angle(), 0.0);
  EXPECT_FALSE(f.tool.IsValidArc());
  EXPECT_FALSE(f.tool.Slot(ArcTool::kCentre)->enabled);
  ExpectNear(PosOf(f.tool, ArcTool::kCentre), before);
  for (int i = 0; i < ArcTool::kSlotCount; ++i) {
    if (const Hnd* h = f.tool.Slot(i)) {
      EXPECT_TRUE(std::isfinite(h->pos.x) && std::isfinite(h->pos.y) && std::isfinite(h->pos.z)) << i;
    }
  }
  // Off the line again: a circle once more.
  f.Drag(ArcTool::kMid, 1, -1);
  EXPECT_TRUE(f.tool.Slot(ArcTool::kCentre)->enabled);
  EXPECT_TRUE(f.tool.IsValidArc());
}

TEST(ArcToolMouse, AngleModeCentreStartThenEnd) {
  ArcFixture f(2);
  f.Down(0, 0);
  EXPECT_TRUE(f.tool.IsActive(ArcTool::kStart));
  f.Move(1, 0);
  EXPECT_NEAR(f.tool.Radius(), 1.0, 1e-12);
  f.Down(1, 0);
  EXPECT_EQ(f.tool.TagInt(CsTool::kPhase), 2);
  EXPECT_TRUE(f.tool.IsActive(ArcTool::kEnd));
  f.Move(0, 1);
  EXPECT_NEAR(std::fabs(f.tool.Angle()), kPi / 2, 1e-9);
  ExpectNear(PosOf(f.tool, ArcTool::kEnd), V(0, 1, 0));
  ExpectNear(PosOf(f.tool, ArcTool::kMid), V(std::sqrt(0.5), std::sqrt(0.5), 0));
  EXPECT_EQ(f.tool.MouseMove(f.At(0, 1), f.scene), 9);
  // A press while the radius is still zero places the start only.
  ArcFixture g(2);
  g.Down(0, 0);
  g.Down(1, 0);
  EXPECT_EQ(g.tool.TagInt(CsTool::kPhase), 1);
  EXPECT_TRUE(g.tool.IsActive(ArcTool::kStart));
  ExpectNear(PosOf(g.tool, ArcTool::kStart), V(1, 0, 0));
  EXPECT_NEAR(g.tool.Radius(), 1.0, 1e-12);
  // Nothing grabbed: a move still answers 9.
  g.tool.activeHnd = static_cast<const Hnd*>(nullptr);
  EXPECT_EQ(g.tool.MouseMove(g.At(3, 3), g.scene), 9);
}

TEST(ArcToolMouse, AngleModeEndDragKeepsCountingPastAFullTurn) {
  ArcFixture f(2);
  f.Down(0, 0);
  f.Move(1, 0);
  f.Down(1, 0);
  CSys<double> cs;
  ASSERT_TRUE(f.tool.CalcToolCSys(cs));
  const double sign = cs.CalcAcwWorld(V(1, 0, 0), V(0, 1, 0)) == 1 ? 1.0 : -1.0;
  // Walk the end in the tool's anticlockwise sense from 170 to 370 degrees.
  for (int deg = 170; deg <= 370; deg += 5) {
    const double a = deg * kPi / 180;
    f.Move(std::cos(a), sign * std::sin(a));
    EXPECT_NEAR(f.tool.Angle(), a, 1e-9) << deg;
  }
}

TEST(ArcToolMouse, AngleModeStartDragTurnsTheArcAndKeepsTheRadius) {
  ArcFixture f(2);
  f.Down(0, 0);
  f.Move(2, 0);
  f.Down(2, 0);
  f.Move(0, 2);
  const double angle = f.tool.Angle();
  f.Drag(ArcTool::kStart, 0, -3);
  EXPECT_NEAR(f.tool.Radius(), 2.0, 1e-12);
  EXPECT_NEAR(f.tool.Angle(), angle, 1e-12);
  ExpectNear(PosOf(f.tool, ArcTool::kStart), V(0, -2, 0));
  CSys<double> cs;
  ASSERT_TRUE(f.tool.CalcToolCSys(cs));
  ExpectNear(cs.I, V(0, -1, 0));
  EXPECT_NEAR((PosOf(f.tool, ArcTool::kEnd) - V(0, 0, 0)).Len(), 2.0, 1e-9);
}

TEST(ArcToolMouse, AngleModeMidDragSnapsTheRadiusToTheStepAndShowsTheCount) {
  struct Case {
    bool on;
    double dist;
    double radius;
    const char* text;
  } cases[] = {{true, 0.25, 1.25, "s 5"},
               {false, 0.25, 1.13, nullptr},
               {true, 0.0, 1.13, nullptr},
               // A step index beyond 32 bits: the radius stays as dragged.
               {true, 1e-300, 1.13, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dist);
    ArcFixture f(2);
    Tag step(nullptr, "Step", new BoolCell);
    Tag dist(nullptr, "StepDist", new DistCell);
    dynamic_cast<BoolCell*>(step.GetM())->value = c.on;
    dynamic_cast<DblCell*>(dist.GetM())->value = c.dist;
    f.tool.SetStep(step);
    f.tool.SetStepDist(dist);
    f.Down(0, 0);
    f.Move(1, 0);
    f.Down(1, 0);
    f.Move(0, 1);
    f.Drag(ArcTool::kMid, 1.13 * std::sqrt(0.5), 1.13 * std::sqrt(0.5));
    EXPECT_NEAR(f.tool.Radius(), c.radius, 1e-9);
    EXPECT_NEAR((PosOf(f.tool, ArcTool::kStart) - V()).Len(), c.radius, 1e-9);
    ViewOf vp(2);
    f.tool.DrawHelpers(vp, false, false, false);
    bool shown = false;
    for (const auto& t : vp.texts) shown = shown || (c.text && t.text == c.text);
    EXPECT_EQ(shown, c.text != nullptr);
  }
}

TEST(ArcToolMouse, TangentSecondClickPicksTheEndTangentHandleByDistance) {
  struct Case {
    V click;
    int slot;
  } cases[] = {{{4, 1, 0}, ArcTool::kEndBackTan}, {{1.5, 1, 0}, ArcTool::kEndTan}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    ArcFixture f(1);
    f.Down(0, 0);
    f.Move(2, 0);
    EXPECT_EQ(f.tool.TagInt(CsTool::kPhase), 1);
    // The first press after the end followed the mouse is the second click:
    // the end stays, the click places a tangent handle.
    f.Down(c.click.x, c.click.y);
    EXPECT_EQ(f.tool.TagInt(CsTool::kPhase), 2);
    EXPECT_TRUE(f.tool.IsActive(c.slot));
    ExpectNear(PosOf(f.tool, c.slot), c.click);
    ExpectNear(PosOf(f.tool, ArcTool::kEnd), V(2, 0, 0));
  }
}

TEST(ArcToolMouse, TangentDragOfTheEndTangentMakesTheArc) {
  ArcFixture f(1);
  f.Down(0, 0);
  f.Move(2, 0);
  f.Down(1.5, 0.5);  // the end tangent handle, within the chord length
  ASSERT_TRUE(f.tool.IsActive(ArcTool::kEndTan));
  // The end tangent towards (1, 1): the tangents meet there, a quarter
  // circle about (1, -1).
  f.Drag(ArcTool::kEndTan, 1, 1);
  ExpectNear(PosOf(f.tool, ArcTool::kCentre), V(1, -1, 0));
  EXPECT_NEAR(f.tool.Radius(), std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(std::fabs(f.tool.Angle()), kPi / 2, 1e-9);
  // The tangent handles a third of the chord from the ends, towards the apex.
  ExpectNear(PosOf(f.tool, ArcTool::kStartTan), V(1, 1, 0) * (2.0 / 3 * std::sqrt(0.5)));
  // Square to the chord the tangents never meet: nothing moves.
  const V centre = PosOf(f.tool, ArcTool::kCentre);
  f.Drag(ArcTool::kEndTan, 2, 1);
  ExpectNear(PosOf(f.tool, ArcTool::kCentre), centre);
  EXPECT_NEAR(f.tool.Radius(), std::sqrt(2.0), 1e-9);
}

TEST(ArcToolMouse, TangentDragWithoutApexOrCentreKeepsTheValues) {
  ArcFixture f(1);
  f.Down(0, 0);
  f.Move(2, 0);
  f.Down(2, 1);
  f.Drag(ArcTool::kEndTan, 1.5, 1.5);
  const double r = f.tool.Radius(), a = f.tool.Angle();
  ASSERT_GT(r, 0.0);
  // The grabbed tangent handle onto its end point: no apex.
  f.Drag(ArcTool::kEndTan, 2, 0);
  EXPECT_EQ(f.tool.Radius(), r);
  EXPECT_EQ(f.tool.Angle(), a);
  for (int i = 0; i < ArcTool::kSlotCount; ++i) {
    if (const Hnd* h = f.tool.Slot(i)) {
      EXPECT_TRUE(std::isfinite(h->pos.x) && std::isfinite(h->pos.y)) << i;
    }
  }
  // The start tangent along the chord: the apex lies on the chord and the
  // two tangent lines coincide, so no centre exists. The other tangent
  // handles stay where they were, and so do the values.
  const V centre = PosOf(f.tool, ArcTool::kCentre);
  const V endTan = PosOf(f.tool, ArcTool::kEndTan), endBack = PosOf(f.tool, ArcTool::kEndBackTan);
  const V startBack = PosOf(f.tool, ArcTool::kStartBackTan);
  f.Drag(ArcTool::kStartTan, 1, 0);
  EXPECT_EQ(f.tool.Radius(), r);
  EXPECT_EQ(f.tool.Angle(), a);
  ExpectNear(PosOf(f.tool, ArcTool::kCentre), centre);
  ExpectNear(PosOf(f.tool, ArcTool::kEndTan), endTan);
  ExpectNear(PosOf(f.tool, ArcTool::kEndBackTan), endBack);
  ExpectNear(PosOf(f.tool, ArcTool::kStartBackTan), startBack);
}

TEST(ArcToolMouse, FixCarriesTheWholeArc) {
  ArcFixture f(0);
  SetIntAt(f.tool, BTool::kFix, 1);
  SetSize(f.tool, 1, kPi / 2);
  f.Down(3, 3);
  EXPECT_TRUE(f.tool.IsActive(ArcTool::kCentre));
  EXPECT_EQ(f.tool.Radius(), 1.0);
  const V start = PosOf(f.tool, ArcTool::kStart), end = PosOf(f.tool, ArcTool::kEnd);
  EXPECT_NEAR((start - V(3, 3, 0)).Len(), 1.0, 1e-9);
  f.Move(5, 4);
  ExpectNear(PosOf(f.tool, ArcTool::kCentre), V(5, 4, 0));
  ExpectNear(PosOf(f.tool, ArcTool::kStart), start + V(2, 1, 0));
  ExpectNear(PosOf(f.tool, ArcTool::kEnd), end + V(2, 1, 0));
  EXPECT_EQ(f.tool.Radius(), 1.0);
  // A fixed arc of no size is not kept fixed.
  ArcFixture g(0);
  SetIntAt(g.tool, BTool::kFix, 1);
  g.Down(0, 0);
  EXPECT_EQ(g.tool.Fix(), 0);
  EXPECT_TRUE(g.tool.IsActive(ArcTool::kEnd));
}

// ---------------------------------------------------------------- guides

TEST(ArcToolDraw, ModeLinesTangentLinesAndDimensionsOnlyWhenAsked) {
  ArcFixture a(2);
  a.Down(0, 0);
  a.Move(1, 0);
  a.Down(1, 0);
  a.Move(0, 1);
  ViewOf vp(2);
  a.tool.DrawHelpers(vp, false, false, false);
  ASSERT_EQ(vp.lines.size(), 2u);
  ExpectNear(vp.lines[0].a, V(0, 0, 0));
  ExpectNear(vp.lines[0].b, V(1, 0, 0));
  EXPECT_EQ(vp.lines[0].col, 1);
  ExpectNear(vp.lines[1].b, V(0, 1, 0));
  EXPECT_EQ(vp.lines[1].col, 0);
  const std::size_t texts = vp.texts.size() + vp.worldTexts.size();
  ViewOf dims(2);
  a.tool.DrawHelpers(dims, true, true, true);
  EXPECT_GT(dims.texts.size() + dims.worldTexts.size(), texts);
  // Edge-on the plane shows nothing.
  ViewOf side(0);
  a.tool.DrawHelpers(side, true, true, true);
  EXPECT_TRUE(side.lines.empty());

  ArcFixture t(1);
  t.Down(0, 0);
  t.Move(2, 0);
  t.Down(2, 1);
  ViewOf tv(2);
  t.tool.DrawHelpers(tv, false, false, false);
  ASSERT_EQ(tv.lines.size(), 2u);
  ExpectNear(tv.lines[0].a, PosOf(t.tool, ArcTool::kStartBackTan));
  ExpectNear(tv.lines[0].b, PosOf(t.tool, ArcTool::kStartTan));
  ExpectNear(tv.lines[1].a, PosOf(t.tool, ArcTool::kEndBackTan));
  ExpectNear(tv.lines[1].b, PosOf(t.tool, ArcTool::kEndTan));
  // Not phased: nothing at all.
  ArcTool idle;
  ViewOf iv(2);
  idle.DrawHelpers(iv, true, true, true);
  EXPECT_TRUE(iv.lines.empty());
}

}  // namespace
