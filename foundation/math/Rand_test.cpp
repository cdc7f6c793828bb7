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

}  // namespace
