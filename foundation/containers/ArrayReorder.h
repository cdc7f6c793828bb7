#pragma once
// In-place reordering of arrays: reversal, cyclic rotation (moving the seam
// of a closed curve or loop) and shuffling. Items move with T's assignment,
// so a polymorphic item keeps its own type marker and only its values move;
// nothing is allocated, and only one item at a time is held on the stack.

#include <cstdint>
#include <numeric>
#include <type_traits>
#include <utility>

#include "foundation/math/Rand.h"

// Swaps item i with item n-1-i for i < n/2; n <= 1 does nothing.
template <class T>
void ReverseArray(T* items, int n) {
  for (int i = 0, k = n - 1; i < k; ++i, --k) {
    T t = items[i];
    items[i] = items[k];
    items[k] = t;
  }
}

// For a chain of curve pieces: reverses the order of the pointers, then turns
// each piece round with its virtual Reverse(), from index 0 on, so the chain
// runs backwards piece by piece. Empty slots are skipped.
template <class T>
void ReverseArrayRecur(T** items, int n) {
  ReverseArray(items, n);
  for (int i = 0; i < n; ++i) {
    if (items[i]) items[i]->Reverse();
  }
}

// Rotates the first n items of an array or view (anything indexable with
// [], a raw buffer included) so that the item at k moves to (k + shift) mod
// n. A negative shift rotates towards lower indices; a multiple of n leaves
// the items as they were; nothing happens when n <= 1 or shift is 0.
//
// With s = (-shift) mod n the result is new[g] = old[(g + s) mod n], done in
// gcd(n, s) cycles of n / gcd(n, s) copies each, one saved item per cycle:
// n copies in all, whatever the shift.
template <class V>
void ArrayShiftFnc(V&& view, int n, int shift) {
  if (n <= 1 || shift == 0) return;
  int s = (-(shift % n)) % n;
  if (s < 0) s += n;
  if (s == 0) return;
  const int cycles = std::gcd(n, s);
  const int len = n / cycles;
  for (int j = 0; j < cycles; ++j) {
    auto saved = view[j];
    int g = j;
    for (int c = 1; c < len; ++c) {
      int next = g + s;
      if (next >= n) next -= n;
      view[g] = view[next];
      g = next;
    }
    view[g] = saved;
  }
}

// Rotation by one: the last item becomes the first; nothing when n < 2.
template <class T>
void ArrayShiftFnc(T* items, int n) {
  ArrayShiftFnc(items, n, 1);
}

// Shuffles the n items in place (Fisher-Yates from the end) on the shared
// random state Rand::m_lcr_value: for m = n down to 2 the state advances
// once (state * 0x5851F42D4C957F2D + 0x14057B7EF767814F) and item m-1 swaps
// with item (high 32 bits of the state) mod m. So the permutation follows
// every earlier draw; seed the state to repeat one. n <= 1 draws nothing.
template <class T>
void RandomizeArray(T* items, int n) {
  for (int m = n; m >= 2; --m) {
    const auto j = static_cast<int>(Rand::Step() % static_cast<std::uint32_t>(m));
    T t = items[m - 1];
    items[m - 1] = items[j];
    items[j] = t;
  }
}
