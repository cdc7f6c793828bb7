#pragma once
// EtpNurbs<T>: the base of the NURBS operations on picked edges. From the
// selected edges it derives the input elements the operation touches (its
// edit elements), a state per edge of each touched element, flags on the
// corners of the selected surface edges and, when the tool sends them, a
// parameter run per selected edge. Its steps keep unselected edges as
// curves and report which result edges stem from selected input edges.
//
// Edges are named by flat index inside an element (the edges of loop 0,
// then those of loop 1, ...). The state is built once: a second Alloc()
// would append to it.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Interval.h"
#include "geometry/nurbs/EditNurbs.h"

template <class T>
class EtpParamSel;

// The state of one edge of a touched element: the selected edge it is
// (index into the selected edges, -1 none) and 0 not selected, 1 selected,
// 2 removed (the merge drops such a segment).
struct EtpI {
  std::int32_t etpI = -1;
  std::int32_t state = 0;
};

template <class T>
struct EtpNurbsCellName;
template <>
struct EtpNurbsCellName<double> {
  static constexpr const char* kName = "ETPNURBD";
};
template <>
struct EtpNurbsCellName<float> {
  static constexpr const char* kName = "ETPNURBF";
};

template <class T>
class EtpNurbs : public EditNurbs<T> {
 public:
  static constexpr unsigned long long kCellSKey = Crc64Const(EtpNurbsCellName<T>::kName);
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return EditNurbs<T>::kCellSKey; }
  unsigned long long BaseCellSKey() const override { return EditNurbs<T>::kCellSKey; }
  unsigned long long CellSKey() const override { return kCellSKey; }
  const char* CellName() const override { return EtpNurbsCellName<T>::kName; }

  f_Elem filter = 0;                   // element kinds AllocEtp takes; 0 every element
  DynamicArray<SurfEdgTopo> etps;      // the selected edges
  std::int32_t editMask = -1;          // an element is edited when its Flag() lies inside
  DynamicArray<bool> cornFlags;        // per entry of the input's point topology
  Container<DynamicArray<EtpI>> etpI;  // per input element; empty slot: untouched
  DynamicArray<Interval> etpIntr;      // per selected edge, from an EtpParamSel
  DynamicArray<T> params;
  DynamicArray<SurfEdgTopo> outEtps;   // result edges of selected input edges

  EtpNurbs() = default;
  // Every edge of the elements of the filter's kinds (all for 0) selected.
  EtpNurbs(const Nurbs<T>& in, f_Elem elemFilter);
  EtpNurbs(const Nurbs<T>& in, const DynamicArray<SurfEdgTopo>& edges);
  ~EtpNurbs() override;

  // Appends every edge of the input's elements (of the filter's kinds) to
  // the selected edges; nothing without an input.
  void AllocEtp();
  // Builds the edge states from the selected edges. Needs the input's
  // point topology (AllocPntTopo). Nothing without an input; a selected
  // edge naming an element, loop or edge the input lacks is passed over.
  void AllocEtpTopo();
  // Touches input element i (once): edge states all {-1, 0}, and i listed
  // as an edit element when its kinds lie in the edit mask.
  void AllocElemEdgEtpI(int i);
  // Selects every edge when none is selected yet, then builds the state.
  void Alloc() override;
  // For every selected edge of touched input element inIdx, in flat order,
  // an output edge {resIdx, its loop, its edge}.
  void AddElemOutEtp(int resIdx, int inIdx, int step);
  // Every unselected edge of the edit elements becomes an open curve of
  // the result, with the points it uses copied in.
  void AddRemUnSelEtpCurs();
  // The runs of unselected segments of the touched curves, each as a new
  // open curve on points appended to out.
  void CalcUnSelEtpCurSegOutNurbs(Container<Element<T>>& out, const Points<T>& points) const;
  // Takes edges, runs and parameters of sel. An item whose edge index or
  // run lies outside sel is passed over; an edge without an item gets the
  // empty run.
  void ImportSelEtpParam(const EtpParamSel<T>& sel);
  // A new selection of the edges, runs and parameters; the caller owns it.
  EtpParamSel<T>* ExportEtpParamSel() const;

  // This precision's EtpParamSel (exact class) sets edges, runs and
  // parameters; an EtpsCell (exact class) the edges alone; anything else
  // goes to EditNurbs. Nothing is computed; the reply is empty.
  SSlave<Cell> Processing(const Cell& msg) override;

 protected:
  // The touched element's states; null for an untouched or unknown one.
  const DynamicArray<EtpI>* States(int i) const {
    return i >= 0 && i < etpI.count ? etpI.items[i] : nullptr;
  }
  // The flat index of a valid edge inside its element of the input; -1
  // when the input lacks the element, loop or edge.
  int FlatEdg(const SurfEdgTopo& e) const;
};

extern template class EtpNurbs<double>;
extern template class EtpNurbs<float>;
