// The circle input: its fields and retired fields, the handle sets of the
// modes, the handles placed from the radii, the clicks and drags of each
// mode with the three-point centre, the value addresses and the guides.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cells/values/EnumCells.h"
#include "foundation/streams/MemBlock.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/sets/tools/sketch/CircToolSize.h"
#include "tools/framework/But.h"
#include "tools/framework/Buttons.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/LwScene.h"
#include "tools/snap/Constr.h"
#include "tools/sketch/CircTool.h"

namespace {

using V = Vec3<double>;

// Exercises the tool in two ways: CircFixture sends presses and moves through the mouse methods in
// a top view, while PlacedTool sets the plane, the phase and the mode directly. Both run Refresh
// after a change, so that handles, radii and tool system agree before they are read back. Tests
// that write radii or handle positions by hand call Refresh themselves or leave it to the next
// press. Expected positions follow from the click coordinates or from the axes of the tool system.
void ExpectNear(const V& a, const V& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A slot without a handle gives NaN, which fails every EXPECT_NEAR, so the test reports a failure
// instead of dereferencing null.
V PosOf(const CircTool& t, int slot) { return t.Slot(slot) ? t.Slot(slot)->pos : V(NAN, NAN, NAN); }

// Writes the radii past the tool's own setters: index 0 of the size cell is radius A, index 1
// radius B. Both are marked dirty, and the handles are read only after a later Refresh.
void SetRadii(CircTool& t, double a, double b) {
  CircToolSize& s = *t.Size();
  SetDblAt(s, 0, a);
  SetDblAt(s, 1, b);
  s.TagAt(0)->Dirty();
  s.TagAt(1)->Dirty();
}

// The centre counts as well, so a complete three-point circle has four live slots.
int LiveSlots(const CircTool& t) {
  int n = 0;
  for (int i = 0; i < CircTool::kSlotCount; ++i) n += t.Slot(i) != nullptr;
  return n;
}

// A tool on the plane z = 0 through the world origin, clicked and dragged in
// the top view.
struct CircFixture {
  // The mode is written without being marked dirty; the first click marks it and calls
  // RefreshMode.
  explicit CircFixture(int mode) : top(2) { SetIntAt(tool, CircTool::kMode, mode); }
  // The ray starts on the plane itself, at the clicked point, because NextMouseClick places the
  // second and third points at the ray origin without projecting it. The returned event is the
  // fixture's own and is overwritten by the next call.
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
    // The handle is made active without a press, so the phase does not advance and no further
    // point is added in the three-point mode.
    tool.activeHnd = tool.Slot(slot);
    Move(x, y);
  }
  V Centre() const { return PosOf(tool, CircTool::kCentre); }
  CSys<double> Cs() {
    CSys<double> cs;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(tool.CalcToolCSys(cs));
    return cs;
  }
  LwScene scene;
  ViewOf top;
  PlainEvent ev;
  CircTool tool;
};

// A phased tool whose tool system is the world frame: the handles of the
// mode appear at the origin.
struct PlacedTool {
  explicit PlacedTool(int mode) {
    // The plane comes first because the tool system is derived from it, and the phase is set
    // before the mode is marked dirty, so the closing Refresh meets a phased tool with a valid
    // system and can create the handles.
    tool.WorkUcs()->Alloc(CSys<double>());
    tool.RefreshToolCsys();
    tool.SetTagInt(CsTool::kPhase, 1);
    SetIntAt(tool, CircTool::kMode, mode);
    tool.TagAt(CircTool::kMode)->Dirty();
    tool.Refresh();
  }
  CircTool tool;
};

// ----------------------------------------------------------------- fields

TEST(CircTool, FieldsAndLookupsByGeneration) {
  CircTool bare;
  // The tool's two own fields, 15 and 16, follow the fifteen of the base.
  ASSERT_EQ(bare.TagCount(), 17);
  EXPECT_STREQ(bare.TagAt(15)->Name().Text(), "Mode");
  EXPECT_STREQ(bare.TagAt(16)->Name().Text(), "Size");
  EXPECT_EQ(bare.Mode(), 0);
  EXPECT_EQ(bare.RadiusA(), 0.0);
  EXPECT_EQ(bare.RadiusB(), 0.0);
  // A lookup returns the field index, or -1 for an unknown name, and reports the generation where
  // the search ended. "Size" is found at 1129; "Mode" is not new there, so the search goes on to
  // 1128, and an unknown name also ends at 1128. The size cell does the same with 272 and 271.
  struct Case {
    int (*fn)(const char*, int&);
    const char* name;
    int index, gen;
  } cases[] = {
      {&CircTool::StatTagFind1129, "Size", 16, 1129},
      {&CircTool::StatTagFind1129, "Mode", 15, 1128},
      {&CircTool::StatTagFind1129, "Depth", CsTool::kDepth, 1128},
      {&CircTool::StatTagFind1129, "Nope", -1, 1128},
      {&CircTool::StatTagFind1128, "Size", -1, 1128},
      {&CircToolSize::StatTagFind272, "RadiusB", 1, 272},
      {&CircToolSize::StatTagFind272, "RadiusA", 0, 271},
      {&CircToolSize::StatTagFind272, "Radius", -1, 271},
      {&CircToolSize::StatTagFind271, "RadiusB", -1, 271},
      {&CircToolSize::StatTagFind272, nullptr, -1, 271},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "null");
    // Zero is not an expected generation, so the check also shows that a failed lookup writes the
    // number.
    int gen = 0;
    EXPECT_EQ(c.fn(c.name, gen), c.index);
    EXPECT_EQ(gen, c.gen);
  }
}

TEST(CircTool, ANewToolStartsWithTheLastRadiusAndAFirstClickClearsIt) {
  // The options object is what carries the radius from one tool to the next. It must exist before
  // the first tool is built, and it is released only after the inner block has destroyed both
  // tools.
  g_opt = new Opt;
  {
    CircFixture first(CircTool::kModeRadius);
    first.tool.FocusOptTags();
    first.Down(0, 0);
    first.Move(2, 0);
    ASSERT_NEAR(first.tool.RadiusA(), 2.0, 1e-12);
    g_opt->Refresh();

    CircFixture next(CircTool::kModeRadius);
    // No event has reached this tool yet, so the radius was there before any click.
    EXPECT_NEAR(next.tool.RadiusA(), 2.0, 1e-12);
    // "Fix" off: the first click starts the circle from nothing.
    next.Down(5, 5);
    // FirstMouseClick writes zero to both radii while Fix() is 0, which leaves the rim handle on
    // the clicked point.
    EXPECT_EQ(next.tool.RadiusA(), 0.0);
    EXPECT_EQ(next.tool.RadiusB(), 0.0);
    ExpectNear(PosOf(next.tool, CircTool::kRadiusA), V(5, 5, 0));
  }
  g_opt.ResetObj();
}

TEST(CircTool, AnOldTreeWithTheRadiiInTheToolLoadsIntoSizeAndDepth) {
  struct Case {
    const char* name;
    double version;
    double a, b, depth;
  } cases[] = {
      {"RadiusA", 5.2, 2.0, 0.0, 0.0},
      {"RadiusB", 5.2036, 0.0, 2.0, 0.0},
      // Through the retired "SizeZ" into the base tool's depth.
      {"RadiusC", 5.2, 0.0, 0.0, 2.0},
      {"SizeZ", 5.5, 0.0, 0.0, 2.0},
      // Newer trees hold no such fields: they are skipped.
      {"RadiusA", 5.3, 0.0, 0.0, 0.0},
      {"SizeZ", 2019.0, 0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.version));
    // The tree carries the same version text in every case; what varies is the version passed to
    // Import. That argument alone makes "RadiusA" load at 5.2 and be skipped at 5.3.
    const std::vector<std::uint8_t> tree = OneDblField(c.name, DistCell::kCellSKey, 2.0, "5.200000");
    MemBlock m;
    m.SetData(tree.data(), tree.size());
    MemBlockR r(m);
    CircTool tool;
    // A skipped field is not an error: Import succeeds and the values stay zero.
    ASSERT_TRUE(tool.Import(r, c.version));
    EXPECT_EQ(tool.RadiusA(), c.a);
    EXPECT_EQ(tool.RadiusB(), c.b);
    EXPECT_EQ(tool.Depth(), c.depth);
    EXPECT_EQ(tool.TagCount(), 17);
  }
}

// ------------------------------------------------------- modes and handles

TEST(CircTool, IniModeTakesTheOptionAndAddsTheChoiceButtons) {
  for (bool addButtons : {false, true}) {
    SCOPED_TRACE(addButtons);
    CircTool tool;
    Tag option(nullptr, "Mode", new ec_TCirMode);
    *option.IntM() = 3;
    ButGroup& g = *tool.buttons.DefaultGrp();
    // The group may already hold buttons of the base tool, so the new ones are counted and indexed
    // from here.
    const int before = g.count;
    tool.IniMode(option, addButtons);
    EXPECT_EQ(tool.Mode(), 3);
    ASSERT_EQ(g.count, before + (addButtons ? 4 : 0));
    if (!addButtons) continue;
    const char* labels[] = {"Rad", "Diam", "3pnt", "Elps"};
    for (int i = 0; i < 4; ++i) {
      const auto* b = dynamic_cast<const ChoiceBut*>(g.items[before + i]);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->choice, i);
      EXPECT_EQ(b->tag.Obj(), tool.TagAt(CircTool::kMode));
      EXPECT_EQ(b->cell.min.x, i);
      EXPECT_EQ(b->cell.min.y, 1);
      EXPECT_STREQ(b->Name(), labels[i]);
    }
  }
}

TEST(CircTool, HandleSetsInCreationOrderWithNumbersStylesPivotsAndActive) {
  // The largest int. In each of the four cases the handle with this priority is also the one
  // expected to be active.
  constexpr int kTop = 2147483647;
  // The vectors run in parallel, one entry per handle in creation order. A pivot of -1 means no
  // constraint, otherwise it names the slot the handle is constrained about. The two diameter
  // points are each other's pivot, and in the elliptic mode the centre pivots on the radius A
  // handle.
  struct Case {
    int mode;
    std::vector<int> slots, numbers, flags, pivots;
    int active;
  } cases[] = {
      {0, {CircTool::kCentre, CircTool::kRadiusA}, {0, kTop}, {0x400020, 0}, {-1, CircTool::kCentre}, CircTool::kRadiusA},
      {1,
       {CircTool::kCentre, CircTool::kPnt1, CircTool::kPnt2},
       {0, 2, kTop},
       {0x400020, 0, 0},
       {-1, CircTool::kPnt2, CircTool::kPnt1},
       CircTool::kPnt2},
      {2, {CircTool::kCentre, CircTool::kPnt1}, {0, kTop}, {0x400020, 0}, {-1, -1}, CircTool::kPnt1},
      {3,
       {CircTool::kCentre, CircTool::kRadiusA, CircTool::kRadiusB},
       {0, kTop, 2},
       {0x400020, 0, 8},
       {CircTool::kRadiusA, CircTool::kCentre, -1},
       CircTool::kRadiusA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    PlacedTool p(c.mode);
    CircTool& t = p.tool;
    // The observed list in order, without the base tool's own handles.
    std::vector<const Hnd*> observed;
    for (int i = 0; i < t.hnds.count; ++i) {
      const Hnd* h = t.hnds.items[i] ? t.hnds.items[i]->Obj() : nullptr;
      if (h && h->IsCsHnd()) observed.push_back(h);
    }
    // The sizes must agree before the loop below indexes the observed list.
    ASSERT_EQ(observed.size(), c.slots.size());
    EXPECT_EQ(LiveSlots(t), static_cast<int>(c.slots.size()));
    for (std::size_t i = 0; i < c.slots.size(); ++i) {
      const Hnd* h = t.Slot(c.slots[i]);
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(observed[i], h) << i;
      EXPECT_EQ(h->priority, c.numbers[i]);
      EXPECT_EQ(h->GetCsHndType(), c.flags[i]);
      const Constr* k = h->constraint.Obj();
      if (c.pivots[i] < 0) {
        EXPECT_EQ(k, nullptr);
      } else {
        ASSERT_NE(k, nullptr);
        ASSERT_NE(k->Pivot(), nullptr);
        // Addresses are compared, not coordinates: all handles of a PlacedTool start at the
        // origin, so equal positions would not tell one pivot from another. It also shows that the
        // constraint refers to the handle's live position.
        EXPECT_EQ(k->Pivot(), &t.Slot(c.pivots[i])->pos);
      }
    }
    EXPECT_TRUE(t.IsActive(c.active));
    EXPECT_EQ(t.PivotHnd(), t.Slot(CircTool::kCentre));
  }
}

TEST(CircTool, ChangeModeTakesTheNonNegativeRemainderAndCopiesRadiusAIntoAnEmptyRadiusB) {
  PlacedTool p(0);
  SetRadii(p.tool, 1.5, 0.0);
  p.tool.Refresh();
  // The mode is the remainder by 4, raised into 0 to 3: 4 gives 0, -1 gives 3, -6 gives 2, INT_MAX
  // gives 3 and INT_MIN gives 0. The % operator alone would leave -1 and -2 for the small negative
  // values.
  struct Step {
    int m;
    int mode;
    int handles;
  } steps[] = {{3, 3, 3}, {4, 0, 2},       {-1, 3, 3}, {3, 3, 3},       {2, 2, 2},
               {-6, 2, 2}, {INT_MAX, 3, 3}, {1, 1, 3},  {INT_MIN, 0, 2}, {1, 1, 3}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.m);
    p.tool.ChangeMode(s.m);
    EXPECT_EQ(p.tool.Mode(), s.mode);
    EXPECT_EQ(LiveSlots(p.tool), s.handles);
    EXPECT_EQ(p.tool.RadiusA(), 1.5);
    // The first step already enters the elliptic mode and fills the empty radius B with 1.5; the
    // later modes keep it.
    EXPECT_EQ(p.tool.RadiusB(), 1.5);
    EXPECT_TRUE(p.tool.IsPhased());
  }
  // A kept RadiusB stays.
  PlacedTool q(0);
  SetRadii(q.tool, 1.5, 0.5);
  q.tool.ChangeMode(3);
  EXPECT_EQ(q.tool.RadiusB(), 0.5);
  // Without a plane a mode gets no handles.
  CircTool bare;
  // The phase alone is not enough: there is no work plane here, hence no tool system to place
  // handles in.
  bare.SetTagInt(CsTool::kPhase, 1);
  bare.ChangeMode(1);
  EXPECT_EQ(LiveSlots(bare), 0);
  EXPECT_FALSE(bare.IsPivot());
}

TEST(CircTool, RadiiPlaceTheHandlesOfEachMode) {
  {
    PlacedTool p(CircTool::kModeRadius);
    p.tool.ChangeRadiusA(2);
    p.tool.Refresh();
    ExpectNear(PosOf(p.tool, CircTool::kRadiusA), V(2, 0, 0));
  }
  {
    PlacedTool p(CircTool::kModeDiameter);
    p.tool.ChangeRadiusA(2);
    p.tool.Refresh();
    ExpectNear(PosOf(p.tool, CircTool::kPnt1), V(2, 0, 0));
    ExpectNear(PosOf(p.tool, CircTool::kPnt2), V(-2, 0, 0));
  }
  {
    PlacedTool p(CircTool::kModeElliptic);
    SetRadii(p.tool, 3, 1);
    p.tool.Refresh();
    CSys<double> cs;
    ASSERT_TRUE(p.tool.CalcToolCSys(cs));
    ExpectNear(PosOf(p.tool, CircTool::kRadiusA), V(3, 0, 0));
    // The second axis is taken from the tool system, so the test does not depend on which way it
    // points in the plane.
    ExpectNear(PosOf(p.tool, CircTool::kRadiusB), cs.J * 1.0);
    ExpectNear(p.tool.Slot(CircTool::kRadiusB)->downPos, cs.J * 1.0);
  }
  {
    // "3 points": a point off the centre keeps its direction; a point on
    // the centre takes its fixed axis.
    PlacedTool p(CircTool::kMode3Pnt);
    CSys<double> cs;
    ASSERT_TRUE(p.tool.CalcToolCSys(cs));
    // The point lies 0.5 from the centre along y, so radius 2 moves it out to (0, 2, 0). On the
    // centre itself it has no direction, and the first axis is used instead.
    p.tool.Slot(CircTool::kPnt1)->pos = V(0, 0.5, 0);
    p.tool.ChangeRadiusA(2);
    p.tool.Refresh();
    ExpectNear(PosOf(p.tool, CircTool::kPnt1), V(0, 2, 0));
    p.tool.Slot(CircTool::kPnt1)->pos = V(0, 0, 0);
    p.tool.ChangeRadiusA(3);
    p.tool.Refresh();
    ExpectNear(PosOf(p.tool, CircTool::kPnt1), cs.I * 3.0);
  }
}

TEST(CircTool, MovingTheToolSystemCarriesTheCentreAndRePlacesTheRim) {
  PlacedTool p(CircTool::kModeElliptic);
  SetRadii(p.tool, 2, 1);
  p.tool.Refresh();
  // Only the origin moves. The first axis still points along x, so radius 2 puts the rim handle at
  // 5 + 2 = 7.
  p.tool.ToolCSysOriginModif(V(5, 5, 0));
  p.tool.Refresh();
  CSys<double> cs;
  ASSERT_TRUE(p.tool.CalcToolCSys(cs));
  ExpectNear(PosOf(p.tool, CircTool::kCentre), V(5, 5, 0));
  ExpectNear(PosOf(p.tool, CircTool::kRadiusA), V(7, 5, 0));
  ExpectNear(PosOf(p.tool, CircTool::kRadiusB), V(5, 5, 0) + cs.J * 1.0);
}

TEST(CircTool, ValueAddressesOnlyWhileTheControlHasAValue) {
  CircTool idle;
  EXPECT_EQ(idle.RadiusA_MP(), nullptr);
  EXPECT_EQ(idle.RadiusB_MP(), nullptr);
  idle.SetTagInt(CsTool::kDepthType, 1);
  idle.ChangeRadiusC(2);
  // The depth is switched on and equals 2, yet a tool that is not phased gives no address.
  EXPECT_EQ(idle.RadiusC_MP(), nullptr);

  PlacedTool p(CircTool::kModeRadius);
  CircTool& t = p.tool;
  // The address leads to the live value: the 4 written through it is what RadiusA() returns next.
  ASSERT_NE(t.RadiusA_MP(), nullptr);
  *t.RadiusA_MP() = 4;
  EXPECT_EQ(t.RadiusA(), 4.0);
  EXPECT_EQ(t.RadiusB_MP(), nullptr);
  t.ChangeMode(CircTool::kModeElliptic);
  ASSERT_NE(t.RadiusB_MP(), nullptr);
  // The change to the elliptic mode copied radius A into the empty radius B.
  EXPECT_EQ(*t.RadiusB_MP(), 4.0);
  struct Case {
    int depthType;
    double depth;
    bool value;
  } cases[] = {{0, 2.0, false}, {1, 0.0, false}, {1, 2.0, true}, {1, -2.0, true}};
  // A depth address needs both the switch and a depth other than zero; a negative depth counts as
  // a value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depthType * 10 + c.depth);
    t.SetTagInt(CsTool::kDepthType, c.depthType);
    t.ChangeRadiusC(c.depth);
    EXPECT_EQ(t.RadiusC_MP() != nullptr, c.value);
    if (c.value) {
      EXPECT_EQ(*t.RadiusC_MP(), c.depth);
    }
  }
  t.Reset();
  // Reset removes the handles and withdraws the addresses but keeps the radius itself.
  EXPECT_EQ(t.RadiusA_MP(), nullptr);
  EXPECT_EQ(LiveSlots(t), 0);
  EXPECT_EQ(t.RadiusA(), 4.0);
}

// ------------------------------------------------------- clicks and drags

struct Step {
  char op;  // 'd' press, 'm' move
  double x, y;
};

TEST(CircToolMouse, ClicksAndDragsGiveCentreRadiusAndFirstAxis) {
  // In "radius" the move to (3, 4) gives length 5 and the axis (0.6, 0.8). With a single point the
  // three-point centre has nothing to be computed from, so dragging the first point from (1, 1) to
  // (1, -1) leaves the centre and gives radius 2. A third point 5e-6 from the first coincides with
  // it, and the circle falls back to the midpoint of the first two, (0.5, 0.5).
  struct Case {
    const char* name;
    int mode;
    std::vector<Step> steps;
    V centre;
    double radius;
    V axis;  // (0,0,0): the axis is not checked
  } cases[] = {
      {"radius", 0, {{'d', 0, 0}, {'m', 3, 4}}, {0, 0, 0}, 5, {0.6, 0.8, 0}},
      {"radius fixed by the second click", 0, {{'d', 1, 1}, {'m', 1, 3}, {'d', 1, 3}}, {1, 1, 0}, 2, {0, 1, 0}},
      // The first axis points from point 2 to point 1.
      {"diameter", 1, {{'d', 0, 0}, {'m', 4, 0}}, {2, 0, 0}, 2, {-1, 0, 0}},
      {"3 points", 2, {{'d', 1, 0}, {'d', 0, 1}, {'d', -1, 0}}, {0, 0, 0}, 1, {0, 0, 0}},
      {"3 points, two given", 2, {{'d', 0, 0}, {'d', 2, 2}}, {1, 1, 0}, std::sqrt(2.0), {0, 0, 0}},
      {"3 points, the first dragged", 2, {{'d', 1, 1}, {'m', 1, -1}}, {1, 1, 0}, 2, {0, -1, 0}},
      {"3 points, the third on the first", 2, {{'d', 1, 0}, {'d', 0, 1}, {'d', 1 + 5e-6, 0}}, {0.5, 0.5, 0},
       std::sqrt(0.5), {0, 0, 0}},
      {"elliptic", 3, {{'d', 0, 0}, {'m', 0, 2}}, {0, 0, 0}, 2, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CircFixture f(c.mode);
    for (const Step& s : c.steps) {
      if (s.op == 'd') {
        f.Down(s.x, s.y);
      } else {
        f.Move(s.x, s.y);
      }
    }
    ExpectNear(f.Centre(), c.centre, 1e-6);
    EXPECT_NEAR(f.tool.RadiusA(), c.radius, 1e-6);
    const CSys<double> cs = f.Cs();
    ExpectNear(cs.origin, c.centre, 1e-6);
    if (c.axis.Len() > 0) ExpectNear(cs.I, c.axis, 1e-9);
    // The phase counts presses: the first click sets it to 1, each later click adds one, and moves
    // leave it alone.
    EXPECT_EQ(f.tool.TagInt(CsTool::kPhase), static_cast<int>(std::count_if(c.steps.begin(), c.steps.end(),
                                                                             [](const Step& s) { return s.op == 'd'; })));
  }
}

TEST(CircToolMouse, ThreePointsRimAndRadiusFollowEveryPoint) {
  CircFixture f(CircTool::kMode3Pnt);
  f.Down(1, 0);
  f.Down(0, 1);
  f.Down(-1, 0);
  // The second point dragged round the rim: the same circle.
  f.Drag(CircTool::kPnt2, 0, -1);
  ExpectNear(f.Centre(), V(0, 0, 0), 1e-9);
  EXPECT_NEAR(f.tool.RadiusA(), 1.0, 1e-9);
  // Dragged out: the circle through (1,0), (0,3), (-1,0) has its centre at
  // (0, 4/3) and radius 5/3.
  f.Drag(CircTool::kPnt2, 0, 3);
  // For a centre (0, k), equal distances to (1, 0) and (0, 3) require 1 + k * k = (3 - k) * (3 -
  // k), so k = 4/3 and the radius is 3 - 4/3.
  ExpectNear(f.Centre(), V(0, 4.0 / 3, 0), 1e-9);
  EXPECT_NEAR(f.tool.RadiusA(), 5.0 / 3, 1e-9);
  for (int s : {CircTool::kPnt1, CircTool::kPnt2, CircTool::kPnt3}) {
    EXPECT_NEAR((PosOf(f.tool, s) - f.Centre()).Len(), 5.0 / 3, 1e-9) << s;
  }
  // A further press on the rim grabs a point, adds none.
  f.Down(1, 0);
  // The centre and the three points.
  EXPECT_EQ(LiveSlots(f.tool), 4);
}

// Three distinct points on one line have no circle: the radius becomes 0
// (nothing is written) and the centre keeps its place, whatever the order
// of the points; every handle stays a finite point of the plane.
TEST(CircToolMouse, CircCollinearThreePoints) {
  // The first point is always the origin. The cases put the second, the third and then the first
  // point between the other two.
  struct Case {
    V p2, p3;
  } cases[] = {
      {{1, 0, 0}, {3, 0, 0}},
      {{3, 0, 0}, {1, 0, 0}},
      {{-1, -1, 0}, {2, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p2.x);
    CircFixture f(CircTool::kMode3Pnt);
    f.Down(0, 0);
    f.Down(c.p2.x, c.p2.y);
    // With two points the centre is their midpoint, (0.5, 0, 0) in the first case, and that is the
    // place it must keep.
    const V before = f.Centre();
    f.Down(c.p3.x, c.p3.y);
    EXPECT_TRUE(f.tool.IsOnOneLine3Pnt());
    // Exact comparison is right here, as ChangeActiveHnd stores a literal 0.0 for points on one
    // line.
    EXPECT_EQ(f.tool.RadiusA(), 0.0);
    ExpectNear(f.Centre(), before, 1e-12);
    for (int i = 0; i < CircTool::kSlotCount; ++i) {
      if (const Hnd* h = f.tool.Slot(i)) {
        EXPECT_TRUE(std::isfinite(h->pos.x) && std::isfinite(h->pos.y) && std::isfinite(h->pos.z)) << i;
        EXPECT_NEAR(h->pos.z, 0.0, 1e-12) << i;
      }
    }
    // Off the line again: the circle through the three points.
    f.Drag(CircTool::kPnt3, c.p3.x, c.p3.y + 1);
    EXPECT_FALSE(f.tool.IsOnOneLine3Pnt());
    EXPECT_GT(f.tool.RadiusA(), 0.0);
  }
}

TEST(CircToolMouse, ThreeCoincidingPointsLeaveTheCentre) {
  CircFixture f(CircTool::kMode3Pnt);
  f.Down(1, 1);
  f.Down(2, 1);
  const V centre = f.Centre();
  ExpectNear(centre, V(1.5, 1, 0));
  // All three on one spot: no centre to take, it stays.
  f.tool.Slot(CircTool::kPnt1)->pos = V(4, 4, 0);
  f.tool.Slot(CircTool::kPnt2)->pos = V(4, 4, 0);
  // The press adds the third point at its own position, so all three pairs coincide.
  // Refresh3PntCenter then finds no pair to take a midpoint from and returns before it writes the
  // centre.
  f.Down(4, 4);
  ASSERT_NE(f.tool.Slot(CircTool::kPnt3), nullptr);
  ExpectNear(f.Centre(), centre);
}

TEST(CircToolMouse, EllipticRadiusBFollowsUntilTheSecondClickThenAlone) {
  CircFixture f(CircTool::kModeElliptic);
  f.Down(0, 0);
  // The radius grows and then shrinks, so radius B has to follow in both directions while the
  // phase is 1.
  for (double r : {1.0, 2.5, 2.0}) {
    f.Move(r, 0);
    EXPECT_NEAR(f.tool.RadiusA(), r, 1e-12);
    EXPECT_NEAR(f.tool.RadiusB(), r, 1e-12);
  }
  CSys<double> cs = f.Cs();
  ExpectNear(PosOf(f.tool, CircTool::kRadiusB), cs.J * 2.0);
  // The second click on the radius B handle grabs it (a press on it, the
  // drag follows): 1.0 off the first axis, 0.5 along it.
  const V b = PosOf(f.tool, CircTool::kRadiusB);
  f.Down(b.x, b.y);
  // Phase 2 ends the coupling: ChangeActiveHnd copies radius A into radius B only while the phase
  // is 1.
  EXPECT_EQ(f.tool.TagInt(CsTool::kPhase), 2);
  ASSERT_TRUE(f.tool.IsActive(CircTool::kRadiusB));
  // Only the part along the second axis counts, so the 0.5 along the first axis is dropped and
  // radius B becomes 1.0.
  const V to = cs.J * 1.0 + cs.I * 0.5;
  f.Move(to.x, to.y);
  EXPECT_NEAR(f.tool.RadiusB(), 1.0, 1e-12);
  EXPECT_NEAR(f.tool.RadiusA(), 2.0, 1e-12);
  // Back onto the second axis.
  ExpectNear(PosOf(f.tool, CircTool::kRadiusB), cs.J * 1.0);
  // Radius A dragged again leaves radius B.
  f.Drag(CircTool::kRadiusA, 3, 0);
  EXPECT_NEAR(f.tool.RadiusA(), 3.0, 1e-12);
  EXPECT_NEAR(f.tool.RadiusB(), 1.0, 1e-12);
}

TEST(CircToolMouse, ASecondClickOnAZeroCircleGrabsTheRim) {
  struct Case {
    int mode;
    int slot;
  } cases[] = {{CircTool::kModeRadius, CircTool::kRadiusA},
               {CircTool::kModeDiameter, CircTool::kPnt2},
               {CircTool::kModeElliptic, CircTool::kRadiusA}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CircFixture f(c.mode);
    f.Down(1, 1);
    // Centre and rim lie on the same spot, so the press alone cannot tell them apart.
    // NextMouseClick then activates the rim handle; with the centre active, the drag would carry a
    // circle that still has no size.
    f.Down(1, 1);
    EXPECT_TRUE(f.tool.IsActive(c.slot));
    f.Move(1, 3);
    // The drag covers a distance of 2, which is a radius of 2 in the radius and elliptic modes but
    // only 1 in the diameter mode. The bound of 0.9 holds for all three.
    EXPECT_GT(f.tool.RadiusA(), 0.9);
  }
}

TEST(CircToolMouse, FixCarriesTheWholeCircleAndAZeroRadiusDropsIt) {
  CircFixture f(CircTool::kModeRadius);
  SetIntAt(f.tool, BTool::kFix, 1);
  SetRadii(f.tool, 1, 0);
  f.Down(3, 3);
  // With Fix() on, the centre is the active handle after the first click, so the following move
  // shifts the circle and leaves its radius alone.
  EXPECT_TRUE(f.tool.IsActive(CircTool::kCentre));
  EXPECT_EQ(f.tool.RadiusA(), 1.0);
  // The kept radius places the rim at once, along the kept first axis.
  const V x = f.Cs().I;
  ExpectNear(PosOf(f.tool, CircTool::kRadiusA), V(3, 3, 0) + x);
  f.Move(5, 4);
  ExpectNear(f.Centre(), V(5, 4, 0));
  ExpectNear(PosOf(f.tool, CircTool::kRadiusA), V(5, 4, 0) + x);
  ExpectNear(f.Cs().origin, V(5, 4, 0));
  EXPECT_EQ(f.tool.RadiusA(), 1.0);

  CircFixture g(CircTool::kModeRadius);
  SetIntAt(g.tool, BTool::kFix, 1);
  g.Down(0, 0);
  // The radius is still zero, below the 1e-10 limit, so the first click switches Fix off and the
  // tool continues as for a free circle, with the rim active.
  EXPECT_EQ(g.tool.Fix(), 0);
  EXPECT_TRUE(g.tool.IsActive(CircTool::kRadiusA));
}

TEST(CircToolMouse, AMoveAnswersNineWithOrWithoutAHandle) {
  CircFixture f(CircTool::kModeRadius);
  EXPECT_EQ(f.tool.MouseMove(f.At(1, 1), f.scene), 9);
  f.Down(0, 0);
  EXPECT_EQ(f.tool.MouseMove(f.At(1, 1), f.scene), 9);
  // ChangeActiveHnd returns at once when no handle is active, and MouseMove gives the same answer
  // whatever the base class returned.
  f.tool.activeHnd = static_cast<const Hnd*>(nullptr);
  EXPECT_EQ(f.tool.MouseMove(f.At(3, 3), f.scene), 9);
}

// ---------------------------------------------------------------- guides

TEST(CircToolDraw, ModeLinesDimensionsAndTheCurveOnlyWhenAsked) {
  struct Case {
    int mode;
    std::vector<Step> steps;
    // The elliptic mode draws one line from the centre to each radius handle. The three-point mode
    // draws one from the active point to the centre, however many points there are.
    int lines;  // colour 1 guide lines
  } cases[] = {
      {CircTool::kModeRadius, {{'d', 0, 0}, {'m', 2, 0}}, 1},
      {CircTool::kModeDiameter, {{'d', 0, 0}, {'m', 2, 0}}, 1},
      {CircTool::kMode3Pnt, {{'d', 0, 0}, {'d', 2, 0}}, 1},
      {CircTool::kModeElliptic, {{'d', 0, 0}, {'m', 2, 0}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CircFixture f(c.mode);
    for (const Step& s : c.steps) {
      if (s.op == 'd') {
        f.Down(s.x, s.y);
      } else {
        f.Move(s.x, s.y);
      }
    }
    // Each call draws into a new view, so the lines and texts of one do not count in the next.
    ViewOf plain(2);
    f.tool.DrawHelpers(plain, false, false);
    ASSERT_EQ(static_cast<int>(plain.lines.size()), c.lines);
    for (const auto& l : plain.lines) EXPECT_EQ(l.col, 1);
    EXPECT_TRUE(plain.texts.empty() && plain.worldTexts.empty());
    ViewOf dims(2);
    f.tool.DrawHelpers(dims, false, true);
    EXPECT_GT(dims.texts.size() + dims.worldTexts.size(), 0u);
    // The curve: every point drawn in colour 6 lies on the circle (ellipse).
    ViewOf curve(2);
    f.tool.DrawHelpers(curve, true, false);
    const CSys<double> cs = f.Cs();
    // For a circle both half axes are radius A, which lets one ellipse equation check every mode.
    const double a = f.tool.RadiusA(), b = c.mode == CircTool::kModeElliptic ? f.tool.RadiusB() : a;
    int onCurve = 0;
    for (const auto& l : curve.lines) {
      if (l.col != 6) continue;
      ++onCurve;
      Vec3<double> q;
      // In the tool system the curve is centred on the origin with its axes along x and y, so each
      // point must satisfy x * x / (a * a) + y * y / (b * b) = 1.
      cs.CalcPntWorldToCs(q, l.a);
      EXPECT_NEAR(q.x * q.x / (a * a) + q.y * q.y / (b * b), 1.0, 1e-6);
    }
    // Without this count the loop would also pass if no curve had been drawn.
    EXPECT_GT(onCurve, 3);
    // Edge-on the plane: no guide lines, the curve still.
    ViewOf side(0);
    // The side test covers only the guide lines; the curve is drawn outside that branch, so colour
    // 6 is all that may appear.
    f.tool.DrawHelpers(side, true, false);
    for (const auto& l : side.lines) EXPECT_EQ(l.col, 6);
  }
  // Not phased: nothing at all.
  CircTool idle;
  ViewOf iv(2);
  // Both flags are on, yet DrawHelpers returns at its phase test before it draws.
  idle.DrawHelpers(iv, true, true);
  EXPECT_TRUE(iv.lines.empty());
}

TEST(CircToolDraw, AnEllipseWithoutRadiusBDrawsNoCurve) {
  PlacedTool p(CircTool::kModeElliptic);
  SetRadii(p.tool, 2, 0);
  ViewOf vp(2);
  p.tool.DrawHelpers(vp, true, false);
  // Guide lines are still allowed; only colour 6, used for the curve, is ruled out.
  for (const auto& l : vp.lines) EXPECT_NE(l.col, 6);
}

}  // namespace
