// The Valut tool over the headless host: its panel, its values and
// buttons, and what its builds write and its draws show.

#include "tools/nurbs/ValutTool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/platform/FakeOpener_testutil.h"
#include "modeler/XPanels.h"
#include "tools/nurbs/Vault_testutil.h"

namespace {

class ValutToolTest : public VaultHostTest {
 protected:
  void SetUp() override {
    VaultHostTest::SetUp();
    std::unique_ptr<VaultObj> join(vault_test::JoinCase());
    SaveCase(*join, "vault/a join");
    SaveCase(*join, "vault/b join");
    SetVaultFolder(Dir("vault"));
  }

  const int* Get(unsigned long cid) { return static_cast<const int*>(GetValut(nullptr, cid)); }
  int Set(unsigned long cid, int v) { return SetValut(nullptr, cid, &v); }
  int Opt(int field) {
    const int* v = LwPanelInt(LwPluginOpt<VaultOpt>("Vault"), field);
    return v ? *v : -1;
  }
  void LoadAll() {
    ValutLoadAllFnc(nullptr, kValutCtlLoadAll);
    ASSERT_EQ(vault.cases.count, 2);
  }
};

TEST_F(ValutToolTest, PanelHoldsItsButtonsPopupAndSwitches) {
  ASSERT_EQ(Activate(&ValutActivate), ACTIVATE_OK);
  modeler::XPanelRecord* p = host.XPanelService().Find(funcs.panel(record.instance));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->type, LWXP_VIEW);
  struct Want {
    unsigned long cid;
    const char* label;
    const char* kind;
    st_LWXPanelBtnClickFunc* click;
    bool divider;
  } want[] = {
      {kValutCtlLoadAll, "Load All", "vButton", &ValutLoadAllFnc, false},
      {kValutCtlTestAll, "Test All", "vButton", &ValutTestAllFnc, true},
      {kValutCtlActive, "Active Vault ", "iPopChoice", nullptr, false},
      {kValutCtlTestActive, "Test Active", "vButton", &ValutTestActiveFnc, false},
      {kValutCtlOpenFolder, "Open Folder", "vButton", &ValutOpenFolderFnc, true},
      {kValutCtlSceneIn, "Write Scene In", "iBoolean", nullptr, false},
      {kValutCtlSceneOut, "Write Scene Out", "iBoolean", nullptr, false},
      {kValutCtlWriteTestObj, "Write Test Obj", "iBoolean", nullptr, false},
      {kValutCtlDrawTestObj, "Draw Test Obj", "iBoolean", nullptr, false},
  };
  ASSERT_EQ(p->controls.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    const modeler::XControl& c = p->controls[i];
    SCOPED_TRACE(want[i].label);
    EXPECT_EQ(c.cid, want[i].cid);
    EXPECT_EQ(c.label, want[i].label);
    EXPECT_EQ(c.ctrlClass, want[i].kind);
    EXPECT_EQ(c.click, want[i].click);
    EXPECT_EQ(c.divider, want[i].divider);
    EXPECT_EQ(c.dataType, "integer");
  }
  EXPECT_EQ(p->controls[2].dataName, "Active Vault");
  EXPECT_EQ(p->controls[2].popCount, &vault_popupcount);
  EXPECT_EQ(p->controls[2].popName, &vault_popupname);
  EXPECT_EQ(p->get, &GetValut);
  EXPECT_EQ(p->set, &SetValut);
}

// Cases are loaded in path order, the first active; the popup names their
// folders. A value outside the cases selects the first.
TEST_F(ValutToolTest, ActiveVaultSelectsACaseByItsFolder) {
  EXPECT_EQ(vault_popupcount(nullptr), 0);
  EXPECT_EQ(vault_popupname(nullptr, 0), nullptr);
  LoadAll();
  EXPECT_EQ(vault_popupcount(nullptr), 2);
  EXPECT_EQ(std::string(vault_popupname(nullptr, 0)), Dir("vault/a join"));
  EXPECT_EQ(std::string(vault_popupname(nullptr, 1)), Dir("vault/b join"));
  EXPECT_EQ(vault_popupname(nullptr, 2), nullptr);
  EXPECT_EQ(vault_popupname(nullptr, -1), nullptr);
  vault.cases.items[1]->path.Reset();
  EXPECT_STREQ(vault_popupname(nullptr, 1), "");

  struct Case {
    int set, active;
  } cases[] = {{1, 1}, {0, 0}, {1, 1}, {2, 0}, {1, 1}, {-1, 0}, {1, 1}, {-2147483647 - 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    EXPECT_EQ(Set(kValutCtlActive, c.set), XPSET_REDRAW);
    ASSERT_NE(Get(kValutCtlActive), nullptr);
    EXPECT_EQ(*Get(kValutCtlActive), c.active);
  }
  EXPECT_EQ(SetValut(nullptr, kValutCtlActive, nullptr), XPSET_NOTHING);
}

// The three write switches show one thing at a time; "Draw Test Obj" is
// apart from them. Each reads a value only while the active case has what
// it shows.
TEST_F(ValutToolTest, WriteSwitchesExcludeEachOtherAndNeedWhatTheyShow) {
  for (unsigned long cid : {kValutCtlSceneIn, kValutCtlSceneOut, kValutCtlWriteTestObj, kValutCtlDrawTestObj})
    EXPECT_EQ(Get(cid), nullptr);  // no case
  LoadAll();
  EXPECT_NE(Get(kValutCtlSceneIn), nullptr);
  EXPECT_NE(Get(kValutCtlSceneOut), nullptr);
  EXPECT_EQ(Get(kValutCtlWriteTestObj), nullptr);  // not run yet
  EXPECT_EQ(Get(kValutCtlDrawTestObj), nullptr);
  ValutTestActiveFnc(nullptr, kValutCtlTestActive);
  EXPECT_NE(Get(kValutCtlWriteTestObj), nullptr);
  EXPECT_NE(Get(kValutCtlDrawTestObj), nullptr);

  struct Step {
    unsigned long cid;
    int v;
    int in, out, test, draw;
  } steps[] = {
      {kValutCtlDrawTestObj, 1, 0, 0, 0, 1},    {kValutCtlSceneIn, 1, 1, 0, 0, 1},
      {kValutCtlSceneOut, 1, 0, 1, 0, 1},       {kValutCtlWriteTestObj, 1, 0, 0, 1, 1},
      {kValutCtlSceneIn, 1, 1, 0, 0, 1},        {kValutCtlSceneIn, 0, 0, 0, 0, 1},
      {kValutCtlDrawTestObj, 0, 0, 0, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.cid);
    EXPECT_EQ(Set(s.cid, s.v), XPSET_REDRAW);
    EXPECT_EQ(Opt(VaultOpt::kSceneIn), s.in);
    EXPECT_EQ(Opt(VaultOpt::kSceneOut), s.out);
    EXPECT_EQ(Opt(VaultOpt::kWriteTestObj), s.test);
    EXPECT_EQ(Opt(VaultOpt::kDrawTestObj), s.draw);
  }
  // The case without an expected scene: "Write Scene Out" has no value.
  vault.cases.items[0]->sceneOut.ResetObj();
  EXPECT_EQ(Get(kValutCtlSceneOut), nullptr);
  // Buttons and ids the panel lacks have no value; their sets do nothing.
  for (unsigned long cid : {static_cast<unsigned long>(kValutCtlLoadAll), static_cast<unsigned long>(kValutCtlTestAll),
                            static_cast<unsigned long>(kValutCtlTestActive),
                            static_cast<unsigned long>(kValutCtlOpenFolder), 0x8017ul}) {
    SCOPED_TRACE(cid);
    EXPECT_EQ(Get(cid), nullptr);
    EXPECT_EQ(Set(cid, 1), XPSET_NOTHING);
  }
  EXPECT_EQ(vault.cases.count, 2);
  EXPECT_EQ(SetValut(nullptr, kValutCtlSceneIn, nullptr), XPSET_NOTHING);
}

// "Load All" with cases loaded asks first: cancel keeps them, OK loads
// afresh with the first active.
TEST_F(ValutToolTest, LoadAllAsksBeforeReloading) {
  LoadAll();
  EXPECT_TRUE(host.journal.messages.empty());
  const VaultObj* first = vault.cases.items[0];
  vault.active = 1;
  host.script.AnswerOkCancel(false);
  ValutLoadAllFnc(nullptr, kValutCtlLoadAll);
  ASSERT_EQ(Messages(), std::vector<std::string>{"okcancel: Vault is already Loaded. Reload again? | "});
  EXPECT_EQ(vault.cases.items[0], first);
  EXPECT_EQ(vault.active, 1);
  host.script.AnswerOkCancel(true);
  SetVaultFolder(Dir("vault/b join"));
  ValutLoadAllFnc(nullptr, kValutCtlLoadAll);
  EXPECT_EQ(vault.cases.count, 0);  // a case folder holds no case below it
  EXPECT_EQ(vault.active, 0);
  SetVaultFolder("");
  ValutLoadAllFnc(nullptr, kValutCtlLoadAll);
  EXPECT_EQ(vault.cases.count, 0);
  EXPECT_EQ(host.journal.messages.size(), 2u);  // nothing loaded: nothing asked
}

// Each build writes what the switches ask of the active case, nothing
// without one; the test asks for a build at every call.
TEST_F(ValutToolTest, BuildsWriteTheChosenSceneOfTheActiveCase) {
  Layer("  points 0\n  polygons 0\n");
  ASSERT_EQ(Activate(&ValutActivate), ACTIVATE_OK);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  Build();
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  EXPECT_TRUE(CurvePoints().empty());
  LoadAll();
  Build();
  EXPECT_TRUE(CurvePoints().empty());  // every switch off

  const std::vector<Corners> arcs = {{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {{2, 0, 0}, {3, 1, 0}, {4, 0, 0}}};
  Set(kValutCtlSceneIn, 1);
  Build();
  EXPECT_EQ(CurvePoints(), arcs);
  EXPECT_EQ(PointCount(), 6);
  Set(kValutCtlSceneOut, 1);
  Build();
  ASSERT_EQ(CurvePoints().size(), 1u);
  const Corners joined = CurvePoints()[0];
  EXPECT_EQ(joined.size(), 6u);
  EXPECT_EQ(PointCount(), 5);
  Set(kValutCtlWriteTestObj, 1);
  Build();
  EXPECT_TRUE(CurvePoints().empty());  // not run: nothing to write
  ValutTestActiveFnc(nullptr, kValutCtlTestActive);
  Build();
  ASSERT_EQ(CurvePoints().size(), 1u);
  EXPECT_EQ(CurvePoints()[0], joined);
  vault.active = 5;
  Build();
  EXPECT_TRUE(CurvePoints().empty());
  EXPECT_TRUE(Messages().empty());
}

// The re-run draws itself only with "Draw Test Obj"; every draw clears the
// dirty value.
TEST_F(ValutToolTest, DrawShowsTheReRunWhenAsked) {
  ASSERT_EQ(Activate(&ValutActivate), ACTIVATE_OK);
  LoadAll();
  ValutTestActiveFnc(nullptr, kValutCtlTestActive);
  funcs.event(record.instance, 5);
  EXPECT_EQ(Dirty(), 1);
  const SketchPen off = Draw();
  EXPECT_EQ(Dirty(), 0);
  Set(kValutCtlDrawTestObj, 1);
  const SketchPen on = Draw();
  EXPECT_EQ(off.moves + off.lines + static_cast<int>(off.texts.size()), 0);
  EXPECT_GT(on.moves + on.lines + static_cast<int>(on.texts.size()), 0);
}

// "Test All" reports each failing case; "Test Active" the active one.
TEST_F(ValutToolTest, TestButtonsReportFailingCases) {
  std::unique_ptr<VaultObj> bad(vault_test::JoinCase());
  vault_test::Scene(bad->sceneOut).points.pnt.items[0].pos.y += 0.25;
  SaveCase(*bad, "vault/c bad");
  ValutLoadAllFnc(nullptr, kValutCtlLoadAll);
  ASSERT_EQ(vault.cases.count, 3);
  ValutTestAllFnc(nullptr, kValutCtlTestAll);
  EXPECT_EQ(Messages(), std::vector<std::string>{"error: " + Dir("vault/c bad") + " |  pnts:pos-err 0.2500000000000000"});
  host.journal.messages.clear();
  ValutTestActiveFnc(nullptr, kValutCtlTestActive);
  EXPECT_TRUE(Messages().empty());
  vault.active = 2;
  ValutTestActiveFnc(nullptr, kValutCtlTestActive);
  EXPECT_EQ(Messages().size(), 1u);
}

// "Open Folder" hands the active case's folder to the opener; without a
// case nothing opens, and an opener that fails is named.
TEST_F(ValutToolTest, OpenFolderOpensTheActiveCasesFolder) {
  LoadAll();
  const std::string folder = vault.cases.items[1]->path.Text();
  FakeOpenerHome opener;
  ASSERT_TRUE(opener.Ready());
  vault.active = 1;
  ValutOpenFolderFnc(nullptr, kValutCtlOpenFolder);
  vault.active = 2;
  ValutOpenFolderFnc(nullptr, kValutCtlOpenFolder);
  EXPECT_EQ(opener.Calls(), std::vector<std::string>{"1|" + folder});
  EXPECT_TRUE(Messages().empty());
  EnvGuard path("PATH");
  path.Set(Dir("no programs"));
  vault.active = 0;
  ValutOpenFolderFnc(nullptr, kValutCtlOpenFolder);
  EXPECT_EQ(Messages(), std::vector<std::string>{"warning: No file browser could be started for this folder: | " +
                                                 Dir("vault/a join")});
}

}  // namespace
