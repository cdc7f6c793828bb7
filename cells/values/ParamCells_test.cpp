#include "cells/values/ParamCells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "cells/CellRegistry.h"
#include "cells/values/Payload_testutil.h"

namespace {

constexpr double kDblMax = 1.7976931348623157e308;

TEST(ParamCells, CreateGivesTheFreeRangeAndExportsIt) {
  std::unique_ptr<Cell> c(CreateByKey(DblParamCell::kCellSKey));
  ASSERT_TRUE(c);
  ByteWriter w;
  w.Put(100.0).Put(std::int32_t{1}).Put(0.0).Put(std::int32_t{2}).Put(0.0).Put(kDblMax).Put(100.0);
  EXPECT_EQ(w.b.size(), 48u);
  EXPECT_EQ(PayloadOf(*c), w.b);

  std::unique_ptr<Cell> i(CreateByKey(IntParamCell::kCellSKey));
  ASSERT_TRUE(i);
  auto& ip = static_cast<IntParamCell&>(*i);
  EXPECT_EQ(ip.value, 100);
  EXPECT_EQ(ip.range.items[1], 2147483647);
  EXPECT_EQ(PayloadOf(ip).size(), 4u * 7);

  std::unique_ptr<Cell> f(CreateByKey(FltParamCell::kCellSKey));
  ASSERT_TRUE(f);
  auto& fp = static_cast<FltParamCell&>(*f);
  EXPECT_EQ(fp.range.items[1], std::numeric_limits<float>::max());
  EXPECT_EQ(fp.mode, 1);

  EXPECT_TRUE(IsInheritedKey(DblParamCell::kCellSKey, DblCell::kCellSKey));
  EXPECT_TRUE(IsInheritedKey(IntParamCell::kCellSKey, IntCell::kCellSKey));
  EXPECT_TRUE(IsInheritedKey(FltParamCell::kCellSKey, FloatCell::kCellSKey));
}

TEST(ParamCells, InitialisersClamp) {
  struct Case {
    double v, min, max, expected;
  } cases[] = {{150, 0, 100, 100}, {-5, 0, 100, 0}, {5, 10, 0, 10}, {50, 0, 100, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    DblParamCell p;
    p.IniRatio(c.v, c.min, c.max);
    EXPECT_EQ(p.value, c.expected);
    EXPECT_EQ(p.initial, c.expected);
    EXPECT_EQ(p.mode, 1);
    EXPECT_EQ(p.range.count, 2);
  }
  DblParamCell fixed;
  fixed.IniFixed(2.5);
  EXPECT_EQ(fixed.mode, 0);
  EXPECT_EQ(fixed.range.items[0], 2.5);
  EXPECT_EQ(fixed.range.items[1], 2.5);
  fixed.SetParam(7);
  EXPECT_EQ(fixed.value, 2.5);
  IntParamCell ranged(150, 0, 100);
  EXPECT_EQ(ranged.value, 100);
  FltParamCell single(3.5f);
  EXPECT_EQ(single.mode, 0);
  EXPECT_EQ(single.value, 3.5f);
  FltParamCell copied(single);
  EXPECT_EQ(copied.mode, 0);
  EXPECT_EQ(copied.range.items[1], 3.5f);
}

TEST(ParamCells, PickFromTheList) {
  DblParamCell p;
  p.range.Reset();
  p.range.Add(0, 3);
  p.range.Add(10, 3);
  p.range.Add(20, 3);
  p.mode = 3;
  const struct {
    double v, expected;
  } cases[] = {{14, 10}, {15, 10}, {16, 20}, {25, 20}, {-3, 0}, {10, 10}};
  for (const auto& c : cases) {
    p.SetParam(c.v);
    EXPECT_EQ(p.value, c.expected) << c.v;
  }
  IntParamCell ip;
  ip.range.Reset();
  ip.range.Add(-2147483647 - 1, 2);
  ip.range.Add(2147483647, 2);
  ip.mode = 3;
  ip.SetParam(2147483647);
  EXPECT_EQ(ip.value, 2147483647);
  ip.SetParam(-5);
  EXPECT_EQ(ip.value, -2147483647 - 1);
}

TEST(ParamCells, SnapToTheStep) {
  DblParamCell p(0, -10, 10);
  p.mode = 2;
  p.step = 0.5;
  const struct {
    double v, expected;
  } cases[] = {{1.3, 1.5}, {1.2, 1.0}, {-1.3, -1.5}, {-1.25, -1.5}, {1.25, 1.5}, {99, 10}, {-99, -10}};
  for (const auto& c : cases) {
    p.SetParam(c.v);
    EXPECT_DOUBLE_EQ(p.value, c.expected) << c.v;
  }
  IntParamCell ip(0, -100, 100);
  ip.mode = 2;
  ip.step = 4;
  ip.SetParam(6);
  EXPECT_EQ(ip.value, 8);
  ip.SetParam(5);
  EXPECT_EQ(ip.value, 4);
  ip.SetParam(-6);
  EXPECT_EQ(ip.value, -8);
  ip.IniRatio(0);
  ip.mode = 2;
  ip.step = 1073741824;
  ip.SetParam(2147483647);  // the nearest multiple, 2 steps, exceeds int
  EXPECT_EQ(ip.value, 2147483647);
}

TEST(ParamCells, SetParamWithoutAUsableDescription) {
  DblParamCell p(5, 0, 10);
  p.SetParam(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(p.value, 5);
  p.mode = 2;
  p.step = 0;  // acts as the free mode
  p.SetParam(3.3);
  EXPECT_EQ(p.value, 3.3);
  p.SetParam(30);
  EXPECT_EQ(p.value, 10);
  p.range.Reset();
  p.SetParam(30);  // nothing to clamp against
  EXPECT_EQ(p.value, 30);
  p.mode = 3;
  p.SetParam(1);  // nothing to pick from
  EXPECT_EQ(p.value, 30);
}

TEST(ParamCells, ScalarBehaviourIsKept) {
  DblParamCell p(50, 0, 100);
  DblCell m;
  m.value = 250;
  p.Processing(m);
  EXPECT_EQ(p.value, 250);
  IntParamCell a(5, 0, 10), b(5, -100, 100);
  EXPECT_TRUE(a.IsEqual(b));
  IntCell plain;
  plain.value = 5;
  EXPECT_FALSE(a.IsEqual(plain));
  a.Ini(77);
  EXPECT_EQ(a.value, 77);
  EXPECT_EQ(a.initial, 5);
  // Copy from a parameter cell takes everything, from a plain one the value.
  b.Copy(a);
  EXPECT_EQ(b.value, 77);
  EXPECT_EQ(b.range.items[1], 10);
  plain.value = 3;
  b.Copy(plain);
  EXPECT_EQ(b.value, 3);
  EXPECT_EQ(b.range.items[1], 10);
}

TEST(ParamCells, ImportRoundTripAndShortStreams) {
  FltParamCell src(2.0f);
  src.range.Add(4.0f, 1);
  src.mode = 3;
  src.value = 4.0f;
  const Bytes p = PayloadOf(src);
  ASSERT_EQ(p.size(), 4u * 5 + 3 * 4);
  FltParamCell dst;
  ASSERT_TRUE(ReadPayload(dst, p));
  EXPECT_EQ(dst.mode, 3);
  EXPECT_EQ(dst.range.count, 3);
  EXPECT_EQ(dst.value, 4.0f);
  EXPECT_EQ(dst.initial, 2.0f);
  EXPECT_EQ(PayloadOf(dst), p);
  // Ends inside the range list, inside the value, inside the header: the
  // cell stays as it was.
  for (std::size_t n : {p.size() - 5, p.size() - 1, std::size_t{6}}) {
    FltParamCell fresh;
    EXPECT_FALSE(ReadPayload(fresh, Bytes(p.begin(), p.begin() + static_cast<long>(n)))) << n;
    EXPECT_EQ(fresh.value, 100.0f);
    EXPECT_EQ(fresh.mode, 1);
  }
  // A count larger than the bytes left, and a negative one.
  for (std::int32_t n : {1000, -1}) {
    ByteWriter w;
    w.Put(1.0).Put(std::int32_t{1}).Put(0.0).Put(n).Put(0.0).Put(1.0).Put(1.0);
    DblParamCell d;
    EXPECT_FALSE(ReadPayload(d, w.b)) << n;
  }
}

TEST(ParamCells, ARecordWithoutUsableChoicesFallsBackToTheDefaults) {
  struct Case {
    const char* what;
    std::int32_t mode;
    double step;
    std::int32_t n;
  } cases[] = {{"unknown mode", 7, 0, 2}, {"negative mode", -1, 0, 2},   {"zero step", 2, 0, 2},
               {"negative step", 2, -1, 2}, {"empty range", 1, 0, 0}, {"empty list", 3, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ByteWriter w;
    w.Put(-3.0).Put(c.mode).Put(c.step).Put(c.n);
    for (int k = 0; k < c.n; ++k) w.Put(double(k));
    w.Put(-4.0);
    DblParamCell d(1, 2, 3);
    ASSERT_TRUE(ReadPayload(d, w.b));
    EXPECT_EQ(d.mode, 1);
    EXPECT_EQ(d.step, 0);
    ASSERT_EQ(d.range.count, 2);
    EXPECT_EQ(d.range.items[0], 0);
    EXPECT_EQ(d.range.items[1], kDblMax);
    EXPECT_EQ(d.value, -4.0);
    EXPECT_EQ(d.initial, -3.0);
    d.SetParam(5);
    EXPECT_EQ(d.value, 5);
  }
  // A usable snap record stays as stored.
  ByteWriter w;
  w.Put(1.0).Put(std::int32_t{2}).Put(0.25).Put(std::int32_t{2}).Put(-1.0).Put(1.0).Put(0.5);
  DblParamCell d;
  ASSERT_TRUE(ReadPayload(d, w.b));
  EXPECT_EQ(d.mode, 2);
  EXPECT_EQ(d.step, 0.25);
  d.SetParam(0.3);
  EXPECT_EQ(d.value, 0.25);
}

}  // namespace
