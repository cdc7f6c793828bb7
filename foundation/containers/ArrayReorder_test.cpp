/*
 * Checks in-place rotation, reversal and shuffling against literal results and against independent
 * calculations of the same rule. Rotation is run on raw buffers, owning arrays and views of runs
 * and grid lines, since its template needs nothing from its argument but indexing. The shuffle
 * tests share one global random state, so their fixture saves it before each test and puts it back
 * afterwards.
 */
#include "foundation/containers/ArrayReorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/containers/ArrayViews.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/containers/ObjectGrid.h"
#include "foundation/containers/StaticArray.h"
#include "foundation/containers/StandIns_test.h"
#include "foundation/math/Rand.h"

namespace {

TEST(ArrayReorder, ShiftTable) {
  struct Case {
    const char* items;
    int shift;
    const char* want;
  };
  // Shifts of a full turn or more reduce modulo the length: 7 on five items acts as 2, and -7 as
  // -2. The six- and eight-letter rows have a shift sharing a factor with the length, so the
  // rotation needs several cycles: "abcdef" by 2 gives s = 4, gcd(6, 4) = 2, hence two cycles of
  // three copies.
  const Case cases[] = {
      {"abcde", 2, "deabc"},   {"abcde", -1, "bcdea"}, {"abcde", 7, "deabc"},  {"abcde", 5, "abcde"},
      {"abcde", -10, "abcde"}, {"abcde", -7, "cdeab"}, {"abcde", 0, "abcde"},  {"abcdef", 2, "efabcd"},
      {"abcdef", 3, "defabc"}, {"abcdef", -4, "efabcd"}, {"abcdefgh", 6, "cdefghab"}, {"a", 3, "a"},
      {"ab", 1, "ba"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.items << " by " << c.shift);
    std::string s = c.items;
    char* items = s.data();
    ArrayShiftFnc(items, static_cast<int>(s.size()), c.shift);
    EXPECT_EQ(s, c.want);
  }
}

TEST(ArrayReorder, ShiftMovesEveryItemToKPlusShift) {
  // Every n and shift against the definition new[(k + shift) mod n] = old[k].
  for (int n = 1; n <= 12; ++n) {
    // Two full turns each way include 0 and the multiples of n, which must leave the items in
    // place.
    for (int shift = -2 * n; shift <= 2 * n; ++shift) {
      DynamicArray<int> a;
      for (int k = 0; k < n; ++k) a.Add(k, n);
      ArrayShiftFnc(a, n, shift);
      for (int k = 0; k < n; ++k) {
        // The remainder of a negative number is negative or zero in C++, so n is added and the
        // remainder taken again to get an index in 0..n-1.
        const int to = ((k + shift) % n + n) % n;
        ASSERT_EQ(a[to], k) << "n " << n << " shift " << shift;
      }
    }
  }
}

TEST(ArrayReorder, ShiftOnlyTheFirstNItems) {
  std::string s = "abcdeXY";
  char* items = s.data();
  // The length passed is shorter than the string, so the rotation wraps at item 4 and X and Y stay
  // put.
  ArrayShiftFnc(items, 5, 2);
  EXPECT_EQ(s, "deabcXY");
}

TEST(ArrayReorder, ShiftByOne) {
  std::string s = "abc";
  ArrayShiftFnc(s.data(), 3);
  EXPECT_EQ(s, "cab");
  std::string one = "a";
  ArrayShiftFnc(one.data(), 1);
  EXPECT_EQ(one, "a");
}

TEST(ArrayReorder, ShiftKeepsTheTypeMarkersOfObjectItems) {
  ObjectArray<TCtrlPnt> a;
  for (int i = 0; i < 4; ++i) *a.AddEmptyM(4) = TCtrlPnt(i, TVec3{double(i), 0, 0});
  // Gives every slot its own marker after filling. Had the rotation copied whole objects bytewise,
  // the markers would travel with the items and slot 0 would end up with 103.
  for (auto& c : a) c.marker = 100 + c.pnt;  // position-bound markers
  ArrayShiftFnc(a, a.count, 1);
  const int want[] = {3, 0, 1, 2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(a[i].pnt, want[i]);
    EXPECT_EQ(a[i].pos.x, want[i]);
    EXPECT_EQ(a[i].marker, 100 + i);  // assignment moved the values only
  }
}

TEST(ArrayReorder, ShiftAStaticArray) {
  StaticArray<int, 4, 4> q;
  for (int i = 0; i < 4; ++i) q[i] = 10 + i;
  ArrayShiftFnc(q, q.count, -1);
  EXPECT_EQ(std::vector<int>(q.begin(), q.end()), (std::vector<int>{11, 12, 13, 10}));
}

TEST(ArrayReorder, ShiftARunOfAnArray) {
  DynamicArray<int> a;
  for (int i = 0; i < 8; ++i) a.Add(i, 8);
  int first = 2;
  IntrArrM<int, DynamicArray<int>> run(first, a);
  // Index 0 of the view is item 2 of the array, so 2, 3, 4, 5 becomes 5, 2, 3, 4 and the items
  // around the run are untouched.
  ArrayShiftFnc(run, 4, 1);  // items 2..5
  EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{0, 1, 5, 2, 3, 4, 6, 7}));
  first = 4;  // the view follows the caller's start
  // The view refers to the variable first instead of keeping a copy, so it now begins at item 4,
  // which holds 3 after the rotation.
  EXPECT_EQ(run[0], 3);
}

TEST(ArrayReorder, ShiftGridLines) {
  ObjectGrid<int> g;
  ReAllocObjGridU(g.rows, g.nU, g.nV, g.capU, g.capV, 3);
  ReAllocObjGridV(g.rows, g.nU, g.nV, g.capU, g.capV, 4);
  for (int u = 0; u < 3; ++u) {
    // The value encodes its place, with u in the tens and v in the units, so a moved item shows
    // where it came from.
    for (int v = 0; v < 4; ++v) g(u, v) = 10 * u + v;
  }
  // The U line at v = 1 (items (0,1), (1,1), (2,1)).
  GridMArrayU<int, ObjectGrid<int>> col(g, 1);
  EXPECT_EQ(col.Count(), 3);
  ArrayShiftFnc(col, col.Count(), 1);
  // The line held 1, 11, 21; shifting by one brings the last, 21, to the front.
  EXPECT_EQ(g(0, 1), 21);
  EXPECT_EQ(g(1, 1), 1);
  EXPECT_EQ(g(2, 1), 11);
  EXPECT_EQ(g(0, 0), 0);  // other lines untouched

  // The V line at u = 2, passed as a temporary.
  ArrayShiftFnc(GridMArrayV<int, ObjectGrid<int>>(g, 2), 4, -1);
  // The earlier shift had put 11 at (2,1), so this line was 20, 11, 22, 23. Shifting by -1 gives
  // 11, 22, 23, 20.
  EXPECT_EQ(g(2, 0), 11);
  EXPECT_EQ(g(2, 1), 22);
  EXPECT_EQ(g(2, 3), 20);
  const GridMArrayV<int, ObjectGrid<int>> row(g, 0);
  EXPECT_EQ(row.Count(), 4);
}

TEST(ArrayReorder, ReverseArray) {
  std::string odd = "abcde";
  ReverseArray(odd.data(), 5);
  EXPECT_EQ(odd, "edcba");
  std::string even = "abcd";
  ReverseArray(even.data(), 4);
  EXPECT_EQ(even, "dcba");
  std::string one = "a";
  ReverseArray(one.data(), 1);
  // With n = 0 the upper index starts at -1, so the loop never runs and no item is read.
  ReverseArray(one.data(), 0);
  EXPECT_EQ(one, "a");
}

// A curve piece that records its turns.
struct Piece {
  int id;
  int turns = 0;
  // A log shared by the pieces and not owned. It has no default, so it must be set before
  // Reverse() is called.
  std::vector<int>* order;
  // It need not be virtual here, because the template just calls a member of this name through the
  // pointer.
  void Reverse() {
    ++turns;
    order->push_back(id);
  }
};

TEST(ArrayReorder, ReverseArrayRecurTurnsEveryPieceOnceInTheNewOrder) {
  std::vector<int> order;
  Piece a{1, 0, &order}, b{2, 0, &order}, c{3, 0, &order};
  Piece* chain[] = {&a, &b, &c};
  ReverseArrayRecur(chain, 3);
  EXPECT_EQ(chain[0], &c);
  EXPECT_EQ(chain[2], &a);
  // The pointers are swapped before any piece is turned, so the log starts with piece 3. Turning
  // first would have logged 1, 2, 3.
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(b.turns, 1);

  Piece* single[] = {&a};
  // A single piece has nothing to swap but still has to be turned.
  ReverseArrayRecur(single, 1);
  EXPECT_EQ(a.turns, 2);

  // The empty slot takes part in the swap and moves to the front; it is skipped only when the
  // pieces are turned.
  Piece* withGap[] = {&a, nullptr};
  ReverseArrayRecur(withGap, 2);
  EXPECT_EQ(withGap[1], &a);
  EXPECT_EQ(a.turns, 3);
}

class RandomizeArrayTest : public ::testing::Test {
 protected:
  // The state is global, so without saving and restoring it the seeds set here would change the
  // draws of tests run later in the same process.
  void SetUp() override { saved = Rand::m_lcr_value; }
  void TearDown() override { Rand::m_lcr_value = saved; }
  std::uint64_t saved = 0;
};

// Repeats the generator's multiplier and increment, so the expected states are computed without
// calling Rand.
constexpr std::uint64_t kMul = 0x5851F42D4C957F2DULL;
constexpr std::uint64_t kInc = 0x14057B7EF767814FULL;

TEST_F(RandomizeArrayTest, ShortArraysDrawNothing) {
  Rand::m_lcr_value = 77;
  int items[1] = {5};
  RandomizeArray(items, 1);
  RandomizeArray(items, 0);
  EXPECT_EQ(Rand::m_lcr_value, 77u);
  EXPECT_EQ(items[0], 5);
}

TEST_F(RandomizeArrayTest, TwoItemsSwapExactlyWhenTheHighBitsAreEven) {
  for (std::uint64_t seed : {0ULL, 1ULL, 2ULL, 12345ULL, 0xDEADBEEFULL}) {
    Rand::m_lcr_value = seed;
    int items[2] = {1, 2};
    RandomizeArray(items, 2);
    // One draw for two items. Unsigned arithmetic wraps modulo 2^64, and the swap is decided by
    // the advanced state, not by the seed.
    const std::uint64_t state = seed * kMul + kInc;
    EXPECT_EQ(Rand::m_lcr_value, state);
    // An even value picks index 0, so the items trade places. An odd one picks index 1, and the
    // last item is swapped with itself.
    const bool even = (static_cast<std::uint32_t>(state >> 32) % 2u) == 0u;
    EXPECT_EQ(items[0], even ? 2 : 1) << "seed " << seed;
  }
}

TEST_F(RandomizeArrayTest, FollowsTheSharedStateAndKeepsEveryItem) {
  Rand::m_lcr_value = 42;
  int items[6] = {0, 1, 2, 3, 4, 5};
  RandomizeArray(items, 6);

  // The same permutation by hand, and five draws.
  std::uint64_t state = 42;
  int want[6] = {0, 1, 2, 3, 4, 5};
  // The modulus shrinks from 6 to 2, so item m-1 is final after its round. The order of the draws
  // matters: a loop running upwards would use the same states but give another permutation.
  for (int m = 6; m >= 2; --m) {
    state = state * kMul + kInc;
    const int j = static_cast<int>(static_cast<std::uint32_t>(state >> 32) % static_cast<std::uint32_t>(m));
    std::swap(want[m - 1], want[j]);
  }
  EXPECT_EQ(Rand::m_lcr_value, state);
  EXPECT_EQ(std::vector<int>(items, items + 6), std::vector<int>(want, want + 6));

  // Sorting a copy shows independently of the random sequence that no item was lost or doubled.
  std::vector<int> sorted(items, items + 6);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
