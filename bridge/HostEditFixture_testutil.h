#pragma once
// The bridge tests' fixture: the headless host as the module's global, a
// scene loaded from text, and one mesh edit begun and ended as a command's
// would be (an edit left open is ended when the test ends).

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "modeler/SceneFile.h"

class HostEditFixture : public ::testing::Test {
 protected:
  void SetUp() override { globalm = &modeler::Host::Global; }
  void TearDown() override {
    if (op && host.OpenEdit()) op->done(op->state, EDERR_NONE, 0);
    globalm = nullptr;
  }
  void Load(const std::string& text) {
    std::istringstream in(text);
    modeler::Scene s;
    std::string error;
    ASSERT_TRUE(modeler::LoadScene(in, s, error)) << error;
    host.ReplaceScene(s);
    host.SetCurrentSurface(s.currentSurface);
  }
  st_MeshEditOp* Begin() {
    op = host.BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
    return op;
  }
  void Done() { op->done(op->state, EDERR_NONE, 0); }

  modeler::Host host;
  st_MeshEditOp* op = nullptr;
};
