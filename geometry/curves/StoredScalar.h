#pragma once
// The kernel's records store knots and weights as float64 whatever the
// scalar; the float instances narrow what they read.

#include <cmath>
#include <limits>

// The stored value v as T. For float, a finite value beyond float's range
// gives an infinity of its sign (converting it directly is undefined), so
// the readers' finiteness checks refuse it; NaN stays NaN.
template <class T>
T NarrowStored(double v) {
  if constexpr (sizeof(T) < sizeof(double)) {
    constexpr double kMax = static_cast<double>(std::numeric_limits<T>::max());
    if (std::isfinite(v) && std::fabs(v) > kMax)
      return v < 0 ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
  }
  return static_cast<T>(v);
}
