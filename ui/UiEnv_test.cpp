// Every ui test runs with the class registry filled as start-up fills it,
// plus the test cells of the panel tests.
#include <gtest/gtest.h>

#include "cells/CellRegistry.h"
#include "options/RegisterCellsOfOptions.h"
#include "ui/RegisterCellsOfUi.h"
#include "ui/panels/PanelTest_testutil.h"

namespace {

class UiEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    CellTableStart();
    RegisterCellsThroughOptions();
    RegisterCellsOfUi();
    RegisterPanelTestCells();
  }
  void TearDown() override { CellTableRelease(); }
};

[[maybe_unused]] ::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new UiEnv);

}  // namespace
