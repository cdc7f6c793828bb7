// The grid offset surface's output cells as seen from its four edges: knots
// shared along rows of grid surfaces, points welded across an edge, the
// edge's output segments, and what the round-edge steps read (cross
// segments, rails) or remove (the cells between a rounded edge and its
// rail).
//
// Every walk here reads the cell grid as the cells were made, before empty
// rows and columns are dropped, and treats a cell whose output slot is
// empty (deleted by RemoveSideSurf) like a cell that was never made.

#include <cstdint>
#include <limits>

#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/offsets/GOSur.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/offsets/OEdge.h"
#include "geometry/offsets/REdg.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/GridSurface.h"

namespace {

// Brings any edge number into 0..3, negative ones included: 5 becomes 1 and -1 becomes 3. A plain
// remainder would leave -1 negative.
int Edg4Of(int e) { return ((e % 4) + 4) % 4; }

// The references of one corner that neighbouring cells along an edge share
// (the last point of one cell's edge and the first of the next one's, on
// one or both sides of the edge) become one point: an existing point of the
// object among them names it, else a new point one of them has, else a new
// number from cnt. References to other existing points stay as they are;
// so do other new points when onlyUnnamed is set.
template <class T>
void NameCorner(NewPntCnt& cnt, PRef<T>* const* refs, int n, bool onlyUnnamed) {
  // The search for the name runs before anything is written, so the result does not depend on
  // which reference comes first: an existing point late in the list still beats a new one early in
  // it.
  const PRef<T>* name = nullptr;
  for (int i = 0; i < n && !name; ++i)
    if (refs[i] && refs[i]->pnt >= 0 && refs[i]->state != 3) name = refs[i];
  for (int i = 0; i < n && !name; ++i)
    if (refs[i] && refs[i]->pnt >= 0) name = refs[i];
  std::int32_t pnt = -1, state = 3;
  if (name) {
    pnt = name->pnt;
    state = name->state;
  }
  // With references 12 (state 0), 40 (state 3) and one unnamed, the name is 12: the unnamed one
  // and 40 both become 12 with state 0. With onlyUnnamed set, 40 stays and only the unnamed one
  // changes.
  for (int i = 0; i < n; ++i) {
    PRef<T>* r = refs[i];
    if (!r || (r->pnt >= 0 && (onlyUnnamed || r->state != 3))) continue;
    if (r->pnt == pnt && r->state == state) continue;
    // Drawn at most once, because pnt is set from then on and the remaining references take the
    // same number.
    if (pnt < 0) pnt = cnt.Next();
    r->pnt = pnt;
    r->state = state;
  }
}

// Point k of m on the edge of cell j of n is a corner that cell shares with
// its neighbour along the edge.
bool IsSharedCorner(int j, int n, int k, int m) { return (k == 0 && j > 0) || (k == m - 1 && j < n - 1); }

// The array may move when it grows, so the returned pointer has to be stored back. The container
// takes over the segment.
template <class T>
void AppendSeg(Container<BaseSegment<T>>& c, BaseSegment<T>* s, int step) {
  c.items = MoveItemToCont(c.items, c.count, c.capacity, s, step);
}

}  // namespace

// Gives nullptr both for the index -1 and for an emptied slot, which lets callers handle the two
// cases with one test.
template <class T>
Element<T>* GOSur<T>::OutCellAt(const Container<Element<T>>& out, int idx) {
  return idx >= 0 && idx < out.count ? out.items[idx] : nullptr;
}

// Position i counts along edge e in the grid's own direction; callers that need the other
// direction turn i around first. Outside the edge the answer is -1, the same as for a cell that
// was not made.
template <class T>
int GOSur<T>::CellAlong(int e, int i) const {
  const e_Edg4 g = static_cast<e_Edg4>(Edg4Of(e));
  if (i < 0 || i >= EdgLength(g, surfOut.nU, surfOut.nV)) return -1;
  return *surfOut.EdgPnt(g, i);
}

// All or nothing: one gap along the edge makes the count 0. Callers loop up to this count and so
// leave such an edge alone instead of pairing cells that do not face each other.
template <class T>
int GOSur<T>::CalcSurfOut_EdgSegCount(int e) const {
  const int n = EdgLength(static_cast<e_Edg4>(Edg4Of(e)), surfOut.nU, surfOut.nV);
  for (int i = 0; i < n; ++i)
    if (CellAlong(e, i) < 0) return 0;
  return n;
}

// Stricter than CalcSurfOut_EdgSegCount, as each cell must also still be present in out. An edge
// of four cells with one removed gives 0, not 3.
template <class T>
int GOSur<T>::CalcOutEdgCellCount(const Container<Element<T>>& out, int e) const {
  const int n = CalcSurfOut_EdgSegCount(e);
  for (int i = 0; i < n; ++i)
    if (!OutCellAt(out, CellAlong(e, i))) return 0;
  return n;
}

// Cell j is counted in the walking direction: with n = 3 and orient 0, j = 0 is grid cell 2. The
// point count does not depend on the direction, but the choice of cell does.
template <class T>
int GOSur<T>::CalcSurfOut_EdgSegPntCount(const Container<Element<T>>& out, int e, int j, int n,
                                         const e_CwAcw& orient) const {
  if (j < 0 || j >= n) return 0;
  const int idx = CellAlong(e, orient != 0 ? j : n - 1 - j);
  const Element<T>* cell = OutCellAt(out, idx);
  return cell ? cell->EdgPntCount(EdgTopo{idx, 0, Edg4Of(e)}) : 0;
}

// Turns the order of the cells and the order of points within a cell together, so that j and k run
// on without a jump along the whole edge. With three cells of four points and orient 0, j = 0 and
// k = 0 give point 3 of cell 2. The pointer leads into the cell in out and ends with it.
template <class T>
PRef<T>* GOSur<T>::CalcSurfOut_EdgSegPM(Container<Element<T>>& out, int e, int j, int n, int k,
                                        const e_CwAcw& orient) const {
  if (j < 0 || j >= n) return nullptr;
  const int idx = CellAlong(e, orient != 0 ? j : n - 1 - j);
  Element<T>* cell = OutCellAt(out, idx);
  if (!cell) return nullptr;
  const int g = Edg4Of(e);
  const int m = cell->EdgPntCount(EdgTopo{idx, 0, g});
  if (k < 0 || k >= m) return nullptr;
  PntTopo pt;
  // An edge seen "as it is" (-1) is walked forward, its cells and their
  // points alike.
  cell->CalcPT(pt, idx, 0, g, orient != 0 ? k : m - 1 - k);
  return &cell->PM(pt);
}

// Finds which side g of the surface carries edge f, and whether positions along that side count
// from the far end (c = 1). Three things can flip c: the map's rev, f.rev equal to 1, and a side
// number of 2 or 3. Side 2 with both rev values 0 therefore gives c = 1. On failure c is left
// unchanged.
template <class T>
bool GOSur<T>::CalcRowCross(int& g, int& c, const FwdEdgI& f) const {
  const int n = this->edgMap.count < 4 ? this->edgMap.count : 4;
  for (g = 0; g < n; ++g) {
    // An invalid edge must not match, since the map can hold negative entries for sides without an
    // edge.
    if (f.edge < 0 || this->edgMap.items[g].edge != f.edge) continue;
    c = this->edgMap.items[g].rev != 0 ? 1 : 0;
    if (f.rev == 1) c = 1 - c;
    if (g >= 2) c = 1 - c;
    return true;
  }
  return false;
}

// Collects the strip of cells that starts at position s of the side and leads across to the
// opposite side. Sides 0 and 2 run along u, so their strip has a fixed u index and its cells share
// u knots; for sides 1 and 3 it is v. The entries may be -1.
template <class T>
DynamicArray<int> GOSur<T>::RowLineCells(const FwdEdgI& f, int s, bool& along, bool& rev) const {
  DynamicArray<int> cells;
  int g = 0, c = 0;
  if (!CalcRowCross(g, c, f)) return cells;
  const int R = surfOut.nU, C = surfOut.nV;
  along = g % 2 == 0;
  rev = c == 1;
  const int lines = along ? R : C;
  if (s < 0 || s >= lines) return cells;
  // With three rows on side 2 and c = 1, s = 0 picks row 2.
  const int idx = rev ? lines - 1 - s : s;
  const int n = along ? C : R;
  for (int j = 0; j < n; ++j) cells.Add(along ? surfOut.rows[idx][j] : surfOut.rows[j][idx], n);
  return cells;
}

// Appends a copy of the knots of each grid surface in the strip, turned into the direction of f so
// that knots from several surfaces can be compared. The copies belong to the container. Cells that
// are absent add nothing, so the number appended can be smaller than the strip.
template <class T>
void GOSur<T>::ExportRowSurfOutKnots(Container<BKnot<T>>& knots, const Container<Element<T>>& out, const FwdEdgI& f,
                                     int s) const {
  bool along = false, rev = false;
  const DynamicArray<int> cells = RowLineCells(f, s, along, rev);
  for (int j = 0; j < cells.count; ++j) {
    const auto* gs = dynamic_cast<const GridSurface<T>*>(OutCellAt(out, cells.items[j]));
    if (!gs) continue;
    const BKnot<T>& k = along ? gs->knotU : gs->knotV;
    auto* copy = rev ? new BKnot<T>(k, CmdRev{}) : new BKnot<T>(k);
    knots.items = MoveItemToCont(knots.items, knots.count, knots.capacity, copy, along ? surfOut.nU : surfOut.nV);
  }
}

// Counterpart of ExportRowSurfOutKnots: with the same f and s it reaches the same cells and turns
// the knots back into each cell's own direction before refining.
template <class T>
void GOSur<T>::ImportRowSurfOutKnotRefine(Container<Element<T>>& out, const BKnot<T>& knot, const FwdEdgI& f, int s) {
  bool along = false, rev = false;
  const DynamicArray<int> cells = RowLineCells(f, s, along, rev);
  if (cells.count == 0) return;
  const BKnot<T> reversed(knot, CmdRev{});
  const BKnot<T>& target = rev ? reversed : knot;
  for (int j = 0; j < cells.count; ++j) {
    auto* gs = dynamic_cast<GridSurface<T>*>(OutCellAt(out, cells.items[j]));
    if (!gs) continue;
    if (along)
      gs->RefineU(target);
    else
      gs->RefineV(target);
  }
}

// Welds the cells of two grid offset surfaces along their common edge, cell by cell in the walking
// directions of the two sides. It gives false if one side is no grid offset surface or the cell
// counts differ. Two counts of 0 agree, so the result is then true with nothing welded.
template <class T>
bool GOSur<T>::WeldSurOutOuterEdg(NewPntCnt& cnt, Container<Element<T>>& out, const Container<OSur<T>>& surfs,
                                  const SurfEdgTopo& left, const SurfEdgTopo& right) {
  // The elem of a side is an index into surfs here, whereas the cell indices in the grids refer to
  // out. The type query guards the static cast.
  auto grid = [&](int i) -> const GOSur* {
    const OSur<T>* s = i >= 0 && i < surfs.count ? surfs.items[i] : nullptr;
    return s && s->IsGridOSur() ? static_cast<const GOSur*>(s) : nullptr;
  };
  const GOSur* a = grid(left.elem);
  const GOSur* b = grid(right.elem);
  if (!a || !b) return false;
  const int n = a->CalcOutEdgCellCount(out, left.edg);
  if (b->CalcOutEdgCellCount(out, right.edg) != n) return false;
  const auto lo = static_cast<e_CwAcw>(left.dir);
  const auto ro = static_cast<e_CwAcw>(right.dir);
  auto countA = [&](int j) { return a->CalcSurfOut_EdgSegPntCount(out, left.edg, j, n, lo); };
  auto countB = [&](int j) { return b->CalcSurfOut_EdgSegPntCount(out, right.edg, j, n, ro); };
  // In an edge of three cells with four points each, the shared corners are point 3 of cell 0,
  // points 0 and 3 of cell 1 and point 0 of cell 2. The two ends of the whole edge are not among
  // them and are welded in this loop.
  for (int j = 0; j < n; ++j) {
    const int p = countA(j);
    // Points can be paired only where both cells have equally many; otherwise this stretch is left
    // out and just its corners are joined further down.
    if (p != countB(j)) continue;
    for (int k = 0; k < p; ++k) {
      // The corners between cells are named below, once for all cells that
      // meet there: welding them pair by pair would give each pair its own.
      if (IsSharedCorner(j, n, k, p)) continue;
      PRef<T>* pa = a->CalcSurfOut_EdgSegPM(out, left.edg, j, n, k, lo);
      PRef<T>* pb = b->CalcSurfOut_EdgSegPM(out, right.edg, j, n, k, ro);
      // Both sides can lead to the same reference when a surface meets itself, and a point is not
      // welded to itself.
      if (pa && pb && pa != pb) PRef<T>::WeldNew(cnt, *pa, *pb);
    }
  }
  // The cells on both sides meet at the same places along the edge, also
  // where their point counts differ.
  for (int j = 1; j < n; ++j) {
    // The last point of the cell before the corner and the first of the cell after it, on each
    // side. Entries can be nullptr, which NameCorner skips.
    PRef<T>* refs[4] = {a->CalcSurfOut_EdgSegPM(out, left.edg, j - 1, n, countA(j - 1) - 1, lo),
                        a->CalcSurfOut_EdgSegPM(out, left.edg, j, n, 0, lo),
                        b->CalcSurfOut_EdgSegPM(out, right.edg, j - 1, n, countB(j - 1) - 1, ro),
                        b->CalcSurfOut_EdgSegPM(out, right.edg, j, n, 0, ro)};
    NameCorner(cnt, refs, 4, false);
  }
  return true;
}

// Numbers the points of an edge that are still unnamed and leaves named ones alone, so it has to
// follow the welds: a point numbered here first would no longer be free to take its neighbour's.
// The fixed direction is harmless because the whole edge is visited.
template <class T>
void GOSur<T>::RefreshNoPntSurOutOuterEdg(NewPntCnt& cnt, Container<Element<T>>& out, const SurfEdgTopo& side) {
  const int n = CalcOutEdgCellCount(out, side.edg);
  auto count = [&](int j) { return CalcSurfOut_EdgSegPntCount(out, side.edg, j, n, CwAcw_Acw); };
  for (int j = 0; j < n; ++j) {
    const int m = count(j);
    for (int k = 0; k < m; ++k) {
      if (IsSharedCorner(j, n, k, m)) continue;
      PRef<T>* r = CalcSurfOut_EdgSegPM(out, side.edg, j, n, k, CwAcw_Acw);
      if (!r || r->pnt >= 0) continue;
      r->pnt = cnt.Next();
      r->state = 3;
    }
  }
  // A corner two cells share along the edge is one point.
  for (int j = 1; j < n; ++j) {
    PRef<T>* refs[2] = {CalcSurfOut_EdgSegPM(out, side.edg, j - 1, n, count(j - 1) - 1, CwAcw_Acw),
                        CalcSurfOut_EdgSegPM(out, side.edg, j, n, 0, CwAcw_Acw)};
    // Only unnamed references may change here. A new point that already has a number may be used
    // by another cell as well, and renaming it on this edge alone would separate the two.
    NameCorner(cnt, refs, 2, true);
  }
}

// Replaces the content of segs with one segment per cell, ordered in the direction of the side:
// with dir 0 the last cell comes first. If any cell along the edge is absent the count is 0 and
// segs ends up empty.
template <class T>
void GOSur<T>::ExportSurfOutOuterEdg(Container<BaseSegment<T>>& segs, const Container<Element<T>>& out,
                                     const SurfEdgTopo& side) const {
  const int n = CalcOutEdgCellCount(out, side.edg);
  segs.Reset();
  segs.ReAllocMem(n);
  for (int j = 0; j < n; ++j) {
    const int idx = CellAlong(side.edg, side.dir != 0 ? j : n - 1 - j);
    const Element<T>* cell = OutCellAt(out, idx);
    BaseSegment<T>* s = cell ? cell->CalcEdgSeg(EdgTopo{idx, 0, Edg4Of(side.edg)}) : nullptr;
    if (!s) continue;
    // Reversing the order of the cells is not enough; each segment must itself run in the side's
    // direction for the ends to meet.
    if (cell->Orient() != side.dir) s->Reverse();
    AppendSeg(segs, s, n);
  }
}

// Appends copies of the isolines that cross the edge, in the order of the points of edgeSeg, and
// returns where they start in out and how many there are. The edge number is not wrapped here:
// outside 0..3 the result is start -1 with count 0.
template <class T>
Interval GOSur<T>::CalcREdgIsoSeg(Container<BaseSegment<T>>& out, const SurfEdgTopo& side,
                                  const BaseSegment<T>& edgeSeg, bool leftSide) const {
  const int first = out.count;
  const int e = side.edg;
  if (e < 0 || e > 3) return Interval(-1, 0);
  // Which family crosses the edge, in which order it is walked and whether
  // each segment is turned; the right side walks the other way.
  static constexpr bool kBackward[4] = {false, false, true, true};
  static constexpr bool kReversed[4] = {false, true, true, false};
  // Edges 0 and 2 run along u and are crossed by the v isolines, edges 1 and 3 by the u isolines.
  const Container<BaseSegment<T>>& family = e % 2 == 0 ? isoSegV : isoSegU;
  const bool backward = leftSide ? kBackward[e] : !kBackward[e];
  const bool reversed = leftSide ? kReversed[e] : !kReversed[e];
  const int N = edgeSeg.Count();
  const int tp = edgeSeg.TpCount();
  out.ReAllocMem(out.count + family.count);
  for (int j = 0; j < family.count && tp > 0; ++j) {
    // On a closed edge segment the last point repeats the first, and the remainder maps it back.
    // With 5 points of which 4 are distinct, walking backward visits positions 4, 3, 2, 1 and thus
    // isolines 0, 3, 2, 1.
    const int at = backward ? N - 1 - j : j;
    if (at < 0) continue;
    const int i = at % tp;
    const BaseSegment<T>* src = i < family.count ? family.items[i] : nullptr;
    BaseSegment<T>* s = src ? src->Clone() : nullptr;
    if (!s) continue;
    // Only the copy is turned, so the stored isolines keep their direction for later calls.
    if (reversed) s->Reverse();
    AppendSeg(out, s, family.count);
  }
  return Interval(first, out.count - first);
}

template <class T>
Interval GOSur<T>::CalcREdgIsoSegLeft(Container<BaseSegment<T>>& out, const SurfEdgTopo& side,
                                      const BaseSegment<T>& edgeSeg) const {
  return CalcREdgIsoSeg(out, side, edgeSeg, true);
}

template <class T>
Interval GOSur<T>::CalcREdgIsoSegRight(Container<BaseSegment<T>>& out, const SurfEdgTopo& side,
                                       const BaseSegment<T>& edgeSeg) const {
  return CalcREdgIsoSeg(out, side, edgeSeg, false);
}

// Takes as rails the inner edges of the cells that lie along the side, that is, the edges opposite
// to it. It must run before RemoveSideSurf, which deletes these very cells. With fewer than two
// cells across, the opposite edge would be the border of the surface, and the result is false.
template <class T>
bool GOSur<T>::CalcRailSeg(Container<BaseSegment<T>>& railSegs, DynamicArray<EdgRail<T>>& rails,
                           const Container<Element<T>>& out, const SurfEdgTopo& side) const {
  const int e = Edg4Of(side.edg);
  const bool even = e % 2 == 0;
  const int along = even ? surfOut.nU : surfOut.nV;
  const int across = even ? surfOut.nV : surfOut.nU;
  if (across < 2) return false;
  const int opp = (e + 2) % 4;
  // The rail is read against the side's direction: side 0 with dir 1 gives edge 2 with direction
  // 0.
  const int orient = side.dir == 0 ? 1 : 0;
  for (int j = 0; j < along; ++j) {
    const int idx = CellAlong(e, side.dir == 1 ? j : along - 1 - j);
    const Element<T>* cell = OutCellAt(out, idx);
    if (!cell) continue;
    const SurfEdgTopo se{idx, 0, opp, orient};
    BaseSegment<T>* s = cell->CalcSEdgSeg(se);
    if (!s) continue;
    AppendSeg(railSegs, s, along);
    EdgRail<T> r;
    // Taken after the append, so it is the position in the whole container, including segments
    // that were there before the call.
    r.seg = railSegs.count - 1;
    r.surfEdg = se;
    r.surfType = cell->Type();
    rails.Add(r, along);
  }
  return true;
}

// Sets bit g for each of the four sides whose edge has at least one offset value other than zero.
// Sides 0 and 2 together give 1 + 4 = 5. Sides without an edge, or whose edge is no OEdge, stay 0.
template <class T>
int GOSur<T>::CalcSideSurfFlag(const Container<Edge<T>>& edges) const {
  int flags = 0;
  const int n = this->edgMap.count < 4 ? this->edgMap.count : 4;
  for (int g = 0; g < n; ++g) {
    const FwdEdgI& f = this->edgMap.items[g];
    if (f.edge < 0 || f.edge >= edges.count) continue;
    const auto* E = dynamic_cast<const OEdge<T>*>(edges.items[f.edge]);
    if (!E) continue;
    // A grid surface is always anticlockwise, so the map's rev picks the side.
    const Interval r = f.rev == 0 ? E->fwdOff : E->revOff;
    // The upper limit is tested by subtraction, so a large start cannot overflow a sum of start
    // and count.
    if (r.start < 0 || r.count <= 0 || r.start > E->offVals.count - r.count) continue;
    for (int k = 0; k < r.count; ++k) {
      if (E->offVals.items[r.start + k] != T(0)) {
        flags |= 1 << g;
        break;
      }
    }
  }
  return flags;
}

// Deletes the cells along each flagged side and keeps the flags in sideFlags. The slots are set to
// nullptr rather than taken out, because the grids hold indices into out that would otherwise
// shift.
template <class T>
void GOSur<T>::RemoveSideSurf(Container<Element<T>>& out, const Container<Edge<T>>& edges) {
  sideFlags = CalcSideSurfFlag(edges);
  for (int e = 0; e < 4; ++e) {
    if (!(sideFlags & (1 << e))) continue;
    const int n = EdgLength(static_cast<e_Edg4>(e), surfOut.nU, surfOut.nV);
    for (int i = 0; i < n; ++i) {
      const int idx = CellAlong(e, i);
      // A corner cell lies on two sides; when both are flagged, the second visit finds its slot
      // empty and does not delete it again.
      if (!OutCellAt(out, idx)) continue;
      delete out.items[idx];
      out.items[idx] = nullptr;
    }
  }
}

// Lists the member functions defined in this source so that each can be instantiated per number
// type; a new one used from other sources needs an entry here.
#define ZARVO_GOSUR_ROWS(T)                                                                                     \
  template Element<T>* GOSur<T>::OutCellAt(const Container<Element<T>>&, int);                                    \
  template int GOSur<T>::CellAlong(int, int) const;                                                            \
  template int GOSur<T>::CalcSurfOut_EdgSegCount(int) const;                                                   \
  template int GOSur<T>::CalcOutEdgCellCount(const Container<Element<T>>&, int) const;                         \
  template int GOSur<T>::CalcSurfOut_EdgSegPntCount(const Container<Element<T>>&, int, int, int, const e_CwAcw&) \
      const;                                                                                                   \
  template PRef<T>* GOSur<T>::CalcSurfOut_EdgSegPM(Container<Element<T>>&, int, int, int, int, const e_CwAcw&)  \
      const;                                                                                                   \
  template bool GOSur<T>::CalcRowCross(int&, int&, const FwdEdgI&) const;                                      \
  template DynamicArray<int> GOSur<T>::RowLineCells(const FwdEdgI&, int, bool&, bool&) const;                 \
  template void GOSur<T>::ExportRowSurfOutKnots(Container<BKnot<T>>&, const Container<Element<T>>&,            \
                                                const FwdEdgI&, int) const;                                    \
  template void GOSur<T>::ImportRowSurfOutKnotRefine(Container<Element<T>>&, const BKnot<T>&, const FwdEdgI&,  \
                                                     int);                                                     \
  template bool GOSur<T>::WeldSurOutOuterEdg(NewPntCnt&, Container<Element<T>>&, const Container<OSur<T>>&,    \
                                             const SurfEdgTopo&, const SurfEdgTopo&);                          \
  template void GOSur<T>::RefreshNoPntSurOutOuterEdg(NewPntCnt&, Container<Element<T>>&, const SurfEdgTopo&);  \
  template void GOSur<T>::ExportSurfOutOuterEdg(Container<BaseSegment<T>>&, const Container<Element<T>>&,      \
                                                const SurfEdgTopo&) const;                                     \
  template Interval GOSur<T>::CalcREdgIsoSeg(Container<BaseSegment<T>>&, const SurfEdgTopo&,                   \
                                             const BaseSegment<T>&, bool) const;                               \
  template Interval GOSur<T>::CalcREdgIsoSegLeft(Container<BaseSegment<T>>&, const SurfEdgTopo&,               \
                                                 const BaseSegment<T>&) const;                                 \
  template Interval GOSur<T>::CalcREdgIsoSegRight(Container<BaseSegment<T>>&, const SurfEdgTopo&,              \
                                                  const BaseSegment<T>&) const;                                \
  template bool GOSur<T>::CalcRailSeg(Container<BaseSegment<T>>&, DynamicArray<EdgRail<T>>&,                   \
                                      const Container<Element<T>>&, const SurfEdgTopo&) const;                 \
  template int GOSur<T>::CalcSideSurfFlag(const Container<Edge<T>>&) const;                                    \
  template void GOSur<T>::RemoveSideSurf(Container<Element<T>>&, const Container<Edge<T>>&);

ZARVO_GOSUR_ROWS(double)
ZARVO_GOSUR_ROWS(float)
