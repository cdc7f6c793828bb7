#pragma once
// TopologyNurbs<T>: an analysis that changes nothing. It finds, in the NURBS
// object it is given, the surface edges used by one surface (open) or
// shared, or the end points of open curves (all, only the free ones, or
// only those another element uses too), returns them as its output
// selection and draws them with optional index labels. It holds no
// geometry of its own: the object analysed is referenced, not copied.

#include <cstdint>

#include "cells/values/ArrayCells.h"
#include "geometry/nurbs/Nurbs.h"

template <class T>
struct TopologyNurbsCellName;
template <>
struct TopologyNurbsCellName<double> {
  static constexpr const char* kName = "TOPONURBD";
};
template <>
struct TopologyNurbsCellName<float> {
  static constexpr const char* kName = "TOPONURBF";
};

// What the analysis looks for ("Mode" of the topology options).
enum e_TopoSelMode : std::int32_t {
  TopoSel_None = 0,
  TopoSel_OpenSurfEdg = 1,
  TopoSel_SharedSurfEdg = 2,
  TopoSel_CurEnds = 3,
  TopoSel_FreeCurEnds = 4,
  TopoSel_ConnectedCurEnds = 5,
};

template <class T>
class TopologyNurbs : public Nurbs<T> {
 public:
  static constexpr unsigned long long kCellSKey = Crc64Const(TopologyNurbsCellName<T>::kName);
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return Nurbs<T>::kCellSKey; }
  unsigned long long BaseCellSKey() const override { return Nurbs<T>::kCellSKey; }
  unsigned long long CellSKey() const override { return kCellSKey; }
  const char* CellName() const override { return TopologyNurbsCellName<T>::kName; }

  // The found items: an edge as {element, loop, edge, 0, 0, 0, -1}, a curve
  // start as {element, 0, 0, 0, ...}, a curve end as {element, 0, last
  // segment, its last control point, ...}.
  DArPtCell selOut;

  TopologyNurbs() = default;
  TopologyNurbs(const TopologyNurbs&) = delete;
  TopologyNurbs& operator=(const TopologyNurbs&) = delete;
  ~TopologyNurbs() override;

  // The analysed object (observed; none until given) and the options.
  const Nurbs<T>* In() const { return static_cast<const Nurbs<T>*>(input.Obj()); }
  const Cell* Opt() const { return opt.Obj(); }
  // The mode of the options; 0 (nothing) without them.
  int Mode() const;

  // A TopologyOpt becomes the observed options; a NURBS object of this
  // precision the input (kept, not copied); anything else is ignored.
  SSlave<Cell> Processing(const Cell& msg) override;
  // Appends the items the mode asks for to the output selection (which is
  // not emptied first). Nothing without an input or options. The input
  // needs its point topology (AllocPntTopo).
  void Alloc() override;
  // The found items, then the labels switched on. Nothing without options
  // or input.
  void Draw(BaseViewport<T>& vp) const override;
  VaultObj* Vault() const override;
  const Cell* SelOutCellP() const override { return &selOut; }

 private:
  SSlave<Cell> input;
  SSlave<Cell> opt;
};

extern template class TopologyNurbs<double>;
extern template class TopologyNurbs<float>;
