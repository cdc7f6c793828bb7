#include "foundation/sorting/SortArray.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/sorting/IntroSort.h"

namespace {

using sort_detail::ByValue;

using sort_intro::IntroSort;

// Whether a floating range holds a NaN, or +0 and -0 both: the values that
// equal others without being the same bits. One pass without branches.
template <class I>
bool HasLookAlikes(const I* a, std::size_t n) {
  using U = std::conditional_t<sizeof(I) == 8, std::uint64_t, std::uint32_t>;
  constexpr U kSign = U{1} << (sizeof(U) * 8 - 1);
  constexpr U kInf = sizeof(I) == 8 ? U(0x7FF0000000000000ull) : U(0x7F800000u);
  unsigned nan = 0, pos = 0, neg = 0;
  for (std::size_t i = 0; i < n; ++i) {
    U u;
    std::memcpy(&u, a + i, sizeof u);
    nan |= (u & ~kSign) > kInf;
    pos |= u == 0;
    neg |= u == kSign;
  }
  return nan || (pos && neg);
}

// InOrder<ByValue> for plain numbers: the same answer (a NaN anywhere but
// alone fails a <= test, so it counts as out of order), but the comparisons
// of a block are gathered without a branch and tested once per block. The
// early exit of the item-by-item loop keeps the compiler from using vector
// compares, and an ordered range is the one input where this pass is all the
// work there is.
template <class I>
bool Ascending(const I* a, std::size_t n) {
  std::size_t i = 1;
#ifdef ZARVO_SSE2
  if constexpr (std::is_same_v<I, double>) {
    // cmpnle is true for a NaN on either side, as !(x <= y) is.
    for (; i + 8 <= n; i += 8) {
      const __m128d b0 = _mm_cmpnle_pd(_mm_loadu_pd(a + i - 1), _mm_loadu_pd(a + i));
      const __m128d b1 = _mm_cmpnle_pd(_mm_loadu_pd(a + i + 1), _mm_loadu_pd(a + i + 2));
      const __m128d b2 = _mm_cmpnle_pd(_mm_loadu_pd(a + i + 3), _mm_loadu_pd(a + i + 4));
      const __m128d b3 = _mm_cmpnle_pd(_mm_loadu_pd(a + i + 5), _mm_loadu_pd(a + i + 6));
      if (_mm_movemask_pd(_mm_or_pd(_mm_or_pd(b0, b1), _mm_or_pd(b2, b3)))) return false;
    }
  } else if constexpr (std::is_same_v<I, float>) {
    for (; i + 16 <= n; i += 16) {
      const __m128 b0 = _mm_cmpnle_ps(_mm_loadu_ps(a + i - 1), _mm_loadu_ps(a + i));
      const __m128 b1 = _mm_cmpnle_ps(_mm_loadu_ps(a + i + 3), _mm_loadu_ps(a + i + 4));
      const __m128 b2 = _mm_cmpnle_ps(_mm_loadu_ps(a + i + 7), _mm_loadu_ps(a + i + 8));
      const __m128 b3 = _mm_cmpnle_ps(_mm_loadu_ps(a + i + 11), _mm_loadu_ps(a + i + 12));
      if (_mm_movemask_ps(_mm_or_ps(_mm_or_ps(b0, b1), _mm_or_ps(b2, b3)))) return false;
    }
  } else
#endif
  {
    for (; i + 16 <= n; i += 16) {
      bool down = false;
      for (std::size_t k = 0; k < 16; ++k) down |= a[i + k] < a[i + k - 1];
      if (down) return false;
    }
  }
  for (; i < n; ++i)
    if (!(a[i - 1] <= a[i])) return false;
  return true;
}

}  // namespace

template <class I>
void sort_detail::SortNumbers(I* a, std::size_t n) {
  if (Ascending(a, n)) return;
  // A descending range: reversing it is the whole sort. The look stops at the
  // first rise, so other input pays next to nothing for it.
  std::size_t down = 1;
  while (down < n && a[down] <= a[down - 1]) ++down;
  if constexpr (std::is_floating_point_v<I>) {
    if (HasLookAlikes(a, n)) {
      sort_detail::SmoothHeaps<ByValue>(a, n);
      return;
    }
  }
  if (down == n)
    std::reverse(a, a + n);
  else
    IntroSort(a, a + n);
}

#define ZARVO_SORT_NUMBERS(T) template void sort_detail::SortNumbers<T>(T*, std::size_t);
ZARVO_SORT_NUMBERS(short)
ZARVO_SORT_NUMBERS(unsigned short)
ZARVO_SORT_NUMBERS(int)
ZARVO_SORT_NUMBERS(unsigned)
ZARVO_SORT_NUMBERS(long)
ZARVO_SORT_NUMBERS(unsigned long)
ZARVO_SORT_NUMBERS(long long)
ZARVO_SORT_NUMBERS(unsigned long long)
ZARVO_SORT_NUMBERS(float)
ZARVO_SORT_NUMBERS(double)

template void SortArray<int>(int*, int, int);
template void SortArray<float>(float*, int, int);
template void SortArray<double>(double*, int, int);
