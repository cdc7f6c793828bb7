/*
 * Compares the table, the running-register routine and the compile-time version with known
 * checksums and with a bit-at-a-time reference. The reference uses neither the table nor the
 * update routine, so an error in either shows as a mismatch. Test buffers come from a fixed seed
 * or a formula, so a failure repeats with the same bytes.
 */
#include "cells/Crc64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace {

// The definition, one bit at a time, to check the sliced routine against.
std::uint64_t BitwiseCrc(const unsigned char* p, std::size_t n) {
  std::uint64_t reg = ~std::uint64_t{0};
  for (std::size_t i = 0; i < n; ++i) {
    // The register shifts left, so each byte has to enter at the top eight bits to be the next one
    // shifted out.
    reg ^= std::uint64_t(p[i]) << 56;
    for (int b = 0; b < 8; ++b) reg = (reg >> 63) ? (reg << 1) ^ 0x42F0E1EBA9EA3693ull : reg << 1;
  }
  return ~reg;
}

TEST(Crc64, KnownValues) {
  struct Case {
    std::string_view text;
    std::uint64_t crc;
  } cases[] = {
      {"123456789", 0x62EC59E3F1A4F00Aull},
      {"", 0},
      {"Cell", 0x002531B29CE02FC7ull},
      {"HCell", 0x3C9B5C209794D713ull},
      {"BoolCell", 0x17D0CA2CDA205BEEull},
      {"EnumICell", 0x4DBAE6439C1E6CABull},
      {"EDITNURBD", 0xF265FBE10CFC1EE2ull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Crc64(c.text.data(), c.text.size()), c.crc);
    EXPECT_EQ(Crc64Const(c.text), c.crc);
  }
  static_assert(Crc64Const("Cell") == 0x002531B29CE02FC7ull);
}

TEST(Crc64, TableIsTheStandardOne) {
  EXPECT_EQ(Crc64Table[0], 0u);
  EXPECT_EQ(Crc64Table[1], 0x42F0E1EBA9EA3693ull);
  for (int i = 0; i < 256; ++i) {
    std::uint64_t reg = std::uint64_t(i) << 56;
    for (int b = 0; b < 8; ++b) reg = (reg >> 63) ? (reg << 1) ^ 0x42F0E1EBA9EA3693ull : reg << 1;
    ASSERT_EQ(Crc64Table[i], reg) << i;
  }
}

TEST(Crc64, MatchesDefinitionOnEveryShortLengthAndRandomBuffers) {
  std::mt19937_64 rng(7);
  std::vector<unsigned char> buf(5000);
  for (auto& b : buf) b = static_cast<unsigned char>(rng());
  // Lengths 0 to 600 cross both the 32 and the 512 byte limits where the routine may change
  // method, with every tail length around them.
  for (std::size_t n = 0; n <= 600; ++n) {
    for (std::size_t offset : {0u, 1u, 3u}) {  // unaligned starts too
      ASSERT_EQ(Crc64(buf.data() + offset, n), BitwiseCrc(buf.data() + offset, n))
          << "length " << n << " offset " << offset;
    }
  }
  for (int round = 0; round < 20; ++round) {
    const std::size_t n = rng() % buf.size();
    ASSERT_EQ(Crc64(buf.data(), n), BitwiseCrc(buf.data(), n)) << n;
  }
}

TEST(Crc64, PiecesGiveTheSameChecksumAsTheWhole) {
  std::vector<unsigned char> buf(3001);
  for (std::size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<unsigned char>(i * 31 + 7);
  std::uint64_t reg = kCrc64Init;
  // The pieces grow unevenly: 1, 4, 13, 40, 121, 364, then 69 after the wrap at 1024. `at`
  // advances by the old step before `step` changes, so no byte is skipped or fed twice.
  for (std::size_t at = 0, step = 1; at < buf.size(); at += step, step = step * 3 % 1024 + 1) {
    const std::size_t n = std::min(step, buf.size() - at);
    reg = Crc64Update(reg, buf.data() + at, n);
  }
  EXPECT_EQ(Crc64Final(reg), Crc64(buf.data(), buf.size()));
}

}  // namespace
