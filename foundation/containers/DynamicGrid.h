#pragma once
// DynamicGrid<T>: a two-dimensional grid of plain values (control nets,
// solver matrices, index and interval tables, pick tables), stored as a
// table of row buffers (GridStorage.h). Item (u, v) is item v of row u; a
// row (fixed u, a V line) is one contiguous buffer.
//
// Items are copied byte for byte (whole rows) or with T's assignment and
// never constructed or destroyed. The fields are public for the grid
// functions; callers keep the storage invariants of GridStorage.h.

#include <utility>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/GridIndex.h"
#include "foundation/containers/GridStorage.h"

template <class T>
class DynamicGrid {
 public:
  T** rows = nullptr;
  int nU = 0;
  int nV = 0;
  int capU = 0;
  int capV = 0;

  DynamicGrid() = default;
  DynamicGrid(const DynamicGrid& src) { *this = src; }
  virtual ~DynamicGrid() { FreeGridMem(rows, nU, nV, capU, capV); }

  // An empty src (nU * nV == 0) only sets both counts to 0, keeping the
  // storage. Otherwise U grows, then V, to src's counts, and each row gets a
  // byte copy of src's row.
  DynamicGrid& operator=(const DynamicGrid& src) {
    if (&src == this) return *this;
    if (src.nU == 0 || src.nV == 0) {
      nU = nV = 0;
      return *this;
    }
    ReAllocGridMemU(rows, nU, nV, capU, capV, src.nU);
    nU = src.nU;
    ReAllocGridMemV(rows, nU, nV, capU, capV, src.nV);
    nV = src.nV;
    for (int u = 0; u < nU; ++u) array_detail::CopyBytes(rows[u], src.rows[u], nV);
    return *this;
  }

  T& operator()(int u, int v) { return rows[u][v]; }
  const T& operator()(int u, int v) const { return rows[u][v]; }

  // Item i of edge e (GridIndex.h); item (0, 0) for an edge outside 0..3.
  const T* EdgPnt(e_Edg4 e, int i) const { return At(EdgUVIndex(e, i, 0, nU, nV)); }
  T* EdgPntM(e_Edg4 e, int i) { return AtM(EdgUVIndex(e, i, 0, nU, nV)); }

  // The item a steps along edge e and b steps inwards from it.
  const T* EdgUVPnt(e_Edg4 e, int a, int b) const { return At(EdgUVIndex(e, a, b, nU, nV)); }
  T* EdgUVPntM(e_Edg4 e, int a, int b) { return AtM(EdgUVIndex(e, a, b, nU, nV)); }

  // The U line at v: out sized to nU as DynamicArray::ReAlloc does, out[u] =
  // item (u, v).
  void CalcMajorArr(DynamicArray<T>& out, int v) const {
    out.ReAlloc(nU);
    for (int u = 0; u < nU; ++u) out.items[u] = rows[u][v];
  }

  // The V line at u: out sized to nV, out[v] = item (u, v).
  void CalcMinorArr(DynamicArray<T>& out, int u) const {
    out.ReAlloc(nV);
    for (int v = 0; v < nV; ++v) out.items[v] = rows[u][v];
  }

  // out sized to the length of edge e, out[i] = item i of the edge; an edge
  // outside 0..3 leaves out unchanged.
  void CalculateEdgPnt(DynamicArray<T>& out, e_Edg4 e) const {
    if (e < e_Edg4V0 || e > e_Edg4U0) return;
    const int n = EdgLength(e, nU, nV);
    out.ReAlloc(n);
    for (int i = 0; i < n; ++i) out.items[i] = *EdgPnt(e, i);
  }

  // Every item in use = value.
  void Set(const T& value) {
    for (int u = 0; u < nU; ++u) {
      for (int v = 0; v < nV; ++v) rows[u][v] = value;
    }
  }

  // Item (u, v) = the position of point indexes(u, v) of a point set, for
  // every item of this grid. The point set type answers
  // PointPosition(points, i) (found by argument-dependent lookup) with the
  // position of point i; indexes covers this grid's counts with valid
  // point indexes.
  template <class P>
  void Set(const P& points, const DynamicGrid<int>& indexes) {
    for (int u = 0; u < nU; ++u) {
      for (int v = 0; v < nV; ++v) rows[u][v] = PointPosition(points, indexes.rows[u][v]);
    }
  }

  // This grid becomes the matrix product a x b (u the row index): a.nU x
  // b.nV items, item (j, k) = sum over l = 0 .. a.nV - 1 of a(j, l) * b(l, k),
  // summed in that order from 0. The caller keeps a.nV == b.nU. This grid
  // may be one of the factors.
  void DotAB(DynamicGrid& a, DynamicGrid& b) {
    if (&a == this || &b == this) {
      DynamicGrid product;
      product.DotAB(a, b);
      Swap(product);
      return;
    }
    AllocGridFnc(rows, nU, nV, capU, capV, a.nU, b.nV);
    for (int j = 0; j < nU; ++j) {
      for (int k = 0; k < nV; ++k) {
        T sum = T(0);
        for (int l = 0; l < a.nV; ++l) sum += a.rows[j][l] * b.rows[l][k];
        rows[j][k] = sum;
      }
    }
  }

  // A nU x nV net over the parallelogram from origin along du and dv:
  // item (u, v) = (origin + (du / (nU - 1)) * u) + (dv / (nV - 1)) * v, so
  // corner 2 is origin + du + dv. Both counts must be at least 2.
  void AllocScale(int countU, int countV, const T& origin, const T& du, const T& dv) {
    AllocGridFnc(rows, nU, nV, capU, capV, countU, countV);
    const T stepU = du / static_cast<double>(countU - 1);
    const T stepV = dv / static_cast<double>(countV - 1);
    for (int u = 0; u < nU; ++u) {
      for (int v = 0; v < nV; ++v) {
        rows[u][v] = (origin + stepU * static_cast<double>(u)) + stepV * static_cast<double>(v);
      }
    }
  }

 private:
  void Swap(DynamicGrid& o) {
    std::swap(rows, o.rows);
    std::swap(nU, o.nU);
    std::swap(nV, o.nV);
    std::swap(capU, o.capU);
    std::swap(capV, o.capV);
  }

  const T* At(GridUV p) const { return rows[p.u] + p.v; }
  T* AtM(GridUV p) { return rows[p.u] + p.v; }
};
