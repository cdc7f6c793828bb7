// The option-set tests run with the class registry filled.
#include <gtest/gtest.h>

#include "cells/CellRegistry.h"
#include "options/RegisterCellsOfOptions.h"

namespace {

class SetsEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    static bool started = false;
    if (started) return;
    started = true;
    CellTableStart();
    RegisterCellsThroughOptions();
  }
};

[[maybe_unused]] ::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new SetsEnv);

}  // namespace
