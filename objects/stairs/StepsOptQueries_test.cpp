// The step definition's queries: rails, beams, platforms and its tool.

#include <gtest/gtest.h>

#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "options/DistCell.h"
#include "options/sets/objects/stairs/StepsOpt.h"
#include "tools/sketch/NetTool.h"
#include "tools/sketch/RectTool.h"

namespace {

// Kind 1 turns on the high rail and the offset, and kinds 2 and 3 add the low rail. Kinds 0 and 4
// turn on nothing, and neither do 7 and -1, which lie outside the panel's list of five.
TEST(StepsOptQueries, RailModesTable) {
  struct Row {
    int rail;
    bool high, low;
  } rows[] = {{0, false, false}, {1, true, false}, {2, true, true},
              {3, true, true},   {4, false, false}, {7, false, false}, {-1, false, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.rail);
    StepsOpt def;
    def.SetInt(StepsOpt::kRail, r.rail);
    EXPECT_EQ(def.IsRailHigh(), r.high);
    EXPECT_EQ(def.IsRailOffset(), r.high);
    EXPECT_EQ(def.IsRailLow(), r.low);
  }
}

// A beam needs both a non-zero beam value and type 2: beam 3 with type 1 answers false, and so
// does beam 0 with type 2.
TEST(StepsOptQueries, OnlyPlateStairsTakeBeams) {
  for (int beam = 0; beam <= 3; ++beam)
    for (int type = 0; type <= 3; ++type) {
      SCOPED_TRACE(::testing::Message() << beam << " " << type);
      StepsOpt def;
      def.SetInt(StepsOpt::kBeam, beam);
      def.SetInt(StepsOpt::kType, type);
      EXPECT_EQ(def.IsBeam(), beam != 0 && type == 2);
    }
}

// Inherits everything from NetTool but answers with its own class key. A dynamic_cast to NetTool
// would accept it, so the false answers expected below show that derivation alone is not enough.
struct NetToolKin : NetTool {
  unsigned long long CellSKey() const override { return Crc64Const("NetToolKin"); }
};

TEST(StepsOptQueries, TheToolDecidesPlatformsAndPanelReach) {
  NetTool net;
  RectTool rect;
  NetToolKin kin;
  struct Row {
    const char* name;
    Cell* tool;
    bool platform, csTool;
  } rows[] = {{"chain tool", &net, true, true},
              {"rectangle tool", &rect, false, true},
              {"derived from the chain tool", &kin, false, false},
              {"no tool", nullptr, false, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    StepsOpt def;
    def.toolLink = r.tool;
    def.SetInt(StepsOpt::kPlatf, StepsOpt::kPlatfEven);
    EXPECT_EQ(def.IsPlatform(), r.platform);
    EXPECT_EQ(def.IsCsTool(), r.csTool);
    EXPECT_EQ(static_cast<Cell*>(def.ToolCastM<CsTool>()), r.csTool ? r.tool : nullptr);
    // The tool stays linked here, so a false answer can come only from the platform choice.
    def.SetInt(StepsOpt::kPlatf, StepsOpt::kPlatfNone);
    EXPECT_FALSE(def.IsPlatform());
  }
}

TEST(StepsOptQueries, AGoneToolLeavesTheStairWithoutOne) {
  StepsOpt def;
  def.SetInt(StepsOpt::kPlatf, StepsOpt::kPlatfCorner);
  {
    // The tool dies at the closing brace, and the link has to notice that by itself, or the
    // queries below would reach a dead object.
    NetTool net;
    def.toolLink = &net;
    EXPECT_TRUE(def.IsPlatform());
  }
  EXPECT_FALSE(def.IsPlatform());
  EXPECT_FALSE(def.IsCsTool());
  EXPECT_EQ(def.ToolCastM<CsTool>(), nullptr);
}

TEST(StepsOptQueries, StepHeightDirtSynapMarksTheLinkedCells) {
  StepsOpt def, linked;
  auto* ours = static_cast<Tag*>(def.TagAt(StepsOpt::kStepHeight));
  {
    StepsOpt gone;
    static_cast<Tag*>(gone.TagAt(StepsOpt::kStepHeight))->ConnectOptRecur(*ours);
  }
  static_cast<Tag*>(linked.TagAt(StepsOpt::kStepHeight))->ConnectOptRecur(*ours);
  // Both definitions are refreshed first, so that the dirty mark checked below can come only from
  // the call under test.
  linked.Refresh();
  def.Refresh();
  DistCell* cell = def.StepHeightDirtSynap();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell, def.TagAt(StepsOpt::kStepHeight)->GetM());
  EXPECT_TRUE(linked.TagAt(StepsOpt::kStepHeight)->IsDirty());
  // The link of the destroyed definition was dropped on the way.
  EXPECT_EQ(ours->SynapserM().entries.count, 1);
}

}  // namespace
