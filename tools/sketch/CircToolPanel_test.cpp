// The circle input's panel declaration.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/sketch/CircTool.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

// Runs AddCircPanel on a recording panel without and with the depth, and compares the recorded
// calls as one ordered list. Order, labels and units therefore all count, and radius B, declared
// with a condition, is expected with a trailing question mark.
TEST(CircToolPanel, DeclaresModeRadiiAndTheDepthOnlyWhenAsked) {
  for (bool withDepth : {false, true}) {
    SCOPED_TRACE(withDepth);
    RecordingPanel panel;
    s_PanGenHelper gen;
    gen.parent = &panel;
    CircTool tool;
    tool.AddCircPanel(panel, gen, withDepth);
    std::vector<std::string> expected = {"Group  Tool 01", "Enum Mode  k0 n4", "Dbl RadiusA Radius A u1",
                                         "Dbl RadiusB Radius B u1?"};
    if (withDepth) {
      expected.push_back("Enum DepthType  k0 n2");
      expected.push_back("Dbl Depth Depth u1?");
    }
    EXPECT_EQ(panel.calls, expected);
  }
}

}  // namespace
