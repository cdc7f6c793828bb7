/*
 * Compares sample rows across the three parallel colour tables, then checks the tag names of the
 * whole table for length and duplicates.
 */
#include "host/SketchColors.h"

#include <gtest/gtest.h>

#include <string>

TEST(SketchColors, NamesAndColoursByIndex) {
  struct Case {
    int index;
    const char* tag;
    const char* surface;
    double rgb[3];
  } cases[] = {
      {0, "Black", "Black", {110.0 / 256, 110.0 / 256, 110.0 / 256}},
      {1, "DkBlu", "Dark Blue", {119.0 / 256, 119.0 / 256, 255.0 / 256}},
      {4, "Purple", "Purple", {177.0 / 256, 100.0 / 256, 1}},
      {5, "Brown", "Brown", {197.0 / 255, 137.0 / 255, 137.0 / 255}},
      {10, "Magen", "Magenta", {1, 164.0 / 255, 1}},
      {11, "Orang", "Orange", {1, 181.0 / 255, 145.0 / 255}},
      {12, "White", "White", {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_STREQ(sketchCOLOR[c.index], c.tag);
    EXPECT_STREQ(sketchCOLORname[c.index], c.surface);
    // Exact comparison works because both sides come from the same divisions, written with the
    // same numbers.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(sketchCOLORrgb[c.index][k], c.rgb[k]);
  }
  for (int i = 0; i < kSketchColorCount; ++i) {
    // Tag names are short enough for the tag and all differ.
    EXPECT_LE(std::string(sketchCOLOR[i]).size(), 6u);
    // Comparing with earlier entries only covers each pair once and never sets an entry against
    // itself.
    for (int j = 0; j < i; ++j) EXPECT_STRNE(sketchCOLOR[i], sketchCOLOR[j]);
  }
}
