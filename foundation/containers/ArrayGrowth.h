#pragma once
// Growth, filling, insertion, deletion and compaction of raw arrays: an item
// buffer, a count and a capacity, the shape every growable array of the
// system shares.
//
// Memory contract: a capacity of 0 means no buffer; any other capacity means
// the buffer came from ElementPool::ArrayAlloc (or malloc) and may go to
// ElementPool::ArrayRealloc and ElementPool::ArrayFree, never to realloc or
// free themselves. Buffers never shrink.
// Growth is linear, never doubling: a single append on a full array grows it
// by the caller's step, a block append grows it to exactly the size needed.
// Blocks of items move and copy byte for byte, single items through T's
// assignment; nothing here constructs or destroys an item, except where a
// function says so. Item types must survive a bitwise move.
//
// Two calling shapes: by reference (T*& items; the caller's pointer is
// updated) and by value (T* items in, the possibly moved buffer returned;
// the caller stores it back).
//
// An item or source block passed by reference may lie inside the array being
// grown (appending a[0] to a, or a to itself): the functions re-aim such a
// reference at the moved buffer, so no read touches a released buffer.
//
// Indexes, reserved room and non-empty sources are the caller's obligations,
// as each function states; allocation is assumed to succeed.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "foundation/containers/ElementPool.h"

namespace array_detail {

// Copies one item into a slot. Slots of a fresh buffer hold no object, so an
// item with a virtual table is copy-constructed there (assignment would keep
// the slot's garbage table pointer); every other item is assigned.
template <class T, class U>
inline void Put(T& slot, const U& value) {
  if constexpr (std::is_polymorphic_v<T>) {
    ::new (static_cast<void*>(&slot)) T(value);
  } else {
    slot = value;
  }
}

// Resizes a raw buffer to n slots: ArrayAlloc when no buffer is held (capacity
// 0), ArrayRealloc otherwise. n > 0.
template <class T>
T* Resize(T* items, int capacity, int n) {
  const std::size_t bytes = sizeof(T) * static_cast<std::size_t>(n);
  void* p = capacity == 0 ? ElementPool::ArrayAlloc(bytes) : ElementPool::ArrayRealloc(static_cast<void*>(items), bytes);
  return static_cast<T*>(p);
}

// Offset of p inside the buffer's capacity slots, or -1 when p points
// elsewhere. Taken before a reallocation so the reference can be re-aimed.
template <class T>
std::ptrdiff_t OffsetIn(const T* items, int capacity, const T* p) {
  if (capacity <= 0 || !items || !p) return -1;
  const auto lo = reinterpret_cast<std::uintptr_t>(items);
  const auto hi = lo + sizeof(T) * static_cast<std::size_t>(capacity);
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  if (at < lo || at >= hi) return -1;
  return static_cast<std::ptrdiff_t>((at - lo) / sizeof(T));
}

// Grows the buffer to newCapacity slots (> capacity) and re-aims `watched`
// when it pointed into the old buffer.
template <class T>
void GrowTo(T*& items, int& capacity, int newCapacity, const T*& watched) {
  const std::ptrdiff_t off = OffsetIn(items, capacity, watched);
  items = Resize(items, capacity, newCapacity);
  capacity = newCapacity;
  if (off >= 0) watched = items + off;
}

template <class T>
void CopyBytes(T* dst, const T* src, int n) {
  if (n <= 0) return;  // the pointers may be null then
  std::memcpy(static_cast<void*>(dst), static_cast<const void*>(src),
              sizeof(T) * static_cast<std::size_t>(n));
}

template <class T>
void MoveBytes(T* dst, const T* src, int n) {
  if (n <= 0) return;
  std::memmove(static_cast<void*>(dst), static_cast<const void*>(src),
               sizeof(T) * static_cast<std::size_t>(n));
}

// One-item growth: a full array grows by step slots. A step below 1 would
// leave no room for the item, so it counts as 1.
template <class T>
void RoomForOne(T*& items, int count, int& capacity, int step, const T*& watched) {
  if (count < capacity) return;
  GrowTo(items, capacity, capacity + (step < 1 ? 1 : step), watched);
}

// Block growth to exactly count + n slots.
template <class T>
void RoomExact(T*& items, int count, int& capacity, int n, const T*& watched) {
  if (capacity < count + n) GrowTo(items, capacity, count + n, watched);
}

// Block growth by the appended amount: capacity + n slots.
template <class T>
void RoomByN(T*& items, int count, int& capacity, int n, const T*& watched) {
  if (capacity < count + n) GrowTo(items, capacity, capacity + n, watched);
}

}  // namespace array_detail

// ---------------------------------------------------------------- appending

// Appends one uninitialised slot and returns its index (the old count).
template <class T>
int AddEmptyItemToArray(T*& items, int& count, int& capacity, int step) {
  const T* none = nullptr;
  array_detail::RoomForOne(items, count, capacity, step, none);
  return count++;
}

// Appends a copy of item (T's assignment) and returns its index.
template <class T>
int AddItemToArray(T*& items, int& count, int& capacity, const std::type_identity_t<T>& item, int step) {
  const T* src = &item;
  array_detail::RoomForOne(items, count, capacity, step, src);
  array_detail::Put(items[count], *src);
  return count++;
}

// As AddItemToArray, by value: returns the buffer.
template <class T>
T* addItemRefToArray(T* items, int& count, int& capacity, const std::type_identity_t<T>& item, int step) {
  AddItemToArray(items, count, capacity, item, step);
  return items;
}

// Appends src[0..n-1] with one byte copy, growing to exactly count + n. The
// last argument is not used (the array assignment passes the source's
// capacity there).
template <class T>
void AddArrayToArray(T*& items, int& count, int& capacity, const T* src, int n, int /*step*/) {
  if (n <= 0) return;
  const bool inside = array_detail::OffsetIn(items, capacity, src) >= 0;
  array_detail::RoomExact(items, count, capacity, n, src);
  if (inside) {
    array_detail::MoveBytes(items + count, src, n);
  } else {
    array_detail::CopyBytes(items + count, src, n);
  }
  count += n;
}

// As AddArrayToArray, by value, copying item by item with T's assignment.
template <class T>
T* addArrayToArray(T* items, int& count, int& capacity, const T* src, int n, int /*ignored*/) {
  if (n <= 0) return items;
  array_detail::RoomExact(items, count, capacity, n, src);
  for (int i = 0; i < n; ++i) array_detail::Put(items[count + i], src[i]);
  count += n;
  return items;
}

// Appends src[n-1], src[n-2], ..., src[0]; grows to capacity + n when short.
template <class T>
T* AddArrayToArrayRev(T* items, int& count, int& capacity, const T* src, int n, int /*ignored*/) {
  if (n <= 0) return items;
  array_detail::RoomByN(items, count, capacity, n, src);
  const bool inside = array_detail::OffsetIn(items, capacity, src) >= 0;
  if (inside) {
    // The source is part of this buffer: take the block out first so the
    // reversed writes cannot overrun what is still to be read.
    T* tmp = static_cast<T*>(std::malloc(sizeof(T) * static_cast<std::size_t>(n)));
    array_detail::CopyBytes(tmp, src, n);
    for (int i = 0; i < n; ++i) array_detail::Put(items[count + i], tmp[n - 1 - i]);
    std::free(static_cast<void*>(tmp));
  } else {
    for (int i = 0; i < n; ++i) array_detail::Put(items[count + i], src[n - 1 - i]);
  }
  count += n;
  return items;
}

// Appends n copies of item; grows to capacity + n when short.
template <class T>
T* AddArrayItemToArray(T* items, int& count, int& capacity, const std::type_identity_t<T>& item, int n) {
  if (n <= 0) return items;
  const T* src = &item;
  array_detail::RoomByN(items, count, capacity, n, src);
  const T value = *src;  // the slots written below may include the source
  for (int i = 0; i < n; ++i) array_detail::Put(items[count + i], value);
  count += n;
  return items;
}

// Appends start + i*step for i = 0..n-1: floating values from i, others by
// repeated addition. Grows to capacity + n when short.
template <class T>
T* AddArrayStepToArray(T* items, int& count, int& capacity, std::type_identity_t<T> start,
                       std::type_identity_t<T> step, int n) {
  if (n <= 0) return items;
  const T* none = nullptr;
  array_detail::RoomByN(items, count, capacity, n, none);
  if constexpr (std::is_floating_point_v<T>) {
    for (int i = 0; i < n; ++i) items[count + i] = start + static_cast<T>(i) * step;
  } else {
    T v = start;
    for (int i = 0; i < n; ++i, v += step) items[count + i] = v;
  }
  count += n;
  return items;
}

// Makes the array exactly n copies of value. A short buffer is released and
// a new one of n slots taken; the old contents are not kept.
template <class T>
T* setArray(T* items, int& count, int& capacity, const std::type_identity_t<T>& value, int n) {
  const T v = value;  // value may live in the buffer released below
  if (n <= 0) {
    count = 0;
    return items;
  }
  if (capacity < n) {
    if (capacity != 0) ElementPool::ArrayFree(static_cast<void*>(items));
    items = static_cast<T*>(ElementPool::ArrayAlloc(sizeof(T) * static_cast<std::size_t>(n)));
    capacity = n;
  }
  for (int i = 0; i < n; ++i) array_detail::Put(items[i], v);
  count = n;
  return items;
}

// Appends a, b, c and d in order; a short array grows once by 4 slots.
template <class A, class T = std::remove_pointer_t<decltype(A::items)>>
const A& AddItemsToArray(A& array, const std::type_identity_t<T>& a, const std::type_identity_t<T>& b,
                         const std::type_identity_t<T>& c, const std::type_identity_t<T>& d) {
  const T vals[4] = {a, b, c, d};  // the items may live in the array itself
  if (array.capacity - array.count < 4) {
    const T* none = nullptr;
    array_detail::GrowTo(array.items, array.capacity, array.capacity + 4, none);
  }
  for (const T& v : vals) array_detail::Put(array.items[array.count++], v);
  return array;
}

// Appends the closed-loop interval first..last of src: first..last when
// first <= last, else first..srcCount-1 then 0..last (nothing from the front
// when last < 0). Items go one by one with step srcCount. src must not be
// dst's own buffer. Returns the buffer.
template <class T>
T* getIntervalFromArray(T* dst, int& count, int& capacity, const T* src, int& srcCount, int first,
                        int last) {
  if (first <= last) {
    for (int i = first; i <= last; ++i) dst = addItemRefToArray(dst, count, capacity, src[i], srcCount);
    return dst;
  }
  for (int i = first; i < srcCount; ++i) dst = addItemRefToArray(dst, count, capacity, src[i], srcCount);
  for (int i = 0; i <= last; ++i) dst = addItemRefToArray(dst, count, capacity, src[i], srcCount);
  return dst;
}

// The loop rule of getIntervalFromArray on array objects: the one or two
// runs are appended with AddArrayToArray (exact-fit growth).
template <class A>
void AddArrayFromLoop(A& dst, const A& src, int first, int last) {
  if (first <= last) {
    AddArrayToArray(dst.items, dst.count, dst.capacity, src.items + first, last - first + 1, 0);
    return;
  }
  AddArrayToArray(dst.items, dst.count, dst.capacity, src.items + first, src.count - first, 0);
  // src.items is read again: when dst is src the first run may have moved it.
  if (last >= 0) AddArrayToArray(dst.items, dst.count, dst.capacity, src.items, last + 1, 0);
}

// Keeps the run of n items that begins at item start, moved to the front
// (item i takes item start + i, i ascending, so the overlap is safe), and
// makes the count n; the buffer stays. A run that reaches past the items is
// cut at the last item, and a negative start or n keeps nothing from before
// 0, so the function never reads outside the items (the cut of a parameter
// list to one drawn span relies on the run being inside).
template <class A>
void CropIntervalArray(A& array, int start, int n) {
  if (start < 0) start = 0;
  if (start > array.count) start = array.count;
  if (n > array.count - start) n = array.count - start;
  if (n < 0) n = 0;
  if (start > 0) array_detail::MoveBytes(array.items, array.items + start, n);
  array.count = n;
}

// Appends src.count + n values evenly spaced from src's first value to its
// last, the last one exactly src's last. An empty src appends nothing.
template <class A>
void AddArrayUniform(A& dst, const A& src, int n) {
  const int m = src.count + n;
  if (src.count < 1 || m < 1) return;
  const auto first = src.items[0];
  const auto last = src.items[src.count - 1];
  const decltype(first)* none = nullptr;
  array_detail::RoomExact(dst.items, dst.count, dst.capacity, m, none);
  for (int k = 0; k < m - 1; ++k) dst.items[dst.count + k] = first + k * (last - first) / (m - 1);
  dst.items[dst.count + m - 1] = last;
  dst.count += m;
}

// ------------------------------------------------- inserting and deleting

// Inserts item at index (0 <= index <= count), moving index..count-1 up by
// one; a full array grows by step slots (at least one).
template <class T>
T* InsertItemToArray(T* items, int& count, int& capacity, int index, const std::type_identity_t<T>& item,
                      int step) {
  const T* src = &item;
  array_detail::RoomForOne(items, count, capacity, step, src);
  const T v = *src;  // the shift below may move the item
  array_detail::MoveBytes(items + index + 1, items + index, count - index);
  items[index] = v;
  ++count;
  return items;
}

// Inserts src[0..n-1] at index, growing to exactly count + n.
template <class T>
T* InsertArrayToArray(T* items, int& count, int& capacity, int index, const T* src, int n) {
  if (n <= 0) return items;
  T* tmp = nullptr;
  if (array_detail::OffsetIn(items, capacity, src) >= 0) {
    // Part of this buffer: copy it out before the buffer moves and shifts.
    tmp = static_cast<T*>(std::malloc(sizeof(T) * static_cast<std::size_t>(n)));
    array_detail::CopyBytes(tmp, src, n);
    src = tmp;
  }
  array_detail::RoomExact(items, count, capacity, n, src);
  array_detail::MoveBytes(items + index + n, items + index, count - index);
  array_detail::CopyBytes(items + index, src, n);
  count += n;
  std::free(static_cast<void*>(tmp));
  return items;
}

// Removes item index (0 <= index < count), keeping the order.
template <class T>
void DeleteItemInArray(T* items, int& count, int index) {
  --count;
  array_detail::MoveBytes(items + index, items + index + 1, count - index);
}

// Removes the closed loop interval first..last: when first <= last, items
// first..last; when last < first the interval wraps past the end and only
// last+1..first-1 remain, moved to the front.
template <class T>
void DeleteArrayInterval(T* items, int& count, int first, int last) {
  if (first <= last) {
    const int tail = count - last - 1;
    if (tail > 0) array_detail::MoveBytes(items + first, items + last + 1, tail);
    count = first + (tail > 0 ? tail : 0);
    return;
  }
  const int keep = first - last - 1;
  if (keep > 0 && last + 1 > 0) array_detail::MoveBytes(items, items + last + 1, keep);
  count = keep;
}

// Reserves room ahead of appends spread over a sequence of `total` elements,
// `index` being the element now processed and n the items about to be
// appended for it; perItem is a floor guess per remaining element. The
// estimate moves from the mean of perItem and the running average towards
// the running average as the sequence advances:
//   need = count + n, done = index + 1, rem = total - done, avg = need / done
//   estimate = ((perItem + avg) * 0.5 * rem / total + done / total * avg) * rem
//   target = need + ceil(estimate)          (single precision)
// False when the room for n is already there; the count never changes.
template <class A>
bool EnlargeArrayIntrMem(A& array, int index, int n, int perItem, int total) {
  if (array.capacity - array.count >= n) return false;
  const int need = array.count + n;
  const int done = index + 1;
  const int rem = total - done;
  float estimate = 0.0f;  // no estimate without a sequence to spread over
  if (done > 0 && total > 0) {
    const float avg = static_cast<float>(need) / static_cast<float>(done);
    const float ftotal = static_cast<float>(total);
    estimate = ((static_cast<float>(perItem) + avg) * 0.5f * (static_cast<float>(rem) / ftotal) +
                (static_cast<float>(done) / ftotal) * avg) *
               static_cast<float>(rem);
  }
  // A long sequence with large blocks can estimate past the int range: the
  // reserve then stops at the largest count an array can hold.
  const float room = static_cast<float>(0x7FFFFFFF - need);
  if (!(estimate <= room)) estimate = room;
  float up = static_cast<float>(static_cast<long long>(estimate));
  if (up < estimate) up += 1.0f;
  const long long wanted = static_cast<long long>(need) + static_cast<long long>(up);
  const int target = wanted > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(wanted);
  if (array.capacity < target) {
    using T = std::remove_pointer_t<decltype(array.items)>;
    const T* none = nullptr;
    array_detail::GrowTo(array.items, array.capacity, target, none);
  }
  return true;
}

// --------------------------------------------------------------- compacting

// Removes consecutive repeats (each run keeps its first item); then, when
// more than one item remains and the last equals the first, drops the last
// (the array is a closed loop).
template <class T>
void ShrinkArray(T* items, int& count) {
  if (count < 2) return;
  int k = 1;
  for (int i = 1; i < count; ++i) {
    if (!(items[i] == items[k - 1])) items[k++] = items[i];
  }
  if (k > 1 && items[k - 1] == items[0]) --k;
  count = k;
}

namespace array_detail {

// Incidence records are two int32 fields, the point index and then the
// count; read by layout so that any such record serves.
template <class T>
void ReadPair(const T& item, std::int32_t& a, std::int32_t& b) {
  std::int32_t ab[2];
  std::memcpy(ab, static_cast<const void*>(&item), sizeof ab);
  a = ab[0];
  b = ab[1];
}

template <class T>
void WriteSecond(T& item, std::int32_t b) {
  std::memcpy(reinterpret_cast<unsigned char*>(static_cast<void*>(&item)) + sizeof(std::int32_t), &b, sizeof b);
}

}  // namespace array_detail

// For point-incidence records {int32 point index, int32 incidence count}:
// merges each run of equal point indexes into its first record, summing the
// counts; then, when more than one record remains and the last one's point
// equals the first's, adds the last's count to the first and drops the last.
template <class T>
void ShrinkArrayUnifyFnc(T* items, int& count) {
  static_assert(std::is_standard_layout_v<T> && sizeof(T) >= 2 * sizeof(std::int32_t),
                "incidence records start with two int32 fields");
  if (count < 2) return;
  int k = 1;
  for (int i = 1; i < count; ++i) {
    std::int32_t pk, ck, pi, ci;
    array_detail::ReadPair(items[k - 1], pk, ck);
    array_detail::ReadPair(items[i], pi, ci);
    if (pi == pk) {
      array_detail::WriteSecond(items[k - 1], ck + ci);
    } else {
      items[k++] = items[i];
    }
  }
  if (k > 1) {
    std::int32_t p0, c0, pl, cl;
    array_detail::ReadPair(items[0], p0, c0);
    array_detail::ReadPair(items[k - 1], pl, cl);
    if (pl == p0) {
      array_detail::WriteSecond(items[0], c0 + cl);
      --k;
    }
  }
  count = k;
}

// Keeps, in order, the active items (those whose bubble `axis` is not -1),
// sets the count with the array's ReAlloc, and answers whether any item was
// removed.
template <class A>
bool ShrinkArrayNotActive(A& array) {
  int k = 0;
  for (int i = 0; i < array.count; ++i) {
    if (array.items[i].axis == -1) continue;
    if (k != i) array.items[k] = array.items[i];
    ++k;
  }
  const bool removed = k < array.count;
  array.ReAlloc(k);
  return removed;
}

// For offset-segment records whose first three int fields are `index`, `prev`
// and `next` (-1 = none): default-constructs a record in place at position
// count, without growing (the caller has reserved the room), and links it in
// place of record `index`: it takes the old record's neighbours, and they
// point to it. A ring of one (prev, next and own index equal) gives a new
// ring of one. The old record's links stay as they were. Returns the new
// position.
template <class A>
int ReplaceFastEmptyFnc(A& array, int index) {
  using T = std::remove_pointer_t<decltype(array.items)>;
  const int pos = array.count;
  T* item = ::new (static_cast<void*>(array.items + pos)) T();
  ++array.count;
  item->index = pos;
  const T& old = array.items[index];
  if (old.prev == old.index && old.next == old.index) {
    item->prev = pos;
    item->next = pos;
    return pos;
  }
  const int prev = old.prev;
  const int next = old.next;
  if (prev != -1) {
    item->prev = prev;
    array.items[prev].next = pos;
  }
  if (next != -1) {
    item->next = next;
    array.items[next].prev = pos;
  }
  return pos;
}
