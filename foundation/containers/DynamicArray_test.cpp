/*
 * Exercises the growable array from construction through growth, copying, deletion and appending
 * to its binary form in a memory block. Many checks are on capacity and on the buffer pointer as
 * well as on the items, because callers rely on exact sizes and on a buffer being reused after a
 * reset. The import tests write a count and raw bytes by hand, then read them with a fresh reader,
 * so that impossible counts can be tried. The last tests use items with virtual functions, which
 * must still work after growth and byte copies.
 */
#include "foundation/containers/DynamicArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <typeinfo>
#include <vector>

#include "foundation/containers/StandIns_test.h"
#include "foundation/streams/MemBlock.h"

namespace {

using V = std::vector<int>;

// The step decides how much spare room is left: three items with step 4 leave capacity 4, while
// with step 3 the array is full and the next append must grow it.
DynamicArray<int> Of(std::initializer_list<int> values, int step = 4) {
  DynamicArray<int> a;
  for (int v : values) a.Add(v, step);
  return a;
}

V Items(const DynamicArray<int>& a) { return V(a.begin(), a.end()); }

// Reads with its own reader, which starts at the beginning of the block, so the writer's position
// does not matter.
std::vector<std::uint8_t> Bytes(const MemBlock& m) {
  std::vector<std::uint8_t> out(m.GetSize());
  MemBlockR r(m);
  r.ReadNextRaw(out.data(), out.size());
  return out;
}

// A derived array with a field of its own that its Reset clears, as the
// knot vectors do.
struct Knots : DynamicArray<double> {
  // The default is not 0, so a cleared degree shows that Reset ran.
  int degree = 3;
  int resets = 0;
  // Replaces the base version without calling it, so it has to set count to 0 itself. The buffer
  // and capacity stay as they are.
  void Reset() override {
    count = 0;
    degree = 0;
    ++resets;
  }
};

// A point list: an array of vectors of its own type.
struct PointList : DynamicArray<TVec3> {};

TEST(DynamicArray, ConstructionForms) {
  DynamicArray<int> empty;
  EXPECT_EQ(empty.items, nullptr);
  EXPECT_EQ(empty.count, 0);
  EXPECT_EQ(empty.capacity, 0);

  DynamicArray<int> sized(3);
  EXPECT_EQ(sized.count, 3);
  EXPECT_EQ(sized.capacity, 3);
  EXPECT_NE(sized.items, nullptr);

  DynamicArray<int> none(0);
  EXPECT_EQ(none.items, nullptr);

  // RoomFor asks for capacity alone; a plain int argument, as above, sets the count too.
  DynamicArray<int> room(RoomFor{4});
  EXPECT_EQ(room.count, 0);
  EXPECT_EQ(room.capacity, 4);
  DynamicArray<int> noRoom(RoomFor{0});
  EXPECT_EQ(noRoom.items, nullptr);

  DynamicArray<int> src = Of({1, 2, 3}, 10);
  DynamicArray<int> copy(src);
  EXPECT_EQ(Items(copy), (V{1, 2, 3}));
  // The source has room for 10, but the copy is sized by its 3 items.
  EXPECT_EQ(copy.capacity, 3);
  DynamicArray<int> emptyCopy(empty);
  EXPECT_EQ(emptyCopy.items, nullptr);
}

TEST(DynamicArray, AppendsWithStepEightGrowToEightThenSixteen) {
  DynamicArray<int> a;
  std::vector<int> caps;
  for (int i = 0; i < 17; ++i) {
    a.Add(i, 8);
    caps.push_back(a.capacity);
  }
  EXPECT_EQ(caps[0], 8);
  EXPECT_EQ(caps[7], 8);
  EXPECT_EQ(caps[8], 16);
  EXPECT_EQ(caps[15], 16);
  // Growth adds the step and does not double: the 17th item takes the capacity from 16 to 24.
  EXPECT_EQ(caps[16], 24);
  EXPECT_EQ(a[16], 16);
}

// ReAlloc sets the count and enlarges the buffer to exactly that size when needed, while
// ReAllocMem changes the capacity alone. Neither shrinks a buffer: after ReAlloc(3) the capacity
// is still 5, and ReAllocMem(4) leaves it at 10.
TEST(DynamicArray, Sizing) {
  DynamicArray<int> a;
  a.ReAlloc(0);
  EXPECT_EQ(a.items, nullptr);
  a.ReAlloc(5);
  EXPECT_EQ(a.count, 5);
  EXPECT_EQ(a.capacity, 5);
  for (int i = 0; i < 5; ++i) a[i] = i;
  a.ReAlloc(3);
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(a.capacity, 5);
  a.ReAlloc(7);
  EXPECT_EQ(a.capacity, 7);
  EXPECT_EQ(a[2], 2);  // kept across the growth

  DynamicArray<int> b(3);
  b.ReAllocMem(5);
  b.ReAllocMem(10);
  EXPECT_EQ(b.capacity, 10);
  EXPECT_EQ(b.count, 3);
  b.ReAllocMem(4);
  EXPECT_EQ(b.capacity, 10);

  b.Reset();
  EXPECT_EQ(b.count, 0);
  EXPECT_EQ(b.capacity, 10);
  const int* buffer = b.items;
  // AddFast is given no step to grow by. The ten items just fill the capacity kept by Reset, and
  // each call returns the index it wrote.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(b.AddFast(i * 2), i);
  EXPECT_EQ(b.items, buffer);  // refilled without allocating
  EXPECT_EQ(b[9], 18);
}

TEST(DynamicArray, AssignmentSizesExactlyAndKeepsRoom) {
  const DynamicArray<int> three = Of({1, 2, 3});
  DynamicArray<int> big(RoomFor{10});
  big = three;
  EXPECT_EQ(big.capacity, 10);
  EXPECT_EQ(Items(big), (V{1, 2, 3}));

  DynamicArray<int> small(RoomFor{2});
  small = three;
  // Growth on assignment goes to the source's count, 3, with no spare room.
  EXPECT_EQ(small.capacity, 3);
  EXPECT_EQ(Items(small), (V{1, 2, 3}));

  const int* buffer = small.items;
  small = DynamicArray<int>();
  EXPECT_EQ(small.count, 0);
  EXPECT_EQ(small.capacity, 3);
  EXPECT_EQ(small.items, buffer);
}

// The assignment empties the target before it reads the source's count, so
// an array assigned to itself once lost its items.
TEST(DynamicArray, SelfAssignmentKeepsTheItems) {
  DynamicArray<int> a = Of({4, 5, 6});
  DynamicArray<int>& alias = a;
  a = alias;
  EXPECT_EQ(Items(a), (V{4, 5, 6}));
}

TEST(DynamicArray, AssignmentAndImportResetThroughTheDerivedReset) {
  DynamicArray<double> plain;
  plain.Add(1.5, 1);
  Knots k;
  // The cast is needed because the assignment generated for Knots hides the base one and accepts
  // only another Knots. Through the base operator, degree can change only by the virtual Reset.
  static_cast<DynamicArray<double>&>(k) = plain;
  EXPECT_EQ(k.resets, 1);
  EXPECT_EQ(k.degree, 0);
  EXPECT_EQ(k.count, 1);

  MemBlock m;
  MemBlockW w(m);
  plain.Export(w);
  MemBlockR r(m);
  // Set back to a nonzero value so that the clearing by Import can be told from the earlier one.
  k.degree = 2;
  EXPECT_TRUE(k.Import(r, 0.0));
  EXPECT_EQ(k.resets, 2);
  EXPECT_EQ(k.degree, 0);
}

// Clone yields the base array type even when called on a Knots, so degree is not carried over. The
// caller owns the result and deletes it.
TEST(DynamicArray, CloneIsAPlainExactCopy) {
  Knots k;
  k.Add(1.0, 8);
  k.Add(2.0, 8);
  DynamicArray<double>* c = k.Clone();
  EXPECT_EQ(typeid(*c), typeid(DynamicArray<double>));
  EXPECT_EQ(c->count, 2);
  EXPECT_EQ(c->capacity, 2);
  EXPECT_EQ((*c)[1], 2.0);
  delete c;

  DynamicArray<int> empty;
  DynamicArray<int>* e = empty.Clone();
  EXPECT_EQ(e->items, nullptr);
  EXPECT_EQ(e->capacity, 0);
  delete e;
}

// Delete closes the gap by moving later items down. DeleteFast puts the last item into the gap:
// removing index 1 from {0, 1, 2, 3} gives {0, 3, 2}. Use it only where the order, and any index
// held to the last item, does not matter. Both leave the capacity alone.
TEST(DynamicArray, DeleteKeepsOrderDeleteFastDoesNot) {
  struct Case {
    bool fast;
    int i;
    V want;
  } cases[] = {
      {false, 1, {0, 2, 3}},
      {false, 3, {0, 1, 2}},
      {true, 1, {0, 3, 2}},
      {true, 3, {0, 1, 2}},
      {true, 0, {3, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.fast ? "DeleteFast " : "Delete ") << c.i);
    DynamicArray<int> a = Of({0, 1, 2, 3});
    if (c.fast) {
      a.DeleteFast(c.i);
    } else {
      a.Delete(c.i);
    }
    EXPECT_EQ(Items(a), c.want);
    EXPECT_EQ(a.capacity, 4);
  }
}

// FlipNorm reverses everything except item 0, so a closed loop runs the other way from the same
// start: {0, 1, 2, 3} becomes {0, 3, 2, 1}. With two items or fewer nothing changes.
TEST(DynamicArray, ReverseAndFlipNorm) {
  struct Case {
    bool flip;
    V in, want;
  } cases[] = {
      {false, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}},
      {false, {1, 2, 3, 4}, {4, 3, 2, 1}},
      {false, {1}, {1}},
      {false, {}, {}},
      {true, {0, 1, 2, 3, 4}, {0, 4, 3, 2, 1}},
      {true, {0, 1, 2, 3}, {0, 3, 2, 1}},
      {true, {0, 1, 2}, {0, 2, 1}},
      {true, {0, 1}, {0, 1}},
      {true, {}, {}},
  };
  for (const Case& c : cases) {
    DynamicArray<int> a;
    for (int v : c.in) a.Add(v, 4);
    if (c.flip) {
      a.FlipNorm();
    } else {
      a.Reverse();
    }
    EXPECT_EQ(Items(a), c.want);
  }
}

// The result tells whether the value was appended; false means an equal item was already there.
TEST(DynamicArray, AddUnique) {
  DynamicArray<int> a = Of({3, 5});
  EXPECT_FALSE(a.AddUnique(5, 4));
  EXPECT_EQ(Items(a), (V{3, 5}));
  EXPECT_TRUE(a.AddUnique(7, 4));
  EXPECT_EQ(Items(a), (V{3, 5, 7}));
}

TEST(DynamicArray, AddArrayForms) {
  DynamicArray<int> src = Of({10, 11, 12});
  // Indices may come in any order and repeat, so src[2] is appended twice.
  DynamicArray<int> indices = Of({2, 0, 2});
  DynamicArray<int> a = Of({1}, 1);
  a.AddArray(src, indices);
  EXPECT_EQ(Items(a), (V{1, 12, 10, 12}));
  EXPECT_EQ(a.capacity, 4);  // one growth by the index count

  DynamicArray<int> b;
  // Appending an empty array to an empty one must not allocate.
  b.AddArray(DynamicArray<int>());
  EXPECT_EQ(b.items, nullptr);
  b.AddArray(src);
  b.AddArray(src);
  EXPECT_EQ(b.capacity, 6);

  PointList pts;
  pts.Add(TVec3{1, 2, 3}, 2);
  pts.Add(TVec3{4, 5, 6}, 2);
  DynamicArray<TVec3> v;
  v.Add(TVec3{0, 0, 0}, 1);
  v.AddArray(pts);
  EXPECT_EQ(v.capacity, 3);
  EXPECT_EQ(v[2], (TVec3{4, 5, 6}));

  // The records are of another type than the target's items; just the position of each is
  // appended.
  DynamicArray<TPntRec> recs;
  recs.Add(TPntRec{{7, 8, 9}, 2}, 1);
  DynamicArray<TVec3> pos;
  pos.AddArray(recs);
  ASSERT_EQ(pos.count, 1);
  EXPECT_EQ(pos[0], (TVec3{7, 8, 9}));
}

// Appending an item or the whole of the array to itself must not read the
// buffer that growth released.
TEST(DynamicArray, AppendingItsOwnItemsSurvivesGrowth) {
  // Step 3 leaves the array exactly full, so the next Add has to grow while its argument still
  // refers to an item in the old buffer.
  DynamicArray<int> loop = Of({7, 8, 9}, 3);
  loop.Add(loop[0], 1);
  EXPECT_EQ(Items(loop), (V{7, 8, 9, 7}));
  // Step 1 made the capacity 4 for 4 items, so this append grows too. The source count must be
  // taken before the target's count changes, or the copy would not end at 8 items.
  loop.AddArray(loop);
  EXPECT_EQ(Items(loop), (V{7, 8, 9, 7, 7, 8, 9, 7}));
  DynamicArray<int> idx = Of({0, 3});
  loop.AddArray(loop, idx);
  EXPECT_EQ(Items(loop), (V{7, 8, 9, 7, 7, 8, 9, 7, 7, 7}));
}

// The record is a four-byte count, low byte first, followed by the items as they lie in memory.
// The spare capacity is not written: three items in a buffer of 8 give 4 + 12 = 16 bytes.
TEST(DynamicArray, ExportWritesCountThenRawItems) {
  DynamicArray<std::int32_t> a;
  for (std::int32_t v : {1, 2, 3}) a.Add(v, 8);
  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(a.Export(w));
  EXPECT_EQ(Bytes(m), (std::vector<std::uint8_t>{3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}));

  MemBlock e;
  MemBlockW we(e);
  // An empty array still writes its count, so a reader finds a record to consume.
  EXPECT_TRUE(DynamicArray<double>().Export(we));
  EXPECT_EQ(Bytes(e), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(DynamicArray, ImportReadsBackAfterOtherData) {
  DynamicArray<double> a;
  for (double v : {1.0, 2.0, 3.0}) a.Add(v, 8);
  MemBlock m;
  MemBlockW w(m);
  w.WriteNext(std::int32_t{77});
  a.Export(w);
  w.WriteNext(std::int32_t{88});
  // The array takes 4 bytes for the count and 3 * 8 for the doubles, between two four-byte
  // markers.
  EXPECT_EQ(m.GetSize(), 4u + 28u + 4u);

  MemBlockR r(m);
  std::int32_t head = 0;
  r.ReadNext(head);
  DynamicArray<double> b;
  ASSERT_TRUE(b.Import(r, 2020.0));
  EXPECT_EQ(b.count, 3);
  EXPECT_EQ(b.capacity, 3);
  EXPECT_EQ(b[2], 3.0);
  std::int32_t tail = 0;
  // The second marker comes out right only if Import consumed exactly its 28 bytes.
  EXPECT_TRUE(r.ReadNext(tail));
  EXPECT_EQ(tail, 88);
}

// A stored count of 0 succeeds and empties the array but keeps its buffer for reuse, and an array
// without a buffer gets none.
TEST(DynamicArray, ImportOfEmptyRecordKeepsTheBuffer) {
  MemBlock m;
  MemBlockW w(m);
  w.WriteNext(std::int32_t{0});
  DynamicArray<int> a = Of({1, 2, 3}, 8);
  const int* buffer = a.items;
  MemBlockR r(m);
  EXPECT_TRUE(a.Import(r, 0.0));
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.items, buffer);
  EXPECT_EQ(a.capacity, 8);

  DynamicArray<int> fresh;
  MemBlockR r2(m);
  EXPECT_TRUE(fresh.Import(r2, 0.0));
  EXPECT_EQ(fresh.items, nullptr);
}

// Stored counts are checked against the bytes really left after the
// reader's position before anything is allocated.
TEST(DynamicArray, ImportRejectsImpossibleCounts) {
  struct Case {
    const char* what;
    std::int32_t count;
    int payloadBytes;  // bytes after the count
  } cases[] = {
      {"negative", -1, 16},
      {"most negative", INT32_MIN, 16},
      {"more items than bytes", 1000, 96},
      {"one item short", 5, 16},
      {"huge", INT32_MAX, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemBlock m;
    MemBlockW w(m);
    w.WriteNext(c.count);
    std::vector<std::uint8_t> pad(c.payloadBytes, 0xAB);
    w.WriteNextRaw(pad.data(), pad.size());

    DynamicArray<std::int32_t> fresh;
    MemBlockR r(m);
    EXPECT_FALSE(fresh.Import(r, 0.0));
    EXPECT_EQ(fresh.count, 0);
    EXPECT_EQ(fresh.items, nullptr);  // nothing allocated

    // A rejected import still empties the array: the two old items are gone, but the room for 4
    // stays.
    DynamicArray<std::int32_t> held = Of({1, 2});
    MemBlockR r2(m);
    EXPECT_FALSE(held.Import(r2, 0.0));
    EXPECT_EQ(held.count, 0);
    EXPECT_EQ(held.capacity, 4);
  }
}

TEST(DynamicArray, ImportBoundUsesTheAbsolutePosition) {
  // 3,000 bytes in 1,024-byte blocks; the count ends at 2,100, leaving 900
  // bytes: 225 int32 items fit, 226 do not (the offset within the block
  // would wrongly allow 2,948).
  for (std::int32_t n : {225, 226}) {
    SCOPED_TRACE(n);
    MemBlock m;
    MemBlockW w(m);
    std::vector<std::uint8_t> pad(2096, 0);
    w.WriteNextRaw(pad.data(), pad.size());
    w.WriteNext(n);
    std::vector<std::uint8_t> rest(900, 1);
    w.WriteNextRaw(rest.data(), rest.size());
    ASSERT_EQ(m.GetSize(), 3000u);
    MemBlockR r(m);
    // Position 2,096 is where the count starts. After it the reader stands at 2,100, which is 52
    // bytes into the third block; 3,000 - 52 is the wrong bound of 2,948.
    ASSERT_TRUE(r.SetPos(2096));
    DynamicArray<std::int32_t> a;
    EXPECT_EQ(a.Import(r, 0.0), n == 225);
    EXPECT_EQ(a.count, n == 225 ? 225 : 0);
  }
}

// Two bytes cannot fill the four-byte count, so the import fails before there is any count to
// check.
TEST(DynamicArray, ImportOfTruncatedCountFails) {
  MemBlock m;
  MemBlockW w(m);
  const std::uint8_t two[2] = {1, 0};
  w.WriteNextRaw(two, 2);
  DynamicArray<int> a;
  MemBlockR r(m);
  EXPECT_FALSE(a.Import(r, 0.0));
  EXPECT_EQ(a.count, 0);
}

TEST(DynamicArray, EmbedsNoMaster) {
  DynamicArray<int> a = Of({1});
  const DynamicArray<int>& c = a;
  EXPECT_FALSE(c.IsThisSM());
  EXPECT_EQ(c.ThisSMC(), nullptr);
  EXPECT_EQ(c.ThisSLC(), nullptr);
  EXPECT_EQ(a.ThisSM(), nullptr);
  EXPECT_EQ(a.ThisSL(), nullptr);
}

// The five items are built in place, and growing by steps of 2 moves the earlier ones to larger
// buffers. Kind and marker are then read from an assigned copy, to show that whole objects arrived
// and not just their data.
TEST(DynamicArray, PolymorphicItemsMoveWhole) {
  DynamicArray<TCtrlPnt> a;
  for (int i = 0; i < 5; ++i) {
    // This raises a.count by one, so the new slot is a.count - 1. It holds no object until the
    // placement new below.
    EnlargeArray(a, a.count, 2);
    ::new (static_cast<void*>(&a[a.count - 1])) TCtrlPnt(i, TVec3{double(i), 0, 0});
  }
  DynamicArray<TCtrlPnt> b;
  b = a;
  ASSERT_EQ(b.count, 5);
  EXPECT_EQ(b[4].Kind(), 1);
  EXPECT_EQ(b[4].marker, TCtrlPnt::kMarker);
  EXPECT_EQ(b[4].pnt, 4);
}

}  // namespace

namespace {

// Items with a virtual table (boxes, rays, bubbles of the math code) land in
// slots of a fresh buffer that hold no object yet.
struct Shape {
  virtual ~Shape() = default;
  virtual int Sides() const { return sides; }
  int sides = 0;
};

TEST(DynamicArrayRegression, PolymorphicItemsAppendedIntoFreshSlotsAreUsable) {
  DynamicArray<Shape> a;
  Shape s;
  s.sides = 3;
  a.Add(s, 2);
  a.Add(s, 2);
  a.Add(s, 2);  // grows into a reallocated buffer
  // The third Add took the capacity from 2 to 4, so this fourth item fits without growing.
  a.AddFast(s);
  DynamicArray<Shape> b;
  b.AddArray(a);  // byte copy of whole objects
  for (const DynamicArray<Shape>* arr : {&a, &b}) {
    ASSERT_EQ(arr->count, 4);
    // Sides is virtual, so the call needs a valid virtual table pointer in each slot as well as
    // the right data.
    for (int i = 0; i < arr->count; ++i) EXPECT_EQ(arr->items[i].Sides(), 3);
  }
}

}  // namespace
