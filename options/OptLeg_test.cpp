/*
 * Checks the fixed-size byte block that OptLeg writes and reads: which value sits at which offset,
 * what a reset to the defaults leaves alone, and how loaded values are repaired. Tables list the
 * expected numbers by offset, and one test compares a new object with them and demands zero in the
 * bytes between. The other tests write an object out with ToBytes or fill one with FromBytes, then
 * compare bytes or members. Loading takes two steps in a fixed order, since FromBytes copies raw
 * values and ClampLoaded then brings them into range.
 */
#include "options/OptLeg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/ModuleGlobals.h"
#include "modeler/Host.h"

namespace {

using Image = std::uint8_t[OptLeg::kSize];

// Copies the bytes out instead of casting the pointer, because a byte array promises no alignment
// and reading it as another type would be undefined. The value is taken in the machine's own byte
// order.
std::int32_t I32(const Image& b, int at) {
  std::int32_t v;
  std::memcpy(&v, b + at, 4);
  return v;
}
double F64(const Image& b, int at) {
  double v;
  std::memcpy(&v, b + at, 8);
  return v;
}
void PutI32(Image& b, int at, std::int32_t v) { std::memcpy(b + at, &v, 4); }

struct I32At {
  int at;
  std::int32_t value;
};
struct F64At {
  int at;
  double value;
};

// The stored defaults, offset by offset.
const I32At kInts[] = {
    {32, 0},     {36, 1033},  {328, 1},    {332, 1},    {336, 1},    {340, 1},    {344, 0},    {348, 0},
    {352, 0},    {356, 0},    {360, 0},    {364, 0},    {368, 1},    {372, 0},    {376, 0},    {392, 10},
    {396, 0},    {400, 0},    {404, 0},    {408, 0},    {412, 0},    {416, 0},    {432, 1},    {448, 10},
    {464, 5},    {468, 16},   {472, 0},    {500, 1},    {504, 0},    {508, 1},    {512, 0},    {528, 1},
    {552, 1},    {976, 0},    {1204, 1},   {1208, 1},   {1212, 0},   {1216, 1},   {1220, 1},   {1224, 1},
    {1228, 0},   {1232, 0},   {1236, 1},   {1240, 1},   {1244, 1},   {1248, 1},   {1252, 1},   {1256, 1},
    {1260, 0},   {1264, 1},   {1268, 1},   {1272, 1},   {1276, 0},   {1288, 0},   {1292, 1},   {1296, 1},
    {1300, 0},   {1304, 1},   {1308, 1},   {1312, 2},   {1328, 4},   {1332, 1},   {1336, 1},   {1340, 1},
    {1368, 1},   {1372, 1},   {1376, 1},   {1380, 0},   {1384, 0},   {1388, 1},   {1392, 0},   {1396, 0},
    {1400, 8},   {1404, 0},   {1408, 1},   {1412, 0},   {1416, 4},   {1420, 0},   {1424, 2},   {1556, 1234},
    {1560, 2},   {1576, 1},   {1580, 2},   {1704, 1},   {1708, 0},   {1824, 0},   {1828, 0},   {1832, 2},
    {1836, 0},   {1984, 0},   {1988, 0},   {1992, 0},   {1996, 0},   {2000, 0},   {2004, 0},   {2040, 0},
    {2044, 0},   {2048, 0},   {2052, 1},   {2056, 0},   {2060, 0},   {2064, 0},   {2068, 0},   {2072, 0},
    {2104, 0},   {2108, 0},   {2112, 0},   {2308, 0},   {2312, 0},   {2316, 1},   {2328, 0},   {2332, 0},
    {2336, 0},   {2340, 1},   {2344, 1},   {2432, 0},   {2436, 0},   {2440, 0},   {2444, 0},   {2448, 0},
    {2484, 1},   {2488, 1},   {2536, 1},   {2540, 1},   {2544, 0},   {2548, 1},   {2552, 1},   {2556, 1},
    {2672, 1},   {2676, 1},   {2680, 0},   {2736, 1},   {2740, 0},   {2752, 1},   {2756, 0},   {2800, 0},
    {2804, 1},   {2808, 0},   {2812, 2},   {2872, 1},   {2876, 4},   {2888, 1},   {2892, 0},   {2972, 1},
    {2976, 1},   {2980, 1},   {2984, 1},   {2988, 1},   {2992, 1},   {2996, 1},
};

const F64At kDoubles[] = {
    {0, 0.0},       {8, 0.0},        {16, 0.0},      {304, 0.0},     {312, 0.1},
    {320, 0.7853981633974483},       {384, 0.1},     {424, 0.7853981633974483},
    {440, 0.05},    {456, 997.6312}, {480, 0.05},    {520, 2.5307274153917776},
    {536, 0.08726646259971647},      {544, 5.0},     {1280, 0.5},    {1344, 0.0},
    {1352, 0.0},    {1360, 0.01},    {1568, 0.1},    {1584, 1.0},    {1592, 0.0},
    {1600, 0.0},    {1608, 0.0},     {1616, 1.0},    {1624, 0.0},    {1632, 0.0},
    {1640, 0.0},    {1648, 1.0},     {1656, 0.5},    {1664, 0.5},    {1672, 0.0},
    {1680, 0.0},    {1688, 0.5},     {1696, 0.5},    {1712, 0.0},    {1720, 0.0},
    {1728, 0.0},    {1736, 0.0},     {1744, 0.0},    {1752, 0.0},    {1760, 0.0},
    {1768, 0.0},    {1776, 0.0},     {1784, 0.0},    {1792, 0.0},    {1800, 0.0},
    {1808, 1.0},    {1816, 1.0},     {2080, 0.0},    {2088, 0.0},    {2096, 0.0},
    {2320, 0.5},    {2352, 1.0},     {2360, 1.2},    {2496, 0.05},   {2744, 0.13},
    {2760, 0.13},   {2768, 1.0},     {2776, 1.0},    {2784, 0.13},   {2792, 0.26},
    {2816, 4.0},    {2824, 0.5},     {2832, 0.5},    {2840, 1.0},    {2848, 0.13},
    {2856, 0.3},    {2864, 0.3},     {2880, 0.05},   {2896, 0.0},
};

// The UV records: offset and "Make UV Map".
const I32At kUvRecords[] = {{656, 0}, {832, 1}, {1840, 0}, {1888, 0}, {1936, 0}, {2624, 0}, {2688, 0}};

// Eight consecutive 32-bit fields make one 32-byte record, so field k lies at at + 4 * k. Records
// may touch: the one at 556 ends where the one at 588 begins.
struct LibAt {
  int at;
  std::int32_t f[8];
};
const LibAt kLibRecords[] = {
    {556, {1, -1, 0, 1, 0, 0, 1, 256}},   {588, {1, 0, 0, -1, 0, 0, 2, 256}},  {620, {1, 1, 0, -1, 0, 0, 2, 256}},
    {704, {1, -1, 0, 2, 0, 0, 1, 256}},   {736, {1, -1, 0, 3, 0, 0, 1, 256}},  {768, {1, 1, 0, -1, 0, 0, 2, 256}},
    {800, {1, 2, 0, -1, 0, 0, 2, 256}},   {880, {1, 0, 0, -1, 0, 0, 2, 256}},  {912, {1, 1, 0, -1, 0, 0, 2, 256}},
    {944, {1, 2, 0, -1, 0, 0, 2, 256}},   {980, {1, 3, 0, -1, 0, 0, 2, 256}},  {1012, {1, 4, 0, -1, 0, 0, 2, 256}},
    {1044, {1, 5, 0, -1, 0, 0, 2, 256}},  {1076, {1, 6, 0, -1, 0, 0, 2, 256}}, {1108, {1, 7, 0, -1, 0, 0, 2, 256}},
    {1140, {1, 8, 0, -1, 0, 0, 2, 256}},  {1172, {1, 9, 0, -1, 0, 0, 2, 256}}, {1428, {0, -1, 0, -1, 0, 0, 1, 256}},
    {1460, {1, 0, 0, -1, 0, 0, 2, 256}},  {1492, {1, 1, 0, -1, 0, 0, 2, 256}}, {1524, {1, 2, 0, -1, 0, 0, 2, 256}},
    {2008, {1, 10, 0, -1, 0, 0, 2, 256}}, {2116, {1, 3, 0, -1, 0, 0, 2, 256}}, {2148, {1, 3, 0, -1, 0, 0, 2, 256}},
    {2180, {1, 3, 0, -1, 0, 0, 2, 256}},  {2212, {1, 4, 0, -1, 0, 0, 2, 256}}, {2244, {1, 4, 0, -1, 0, 0, 2, 256}},
    {2276, {1, 4, 0, -1, 0, 0, 2, 256}},  {2368, {1, 5, 0, -1, 0, 0, 2, 256}}, {2400, {1, 6, 0, -1, 0, 0, 2, 256}},
    {2452, {0, -1, 0, -1, 0, 0, 0, 256}}, {2504, {1, 0, 0, -1, 0, 0, 2, 256}}, {2560, {1, 0, 0, -1, 0, 0, 2, 256}},
    {2592, {1, 1, 0, -1, 0, 0, 2, 256}},
};

// Marks the bytes that the tables account for and uses the marks twice: to catch two rows claiming
// the same byte and to find the bytes that must be zero. A new field with a nonzero default needs
// a row, or the last loop reports it.
TEST(OptLeg, FreshBlockHoldsEveryDefaultAndZerosElsewhere) {
  OptLeg leg;
  Image b;
  leg.ToBytes(b);
  std::vector<bool> covered(OptLeg::kSize, false);
  // The assertion leaves the lambda, not the test, so after an overlap the outer loops go on with
  // the next row. There is no bounds check, so a row has to end within kSize.
  auto cover = [&](int at, int n) {
    for (int k = 0; k < n; ++k) {
      ASSERT_FALSE(covered[at + k]) << "overlap at " << at + k;
      covered[at + k] = true;
    }
  };
  for (const I32At& f : kInts) {
    SCOPED_TRACE(f.at);
    EXPECT_EQ(I32(b, f.at), f.value);
    cover(f.at, 4);
  }
  for (const F64At& f : kDoubles) {
    SCOPED_TRACE(f.at);
    EXPECT_EQ(F64(b, f.at), f.value);
    cover(f.at, 8);
  }
  // A record spans 48 bytes. Its bytes 8 to 15 and 20 to 23 are not marked, so the final sweep
  // checks them for zero: for the record at 1840 these are 1848 to 1855 and 1860 to 1863.
  for (const I32At& u : kUvRecords) {
    SCOPED_TRACE(u.at);
    EXPECT_EQ(I32(b, u.at), u.value);
    EXPECT_EQ(I32(b, u.at + 4), 0);
    EXPECT_EQ(I32(b, u.at + 16), 0);  // stretch mode after the defaults
    EXPECT_EQ(F64(b, u.at + 24), 1.0);
    EXPECT_EQ(F64(b, u.at + 32), 1.0);
    EXPECT_EQ(F64(b, u.at + 40), 1.0);
    cover(u.at, 8);
    cover(u.at + 16, 4);
    cover(u.at + 24, 24);
  }
  for (const LibAt& l : kLibRecords) {
    SCOPED_TRACE(l.at);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(I32(b, l.at + 4 * k), l.f[k]) << "field " << 4 * k;
    cover(l.at, 32);
  }
  // Everything else (version, padding, the DXF folder, unused bytes, the
  // stretch-mode type slots) is zero.
  for (int k = 0; k < OptLeg::kSize; ++k) {
    if (!covered[k]) {
      EXPECT_EQ(b[k], 0) << "byte " << k;
    }
  }
}

// Reads the same numbers by offset and by member: 10 at 448 is also Snap.SnapThresholdPix, and 16
// at 468 is also NurbsDivisions. A member that moved within the block would fail the byte check
// even with the right value.
TEST(OptLeg, FreshBlockAsTheLegacyFileShowsIt) {
  OptLeg leg;
  Image b;
  leg.ToBytes(b);
  EXPECT_EQ(F64(b, 0), 0.0);  // the loader sets the version
  EXPECT_EQ(I32(b, 36), 1033);
  EXPECT_EQ(I32(b, 448), 10);
  EXPECT_EQ(I32(b, 468), 16);
  EXPECT_EQ(F64(b, 456), 997.6312);
  EXPECT_EQ(leg.Snap.SnapThresholdPix, 10);
  EXPECT_EQ(leg.NurbsDivisions, 16);
}

// Plants values that differ from the defaults before the reset, so the checks can tell a member
// left alone from one set again. The kept Reserved fields hold different numbers, 11 to 14, so a
// mix-up between records would show too.
TEST(OptLeg, DefaultsKeepWhatTheyDoNotOwn) {
  OptLeg leg;
  leg.Version = OptLeg::kVersion;
  leg.Reserved8 = 3.0;
  leg.Unused24[5] = 7;
  std::strcpy(leg.DxfDir, "/home/user/drawings");
  leg.RectLib[0].Reserved = 11;
  leg.BoxLib[0].Reserved = 12;
  leg.BoxLib[1].Reserved = 13;
  leg.CloneLib[0].Reserved = 14;
  leg.RectLib[1].Reserved = 15;  // set again by the defaults
  leg.SpareLib.FileI = 9;
  leg.SpareLib.LibType = 4;
  leg.NurbsDivisions = 99;
  // The slot and the mode belong to the same record but are treated differently: DefaultOptions
  // keeps the slot and puts the mode back to 0.
  leg.WallUv.StretchTypeSlot = 0x1234;
  leg.WallUv.StretchMode = 2;

  leg.DefaultOptions();
  EXPECT_EQ(leg.Version, OptLeg::kVersion);
  EXPECT_EQ(leg.Reserved8, 3.0);
  EXPECT_EQ(leg.Unused24[5], 7);
  EXPECT_STREQ(leg.DxfDir, "/home/user/drawings");
  EXPECT_EQ(leg.RectLib[0].Reserved, 11);
  EXPECT_EQ(leg.BoxLib[0].Reserved, 12);
  EXPECT_EQ(leg.BoxLib[1].Reserved, 13);
  EXPECT_EQ(leg.CloneLib[0].Reserved, 14);
  EXPECT_EQ(leg.RectLib[1].Reserved, 256);
  EXPECT_EQ(leg.SpareLib.FileI, 9);
  EXPECT_EQ(leg.SpareLib.LibType, 4);
  EXPECT_EQ(leg.NurbsDivisions, 16);
  EXPECT_EQ(leg.WallUv.StretchTypeSlot, 0x1234u);
  EXPECT_EQ(leg.WallUv.StretchMode, 0);
}

TEST(OptLeg, HostValuesAreTakenOnlyWhenTheHostIsKnown) {
  OptLeg leg;
  leg.ProductInfo = 5;
  leg.LocaleInfo = 6;
  // The first half depends on the global being null, so a test that sets it has to clear it again.
  // Without a host the refresh leaves the members at 5 and 6.
  ASSERT_EQ(globalm, nullptr);
  leg.RefreshBeforeSave();
  EXPECT_EQ(leg.ProductInfo, 5);
  EXPECT_EQ(leg.LocaleInfo, 6);

  modeler::Host host;
  host.settings.productInfo = 0x1234567890ull;  // cut to its low 32 bits
  host.settings.localeInfo = 1031;
  globalm = &modeler::Host::Global;
  leg.RefreshBeforeSave();
  // Cleared before the checks and before the local host goes out of scope, so later tests start
  // without a host again.
  globalm = nullptr;
  EXPECT_EQ(leg.ProductInfo, 0x34567890);
  EXPECT_EQ(leg.LocaleInfo, 1031);
}

TEST(OptLeg, ImageRoundTripsByteForByte) {
  Image src;
  // The factor 7 is odd, so the pattern repeats only after 256 bytes: byte 36 is 255 and byte 37
  // wraps to 6. A field copied to a nearby wrong place is therefore noticed. The integer at 468
  // falls far outside 1 to 256, and its exact return shows that FromBytes and ToBytes correct
  // nothing.
  for (int k = 0; k < OptLeg::kSize; ++k) src[k] = static_cast<std::uint8_t>(k * 7 + 3);
  OptLeg leg;
  leg.FromBytes(src, OptLeg::kSize);
  Image back;
  leg.ToBytes(back);
  EXPECT_EQ(std::memcmp(src, back, OptLeg::kSize), 0);

  // A short image changes only the bytes it has.
  OptLeg part;
  part.FromBytes(src, 32);
  part.ToBytes(back);
  EXPECT_EQ(std::memcmp(src, back, 32), 0);
  EXPECT_EQ(I32(back, 36), 1033);
}

TEST(OptLeg, LoadedValuesAreBroughtIntoRange) {
  OptLeg fresh;
  Image b;
  fresh.ToBytes(b);
  // Garbage where nothing lives, an unterminated folder, and values out of
  // the ranges their readers index with.
  std::memset(b + 24, 0xAB, 8);
  // These four bytes sit between the end of the folder, 40 + 260 = 300, and the double at 304.
  std::memset(b + 300, 0xAB, 4);
  std::memset(b + 488, 0xAB, 12);
  std::memset(b + 2904, 0xAB, 68);
  std::memset(b + 40, 'x', 260);
  std::memset(b + 1840 + 8, 0xEE, 8);  // stretch-mode type slot of the wall record
  PutI32(b, 1840 + 16, 2);              // its stretch mode
  PutI32(b, 1840 + 20, -1);             // padding after it
  struct {
    // Offset, value put into the image and value expected after the clamp. Plain numbers move to
    // the nearer limit, so at 468 100000 becomes 256 and 0 becomes 1. The second field of a
    // library record goes back to its default instead: 11 at 588 + 4 gives 0, not the still
    // accepted 10. The record at 2452 is not limited there, so 77 stays.
    int at;
    std::int32_t stored, loaded;
  } const cases[] = {
      {468, 0, 1},        {468, 100000, 256},  {1400, -4, 1},     {1400, 9999, 512},  {448, 0, 1},
      {448, 31, 30},      {464, -2, -1},       {464, 13, 12},     {464, 7, 7},        {1580, 0, 1},
      {1580, 6, 5},       {1580, 3, 3},        {976, 7, 6},       {976, -1, 0},       {1424, 4, 3},
      {2556, 2, 1},       {2556, -5, 0},       {2876, 0, 1},      {1312, 1, 2},       {1408, 0, 1},
      {392, 0, 1},        {400, -3, 0},        {588 + 4, 11, 0},  {588 + 4, -2, 0},   {588 + 4, 10, 10},
      {2008 + 4, 99, 10}, {556 + 12, 4, 1},    {556 + 12, -9, 1}, {556 + 24, 0, 1},   {2504 + 24, -3, 1},
      {2504 + 24, 5, 5},  {2452 + 4, 77, 77},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at << " stored " << c.stored);
    // Each case gets its own copy of the prepared image and a new object, so a stored value cannot
    // reach the next case.
    Image copy;
    std::memcpy(copy, b, sizeof copy);
    PutI32(copy, c.at, c.stored);
    OptLeg leg;
    leg.FromBytes(copy, OptLeg::kSize);
    leg.ClampLoaded();
    Image out;
    leg.ToBytes(out);
    EXPECT_EQ(I32(out, c.at), c.loaded);
    for (int k = 24; k < 32; ++k) EXPECT_EQ(out[k], 0);
    for (int k = 300; k < 304; ++k) EXPECT_EQ(out[k], 0);
    for (int k = 488; k < 500; ++k) EXPECT_EQ(out[k], 0);
    for (int k = 2904; k < 2972; ++k) EXPECT_EQ(out[k], 0);
    // The terminator replaces the last of the 260 folder bytes, while the byte before it keeps its
    // character.
    EXPECT_EQ(out[40 + 259], 0);
    EXPECT_EQ(out[40 + 258], 'x');
    // The stretch mode survives any type slot; the slot is cleared.
    EXPECT_EQ(I32(out, 1840 + 16), 2);
    EXPECT_EQ(I32(out, 1840 + 20), 0);
    for (int k = 1840 + 8; k < 1840 + 16; ++k) EXPECT_EQ(out[k], 0);
  }
}

// Guards against limits that are too tight. The default 2 at 1312 lies right on one, since a
// stored 1 is raised to 2. The library record at 556 has -1 in its second field by default, and
// that must pass as well, although the loading test turns -2 at 588 + 4 into 0.
TEST(OptLeg, DefaultsWithinRangeAreKeptByTheClamps) {
  OptLeg leg;
  Image before;
  leg.ToBytes(before);
  leg.ClampLoaded();
  Image after;
  leg.ToBytes(after);
  EXPECT_EQ(std::memcmp(before, after, OptLeg::kSize), 0);
}

}  // namespace
