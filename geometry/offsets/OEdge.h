#pragma once
// An edge of an edge offset that carries the offset: the edge's curve and
// the offset distances along it for the side that sees it forward and the
// side that sees it reversed. All edges of one run append their distances
// to one array the operation owns.

#include <functional>

#include "cells/values/EnumCells.h"
#include "foundation/containers/ArrayViews.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/GridIndex.h"
#include "foundation/math/CwAcw.h"
#include "foundation/math/Interval.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/math/Vec.h"
#include "geometry/cuts/SegCut.h"
#include "geometry/cuts/SegCutRef.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/offsets/OSur.h"

template <class T>
class BaseSegment;
template <class T>
class PRef;

template <class T>
class OEdge : public Edge<T> {
 public:
  explicit OEdge(DynamicArray<T>& offsets) : offVals(offsets) {}
  ~OEdge() override;

  // One edge for every selected edge on an offset surface, then one for
  // every other boundary edge of the offset surfaces, each once. The
  // operation makes the edges (op.CreateEdg(), of its own kind).
  template <class Op>
  static void CreateOEdgFromLoops(Op& op, Container<Edge<T>>& edges, Container<OSur<T>>& surfs,
                                  const Loops<T>& loops) {
    CreateOEdgFromLoopsWith([&op]() -> OEdge* { return op.CreateEdg(); }, edges, surfs, loops);
  }
  static void CreateOEdgFromLoopsWith(const std::function<OEdge*()>& make, Container<Edge<T>>& edges,
                                      Container<OSur<T>>& surfs, const Loops<T>& loops);
  // Takes the edge's place, both sides, its curve from the element, and
  // registers itself with the offset surfaces on its sides.
  virtual void Alloc(Container<OSur<T>>& surfs, const Container<Element<T>>& elems, const EdgTopo& etp, int index);

  // Hands every loop piece's edge its distances (offs: one interval per
  // edge, by the edge's index in edges). A piece's edge is the one whose
  // left or right side is the element edge the piece runs along; a piece
  // with no such edge gets nothing. With side option 0 an open loop, which
  // lists its edges going and coming back, gives only its going half.
  static void AllocOffsets(Container<Edge<T>>& edges, const Loops<T>& loops,
                           const ArrIntrArr<T, DynamicArray<T>, DynamicArray<Interval>>& offs, const ec_OSide& side);
  // The runs of a selection given per selected edge (byBranch: one per
  // branch id) re-indexed per edge of the run (out: one per edge), as
  // AllocOffsets and the round sizes read them: a branch's run goes to the
  // first edge made along its element edge. A selected edge without an
  // edge of its own (a curve: no offset surface) shifts nothing; edges no
  // branch runs along, and branches whose id lies outside byBranch, get the
  // empty run.
  static void CalcEdgIntrFromBranchIntr(DynamicArray<Interval>& out, const Container<Edge<T>>& edges,
                                        const Loops<T>& loops, const DynamicArray<Interval>& byBranch);
  // Takes the distances of one loop piece along this edge, one per point of
  // the edge's curve. A single-sided offset keeps the values on the loop's
  // inner side; a piece that runs the edge reversed stores them reversed
  // and negated. Positive values offset the forward side, negative ones
  // the reverse side; a list of zeros offsets nothing. capacity is the room
  // the shared array is given when it has none yet.
  void AllocOEdgOffsetsFast(const IntrArr<T, DynamicArray<T>>& vals, const e_FwdRev& dir, const e_CwAcw& orient,
                            const ec_OSide& side, int capacity);

  using Cut = SegCut<double, Vec3<double>>;
  using CutRef = SegCutRef<Cut, BaseSegment<double>>;

  // Registers where a flat offset boundary ends on the edge (ref, a new
  // point): a cut already at that place lends the reference its point, else
  // the nearest point of the edge within tol becomes a cut. True when the
  // reference now lies on a cut; false when it was registered before or
  // lies off the edge.
  bool AddCuts_FOSUR(NewPntCnt& cnt, PRef<T>& ref, T tol);
  // Files cut `index` of a grid offset surface's cut list under the edge
  // end it is measured from: a cut measured from the start of the surface's
  // view of the edge belongs to the edge's start when the surface sees the
  // edge forward. The edge keeps the list and the index, so the surface may
  // still append to the list; nothing is filed for an index outside it.
  void AddCuts_GOSUR(NewPntCnt& cnt, ObjectArray<Cut>& list, int index, const BaseSegment<double>& cutSeg,
                     const e_FwdRev& dir, T tol);
  // Makes the grid surfaces that meet at each end of the edge agree on one
  // offset there, shares the edge between the two ends when the offsets do
  // not fit on it, and ties the edge's own cuts to those offsets.
  void UnifyGSurCuts(T tol);
  // Settles the grid cuts of every edge; with rows set, also makes every
  // row of edges across grid surfaces carry the same cuts.
  static void UnifyCuts(NewPntCnt& cnt, Container<Edge<T>>& edges, bool rows, T tol);
  // Row entry i of a chain of edges opposite each other across grid
  // surfaces takes the cut parameters the entries before it passed on
  // (params, read through the entry's reversed flag), adds a cut with a new
  // point for each it lacks, and passes its own cuts on in params.
  static void UnifyCutsFnc(NewPntCnt& cnt, DynamicArray<T>& params, Container<Edge<T>>& edges,
                           DynamicArray<FwdEdgI>& row, int i);
  // Makes the output surfaces along each row of grid surfaces share their
  // knots across the row, joins them at the row's edges and hands those
  // edges their output segments; then links every output segment to the
  // run's new points. tol is the caller's; knots are matched within 1e-10.
  static void RefineSurfOutRows(NewPntCnt& cnt, Container<Element<T>>& out, Container<Edge<T>>& edges,
                                const Container<OSur<T>>& surfs, double tol);
  // Appends copies of the output segments (or of the whole edge when it is
  // undivided) as the given side walks the edge; answers what was appended.
  Interval CalcSegOut(Container<BaseSegment<T>>& out, const e_FwdRev& dir) const;

  BaseSegment<T>* seg = nullptr;  // owned
  DynamicArray<T>& offVals;       // the operation's, shared by all edges
  Interval fwdOff{-1, 0};
  Interval revOff{-1, 0};
  bool rowsRefined = false;
  ObjectArray<Cut> cuts;  // ascending t
  Container<CutRef> startRefs;
  Container<CutRef> endRefs;
  Container<BaseSegment<T>> segsOut;
};

extern template class OEdge<double>;
extern template class OEdge<float>;
