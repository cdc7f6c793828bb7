// The automatic roof: the driver over a table of parents (every roof closed
// with its base, every face at the pitch, the plan covered), the refusals
// of plans it cannot roof, the object's fields, its stored legacy values,
// its option links and its refresh in the build tree.

#include "objects/roofs/AutoRoofObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "foundation/math/CSys.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "objects/base/BuildTreeNodes_testutil.h"
#include "geometry/surfaces/FSurf.h"
#include "objects/roofs/RoofCheck_testutil.h"
#include "objects/roofs/RoofFootprints_testutil.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/PortAxisOpt.h"
#include "options/sets/objects/roofs/AutoRoofObjOpt.h"
#include "options/sets/objects/roofs/RoofOpt.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Wrap.h"
#include "options/sets/AutoParentOpt.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanelTestPanels_testutil.h"
#include "ui/panels/PanelMarkers.h"

namespace {

using mesh_test::FakeElements;
using V2 = Vec2<double>;
using V3 = Vec3<double>;
using Plan = std::vector<V2>;

constexpr double kTol = 1e-6;
constexpr double kPi = std::numbers::pi;

// ------------------------------------------------------------ parents
// Plans lie in world x and z (the top view's plane), heights along y.

V3 At(const V2& p, double y) { return V3(p.x, y, p.y); }

int AddFace(FakeElements& e, const std::vector<int>& corners, std::vector<std::vector<int>>& users) {
  e.inElems.AddList(corners.data(), static_cast<int>(corners.size()));
  e.kinds.resize(e.inElems.count, 0u);
  e.kinds.back() = FakeElements::kFace;
  for (int c : corners) users[c].push_back(e.inElems.count - 1);
  return e.inElems.count - 1;
}

// A closed prism over plan from height y0 to y1: bottom, top and a quad
// per side, over new input points.
void AddPrism(FakeElements& e, const Plan& plan, double y0, double y1) {
  const int n = static_cast<int>(plan.size());
  const int base = e.inPnts.count;
  for (const V2& p : plan) e.AddPnt(At(p, y0));
  for (const V2& p : plan) e.AddPnt(At(p, y1));
  std::vector<std::vector<int>> users(e.inPnts.count);
  std::vector<int> bottom, top;
  for (int i = 0; i < n; ++i) {
    bottom.push_back(base + n - 1 - i);
    top.push_back(base + n + i);
  }
  AddFace(e, bottom, users);
  AddFace(e, top, users);
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    AddFace(e, {base + i, base + j, base + n + j, base + n + i}, users);
  }
  for (int p = base; p < e.inPnts.count; ++p) e.pntElems.AddList(users[p].data(), static_cast<int>(users[p].size()));
}

void AddBox(FakeElements& e, double x0, double z0, double x1, double z1, double h) {
  AddPrism(e, {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}}, 0, h);
}

// A closed polyline curve over plan at height y.
void AddLoop(GObj& o, const Plan& plan, double y) {
  VectorArray<V3, double> pts;
  for (const V2& p : plan) pts.Add(At(p, y), static_cast<int>(plan.size()));
  o.curs.AddPolyLine(pts, true, -1, static_cast<int>(plan.size()));
}

Plan Reversed(Plan p) { return Plan(p.rbegin(), p.rend()); }

Plan Shifted(Plan p, double dx, double dz) {
  for (V2& q : p) q = V2(q.x + dx, q.y + dz);
  return p;
}

double Area(const Plan& p) {
  double a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) a += p[i].Cross2D(p[(i + 1) % p.size()]);
  return a / 2;
}

CSys<double> Frame(e_PAxis axis) {
  CSys<double> cs;
  cs.AllocPAxisLeft(axis);
  return cs;
}

// ------------------------------------------------------------ checks

// The corners of polygon i in the set.
std::vector<V3> Corners(const Polys& p, const Pol& pol) {
  std::vector<V3> out;
  for (int k = 0; k < pol.corners.count; ++k) out.push_back(p.pnts.pnt[pol.corners[k]].pos);
  return out;
}

struct RoofShape {
  int bases = 0;
  int faces = 0;
  int holeEdges = 0;    // base edges no face closes
  double faceArea = 0;  // of the faces' plan projections
  std::string fault;    // the first broken invariant
};

// The roof body's invariants (roof_check::CheckRoofBody), and beyond them:
// the faces cover the outer outlines exactly, that is the bases with their
// holes filled.
RoofShape Inspect(const Polys& p, const CSys<double>& cs, double level, double pitch) {
  roof_check::RoofBody b;
  RoofShape s;
  s.fault = roof_check::CheckRoofBody(p, cs, level, pitch, 1e-9, b);
  s.bases = b.bases;
  s.faces = b.faces;
  s.holeEdges = b.holeEdges;
  s.faceArea = b.faceArea;
  const double filled = std::fabs(b.baseArea) + std::fabs(b.holeArea);
  if (s.fault.empty() && b.faces > 0 && !(std::fabs(std::fabs(b.faceArea) - filled) <= 1e-9 * filled))
    s.fault = "the faces cover " + std::to_string(b.faceArea) + " of " + std::to_string(filled);
  return s;
}

struct ParentCase {
  const char* name;
  std::vector<Plan> prisms;  // closed solids from 0 to their height
  std::vector<double> heights;
  std::vector<Plan> loops;  // closed curves at loopHeight
  double loopHeight;
  e_PAxis axis;
  double level;            // of the outline plane along the frame's axis
  int bases;
  int holeEdges;
  double coveredArea;      // the outer outlines' plan area
};

TEST(AutoRoofAlloc, EveryOuterOutlineGetsAClosedRoofAtThePitch) {
  using namespace roof_footprints;
  const Plan courtyardHole = {{4, 3}, {8, 3}, {8, 6}, {4, 6}};
  const ParentCase cases[] = {
      {"a box", {Rect()}, {2}, {}, 0, PAXIS_PY, 2, 1, 0, 8},
      {"a hollow ring of walls",
       {{{0, 0}, {10, 0}, {10, 1}, {0, 1}},
        {{0, 9}, {10, 9}, {10, 10}, {0, 10}},
        {{0, 1}, {1, 1}, {1, 9}, {0, 9}},
        {{9, 1}, {10, 1}, {10, 9}, {9, 9}}},
       {3, 3, 3, 3},
       {},
       0,
       PAXIS_PY,
       3,
       1,
       4,
       100},
      {"two separate buildings", {Rect(), Shifted(Square2(), 8, 0)}, {2, 2}, {}, 0, PAXIS_PY, 2, 2, 0, 12},
      {"an L block", {L()}, {3}, {}, 0, PAXIS_PY, 3, 1, 0, Area(L())},
      {"a T block", {T()}, {3}, {}, 0, PAXIS_PY, 3, 1, 0, Area(T())},
      {"a U block", {U()}, {3}, {}, 0, PAXIS_PY, 3, 1, 0, Area(U())},
      {"an H block", {H()}, {3}, {}, 0, PAXIS_PY, 3, 1, 0, Area(H())},
      {"an L with arms of different widths", {LUneven()}, {3}, {}, 0, PAXIS_PY, 3, 1, 0, Area(LUneven())},
      {"a regular hexagon", {Regular(6, 3)}, {2}, {}, 0, PAXIS_PY, 2, 1, 0, Area(Regular(6, 3))},
      {"a 32-gon prism", {Regular(32, 3)}, {2}, {}, 0, PAXIS_PY, 2, 1, 0, Area(Regular(32, 3))},
      {"a courtyard block as curves", {}, {}, {Courtyard(), courtyardHole}, 4, PAXIS_PY, 4, 1, 4, Area(Courtyard())},
      {"an outline given clockwise as curves", {}, {}, {Reversed(L())}, 1, PAXIS_PY, 1, 1, 0, Area(L())},
      // Only the taller block's top is the parent's top.
      {"walls of two heights", {Rect(), Shifted(Rect(), 4, 0)}, {3, 2}, {}, 0, PAXIS_PY, 3, 1, 0, 8},
      // Seen from below: the outline plane through the lowest point, the
      // roof growing down.
      {"PortAxis 4, the roof grows along -Y", {Rect()}, {2}, {}, 0, PAXIS_NY, 0, 1, 0, 8},
  };
  for (const ParentCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeElements e;
    for (std::size_t k = 0; k < c.prisms.size(); ++k) AddPrism(e, c.prisms[k], 0, c.heights[k]);
    GObj parent(e);
    parent.AllocObjectTopo(true);
    for (const Plan& l : c.loops) AddLoop(parent, l, c.loopHeight);
    AutoRoofObj roof(e);
    const CSys<double> cs = Frame(c.axis);
    ec_PolysType type;
    EXPECT_TRUE(roof.AllocAutoRoof(parent, type, kPi / 4, 10000, 0.05, kTol, cs));
    // The level along K: K is -Y for the bottom view.
    const double level = c.axis == PAXIS_NY ? -c.level : c.level;
    const RoofShape s = Inspect(*roof.polys, cs, level, kPi / 4);
    EXPECT_EQ(s.fault, "");
    EXPECT_EQ(s.bases, c.bases);
    EXPECT_GE(s.faces, 3 * c.bases);
    EXPECT_EQ(s.holeEdges, c.holeEdges);
    EXPECT_NEAR(std::fabs(s.faceArea), c.coveredArea, 1e-9 * c.coveredArea);
    // The outer outlines stay in the curves for drawing (a loop nested in
    // another one is an outline of its own there).
    EXPECT_GE(roof.curs.curs.count, c.bases);
  }
}

// The 4 x 2 x 2 box of the worked example as a parent, with a roof object
// over the same elements.
struct BoxRoof {
  FakeElements e;
  GObj parent{e};
  AutoRoofObj roof{e};
  ec_PolysType type;
  BoxRoof() {
    AddBox(e, 0, 0, 4, 2, 2);
    parent.AllocObjectTopo(true);
  }
  bool Alloc(double slope, int maxIter) {
    return roof.AllocAutoRoof(parent, type, slope, maxIter, 0.05, kTol, Frame(PAXIS_PY));
  }
};

// The 4 x 2 box of the worked example: a ridge from (1, 3, 1) to (3, 3, 1)
// over a base at height 2, two trapezoids and two triangles.
TEST(AutoRoofAlloc, ABoxGetsTwoTrapezoidsAndTwoTriangles) {
  BoxRoof b;
  ASSERT_TRUE(b.Alloc(kPi / 4, 10000));
  std::vector<int> sizes;
  std::vector<V3> ridge;
  std::set<int> used;
  const Polys& p = *b.roof.polys;
  for (int i = 0; i < p.pols.count; ++i)
    if (const Pol* pol = p.pols.items[i]) {
      sizes.push_back(pol->corners.count);
      for (int k = 0; k < pol->corners.count; ++k) used.insert(pol->corners[k]);
      for (const V3& q : Corners(p, *pol))
        if (q.y > 2.5) ridge.push_back(q);
    }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<int>{3, 3, 4, 4, 4}));
  EXPECT_EQ(used.size(), 6u);
  ASSERT_EQ(ridge.size(), 6u);
  for (const V3& q : ridge) {
    EXPECT_NEAR(q.y, 3, 1e-12);
    EXPECT_NEAR(q.z, 1, 1e-12);
    EXPECT_TRUE(std::fabs(q.x - 1) < 1e-12 || std::fabs(q.x - 3) < 1e-12);
  }
}

// What the solver is allowed to make of an outline: a pitch it cannot
// solve, or no steps, leaves the base alone; one step a single triangle.
TEST(AutoRoofAlloc, PitchAndStepLimitDecideHowMuchRoofIsBuilt) {
  struct Case {
    const char* name;
    double slope;
    int maxIter;
    bool complete;
    int faces;
  };
  const Case cases[] = {
      {"45 degrees", kPi / 4, 10000, true, 4},
      {"a flat pitch: bases only", 0, 10000, false, 0},
      {"an upright pitch: bases only", kPi / 2, 10000, false, 0},
      {"a pitch that is not a number", std::numeric_limits<double>::quiet_NaN(), 10000, false, 0},
      {"no steps: the base alone", kPi / 4, 0, false, 0},
      {"a negative limit: the base alone", kPi / 4, -5, false, 0},
      {"one step: one triangle", kPi / 4, 1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoxRoof b;
    EXPECT_EQ(b.Alloc(c.slope, c.maxIter), c.complete);
    const Polys& p = *b.roof.polys;
    int bases = 0, faces = 0;
    for (int i = 0; i < p.pols.count; ++i)
      if (const Pol* pol = p.pols.items[i]) {
        const std::vector<V3> q = Corners(p, *pol);
        const bool flat = std::all_of(q.begin(), q.end(), [](const V3& v) { return std::fabs(v.y - 2) < kTol; });
        (flat ? bases : faces) += 1;
        if (!flat && c.faces == 1) {
          // A triangle over one of the short edges, x = 0 or x = 4.
          EXPECT_EQ(pol->corners.count, 3);
          int atLeft = 0, atRight = 0;
          for (const V3& v : q) {
            atLeft += std::fabs(v.x) < 1e-12;
            atRight += std::fabs(v.x - 4) < 1e-12;
          }
          EXPECT_TRUE(atLeft == 2 || atRight == 2);
        }
      }
    EXPECT_EQ(bases, 1);
    EXPECT_EQ(faces, c.faces);
  }
}

// Plans the solver cannot roof, and points it must see through: collinear
// corners and a doubled corner roof the plan they describe; a corner that
// is not a number, or a frame without a principal axis, build nothing and
// leave the parent as it was.
TEST(AutoRoofAlloc, DegeneratePlansAreRefusedOrSeenThrough) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    Plan loop;
    V3 axis;
    bool complete;
    int faces;  // -1: nothing built at all
  };
  const Case cases[] = {
      {"collinear corners", {{0, 0}, {2, 0}, {4, 0}, {4, 2}, {0, 2}}, V3(0, 1, 0), true, 4},
      {"a zero-length edge", {{0, 0}, {4, 0}, {4, 0}, {4, 2}, {0, 2}}, V3(0, 1, 0), true, 4},
      {"a corner that is not a number", {{0, 0}, {4, 0}, {nan, 2}, {0, 2}}, V3(0, 1, 0), false, -1},
      {"a frame without a principal axis", {{0, 0}, {4, 0}, {4, 2}, {0, 2}}, V3(0.6, 0.8, 0), false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeElements e;
    GObj parent(e);
    parent.AllocObjectTopo(true);
    AddLoop(parent, c.loop, 1);
    const int parentCurves = parent.curs.curs.count;
    AutoRoofObj roof(e);
    CSys<double> cs = Frame(PAXIS_PY);
    cs.K = c.axis;
    ec_PolysType type;
    EXPECT_EQ(roof.AllocAutoRoof(parent, type, kPi / 4, 10000, 0.05, kTol, cs), c.complete);
    EXPECT_EQ(parent.curs.curs.count, parentCurves);
    int polygons = 0;
    for (int i = 0; i < roof.polys->pols.count; ++i) polygons += roof.polys->pols.items[i] != nullptr;
    if (c.faces < 0) {
      EXPECT_EQ(polygons, 0);
      continue;
    }
    const RoofShape s = Inspect(*roof.polys, cs, 1, kPi / 4);
    EXPECT_EQ(s.fault, "");
    EXPECT_EQ(s.bases, 1);
    EXPECT_EQ(s.faces, c.faces);
  }
}

// AutoRoofDegenerateLoop: a first loop without a winding (its corners on
// one line, or one that is not a number) keeps its base and gets no roof:
// nothing is added and the answer is false. Handing its edges over as if
// it ran clockwise would give the solver an outline it cannot read.
TEST(AutoRoofAlloc, AutoRoofDegenerateLoop) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    Plan loop;
    bool complete;
  };
  const Case cases[] = {
      {"corners on one line", {{0, 0}, {2, 0}, {4, 0}}, false},
      {"a corner that is not a number", {{0, 0}, {4, 0}, {nan, 2}, {0, 2}}, false},
      // The two windings for comparison: both roofed, the base down.
      {"anticlockwise", {{0, 0}, {4, 0}, {4, 2}, {0, 2}}, true},
      {"clockwise", {{0, 2}, {4, 2}, {4, 0}, {0, 0}}, true},
  };
  const CSys<double> cs = Frame(PAXIS_PY);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeElements e;
    Polys p(e);
    DynamicArray<int> idx;
    for (const V2& q : c.loop) idx.Add(p.pnts.AddNewPoint(At(q, 1), 4), 4);
    NurbsCurve<double> loop(p.pnts, idx, true);
    auto* base = new FSurf<double>(p.pnts, loop.segs);
    p.surfs.items = MoveItemToCont(p.surfs.items, p.surfs.count, p.surfs.capacity, static_cast<Surf<double>*>(base), 1);
    const int points = p.pnts.pnt.count;
    EXPECT_EQ(AutoRoofObj::RoofOutline(p, *base, kPi / 4, 10000, kTol, cs), c.complete);
    if (!c.complete) {
      EXPECT_EQ(p.pnts.pnt.count, points);
      EXPECT_EQ(p.surfs.count, 1);
      ASSERT_EQ(base->loops.count, 1);
      EXPECT_EQ(base->loops.items[0]->segs.count, static_cast<int>(c.loop.size()));
      continue;
    }
    EXPECT_EQ(p.surfs.count, 5);
    Vec3<double> n(0, 0, 0);
    const Container<BaseSegment<double>>& segs = base->loops.items[0]->segs;
    for (int k = 0; k < segs.count; ++k)
      n += CrossRight(segs.items[k]->PC(0).CalcCp(), segs.items[(k + 1) % segs.count]->PC(0).CalcCp());
    EXPECT_LT(n.Dot(cs.K), 0);
  }
}


// ------------------------------------------------------------ the object

class AutoRoofObjTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options = new OptLeg;
    g_opt = new Opt;
  }
  void TearDown() override {
    options.ResetObj();
    g_opt.ResetObj();
  }
  static HCell* OptionSet(const char* name) {
    int serial = 0;
    return dynamic_cast<HCell*>(static_cast<Tag*>(g_opt->TagAt(Opt::StatTagFind980(name, serial)))->GetM());
  }
};

TEST_F(AutoRoofObjTest, FiveFieldsInOrderLinkedWithTheOptions) {
  AutoRoofObj o;
  const char* const names[] = {"SetSuggest", "UV", "Data", "Roof", "Pan"};
  ASSERT_EQ(o.TagCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(o.TagAt(i)->Name().Text(), names[i]);
    EXPECT_EQ(AutoRoofObj::StatTagFind(names[i]), i);
  }
  EXPECT_EQ(o.SideSlope(), 0.7853981633974483);
  EXPECT_EQ(o.MaxIter(), 10000);
  EXPECT_EQ(o.PortAxis(), 1);
  EXPECT_STREQ(o.StartNote(), "Create Roof");
  EXPECT_STREQ(o.CellName(), "AutoRoofObj");
  EXPECT_EQ(o.CSysOwner(), 1);
  EXPECT_TRUE(o.IsBuild());
  EXPECT_FALSE(o.IsModify());
  EXPECT_TRUE(o.IsLinkMe());
  EXPECT_TRUE(o.IsSuggestNecessary());

  // The options' values reach a new object through IniObj.
  SetDblAt(*OptionSet("Roof"), AutoRoofObj::kSideSlope, 0.5);
  SetIntAt(*OptionSet("AutoRoof"), AutoRoofObj::kMaxIter, 7);
  auto* axis = dynamic_cast<HCell*>(static_cast<Tag*>(OptionSet("AutoRoof")->TagAt(AutoRoofObj::kObjPortAxis))->GetM());
  SetIntAt(*axis, 0, 4);
  AutoRoofObj next;
  EXPECT_EQ(next.SideSlope(), 0.7853981633974483);
  next.IniObj();
  EXPECT_TRUE(next.initialised);
  EXPECT_EQ(next.SideSlope(), 0.5);
  EXPECT_EQ(next.MaxIter(), 7);
  EXPECT_EQ(next.PortAxis(), 4);
  ASSERT_NE(next.PanelM(), nullptr);
}

// A tree stored before 5.5103: the slope, the ground axis and the step
// limit kept on the object land in their current fields; the retired panel
// and parent name are read and dropped.
TEST_F(AutoRoofObjTest, OlderRoofsMoveTheirValuesIntoTheCurrentFields) {
  const char* v = "5.510000";
  const std::uint8_t none = 0;
  PortAxisOpt axis;
  SetIntAt(axis, 0, 4);
  MemBlock ab;
  MemBlockW aw(ab);
  ASSERT_TRUE(axis.Export(aw));
  std::vector<std::uint8_t> axisBytes(ab.GetSize());
  MemBlockR ar(ab);
  ASSERT_TRUE(ar.ReadNextRaw(axisBytes.data(), axisBytes.size()));
  const std::int32_t iter = 321;
  const std::vector<std::uint8_t> tree =
      FieldsTree({OneField("ParentName", StringCell::kCellSKey, &none, 0, v),
                  OneField("Pan", ObjPanel::kCellSKey, &none, 0, v),
                  OneField("ObjPortAxis", PortAxisOpt::kCellSKey, axisBytes.data(), axisBytes.size(), v),
                  OneDblField("SideSlope", DblCell::kCellSKey, 0.25, v),
                  OneField("MaxIter", IntCell::kCellSKey, &iter, sizeof iter, v)});
  AutoRoofObj o;
  ASSERT_TRUE(ImportBytes(o, tree, 5.51));
  EXPECT_EQ(o.SideSlope(), 0.25);
  EXPECT_EQ(o.MaxIter(), 321);
  EXPECT_EQ(o.PortAxis(), 4);
  ASSERT_NE(o.PanelM(), nullptr);
  EXPECT_EQ(o.PanelM()->ChildCount(), 0);
  // From 5.5103 on the names no longer match the retired fields.
  EXPECT_EQ(o.LegacyTagFindByVerName(5.6, "SideSlope", DBL_MAX), -1);
  EXPECT_GE(o.LegacyTagFindByVerName(5.5103, "SideSlope", DBL_MAX), 0);
}

TEST_F(AutoRoofObjTest, StoredRoofReadsBackEqual) {
  AutoRoofObj o;
  SetDblAt(*o.Roof(), AutoRoofObj::kSideSlope, 0.6);
  SetIntAt(*o.Data(), AutoRoofObj::kMaxIter, 12);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(o.Export(w));
  AutoRoofObj back;
  MemBlockR r(m);
  ASSERT_TRUE(back.Import(r, 2020.01));
  EXPECT_TRUE(back.Roof()->IsEqual(*o.Roof()));
  EXPECT_TRUE(back.Data()->IsEqual(*o.Data()));
  EXPECT_EQ(back.SideSlope(), 0.6);
}

// The panel declaration: the parent choice of the options' "PickAutoParent",
// the ground viewport, then the group with the slope (an angle) and the
// step limit; no control has an enable rule.
TEST_F(AutoRoofObjTest, PanelDeclaresTheParentChoiceGroundViewportSlopeAndCycles) {
  RecordingPanel panel;
  AutoRoofObj_DeclarePanel(panel);
  RecordingPanel section;
  s_PanGenHelper gen;
  gen.parent = &section;
  AutoParentOpt::AddPanel_Choice(section, gen);
  std::vector<std::string> expected = section.calls;
  for (const char* c : {"Enum PortAxis Ground Viewport k0 n6", "Group  Auto Roof 01", "Dbl SideSlope Slope u2",
                        "Int MaxIter Max. Cycles 1..2147483647"})
    expected.push_back(c);
  EXPECT_EQ(panel.calls, expected);
}

// The parent box x 0 ... 4, y 0 ... 2, z 0 ... 2, or a parent holding
// nothing.
std::unique_ptr<node_test::MeshParent> BoxParent(Scene& scene, bool empty) {
  std::function<void(FakeElements&)> fill;
  if (!empty) fill = [](FakeElements& f) { AddBox(f, 0, 0, 4, 2, 2); };
  return std::make_unique<node_test::MeshParent>(scene, fill, node_test::Box(V3(0, 0, 0), V3(4, 2, 2)));
}

// Inside the build tree under a parent box: the base and four faces;
// without node or parent, or under an empty parent, nothing.
TEST_F(AutoRoofObjTest, RefreshUnderTheParentInTheBuildTree) {
  struct Case {
    const char* name;
    bool node, parent, emptyParent;
    int portAxis, maxIter;
    int polygons;
  };
  const Case cases[] = {
      {"a parent box, Top", true, true, false, 1, 10000, 5},
      {"no node", false, true, false, 1, 10000, 0},
      {"a node without parent", true, false, false, 1, 10000, 0},
      {"a parent without geometry", true, true, true, 1, 10000, 0},
      {"MaxIter 0: the base alone", true, true, false, 1, 0, 1},
      {"MaxIter 1: one triangle", true, true, false, 1, 1, 2},
      {"a ground axis folding to 1", true, true, false, 9, 10000, 5},
      {"Bottom: the roof grows down from the box's base", true, true, false, 4, 10000, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LwScene scene;
    FakeElements e;
    const auto parent = BoxParent(scene, c.emptyParent);
    AutoRoofObj o(e);
    std::unique_ptr<node_test::ChildNode> node;
    if (c.node) node = std::make_unique<node_test::ChildNode>(scene, o, c.parent ? parent.get() : nullptr);
    auto* axis = static_cast<HCell*>(static_cast<Tag*>(o.Data()->TagAt(AutoRoofObj::kObjPortAxis))->GetM());
    *static_cast<Tag*>(axis->TagAt(0))->IntDirt() = c.portAxis;
    *static_cast<Tag*>(o.Data()->TagAt(AutoRoofObj::kMaxIter))->IntDirt() = c.maxIter;
    o.Refresh();
    EXPECT_FALSE(o.IsDirty());
    int polygons = 0;
    for (int i = 0; i < o.polys->pols.count; ++i) polygons += o.polys->pols.items[i] != nullptr;
    EXPECT_EQ(polygons, c.polygons);
    if (c.polygons == 5) {
      const bool down = c.portAxis == 4;
      EXPECT_EQ(Inspect(*o.polys, Frame(down ? PAXIS_NY : PAXIS_PY), down ? 0 : 2, o.SideSlope()).fault, "");
    }
  }
}

// AutoRoofAxisUndefined: the ground axes 6 and 7, and the stored values
// that fold onto them, have no frame: the refresh builds nothing and leaves
// the stored value as it is.
TEST_F(AutoRoofObjTest, AutoRoofAxisUndefined) {
  for (int axis : {6, 7, -1, -2, 14, 15}) {
    SCOPED_TRACE(axis);
    LwScene scene;
    FakeElements e;
    const auto parent = BoxParent(scene, false);
    AutoRoofObj o(e);
    node_test::ChildNode node(scene, o, parent.get());
    auto* portAxis = static_cast<HCell*>(static_cast<Tag*>(o.Data()->TagAt(AutoRoofObj::kObjPortAxis))->GetM());
    *static_cast<Tag*>(portAxis->TagAt(0))->IntDirt() = axis;
    o.Refresh();
    int polygons = 0;
    for (int i = 0; i < o.polys->pols.count; ++i) polygons += o.polys->pols.items[i] != nullptr;
    EXPECT_EQ(polygons, 0);
    EXPECT_EQ(o.PortAxis(), axis);
  }
}

// AutoRoofCurvedOutline: a round tower's top circle of radius 1 (four
// rational quarters), frozen with the options' freeze tolerance as the
// refresh hands it on, becomes an outline of some tens of edges that the
// solver finishes. Frozen with 0 it would be some 1e5 edges an arc, more
// than the step limit lets the solver finish.
TEST_F(AutoRoofObjTest, AutoRoofCurvedOutline) {
  FakeElements e;
  GObj parent(e);
  parent.AllocObjectTopo(true);
  const V3 q[] = {V3(1, 3, 0), V3(0, 3, 1), V3(-1, 3, 0), V3(0, 3, -1)};
  const int c = parent.curs.AddArc(q[0], q[0] + q[1] - V3(0, 3, 0), q[1], -1, 4);
  for (int k = 1; k < 4; ++k) parent.curs.AddArcSeg(c, q[k], q[k] + q[(k + 1) % 4] - V3(0, 3, 0), q[(k + 1) % 4], 4);
  parent.curs.curs.items[c]->closed = true;
  AutoRoofObj roof(e);
  roof.IniObj();
  ec_PolysType type;
  int serial = 0;
  const auto* freeze = dynamic_cast<const DblCell*>(
      static_cast<Tag*>(g_opt->TagAt(Opt::StatTagFind980("FreezeErr", serial)))->Get());
  ASSERT_NE(freeze, nullptr);
  EXPECT_TRUE(roof.AllocAutoRoof(parent, type, roof.SideSlope(), roof.MaxIter(), freeze->value, kTol, Frame(PAXIS_PY)));
  const RoofShape s = Inspect(*roof.polys, Frame(PAXIS_PY), 3, roof.SideSlope());
  EXPECT_EQ(s.fault, "");
  EXPECT_EQ(s.bases, 1);
  EXPECT_GE(s.faces, 8);
  EXPECT_LE(s.faces, 200);
  // The frozen outline lies inside the circle and covers most of it.
  EXPECT_LE(std::fabs(s.faceArea), kPi);
  EXPECT_GE(std::fabs(s.faceArea), 0.9 * kPi);
}

}  // namespace
