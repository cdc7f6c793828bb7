// Every options test runs with the class registry filled, as after start-up.
#include <gtest/gtest.h>

#include "cells/CellRegistry.h"

namespace {

class OptionsEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    CellTableStart();
    RegisterAllCells();
  }
  void TearDown() override { CellTableRelease(); }
};

[[maybe_unused]] ::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new OptionsEnv);

}  // namespace
