// The older panels' shared controls on the options: choices folded into
// their lists, the per-tool floor of "Sides per Seg", and which controls
// apply for polygon and NURBS output.

#include "tools/legacy/LegacyFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "options/Opt.h"
#include "options/OptLeg.h"

namespace {

class LegacyFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options = new OptLeg;
    g_opt = new Opt;
  }
  void TearDown() override {
    options.ResetObj();
    g_opt.ResetObj();
  }
  static const int* Int(void* v) { return static_cast<const int*>(v); }

  SketchData r;
};

TEST(LegacyFold, FoldsEveryValueIntoTheList) {
  const struct {
    int value, n, folded;
  } cases[] = {{-5, 4, 3}, {5, 4, 1}, {-1, 2, 1}, {-4, 4, 0}, {3, 4, 3}, {7, 0, 0}, {-7, -3, 0}};
  for (const auto& c : cases) EXPECT_EQ(LegacyFold(c.value, c.n), c.folded) << c.value << " mod " << c.n;
}

TEST_F(LegacyFrameTest, SidesKeepTheToolsFloorAndApplyToPolygonsOnly) {
  Tag sides{nullptr, "Sides", new IntCell};
  for (const auto& [value, stored] : {std::pair{0, 3}, std::pair{-2, 3}, std::pair{8, 8}}) {
    int v = value;
    EXPECT_TRUE(LegacySetSides(&sides, &v, 3));
    EXPECT_EQ(v, stored) << value;
    EXPECT_EQ(sides.Int(), stored) << value;
  }
  EXPECT_EQ(*Int(LegacyGetSides(r, &sides)), 8);
  EXPECT_FALSE(LegacySetSides(&sides, nullptr, 1));
  EXPECT_FALSE(LegacySetSides(nullptr, &r.getInt, 1));

  // NURBS output has no sides, no polygon boolean and no UV map.
  int nurbs = 1;
  ASSERT_TRUE(LegacySetGeomType(&nurbs));
  EXPECT_EQ(LegacyGetSides(r, &sides), nullptr);
  EXPECT_EQ(LegacyGetPolBoolean(r), nullptr);
  EXPECT_EQ(LegacyGetUv(r, kLegacyCtlUvActive), nullptr);
}

TEST_F(LegacyFrameTest, BooleanAndUvControlsFollowTheirSwitches) {
  // "Reduce" only while a boolean mode is set.
  EXPECT_EQ(LegacyGetReduce(r), nullptr);
  int sub = 2;
  ASSERT_TRUE(LegacySetPolBoolean(&sub));
  EXPECT_EQ(*Int(LegacyGetReduce(r)), LegacyReduce());
  for (int refused : {-1, 4}) EXPECT_FALSE(LegacySetPolBoolean(&refused)) << refused;
  EXPECT_EQ(LegacyBoolMode(), 2);

  // Real-world sizes need the UV map, the sizes need both.
  int on = 1;
  double size = 2;
  const double sizeBefore = options->UvLeg.SizeV;
  EXPECT_TRUE(LegacySetUv(kLegacyCtlUvRealWorld, &on));
  EXPECT_EQ(options->UvLeg.RealWorld, 0);
  EXPECT_TRUE(LegacySetUv(kLegacyCtlUvSizeV, &size));
  EXPECT_EQ(options->UvLeg.SizeV, sizeBefore);
  EXPECT_EQ(LegacyGetUv(r, kLegacyCtlUvRealWorld), nullptr);
  ASSERT_TRUE(LegacySetUv(kLegacyCtlUvActive, &on));
  ASSERT_TRUE(LegacySetUv(kLegacyCtlUvRealWorld, &on));
  EXPECT_TRUE(LegacySetUv(kLegacyCtlUvSizeV, &size));
  EXPECT_EQ(*static_cast<const double*>(LegacyGetUv(r, kLegacyCtlUvSizeV)), 2);
  double nan = std::nan("");
  EXPECT_FALSE(LegacySetUv(kLegacyCtlUvSizeU, &nan));
  EXPECT_FALSE(LegacySetUv(kLegacyCtlUvSizeU, nullptr));
}

}  // namespace
