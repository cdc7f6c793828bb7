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

// The same folding four blocks to a 512-bit register, on processors with
// AVX-512 and its carry-less multiplication: 32 blocks side by side
// (d = 4096) in eight registers, joined block by block (d = 128) at the end.
constexpr std::uint64_t kX4160 = XPowModP(4160), kX4096 = XPowModP(4096);

// x^n mod P for the join's distances, all multiples of 64 up to 3648 bits,
// worked out at compile time.
struct PowTable {
  std::uint64_t v[58];
};
constexpr PowTable MakePowTable() {
  PowTable t{};
  for (int i = 1; i < 58; ++i) t.v[i] = XPowModP(64 * i);
  return t;
}
constexpr PowTable kPow = MakePowTable();
inline std::uint64_t XPowModPRun(int n) { return kPow.v[n / 64]; }

#define ZARVO_VPCLMUL_TARGET \
  __attribute__((target("avx512f,avx512bw,vpclmulqdq,pclmul,ssse3")))

ZARVO_VPCLMUL_TARGET inline __m512i LoadReversed4(const unsigned char* q) {
  // Bytes 15 down to 0 in every 16-byte lane.
  const __m512i reverse = _mm512_set4_epi64(0x0001020304050607, 0x08090A0B0C0D0E0F,
                                            0x0001020304050607, 0x08090A0B0C0D0E0F);
  return _mm512_shuffle_epi8(_mm512_loadu_si512(q), reverse);
}

// Folds x forward by the constants k and adds the next data d.
ZARVO_VPCLMUL_TARGET inline __m512i Fold4(__m512i x, __m512i k, __m512i d) {
  return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, k, 0x11),
                                   _mm512_clmulepi64_epi128(x, k, 0x00), d, 0x96);
}

constexpr std::size_t kWideStep = 512;

// Needs len >= kWideStep. Consumes whole steps and returns the data so far
// as one block, as the 16-byte loop below expects it.
ZARVO_VPCLMUL_TARGET __m128i WideFold(std::uint64_t reg, const unsigned char*& p,
                                      std::size_t& len) {
  const __m512i k = _mm512_set4_epi64(static_cast<long long>(kX4160), static_cast<long long>(kX4096),
                                      static_cast<long long>(kX4160), static_cast<long long>(kX4096));
  __m512i a[8];
  for (int i = 0; i < 8; ++i) a[i] = LoadReversed4(p + 64 * i);
  a[0] = _mm512_xor_si512(a[0], _mm512_zextsi128_si512(_mm_set_epi64x(static_cast<long long>(reg), 0)));
  p += kWideStep;
  len -= kWideStep;
  for (; len >= kWideStep; p += kWideStep, len -= kWideStep) {
    for (int i = 0; i < 8; ++i) a[i] = Fold4(a[i], k, LoadReversed4(p + 64 * i));
  }
  // Join: register i moves forward by the 7 - i registers after it, then the
  // four blocks of the sum move forward by the 3 - j blocks after them (the
  // last one by none: x^64 and 1 only reduce it).
  __m512i sum = a[7];
  for (int i = 0; i < 7; ++i) {
    const int d = (7 - i) * 512;
    const long long hi = static_cast<long long>(XPowModPRun(d + 64));
    const long long lo = static_cast<long long>(XPowModPRun(d));
    const __m512i ki = _mm512_set4_epi64(hi, lo, hi, lo);
    sum = Fold4(a[i], ki, sum);
  }
  const __m512i kj = _mm512_set_epi64(static_cast<long long>(kPoly), 1,  //
                                      static_cast<long long>(kX192), static_cast<long long>(kX128),
                                      static_cast<long long>(XPowModPRun(320)),
                                      static_cast<long long>(XPowModPRun(256)),
                                      static_cast<long long>(XPowModPRun(448)),
                                      static_cast<long long>(XPowModPRun(384)));
  alignas(64) __m128i lanes[4];
  _mm512_store_si512(lanes, Fold4(sum, kj, _mm512_setzero_si512()));
  return _mm_xor_si128(_mm_xor_si128(lanes[0], lanes[1]), _mm_xor_si128(lanes[2], lanes[3]));
}

const bool kHasWideClmul = __builtin_cpu_supports("avx512f") &&
                           __builtin_cpu_supports("avx512bw") &&
                           __builtin_cpu_supports("vpclmulqdq");

ZARVO_CLMUL_TARGET std::uint64_t ClmulUpdate(std::uint64_t reg, const unsigned char*& p,
                                             std::size_t& len) {
  const __m128i k1024 = _mm_set_epi64x(static_cast<long long>(kX1088), static_cast<long long>(kX1024));
  const __m128i k128 = _mm_set_epi64x(static_cast<long long>(kX192), static_cast<long long>(kX128));

  __m128i x;
  if (len >= 2 * kWideStep && kHasWideClmul) {
    x = WideFold(reg, p, len);
    if (len < 16) {
      const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
      alignas(16) unsigned char rest[16];
      _mm_store_si128(reinterpret_cast<__m128i*>(rest), _mm_shuffle_epi8(x, reverse));
      return SlicedUpdate(0, rest, 16);
    }
    // x now stands for the data so far joined with the block at p, which the
    // code below takes as its first block.
    x = _mm_xor_si128(Fold(x, k128), LoadReversed(p));
  } else {
    // The register lines up with the first eight bytes of the data.
    x = _mm_xor_si128(LoadReversed(p), _mm_set_epi64x(static_cast<long long>(reg), 0));
  }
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
