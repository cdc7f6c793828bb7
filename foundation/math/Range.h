#pragma once
// A span of parameter values [lo, hi], kept in arrays and sorted by its users.

template <class T>
struct Range {
  T lo = T(0);
  T hi = T(0);

  constexpr Range() = default;
  constexpr Range(T l, T h) : lo(l), hi(h) {}

  // Adds to inside the length of the part of [lo, hi] within [a, b] and to
  // outside the length of the rest of [lo, hi]. Touching spans share nothing.
  void CalculatePivotsIntervals(T& inside, T& outside, T a, T b) const;
};
