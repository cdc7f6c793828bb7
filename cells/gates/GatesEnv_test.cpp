// Every cells test runs with HOME at a fresh folder, the table of roots
// started and the gates asking the scripted platform services.
#include <gtest/gtest.h>

#include "cells/GCell.h"
#include "cells/TestTrees_testutil.h"
#include "cells/gates/GateServices.h"
#include "cells/gates/GateTests_testutil.h"

namespace {

class GatesEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    TestHome();
    StartTestRegistry();
    RegisterGateTestCells();
    GCellTableStart();
    SetGateServices(&TestServices());
  }
  void TearDown() override {
    GCellTableRelease();
    SetGateServices(nullptr);
    SysIO::DelDirRecursive(TestHome().c_str(), nullptr);
  }
};

[[maybe_unused]] ::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new GatesEnv);

}  // namespace
