#pragma once
// IntLists: many short lists of ints kept in two flat arrays, list i being
// values[starts[i] .. starts[i + 1]). A mesh of a million elements has a
// million such lists (the corners of each element, the elements around each
// point); held as one block they cost two allocations instead of two per
// list, and a scan over them reads memory in order.
//
// Built in two passes when the sizes are not known beforehand: Begin(n)
// opens n empty lists, Count(i) once per value list i will get, Allocate(),
// then Put(i, v) in the order the values should have. Lists can also be
// appended whole (AddList), which is what a reader that knows each list's
// values at once uses. A list index outside 0..count-1 reads as an empty
// list.

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "foundation/containers/DynamicArray.h"

// One list, read only; valid until its IntLists changes.
struct IntListView {
  const int* items = nullptr;
  int count = 0;

  const int& operator[](int k) const { return items[k]; }
  const int* begin() const { return items; }
  const int* end() const { return items + count; }
  // Whether v is one of the values.
  bool Has(int v) const {
    for (int k = 0; k < count; ++k)
      if (items[k] == v) return true;
    return false;
  }
};

class IntLists {
 public:
  int count = 0;  // the number of lists

  // List i; empty for an index outside the lists.
  IntListView operator[](int i) const {
    if (i < 0 || i >= count) return {};
    const int s = starts.items[i];
    return {values.items + s, starts.items[i + 1] - s};
  }
  int Size(int i) const { return i < 0 || i >= count ? 0 : starts.items[i + 1] - starts.items[i]; }
  // The number of values of all lists.
  int Total() const { return count > 0 ? starts.items[count] : 0; }

  // No lists; the buffers stay for a refill.
  void Reset() {
    count = 0;
    starts.Reset();
    values.Reset();
  }

  // -------------------------------------------------- appending whole lists

  // Room for lists more lists holding total more values.
  void Reserve(int lists, int total) {
    starts.ReAllocMem(count + lists + 1);
    values.ReAllocMem(Total() + total);
  }
  // Appends a list of v[0..n-1] (n <= 0: an empty list); v must not point
  // into these lists.
  void AddList(const int* v, int n) {
    if (count == 0) {
      starts.ReAlloc(1);
      starts.items[0] = 0;
    }
    if (n > 0) {
      // Doubling: a reader appends a million lists one by one.
      if (values.capacity < values.count + n) values.ReAllocMem(std::max(values.count + n, 2 * values.capacity));
      std::memcpy(values.items + values.count, v, sizeof(int) * static_cast<std::size_t>(n));
      values.count += n;
    }
    if (starts.count == starts.capacity) starts.ReAllocMem(std::max(16, 2 * starts.capacity));
    starts.AddFast(values.count);
    ++count;
  }
  void AddList(const DynamicArray<int>& v) { AddList(v.items, v.count); }
  void AddEmptyLists(int n) {
    for (int k = 0; k < n; ++k) AddList(nullptr, 0);
  }

  // ------------------------------------------------------- two-pass filling

  // n empty lists, replacing what was held; then Count, Allocate, Put.
  void Begin(int n) {
    count = n < 0 ? 0 : n;
    starts.ReAlloc(count + 1);
    for (int i = 0; i <= count; ++i) starts.items[i] = 0;
    values.Reset();
  }
  // List i will hold one value more (0 <= i < count).
  void Count(int i) { ++starts.items[i + 1]; }
  // Turns the counts into starts and makes room for the values; each list
  // is empty until Put fills it.
  void Allocate() {
    for (int i = 0; i < count; ++i) starts.items[i + 1] += starts.items[i];
    values.ReAlloc(Total());
    fill.ReAlloc(count);
    for (int i = 0; i < count; ++i) fill.items[i] = starts.items[i];
  }
  // Appends v to list i (0 <= i < count), within the room counted for it.
  void Put(int i, int v) { values.items[fill.items[i]++] = v; }

 private:
  DynamicArray<int> starts;  // count + 1 entries once a list exists
  DynamicArray<int> values;
  DynamicArray<int> fill;    // while filling: the next free slot of each list
};
