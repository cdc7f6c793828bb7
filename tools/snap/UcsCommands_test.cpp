/*
 * Runs the three work-plane commands against a headless host and compares what each leaves behind:
 * the "Mode" field in memory and on disk, the stored plane, the host's messages and the Snap
 * Panel. The fixture gives every test new option stores, a new scene and a temporary home. Points
 * fills the mesh, Run activates a command, and Messages, ModeTag and SavedMode read the outcome.
 * The case loops share one host, so each pass clears the journal and sets "Mode" before it runs a
 * command.
 */
#include "tools/snap/UcsCommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "foundation/platform/TempHome_testutil.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "modeler/MeshEdit.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "options/sets/SnapOpt.h"
#include "options/sets/library/Lib.h"
#include "sdk/Command.h"
#include "tools/framework/LwScene.h"
#include "tools/snap/SnapPanel.h"
#include "tools/snap/Ucs.h"

namespace {

// The mesh edit of a command as the headless host begins it.
st_MeshEditOp* BeginCommandEdit(int, int, int selectionMode) {
  // The edit opens on whichever host is current, and only the selection mode is passed on; the
  // other two arguments have no effect here.
  modeler::Host* h = modeler::Host::Current();
  return h ? h->BeginEdit(selectionMode, modeler::EditKind::kCommand) : nullptr;
}

struct Pnt {
  double x, y, z;
  bool selected;
};

class UcsCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The commands save under the home folder, so no test may start without a temporary one.
    ASSERT_TRUE(home.Ready());
    // globalm outlives the test; its value is kept here and put back in TearDown.
    savedGlobal = globalm;
    options = new OptLeg;
    g_opt = new Opt;
    lw_scene = new LwScene;
    command.data = &host;
    command.editBegin = &BeginCommandEdit;
  }
  void TearDown() override {
    // With a panel open this call closes it. It comes first, while the options and the scene still
    // exist.
    if (panelSnap) showSNAPpanel(true);
    lw_scene.ResetObj();
    options.ResetObj();
    g_opt.ResetObj();
    g_lib.ResetObj();
    globalm = savedGlobal;
  }

  int Run(ActivateFunc* activate, int version = 3) {
    return activate(version, &modeler::Host::Global, &command, nullptr);
  }
  // Layer 1 of the host's object holds these points (and nothing else).
  void Points(const std::vector<Pnt>& pts) {
    // A new scene is built instead of adding to the old one, so a case never inherits points. The
    // cases expect the scan to follow the order of the list.
    modeler::Scene next;
    for (const Pnt& p : pts) {
      const double pos[3] = {p.x, p.y, p.z};
      next.AddPoint(next.current, 1, pos).selected = p.selected;
    }
    host.ReplaceScene(next);
  }
  // Kind and first line are joined, as in "info: UCS off". Comparing the whole list also catches
  // an extra message or a wrong order.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const modeler::Message& m : host.journal.messages) texts.push_back(m.kind + ": " + m.line1);
    return texts;
  }
  static Tag& ModeTag() { return *static_cast<Tag*>(SnapOpt::CurrentM()->TagAt(SnapOpt::kMode)); }
  // Loads the files into two stores of its own, so the answer is what was written and not what the
  // globals hold. -1, which is no mode, means that no "SnapData" set was found.
  static int SavedMode() {
    SObject<OptLeg> leg;
    SObject<Opt> opt;
    leg = new OptLeg;
    opt = new Opt;
    LoadOptions(leg, opt);
    const BTag* t = opt->TagAt(opt->FindTag("SnapData"));
    const auto* s = t ? dynamic_cast<const SnapOpt*>(t->Get()) : nullptr;
    return s ? s->IntOf(SnapOpt::kMode) : -1;
  }
  // The tests only ask whether this folder exists: a run that must not save must not create it.
  std::string OptionsFolder() const {
    return home.Home() + "/Library/Preferences/Quenmark/LightWave";
  }

  // Declared before host and therefore destroyed after it.
  TempHome home{"ucscmd"};
  modeler::Host host;
  st_LWModCommand command{};
  GlobalFunc* savedGlobal = nullptr;
};

// Three good points are selected, so even "UCS 3pnt" would leave traces if it ignored the version.
// "UCS auto" would keep "Mode" at 1 anyway; for it the empty journal and the absent folder decide.
TEST_F(UcsCommandsTest, ForeignVersionsAreRefusedWithoutEffect) {
  SnapOpt::CurrentM()->SetModeDirt(1);
  Points({{0, 0, 0, true}, {2, 0, 0, true}, {0, 0, 3, true}});
  for (ActivateFunc* activate : {&Activate_q_UCSoff, &Activate_q_UCSauto, &Activate_q_UCS3pnt}) {
    // 2 and 4 lie on either side of the accepted 3, so a check for only older or only newer
    // versions would fail.
    EXPECT_EQ(Run(activate, 2), 1);
    EXPECT_EQ(Run(activate, 4), 1);
  }
  EXPECT_EQ(ModeTag().Int(), 1);
  EXPECT_TRUE(host.journal.messages.empty());
  EXPECT_FALSE(lw_scene->PrevUcsDefer()->valid);
  EXPECT_FALSE(std::filesystem::exists(OptionsFolder()));
  EXPECT_EQ(host.OpenEdit(), nullptr);
}

TEST_F(UcsCommandsTest, OffAndAutoMarkTheModeSaveAndSaySo) {
  struct Case {
    ActivateFunc* activate;
    int before, after;
    const char* message;
  } cases[] = {
      {&Activate_q_UCSoff, 2, 0, "info: UCS off"},
      {&Activate_q_UCSauto, 0, 1, "info: UCS auto"},
      // Already in that mode: marked, saved and said all the same.
      {&Activate_q_UCSauto, 1, 1, "info: UCS auto"},
      {&Activate_q_UCSoff, 0, 0, "info: UCS off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message + std::string(" from ") + std::to_string(c.before));
    // A fresh home: the command loads nothing that would mark the field.
    TempHome fresh{"ucsmode"};
    host.journal.Clear();
    // The start value is set before the tool's field is linked, so this change is not mistaken for
    // the command's.
    SnapOpt::CurrentM()->SetModeDirt(c.before);
    // A tool's field linked with "Mode" hears of the change (the save
    // refreshes the options themselves).
    SnapOpt tool;
    Tag& toolMode = *static_cast<Tag*>(tool.TagAt(SnapOpt::kMode));
    toolMode.ConnectOptRecur(ModeTag());
    // Clears any mark left by linking. Without a clean start, the dirty check after the run would
    // prove nothing.
    tool.Refresh();
    ASSERT_FALSE(toolMode.IsDirty());
    EXPECT_EQ(Run(c.activate), 0);
    EXPECT_EQ(ModeTag().Int(), c.after);
    EXPECT_TRUE(toolMode.IsDirty());
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(SavedMode(), c.after);
  }
}

TEST_F(UcsCommandsTest, ThreePointsFixTheStoredPlane) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<Pnt> points;
  } cases[] = {
      {"three points", {{0, 0, 0, true}, {2, 0, 0, true}, {0, 0, 3, true}}},
      {"the fourth is ignored", {{0, 0, 0, true}, {2, 0, 0, true}, {0, 0, 3, true}, {5, 5, 5, true}}},
      {"unselected points are skipped",
       {{7, 7, 7, false}, {0, 0, 0, true}, {9, 9, 9, false}, {2, 0, 0, true}, {0, 0, 3, true}}},
      {"a point without a place is skipped",
       {{0, 0, 0, true}, {nan, 0, 0, true}, {2, 0, 0, true}, {0, 0, 3, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.journal.Clear();
    // A new scene drops the plane fixed by the previous case, which would otherwise satisfy the
    // same checks.
    lw_scene = new LwScene;
    SnapOpt::CurrentM()->SetModeDirt(1);
    Points(c.points);
    EXPECT_EQ(Run(&Activate_q_UCS3pnt), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"info: UCS fixed created from 3 points!"});
    const CSys<double>& cs = lw_scene->PrevUcsDefer()->csys;
    EXPECT_EQ(cs.origin, Vec3<double>(0, 0, 0));
    EXPECT_EQ(cs.I, Vec3<double>(1, 0, 0));
    // K is the normal of the three points, J completes the frame.
    EXPECT_NEAR(std::fabs(cs.K.y), 1.0, 1e-12);
    EXPECT_NEAR(cs.K.x, 0.0, 1e-12);
    EXPECT_NEAR(cs.K.z, 0.0, 1e-12);
    EXPECT_NEAR(std::fabs(cs.J.z), 1.0, 1e-12);
    EXPECT_NEAR(cs.J.Dot(cs.I), 0.0, 1e-12);
    EXPECT_NEAR(cs.J.Dot(cs.K), 0.0, 1e-12);
    EXPECT_EQ(ModeTag().Int(), 2);
    EXPECT_EQ(SavedMode(), 2);
    // The edit has ended and changed nothing.
    EXPECT_EQ(host.OpenEdit(), nullptr);
    EXPECT_EQ(host.UndoDepth(), 0u);
  }
}

// Three points on one line span no plane: refused with a message, the
// mode and the stored plane as they were (the fallback frame was kept
// before, and then nothing could be drawn on it).
TEST_F(UcsCommandsTest, PointsOnOneLineAreRefused) {
  struct Case {
    const char* name;
    std::vector<Pnt> points;
  } cases[] = {
      {"one line", {{0, 0, 0, true}, {1, 0, 0, true}, {2, 0, 0, true}}},
      {"nearly one line", {{0, 0, 0, true}, {1, 0, 0, true}, {2, 1e-9, 0, true}}},
      // Only a repeat of the point taken last is skipped: A, B, A is three.
      {"A, B, A", {{1, 2, 3, true}, {4, 5, 6, true}, {1, 2, 3, true}}},
  };
  // The second case leaves the line by 1e-9 over a length of 2, so the test for one line needs a
  // tolerance and not a comparison with exact zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.journal.Clear();
    lw_scene = new LwScene;
    CSys<double> before;
    // No case uses (1,1,1) as a point, so a plane taken from the selected points would show in the
    // comparison.
    before.Alloc2PntIK(Vec3<double>(1, 1, 1), Vec3<double>(2, 1, 1), Vec3<double>(0, 0, 1));
    lw_scene->PrevUcsDefer()->csys = before;
    SnapOpt::CurrentM()->SetModeDirt(1);
    Points(c.points);
    // A refusal still answers 0; 1 is kept for a foreign version.
    EXPECT_EQ(Run(&Activate_q_UCS3pnt), 0);
    const CSys<double>& cs = lw_scene->PrevUcsDefer()->csys;
    EXPECT_EQ(cs.I, before.I);
    EXPECT_EQ(cs.J, before.J);
    EXPECT_EQ(cs.K, before.K);
    EXPECT_EQ(cs.origin, before.origin);
    EXPECT_EQ(ModeTag().Int(), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"error: 3 points on one line make no plane!"});
    EXPECT_EQ(host.OpenEdit(), nullptr);
  }
}

// In the last case the second (1,1,1) repeats the point taken last and is dropped, so only two of
// the three selected points count.
TEST_F(UcsCommandsTest, FewerThanThreePointsChangeNothing) {
  struct Case {
    const char* name;
    std::vector<Pnt> points;
  } cases[] = {
      {"none", {}},
      {"two selected", {{0, 0, 0, true}, {2, 0, 0, true}, {0, 0, 3, false}}},
      {"two at one position plus a third", {{1, 1, 1, true}, {1, 1, 1, true}, {2, 0, 0, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.journal.Clear();
    SnapOpt::CurrentM()->SetModeDirt(1);
    // The reference stays valid through the pass because this loop never replaces the scene.
    Ucs& stored = *lw_scene->PrevUcsDefer();
    stored.csys.origin = Vec3<double>(5, 6, 7);
    Points(c.points);
    EXPECT_EQ(Run(&Activate_q_UCS3pnt), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"error: 3 points must be selected!"});
    EXPECT_EQ(stored.csys.origin, Vec3<double>(5, 6, 7));
    EXPECT_EQ(ModeTag().Int(), 1);
    EXPECT_EQ(host.OpenEdit(), nullptr);
  }
  // Checked after the loop: not one of the cases may have saved the options.
  EXPECT_FALSE(std::filesystem::exists(OptionsFolder()));
}

TEST_F(UcsCommandsTest, AFailedSaveIsReportedAndTheCommandGoesOn) {
  std::filesystem::create_directories(home.Home());
  // A plain file takes the name "Library", so the folders below it cannot be made and the save
  // fails. The temporary stream closes at the end of the statement, before the command runs.
  std::ofstream(home.Home() + "/Library") << "not a folder";
  EXPECT_EQ(Run(&Activate_q_UCSoff), 0);
  // The order shows that the save is tried before the closing message is given.
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"error: Cannot write to cfg file!", "info: UCS off"}));
  host.journal.Clear();
  Points({{0, 0, 0, true}, {2, 0, 0, true}, {0, 0, 3, true}});
  EXPECT_EQ(Run(&Activate_q_UCS3pnt), 0);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"error: Cannot write to cfg file!",
                                                  "info: UCS fixed created from 3 points!"}));
  // The mode in memory is fixed although nothing reached the disk.
  EXPECT_EQ(ModeTag().Int(), 2);
}

TEST_F(UcsCommandsTest, AnOpenSnapPanelShowsTheNewMode) {
  ASSERT_EQ(Activate_q_SNAP(3, &modeler::Host::Global, nullptr, nullptr), 0);
  ASSERT_NE(panelSnap, nullptr);
  EXPECT_EQ(Run(&Activate_q_UCSoff), 0);
  modeler::ClassicPanel* panel = host.ClassicPanelService().FindTitle("Snap Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->shown);
  EXPECT_EQ(modeler::ClassicPanels::ValueText(*panel->Control("UCS")), "off");
  // The corner is chosen only in auto mode.
  EXPECT_TRUE(panel->controls[2]->ghosted);
  EXPECT_EQ(Run(&Activate_q_UCSauto), 0);
  // Looked up again because the command rebuilds the panel, which can leave the earlier pointer
  // stale.
  panel = host.ClassicPanelService().FindTitle("Snap Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(modeler::ClassicPanels::ValueText(*panel->Control("UCS")), "auto");
  EXPECT_FALSE(panel->controls[2]->ghosted);

  // A closed panel is opened and closed again.
  showSNAPpanel(true);
  ASSERT_EQ(panelSnap, nullptr);
  EXPECT_EQ(Run(&Activate_q_UCSoff), 0);
  // Both the pointer and the host's own list are checked: a command must not leave a panel open
  // that the user had closed.
  EXPECT_EQ(panelSnap, nullptr);
  EXPECT_EQ(host.ClassicPanelService().FindTitle("Snap Panel"), nullptr);
}

}  // namespace
