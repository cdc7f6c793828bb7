// The arc input's panel declaration and the size cell's generated lookups.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/sets/tools/sketch/ArcToolSize.h"
#include "tools/sketch/ArcTool.h"
#include "ui/panels/PanelTestPanels_testutil.h"

namespace {

// Checks the panel by its recorded calls, and the size lookups from a table of names and
// generations. Each round has a fresh panel and tool, and the whole call list is compared, so a
// changed order or an extra control fails too.
TEST(ArcToolPanel, DeclaresModeSizeAndTheDepthOnlyWhenAsked) {
  for (bool withDepth : {false, true}) {
    SCOPED_TRACE(withDepth);
    RecordingPanel panel;
    s_PanGenHelper gen;
    gen.parent = &panel;
    ArcTool tool;
    tool.AddArcPanel(panel, gen, withDepth);
    std::vector<std::string> expected = {"Group  Tool 01", "Enum Mode  k0 n3", "Dbl Radius Radius u1",
                                         "Dbl Angle Angle u2"};
    if (withDepth) {
      expected.push_back("Enum DepthType  k0 n2");
      expected.push_back("Dbl Depth Depth u1?");
    }
    EXPECT_EQ(panel.calls, expected);
  }
}

TEST(ArcToolPanel, SizeLookupsByGeneration) {
  struct Case {
    int (*fn)(const char*, int&);
    const char* name;
    int index, gen;
  } cases[] = {
      {&ArcToolSize::StatTagFind268, "RadiusEnd", 3, 268}, {&ArcToolSize::StatTagFind268, "Spiral", 2, 267},
      {&ArcToolSize::StatTagFind268, "Angle", 1, 266},     {&ArcToolSize::StatTagFind268, "Radius", 0, 266},
      {&ArcToolSize::StatTagFind267, "RadiusEnd", -1, 266}, {&ArcToolSize::StatTagFind266, "Spiral", -1, 266},
      {&ArcToolSize::StatTagFind268, nullptr, -1, 266},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "null");
    // Starting from 0 shows that the lookup writes gen itself, even on a miss: a null name gives
    // -1 with 266.
    int gen = 0;
    EXPECT_EQ(c.fn(c.name, gen), c.index);
    EXPECT_EQ(gen, c.gen);
    if (c.index >= 0) {
      // Misses are left out, since the newest lookup knows names such as RadiusEnd that an older
      // one doesn't.
      EXPECT_EQ(ArcToolSize::StatTagFind(c.name), c.index);
    }
  }
}

}  // namespace
