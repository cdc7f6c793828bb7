// Every tools test runs with the class registry filled as start-up fills it.
#include <gtest/gtest.h>

#include "cells/CellRegistry.h"
#include "geometry/RegisterCellsOfGeometry.h"
#include "options/RegisterCellsOfOptions.h"
#include "tools/RegisterCellsOfTools.h"
#include "tools/snap/RegisterCellsOfSnap.h"
#include "ui/RegisterCellsOfUi.h"

namespace {

class ToolsEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    CellTableStart();
    RegisterCellsThroughOptions();
    RegisterCellsOfGeometry();
    RegisterCellsOfUi();
    RegisterCellsOfSnap();
    RegisterCellsOfTools();
  }
  void TearDown() override { CellTableRelease(); }
};

[[maybe_unused]] ::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new ToolsEnv);

}  // namespace
