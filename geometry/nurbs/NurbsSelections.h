#pragma once
// The selection cells the NURBS tools send to their operations (and store in
// regression cases): edges with parameter runs (EtpParamSel), a road's lane
// edges (RoadEtpParamSel), picked curve corners with a value each
// (Pt0ParamSel), a plain edge list (EtpsCell), and the empty Xx.
//
// Records (little-endian; an array is an int32 count then its items as they
// lie in memory): EtpParamSel = edges (16 bytes each), items (16 bytes:
// edge, reserved, first, count), parameters (T each); Pt0ParamSel = one
// array of PtParam<T> (40 bytes for double, 32 for float); EtpsCell = one
// edge array. Readers replace each array and refuse a negative count or
// one larger than the bytes left. RoadEtpParamSel and Xx store nothing.

#include <cstdint>

#include "cells/Cell.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Interval.h"
#include "foundation/math/PntTopo.h"
#include "foundation/math/PtParam.h"

// One edge of an EtpParamSel that carries parameters: the edge's index in
// the edges and its run in the parameters.
struct IntrEtpI {
  std::int32_t edge = -1;
  std::int32_t reserved = -1;
  Interval intr;
};
static_assert(sizeof(IntrEtpI) == 16);

template <class T>
struct SelCellNames;
template <>
struct SelCellNames<double> {
  static constexpr const char* kEtp = "ETPSELD";
  static constexpr const char* kRoad = "ROADSELD";
  static constexpr const char* kPt0 = "PT0SELD";
  static constexpr const char* kXx = "XXD";
};
template <>
struct SelCellNames<float> {
  static constexpr const char* kEtp = "ETPSELF";
  static constexpr const char* kRoad = "ROADSELF";
  static constexpr const char* kPt0 = "PT0SELF";
  static constexpr const char* kXx = "XXF";
};

template <class T>
class EtpParamSel : public Cell {
  ZARVO_CELL_CLASS_NAMED(EtpParamSel, SelCellNames<T>::kEtp, Cell)

 public:
  DynamicArray<SurfEdgTopo> edges;
  // Item i names edge i; the runs of the items do not overlap.
  DynamicArray<IntrEtpI> items;
  DynamicArray<T> params;

  EtpParamSel() = default;
  ~EtpParamSel() override;

  // The three arrays of another EtpParamSel<T>; other cells are ignored.
  void Copy(const Cell& other) override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;

  // Edges and parameters copied; one item {j, -1, intervals[j]} per
  // interval.
  void AllocEtp(const DynamicArray<SurfEdgTopo>& e, const DynamicArray<Interval>& intervals,
                const DynamicArray<T>& p);
  // Room for at least that many edges, items and parameters (counts
  // unchanged), for readers that fill the arrays afterwards.
  void AllocEtpMem(int nEdges, int nItems, int nParams);
  // Appends edge i of src with the parameters of src's item i and an item
  // naming both; answers the new edge's index. An item whose run leaves
  // src's parameters brings none. -1, nothing appended, when src has no
  // edge or no item i.
  int AddEtp(const EtpParamSel& src, int i);
};

template <class T>
class RoadEtpParamSel : public Cell {
  ZARVO_CELL_CLASS_NAMED(RoadEtpParamSel, SelCellNames<T>::kRoad, Cell)

 public:
  EtpParamSel<T> sel;

  RoadEtpParamSel() = default;
  ~RoadEtpParamSel() override;

  // The embedded selection of another RoadEtpParamSel<T>.
  void Copy(const Cell& other) override;
  // The lane selection is never stored: both succeed and move nothing
  // (the Cell defaults).
};

template <class T>
class Pt0ParamSel : public Cell {
  ZARVO_CELL_CLASS_NAMED(Pt0ParamSel, SelCellNames<T>::kPt0, Cell)

 public:
  // Kept sorted by element, loop and point.
  DynamicArray<PtParam<T>> list;

  Pt0ParamSel() = default;
  ~Pt0ParamSel() override;

  void Copy(const Cell& other) override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;

  // The number of {element, loop} groups of the sorted list: 1 plus the
  // places where a record's element or loop index exceeds its predecessor's
  // (0 for an empty list).
  int CalcElemIhCnt() const;
  // out = {i, n}: record i and those after it up to the first whose
  // element or loop index exceeds its predecessor's. False, out untouched,
  // for i outside the list.
  bool CalcElemIhIntr(Interval& out, int i) const;
};

class EtpsCell : public Cell {
  ZARVO_CELL_CLASS(EtpsCell, Cell)

 public:
  DynamicArray<SurfEdgTopo> edges;

  EtpsCell() = default;
  ~EtpsCell() override;

  void Copy(const Cell& other) override;
  // Same class and the same edges by element, loop and edge (the
  // orientations are not compared).
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
  // A message that is an EtpsCell (through its registered base chain)
  // gives its edges to this one. The reply is empty.
  SSlave<Cell> Processing(const Cell& msg) override;

  virtual void Ini(const DynamicArray<SurfEdgTopo>& e);
  // Empties the list, keeping its buffer.
  virtual void Reset();
};

// A registered cell without fields.
template <class T>
class Xx : public Cell {
  ZARVO_CELL_CLASS_NAMED(Xx, SelCellNames<T>::kXx, Cell)
};

extern template class EtpParamSel<double>;
extern template class EtpParamSel<float>;
extern template class RoadEtpParamSel<double>;
extern template class RoadEtpParamSel<float>;
extern template class Pt0ParamSel<double>;
extern template class Pt0ParamSel<float>;
extern template class Xx<double>;
extern template class Xx<float>;
