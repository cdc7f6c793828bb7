// The road settings' lane accessors: what the panel sees, what an edit
// changes, and what a save keeps.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cells/Tag.h"
#include "foundation/streams/MemBlock.h"
#include "options/sets/objects/railings/RoadLanesCell.h"
#include "options/sets/objects/railings/RoadOpt.h"

namespace {

void SetField(RoadOpt& o, int field, int v) { *static_cast<Tag*>(o.TagAt(field))->IntM() = v; }

// Colours 1, 9 and 12 present.
constexpr std::uint32_t kMask = (1u << 1) | (1u << 9) | (1u << 12);

TEST(RoadOpt, FreshSettings) {
  RoadOpt o;
  const int expected[] = {1, 0, 1, 0, 0, -1, 1, 1, 1};
  for (int f = 0; f < 9; ++f) {
    if (f == RoadOpt::kRoadLanes) continue;
    EXPECT_EQ(o.IntAt(f), expected[f]) << f;
  }
  ASSERT_NE(o.Lanes(), nullptr);
  ASSERT_EQ(o.Lanes()->lanes.count, 13);
  for (int c = 0; c < 13; ++c) {
    EXPECT_EQ(o.LaneAt(c)->lane, 1);
    EXPECT_EQ(o.LaneAt(c)->sLane, 0.2);
  }
}

// With the switch off, no colour present or no current colour the panel
// shows no value; otherwise it edits the current colour's own lane.
TEST(RoadOpt, PanelValuesNeedTheirSwitchAndAColour) {
  RoadOpt o;
  EXPECT_EQ(o.GetLaneMP(9, kMask), nullptr);
  EXPECT_EQ(o.GetSLaneMP(9, kMask), nullptr);
  SetField(o, RoadOpt::kLanesBool, 1);
  EXPECT_EQ(o.GetLaneMP(9, kMask), &o.LaneAt(9)->lane);
  EXPECT_EQ(o.GetSLaneMP(9, kMask), nullptr);
  SetField(o, RoadOpt::kSLanesBool, 1);
  EXPECT_EQ(o.GetSLaneMP(9, kMask), &o.LaneAt(9)->sLane);
  EXPECT_EQ(o.GetLaneMP(9, 0), nullptr);
  EXPECT_EQ(o.GetSLaneMP(9, 0), nullptr);
  EXPECT_EQ(o.GetLaneMP(-1, kMask), nullptr);
  EXPECT_EQ(o.GetSLaneMP(13, kMask), nullptr);
}

TEST(RoadOpt, EditModeDecidesWhichLanesChange) {
  struct Case {
    int editAll, color;
    int changed;  // -1: every lane
  };
  const Case cases[] = {{0, 9, -1}, {0, -1, -1}, {1, 9, 9}, {1, -1, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "edit mode " << c.editAll << " colour " << c.color);
    RoadOpt o;
    SetField(o, RoadOpt::kEditAllSketch, c.editAll);
    o.SetLane(c.color, 4);
    o.SetSLane(c.color, 0.7);
    for (int k = 0; k < 13; ++k) {
      const bool hit = c.changed == -1 || c.changed == k;
      EXPECT_EQ(o.LaneAt(k)->lane, hit ? 4 : 1) << k;
      EXPECT_EQ(o.LaneAt(k)->sLane, hit ? 0.7 : 0.2) << k;
    }
    EXPECT_TRUE(o.IsDirty());
  }
}

// Negative values become 0; a typed huge count stops at the bound; a NaN
// width changes nothing.
TEST(RoadOpt, RoadLaneCountBound) {
  struct Case {
    int lanes;
    double side;
    int storedLanes;
    double storedSide;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {{-3, -0.5, 0, 0.0},
                        {10000000, 2.5, RoadOpt::kMaxLanes, 2.5},
                        {std::numeric_limits<int>::max(), nan, RoadOpt::kMaxLanes, 0.2},
                        {RoadOpt::kMaxLanes, 0.0, RoadOpt::kMaxLanes, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lanes << " " << c.side);
    RoadOpt o;
    o.SetLane(3, c.lanes);
    o.SetSLane(3, c.side);
    for (int k = 0; k < 13; ++k) {
      EXPECT_EQ(o.LaneAt(k)->lane, c.storedLanes);
      EXPECT_EQ(o.LaneAt(k)->sLane, c.storedSide);
    }
  }
}

// Only the number of lanes is stored: after a load the lanes hold their
// defaults, whatever was set.
TEST(RoadOpt, SaveAndLoadGivesDefaultLanes) {
  RoadOpt o;
  SetField(o, RoadOpt::kLanesBool, 1);
  o.SetLane(0, 5);
  o.SetSLane(0, 1.25);
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(o.Export(w));
  RoadOpt back;
  back.SetLane(0, 7);
  MemBlockR r(m);
  ASSERT_TRUE(back.Import(r, 2020.01));
  EXPECT_EQ(back.IntAt(RoadOpt::kLanesBool), 1);
  ASSERT_EQ(back.Lanes()->lanes.count, 13);
  for (int c = 0; c < 13; ++c) {
    EXPECT_EQ(back.LaneAt(c)->lane, 1);
    EXPECT_EQ(back.LaneAt(c)->sLane, 0.2);
  }
}

}  // namespace
