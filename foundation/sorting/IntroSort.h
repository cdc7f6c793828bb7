#pragma once
// The introsort behind sort_detail::SortNumbers (SortArray.cpp): items need
// only operator< and assignment, so the tests can run it on items that count
// and steer its comparisons. Include it from SortArray.cpp and its test only.
//
// The sort of plain numbers. Two equal numbers are the same bits (floating
// ranges with a NaN or with both zeros are sent back to smoothsort before any
// of this runs), so every correct sort leaves the same array, and the one
// here only has to be quick. It is an introsort in the pattern-defeating
// quicksort style (O. Peters, "Pattern-defeating Quicksort", 2021):
// - insertion sort below 24 items;
// - the pivot is the median of three, or above 128 items the median of three
//   medians of three;
// - partitioning without branches on the comparisons (S. Edelkamp and
//   A. Weiss, "BlockQuicksort: How Branch Mispredictions don't affect
//   Quicksort", 2016): a block of 64 items on each side is classified into
//   offset lists first, then the misplaced items are exchanged in a cycle;
// - a range whose items all equal the item before it (the previous pivot)
//   is split off in one pass, so few distinct keys cost O(n) per key;
// - a partition that moved nothing is tried with an insertion sort that gives
//   up after 8 moves, which finishes nearly sorted input in linear time;
// - partitions worse than 1:7 shuffle a few items; after log2(n) of them the
//   range falls back to heapsort, so the worst case stays O(n log n).
// No recursion: the larger side of each partition waits on a fixed stack and
// the smaller one goes first, so at most log2(n) ranges ever wait.

#include <algorithm>
#include <cstddef>

namespace sort_intro {

constexpr std::ptrdiff_t kInsertionMax = 24;
constexpr std::ptrdiff_t kNintherMin = 128;
constexpr std::ptrdiff_t kBlock = 64;

template <class I>
inline void Exchange(I* a, I* b) {
  const I t = *a;
  *a = *b;
  *b = t;
}

template <class I>
inline void Order2(I* a, I* b) {
  if (*b < *a) Exchange(a, b);
}

// *a <= *b <= *c afterwards.
template <class I>
inline void Order3(I* a, I* b, I* c) {
  Order2(a, b);
  Order2(b, c);
  Order2(a, b);
}

template <class I>
void InsertionSort(I* begin, I* end) {
  if (end - begin < 2) return;
  for (I* cur = begin + 1; cur != end; ++cur) {
    const I v = *cur;
    I* s = cur;
    if (v < s[-1]) {
      do {
        *s = s[-1];
        --s;
      } while (s != begin && v < s[-1]);
      *s = v;
    }
  }
}

// begin[-1] is no greater than any item of the range and ends every walk.
template <class I>
void InsertionSortUnguarded(I* begin, I* end) {
  if (end - begin < 2) return;
  for (I* cur = begin + 1; cur != end; ++cur) {
    const I v = *cur;
    I* s = cur;
    if (v < s[-1]) {
      do {
        *s = s[-1];
        --s;
      } while (v < s[-1]);
      *s = v;
    }
  }
}

// An insertion sort that stops once it has moved more than 8 items; true when
// it finished.
template <class I>
bool InsertionSortBounded(I* begin, I* end) {
  if (end - begin < 2) return true;
  std::ptrdiff_t moved = 0;
  for (I* cur = begin + 1; cur != end; ++cur) {
    const I v = *cur;
    I* s = cur;
    if (v < s[-1]) {
      do {
        *s = s[-1];
        --s;
      } while (s != begin && v < s[-1]);
      *s = v;
      moved += cur - s;
      if (moved > 8) return false;
    }
  }
  return true;
}

template <class I>
void SiftDown(I* a, std::ptrdiff_t n, std::ptrdiff_t i) {
  const I v = a[i];
  for (;;) {
    std::ptrdiff_t c = 2 * i + 1;
    if (c >= n) break;
    if (c + 1 < n && a[c] < a[c + 1]) ++c;
    if (!(v < a[c])) break;
    a[i] = a[c];
    i = c;
  }
  a[i] = v;
}

template <class I>
void HeapSort(I* begin, I* end) {
  const std::ptrdiff_t n = end - begin;
  for (std::ptrdiff_t i = n / 2; i-- > 0;) SiftDown(begin, n, i);
  for (std::ptrdiff_t last = n - 1; last > 0; --last) {
    Exchange(begin, begin + last);
    SiftDown(begin, last, 0);
  }
}

// Moves the items listed in the two offset lists across: left item i goes to
// right slot i and back. A cycle through one temporary costs one move per
// item instead of three; equal counts (a descending range, where every item is
// misplaced) need plain exchanges so that the pairs stay pairs.
template <class I>
void ExchangeListed(I* leftBase, I* rightBase, const unsigned char* offL,
                    const unsigned char* offR, std::ptrdiff_t num, bool pairwise) {
  if (pairwise) {
    for (std::ptrdiff_t i = 0; i < num; ++i) Exchange(leftBase + offL[i], rightBase - offR[i]);
  } else if (num > 0) {
    I* l = leftBase + offL[0];
    I* r = rightBase - offR[0];
    const I t = *l;
    *l = *r;
    for (std::ptrdiff_t i = 1; i < num; ++i) {
      l = leftBase + offL[i];
      *r = *l;
      r = rightBase - offR[i];
      *l = *r;
    }
    *r = t;
  }
}

struct Split {
  std::ptrdiff_t pivot;  // final place of the pivot, from begin
  bool untouched;        // the range was already partitioned
};

// Partitions [begin, end) around the pivot at *begin: the items smaller than
// it before it, the others after it. Needs an item no smaller than the pivot
// somewhere after begin (the pivot choice leaves one at the end).
template <class I>
Split PartitionRight(I* begin, I* end) {
  const I pivot = *begin;
  I* first = begin;
  I* last = end;
  while (*++first < pivot) {
  }
  if (first - 1 == begin) {
    while (first < last && !(*--last < pivot)) {
    }
  } else {
    while (!(*--last < pivot)) {
    }
  }
  const bool untouched = first >= last;
  if (!untouched) {
    Exchange(first, last);
    ++first;
    alignas(64) unsigned char offL[kBlock];
    alignas(64) unsigned char offR[kBlock];
    I* baseL = first;
    I* baseR = last;
    std::ptrdiff_t numL = 0, numR = 0, startL = 0, startR = 0;
    while (first < last) {
      // Classify a block on each side that has no misplaced items waiting;
      // near the end the items left are shared out.
      const std::ptrdiff_t unknown = last - first;
      const std::ptrdiff_t splitL = numL == 0 ? (numR == 0 ? unknown / 2 : unknown) : 0;
      const std::ptrdiff_t splitR = numR == 0 ? unknown - splitL : 0;
      if (splitL >= kBlock) {
        for (std::ptrdiff_t i = 0; i < kBlock; ++i) {
          offL[numL] = static_cast<unsigned char>(i);
          numL += !(*first < pivot);
          ++first;
        }
      } else {
        for (std::ptrdiff_t i = 0; i < splitL; ++i) {
          offL[numL] = static_cast<unsigned char>(i);
          numL += !(*first < pivot);
          ++first;
        }
      }
      if (splitR >= kBlock) {
        for (std::ptrdiff_t i = 1; i <= kBlock; ++i) {
          offR[numR] = static_cast<unsigned char>(i);
          numR += *--last < pivot;
        }
      } else {
        for (std::ptrdiff_t i = 1; i <= splitR; ++i) {
          offR[numR] = static_cast<unsigned char>(i);
          numR += *--last < pivot;
        }
      }
      const std::ptrdiff_t num = std::min(numL, numR);
      ExchangeListed(baseL, baseR, offL + startL, offR + startR, num, numL == numR);
      numL -= num;
      numR -= num;
      startL += num;
      startR += num;
      if (numL == 0) {
        startL = 0;
        baseL = first;
      }
      if (numR == 0) {
        startR = 0;
        baseR = last;
      }
    }
    // One side still lists misplaced items; they go to the far end of the
    // other side's finished part.
    if (numL) {
      while (numL--) Exchange(baseL + offL[startL + numL], --last);
      first = last;
    }
    if (numR) {
      while (numR--) {
        Exchange(baseR - offR[startR + numR], first);
        ++first;
      }
    }
  }
  I* at = first - 1;
  *begin = *at;
  *at = pivot;
  return {at - begin, untouched};
}

// Partitions [begin, end) around the pivot at *begin, equal items to the
// left; returns the pivot's final place. Used when the pivot equals the item
// before the range, so everything up to it is then done.
template <class I>
I* PartitionLeft(I* begin, I* end) {
  const I pivot = *begin;
  I* first = begin;
  I* last = end;
  while (pivot < *--last) {
  }
  if (last + 1 == end) {
    while (first < last && !(pivot < *++first)) {
    }
  } else {
    while (!(pivot < *++first)) {
    }
  }
  while (first < last) {
    Exchange(first, last);
    while (pivot < *--last) {
    }
    while (!(pivot < *++first)) {
    }
  }
  *begin = *last;
  *last = pivot;
  return last;
}

// Breaks up a pattern that gave a bad partition by exchanging a few items of
// each side with items a quarter of the way in.
template <class I>
void Shuffle(I* begin, I* at, I* end) {
  const std::ptrdiff_t l = at - begin;
  const std::ptrdiff_t r = end - (at + 1);
  if (l >= kInsertionMax) {
    Exchange(begin, begin + l / 4);
    Exchange(at - 1, at - l / 4);
    if (l > kNintherMin) {
      Exchange(begin + 1, begin + (l / 4 + 1));
      Exchange(begin + 2, begin + (l / 4 + 2));
      Exchange(at - 2, at - (l / 4 + 1));
      Exchange(at - 3, at - (l / 4 + 2));
    }
  }
  if (r >= kInsertionMax) {
    Exchange(at + 1, at + (1 + r / 4));
    Exchange(end - 1, end - r / 4);
    if (r > kNintherMin) {
      Exchange(at + 2, at + (2 + r / 4));
      Exchange(at + 3, at + (3 + r / 4));
      Exchange(end - 2, end - (1 + r / 4));
      Exchange(end - 3, end - (2 + r / 4));
    }
  }
}

template <class I>
void IntroSort(I* begin, I* end) {
  struct Range {
    I* begin;
    I* end;
    int badLeft;    // unbalanced partitions still allowed before heapsort
    bool leftmost;  // no item before the range to stop a walk
  };
  Range waiting[64];
  int count = 0;
  int bad = 1;
  for (std::size_t n = static_cast<std::size_t>(end - begin); n > 1; n >>= 1) ++bad;
  waiting[count++] = {begin, end, bad, true};
  while (count > 0) {
    Range r = waiting[--count];
    for (;;) {
      const std::ptrdiff_t size = r.end - r.begin;
      if (size < kInsertionMax) {
        if (r.leftmost)
          InsertionSort(r.begin, r.end);
        else
          InsertionSortUnguarded(r.begin, r.end);
        break;
      }
      const std::ptrdiff_t half = size / 2;
      if (size > kNintherMin) {
        Order3(r.begin, r.begin + half, r.end - 1);
        Order3(r.begin + 1, r.begin + (half - 1), r.end - 2);
        Order3(r.begin + 2, r.begin + (half + 1), r.end - 3);
        Order3(r.begin + (half - 1), r.begin + half, r.begin + (half + 1));
        Exchange(r.begin, r.begin + half);
      } else {
        Order3(r.begin + half, r.begin, r.end - 1);
      }
      if (!r.leftmost && !(r.begin[-1] < *r.begin)) {
        r.begin = PartitionLeft(r.begin, r.end) + 1;
        continue;
      }
      const Split s = PartitionRight(r.begin, r.end);
      I* at = r.begin + s.pivot;
      const std::ptrdiff_t sizeL = s.pivot;
      const std::ptrdiff_t sizeR = r.end - (at + 1);
      if (sizeL < size / 8 || sizeR < size / 8) {
        if (--r.badLeft == 0) {
          HeapSort(r.begin, r.end);
          break;
        }
        Shuffle(r.begin, at, r.end);
      } else if (s.untouched && InsertionSortBounded(r.begin, at) &&
                 InsertionSortBounded(at + 1, r.end)) {
        break;
      }
      if (sizeL < sizeR) {
        waiting[count++] = {at + 1, r.end, r.badLeft, false};
        r.end = at;
      } else {
        waiting[count++] = {r.begin, at, r.badLeft, r.leftmost};
        r.begin = at + 1;
        r.leftmost = false;
      }
    }
  }
}

}  // namespace sort_intro
