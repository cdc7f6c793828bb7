/*
 * Checks free functions that grow, fill, edit and shrink arrays, first on bare buffer, count and
 * capacity triples, then on DynamicArray and ObjectArray. A test typically builds a small array,
 * often exactly full so that the next call must reallocate, then compares contents and capacity
 * with values worked out by hand. Capacity is checked as strictly as contents because each
 * function has its own growth rule: by a step, by the amount added, or exactly to the need.
 * Several tests pass a function items of the very array it changes, so the old values must survive
 * reallocation and shifting.
 */
#include "foundation/containers/ArrayGrowth.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/containers/StandIns_test.h"

namespace {

// A raw array as records keep them: buffer, count, capacity.
template <class T>
struct Raw {
  // Owned by this struct but replaced by the functions under test, which get all three fields and
  // may reallocate. Some calls update the pointer in place; others return the buffer, and the test
  // stores it back.
  T* items = nullptr;
  int count = 0;
  int capacity = 0;

  Raw() = default;
  // room reserves spare slots beyond the listed items: five items with room 6 leave one free slot,
  // while the default 0 gives an exactly full buffer, so the next append has to grow. An empty
  // list without room allocates nothing.
  Raw(std::initializer_list<T> init, int room = 0) {
    const int n = static_cast<int>(init.size());
    capacity = room > n ? room : n;
    if (capacity > 0) items = static_cast<T*>(std::malloc(sizeof(T) * capacity));
    for (const T& v : init) items[count++] = v;
  }
  // A copy would hold the same pointer and the buffer would be freed twice.
  Raw(const Raw&) = delete;
  ~Raw() {
    // Also releases buffers that the growth functions allocated, so those have to come from the
    // same malloc family. Capacity 0 means that no buffer is held.
    if (capacity > 0) std::free(items);
  }
  // Copies the counted items, leaving out spare capacity, whose slots may be uninitialised.
  std::vector<T> Vec() const { return std::vector<T>(items, items + count); }
};

using V = std::vector<int>;

TEST(ArrayGrowth, SingleAppendsGrowByStepNotByDoubling) {
  Raw<int> a;
  // The first append takes the capacity from 0 to 8 and the other seven fit. Each call returns the
  // index of its new item.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(AddEmptyItemToArray(a.items, a.count, a.capacity, 8), i);
  EXPECT_EQ(a.capacity, 8);
  // The ninth item meets a full buffer, so one more step of 8 gives 16.
  EXPECT_EQ(AddItemToArray(a.items, a.count, a.capacity, 42, 8), 8);
  EXPECT_EQ(a.capacity, 16);
  EXPECT_EQ(a.items[8], 42);
  a.items = addItemRefToArray(a.items, a.count, a.capacity, 43, 8);
  EXPECT_EQ(a.count, 10);
  EXPECT_EQ(a.items[9], 43);
}

TEST(ArrayGrowth, BlockAppendsGrowExactlyOrByTheAmount) {
  const int src[3] = {7, 8, 9};
  {
    Raw<int> a({0, 1, 2, 3, 4}, 6);
    // Five items plus three need 8 slots and the buffer has 6. The new capacity is exactly 8; the
    // trailing 99 does not enlarge it.
    AddArrayToArray(a.items, a.count, a.capacity, src, 3, 99);
    EXPECT_EQ(a.capacity, 8);
    EXPECT_EQ(a.Vec(), (V{0, 1, 2, 3, 4, 7, 8, 9}));
  }
  {
    Raw<int> a;
    // An empty block on an empty array must not allocate, so the pointer stays null.
    AddArrayToArray(a.items, a.count, a.capacity, src, 0, 0);
    EXPECT_EQ(a.items, nullptr);
    EXPECT_EQ(a.capacity, 0);
  }
  {
    Raw<int> a({0, 1, 2, 3, 4}, 6);
    // Appends the value 5 three times. Growth adds the amount to the old capacity, 6 + 3 = 9,
    // although 8 slots would hold the items.
    a.items = AddArrayItemToArray(a.items, a.count, a.capacity, 5, 3);
    EXPECT_EQ(a.capacity, 9);
    EXPECT_EQ(a.Vec(), (V{0, 1, 2, 3, 4, 5, 5, 5}));
  }
  {
    Raw<int> a({0}, 1);
    a.items = addArrayToArray(a.items, a.count, a.capacity, src, 3, 0);
    EXPECT_EQ(a.capacity, 4);
    // Reads the source from its last item to its first, so 7, 8, 9 arrives as 9, 8, 7.
    a.items = AddArrayToArrayRev(a.items, a.count, a.capacity, src, 3, 0);
    EXPECT_EQ(a.capacity, 7);
    EXPECT_EQ(a.Vec(), (V{0, 7, 8, 9, 9, 8, 7}));
  }
}

TEST(ArrayGrowth, StepAppendsAndSetArray) {
  Raw<int> a;
  // The arguments are first value, increment and number of values: 3, then 3 - 2 = 1, and so on
  // for four items.
  a.items = AddArrayStepToArray(a.items, a.count, a.capacity, 3, -2, 4);
  EXPECT_EQ(a.Vec(), (V{3, 1, -1, -3}));
  Raw<double> d;
  d.items = AddArrayStepToArray(d.items, d.count, d.capacity, 0.5, 0.1, 3);
  ASSERT_EQ(d.count, 3);
  EXPECT_DOUBLE_EQ(d.items[2], 0.5 + 2 * 0.1);

  Raw<int> s({1, 2}, 2);
  // Replaces the contents instead of appending: five copies of 4, with the capacity raised from 2
  // to exactly 5.
  s.items = setArray(s.items, s.count, s.capacity, 4, 5);
  EXPECT_EQ(s.capacity, 5);
  EXPECT_EQ(s.Vec(), (V{4, 4, 4, 4, 4}));
  // A smaller count lowers count but keeps the buffer, so the capacity remains 5.
  s.items = setArray(s.items, s.count, s.capacity, 6, 2);
  EXPECT_EQ(s.capacity, 5);
  EXPECT_EQ(s.Vec(), (V{6, 6}));
}

// Appending an item of the array to the array itself once meant reading it
// from the buffer that the growth had just released.
TEST(ArrayGrowth, ItemOfTheArrayStaysReadableAcrossGrowth) {
  Raw<int> a({10, 11, 12}, 3);
  // The array is full and the argument refers to its own first item, so the value has to outlive
  // the old buffer.
  AddItemToArray(a.items, a.count, a.capacity, a.items[0], 1);
  EXPECT_EQ(a.Vec(), (V{10, 11, 12, 10}));
  // Full again at 4 of 4, and here the shift matters too: once the items have moved up by one,
  // slot 3 holds 12 instead of the wanted 10.
  a.items = InsertItemToArray(a.items, a.count, a.capacity, 0, a.items[3], 1);
  EXPECT_EQ(a.Vec(), (V{10, 10, 11, 12, 10}));
  a.items = AddArrayItemToArray(a.items, a.count, a.capacity, a.items[2], 2);
  EXPECT_EQ(a.Vec(), (V{10, 10, 11, 12, 10, 11, 11}));
  // Every slot is overwritten, including slot 3, where the value 12 comes from. The last of the 20
  // items shows that the value was kept throughout.
  a.items = setArray(a.items, a.count, a.capacity, a.items[3], 20);
  EXPECT_EQ(a.count, 20);
  EXPECT_EQ(a.items[19], 12);
}

TEST(ArrayGrowth, BlockOfTheArrayStaysReadableAcrossGrowth) {
  Raw<int> a({1, 2, 3}, 3);
  // a.count is both the count being raised and the block length, so the length has to be the 3
  // from before the append.
  AddArrayToArray(a.items, a.count, a.capacity, a.items, a.count, 0);
  EXPECT_EQ(a.Vec(), (V{1, 2, 3, 1, 2, 3}));
  a.items = AddArrayToArrayRev(a.items, a.count, a.capacity, a.items, 3, 0);
  EXPECT_EQ(a.Vec(), (V{1, 2, 3, 1, 2, 3, 3, 2, 1}));
  Raw<int> b({1, 2, 3, 4}, 4);
  // The source, items 3 and 4, lies in the tail that moves up by two to open the gap. The inserted
  // pair must still be 3, 4 and not what the shift left there.
  b.items = InsertArrayToArray(b.items, b.count, b.capacity, 1, b.items + 2, 2);
  EXPECT_EQ(b.Vec(), (V{1, 3, 4, 2, 3, 4}));
}

TEST(ArrayGrowth, InsertAndDelete) {
  Raw<int> a({1, 2, 3}, 3);
  a.items = InsertItemToArray(a.items, a.count, a.capacity, 1, 9, 4);
  EXPECT_EQ(a.capacity, 7);
  EXPECT_EQ(a.Vec(), (V{1, 9, 2, 3}));
  // An index equal to count is valid and appends.
  a.items = InsertItemToArray(a.items, a.count, a.capacity, 4, 8, 4);
  EXPECT_EQ(a.Vec(), (V{1, 9, 2, 3, 8}));
  const int src[2] = {5, 6};
  // Five items plus two fill the capacity of 7 exactly, so nothing is reallocated; the next insert
  // needs 9 and gets exactly 9.
  a.items = InsertArrayToArray(a.items, a.count, a.capacity, 0, src, 2);
  EXPECT_EQ(a.capacity, 7);
  EXPECT_EQ(a.Vec(), (V{5, 6, 1, 9, 2, 3, 8}));
  a.items = InsertArrayToArray(a.items, a.count, a.capacity, 3, src, 2);
  EXPECT_EQ(a.capacity, 9);
  EXPECT_EQ(a.Vec(), (V{5, 6, 1, 5, 6, 9, 2, 3, 8}));
  DeleteItemInArray(a.items, a.count, 0);
  // count is read after the first deletion, so this removes the 8 now at index 7. Deleting never
  // gives memory back.
  DeleteItemInArray(a.items, a.count, a.count - 1);
  EXPECT_EQ(a.Vec(), (V{6, 1, 5, 6, 9, 2, 3}));
  EXPECT_EQ(a.capacity, 9);
}

// A full array handed a step below 1 still makes room for the item.
TEST(ArrayGrowth, NonPositiveStepOnFullArrayGrowsByOne) {
  Raw<int> a({1, 2}, 2);
  // The arguments after the capacity are index 0, value 0 and step 0.
  a.items = InsertItemToArray(a.items, a.count, a.capacity, 0, 0, 0);
  EXPECT_EQ(a.capacity, 3);
  AddItemToArray(a.items, a.count, a.capacity, 3, -5);
  EXPECT_EQ(a.capacity, 4);
  EXPECT_EQ(a.Vec(), (V{0, 1, 2, 3}));
}

// Both ends are inclusive. With first greater than last the interval runs over the end of the
// array: 8..1 removes items 8, 9, 0 and 1, leaving 2 to 7 in order.
TEST(ArrayGrowth, DeleteArrayIntervalOnLoop) {
  struct Case {
    int first, last;
    V want;
  } cases[] = {
      {2, 4, {0, 1, 5, 6, 7, 8, 9}},
      {8, 1, {2, 3, 4, 5, 6, 7}},
      {0, 9, {}},
      {7, 9, {0, 1, 2, 3, 4, 5, 6}},
      {9, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
      {5, 5, {0, 1, 2, 3, 4, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    Raw<int> a({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    DeleteArrayInterval(a.items, a.count, c.first, c.last);
    EXPECT_EQ(a.Vec(), c.want);
  }
}

// Adjacent repeats collapse to one item, then a last item equal to the first is dropped, as on a
// closed loop: 5 5 7 7 7 5 becomes 5 7 5, then 5 7. Repeats that are not adjacent stay, and a
// single remaining item is not dropped for equalling itself.
TEST(ArrayGrowth, ShrinkArrayDropsRepeatsAndTheClosingItem) {
  struct Case {
    V in, want;
  } cases[] = {
      {{5, 5, 7, 7, 7, 5}, {5, 7}},
      {{4, 4}, {4}},
      {{3}, {3}},
      {{1, 2, 1, 2}, {1, 2, 1, 2}},
      {{1, 2, 3, 1}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    Raw<int> a;
    for (int v : c.in) AddItemToArray(a.items, a.count, a.capacity, v, 4);
    ShrinkArray(a.items, a.count);
    EXPECT_EQ(a.Vec(), c.want);
  }
}

TEST(ArrayGrowth, ShrinkArrayUnifySumsRunsAndTheClosingRun) {
  // The two leading records merge to {3, 2}. The closing {3, 2} has the same key as the first
  // record, so its 2 is added there, giving {3, 4}.
  Raw<TIncid> a({{3, 1}, {3, 1}, {8, 1}, {3, 2}});
  ShrinkArrayUnifyFnc(a.items, a.count);
  EXPECT_EQ(a.Vec(), (std::vector<TIncid>{{3, 4}, {8, 1}}));
  Raw<TIncid> b({{1, 1}, {2, 1}, {2, 5}, {4, 1}});
  ShrinkArrayUnifyFnc(b.items, b.count);
  EXPECT_EQ(b.Vec(), (std::vector<TIncid>{{1, 1}, {2, 6}, {4, 1}}));
  // A lone record is both first and last and must not be added to itself.
  Raw<TIncid> c({{6, 2}});
  ShrinkArrayUnifyFnc(c.items, c.count);
  EXPECT_EQ(c.Vec(), (std::vector<TIncid>{{6, 2}}));
}

// Both ends are inclusive; 6..1 wraps to items 6, 7, 0 and 1. A last index of -1 means up to the
// end, so 6..-1 gives 16 and 17.
TEST(ArrayGrowth, IntervalFromLoop) {
  const int src[8] = {10, 11, 12, 13, 14, 15, 16, 17};
  int srcCount = 8;
  struct Case {
    int first, last;
    V want;
  } cases[] = {{6, 1, {16, 17, 10, 11}}, {6, -1, {16, 17}}, {2, 4, {12, 13, 14}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    Raw<int> a;
    a.items = getIntervalFromArray(a.items, a.count, a.capacity, src, srcCount, c.first, c.last);
    EXPECT_EQ(a.Vec(), c.want);
    EXPECT_EQ(a.capacity, 8);  // one growth of srcCount slots
    DynamicArray<int> s;
    for (int v : src) s.Add(v, 8);
    DynamicArray<int> d;
    AddArrayFromLoop(d, s, c.first, c.last);
    EXPECT_EQ(std::vector<int>(d.begin(), d.end()), c.want);
    // Unlike getIntervalFromArray, this function reserves exactly the number of items taken.
    EXPECT_EQ(d.capacity, static_cast<int>(c.want.size()));
  }
}

TEST(ArrayGrowth, LoopOfTheArrayItselfAppendsBothRuns) {
  DynamicArray<int> a;
  for (int v : {0, 1, 2, 3}) a.Add(v, 4);
  // The array is full at 4 of 4, so adding items 3 and 0 reallocates the buffer that is also the
  // source. The second run must still be found after that.
  AddArrayFromLoop(a, a, 3, 0);
  EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (V{0, 1, 2, 3, 3, 0}));
}

TEST(ArrayGrowth, UniformValuesEndExactlyOnTheLast) {
  DynamicArray<double> src;
  src.Add(0.0, 2);
  src.Add(1.0, 2);
  DynamicArray<double> d;
  // Three values are placed between neighbouring source items, so the step is 1 / (3 + 1) = 0.25.
  // Quarters are exact in binary, which permits comparison with ==.
  AddArrayUniform(d, src, 3);
  EXPECT_EQ(std::vector<double>(d.begin(), d.end()), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));

  DynamicArray<double> odd;
  odd.Add(0.1, 2);
  odd.Add(0.7, 2);
  DynamicArray<double> e;
  AddArrayUniform(e, odd, 1);
  ASSERT_EQ(e.count, 3);
  // Compared exactly on purpose: the last value has to be the source item itself, since a value
  // computed by stepping from 0.1 could differ by rounding.
  EXPECT_EQ(e[2], 0.7);

  DynamicArray<double> one, empty, f;
  one.Add(2.0, 1);
  AddArrayUniform(f, one, 0);
  EXPECT_EQ(std::vector<double>(f.begin(), f.end()), (std::vector<double>{2.0}));
  // An empty source appends nothing, so f keeps the single item from the call before.
  AddArrayUniform(f, empty, 3);
  EXPECT_EQ(f.count, 1);
}

TEST(ArrayGrowth, AddItemsToArrayMakesRoomForFourOnce) {
  DynamicArray<int> a;
  a.Add(1, 3);
  a.Add(2, 3);
  // Two items plus four need 6 slots and the capacity is 3. It grows once by four to 7.
  AddItemsToArray(a, 3, 4, 5, 6);
  EXPECT_EQ(a.capacity, 7);
  EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (V{1, 2, 3, 4, 5, 6}));
  // Six items plus four exceed the capacity of 7, so the buffer is replaced while the arguments
  // may still refer to items in it.
  AddItemsToArray(a, a[0], a[1], a[0], a[1]);
  EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (V{1, 2, 3, 4, 5, 6, 1, 2, 1, 2}));
}

TEST(ArrayGrowth, ValuesConvertToTheItemType) {
  Raw<double> d;
  // An int is passed to a double array. The item type has to come from the array alone, or
  // template deduction would conflict.
  AddItemToArray(d.items, d.count, d.capacity, 1, 2);
  d.items = AddArrayStepToArray(d.items, d.count, d.capacity, 2, 1, 2);
  d.items = InsertItemToArray(d.items, d.count, d.capacity, 0, 0, 2);
  EXPECT_EQ(d.Vec(), (std::vector<double>{0, 1, 2, 3}));
  DynamicArray<double> a;
  AddItemsToArray(a, 1, 2, 3, 4.5);
  EXPECT_EQ(a[3], 4.5);
}

TEST(ArrayGrowth, EnlargeArrayIntrMemEstimatesRoom) {
  DynamicArray<int> a(10);
  // Gives 12 slots for 10 items, so the 2 wanted items just fit and the call returns false without
  // allocating.
  a.ReAllocMem(12);
  EXPECT_FALSE(EnlargeArrayIntrMem(a, 1, 2, 2, 10));
  EXPECT_EQ(a.capacity, 12);

  DynamicArray<int> b(10);
  // The need is 10 + 4 = 14. Index 1 of 10 means 2 elements are counted and 8 remain, with 14 / 2
  // = 7 items each so far. The mean of 2 and 7 weighted by 0.8, plus 7 weighted by 0.2, is 5 per
  // remaining element: 14 + 5 * 8 = 54. Only room is reserved, so count stays 10.
  EXPECT_TRUE(EnlargeArrayIntrMem(b, 1, 4, 2, 10));
  EXPECT_EQ(b.capacity, 54);  // 14 + ceil(((2 + 7) * 0.5 * 0.8 + 0.2 * 7) * 8)
  EXPECT_EQ(b.count, 10);

  // Last element: nothing remains, so the target is exactly the need.
  DynamicArray<int> c(3);
  EXPECT_TRUE(EnlargeArrayIntrMem(c, 9, 2, 1, 10));
  EXPECT_EQ(c.capacity, 5);

  // An empty array gets its first buffer from the estimate.
  DynamicArray<int> d;
  EXPECT_TRUE(EnlargeArrayIntrMem(d, 0, 3, 1, 4));
  EXPECT_EQ(d.capacity, 3 + 7);  // ceil(((1 + 3) * 0.5 * 0.75 + 0.25 * 3) * 3) = ceil(6.75)
  EXPECT_EQ(d.count, 0);

  // A degenerate sequence length estimates nothing instead of dividing by 0.
  DynamicArray<int> e;
  EXPECT_TRUE(EnlargeArrayIntrMem(e, 0, 2, 1, 0));
  EXPECT_EQ(e.capacity, 2);
}

TEST(ArrayGrowth, EnlargeArrayToAnIndex) {
  DynamicArray<int> a;
  // Index 4 must become valid, so count is 5. The capacity is index plus step, 4 + 10 = 14.
  EnlargeArray(a, 4, 10);
  EXPECT_EQ(a.count, 5);
  EXPECT_EQ(a.capacity, 14);
  DynamicArray<int> b(5);
  // Index 2 already exists, so neither count nor capacity changes.
  EnlargeArray(b, 2, 10);
  EXPECT_EQ(b.count, 5);
  EXPECT_EQ(b.capacity, 5);
  DynamicArray<int> c;
  EnlargeArray(c, -1, 10);
  EXPECT_EQ(c.count, 0);
  EXPECT_EQ(c.items, nullptr);
  DynamicArray<int> d;
  EnlargeArray(d, 3, 0);  // never less than index + 1
  EXPECT_EQ(d.count, 4);
  EXPECT_EQ(d.capacity, 4);

  ObjectArray<TOSeg> o;
  EnlargeArray(o, 2, 1);
  ASSERT_EQ(o.count, 3);
  EXPECT_EQ(o.capacity, 3);
  for (const TOSeg& s : o) EXPECT_EQ(s.index, -1);  // default-constructed
}

TEST(ArrayGrowth, ShrinkArrayNotActiveKeepsOrder) {
  DynamicArray<TBubble> a;
  // The second field takes the count before the append, so t0 records each item's original
  // position and later shows which items survived. Axis -1 marks an inactive item; axis 0 is
  // active.
  for (int axis : {2, -1, 6, -1, 0}) a.Add(TBubble{axis, static_cast<double>(a.count)}, 8);
  EXPECT_TRUE(ShrinkArrayNotActive(a));
  ASSERT_EQ(a.count, 3);
  EXPECT_EQ(a.capacity, 8);
  EXPECT_EQ(a[0].t0, 0);
  EXPECT_EQ(a[1].t0, 2);
  EXPECT_EQ(a[2].t0, 4);
  // The result tells whether anything was removed, so a second pass returns false.
  EXPECT_FALSE(ShrinkArrayNotActive(a));
  EXPECT_EQ(a.count, 3);
}

TEST(ArrayGrowth, ReplaceFastEmptyTakesTheOldRecordsPlaceInItsChain) {
  ObjectArray<TOSeg> a;
  // The replacements below append one record each, and all three fit in the capacity of 6.
  for (int i = 0; i < 3; ++i) a.AddEmptyM(6);  // room for three more
  // Chain 0 -> 1 -> 2.
  a[0] = {0, -1, 1, 0};
  a[1] = {1, 0, 2, 0};
  a[2] = {2, 1, -1, 0};

  // Returns the index of the appended record, which takes over links 0 and 2. The chain then reads
  // 0 -> 3 -> 2, while record 1 still points into it but is no longer reached.
  EXPECT_EQ(ReplaceFastEmptyFnc(a, 1), 3);
  EXPECT_EQ(a.count, 4);
  EXPECT_EQ(a.capacity, 6);
  EXPECT_EQ(a[3].index, 3);
  EXPECT_EQ(a[3].prev, 0);
  EXPECT_EQ(a[3].next, 2);
  EXPECT_EQ(a[3].type, -1);  // default-constructed
  EXPECT_EQ(a[0].next, 3);
  EXPECT_EQ(a[2].prev, 3);
  EXPECT_EQ(a[1].prev, 0);  // the old record's links stay
  EXPECT_EQ(a[1].next, 2);

  // Chain ends: only the existing neighbour is relinked.
  EXPECT_EQ(ReplaceFastEmptyFnc(a, 0), 4);
  EXPECT_EQ(a[4].prev, -1);
  // Record 0 was relinked to 3 by the first replacement, so its successor is now 3, not 1.
  EXPECT_EQ(a[4].next, 3);
  EXPECT_EQ(a[3].prev, 4);

  // A ring of one becomes a new ring of one.
  TOSeg lone{2, 2, 2, 0};
  a[2] = lone;
  EXPECT_EQ(ReplaceFastEmptyFnc(a, 2), 5);
  // The links must name the new record. Copying them unchanged would leave it pointing at the old
  // record 2.
  EXPECT_EQ(a[5].prev, 5);
  EXPECT_EQ(a[5].next, 5);
  EXPECT_EQ(a[2].prev, 2);
}

// A negative start is moved to 0 with the length kept, so -2 with 2 gives items 0 and 1. A start
// past the end or a length of 0 or less empties the array, and the buffer is kept in each case.
TEST(ArrayGrowth, CropIntervalArrayKeepsOneRun) {
  struct Case {
    int start, n;
    std::vector<double> want;
  };
  const Case cases[] = {
      {2, 3, {2, 3, 4}},
      {0, 6, {0, 1, 2, 3, 4, 5}},
      {5, 1, {5}},
      {1, 0, {}},
      {4, 5, {4, 5}},  // cut at the last item
      {-2, 2, {0, 1}},
      {9, 2, {}},
      {1, -3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << ", " << c.n);
    DynamicArray<double> a;
    for (int i = 0; i < 6; ++i) a.Add(i, 6);
    CropIntervalArray(a, c.start, c.n);
    EXPECT_EQ(std::vector<double>(a.begin(), a.end()), c.want);
    EXPECT_EQ(a.capacity, 6);
  }
  DynamicArray<double> none;
  CropIntervalArray(none, 0, 0);
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.items, nullptr);
}

}  // namespace
