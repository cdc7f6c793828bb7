/*
 * Checks both directions between typed text and held values, and how controls that share a label
 * are told apart. Case tables run typed text through PanelTyped, PanelChoice and PanelFind, while
 * PanelShown, PanelItem and PanelAddress are checked for the text they give. Two tests feed one
 * direction's output into the other, so a change to one side alone can show up as a failed round
 * trip. Several refusal messages are compared word for word, so rewording one means changing it
 * here too.
 */
#include "modeler/PanelUnits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace modeler {
namespace {

TEST(PanelUnits, TypedValuesBecomeWhatThePlugInHolds) {
  struct Case {
    PanelUnit unit;
    const char* typed;
    bool ok;
    double held;
  } cases[] = {
      {PanelUnit::kAngle, "90", true, 1.5707963267948966},
      {PanelUnit::kAngle, "-180", true, -3.141592653589793},
      {PanelUnit::kPercent, "50", true, 0.5},
      {PanelUnit::kPercent, "250", true, 2.5},
      {PanelUnit::kDistance, "2.5", true, 2.5},
      {PanelUnit::kNumber, "-1e-3", true, -0.001},
      {PanelUnit::kSwitch, "1", true, 1},
      {PanelUnit::kSwitch, "2", false, 0},
      {PanelUnit::kSwitch, "1e20", false, 0},
      {PanelUnit::kWhole, "-7", true, -7},
      {PanelUnit::kWhole, "4.5", false, 0},
      {PanelUnit::kWhole, "1e20", false, 0},
      // Text, and numbers that are not finite decimals, are refused.
      {PanelUnit::kNumber, "abc", false, 0},
      {PanelUnit::kAngle, "nan", false, 0},
      {PanelUnit::kAngle, "-inf", false, 0},
      {PanelUnit::kDistance, "1e400", false, 0},
      {PanelUnit::kDistance, "0x10", false, 0},
      {PanelUnit::kPercent, "", false, 0},
      {PanelUnit::kText, "1", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    double held = 0;
    std::string why;
    EXPECT_EQ(PanelTyped(c.unit, c.typed, held, why), c.ok) << why;
    if (c.ok) {
      // Compared for equality with no tolerance: 90 degrees must convert to exactly
      // 1.5707963267948966.
      EXPECT_EQ(held, c.held);
    } else {
      EXPECT_FALSE(why.empty());
    }
  }
  // A whole number keeps to the range it is given.
  double held = 0;
  std::string why;
  // Both bounds are inclusive: 0 falls just below 1 and is refused, while 100 is accepted. The
  // table above uses the default 32-bit range, which 1e20 exceeds.
  EXPECT_FALSE(PanelTyped(PanelUnit::kWhole, "0", held, why, 1, 100));
  EXPECT_EQ(why, "\"0\" is not a whole number from 1 to 100");
  EXPECT_TRUE(PanelTyped(PanelUnit::kWhole, "100", held, why, 1, 100));
}

TEST(PanelUnits, HeldValuesShowInTheUnitAndTypeBackTheSame) {
  EXPECT_EQ(PanelShown(PanelUnit::kAngle, 1.5707963267948966), "90");
  // Showing a converted value to 15 digits hides the rounding error of the conversion, so this
  // reads 30; the unconverted third below keeps 16 digits.
  EXPECT_EQ(PanelShown(PanelUnit::kAngle, 0.5235987755982988), "30");
  EXPECT_EQ(PanelShown(PanelUnit::kPercent, 0.5), "50");
  EXPECT_EQ(PanelShown(PanelUnit::kDistance, 0.1), "0.1");
  EXPECT_EQ(PanelShown(PanelUnit::kNumber, 1.0 / 3), "0.3333333333333333");
  // What is shown types back to the value held (to the 15 digits a
  // converted value shows).
  for (double v : {0.1, -2.75, 1e-12, 12345.678901234567}) {
    SCOPED_TRACE(v);
    for (PanelUnit unit : {PanelUnit::kAngle, PanelUnit::kPercent, PanelUnit::kDistance}) {
      double back = 0;
      std::string why;
      ASSERT_TRUE(PanelTyped(unit, PanelShown(unit, v), back, why)) << why;
      // Rounding to 15 significant digits shifts a value by at most 5 parts in 10^15, so the
      // margin scales with the value: for 1e-12 it is 1e-26.
      EXPECT_NEAR(back, v, std::fabs(v) * 1e-14);
      if (unit == PanelUnit::kDistance) {
        // A distance is not converted, so it must come back exactly.
        EXPECT_EQ(back, v);
      }
    }
  }
}

TEST(PanelUnits, ChoicesByNameOrNumber) {
  // The names look like numbers on purpose: "45" is item 2 by name, while "3" names no item and is
  // taken as number 3. "4" is one past the last number, and "Na" fails because case counts.
  const std::vector<std::string> items = {"na", "90", "45", "30"};
  struct Case {
    const char* typed;
    int item;  // -1: refused
  } cases[] = {{"na", 0}, {"45", 2}, {"3", 3}, {"0", 0}, {"30", 3}, {"4", -1}, {"-1", -1}, {"Na", -1}, {"", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    int item = -1;
    std::string why;
    EXPECT_EQ(PanelChoice(items, c.typed, item, why), c.item >= 0);
    if (c.item >= 0) {
      EXPECT_EQ(item, c.item);
    }
  }
  int item = 0;
  std::string why;
  EXPECT_FALSE(PanelChoice(items, "7", item, why));
  EXPECT_EQ(why, "\"7\" is none of the items \"na\", \"90\", \"45\", \"30\" nor their numbers 0 to 3");
  EXPECT_EQ(PanelItem(items, 2), "45");
  EXPECT_EQ(PanelItem(items, 9), "9");
}

TEST(PanelUnits, SharedLabelsAreNamedByTheirPlace) {
  // "Value" stands at places 1, 3 and 6, so "Value#3" is place 6: k counts from 1 among equal
  // labels, places from 0 over the panel. Split at its '#', "Mode#1" would ask for a "Mode" that
  // no control has.
  const std::vector<std::string> labels = {"UCS", "Value", "PERP", "Value", "Mode#1", "PERP", "Value"};
  struct Case {
    const char* control;
    long at;
    const char* why;
  } cases[] = {
      {"UCS", 0, ""},
      {"UCS#1", 0, ""},
      {"Value#1", 1, ""},
      {"Value#2", 3, ""},
      {"Value#3", 6, ""},
      {"PERP#2", 5, ""},
      // A label holding '#' is taken whole first.
      {"Mode#1", 4, ""},
      {"Value", -1, "3 controls are labelled \"Value\": name one as \"Value#1\" to \"Value#3\", or by its id"},
      {"Value#4", -1, "no control \"Value#4\": 3 controls are labelled \"Value\""},
      {"Value#0", -1, "no control \"Value#0\": 3 controls are labelled \"Value\""},
      {"Foo", -1, "no control \"Foo\""},
      {"Foo#1", -1, "no control \"Foo#1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    std::string why;
    EXPECT_EQ(PanelFind(labels, c.control, why), c.at);
    // Found cases expect "" here, so a successful PanelFind must leave an empty `why` empty.
    EXPECT_EQ(why, c.why);
  }
  EXPECT_EQ(PanelAddress(labels, 0), "UCS");
  EXPECT_EQ(PanelAddress(labels, 3), "Value#2");
  EXPECT_EQ(PanelAddress(labels, 5), "PERP#2");
  // Every address names its control back.
  for (std::size_t i = 0; i < labels.size(); ++i) {
    std::string why;
    EXPECT_EQ(PanelFind(labels, PanelAddress(labels, i), why), static_cast<long>(i)) << i;
  }
}

}  // namespace
}  // namespace modeler
