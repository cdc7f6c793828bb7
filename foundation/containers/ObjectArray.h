#pragma once
// ObjectArray<T>: a growable array of small polymorphic value objects
// (control points, offset and cut records) stored in place in one buffer.
//
// Every item the array adds is default-constructed in place, so it carries
// its type marker and its type's defaults; items are then copied byte for
// byte (whole buffers) or with T's assignment (single items) and never
// destroyed: T's destructor must do nothing. Growth follows ArrayGrowth.h.

#include <new>

#include "foundation/containers/ArrayGrowth.h"

template <class T>
class ObjectArray {
 public:
  T* items = nullptr;
  int count = 0;
  int capacity = 0;

  ObjectArray() = default;
  ObjectArray(const ObjectArray& src) { *this = src; }

  virtual ~ObjectArray() {
    count = 0;
    if (capacity > 0) ElementPool::ArrayFree(static_cast<void*>(items));
    items = nullptr;
    capacity = 0;
  }

  // Count and capacity n, each item default-constructed; no buffer when
  // n <= 0. A buffer held before is released first. Returns the buffer.
  T* Alloc(int n) {
    if (capacity > 0) ElementPool::ArrayFree(static_cast<void*>(items));
    items = nullptr;
    count = capacity = 0;
    if (n <= 0) return nullptr;
    items = static_cast<T*>(ElementPool::ArrayAlloc(sizeof(T) * static_cast<std::size_t>(n)));
    for (int i = 0; i < n; ++i) ::new (static_cast<void*>(items + i)) T();
    count = capacity = n;
    return items;
  }

  // Appends one default-constructed item and returns it; a full array grows
  // by step slots.
  T* AddEmptyM(int step) {
    const int i = AddEmptyItemToArray(items, count, capacity, step);
    return ::new (static_cast<void*>(items + i)) T();
  }

  // Count 0 (buffer kept), then one byte copy of src's items, growing to
  // exactly src's count when short. Assigning an array to itself keeps it.
  ObjectArray& operator=(const ObjectArray& src) {
    if (&src == this) return *this;
    count = 0;
    AddArrayToArray(items, count, capacity, src.items, src.count, src.capacity);
    return *this;
  }

  T& operator[](int i) { return items[i]; }
  const T& operator[](int i) const { return items[i]; }
  T* begin() { return items; }
  T* end() { return items + count; }
  const T* begin() const { return items; }
  const T* end() const { return items + count; }
};

// Makes index a valid item index: nothing when index < count; otherwise a
// short buffer grows to index + step slots (at least index + 1), every item
// from the old count to index is default-constructed, and the count becomes
// index + 1.
template <class T>
void EnlargeArray(ObjectArray<T>& array, int index, int step) {
  if (index < array.count) return;
  if (index >= array.capacity) {
    const int want = index + step > index + 1 ? index + step : index + 1;
    const T* none = nullptr;
    array_detail::GrowTo(array.items, array.capacity, want, none);
  }
  for (int i = array.count; i <= index; ++i) ::new (static_cast<void*>(array.items + i)) T();
  array.count = index + 1;
}
