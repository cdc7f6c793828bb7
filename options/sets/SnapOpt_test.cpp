#include "options/sets/SnapOpt.h"

#include <gtest/gtest.h>

#include "cells/Tag.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"

namespace {

void SetMode(SnapOpt& s, int mode) { *static_cast<Tag*>(s.TagAt(SnapOpt::kMode))->IntM() = mode; }

void SetSwitch(SnapOpt& s, int index, bool on) {
  static_cast<BoolCell*>(static_cast<Tag*>(s.TagAt(index))->GetM())->value = on;
}

TEST(SnapOpt, IsUcsForAutoAndFixedOnly) {
  struct Case {
    int mode;
    bool ucs;
  } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {-1, false}};
  SnapOpt s;
  EXPECT_TRUE(s.IsUcs());  // Mode 1 at construction
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SetMode(s, c.mode);
    EXPECT_EQ(s.IsUcs(), c.ucs);
  }
}

TEST(SnapOpt, SnapMaskFromTheFourKindSwitches) {
  SnapOpt s;
  EXPECT_EQ(s.CalcSnapMask(), 0xD000);
  SetSwitch(s, SnapOpt::kPivot, true);
  EXPECT_EQ(s.CalcSnapMask(), 0x1D000);
  for (int i : {SnapOpt::kPivot, SnapOpt::kSurf, SnapOpt::kEdg, SnapOpt::kPnt}) SetSwitch(s, i, false);
  EXPECT_EQ(s.CalcSnapMask(), 0);
  // The other snap switches are stored only.
  for (int i : {SnapOpt::kPerp, SnapOpt::kTan, SnapOpt::kInt, SnapOpt::kCent, SnapOpt::kRul}) SetSwitch(s, i, true);
  EXPECT_EQ(s.CalcSnapMask(), 0);
  SetSwitch(s, SnapOpt::kEdg, true);
  EXPECT_EQ(s.CalcSnapMask(), 0x4000);
}

TEST(SnapOpt, StaticLookupIsExactAndCaseSensitive) {
  struct Case {
    const char* name;
    int index;
  } cases[] = {{"SnapPix", 0}, {"GripPix", 1}, {"Mode", 7}, {"RulDiv", 24}, {"snappix", -1}, {"", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int serial = -5;
    EXPECT_EQ(SnapOpt::StatTagFind323(c.name, serial), c.index);
    if (c.index >= 0) {
      EXPECT_EQ(serial, c.index);
    }
  }
  int serial = 0;
  EXPECT_EQ(SnapOpt::StatTagFind323(nullptr, serial), -1);
}

TEST(SnapOpt, OnlyTheCornerIsDeclaredAnOptionField) {
  SnapOpt s;
  for (int i = 0; i < s.TagCount(); ++i) {
    SCOPED_TRACE(i);
    const auto* t = static_cast<const Tag*>(s.TagAt(i));
    EXPECT_EQ((t->flags & Tag::kOptFlag) != 0, i == SnapOpt::kCorner);
  }
}

}  // namespace
