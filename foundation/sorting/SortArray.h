#pragma once
// The in-place array sort every subsystem uses: fixed sorting networks for 2 to
// 15 items, smoothsort over Leonardo heaps above that. Header templates, since
// they serve any item type.
//
// Contract, for every entry below:
// - Ranges are closed: first..last, both included. An empty or reversed range is
//   left alone; nothing is returned and nothing fails.
// - Ascending by the item's own operator< and operator<= (a <= b must mean
//   !(b < a), and both must be transitive); items move by assignment through
//   one temporary. Raw pointers stored as items order by address, unsigned.
// - Not stable, but deterministic: which of two equal items ends first is fixed
//   by the exact comparator sequence of each network and the exact steps of the
//   smoothsort. Stored results depend on that order, so neither may change.
// - A comparator never exchanges equal items, nor a pair where either is NaN.
// - No allocation, no recursion, no state kept between calls; safe on any
//   number of threads as long as each sorts its own array.
// - Cost: a network is straight-line code. Above 15 items one linear pass
//   first looks for a range already in order, which is left as it is (no
//   item moves, n - 1 comparisons); otherwise smoothsort needs O(n log n)
//   comparisons at worst.
// - Plain numbers (the integer types, float and double) cannot show which of
//   two equal items went where, so above 15 items any correct sort gives the
//   very array the networks and smoothsort give. They take a quicker sort of
//   their own (SortArray.cpp): a range in descending order is reversed, any
//   other goes through an introsort. Floating ranges that hold a NaN, or
//   both +0 and -0, do show the difference and keep smoothsort; one linear
//   pass tells.
//
// Pointer arrays (`SortCont` and the ...P variants) order by the pointed-to
// objects and move only the pointers. A null slot orders before every object
// rather than being dereferenced.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

// Each network is one straight run of compare-exchanges; left to itself the
// compiler may call out for every one of them. Unoptimised and sanitizer
// builds get the opposite, one out-of-line exchange per item type: 345
// instrumented copies per type made their compiles ten times slower. Large
// items always take the out-of-line exchange, which keeps the networks small.
#if defined(__GNUC__)
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
#define ZARVO_SORT_INLINE inline __attribute__((always_inline))
#else
#define ZARVO_SORT_INLINE inline __attribute__((noinline))
#endif
#define ZARVO_SORT_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define ZARVO_SORT_INLINE __forceinline
#define ZARVO_SORT_NOINLINE __declspec(noinline)
#else
#define ZARVO_SORT_INLINE inline
#define ZARVO_SORT_NOINLINE
#endif

// minsd/maxsd give the branch-free compare-exchange of doubles and floats;
// compilers turn the portable form into branches.
#include "foundation/math/Sse2.h"

// L(0) = L(1) = 1, L(k) = L(k-1) + L(k-2) + 1: the size of a Leonardo heap of
// order k. Order 45 is the first heap too large for an int-indexed range.
inline constexpr std::uint32_t SmoothSortLEONARDO[46] = {
    1u, 1u, 3u, 5u, 9u, 15u, 25u, 41u, 67u, 109u, 177u, 287u, 465u, 753u, 1219u, 1973u, 3193u,
    5167u, 8361u, 13529u, 21891u, 35421u, 57313u, 92735u, 150049u, 242785u, 392835u, 635621u,
    1028457u, 1664079u, 2692537u, 4356617u, 7049155u, 11405773u, 18454929u, 29860703u,
    48315633u, 78176337u, 126491971u, 204668309u, 331160281u, 535828591u, 866988873u,
    1402817465u, 2269806339u, 3672623805u};

namespace sort_detail {

// The order of the items themselves.
struct ByValue {
  template <class I>
  static bool Less(const I& a, const I& b) {
    if constexpr (std::is_pointer_v<I>)
      return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
    else
      return a < b;
  }
  template <class I>
  static bool LessEq(const I& a, const I& b) {
    if constexpr (std::is_pointer_v<I>)
      return reinterpret_cast<std::uintptr_t>(a) <= reinterpret_cast<std::uintptr_t>(b);
    else
      return a <= b;
  }
};

// The order of the objects behind the items; null first, so an empty slot
// cannot crash the sort.
struct ByPointee {
  template <class T>
  static bool Less(const T* a, const T* b) {
    return b && (!a || *a < *b);
  }
  template <class T>
  static bool LessEq(const T* a, const T* b) {
    return !a || (b && *a <= *b);
  }
};

// Small plain records (up to four words, such as a key with an index) are
// exchanged as masked words, so they need no branch either.
template <class I>
inline constexpr bool kWordSwap = !std::is_scalar_v<I> && std::is_trivially_copyable_v<I> &&
                                  std::is_trivially_copy_assignable_v<I> && sizeof(I) <= 32 &&
                                  sizeof(I) % 4 == 0;

// A compare-exchange without a branch, for scalars and small records: random
// keys would mispredict half the branches.
template <class O, class I>
ZARVO_SORT_INLINE void CmpSwapFlat(I* a, int i, int j) {
#ifdef ZARVO_SSE2
  // minsd is (y < x ? y : x) and maxsd (x > y ? x : y), one condition for both
  // slots: equal and NaN pairs stay where they are.
  if constexpr (std::is_same_v<O, ByValue> && std::is_same_v<I, double>) {
    const __m128d x = _mm_load_sd(a + i);
    const __m128d y = _mm_load_sd(a + j);
    _mm_store_sd(a + i, _mm_min_sd(y, x));
    _mm_store_sd(a + j, _mm_max_sd(x, y));
  } else if constexpr (std::is_same_v<O, ByValue> && std::is_same_v<I, float>) {
    const __m128 x = _mm_load_ss(a + i);
    const __m128 y = _mm_load_ss(a + j);
    _mm_store_ss(a + i, _mm_min_ss(y, x));
    _mm_store_ss(a + j, _mm_max_ss(x, y));
  } else
#endif
  if constexpr (std::is_scalar_v<I>) {
    const I x = a[i];
    const I y = a[j];
    const bool s = O::Less(y, x);
    a[i] = s ? y : x;
    a[j] = s ? x : y;
  } else {
    using W = std::conditional_t<sizeof(I) % 8 == 0, std::uint64_t, std::uint32_t>;
    constexpr int kWords = sizeof(I) / sizeof(W);
    const W mask = W{0} - W{O::Less(a[j], a[i])};
    W x[kWords], y[kWords];
    std::memcpy(x, a + i, sizeof(I));
    std::memcpy(y, a + j, sizeof(I));
    for (int w = 0; w < kWords; ++w) {
      const W d = (x[w] ^ y[w]) & mask;
      x[w] ^= d;
      y[w] ^= d;
    }
    std::memcpy(a + i, x, sizeof(I));
    std::memcpy(a + j, y, sizeof(I));
  }
}

// The compare-exchange of any other item: through one temporary.
template <class O, class I>
ZARVO_SORT_NOINLINE void CmpSwapMove(I* a, int i, int j) {
  if (O::Less(a[j], a[i])) {
    I t(std::move(a[i]));
    a[i] = std::move(a[j]);
    a[j] = std::move(t);
  }
}

// Exchanges a[i] and a[j] when a[j] < a[i], and only then.
template <class O, class I>
ZARVO_SORT_INLINE void CmpSwap(I* a, int i, int j) {
  if constexpr (std::is_scalar_v<I> || kWordSwap<I>)
    CmpSwapFlat<O>(a, i, j);
  else
    CmpSwapMove<O>(a, i, j);
}

// The network for n items (2 to 15); other counts do nothing. Within a size,
// comparators run exactly in this order: it decides where equal items end.
template <class O, class I>
void Network(I* a, int n) {
  struct Comparator {
    I* a;
    ZARVO_SORT_INLINE void operator()(int i, int j) const { CmpSwap<O>(a, i, j); }
  };
  const Comparator x{a};
  switch (n) {
    case 2: x(0, 1); return;
    case 3: x(1, 2); x(0, 2); x(0, 1); return;
    case 4: x(0, 1); x(2, 3); x(0, 2); x(1, 3); x(1, 2); return;
    case 5: x(0, 1); x(3, 4); x(2, 4); x(2, 3); x(0, 3); x(0, 2); x(1, 4); x(1, 3); x(1, 2); return;
    case 6: x(1, 2); x(0, 2); x(0, 1); x(4, 5); x(3, 5); x(3, 4); x(0, 3); x(1, 4); x(2, 5);
            x(2, 4); x(1, 3); x(2, 3); return;
    case 7: x(1, 2); x(0, 2); x(0, 1); x(3, 4); x(5, 6); x(3, 5); x(4, 6); x(4, 5); x(0, 4);
            x(0, 3); x(1, 5); x(2, 6); x(2, 5); x(1, 3); x(2, 4); x(2, 3); return;
    case 8: x(0, 1); x(2, 3); x(0, 2); x(1, 3); x(1, 2); x(4, 5); x(6, 7); x(4, 6); x(5, 7);
            x(5, 6); x(0, 4); x(1, 5); x(1, 4); x(2, 6); x(3, 7); x(3, 6); x(2, 4); x(3, 5);
            x(3, 4); return;
    case 9: x(0, 1); x(3, 4); x(6, 7); x(1, 2); x(4, 5); x(7, 8); x(0, 1); x(3, 4); x(6, 7);
            x(0, 3); x(3, 6); x(0, 3); x(1, 4); x(4, 7); x(1, 4); x(2, 5); x(5, 8); x(2, 5);
            x(1, 3); x(5, 7); x(2, 6); x(4, 6); x(2, 4); x(2, 3); x(5, 6); return;
    case 10: x(4, 9); x(3, 8); x(2, 7); x(1, 6); x(0, 5); x(1, 4); x(6, 9); x(0, 3); x(5, 8);
             x(0, 2); x(3, 6); x(7, 9); x(0, 1); x(2, 4); x(5, 7); x(8, 9); x(1, 2); x(4, 6);
             x(7, 8); x(3, 5); x(2, 5); x(6, 8); x(1, 3); x(4, 7); x(2, 3); x(6, 7); x(3, 4);
             x(5, 6); x(4, 5); return;
    case 11: x(0, 1); x(2, 3); x(4, 5); x(6, 7); x(8, 9); x(1, 3); x(5, 7); x(0, 2); x(4, 6);
             x(8, 10); x(1, 2); x(5, 6); x(9, 10); x(1, 5); x(6, 10); x(5, 9); x(2, 6); x(1, 5);
             x(6, 10); x(0, 4); x(3, 7); x(4, 8); x(0, 4); x(1, 4); x(7, 10); x(3, 8); x(2, 3);
             x(8, 9); x(2, 4); x(7, 9); x(3, 5); x(6, 8); x(3, 4); x(5, 6); x(7, 8); return;
    case 12: x(0, 1); x(2, 3); x(4, 5); x(6, 7); x(8, 9); x(10, 11); x(1, 3); x(5, 7); x(9, 11);
             x(0, 2); x(4, 6); x(8, 10); x(1, 2); x(5, 6); x(9, 10); x(1, 5); x(6, 10); x(5, 9);
             x(2, 6); x(1, 5); x(6, 10); x(0, 4); x(7, 11); x(3, 7); x(4, 8); x(0, 4); x(7, 11);
             x(1, 4); x(7, 10); x(3, 8); x(2, 3); x(8, 9); x(2, 4); x(7, 9); x(3, 5); x(6, 8);
             x(3, 4); x(5, 6); x(7, 8); return;
    case 13: x(1, 7); x(9, 11); x(3, 4); x(5, 8); x(0, 12); x(2, 6); x(0, 1); x(2, 3); x(4, 6);
             x(8, 11); x(7, 12); x(5, 9); x(0, 2); x(3, 7); x(10, 11); x(1, 4); x(6, 12); x(7, 8);
             x(11, 12); x(4, 9); x(6, 10); x(3, 4); x(5, 6); x(8, 9); x(10, 11); x(1, 7); x(2, 6);
             x(9, 11); x(1, 3); x(4, 7); x(8, 10); x(0, 5); x(2, 5); x(6, 8); x(9, 10); x(1, 2);
             x(3, 5); x(7, 8); x(4, 6); x(2, 3); x(4, 5); x(6, 7); x(8, 9); x(3, 4); x(5, 6);
             return;
    case 14: x(0, 1); x(2, 3); x(4, 5); x(6, 7); x(8, 9); x(10, 11); x(12, 13); x(0, 2); x(4, 6);
             x(8, 10); x(1, 3); x(5, 7); x(9, 11); x(0, 4); x(8, 12); x(1, 5); x(9, 13); x(2, 6);
             x(3, 7); x(0, 8); x(1, 9); x(2, 10); x(3, 11); x(4, 12); x(5, 13); x(5, 10); x(6, 9);
             x(3, 12); x(7, 11); x(1, 2); x(4, 8); x(1, 4); x(7, 13); x(2, 8); x(2, 4); x(5, 6);
             x(9, 10); x(11, 13); x(3, 8); x(7, 12); x(6, 8); x(10, 12); x(3, 5); x(7, 9); x(3, 4);
             x(5, 6); x(7, 8); x(9, 10); x(11, 12); x(6, 7); x(8, 9); return;
    case 15: x(0, 1); x(2, 3); x(4, 5); x(6, 7); x(8, 9); x(10, 11); x(12, 13); x(0, 2); x(4, 6);
             x(8, 10); x(12, 14); x(1, 3); x(5, 7); x(9, 11); x(0, 4); x(8, 12); x(1, 5); x(9, 13);
             x(2, 6); x(10, 14); x(3, 7); x(0, 8); x(1, 9); x(2, 10); x(3, 11); x(4, 12); x(5, 13);
             x(6, 14); x(5, 10); x(6, 9); x(3, 12); x(13, 14); x(7, 11); x(1, 2); x(4, 8); x(1, 4);
             x(7, 13); x(2, 8); x(11, 14); x(2, 4); x(5, 6); x(9, 10); x(11, 13); x(3, 8);
             x(7, 12); x(6, 8); x(10, 12); x(3, 5); x(7, 9); x(3, 4); x(5, 6); x(7, 8); x(9, 10);
             x(11, 12); x(6, 7); x(8, 9); return;
    default: return;
  }
}

// Smoothsort. The unsorted prefix is a row of Leonardo heaps, orders falling
// strictly to the right except that the last two may be adjacent. A heap of
// order k >= 2 is its left sub-heap (order k-1), its right sub-heap (order k-2),
// then its root; every heap is addressed by a pointer to its root, with the
// rest of it below. The row is a bit vector p plus the order of the rightmost
// heap: bit b of p set means a heap of order (rightmost order + b) is present.

// The larger child of root h of a heap of order k >= 2; k becomes its order.
// A tie goes to the right child. The choice is a select rather than a branch:
// on random keys it is a coin toss the processor would guess wrong half the
// time, at every level of every sift.
template <class O, class I>
ZARVO_SORT_INLINE I* LargerChild(I* h, int& k) {
  I* r = h - 1;
  I* l = r - SmoothSortLEONARDO[k - 2];
  const bool left = O::Less(*r, *l);
  k -= 2 - static_cast<int>(left);
  return left ? l : r;
}

// Sifts v down from the empty slot h, the root of a heap of order k. Each
// level asks the memory for the far children of both children before it
// knows which child it takes: on a large heap they lie far apart, and waiting
// for each level's load in turn is what made a sift slow.
template <class O, class I>
ZARVO_SORT_INLINE void SiftHole(I* h, int k, I& v) {
  const std::uint32_t* const L = SmoothSortLEONARDO;
  while (k >= 2) {
#if defined(__GNUC__)
    if (k >= 4) {
      __builtin_prefetch(h - 2 - L[k - 2] - L[k - 3]);
      __builtin_prefetch(h - 2 - L[k - 4]);
    }
#endif
    int kc = k;
    I* c = LargerChild<O>(h, kc);
    if (O::LessEq(*c, v)) break;
    *h = std::move(*c);
    h = c;
    k = kc;
  }
  *h = std::move(v);
}

// Sifts the root h of a heap of order k into place. The root is only lifted
// out once it must move, so a heap already in order costs two comparisons and
// no copy.
template <class O, class I>
ZARVO_SORT_INLINE void Sift(I* h, int k) {
  if (k < 2) return;
  I* c = LargerChild<O>(h, k);
  if (O::LessEq(*c, *h)) return;
  I v(std::move(*h));
  *h = std::move(*c);
  SiftHole<O>(c, k, v);
}

// Root of the heap left of the one rooted at h (order k, row p) when it must
// come over to h because it is larger than v and than both children of h;
// null when it stays. `trusted`: the heap at h is known to be in heap order
// with v as its root, so v is no smaller than the children and they need no
// look (the outcome is the same, as the order is transitive).
template <class O, class I>
ZARVO_SORT_INLINE I* Stepson(I* h, std::uint64_t p, int k, const I& v, bool trusted) {
  if (p == 1) return nullptr;
  I* s = h - SmoothSortLEONARDO[k];
  if (O::LessEq(*s, v)) return nullptr;
  if (k >= 2 && !trusted) {
    I* r = h - 1;
    if (O::LessEq(*s, *r) || O::LessEq(*s, *(r - SmoothSortLEONARDO[k - 2]))) return nullptr;
  }
  return s;
}

// Moves the root h of the rightmost heap (order k, row p) left along the roots
// until the roots ascend, then sifts it into the heap where it stops. The
// children are compared at every step but the first of a `trusted` root
// (one whose heap is already in order, as when the shrinking exposes it).
template <class O, class I>
void Trinkle(I* h, std::uint64_t p, int k, bool trusted = false) {
  I* s = Stepson<O>(h, p, k, *h, trusted);
  if (!s) {
    if (!trusted) Sift<O>(h, k);
    return;
  }
  I v(std::move(*h));
  do {
    *h = std::move(*s);
    h = s;
    // Step to the next heap present: the lowest set bit above bit 0.
    const int z = std::countr_zero(p & ~std::uint64_t{1});
    p >>= z;
    k += z;
    s = Stepson<O>(h, p, k, v, false);
  } while (s);
  SiftHole<O>(h, k, v);
}

// Smoothsort proper, without the look for an ordered range.
template <class O, class I>
void SmoothHeaps(I* a, std::size_t n) {
  if (n < 2) return;
  const std::uint32_t* const L = SmoothSortLEONARDO;
  std::uint64_t p = 1;
  int k = 1;
  // Grow the row by one root at a time.
  for (std::size_t i = 1; i < n; ++i) {
    if (p & 2) {  // the two rightmost heaps have adjacent orders: item i joins them
      p >>= 2;
      k += 2;
    } else if (k == 1) {
      p <<= 1;
      k = 0;
    } else {
      p <<= k - 1;
      k = 1;
    }
    p |= 1;
    // A heap that will still become a sub-heap only needs heap order; the
    // roots of the heaps that stay need to ascend as well.
    if ((i + 1 < n && (p & 2)) || (k > 0 && i + 1 + L[k - 1] < n))
      Sift<O>(a + i, k);
    else
      Trinkle<O>(a + i, p, k);
  }
  // Shrink: the rightmost root is the largest item left and stays where it is.
  for (std::size_t last = n - 1; last >= 2; --last) {
    if (k <= 1) {
      const int z = std::countr_zero(p & ~std::uint64_t{1});
      p >>= z;
      k += z;
    } else {
      // Its two sub-heaps become heaps of their own, each in heap order;
      // trinkle both roots.
      const int order = k;
      p = ((p & ~std::uint64_t{1}) << 1) | 1;
      k = order - 1;
      Trinkle<O>(a + last - 1 - L[order - 2], p, k, true);
      p = (p << 1) | 1;
      k = order - 2;
      Trinkle<O>(a + last - 1, p, k, true);
    }
  }
  // The last two items are two one-item heaps whose roots ascend.
}

// True when no item of a[0..n) is smaller than the one before it. Smoothsort
// moves nothing in such a range, so returning at once gives its result.
template <class O, class I>
bool InOrder(const I* a, std::size_t n) {
  for (std::size_t i = 1; i < n; ++i)
    if (!O::LessEq(a[i - 1], a[i])) return false;
  return true;
}

template <class O, class I>
void Smooth(I* a, std::size_t n) {
  if (!InOrder<O>(a, n)) SmoothHeaps<O>(a, n);
}

// The types that take the sort for plain numbers, instantiated in
// SortArray.cpp.
template <class I>
inline constexpr bool kNumber =
    std::is_same_v<I, short> || std::is_same_v<I, unsigned short> || std::is_same_v<I, int> ||
    std::is_same_v<I, unsigned> || std::is_same_v<I, long> || std::is_same_v<I, unsigned long> ||
    std::is_same_v<I, long long> || std::is_same_v<I, unsigned long long> ||
    std::is_same_v<I, float> || std::is_same_v<I, double>;

// Sorts a[0..n), n > 15, to the very array Smooth<ByValue> would give.
template <class I>
void SortNumbers(I* a, std::size_t n);

// Items in first..last, for last > first; 64-bit, so no bounds overflow.
inline std::size_t Count(int first, int last) {
  return static_cast<std::size_t>(std::int64_t{last} - first) + 1;
}

template <class O, class I>
void Sort(I* a, int first, int last) {
  const std::int64_t d = std::int64_t{last} - first;
  if (d > 14) {
    if constexpr (std::is_same_v<O, ByValue> && kNumber<I>)
      SortNumbers(a + first, static_cast<std::size_t>(d) + 1);
    else
      Smooth<O>(a + first, static_cast<std::size_t>(d) + 1);
  } else if (d >= 1) {
    Network<O>(a + first, static_cast<int>(d) + 1);
  }
}

// A row handed in from outside must have its rightmost heap present and no
// order beyond the table.
inline bool RowValid(std::uint64_t p, int order) {
  return (p & 1) && order >= 0 && order + (63 - std::countl_zero(p)) <= 45;
}

}  // namespace sort_detail

// Sorts items[first..last] ascending in place: a network up to 15 items, above
// that smoothsort.
template <class T>
void SortArray(T* items, int first, int last) {
  sort_detail::Sort<sort_detail::ByValue>(items, first, last);
}

// Another name of SortArray, same behaviour.
template <class T>
void sort(T* items, int first, int last) {
  SortArray(items, first, last);
}

// SortArray for an array of object pointers: orders by the objects, moves the
// pointers.
template <class T>
void SortCont(T** items, int first, int last) {
  sort_detail::Sort<sort_detail::ByPointee>(items, first, last);
}

// The network alone; a count outside 2..15 leaves the range untouched.
template <class T>
void SortNetwork(T* items, int first, int last) {
  const std::int64_t d = std::int64_t{last} - first;
  if (d >= 1 && d <= 14)
    sort_detail::Network<sort_detail::ByValue>(items + first, static_cast<int>(d) + 1);
}

template <class T>
void SortNetworkP(T** items, int first, int last) {
  const std::int64_t d = std::int64_t{last} - first;
  if (d >= 1 && d <= 14)
    sort_detail::Network<sort_detail::ByPointee>(items + first, static_cast<int>(d) + 1);
}

// One comparator: exchanges items[i] and items[j] when items[j] < items[i].
template <class T>
void SortNetworkCmpSwap(T* items, int i, int j) {
  sort_detail::CmpSwap<sort_detail::ByValue>(items, i, j);
}

// Smoothsort alone, at any count; returns at once when last <= first.
template <class T>
void SortSmooth(T* items, int first, int last) {
  if (last > first)
    sort_detail::Smooth<sort_detail::ByValue>(items + first, sort_detail::Count(first, last));
}

template <class T>
void sortSmoothP(T** items, int first, int last) {
  if (last > first)
    sort_detail::Smooth<sort_detail::ByPointee>(items + first, sort_detail::Count(first, last));
}

// The trinkle of one heap root: root points at the root of the rightmost heap,
// bit 0 of p stands for that heap and order is its order; the heaps to the left
// are reached backwards from root. A row with bit 0 clear or orders beyond the
// table is refused (nothing happens).
template <class T>
void sortSmoothInterheapSift(T* root, std::uint64_t p, int order) {
  if (sort_detail::RowValid(p, order)) sort_detail::Trinkle<sort_detail::ByValue>(root, p, order);
}

template <class T>
void sortSmoothInterheapSiftP(T** root, std::uint64_t p, int order) {
  if (sort_detail::RowValid(p, order))
    sort_detail::Trinkle<sort_detail::ByPointee>(root, p, order);
}

// The plain numbers are sorted all over; their instances are built once, in
// SortArray.cpp, rather than in every file that sorts them.
extern template void SortArray<int>(int*, int, int);
extern template void SortArray<float>(float*, int, int);
extern template void SortArray<double>(double*, int, int);
