#pragma once
// ObjectGrid<T>: a two-dimensional grid of small polymorphic value objects
// (control points of surface nets, sole-owner handles of sub-surfaces,
// fixed-size topology arrays), stored as a table of row buffers
// (GridStorage.h). Item (u, v) is item v of row u.
//
// Every item the grid adds is default-constructed in place; items are then
// copied byte for byte (whole rows) or with T's assignment and never
// destroyed, so a grid of owning handles does not delete what they own: its
// users take the objects out first.

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/GridIndex.h"
#include "foundation/containers/GridStorage.h"
#include "foundation/containers/ObjectArray.h"

template <class T>
class ObjectGrid {
 public:
  T** rows = nullptr;
  int nU = 0;
  int nV = 0;
  int capU = 0;
  int capV = 0;

  ObjectGrid() = default;
  ObjectGrid(const ObjectGrid& src) { *this = src; }
  virtual ~ObjectGrid() { FreeGridMem(rows, nU, nV, capU, capV); }

  // Sets the counts to src's (new items default-constructed, U before V),
  // then each row gets a byte copy of src's row.
  ObjectGrid& operator=(const ObjectGrid& src) {
    if (&src == this) return *this;
    ReAllocObjGridU(rows, nU, nV, capU, capV, src.nU);
    ReAllocObjGridV(rows, nU, nV, capU, capV, src.nV);
    for (int u = 0; u < nU; ++u) array_detail::CopyBytes(rows[u], src.rows[u], nV);
    return *this;
  }

  T& operator()(int u, int v) { return rows[u][v]; }
  const T& operator()(int u, int v) const { return rows[u][v]; }

  // Item i of edge e (GridIndex.h); item (0, 0) for an edge outside 0..3.
  const T* EdgPnt(e_Edg4 e, int i) const { return At(EdgUVIndex(e, i, 0, nU, nV)); }
  T* EdgPntM(e_Edg4 e, int i) { return AtM(EdgUVIndex(e, i, 0, nU, nV)); }

  // Corner c; null for a corner outside 0..3.
  const T* Corn(e_Corn4 c) const { return IsCorn4(c) ? At(CornIndex(c, nU, nV)) : nullptr; }
  T* CornM(e_Corn4 c) { return IsCorn4(c) ? AtM(CornIndex(c, nU, nV)) : nullptr; }

  // The item a steps along edge e and b steps inwards from it.
  const T* EdgUVPnt(e_Edg4 e, int a, int b) const { return At(EdgUVIndex(e, a, b, nU, nV)); }
  T* EdgUVPntM(e_Edg4 e, int a, int b) { return AtM(EdgUVIndex(e, a, b, nU, nV)); }

  // The item at local (a, b) of the net read from corner c (CornUVIndex).
  const T* ExGridIndexed(e_Corn4 c, int a, int b) const { return At(CornUVIndex(c, a, b, nU, nV)); }

  // The U line at v: out sized to nU as DynamicArray::ReAlloc does, out[u] =
  // item (u, v). The new slots of out hold no object yet, so each item is
  // copied whole, type marker included.
  void CalcMajorArr(DynamicArray<T>& out, int v) const {
    out.ReAlloc(nU);
    for (int u = 0; u < nU; ++u) array_detail::CopyBytes(out.items + u, rows[u] + v, 1);
  }

  // The V line at u: out sized to nV, out[v] = item (u, v), copied whole.
  void CalcMinorArr(DynamicArray<T>& out, int u) const {
    out.ReAlloc(nV);
    array_detail::CopyBytes(out.items, rows[u], nV);
  }

  // Item (u, v) = in[u] for u < nU (the inverse of CalcMajorArr).
  void SetMaster(const ObjectArray<T>& in, int v) {
    for (int u = 0; u < nU; ++u) rows[u][v] = in.items[u];
  }

  // Item (u, v) = in[v] for v < nV (the inverse of CalcMinorArr).
  void SetSlave(const ObjectArray<T>& in, int u) {
    for (int v = 0; v < nV; ++v) rows[u][v] = in.items[v];
  }

  // True when every item references the point of item (0, 0), or the grid
  // has no items: the net has collapsed into one point. The item type answers
  // PointIndex(item) (found by argument-dependent lookup) with the index of
  // the point it references.
  bool IsSingular() const {
    if (nU <= 0 || nV <= 0) return true;
    const int p = PointIndex(rows[0][0]);
    for (int u = 0; u < nU; ++u) {
      for (int v = 0; v < nV; ++v) {
        if (PointIndex(rows[u][v]) != p) return false;
      }
    }
    return true;
  }

 private:
  const T* At(GridUV p) const { return rows[p.u] + p.v; }
  T* AtM(GridUV p) { return rows[p.u] + p.v; }
};
