// The Refine and Refine Edge tools: their panels, the refine tool's fields,
// modes and zones, knots placed and removed by picks, the work order the
// zones export, and builds over the headless host that add knots without
// moving the curve.

#include "tools/nurbs/RefineTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/nurbs/NurbsGridObjects_test.h"
#include "geometry/nurbs/RefineNurbs.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/GridSurface.h"
#include "modeler/XPanels.h"
#include "options/Opt.h"
#include "options/sets/tools/nurbs/RefineOpt.h"
#include "tools/framework/But.h"
#include "tools/framework/LwScene.h"
#include "tools/nurbs/NurbsTool_testutil.h"

namespace {

using V3 = Vec3<double>;
constexpr double kDeg = 0.017453292519943295;

// The quarter-circle cubic of (1,0,0) (1,0.55,0) (0.55,1,0) (0,1,0),
// selected; its middle is (0.70625, 0.70625, 0).
constexpr const char* kQuarterCubic =
    "  points 4\n    p 1 0 0 0\n    p 1 0.55 0 0\n    p 0.55 1 0 0\n    p 0 1 0 0\n"
    "  polygons 1\n    poly \"CUR2\" \"Nurbs Curve\" 1 4 0 1 2 3 3\n"
    "      tag \"NURB\" \"AD\"\n      tag \"NKNT\" \"C    !!!!\"\n      tag \"NWGT\" \"!!!!\"\n";
constexpr double kMid = 0.70625;

RefineOpt& Opt() { return *LwPluginOpt<RefineOpt>("Refine"); }
double OptDbl(int field) {
  return static_cast<const DblCell*>(static_cast<const Tag*>(Opt().TagAt(field))->Get())->value;
}
int OptInt(int field) { return TagIntOf(Opt().TagAt(field)); }

// The first segment of element i of n.
const BaseSegment<double>& Seg(const Nurbs<double>& n, int i) {
  return *n.elements.items[i]->EdgSeg(EdgTopo{i, 0, 0});
}

// ------------------------------------------------------------ the panels

class RefinePanelTest : public NurbsToolTest {
 protected:
  int SetD(st_LWXPanelSetFunc* set, unsigned long cid, double v) { return set(record.instance, cid, &v); }
  int SetI(st_LWXPanelSetFunc* set, unsigned long cid, int v) { return set(record.instance, cid, &v); }
  EdgeRefineLwPlugin& Edge() { return *static_cast<EdgeRefineLwPlugin*>(record.instance); }
};

TEST_F(RefinePanelTest, EntriesAreClampedAndBadValuesRefused) {
  Layer(kQuarterCubic);
  ASSERT_EQ(Activate(&RefineActivate), ACTIVATE_OK);
  struct Case {
    unsigned long cid;
    int field;
    double set;
    int answer;
    double stored;
  } cases[] = {
      {kRefineCtlAngle, RefineOpt::kAngle, 0, XPSET_REDRAW, kDeg},
      {kRefineCtlAngle, RefineOpt::kAngle, kDeg, XPSET_REDRAW, kDeg},
      {kRefineCtlAngle, RefineOpt::kAngle, 30 * kDeg, XPSET_REDRAW, 30 * kDeg},
      {kRefineCtlAngle, RefineOpt::kAngle, 200 * kDeg, XPSET_REDRAW, 3.141592653589793},
      {kRefineCtlAngle, RefineOpt::kAngle, NAN, XPSET_NOTHING, 3.141592653589793},
      {kRefineCtlAngle, RefineOpt::kAngle, INFINITY, XPSET_NOTHING, 3.141592653589793},
      {kRefineCtlRatio, RefineOpt::kRatio, -0.5, XPSET_REDRAW, 0},
      {kRefineCtlRatio, RefineOpt::kRatio, 1.5, XPSET_REDRAW, 1},
      {kRefineCtlRatio, RefineOpt::kRatio, 0.25, XPSET_REDRAW, 0.25},
      {kRefineCtlRatio, RefineOpt::kRatio, NAN, XPSET_NOTHING, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.cid << std::dec << " = " << c.set);
    EXPECT_EQ(SetD(&SetRefine, c.cid, c.set), c.answer);
    EXPECT_EQ(OptDbl(c.field), c.stored);
    ASSERT_NE(GetRefine(record.instance, c.cid), nullptr);
    EXPECT_EQ(*static_cast<double*>(GetRefine(record.instance, c.cid)), c.stored);
  }
  EXPECT_EQ(SetRefine(record.instance, kRefineCtlAngle, nullptr), XPSET_NOTHING);
}

// The level buttons write "Angle" and nothing else, in the Refine panel and
// in the Refine Edge panel whatever its mode.
TEST_F(RefinePanelTest, LevelButtonsWriteOnlyTheAngle) {
  Layer(kQuarterCubic);
  ASSERT_EQ(Activate(&EdgeRefineActivate), ACTIVATE_OK);
  Build();
  struct Case {
    void (*button)(st_LWXPanel*, int);
    int mode;
    double angle;
  } cases[] = {
      {&Btn_RefineSetLevelLow, 0, 45 * kDeg},         {&Btn_RefineSetLevelMedium, 1, 15 * kDeg},
      {&Btn_RefineSetLevelHigh, 0, 10 * kDeg},        {&Btn_EdgRefineSetLevelLow, 1, 45 * kDeg},
      {&Btn_EdgRefineSetLevelMedium, 0, 15 * kDeg},   {&Btn_EdgRefineSetLevelHigh, 1, 10 * kDeg},
  };
  SetD(&SetRefine, kRefineCtlRatio, 0.3);
  SetI(&SetRefine, kRefineCtlShowIso, 1);
  SetI(&SetRefine, kRefineCtlShowCp, 1);
  SetI(&SetRefine, kRefineCtlShowKnotVal, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    SetI(&SetEdgeRefine, kEdgeRefineCtlMode, c.mode);
    Build();
    ASSERT_EQ(Test(), TOOLTEST_NOTHING);
    c.button(nullptr, 0);
    EXPECT_NEAR(OptDbl(RefineOpt::kAngle), c.angle, 1e-15);
    EXPECT_EQ(Test(), TOOLTEST_UPDATE);
    EXPECT_EQ(OptDbl(RefineOpt::kRatio), 0.3);
    EXPECT_EQ(OptInt(RefineOpt::kMode), c.mode);
    EXPECT_EQ(OptInt(RefineOpt::kShowIso), 1);
    EXPECT_EQ(OptInt(RefineOpt::kShowCp), 1);
    EXPECT_EQ(OptInt(RefineOpt::kShowKnotVal), 0);
  }
}

TEST_F(RefinePanelTest, NormalizeKnotsHasNoValueAndAsksForNoBuild) {
  Layer(kQuarterCubic);
  ASSERT_EQ(Activate(&RefineActivate), ACTIVATE_OK);
  Build();
  Build();
  ASSERT_EQ(Test(), TOOLTEST_NOTHING);
  EXPECT_EQ(GetRefine(record.instance, kRefineCtlNormalize), nullptr);
  EXPECT_EQ(SetI(&SetRefine, kRefineCtlNormalize, 1), XPSET_NOTHING);
  EXPECT_EQ(Test(), TOOLTEST_NOTHING);
  for (unsigned long cid : {0x8002ul, 0x8003ul, 0x8004ul, 0x8006ul, 0x840eul}) {
    EXPECT_EQ(GetRefine(record.instance, cid), nullptr);
    EXPECT_EQ(SetI(&SetRefine, cid, 1), XPSET_NOTHING);
  }
  EXPECT_EQ(SetI(&SetRefine, kRefineCtlShowCp, 1), XPSET_REDRAW);
  EXPECT_EQ(*static_cast<int*>(GetRefine(record.instance, kRefineCtlShowCp)), 1);
}

TEST_F(RefinePanelTest, RefinePanelLayout) {
  ASSERT_EQ(Activate(&RefineActivate), ACTIVATE_OK);
  modeler::XPanelRecord* p = host.XPanelService().Find(funcs.panel(record.instance));
  ASSERT_NE(p, nullptr);
  const std::vector<std::string> labels = {"Max Angle",         "Uniform Ratio",  "Set Low",
                                           "Set Medium",        "Set High",       "Normalize Knot(s)",
                                           "Show Iso Poins",    "Show Control Points", "Show Knot Values"};
  ASSERT_EQ(p->controls.size(), labels.size());
  for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(p->controls[i].label, labels[i]);
  EXPECT_EQ(p->controls[0].ctrlClass, "angle");
  EXPECT_EQ(p->controls[1].ctrlClass, "percent");
  EXPECT_NE(p->controls[2].click, nullptr);
  EXPECT_TRUE(p->controls[4].divider);
  EXPECT_TRUE(p->controls[5].divider);
}

// " Mode" to "Adaptive" forces "Select Edge" and hides the viewport
// button; back to "Manual" shows it and leaves the tool's mode.
TEST_F(RefinePanelTest, AdaptiveModeForcesSelectEdgeAndHidesTheButton) {
  Layer(kQuarterCubic);
  ASSERT_EQ(Activate(&EdgeRefineActivate), ACTIVATE_OK);
  // Before the first build there is no tool: "Manual Mode" has no value.
  EXPECT_EQ(GetEdgeRefine(record.instance, kEdgeRefineCtlToolMode), nullptr);
  Build();
  RefineTool& t = *Edge().tool.Obj();
  auto shown = [&t] {
    bool all = true;
    for (int i = 0; i < t.buttons.groups.count; ++i) all = all && t.buttons.groups.items[i]->shown;
    return all;
  };
  ASSERT_GT(t.buttons.groups.count, 0);
  EXPECT_EQ(SetI(&SetEdgeRefine, kEdgeRefineCtlToolMode, 2), XPSET_REDRAW);
  EXPECT_EQ(t.Mode(), RefineTool::kRemoveKnot);
  EXPECT_EQ(SetI(&SetEdgeRefine, kEdgeRefineCtlMode, 1), XPSET_REDRAW);
  EXPECT_EQ(t.Mode(), RefineTool::kSelectEdge);
  EXPECT_FALSE(shown());
  EXPECT_EQ(GetEdgeRefine(record.instance, kEdgeRefineCtlToolMode), nullptr);
  // Ignored in Adaptive: answered 2, nothing changed.
  EXPECT_EQ(SetI(&SetEdgeRefine, kEdgeRefineCtlToolMode, 1), XPSET_REDRAW);
  EXPECT_EQ(t.Mode(), RefineTool::kSelectEdge);
  EXPECT_EQ(SetI(&SetEdgeRefine, kEdgeRefineCtlMode, 2), XPSET_REDRAW);  // (2 + 2) mod 2: Manual
  EXPECT_EQ(OptInt(RefineOpt::kMode), 0);
  EXPECT_TRUE(shown());
  EXPECT_EQ(SetI(&SetEdgeRefine, kEdgeRefineCtlToolMode, -1), XPSET_REDRAW);  // (-1 + 3) mod 3
  EXPECT_EQ(t.Mode(), RefineTool::kRemoveKnot);
  EXPECT_EQ(SetI(&SetEdgeRefine, kEdgeRefineCtlMode, -1), XPSET_REDRAW);
  EXPECT_EQ(OptInt(RefineOpt::kMode), 1);
  EXPECT_EQ(SetEdgeRefine(record.instance, kEdgeRefineCtlMode, nullptr), XPSET_NOTHING);
  EXPECT_EQ(SetEdgeRefine(record.instance, kEdgeRefineCtlToolMode, nullptr), XPSET_NOTHING);
}

TEST_F(RefinePanelTest, AngleAndRatioHaveValuesOnlyInAdaptive) {
  Layer(kQuarterCubic);
  ASSERT_EQ(Activate(&EdgeRefineActivate), ACTIVATE_OK);
  Build();
  SetI(&SetEdgeRefine, kEdgeRefineCtlMode, 0);
  const double angle = OptDbl(RefineOpt::kAngle), ratio = OptDbl(RefineOpt::kRatio);
  for (unsigned long cid : {0x8003ul, 0x8004ul}) {
    EXPECT_EQ(GetEdgeRefine(record.instance, cid), nullptr);
    EXPECT_EQ(SetD(&SetEdgeRefine, cid, 0.5), XPSET_REDRAW);
  }
  EXPECT_EQ(OptDbl(RefineOpt::kAngle), angle);
  EXPECT_EQ(OptDbl(RefineOpt::kRatio), ratio);
  ASSERT_NE(GetEdgeRefine(record.instance, kEdgeRefineCtlToolMode), nullptr);

  SetI(&SetEdgeRefine, kEdgeRefineCtlMode, 1);
  EXPECT_EQ(SetD(&SetEdgeRefine, kEdgeRefineCtlAngle, 0), XPSET_REDRAW);
  EXPECT_EQ(*static_cast<double*>(GetEdgeRefine(record.instance, kEdgeRefineCtlAngle)), kDeg);
  EXPECT_EQ(SetD(&SetEdgeRefine, kEdgeRefineCtlRatio, 1.5), XPSET_REDRAW);
  EXPECT_EQ(*static_cast<double*>(GetEdgeRefine(record.instance, kEdgeRefineCtlRatio)), 1.0);
  EXPECT_EQ(SetD(&SetEdgeRefine, kEdgeRefineCtlAngle, NAN), XPSET_NOTHING);
  EXPECT_EQ(OptDbl(RefineOpt::kAngle), kDeg);
  // The buttons are ids of the panel (answered 2); others are not.
  for (unsigned long cid : {0x8000ul, 0x8005ul, 0x8007ul})
    EXPECT_EQ(SetI(&SetEdgeRefine, cid, 1), XPSET_REDRAW);
  for (unsigned long cid : {0x8008ul, 0x8014ul, 0x840eul}) {
    EXPECT_EQ(GetEdgeRefine(record.instance, cid), nullptr);
    EXPECT_EQ(SetI(&SetEdgeRefine, cid, 1), XPSET_NOTHING);
  }
}

// ----------------------------------------------------- the tool and zones

TEST(RefineToolFields, OrderDefaultsAndMasks) {
  RefineTool t;
  EXPECT_EQ(t.TagCount(), 7);
  EXPECT_EQ(t.FindTag("Fix"), 0);
  EXPECT_EQ(t.FindTag("ShowHndVal"), 5);
  EXPECT_EQ(t.FindTag("Mode"), RefineTool::kMode);
  EXPECT_EQ(t.Mode(), RefineTool::kSelectEdge);
  EXPECT_EQ(t.PickMask(), 0x410);
  EXPECT_EQ(t.PickMaskCtrl(), 0x80);
  *t.ModeTag()->IntM() = 2;
  EXPECT_TRUE(t.EditZoneMode());
  t.DefaultTags();
  EXPECT_EQ(t.Mode(), 0);
  EXPECT_FALSE(t.EditZoneMode());
}

TEST(RefineToolFields, AllocTagsCompletesTheListOnly) {
  struct Probe : RefineTool {
    using RefineTool::tags;
  };
  struct Case {
    int keep;  // fields left before AllocTags
  } cases[] = {{0}, {6}, {7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keep);
    Probe p;
    while (p.TagCount() > c.keep) p.tags.DeleteLast();
    p.AllocTags();
    EXPECT_EQ(p.TagCount(), 7);
    EXPECT_EQ(p.FindTag("Mode"), RefineTool::kMode);
    EXPECT_EQ(p.FindTag("AngleThresh"), 1);
    p.AllocTags();
    EXPECT_EQ(p.TagCount(), 7);
  }
}

// A cubic of five control points (one interior knot, at the middle of its
// parameter range), a line segment, and a second cubic.
struct Curves {
  grid_test::Obj<double> o;
  Curves() {
    o.AddCurve(o.Cubic({V3(0, 0, 0), V3(1, 0, 0), V3(2, 1, 0), V3(3, 1, 0), V3(4, 0, 0)}));
    o.AddCurve(new LineSegment<double>(o.n.points, o.Pt(V3(0, 2, 0)), o.Pt(V3(2, 2, 0))));
    o.AddCurve(o.Cubic({V3(0, 4, 0), V3(1, 5, 0), V3(2, 5, 0), V3(3, 4, 0)}));
  }
};

CurPick<double> On(int curve, double t) { return CurPick<double>(curve, 0, -1, t); }

class RefineZoneTest : public ::testing::Test {
 protected:
  RefineZoneTest() : tool(c.o.n) {}
  RefineZone& ZoneOf(int curve) {
    e_Bool verdict = -1;
    const int z = tool.AddPickToZones(On(curve, 0.5), verdict, 1);
    EXPECT_GE(z, 0);
    return *static_cast<RefineZone*>(tool.zones.items[z]);
  }
  double T(int curve, double share) {
    const BaseSegment<double>& s = Seg(c.o.n, curve);
    return s.StartT() + (s.EndT() - s.StartT()) * share;
  }
  Curves c;
  RefineTool tool;
};

// Each chosen row gets its own zone; a zone holding edges refuses picks.
TEST_F(RefineZoneTest, OneZonePerChosenRow) {
  RefineZone& a = ZoneOf(0);
  RefineZone& b = ZoneOf(2);
  EXPECT_EQ(tool.zones.count, 2);
  EXPECT_EQ(a.edges.count, 1);
  EXPECT_EQ(a.edges.items[0], (SurfEdgTopo{0, 0, 0, -1}));
  EXPECT_EQ(b.edges.items[0], (SurfEdgTopo{2, 0, 0, -1}));
  EXPECT_EQ(a.AddPick(On(1, 0.5)), -1);
  EXPECT_EQ(a.RemPick(On(0, 0.1)), 0);
  EXPECT_EQ(a.RemPick(On(2, 0.1)), -1);
  // A pick that is no edge, or names no element, makes no zone.
  e_Bool verdict = -1;
  EXPECT_EQ(tool.AddPickToZones(CurPick<double>(9, 0, -1, 0.5), verdict, 1), -1);
  EXPECT_EQ(tool.zones.count, 2);
}

TEST_F(RefineZoneTest, InsertKnotRefusesKnotsAndListedParameters) {
  RefineZone& z = ZoneOf(0);
  struct Case {
    double share;
    bool accepted;
  } cases[] = {
      {0.0, false},   // the start knot
      {1.0, false},   // the end knot
      {0.5, false},   // the interior knot
      {0.3, true},    {0.3, false},  // listed now
      {0.3 + 1e-7, false},           // within the threshold of a listed one
      {0.8, true},    {0.05, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.share);
    EXPECT_EQ(z.InsertKnot(On(0, T(0, k.share))), k.accepted);
  }
  ASSERT_EQ(z.knotT.count, 3);
  EXPECT_EQ(z.knotT.items[0], T(0, 0.3));
  EXPECT_EQ(z.knotT.items[2], T(0, 0.05));
  // Bad picks locate nothing.
  EXPECT_FALSE(z.InsertKnot(On(0, NAN)));
  EXPECT_FALSE(z.InsertKnot(On(0, INFINITY)));
  EXPECT_FALSE(z.InsertKnot(CurPick<double>(0, 0, -1, CurPick<double>::kUnsetT)));
  EXPECT_FALSE(z.InsertKnot(On(2, 0.4)));  // not the zone's edge
  EXPECT_EQ(z.knotT.count, 3);
}

TEST_F(RefineZoneTest, StraightSegmentAcceptsAnyParameterNotListed) {
  RefineZone& z = ZoneOf(1);
  EXPECT_TRUE(z.InsertKnot(On(1, T(1, 0))));
  EXPECT_TRUE(z.InsertKnot(On(1, T(1, 1))));
  EXPECT_TRUE(z.InsertKnot(On(1, T(1, 0.5))));
  EXPECT_FALSE(z.InsertKnot(On(1, T(1, 0.5))));
  EXPECT_EQ(z.knotT.count, 3);
}

TEST_F(RefineZoneTest, RemoveKnotDropsAListedInsertionFirstThenListsTheKnotOnce) {
  RefineZone& z = ZoneOf(0);
  // An insertion listed right by the interior knot's point would hide it:
  // the listed one goes first.
  ASSERT_TRUE(z.InsertKnot(On(0, T(0, 0.3))));
  ASSERT_TRUE(z.InsertKnot(On(0, T(0, 0.7))));
  EXPECT_TRUE(z.RemoveKnot(On(0, T(0, 0.3))));
  ASSERT_EQ(z.knotT.count, 1);
  EXPECT_EQ(z.knotT.items[0], T(0, 0.7));  // the later entry moved up
  EXPECT_TRUE(z.knotI.count == 0);
  // The interior knot: index 4 of 0 0 0 0 k 1 1 1 1, once.
  EXPECT_TRUE(z.RemoveKnot(On(0, T(0, 0.5))));
  EXPECT_FALSE(z.RemoveKnot(On(0, T(0, 0.5))));
  ASSERT_EQ(z.knotI.count, 1);
  EXPECT_EQ(z.knotI.items[0], 4);
  // End knots are not removed; nothing near: nothing.
  EXPECT_FALSE(z.RemoveKnot(On(0, T(0, 0))));
  EXPECT_FALSE(z.RemoveKnot(On(0, T(0, 0.2))));
  EXPECT_EQ(z.knotI.count, 1);
}

// The layer's NURBS may have lost the element a zone names: the zone
// locates nothing and reads no element it did not check.
TEST_F(RefineZoneTest, ARowWhoseElementIsGoneLocatesNothing) {
  RefineZone& z = ZoneOf(0);
  z.edges.items[0].elem = 7;
  int entry = 0;
  auto rev = static_cast<e_FwdRev>(-1);
  double t = 0;
  EXPECT_FALSE(z.CalcPickEtpIOrderKnotT(On(7, 0.2), entry, rev, t));
  EXPECT_FALSE(z.InsertKnot(On(7, 0.2)));
  EXPECT_FALSE(z.RemoveKnot(On(7, 0.2)));
  z.edges.items[0] = SurfEdgTopo{0, 0, 3, -1};  // a segment the curve lacks
  EXPECT_FALSE(z.InsertKnot(CurPick<double>(0, 3, -1, 0.2)));
  EXPECT_EQ(z.knotT.count, 0);
}

TEST_F(RefineZoneTest, EditPickInZoneActsOnlyOnADownInAKnotMode) {
  RefineZone& z = ZoneOf(0);
  const CurPick<double> p = On(0, T(0, 0.3));
  EXPECT_FALSE(tool.EditPickInZone(p, 0, 0));  // Select Edge
  *tool.ModeTag()->IntM() = RefineTool::kAddKnot;
  EXPECT_FALSE(tool.EditPickInZone(p, 0, 2));  // a drag
  EXPECT_FALSE(tool.EditPickInZone(p, 5, 0));  // no such zone
  EXPECT_TRUE(tool.EditPickInZone(p, 0, 0));
  EXPECT_EQ(z.knotT.count, 1);
  *tool.ModeTag()->IntM() = RefineTool::kRemoveKnot;
  EXPECT_TRUE(tool.EditPickInZone(p, 0, 0));
  EXPECT_EQ(z.knotT.count, 0);
}

TEST_F(RefineZoneTest, ExportConcatenatesTheZonesInOrder) {
  RefineZone& a = ZoneOf(0);
  RefineZone& b = ZoneOf(1);
  RefineZone& d = ZoneOf(2);
  a.knotT.Add(0.25, 1);
  a.knotT.Add(0.75, 1);
  a.knotI.Add(4, 1);
  d.knotT.Add(0.5, 1);
  d.knotI.Add(1, 1);
  d.knotI.Add(2, 1);
  (void)b;
  RefineDataCell<double> cell;
  tool.ExportRefData(cell);
  ASSERT_EQ(cell.runs.count, 3);
  EXPECT_EQ(std::vector<double>(cell.knots.begin(), cell.knots.end()), (std::vector<double>{0.25, 0.75, 0.5}));
  EXPECT_EQ(std::vector<int>(cell.knotI.begin(), cell.knotI.end()), (std::vector<int>{4, 1, 2}));
  ASSERT_EQ(cell.edges.count, 3);
  EXPECT_EQ(cell.edges.items[2].elem, 2);
  struct Run {
    int first, count, ks, kc, is, ic;
  } want[] = {{0, 1, 0, 2, 0, 1}, {1, 1, 2, 0, 1, 0}, {2, 1, 2, 1, 1, 2}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const RefineEdg& r = cell.runs.items[i];
    EXPECT_EQ(r.first, want[i].first);
    EXPECT_EQ(r.count, want[i].count);
    EXPECT_EQ(r.knots.start, want[i].ks);
    EXPECT_EQ(r.knots.count, want[i].kc);
    EXPECT_EQ(r.knotI.start, want[i].is);
    EXPECT_EQ(r.knotI.count, want[i].ic);
  }
  // What a stored order must satisfy, the export satisfies.
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(cell.Export(w));
  RefineDataCell<double> back;
  MemBlockR r(m);
  ASSERT_TRUE(back.Import(r, 2020.0));
  EXPECT_TRUE(back.IsEqual(cell));
}

// Two grid patches in a row, the second made the other way round, so that
// the row's edges on it run against the row.
struct Strip {
  grid_test::Obj<double> o;
  Strip() {
    std::vector<std::vector<int>> a = o.Net(2, 2, 0, [](int i, int j) { return 0.5 * i * j; });
    std::vector<std::vector<int>> b = {{o.Pt(V3(2, 1, 1)), o.Pt(V3(2, 0, 0))}, {a[1][1], a[1][0]}};
    o.AddGrid(a);
    o.AddGrid(b);
    for (int i = 0; i < 2; ++i) static_cast<GridSurface<double>*>(o.n.elements.items[i])->AllocEdg();
    o.n.AllocPntTopo();
  }
};

// Regression: a knot added on the reversed surface of a row is stored in
// the row's orientation, and a second click at the same place there must
// be refused: compared unmirrored, the listed parameter names another
// point and the click would be taken twice.
TEST(RefineZoneRow, RefineRowReversedSecondClick) {
  Strip s;
  RefineTool tool(s.o.n);
  // Find an edge of the second patch whose row entry runs against the row.
  for (int edg = 0; edg < 4; ++edg) {
    RefineZone z(tool);
    if (z.AddPick(ESurPick<double>(1, 0, edg, -1, 0.5)) != 0) continue;
    ASSERT_GE(z.edges.count, 2);
    for (int e = 0; e < z.edges.count; ++e) {
      const SurfEdgTopo& x = z.edges.items[e];
      const BaseSegment<double>* S = s.o.n.elements.items[x.elem]->EdgSeg(EdgTopo{x.elem, x.ih, x.edg});
      ASSERT_NE(S, nullptr);
      const double t = S->StartT() + 0.3 * (S->EndT() - S->StartT());
      const ESurPick<double> pick(x.elem, x.ih, x.edg, -1, t);
      int entry = -1;
      auto rev = static_cast<e_FwdRev>(-1);
      double rowT = 0;
      ASSERT_TRUE(z.CalcPickEtpIOrderKnotT(pick, entry, rev, rowT));
      if (rev != e_Rev) continue;
      const double want = S->EndT() - (t - S->StartT());
      EXPECT_DOUBLE_EQ(rowT, want);
      ASSERT_TRUE(z.InsertKnot(pick));
      EXPECT_DOUBLE_EQ(z.knotT.items[z.knotT.count - 1], want);
      EXPECT_FALSE(z.InsertKnot(pick));
      // Removing there takes the listed insertion back.
      EXPECT_TRUE(z.RemoveKnot(pick));
      EXPECT_EQ(z.knotT.count, 0);
      return;
    }
  }
  FAIL() << "no row entry of the strip runs against its row";
}

TEST(RefineZoneRow, ASurfaceEdgePickFillsTheRowWithOrientations) {
  Strip s;
  RefineTool tool(s.o.n);
  bool across = false;
  for (int edg = 0; edg < 4; ++edg) {
    RefineZone z(tool);
    ASSERT_EQ(z.AddPick(ESurPick<double>(0, 0, edg, -1, 0.5)), 0);
    for (int e = 0; e < z.edges.count; ++e) EXPECT_NE(z.edges.items[e].dir, -1);
    across = across || z.edges.count == 4;
  }
  // The row parallel to the shared edge runs over both patches: each
  // patch's two edges of it.
  EXPECT_TRUE(across);
}

// ------------------------------------------------------ builds in the host

class RefineBuildTest : public NurbsToolTest {
 protected:
  // The result's clone of input element 0 and the input element itself.
  template <class P>
  void Pair(P& plugin, const BaseSegment<double>*& before, const BaseSegment<double>*& after) {
    auto* r = dynamic_cast<RefineNurbs<double>*>(plugin.result.Obj());
    ASSERT_NE(r, nullptr) << plugin.result.Obj() << " " << plugin.HasElements();
    ASSERT_GE(r->elemMap.count, 1);
    const int k = r->elemMap.items[0];
    ASSERT_GE(k, 0);
    before = &Seg(*plugin.nurbs, 0);
    after = r->elements.items[k]->EdgSeg(EdgTopo{k, 0, 0});
    ASSERT_NE(after, nullptr);
  }
};

TEST_F(RefineBuildTest, RefineAddsKnotsWithoutMovingTheCurveWhateverTheMode) {
  int counts[2] = {0, 0};
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    Layer(kQuarterCubic);
    ASSERT_EQ(Activate(&RefineActivate), ACTIVATE_OK);
    *LwPanelInt(&Opt(), RefineOpt::kMode) = mode;
    Build();
    auto& p = *static_cast<RefineLwPlugin*>(record.instance);
    const BaseSegment<double>* before = nullptr;
    const BaseSegment<double>* after = nullptr;
    Pair(p, before, after);
    EXPECT_TRUE(grid_test::Near(grid_test::Samples(*after, 32), grid_test::Samples(*before, 32), 1e-9));
    counts[mode] = after->Count();
    EXPECT_GT(counts[mode], 4);
    EXPECT_EQ(static_cast<int>(CurvePoints()[0].size()), counts[mode]);
    record.end(record.instance, 0);
  }
  EXPECT_EQ(counts[0], counts[1]);
}

TEST_F(RefineBuildTest, RefineEdgeClicksPlaceOneKnotAtTheMiddle) {
  Layer(kQuarterCubic);
  ASSERT_EQ(Activate(&EdgeRefineActivate), ACTIVATE_OK);
  Build();
  auto& p = *static_cast<EdgeRefineLwPlugin*>(record.instance);
  EXPECT_EQ(p.result.Obj(), nullptr);  // no zone: nothing
  Click(kMid, kMid);
  ASSERT_EQ(p.tool->zones.count, 1);
  int add = RefineTool::kAddKnot;
  ASSERT_EQ(SetEdgeRefine(record.instance, kEdgeRefineCtlToolMode, &add), XPSET_REDRAW);
  Click(kMid, kMid);
  Click(kMid, kMid);  // the same place again: refused
  Click(3, 3);        // on nothing: nothing
  const auto* z = static_cast<const RefineZone*>(p.tool->zones.items[0]);
  ASSERT_EQ(z->knotT.count, 1);
  EXPECT_NEAR(z->knotT.items[0], 0.5, 1e-3);
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  Build();
  const BaseSegment<double>* before = nullptr;
  const BaseSegment<double>* after = nullptr;
  Pair(p, before, after);
  EXPECT_EQ(after->Count(), 5);
  EXPECT_TRUE(grid_test::Near(grid_test::Samples(*after, 32), grid_test::Samples(*before, 32), 1e-9));
  EXPECT_EQ(CurvePoints()[0].size(), 5u);

  // Adaptive: the chosen row refined for the angle instead.
  int adaptive = 1;
  SetEdgeRefine(record.instance, kEdgeRefineCtlMode, &adaptive);
  Build();
  Pair(p, before, after);
  EXPECT_GT(after->Count(), 5);
  EXPECT_TRUE(grid_test::Near(grid_test::Samples(*after, 32), grid_test::Samples(*before, 32), 1e-9));
}

// The in-viewport button steps the tool through its three modes.
TEST_F(RefineBuildTest, ViewportButtonCyclesTheModes) {
  Layer(kQuarterCubic);
  ASSERT_EQ(Activate(&EdgeRefineActivate), ACTIVATE_OK);
  Build();
  RefineTool& t = *static_cast<EdgeRefineLwPlugin*>(record.instance)->tool.Obj();
  PopChoiceBut* but = nullptr;
  for (int g = 0; g < t.buttons.groups.count && !but; ++g) {
    ButGroup* group = t.buttons.groups.items[g];
    for (int i = 0; i < group->count && !but; ++i) but = dynamic_cast<PopChoiceBut*>(group->items[i]);
  }
  ASSERT_NE(but, nullptr);
  EXPECT_EQ(but->tag.Obj(), t.ModeTag());
  Down(5, 5);  // the scene's event now knows the viewport
  BEvent& ev = lw_scene->event;
  const double s = 40 * ev.PixSize();
  ev.downVpt = Vec2<double>(s / 2, s / 2);
  BBox2D<double> box;
  box.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(s, s));
  for (int want : {1, 2, 0, 1}) {
    ASSERT_TRUE(but->MouseDown(ev, box));
    EXPECT_EQ(t.Mode(), want);
  }
  EXPECT_STREQ(but->Name(), "add");
}

}  // namespace
