#pragma once
// Raw mesh data as cells, so an object can keep its polygons and UV maps in
// documents, presets and the clipboard like any other value:
// PolygonRawData (a point-index list with material and attribute) and
// UVMapRawData (a named map of UV values with per-polygon index lists),
// held by PolysCell and UVMapsCell.
//
// Records (little-endian):
//   polygon: int32 m, m int32 point indices, int32 material, int32 attribute
//   UV map:  name (int32 length, 16-bit units), int32 u, u pairs of float64,
//            int32 p, per polygon a presence byte and, when present, int32 k
//            and k int32 UV indices
//   cells:   int32 n, per item a presence byte and, when present, the record
// Every count is checked against the bytes left before anything is sized
// for it; a refused record fails the cell's import.

#include <cstdint>

#include "cells/Cell.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Vec.h"
#include "foundation/math/VectorArray.h"
#include "foundation/text/DynamicString.h"

struct PolygonRawData {
  DynamicArray<int> indices;  // point indices, in polygon order
  std::int32_t material = -1;
  std::int32_t attribute = -1;  // copied unchanged

  PolygonRawData() = default;
  PolygonRawData(const DynamicArray<int>& idx, int mat, int attr)
      : indices(idx), material(mat), attribute(attr) {}
  PolygonRawData(const PolygonRawData& o) = default;
  PolygonRawData& operator=(const PolygonRawData&) = delete;
  virtual ~PolygonRawData() = default;

  bool operator==(const PolygonRawData& o) const;
  bool Export(MemBlockW& w) const;
  bool Import(MemBlockR& r, double version);
};

struct UVMapRawData {
  DynamicString<char> name;
  VectorArray<Vec2<double>, double> uvs;
  Container<DynamicArray<int>> polys;  // per polygon its corners' UV indices; empty slot: none

  UVMapRawData() = default;
  UVMapRawData(const DynamicString<char>& n, const VectorArray<Vec2<double>, double>& u,
               const Container<DynamicArray<int>>& lists) {
    Alloc(n, u, lists);
  }
  UVMapRawData(const UVMapRawData& o) { Alloc(o.name, o.uvs, o.polys); }
  UVMapRawData& operator=(const UVMapRawData&) = delete;
  virtual ~UVMapRawData() = default;

  // Replaces the contents by copies of the three.
  void Alloc(const DynamicString<char>& n, const VectorArray<Vec2<double>, double>& u,
             const Container<DynamicArray<int>>& lists);
  // Names, UV values (exactly; NaN never equal) and lists slot by slot.
  bool operator==(const UVMapRawData& o) const;
  bool Export(MemBlockW& w) const;
  bool Import(MemBlockR& r, double version);
};

class PolysCell : public Cell {
  ZARVO_CELL_CLASS(PolysCell, Cell)

 public:
  Container<PolygonRawData> value;

  // Copies of src's polygons when src is a PolysCell; otherwise nothing.
  void Copy(const Cell& src) override;
  // A message that is a PolysCell (or derives from one) hands its list over
  // as copies; no reply.
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
  virtual void Ini(const Container<PolygonRawData>& items);
  virtual void Reset() { value.Reset(); }
};

class UVMapsCell : public Cell {
  ZARVO_CELL_CLASS(UVMapsCell, Cell)

 public:
  Container<UVMapRawData> value;

  void Copy(const Cell& src) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
  virtual void Ini(const Container<UVMapRawData>& items);
  virtual void Reset() { value.Reset(); }
};
