/*
 * Splits a span's length by its overlap with [a, b], adding to the caller's totals.
 */
#include "foundation/math/Range.h"

template <class T>
void Range<T>::CalculatePivotsIntervals(T& inside, T& outside, T a, T b) const {
  if (a >= hi || b <= lo) {
    outside += hi - lo;
  } else if (lo <= a) {
    if (b >= hi) {
      inside += hi - a;
      outside += a - lo;
    } else {
      inside += b - a;
      // For [0, 10] with a = 2, b = 5 this adds 5 + 2.
      outside += (hi - b) + (a - lo);
    }
  } else if (b >= hi) {
    inside += hi - lo;
  } else {
    inside += b - lo;
    outside += hi - b;
  }
}

template struct Range<double>;
template struct Range<float>;
