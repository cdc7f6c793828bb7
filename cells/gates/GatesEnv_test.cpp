// Every cells test runs with HOME at a fresh folder, the table of roots
// started and the scripted platform services in `sys`.
#include <gtest/gtest.h>

#include "cells/GCell.h"
#include "cells/TestTrees_testutil.h"
#include "cells/gates/GateTests_testutil.h"

namespace {

class GatesEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    TestHome();
    StartTestRegistry();
    RegisterGateTestCells();
    GCellTableStart();
    TestServices();
  }
  void TearDown() override {
    GCellTableRelease();
    SysIO::DelDirRecursive(TestHome().c_str(), nullptr);
  }
};

[[maybe_unused]] ::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new GatesEnv);

}  // namespace
