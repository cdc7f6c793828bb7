/*
 * Checks the packed counts and reals in both directions: against fixed texts, with malformed
 * input, and by a long random round trip. Small helpers isolate what one writer produces or hand a
 * reader chosen bytes. Readers advance a position passed by reference, so a mixed text must be
 * read in the order of kinds in which it was written.
 */
#include "bridge/PackedNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "bridge/LWChunkString.h"

namespace {

// Building the string up to the NUL loses nothing, since the writers put no NUL among their
// characters.
std::string Count(std::uint32_t v) {
  LWChunkString t;
  PackCount(t, v);
  return t.Text();
}

std::string Real(double x) {
  LWChunkString t;
  PackReal(t, x);
  return t.Text();
}

// A text holding exactly these bytes, NUL-terminated.
LWChunkString TextOf(const std::string& bytes) {
  LWChunkString t;
  t.SetString(bytes.c_str(), static_cast<int>(bytes.size()));
  return t;
}

// Comparing patterns tells -0.0 from 0.0, which == on doubles does not.
std::uint64_t Bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

TEST(PackedNumbers, CountsTakeTheirDigitsLowestFirst) {
  // 4096 is 64 * 64, so its digits are 0, 0, 1 after the length 0x23. The largest count fills five
  // digits with 63 (30 bits) and leaves 3 for the sixth, 0x43.
  const struct {
    std::uint32_t value;
    std::string text;
  } cases[] = {
      {0, "@"},
      {4, "D"},
      {16, "P"},
      {63, "\x7f"},
      {64, std::string("\x22\x40\x41")},
      {4096, std::string("\x23\x40\x40\x41")},
      {0xFFFFFFFFu, std::string("\x26\x7f\x7f\x7f\x7f\x7f\x43")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Count(c.value), c.text);
    EXPECT_EQ(PackedCountSize(c.value), static_cast<int>(c.text.size()));
    LWChunkString t = TextOf(c.text);
    int pos = 0;
    // Starts at a value not in the table, so a reader that succeeds without storing is noticed.
    std::uint32_t v = 1;
    ASSERT_TRUE(ReadPackedCount(t, pos, v));
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(pos, static_cast<int>(c.text.size()));
  }
}

TEST(PackedNumbers, SmallWholeRealsTakeOneCharacterTheRestEleven) {
  // 32.0 has the bits 0x4040000000000000: bit 54 makes the tenth digit 1 and bit 62 makes the last
  // one 4. In 2.5 the lower set bit is 50, which makes the ninth digit 4.
  const struct {
    double value;
    std::string text;
  } cases[] = {
      {0.0, " "},
      {-0.0, " "},
      {1.0, "!"},
      {3.0, "#"},
      {31.0, "?"},
      {32.0, std::string(9, '\x40') + "\x41\x44"},
      {2.5, std::string(8, '\x40') + "\x44\x40\x44"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Real(c.value), c.text);
  }
  // Each value misses the short form differently: -1.0 is whole but negative, 31.5 is in range but
  // not whole.
  for (double x : {0.5, -1.0, 31.5, 1e300, -std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(Real(x).size(), 11u);
  }
  // -0.0 comes back as 0.0.
  LWChunkString t = TextOf(" ");
  int pos = 0;
  double x = -1;
  ASSERT_TRUE(ReadPackedReal(t, pos, x));
  EXPECT_EQ(Bits(x), Bits(0.0));
}

TEST(PackedNumbers, NumbersFollowEachOtherWithoutSeparators) {
  LWChunkString t;
  PackCount(t, 2);
  PackReal(t, 0.25);
  PackCount(t, 70);
  PackReal(t, 7.0);
  // 70 takes three characters, a length and the digits 6 and 1; the last 1 is the NUL.
  EXPECT_EQ(t.Count(), 1 + 11 + 3 + 1 + 1);
  int pos = 0;
  std::uint32_t a = 0, c = 0;
  double b = 0, d = 0;
  ASSERT_TRUE(ReadPackedCount(t, pos, a));
  ASSERT_TRUE(ReadPackedReal(t, pos, b));
  ASSERT_TRUE(ReadPackedCount(t, pos, c));
  ASSERT_TRUE(ReadPackedReal(t, pos, d));
  EXPECT_EQ(a, 2u);
  EXPECT_EQ(b, 0.25);
  EXPECT_EQ(c, 70u);
  EXPECT_EQ(d, 7.0);
  EXPECT_EQ(pos, t.Count() - 1);
  // At the NUL nothing more is read.
  EXPECT_FALSE(ReadPackedCount(t, pos, a));
  EXPECT_FALSE(ReadPackedReal(t, pos, b));
}

TEST(PackedNumbers, CountReaderRefusesWhatWritersNeverProduce) {
  // The seven digits are all zero, so that text is refused for its length and not its value. The
  // last text has 4 as its top digit, which adds 4 * 2^30 = 2^32.
  const struct {
    const char* why;
    std::string text;
  } bad[] = {
      {"empty", ""},
      {"space is no length", " "},
      {"length past the NUL", "\x22\x40"},
      {"digit below 0x40", "\x22\x40\x3f"},
      {"digit above 0x7f", "\x22\x40\x80"},
      {"byte above 0x7f", "\x90"},
      {"seven digits", std::string("\x27") + std::string(7, '\x40')},
      {"length 0x3F", std::string("\x3f") + std::string(31, '\x40')},
      {"above 2^32 - 1", std::string("\x26\x7f\x7f\x7f\x7f\x7f\x44")},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.why);
    LWChunkString t = TextOf(c.text);
    int pos = 0;
    // Must survive the failed read, as must the position.
    std::uint32_t v = 77;
    EXPECT_FALSE(ReadPackedCount(t, pos, v));
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(v, 77u);
  }
  // The one-digit length "!" is read although no writer makes it.
  LWChunkString t = TextOf("!D");
  int pos = 0;
  std::uint32_t v = 0;
  ASSERT_TRUE(ReadPackedCount(t, pos, v));
  EXPECT_EQ(v, 4u);
  EXPECT_EQ(pos, 2);
}

TEST(PackedNumbers, RealReaderRefusesNaNAndShortOrBadDigits) {
  // 0xc1 has bit 6 set like a proper digit, so only the test of bit 7 catches it. It stands last
  // and the "!" sixth, which covers both words the little-endian reader loads.
  const struct {
    const char* why;
    std::string text;
  } bad[] = {
      {"empty", ""},
      {"control character", "\x1f"},
      {"ten digits", std::string(10, '\x40')},
      {"digit above 0x7f", std::string(10, '\x40') + "\xc1"},
      {"digit below 0x40", std::string(5, '\x40') + "!" + std::string(5, '\x40')},
      {"NaN", Real(std::numeric_limits<double>::quiet_NaN())},
      {"negative NaN", Real(-std::numeric_limits<double>::quiet_NaN())},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.why);
    LWChunkString t = TextOf(c.text);
    int pos = 0;
    double x = 5;
    EXPECT_FALSE(ReadPackedReal(t, pos, x));
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(x, 5.0);
  }
}

TEST(PackedNumbers, ReadersRefuseATextThatIsNotWellFormed) {
  LWChunkString t = TextOf("DD");
  int pos = 0;
  std::uint32_t v = 0;
  double x = 0;
  // Positions outside the text.
  pos = -1;
  EXPECT_FALSE(ReadPackedCount(t, pos, v));
  // The NUL of "DD" is at index 2, so this is one past it.
  pos = 3;
  EXPECT_FALSE(ReadPackedCount(t, pos, v));
  EXPECT_FALSE(ReadPackedReal(t, pos, x));
  // A text whose last unit is not its NUL.
  t.str.items[2] = 'D';
  // Back at a valid position, so the count can only be refused for the missing NUL.
  pos = 0;
  EXPECT_FALSE(ReadPackedCount(t, pos, v));
  EXPECT_FALSE(ReadPackedReal(t, pos, x));
  // An unset text.
  LWChunkString unset;
  EXPECT_FALSE(ReadPackedCount(unset, pos, v));
}

TEST(PackedNumbers, EveryCountAndEveryRealButNaNReadsBackBitForBit) {
  // The fixed seed repeats the same sequence on every run, so a failing index can be reproduced.
  std::mt19937_64 rng(20261217);
  LWChunkString t;
  std::vector<std::uint32_t> counts;
  std::vector<double> reals;
  for (int i = 0; i < 20000; ++i) {
    // Counts of every digit length, and bit patterns of every kind of
    // double (subnormals, infinities, negative zero), NaNs skipped.
    const int shift = static_cast<int>(rng() % 33);
    // The shift bounds the count below 2^shift: 12 gives values below 4096, at most two digits.
    const std::uint32_t c = shift == 32 ? static_cast<std::uint32_t>(rng())
                                        : static_cast<std::uint32_t>(rng() & ((1ull << shift) - 1));
    double r;
    // Whole numbers from -4 to 35 cross both ends of the short form, which random bit patterns
    // would hardly ever hit.
    if (i % 4 == 0) {
      r = static_cast<double>(static_cast<int>(rng() % 40)) - 4.0;
    } else {
      const std::uint64_t b = rng();
      std::memcpy(&r, &b, sizeof r);
    }
    // Replacing the value keeps both vectors the same length and the text strictly alternating.
    if (std::isnan(r)) r = 1.5;
    counts.push_back(c);
    reals.push_back(r);
    // Everything goes into one text, so the buffer also has to grow many times without losing what
    // it holds.
    PackCount(t, c);
    PackReal(t, r);
  }
  int pos = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    std::uint32_t c = 0;
    double r = 0;
    // Stops at the first failure, because a wrong position would spoil the reads after it.
    ASSERT_TRUE(ReadPackedCount(t, pos, c)) << i;
    ASSERT_TRUE(ReadPackedReal(t, pos, r)) << i;
    ASSERT_EQ(c, counts[i]) << i;
    const double expected = reals[i] == 0.0 ? 0.0 : reals[i];  // -0.0 reads as 0.0
    ASSERT_EQ(Bits(r), Bits(expected)) << i;
  }
  EXPECT_EQ(pos, t.Count() - 1);
  // The extremes are the space of 0.0 and the digit 63.
  for (const char* p = t.Text(); *p; ++p) {
    ASSERT_GE(static_cast<unsigned char>(*p), 0x20);
    ASSERT_LE(static_cast<unsigned char>(*p), 0x7F);
  }
}

}  // namespace
