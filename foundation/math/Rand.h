#pragma once
// The process-wide pseudo-random source: a 64-bit linear congruential state
// (Knuth's MMIX multiplier and increment) that callers seed by storing into
// m_lcr_value. Not guarded: used on the host's thread only, so one seed
// reproduces one sequence.
//
// RandInt: the integer draws of the placement tools (clone sprays, random
// turns and scales). Its own state, so that re-seeding Rand (the jitter does
// at every build) leaves the placements' sequence alone; the same MMIX step,
// answering the state's top 31 bits, so that the range is 0 .. 2147483647 and
// the sequence of a seed is the same on every platform (the C library's
// rand() stops at 32767 on some).

#include <cstdint>

class Rand {
 public:
  // 0 when the library loads.
  static inline std::uint64_t m_lcr_value = 0;

  // Advances the state (state * 0x5851F42D4C957F2D + 0x14057B7EF767814F mod
  // 2^64) and returns its high 32 bits.
  static std::uint32_t Step() {
    m_lcr_value = m_lcr_value * 0x5851F42D4C957F2DULL + 0x14057B7EF767814FULL;
    return static_cast<std::uint32_t>(m_lcr_value >> 32);
  }

  // Step() scaled into [0, 1]: h / (2^32 - 1)
  // for double (exactly 1 only for h = 2^32 - 1); h * 2^-32 in single
  // precision for float (values of h near 2^32 round to 1 as well).
  template <class T>
  static T ValT();
};

template <>
double Rand::ValT<double>();
template <>
float Rand::ValT<float>();

class RandInt {
 public:
  static constexpr std::int32_t kMax = 2147483647;
  // The state the library loads with: every run starts the same sequence.
  static constexpr std::uint64_t kLoadState = 1;

  static inline std::uint64_t state = kLoadState;

  // The next value, 0 .. kMax.
  static std::int32_t Next() {
    state = state * 0x5851F42D4C957F2DULL + 0x14057B7EF767814FULL;
    return static_cast<std::int32_t>(state >> 33);
  }
  // Restarts the sequence (tests pin a seed's values with it).
  static void Seed(std::uint64_t s) { state = s; }
};
