// The older tools' frame driven through the host's callback table over a
// small tool of its own (a counting input tool, a build that counts): the
// activation, the test result and redraw flag of every callback sequence,
// the model tolerance, the panel form built from a control table, the
// buttons' record and the block's division, tolerance and viewport
// controls.

#include "tools/legacy/LegacyFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "tools/framework/BTool.h"
#include "tools/sketch/SketchServer_testutil.h"

namespace {

// Counts what reaches it.
class CountingTool : public BTool {
 public:
  // The three mouse overrides only count and hand back a default result, so a changed counter
  // proves that the frame passed the event on to the tool.
  e_MouseResult MouseDown(BEvent&, Scene&) override {
    ++downs;
    return e_MouseResult{};
  }
  e_MouseResult MouseMove(BEvent&, Scene&) override {
    ++moves;
    return e_MouseResult{};
  }
  e_MouseResult MouseUp(BEvent&, Scene&) override {
    ++ups;
    return e_MouseResult{};
  }
  // Reached from the host events that reset a tool and from LegacyEnd; the step table below
  // expects four calls in all.
  void Reset() override { ++resets; }
  bool CalcToolCSys(CSys<double>&) override { return false; }
  bool IsPhased() override { return false; }
  int downs = 0, moves = 0, ups = 0, resets = 0;
};

// The record behind the host's instance pointer. Tool() casts without a check, which holds because
// SetupTest puts a CountingTool, and no other kind, into tool.
struct st_LegacyTestData : SketchData {
  CountingTool& Tool() const { return static_cast<CountingTool&>(*tool); }
  int builds = 0;
  int mode = 0;  // a choice of 3 its panel stores
};

st_LegacyTestData* TestRec(void* inst) { return static_cast<st_LegacyTestData*>(inst); }

// Fills the input mirror and the tool, the two members LegacyEnd resets; the snap engine is left
// as the record's constructor made it.
bool SetupTest(st_LegacyTestData& r) {
  r.inElems = std::make_unique<LwElements>();
  r.tool.reset(new CountingTool);
  return true;
}

// Counts builds and leaves the test code alone: LegacyBuildCb sets it to "nothing" after the body,
// which the "build" steps check.
void BuildBody(st_LegacyTestData& r, st_MeshEditOp*) { ++r.builds; }

// Answers the address of the field inside the record, so the pointer is good only as long as the
// record lives. An id other than 0x8000 has no value here.
void* GetTest(void* inst, unsigned long cid) {
  st_LegacyTestData* r = TestRec(inst);
  return cid == 0x8000 ? &r->mode : nullptr;
}

// The id is tested before LegacyInt looks at the value, and a refusal leaves both mode and the
// redraw state as they were. An accepted 4 is stored as 1, the remainder by 3.
int SetTest(void* inst, unsigned long cid, void* value) {
  st_LegacyTestData* r = TestRec(inst);
  int v = 0;
  if (cid != 0x8000 || !LegacyInt(value, v)) return XPSET_NOTHING;
  r->mode = LegacyFold(v, 3);
  return LegacySetDone(*r);
}

const char* const kModes[] = {"one", "two", "three", nullptr};
// Written by Pressed and cleared before each simulated press, so that an earlier press cannot
// satisfy a later check.
void* clicked = nullptr;
// Handed by reference to LegacyMakePanel. It has to be a global because Pressed receives only the
// panel and the control id and still needs the function table to find the record.
const st_LWXPanelFuncs* xpanfTest = nullptr;
void Pressed(st_LWXPanel* panel, int cid) { clicked = LegacyButtonRecord(xpanfTest, panel, cid); }

// The rows cover a choice with a divider, a plain value without hints, a button without a divider
// and a button with one; the row with id 0 ends the table.
const LegacyControl kTestControls[] = {
    {0x8000, "Mode", "iChoice", "integer", kModes, nullptr, true},
    {0x8001, "Size", "distance", "distance", nullptr, nullptr, false},
    {0x8002, "Apply", "vButton", "integer", nullptr, &Pressed, false},
    {0x8003, "Undo", "vButton", "integer", nullptr, &Pressed, true},
    {0, nullptr, nullptr, nullptr, nullptr, nullptr, false},
};

// The form is a function-static because the panel goes on using its lists after this call returns.
st_LWXPanel* PanelTest(void* inst) {
  static const LegacyForm form(kTestControls);
  return LegacyMakePanel(xpanfTest, *TestRec(inst), form, &GetTest, &SetTest);
}

// The table starts zeroed, so the entries not assigned here, such as start and move, stay null;
// the step test checks those two.
int ActivateTest(int version, GlobalFunc* global, void* local, void*) {
  SketchTable t{};
  t.tool.done = &SketchDone;
  t.tool.draw = &LegacyDraw;
  t.tool.help = &SketchHelp;
  t.tool.dirty = &SketchDirtyCb;
  t.tool.count = &SketchCount;
  t.tool.handle = &SketchHandle;
  t.tool.adjust = &LegacyAdjust;
  t.tool.down = &LegacyDown;
  t.tool.up = &LegacyUp;
  t.tool.event = &SketchEvent;
  t.tool.panel = &PanelTest;
  t.build = &LegacyBuildCb<st_LegacyTestData, &BuildBody>;
  t.test = &SketchTest;
  // A lambda without captures converts to the plain callback the host's table takes. The host's
  // int argument is dropped, as LegacyEnd does not consult it.
  t.end = [](void* inst, int) { LegacyEnd(*TestRec(inst)); };
  return LegacyActivate<st_LegacyTestData, &SetupTest>(version, global, local, t);
}

class LegacyFrameCallsTest : public SketchHostTest {
 protected:
  st_LegacyTestData& R() { return Rec<st_LegacyTestData>(); }
  int Test() { return record.test(record.instance); }
  int Dirty() { return funcs.dirty(record.instance); }
  void Up() {
    st_LWToolEvent ev = At(0, 0);
    funcs.up(record.instance, &ev);
  }
  // Passes index 3 so that a test can see the same number come back from the adjust callback.
  int AdjustFlags(int flags) {
    st_LWToolEvent ev = At(1, 1, flags);
    return funcs.adjust(record.instance, &ev, 3);
  }
};

TEST_F(LegacyFrameCallsTest, ForeignVersionsAreRefusedWithNothingEntered) {
  // A refused activation must leave the instance and the callbacks null, or the host would hold
  // entries with no record behind them.
  for (int version : {3, 5}) {
    EXPECT_EQ(Activate(&ActivateTest, version), ACTIVATE_BAD_VERSION) << version;
    EXPECT_EQ(record.instance, nullptr) << version;
    EXPECT_EQ(funcs.down, nullptr) << version;
    EXPECT_EQ(record.build, nullptr) << version;
  }
}

// The steps run in order on one record, and the tool counters in each row are running totals, so a
// row added in the middle shifts the totals of the rows after it. The builds in between bring the
// test result back to "nothing"; without them an "update" left over from an earlier step would
// pass for the next one's.
TEST_F(LegacyFrameCallsTest, EveryCallbackLeavesItsTestResultAndRedrawFlag) {
  ASSERT_EQ(Activate(&ActivateTest), ACTIVATE_OK);
  // The entries a tool leaves null stay null.
  EXPECT_EQ(funcs.start, nullptr);
  EXPECT_EQ(funcs.move, nullptr);
  const struct {
    const char* step;
    std::function<void()> act;
    int test, dirty, downs, moves, ups, resets;
  } steps[] = {
      {"activation", [] {}, TOOLTEST_UPDATE, 0, 0, 0, 0, 0},
      {"build", [&] { Build(); }, TOOLTEST_NOTHING, 0, 0, 0, 0, 0},
      {"down", [&] { EXPECT_EQ(Down(1, 1), 1); }, TOOLTEST_UPDATE, 0, 1, 0, 0, 0},
      {"build", [&] { Build(); }, TOOLTEST_NOTHING, 0, 1, 0, 0, 0},
      {"clone down", [&] { EXPECT_EQ(Down(1, 1, kSketchCloneFlag), 1); }, TOOLTEST_CLONE, 0, 1, 0, 0, 0},
      {"adjust", [&] { EXPECT_EQ(AdjustFlags(0), 3); }, TOOLTEST_UPDATE, 1, 1, 1, 0, 0},
      {"draw", [&] { Draw(); }, TOOLTEST_UPDATE, 0, 1, 1, 0, 0},
      {"clone adjust", [&] { EXPECT_EQ(AdjustFlags(kSketchCloneFlag), 3); }, TOOLTEST_UPDATE, 1, 1, 1, 0, 0},
      {"build, draw", [&] { Build(), Draw(); }, TOOLTEST_NOTHING, 0, 1, 1, 0, 0},
      {"up", [&] { Up(); }, TOOLTEST_UPDATE, 1, 1, 1, 1, 0},
      {"build, draw", [&] { Build(), Draw(); }, TOOLTEST_NOTHING, 0, 1, 1, 1, 0},
      {"event 0", [&] { funcs.event(record.instance, 0); }, TOOLTEST_UPDATE, 1, 1, 1, 1, 1},
      {"event 1", [&] { funcs.event(record.instance, 1); }, TOOLTEST_UPDATE, 1, 1, 1, 1, 2},
      {"build, draw", [&] { Build(), Draw(); }, TOOLTEST_NOTHING, 0, 1, 1, 1, 2},
      {"event 2", [&] { funcs.event(record.instance, 2); }, TOOLTEST_UPDATE, 1, 1, 1, 1, 3},
      {"build, draw", [&] { Build(), Draw(); }, TOOLTEST_NOTHING, 0, 1, 1, 1, 3},
      {"event 3", [&] { funcs.event(record.instance, 3); }, TOOLTEST_NOTHING, 0, 1, 1, 1, 3},
      {"panel change", [&] {
         // 4 lies outside the three modes and is stored as 1, checked after the loop.
         int v = 4;
         EXPECT_EQ(SetTest(record.instance, 0x8000, &v), XPSET_REDRAW);
       }, TOOLTEST_UPDATE, 1, 1, 1, 1, 3},
      {"build", [&] { Build(); }, TOOLTEST_NOTHING, 1, 1, 1, 1, 3},
      {"end", [&] { record.end(record.instance, 0); }, TOOLTEST_UPDATE, 1, 1, 1, 1, 4},
  };
  int builds = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.act();
    // A step counts as one build when its name begins with "build", so "build, draw" counts too. A
    // new step that builds once must be named that way, or the build total no longer agrees.
    if (std::string(s.step).rfind("build", 0) == 0) ++builds;
    EXPECT_EQ(Test(), s.test);
    // Asking does not clear the flag: it is read after "panel change" and must still be set after
    // the build that follows. Draw is what clears it.
    EXPECT_EQ(Dirty(), s.dirty ? kSketchDirty : 0);
    EXPECT_EQ(R().Tool().downs, s.downs);
    EXPECT_EQ(R().Tool().moves, s.moves);
    EXPECT_EQ(R().Tool().ups, s.ups);
    EXPECT_EQ(R().Tool().resets, s.resets);
    EXPECT_EQ(R().builds, builds);
  }
  // The choice of 3 took 4 as its non-negative remainder.
  EXPECT_EQ(R().mode, 1);
}

TEST_F(LegacyFrameCallsTest, ModelToleranceFollowsTheEventsViewport) {
  ASSERT_EQ(Activate(&ActivateTest), ACTIVATE_OK);
  // No event has reached the scene yet, so the tolerance is the fixed fallback and LegacyRaiseTol
  // has no pixel size to raise to.
  EXPECT_EQ(LegacyModelTol(), 1.5873015873015873e-6);
  EXPECT_EQ(LegacyRaiseTol(1e-9), 1e-9);
  // The press fills the scene's event, which gives it the viewport the checks below measure by.
  Down(1, 1);
  ASSERT_NE(lw_scene->event.Vpt(), nullptr);
  const double pix = lw_scene->event.Vpt()->PixSize();
  EXPECT_NEAR(pix, 0.01, 1e-12);
  EXPECT_DOUBLE_EQ(LegacyModelTol(), 0.01 * pix);

  // Tolerances typed below a tenth of the pixel are raised to it; larger
  // ones stay; a value that is no number changes nothing.
  double tol = 0.5;
  // With a pixel of 0.01 the lower limit is 0.001: 1e-9 and -1 both become 0.001, while 0.2 is
  // kept. The last row leaves tol at the limit, which the refused values below must not change.
  for (const auto& [typed, kept] : {std::pair{1e-9, 0.1 * pix}, std::pair{0.2, 0.2}, std::pair{-1.0, 0.1 * pix}}) {
    EXPECT_TRUE(LegacySetOffsetTol(tol, &typed)) << typed;
    EXPECT_DOUBLE_EQ(tol, kept) << typed;
  }
  const double nan = std::nan("");
  EXPECT_FALSE(LegacySetOffsetTol(tol, &nan));
  EXPECT_FALSE(LegacySetOffsetTol(tol, nullptr));
  EXPECT_DOUBLE_EQ(tol, 0.1 * pix);

  const double tiny = 1e-9;
  ASSERT_TRUE(LegacySetFreezeErr(&tiny));
  // The value is read back through the get, which raises it as well, so this holds whether the set
  // or the get did the raising.
  EXPECT_DOUBLE_EQ(*static_cast<const double*>(LegacyGetFreezeErr(R())), 0.1 * pix);
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(LegacySetFreezeErr(&inf));
  EXPECT_DOUBLE_EQ(*static_cast<const double*>(LegacyGetFreezeErr(R())), 0.1 * pix);
}

TEST_F(LegacyFrameCallsTest, FormListsItsHintsAndEveryButtonFindsTheRecord) {
  const LegacyForm form(kTestControls);
  // The expected list in table order: a choice gives its id, its strings and a 0, a divider its id
  // and a 0, a button its id and its callback with no 0 after it. "Size" adds nothing, and one
  // last 0 ends the whole list.
  const std::vector<LWXPanelHint> hints = {
      SketchHintN(XPH_STRING_LIST), SketchHintN(0x8000), SketchHintP(kModes), SketchHintN(0),
      SketchHintN(XPH_DIVIDER),     SketchHintN(0x8000), SketchHintN(0),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(0x8002), SketchHintFn(&Pressed),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(0x8003), SketchHintFn(&Pressed),
      SketchHintN(XPH_DIVIDER),     SketchHintN(0x8003), SketchHintN(0),
      SketchHintN(0)};
  for (std::size_t i = 0; i < hints.size(); ++i) EXPECT_EQ(form.Hints()[i], hints[i]) << "entry " << i;
  int n = 0;
  while (form.Controls()[n].cid) ++n;
  EXPECT_EQ(n, 4);
  // Row 1 of the table is also entry 1 of the data list, since the row before it has a data type
  // too.
  EXPECT_EQ(form.Data()[1].cid, 0x8001u);
  EXPECT_STREQ(form.Data()[1].dataType, "distance");
  EXPECT_EQ(form.Buttons()[0], 0x8002u);
  EXPECT_EQ(form.Buttons()[1], 0x8003u);
  EXPECT_EQ(form.Buttons()[2], 0u);
  // A table of no rows still ends every list.
  const LegacyControl none[] = {{0, nullptr, nullptr, nullptr, nullptr, nullptr, false}};
  const LegacyForm empty(none);
  EXPECT_EQ(empty.Controls()[0].cid, 0u);
  EXPECT_EQ(empty.Hints()[0], nullptr);

  // The form above needs no host, but a panel does, and its buttons must lead back to the
  // activated record.
  ASSERT_EQ(Activate(&ActivateTest), ACTIVATE_OK);
  st_LWXPanel* panel = funcs.panel(record.instance);
  ASSERT_NE(panel, nullptr);
  for (int cid : {0x8002, 0x8003}) {
    clicked = nullptr;
    Pressed(panel, cid);
    EXPECT_EQ(clicked, record.instance) << cid;
  }
  // 0x8001 is a value control and carries no record; a missing function table is answered with
  // null too.
  EXPECT_EQ(LegacyButtonRecord(xpanfTest, panel, 0x8001), nullptr);
  EXPECT_EQ(LegacyButtonRecord(nullptr, panel, 0x8002), nullptr);
}

TEST_F(LegacyFrameCallsTest, DivisionsStayWithinTheToolsFloorAnd512) {
  ASSERT_EQ(Activate(&ActivateTest), ACTIVATE_OK);
  // Both limits and the values around them: 1 under a floor of 2 becomes 2, 512 stays, and 513
  // becomes 512. The last row leaves 512 stored, which the refused null below must keep.
  const struct {
    int typed, floor, stored;
  } cases[] = {{0, 1, 1}, {-7, 1, 1}, {1, 2, 2}, {8, 2, 8}, {512, 1, 512}, {513, 1, 512}, {100000, 2, 512}};
  for (const auto& c : cases) {
    EXPECT_TRUE(LegacySetNurbsDiv(&c.typed, c.floor)) << c.typed;
    EXPECT_EQ(options->NurbsDivLeg, c.stored) << c.typed << " floor " << c.floor;
    EXPECT_EQ(*static_cast<const int*>(LegacyGetNurbsDiv(R())), c.stored);
  }
  EXPECT_FALSE(LegacySetNurbsDiv(nullptr, 1));
  EXPECT_EQ(options->NurbsDivLeg, 512);
}

TEST_F(LegacyFrameCallsTest, ViewportAndGeometryChoicesFoldIntoTheirLists) {
  ASSERT_EQ(Activate(&ActivateTest), ACTIVATE_OK);
  int stored = 1;
  // Six views: 7 folds to 1, -1 to 5 and -12 to 0. The last result, 0, is what the refused null
  // must leave in place.
  for (const auto& [typed, folded] : {std::pair{7, 1}, std::pair{-1, 5}, std::pair{5, 5}, std::pair{-12, 0}}) {
    EXPECT_TRUE(LegacySetViewport(stored, &typed));
    EXPECT_EQ(stored, folded) << typed;
    EXPECT_EQ(*static_cast<const int*>(LegacyGetViewport(R(), stored)), folded);
  }
  EXPECT_FALSE(LegacySetViewport(stored, nullptr));
  EXPECT_EQ(stored, 0);
  EXPECT_STREQ(kLegacyViewportChoices[kLegacyViewportCount - 1], "Back");
  EXPECT_EQ(kLegacyViewportChoices[kLegacyViewportCount], nullptr);

  // The same folding by 2, read back from the options: -1 and 5 give NURBS (1), 2 gives polygons
  // (0).
  for (const auto& [typed, folded] : {std::pair{-1, 1}, std::pair{2, 0}, std::pair{5, 1}}) {
    EXPECT_TRUE(LegacySetGeomType(&typed));
    EXPECT_EQ(LegacyGeomType(), folded) << typed;
  }
  EXPECT_FALSE(LegacySetGeomType(nullptr));
}

}  // namespace
