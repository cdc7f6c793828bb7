#pragma once
// Storage of the two-dimensional grids: a table of row buffers, each
// dimension grown on its own. Item (u, v) is item v of row u.
//
// The functions take a grid's five fields by reference, in the order rows,
// U count, V count, U capacity, V capacity. Every row of the table (0 .. U
// capacity - 1) holds a buffer of V capacity items while the V capacity is
// above 0, and is null while it is 0; so freeing a grid frees each allocated
// row exactly once. Buffers come from malloc/realloc and never shrink;
// lowering a count keeps the storage. Items are never destroyed; only the
// object-grid forms construct them (default construction in place).

#include <cstdlib>
#include <new>

namespace grid_detail {

template <class T>
T* NewRow(int n) {
  return n > 0 ? static_cast<T*>(std::malloc(sizeof(T) * static_cast<std::size_t>(n))) : nullptr;
}

}  // namespace grid_detail

// Frees every row buffer and the row table; all five fields become empty.
template <class T>
void FreeGridMem(T**& rows, int& nU, int& nV, int& capU, int& capV) {
  if (rows) {
    for (int u = 0; u < capU; ++u) std::free(static_cast<void*>(rows[u]));
    std::free(static_cast<void*>(rows));
  }
  rows = nullptr;
  nU = nV = capU = capV = 0;
}

// A grid of newU rows of newV uninitialised items, counts equal to the
// capacities. Storage held before is released first.
template <class T>
void AllocGridFnc(T**& rows, int& nU, int& nV, int& capU, int& capV, int newU, int newV) {
  FreeGridMem(rows, nU, nV, capU, capV);
  if (newU < 0) newU = 0;
  if (newV < 0) newV = 0;
  if (newU > 0) {
    rows = static_cast<T**>(std::malloc(sizeof(T*) * static_cast<std::size_t>(newU)));
    for (int u = 0; u < newU; ++u) rows[u] = grid_detail::NewRow<T>(newV);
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
  const std::size_t bytes = sizeof(T*) * static_cast<std::size_t>(n);
  rows = static_cast<T**>(capU == 0 ? std::malloc(bytes) : std::realloc(static_cast<void*>(rows), bytes));
  for (int u = capU; u < n; ++u) rows[u] = grid_detail::NewRow<T>(capV);
  capU = n;
}

// Room for n items per row: every row of the table is resized to n items,
// the first items keeping their values. Counts unchanged.
template <class T>
void ReAllocGridMemV(T**& rows, int& /*nU*/, int& /*nV*/, int& capU, int& capV, int n) {
  if (n <= 0 || capV >= n) return;
  const std::size_t bytes = sizeof(T) * static_cast<std::size_t>(n);
  for (int u = 0; u < capU; ++u) rows[u] = static_cast<T*>(std::realloc(static_cast<void*>(rows[u]), bytes));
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
