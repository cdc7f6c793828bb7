#pragma once
// Storage of the two-dimensional grids: a table of row buffers, each
// dimension grown on its own. Item (u, v) is item v of row u.
//
// The functions take a grid's five fields by reference, in the order rows,
// U count, V count, U capacity, V capacity. Every row of the table (0 .. U
// capacity - 1) holds a buffer of V capacity items while the V capacity is
// above 0, and is null while it is 0; so freeing a grid frees each allocated
// row exactly once. Buffers come from ElementPool::ArrayAlloc and
// ArrayRealloc (see ArrayGrowth.h) and never shrink;
// lowering a count keeps the storage. Items are never destroyed; only the
// object-grid forms construct them (default construction in place).
//
// A grid allocated in one go (AllocGridFnc) takes a single block: a small
// header, the row table, then every row. Rows may be exchanged within the
// table; growing either dimension first moves each row that still lives in
// the shared block into a buffer of its own. The header in front of the
// table records where the shared rows lie (nothing once they have moved),
// so a row buffer is freed only when it is one of its own.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/containers/ElementPool.h"

namespace grid_detail {

// Header bytes in front of the row table: the first and past-the-last
// address of the rows that share the table's block (both 0 when none do).
// Sixteen bytes keep the table, and the rows after it, aligned as malloc's
// blocks are.
constexpr std::size_t kHeader = 16;

inline std::uintptr_t* Head(void* rows) {
  return reinterpret_cast<std::uintptr_t*>(static_cast<char*>(rows) - kHeader);
}

template <class T>
T* NewRow(int n) {
  return n > 0 ? static_cast<T*>(ElementPool::ArrayAlloc(sizeof(T) * static_cast<std::size_t>(n))) : nullptr;
}

// Whether row lives in the table's shared block (and so is not freed alone).
template <class T>
bool SharedRow(T** rows, const T* row) {
  const std::uintptr_t* h = Head(rows);
  const auto p = reinterpret_cast<std::uintptr_t>(row);
  return p >= h[0] && p < h[1];
}

// Every row still in the shared block gets a buffer of its own with its capV
// items; the header then names no shared rows.
template <class T>
void OwnRows(T** rows, int capU, int capV) {
  std::uintptr_t* h = Head(rows);
  if (h[1] == 0) return;
  for (int u = 0; u < capU; ++u) {
    if (!SharedRow(rows, rows[u])) continue;
    T* own = NewRow<T>(capV);
    std::memcpy(static_cast<void*>(own), static_cast<const void*>(rows[u]), sizeof(T) * static_cast<std::size_t>(capV));
    rows[u] = own;
  }
  h[0] = h[1] = 0;
}

// A row table of n entries (uninitialised) plus shared room for `items`
// items after it, behind its header.
template <class T>
T** NewTable(int n, std::size_t items) {
  static_assert(alignof(T) <= kHeader, "grid items need at most malloc's alignment");
  const std::size_t table = (sizeof(T*) * static_cast<std::size_t>(n) + kHeader - 1) / kHeader * kHeader;
  char* block = static_cast<char*>(ElementPool::ArrayAlloc(kHeader + table + sizeof(T) * items));
  auto* h = reinterpret_cast<std::uintptr_t*>(block);
  h[0] = h[1] = 0;
  if (items > 0) {
    h[0] = reinterpret_cast<std::uintptr_t>(block + kHeader + table);
    h[1] = h[0] + sizeof(T) * items;
  }
  return reinterpret_cast<T**>(block + kHeader);
}

}  // namespace grid_detail

// Frees every row buffer and the row table; all five fields become empty.
template <class T>
void FreeGridMem(T**& rows, int& nU, int& nV, int& capU, int& capV) {
  if (rows) {
    for (int u = 0; u < capU; ++u)
      if (!grid_detail::SharedRow(rows, rows[u])) ElementPool::ArrayFree(static_cast<void*>(rows[u]));
    ElementPool::ArrayFree(static_cast<void*>(grid_detail::Head(rows)));
  }
  rows = nullptr;
  nU = nV = capU = capV = 0;
}

// A grid of newU rows of newV uninitialised items, counts equal to the
// capacities, in one block. Storage held before is released first.
template <class T>
void AllocGridFnc(T**& rows, int& nU, int& nV, int& capU, int& capV, int newU, int newV) {
  FreeGridMem(rows, nU, nV, capU, capV);
  if (newU < 0) newU = 0;
  if (newV < 0) newV = 0;
  if (newU > 0) {
    const std::size_t perRow = static_cast<std::size_t>(newV);
    rows = grid_detail::NewTable<T>(newU, perRow * static_cast<std::size_t>(newU));
    T* first = newV > 0 ? reinterpret_cast<T*>(grid_detail::Head(rows)[0]) : nullptr;
    for (int u = 0; u < newU; ++u) rows[u] = first ? first + perRow * static_cast<std::size_t>(u) : nullptr;
  }
  nU = capU = newU;
  nV = capV = newV;
}

// As AllocGridFnc, every item default-constructed in place, row by row.
template <class T>
void AllocObjGridFnc(T**& rows, int& nU, int& nV, int& capU, int& capV, int newU, int newV) {
  AllocGridFnc(rows, nU, nV, capU, capV, newU, newV);
  for (int u = 0; u < nU; ++u) {
    for (int v = 0; v < nV; ++v) ::new (static_cast<void*>(rows[u] + v)) T();
  }
}

// Room for n rows: the row table grows to n entries, each new row getting a
// buffer of V capacity items (none while that is 0). Counts unchanged.
template <class T>
void ReAllocGridMemU(T**& rows, int& /*nU*/, int& /*nV*/, int& capU, int& capV, int n) {
  if (n <= 0 || capU >= n) return;
  if (capU == 0) {
    rows = grid_detail::NewTable<T>(n, 0);
  } else {
    // The table moves: rows in its block move out first.
    grid_detail::OwnRows(rows, capU, capV);
    const std::size_t bytes = grid_detail::kHeader + sizeof(T*) * static_cast<std::size_t>(n);
    char* block = static_cast<char*>(ElementPool::ArrayRealloc(static_cast<void*>(grid_detail::Head(rows)), bytes));
    rows = reinterpret_cast<T**>(block + grid_detail::kHeader);
  }
  for (int u = capU; u < n; ++u) rows[u] = grid_detail::NewRow<T>(capV);
  capU = n;
}

// Room for n items per row: every row of the table is resized to n items,
// the first items keeping their values. Counts unchanged.
template <class T>
void ReAllocGridMemV(T**& rows, int& /*nU*/, int& /*nV*/, int& capU, int& capV, int n) {
  if (n <= 0 || capV >= n) return;
  const std::size_t bytes = sizeof(T) * static_cast<std::size_t>(n);
  if (rows) grid_detail::OwnRows(rows, capU, capV);
  for (int u = 0; u < capU; ++u) rows[u] = static_cast<T*>(ElementPool::ArrayRealloc(static_cast<void*>(rows[u]), bytes));
  capV = n;
}

// ReAllocGridMemU(n), then the items of new rows up to n are default-
// constructed, and the U count becomes n (a smaller n only lowers it).
template <class T>
void ReAllocObjGridU(T**& rows, int& nU, int& nV, int& capU, int& capV, int n) {
  if (n < 0) n = 0;
  ReAllocGridMemU(rows, nU, nV, capU, capV, n);
  for (int u = nU; u < n; ++u) {
    for (int v = 0; v < nV; ++v) ::new (static_cast<void*>(rows[u] + v)) T();
  }
  nU = n;
}

// ReAllocGridMemV(n), then the new items of every row in use are default-
// constructed, and the V count becomes n (a smaller n only lowers it).
template <class T>
void ReAllocObjGridV(T**& rows, int& nU, int& nV, int& capU, int& capV, int n) {
  if (n < 0) n = 0;
  ReAllocGridMemV(rows, nU, nV, capU, capV, n);
  for (int u = 0; u < nU; ++u) {
    for (int v = nV; v < n; ++v) ::new (static_cast<void*>(rows[u] + v)) T();
  }
  nV = n;
}
