#pragma once
// A run of indices: a start and a count. Start -1 with count 0 is "none"; on a
// closed loop an interval may run past the end and wrap to index 0.

#include <cstdint>

class MemBlockW;
class MemBlockR;

struct Interval {
  std::int32_t start = -1;
  std::int32_t count = 0;

  constexpr Interval() = default;
  constexpr Interval(std::int32_t s, std::int32_t c) : start(s), count(c) {}

  constexpr bool IsNone() const { return start == -1 && count == 0; }
  constexpr bool operator==(const Interval&) const = default;

  // Stored as the start and then the count, two little-endian int32 (8 bytes).
  bool Export(MemBlockW& out) const;
  // Stops at the first value that cannot be read and answers false; the
  // version is not used.
  bool Import(MemBlockR& in, double version);
};
