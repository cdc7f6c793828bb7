#include "options/sets/JoinOpt.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/streams/MemBlock.h"

namespace {

Tag& TagOf(HCell& c, int i) { return *static_cast<Tag*>(c.TagAt(i)); }
int& IntOf(HCell& c, int i) { return static_cast<IntCell*>(TagOf(c, i).GetM())->value; }

TEST(JoinOpt, FixedThresholdIsTheSinglePrecisionHundredThousandth) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(JoinOpt::kDefaultThresh), 0x3EE4F8B580000000ull);
  EXPECT_EQ(JoinOpt().CalcThresh(), 9.999999747378752e-6);
}

TEST(JoinOpt, CalcThreshTakesAPositiveCustomValueOnlyInCustomMode) {
  struct Case {
    int type;
    double custom;
    double expect;
  } cases[] = {
      {0, 0.5, JoinOpt::kDefaultThresh},
      {1, 0.5, 0.5},
      {1, 0.0, JoinOpt::kDefaultThresh},
      {1, -1.0, JoinOpt::kDefaultThresh},
      {1, std::numeric_limits<double>::quiet_NaN(), JoinOpt::kDefaultThresh},
      // Any value other than 0 reads as custom.
      {5, 0.25, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SCOPED_TRACE(c.custom);
    JoinOpt j;
    *TagOf(j, JoinOpt::kThreshType).IntM() = c.type;
    static_cast<DblCell*>(TagOf(j, JoinOpt::kThreshCustom).GetM())->value = c.custom;
    EXPECT_EQ(j.CalcThresh(), c.expect);
  }
}

// The panel keeps the pointer: one address whose value follows the option
// it was last asked of.
TEST(JoinOpt, CalcThreshMPAnswersOneAddressHoldingTheLastThreshold) {
  JoinOpt custom, fixed;
  *TagOf(custom, JoinOpt::kThreshType).IntM() = 1;
  static_cast<DblCell*>(TagOf(custom, JoinOpt::kThreshCustom).GetM())->value = 0.125;
  double* a = custom.CalcThreshMP();
  EXPECT_EQ(*a, 0.125);
  double* b = fixed.CalcThreshMP();
  EXPECT_EQ(a, b);
  EXPECT_EQ(*a, JoinOpt::kDefaultThresh);
}

TEST(TopologyOpt, DefaultsRestoreTheModeAndKeepTheIndexSwitches) {
  TopologyOpt t;
  *TagOf(t, 0).IntM() = 3;
  IntOf(t, 3) = 1;
  t.DefaultTags();
  EXPECT_EQ(TagOf(t, 0).Int(), 0);
  EXPECT_EQ(IntOf(t, 3), 1);
}

// An old tree (tolerant reading) that lacks some fields leaves them at their
// current values and skips the fields the record does not declare.
TEST(PatchOpt, TreeLackingFieldsKeepsTheirValues) {
  FlatPatchOpt stored;  // Holes, Axis, ShowIndex, RemCur
  IntOf(stored, 2) = 0;   // ShowIndex
  IntOf(stored, 3) = 1;   // RemCur
  MemBlock m;
  MemBlockW w(m);
  ASSERT_TRUE(stored.Export(w));

  PatchOpt p;
  IntOf(p, 0) = 1;  // Closed, not in the tree
  IntOf(p, 2) = 0;  // CurSeg, not in the tree
  MemBlockR r(m);
  ASSERT_TRUE(p.Import(r, 0.0));
  EXPECT_EQ(IntOf(p, 0), 1);
  EXPECT_EQ(IntOf(p, 2), 0);
  EXPECT_EQ(IntOf(p, 3), 1);  // SurfEdg keeps its initial value
  EXPECT_EQ(IntOf(p, 5), 1);  // RemCur from the tree
  EXPECT_EQ(IntOf(p, 6), 0);  // ShowIndex from the tree
  EXPECT_EQ(IntOf(p, 7), 1);
}

}  // namespace
