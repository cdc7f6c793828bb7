#include "tools/framework/WebCmd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "foundation/platform/FakeOpener_testutil.h"
#include "foundation/platform/Web.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/sets/library/Lib.h"
#include "tools/framework/LwScene.h"

namespace {

using Calls = std::vector<std::string>;

TEST(WebCmd, CommandCellsOpenTheirPages) {
  struct Case {
    unsigned long long key;
    const char* name;
    const char* page;
  } cases[] = {
      {WebForumCmd::kCellSKey, "WebForumCmd", Web::kForumPage},
      {WebSupportCmd::kCellSKey, "WebSupportCmd", Web::kSupportPage},
  };
  FakeOpenerHome env;
  ASSERT_TRUE(env.Ready());
  LwScene scene;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The key is the CRC-64 of the class name, so renaming a class changes the key under which it
    // is created.
    EXPECT_EQ(c.key, Crc64Const(c.name));
    SObject<Cell> cell;
    cell = CreateByKey(c.key);
    auto* cmd = dynamic_cast<Cmd*>(cell.Obj());
    ASSERT_NE(cmd, nullptr);
    EXPECT_STREQ(cmd->CellName(), c.name);
    EXPECT_EQ(cmd->BaseCellSKey(), Cmd::kCellSKey);
    EXPECT_TRUE(IsInheritedKey(c.key, Cmd::kCellSKey));
    EXPECT_TRUE(IsInheritedKey(c.key, Cell::kCellSKey));
    EXPECT_TRUE(cmd->IsEnabled());
    EXPECT_FALSE(cmd->IsActive());
    cmd->Execute(scene);
    // Looks at the last call, since the opener keeps the calls of both commands in one list.
    EXPECT_EQ(env.Calls().back(), std::string("1|") + c.page);
  }
  // The base is abstract: its key makes nothing.
  EXPECT_EQ(CreateByKey(Cmd::kCellSKey), nullptr);
  EXPECT_TRUE(IsInheritedKey(Cmd::kCellSKey, Cell::kCellSKey));
}

// The host commands, with the headless host as the host and fresh option
// objects in the holders.
class WebActivation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(env.Ready());
    savedGlobal = globalm;
    // Cleared so that a refused activation can be shown to leave it untouched; the earlier value
    // comes back in TearDown.
    globalm = nullptr;
    options = new OptLeg;
    g_opt = new Opt;
  }
  void TearDown() override {
    options.ResetObj();
    g_opt.ResetObj();
    // SetUp does not fill this holder, but it is emptied too, so nothing put there during an
    // activation reaches the next test.
    g_lib.ResetObj();
    globalm = savedGlobal;
  }

  FakeOpenerHome env;
  modeler::Host host;
  GlobalFunc* savedGlobal = nullptr;
};

TEST_F(WebActivation, OtherInterfaceVersionsAreRefusedWithoutEffect) {
  for (auto activate : {&Activate_q_ZARVOForum, &Activate_q_ZARVOSupport})
    for (int version : {0, 2, 4, 5}) {
      SCOPED_TRACE(version);
      // The version is checked before anything else, so neither the host's access is stored nor a
      // page opened.
      EXPECT_EQ(activate(version, &modeler::Host::Global, nullptr, nullptr), 1);
    }
  EXPECT_EQ(globalm, nullptr);
  EXPECT_TRUE(env.Calls().empty());
  EXPECT_TRUE(host.journal.messages.empty());
}

TEST_F(WebActivation, VersionThreeLoadsTheOptionsAndOpensThePage) {
  int local = 0;
  // A value unlike the default, so finding 16 afterwards proves that the activation loaded the
  // options.
  options->NurbsDivisions = 99;
  EXPECT_EQ(Activate_q_ZARVOForum(3, &modeler::Host::Global, &local, nullptr), 0);
  EXPECT_EQ(globalm, &modeler::Host::Global);
  EXPECT_EQ(localm, &local);
  // No options file yet: the load brought the legacy defaults.
  EXPECT_EQ(options->NurbsDivisions, 16);
  EXPECT_EQ(Activate_q_ZARVOSupport(3, &modeler::Host::Global, nullptr, nullptr), 0);
  EXPECT_EQ(env.Calls(),
            (Calls{std::string("1|") + Web::kForumPage, std::string("1|") + Web::kSupportPage}));
  EXPECT_TRUE(host.journal.messages.empty());
}

TEST_F(WebActivation, WithoutABrowserTheCommandSaysSoAndNamesThePage) {
  std::filesystem::remove(env.folder + "/bin/xdg-open");
  // The search path is narrowed to the folder just emptied of its opener, so one installed on the
  // system cannot be found either. The command still answers 0 and reports the page in a warning.
  setenv("PATH", (env.folder + "/bin").c_str(), 1);
  EXPECT_EQ(Activate_q_ZARVOSupport(3, &modeler::Host::Global, nullptr, nullptr), 0);
  ASSERT_EQ(host.journal.messages.size(), 1u);
  EXPECT_EQ(host.journal.messages[0].kind, "warning");
  EXPECT_EQ(host.journal.messages[0].line1, "No web browser could be started for this page:");
  EXPECT_EQ(host.journal.messages[0].line2, Web::kSupportPage);
}

}  // namespace
