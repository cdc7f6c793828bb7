// Every cells test runs with the class registry filled.
#include <gtest/gtest.h>

#include "cells/TestTrees_testutil.h"

namespace {

class CellsEnv : public ::testing::Environment {
 public:
  void SetUp() override { StartTestRegistry(); }
};

[[maybe_unused]] ::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new CellsEnv);

}  // namespace
