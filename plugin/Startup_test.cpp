#include "plugin/Startup.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "cells/CellRegistry.h"
#include "cells/HCell.h"
#include "host/ModuleGlobals.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "plugin/ServerTable.h"

TEST(Startup, AnswersTokenFourAndShutsDown) {
  void* token = Startup();
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(token), 4u);
  Shutdown(token);
  // A host that starts the module again gets the same token.
  token = Startup();
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(token), 4u);
  Shutdown(nullptr);
}

TEST(Startup, RegistersTheCellClassesUntilShutdown) {
  void* token = Startup();
  Cell* made = CreateByKey(HCell::kCellSKey);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->CellSKey(), HCell::kCellSKey);
  delete made;
  Shutdown(token);
  EXPECT_EQ(CreateByKey(HCell::kCellSKey), nullptr);
}

TEST(Startup, ActivationGlobalsStartEmpty) {
  EXPECT_EQ(globalm, nullptr);
  EXPECT_EQ(localm, nullptr);
  EXPECT_EQ(editm, nullptr);
}

TEST(ServerTable, EndsWithAnEmptyRecord) {
  int n = 0;
  while (server_table[n].className) {
    const st_ServerRecord& r = server_table[n];
    SCOPED_TRACE(r.name);
    EXPECT_EQ(std::string(r.name).rfind("MENU_ZARVO2020_", 0), 0u);
    EXPECT_NE(r.activate, nullptr);
    ASSERT_NE(r.tags, nullptr);
    EXPECT_EQ(r.tags[0].tag, SRVTAG_USERNAME);
    ++n;
  }
  EXPECT_EQ(server_table[n].name, nullptr);
  EXPECT_EQ(server_table[n].activate, nullptr);
  EXPECT_EQ(server_table[n].tags, nullptr);
}

TEST(Startup, MakesTheOptionsAndShutdownReleasesThem) {
  ASSERT_EQ(options.Obj(), nullptr);
  ASSERT_EQ(g_opt.Obj(), nullptr);
  Startup();
  ASSERT_NE(options.Obj(), nullptr);
  ASSERT_NE(g_opt.Obj(), nullptr);
  // Made with the defaults; nothing is read from a file.
  EXPECT_EQ(options->Version, 0.0);
  EXPECT_EQ(options->NurbsDivisions, 16);
  EXPECT_EQ(g_opt->TagCount(), Opt::kMemberCount);
  EXPECT_FALSE(g_opt->IsLoaded());
  Shutdown(nullptr);
  EXPECT_EQ(options.Obj(), nullptr);
  EXPECT_EQ(g_opt.Obj(), nullptr);
}
