// The line stair tool through the host's callbacks: activation and its
// links to the options, what a build writes (boxes, a closed chain, a
// forced height, 2D outlines), the shared stair controls of the panel,
// the railing preset popup and the end.

#include "objects/stairs/LineStairTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "host/SurfaceQueries.h"
#include "modeler/SavedSolid_testutil.h"
#include "objects/railings/RailingPopup.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/objects/stairs/StepsOpt.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/UcsBut.h"
#include "tools/legacy/LegacyFrame.h"
#include "tools/sketch/NetTool.h"
#include "tools/sketch/SketchServer_testutil.h"
#include "tools/snap/Ucs.h"

namespace {

namespace fs = std::filesystem;

class LineStairToolTest : public SketchHostTest {
 protected:
  void Activate() {
    ASSERT_EQ(SketchHostTest::Activate(&Activate_q_LineStairTool), 0);
    ASSERT_NE(record.instance, nullptr);
  }
  st_LineStairData& Rec() { return SketchHostTest::Rec<st_LineStairData>(); }
  NetTool& Net() { return Rec().Tool(); }

  int SetInt(unsigned long cid, int v) { return SetLineStair(record.instance, cid, &v); }
  int SetDouble(unsigned long cid, double v) { return SetLineStair(record.instance, cid, &v); }
  std::optional<int> GetInt(unsigned long cid) {
    const int* v = static_cast<const int*>(GetLineStair(record.instance, cid));
    return v ? std::optional<int>(*v) : std::nullopt;
  }
  std::optional<double> GetDouble(unsigned long cid) {
    const double* v = static_cast<const double*>(GetLineStair(record.instance, cid));
    return v ? std::optional<double>(*v) : std::nullopt;
  }
  static double Dbl(const Tag* t) {
    const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
    return d ? d->value : std::numeric_limits<double>::quiet_NaN();
  }
  static int Int(const Tag* t) { return t ? t->Int() : -100; }
  static bool Bool(const Tag* t) {
    const auto* b = t ? dynamic_cast<const BoolCell*>(t->Get()) : nullptr;
    return b && b->value;
  }
  static void PutBool(Tag* t, bool v) {
    ASSERT_NE(t, nullptr);
    static_cast<BoolCell*>(t->GetM())->value = v;
  }

  // Clicks through the chain in the top view (each press a new point).
  void Chain(std::initializer_list<std::pair<double, double>> pts) {
    for (const auto& p : pts) Down(p.first, p.second);
  }

  const modeler::Layer& Layer() const {
    static const modeler::Layer none;
    const modeler::Layer* l = host.scene.CurrentObject().FindLayer(1);
    return l ? *l : none;
  }
  int Live(std::uint32_t type) const {
    int n = 0;
    for (const modeler::Polygon& p : Layer().polygons) n += !p.removed && p.type == type;
    return n;
  }
  int LivePolygons() const {
    int n = 0;
    for (const modeler::Polygon& p : Layer().polygons) n += !p.removed;
    return n;
  }
  // The highest point of the live faces along the work plane's normal (z).
  double Top() const {
    double top = -1e300;
    for (const modeler::Point& p : Layer().points)
      if (!p.removed) top = std::max(top, p.pos[2]);
    return top;
  }
  void Empty() { host.ReplaceScene(modeler::Scene()); }
  // Layer 1's live faces as a solid to check.
  modeler::Saved Solid() const {
    modeler::Saved s;
    std::map<std::uint64_t, modeler::P3> at;
    for (const modeler::Point& p : Layer().points) at[p.id] = {p.pos[0], p.pos[1], p.pos[2]};
    for (const modeler::Polygon& pol : Layer().polygons) {
      if (pol.removed || pol.type != POLY_FACE) continue;
      s.faces.emplace_back();
      s.ids.emplace_back();
      for (const std::uint64_t id : pol.points) {
        s.faces.back().push_back(at[id]);
        s.ids.back().push_back(id);
      }
    }
    return s;
  }
};

// ------------------------------------------------------------- activation

TEST_F(LineStairToolTest, OnlyVersionFourActivates) {
  for (int version : {3, 5}) {
    EXPECT_EQ(SketchHostTest::Activate(&Activate_q_LineStairTool, version), 1) << version;
    EXPECT_EQ(record.instance, nullptr) << version;
  }
  Activate();
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
}

// Every link made at activation: the tool takes the stored option value,
// and a change on the tool's side reaches the option.
TEST_F(LineStairToolTest, ActivationLinksTheToolToTheStairOptions) {
  ASSERT_TRUE(SketchStoreInt(StairsField("HeightType"), 1));
  ASSERT_TRUE(SketchStoreDbl(StairsField("Height"), 2.5));
  ASSERT_TRUE(SketchStoreInt(StairsField("ChainSide"), 1));
  ASSERT_TRUE(SketchStoreDbl(StairsField("ChainWidth"), 1.7));
  ASSERT_TRUE(SketchStoreInt(StairsField("Snap"), 1));
  ASSERT_TRUE(SketchStoreDbl(StairStepsField(StepsOpt::kStepDepth), 0.4));
  ASSERT_TRUE(SketchStoreInt(StairStepsField(StepsOpt::kPlatf), 2));
  Activate();
  NetTool& net = Net();
  const struct {
    const char* name;
    int field;
    Tag* option;
    double value;
  } links[] = {
      {"DepthType", CsTool::kDepthType, StairsField("HeightType"), 1},
      {"Depth", CsTool::kDepth, StairsField("Height"), 2.5},
      {"Side", NetTool::kSide, StairsField("ChainSide"), 1},
      {"Width", NetTool::kWidth, StairsField("ChainWidth"), 1.7},
      {"Step", CsTool::kStep, StairsField("Snap"), 1},
      {"StepDist", CsTool::kStepDist, StairStepsField(StepsOpt::kStepDepth), 0.4},
      {"Platform", NetTool::kPlatform, StairStepsField(StepsOpt::kPlatf), 2},
  };
  for (const auto& l : links) {
    SCOPED_TRACE(l.name);
    const BTag* t = net.TagAt(l.field);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->Get(), nullptr);
    const auto* d = dynamic_cast<const DblCell*>(t->Get());
    EXPECT_DOUBLE_EQ(d ? d->value : TagIntOf(t), l.value);
  }
  const StepsOpt* steps = StairStepsOpt();
  ASSERT_NE(steps, nullptr);
  EXPECT_EQ(steps->toolLink.Obj(), &net);

  // The side buttons set "Side"; the step button is there too.
  std::set<std::string> labels;
  for (int i = 0; i < net.toolButtons.buttons.count; ++i)
    if (const UcsBut* b = net.toolButtons.buttons.items[i]) labels.insert(b->label.Text());
  for (const char* l : {"left", "right", "cent", "step"}) EXPECT_TRUE(labels.count(l)) << l;
  for (int i = 0; i < net.toolButtons.buttons.count; ++i) {
    const UcsBut* b = net.toolButtons.buttons.items[i];
    if (!b) continue;
    const std::string label = b->label.Text();
    const int want = label == "left" ? 0 : label == "right" ? 1 : label == "cent" ? 2 : -1;
    if (want < 0) continue;
    EXPECT_EQ(b->index, want) << label;
    EXPECT_EQ(b->type, BUTTYPE_CHOICE) << label;
    EXPECT_EQ(b->row, 1) << label;
    EXPECT_EQ(b->column, want) << label;
    EXPECT_EQ(b->tag.Obj(), StairsField("ChainSide")) << label;
  }
}

// ------------------------------------------------------------------ build

TEST_F(LineStairToolTest, NothingBeforeTheFirstClick) {
  Activate();
  Build();
  EXPECT_EQ(LivePolygons(), 0);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
  // One click is no chain yet.
  Down(0, 0);
  Build();
  EXPECT_EQ(LivePolygons(), 0);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
}

// Ten box steps along 3: equal risers of the default 0.15, the total rise
// written back into the height, the top tread at 1.5.
TEST_F(LineStairToolTest, BoxStepsClimbAlongTheChain) {
  Activate();
  Chain({{0, 0}, {3, 0}});
  Build();
  EXPECT_EQ(Live(POLY_FACE), 150);
  EXPECT_EQ(Live(lwcode::kCUR2), 0);
  EXPECT_NEAR(Top(), 1.5, 1e-9);
  EXPECT_NEAR(Net().Depth(), 1.5, 1e-9);
  // Every tread height is a multiple of the riser.
  std::set<long> levels;
  for (const modeler::Point& p : Layer().points) levels.insert(std::lround(p.pos[2] / 0.15 * 1000));
  for (long l : levels) EXPECT_EQ(l % 1000, 0) << l;
  EXPECT_EQ(levels.size(), 11u);
  // One closed solid facing out: ten boxes of 1 x 0.3, 0.15 to 1.5 high.
  const modeler::Saved solid = Solid();
  EXPECT_TRUE(modeler::EdgesOnceEachWay(solid));
  EXPECT_NEAR(modeler::Volume(solid), 1 * 0.3 * 0.15 * 55, 1e-9);
}

// A locked chain runs back to its first point: one more flight, so the
// stair climbs higher than the open one of the same points.
TEST_F(LineStairToolTest, ALockedChainBuildsAClosedStair) {
  Activate();
  Chain({{0, 0}, {6, 0}, {6, 6}});
  Build();
  const double open = Net().Depth();
  ASSERT_GT(open, 0);
  Empty();
  // "Close" of the panel locks the chain.
  st_LWXPanel* panel = funcs.panel(record.instance);
  ASSERT_NE(panel, nullptr);
  BtnLineStairCloseClickFunc(panel, static_cast<int>(kLineStairCtlClose));
  ASSERT_NE(Net().TagInt(NetTool::kLocked), 0);
  EXPECT_EQ(*GetInt(kLineStairCtlLocked), 1);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
  Build();
  const double closed = Net().Depth();
  // Perimeter 6 + 6 + 8.49 against 6 + 6.
  EXPECT_GT(closed, open * 1.5);
  EXPECT_NEAR(Top(), closed, 1e-6);
}

// "Height" typed makes the height handle active: the next build divides it
// among the steps. "Step Height" typed clears it: the next build makes the
// height steps x step height, and the height is no longer automatic.
TEST_F(LineStairToolTest, ForcedHeightFollowsTheLastTypedValue) {
  Activate();
  Chain({{0, 0}, {3, 0}});
  Build();
  ASSERT_NEAR(Net().Depth(), 1.5, 1e-9);
  ASSERT_EQ(SetDouble(kLineStairCtlHeight, 2), XPSET_REDRAW);
  ASSERT_NE(Net().activeHnd.Obj(), nullptr);
  EXPECT_EQ(Net().activeHnd.Obj(), Net().depthHnd.Obj());
  Empty();
  Build();
  EXPECT_NEAR(Top(), 2, 1e-9);
  EXPECT_NEAR(Dbl(StairStepsField(StepsOpt::kStepHeight)), 0.2, 1e-9);
  EXPECT_NEAR(*GetDouble(kStairCtlStepHeight), 0.2, 1e-9);

  PutBool(StairsField("AutoHeight"), true);
  ASSERT_EQ(SetDouble(kStairCtlStepHeight, 0.25), XPSET_REDRAW);
  EXPECT_EQ(Net().activeHnd.Obj(), nullptr);
  EXPECT_FALSE(Bool(StairsField("AutoHeight")));
  Empty();
  Build();
  EXPECT_NEAR(Net().Depth(), 2.5, 1e-9);
  EXPECT_NEAR(Top(), 2.5, 1e-9);
}

// Without a click-to-place tool behind the step definition the forced
// height is the settings' flag, which "Step Height" clears.
TEST_F(LineStairToolTest, StepHeightClearsTheForcedFlagWithoutATool) {
  Activate();
  StepsOpt* steps = StairStepsOpt();
  ASSERT_NE(steps, nullptr);
  steps->toolLink = nullptr;
  PutBool(StairsField("ForceHeight"), true);
  PutBool(StairsField("AutoHeight"), true);
  ASSERT_EQ(SetDouble(kStairCtlStepHeight, 0.17), XPSET_REDRAW);
  EXPECT_FALSE(Bool(StairsField("ForceHeight")));
  EXPECT_FALSE(Bool(StairsField("AutoHeight")));
  EXPECT_NEAR(Dbl(StairStepsField(StepsOpt::kStepHeight)), 0.17, 1e-12);
}

// In 2D only the step outlines are written, as curves, and the 3D
// controls show no value.
TEST_F(LineStairToolTest, TwoDimensionalInputWritesOnlyOutlines) {
  Activate();
  ASSERT_EQ(SetInt(kLineStairCtlDepthType, 0), XPSET_REDRAW);
  ASSERT_EQ(Int(StairsField("HeightType")), 0);
  ASSERT_EQ(SetInt(kStairCtlType, 2), XPSET_REDRAW);
  ASSERT_EQ(SetInt(kStairCtlRailing, 3), XPSET_REDRAW);
  for (unsigned long cid : std::vector<unsigned long>{kLegacyCtlGeomType, kStairCtlSides, kStairCtlType, kStairCtlReduce, kStairCtlStepHeight, kStairCtlThickness,
        kStairCtlStepOffset, kStairCtlRailing, kStairCtlRailPreset, kStairCtlRailHigh, kStairCtlRailLow,
        kStairCtlRailOffset, kStairCtlBeams, kStairCtlBeamCount, kStairCtlBeamOffset, kLineStairCtlHeight})
    EXPECT_EQ(GetLineStair(record.instance, cid), nullptr) << std::hex << cid;
  for (unsigned long cid : std::vector<unsigned long>{kSketchCtlColor, kLegacyCtlSurface, kStairCtlPlatforms, kStairCtlStepDepth,
                            kStairCtlStepSnap, kLineStairCtlSide, kLineStairCtlDepthType})
    EXPECT_NE(GetLineStair(record.instance, cid), nullptr) << std::hex << cid;
  ASSERT_EQ(SetInt(kStairCtlRailing, 0), XPSET_REDRAW);
  Chain({{0, 0}, {3, 0}});
  Build();
  EXPECT_EQ(Live(POLY_FACE), 0);
  EXPECT_GT(LivePolygons(), 0);
}

// ------------------------------------------------------------------ panel

// Each control: the value typed, what is stored.
TEST_F(LineStairToolTest, ControlsFoldAndBoundWhatIsTyped) {
  Activate();
  const auto steps = [](int f) { return StairStepsField(f); };
  const struct {
    const char* name;
    unsigned long cid;
    bool isInt;
    double in;
    Tag* field;  // null: the legacy "Sides per Seg"
    double stored;
  } cases[] = {
      {"Type 4", kStairCtlType, true, 4, steps(StepsOpt::kType), 1},
      {"Type -7", kStairCtlType, true, -7, steps(StepsOpt::kType), 2},
      {"Platforms -1", kStairCtlPlatforms, true, -1, steps(StepsOpt::kPlatf), 3},
      {"Railing 7", kStairCtlRailing, true, 7, steps(StepsOpt::kRail), 2},
      {"Railing -9", kStairCtlRailing, true, -9, steps(StepsOpt::kRail), 1},
      {"Beams -4", kStairCtlBeams, true, -4, steps(StepsOpt::kBeam), 2},
      {"Count 5000", kStairCtlBeamCount, true, 5000, steps(StepsOpt::kBeamCount), 5000},
      {"Step Depth -0.3", kStairCtlStepDepth, false, -0.3, steps(StepsOpt::kStepDepth), 0},
      {"Step Thickness -1", kStairCtlThickness, false, -1, steps(StepsOpt::kThickness), 0},
      {"Step Depth Offset -0.1", kStairCtlStepOffset, false, -0.1, steps(StepsOpt::kStepOffset), -0.1},
      {"Side -1", kLineStairCtlSide, true, -1, StairsField("ChainSide"), 2},
      {"Side 5", kLineStairCtlSide, true, 5, StairsField("ChainSide"), 2},
      {"Width -0.5", kLineStairCtlWidth, false, -0.5, StairsField("ChainWidth"), 0.5},
      {"2D/3D -3", kLineStairCtlDepthType, true, -3, StairsField("HeightType"), 1},
      {"High", kStairCtlRailHigh, false, 1.1, SketchSetField("Railing", "High"), 1.1},
      {"Sides 0", kStairCtlSides, true, 0, nullptr, 2},
      {"Sides 1000", kStairCtlSides, true, 1000, nullptr, 512},
      {"Sides 16", kStairCtlSides, true, 16, nullptr, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int answer = c.isInt ? SetInt(c.cid, static_cast<int>(c.in)) : SetDouble(c.cid, c.in);
    EXPECT_EQ(answer, XPSET_REDRAW);
    EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
    if (!c.field)
      EXPECT_EQ(options->NurbsDivLeg, c.stored);
    else if (c.isInt)
      EXPECT_EQ(Int(c.field), c.stored);
    else
      EXPECT_DOUBLE_EQ(Dbl(c.field), c.stored);
  }
}

// Values that are not numbers, and ids no control has, change nothing.
TEST_F(LineStairToolTest, RefusedValuesChangeNothing) {
  Activate();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    unsigned long cid;
    Tag* field;
  } distances[] = {
      {kStairCtlStepDepth, StairStepsField(StepsOpt::kStepDepth)},
      {kStairCtlStepHeight, StairStepsField(StepsOpt::kStepHeight)},
      {kStairCtlThickness, StairStepsField(StepsOpt::kThickness)},
      {kStairCtlBeamOffset, StairStepsField(StepsOpt::kBeamOffset)},
      {kStairCtlRailOffset, SketchSetField("Railing", "Offset")},
      {kLineStairCtlWidth, StairsField("ChainWidth")},
      {kLineStairCtlHeight, StairsField("Height")},
  };
  for (const auto& d : distances)
    for (double v : {nan, inf, -inf}) {
      const double before = Dbl(d.field);
      record.build(record.instance, nullptr);
      EXPECT_EQ(SetDouble(d.cid, v), XPSET_NOTHING) << std::hex << d.cid;
      EXPECT_DOUBLE_EQ(Dbl(d.field), before) << std::hex << d.cid;
      EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING) << std::hex << d.cid;
    }
  EXPECT_EQ(Net().activeHnd.Obj(), nullptr) << "a refused height leaves the handles alone";
  for (unsigned long cid : std::vector<unsigned long>{kLineStairCtlClose, kLineStairCtlDeleteLast, 0x8005ul, 0x9999ul})
    EXPECT_EQ(SetInt(cid, 1), XPSET_NOTHING) << std::hex << cid;
  EXPECT_EQ(SetLineStair(record.instance, kStairCtlType, nullptr), XPSET_NOTHING);
}

// A choice below minus its count still folds into the list.
TEST_F(LineStairToolTest, ChoiceWrapNegative) {
  Activate();
  ASSERT_EQ(SetInt(kStairCtlType, -7), XPSET_REDRAW);
  EXPECT_EQ(Int(StairStepsField(StepsOpt::kType)), 2);
  EXPECT_EQ(*GetInt(kStairCtlType), 2);
}

// Which controls give a value in which state (3D throughout).
TEST_F(LineStairToolTest, ControlsApplyByTypeRailAndBeams) {
  Activate();
  const struct {
    const char* name;
    int type, rail, beam, count;
    std::vector<unsigned long> shown, hidden;
  } cases[] = {
      {"boxes, no rail", 0, 0, 1, 2, {kStairCtlType, kStairCtlReduce, kStairCtlStepHeight, kStairCtlRailing,
                                      kLegacyCtlGeomType, kStairCtlSides, kLineStairCtlHeight},
       {kStairCtlThickness, kStairCtlStepOffset, kStairCtlBeams, kStairCtlBeamCount, kStairCtlBeamOffset,
        kStairCtlRailPreset, kStairCtlRailHigh, kStairCtlRailLow, kStairCtlRailOffset}},
      {"plates, curve rail, no beams", 2, 1, 0, 2, {kStairCtlThickness, kStairCtlStepOffset, kStairCtlBeams,
                                                   kStairCtlRailHigh, kStairCtlRailOffset},
       {kStairCtlBeamCount, kStairCtlBeamOffset, kStairCtlRailLow, kStairCtlRailPreset}},
      {"plates, one beam, surface rail", 2, 2, 1, 1, {kStairCtlBeamCount, kStairCtlRailLow},
       {kStairCtlBeamOffset, kStairCtlRailPreset}},
      {"plates, two beams, preset rail", 2, 3, 2, 2, {kStairCtlBeamCount, kStairCtlBeamOffset, kStairCtlRailPreset},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StepsOpt* s = StairStepsOpt();
    ASSERT_NE(s, nullptr);
    s->SetInt(StepsOpt::kType, c.type);
    s->SetInt(StepsOpt::kRail, c.rail);
    s->SetInt(StepsOpt::kBeam, c.beam);
    s->SetInt(StepsOpt::kBeamCount, c.count);
    for (unsigned long cid : c.shown) EXPECT_NE(GetLineStair(record.instance, cid), nullptr) << std::hex << cid;
    for (unsigned long cid : c.hidden) EXPECT_EQ(GetLineStair(record.instance, cid), nullptr) << std::hex << cid;
  }
  // "Railing Preset" never shows a current item.
  EXPECT_EQ(*GetInt(kStairCtlRailPreset), -1);
  // NURBS output has no sides per segment.
  ASSERT_EQ(SetInt(kLegacyCtlGeomType, 1), XPSET_REDRAW);
  EXPECT_EQ(GetLineStair(record.instance, kStairCtlSides), nullptr);
}

// The UV controls over the stairs' own record, each while the ones before
// it are set; a negative size becomes 0.
TEST_F(LineStairToolTest, UvControlsUseTheStairRecord) {
  Activate();
  st_UV_OPTIONS& uv = options->StairUv;
  uv = st_UV_OPTIONS{};
  EXPECT_NE(GetLineStair(record.instance, kLegacyCtlUvActive), nullptr);
  EXPECT_EQ(GetLineStair(record.instance, kLegacyCtlUvRealWorld), nullptr);
  ASSERT_EQ(SetInt(kLegacyCtlUvActive, 1), XPSET_REDRAW);
  ASSERT_EQ(SetInt(kLegacyCtlUvRealWorld, 1), XPSET_REDRAW);
  ASSERT_EQ(SetDouble(kLegacyCtlUvSizeU, -2), XPSET_REDRAW);
  ASSERT_EQ(SetDouble(kLegacyCtlUvSizeV, 3), XPSET_REDRAW);
  EXPECT_EQ(uv.Active, 1);
  EXPECT_EQ(uv.RealWorld, 1);
  EXPECT_EQ(uv.SizeU, 0);
  EXPECT_EQ(uv.SizeV, 3);
  EXPECT_EQ(*GetDouble(kLegacyCtlUvSizeV), 3);
}

// A surface name longer than the host's buffer is cut to what it holds.
TEST_F(LineStairToolTest, SurfaceNameBounded) {
  const std::string longName(3000, 'w');
  modeler::Scene next;
  const double at[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  modeler::Polygon p;
  p.type = POLY_FACE;
  p.surface = longName;
  for (const auto& a : at) p.points.push_back(next.AddPoint(next.current, 1, a).id);
  next.SurfaceNamed(next.current, longName);
  next.AddPolygon(next.current, 1, p);
  host.ReplaceScene(next);
  Activate();
  int index = -1;
  for (int i = 0; i < get_surfcount(nullptr); ++i)
    if (const char* n = get_surfname(nullptr, i); n && longName == n) index = i;
  ASSERT_GE(index, 0);
  const char* was = get_active_surface_name();
  const std::string before = was ? was : "";
  // Longer than the host's buffer holds: refused, the current surface kept.
  EXPECT_EQ(SetInt(kLegacyCtlSurface, index), XPSET_NOTHING);
  const char* now = get_active_surface_name();
  EXPECT_EQ(std::string(now ? now : ""), before);
  // A position past the list is refused.
  EXPECT_EQ(SetInt(kLegacyCtlSurface, get_surfcount(nullptr)), XPSET_NOTHING);
  EXPECT_EQ(SetInt(kLegacyCtlSurface, -1), XPSET_NOTHING);
}

// The preset popup: the folder's presets, then the two commands.
TEST_F(LineStairToolTest, RailingPresetPopupListsTheFolder) {
  const std::string presets = home.Root() + "/presets";
  fs::create_directories(presets + "/Railing");
  for (const char* name : {"Oak.zarvo", "Steel.zarvo"}) std::ofstream(presets + "/Railing/" + name) << "";
  std::ofstream(presets + "/Railing/notes.txt") << "";
  g_opt->Global().SetUserPresetPathText(presets.c_str());
  const int n = railing_popupcount(nullptr);
  ASSERT_EQ(n, 4);
  std::set<std::string> found;
  for (int i = 0; i < 2; ++i) found.insert(railing_popupname(nullptr, i));
  EXPECT_EQ(found.size(), 2u);
  for (const std::string& f : found) EXPECT_TRUE(f.find("Oak") == 0 || f.find("Steel") == 0) << f;
  EXPECT_STREQ(railing_popupname(nullptr, 2), "<Save Preset>");
  EXPECT_STREQ(railing_popupname(nullptr, 3), "<Open Folder>");
  EXPECT_EQ(railing_popupname(nullptr, n), nullptr);
  EXPECT_EQ(railing_popupname(nullptr, -1), nullptr);
  // Counted at the moment of the call.
  std::ofstream(presets + "/Railing/Glass.zarvo") << "";
  EXPECT_EQ(railing_popupcount(nullptr), 5);
  EXPECT_EQ(railing_popup_index, -1);
}

// ------------------------------------------------------- mouse and end

TEST_F(LineStairToolTest, ACloneDownAsksForACloneAndEndKeepsThePlane) {
  Activate();
  EXPECT_EQ(Down(0, 0, kSketchCloneFlag), 1);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_CLONE);
  EXPECT_EQ(Down(1, 0, 1), 1);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);

  const auto files = [this]() {
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(home.Home())) n += e.is_regular_file();
    return n;
  };
  const int before = files();
  lw_scene->prevUcs.ResetObj();
  record.end(record.instance, 0);
  ASSERT_NE(lw_scene->prevUcs.Obj(), nullptr);
  EXPECT_TRUE(lw_scene->prevUcs->csys.origin == Net().WorkUcs()->csys.origin);
  EXPECT_GT(files(), before);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
  EXPECT_FALSE(Net().IsPhased());
}

}  // namespace
