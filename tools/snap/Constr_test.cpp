#include "tools/snap/Constr.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(Constr, BaseAnswersNoConstraint) {
  Constr c;
  EXPECT_EQ(c.CellSKey(), 0xFC51EA55631506CCull);
  EXPECT_EQ(Constr::kCellSKey, Crc64Const("Constr"));
  EXPECT_EQ(c.BaseCellSKey(), 0x2531B29CE02FC7ull);
  EXPECT_EQ(Constr::BaseCellSKeyStat(), Cell::kCellSKey);
  EXPECT_STREQ(c.CellName(), "Constr");
  const BRay<double> ray;
  EXPECT_EQ(c.CalcRay(ray, false, nullptr), nullptr);
  EXPECT_EQ(c.CalcPoint(ray, true, nullptr), nullptr);
  EXPECT_FALSE(c.IsPivot());
  EXPECT_FALSE(c.IsChain());
  EXPECT_EQ(c.Pivot(), nullptr);
  EXPECT_EQ(c.PivotHnd().Obj(), nullptr);
  EXPECT_EQ(c.Prev().Obj(), nullptr);
  EXPECT_EQ(c.Next().Obj(), nullptr);
}

TEST(Constr, ObserversReadNoneOnceItIsGone) {
  auto c = std::make_unique<Constr>();
  EXPECT_TRUE(c->IsThisSM());
  SSlave<Constr> link;
  link = c.get();
  EXPECT_EQ(link.Obj(), c.get());
  c.reset();
  EXPECT_EQ(link.Obj(), nullptr);
}

}  // namespace
