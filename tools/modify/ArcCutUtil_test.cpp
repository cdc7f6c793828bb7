// The arc and circle cuts: their curves from the sketch inputs and when
// there is none, the arc as an open cut, the circle subtracted from the box
// as frozen, the links of their modes and fix switches, and their panels.

#include "tools/modify/ArcCutUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "geometry/mesh/Curs.h"
#include "tools/modify/CutTest_testutil.h"
#include "tools/sketch/ArcTool.h"
#include "tools/sketch/CircTool.h"

namespace {

using namespace util_test;
using namespace cut_test;
using mesh_test::EdgesOnceEachWay;
using mesh_test::EnclosedVolume;

using ArcCircCutTest = UtilTest;

// Writes straight into the size cell held by the tool's tag 16. Field 0 is the radius or first
// radius, field 1 the arc's angle or the second radius. The casts are unchecked, so the field must
// be a DblCell.
void SetSize(CsTool& tool, int field, double v) {
  auto* size = static_cast<HCell*>(tool.TagAt(16)->GetM());
  static_cast<DblCell*>(size->TagAt(field)->GetM())->value = v;
}

// The tool's frame at `origin` on the world XY plane, along x.
void Place(CsTool& tool, const V3& origin) { PlaceFrame(tool, origin, V3(1, 0, 0)); }

// The shoelace sum over x and y; z is ignored. The modulo joins the last corner to the first, and
// fabs makes the winding irrelevant. The unit square from (0, 0) gives 0 + 0.5 + 0.5 + 0 = 1.
double PolygonArea(const std::vector<V3>& ring) {
  double a = 0;
  for (size_t k = 0; k < ring.size(); ++k) {
    const V3 &p = ring[k], &q = ring[(k + 1) % ring.size()];
    a += (p.x * q.y - q.x * p.y) / 2;
  }
  return std::fabs(a);
}

// Each row without a curve breaks one condition: the angle is too small, the radius is 0, or the
// phase is 0.
TEST_F(ArcCircCutTest, AnArcNeedsARadiusAnAngleAndAFrame) {
  struct Case {
    const char* name;
    bool phased;
    double radius, angle;
    bool curve;
  } cases[] = {{"a quarter", true, 2, std::numbers::pi / 2, true},
               {"an angle below 1e-5", true, 2, 1e-6, false},
               {"no radius", true, 0, 1, false},
               {"before the first click", false, 2, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArcCutUtil u;
    Place(*u.ArcT(), V3(1, 1, 0));
    if (!c.phased) u.ArcT()->SetTagInt(CsTool::kPhase, 0);
    SetSize(*u.ArcT(), 0, c.radius);
    SetSize(*u.ArcT(), 1, c.angle);
    Curs curs;
    EXPECT_EQ(u.CalcCutCurs(curs), c.curve);
    if (!c.curve) {
      // A refused arc must also leave the curve set empty, not just return false.
      EXPECT_EQ(curs.curs.count, 0);
      continue;
    }
    ASSERT_EQ(curs.curs.count, 1);
    const Cur& arc = *curs.curs.items[0];
    EXPECT_FALSE(arc.closed);
    // From the tool's first axis towards its second, in world
    // coordinates.
    CSys<double> cs;
    ASSERT_TRUE(u.ArcT()->CalcToolCSys(cs));
    V3 a, b;
    // The ends are the first control point of the first segment and the last one of the last
    // segment, however many segments the arc has.
    arc.segs.items[0]->CalcCp(a, 0);
    const BaseSegment<double>& last = *arc.segs.items[arc.segs.count - 1];
    last.CalcCp(b, last.Count() - 1);
    ExpectNear(a, cs.origin + cs.I * 2, 1e-12);
    ExpectNear(b, cs.origin + cs.J * 2, 1e-12);
  }
  // A full turn is a circle.
  ArcCutUtil full;
  Place(*full.ArcT(), V3(0, 0, 0));
  SetSize(*full.ArcT(), 0, 0.5);
  SetSize(*full.ArcT(), 1, 2 * std::numbers::pi);
  Curs curs;
  ASSERT_TRUE(full.CalcCutCurs(curs));
  ASSERT_EQ(curs.curs.count, 1);
  EXPECT_TRUE(curs.curs.items[0]->closed);
}

TEST_F(ArcCircCutTest, AnArcIsAnOpenCutEvenClosedToACircle) {
  ArcCutUtil u;
  Place(*u.ArcT(), V3(0, 0, 0));
  SetSize(*u.ArcT(), 0, 0.5);
  SetSize(*u.ArcT(), 1, 2 * std::numbers::pi);
  // Starts from subtract on purpose: an open cut does not offer it, and the option must have moved
  // to slice after Modify.
  SetCut("CutMode", CutUtil::kCutSub);
  u.Dirty();
  u.Refresh();
  // The flags stand for slice, subtract, intersect, 2D and 3D in that order, so slice alone is
  // shown.
  EXPECT_EQ(Shown(u), "10000");
  BoxNode box(scene);
  u.Modify(box.wrap, 0, scene);
  // Sliced by the swept circle, not bored: the box keeps its volume.
  EXPECT_EQ(CutOptInt("CutMode"), CutUtil::kCutSlice);
  const std::vector<Face> faces = box.Result();
  // Shows that the cut really replaced faces; an untouched box would pass the volume and area
  // checks too.
  EXPECT_FALSE(box.Removed().empty());
  EXPECT_TRUE(EdgesOnceEachWay(faces));
  // The box measures 2 x 2 x 2, so its volume is 8 and its surface 6 x 4 = 24. Slicing divides
  // faces without changing either.
  EXPECT_NEAR(EnclosedVolume(faces), 8, 1e-9);
  EXPECT_NEAR(TotalArea(faces), 24, 1e-9);
}

TEST_F(ArcCircCutTest, ACircleOrEllipseOnceTheInputHasBegun) {
  struct Case {
    const char* name;
    int mode;
    bool phased;
    double a, b;
    bool curve;
  } cases[] = {{"radius", CircTool::kModeRadius, true, 0.5, 0, true},
               {"an ellipse with one radius 0", CircTool::kModeElliptic, true, 0.5, 0, false},
               {"an ellipse", CircTool::kModeElliptic, true, 0.5, 0.25, true},
               {"three points", CircTool::kMode3Pnt, true, 0.5, 0, true},
               {"no radius", CircTool::kModeDiameter, true, 0, 0.25, false},
               {"before the first click", CircTool::kModeRadius, false, 0.5, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the utility is made, because its constructor links the tool's mode to this
    // option.
    SetCut("CircMode", c.mode);
    CircCutUtil u;
    ASSERT_EQ(u.CircT()->Mode(), c.mode);
    Place(*u.CircT(), V3(1, 0, 0));
    if (!c.phased) u.CircT()->SetTagInt(CsTool::kPhase, 0);
    // The tool settled in its mode; then the radii as they stand.
    u.CircT()->Refresh();
    SetSize(*u.CircT(), 0, c.a);
    SetSize(*u.CircT(), 1, c.b);
    Curs curs;
    EXPECT_EQ(u.CalcCutCurs(curs), c.curve);
    if (!c.curve) {
      EXPECT_EQ(curs.curs.count, 0);
      continue;
    }
    ASSERT_EQ(curs.curs.count, 1);
    EXPECT_TRUE(curs.curs.items[0]->closed);
    // The curve's points lie on the circle or ellipse about (1, 0, 0).
    const double rb = c.mode == CircTool::kModeElliptic ? c.b : c.a;
    // Steps through the segments in turn while the position within them moves from start to end.
    // With four segments, k = 5 samples segment 1 at 5/16 of its range.
    for (int k = 0; k <= 16; ++k) {
      const BaseSegment<double>& s = *curs.curs.items[0]->segs.items[k % curs.curs.items[0]->segs.count];
      V3 p;
      s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * (k / 16.0));
      // Scaled by the radii, a point on the curve satisfies ex² + ey² = 1. A circle uses its one
      // radius for both axes.
      const double ex = (p.x - 1) / c.a, ey = p.y / rb;
      EXPECT_NEAR(ex * ex + ey * ey, 1, 1e-9);
      EXPECT_NEAR(p.z, 0, 1e-12);
    }
  }
}

// The frozen circle swept through the box and subtracted.
TEST_F(ArcCircCutTest, ACircleSubtractsItsFrozenOutline) {
  for (const int div : {2, 8}) {
    SCOPED_TRACE(div);
    SetCut("CutMode", CutUtil::kCutSub);
    SetCut("CurDiv", div);
    CircCutUtil u;
    Place(*u.CircT(), V3(0, 0, 0));
    SetSize(*u.CircT(), 0, 0.5);
    u.Dirty();
    u.Refresh();
    // A closed cut offers slice, subtract and intersect. The 2D and 3D flags are left out of this
    // check.
    EXPECT_EQ(Shown(u).substr(0, 3), "111");
    Curs frozen;
    ASSERT_TRUE(u.CalcCutCurs(frozen));
    // Frozen with the same division as the "CurDiv" option, so that this outline is the one Modify
    // cuts with.
    frozen.FreezeCurs(div);
    const double area = PolygonArea(Polylines(frozen)[0]);
    // The frozen outline must stay inside the circle of radius 0.5, whose area is about 0.785, and
    // exceed the inscribed square's 0.5.
    EXPECT_LT(area, std::numbers::pi * 0.25);
    EXPECT_GT(area, 0.5);
    BoxNode box(scene);
    u.Modify(box.wrap, 0, scene);
    const std::vector<Face> faces = box.Result();
    EXPECT_TRUE(EdgesOnceEachWay(faces));
    // The circle lies in the XY plane and the box is 2 high, so the hole takes away 2 * area. The
    // exact circle would not meet the 1e-9 tolerance.
    EXPECT_NEAR(EnclosedVolume(faces), 8 - 2 * area, 1e-9);
  }
}

TEST_F(ArcCircCutTest, ModesAndFixFollowTheOptions) {
  {
    ArcCutUtil arc;
    CircCutUtil circ;
    EXPECT_EQ(arc.ArcT()->Mode(), 1);  // the options' defaults
    EXPECT_EQ(circ.CircT()->Mode(), 0);
    for (BTool* t : {static_cast<BTool*>(arc.ArcT()), static_cast<BTool*>(circ.CircT())}) {
      bool fix = false;
      for (int i = 0; i < t->toolButtons.buttons.count; ++i)
        fix = fix || std::string(t->toolButtons.buttons.items[i]->label.Text()) == "FIX";
      EXPECT_TRUE(fix);
      // The tool's mode buttons, then the five cut buttons.
      EXPECT_GT(t->buttons.DefaultGrp()->count, 5);
    }
    arc.FocusOptTags();
    circ.FocusOptTags();
    // The button's position equals the mode number: item 2 must give "ArcMode" 2, and item 3 below
    // "CircMode" 3.
    Press(*arc.ArcT(), *arc.ArcT()->buttons.DefaultGrp()->items[2]);
    Press(*circ.CircT(), *circ.CircT()->buttons.DefaultGrp()->items[3]);
    g_opt->Refresh();
  }
  EXPECT_EQ(CutOptInt("ArcMode"), 2);
  EXPECT_EQ(CutOptInt("CircMode"), 3);
  // New utilities must start in the stored modes, which shows that the presses reached the options
  // and not just the first two tools.
  EXPECT_EQ(ArcCutUtil().ArcT()->Mode(), 2);
  EXPECT_EQ(CircCutUtil().CircT()->Mode(), 3);
}

TEST_F(ArcCircCutTest, PanelsInTheirOrderWithTheCurveDivisionOn) {
  struct Case {
    void (*declare)(NumPanel&);
    unsigned long long key;
    std::vector<std::string> tail;
  } cases[] = {
      {ArcCutUtil_DeclarePanel, ArcCutUtil::kCellSKey,
       {"Separator", "Bool ArcShowDim Show Dimension", "Bool ArcShowAng Show Angle"}},
      {CircCutUtil_DeclarePanel, CircCutUtil::kCellSKey, {"Separator", "Bool CircShowDim Show Dimension"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail.back());
    PathPanel panel;
    c.declare(panel);
    EXPECT_EQ(panel.calls.front(), "Group  Ucs 11");
    // Compared from the end, so the check does not depend on how many entries the sections before
    // it declare.
    EXPECT_EQ(std::vector<std::string>(panel.calls.end() - c.tail.size(), panel.calls.end()), c.tail);
    // The cutting section, then the tool's section.
    const auto cutting = std::find(panel.calls.begin(), panel.calls.end(), "Group  Cutting 11");
    ASSERT_NE(cutting, panel.calls.end());
    EXPECT_EQ(*(cutting + 4), "Group  Tool 01");
    // Made by key through the registry and owned here. The static_cast below relies on both keys
    // naming classes derived from CutUtil.
    std::unique_ptr<Cell> made(CreateByKey(c.key));
    auto& u = static_cast<CutUtil&>(*made);
    // Both utilities return false from IsLinear, so the division that sets how finely the curve is
    // frozen must be available.
    EXPECT_TRUE(panel.Enabled("Curve Division", *u.PanelM()));
    EXPECT_EQ(u.PanelM()->roots.count, 4);
  }
}

}  // namespace
