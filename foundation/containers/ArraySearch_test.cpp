/*
 * Exercises the array comparison and search templates on small hand-made arrays whose results can
 * be checked by eye. Helper types each offer one way of being read or compared (IsEqual only,
 * Count() with Pnt(i), a raw pointer with a count, a virtual IsEqual), so a test shows which
 * interface a template relies on. Of builds an input array and Items turns a result into a
 * std::vector for gtest. Most tests start from a matching pair or a plain hit, then change one
 * thing at a time, and several end on empty, out-of-range or NaN input. Intervals are written
 * {start, count}, and -1 or an interval with IsNone() stands for no result.
 */
#include "foundation/containers/ArraySearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/math/Interval.h"
#include "foundation/math/Vec.h"

namespace {

template <class T>
DynamicArray<T> Of(std::initializer_list<T> values) {
  DynamicArray<T> a;
  for (const T& v : values) a.Add(v, 4);
  return a;
}

// The copy lets EXPECT_EQ compare length, order and values in one step and print both sides when
// they differ.
template <class T>
std::vector<T> Items(const DynamicArray<T>& a) {
  return std::vector<T>(a.begin(), a.end());
}

// NaN is unequal to itself under ==, so it shows where a template depends on == between items.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A control point that compares through IsEqual only: same point, same
// position.
struct Ref {
  // -1 means no point, and IsEqual then returns false even against an identical Ref. With no
  // operator== here, a template that tried == on two Refs would not compile.
  int pnt = -1;
  double x = 0;
  bool IsEqual(const Ref& o) const { return pnt != -1 && pnt == o.pnt && x == o.x; }
};

// A curve piece: Count() control points referring to Pnt(i).
struct Piece {
  // There is no items or count member, so a comparison has to go through Count() and Pnt(i).
  std::vector<int> pts;
  int Count() const { return static_cast<int>(pts.size()); }
  int Pnt(int i) const { return pts[i]; }
};

// A point list of another array type than the one it is compared with.
struct Vec2List {
  // Not owned: the test points it at a local array, which has to outlive the list.
  Vec2<double>* items = nullptr;
  int count = 0;
};

TEST(ArraySearch, IsEqualArrayUsesTheItemsIsEqual) {
  ObjectArray<Ref> a;
  ObjectArray<Ref> b;
  EXPECT_TRUE(IsEqualArray(a, b));
  for (int i = 0; i < 3; ++i) {
    *a.AddEmptyM(4) = Ref{i, 0.5 * i};
    *b.AddEmptyM(4) = Ref{i, 0.5 * i};
  }
  EXPECT_TRUE(IsEqualArray(a, b));
  b[2].x = 7;
  EXPECT_FALSE(IsEqualArray(a, b));
  // Restores the value the loop gave item 2 (0.5 * 2), so the next failure can come only from the
  // missing points.
  b[2].x = 1.0;
  a[0].pnt = b[0].pnt = -1;  // references without a point are never equal
  EXPECT_FALSE(IsEqualArray(a, b));
  b.count = 2;
  EXPECT_FALSE(IsEqualArray(a, b));
}

TEST(ArraySearch, IsEqualArrayOnIntervalsComparesStartAndCount) {
  // The second pair below differs only in a count (1 against 2) and the third only in a start (0
  // against 1), so both fields must take part.
  EXPECT_TRUE(IsEqualArray(Of<Interval>({{0, 2}, {3, 1}}), Of<Interval>({{0, 2}, {3, 1}})));
  EXPECT_FALSE(IsEqualArray(Of<Interval>({{0, 2}, {3, 1}}), Of<Interval>({{0, 2}, {3, 2}})));
  EXPECT_FALSE(IsEqualArray(Of<Interval>({{0, 2}}), Of<Interval>({{1, 2}})));
}

TEST(ArraySearch, IsEqualOpArray) {
  const DynamicArray<Vec2<double>> a = Of<Vec2<double>>({{1, 2}, {3, 4}});
  Vec2<double> raw[2] = {{1, 2}, {3, 4}};
  Vec2List list{raw, 2};
  EXPECT_TRUE(IsEqualOpArray(a, list));
  // The list refers to raw, so this edit is seen through it. A difference of 0.0000001 is enough
  // to fail: there is no tolerance.
  raw[1].y = 4.0000001;
  EXPECT_FALSE(IsEqualOpArray(a, list));
  // Item 0 still matches, so it is the differing length that decides.
  list.count = 1;
  EXPECT_FALSE(IsEqualOpArray(a, list));

  EXPECT_FALSE(IsEqualOpArray(Of<double>({kNaN}), Of<double>({kNaN})));
  EXPECT_TRUE(IsEqualOpArray(DynamicArray<int>(), DynamicArray<int>()));
}

TEST(ArraySearch, IsEqualOpArrayComparesNestedArraysByValue) {
  ObjectArray<DynamicArray<int>> a;
  ObjectArray<DynamicArray<int>> b;
  // Items of an object array are constructed in place; give each its values.
  for (auto* arr : {&a, &b}) {
    arr->AddEmptyM(2)->Add(1, 2);
    // Both outer arrays end up as {1}, {2, 3}. The pointer is used up before anything else is
    // added to the outer array, so it cannot be left pointing at a moved item.
    DynamicArray<int>* second = arr->AddEmptyM(2);
    second->Add(2, 2);
    second->Add(3, 2);
  }
  EXPECT_TRUE(IsEqualOpArray(a, b));
  b[1][1] = 4;
  EXPECT_FALSE(IsEqualOpArray(a, b));
  // Now {2} against {2, 3}: the outer counts agree and the inner lengths differ.
  b[1].count = 1;
  EXPECT_FALSE(IsEqualOpArray(a, b));
  for (auto* arr : {&a, &b}) {
    // This has to stay the last use of the items, since their lifetime ends here.
    for (auto& inner : *arr) inner.~DynamicArray<int>();  // the object array never destroys items
  }
}

// Polymorphic items compared through a virtual IsEqual on the base, as
// curves and materials are.
struct Shape {
  // Needed because items are held as Shape*: deleting a Circle through that pointer without a
  // virtual destructor is undefined.
  virtual ~Shape() = default;
  virtual Shape* Clone() const = 0;
  virtual bool IsEqual(const Shape& o) const = 0;
};
struct Circle : Shape {
  double r = 0;
  explicit Circle(double r_ = 0) : r(r_) {}
  Shape* Clone() const override { return new Circle(*this); }
  bool IsEqual(const Shape& o) const override {
    // The pointer form of dynamic_cast gives null for another type, so a Circle against a Dot is
    // simply unequal and nothing is thrown.
    const auto* c = dynamic_cast<const Circle*>(&o);
    return c && c->r == r;
  }
};
struct Dot : Shape {
  Shape* Clone() const override { return new Dot(*this); }
  // A Dot has no state, so two Dots are equal whatever their addresses.
  bool IsEqual(const Shape& o) const override { return dynamic_cast<const Dot*>(&o) != nullptr; }
};

// A record whose == (all fields) differs from its IsEqual (a key only), so
// the two comparisons can be told apart.
struct Raw {
  int key = 0;
  int value = 0;
  // {1, 10} and {1, 99} are equal here but not under the == below.
  bool IsEqual(const Raw& o) const { return key == o.key; }
  bool operator==(const Raw& o) const { return key == o.key && value == o.value; }
};

TEST(ArraySearch, IsEqualArrayOnContainersComparesTheItems) {
  Container<Shape> a;
  Container<Shape> b;
  EXPECT_TRUE(IsEqualArray(a, b));
  for (auto* c : {&a, &b}) {
    c->items = MoveItemToCont(c->items, c->count, c->capacity, static_cast<Shape*>(new Circle(2)), 2);
    c->items = MoveItemToCont(c->items, c->count, c->capacity, static_cast<Shape*>(new Dot), 2);
  }
  EXPECT_TRUE(IsEqualArray(a, b));  // distinct objects, equal items
  // Three separate causes of inequality follow: same type with another radius, another type, and,
  // once Circle(2) is back in slot 0, a shorter container.
  b.Replace(new Circle(3), 0);
  EXPECT_FALSE(IsEqualArray(a, b));
  b.Replace(new Dot, 0);
  EXPECT_FALSE(IsEqualArray(a, b));
  b.Replace(new Circle(2), 0);
  b.DeleteLast();
  EXPECT_FALSE(IsEqualArray(a, b));

  // An empty slot equals only an empty slot, and is never dereferenced.
  Container<Shape> gapA;
  Container<Shape> gapB;
  for (auto* c : {&gapA, &gapB}) {
    for (int i = 0; i < 2; ++i) c->items = MoveItemToCont(c->items, c->count, c->capacity, nullptr, 2);
  }
  EXPECT_TRUE(IsEqualArray(gapA, gapB));
  // One side now has an object where the other has null. Both argument orders are checked because
  // the null may be on either side.
  gapB.Replace(new Dot, 1);
  EXPECT_FALSE(IsEqualArray(gapA, gapB));
  EXPECT_FALSE(IsEqualArray(gapB, gapA));
}

TEST(ArraySearch, IsEqualOpArrayOnContainersUsesEqualityOperators) {
  // Only item 0 is given values; item 1 keeps key 0 and value 0 on both sides and so never affects
  // the result.
  Container<Raw> a(2);
  Container<Raw> b(2);
  *a.items[0] = Raw{1, 10};
  *b.items[0] = Raw{1, 99};
  EXPECT_TRUE(IsEqualArray(a, b));     // IsEqual: same keys
  EXPECT_FALSE(IsEqualOpArray(a, b));  // ==: the values differ
  b.items[0]->value = 10;
  EXPECT_TRUE(IsEqualOpArray(a, b));

  Container<DynamicArray<int>> lists(2);
  Container<DynamicArray<int>> same(2);
  for (auto* c : {&lists, &same}) {
    c->items[0]->Add(1, 2);
    c->items[1]->Add(2, 2);
    c->items[1]->Add(3, 2);
  }
  EXPECT_TRUE(IsEqualOpArray(lists, same));
  same.items[1]->items[1] = 4;
  EXPECT_FALSE(IsEqualOpArray(lists, same));
  same.items[1]->count = 1;
  EXPECT_FALSE(IsEqualOpArray(lists, same));
}

TEST(ArraySearch, IsEqualOpArrayRev) {
  EXPECT_TRUE(IsEqualOpArrayRev(Piece{{1, 2, 3}}, Piece{{3, 2, 1}}));
  EXPECT_FALSE(IsEqualOpArrayRev(Piece{{1, 2, 3}}, Piece{{1, 2, 3}}));
  // Reversed, {1, 2} is {2, 1}, a prefix of the second list, so comparing items without the counts
  // would wrongly match.
  EXPECT_FALSE(IsEqualOpArrayRev(Piece{{1, 2}}, Piece{{2, 1, 0}}));
  EXPECT_TRUE(IsEqualOpArrayRev(Piece{}, Piece{}));
}

TEST(ArraySearch, LoopComparisons) {
  const DynamicArray<int> abc = Of<int>({1, 2, 3});
  // The last two arguments are the start indexes in the first and second array. The first is
  // walked upwards and the second downwards, both wrapping: from index 2, {3, 2, 1} reads 1, 2, 3,
  // while from index 0 it reads 1 and then wraps to a mismatch only if started at 2, so the start
  // matters.
  EXPECT_TRUE(IsEqualOpArrayRevLoop(abc, Of<int>({3, 2, 1}), 0, 2));
  EXPECT_FALSE(IsEqualOpArrayRevLoop(abc, Of<int>({3, 2, 1}), 0, 0));
  EXPECT_TRUE(IsEqualOpArrayRevLoop(abc, Of<int>({2, 1, 3}), 1, 0));
  // Both arrays are walked upwards here: {2, 3, 1} from index 2 reads 1, 2, 3. Starting both at 0
  // compares 1 with 2 and fails.
  EXPECT_TRUE(IsEqualOpArrayFwdLoop(abc, Of<int>({2, 3, 1}), 0, 2));
  EXPECT_TRUE(IsEqualOpArrayFwdLoop(abc, Of<int>({2, 3, 1}), 1, 0));
  EXPECT_FALSE(IsEqualOpArrayFwdLoop(abc, Of<int>({2, 3, 1}), 0, 0));
  EXPECT_FALSE(IsEqualOpArrayFwdLoop(abc, Of<int>({1, 2}), 0, 0));
  EXPECT_TRUE(IsEqualOpArrayFwdLoop(DynamicArray<int>(), DynamicArray<int>(), 0, 0));
  // Starts outside 0..n-1 are read modulo n rather than out of the buffer.
  EXPECT_TRUE(IsEqualOpArrayFwdLoop(abc, Of<int>({2, 3, 1}), 3, -1));
}

TEST(ArraySearch, ArrayFindNearest) {
  EXPECT_EQ(ArrayFindNearest(Of<double>({1, 3}), 2.0), 0);  // tie: the lower index
  EXPECT_EQ(ArrayFindNearest(Of<double>({1, 3, 2.9}), 3.0), 1);
  // The distances are 0.06 to item 1 and 0.04 to item 2, so the later item wins.
  EXPECT_EQ(ArrayFindNearest(Of<double>({1, 3, 2.9}), 2.94), 2);
  EXPECT_EQ(ArrayFindNearest(Of<double>({8}), -5.0), 0);
  EXPECT_EQ(ArrayFindNearest(DynamicArray<double>(), 0.0), -1);
}

TEST(ArraySearch, ArrayIsUnique) {
  EXPECT_TRUE(ArrayIsUnique(DynamicArray<double>()));
  EXPECT_TRUE(ArrayIsUnique(Of<double>({1})));
  EXPECT_TRUE(ArrayIsUnique(Of<double>({1, 2, 3})));
  // The equal items are not adjacent, so comparing neighbours alone would miss them.
  EXPECT_FALSE(ArrayIsUnique(Of<double>({1, 2, 1})));
  EXPECT_TRUE(ArrayIsUnique(Of<double>({kNaN, kNaN})));
}

TEST(ArraySearch, NeighbourRedundant) {
  const DynamicArray<double> a = Of<double>({5, 5, 5, 6});
  // The run is counted to both sides of the index: from index 1 it covers 0 to 2, giving 3. An
  // index outside the array gives 0, or no interval below.
  EXPECT_EQ(ArrayFindNeighbourRedundantCount(a, 1), 3);
  EXPECT_EQ(ArrayFindNeighbourRedundantCount(a, 3), 1);
  EXPECT_EQ(ArrayFindNeighbourRedundantCount(a, 4), 0);
  EXPECT_EQ(ArrayFindNeighbourRedundantCount(a, -1), 0);
  EXPECT_EQ(ArrayFindNeighbourRedundantIntr(a, 2), Interval(0, 3));
  EXPECT_EQ(ArrayFindNeighbourRedundantIntr(a, 3), Interval(3, 1));
  EXPECT_TRUE(ArrayFindNeighbourRedundantIntr(a, 4).IsNone());
  // An item counts itself without being compared, so a NaN still gives 1.
  EXPECT_EQ(ArrayFindNeighbourRedundantCount(Of<double>({kNaN, kNaN}), 1), 1);
}

TEST(ArraySearch, ArrayFindChunkEqualItem) {
  const DynamicArray<double> a = Of<double>({1, 2, 2, 2, 3});
  struct Case {
    int minLength;
    int start;
    Interval want;
  };
  // A run is measured from start onwards, never backwards: start 2 lies inside the run at 1 to 3
  // and yields {2, 2}. A minimum of 0 still returns a run of one, and a start of -1 or 5 finds
  // nothing.
  const Case cases[] = {
      {3, 0, {1, 3}}, {4, 0, {}},     {2, 2, {2, 2}}, {1, 0, {0, 1}}, {0, 3, {3, 1}},
      {1, 4, {4, 1}}, {2, 4, {}},     {1, 5, {}},     {1, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "minLength " << c.minLength << " start " << c.start);
    EXPECT_EQ(ArrayFindChunkEqualItem(a, c.minLength, c.start), c.want);
  }
  // The last run of the array counts.
  EXPECT_EQ(ArrayFindChunkEqualItem(Of<double>({1, 2, 3, 3}), 2, 0), Interval(2, 2));
  // NaN never joins a run.
  EXPECT_TRUE(ArrayFindChunkEqualItem(Of<double>({kNaN, kNaN}), 2, 0).IsNone());
}

TEST(ArraySearch, ArrayFindChunksSorted) {
  struct Case {
    std::vector<double> items;
    int length;
    std::vector<int> want;
  };
  // Runs are cut into separate pieces of exactly length items and the remainder is dropped: four
  // zeros give starts 0 and 2 for length 2, but only 0 for length 3. Length 1 yields nothing.
  const Case cases[] = {
      {{0, 0, 0, 0, 1}, 2, {0, 2}},
      {{0, 0, 0, 0, 1}, 3, {0}},
      {{0, 0, 0, 0, 1}, 1, {}},
      {{0, 0, 0, 1, 1, 1, 1}, 3, {0, 3}},
      {{0, 1, 1, 2, 2, 2}, 2, {1, 3}},
      {{}, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.items.size() << " items, length " << c.length);
    DynamicArray<double> a;
    for (double v : c.items) a.Add(v, 4);
    DynamicArray<int> starts;
    ArrayFindChunksSorted(a, starts, c.length);
    EXPECT_EQ(Items(starts), c.want);
  }
}

TEST(ArraySearch, OccurrenceAndCommonItem) {
  const DynamicArray<int> a = Of<int>({1, 1, 2, 2, 3});
  // The outputs start non-empty to show that results are appended after what is already there.
  DynamicArray<int> values = Of<int>({-7});
  DynamicArray<int> counts = Of<int>({-8});
  ArrayFindOccurenceSorted(a, values, counts);
  EXPECT_EQ(Items(values), (std::vector<int>{-7, 1, 2, 3}));
  EXPECT_EQ(Items(counts), (std::vector<int>{-8, 2, 2, 1}));

  int value = 99;
  // 1 and 2 both occur twice; the tie goes to the one that comes first.
  EXPECT_TRUE(ArrayFindCommonItemSorted(a, value));
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(ArrayFindCommonItemSorted(Of<int>({1, 2, 2, 2, 3, 3}), value));
  EXPECT_EQ(value, 2);
  EXPECT_TRUE(ArrayFindCommonItemSorted(Of<int>({4}), value));
  EXPECT_EQ(value, 4);
  // Reset to a value no array here holds, to show that a failed search leaves the output alone.
  value = 99;
  EXPECT_FALSE(ArrayFindCommonItemSorted(DynamicArray<int>(), value));
  EXPECT_EQ(value, 99);
}

TEST(ArraySearch, ArrayFindTwoNeighbourItemsLoop) {
  const int loop[] = {4, 7, 9};
  // The result is the index of the first item of the adjacent pair, in loop order, whichever way
  // round the values are passed. 9 and 4 meet across the end, at index 2.
  EXPECT_EQ(ArrayFindTwoNeighbourItemsLoop(loop, 3, 9, 4), 2);
  EXPECT_EQ(ArrayFindTwoNeighbourItemsLoop(loop, 3, 4, 9), 2);
  EXPECT_EQ(ArrayFindTwoNeighbourItemsLoop(loop, 3, 4, 7), 0);
  EXPECT_EQ(ArrayFindTwoNeighbourItemsLoop(loop, 3, 9, 7), 1);
  EXPECT_EQ(ArrayFindTwoNeighbourItemsLoop(loop, 3, 4, 5), -1);
  EXPECT_EQ(ArrayFindTwoNeighbourItemsLoop(loop, 1, 4, 4), -1);
}

TEST(ArraySearch, ArrayFindItemsSequenceLoop) {
  const DynamicArray<bool> a = Of<bool>({true, false, true, true});
  EXPECT_EQ(ArrayFindItemsSequenceLoop(a, true, 3), 2);  // 2, 3, 0 wraps
  // The longest cyclic run of true is three (indexes 2, 3, 0). A length above the item count or of
  // 0 also gives -1.
  EXPECT_EQ(ArrayFindItemsSequenceLoop(a, true, 4), -1);
  EXPECT_EQ(ArrayFindItemsSequenceLoop(a, true, 5), -1);
  EXPECT_EQ(ArrayFindItemsSequenceLoop(a, true, 0), -1);
  EXPECT_EQ(ArrayFindItemsSequenceLoop(a, false, 1), 1);
  EXPECT_EQ(ArrayFindItemsSequenceLoop(Of<bool>({true, true}), true, 1), -1);
  EXPECT_EQ(ArrayFindItemsSequenceLoop(DynamicArray<bool>(), true, 1), -1);
  // The first start in index order with a long enough run, not the first run.
  EXPECT_EQ(ArrayFindItemsSequenceLoop(Of<bool>({false, true, false, true, true}), true, 2), 3);
}

TEST(ArraySearch, ChunksOfALoop) {
  struct Case {
    std::vector<int> items;
    Interval first;
    std::vector<Interval> chunks;
  };
  // Items of -1 separate the chunks. In the wrapping case index 0 belongs to the chunk that began
  // at 5, so the first chunk reported is {2, 2}. A loop of nothing but -1 comes back as one
  // interval over the whole loop.
  const Case cases[] = {
      {{5, 6, -1, 7, -1}, {0, 2}, {{0, 2}, {3, 1}}},
      {{5, 6, 7}, {0, 3}, {{0, 3}}},
      {{-1, 5, 6, -1, 7, 8, 9}, {1, 2}, {{1, 2}, {4, 3}}},
      {{7, -1, 5, 6, -1, 8}, {2, 2}, {{2, 2}, {5, 2}}},  // the last chunk wraps to index 0
      {{}, {}, {}},
      {{-1, -1}, {0, 2}, {{0, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.items.size() << " items");
    DynamicArray<int> a;
    for (int v : c.items) a.Add(v, 4);
    EXPECT_EQ(ArrayFindFirstChunkLoop(a), c.first);
    DynamicArray<Interval> chunks;
    // Returns the same first chunk as the call above while filling the list, so the two must
    // agree.
    EXPECT_EQ(ArrayCalcChunks(chunks, a), c.first);
    EXPECT_EQ(Items(chunks), c.chunks);
  }
}

TEST(ArraySearch, ArrayFindNextChunkLoop) {
  const DynamicArray<int> a = Of<int>({5, 6, -1, 7, -1});
  EXPECT_EQ(ArrayFindNextChunkLoop(a, Interval(0, 2)), Interval(3, 1));
  // The search passes the end of the array and comes back to the chunk at 0.
  EXPECT_EQ(ArrayFindNextChunkLoop(a, Interval(3, 1)), Interval(0, 2));
  EXPECT_TRUE(ArrayFindNextChunkLoop(a, Interval(0, 5)).IsNone());
  EXPECT_TRUE(ArrayFindNextChunkLoop(a, Interval(0, 3)).IsNone());  // n - c <= 2
  EXPECT_TRUE(ArrayFindNextChunkLoop(a, Interval()).IsNone());
}

TEST(ArraySearch, FindRepositionP12bestIndexes) {
  struct Case {
    int n;
    bool closed;
    int a, b;          // in
    int wantA, wantB;  // a, b afterwards
    int outA, outB;
  };
  // In each row both resulting pairs keep the difference b - a of the input; only the position
  // shifts. With n 5 and open, 0 and 3 become 1 and 4, while 4 and 2 become 3 and 1. The closed
  // row is left as it is. With n 7 the two pairs can differ: 3 and 1 stay, but the outputs are 4
  // and 2.
  const Case cases[] = {
      {5, true, 0, 3, 0, 3, 0, 3},   {2, false, 1, 2, 0, 1, 1, 2}, {2, false, 0, 1, 0, 1, 1, 2},
      {5, false, 0, 3, 1, 4, 1, 4},  {5, false, 4, 2, 3, 1, 3, 1}, {5, false, 1, 2, 1, 2, 1, 2},
      {5, false, 3, 2, 3, 2, 3, 2},  {7, false, 3, 1, 3, 1, 4, 2}, {7, false, 3, 2, 2, 1, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "n " << c.n << " a " << c.a << " b " << c.b);
    // a and b are copied because the call may change them. -9 occurs in no expected result, so an
    // output left unset fails the checks.
    int a = c.a, b = c.b, outA = -9, outB = -9;
    FindRepositionP12bestIndexes_legacy(a, b, outA, outB, c.n, c.closed);
    EXPECT_EQ(a, c.wantA);
    EXPECT_EQ(b, c.wantB);
    EXPECT_EQ(outA, c.outA);
    EXPECT_EQ(outB, c.outB);
  }
}

}  // namespace
