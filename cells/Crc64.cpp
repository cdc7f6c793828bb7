#include "cells/Crc64.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZARVO_CRC_CLMUL 1
#endif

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

namespace {

std::uint64_t SlicedUpdate(std::uint64_t reg, const unsigned char* p, std::size_t len) {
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

#ifdef ZARVO_CRC_CLMUL

// x^n mod P for n >= 64, by repeated multiplication of x^64 mod P by x.
constexpr std::uint64_t XPowModP(int n) {
  std::uint64_t r = kPoly;
  for (int i = 64; i < n; ++i) r = (r >> 63) ? (r << 1) ^ kPoly : r << 1;
  return r;
}

// Folding with carry-less multiplication. The data is read as 16-byte blocks,
// byte-reversed so that bit i of a block is the coefficient of x^i. A block X
// followed by d more bits of data satisfies X*x^d = X.hi*x^(d+64) + X.lo*x^d,
// so it folds forward with the two constants x^(d+64) mod P and x^d mod P,
// each product a 64x64 -> 128-bit multiplication. Eight blocks are folded side
// by side (d = 1024) to hide the multiplier's latency, then joined (d = 128).
// The remainder X, congruent to the data mod P, gives the register as the
// CRC of its 16 bytes from a zero register: X*x^64 mod P.
constexpr std::uint64_t kX1088 = XPowModP(1088), kX1024 = XPowModP(1024);
constexpr std::uint64_t kX192 = XPowModP(192), kX128 = XPowModP(128);

#define ZARVO_CLMUL_TARGET __attribute__((target("pclmul,ssse3")))

ZARVO_CLMUL_TARGET inline __m128i LoadReversed(const unsigned char* q) {
  const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), reverse);
}

ZARVO_CLMUL_TARGET inline __m128i Fold(__m128i x, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), _mm_clmulepi64_si128(x, k, 0x00));
}

ZARVO_CLMUL_TARGET std::uint64_t ClmulUpdate(std::uint64_t reg, const unsigned char*& p,
                                             std::size_t& len) {
  const __m128i k1024 = _mm_set_epi64x(static_cast<long long>(kX1088), static_cast<long long>(kX1024));
  const __m128i k128 = _mm_set_epi64x(static_cast<long long>(kX192), static_cast<long long>(kX128));

  // The register lines up with the first eight bytes of the data.
  __m128i x = _mm_xor_si128(LoadReversed(p), _mm_set_epi64x(static_cast<long long>(reg), 0));
  if (len >= 256) {
    __m128i acc[8];
    acc[0] = x;
    for (int i = 1; i < 8; ++i) acc[i] = LoadReversed(p + 16 * i);
    p += 128;
    len -= 128;
    for (; len >= 128; p += 128, len -= 128) {
      for (int i = 0; i < 8; ++i) acc[i] = _mm_xor_si128(Fold(acc[i], k1024), LoadReversed(p + 16 * i));
    }
    x = acc[0];
    for (int i = 1; i < 8; ++i) x = _mm_xor_si128(Fold(x, k128), acc[i]);
  } else {
    p += 16;
    len -= 16;
  }
  for (; len >= 16; p += 16, len -= 16) x = _mm_xor_si128(Fold(x, k128), LoadReversed(p));

  const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  alignas(16) unsigned char rest[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(rest), _mm_shuffle_epi8(x, reverse));
  return SlicedUpdate(0, rest, 16);
}

const bool kHasClmul = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");

#endif

}  // namespace

std::uint64_t Crc64Update(std::uint64_t reg, const void* data, std::size_t len) {
  const auto* p = static_cast<const unsigned char*>(data);
#ifdef ZARVO_CRC_CLMUL
  if (len >= 32 && kHasClmul) reg = ClmulUpdate(reg, p, len);
#endif
  return SlicedUpdate(reg, p, len);
}
