/*
 * Runs the panel command against a headless host in the same process and checks the outcome in
 * three places: the option objects, the texts the controls show and the files on disk. The fixture
 * gives each test a fresh home folder and fresh options, and closes the panel afterwards because
 * its handles are process globals. Values enter by Set, which passes the host's own input checks,
 * or by Deliver, which bypasses them. Reloaded reads the files into separate objects, so a test
 * sees what was really saved and not what is still in memory. Controls can be reached only after
 * Activate has opened the panel.
 */
#include "tools/snap/SnapPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "foundation/platform/TempHome_testutil.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "options/sets/SnapOpt.h"
#include "options/sets/library/Lib.h"
#include "tools/snap/Ucs.h"

namespace {

// The 1-based numbers of the panel's controls, as they are added.
enum : int {
  // Each explicit number steps over a canvas: 4, 7, 17, 22, 28, 32 and 35 are separators and have
  // no name here. A row added to the panel's table shifts all names after it.
  kUcs = 1, kUcsRuler, kCorner, kSnap = 5, kBg, kNear = 8, kEnd, kPnt, kPerp, kTan, kCent, kInt,
  kAxis, kInst, kRuler = 18, kRulerMode, kRulerValue, kDivision, kProj = 23, kMax, kProjPerp,
  kProjTan, kProjOrtho, kAngleOn = 29, kAnglePreset, kAngle, kGrid = 33, kGridValue, kClear = 36,
};

// The headless host in this process, HOME at a fresh folder and fresh
// option objects; the command is activated directly.
class SnapPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Asserted first, because the options files are read and written below this folder.
    ASSERT_TRUE(home.Ready());
    // Activation overwrites this global, so TearDown has to put the old value back.
    savedGlobal = globalm;
    options = new OptLeg;
    g_opt = new Opt;
  }
  void TearDown() override {
    // Goes through the command's own toggle while the host still exists. A panel left open would
    // make the next test's first activation close it instead of opening one.
    if (panelSnap) showSNAPpanel(true);
    options.ResetObj();
    g_opt.ResetObj();
    g_lib.ResetObj();
    globalm = savedGlobal;
  }

  int Activate(int version = 3) {
    return Activate_q_SNAP(version, &modeler::Host::Global, nullptr, nullptr);
  }
  // Null when no such panel exists, which the tests use to prove that it was closed or never
  // built.
  modeler::ClassicPanel* Panel() { return host.ClassicPanelService().FindTitle("Snap Panel"); }
  // Needs an open panel and a number from 1 to 36; the minus one turns it into an index.
  modeler::ClassicControl& Control(int n) { return *Panel()->controls[n - 1]; }
  // Enters a value as the user does (the control's event follows).
  void Set(int n, const std::string& value) {
    // The expectation fails when the host refuses the value, so values it would refuse have to go
    // through Deliver.
    EXPECT_TRUE(host.ClassicPanelService().SetValue(Control(n), value)) << n << " <- " << value;
  }
  // A value the headless host refuses to type, as another host might still
  // deliver it: straight into the control, then its event.
  void Deliver(int n, double value, bool whole) {
    // Repeats by hand what the host does after an entry: set the value through the control's own
    // function, then call the registered event with its user data.
    modeler::ClassicControl& c = Control(n);
    st_LWPanValue v{};
    v.kind = whole ? PANVAL_INT : PANVAL_FLOAT;
    // For a fractional value the integer member stays 0, so code that read the wrong member would
    // be noticed.
    v.intv = whole ? static_cast<int>(value) : 0;
    v.flt = value;
    c.control.set(&c.control, CTL_VALUE, &v);
    // A failed assertion leaves this helper only; the calling test goes on.
    ASSERT_NE(c.event, nullptr);
    c.event(&c.control, c.userData);
  }
  std::string Shown(int n) { return modeler::ClassicPanels::ValueText(Control(n)); }
  // Answers numbers counted from 1, so that the set can be compared directly with the names above.
  std::set<int> Ghosted() {
    std::set<int> out;
    for (std::size_t i = 0; i < Panel()->controls.size(); ++i)
      if (Panel()->controls[i]->ghosted) out.insert(static_cast<int>(i) + 1);
    return out;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    // Joined as kind and text, for example "info: ..." or "error: ...", so one comparison covers
    // both.
    for (const modeler::Message& m : host.journal.messages) texts.push_back(m.kind + ": " + m.line1);
    return texts;
  }
  static SnapOpt& Snap() { return *SnapOpt::CurrentM(); }

  // Declared before the host, so the folder is created first and removed only after the host is
  // gone.
  TempHome home{"snappanel"};
  modeler::Host host;
  GlobalFunc* savedGlobal = nullptr;
};

// Both option stores as a later start reads them from the files.
struct Reloaded {
  // Loads into objects of its own and leaves the global options alone, so a test can go on using
  // the panel after looking at the files.
  Reloaded() {
    leg = new OptLeg;
    opt = new Opt;
    LoadOptions(leg, opt);
  }
  const SNAP_OPTIONS& Legacy() const { return leg->Snap; }
  int Tree(int index) const {
    const BTag* t = opt->TagAt(opt->FindTag("SnapData"));
    const auto* s = t ? dynamic_cast<const SnapOpt*>(t->Get()) : nullptr;
    // The fields compared in these tests hold 0 to 3, so -1 makes every such check fail when the
    // set is missing from the file.
    return s ? s->IntOf(index) : -1;
  }
  SObject<OptLeg> leg;
  SObject<Opt> opt;
};

// The expected rows are written out again and not taken from the panel's table, so an accidental
// change there shows up as a difference.
TEST_F(SnapPanelTest, BuildsTheThirtySixControlsAndTheCommandTogglesIt) {
  ASSERT_EQ(Activate(), 0);
  modeler::ClassicPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->shown);
  EXPECT_EQ(panel->openFlags, 0xc0);
  EXPECT_NE(panel->close, nullptr);

  using Items = std::vector<std::string>;
  // Placement: 0 where the host put it (below the control before), else at x
  // on the row of control `ref` (dy 0) or one row below it (dy 21).
  struct Row {
    const char* label;
    const char* type;
    int width;
    Items items;
    // The canvases and the buttons have no direction and are expected as not horizontal; only the
    // choice rows are.
    bool horizontal;
    int x, ref, dy;
  } rows[] = {
      {"UCS", "ChoiceControl", 0, {"off", "auto", "fixed"}, true, 0, 0, 0},
      {"Ucs Ruler", "BoolButtonControl", 72, {}, false, 0, 0, 0},
      {"", "PopupControl", 72, {"Left Down", "Right Down", "Right Up", "Left Up"}, false, 75, 2, 0},
      {"", "CanvasControl", 149, {}, false, 0, 0, 0},
      {"SNAP", "BoolButtonControl", 72, {}, false, 0, 0, 0},
      {"BG LAYERS", "BoolButtonControl", 72, {}, false, 82, 5, 0},
      {"", "CanvasControl", 149, {}, false, 0, 0, 0},
      {"NEAR", "BoolButtonControl", 48, {}, false, 0, 0, 0},
      {"END", "BoolButtonControl", 48, {}, false, 55, 8, 0},
      {"PNT", "BoolButtonControl", 48, {}, false, 106, 8, 0},
      {"PERP", "BoolButtonControl", 48, {}, false, 4, 8, 21},
      {"TAN", "BoolButtonControl", 48, {}, false, 55, 8, 21},
      {"CENT", "BoolButtonControl", 48, {}, false, 106, 8, 21},
      {"INT", "BoolButtonControl", 48, {}, false, 4, 11, 21},
      {"AXIS", "BoolButtonControl", 48, {}, false, 55, 11, 21},
      {"INST", "BoolButtonControl", 48, {}, false, 106, 11, 21},
      {"", "CanvasControl", 149, {}, false, 0, 0, 0},
      {"RULER SNAP", "BoolButtonControl", 154, {}, false, 0, 0, 0},
      {"Mode", "ChoiceControl", 0, {"absolute", "relative"}, true, 0, 0, 0},
      {"Value", "FloatControl", 0, {}, false, 4, 19, 21},
      {"division", "MiniSliderControl", 0, {}, false, 4, 20, 21},
      {"", "CanvasControl", 149, {}, false, 0, 0, 0},
      {"PROJECTION SNAP", "BoolButtonControl", 154, {}, false, 0, 0, 0},
      {"Max", "MiniSliderControl", 0, {}, false, 0, 0, 0},
      {"PERP", "BoolButtonControl", 48, {}, false, 4, 24, 21},
      {"TAN", "BoolButtonControl", 48, {}, false, 55, 24, 21},
      {"ORTHO", "BoolButtonControl", 48, {}, false, 106, 24, 21},
      {"", "CanvasControl", 149, {}, false, 0, 0, 0},
      {"ANGLE SNAP <ctrl>", "BoolButtonControl", 154, {}, false, 0, 0, 0},
      {"", "ChoiceControl", 0, {"na", "90", "45", "30", "15", "5"}, true, 0, 0, 0},
      {"angle", "AngleControl", 0, {}, false, 0, 0, 0},
      {"", "CanvasControl", 149, {}, false, 0, 0, 0},
      {"GRID", "ChoiceControl", 0, {"OFF", "LW", "UCS"}, true, 0, 0, 0},
      {"Value", "FloatControl", 0, {}, false, 4, 33, 21},
      {"", "CanvasControl", 149, {}, false, 0, 0, 0},
      {"clear all", "ButtonControl", 154, {}, false, 0, 0, 0},
  };
  // Has to stop the test on a mismatch, because the loop below uses the same index for both lists.
  ASSERT_EQ(panel->controls.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    const modeler::ClassicControl& c = *panel->controls[i];
    SCOPED_TRACE("control " + std::to_string(i + 1) + " \"" + r.label + "\"");
    EXPECT_EQ(c.label, r.label);
    EXPECT_EQ(c.type, r.type);
    EXPECT_EQ(c.width, r.width);
    EXPECT_EQ(c.items, r.items);
    EXPECT_EQ(c.horizontal, r.horizontal);
    EXPECT_EQ(c.userData, nullptr);
    // Expected for the separators as well, since the panel registers its callback on every
    // control.
    EXPECT_NE(c.event, nullptr);
    // Numbers start at 1, so a ref of 0 can stand for "placed by the host".
    if (r.ref) {
      EXPECT_EQ(c.geometry[0], r.x);
      EXPECT_EQ(c.geometry[1], panel->controls[r.ref - 1]->geometry[1] + r.dy);
    } else if (i > 0) {
      // Left where the host put it: below the control added before.
      const int* prev = panel->controls[i - 1]->geometry;
      // Index 1 is the top and index 3 the height, and the host leaves one pixel between controls:
      // a top of 100 and a height of 20 put the next control at 121.
      EXPECT_EQ(c.geometry[1], prev[1] + prev[3] + 1);
    }
  }
  EXPECT_EQ(panel->controls[kDivision - 1]->min, 1);
  EXPECT_EQ(panel->controls[kDivision - 1]->max, 100);
  EXPECT_EQ(panel->controls[kMax - 1]->max, 100);
  EXPECT_EQ(panel->controls[kAngle - 1]->max, 360);
  // The handle points at the control inside the host's own object, so equal addresses prove that
  // the right row was bound to the handle.
  EXPECT_EQ(ctl_SNAP_CLEAR, &panel->controls[kClear - 1]->control);

  // The same command again closes the panel.
  ASSERT_EQ(Activate(), 0);
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_EQ(panelSnap, nullptr);
  EXPECT_EQ(ctl_SNAP, nullptr);
  // The third activation shows that closing reset the state completely: a leftover panel pointer
  // would have made it try to close again.
  ASSERT_EQ(Activate(), 0);
  EXPECT_NE(Panel(), nullptr);
}

TEST_F(SnapPanelTest, ForeignVersionIsRefusedWithoutEffect) {
  EXPECT_EQ(Activate(2), 1);
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_EQ(panelSnap, nullptr);
  // The refusal happens before the host is asked for anything, so its journal stays empty.
  EXPECT_TRUE(host.journal.lines.empty());
}

// Answers null to every request, so showSNAPpanel returns before it creates a panel.
void* NoServices(const char*, int) { return nullptr; }

TEST_F(SnapPanelTest, AHostWithoutPanelServicesGetsNoPanel) {
  // Still 0: missing panel services do not count as a failed activation.
  EXPECT_EQ(Activate_q_SNAP(3, &NoServices, nullptr, nullptr), 0);
  EXPECT_EQ(panelSnap, nullptr);
  EXPECT_EQ(ctl_UCS_MODE, nullptr);
  RefreshPanelSNAP();  // nothing to refresh
}

TEST_F(SnapPanelTest, TheUserClosingThePanelLetsTheCommandOpenItAgain) {
  ASSERT_EQ(Activate(), 0);
  // This way runs the close callback and not the toggle. If the callback kept the handles, the
  // next activation would work on a panel that is gone.
  host.ClassicPanelService().UserClose(*Panel());
  EXPECT_EQ(panelSnap, nullptr);
  EXPECT_EQ(ctl_SNAP_NEAR, nullptr);
  ASSERT_EQ(Activate(), 0);
  EXPECT_NE(panelSnap, nullptr);
  EXPECT_TRUE(Panel()->shown);
}

// The settings are changed directly and only RefreshPanelSNAP is called, so the cases test the
// enabling rules without any event or save.
TEST_F(SnapPanelTest, EnabledStatesFollowTheSettings) {
  ASSERT_EQ(Activate(), 0);
  // These must stay live in every case, whatever SNAP, the ruler and the projection are set to.
  const std::set<int> alwaysOn = {kUcs, kUcsRuler, kSnap, kAnglePreset, kAngle, kGrid, kClear};
  struct Case {
    const char* name;
    std::function<void(SNAP_OPTIONS&)> setup;
    int mode;
    std::set<int> ghosted;  // besides the separators
  } cases[] = {
      {"snap off ghosts the modes and both snaps",
       [](SNAP_OPTIONS& s) {
         // NEAR, projection and ruler are all on here, so only SNAP being off can ghost them. Mode
         // 1 and grid mode 2 keep the corner and the grid value live, which shows that they do not
         // depend on SNAP.
         s.SnapOnLeg = 0, s.SnapNear = 1, s.SnapProj = 1, s.SnapRuler = 1, s.SnapGridMode = 2;
       },
       1,
       {kBg, kNear, kEnd, kPnt, kPerp, kTan, kCent, kInt, kAxis, kInst, kRuler, kRulerMode,
        kRulerValue, kDivision, kProj, kMax, kProjPerp, kProjTan, kProjOrtho, kAngleOn}},
      {"no near and no projection ghost the ruler",
       [](SNAP_OPTIONS& s) {
         // The ruler starts at 1 and is forced to 0 by the refresh. Mode 0 ghosts the corner, and
         // grid mode 1 ghosts the grid value.
         s.SnapOnLeg = 1, s.SnapNear = 0, s.SnapProj = 0, s.SnapRuler = 1, s.SnapGridMode = 1;
       },
       0,
       {kCorner, kRuler, kRulerMode, kRulerValue, kDivision, kMax, kProjPerp, kProjTan,
        kProjOrtho, kGridValue}},
      {"ruler mode 0 takes a value",
       [](SNAP_OPTIONS& s) {
         // NEAR alone is enough to allow the ruler. Its mode 0 leaves the value live and ghosts
         // the divisions.
         s.SnapOnLeg = 1, s.SnapNear = 1, s.SnapProj = 0, s.SnapRuler = 1, s.SnapRulerMode = 0;
         s.SnapGridMode = 2;
       },
       2,
       {kCorner, kDivision, kMax, kProjPerp, kProjTan, kProjOrtho}},
      {"ruler mode 1 takes divisions, projection opens its switches",
       [](SNAP_OPTIONS& s) {
         // Projection alone allows the ruler too, and it also opens its own count and switches, so
         // none of those appear in the expected set.
         s.SnapOnLeg = 1, s.SnapNear = 0, s.SnapProj = 1, s.SnapRuler = 1, s.SnapRulerMode = 1;
         s.SnapGridMode = 0;
       },
       1,
       {kRulerValue, kGridValue}},
      {"ruler off ghosts its mode and values",
       [](SNAP_OPTIONS& s) {
         // The RULER SNAP switch itself is not expected as ghosted: NEAR is on, so the user may
         // turn it on again.
         s.SnapOnLeg = 1, s.SnapNear = 1, s.SnapProj = 0, s.SnapRuler = 0, s.SnapGridMode = 2;
       },
       1,
       {kRulerMode, kRulerValue, kDivision, kMax, kProjPerp, kProjTan, kProjOrtho}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases work on the same options, so each setup has to assign every field its expected set
    // depends on.
    c.setup(options->Snap);
    Snap().SetModeDirt(c.mode);
    RefreshPanelSNAP();
    std::set<int> expected = c.ghosted;
    for (int canvas : {4, 7, 17, 22, 28, 32, 35}) expected.insert(canvas);
    std::set<int> ghosted = Ghosted();
    // The separators are added to both sets, so their own state has no influence on the
    // comparison.
    for (int canvas : {4, 7, 17, 22, 28, 32, 35}) ghosted.insert(canvas);
    EXPECT_EQ(ghosted, expected);
    for (int n : alwaysOn) EXPECT_FALSE(Control(n).ghosted) << n;
    EXPECT_EQ(Shown(kUcs), (std::vector<std::string>{"off", "auto", "fixed"}[static_cast<std::size_t>(c.mode)]));
  }
}

TEST_F(SnapPanelTest, SnapOffShowsTheSwitchesAsZeroAndKeepsThem) {
  ASSERT_EQ(Activate(), 0);
  SNAP_OPTIONS& s = options->Snap;
  s.SnapOnLeg = 0, s.SnapBgLayersLeg = 1, s.SnapNear = 1, s.SnapInst = 1, s.SnapRuler = 1;
  s.SnapProj = 1, s.SnapAngleOn = 1;
  s.SnapProjPerp = 1, s.SnapProjTan = 1, s.SnapProjOrtho = 1, s.SnapProjCount = 7;
  s.SnapRulerAbs = 0.25;
  RefreshPanelSNAP();
  // Zero is shown although the fields hold 1; the checks at the end prove that the refresh changed
  // only the display.
  for (int n : {kBg, kNear, kInst, kRuler, kProj, kAngleOn}) EXPECT_EQ(Shown(n), "0") << n;
  // The projection's own switches and values show their fields, ghosted.
  for (int n : {kProjPerp, kProjTan, kProjOrtho}) {
    EXPECT_EQ(Shown(n), "1") << n;
    EXPECT_TRUE(Control(n).ghosted) << n;
  }
  EXPECT_EQ(Shown(kMax), "7");
  EXPECT_EQ(Shown(kRulerValue), "0.25");
  EXPECT_EQ(s.SnapBgLayersLeg, 1);
  EXPECT_EQ(s.SnapNear, 1);
  EXPECT_EQ(s.SnapRuler, 1);
  EXPECT_EQ(s.SnapProj, 1);
  EXPECT_EQ(s.SnapAngleOn, 1);
}

TEST_F(SnapPanelTest, RulerWithoutNearOrProjectionIsSavedOff) {
  ASSERT_EQ(Activate(), 0);
  options->Snap.SnapProj = 0;
  // The value survives the refresh only if NEAR is on, so this step also relies on fresh options
  // starting with NEAR on.
  Set(kRuler, "1");
  EXPECT_EQ(options->Snap.SnapRuler, 1);
  // One event changes two settings here: NEAR by the user and the ruler by the refresh that
  // follows.
  Set(kNear, "0");
  EXPECT_TRUE(Control(kRuler).ghosted);
  EXPECT_EQ(Shown(kRuler), "0");
  EXPECT_EQ(options->Snap.SnapRuler, 0);
  // Finds the corrected ruler value in the file, which holds only because the refresh runs before
  // the save.
  const Reloaded files;
  EXPECT_EQ(files.Legacy().SnapRuler, 0);
  EXPECT_EQ(files.Legacy().SnapNear, 0);
}

TEST_F(SnapPanelTest, EveryEventSavesBothStores) {
  ASSERT_EQ(Activate(), 0);
  // A value typed, or (raw) delivered as a host that does not check it
  // would.
  struct Case {
    int control;
    const char* entered;
    std::function<bool(const Reloaded&)> stored;
    // False unless given, so that only the delivered cases have to mention it.
    bool raw = false;
  } cases[] = {
      {kUcs, "fixed", [](const Reloaded& r) { return r.Tree(SnapOpt::kMode) == 2; }},
      {kUcs, "off", [](const Reloaded& r) { return r.Tree(SnapOpt::kMode) == 0; }},
      // A choice keeps to its items.
      {kUcs, "7", [](const Reloaded& r) { return r.Tree(SnapOpt::kMode) == 2; }, true},
      {kUcsRuler, "0", [](const Reloaded& r) { return r.Tree(SnapOpt::kUcsRul) == 0; }},
      {kCorner, "Right Up", [](const Reloaded& r) { return r.Tree(SnapOpt::kCorner) == 2; }},
      {kCorner, "-1", [](const Reloaded& r) { return r.Tree(SnapOpt::kCorner) == 3; }, true},
      {kCorner, "9", [](const Reloaded& r) { return r.Tree(SnapOpt::kCorner) == 1; }, true},
      {kEnd, "0", [](const Reloaded& r) { return r.Legacy().SnapEnd == 0; }},
      {kCent, "1", [](const Reloaded& r) { return r.Legacy().SnapCent == 1; }},
      {kInt, "1", [](const Reloaded& r) { return r.Legacy().SnapInt == 1; }},
      {kAxis, "1", [](const Reloaded& r) { return r.Legacy().SnapAxis == 1; }},
      {kProj, "1", [](const Reloaded& r) { return r.Legacy().SnapProj == 1; }},
      {kProjOrtho, "1", [](const Reloaded& r) { return r.Legacy().SnapProjOrtho == 1; }},
      {kRulerMode, "relative", [](const Reloaded& r) { return r.Legacy().SnapRulerMode == 1; }},
      {kRulerValue, "0.25", [](const Reloaded& r) { return r.Legacy().SnapRulerAbs == 0.25; }},
      // A number that is not finite leaves the value as it was.
      {kRulerValue, "nan", [](const Reloaded& r) { return r.Legacy().SnapRulerAbs == 0.25; }, true},
      {kDivision, "500", [](const Reloaded& r) { return r.Legacy().SnapRulerRel == 100; }, true},
      {kDivision, "-4", [](const Reloaded& r) { return r.Legacy().SnapRulerRel == 1; }, true},
      {kMax, "0", [](const Reloaded& r) { return r.Legacy().SnapProjCount == 1; }, true},
      {kMax, "12", [](const Reloaded& r) { return r.Legacy().SnapProjCount == 12; }},
      {kAngleOn, "1", [](const Reloaded& r) { return r.Legacy().SnapAngleOn == 1; }},
      {kGrid, "UCS", [](const Reloaded& r) { return r.Legacy().SnapGridMode == 2; }},
      {kGridValue, "0.5", [](const Reloaded& r) { return r.Legacy().SnapGridValue == 0.5; }},
      {kSnap, "0", [](const Reloaded& r) { return r.Legacy().SnapOnLeg == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.control) + " <- " + c.entered);
    // Delivered values arrive as whole numbers except for the ruler value, which has to be
    // floating to carry the nan. strtod turns the text "nan" into that number.
    if (c.raw)
      Deliver(c.control, std::strtod(c.entered, nullptr), c.control != kRulerValue);
    else
      Set(c.control, c.entered);
    // Read again for every case, so a change that reached memory but not the file fails at the
    // case that caused it.
    const Reloaded files;
    EXPECT_TRUE(c.stored(files));
  }
  // Shows that no save failed on the way. BG LAYERS is not among the cases because it would add
  // its restart message here.
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SnapPanelTest, AnglePresetsAndTypedAngles) {
  ASSERT_EQ(Activate(), 0);
  const struct {
    const char* item;
    double angle;
  } presets[] = {{"90", 1.5707963267948966}, {"45", 0.7853981633974483},
                 {"30", 0.5235987755982988}, {"15", 0.2617993877991494},
                 {"5", 0.08726646259971647}};
  for (const auto& p : presets) {
    SCOPED_TRACE(p.item);
    Set(kAnglePreset, p.item);
    // Compared exactly, because the presets are copied as constants. The next check demands that
    // the file gives back the very same double.
    EXPECT_EQ(options->Snap.SnapAngle, p.angle);
    EXPECT_EQ(Reloaded().Legacy().SnapAngle, p.angle);
  }
  // "na" changes nothing.
  Set(kAnglePreset, "na");
  // Still the 5 degree preset from the last round of the loop.
  EXPECT_EQ(options->Snap.SnapAngle, 0.08726646259971647);

  Set(kAnglePreset, "45");
  EXPECT_EQ(Shown(kAnglePreset), "45");
  // The panel holds pi/4 and the host shows it as 45 degrees.
  EXPECT_EQ(Shown(kAngle), "45");
  // Typed in degrees, held in radians.
  Set(kAngle, "30");
  // The conversion of the typed 30 degrees has to hit the same double as the "30" preset.
  EXPECT_EQ(options->Snap.SnapAngle, 0.5235987755982988);
  EXPECT_EQ(Shown(kAngle), "30");
  // Typing an angle resets the choice, which showed "45" until now.
  EXPECT_EQ(Shown(kAnglePreset), "na");

  // A negative angle is shown and stored as 0.
  Set(kAngle, "-0.5");
  // The event does store the negative number, as it is finite; the refresh after it turns it into
  // 0 before the save.
  EXPECT_EQ(options->Snap.SnapAngle, 0.0);
  EXPECT_EQ(Shown(kAngle), "0");
  EXPECT_EQ(Reloaded().Legacy().SnapAngle, 0.0);
}

TEST_F(SnapPanelTest, ClearAllSwitchesOffTheModesOnly) {
  ASSERT_EQ(Activate(), 0);
  SNAP_OPTIONS& s = options->Snap;
  // Every switch starts at 1, so each 0 found later must come from the button and each remaining 1
  // shows a switch it left alone.
  for (std::int32_t* f : {&s.SnapOnLeg, &s.SnapBgLayersLeg, &s.SnapNear, &s.SnapEnd, &s.SnapPnt,
                          &s.SnapPerp, &s.SnapTan, &s.SnapInt, &s.SnapCent, &s.SnapAxis,
                          &s.SnapInst, &s.SnapRuler, &s.SnapProj, &s.SnapProjPerp,
                          &s.SnapProjTan, &s.SnapProjOrtho, &s.SnapAngleOn})
    *f = 1;
  // None of these are zero, so a button that cleared too much would be caught.
  s.SnapProjCount = 5, s.SnapRulerMode = 1, s.SnapRulerAbs = 0.5, s.SnapRulerRel = 7;
  s.SnapAngle = 0.25, s.SnapGridMode = 2, s.SnapGridValue = 0.125;
  host.ClassicPanelService().Press(Control(kClear));
  for (std::int32_t f : {s.SnapNear, s.SnapEnd, s.SnapPnt, s.SnapPerp, s.SnapTan, s.SnapInt,
                         s.SnapCent, s.SnapAxis, s.SnapInst, s.SnapRuler, s.SnapProj,
                         s.SnapAngleOn})
    EXPECT_EQ(f, 0);
  // The survivors are checked in the file. The fractions 0.5, 0.25 and 0.125 are exact in binary,
  // so plain equality is enough.
  const Reloaded files;
  const SNAP_OPTIONS& f = files.Legacy();
  EXPECT_EQ(f.SnapOnLeg, 1);
  EXPECT_EQ(f.SnapBgLayersLeg, 1);
  EXPECT_EQ(f.SnapNear, 0);
  EXPECT_EQ(f.SnapProj, 0);
  EXPECT_EQ(f.SnapProjPerp, 1);
  EXPECT_EQ(f.SnapProjTan, 1);
  EXPECT_EQ(f.SnapProjOrtho, 1);
  EXPECT_EQ(f.SnapProjCount, 5);
  EXPECT_EQ(f.SnapRulerMode, 1);
  EXPECT_EQ(f.SnapRulerAbs, 0.5);
  EXPECT_EQ(f.SnapRulerRel, 7);
  EXPECT_EQ(f.SnapAngle, 0.25);
  EXPECT_EQ(f.SnapGridMode, 2);
  EXPECT_EQ(f.SnapGridValue, 0.125);
}

TEST_F(SnapPanelTest, BackgroundLayersAskForARestartAndAreSaved) {
  ASSERT_EQ(Activate(), 0);
  // Starts at 1, so the 0 found in the file must come from the event.
  options->Snap.SnapBgLayersLeg = 1;
  Set(kBg, "0");
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"info: Tool must be restarted for taking the effect!"});
  EXPECT_EQ(Reloaded().Legacy().SnapBgLayersLeg, 0);
}

TEST_F(SnapPanelTest, AFailedSaveIsReportedAndTheValueKept) {
  ASSERT_EQ(Activate(), 0);
  // A file where the folder of the options files should be.
  std::filesystem::create_directories(home.Home());
  // The stream is a temporary and closes at the end of this statement, so the blocking file is
  // complete before the next event tries to save.
  std::ofstream(home.Home() + "/Library") << "not a folder";
  Set(kNear, "0");
  EXPECT_EQ(Messages(), std::vector<std::string>{"error: Cannot write to cfg file!"});
  // The failed save does not roll anything back: memory and panel both keep the new value.
  EXPECT_EQ(options->Snap.SnapNear, 0);
  EXPECT_EQ(Shown(kNear), "0");
}

TEST_F(SnapPanelTest, ACornerFollowedByAToolFieldKeepsTheNewValue) {
  ASSERT_EQ(Activate(), 0);
  // A tool's work plane whose "Corner" the option field follows.
  Ucs tool;
  // The casts are unchecked, so both lines rely on these fields being tags.
  Tag& toolCorner = *static_cast<Tag*>(tool.TagAt(Ucs::kCorner));
  Tag& option = *static_cast<Tag*>(Snap().TagAt(SnapOpt::kCorner));
  // The connection is made first and the focus set second; after that a refresh of the options
  // takes the corner from the tool's field.
  toolCorner.ConnectOptRecur(option);
  toolCorner.FocusOptRecur();
  Set(kCorner, "Right Up");
  EXPECT_EQ(option.Int(), 2);
  // Shows that the event wrote the followed field too. With the option alone set to 2, the refresh
  // would have brought the tool's old corner back.
  EXPECT_EQ(toolCorner.Int(), 2);
  EXPECT_EQ(Shown(kCorner), "Right Up");
  EXPECT_EQ(Reloaded().Tree(SnapOpt::kCorner), 2);
}

}  // namespace
