#include "options/Units.h"

#include <gtest/gtest.h>

#include <string>

#include "cells/CellRegistry.h"
#include "cells/values/EnumCells.h"
#include "foundation/streams/MemBlock.h"
#include "options/DistCell.h"

namespace {

struct PrintCase {
  int dim;  // 1 length, 2 area, 3 volume
  double value;
  int unit;
  int digits;
  const char* text;
};

std::string Print(const PrintCase& c) {
  DynamicString<char> s("previous text");
  if (c.dim == 1) Units::PrintfDist(s, c.value, c.unit, c.digits);
  if (c.dim == 2) Units::PrintfArea(s, c.value, c.unit, c.digits);
  if (c.dim == 3) Units::PrintfVolume(s, c.value, c.unit, c.digits);
  return s.Text();
}

TEST(Units, PrintsWithTheUnitAndPrecision) {
  const PrintCase cases[] = {
      // Automatic metric: the unit by magnitude, decimals by the number.
      {1, -0.25, 0, -1, "-250.00[mm]"},
      {1, 1500, 0, -1, "1.5000[km]"},
      {1, 1000, 0, -1, "1.0000[km]"},
      {1, 999.5, 0, -1, "999.50[m]"},
      {1, 1, 0, -1, "1.0000[m]"},
      {1, 0.001, 0, -1, "1.0000[mm]"},
      {1, 2e-7, 0, 2, "200.00[nm]"},
      {1, 3e6, 0, 1, "3.0[Mm]"},
      {1, 12345, 4, -1, "12345[m]"},
      {1, 25, 4, -1, "25.000[m]"},
      // Decimetres and centimetres only when asked for.
      {1, 0.25, 5, 1, "2.5[dm]"},
      {1, 0.25, 6, 0, "25[cm]"},
      // Automatic imperial.
      {1, 0.5, 1, 2, "1.64[ft]"},
      {1, 0.3, 1, 2, "11.81[in]"},
      {1, 1609.344, 1, 1, "1.0[mi]"},
      {1, 1.5, 4, 2, "1.50[m]"},
      {1, 1, 12, 3, "39.370[in]"},
      // Areas and volumes carry the exponent and use powers of the limits.
      {2, 2, 0, 1, "2.0[m2]"},
      {2, 12.5, 4, 2, "12.50[m2]"},
      {2, 0.5e-6, 0, 1, "500000.0[um2]"},
      {2, 1e-6, 0, 1, "1.0[mm2]"},
      {2, 0.09290304, 1, 2, "1.00[ft2]"},
      {3, 0.001, 0, 3, "1000000.000[mm3]"},
      {3, 2e9, 0, 1, "2.0[km3]"},
      {3, 1, 11, 2, "35.31[ft3]"},
      // Precision as asked, and the stored extremes no panel allows.
      {1, 1, 4, 12, "1.000000000000[m]"},
      {1, 1, 4, 0, "1[m]"},
      {1, 1, 4, 20, "1.0000000000000000[m]"},
      {1, 1.6, 4, -7, "2[m]"},
      // A unit with no size: no finite number, no name.
      {1, 2, 13, 2, "inf[]"},
      {1, 2, -3, 2, "inf[]"},
      {1, 0, 13, 2, "nan[]"},
      // Zero has no sign.
      {1, -0.0, 4, 2, "0.00[m]"},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Print(c), c.text);
  }
}

TEST(Units, LongOutputIsNotCut) {
  DynamicString<char> s;
  Units::PrintfDist(s, 1e200, 4, 2);
  const std::string t = s.Text();
  EXPECT_EQ(t.size(), 200u + 3 + 3);  // 1e200 as a double has 200 digits, then ".00[m]"
  EXPECT_EQ(t.substr(200), ".00[m]");
}

TEST(Units, AutomaticChoiceLeavesTheCallersUnit) {
  ec_ValType unit;  // any enumeration cell holds a unit as well
  *unit.IntM() = 0;
  DynamicString<char> s;
  Units::PrintfDist(s, 0.002, unit, -1);
  EXPECT_STREQ(s.Text(), "2.0000[mm]");
  Units::PrintfArea(s, 3, unit, 0);
  EXPECT_STREQ(s.Text(), "3[m2]");
  Units::PrintfVolume(s, 4, unit, 0);
  EXPECT_STREQ(s.Text(), "4[m3]");
  EXPECT_EQ(unit.Int(), 0);
}

TEST(Units, SizesAndNamesOfTheFixedUnits) {
  EXPECT_EQ(Units::UnitSize(2), 1000000.0);
  EXPECT_EQ(Units::UnitSize(11), 0.3048);
  EXPECT_EQ(Units::UnitSize(12), 0.0254);
  EXPECT_EQ(Units::UnitSize(0), 0.0);
  EXPECT_EQ(Units::UnitSize(1), 0.0);
  EXPECT_EQ(Units::UnitSize(13), 0.0);
  EXPECT_STREQ(Units::UnitName(8), "um");
  EXPECT_STREQ(Units::UnitName(10), "mi");
  EXPECT_STREQ(Units::UnitName(0), "");
  EXPECT_STREQ(Units::UnitName(-1), "");
}

TEST(DistCell, IsADoubleOfItsOwnClass) {
  EXPECT_EQ(DistCell::kCellSKey, Crc64Const("DistCell"));
  EXPECT_EQ(AngleCell::kCellSKey, Crc64Const("AngleCell"));
  EXPECT_TRUE(IsInheritedKey(DistCell::kCellSKey, DblCell::kCellSKey));
  EXPECT_TRUE(IsInheritedKey(AngleCell::kCellSKey, DblCell::kCellSKey));

  DistCell d(0.5);
  DistCell e(0.5);
  DblCell plain;
  plain.value = 0.5;
  EXPECT_TRUE(d.IsEqual(e));
  EXPECT_FALSE(d.IsEqual(plain));  // same number, another class
  AngleCell a(0.5);
  EXPECT_FALSE(d.IsEqual(a));

  // A double message sets the length; the clone keeps class and value.
  DblCell msg;
  msg.value = 2.25;
  d.Processing(msg);
  EXPECT_EQ(d.value, 2.25);
  Cell* c = d.Clone();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->CellSKey(), DistCell::kCellSKey);
  EXPECT_TRUE(c->IsEqual(d));
  delete c;
}

TEST(DistCell, PayloadIsEightBytes) {
  MemBlock m;
  MemBlockW w(m);
  DistCell d(-1.5);
  ASSERT_TRUE(d.Export(w));
  EXPECT_EQ(m.GetSize(), 8u);
  DistCell back;
  MemBlockR r(m);
  ASSERT_TRUE(back.Import(r, 5.2036));
  EXPECT_EQ(back.value, -1.5);

  MemBlock shortStream;
  MemBlockW ws(shortStream);
  const unsigned char seven[7] = {};
  ws.WriteNextRaw(seven, 7);
  MemBlockR rs(shortStream);
  EXPECT_FALSE(back.Import(rs, 2020.01));
}

}  // namespace
