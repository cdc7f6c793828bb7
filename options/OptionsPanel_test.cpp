/*
 * Runs the options command against a scripted host inside the test process. A test queues what the
 * user does in the panel, activates the command, and then compares the host's journal, the option
 * objects in memory and the saved file. The answer has to be queued before the activation, because
 * the modal panel is answered within that call. A few tests go lower: they call Paneloptions or
 * ChgFunc directly, or pass a host function of their own that hides or alters the panel service.
 */
#include "options/OptionsPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "foundation/platform/FakeOpener_testutil.h"
#include "foundation/platform/Web.h"
#include "host/LwSysIO.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/library/Lib.h"
#include "sdk/Globals.h"

namespace fs = std::filesystem;

namespace {

using modeler::PanelAction;

// The control is named by its label or by its id as text, such as "0x8003". The value is text too;
// for a choice it is an item's name or number.
PanelAction Set(const char* control, const char* value) {
  return {PanelAction::kSet, control, value};
}
PanelAction Press(const char* control) { return {PanelAction::kPress, control, ""}; }
PanelAction Get(const char* control) { return {PanelAction::kGet, control, ""}; }

// The name must be an existing field of the set, since the tag found is dereferenced at once.
Tag& FieldOf(HCell& set, const char* name) {
  return *static_cast<Tag*>(set.TagAt(set.FindTag(name)));
}
// The field must hold a set itself: the cast to HCell is not checked at run time.
HCell& SetOf(HCell& set, const char* name) {
  return *static_cast<HCell*>(FieldOf(set, name).GetM());
}
// Looks the field up through g_opt on every call, so it still works after a test has replaced the
// root. "Units" lies below Global(), while "SnapData" lies directly in the root.
Tag& UnitsField(const char* name) { return FieldOf(SetOf(g_opt->Global(), "Units"), name); }
Tag& SnapField(const char* name) { return FieldOf(SetOf(*g_opt, "SnapData"), name); }

// The headless host in this process, HOME at a fresh folder, a recording
// page opener, fresh option objects; the command is activated directly.
class OptionsPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(env.Ready());
    // An accepted activation replaces globalm, so the old value is kept here and put back in
    // TearDown.
    savedGlobal = globalm;
    options = new OptLeg;
    g_opt = new Opt;
  }
  void TearDown() override {
    options.ResetObj();
    g_opt.ResetObj();
    // SetUp creates no library; resetting it here keeps one made during a test from reaching the
    // next.
    g_lib.ResetObj();
    globalm = savedGlobal;
  }

  // Queues the panel answer and runs the command; answers its result.
  int Run(std::vector<PanelAction> actions, bool ok) {
    host.script.AnswerPanel(modeler::PanelAnswer{std::move(actions), ok});
    return Activate_q_ZARVOOptions(3, &modeler::Host::Global, nullptr, nullptr);
  }

  // The values the panel showed for "get" actions, in order.
  std::vector<std::string> Shown() const {
    std::vector<std::string> values;
    // Takes the text after the last " = ", so a get line ending in " = 30" gives "30". Lines of
    // other panel actions are skipped.
    for (const std::string& line : host.journal.lines)
      if (line.find(" get 0x") != std::string::npos)
        values.push_back(line.substr(line.rfind(" = ") + 3));
    return values;
  }

  // Only the kind and the first line are joined, as in "info: ZARVO options saved."; a test that
  // needs the title or the second line reads the journal itself.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const modeler::Message& m : host.journal.messages)
      texts.push_back(m.kind + ": " + m.line1);
    return texts;
  }

  // Tests take the absence of this file as the sign that nothing was saved.
  std::string OptionsFile() const {
    return env.home + "/Library/Preferences/Quenmark/LightWave/ver2020.0/options_hw1234.cfg";
  }

  // Members are destroyed in reverse order, so the host's whole life lies within that of env.
  FakeOpenerHome env;
  modeler::Host host;
  GlobalFunc* savedGlobal = nullptr;
};

// The cases share one pair of option objects and run in order, so the last row of each setting
// decides what the reload at the end must show.
TEST_F(OptionsPanelTest, ValuesAreClampedAtOnceAndStored) {
  // The expected number is the stored form, not the shown one: the steps are stored as a count of
  // decimals, so "0.001" is 3 and "0.1[deg]" is 1.
  struct Case {
    const char* control;
    const char* entered;
    const char* shown;
    std::function<int()> stored;
    int expected;
  } cases[] = {
      {"Distance Precision [digit]", "12", "9", [] { return UnitsField("Digits").Int(); }, 9},
      {"Distance Precision [digit]", "-3", "0", [] { return UnitsField("Digits").Int(); }, 0},
      {"Distance Precision [digit]", "4", "4", [] { return UnitsField("Digits").Int(); }, 4},
      {"Knot Precision [digit]", "1", "2", [] { return UnitsField("KnotDigits").Int(); }, 2},
      {"Knot Precision [digit]", "10", "9", [] { return UnitsField("KnotDigits").Int(); }, 9},
      {"Snap Threshold [pix]", "0", "1", [] { return options->Snap.SnapThresholdPix; }, 1},
      {"Snap Threshold [pix]", "45", "30", [] { return options->Snap.SnapThresholdPix; }, 30},
      {"Nurbs Divisions", "1000", "256", [] { return options->NurbsDivisions; }, 256},
      {"Nurbs Divisions", "0", "1", [] { return options->NurbsDivisions; }, 1},
      {"Nurbs Divisions", "-7", "1", [] { return options->NurbsDivisions; }, 1},
      {"Dimension Unit", "English", "English", [] { return UnitsField("System").Int(); }, 1},
      {"Mouse Weight Step", "0.001", "0.001", [] { return SnapField("DeltaWeightPrec").Int(); }, 3},
      {"Mouse Angle Step", "0.1[deg]", "0.1[deg]", [] { return SnapField("DeltaAnglePrec").Int(); }, 1},
      // A choice's item may be named by its number too.
      {"Mouse Angle Step", "2", "0.01[deg]", [] { return SnapField("DeltaAnglePrec").Int(); }, 2},
      {"Mouse Angle Step", "0.1[deg]", "0.1[deg]", [] { return SnapField("DeltaAnglePrec").Int(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " <- " + c.entered);
    // Without this, the exact comparisons below would also see the lines of earlier cases.
    host.journal.Clear();
    // The get follows the set while the panel is still open, so it sees the value clamped on
    // editing, before the confirmation stores it.
    EXPECT_EQ(Run({Set(c.control, c.entered), Get(c.control)}, true), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{c.shown});
    EXPECT_EQ(c.stored(), c.expected);
    EXPECT_EQ(Messages(), std::vector<std::string>{"info: ZARVO options saved."});
  }
  // The saved files hold the last values: fresh objects load them back.
  options = new OptLeg;
  // Fresh objects start with a snap threshold of 10 and a knot precision of 2, so the 30 and 9
  // expected below can only come from the files.
  g_opt = new Opt;
  host.journal.Clear();
  EXPECT_EQ(Run({Get("Snap Threshold [pix]"), Get("Knot Precision [digit]"), Get("Dimension Unit"),
                 Get("Mouse Angle Step"), Get("0x8003")},
                false),
            0);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"30", "9", "English", "0.1[deg]", "2020.01 lw"}));
}

// 10 and 0 are the defaults, so the cancelled edits must not reach the objects in memory either.
TEST_F(OptionsPanelTest, CancelSavesNothingAndSaysNothing) {
  EXPECT_EQ(Run({Set("Snap Threshold [pix]", "5"), Set("Dimension Unit", "English")}, false), 0);
  EXPECT_TRUE(host.journal.messages.empty());
  EXPECT_FALSE(fs::exists(OptionsFile()));
  EXPECT_EQ(options->Snap.SnapThresholdPix, 10);
  EXPECT_EQ(UnitsField("System").Int(), 0);
}

TEST_F(OptionsPanelTest, DefaultsButtonRestoresBothAndRefillsThePanel) {
  ASSERT_EQ(Run({Set("Snap Threshold [pix]", "20"), Set("Distance Precision [digit]", "5"),
                 Set("Mouse Weight Step", "1")},
                true),
            0);
  host.journal.Clear();
  host.script.AnswerOkCancel(true);
  // The first get shows the loaded 20. The gets after the press show 10, 2 and 0.01 in the same
  // panel, which proves that the button refills the controls.
  EXPECT_EQ(
      Run({Get("Snap Threshold [pix]"), Press("Default Settings"), Get("Snap Threshold [pix]"),
           Get("Distance Precision [digit]"), Get("Mouse Weight Step")},
          false),
      0);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"20", "10", "2", "0.01"}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"info: Default options loaded!",
                                                  "info: Default (legacy) options loaded!"}));
  // Cancelled: the defaults stay in memory, the files keep the old values.
  EXPECT_EQ(options->Snap.SnapThresholdPix, 10);
  EXPECT_EQ(UnitsField("Digits").Int(), 2);
  host.journal.Clear();
  // The activation loads the files first, so the saved 20 and 5 replace the defaults left in
  // memory.
  EXPECT_EQ(Run({Get("Snap Threshold [pix]"), Get("Distance Precision [digit]")}, false), 0);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"20", "5"}));
  // Confirmed: the defaults are saved.
  EXPECT_EQ(Run({Press("Default Settings")}, true), 0);
  host.journal.Clear();
  EXPECT_EQ(Run({Get("Snap Threshold [pix]"), Get("Distance Precision [digit]")}, false), 0);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"10", "2"}));
}

TEST_F(OptionsPanelTest, PresetFolderOfTwoHundredSixtyCharactersIsRefused) {
  // Straight through the panel, so no save refreshes the folder.
  globalm = &modeler::Host::Global;
  // The library tree makes its folders in the preset folder: below HOME.
  const std::string old = env.home + "/old";
  // Both halves start from this known folder, so the second can tell a kept path from a replaced
  // one.
  g_opt->Global().SetUserPresetPathText(old.c_str());
  const std::string fits(259, 'p');
  host.script.AnswerPanel({{Set("preset path", fits.c_str())}, true});
  // Paneloptions is called without the activation, which is why globalm is set by hand above.
  EXPECT_EQ(Paneloptions(), 1);
  EXPECT_EQ(g_opt->Global().PresetPathText(), fits);
  EXPECT_EQ(FieldOf(g_opt->Global(), "PresetPathType").Int(), 1);
  EXPECT_TRUE(host.journal.messages.empty());

  g_opt->Global().SetUserPresetPathText(old.c_str());
  const std::string tooLong(260, 'p');
  host.script.AnswerPanel({{Set("preset path", tooLong.c_str())}, true});
  // Still 1: a refused folder drops only the path and does not turn the confirmation into a
  // cancel.
  EXPECT_EQ(Paneloptions(), 1);
  EXPECT_EQ(g_opt->Global().PresetPathText(), old);
  // The accepted folder above left the type at 1; a refused one must not do so.
  EXPECT_EQ(FieldOf(g_opt->Global(), "PresetPathType").Int(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"error: Preset path too long!"});
  EXPECT_EQ(xpanfoptions, nullptr);
  EXPECT_EQ(paneloptions, nullptr);
}

TEST_F(OptionsPanelTest, AFailedSaveIsReported) {
  fs::create_directories(env.home);
  // A plain file where the folder should be makes it impossible to create the folders below it.
  // The temporary stream closes at the end of the statement, so the file is there before the
  // command runs.
  std::ofstream(env.home + "/Library") << "not a folder";
  EXPECT_EQ(Run({Set("Snap Threshold [pix]", "7")}, true), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"error: Cannot write to cfg file!"});
  // The options stay as edited.
  EXPECT_EQ(options->Snap.SnapThresholdPix, 7);
}

TEST_F(OptionsPanelTest, AboutAndHelpButtons) {
  // Answers the About box with cancel; the help button pressed next must work all the same.
  host.script.AnswerOkCancel(false);
  EXPECT_EQ(Run({Press("about"), Press("online help")}, false), 0);
  // Stops the test here if the count differs, because the first message is read next.
  ASSERT_EQ(host.journal.messages.size(), 1u);
  const modeler::Message& about = host.journal.messages[0];
  EXPECT_EQ(about.kind, "okcancel");
  EXPECT_EQ(about.title, "About ZARVO.");
  EXPECT_EQ(about.line1, "2020.01 lw");
  EXPECT_NE(about.line2.find(Web::kMakerSite), std::string::npos);
  EXPECT_EQ(env.Calls(), std::vector<std::string>{std::string("1|") + Web::kHelpPage});
}

// A confirming answer is queued each time, so a panel opened by mistake would run and leave lines
// in the journal. The null globalm shows that the host's access is not kept either.
TEST_F(OptionsPanelTest, OtherInterfaceVersionsAreRefusedWithoutEffect) {
  globalm = nullptr;
  for (int version : {0, 2, 4, 5}) {
    SCOPED_TRACE(version);
    host.script.AnswerPanel({{}, true});
    EXPECT_EQ(Activate_q_ZARVOOptions(version, &modeler::Host::Global, nullptr, nullptr), 1);
  }
  EXPECT_EQ(globalm, nullptr);
  EXPECT_TRUE(host.journal.lines.empty());
  EXPECT_FALSE(fs::exists(OptionsFile()));
}

// Hides only the panel service; every other request goes on to the real host.
void* NoPanels(const char* name, int use) {
  return std::string(name) == GLOBAL_XPANEL ? nullptr : modeler::Host::Global(name, use);
}

// The command still answers 0, as after a cancel.
TEST_F(OptionsPanelTest, WithoutThePanelServiceNothingIsSaved) {
  EXPECT_EQ(Activate_q_ZARVOOptions(3, &NoPanels, nullptr, nullptr), 0);
  EXPECT_TRUE(host.journal.messages.empty());
  EXPECT_FALSE(fs::exists(OptionsFile()));
}

// Builds a small panel by hand, so that the callback can be called with chosen controls and
// events.
TEST_F(OptionsPanelTest, ChangeCallbackClampsOnlyItsControlsAndEvents) {
  auto* xp = static_cast<const st_LWXPanelFuncs*>(modeler::Host::Global(GLOBAL_XPANEL, 0));
  const st_LWXPanelControl controls[] = {{OPTCTL_DIGITS, "Distance Precision [digit]", "integer"},
                                         {OPTCTL_UNITS, "Dimension Unit", "iChoice"},
                                         {0, nullptr, nullptr}};
  st_LWXPanel* panel = xp->create(LWXP_FORM, controls);
  auto value = [&](unsigned long cid) { return *static_cast<int*>(xp->formGet(panel, cid)); };
  auto put = [&](unsigned long cid, int v) { xp->formSet(panel, cid, &v); };

  // Outside a shown panel the callback has no panel functions: nothing.
  put(OPTCTL_DIGITS, 12);
  ChgFunc(panel, OPTCTL_DIGITS, 0, XPEVENT_VALUE);
  EXPECT_EQ(value(OPTCTL_DIGITS), 12);

  xpanfoptions = xp;
  // None of these is a track or value event, so the 12 must stay although it is above 9.
  for (int event : {0, 3, 7}) ChgFunc(panel, OPTCTL_DIGITS, 0, event);
  EXPECT_EQ(value(OPTCTL_DIGITS), 12);
  ChgFunc(panel, OPTCTL_DIGITS, 0, XPEVENT_TRACK);
  EXPECT_EQ(value(OPTCTL_DIGITS), 9);
  // 20 is no listed unit, yet the callback leaves it alone; the unit is brought into range only
  // when the panel's values are stored.
  put(OPTCTL_UNITS, 20);
  ChgFunc(panel, OPTCTL_UNITS, 0, XPEVENT_VALUE);
  EXPECT_EQ(value(OPTCTL_UNITS), 20);
  ChgFunc(panel, OPTCTL_NURBS_DIVISIONS, 0, XPEVENT_VALUE);  // not on this panel
  // TearDown does not reset this pointer, so the test must do it.
  xpanfoptions = nullptr;
  xp->destroy(panel);
}

// A host that answers a choice index outside the list: its panel, when
// posted, puts the index into the unit choice and is confirmed.
st_LWXPanelFuncs foreignPanels;
// Kept at namespace scope because the host's callbacks are plain function pointers and cannot
// capture the case.
int foreignIndex = 0;

// Needs no queued answer: it writes the index itself and reports a confirmed panel.
int ForeignPost(st_LWXPanel* panel) {
  static_cast<const st_LWXPanelFuncs*>(modeler::Host::Global(GLOBAL_XPANEL, 0))
      ->formSet(panel, OPTCTL_UNITS, &foreignIndex);
  return 1;
}

void* ForeignHost(const char* name, int use) {
  if (std::string(name) != GLOBAL_XPANEL) return modeler::Host::Global(name, use);
  // The table is copied and only post is replaced, so creating, filling and reading the panel stay
  // with the real host.
  foreignPanels = *static_cast<const st_LWXPanelFuncs*>(modeler::Host::Global(name, use));
  foreignPanels.post = &ForeignPost;
  return &foreignPanels;
}

// A choice keeps only an item it lists: past the list its last, below it
// its first.
TEST_F(OptionsPanelTest, ForeignUnitIndexesLandOnAUnit) {
  struct Case {
    int index;
    int stored;
  } cases[] = {{14, 1}, {2, 1}, {1, 1}, {0, 0}, {-1, 0}, {-27, 0}};
  // The panel lists two units, so an index of 14 or 2 is stored as 1, and -1 or -27 as 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    foreignIndex = c.index;
    EXPECT_EQ(Activate_q_ZARVOOptions(3, &ForeignHost, nullptr, nullptr), 0);
    EXPECT_EQ(UnitsField("System").Int(), c.stored);
  }
}

}  // namespace
