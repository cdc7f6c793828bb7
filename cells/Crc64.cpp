#include "cells/Crc64.h"

#include <array>
#include <cstring>

namespace {

constexpr std::uint64_t kPoly = 0x42F0E1EBA9EA3693ull;

// Slice k advances a byte through k further zero bytes, so eight bytes are
// folded with eight independent lookups (slicing by 8).
using Slices = std::array<std::array<std::uint64_t, 256>, 8>;

constexpr Slices MakeSlices() {
  Slices t{};
  for (int i = 0; i < 256; ++i) {
    std::uint64_t reg = std::uint64_t(i) << 56;
    for (int bit = 0; bit < 8; ++bit) reg = (reg & (1ull << 63)) ? (reg << 1) ^ kPoly : reg << 1;
    t[0][i] = reg;
  }
  for (int k = 1; k < 8; ++k)
    for (int i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 56];
  return t;
}

constexpr Slices kSlices = MakeSlices();

}  // namespace

const std::uint64_t Crc64Table[256] = {
#define ROW(i) kSlices[0][i], kSlices[0][i + 1], kSlices[0][i + 2], kSlices[0][i + 3]
    ROW(0),   ROW(4),   ROW(8),   ROW(12),  ROW(16),  ROW(20),  ROW(24),  ROW(28),
    ROW(32),  ROW(36),  ROW(40),  ROW(44),  ROW(48),  ROW(52),  ROW(56),  ROW(60),
    ROW(64),  ROW(68),  ROW(72),  ROW(76),  ROW(80),  ROW(84),  ROW(88),  ROW(92),
    ROW(96),  ROW(100), ROW(104), ROW(108), ROW(112), ROW(116), ROW(120), ROW(124),
    ROW(128), ROW(132), ROW(136), ROW(140), ROW(144), ROW(148), ROW(152), ROW(156),
    ROW(160), ROW(164), ROW(168), ROW(172), ROW(176), ROW(180), ROW(184), ROW(188),
    ROW(192), ROW(196), ROW(200), ROW(204), ROW(208), ROW(212), ROW(216), ROW(220),
    ROW(224), ROW(228), ROW(232), ROW(236), ROW(240), ROW(244), ROW(248), ROW(252),
#undef ROW
};

std::uint64_t Crc64Update(std::uint64_t reg, const void* data, std::size_t len) {
  const auto* p = static_cast<const unsigned char*>(data);
  const auto& t = kSlices;
  // The register is most significant byte first, so the next eight input
  // bytes, read big-endian, line up with it.
  while (len >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    reg ^= __builtin_bswap64(word);
    reg = t[7][reg >> 56] ^ t[6][(reg >> 48) & 0xFF] ^ t[5][(reg >> 40) & 0xFF] ^
          t[4][(reg >> 32) & 0xFF] ^ t[3][(reg >> 24) & 0xFF] ^ t[2][(reg >> 16) & 0xFF] ^
          t[1][(reg >> 8) & 0xFF] ^ t[0][reg & 0xFF];
    p += 8;
    len -= 8;
  }
  while (len--) reg = (reg << 8) ^ t[0][(reg >> 56) ^ *p++];
  return reg;
}
