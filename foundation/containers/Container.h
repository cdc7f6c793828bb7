#pragma once
// Container<T>: the growable array of owned heap objects (segments, elements,
// polygons, strings, picks, observer handles, nested containers), and the
// free functions that edit such a pointer array through its three parts.
//
// Ownership: every slot in use either owns one item or is empty (null). An
// item is a separate object made with new (default construction or
// ContainerClone, ContainerItem.h) and destroyed with delete, through T's
// virtual destructor where T has one; items never move in memory, only their
// pointers do. An item lives in one slot of one array at a time.
//
// The pointer array comes from ElementPool::ArrayAlloc/ArrayRealloc and is
// released with ElementPool::ArrayFree (see ArrayGrowth.h); a
// capacity of 0 means no array. Growth is linear: a single append or insert
// on a full array grows it by the caller's step (a step below 1 counts as
// 1), block copies and moves grow it to exactly the size needed, and nothing
// shrinks it but ResetMem and destruction.
//
// The free functions take the array by value and return it (it may have
// moved): callers store the result back into the container's items. Indexes
// are the caller's obligation as each function states; allocation is
// assumed to succeed.

#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "foundation/containers/ContainerItem.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Interval.h"
#include "foundation/ownership/SMaster.h"

template <class T>
class Container;

namespace cont_detail {

// i modulo n in 0..n-1 for any i; n > 0.
inline int Wrap(int i, int n) {
  const int r = i % n;
  return r < 0 ? r + n : r;
}

// Grows the pointer array to exactly n slots (n > capacity). A source block
// that lies inside the old array is re-aimed at the moved one.
template <class T>
T** GrowExact(T** items, int& capacity, int n, T* const*& watched) {
  array_detail::GrowTo(items, capacity, n, watched);
  return items;
}

template <class T>
T** GrowExact(T** items, int& capacity, int n) {
  T* const* none = nullptr;
  return GrowExact(items, capacity, n, none);
}

}  // namespace cont_detail

// ------------------------------------------------------ appending, inserting

// Appends item (null appends an empty slot); the array owns it afterwards. A
// full array first grows by step slots.
template <class T>
T** MoveItemToCont(T** items, int& count, int& capacity, std::type_identity_t<T*> item, int step) {
  if (count >= capacity) items = cont_detail::GrowExact(items, capacity, capacity + (step < 1 ? 1 : step));
  items[count++] = item;
  return items;
}

// Inserts item at index (0 <= index <= count; outside values are clamped).
// With room, the slots from index move up in place. A full array is copied
// around the new item into a new array of capacity + step slots and the old
// array is freed, so the returned array differs from the one passed.
template <class T>
T** InsertItemToCont(T** items, int& count, int& capacity, std::type_identity_t<T*> item, int index,
                     int step) {
  if (index < 0) index = 0;
  if (index > count) index = count;
  if (count < capacity) {
    std::memmove(static_cast<void*>(items + index + 1), static_cast<const void*>(items + index),
                 sizeof(T*) * static_cast<std::size_t>(count - index));
    items[index] = item;
    ++count;
    return items;
  }
  const int grown = capacity + (step < 1 ? 1 : step);
  T** fresh = static_cast<T**>(ElementPool::ArrayAlloc(sizeof(T*) * static_cast<std::size_t>(grown)));
  if (index > 0) std::memcpy(static_cast<void*>(fresh), static_cast<const void*>(items), sizeof(T*) * index);
  fresh[index] = item;
  if (count > index)
    std::memcpy(static_cast<void*>(fresh + index + 1), static_cast<const void*>(items + index),
                sizeof(T*) * static_cast<std::size_t>(count - index));
  if (capacity > 0) ElementPool::ArrayFree(static_cast<void*>(items));
  capacity = grown;
  ++count;
  return fresh;
}

// Appends clones of source[0..n-1] in order (ContainerClone); an empty source
// slot, or a clone that yields null, appends an empty slot. A short array
// grows to exactly count + n first. The source may be this array's own
// slots. n <= 0 appends nothing.
template <class T>
T** CopyContToCont(T** items, int& count, int& capacity, T* const* source, int n) {
  if (n <= 0) return items;
  if (capacity < count + n) items = cont_detail::GrowExact(items, capacity, count + n, source);
  for (int i = 0; i < n; ++i) {
    const T* s = source[i];
    items[count++] = s ? ContainerClone(*s) : nullptr;
  }
  return items;
}

// --------------------------------------------------------- removing items

// Deletes the item at index (if present) and closes the gap, keeping the
// order. 0 <= index < count.
template <class T>
void DeleteItemInCont(T** items, int& count, int index) {
  T* gone = items[index];
  --count;
  delete gone;
  std::memmove(static_cast<void*>(items + index), static_cast<const void*>(items + index + 1),
               sizeof(T*) * static_cast<std::size_t>(count - index));
}

// Deletes the item at index (if present) and moves the last slot into its
// place; the order changes. 0 <= index < count.
template <class T>
void DeleteItemInContFast(T** items, int& count, int index) {
  delete items[index];
  items[index] = items[count - 1];
  --count;
}

// Deletes the items of the slot interval first..last read on a closed loop
// (last < first wraps past the end) and packs the surviving slots to the
// front in slot order. 0 <= first < count, -1 <= last < count. Empty slots
// outside the interval survive as empty slots.
template <class T>
void DeleteContInterval(T** items, int& count, int first, int last) {
  if (last >= first) {
    for (int i = first; i <= last; ++i) delete items[i];
    const int tail = count - last - 1;
    std::memmove(static_cast<void*>(items + first), static_cast<const void*>(items + last + 1),
                 sizeof(T*) * static_cast<std::size_t>(tail));
    count -= last - first + 1;
    return;
  }
  for (int i = 0; i <= last; ++i) delete items[i];
  for (int i = first; i < count; ++i) delete items[i];
  const int kept = first - last - 1;
  std::memmove(static_cast<void*>(items), static_cast<const void*>(items + last + 1),
               sizeof(T*) * static_cast<std::size_t>(kept));
  count = kept;
}

// Deletes the item at index (if present) and leaves the slot empty; the
// count does not change (the count argument is not used).
template <class T>
void SetNullInCont(T** items, int /*count*/, int index) {
  delete items[index];
  items[index] = nullptr;
}

// Deletes the item at index (if present) and stores item (may be null) in
// its place. Storing the item the slot already holds changes nothing.
template <class T>
void ReplaceInCont(T** items, int /*count*/, std::type_identity_t<T*> item, int index) {
  if (items[index] == item) return;
  delete items[index];
  items[index] = item;
}

// ----------------------------------------------------------- the container

template <class T>
class Container {
 public:
  T** items = nullptr;
  int count = 0;
  int capacity = 0;

  Container() = default;

  // n new default-constructed items in an array of exactly n slots; empty
  // when n <= 0.
  explicit Container(int n) {
    if (n <= 0) return;
    items = cont_detail::GrowExact(items, capacity, n);
    for (int i = 0; i < n; ++i) items[count++] = new T();
  }

  // Clones of other's items in their order; empty slots copy as empty slots.
  Container(const Container& other) { items = CopyContToCont(items, count, capacity, other.items, other.count); }

  // Deletes the present items, then appends clones of other's. Assigning a
  // container to itself keeps it.
  Container& operator=(const Container& other) {
    if (&other == this) return *this;
    Reset();
    items = CopyContToCont(items, count, capacity, other.items, other.count);
    return *this;
  }

  virtual ~Container() {
    Reset();
    if (capacity != 0) ElementPool::ArrayFree(static_cast<void*>(items));
    items = nullptr;
    capacity = 0;
  }

  // -------------------------------------------------------------- emptying

  // Deletes every present item, first slot to last, and sets the count to 0;
  // the pointer array stays for reuse.
  void Reset() {
    for (int i = 0; i < count; ++i) delete items[i];
    count = 0;
  }

  // Reset, then gives the pointer array back, so the next append allocates.
  void ResetMem() {
    if (capacity <= 0) return;
    Reset();
    ElementPool::ArrayFree(static_cast<void*>(items));
    items = nullptr;
    capacity = 0;
  }

  // Deletes every present item, first to last, and leaves its slot empty;
  // the count does not change.
  void ResetItemsNULL() {
    for (int i = 0; i < count; ++i) {
      delete items[i];
      items[i] = nullptr;
    }
  }

  // ---------------------------------------------------------------- sizing

  // Room for n slots: a short array grows to exactly n. Never shrinks; the
  // count and the slots in use stay; new slots are not initialised.
  void ReAllocMem(int n) {
    if (capacity < n) items = cont_detail::GrowExact(items, capacity, n);
  }

  // Makes the count n (n < 0 counts as 0): the items of slots n..count-1 are
  // deleted first to last, new slots get new default-constructed items.
  void ReAlloc(int n) { Resize(n, true); }

  // As ReAlloc, but new slots are empty.
  void ReAllocNULL(int n) { Resize(n, false); }

  // ---------------------------------------------------------------- adding

  // Appends a new default-constructed item (a full array grows by step) and
  // returns its index.
  int AddEmpty(int step) {
    items = MoveItemToCont(items, count, capacity, new T(), step);
    return count - 1;
  }

  // As AddEmpty, returning the new item.
  T* AddEmptyM(int step) {
    T* item = new T();
    items = MoveItemToCont(items, count, capacity, item, step);
    return item;
  }

  // Appends n clones of item, growing by n slots when full. item may be one
  // of this container's own items.
  void AddClones(const T& item, int n) {
    for (int k = 0; k < n; ++k) items = MoveItemToCont(items, count, capacity, ContainerClone(item), n);
  }

  // The item of slot i (0 <= i < count), created by default construction
  // first when the slot is empty.
  T* GetDeferM(int i) {
    if (!items[i]) items[i] = new T();
    return items[i];
  }

  // ------------------------------------------------- removing and replacing

  // Deletes the last slot's item (if present) and drops the slot. Nothing on
  // an empty container.
  void DeleteLast() {
    if (count <= 0) return;
    delete items[count - 1];
    --count;
  }

  // Deletes item i and moves the last slot into its place.
  void DeleteFast(int i) { DeleteItemInContFast(items, count, i); }

  // Deletes the listed items in list order, then removes every empty slot
  // (also those that were empty before), keeping the order of the rest.
  // Indexes outside 0..count-1 are skipped.
  void Delete(const DynamicArray<int>& indices) {
    SetNull(indices);
    int kept = 0;
    for (int i = 0; i < count; ++i) {
      if (items[i]) items[kept++] = items[i];
    }
    count = kept;
  }

  // Deletes the listed items in list order and leaves their slots empty; the
  // count does not change. Indexes outside 0..count-1 are skipped.
  void SetNull(const DynamicArray<int>& indices) {
    for (int k = 0; k < indices.count; ++k) {
      const int i = indices.items[k];
      if (i >= 0 && i < count) SetNullInCont(items, count, i);
    }
  }

  // Deletes item i and stores item (null leaves the slot empty).
  void Replace(T* item, int i) { ReplaceInCont(items, count, item, i); }

  // Takes the slots of the loop interval out into target, in interval order:
  // each is appended to target (step interval.count), an empty slot as an
  // empty slot, and left empty here. This count does not change. The start
  // is taken on the loop, modulo the count.
  void ExcludeIntr(Container<T>& target, const Interval& interval) {
    const int n = count;
    if (n <= 0 || interval.count <= 0) return;
    for (int j = 0; j < interval.count; ++j) {
      const int s = cont_detail::Wrap(interval.start + j, n);
      T* item = items[s];
      items[s] = nullptr;
      target.items = MoveItemToCont(target.items, target.count, target.capacity, item, interval.count);
    }
  }

  // Keeps only the slots of the loop interval and deletes the rest; the kept
  // slots end packed in their former slot order (an interval that wraps
  // keeps its part from slot 0 first). Nothing happens when interval.count
  // >= count; a count of 0 (or less) deletes everything. The start is taken
  // modulo the count.
  void Crop(const Interval& interval) {
    const int n = count;
    const int keep = interval.count < 0 ? 0 : interval.count;
    if (keep >= n) return;
    const int s = cont_detail::Wrap(interval.start, n);
    DeleteContInterval(items, count, (s + keep) % n, (n + s - 1) % n);
  }

  // ------------------------------------------------- reordering, searching

  // Reverses the slot order in place; empty slots move like the others.
  void Reverse() {
    for (int k = 0; k < count / 2; ++k) {
      T* t = items[k];
      items[k] = items[count - 1 - k];
      items[count - 1 - k] = t;
    }
  }

  // For curves (T a segment type with Reverse()): appends the source curve
  // reversed, that is clones of its segments from the last to the first,
  // each reversed in place. The array first grows to exactly count + the
  // source's count. An empty source slot (outside the contract) appends an
  // empty slot.
  void CopyRevRecur(const Container<T>& source) {
    const int n = source.count;
    if (n < 1) return;
    ReAllocMem(count + n);
    for (int k = n - 1; k >= 0; --k) {
      const T* s = source.items[k];
      T* c = s ? ContainerClone(*s) : nullptr;
      if (c) c->Reverse();
      items = MoveItemToCont(items, count, capacity, c, 1);
    }
  }

  // The index of the first present item that observer watches; -1 when
  // none, also when the observer watches nothing. The observer is taken by
  // value, so the search holds its own reference on the block.
  int FindSL(SSlave<T> observer) const;

 private:
  void Resize(int n, bool fill) {
    if (n < 0) n = 0;
    ReAllocMem(n);
    if (n < count) {
      for (int i = n; i < count; ++i) delete items[i];
    } else {
      for (int i = count; i < n; ++i) items[i] = fill ? new T() : nullptr;
    }
    count = n;
  }
};

// The index of the first present item whose embedded master (its ThisSLC())
// shares observer's block, i.e. the item observer watches; -1 when none or
// when observer is unattached. Empty slots are skipped. Works for any
// observable item type whose ThisSLC answers an SSlave of any class.
template <class C, class U>
int ArrayFindSL(const C& container, const SSlave<U>& observer) {
  const SMasterBlock* block = observer.Block();
  if (!block) return -1;
  for (int i = 0; i < container.count; ++i) {
    const auto* item = container.items[i];
    if (!item) continue;
    const auto* own = item->ThisSLC();
    if (own && own->Block() == block) return i;
  }
  return -1;
}

template <class T>
int Container<T>::FindSL(SSlave<T> observer) const {
  return ArrayFindSL(*this, observer);
}

// ------------------------------------------------ moving whole containers

// Appends every slot of source to target in order, moving the pointers
// (empty slots arrive empty); source keeps its array and capacity and ends
// with count 0; no item is copied or deleted. targetItems and targetCount
// are target's own items and count, passed a second time. Moving a
// container into itself changes nothing.
template <class T>
void MoveCont(Container<T>& target, T**& targetItems, int& targetCount, Container<T>& source) {
  if (&source == &target) return;
  const int n = source.count;
  target.ReAllocMem(targetCount + n);
  for (int j = 0; j < n; ++j) {
    targetItems[targetCount++] = source.items[j];
    source.items[j] = nullptr;
  }
  source.Reset();
}

// Inserts every slot of source at index of target (0 <= index <=
// targetCount; outside values are clamped), in order; otherwise as
// MoveCont.
template <class T>
void InsertCont(Container<T>& target, T**& targetItems, int& targetCount, Container<T>& source, int index) {
  if (&source == &target) return;
  const int n = source.count;
  if (index < 0) index = 0;
  if (index > targetCount) index = targetCount;
  target.ReAllocMem(targetCount + n);
  for (int k = targetCount - 1; k >= index; --k) targetItems[k + n] = targetItems[k];
  for (int j = 0; j < n; ++j) {
    targetItems[index + j] = source.items[j];
    source.items[j] = nullptr;
  }
  targetCount += n;
  source.Reset();
}
