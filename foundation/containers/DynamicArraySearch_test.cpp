// The searching and ordering members of DynamicArray.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "foundation/containers/Cond.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Interval.h"

namespace {

template <class T>
DynamicArray<T> Of(std::initializer_list<T> values) {
  DynamicArray<T> a;
  for (const T& v : values) a.Add(v, 4);
  return a;
}

template <class T>
std::vector<T> Items(const DynamicArray<T>& a) {
  return std::vector<T>(a.begin(), a.end());
}

// A point-incidence record searched by its point index.
struct Incid {
  int point;
  int uses;
};
// These let a record be compared with a bare point index, so a search needs no dummy record. The
// uses field takes no part in the order.
bool operator==(const Incid& a, int key) { return a.point == key; }
bool operator<(const Incid& a, int key) { return a.point < key; }
bool operator<(int key, const Incid& a) { return key < a.point; }

// The items must be in ascending order. A missing key gives -1, whether it lies below, between or
// above the items. Among equal items the result need not be the first one: key 2 in {1, 2, 2, 2,
// 3} gives index 2, although index 1 matches too.
TEST(DynamicArraySearch, FindBinTreeExact) {
  struct Case {
    std::vector<int> items;
    int key;
    int want;
  };
  const Case cases[] = {
      {{1, 3, 5, 7}, 5, 2},  {{1, 3, 5, 7}, 4, -1}, {{1, 3, 5, 7}, 0, -1}, {{1, 3, 5, 7}, 8, -1},
      {{1, 3, 5, 7}, 1, 0},  {{1, 3, 5, 7}, 7, 3},  {{}, 1, -1},           {{1, 1, 2, 2}, 2, 2},
      {{1, 2, 2, 2, 3}, 2, 2}, {{4}, 4, 0},         {{4}, 5, -1},          {{1, 2}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "key " << c.key << " in " << c.items.size() << " items");
    DynamicArray<int> a;
    for (int v : c.items) a.Add(v, 4);
    EXPECT_EQ(a.FindBinTree(c.key), c.want);
  }
}

TEST(DynamicArraySearch, FindBinTreeFindsEveryItemOfALongArray) {
  DynamicArray<int> a;
  for (int i = 0; i < 100; ++i) a.Add(3 * i, 16);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(a.FindBinTree(3 * i), i);
    // 3 * i + 1 falls between two stored multiples of 3, or past the last one, 297, so each gap is
    // probed once.
    EXPECT_EQ(a.FindBinTree(3 * i + 1), -1);
  }
}

TEST(DynamicArraySearch, FindBinTreeOnPointersOrdersByAddress) {
  int cells[5] = {};
  // All pointers point into one array, so their order is well defined and cells[2] falls in a real
  // gap of the list.
  DynamicArray<int*> a = Of<int*>({&cells[0], &cells[1], &cells[3], &cells[4]});
  EXPECT_EQ(a.FindBinTree(&cells[3]), 2);
  EXPECT_EQ(a.FindBinTree(&cells[2]), -1);
}

TEST(DynamicArraySearch, FindBinTreeUSearchesByKey) {
  DynamicArray<Incid> a = Of<Incid>({{2, 1}, {5, 3}, {9, 2}});
  EXPECT_EQ(a.FindBinTreeU(5), 1);
  EXPECT_EQ(a.FindBinTreeU(9), 2);
  EXPECT_EQ(a.FindBinTreeU(6), -1);
  EXPECT_EQ(a.FindBinTreeU(1), -1);
}

// Every ordered or equality comparison with NaN is false. A search that took "neither less nor
// greater" for a match would report a hit here.
TEST(DynamicArraySearch, FindBinTreeNaNIsNeverFound) {
  DynamicArray<double> a = Of<double>({1.0, 2.0, 3.0});
  EXPECT_EQ(a.FindBinTree(std::numeric_limits<double>::quiet_NaN()), -1);
}

TEST(DynamicArraySearch, FindBinTreeSpan) {
  struct Case {
    std::vector<double> items;
    double x;
    int want;
  };
  // A value inside a span gives the last index not above it, so 0.5 gives 2, the last of the three
  // zeros. A value equal to a knot gives the first of the equal ones, so 0 gives 0 and 2 gives 4.
  // In {0, 1, 2, 3} the end value 3 gives 2, the start of the last span, while a value beyond the
  // end gives the last index and one below the start gives -1.
  const std::vector<double> knots = {0, 0, 0, 1, 2, 2, 2};
  const Case cases[] = {
      {knots, 0.5, 2}, {knots, 1, 3},  {knots, 0, 0},         {knots, 2, 4},       {knots, 2.5, 6},
      {knots, -1, -1}, {{0, 1, 2, 3}, 2, 2}, {{0, 1, 2, 3}, 3, 2}, {{0, 1, 2, 3}, 2.5, 2},
      {{4, 9}, 4, 0},  {{4, 9}, 6, 0}, {{4, 9}, 9, 0},         {{4, 9}, 10, 1},     {{4, 9}, 3, -1},
      {{}, 1, -1},     {{5}, 5, 0},    {{5}, 6, 0},            {{0, 1, 1, 1, 2}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "x " << c.x << " in " << c.items.size() << " items");
    DynamicArray<double> a;
    for (double v : c.items) a.Add(v, 4);
    EXPECT_EQ(a.FindBinTreeSpan(c.x), c.want);
  }
}

TEST(DynamicArraySearch, FindBinTreeSpanMatchesALinearScan) {
  // Knots with repeats: the span is the last index not above x, moved back
  // to the first of equal values; the last knot belongs to the last span.
  DynamicArray<double> a = Of<double>({0, 0, 0, 0.25, 0.5, 0.5, 0.75, 1, 1, 1});
  // Repeated addition of 0.05 is inexact, so x may miss a knot such as 0.5 by a rounding error.
  // The scan and the search get the same x, so the expected index follows it.
  for (double x = 0.0; x < 1.0; x += 0.05) {
    // For x = 0 the loop stops at index 2 and the step back over equal values then reaches 0.
    int want = 0;
    for (int i = 0; i < a.count; ++i) {
      if (a[i] <= x) want = i;
    }
    while (want > 0 && a[want - 1] >= x) --want;
    EXPECT_EQ(a.FindBinTreeSpan(x), want) << "x " << x;
  }
}

TEST(DynamicArraySearch, FindBinTreeFloatHigh) {
  struct Case {
    std::vector<double> items;
    double x;
    int want;
  };
  // The result is the index of the first item greater than x, so an exact hit on 0.5 moves on to
  // 2. With three items an x at or above the last is held at the last index, but a single item
  // gives -1 in that case.
  const Case cases[] = {
      {{0.2, 0.5, 1.0}, 0.1, 0}, {{0.2, 0.5, 1.0}, 0.3, 1}, {{0.2, 0.5, 1.0}, 0.5, 2},
      {{0.2, 0.5, 1.0}, 1.0, 2}, {{0.2, 0.5, 1.0}, 7.0, 2}, {{0.5}, 0.3, 0},
      {{0.5}, 0.7, -1},          {{0.5}, 0.5, -1},          {{}, 0.0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "x " << c.x << " in " << c.items.size() << " items");
    DynamicArray<double> a;
    for (double v : c.items) a.Add(v, 4);
    EXPECT_EQ(a.FindBinTreeFloatHigh_legacy(c.x), c.want);
  }
}

TEST(DynamicArraySearch, FindChunkEqualItem) {
  const DynamicArray<double> a = Of<double>({1, 2, 2, 2, 3});
  // The arguments are the value, the shortest run accepted and the index to start from; the
  // interval holds a start and a length. Items 1 to 3 equal 2, which makes (1, 3).
  EXPECT_EQ(a.FindChunkEqualItem(2.0, 3, 0), Interval(1, 3));
  EXPECT_TRUE(a.FindChunkEqualItem(2.0, 4, 0).IsNone());
  EXPECT_TRUE(a.FindChunkEqualItem(5.0, 1, 0).IsNone());
  // Starting inside the run counts just the part from there on: indices 2 and 3, a length of 2.
  EXPECT_EQ(a.FindChunkEqualItem(2.0, 1, 2), Interval(2, 2));
  EXPECT_TRUE(a.FindChunkEqualItem(2.0, 1, 4).IsNone());
  // A start past the end or below 0 finds nothing and must not be used as an index.
  EXPECT_TRUE(a.FindChunkEqualItem(2.0, 1, 9).IsNone());
  EXPECT_TRUE(a.FindChunkEqualItem(2.0, 1, -1).IsNone());

  // The run of the key is too short: the scan goes on to a later run of
  // another value.
  const DynamicArray<double> b = Of<double>({2, 2, 1, 1, 1});
  EXPECT_EQ(b.FindChunkEqualItem(2.0, 3, 0), Interval(2, 3));
}

// The array is treated as closed, so a run may pass from the last item to the first. In the first
// case the true items at 3, 4, 0 and 1 form one interval with start 3 and length 4, not two. When
// every item matches there is no break to start after, and the interval is the whole loop from 0.
TEST(DynamicArraySearch, FindConditionIntervalsOnALoop) {
  struct Case {
    std::vector<bool> items;
    std::vector<Interval> want;
  };
  const Case cases[] = {
      {{true, true, false, true, true}, {{3, 4}}},
      {{false, true, false, true}, {{1, 1}, {3, 1}}},
      {{true, true, true}, {{0, 3}}},
      {{false, false}, {}},
      {{true}, {{0, 1}}},
      {{false, true, true, false, false, true}, {{1, 2}, {5, 1}}},
  };
  const CondEqual<bool> isTrue(true);
  const CondEqual<bool> isFalse(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.items.size() << " items");
    DynamicArray<bool> a;
    for (bool v : c.items) a.Add(v, 4);
    DynamicArray<Interval> out;
    a.FindConditionIntervals(out, isTrue, isFalse);
    EXPECT_EQ(Items(out), c.want);
  }
}

TEST(DynamicArraySearch, FindConditionIntervalsAppendsAndGrowsByTheCount) {
  DynamicArray<bool> a = Of<bool>({false, true, false, true, false});
  DynamicArray<Interval> out;
  out.Add(Interval(9, 9), 1);
  a.FindConditionIntervals(out, CondEqual<bool>(true), CondEqual<bool>(false));
  EXPECT_EQ(Items(out), (std::vector<Interval>{{9, 9}, {1, 1}, {3, 1}}));
  EXPECT_EQ(out.capacity, 6);  // 1, then one growth by the searched count 5

  DynamicArray<bool> empty;
  empty.FindConditionIntervals(out, CondEqual<bool>(true), CondEqual<bool>(false));
  EXPECT_EQ(out.count, 3);
}

TEST(DynamicArraySearch, Find) {
  DynamicArray<bool> a = Of<bool>({true, false, true});
  DynamicArray<int> out;
  EXPECT_TRUE(a.Find(out, true));
  EXPECT_EQ(Items(out), (std::vector<int>{0, 2}));
  // Room is taken for the searched count, 3, although there are two hits.
  EXPECT_EQ(out.capacity, 3);

  DynamicArray<bool> none = Of<bool>({false});
  DynamicArray<int> empty;
  EXPECT_FALSE(none.Find(empty, true));
  // What out held before counts.
  EXPECT_TRUE(none.Find(out, true));
  EXPECT_EQ(out.count, 2);
}

// The list names both which items are sorted and where the results go: the smallest goes to the
// position listed first. With {4, 1, 2} the items 1, 9 and 7 are sorted to 1, 7, 9 and stored at
// 4, 1 and 2 in that order. Positions outside the list keep their items.
TEST(DynamicArraySearch, SortTheListedPositions) {
  DynamicArray<int> a = Of<int>({5, 9, 7, 2});
  a.Sort(Of<int>({0, 3}));
  EXPECT_EQ(Items(a), (std::vector<int>{2, 9, 7, 5}));

  DynamicArray<int> b = Of<int>({5, 9, 7, 2});
  b.Sort(Of<int>({3, 0}));  // position 3 receives the smaller key
  EXPECT_EQ(Items(b), (std::vector<int>{5, 9, 7, 2}));

  DynamicArray<int> c = Of<int>({5, 9, 7, 2, 1});
  c.Sort(Of<int>({4, 1, 2}));
  EXPECT_EQ(Items(c), (std::vector<int>{5, 7, 9, 2, 1}));
}

TEST(DynamicArraySearch, SortOfManyPositionsRunsTheFullSort) {
  DynamicArray<int> a;
  DynamicArray<int> odd;
  // 61 is prime, so i * 37 modulo 61 gives 60 different values in a scrambled order.
  for (int i = 0; i < 60; ++i) a.Add((i * 37) % 61, 64);
  for (int i = 1; i < 60; i += 2) odd.Add(i, 32);
  const std::vector<int> before = Items(a);
  a.Sort(odd);
  for (int i = 0; i < 60; i += 2) EXPECT_EQ(a[i], before[i]);
  // Positions 1, 3, 5 and so on were sorted among themselves, so each is compared with the one two
  // places before it.
  for (int i = 3; i < 60; i += 2) EXPECT_LE(a[i - 2], a[i]);
}

TEST(DynamicArraySearch, SortWithAnIndexOutsideTheArrayChangesNothing) {
  DynamicArray<int> a = Of<int>({5, 9, 7, 2});
  // Index 4 equals the count and is already out of range. One bad index cancels the whole sort,
  // including the valid positions listed with it.
  a.Sort(Of<int>({0, 4}));
  a.Sort(Of<int>({-1, 3}));
  EXPECT_EQ(Items(a), (std::vector<int>{5, 9, 7, 2}));
  a.Sort(DynamicArray<int>());
  EXPECT_EQ(Items(a), (std::vector<int>{5, 9, 7, 2}));
}

}  // namespace
