#include "options/sets/RoundOpt.h"

#include <gtest/gtest.h>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"

namespace {

// The rounding record keeps settings only: code of the options layer never
// needs a geometry symbol, so the round between two rays is no member of it.
template <class O>
concept HasRoundSegMember = requires { &O::template CalcRoundSeg<double>; };
static_assert(!HasRoundSegMember<RoundOpt>);

TEST(REdgOpt, DefaultTagsRestoresTheHeldRoundingRecordInPlace) {
  REdgOpt e;
  auto* round = static_cast<RoundOpt*>(static_cast<Tag*>(e.TagAt(1))->GetM());
  *static_cast<Tag*>(round->TagAt(RoundOpt::kMode))->IntM() = 0;
  static_cast<DblCell*>(static_cast<Tag*>(round->TagAt(RoundOpt::kBlendScale))->GetM())->value = 0.3;
  e.Refresh();
  e.DefaultTags();
  ASSERT_EQ(static_cast<Tag*>(e.TagAt(1))->GetM(), round);
  EXPECT_EQ(static_cast<Tag*>(round->TagAt(RoundOpt::kMode))->Int(), 2);
  EXPECT_EQ(static_cast<const DblCell*>(round->TagAt(RoundOpt::kBlendScale)->Get())->value, 0.7);
  // The rounding record's marks climb to the field that holds it.
  EXPECT_TRUE(static_cast<Tag*>(e.TagAt(1))->IsDirty());
}

TEST(RCornOpt, EachHolderOwnsItsOwnRoundingRecord) {
  RCornOpt a;
  RCornOpt b;
  EXPECT_NE(a.TagAt(1)->Get(), b.TagAt(1)->Get());
  EXPECT_EQ(static_cast<const HCell*>(a.TagAt(1)->Get())->Parent(), a.TagAt(1));
}

}  // namespace
