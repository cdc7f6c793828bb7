#include "foundation/containers/ObjectArray.h"

#include <gtest/gtest.h>

#include "foundation/containers/StandIns_test.h"
#include "foundation/containers/StaticArray.h"

namespace {

TEST(ObjectArray, AllocDefaultConstructsEveryItem) {
  ObjectArray<TCtrlPnt> a;
  EXPECT_EQ(a.Alloc(0), nullptr);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.capacity, 0);

  TCtrlPnt* items = a.Alloc(3);
  EXPECT_EQ(items, a.items);
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(a.capacity, 3);
  for (const TCtrlPnt& p : a) {
    EXPECT_EQ(p.marker, TCtrlPnt::kMarker);
    EXPECT_EQ(p.pnt, -1);
    EXPECT_EQ(p.Kind(), 1);
  }
  // A second Alloc releases the first buffer (the leak checker would see it).
  a.Alloc(2);
  EXPECT_EQ(a.count, 2);
  a.Alloc(-1);
  EXPECT_EQ(a.items, nullptr);
  EXPECT_EQ(a.capacity, 0);
}

TEST(ObjectArray, AddEmptyMGrowsByStep) {
  ObjectArray<TCtrlPnt> a;
  TCtrlPnt* first = a.AddEmptyM(8);
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(a.capacity, 8);
  EXPECT_EQ(first, a.items);
  EXPECT_EQ(first->marker, TCtrlPnt::kMarker);
  for (int i = 1; i < 8; ++i) a.AddEmptyM(8)->pnt = i;
  EXPECT_EQ(a.capacity, 8);
  // Eight items fill the eight slots, so this one forces growth: 8 + 8 = 16.
  TCtrlPnt* ninth = a.AddEmptyM(8);
  EXPECT_EQ(a.capacity, 16);
  EXPECT_EQ(ninth, a.items + 8);
  EXPECT_EQ(ninth->pnt, -1);
  EXPECT_EQ(a[7].pnt, 7);  // moved with the buffer
  EXPECT_EQ(a[7].Kind(), 1);
}

TEST(ObjectArray, AssignmentCopiesWholeItemsAndSizesExactly) {
  ObjectArray<TCtrlPnt> src;
  // Step 4 leaves src with capacity 4 for 3 items, so a capacity of 3 in the copy shows that it
  // follows the count.
  for (int i = 0; i < 3; ++i) src.AddEmptyM(4)->pnt = 10 + i;
  ObjectArray<TCtrlPnt> a;
  a = src;
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(a.capacity, 3);
  EXPECT_EQ(a[2].pnt, 12);
  EXPECT_EQ(a[2].Kind(), 1);

  // Assigning an empty array only drops the count; the unchanged pointer shows that the 3 slots
  // stay for reuse.
  const TCtrlPnt* buffer = a.items;
  a = ObjectArray<TCtrlPnt>();
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.capacity, 3);
  EXPECT_EQ(a.items, buffer);

  ObjectArray<TCtrlPnt> empty;
  ObjectArray<TCtrlPnt> b;
  b = empty;
  EXPECT_EQ(b.items, nullptr);

  ObjectArray<TCtrlPnt>& alias = src;
  // Without the self check the count would be zeroed before the copy and the 3 items lost.
  src = alias;
  EXPECT_EQ(src.count, 3);
  ObjectArray<TCtrlPnt> copy(src);
  EXPECT_EQ(copy.count, 3);
  EXPECT_EQ(copy[0].pnt, 10);
}

struct TTopo {
  int a = -1, b = -1, c = -1;
};

TEST(StaticArray, NewArrayHasStartingCountAndAllItemsConstructed) {
  StaticArray<TTopo, 0, 4> topo;
  EXPECT_EQ(topo.count, 0);
  EXPECT_EQ(topo.Capacity(), 4);
  for (const TTopo& t : topo.items) EXPECT_EQ(t.a, -1);

  StaticArray<TCtrlPnt, 3, 3> tri;
  EXPECT_EQ(tri.count, 3);
  for (const TCtrlPnt& p : tri) EXPECT_EQ(p.marker, TCtrlPnt::kMarker);
}

TEST(StaticArray, AssignmentCopiesCountedItemsOnly) {
  StaticArray<TCtrlPnt, 0, 4> src;
  src.count = 2;
  src[0] = TCtrlPnt(1, TVec3{1, 0, 0});
  src[1] = TCtrlPnt(2, TVec3{2, 0, 0});
  // Lies past src's count of 2, so 99 must not reach dst[2], which keeps 52.
  src[2] = TCtrlPnt(99, TVec3{});

  StaticArray<TCtrlPnt, 0, 4> dst;
  dst.count = 4;
  for (int i = 0; i < 4; ++i) dst[i] = TCtrlPnt(50 + i, TVec3{});
  dst[0].marker = 7;  // the target's own marker survives the assignment
  dst = src;
  EXPECT_EQ(dst.count, 2);
  EXPECT_EQ(dst[0].pnt, 1);
  EXPECT_EQ(dst[0].marker, 7);
  EXPECT_EQ(dst[1].pnt, 2);
  EXPECT_EQ(dst[2].pnt, 52);
  EXPECT_EQ(dst[3].pnt, 53);
}

}  // namespace
