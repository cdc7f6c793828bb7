/*
 * Tests the setters and defaults of ValType, the rounding guards, and HVal's limits and drags.
 * Most HVal cases build a Bound, which supplies a value tag and a type tag, set the type through
 * its setters, call MouseDown and then pass raw increments to ApplyIncrement. No event is needed,
 * since AdjustValue is not called here.
 */
#include "tools/framework/HVal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "cells/CellRegistry.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "tools/framework/BoundValue_testutil.h"
#include "tools/framework/ValType.h"

namespace {

constexpr double kLowest = std::numeric_limits<double>::lowest();
constexpr double kMax = std::numeric_limits<double>::max();

// Supplies an adjust cell holding v, which must be 0 or 1 because it also indexes the array. The
// array is static, so the returned reference stays valid after the call.
const ec_ValAdjust& Adjust(int v) {
  static ec_ValAdjust a[2];
  *a[v].IntM() = v;
  return a[v];
}

using tools_test::Bound;

TEST(ValType, FreshFieldsAndRegistry) {
  std::unique_ptr<Cell> c(CreateByKey(ValType::kCellSKey));
  auto* t = dynamic_cast<ValType*>(c.get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->TagCount(), 3);
  EXPECT_EQ(t->Type(), -1);
  EXPECT_EQ(t->Adjust(), -1);
  EXPECT_EQ(t->Range(), 0);
  t->SetWeightDirt(Adjust(1));
  // The weight setter had put Range to 1; this call brings it back to 0, as checked below.
  t->DefaultTags();  // Type and Adjust keep what the tool set
  EXPECT_EQ(t->Type(), 0);
  EXPECT_EQ(t->Adjust(), 1);
  EXPECT_EQ(t->Range(), 0);
}

TEST(ValType, SettersMarkDirty) {
  struct Case {
    void (ValType::*set)(const ec_ValAdjust&);
    int type, range;
  } cases[] = {{&ValType::SetWeightDirt, 0, 1}, {&ValType::SetRadiusDirt, 1, 1}, {&ValType::SetAngleDirt, 2, 0}};
  for (const Case& k : cases) {
    ValType t;
    // Refreshing before the setter runs means the dirty marks checked below are those the setter
    // leaves.
    t.Refresh();
    (t.*k.set)(Adjust(1));
    EXPECT_EQ(t.Type(), k.type);
    EXPECT_EQ(t.Adjust(), 1);
    EXPECT_EQ(t.Range(), k.range);
    EXPECT_TRUE(t.IsDirty());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(t.TagAt(i)->IsDirty()) << i;
  }
}

TEST(RoundToStep, GridAndGuards) {
  // The quotients decide the first rows: 0.37 / 0.25 = 1.48 rounds to 1, 0.38 / 0.25 = 1.52 rounds
  // to 2. In the last row the quotient is 1e15, so v comes back unrounded.
  struct Case {
    double v, step, want;
  } cases[] = {
      {0.37, 0.25, 0.25},
      {0.38, 0.25, 0.5},
      {-0.38, 0.25, -0.5},
      {0.38, 0.0, 0.38},                                        // no grid
      {0.38, -0.25, 0.38},                                      // negative grid
      {0.38, std::numeric_limits<double>::quiet_NaN(), 0.38},   // NaN grid
      {0.38, std::numeric_limits<double>::infinity(), 0.38},    // infinite grid
      {1e12, 1e-3, 1e12},                                       // quotient beyond 32 bits
  };
  for (const Case& k : cases) EXPECT_DOUBLE_EQ(RoundToStep(k.v, k.step), k.want) << k.v << " / " << k.step;
}

TEST(HVal, IsValAdjust) {
  Bound b(1.0);
  HVal h(*b.value, *b.type);
  EXPECT_FALSE(h.IsValAdjust(0));  // Adjust unset (-1)
  EXPECT_FALSE(h.IsValAdjust(1));
  b.Type().SetWeightDirt(Adjust(1));
  EXPECT_FALSE(h.IsValAdjust(0));
  EXPECT_TRUE(h.IsValAdjust(1));
  b.Type().SetWeightDirt(Adjust(0));
  EXPECT_TRUE(h.IsValAdjust(0));
  EXPECT_TRUE(h.IsValAdjust(1));
  HVal noType(*b.value);
  // No value type means no adjustment, even with the modifier held.
  EXPECT_FALSE(noType.IsValAdjust(1));
}

TEST(HVal, RangesAndLimits) {
  Bound b(0.0);
  HVal h(*b.value, *b.type);
  // Range 3 appears unbounded here because the handle's own limits still have their defaults; 7
  // and -4 take the default branch.
  struct Case {
    int range;
    double lo, hi;
  } cases[] = {{0, kLowest, kMax}, {1, 0.0, kMax}, {2, kLowest, 0.0}, {3, kLowest, kMax}, {7, kLowest, kMax}, {-4, kLowest, kMax}};
  for (const Case& k : cases) {
    *static_cast<Tag*>(b.Type().TagAt(ValType::kRange))->IntM() = k.range;
    double lo, hi;
    h.CalcMinMax(lo, hi);
    EXPECT_EQ(lo, k.lo) << k.range;
    EXPECT_EQ(hi, k.hi) << k.range;
  }
  *static_cast<Tag*>(b.Type().TagAt(ValType::kRange))->IntM() = 3;
  h.lowerLimit = -2.0;
  h.upperLimit = 5.0;
  EXPECT_EQ(h.CalcLimitedVal(9.0), 5.0);
  EXPECT_EQ(h.CalcLimitedVal(-9.0), -2.0);
  // The store goes through the same limits, so -9 arrives in the cell as -2.
  h.SetValLimitDirt(-9.0);
  EXPECT_EQ(b.V(), -2.0);
  EXPECT_TRUE(b.value->IsDirty());
}

TEST(HVal, WeightDragMovesAwayFromZero) {
  for (double start : {1.0, -1.0}) {
    Bound b(start);
    b.Type().SetWeightDirt(Adjust(0));
    *static_cast<Tag*>(b.Type().TagAt(ValType::kRange))->IntM() = 0;  // negative weights allowed
    HVal h(*b.value, *b.type);
    h.MouseDown();
    EXPECT_TRUE(h.ApplyIncrement(0.03, HVal::Steps{}));
    // The default weight precision of 2 rounds to 0.01, which leaves 1.03 as it is; from -1 the
    // increment is negated first.
    EXPECT_DOUBLE_EQ(b.V(), start > 0 ? 1.03 : -1.03);
  }
  // Range 1 keeps a weight from a start at 0 (negated increment) at 0.
  Bound z(0.0);
  z.Type().SetWeightDirt(Adjust(0));
  HVal hz(*z.value, *z.type);
  hz.MouseDown();
  // The sum is -0.03, which the lower limit raises to 0. The call still returns true because a
  // store took place, although the number is the same.
  EXPECT_TRUE(hz.ApplyIncrement(0.03, HVal::Steps{}));
  EXPECT_EQ(z.V(), 0.0);
}

TEST(HVal, DistanceAndAngleDrags) {
  Bound d(0.5);
  d.Type().SetRadiusDirt(Adjust(0));
  HVal hd(*d.value, *d.type);
  hd.MouseDown();
  EXPECT_TRUE(hd.ApplyIncrement(-2.0, HVal::Steps{}));
  // 0.5 - 2.0 = -1.5 is limited to 0, the lower bound that SetRadiusDirt sets up with range 1.
  EXPECT_EQ(d.V(), 0.0);
  // The legacy "UCS" grid steps distances from the mouse-down value.
  EXPECT_TRUE(hd.ApplyIncrement(0.3, HVal::Steps{2, 0, 2, 0.25}));
  // The cell holds 0 by now, but the start value is still 0.5: 0.5 + 0.3 = 0.8, and 0.8 / 0.25 =
  // 3.2 rounds to 3 steps, or 0.75.
  EXPECT_DOUBLE_EQ(d.V(), 0.75);

  Bound a(0.0);
  a.Type().SetAngleDirt(Adjust(0));
  HVal ha(*a.value, *a.type);
  ha.MouseDown();
  EXPECT_TRUE(ha.ApplyIncrement(-0.3, HVal::Steps{}));  // never clamped; whole degrees
  // -0.3 radians is about -17.19 degrees, rounded to -17; the angle type has range 0, so negative
  // values pass.
  EXPECT_DOUBLE_EQ(a.V(), -17.0 * std::numbers::pi / 180.0);
}

TEST(HVal, NothingStored) {
  Bound b(2.0);
  b.Type().SetRadiusDirt(Adjust(0));
  // Clears the way for the IsDirty check at the end, which shows that a refused increment leaves
  // the tag unmarked.
  b.value->Refresh();
  HVal h(*b.value, *b.type);
  h.MouseDown();
  for (double d : {0.0, 5e-11, -5e-11, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(h.ApplyIncrement(d, HVal::Steps{})) << d;
  }
  EXPECT_EQ(b.V(), 2.0);
  EXPECT_FALSE(b.value->IsDirty());

  // A value type that is not set makes no change at all.
  Bound fresh(2.0);
  HVal hf(*fresh.value, *fresh.type);
  // The fresh type reads -1, which matches no known kind, so the increment becomes 0 and is
  // refused.
  EXPECT_FALSE(hf.ApplyIncrement(1.0, HVal::Steps{}));

  // Without a value type the number is an unlimited distance.
  HVal noType(*b.value);
  noType.MouseDown();
  EXPECT_TRUE(noType.ApplyIncrement(-3.0, HVal::Steps{}));
  // 2 - 3 = -1 is kept, since no value type means no lower bound.
  EXPECT_EQ(b.V(), -1.0);

  // A value link whose tag has gone: nothing happens.
  auto gone = std::make_unique<Bound>(4.0);
  HVal hg(*gone->value, *gone->type);
  gone.reset();
  hg.MouseDown();
  hg.SetValLimitDirt(1.0);
  EXPECT_FALSE(hg.ApplyIncrement(1.0, HVal::Steps{}));
  EXPECT_FALSE(hg.IsValAdjust(0));
  // MouseDown found no live value, so the start stays at its initial 0 and does not become 4.
  EXPECT_EQ(hg.startValue, 0.0);
}

}  // namespace
