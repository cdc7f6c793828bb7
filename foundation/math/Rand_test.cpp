#include "foundation/math/Rand.h"

#include <gtest/gtest.h>

namespace {

class RandTest : public testing::Test {
 protected:
  void SetUp() override { saved = Rand::m_lcr_value; }
  void TearDown() override { Rand::m_lcr_value = saved; }
  std::uint64_t saved = 0;
};

TEST_F(RandTest, FirstDrawFromZero) {
  Rand::m_lcr_value = 0;
  const double v = Rand::ValT<double>();
  EXPECT_EQ(Rand::m_lcr_value, 0x14057B7EF767814FULL);
  EXPECT_DOUBLE_EQ(v, 335903614.0 / 4294967295.0);
  EXPECT_NEAR(v, 0.0782087, 1e-7);
  // The second step multiplies the state and adds the increment again.
  Rand::ValT<double>();
  EXPECT_EQ(Rand::m_lcr_value, 0x14057B7EF767814FULL * 0x5851F42D4C957F2DULL + 0x14057B7EF767814FULL);
}

TEST_F(RandTest, SeedReproducesTheSequenceAndFloatsShareIt) {
  Rand::m_lcr_value = 12345;
  const double a = Rand::ValT<double>();
  const double b = Rand::ValT<double>();
  Rand::m_lcr_value = 12345;
  EXPECT_EQ(Rand::ValT<double>(), a);
  EXPECT_EQ(Rand::ValT<double>(), b);
  Rand::m_lcr_value = 0;
  EXPECT_FLOAT_EQ(Rand::ValT<float>(), 335903614.0f * 2.3283064365386963e-10f);
}

TEST_F(RandTest, EndsOfTheRange) {
  // A state whose next high word is 2^32 - 1 gives exactly 1 for double.
  // state' = s * a + c; choose s so that state' = 0xFFFFFFFF00000000.
  const std::uint64_t a = 0x5851F42D4C957F2DULL, c = 0x14057B7EF767814FULL;
  // Inverse of a modulo 2^64 by Newton iteration.
  std::uint64_t inv = a;
  for (int i = 0; i < 6; ++i) inv *= 2 - a * inv;
  Rand::m_lcr_value = (0xFFFFFFFF00000000ULL - c) * inv;
  EXPECT_EQ(Rand::ValT<double>(), 1.0);
  Rand::m_lcr_value = (0xFFFFFFFF00000000ULL - c) * inv;
  EXPECT_EQ(Rand::ValT<float>(), 1.0f);  // rounds up in single precision
  Rand::m_lcr_value = (0x0000000000000000ULL - c) * inv;
  EXPECT_EQ(Rand::ValT<double>(), 0.0);
}

// The placement draws: their first values for a seed are pinned, so a
// platform whose sequence differs (a 15-bit C library rand, say) fails here.
class RandIntTest : public testing::Test {
 protected:
  void SetUp() override {
    savedInt = RandInt::state;
    savedLcr = Rand::m_lcr_value;
  }
  void TearDown() override {
    RandInt::state = savedInt;
    Rand::m_lcr_value = savedLcr;
  }
  std::uint64_t savedInt = 0, savedLcr = 0;
};

TEST_F(RandIntTest, SeedsGiveThePinnedSequence) {
  struct Case {
    std::uint64_t seed;
    std::int32_t first[3];
  } cases[] = {
      {RandInt::kLoadState, {908834774, 1093944153, 1392341196}},
      {12345, {235318264, 569910583, 1901863042}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    RandInt::Seed(c.seed);
    for (std::int32_t v : c.first) EXPECT_EQ(RandInt::Next(), v);
  }
}

TEST_F(RandIntTest, RangeAndOwnState) {
  RandInt::Seed(7);
  bool high = false;
  for (int i = 0; i < 100000; ++i) {
    const std::int32_t v = RandInt::Next();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, RandInt::kMax);
    high = high || v > 32767 * 65536;
  }
  // The range reaches the top bits, not just 15 of them.
  EXPECT_TRUE(high);
  // Re-seeding the jitter's generator leaves the placements' sequence alone.
  RandInt::Seed(99);
  const std::int32_t a = RandInt::Next();
  RandInt::Seed(99);
  Rand::m_lcr_value = 5;
  Rand::ValT<double>();
  EXPECT_EQ(RandInt::Next(), a);
}

}  // namespace
