#include "options/sets/UVUtilOpt.h"

#include <gtest/gtest.h>

#include "cells/Tag.h"

namespace {

TEST(UVOptions, StaticLookupsGiveTheStoredIndex) {
  struct Case {
    int (*find)(const char*, int&);
    const char* name;
    int index;
  } cases[] = {
      {&RectUVOpt::StatTagFind830, "Size", 6},      {&RectUVOpt::StatTagFind830, "ShowDim", 10},
      {&RectUVOpt::StatTagFind830, "UvMode", 0},    {&RectUVOpt::StatTagFind830, "NoField", -1},
      {&UVUtilOpt::StatTagFind817, "UvSize", 5},    {&UVUtilOpt::StatTagFind817, "UvMapPointer", 0},
      {&UVUtilOpt::StatTagFind817, "Size", -1},     {&QuadUVOpt::StatTagFind839, "StretchV", 6},
      {&QuadUVOpt::StatTagFind839, "Mode", 0},      {&QuadUVOpt::StatTagFind839, "mode", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int serial = -1;
    EXPECT_EQ(c.find(c.name, serial), c.index);
  }
}

// The fields the UV tools link to are option fields from construction on;
// QuadUVOpt's become option fields as a member of the options root.
TEST(UVOptions, DeclaredOptionFields) {
  struct Case {
    HCell* cell;
    unsigned mask;  // bit i: field i is an option field
  };
  UVUtilOpt util;
  RectUVOpt rect;
  QuadUVOpt quad;
  const Case cases[] = {{&util, 0x1F}, {&rect, 0x380}, {&quad, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell->CellName());
    for (int i = 0; i < c.cell->TagCount(); ++i) {
      SCOPED_TRACE(i);
      const auto* t = static_cast<const Tag*>(c.cell->TagAt(i));
      EXPECT_EQ((t->flags & Tag::kOptFlag) != 0, ((c.mask >> i) & 1) != 0);
    }
  }
}

}  // namespace
