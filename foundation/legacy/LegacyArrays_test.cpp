/*
 * Runs the array helpers on small inputs with results worked out by hand, including the edges:
 * empty arrays, indexes at or past the end, repeated values and ties. Arrays that a helper may
 * free or resize live on the heap, while those edited in place are mostly plain locals. Each
 * growing call is assigned back to its pointer, and the test frees the final buffer.
 */
#include "foundation/legacy/LegacyArrays.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "foundation/sorting/SortArray.h"

namespace {

using V3 = Vec3<double>;

// Copies the items into a vector so that one comparison covers the whole sequence and a failure
// prints it. The array must hold at least n items.
std::vector<int> Ints(const int* items, int n) { return std::vector<int>(items, items + n); }

// Makes an identifier out of a number. The helpers only store, move and compare identifiers, so it
// need not point at anything.
st_GCoreVertex* Id(std::uintptr_t v) { return reinterpret_cast<st_GCoreVertex*>(v); }

// The insert helpers free the array they are given, so it has to come from the heap. An empty list
// still asks for one item, which avoids a request of zero bytes.
int* Malloced(std::initializer_list<int> values) {
  auto* items = static_cast<int*>(std::malloc(sizeof(int) * (values.size() ? values.size() : 1)));
  int i = 0;
  for (int v : values) items[i++] = v;
  return items;
}

TEST(LegacyArrays, Create) {
  int* a = createArray123INT(4);
  EXPECT_EQ(Ints(a, 4), (std::vector<int>{0, 1, 2, 3}));
  std::free(a);
  int* b = createArrayX23INT(7, 3);
  EXPECT_EQ(Ints(b, 3), (std::vector<int>{7, 8, 9}));
  std::free(b);
  EXPECT_EQ(createArray123INT(0), nullptr);
  EXPECT_EQ(createArrayX23INT(1, -2), nullptr);

  st_GCoreVertex* ids[] = {Id(0x30), Id(0x10), Id(0x20)};
  // Three ids in a table of five: entries 0 to 2 are filled in input order, not sorted by id.
  PNTPNTID* table = createArray123PNTPNTID(ids, 3, 5);
  EXPECT_EQ(table[1].index, 1);
  EXPECT_EQ(table[1].id, Id(0x10));
  table[3] = PNTPNTID{3, Id(0x40)};  // room left for the caller
  table[4] = PNTPNTID{4, Id(0x05)};
  std::free(table);
}

TEST(LegacyArrays, AppendOneAtATime) {
  int* items = reinterpret_cast<int*>(static_cast<std::uintptr_t>(0xBAD));  // unset: never read at count 0
  int count = 0;
  for (int v : {4, 5, 6}) items = additempint(items, &count, v);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Ints(items, count), (std::vector<int>{4, 5, 6}));
  std::free(items);

  double* d = nullptr;
  int nd = 0;
  d = additempdouble(d, &nd, 1.5);
  d = additempdouble(d, &nd, 2.5);
  EXPECT_EQ(nd, 2);
  EXPECT_EQ(d[1], 2.5);
  std::free(d);

  st_GCoreVertex** pts = nullptr;
  pts = additempLWPntID(pts, 0, Id(0x10));
  // The count goes by value here, so the test itself passes 0 and then 1.
  pts = additempLWPntID(pts, 1, Id(0x20));
  EXPECT_EQ(pts[0], Id(0x10));
  EXPECT_EQ(pts[1], Id(0x20));
  std::free(pts);

  st_GCorePolygon** pols = additempLWPolID(nullptr, 0, reinterpret_cast<st_GCorePolygon*>(0x99));
  EXPECT_EQ(pols[0], reinterpret_cast<st_GCorePolygon*>(0x99));
  std::free(pols);
}

TEST(LegacyArrays, AppendInBlocksOfSixteen) {
  int* items = nullptr;
  int count = 0;
  for (int i = 0; i < 17; ++i) items = additempint16(items, &count, i);
  EXPECT_EQ(count, 17);  // grew at 0 and at 16: room for 32
  for (int i = 17; i < 32; ++i) items = additempint16(items, &count, i);
  // Also shows that the growth at count 16 kept the first sixteen items.
  for (int i = 0; i < 32; ++i) ASSERT_EQ(items[i], i);
  std::free(items);

  double* d = nullptr;
  int nd = 0;
  for (int i = 0; i < 20; ++i) d = additempdouble16(d, &nd, i * 0.5);
  EXPECT_EQ(nd, 20);
  EXPECT_EQ(d[19], 9.5);
  EXPECT_EQ(d[25], 0.0);  // the new block is zero-filled
  std::free(d);

  V3* v = nullptr;
  int nv = 0;
  for (int i = 0; i < 17; ++i) v = additempVector16(v, &nv, V3(i, 0, 0));
  EXPECT_EQ(v[16], V3(16, 0, 0));
  // Slot 31 is the last of the second block, past the count but inside the buffer.
  EXPECT_EQ(v[31], V3());
  std::free(v);
}

TEST(LegacyArrays, AppendWithACapacity) {
  V3* v = nullptr;
  int count = 0;
  int capacity = 0;
  // The capacity goes from 0 to 4 at the first append and from 4 to 8 at the fifth.
  for (int i = 0; i < 5; ++i) v = addItemToArrayVector(v, &count, &capacity, V3(i, i, i), 4);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(capacity, 8);
  v = addItemToArrayVector(v, &count, &capacity, v[0], 4);  // an item of the array itself
  EXPECT_EQ(v[5], V3(0, 0, 0));
  std::free(v);
}

TEST(LegacyArrays, JoinInBlocksOfSixteen) {
  int* a = createArray123INT(5);
  int* b = createArrayX23INT(100, 12);
  int na = 5, nb = 12;
  // 5 + 12 = 17 items go into a buffer of 32: b's first item lands at index 5 and its last, 111,
  // at index 16. The call frees a and b, so only the joined buffer is left to free.
  int* joined = addarrayint16(a, &na, b, &nb);
  EXPECT_EQ(na, 17);
  EXPECT_EQ(joined[4], 4);
  EXPECT_EQ(joined[5], 100);
  EXPECT_EQ(joined[16], 111);
  EXPECT_EQ(joined[31], 0);  // 32 items, zero-filled past the count
  // The next block append at 17 has room.
  joined = additempint16(joined, &na, 7);
  EXPECT_EQ(joined[17], 7);
  std::free(joined);
}

TEST(LegacyArrays, Insert) {
  int* items = Malloced({1, 2, 3});
  int count = 3;
  items = includeItempint(items, &count, 1, 9);
  EXPECT_EQ(Ints(items, count), (std::vector<int>{1, 9, 2, 3}));
  // Index 4 equals the count, the highest index that needs no clamping, and puts the value at the
  // end.
  items = includeItempint(items, &count, 4, 8);
  EXPECT_EQ(Ints(items, count), (std::vector<int>{1, 9, 2, 3, 8}));
  items = includeItempint(items, &count, 0, 7);
  EXPECT_EQ(Ints(items, count), (std::vector<int>{7, 1, 9, 2, 3, 8}));
  std::free(items);

  int* first = nullptr;
  int n = 0;
  // A null array with count 0 is a valid start for an insert.
  first = includeItempint(first, &n, 0, 5);
  EXPECT_EQ(Ints(first, n), (std::vector<int>{5}));
  std::free(first);

  st_GCoreVertex** ids = additempLWPntID(nullptr, 0, Id(1));
  ids = includeItempLWPntID(ids, 1, 0, Id(2));
  EXPECT_EQ(ids[0], Id(2));
  EXPECT_EQ(ids[1], Id(1));
  std::free(ids);

  // Five slots with three in use leave the room that the in-place insert needs; a local works
  // because nothing is freed.
  int room[5] = {1, 2, 3};
  int rc = 3;
  includeItempIntStatic(room, &rc, 1, 9);
  EXPECT_EQ(Ints(room, rc), (std::vector<int>{1, 9, 2, 3}));
}

TEST(LegacyArrays, Remove) {
  int items[] = {1, 2, 3, 4};
  EXPECT_EQ(remitempint(items, 4, 1), 3);
  EXPECT_EQ(Ints(items, 3), (std::vector<int>{1, 3, 4}));
  // Removing the last item moves nothing and only lowers the count.
  EXPECT_EQ(remitempint(items, 3, 2), 2);
  EXPECT_EQ(remitempint(items, 2, 5), 2);  // outside: nothing removed
  st_GCoreVertex* ids[] = {Id(1), Id(2), Id(3)};
  EXPECT_EQ(remitempLWPntID(ids, 3, 0), 2);
  EXPECT_EQ(ids[0], Id(2));
}

TEST(LegacyArrays, Shrink) {
  // The second 5 and the second 3 go as repeats and the -1 goes as well; the first occurrences
  // keep their order.
  int items[] = {5, 3, 5, -1, 3, 7};
  EXPECT_EQ(shrinkArrayInt(items, 6), 3);
  EXPECT_EQ(Ints(items, 3), (std::vector<int>{5, 3, 7}));
  int none[] = {-1, -1};
  EXPECT_EQ(shrinkArrayInt(none, 2), 0);
}

TEST(LegacyArrays, Shift) {
  struct Case {
    int shift;
    std::vector<int> want;
  };
  // Item i holds the value i, so each wanted list shows where the items went. Shifts of 4 and -4
  // are full turns; -5 and -9 both come down to -1, the same as a shift of 3; 6 comes down to 2.
  const Case cases[] = {{1, {3, 0, 1, 2}}, {-1, {1, 2, 3, 0}}, {4, {0, 1, 2, 3}}, {-4, {0, 1, 2, 3}},
                        {-5, {1, 2, 3, 0}}, {-9, {1, 2, 3, 0}}, {6, {2, 3, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "shift " << c.shift);
    // Built anew for each case, since the shift works in place.
    int items[] = {0, 1, 2, 3};
    shiftArrayInt(items, 4, c.shift);
    EXPECT_EQ(Ints(items, 4), c.want);
  }
}

TEST(LegacyArrays, ReverseAndFlip) {
  int r[] = {0, 1, 2, 3};
  revArrayInt(r, 4);
  EXPECT_EQ(Ints(r, 4), (std::vector<int>{3, 2, 1, 0}));
  revArrayInt(r, 0);

  int f[] = {0, 1, 2, 3};
  // With an even count, item 2 lies halfway and stays put; the five-item case below swaps two full
  // pairs.
  flipnormArrayInt(f, 4);
  EXPECT_EQ(Ints(f, 4), (std::vector<int>{0, 3, 2, 1}));
  int f5[] = {0, 1, 2, 3, 4};
  flipnormArrayInt(f5, 5);
  EXPECT_EQ(Ints(f5, 5), (std::vector<int>{0, 4, 3, 2, 1}));
  int f2[] = {0, 1};
  flipnormArrayInt(f2, 2);
  EXPECT_EQ(Ints(f2, 2), (std::vector<int>{0, 1}));
  flipnormArrayInt(f2, 0);

  st_GCoreVertex* ids[] = {Id(1), Id(2), Id(3)};
  flipnormArrayLWPntID(ids, 3);
  EXPECT_EQ(ids[1], Id(3));

  // The calls build on each other. By x the order goes 1, 2, 3, then 1, 3, 2 after the flip, 2, 3,
  // 1 after the reversal, 1, 3, 2 after the next, and 2, 3, 1 at the end.
  V3 v[] = {{1, 1, 10}, {2, 2, 20}, {3, 3, 30}};
  flipnormArrayVector(v, 3);
  EXPECT_EQ(v[1], V3(3, 3, 30));
  reverseArrayVector(v, 3);
  EXPECT_EQ(v[0], V3(2, 2, 20));
  revArrayVector(v, 3);
  flipnormArrayEdge(v, 3);
  EXPECT_EQ(v[0], V3(2, 2, 20));

  V3 two[] = {{1, 1, 10}, {2, 2, 20}};
  reverseArrayVector2D(two, 2);
  // x and y have changed places with the other item, while z is still 10.
  EXPECT_EQ(two[0], V3(2, 2, 10));
  EXPECT_EQ(two[1], V3(1, 1, 20));
}

TEST(LegacyArrays, SortByParameter) {
  int items[] = {10, 11, 12, 13};
  // The two equal keys test that items travel with their keys: 11 and 13 share 0.1 and come first,
  // 10 with 0.7 ends last. Keys are only moved, never computed, so exact comparison is fine.
  double t[] = {0.7, 0.1, 0.5, 0.1};
  sortPntArrayT(items, t, 4);
  EXPECT_EQ(std::vector<double>(t, t + 4), (std::vector<double>{0.1, 0.1, 0.5, 0.7}));
  EXPECT_EQ(Ints(items, 4), (std::vector<int>{11, 13, 12, 10}));

  st_GCoreVertex* ids[] = {Id(1), Id(2)};
  double tid[] = {2, 1};
  sortLWPntIDArrayT(ids, tid, 2);
  EXPECT_EQ(ids[0], Id(2));

  V3 v[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  double tv[] = {3, 1, 2};
  sortVectorArrayT(v, tv, 3);
  EXPECT_EQ(v[0], V3(2, 0, 0));
  EXPECT_EQ(v[2], V3(1, 0, 0));
}

TEST(LegacyArrays, MinMax) {
  // 9 stands at 1 and 3, and 1 at 2 and 4, so the expected answers are the first of each pair.
  const double values[] = {3, 9, 1, 9, 1};
  EXPECT_EQ(findMAXdouble(values, 5), 1);
  EXPECT_EQ(findMINdouble(values, 5), 2);
  EXPECT_EQ(findMINdouble(values, 0), 0);
  EXPECT_EQ(findMAXdouble(values, 1), 0);
  const V3 v[] = {{1, 0, 0}, {4, 0, 0}, {4, 1, 0}};
  EXPECT_EQ(findMaxXitemArrayVector(v, 3), 1);
  EXPECT_EQ(findMaxXitemArrayVector(v, 1), 0);
  // An empty array gives -1 here, while findMINdouble above gives 0.
  EXPECT_EQ(findMaxXitemArrayVector(v, 0), -1);
}

// Regression: the search stopped at lo = hi before comparing the last
// candidate (so the second of two entries was never found), and a table of
// one entry answered its index for any identifier.
TEST(LegacyArrays, BinstromFindsEveryIdAndOnlyThose) {
  // Sizes 1 to 9 cover a single entry as well as odd and even tables, with every position looked
  // up.
  for (int n = 1; n <= 9; ++n) {
    std::vector<st_GCoreVertex*> ids;
    // The multipliers run 37, 10, 84, 57, 30 and so on: all different and out of order, so
    // position and stored index differ after sorting. Ids lie at least 0x10 apart, so an id plus 1
    // is never in the table.
    for (int i = 0; i < n; ++i) ids.push_back(Id(0x100 + 0x10 * static_cast<std::uintptr_t>((2 * i + 1) * 37 % 101)));
    PNTPNTID* table = createArray123PNTPNTID(ids.data(), n, n);
    // binstrom needs ascending ids. The stored index travels with its id, so looking up ids[i]
    // must still give i.
    sort(table, 0, n - 1);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(binstrom(ids[i], table, n), i) << "n " << n << " entry " << i;
      EXPECT_EQ(binstrom(Id(reinterpret_cast<std::uintptr_t>(ids[i]) + 1), table, n), -1);
    }
    // 0x1 lies below all the ids and 0xFFFF above them, so the search runs off either end.
    EXPECT_EQ(binstrom(Id(0x1), table, n), -1);
    EXPECT_EQ(binstrom(Id(0xFFFF), table, n), -1);
    std::free(table);
  }
  EXPECT_EQ(binstrom(Id(0x100), nullptr, 0), -1);
}

}  // namespace
