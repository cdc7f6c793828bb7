// The Round Corner tool: which corner a pick names, the corner zone's
// answers to picks, the tool's threshold and fields, the handle at the
// corner, the corners a build hands to the operation, and both round
// tools' panels; Round Edge's edge filter and the iso parameters it
// prepares.

#include "tools/nurbs/RoundCornTool.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/GeomPick.h"
#include "options/Opt.h"
#include "options/sets/RoundOpt.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/ValType.h"
#include "tools/nurbs/CornZone.h"
#include "tools/nurbs/NurbsTool_testutil.h"
#include "tools/nurbs/RoundEdgeTool.h"

namespace {

using V3 = Vec3<double>;
constexpr double kDeg = 0.017453292519943295;
constexpr double kUnset = GeomPick<double>::kUnsetT;

// Five selected elements, in this order: an open curve of two segments
// (0,0) (1,0) (1,1); an open polyline of five segments from (0,3) to (5,3);
// the closed square (10,0) (12,0) (12,2) (10,2); a one-segment line from
// (20,0) to (21,0); a bilinear patch over (30,0)-(31,1).
constexpr const char* kCornerLayer =
    "  points 19\n"
    "    p 0 0 0 0\n    p 1 0 0 0\n    p 1 1 0 0\n"
    "    p 0 3 0 0\n    p 1 3 0 0\n    p 2 3.5 0 0\n    p 3 3 0 0\n    p 4 3.5 0 0\n    p 5 3 0 0\n"
    "    p 10 0 0 0\n    p 12 0 0 0\n    p 12 2 0 0\n    p 10 2 0 0\n"
    "    p 20 0 0 0\n    p 21 0 0 0\n"
    "    p 30 0 0 0\n    p 30 1 0 0\n    p 31 0 0 0\n    p 31 1 0 0\n"
    "  polygons 5\n"
    "    poly \"CUR2\" \"Nurbs Curve\" 1 4 0 1 1 2 3\n"
    "      tag \"NKNT\" \"A  !!A  !!\"\n      tag \"NURB\" \"BBB\"\n      tag \"NWGT\" \"!!!!\"\n"
    "    poly \"CUR2\" \"Nurbs Curve\" 1 10 3 4 4 5 5 6 6 7 7 8 3\n"
    "      tag \"NKNT\" \"A  !!A  !!A  !!A  !!A  !!\"\n      tag \"NURB\" \"EBBBBB\"\n"
    "      tag \"NWGT\" \"!!!!!!!!!!\"\n"
    "    poly \"CUR2\" \"Nurbs Curve\" 1 8 9 10 10 11 11 12 12 9 3\n"
    "      tag \"NKNT\" \"A  !!A  !!A  !!A  !!\"\n      tag \"NURB\" \"DBBBB\"\n      tag \"NWGT\" \"!!!!!!!!\"\n"
    "    poly \"CUR2\" \"Nurbs Curve\" 1 2 13 14 3\n"
    "      tag \"NKNT\" \"A  !!\"\n      tag \"NURB\" \"AB\"\n      tag \"NWGT\" \"!!\"\n"
    "    poly \"QSUR\" \"Default\" 1 4 15 16 17 18 4\n"
    "      tag \"CHCK\" \"D\"\n      tag \"NKNT\" \"A  !!A  !!\"\n      tag \"NURB\" \"@BB\"\n      tag \"NWGT\" \"!!!!\"\n";
enum : int { kTwoSeg, kFiveSeg, kSquare, kOneSeg, kPatch };

// A curve of two segments meeting tangentially at (1,0,0): a line and a
// quadratic that leaves along x.
constexpr const char* kTangentLayer =
    "  points 4\n    p 0 0 0 0\n    p 1 0 0 0\n    p 2 0 0 0\n    p 2 1 0 0\n"
    "  polygons 1\n    poly \"CUR2\" \"Nurbs Curve\" 1 5 0 1 1 2 3 3\n"
    "      tag \"NKNT\" \"A  !!B   !!!\"\n      tag \"NURB\" \"BBC\"\n      tag \"NWGT\" \"!!!!!\"\n";

CurPick<double> Seg(int curve, int seg, double t = kUnset) { return CurPick<double>(curve, seg, -1, t); }

class CornerTest : public NurbsToolTest {
 protected:
  // The tool activated and built once on layer.
  void Start(const char* layer) {
    Layer(layer);
    ASSERT_EQ(Activate(&RoundCornTRActivate), ACTIVATE_OK);
    Build();
    ASSERT_NE(Plugin().tool.Obj(), nullptr);
  }
  RoundCornTRLwPlugin& Plugin() { return *static_cast<RoundCornTRLwPlugin*>(record.instance); }
  CornTool& Tool() { return *Plugin().tool; }
  const Nurbs<double>& N() { return *Plugin().nurbs; }
  Range<double> RangeOf(const EdgTopo& e) { return N().elements.items[e.elem]->CalcEdgRangeT(e); }
  // The parameter at fraction f of an edge's range.
  double At(int elem, int edg, double f) {
    const Range<double> r = RangeOf(EdgTopo{elem, 0, edg});
    return r.lo + f * (r.hi - r.lo);
  }
  RCornOpt& Opt() { return *LwPluginOpt<RCornOpt>("RoundCorn"); }
  void SetThreshold(double a) { ASSERT_EQ(SetRoundCornTR(nullptr, kRoundCornCtlAngle, &a), 2); }
  // A pick added through the tool's stroke, as a click would.
  void Pick(const GeomPick<double>& p) {
    Container<GeomPick<double>> picks;
    picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity, p.Clone(), 1);
    Tool().strokeMode = ZoneStroke_Undecided;
    Tool().ProcessingPicksToZones(picks);
    Tool().strokeMode = ZoneStroke_Idle;
  }
  int ZoneCount() {
    int n = 0;
    for (int i = 0; i < Tool().zones.count; ++i) n += Tool().zones.items[i] != nullptr;
    return n;
  }
  CornZone& Zone0() { return *dynamic_cast<CornZone*>(Tool().zones.items[0]); }
};

// ------------------------------------------------------ the corner of a pick

TEST_F(CornerTest, CalcEtpRangeTNamesTheCornerOfEachPick) {
  Start(kCornerLayer);
  ASSERT_EQ(N().elements.count, 5);
  ASSERT_GE(N().elements.items[kPatch]->Type(), ElemType_BezierSurface);
  // How an expected range lies on its edge: whole, first half, second half.
  enum Part { kWhole, kFirst, kSecond };
  struct Case {
    const char* what;
    int elem, edg;
    double f;  // fraction of the picked edge; < 0: no parameter; > 1: outside
    bool found;
    int a, b;  // edges of the corner (in the same element)
    Part pa, pb;
  } cases[] = {
      {"two segments, first, near the start", kTwoSeg, 0, 0.1, true, 0, 1, kWhole, kWhole},
      {"two segments, second, near the end", kTwoSeg, 1, 0.9, true, 0, 1, kWhole, kWhole},
      {"two segments, no parameter", kTwoSeg, 1, -1, true, 0, 1, kWhole, kWhole},
      {"five segments, first, near the curve's start", kFiveSeg, 0, 0.05, true, 0, 1, kWhole, kFirst},
      {"five segments, last, near the curve's end", kFiveSeg, 4, 0.95, true, 3, 4, kSecond, kWhole},
      {"five segments, inner, near its start", kFiveSeg, 2, 0.2, true, 1, 2, kSecond, kFirst},
      {"five segments, inner, near its end", kFiveSeg, 2, 0.8, true, 2, 3, kSecond, kFirst},
      {"square, first half of edge 0", kSquare, 0, 0.25, true, 3, 0, kSecond, kFirst},
      {"square, second half of edge 0", kSquare, 0, 0.75, true, 0, 1, kSecond, kFirst},
      {"square, exactly the middle", kSquare, 1, 0.5, true, 0, 1, kSecond, kFirst},
      {"square, second half of the last edge", kSquare, 3, 0.75, true, 3, 0, kSecond, kFirst},
      {"square, no parameter", kSquare, 2, -1, true, 1, 2, kSecond, kFirst},
      {"square, parameter past the edge", kSquare, 2, 1.5, false, 0, 0, kWhole, kWhole},
      {"one segment", kOneSeg, 0, 0.2, false, 0, 0, kWhole, kWhole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double t = c.f < 0 ? kUnset : At(c.elem, c.edg, c.f);
    EdgTopo a = CornZone::kNoEdg, b = CornZone::kNoEdg;
    Range<double> ra = CornZone::kEmpty, rb = CornZone::kEmpty;
    ASSERT_EQ(CornZone::CalcEtpRangeT(N(), a, b, ra, rb, Seg(c.elem, c.edg, t)), c.found);
    if (!c.found) continue;
    EXPECT_EQ(a, (EdgTopo{c.elem, 0, c.a}));
    EXPECT_EQ(b, (EdgTopo{c.elem, 0, c.b}));
    const auto expect = [&](const Range<double>& got, int edg, Part part) {
      const Range<double> r = RangeOf(EdgTopo{c.elem, 0, edg});
      const double mid = (r.lo + r.hi) / 2;
      EXPECT_DOUBLE_EQ(got.lo, part == kSecond ? mid : r.lo);
      EXPECT_DOUBLE_EQ(got.hi, part == kFirst ? mid : r.hi);
    };
    expect(ra, c.a, c.pa);
    expect(rb, c.b, c.pb);
  }
  // A Bezier or NURBS surface's edge is never a corner.
  EdgTopo a, b;
  Range<double> ra, rb;
  EXPECT_FALSE(CornZone::CalcEtpRangeT(N(), a, b, ra, rb, ESurPick<double>(kPatch, 0, 0, -1, 0.5)));
  // A pick on an element the NURBS does not hold, or with NaN.
  EXPECT_FALSE(CornZone::CalcEtpRangeT(N(), a, b, ra, rb, Seg(9, 0, 0.1)));
  EXPECT_FALSE(CornZone::CalcEtpRangeT(N(), a, b, ra, rb, Seg(kSquare, 7, 0.1)));
  EXPECT_FALSE(
      CornZone::CalcEtpRangeT(N(), a, b, ra, rb, Seg(kSquare, 0, std::numeric_limits<double>::quiet_NaN())));
}

// ---------------------------------------------------------- the zone's answers

TEST_F(CornerTest, ZoneClaimsPicksWithinItsRangesOnly) {
  Start(kCornerLayer);
  Pick(Seg(kSquare, 0, At(kSquare, 0, 0.25)));  // the corner at (10,0): edges 3 and 0
  ASSERT_EQ(ZoneCount(), 1);
  CornZone& z = Zone0();
  e_Bool verdict = -1;
  struct Case {
    const char* what;
    int edg;
    double f;
    int usability;  // 0 on this corner, 2 another corner free, 3 none
  } cases[] = {
      {"edge 0, inside", 0, 0.1, PickUsability_InZone},
      {"edge 0, its start", 0, 0.0, PickUsability_InZone},
      {"edge 0, its middle (the bound)", 0, 0.5, PickUsability_InZone},
      {"edge 0, past the middle", 0, 0.6, PickUsability_Free},
      {"edge 3, second half", 3, 0.9, PickUsability_InZone},
      {"edge 3, its middle (the bound)", 3, 0.5, PickUsability_InZone},
      {"edge 3, first half", 3, 0.2, PickUsability_Free},
      {"edge 1, another corner", 1, 0.2, PickUsability_Free},
      {"edge 0, outside the edge", 0, 1.5, PickUsability_Unusable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CurPick<double> p = Seg(kSquare, c.edg, At(kSquare, c.edg, c.f));
    EXPECT_EQ(z.CalcPickUsability(p, verdict), c.usability);
    EXPECT_EQ(z.IsUsedPick(p), c.usability == PickUsability_InZone);
    EXPECT_EQ(z.RemPick(p), c.usability == PickUsability_InZone ? 0 : -1);
  }
  // Without a parameter a pick stands at its edge's start.
  EXPECT_TRUE(z.IsUsedPick(Seg(kSquare, 0)));
  EXPECT_FALSE(z.IsUsedPick(Seg(kSquare, 3)));
  // A corner takes no room in the zones' box.
  VectorArray<Vec3<double>, double> cps;
  EXPECT_FALSE(z.ExportCP(cps));
  EXPECT_EQ(cps.count, 0);
  // A second click on the same corner, from the other side, removes it.
  Pick(Seg(kSquare, 3, At(kSquare, 3, 0.8)));
  EXPECT_EQ(ZoneCount(), 0);
}

// ------------------------------------------------------------- the tool

TEST_F(CornerTest, TangentJointsAreRefusedAndRightAnglesTaken) {
  Start(kTangentLayer);
  Pick(Seg(0, 0, At(0, 0, 0.9)));
  EXPECT_EQ(ZoneCount(), 0);
  record.end(record.instance, 0);
  Start(kCornerLayer);
  Pick(Seg(kTwoSeg, 0, At(kTwoSeg, 0, 0.9)));
  ASSERT_EQ(ZoneCount(), 1);
  EXPECT_NEAR(Zone0().TurnAngle(), 90 * kDeg, 1e-9);
}

TEST_F(CornerTest, RaisingTheThresholdDropsZonesForGood) {
  Start(kCornerLayer);
  // The corners of the five-segment polyline turn by about 26.6 and 53.1
  // degrees; the square's by 90.
  Pick(Seg(kFiveSeg, 0));
  Pick(Seg(kFiveSeg, 2, At(kFiveSeg, 2, 0.2)));
  Pick(Seg(kSquare, 1, At(kSquare, 1, 0.2)));
  ASSERT_EQ(ZoneCount(), 3);
  SetThreshold(30 * kDeg);
  Build();
  ASSERT_EQ(ZoneCount(), 2);
  for (int i = 0; i < Tool().zones.count; ++i)
    if (auto* z = dynamic_cast<CornZone*>(Tool().zones.items[i])) {
      EXPECT_GT(z->TurnAngle(), 30 * kDeg);
    }
  SetThreshold(90 * kDeg);  // not strictly above: the square's corner goes too
  Build();
  EXPECT_EQ(ZoneCount(), 0);
  SetThreshold(0);
  Build();
  EXPECT_EQ(ZoneCount(), 0);
  // At 90 degrees a right angle makes no zone; just below it does.
  SetThreshold(90 * kDeg);
  Pick(Seg(kSquare, 3, At(kSquare, 3, 0.2)));
  EXPECT_EQ(ZoneCount(), 0);
  SetThreshold(89.9 * kDeg);
  Pick(Seg(kSquare, 3, At(kSquare, 3, 0.2)));
  EXPECT_EQ(ZoneCount(), 1);
}

TEST(CornToolFields, AllocTagsCompletesTheListOnly) {
  struct Probe : CornTool {
    using CornTool::tags;
  };
  for (int keep : {0, 6, 7}) {
    SCOPED_TRACE(keep);
    Probe p;
    while (p.TagCount() > keep) p.tags.DeleteLast();
    p.AllocTags();
    EXPECT_EQ(p.TagCount(), 7);
    EXPECT_EQ(p.FindTag("DistValType"), CornTool::kDistValType);
    EXPECT_EQ(p.FindTag("AngleThresh"), EditTool::kAngleThresh);
    p.AllocTags();
    EXPECT_EQ(p.TagCount(), 7);
  }
  CornTool t;
  EXPECT_EQ(t.PickMask(), 0x4410);
  EXPECT_EQ(t.PickMaskCtrl(), 0x1080);
}

TEST_F(CornerTest, HandleSitsAtTheCornerAndNeverDragsBelowZero) {
  Start(kCornerLayer);
  auto* vt = dynamic_cast<ValType*>(Tool().DistValTypeTag().GetM());
  ASSERT_NE(vt, nullptr);
  EXPECT_EQ(vt->Type(), ValType::kDistance);
  EXPECT_EQ(vt->Adjust(), 0);
  EXPECT_EQ(vt->Range(), 1);
  Pick(Seg(kSquare, 1, At(kSquare, 1, 0.9)));  // the corner at (12,2)
  ASSERT_EQ(ZoneCount(), 1);
  ASSERT_EQ(funcs.count(record.instance, nullptr), 1);
  ASSERT_NE(Zone0().hnd.Obj(), nullptr);
  EXPECT_NEAR((Zone0().hnd->pos - V3(12, 2, 0)).Len(), 0, 1e-12);
  // A drag from the handle towards the inside and far past it.
  Down(12, 2);
  Adjust(11.7, 2);
  const double dragged = Zone0().CornVal();
  EXPECT_NEAR(dragged, 0.3, 1e-9);
  // Dragged the other way far past the corner: held at 0.
  Adjust(30, 2);
  EXPECT_EQ(Zone0().CornVal(), 0.0);
  Adjust(11, 2);
  EXPECT_NEAR(Zone0().CornVal(), 1.0, 1e-9);
}

// ------------------------------------------------------------- the build

TEST_F(CornerTest, NoZoneLeavesTheLayerAlone) {
  Start(kCornerLayer);
  Build();
  EXPECT_EQ(Plugin().result.Obj(), nullptr);
  EXPECT_EQ(CurvePoints().size(), 4u);
  ASSERT_EQ(Polygons(lwcode::kCUR2)[2].size(), 8u);
  EXPECT_EQ(Polygons(lwcode::kCUR2)[2][0], (std::array<double, 3>{10, 0, 0}));
}

TEST_F(CornerTest, CornersGoOutSortedWhateverThePickOrder) {
  Start(kCornerLayer);
  // The square's corners at (12,2) (start of edge 2) and at (12,0) (start
  // of edge 1), picked in that order, with their own values.
  Pick(Seg(kSquare, 1, At(kSquare, 1, 0.9)));
  Pick(Seg(kSquare, 0, At(kSquare, 0, 0.9)));
  ASSERT_EQ(ZoneCount(), 2);
  *dynamic_cast<CornZone*>(Tool().zones.items[0])->hnd->value.ValueP() = 0.3;
  *dynamic_cast<CornZone*>(Tool().zones.items[1])->hnd->value.ValueP() = 0.2;
  Pt0ParamSel<double> sel;
  Tool().ExportCorners(sel);
  ASSERT_EQ(sel.list.count, 2);
  EXPECT_EQ(sel.list.items[0].point, 1);
  EXPECT_DOUBLE_EQ(sel.list.items[0].value, 0.2);
  EXPECT_EQ(sel.list.items[1].point, 2);
  EXPECT_DOUBLE_EQ(sel.list.items[1].value, 0.3);
  for (const PtParam<double>& r : {sel.list.items[0], sel.list.items[1]}) {
    EXPECT_EQ(r.element, kSquare);
    EXPECT_EQ(r.island, 0);
    EXPECT_EQ(r.aux, 0);
  }
  // The build rounds both: the square's corners at (12,0) and (12,2) go,
  // each fillet's ends keep the radius from the corner along both legs.
  const int mode = 0;
  ASSERT_EQ(SetRoundCornTR(nullptr, kRoundCornCtlMode, const_cast<int*>(&mode)), 2);
  Build();
  ASSERT_NE(Plugin().result.Obj(), nullptr);
  const auto curves = CurvePoints();
  std::vector<std::array<double, 3>> square;
  for (const auto& c : curves)
    if (!c.empty() && c[0][0] >= 9) square = c;
  ASSERT_FALSE(square.empty());
  const auto has = [&](double x, double y) {
    for (const auto& p : square)
      if (std::fabs(p[0] - x) < 1e-9 && std::fabs(p[1] - y) < 1e-9) return true;
    return false;
  };
  EXPECT_FALSE(has(12, 0));
  EXPECT_FALSE(has(12, 2));
  EXPECT_TRUE(has(11.8, 0));
  EXPECT_TRUE(has(12, 0.2));
  EXPECT_TRUE(has(12, 1.7));
  EXPECT_TRUE(has(11.7, 2));
  EXPECT_TRUE(has(10, 0));
}

// ------------------------------------------------------------- the panels

struct PanelIds {
  const char* tool;
  SketchActivateFn activate;
  void* (*get)(void*, unsigned long);
  int (*set)(void*, unsigned long, void*);
  unsigned long angle, mode, blend, radius, limits, showHnd, showDim;
};
const PanelIds kPanels[] = {
    {"Round Corner", &RoundCornTRActivate, &GetRoundCornTR, &SetRoundCornTR, kRoundCornCtlAngle, kRoundCornCtlMode,
     kRoundCornCtlBlend, kRoundCornCtlRadius, kRoundCornCtlLimits, kRoundCornCtlShowHnd, kRoundCornCtlShowDim},
    {"Round Edge", &RoundEdgeTRActivate, &GetRoundEdgeTR, &SetRoundEdgeTR, kRoundEdgeCtlAngle, kRoundEdgeCtlMode,
     kRoundEdgeCtlBlend, kRoundEdgeCtlRadius, kRoundEdgeCtlLimits, kRoundEdgeCtlShowHnd, kRoundEdgeCtlShowDim},
};

class RoundPanelTest : public NurbsToolTest {
 protected:
  int SetD(const PanelIds& p, unsigned long cid, double v) { return p.set(nullptr, cid, &v); }
  int SetI(const PanelIds& p, unsigned long cid, int v) { return p.set(nullptr, cid, &v); }
  const int* GetI(const PanelIds& p, unsigned long cid) { return static_cast<const int*>(p.get(nullptr, cid)); }
  const double* GetD(const PanelIds& p, unsigned long cid) {
    return static_cast<const double*>(p.get(nullptr, cid));
  }
};

TEST_F(RoundPanelTest, EntriesAreWrappedClampedOrShownByTheirSwitches) {
  for (const PanelIds& p : kPanels) {
    SCOPED_TRACE(p.tool);
    Layer(kCornerLayer);
    ASSERT_EQ(Activate(p.activate), ACTIVATE_OK);
    // Before the first build there is no tool: the radius has no value
    // and an entry is ignored.
    EXPECT_EQ(p.get(nullptr, p.radius), nullptr);
    EXPECT_EQ(SetD(p, p.radius, 0.5), 2);
    EXPECT_EQ(p.get(nullptr, p.radius), nullptr);
    struct Choice {
      unsigned long cid;
      int in, stored;
    } choices[] = {{p.mode, -1, 2}, {p.mode, 3, 0}, {p.mode, 1, 1}, {p.limits, -1, 1}, {p.limits, 2, 0}};
    for (const Choice& c : choices) {
      EXPECT_EQ(SetI(p, c.cid, c.in), 2);
      ASSERT_NE(GetI(p, c.cid), nullptr);
      EXPECT_EQ(*GetI(p, c.cid), c.stored) << c.in;
    }
    // "Blend Scale" is stored in any mode but shown only in blend mode.
    EXPECT_EQ(SetD(p, p.blend, 0.4), 2);
    EXPECT_EQ(GetD(p, p.blend), nullptr);
    SetI(p, p.mode, 2);
    ASSERT_NE(GetD(p, p.blend), nullptr);
    EXPECT_DOUBLE_EQ(*GetD(p, p.blend), 0.4);
    // A negative threshold is stored as 0.
    EXPECT_EQ(SetD(p, p.angle, -0.3), 2);
    EXPECT_DOUBLE_EQ(*GetD(p, p.angle), 0.0);
    // "Show Dimension" only with "Show Handles".
    SetI(p, p.showHnd, 0);
    EXPECT_EQ(p.get(nullptr, p.showDim), nullptr);
    SetI(p, p.showHnd, 1);
    EXPECT_NE(p.get(nullptr, p.showDim), nullptr);
    // Null, NaN and infinite entries are refused and change nothing.
    EXPECT_EQ(p.set(nullptr, p.angle, nullptr), 0);
    EXPECT_EQ(SetD(p, p.angle, std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(SetD(p, p.blend, std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(SetD(p, p.radius, std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_DOUBLE_EQ(*GetD(p, p.angle), 0.0);
    EXPECT_EQ(SetI(p, 0x8fff, 1), 0);
    EXPECT_EQ(p.get(nullptr, 0x8fff), nullptr);
    // An accepted entry asks for a build (the second build finds the new
    // tool refreshed).
    Build();
    Build();
    EXPECT_EQ(Test(), 0);
    EXPECT_EQ(SetD(p, p.angle, 0.5 * kDeg), 2);
    EXPECT_EQ(Test(), 1);
    record.end(record.instance, 0);
  }
}

TEST_F(CornerTest, NegativeRadiusSetsEveryZoneToZero) {
  Start(kCornerLayer);
  Pick(Seg(kSquare, 1, At(kSquare, 1, 0.9)));
  Pick(Seg(kSquare, 0, At(kSquare, 0, 0.9)));
  ASSERT_EQ(ZoneCount(), 2);
  double v = 0.4;
  ASSERT_EQ(SetRoundCornTR(nullptr, kRoundCornCtlRadius, &v), 2);
  ASSERT_NE(GetRoundCornTR(nullptr, kRoundCornCtlRadius), nullptr);
  EXPECT_DOUBLE_EQ(*static_cast<double*>(GetRoundCornTR(nullptr, kRoundCornCtlRadius)), 0.4);
  v = -1;
  ASSERT_EQ(SetRoundCornTR(nullptr, kRoundCornCtlRadius, &v), 2);
  for (int i = 0; i < Tool().zones.count; ++i) EXPECT_DOUBLE_EQ(dynamic_cast<CornZone*>(Tool().zones.items[i])->CornVal(), 0.0);
}

// ------------------------------------------------------------ Round Edge

constexpr const char* kPatchTags =
    "      tag \"CHCK\" \"D\"\n      tag \"NKNT\" \"A  !!A  !!\"\n      tag \"NURB\" \"@BB\"\n      tag \"NWGT\" \"!!!!\"\n";

// Bilinear patches, each as its four points in the host's grid order
// (u0v0, u0v1, u1v0, u1v1) with its selection flag, on points of their own
// index (the point x + 2y + 4z of the unit cube for a cube face).
std::string Patches(const std::vector<std::array<V3, 4>>& faces, const std::vector<int>& selected,
                    const std::vector<V3>& points) {
  std::string out = "  points " + std::to_string(points.size()) + "\n";
  char line[128];
  for (const V3& q : points) {
    std::snprintf(line, sizeof line, "    p %g %g %g 0\n", q.x, q.y, q.z);
    out += line;
  }
  out += "  polygons " + std::to_string(faces.size()) + "\n";
  for (size_t f = 0; f < faces.size(); ++f) {
    out += "    poly \"QSUR\" \"Default\" " + std::to_string(selected[f]) + " 4";
    for (const V3& q : faces[f])
      for (size_t k = 0; k < points.size(); ++k)
        if ((points[k] - q).Len() < 1e-12) out += " " + std::to_string(k);
    out += " 4\n";
    out += kPatchTags;
  }
  return out;
}

// The unit cube's six faces facing out; sel picks the selected ones.
std::string Cube(const std::vector<int>& sel) {
  std::vector<V3> pts;
  for (int p = 0; p < 8; ++p) pts.push_back(V3(p & 1, p >> 1 & 1, p >> 2 & 1));
  const int faces[6][4] = {{0, 1, 2, 3}, {4, 6, 5, 7}, {0, 4, 1, 5}, {2, 3, 6, 7}, {0, 2, 4, 6}, {1, 5, 3, 7}};
  std::vector<std::array<V3, 4>> fs;
  for (const auto& f : faces) fs.push_back({pts[f[0]], pts[f[1]], pts[f[2]], pts[f[3]]});
  return Patches(fs, sel, pts);
}

class RoundEdgeTest : public NurbsToolTest {
 protected:
  void Start(const std::string& layer, double threshold) {
    Layer(layer);
    ASSERT_EQ(Activate(&RoundEdgeTRActivate), ACTIVATE_OK);
    ASSERT_EQ(SetRoundEdgeTR(nullptr, kRoundEdgeCtlAngle, &threshold), 2);
    Build();
    ASSERT_NE(Plugin().tool.Obj(), nullptr);
  }
  RoundEdgeTRLwPlugin& Plugin() { return *static_cast<RoundEdgeTRLwPlugin*>(record.instance); }
  // The pick on the edge of some element from a to b (either way round).
  ESurPick<double> EdgePick(const V3& a, const V3& b) {
    const Nurbs<double>& n = *Plugin().nurbs;
    for (int k = 0; k < n.elements.count; ++k) {
      const Element<double>* el = n.elements.items[k];
      if (!el) continue;
      for (int e = 0; e < el->EdgCount(0); ++e) {
        const V3 s = n.points.pnt[n.EdgStartPnt(EdgTopo{k, 0, e})].pos;
        const V3 t = n.points.pnt[n.EdgEndPnt(EdgTopo{k, 0, e})].pos;
        if (((s - a).Len() < 1e-9 && (t - b).Len() < 1e-9) || ((s - b).Len() < 1e-9 && (t - a).Len() < 1e-9))
          return ESurPick<double>(k, 0, e, -1, el->CalcEdgRangeT(EdgTopo{k, 0, e}).lo);
      }
    }
    ADD_FAILURE() << "no such edge";
    return ESurPick<double>();
  }
  int Zones(const ESurPick<double>& p) {
    Container<GeomPick<double>> picks;
    picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity, p.Clone(), 1);
    Plugin().tool->strokeMode = ZoneStroke_Undecided;
    Plugin().tool->ProcessingPicksToZones(picks);
    Plugin().tool->strokeMode = ZoneStroke_Idle;
    int n = 0;
    for (int i = 0; i < Plugin().tool->zones.count; ++i) n += Plugin().tool->zones.items[i] != nullptr;
    return n;
  }
};

TEST_F(RoundEdgeTest, CoplanarNeighboursAreRefusedAtOneDegree) {
  const std::vector<V3> pts = {V3(0, 0, 0), V3(0, 1, 0), V3(1, 0, 0), V3(1, 1, 0), V3(2, 0, 0), V3(2, 1, 0)};
  Start(Patches({{pts[0], pts[1], pts[2], pts[3]}, {pts[2], pts[3], pts[4], pts[5]}}, {1, 1}, pts), kDeg);
  EXPECT_EQ(Zones(EdgePick(V3(1, 0, 0), V3(1, 1, 0))), 0);
  Build();
  EXPECT_EQ(Plugin().result.Obj(), nullptr);
}

TEST_F(RoundEdgeTest, ABoxEdgeIsTakenAtEveryThresholdUpToARightAngle) {
  for (double deg : {0.0, 1.0, 45.0, 89.0, 90.0}) {
    SCOPED_TRACE(deg);
    Start(Cube({1, 1, 1, 1, 1, 1}), deg * kDeg);
    EXPECT_EQ(Zones(EdgePick(V3(0, 0, 0), V3(1, 0, 0))), 1);
    record.end(record.instance, 0);
  }
  Start(Cube({1, 1, 1, 1, 1, 1}), 91 * kDeg);
  EXPECT_EQ(Zones(EdgePick(V3(0, 0, 0), V3(1, 0, 0))), 0);
}

TEST_F(RoundEdgeTest, AnOpenEdgeIsRefusedAndAPickedEdgeIsRounded) {
  // Only the bottom and the front are read: the front's upper edge is
  // open.
  Start(Cube({1, 0, 1, 0, 0, 0}), kDeg);
  EXPECT_EQ(Zones(EdgePick(V3(0, 0, 1), V3(1, 0, 1))), 0);
  ASSERT_EQ(Zones(EdgePick(V3(0, 0, 0), V3(1, 0, 0))), 1);
  const int fillet = 0;
  ASSERT_EQ(SetRoundEdgeTR(nullptr, kRoundEdgeCtlMode, const_cast<int*>(&fillet)), 2);
  double r = 0.25;
  ASSERT_EQ(SetRoundEdgeTR(nullptr, kRoundEdgeCtlRadius, &r), 2);
  Build();
  ASSERT_NE(Plugin().result.Obj(), nullptr);
  // The four faces not read stay as they were; the bottom and the front
  // are trimmed 0.25 back from the edge and a strip joins them: every
  // point of the strip's control net lies on the band between the two
  // trim lines, none at the old edge.
  const auto patches = Polygons(lwcode::kQSUR);
  ASSERT_GE(patches.size(), 7u);
  int onTrimBottom = 0, onTrimFront = 0;
  for (const auto& p : patches)
    for (const auto& q : p) {
      EXPECT_FALSE(std::fabs(q[1]) < 1e-9 && std::fabs(q[2]) < 1e-9 && q[0] > 1e-9 && q[0] < 1 - 1e-9);
      onTrimBottom += std::fabs(q[1] - 0.25) < 1e-9 && std::fabs(q[2]) < 1e-9;
      onTrimFront += std::fabs(q[1]) < 1e-9 && std::fabs(q[2] - 0.25) < 1e-9;
    }
  EXPECT_GE(onTrimBottom, 4);  // the trimmed bottom's edge and the strip's, both ends
  EXPECT_GE(onTrimFront, 4);
  // The other panel ids of Round Edge: its own switches, and "Limits"
  // served with no control.
  const int off = 0;
  EXPECT_EQ(SetRoundEdgeTR(nullptr, kRoundEdgeCtlNurbTopo, const_cast<int*>(&off)), 2);
  EXPECT_EQ(*static_cast<int*>(GetRoundEdgeTR(nullptr, kRoundEdgeCtlNurbTopo)), 0);
  EXPECT_EQ(SetRoundEdgeTR(nullptr, kRoundEdgeCtlShowIso, const_cast<int*>(&off)), 2);
  EXPECT_EQ(*static_cast<int*>(GetRoundEdgeTR(nullptr, kRoundEdgeCtlShowIso)), 0);
  EXPECT_EQ(SetRoundEdgeTR(nullptr, kRoundEdgeCtlSelectAll, const_cast<int*>(&off)), 0);
}

}  // namespace
