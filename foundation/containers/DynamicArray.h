#pragma once
// DynamicArray<T>: the growable array of plain values (index lists, flags,
// parameters, knots, pointers, small records) under every subsystem.
//
// The array never constructs, destroys or marks an item: items move with the
// buffer, blocks are copied byte for byte and single items with T's
// assignment, so T must be a value whose byte copy is a valid copy. Slots
// beyond the count, and slots made by growth, are uninitialised. Growth is
// linear (ArrayGrowth.h): one-item appends grow by the caller's step, block
// appends and copies to the exact size. The buffer never shrinks; Reset keeps
// it so scratch arrays refill without allocating.
//
// The fields are public so that the raw-array functions can work on them;
// callers keep 0 <= count <= capacity, capacity 0 exactly when items is null
// or was never allocated.

#include <cstdint>

#include "foundation/containers/ArrayGrowth.h"
#include "foundation/streams/ArrayStream.h"
#include "foundation/streams/MemBlock.h"

template <class T>
class SMaster;
template <class T>
class SSlave;

// Construction with room for n items and no items: DynamicArray<T> a(RoomFor{n}).
struct RoomFor {
  int n;
};

template <class T>
class DynamicArray {
 public:
  T* items = nullptr;
  int count = 0;
  int capacity = 0;

  DynamicArray() = default;
  // n uninitialised items.
  explicit DynamicArray(int n) { ReAlloc(n); }
  // Room for room.n items, count 0.
  explicit DynamicArray(RoomFor room) { ReAllocMem(room.n); }
  // The items of src with exactly their room; no buffer when src is empty.
  DynamicArray(const DynamicArray& src) { AddArray(src); }

  // An array embeds no master: observers must not be pointed at one.
  virtual bool IsThisSM() const { return false; }
  virtual const SMaster<DynamicArray<T>>* ThisSMC() const { return nullptr; }
  virtual const SSlave<DynamicArray<T>>* ThisSLC() const { return nullptr; }
  virtual SMaster<DynamicArray<T>>* ThisSM() { return nullptr; }
  virtual SSlave<DynamicArray<T>>* ThisSL() { return nullptr; }

  // Frees the buffer when one is held; items are not destroyed.
  virtual ~DynamicArray() {
    if (capacity > 0) std::free(static_cast<void*>(items));
    items = nullptr;
    count = 0;
    capacity = 0;
  }

  // Count 0; buffer and capacity stay. Derived arrays also clear their own
  // fields here and must leave the count at 0.
  virtual void Reset() { count = 0; }

  // Resets through the virtual Reset, then appends src's items (the capacity
  // grows to exactly src's count when short). Assigning an array to itself
  // keeps its items.
  virtual DynamicArray& operator=(const DynamicArray& src) {
    if (&src == this) return *this;
    Reset();
    AddArray(src);
    return *this;
  }

  // Stream form (ArrayStream.h): int32 count, then each item's sizeof(T)
  // raw bytes. The version is not used. Empties the array first (virtual
  // Reset); a stored count that cannot be read, is negative, or whose items
  // do not fit in the bytes left in the stream fails before anything is
  // allocated and leaves the array empty.
  virtual bool Import(MemBlockR& in, double /*version*/) { return ArrayImport(*this, items, in); }

  // Always true.
  virtual bool Export(MemBlockW& out) const { return ArrayExport(*this, out); }

  T& operator[](int i) { return items[i]; }
  const T& operator[](int i) const { return items[i]; }
  T* begin() { return items; }
  T* end() { return items + count; }
  const T* begin() const { return items; }
  const T* end() const { return items + count; }

  // ------------------------------------------------------------- sizing

  // Makes the count n. A short buffer grows to exactly n slots; a smaller n
  // only lowers the count. The first min(old count, n) items stay. A
  // negative n counts as 0.
  void ReAlloc(int n) {
    if (n < 0) n = 0;
    if (capacity < n) {
      const T* none = nullptr;
      array_detail::GrowTo(items, capacity, n, none);
    }
    count = n;
  }

  // Room for n items without changing the count.
  void ReAllocMem(int n) {
    if (capacity < n) {
      const T* none = nullptr;
      array_detail::GrowTo(items, capacity, n, none);
    }
  }

  // ---------------------------------------------------------- appending

  // Appends a copy of item; a full array grows by step slots.
  void Add(const T& item, int step) { AddItemToArray(items, count, capacity, item, step); }

  // Appends without a room check: the caller has reserved the room.
  int AddFast(const T& item) {
    array_detail::Put(items[count], item);
    return count++;
  }

  // Appends item unless an equal item (T's ==) is already there; answers
  // whether it appended.
  bool AddUnique(const T& item, int step) {
    for (int i = 0; i < count; ++i) {
      if (items[i] == item) return false;
    }
    Add(item, step);
    return true;
  }

  // Appends all of src with one byte copy, growing to exactly the sum.
  void AddArray(const DynamicArray& src) {
    AddArrayToArray(items, count, capacity, src.items, src.count, src.capacity);
  }

  // Appends src[indices[0]], src[indices[1]], ... one by one with the
  // index count as step, so a full array grows at most once. Indices must be
  // valid in src.
  void AddArray(const DynamicArray& src, const DynamicArray<int>& indices) {
    const int n = indices.count;
    for (int k = 0; k < n; ++k) AddItemToArray(items, count, capacity, src.items[indices.items[k]], n);
  }

  // Appends the items of another array type (public items and count) whose
  // items convert to T with static_cast: knot vectors, point lists, point
  // records to positions. Grows to exactly the new count.
  template <class A>
  void AddArray(const A& src) {
    const int n = src.count;
    if (n <= 0) return;
    const int old = count;
    ReAlloc(old + n);
    for (int k = 0; k < n; ++k) array_detail::Put(items[old + k], static_cast<T>(src.items[k]));
  }

  // ----------------------------------------------------------- removing

  // Removes item i (0 <= i < count), keeping the order.
  void Delete(int i) { DeleteItemInArray(items, count, i); }

  // Removes item i by moving the last item into its slot; order not kept.
  void DeleteFast(int i) {
    items[i] = items[count - 1];
    --count;
  }

  // ---------------------------------------------------- copying, order

  // A heap copy of the items, owned by the caller; always a plain
  // DynamicArray<T>, with no buffer when empty.
  DynamicArray* Clone() const { return new DynamicArray(*this); }

  void Reverse() {
    const int h = count / 2;
    for (int i = 0; i < h; ++i) Swap(items[i], items[count - 1 - i]);
  }

  // For polygon vertex loops: keeps item 0 and reverses the rest, so the
  // polygon keeps its first vertex and its normal turns over.
  void FlipNorm() {
    const int h = (count - 1) / 2;
    for (int i = 0; i < h; ++i) Swap(items[1 + i], items[count - 1 - i]);
  }

 private:
  static void Swap(T& a, T& b) {
    T t = a;
    a = b;
    b = t;
  }
};

// Makes index a valid item index: nothing when index < count (also for a
// negative index); otherwise a short buffer grows to index + step slots (at
// least index + 1) and the count becomes index + 1. New items are
// uninitialised.
template <class T>
void EnlargeArray(DynamicArray<T>& array, int index, int step) {
  if (index < array.count) return;
  if (index >= array.capacity) {
    const int want = index + step > index + 1 ? index + step : index + 1;
    const T* none = nullptr;
    array_detail::GrowTo(array.items, array.capacity, want, none);
  }
  array.count = index + 1;
}
