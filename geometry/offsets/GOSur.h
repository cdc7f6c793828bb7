#pragma once
// The offset surface of a grid surface (type codes 6 and 7): the surface's
// iso segments are cut at the offset distances of the surrounding edges,
// the cuts joined into cut lines across the surface and crossed, and the
// surface rebuilt as a grid of output cells bounded by the cut lines.
//
// Grid conventions: edge 0 at v = start running +u, 1 at u = end running
// +v, 2 at v = end running -u, 3 at u = start running -v. U iso segments
// are the curves of constant v (parametrised by u), V iso segments those of
// constant u. A U cut line is the k-th cut of every U iso segment; it runs
// roughly along v and separates the cells in u.

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/math/CwAcw.h"
#include "foundation/math/Interval.h"
#include "foundation/math/PntTopo.h"
#include "foundation/math/Range.h"
#include "foundation/math/Vec.h"
#include "geometry/cuts/SegCut.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/offsets/OSur.h"

template <class T>
class BKnot;
template <class T>
class BaseSegment;
template <class T>
class Points;
template <class T>
class PRef;
template <class T>
struct EdgRail;

template <class T>
class BaseViewport;
template <class T>
class KnotIso;
template <class T>
class OEdge;

template <class T>
class GOSur : public OSur<T> {
 public:
  using Cut = SegCut<T, Vec3<T>>;
  using Cuts = ObjectArray<Cut>;

  // The iso segments of s (none without a grid surface).
  explicit GOSur(const Surface<T>* s = nullptr);
  bool IsGridOSur() const override { return true; }

  void AllocIsoSeg();

  // One cut on every iso segment that crosses an edge with an offset edge,
  // at the distance given for that crossing (measured from the edge), then
  // each list limited to one cut from each end.
  void AllocIsoCutsFromOffset(NewPntCnt& cnt, const Container<Edge<T>>& edges, T tol);
  // The cuts of the iso segments on the surface's own edges, handed to the
  // offset edges there. The edges keep double cut records: a float surface
  // hands them double copies (of the cuts and of the border iso segment),
  // which AllocISoCutsFromOEdg reads back once the edges have settled them.
  void AddSharedCuts(NewPntCnt& cnt, Container<Edge<T>>& edges, T tol);
  // Cuts the neighbours made on opposite edges carried across the surface:
  // on the border iso segments at the edges' cuts, on the inner ones at
  // t0 + j (t2 - t0) / m (m iso segments). Not across a closed direction.
  // First takes back the settled copies AddSharedCuts handed out. Always
  // true.
  bool AllocISoCutsFromOEdg(NewPntCnt& cnt, const Container<Edge<T>>& edges);
  // One curve per cut line, through the k-th cut of every iso segment. Iso
  // segments with unequal cut counts leave no cut lines in either
  // direction, so that the surface is output unchanged.
  void AllocCutSeg();
  // Crosses every V cut segment with every U cut segment and divides both
  // at the crossings. False, the cut lines dropped, when a pair does not
  // cross exactly once, also after widening the search (at most 64
  // doublings of tol, none for a tol that is 0 or not finite).
  bool AllocDivCutSeg(NewPntCnt& cnt, T tol);
  // The cells between the cut lines into out, their indices in surfOut. A
  // surface without cut lines, or whose cells do not form a full grid once
  // empty rows and columns are removed, is output as an unchanged copy.
  void AllocSurOut(NewPntCnt& cnt, const Points<T>& pnts, Container<Element<T>>& out,
                   const Container<Edge<T>>& edges, int growth);
  // Neighbouring cells share the points of their common edges; cells whose
  // output slot is empty are skipped. Always true.
  bool WeldSurOutInnerEdg(NewPntCnt& cnt, Container<Element<T>>& out);
  // With showIso, dots along the parts of the iso segments between their
  // ends and the offset cuts.
  void Draw(BaseViewport<T>& vp, bool showIso) const;

  void ExportRowSurfOutKnots(Container<BKnot<T>>& knots, const Container<Element<T>>& out, const FwdEdgI& f,
                             int s) const;
  void ImportRowSurfOutKnotRefine(Container<Element<T>>& out, const BKnot<T>& knot, const FwdEdgI& f, int s);
  static bool WeldSurOutOuterEdg(NewPntCnt& cnt, Container<Element<T>>& out, const Container<OSur<T>>& surfs,
                                 const SurfEdgTopo& left, const SurfEdgTopo& right);
  void RefreshNoPntSurOutOuterEdg(NewPntCnt& cnt, Container<Element<T>>& out, const SurfEdgTopo& side);
  void ExportSurfOutOuterEdg(Container<BaseSegment<T>>& segs, const Container<Element<T>>& out,
                             const SurfEdgTopo& side) const;

  // Round edge: the side cells of every grid offset surface of the run
  // dropped (RemoveSideSurf below, per surface).
  static void RemoveSideSurf(Container<Element<T>>& out, Container<OSur<T>>& surfs,
                             const Container<Edge<T>>& edges);

  Container<BaseSegment<T>> isoSegU;  // owned; curves of constant v
  Container<BaseSegment<T>> isoSegV;  // owned; curves of constant u
  Container<Cuts> isoCutsU;           // one list per U iso segment
  Container<Cuts> isoCutsV;
  Container<Container<BaseSegment<T>>> divIsoSegU;  // each U iso segment divided at its cuts
  Container<Container<BaseSegment<T>>> divIsoSegV;
  DynamicArray<Range<T>> cutRangeV;  // per V cut line: the range of v over its cuts
  DynamicArray<Range<T>> cutRangeU;  // per U cut line: the range of u
  Container<BaseSegment<T>> cutSegV;  // owned; one curve per V cut line
  Container<BaseSegment<T>> cutSegU;
  Container<Container<BaseSegment<T>>> divCutSegV;  // each V cut segment divided where U ones cross it
  Container<Container<BaseSegment<T>>> divCutSegU;
  // Output cells: row k (position in u), column j (position in v); the
  // cell's index in the output container, -1 when it produced nothing.
  DynamicGrid<int> surfOut;
  // surfOut without its empty rows and columns, or empty.
  DynamicGrid<int> surfOutCompact;
  std::int32_t sideFlags = 0;

  // ------------------------------------------------------------------
  // Rows, outer edges and round edges (GOSurRows.cpp). Edge numbers are
  // taken modulo 4. They read surfOut as the cells were made; a cell whose
  // output slot is empty counts as missing.
  //
  // ExportRowSurfOutKnots, ImportRowSurfOutKnotRefine: f is a row entry,
  // the run's edge along which this surface lies and its direction in the
  // row. Piece s of that edge, counted in the row's direction, picks the
  // line of cells crossing the surface from the edge; each cell of the line
  // exports a copy of its knots along the edge, read in the row's
  // direction, or is refined to the given ones. Nothing for an edge the
  // surface does not have.
  // WeldSurOutOuterEdg: the cells of the grid surfaces on both sides of an
  // edge onto common points; false, nothing welded, when either side is no
  // grid offset surface or the sides have different numbers of cells along
  // it. Cells with different point counts along the edge are skipped.
  // RefreshNoPntSurOutOuterEdg: every point without a point index along the
  // cells of an edge with no grid surface across it becomes a new point.
  // ExportSurfOutOuterEdg: the cells' segments along the edge as side walks
  // it replace segs' items (none when the edge has a missing cell).

  // The cells along edge e; 0 when any of them is missing from the grid.
  int CalcSurfOut_EdgSegCount(int e) const;
  // The control points of edge e of cell j of n along edge e (counted from
  // the far end when orient is 0); 0 for a missing cell or j outside 0..n-1.
  int CalcSurfOut_EdgSegPntCount(const Container<Element<T>>& out, int e, int j, int n,
                                 const e_CwAcw& orient) const;
  // The writable reference of point k of that edge (counted from its end
  // unless orient is 1); null for a missing cell or point.
  PRef<T>* CalcSurfOut_EdgSegPM(Container<Element<T>>& out, int e, int j, int n, int k,
                                const e_CwAcw& orient) const;

  // Clones of the iso segments crossing side's edge, running away from the
  // edge into the surface on the left side and towards it on the right;
  // edgeSeg's point counts pick the segments, and one the surface lacks is
  // left out. The interval appended; {-1, 0} for an edge outside 0..3.
  Interval CalcREdgIsoSegLeft(Container<BaseSegment<T>>& out, const SurfEdgTopo& side,
                              const BaseSegment<T>& edgeSeg) const override;
  Interval CalcREdgIsoSegRight(Container<BaseSegment<T>>& out, const SurfEdgTopo& side,
                               const BaseSegment<T>& edgeSeg) const override;
  // The far edges of the cells along side's edge, as side walks it, as
  // rails; false when the offset did not divide the surface across the edge.
  bool CalcRailSeg(Container<BaseSegment<T>>& railSegs, DynamicArray<EdgRail<T>>& rails,
                   const Container<Element<T>>& out, const SurfEdgTopo& side) const override;
  // Bit e set when edge e has a non-zero offset on this surface's side.
  int CalcSideSurfFlag(const Container<Edge<T>>& edges) const;
  // Sets sideFlags, deletes the cells along every flagged edge and empties
  // their slots in out (the slots stay).
  void RemoveSideSurf(Container<Element<T>>& out, const Container<Edge<T>>& edges);

 private:
  static Element<T>* OutCellAt(const Container<Element<T>>& out, int idx);
  // The grid entry i along edge e; -1 outside the edge.
  int CellAlong(int e, int i) const;
  // CalcSurfOut_EdgSegCount, 0 as well when a cell's slot is empty.
  int CalcOutEdgCellCount(const Container<Element<T>>& out, int e) const;
  // The surface edge g of row entry f and whether the row runs against it.
  bool CalcRowCross(int& g, int& c, const FwdEdgI& f) const;
  // The cells of the s-th line of cells across row entry f, in the row's
  // direction; empty for an entry the surface lacks or a line outside the
  // grid. along: the line runs along U (its cells share U knots); rev: the
  // row runs against the surface edge.
  DynamicArray<int> RowLineCells(const FwdEdgI& f, int s, bool& along, bool& rev) const;
  Interval CalcREdgIsoSeg(Container<BaseSegment<T>>& out, const SurfEdgTopo& side, const BaseSegment<T>& edgeSeg,
                          bool leftSide) const;
  // The offset edge of surface edge g, or null.
  const OEdge<T>* OEdgAt(const Container<Edge<T>>& edges, int g) const;
  void CarryCuts(NewPntCnt& cnt, Container<BaseSegment<T>>& segs, Container<Cuts>& cuts, const OEdge<T>* ea,
                 const OEdge<T>* eb, int ra, int rb, bool mirrorA, bool mirrorB);
  void ClearCutLines();
  bool AllocCutSegFam(DynamicArray<Range<T>>& ranges, Container<BaseSegment<T>>& out, const Container<Cuts>& cuts,
                      const Container<BaseSegment<T>>& across, const KnotIso<T>& isoAcross,
                      const KnotIso<T>& isoAlong);
  void AllocCells(const Points<T>& pnts, Container<Element<T>>& out, int growth);
  // The settled double copies back into the float cut lists they came from.
  void TakeSharedCuts();

  // The double copies a float surface lends its offset edges, one slot per
  // surface edge (0..3): the cut list, the border iso segments they lie on,
  // and the list it came from (U family or V, index; -1 when none). The
  // edges refer to these lists until the run ends, so they live as long as the
  // surface or the next AddSharedCuts.
  Container<ObjectArray<SegCut<double, Vec3<double>>>> sharedCuts;
  Container<BaseSegment<double>> sharedSegs;
  bool sharedInU[4] = {false, false, false, false};
  int sharedIdx[4] = {-1, -1, -1, -1};
};

// Removes row r (column c), the later ones moving up; with one row (column)
// or none left the grid becomes 0 x 0. An index outside the grid changes
// nothing. Storage is kept.
void GridDeleteU(DynamicGrid<int>& g, int r);
void GridDeleteV(DynamicGrid<int>& g, int c);

extern template class GOSur<double>;
extern template class GOSur<float>;
