#pragma once
// RefineNurbs<T>: inserts knots into and removes knots from edges of a NURBS
// object without changing its shape: curve segments, flat-surface edges and
// whole U or V directions of grid surfaces. Its work order is a
// RefineDataCell; without one every refinable edge is refined adaptively
// (the Refine tool, and the freeze). The result is the refined clones of
// the elements the work order names, each with its own points; neighbouring
// clones are welded along the edges of a run, so they stay connected.

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Vec.h"
#include "geometry/nurbs/EditNurbs.h"
#include "geometry/nurbs/RefineDataCell.h"

class RefineOpt;
template <class T>
class BKnot;
template <class T>
class BaseSegment;

template <class T>
struct RefineNurbsCellName;
template <>
struct RefineNurbsCellName<double> {
  static constexpr const char* kName = "REFINENURBD";
};
template <>
struct RefineNurbsCellName<float> {
  static constexpr const char* kName = "REFINENURBF";
};

template <class T>
class RefineNurbs : public EditNurbs<T> {
 public:
  static constexpr unsigned long long kCellSKey = Crc64Const(RefineNurbsCellName<T>::kName);
  static Cell* Create();
  static unsigned long long BaseCellSKeyStat() { return EditNurbs<T>::kCellSKey; }
  unsigned long long BaseCellSKey() const override { return EditNurbs<T>::kCellSKey; }
  unsigned long long CellSKey() const override { return kCellSKey; }
  const char* CellName() const override { return RefineNurbsCellName<T>::kName; }

  SSlave<Cell> opt;          // the observed RefineOpt; must outlive computing and drawing
  RefineDataCell<T> data;    // the work order
  // Per input element: its clone's index in the result, -1 for none (not
  // named by the work order, or its clone failed).
  DynamicArray<int> elemMap;

  RefineNurbs() = default;
  // Observes in and options, then computes at once (Alloc). The input's
  // point topology must be built.
  RefineNurbs(const Nurbs<T>& in, const RefineOpt& options, T tolerance);
  ~RefineNurbs() override;

  const RefineOpt* Opt() const;
  // A RefineDataCell<T> replaces the work order (copied); a RefineOpt is
  // observed as the options; anything else goes to EditNurbs. Nothing is
  // computed; the reply is empty.
  SSlave<Cell> Processing(const Cell& msg) override;
  // Without runs: every refinable edge of the input, adaptively ("Angle",
  // "Ratio"). With runs: their knots as given ("Mode" 0) or adaptive ones
  // ("Mode" 1). Every element an edge item names is cloned (triangles,
  // quads and polygon islands become flat surfaces), refined, welded to its
  // neighbours along each run and normalised on the refined edges; the
  // clones then take their own points. Edge items naming an element, loop
  // or edge the input lacks are passed over; a clone that cannot be made
  // is left out of the edit element indices (nothing would replace it).
  // Nothing without an input or options. Called once per operation.
  void Alloc() override;
  // The clones' iso-curves ("ShowIso") and control points ("ShowCp"), the
  // knots of every work-order edge and, with "ShowKnotVal", their values.
  void Draw(BaseViewport<T>& vp) const override;
  VaultObj* Vault() const override;

  // The refinement of one edge item of the result (item.elem a clone's
  // index) with a run's knots and removals.
  void RefineCurSeg(const SurfEdgTopo& item, const IntrArr<T, DynamicArray<T>>& knots,
                    const IntrArr<int, DynamicArray<int>>& knotI);
  void RefineFSurEdg(const SurfEdgTopo& item, const IntrArr<T, DynamicArray<T>>& knots,
                     const IntrArr<int, DynamicArray<int>>& knotI);
  void RefineGSurEdg(const SurfEdgTopo& item, const IntrArr<T, DynamicArray<T>>& knots,
                     const IntrArr<int, DynamicArray<int>>& knotI, DynamicArray<Vec2<bool>>& refined);

  // S with the run's knots inserted and the listed knots removed; null
  // when neither changes it.
  static BaseSegment<T>* RefinedSeg(const BaseSegment<T>& S, const IntrArr<T, DynamicArray<T>>& knots,
                                    const IntrArr<int, DynamicArray<int>>& knotI, bool reverse);
  // The calling thread's knot index buffer filled with the indices of
  // knotI (each counted from the far end when reverse) translated from the
  // source knot vector into the target one: the first target position
  // holding exactly the source value, -1 when none does; sorted ascending.
  static DynamicArray<int>& ReAllocKnotIBuff(const IntrArr<int, DynamicArray<int>>& knotI,
                                             const BKnot<T>& target, const BKnot<T>& source, bool reverse);
  // The calling thread's scratch buffers, emptied.
  static DynamicArray<T>& KnotBuffM_Reset();
  static DynamicArray<int>& KnotIBuffM_Reset();
};

extern template class RefineNurbs<double>;
extern template class RefineNurbs<float>;
