#pragma once
// Comparison and search over arrays of values: item-by-item equality, runs of
// equal values (chunks, such as the repeated knots of a kink), runs on closed
// loops, and index picks. Header templates over any array type that exposes
// `items` and `count` (DynamicArray, ObjectArray, point lists); those that
// append to an output array call its `Add(item, step)`.
//
// Common contract:
// - Exact comparisons: items are equal when == holds, so a NaN equals
//   nothing, not even itself (it always forms a run of its own).
// - "No interval" is Interval() (start -1, count 0); "none" for an index is -1.
// - Loops are read cyclically: the item after count-1 is item 0.
// - Out-of-range starts and indexes give the empty result of each function;
//   nothing here allocates except ArrayFindCommonItemSorted (two scratch
//   arrays) and the appends to the caller's output arrays.
// - Cost: single passes, except ArrayIsUnique (all pairs).
//
// Owning containers (Container<T>) hold their items through pointers; the
// equality functions compare the items, not the pointers.

#include <cmath>

#include "foundation/containers/ContainerItem.h"
#include "foundation/math/Interval.h"

template <class T>
class Container;

namespace array_search_detail {

// a mod n in 0..n-1 for any sign of a; n > 0.
inline int Wrap(int a, int n) {
  const int r = a % n;
  return r < 0 ? r + n : r;
}

// Two containers slot by slot: an empty slot equals only an empty slot, two
// items are compared with eq.
template <class T, class Eq>
bool SlotsEqual(const Container<T>& a, const Container<T>& b, Eq eq) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    const T* x = a.items[i];
    const T* y = b.items[i];
    if (!x || !y) {
      if (x != y) return false;
    } else if (!eq(*x, *y)) {
      return false;
    }
  }
  return true;
}

}  // namespace array_search_detail

// --------------------------------------------------------------- equality

// True when both arrays hold the same number of items and item i of a equals
// item i of b by ContainerIsEqual (ContainerItem.h): the item's own IsEqual
// (control points), == for items without one (intervals: start and count).
// Stops at the first difference.
template <class A, class B>
bool IsEqualArray(const A& a, const B& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    if (!ContainerIsEqual(a.items[i], b.items[i])) return false;
  }
  return true;
}

template <class A, class B>
bool IsEqualOpArray(const A& a, const B& b);

template <class T>
class BaseSegment;
// Two segments (of the geometry kernel) are equal when they have the same
// number of control points and name the same point at every position;
// positions are not compared.
template <class T>
bool IsEqualOpArray(const BaseSegment<T>& a, const BaseSegment<T>& b) {
  const int n = a.Count();
  if (n != b.Count()) return false;
  for (int i = 0; i < n; ++i)
    if (a.Pnt(i) != b.Pnt(i)) return false;
  return true;
}

namespace array_search_detail {

// Items compared with ==; items that are arrays themselves (and have no ==)
// are equal when their counts and all their values are.
template <class X, class Y>
bool ItemIsEqualOp(const X& a, const Y& b) {
  if constexpr (requires { a == b; })
    return a == b;
  else
    return IsEqualOpArray(a, b);
}

}  // namespace array_search_detail

// As IsEqualArray with the items' ==. The two arrays may be of different
// types (a DynamicArray of vectors against a point list).
template <class A, class B>
bool IsEqualOpArray(const A& a, const B& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    if (!array_search_detail::ItemIsEqualOp(a.items[i], b.items[i])) return false;
  }
  return true;
}

// On owning containers: item i of a against item i of b through
// ContainerIsEqual (ContainerItem.h: the item's virtual IsEqual for curves
// and materials, or its family's own overload). Slots are expected to hold
// items; an empty slot equals only an empty slot.
template <class T>
bool IsEqualArray(const Container<T>& a, const Container<T>& b) {
  return array_search_detail::SlotsEqual(a, b, [](const T& x, const T& y) { return ContainerIsEqual(x, y); });
}

// The same with the items' == (raw polygon and UV records; nested arrays by
// count and values).
template <class T>
bool IsEqualOpArray(const Container<T>& a, const Container<T>& b) {
  return array_search_detail::SlotsEqual(
      a, b, [](const T& x, const T& y) { return array_search_detail::ItemIsEqualOp(x, y); });
}

// For curve pieces (Count() control points, Pnt(i) the point index of
// control point i): true when b runs through the same points as a, backwards.
// Two pieces without control points are equal.
template <class S>
bool IsEqualOpArrayRev(const S& a, const S& b) {
  const int n = a.Count();
  if (n != b.Count()) return false;
  for (int i = 0; i < n; ++i) {
    if (!(a.Pnt(i) == b.Pnt(n - 1 - i))) return false;
  }
  return true;
}

// The same loop read from startA in a and from startB in b, both forwards:
// a[(startA + j) mod n] == b[(startB + j) mod n] for every j. Starts are
// taken modulo n. False when the counts differ; true for two empty loops.
template <class A>
bool IsEqualOpArrayFwdLoop(const A& a, const A& b, int startA, int startB) {
  const int n = a.count;
  if (n != b.count) return false;
  if (n == 0) return true;
  int i = array_search_detail::Wrap(startA, n);
  int k = array_search_detail::Wrap(startB, n);
  for (int j = 0; j < n; ++j) {
    if (!(a.items[i] == b.items[k])) return false;
    if (++i == n) i = 0;
    if (++k == n) k = 0;
  }
  return true;
}

// As IsEqualOpArrayFwdLoop with b read backwards from startB:
// a[(startA + j) mod n] == b[(startB - j) mod n].
template <class A>
bool IsEqualOpArrayRevLoop(const A& a, const A& b, int startA, int startB) {
  const int n = a.count;
  if (n != b.count) return false;
  if (n == 0) return true;
  int i = array_search_detail::Wrap(startA, n);
  int k = array_search_detail::Wrap(startB, n);
  for (int j = 0; j < n; ++j) {
    if (!(a.items[i] == b.items[k])) return false;
    if (++i == n) i = 0;
    k = k == 0 ? n - 1 : k - 1;
  }
  return true;
}

// ----------------------------------------------------- values and runs

// Index of the item nearest to value (smallest |item - value|, the lowest
// index on a tie); -1 for an empty array, 0 for a single item.
template <class A, class T>
int ArrayFindNearest(const A& array, const T& value) {
  if (array.count <= 0) return -1;
  if (array.count == 1) return 0;
  int best = 0;
  auto bestDist = std::abs(array.items[0] - value);
  for (int i = 1; i < array.count; ++i) {
    const auto d = std::abs(array.items[i] - value);
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

// True when no two items are equal (every pair compared).
template <class A>
bool ArrayIsUnique(const A& array) {
  for (int i = 0; i < array.count; ++i) {
    for (int k = i + 1; k < array.count; ++k) {
      if (array.items[i] == array.items[k]) return false;
    }
  }
  return true;
}

// The run of items equal to item index that contains index, as (first,
// length); no interval when index is outside 0..count-1.
template <class A>
Interval ArrayFindNeighbourRedundantIntr(const A& array, int index) {
  if (index < 0 || index >= array.count) return Interval();
  const auto& v = array.items[index];
  int first = index;
  while (first > 0 && array.items[first - 1] == v) --first;
  int end = index + 1;
  while (end < array.count && array.items[end] == v) ++end;
  return Interval(first, end - first);
}

// Length of that run (the multiplicity of a knot); 0 outside the array.
template <class A>
int ArrayFindNeighbourRedundantCount(const A& array, int index) {
  return ArrayFindNeighbourRedundantIntr(array, index).count;
}

// Scanning from start, the first run of equal items at least minLength long,
// as (first, length). A run may begin at start even when the item before is
// equal; the last run of the array counts too. A minLength of 1 or less gives
// the run that begins at start. No interval when start is outside
// 0..count-1 or no run is long enough.
template <class A>
Interval ArrayFindChunkEqualItem(const A& array, int minLength, int start) {
  if (start < 0 || start >= array.count) return Interval();
  int i = start;
  while (i < array.count) {
    int end = i + 1;
    while (end < array.count && array.items[end] == array.items[i]) ++end;
    if (end - i >= minLength) return Interval(i, end - i);
    i = end;
  }
  return Interval();
}

// Appends to starts the first index of every group of `length` consecutive
// equal items, scanning from index 0: a group closes when it reaches
// `length` items and the next item opens a new group even when it is equal,
// so a run of 2 * length equal items gives two starts. A length of 1 or less
// gives none. Appends grow by the array's count.
template <class A, class O>
void ArrayFindChunksSorted(const A& array, O& starts, int length) {
  if (length <= 1) return;
  const int n = array.count;
  int g = 0;
  while (g < n) {
    int c = 1;
    int i = g + 1;
    while (i < n && c < length && array.items[i] == array.items[g]) {
      ++c;
      ++i;
    }
    if (c == length) starts.Add(g, n);
    g = i;
  }
}

// For a sorted array: appends to values each distinct value in order and to
// counts the length of its run, behind what the two arrays already hold.
// Appends grow by the array's count.
template <class A, class V, class C>
void ArrayFindOccurenceSorted(const A& array, V& values, C& counts) {
  const int n = array.count;
  int i = 0;
  while (i < n) {
    int end = i + 1;
    while (end < n && array.items[end] == array.items[i]) ++end;
    values.Add(array.items[i], n);
    counts.Add(end - i, n);
    i = end;
  }
}

// For a sorted array: value = the most frequent value (the smallest among
// equally frequent ones) and true; false for an empty array, value unchanged.
// Counts the runs into two scratch arrays of the array's own type, released
// before returning.
template <class A, class T>
bool ArrayFindCommonItemSorted(const A& array, T& value) {
  if (array.count <= 0) return false;
  A values;
  A counts;
  ArrayFindOccurenceSorted(array, values, counts);
  int best = 0;
  for (int i = 1; i < counts.count; ++i) {
    if (counts.items[best] < counts.items[i]) best = i;
  }
  value = values.items[best];
  return true;
}

// ------------------------------------------------------------------ loops

// On a loop of n items, the edge between the values a and b in either
// direction: for the first j with items[j] == a, j when the next item is b,
// else the previous index when that item is b. The answer is the index of
// the edge's first item in loop order; -1 when n <= 1 or there is no such
// edge.
template <class T>
int ArrayFindTwoNeighbourItemsLoop(const T* items, int n, const T& a, const T& b) {
  if (n <= 1 || !items) return -1;
  for (int j = 0; j < n; ++j) {
    if (!(items[j] == a)) continue;
    const int next = j + 1 == n ? 0 : j + 1;
    if (items[next] == b) return j;
    const int prev = j == 0 ? n - 1 : j - 1;
    if (items[prev] == b) return prev;
  }
  return -1;
}

// Start of the first run (lowest start index) of at least `length` items
// equal to value on the loop; a run starts at an item equal to value whose
// predecessor differs and may wrap past the end. -1 when the array is empty,
// shorter than length, length <= 0, no run is long enough, or every item
// equals value (then no run has a start).
template <class A, class T>
int ArrayFindItemsSequenceLoop(const A& array, const T& value, int length) {
  const int n = array.count;
  if (n <= 0 || length <= 0 || n < length) return -1;
  for (int j = 0; j < n; ++j) {
    if (!(array.items[j] == value)) continue;
    if (array.items[j == 0 ? n - 1 : j - 1] == value) continue;
    int len = 1;
    for (int p = j + 1 == n ? 0 : j + 1; len < length && array.items[p] == value; p = p + 1 == n ? 0 : p + 1)
      ++len;
    if (len >= length) return j;
  }
  return -1;
}

// Index loops whose chunks are separated by -1 (several polygon outlines in
// one array): the first chunk. Its start is the lowest index j whose item is
// not negative and whose predecessor (cyclically) is -1; its count is the
// number of items from j up to, not including, the next -1. No interval for
// an empty array; (0, count) when no index qualifies (no separator, or none
// followed by a valid item).
template <class A>
Interval ArrayFindFirstChunkLoop(const A& array) {
  const int n = array.count;
  if (n <= 0) return Interval();
  for (int j = 0; j < n; ++j) {
    if (array.items[j] < 0 || array.items[j == 0 ? n - 1 : j - 1] != -1) continue;
    int c = 0;
    while (c < n && array.items[(j + c) % n] != -1) ++c;
    return Interval(j, c);
  }
  return Interval(0, n);
}

// The chunk after `previous` (as returned by the chunk searches). With n the
// count, c previous's count and last its final index: no interval when
// c = n, n - c <= 2, or previous is no chunk of this array. The start is the
// first non-negative item at last + 2, last + 3, ... (last + 1 is previous's
// separator), looking at n - c - 2 positions; its count runs up to the next
// -1, looked for over fewer than n - c - 1 items (reaching that many gives
// count 0).
template <class A>
Interval ArrayFindNextChunkLoop(const A& array, const Interval& previous) {
  const int n = array.count;
  const int c = previous.count;
  if (n <= 0 || c < 0 || previous.start < 0 || previous.start >= n) return Interval();
  if (c == n || n - c <= 2) return Interval();
  const int last = previous.start + c - 1;
  for (int j = 1; j <= n - c - 2; ++j) {
    const int s = (last + 1 + j) % n;
    if (array.items[s] < 0) continue;
    const int limit = n - c - 1;
    int k = 0;
    while (k < limit && array.items[(s + k) % n] != -1) ++k;
    return Interval(s, k >= limit ? 0 : k);
  }
  return Interval();
}

// Appends every chunk of the loop to chunks: the first chunk, then each next
// one in turn, until a search gives no chunk (or one with count <= 0) or
// comes back to the first. Returns the first chunk; appends nothing when it
// has a negative start or a count <= 0. Appends grow by the array's count.
template <class C, class A>
Interval ArrayCalcChunks(C& chunks, const A& array) {
  const Interval first = ArrayFindFirstChunkLoop(array);
  if (first.start < 0 || first.count <= 0) return first;
  const int n = array.count;
  chunks.Add(first, n);
  Interval prev = first;
  // Every chunk holds at least one item, so n rounds are more than enough; the
  // bound only guards against a loop that never returns to the first chunk.
  for (int round = 0; round < n; ++round) {
    const Interval next = ArrayFindNextChunkLoop(array, prev);
    if (next.IsNone() || next.count <= 0 || next == first) break;
    chunks.Add(next, n);
    prev = next;
  }
  return first;
}

// ------------------------------------------------------------- index rule

// Dragging a NURBS surface at a foot point, per parameter direction with n
// control points: a is the control point whose basis function is largest at
// the dragged parameter and b that function's position among the basis
// functions of the knot span. Picks the pair (outA, outB) to move; open
// directions keep the pair away from the ends, adjusting a and b in place.
inline void FindRepositionP12bestIndexes_legacy(int& a, int& b, int& outA, int& outB, int n, bool closed) {
  if (closed) {
    outA = a;
    outB = b;
  } else if (n == 2 && a == 1) {
    outB = b;
    a = 0;
    b -= 1;
    outA = a + 1;
  } else if (n == 2) {
    outA = a + 1;
    outB = b + 1;
  } else if (a == 0) {
    a = 1;
    b += 1;
    outA = a;
    outB = b;
  } else if (a == n - 1) {
    a -= 1;
    b -= 1;
    outA = a;
    outB = b;
  } else if (a == 1) {
    outA = 1;
    outB = b;
  } else if (a == n - 2) {
    outA = a;
    outB = b;
  } else if (b == 1) {
    outA = a + 1;
    outB = b + 1;
  } else {
    outA = a;
    outB = b;
    a -= 1;
    b -= 1;
  }
}
