#pragma once
// Container2D<T>: an owning table of item pointers addressed by a U column
// and a V row (the quad grids of the UV tools), and the free functions that
// allocate, free, extend, turn and mirror such tables.
//
// Layout: items[u] is column u, an array of countV cells; cell (u, v) is
// items[u][v], a T* that owns its item or is empty (null). The column table
// and the columns come from ElementPool::ArrayAlloc and go to ArrayFree;
// items are made with new and deleted with delete. Functions that build a new table return it and
// the caller stores it back; both counts are updated through references.
// Functions that move items into a new table free only the old arrays, never
// the items. Negative counts count as 0; insertion indexes are clamped to
// the valid range.

#include <cstdlib>

#include "foundation/containers/ContainerItem.h"
#include "foundation/containers/ElementPool.h"

namespace cont2d_detail {

// A column table of nU columns of nV cells, cells not initialised; null when
// nU is 0. Every column gets an array, also when nV is 0.
template <class T>
T*** NewTable(int nU, int nV) {
  if (nU <= 0) return nullptr;
  T*** table = static_cast<T***>(ElementPool::ArrayAlloc(sizeof(T**) * static_cast<std::size_t>(nU)));
  const std::size_t cells = static_cast<std::size_t>(nV > 0 ? nV : 1);
  for (int u = 0; u < nU; ++u) table[u] = static_cast<T**>(ElementPool::ArrayAlloc(sizeof(T*) * cells));
  return table;
}

inline int NotNegative(int n) { return n < 0 ? 0 : n; }

inline int Clamp(int i, int hi) { return i < 0 ? 0 : (i > hi ? hi : i); }

}  // namespace cont2d_detail

// Frees the countU column arrays and the column table; the items are not
// touched (they have moved to another table).
template <class T>
void FreeRAWContainer2D(T*** items, int countU) {
  if (!items) return;
  for (int u = 0; u < countU; ++u) ElementPool::ArrayFree(static_cast<void*>(items[u]));
  if (countU != 0) ElementPool::ArrayFree(static_cast<void*>(items));
}

// Sets the counts to nU, nV and returns a table whose cells are not
// initialised, for tables that are filled at once.
template <class T>
T*** AllocRAWContainer2D(int& countU, int& countV, int nU, int nV) {
  countU = cont2d_detail::NotNegative(nU);
  countV = cont2d_detail::NotNegative(nV);
  return cont2d_detail::NewTable<T>(countU, countV);
}

// As AllocRAWContainer2D with every cell empty.
template <class T>
T*** AllocNULLContainer2D(int& countU, int& countV, int nU, int nV) {
  T*** table = AllocRAWContainer2D<T>(countU, countV, nU, nV);
  for (int u = 0; u < countU; ++u)
    for (int v = 0; v < countV; ++v) table[u][v] = nullptr;
  return table;
}

// As AllocRAWContainer2D with a new default-constructed item in every cell,
// made column by column.
template <class T>
T*** AllocContainer2D(int& countU, int& countV, int nU, int nV) {
  T*** table = AllocRAWContainer2D<T>(countU, countV, nU, nV);
  for (int u = 0; u < countU; ++u)
    for (int v = 0; v < countV; ++v) table[u][v] = new T();
  return table;
}

// Deletes every present item column by column, frees each column after its
// items and then the column table, and sets countV and countU to 0.
template <class T>
void FreeContainer2D(T*** items, int& countU, int& countV) {
  if (items) {
    for (int u = 0; u < countU; ++u) {
      for (int v = 0; v < countV; ++v) delete items[u][v];
    }
  }
  FreeRAWContainer2D(items, countU);
  countV = 0;
  countU = 0;
}

// A new table with one more U column at index: column index is made of
// line[0..countV-1], whose items move in (the line's slots are left empty).
// lineLength is not used; line holds countV slots.
template <class T>
T*** InsertContainer2D_U_column(T*** items, int& countU, int& countV, T** line, int /*lineLength*/, int index) {
  index = cont2d_detail::Clamp(index, countU);
  const int nU = countU + 1;
  T*** table = cont2d_detail::NewTable<T>(nU, countV);
  for (int u = 0; u < nU; ++u) {
    for (int v = 0; v < countV; ++v) {
      if (u == index) {
        table[u][v] = line[v];
        line[v] = nullptr;
      } else {
        table[u][v] = items[u < index ? u : u - 1][v];
      }
    }
  }
  FreeRAWContainer2D(items, countU);
  countU = nU;
  return table;
}

// A new table with one more V row at index: in column u, cell index is
// line[u], whose item moves in (line's slots are left empty). lineLength is
// not used; line holds countU slots.
template <class T>
T*** InsertContainer2D_V_row(T*** items, int& countU, int& countV, T** line, int /*lineLength*/, int index) {
  index = cont2d_detail::Clamp(index, countV);
  const int nV = countV + 1;
  T*** table = cont2d_detail::NewTable<T>(countU, nV);
  for (int u = 0; u < countU; ++u) {
    for (int v = 0; v < nV; ++v) {
      if (v == index) {
        table[u][v] = line[u];
        line[u] = nullptr;
      } else {
        table[u][v] = items[u][v < index ? v : v - 1];
      }
    }
  }
  FreeRAWContainer2D(items, countU);
  countV = nV;
  return table;
}

// A new table of countV columns of countU cells holding the same items
// turned a quarter: direction true puts old (u, v) at (v, countU-1-u),
// false at (countV-1-v, u). The counts are exchanged; the old arrays are
// freed.
template <class T>
T*** rotateContainer2D_90(T*** items, int& countU, int& countV, bool direction) {
  const int oU = countU;
  const int oV = countV;
  T*** table = cont2d_detail::NewTable<T>(oV, oU);
  for (int u = 0; u < oU; ++u) {
    for (int v = 0; v < oV; ++v) {
      if (direction) {
        table[v][oU - 1 - u] = items[u][v];
      } else {
        table[oV - 1 - v][u] = items[u][v];
      }
    }
  }
  FreeRAWContainer2D(items, oU);
  countU = oV;
  countV = oU;
  return table;
}

// Reverses the cell order of every column in place (any cell type, items
// or plain values): cell v swaps with cell countV-1-v.
template <class T>
void ReverseSlaveArray2D(T** items, int countU, int countV) {
  for (int u = 0; u < countU; ++u) {
    for (int v = 0; v < countV / 2; ++v) {
      T t = items[u][v];
      items[u][v] = items[u][countV - 1 - v];
      items[u][countV - 1 - v] = t;
    }
  }
}

template <class T>
class Container2D {
 public:
  T*** items = nullptr;
  int countU = 0;
  int countV = 0;

  Container2D() = default;

  // A deep copy: every present cell of other is cloned (ContainerClone) into
  // the same cell; an empty cell stays empty.
  Container2D(const Container2D& other) {
    items = AllocNULLContainer2D<T>(countU, countV, other.countU, other.countV);
    for (int u = 0; u < countU; ++u)
      for (int v = 0; v < countV; ++v) {
        const T* s = other.items[u][v];
        if (s) items[u][v] = ContainerClone(*s);
      }
  }
  Container2D& operator=(const Container2D&) = delete;

  virtual ~Container2D() {
    FreeContainer2D(items, countU, countV);
    items = nullptr;
  }
};
