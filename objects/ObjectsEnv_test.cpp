// Every objects test runs with the class registry filled as start-up fills it.
#include <gtest/gtest.h>

#include "cells/CellRegistry.h"
#include "geometry/RegisterCellsOfGeometry.h"
#include "objects/RegisterCellsOfParamObjects.h"
#include "options/RegisterCellsOfOptions.h"
#include "tools/RegisterCellsOfTools.h"
#include "tools/snap/RegisterCellsOfSnap.h"

namespace {

// CellTableStart comes before the registration calls, which fill the table, and TearDown releases
// it after the last test.
class ObjectsEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    CellTableStart();
    RegisterCellsThroughOptions();
    RegisterCellsOfGeometry();
    RegisterCellsOfSnap();
    RegisterCellsOfTools();
    RegisterCellsOfParamObjects();
  }
  void TearDown() override { CellTableRelease(); }
};

// The initialiser adds the environment before main starts; googletest owns and deletes the object.
[[maybe_unused]] ::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new ObjectsEnv);

}  // namespace
