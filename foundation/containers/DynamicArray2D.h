#pragma once
// DynamicArray2D<T, RowStep, ItemStep>: a jagged array, a growable list of
// rows each of its own length (per-point and per-polygon lists of the mesh
// and edge code, filled row by row).
//
// Three per-row arrays of the row capacity: the row buffers, the item counts
// and the item capacities. A row holds a buffer exactly while its item
// capacity is not 0. RowStep and ItemStep are the steps callers pass to Add,
// AddArray and SetArray for this array; the members take them as arguments.
// Items are plain values, never constructed or destroyed; all memory comes
// from the C heap.

#include <cstdlib>

#include "foundation/containers/ArrayGrowth.h"

template <class T, int RowStep, int ItemStep>
class DynamicArray2D {
 public:
  static constexpr int kRowStep = RowStep;
  static constexpr int kItemStep = ItemStep;

  T** rows = nullptr;
  int rowCount = 0;
  int rowCapacity = 0;
  int* itemCounts = nullptr;
  int* itemCapacities = nullptr;

  DynamicArray2D() = default;
  DynamicArray2D(const DynamicArray2D& src) { CopyToNew(src); }
  DynamicArray2D& operator=(const DynamicArray2D& src) {
    if (&src != this) CopyToNew(src);
    return *this;
  }
  virtual ~DynamicArray2D() { Free(); }

  // Per-row arrays of n entries with no rows in use; every row empty and
  // without a buffer. Arrays held before are released first.
  void AllocMem(int n) {
    Free();
    if (n <= 0) return;
    rows = static_cast<T**>(std::calloc(static_cast<std::size_t>(n), sizeof(T*)));
    itemCounts = static_cast<int*>(std::calloc(static_cast<std::size_t>(n), sizeof(int)));
    itemCapacities = static_cast<int*>(std::calloc(static_cast<std::size_t>(n), sizeof(int)));
    rowCapacity = n;
  }

  // Room for n rows: the per-row arrays grow to exactly n entries, the new
  // rows empty. The row count is unchanged.
  void ReAllocMem(int n) {
    if (rowCapacity >= n) return;
    if (rowCapacity == 0) {
      AllocMem(n);
      return;
    }
    rows = static_cast<T**>(ElementPool::ArrayRealloc(static_cast<void*>(rows), sizeof(T*) * static_cast<std::size_t>(n)));
    itemCounts = static_cast<int*>(ElementPool::ArrayRealloc(itemCounts, sizeof(int) * static_cast<std::size_t>(n)));
    itemCapacities = static_cast<int*>(ElementPool::ArrayRealloc(itemCapacities, sizeof(int) * static_cast<std::size_t>(n)));
    for (int r = rowCapacity; r < n; ++r) {
      rows[r] = nullptr;
      itemCounts[r] = 0;
      itemCapacities[r] = 0;
    }
    rowCapacity = n;
  }

  // Appends value to row `row` (a full row grows by itemStep); rows up to
  // `row` come into use. A row past the row capacity makes room for rowStep
  // further rows.
  void Add(int row, const T& value, int itemStep, int rowStep) {
    RoomForRow(row, rowStep);
    rows[row] = addItemRefToArray(rows[row], itemCounts[row], itemCapacities[row], value, itemStep);
    if (row >= rowCount) rowCount = row + 1;
  }

  // Appends items[0..n-1] to row `row`, which grows to exactly its new count.
  void AddArray(int row, const T* src, int n, int /*itemStep*/, int rowStep) {
    RoomForRow(row, rowStep);
    rows[row] = addArrayToArray(rows[row], itemCounts[row], itemCapacities[row], src, n, 0);
    if (row >= rowCount) rowCount = row + 1;
  }

  // Adds a row of n copies of value at index rowCount.
  void SetArray(const T& value, int n, int /*itemStep*/, int rowStep) {
    if (rowCount == rowCapacity) ReAllocMem(rowCount + (rowStep > 0 ? rowStep : 0) + 1);
    const int r = rowCount;
    rows[r] = setArray(rows[r], itemCounts[r], itemCapacities[r], value, n);
    ++rowCount;
  }

  // Gives row `row` a new buffer of n uninitialised items (count = capacity
  // = n); a buffer the row held before is released.
  void AllocSlave(int row, int n) {
    if (row >= rowCapacity) ReAllocMem(row + 1);
    if (itemCapacities[row] != 0) ElementPool::ArrayFree(static_cast<void*>(rows[row]));
    rows[row] = nullptr;
    itemCounts[row] = itemCapacities[row] = 0;
    if (n > 0) {
      rows[row] = static_cast<T*>(ElementPool::ArrayAlloc(sizeof(T) * static_cast<std::size_t>(n)));
      itemCounts[row] = itemCapacities[row] = n;
    }
    if (row >= rowCount) rowCount = row + 1;
  }

  // Makes this array a deep copy of src: the same row capacity, counts and
  // item capacities; each row with a buffer gets its own, holding src's
  // counted items. Whatever this array held is released first.
  void CopyToNew(const DynamicArray2D& src) {
    AllocMem(src.rowCapacity);
    rowCount = src.rowCount;
    for (int r = 0; r < src.rowCapacity; ++r) {
      itemCounts[r] = src.itemCounts[r];
      itemCapacities[r] = src.itemCapacities[r];
      if (itemCapacities[r] == 0) continue;
      rows[r] = static_cast<T*>(ElementPool::ArrayAlloc(sizeof(T) * static_cast<std::size_t>(itemCapacities[r])));
      array_detail::CopyBytes(rows[r], src.rows[r], itemCounts[r]);
    }
  }

  // Releases every row buffer and the per-row arrays; both counts become 0.
  void Free() {
    if (rowCapacity != 0) {
      for (int r = 0; r < rowCapacity; ++r) {
        if (itemCapacities[r] != 0 && rows[r]) ElementPool::ArrayFree(static_cast<void*>(rows[r]));
      }
      ElementPool::ArrayFree(itemCounts);
      ElementPool::ArrayFree(itemCapacities);
      ElementPool::ArrayFree(static_cast<void*>(rows));
      rows = nullptr;
      itemCounts = nullptr;
      itemCapacities = nullptr;
    }
    rowCount = 0;
    rowCapacity = 0;
  }

  int Count(int row) const { return itemCounts[row]; }
  T& operator()(int row, int i) { return rows[row][i]; }
  const T& operator()(int row, int i) const { return rows[row][i]; }

 private:
  // A row past the row capacity makes room for it and rowStep more rows.
  void RoomForRow(int row, int rowStep) {
    if (row >= rowCapacity) ReAllocMem(row + (rowStep > 0 ? rowStep : 0) + 1);
  }
};
