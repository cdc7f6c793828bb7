// The sketch server frame driven through the host's callback table, over a
// small server of its own (the point input, a build that only counts): the
// activation, the test codes and dirty flags of every callback sequence,
// the handle callback, the working tolerance and the shared controls.

#include "tools/sketch/SketchServer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "tools/sketch/PointTool.h"
#include "tools/sketch/SketchServer_testutil.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/GObj.h"
#include "tools/snap/CSnap.h"

namespace {

struct st_FrameData : SketchData {
  PointTool& Tool() const { return static_cast<PointTool&>(*tool); }
  int builds = 0;
};

st_FrameData* FrameOf(void* inst) { return static_cast<st_FrameData*>(inst); }

bool SetupFrame(st_FrameData& r) {
  if (!SketchMakeMirrors(r) || !SketchMakeSnap(r)) return false;
  r.tool.reset(new PointTool);
  return true;
}

void DrawFrame(void* inst, st_LWWireDrawAccess* access) {
  st_FrameData& r = *FrameOf(inst);
  LwViewport vp;
  SketchDrawBegin(r, vp, access);
  r.tool->Draw(vp, true, false);
  SketchDrawEnd(r);
}

const char* BuildFrame(void* inst, st_MeshEditOp*) {
  ++FrameOf(inst)->builds;
  FrameOf(inst)->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

void EndFrame(void* inst, int) {
  FrameOf(inst)->tool->Reset();
  SketchEndCommon(*FrameOf(inst));
}

const SketchCallbacks kFrameCallbacks = {&DrawFrame, nullptr, &BuildFrame, &EndFrame};

// A curve server of the frame: its build only prepares the target.
struct st_CurveFrameData : SketchCurveData {
  st_MeshEditOp* lastOp = nullptr;
};

bool SetupCurveFrame(st_CurveFrameData& r) {
  if (!SketchMakeMirrors(r) || !SketchMakeSnap(r) || !SketchMakeTarget(r)) return false;
  r.tool.reset(new PointTool);
  return true;
}

const char* BuildCurveFrame(void* inst, st_MeshEditOp* op) {
  auto& r = *static_cast<st_CurveFrameData*>(inst);
  SketchPrepareTarget(r, op);
  r.lastOp = op;
  r.testCode = TOOLTEST_NOTHING;
  return nullptr;
}

void EndCurveFrame(void* inst, int) { SketchEndCurve(*static_cast<st_CurveFrameData*>(inst)); }

const SketchCallbacks kCurveFrameCallbacks = {&DrawFrame, nullptr, &BuildCurveFrame, &EndCurveFrame};

class SketchFrameTest : public SketchHostTest {
 protected:
  SketchFrameTest() { buildSelection = OPSEL_USER; }

  int Activate(int version = TOOL_INTERFACE_VERSION) {
    return SketchActivate<st_FrameData, &SetupFrame>(version, &modeler::Host::Global, &record, kFrameCallbacks);
  }
  st_FrameData& Rec() { return *FrameOf(record.instance); }

  // The frame takes every press and answers a drag with 0.
  void Down(double x, double y, int flags = 0) { EXPECT_EQ(SketchHostTest::Down(x, y, flags), 1); }
  void Adjust(double x, double y) { EXPECT_EQ(SketchHostTest::Adjust(x, y), 0); }
};

TEST_F(SketchFrameTest, ForeignVersionInstallsNothing) {
  for (int version : {3, 5}) {
    SCOPED_TRACE(version);
    globalm = nullptr;
    EXPECT_EQ(Activate(version), 1);
    EXPECT_EQ(record.instance, nullptr);
    EXPECT_EQ(record.build, nullptr);
    EXPECT_EQ(record.test, nullptr);
    EXPECT_EQ(record.end, nullptr);
    EXPECT_EQ(funcs.done, nullptr);
    EXPECT_EQ(funcs.down, nullptr);
    EXPECT_EQ(funcs.adjust, nullptr);
    EXPECT_EQ(funcs.draw, nullptr);
    EXPECT_EQ(globalm, nullptr);  // the host's function is not even kept
  }
}

TEST_F(SketchFrameTest, ActivationInstallsTheFrameAndMakesTheSnapEngineActive) {
  ASSERT_EQ(Activate(), 0);
  ASSERT_NE(record.instance, nullptr);
  EXPECT_EQ(globalm, &modeler::Host::Global);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
  EXPECT_EQ(funcs.dirty(record.instance), 0);
  // Start, move and up are left to the host: the down and adjust carry it.
  EXPECT_EQ(funcs.start, nullptr);
  EXPECT_EQ(funcs.move, nullptr);
  EXPECT_EQ(funcs.up, nullptr);
  EXPECT_EQ(funcs.help(record.instance, nullptr), nullptr);
  EXPECT_EQ(lw_scene->snap.Obj(), Rec().snap.get());
  EXPECT_EQ(lw_scene->event.snap.Obj(), Rec().snap.get());
  // Done frees the record; the scene's observers then read null.
  funcs.done(record.instance);
  record.instance = nullptr;
  EXPECT_EQ(lw_scene->snap.Obj(), nullptr);
  EXPECT_EQ(lw_scene->event.snap.Obj(), nullptr);
}

TEST_F(SketchFrameTest, MissingOptionsRefuseWithoutInstalling) {
  options.ResetObj();
  EXPECT_EQ(Activate(), 2);
  EXPECT_EQ(record.instance, nullptr);
  EXPECT_EQ(funcs.down, nullptr);
}

// One callback and what test and dirty answer after it (-1: not checked).
struct Step {
  const char* what;  // "down", "adjust", "build", "event", "end", "draw", "color"
  int arg;           // flags of down, code of event, keep of end, colour set
  int test;
  int dirty;  // the dirty callback's answer: 3 while a redraw is pending
};

struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

TEST_F(SketchFrameTest, TestCodesAndDirtyFlagsFollowEveryCallback) {
  const Sequence sequences[] = {
      {"a down asks for an update, a build clears it",
       {{"down", 0, 1, 0}, {"build", 0, 0, 0}, {"draw", 0, 0, 0}, {"build", 0, 0, 0}}},
      {"the clone flag alone makes the down ask for a clone",
       {{"down", 8, 4, -1},
        {"build", 0, 0, -1},
        {"down", 1 | 2 | 4 | 16, 1, -1},
        {"down", 8 | 1, 4, -1},
        {"down", 0, 1, -1}}},
      {"adjust marks dirty even when nothing moved; a draw clears it",
       {{"down", 0, 1, -1},
        {"adjust", 0, 1, 3},
        {"draw", 0, 1, 0},
        {"build", 0, 0, 0},
        {"adjust", 0, 1, 3},
        {"build", 0, 0, 3},
        {"draw", 0, 0, 0}}},
      {"events 0 to 2 reset; 3 and above change nothing",
       {{"down", 0, 1, -1},
        {"adjust", 0, 1, 3},
        {"draw", 0, 1, 0},
        {"build", 0, 0, 0},
        {"event", 3, 0, 0},
        {"event", 7, 0, 0},
        {"event", -1, 0, 0},
        {"event", 0, 1, 3},
        {"build", 0, 0, 3},
        {"event", 1, 1, 3},
        {"draw", 0, 1, 0},
        {"build", 0, 0, 0},
        {"event", 2, 1, 3}}},
      {"a handled panel change asks for an update and a redraw",
       {{"build", 0, 0, 0}, {"color", 5, 1, 3}, {"draw", 0, 1, 0}, {"build", 0, 0, 0}, {"no color", 0, 0, 0}}},
      {"end asks for an update whatever it is told",
       {{"down", 0, 1, -1}, {"build", 0, 0, -1}, {"end", 0, 1, -1}, {"build", 0, 0, -1}, {"end", 1, 1, -1}}},
  };
  for (const Sequence& s : sequences) {
    SCOPED_TRACE(s.name);
    ASSERT_EQ(Activate(), 0);
    EXPECT_EQ(record.test(record.instance), 1);
    for (std::size_t i = 0; i < s.steps.size(); ++i) {
      const Step& st = s.steps[i];
      SCOPED_TRACE(std::to_string(i) + ": " + st.what + " " + std::to_string(st.arg));
      const std::string what = st.what;
      if (what == "down") {
        Down(1, 2, st.arg);
      } else if (what == "adjust") {
        Adjust(1, 2);
      } else if (what == "build") {
        Build();
      } else if (what == "event") {
        funcs.event(record.instance, st.arg);
      } else if (what == "end") {
        record.end(record.instance, st.arg);
      } else if (what == "draw") {
        Draw();
      } else if (what == "color" || what == "no color") {
        int v = st.arg;
        bool handled = false;
        SketchSetShared(Rec(), kSketchCtlColor, what == "color" ? &v : nullptr, handled);
        EXPECT_TRUE(handled);
      }
      if (st.test >= 0) {
        EXPECT_EQ(record.test(record.instance), st.test);
      }
      if (st.dirty >= 0) {
        EXPECT_EQ(funcs.dirty(record.instance), st.dirty);
      }
    }
    funcs.done(record.instance);
    record.instance = nullptr;
  }
}

TEST_F(SketchFrameTest, EventResetsTheToolOnlyForItsThreeCodes) {
  ASSERT_EQ(Activate(), 0);
  Down(1, 2);
  ASSERT_TRUE(Rec().Tool().IsPhased());
  funcs.event(record.instance, 3);
  EXPECT_TRUE(Rec().Tool().IsPhased());
  funcs.event(record.instance, TOOLEVENT_RESET);
  EXPECT_FALSE(Rec().Tool().IsPhased());
}

TEST_F(SketchFrameTest, HandleAnswersOnlyWithAnActiveHandle) {
  ASSERT_EQ(Activate(), 0);
  st_LWToolEvent ev = At(1, 2);
  double at[3] = {7, 7, 7};
  EXPECT_EQ(funcs.count(record.instance, &ev), 1);
  EXPECT_EQ(funcs.handle(record.instance, &ev, 0, at), 0);
  EXPECT_EQ(at[0], 7.0);  // no position without a handle

  Down(1, 2);
  Adjust(3, 2);
  ASSERT_NE(Rec().Tool().PointHnd(), nullptr);
  EXPECT_EQ(Rec().Tool().PointHnd()->pos.x, 3.0);
  EXPECT_EQ(funcs.count(record.instance, &ev), 1);
  // The index is not consulted: every index answers the active handle, at
  // the last event's position.
  for (int index : {0, 5}) {
    SCOPED_TRACE(index);
    double pos[3] = {0, 0, 0};
    EXPECT_EQ(funcs.handle(record.instance, &ev, index, pos), Rec().Tool().PointHnd()->priority + 1);
    EXPECT_EQ(pos[0], 3.0);
    EXPECT_EQ(pos[1], 2.0);
  }
}

TEST_F(SketchFrameTest, WorkingToleranceFollowsTheEventViewport) {
  EXPECT_EQ(SketchTolerance(), 1.5873015873015873e-06);
  ASSERT_EQ(Activate(), 0);
  EXPECT_EQ(SketchTolerance(), 1.5873015873015873e-06);
  Down(0, 0);
  ASSERT_NE(lw_scene->event.Vpt(), nullptr);
  EXPECT_DOUBLE_EQ(SketchTolerance(), 0.01 * lw_scene->event.Vpt()->PixSize());
  EXPECT_NEAR(SketchTolerance(), 1e-4, 1e-12);
  // The kept viewport goes with the record: no stale viewport afterwards.
  funcs.done(record.instance);
  record.instance = nullptr;
  EXPECT_EQ(lw_scene->event.Vpt(), nullptr);
  EXPECT_EQ(SketchTolerance(), 1.5873015873015873e-06);
}

int PrimInt(const char* name) { return SketchPrimField(name)->Int(); }
void SetPrimInt(const char* name, int v) { *SketchPrimField(name)->IntM() = v; }
double FreezeErr() { return static_cast<const DblCell*>(SketchOptField("FreezeErr")->Get())->value; }
void SetFreezeErr(double v) { static_cast<DblCell*>(SketchOptField("FreezeErr")->GetM())->value = v; }

TEST_F(SketchFrameTest, BooleanModeKeepsItsRangeAndPolygonsHaveNoCut) {
  ASSERT_EQ(Activate(), 0);
  struct Case {
    int polygons;  // CurPolBoolean
    int value;
    int answer;
    int stored;
  } const cases[] = {
      // Past the list the last item (then no cut for polygons), below it
      // the first.
      {0, 4, 2, 4}, {1, 4, 2, 0}, {1, 3, 2, 3}, {0, 0, 2, 0}, {0, 5, 2, 4}, {1, 9, 2, 0}, {1, -1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.polygons) + " " + std::to_string(c.value));
    SetPrimInt("CurPolBoolean", c.polygons);
    SetPrimInt("CurBoolean", 2);
    Rec().testCode = 0;
    int v = c.value;
    bool handled = false;
    EXPECT_EQ(SketchSetShared(Rec(), kSketchCtlBoolMode, &v, handled), c.answer);
    EXPECT_TRUE(handled);
    EXPECT_EQ(PrimInt("CurBoolean"), c.stored);
    EXPECT_EQ(Rec().testCode, c.answer ? 1 : 0);
    const void* got = SketchGetShared(Rec(), kSketchCtlBoolMode, handled);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*static_cast<const int*>(got), c.stored);
  }
  bool handled = false;
  SetPrimInt("CurBoolean", 2);
  EXPECT_EQ(SketchSetShared(Rec(), kSketchCtlBoolMode, nullptr, handled), 0);
  EXPECT_EQ(PrimInt("CurBoolean"), 2);
}

TEST_F(SketchFrameTest, FreezeErrorShowsOnlyWithBothBooleansAndRisesOnlyWithAViewport) {
  ASSERT_EQ(Activate(), 0);
  bool handled = false;
  SetFreezeErr(1e-6);
  for (int geometry : {0, 1}) {
    for (int mode : {0, 2}) {
      SetPrimInt("CurPolBoolean", geometry);
      SetPrimInt("CurBoolean", mode);
      const void* got = SketchGetShared(Rec(), kSketchCtlFreezeErr, handled);
      EXPECT_TRUE(handled);
      EXPECT_EQ(got != nullptr, geometry && mode) << geometry << " " << mode;
    }
  }
  // Without a viewport on the event the stored value is answered as it is.
  const void* got = SketchGetShared(Rec(), kSketchCtlFreezeErr, handled);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(*static_cast<const double*>(got), 1e-6);
  EXPECT_EQ(FreezeErr(), 1e-6);
  // With one (0.01 per pixel) it rises to a tenth of the pixel size.
  Down(0, 0);
  got = SketchGetShared(Rec(), kSketchCtlFreezeErr, handled);
  ASSERT_NE(got, nullptr);
  EXPECT_NEAR(*static_cast<const double*>(got), 1e-3, 1e-12);
  EXPECT_NEAR(FreezeErr(), 1e-3, 1e-12);
  // A set replaces the value, then rises the same way; a value that is not
  // finite is refused.
  double v = 0.5;
  EXPECT_EQ(SketchSetShared(Rec(), kSketchCtlFreezeErr, &v, handled), 2);
  EXPECT_EQ(FreezeErr(), 0.5);
  v = 0;
  EXPECT_EQ(SketchSetShared(Rec(), kSketchCtlFreezeErr, &v, handled), 2);
  EXPECT_NEAR(FreezeErr(), 1e-3, 1e-12);
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    v = bad;
    EXPECT_EQ(SketchSetShared(Rec(), kSketchCtlFreezeErr, &v, handled), 0);
    EXPECT_NEAR(FreezeErr(), 1e-3, 1e-12);
  }
  EXPECT_EQ(SketchSetShared(Rec(), kSketchCtlFreezeErr, nullptr, handled), 0);
}

TEST_F(SketchFrameTest, SharedControlsRefuseWhatDoesNotApply) {
  ASSERT_EQ(Activate(), 0);
  bool handled = false;
  // The sketch colour: a choice of the list is stored; past the list its
  // last item, below it its first; no value changes nothing.
  struct {
    int set, stored;
  } colours[] = {{3, 3}, {13, 12}, {-1, 0}, {5, 5}};
  int v = 0;
  for (const auto& c : colours) {
    v = c.set;
    EXPECT_EQ(SketchSetShared(Rec(), kSketchCtlColor, &v, handled), 2);
    EXPECT_EQ(SketchColorOpt(), c.stored);
  }
  EXPECT_EQ(SketchSetShared(Rec(), kSketchCtlColor, nullptr, handled), 0);
  EXPECT_EQ(*static_cast<const int*>(SketchGetShared(Rec(), kSketchCtlColor, handled)), 5);
  // The point input has no area and this server no booleans.
  EXPECT_EQ(SketchGetShared(Rec(), kSketchCtlAreaPol, handled), nullptr);
  EXPECT_TRUE(handled);
  v = 1;
  EXPECT_EQ(SketchSetShared(Rec(), kSketchCtlAreaPol, &v, handled), 0);
  EXPECT_EQ(SketchGetShared(Rec(), kSketchCtlBoolGeometry, handled), nullptr);
  EXPECT_EQ(SketchSetShared(Rec(), kSketchCtlBoolGeometry, &v, handled), 0);
  // Ids of the server's own controls are not the frame's.
  EXPECT_EQ(SketchGetShared(Rec(), 0x8001, handled), nullptr);
  EXPECT_FALSE(handled);
  EXPECT_EQ(SketchSetShared(Rec(), 0x8001, &v, handled), 0);
  EXPECT_FALSE(handled);
}

TEST_F(SketchFrameTest, PanelCarriesTheRecordOnItsButton) {
  ASSERT_EQ(Activate(), 0);
  static const st_LWXPanelControl controls[] = {{0x8004, "Delete last", "vButton"}, {0, nullptr, nullptr}};
  static const st_LWXPanelDataDesc data[] = {{0x8004, "Delete last", "integer"}, {0, nullptr, nullptr}};
  const st_LWXPanelFuncs* xpanf = nullptr;
  const SketchPanelDesc desc = {controls, data, nullptr, nullptr, nullptr, 0x8004};
  st_LWXPanel* panel = SketchMakePanel(xpanf, Rec(), desc);
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(xpanf, nullptr);
  EXPECT_EQ(xpanf->getData(panel, 0x8004), &Rec());
  // Without the host's panel functions there is no panel, and no failure.
  globalm = nullptr;
  EXPECT_EQ(SketchMakePanel(xpanf, Rec(), desc), nullptr);
}

// The curve servers' target: the selected curves of the primary layer,
// their closed groups as the boolean partners, every curve for snapping.
// A later build in a new edit keeps the mirrors but writes through it.
TEST_F(SketchFrameTest, TargetPreparationReadsTheSelectionAndItsClosedGroups) {
  modeler::Scene next;
  std::vector<modeler::Id> ids;
  const double pts[][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {5, 0, 0}, {6, 0, 0}, {8, 0, 0}, {9, 0, 0}};
  for (const auto& p : pts) ids.push_back(next.AddPoint(next.current, 1, p).id);
  next.SurfaceNamed(next.current, "Default");
  const struct {
    std::vector<int> corners;
    bool selected;
  } curves[] = {{{0, 1, 2, 3, 0}, true}, {{4, 5}, true}, {{6, 7}, false}};
  for (const auto& c : curves) {
    modeler::Polygon p;
    p.type = SDK_ID4('Q', 'C', 'U', 'R');
    p.surface = "Default";
    p.selected = c.selected;
    for (int i : c.corners) p.points.push_back(ids[i]);
    next.AddPolygon(next.current, 1, p);
  }
  host.ReplaceScene(next);

  ASSERT_EQ((SketchActivate<st_CurveFrameData, &SetupCurveFrame>(TOOL_INTERFACE_VERSION, &modeler::Host::Global,
                                                                  &record, kCurveFrameCallbacks)),
            0);
  auto& r = *static_cast<st_CurveFrameData*>(record.instance);
  Build();
  EXPECT_EQ(r.inElems->inElems.count, 3);
  EXPECT_EQ(r.outElems->inElems.count, 2);
  EXPECT_EQ(r.targetObj->curs.curs.count, 2);
  EXPECT_EQ(r.snap->curs.curs.count, 3);
  ASSERT_EQ(r.oldCurs->curs.count, 1);
  EXPECT_TRUE(r.oldCurs->curs.items[0]->closed);

  Build();
  EXPECT_EQ(r.outElems->op, r.lastOp);
  EXPECT_EQ(r.inElems->op, r.lastOp);
  EXPECT_EQ(r.oldCurs->curs.count, 1);

  record.end(record.instance, 1);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
  EXPECT_EQ(r.targetObj->curs.curs.count, 0);
  EXPECT_EQ(r.inElems->inElems.count, 0);
  EXPECT_EQ(r.outElems->inElems.count, 0);
}

// "Polygon" is the area switch of a construction-plane tool: shown only
// while the switch is enabled, stored and the tool marked on a set.
TEST_F(SketchFrameTest, PolygonControlFollowsTheToolsAreaSwitch) {
  ASSERT_EQ(Activate(), 0);
  Rec().tool.reset(new CsTool);
  auto& tool = static_cast<CsTool&>(*Rec().tool);
  CsArea* area = tool.Area();
  ASSERT_NE(area, nullptr);
  auto* enabled = static_cast<Tag*>(area->TagAt(CsArea::kEnabled));
  *enabled->IntM() = 0;
  bool handled = false;
  EXPECT_EQ(SketchGetShared(Rec(), kSketchCtlAreaPol, handled), nullptr);
  EXPECT_TRUE(handled);
  *enabled->IntM() = 1;
  int v = 1;
  // Bound to nothing there is nowhere to store it.
  EXPECT_EQ(SketchSetShared(Rec(), kSketchCtlAreaPol, &v, handled), 0);
  // The curve servers bind it to the shared option.
  area->SetPol(*SketchPrimField("CurUcsPol"));
  SetPrimInt("CurUcsPol", 0);
  EXPECT_EQ(SketchSetShared(Rec(), kSketchCtlAreaPol, &v, handled), 2);
  EXPECT_EQ(PrimInt("CurUcsPol"), 1);
  EXPECT_EQ(Rec().testCode, TOOLTEST_UPDATE);
  const void* got = SketchGetShared(Rec(), kSketchCtlAreaPol, handled);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(*static_cast<const int*>(got), 1);
  EXPECT_EQ(SketchSetShared(Rec(), kSketchCtlAreaPol, nullptr, handled), 0);
}

}  // namespace
