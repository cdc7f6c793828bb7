/*
 * Keeps the parts of a grid surface that depend on its control net, knots and closed flags:
 * distinct counts, iso parameters, edge curves, walks and edge tests. Edges 0 to 3 run
 * anticlockwise round the net, even ones along u and odd ones along v, and nearly every method
 * turns edge points into grid indices by that rule. A closed direction repeats its first rows at
 * the end, so the Tp methods count only the distinct ones. RefreshClosed has to follow a knot
 * change before those counts are used, and AllocIso and AllocEdg have to run before the methods
 * that read the stored iso parameters and edge curves.
 */
#include "geometry/surfaces/GridSurface.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/containers/GridStorage.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/cuts/ReposSurfN.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/SurfN.h"

namespace {

// The valid range of a knot vector, {0, 0} for one that holds no span.
template <class T>
Range<T> ValidRange(const BKnot<T>& k) {
  // One span needs 2 * degree + 2 knots. For degree 3 with 10 knots the range goes from items[3]
  // to items[6], leaving out three knots at each end.
  if (k.degree < 0 || k.count < 2 * k.degree + 2) return Range<T>(T(0), T(0));
  return Range<T>(k.items[k.degree], k.items[k.count - 1 - k.degree]);
}

}  // namespace

template <class T>
GridSurface<T>::GridSurface(const Points<T>& pts, st_GCorePolygon* hostPol) : Surface<T>(pts, hostPol) {}

template <class T>
GridSurface<T>::~GridSurface() = default;

// Rows without the repeats of a closed direction: 7 rows at degree 3 hold 4 distinct ones. The
// lower limit of 0 covers a net that is still empty.
template <class T>
int GridSurface<T>::TpCountU() const {
  const int n = CountU();
  return closedU ? std::max(0, n - knotU.degree) : n;
}

template <class T>
int GridSurface<T>::TpCountV() const {
  const int n = CountV();
  return closedV ? std::max(0, n - knotV.degree) : n;
}

// ------------------------------------------------------------ refreshing

template <class T>
void GridSurface<T>::AllocIso(int n) {
  isoU.Reset();
  isoV.Reset();
  if (n < 1) return;
  // A knot vector that holds no span has no iso parameters; the searches and
  // drawings then find nothing rather than reading past the knots.
  if (knotU.IsValid()) isoU.Alloc(knotU, n, closedU, IsoRangeEndIfOpen);
  if (knotV.IsValid()) isoV.Alloc(knotV, n, closedV, IsoRangeEndIfOpen);
}

template <class T>
void GridSurface<T>::AllocEdg() {
  // Rebuilt, not appended: a second call must not leave eight edges.
  edgSegs.Reset();
  // EdgSeg looks a curve up by its edge number, so the curves are appended in the order 0 to 3.
  for (int e = 0; e < 4; ++e) {
    BaseSegment<T>* s = CalcGridEdg(static_cast<e_Edg4>(e));
    edgSegs.items = MoveItemToCont(edgSegs.items, edgSegs.count, edgSegs.capacity, s, 4);
  }
}

// Takes only knots and closed flags. Iso parameters and edge curves are left as they were, so they
// must be rebuilt if they are to match the new knots.
template <class T>
void GridSurface<T>::CopyGSur(const GridSurface& src) {
  closedU = src.closedU;
  closedV = src.closedV;
  knotU = src.knotU;
  knotV = src.knotV;
}

// A source of another element kind passes on just the common element fields; the knots here then
// stay unchanged.
template <class T>
void GridSurface<T>::Copy(const Element<T>& src) {
  this->CopyElem(src);
  if (const auto* g = dynamic_cast<const GridSurface*>(&src)) CopyGSur(*g);
}

// Compares the first knot with the one at index degree. At degree 3, knots starting 0 0 0 0 are
// open and knots starting 0 1 2 3 are closed. The count is tested first so that items[degree]
// exists.
template <class T>
void GridSurface<T>::RefreshClosed() {
  // An unclamped start marks a periodic direction.
  closedU = knotU.count > knotU.degree && knotU.degree >= 0 && knotU.items[0] != knotU.items[knotU.degree];
  closedV = knotV.count > knotV.degree && knotV.degree >= 0 && knotV.items[0] != knotV.items[knotV.degree];
}

// Copies the leading distinct rows over the repeat rows at the end. With 7 rows at degree 3, rows
// 4, 5 and 6 take rows 0, 1 and 2. Run it after changing distinct points, or the seam no longer
// meets.
template <class T>
void GridSurface<T>::RefreshOverlapP() {
  const int nU = CountU(), nV = CountV();
  if (closedU) {
    const int tu = TpCountU();
    for (int j = 0; j < nV; ++j)
      for (int k = 0; k < knotU.degree && tu + k < nU && k < tu; ++k) GridPM(tu + k, j).Copy(GridPC(k, j));
  }
  if (closedV) {
    // This pass runs over all nU rows, including the repeats just written, so the corner block
    // where both directions repeat ends up right as well.
    const int tv = TpCountV();
    for (int i = 0; i < nU; ++i)
      for (int k = 0; k < knotV.degree && tv + k < nV && k < tv; ++k) GridPM(i, tv + k).Copy(GridPC(i, k));
  }
}

// Numbers the distinct points that have no index yet, counting on from cnt. Repeat rows are not
// visited, so they get the new indices only when RefreshOverlapP runs afterwards.
template <class T>
void GridSurface<T>::RefreshNoPnt(NewPntCnt& cnt) {
  const int tu = TpCountU(), tv = TpCountV();
  for (int i = 0; i < tu; ++i) {
    for (int j = 0; j < tv; ++j) {
      PRef<T>& r = GridPM(i, j);
      if (r.pnt != -1) continue;
      r.pnt = cnt.count++;
      if (r.pnt >= 0) r.state = 3;
    }
  }
}

// The amount handed on is a fixed fraction of each knot range, so it scales with the
// parametrisation: 0.0001 for a range of 0 to 1, 0.01 for 0 to 100.
template <class T>
void GridSurface<T>::QuantizeIso() {
  const Range<T> ru = ValidRange(knotU);
  if (knotU.IsValid()) isoU.QuantizeIso(knotU, closedU, T(1e-4) * (ru.hi - ru.lo));
  const Range<T> rv = ValidRange(knotV);
  if (knotV.IsValid()) isoV.QuantizeIso(knotV, closedV, T(1e-4) * (rv.hi - rv.lo));
}

// Rescales only the knots. Stored iso parameters and edge curves still refer to the old range
// until AllocIso and AllocEdg are called again.
template <class T>
void GridSurface<T>::NormalizeKnot() {
  knotU.ScaleParamRange(T(0), T(1), closedU);
  knotV.ScaleParamRange(T(0), T(1), closedV);
}

// Rescales just the direction the edge runs along; the other knot vector keeps its range.
template <class T>
void GridSurface<T>::NormalizeKnot(const EdgTopo& e) {
  if (Edg4(e.edg) % 2 == 0)
    knotU.ScaleParamRange(T(0), T(1), closedU);
  else
    knotV.ScaleParamRange(T(0), T(1), closedV);
}

// -------------------------------------------------------------- addressing

template <class T>
void GridSurface<T>::GridEdgPntToUV(int& u, int& v, int e, int p) const {
  const int nU = CountU(), nV = CountV();
  switch (Edg4(e)) {
    case 0: u = p, v = 0; break;
    case 1: u = nU - 1, v = p; break;
    case 2: u = nU - 1 - p, v = nV - 1; break;
    default: u = 0, v = nV - 1 - p; break;
  }
}

// The inverse of GridEdgPntToUV for boundary points. Interior points and points on a seam alone
// match no branch and leave e and p as the caller passed them. A corner goes to the first branch
// that fits: on an open 4 by 3 net (3,0) becomes edge 0 point 3, not edge 1 point 0.
template <class T>
void GridSurface<T>::GridUvToEdgPnt(int& e, int& p, int u, int v) const {
  const int nU = CountU(), nV = CountV();
  if (v == 0 && !closedV) {
    e = 0, p = u;
  } else if (u == nU - 1 && !closedU) {
    e = 1, p = v;
  } else if (v == nV - 1 && !closedV) {
    e = 2, p = nU - 1 - u;
  } else if (u == 0 && !closedU) {
    e = 3, p = nV - 1 - v;
  }
}

template <class T>
void GridSurface<T>::CalcPT(PntTopo& out, int elem, int ih, int edg, int pnt) const {
  out.elem = elem;
  out.ih = ih;
  out.edg = edg;
  out.pnt = pnt;
  GridEdgPntToUV(out.u, out.v, edg, pnt);
}

// Maps a repeat point to the distinct point it copies. With 4 distinct rows, u = 5 becomes 1 and u
// = -1 becomes 3; adding tu before the second remainder is what brings negatives into range. An
// empty direction is skipped to avoid a division by zero.
template <class T>
void GridSurface<T>::CalcOverlapPT(PntTopo& out, const PntTopo& in) const {
  out = in;
  const int tu = TpCountU(), tv = TpCountV();
  if (tu > 0) out.u = ((out.u % tu) + tu) % tu;
  if (tv > 0) out.v = ((out.v % tv) + tv) % tv;
  GridUvToEdgPnt(out.edg, out.pnt, out.u, out.v);
}

// In an open direction the distinct count equals the full count, so a valid index there never
// counts as a repeat.
template <class T>
bool GridSurface<T>::IsPtOverlap(const PntTopo& pt) const {
  return pt.u >= TpCountU() || pt.v >= TpCountV();
}

// Gives the size along the edge first and the size across it second, which swaps the net's own
// counts for odd edges.
template <class T>
GridUV GridSurface<T>::CalcGridCountUV(const EdgTopo& e) const {
  if (Edg4(e.edg) % 2 == 0) return GridUV{CountU(), CountV()};
  return GridUV{CountV(), CountU()};
}

// Only the element and the grid indices are filled in; island, edge and edge point keep their
// defaults.
template <class T>
PntTopo GridSurface<T>::CalcGridPT(const EdgTopo& e, int a, int b) const {
  PntTopo p;
  p.elem = e.elem;
  const GridUV g = EdgUVIndex(static_cast<e_Edg4>(Edg4(e.edg)), a, b, CountU(), CountV());
  p.u = g.u;
  p.v = g.v;
  return p;
}

// ------------------------------------------------------------------ walks

template <class T>
bool GridSurface<T>::IterElemP(PntTopo& pt) const {
  bool more = true;
  if (++pt.v >= CountV()) {
    pt.v = 0;
    if (++pt.u >= CountU()) pt.u = 0, more = false;
  }
  GridUvToEdgPnt(pt.edg, pt.pnt, pt.u, pt.v);
  return more;
}

// The same walk over distinct points only, for work that must touch a shared point just once.
template <class T>
bool GridSurface<T>::IterElemPnt(PntTopo& pt) const {
  bool more = true;
  if (++pt.v >= TpCountV()) {
    pt.v = 0;
    if (++pt.u >= TpCountU()) pt.u = 0, more = false;
  }
  GridUvToEdgPnt(pt.edg, pt.pnt, pt.u, pt.v);
  return more;
}

template <class T>
bool GridSurface<T>::IterEdgPnt(PntTopo& pt) const {
  bool more = true;
  if (++pt.pnt >= EdgPntCount(EdgTopo{pt.elem, pt.ih, pt.edg})) pt.pnt = 0, more = false;
  GridEdgPntToUV(pt.u, pt.v, pt.edg, pt.pnt);
  return more;
}

template <class T>
bool GridSurface<T>::IterEdgPntRev(PntTopo& pt) const {
  // Taken before the decrement: stepping back from point 0 lands on the last point and reports the
  // wrap.
  const bool more = pt.pnt > 0;
  if (--pt.pnt < 0) pt.pnt = EdgPntCount(EdgTopo{pt.elem, pt.ih, pt.edg}) - 1;
  GridEdgPntToUV(pt.u, pt.v, pt.edg, pt.pnt);
  return more;
}

// Stops after the distinct points. On edge 2 of a closed u with 7 rows and 4 distinct, u runs 6,
// 5, 4, 3, which are the distinct rows 2, 1, 0 and 3.
template <class T>
bool GridSurface<T>::IterTpEdgPnt(PntTopo& pt) const {
  bool more = true;
  if (++pt.pnt >= EdgPntTpCount(EdgTopo{pt.elem, pt.ih, pt.edg})) pt.pnt = 0, more = false;
  GridEdgPntToUV(pt.u, pt.v, pt.edg, pt.pnt);
  return more;
}

template <class T>
bool GridSurface<T>::IterTpEdgPntRev(PntTopo& pt) const {
  const bool more = pt.pnt > 0;
  if (--pt.pnt < 0) pt.pnt = EdgPntTpCount(EdgTopo{pt.elem, pt.ih, pt.edg}) - 1;
  GridEdgPntToUV(pt.u, pt.v, pt.edg, pt.pnt);
  return more;
}

// The element edge walks skip the points of seam edges; a walk that wraps
// ends there at once, so a surface closed both ways (every edge a seam)
// ends after one turn instead of stepping for ever.
template <class T>
bool GridSurface<T>::IterElemEdgPnt(PntTopo& pt) const {
  for (;;) {
    bool more = true;
    if (++pt.pnt >= EdgPntCount(EdgTopo{pt.elem, pt.ih, pt.edg})) {
      pt.pnt = 0;
      if (++pt.edg >= 4) pt.edg = 0, more = false;
    }
    GridEdgPntToUV(pt.u, pt.v, pt.edg, pt.pnt);
    if (!more) return false;
    if (!IsEdgInner(EdgTopo{pt.elem, pt.ih, pt.edg})) return true;
  }
}

template <class T>
bool GridSurface<T>::IterElemEdgPntRev(PntTopo& pt) const {
  for (;;) {
    bool more = true;
    if (--pt.pnt < 0) {
      // The edge has to change before the point is set, since the last point index depends on the
      // new edge's length.
      if (--pt.edg < 0) pt.edg = 3, more = false;
      pt.pnt = EdgPntCount(EdgTopo{pt.elem, pt.ih, pt.edg}) - 1;
    }
    GridEdgPntToUV(pt.u, pt.v, pt.edg, pt.pnt);
    if (!more) return false;
    if (!IsEdgInner(EdgTopo{pt.elem, pt.ih, pt.edg})) return true;
  }
}

template <class T>
bool GridSurface<T>::IterElemTpEdgPnt(PntTopo& pt) const {
  for (;;) {
    bool more = true;
    if (++pt.pnt >= EdgPntTpCount(EdgTopo{pt.elem, pt.ih, pt.edg})) {
      pt.pnt = 0;
      if (++pt.edg >= 4) pt.edg = 0, more = false;
    }
    GridEdgPntToUV(pt.u, pt.v, pt.edg, pt.pnt);
    if (!more) return false;
    if (!IsEdgInner(EdgTopo{pt.elem, pt.ih, pt.edg})) return true;
  }
}

// Visits each boundary point once, where IterElemEdgPnt meets every corner on two edges. An open 4
// by 3 net gives 3 + 2 + 3 + 2 = 10 points.
template <class T>
bool GridSurface<T>::IterElemLpEdgPnt(PntTopo& pt) const {
  // A boundary edge contributes its curve's loop points: all but the last
  // on an open curve, the distinct ones on a closed curve; a seam none.
  auto loopCount = [this](int e) {
    if (IsEdgInner(EdgTopo{0, 0, e})) return 0;
    if (e % 2 == 0) return closedU ? TpCountU() : CountU() - 1;
    return closedV ? TpCountV() : CountV() - 1;
  };
  const int tu = TpCountU(), tv = TpCountV();
  for (;;) {
    bool more = true;
    if (++pt.pnt >= loopCount(Edg4(pt.edg))) {
      pt.pnt = 0;
      if (++pt.edg >= 4) pt.edg = 0, more = false;
    }
    // Uses distinct counts instead of GridEdgPntToUV, so a closed edge is walked over distinct
    // rows and never over their repeats.
    switch (Edg4(pt.edg)) {
      case 0: pt.u = pt.pnt, pt.v = 0; break;
      case 1: pt.u = tu - 1, pt.v = pt.pnt; break;
      case 2: pt.u = tu - 1 - pt.pnt, pt.v = tv - 1; break;
      default: pt.u = 0, pt.v = tv - 1 - pt.pnt; break;
    }
    if (!more) return false;
    // A seam has a loop count of 0, so its point 0 is refused here and the next turn moves on to
    // the following edge.
    if (pt.pnt < loopCount(Edg4(pt.edg))) return true;
  }
}

template <class T>
bool GridSurface<T>::IterElemEdgFwd(EdgTopo& e) const {
  if (++e.edg >= 4) {
    e.edg = 0;
    return false;
  }
  return true;
}

template <class T>
bool GridSurface<T>::IterElemEdgRev(EdgTopo& e) const {
  if (--e.edg < 0) {
    e.edg = 3;
    return false;
  }
  return true;
}

template <class T>
bool GridSurface<T>::IterEdgAcw(EdgTopo& e) const {
  e.edg = (Edg4(e.edg) + 1) % 4;
  return e.edg != 0;
}

// ------------------------------------------------------------- edge tests

template <class T>
int GridSurface<T>::EdgPntCount(const EdgTopo& e) const {
  return Edg4(e.edg) % 2 == 0 ? CountU() : CountV();
}

template <class T>
int GridSurface<T>::EdgPntTpCount(const EdgTopo& e) const {
  return Edg4(e.edg) % 2 == 0 ? TpCountU() : TpCountV();
}

// Here and in the next method U means along the edge and V across it, not the directions of the
// surface.
template <class T>
int GridSurface<T>::EdgPntTpCountU(const e_Edg4& e) const {
  return Edg4(e) % 2 == 0 ? TpCountU() : TpCountV();
}

template <class T>
int GridSurface<T>::EdgPntTpCountV(const e_Edg4& e) const {
  return Edg4(e) % 2 == 0 ? TpCountV() : TpCountU();
}

template <class T>
int GridSurface<T>::EdgDegree(const EdgTopo& e) const {
  return Edg4(e.edg) % 2 == 0 ? knotU.degree : knotV.degree;
}

// An edge is a closed loop when the direction it runs along is closed. On a tube closed in u these
// are edges 0 and 2.
template <class T>
bool GridSurface<T>::IsEdgClosed(const EdgTopo& e) const {
  return Edg4(e.edg) % 2 == 0 ? closedU : closedV;
}

// An edge is a seam when the direction across it is closed. On a tube closed in u these are edges
// 1 and 3, which have surface on both sides.
template <class T>
bool GridSurface<T>::IsEdgInner(const EdgTopo& e) const {
  return Edg4(e.edg) % 2 == 0 ? closedV : closedU;
}

// True when all control points of the edge coincide, as at the tip of a cone. An edge with fewer
// than two points, or an empty net, also counts as singular.
template <class T>
bool GridSurface<T>::IsPGridEdgSingularFnc(int e) const {
  const int n = EdgPntCount(EdgTopo{0, 0, e});
  if (n < 2 || CountU() < 1 || CountV() < 1) return true;
  int u0 = 0, v0 = 0;
  GridEdgPntToUV(u0, v0, e, 0);
  const PRef<T>& first = GridPC(u0, v0);
  for (int k = 1; k < n; ++k) {
    int u = 0, v = 0;
    GridEdgPntToUV(u, v, e, k);
    if (!GridPC(u, v).IsEqualCp(first)) return false;
  }
  return true;
}

template <class T>
bool GridSurface<T>::IsEdgNone(const EdgTopo& e) const {
  return IsEdgInner(e) || IsPGridEdgSingularFnc(Edg4(e.edg));
}

// Besides periodic edges this accepts an open edge whose two end points compare equal, so a
// clamped loop counts as closed too.
template <class T>
bool GridSurface<T>::IsEdgClosedLocked(const EdgTopo& e) const {
  if (IsEdgClosed(e)) return true;
  const int n = EdgPntCount(e);
  if (n < 1 || CountU() < 1 || CountV() < 1) return false;
  int u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  GridEdgPntToUV(u0, v0, e.edg, 0);
  GridEdgPntToUV(u1, v1, e.edg, n - 1);
  return PntLegacy(u0, v0) == PntLegacy(u1, v1);
}

// Reads the stored curve, so it answers false for an edge that has none, for instance before
// AllocEdg. Edge numbers outside 0 to 3 are refused and not wrapped.
template <class T>
bool GridSurface<T>::IsEdgOuterNotSing(int e) const {
  if (e < 0 || e > 3 || IsEdgInner(EdgTopo{0, 0, e})) return false;
  const BaseSegment<T>* s = EdgSeg(EdgTopo{0, 0, e});
  return s && !s->IsSingularPnt();
}

// Compares attributes, closed flags and knots. Control points are not looked at, so equal here
// does not mean equal in shape.
template <class T>
bool GridSurface<T>::IsEqual(const Element<T>& o) const {
  const auto* g = dynamic_cast<const GridSurface*>(&o);
  if (!g || g->attr != this->attr) return false;
  return closedU == g->closedU && closedV == g->closedV && knotU.IsEqualKnot(g->knotU) &&
         knotV.IsEqualKnot(g->knotV);
}

// ----------------------------------------------------------- edge curves

template <class T>
BaseSegment<T>* CreateBNSegFnc(const ObjectArray<PntPw<T>>& cps, const BKnot<T>& knot, int id) {
  // Returns null when there are too few points for a curve; otherwise the caller owns the new
  // segment.
  if (cps.count < 2) return nullptr;
  bool rational = false;
  // Weights matter from three points on. A two-point curve is built as a BezierSegment whatever
  // its weights are.
  if (cps.count > 2)
    for (const PntPw<T>& p : cps)
      if (p.pw.w != T(1)) rational = true;
  if (rational) return new NurbsSegment<T>(cps, knot, id, e_SegId{});
  return new BezierSegment<T>(cps, knot, id, e_SegId{});
}

template <class T>
BaseSegment<T>* GridSurface<T>::CalcGridEdg(e_Edg4 e) const {
  if (e < 0 || e > 3) return nullptr;
  const int n = EdgPntCount(EdgTopo{0, 0, e});
  // An edge of 4 points at degree 3 needs 4 + 3 + 1 = 8 knots to pass the test below.
  const BKnot<T>& k = e % 2 == 0 ? knotU : knotV;
  // A knot vector that does not match the net would make a curve that reads
  // past its control points.
  if (n < 2 || CountU() < 1 || CountV() < 1 || k.count != n + k.degree + 1) return nullptr;
  // The control points and the reversed knots are copied into the new
  // segment: per-thread scratch spares the heap two short-lived blocks per
  // edge (a read of many stored surfaces builds four edges each). Every
  // field of a scratch point is overwritten by Pw.
  thread_local ObjectArray<PntPw<T>> cps;
  thread_local BKnot<T> reversed;
  // The buffer only grows, so count is set separately; an earlier, longer edge on this thread may
  // have left more slots than this one uses.
  if (cps.capacity < n) cps.Alloc(n);
  cps.count = n;
  for (int p = 0; p < n; ++p) {
    int u = 0, v = 0;
    GridEdgPntToUV(u, v, e, p);
    Pw(cps[p], GP{u, v});
  }
  // Edges 2 and 3 collected their points backwards, so their knots have to be reversed to keep the
  // same shape. The reversal works on a copy because the surface still needs its own knots.
  if (e < 2) return CreateBNSegFnc(cps, k, e);
  reversed = k;
  reversed.Reverse();
  return CreateBNSegFnc(cps, reversed, e);
}

// The stored curve stays with the surface and must not be deleted by the caller. The result is
// null when the curve has not been built.
template <class T>
const BaseSegment<T>* GridSurface<T>::EdgSeg(const EdgTopo& e) const {
  const int k = Edg4(e.edg);
  return k < edgSegs.count ? edgSegs.items[k] : nullptr;
}

template <class T>
const BaseSegment<T>* GridSurface<T>::EdgSeg(const PntTopo& pt) const {
  return EdgSeg(EdgTopo{pt.elem, pt.ih, pt.edg});
}

// Builds a fresh curve from the current net, unlike EdgSeg, so it also reflects points moved since
// AllocEdg. The caller owns it.
template <class T>
BaseSegment<T>* GridSurface<T>::CalcEdgSeg(const EdgTopo& e) const {
  return CalcGridEdg(static_cast<e_Edg4>(Edg4(e.edg)));
}

// Gives the curve in the direction of the edge use: a clockwise use reverses the anticlockwise
// curve.
template <class T>
BaseSegment<T>* GridSurface<T>::CalcSEdgSeg(const SurfEdgTopo& e) const {
  BaseSegment<T>* s = CalcGridEdg(static_cast<e_Edg4>(Edg4(e.edg)));
  if (s && e.dir != CwAcw_Acw) s->Reverse();
  return s;
}

// Clones the stored curve for the picked edge. A pick without an edge answers -1 and gives null.
template <class T>
BaseSegment<T>* GridSurface<T>::CalcEdgSeg(const GeomPick<T>& pick) const {
  const int e = pick.EdgI();
  if (e < 0 || e > 3) return nullptr;
  const BaseSegment<T>* s = EdgSeg(EdgTopo{0, 0, e});
  return s ? s->Clone() : nullptr;
}

// The result 0 also stands for a missing curve or a point outside it, so it cannot be told apart
// from a true parameter of 0.
template <class T>
T GridSurface<T>::CalcEdgIsoT(const PntTopo& pt) const {
  const BaseSegment<T>* s = EdgSeg(pt);
  if (!s || pt.pnt < 0 || pt.pnt >= s->Count()) return T(0);
  return s->CalcIsoT(pt.pnt);
}

template <class T>
Range<T> GridSurface<T>::CalcEdgRangeT(const EdgTopo& e) const {
  return ValidRange(Edg4(e.edg) % 2 == 0 ? knotU : knotV);
}

template <class T>
void GridSurface<T>::CalcEdgTan(BRay<T>& out, const EdgTopo& e, e_TanPos pos) const {
  if (const BaseSegment<T>* s = EdgSeg(e)) s->CalcTan(out, pos);
}

// Edges 2 and 3 run against the surface parameter, so t is mirrored within the range. With u from
// 2 to 6, t = 3 on edge 2 gives u = 6 - (3 - 2) = 5.
template <class T>
void GridSurface<T>::CalcEdgTtUV(T& u, T& v, int e, T t) const {
  const Range<T> ru = ValidRange(knotU), rv = ValidRange(knotV);
  switch (Edg4(e)) {
    case 0: u = t, v = rv.lo; break;
    case 1: u = ru.hi, v = t; break;
    case 2: u = ru.hi - (t - ru.lo), v = rv.hi; break;
    default: u = ru.lo, v = rv.hi - (t - rv.lo); break;
  }
}

template <class T>
bool GridSurface<T>::CalcEdgIsoTan(BRay<T>& out, const PntTopo& pt) const {
  const EdgTopo e{pt.elem, pt.ih, pt.edg};
  // A seam or a collapsed edge is refused, since it gives no usable boundary tangent.
  if (IsEdgNone(e)) return false;
  const int tu = TpCountU(), tv = TpCountV();
  if (isoU.count < tu || isoV.count < tv || tu < 1 || tv < 1) return false;
  // The repeat rows of a closed direction share the iso parameter of the
  // row they repeat.
  const T u = isoU[((pt.u % tu) + tu) % tu];
  const T v = isoV[((pt.v % tv) + tv) % tv];
  BRay<T> du, dv;
  if (!CalcDer(du, dv, u, v)) return false;
  // Edges 2 and 3 run towards falling u and v, so the derivative is turned round to follow the
  // edge.
  switch (Edg4(pt.edg)) {
    case 0: out = du; break;
    case 1: out = dv; break;
    case 2: out = du, out.dir = -du.dir; break;
    default: out = dv, out.dir = -dv.dir; break;
  }
  return true;
}

// Finds a unit direction into the surface at the middle of an edge's parameter range. It takes the
// derivative across the edge, with the sign that points away from that side of the net.
template <class T>
bool GridSurface<T>::CalcEdgMidPerpIn(BRay<T>& out, const EdgTopo& e) const {
  const BaseSegment<T>* s = EdgSeg(e);
  if (!s) return false;
  T u = 0, v = 0;
  CalcEdgTtUV(u, v, e.edg, s->MidT());
  BRay<T> du, dv;
  if (!CalcDer(du, dv, u, v)) return false;
  Vec3<T> d;
  switch (Edg4(e.edg)) {
    case 0: d = dv.dir; break;
    case 1: d = -du.dir; break;
    case 2: d = -dv.dir; break;
    default: d = du.dir; break;
  }
  const T len = d.Len();
  // Written as a negated comparison so that a NaN length fails as well as a zero one, before the
  // division.
  if (!(len > T(0))) return false;
  out.origin = du.origin;
  out.dir = d / len;
  return true;
}

// The point at the middle of both parameter ranges, which need not be the centre of the area.
template <class T>
void GridSurface<T>::CalcMid(Vec3<T>& out) const {
  const Range<T> ru = ValidRange(knotU), rv = ValidRange(knotV);
  CalcPnt(out, (ru.lo + ru.hi) / 2, (rv.lo + rv.hi) / 2);
}

// Repeat rows are wrapped onto the distinct row whose iso parameter they share. Without enough iso
// parameters out is left untouched, so callers should give it a value first.
template <class T>
void GridSurface<T>::CalcIsoPnt(Vec3<T>& out, const PntTopo& pt) const {
  const int tu = TpCountU(), tv = TpCountV();
  if (tu < 1 || tv < 1 || isoU.count < tu || isoV.count < tv) return;
  CalcPnt(out, isoU[((pt.u % tu) + tu) % tu], isoV[((pt.v % tv) + tv) % tv]);
}

template <class T>
void GridSurface<T>::CalcIsoFP(DynamicArray<Foot>& feet) const {
  const int nu = isoU.count, nv = isoV.count;
  feet.ReAlloc(nu * nv);
  for (int b = 0; b < nv; ++b) {
    for (int a = 0; a < nu; ++a) {
      // Feet are stored with u running fastest: with 4 iso values in u, a = 1 and b = 2 go to
      // index 1 + 2 * 4 = 9. The largest distance marks a foot not measured yet, so any real
      // distance is smaller.
      Foot& f = feet[a + b * nu];
      f.uv = Vec2<T>(isoU[a], isoV[b]);
      f.dist = std::numeric_limits<T>::max();
      CalcPnt(f.pos, isoU[a], isoV[b]);
    }
  }
}

// Finds the edge by the point indices at its curve's ends, with the direction telling which end
// came first. The first match wins, and equal ends always give the anticlockwise use. An element
// of -1 means no edge fits.
template <class T>
SurfEdgTopo GridSurface<T>::CalcEdg(const Container<Element<T>>&, int elem, int p0, int p1) const {
  for (int k = 0; k < 4 && k < edgSegs.count; ++k) {
    const BaseSegment<T>* s = edgSegs.items[k];
    if (!s || s->Count() < 1) continue;
    const int a = s->PC(0).pnt, b = s->PC(s->Count() - 1).pnt;
    if (a == p0 && b == p1) return SurfEdgTopo{elem, 0, k, CwAcw_Acw};
    if (a == p1 && b == p0) return SurfEdgTopo{elem, 0, k, CwAcw_Cw};
  }
  return SurfEdgTopo{-1, 0, 0, -1};
}

// The caller owns the pick, which names the whole edge: its point and parameter are unset.
template <class T>
GeomPick<T>* GridSurface<T>::CalcSurfEdgPick(const EdgTopo& e) const {
  return new ESurPick<T>(e.elem, e.ih, Edg4(e.edg), -1, std::numeric_limits<T>::max());
}

// Collapses an edge by giving all its points, repeats included, the same reference. The stored
// edge curves are not rebuilt here.
template <class T>
void GridSurface<T>::MergeEdgP(const e_Edg4& e, const PRef<T>& ref) {
  if (CountU() < 1 || CountV() < 1) return;
  const int n = EdgPntCount(EdgTopo{-1, 0, e});
  for (int p = 0; p < n; ++p) {
    int u = 0, v = 0;
    GridEdgPntToUV(u, v, e, p);
    GridPM(u, v).Copy(ref);
  }
}

// --------------------------------------------------------- edge-use values

namespace {

// Whether values of an edge used in direction dir pass unmirrored: edges 0
// and 1 used anticlockwise, 2 and 3 used clockwise.
inline bool IsEtpStraight(int e, int dir) { return (e > 1) == (dir != CwAcw_Acw); }

}  // namespace

template <class T>
e_UV GridSurface<T>::ConvertEtpToSurKnotI(DynamicArray<int>& out, const SurfEdgTopo& e,
                                           const IntrArr<int, DynamicArray<int>>& in) const {
  const int edg = Edg4(e.edg);
  const BKnot<T>& k = edg % 2 == 0 ? knotU : knotV;
  // An anticlockwise use of edge 2 or 3 runs against the surface parameter, and so does a
  // clockwise use of 0 or 1; those are mirrored. With 8 knots, index 2 then becomes 5.
  const bool straight = IsEtpStraight(edg, e.dir);
  out.ReAlloc(in.Count());
  // An index read from a file may lie anywhere in int; mirrored in 64 bits
  // and clamped, it stays outside the knots (and in order) for the callers'
  // range checks instead of overflowing.
  for (int i = 0; i < in.Count(); ++i)
    out[i] = straight ? in[i]
                      : static_cast<int>(std::clamp<long long>(k.count - 1LL - in[i], std::numeric_limits<int>::min(),
                                                               std::numeric_limits<int>::max()));
  // Mirroring reverses the order, so the values are sorted to come out ascending again.
  if (out.count > 1) std::sort(out.begin(), out.end());
  return static_cast<e_UV>(edg % 2);
}

template <class T>
e_UV GridSurface<T>::ConvertEtpToSurT(DynamicArray<T>& out, const SurfEdgTopo& e,
                                       const IntrArr<T, DynamicArray<T>>& in) const {
  const int edg = Edg4(e.edg);
  const Range<T> r = ValidRange(edg % 2 == 0 ? knotU : knotV);
  const bool straight = IsEtpStraight(edg, e.dir);
  out.ReAlloc(in.Count());
  // The mirror keeps values inside the range: for 0 to 1, inputs 0.2 and 0.3 become 0.8 and 0.7,
  // and the sort below then puts 0.7 first.
  for (int i = 0; i < in.Count(); ++i) out[i] = straight ? in[i] : r.hi - (in[i] - r.lo);
  if (out.count > 1) std::sort(out.begin(), out.end());
  return static_cast<e_UV>(edg % 2);
}

template <class T>
e_UV GridSurface<T>::ConvertEtpToSurT(DynamicArray<T>& out, const SurfEdgTopo& e, const DynamicArray<T>& in) const {
  return ConvertEtpToSurT(out, e, IntrArr<T, DynamicArray<T>>(Interval{0, in.count}, in));
}

// ------------------------------------------------------- thread scratch

template <class T>
DynamicArray<T>& GridSurface<T>::KnotTUBuffM_Reset() {
  thread_local DynamicArray<T> buffer;
  buffer.Reset();
  return buffer;
}

template <class T>
DynamicArray<T>& GridSurface<T>::KnotTVBuffM_Reset() {
  thread_local DynamicArray<T> buffer;
  buffer.Reset();
  return buffer;
}

// Gives the buffer with its contents kept, for reading back what was filled in after
// SegUBuffM_Reset.
template <class T>
Container<BaseSegment<T>>& GridSurface<T>::SegUBuffM() {
  thread_local Container<BaseSegment<T>> buffer;
  return buffer;
}

template <class T>
Container<BaseSegment<T>>& GridSurface<T>::SegUBuffM_Reset() {
  Container<BaseSegment<T>>& buffer = SegUBuffM();
  buffer.Reset();
  return buffer;
}

template <class T>
Container<BaseSegment<T>>& GridSurface<T>::SegVBuffM_Reset() {
  thread_local Container<BaseSegment<T>> buffer;
  buffer.Reset();
  return buffer;
}

template <class T>
DynamicGrid<Vec3<T>>& GridSurface<T>::IsoBuffM_Reset() {
  thread_local DynamicGrid<Vec3<T>> buffer;
  // Setting only the row count to 0 empties the grid and leaves its storage in place for the next
  // use.
  buffer.nU = 0;
  return buffer;
}

template <class T>
DynamicArray<ReposSurfN<T>>& GridSurface<T>::ReposBuffM_ReAllocMemReset(int n) {
  thread_local DynamicArray<ReposSurfN<T>> buffer;
  // Memory is requested only when n exceeds what earlier calls left; the buffer is then returned
  // empty, for the caller to fill.
  if (n > buffer.capacity) buffer.ReAllocMem(n);
  buffer.Reset();
  return buffer;
}

// ----------------------------------------------------- empty grid slots

template <class T>
void GridSurface<T>::AllocPIntr(const GridSurface&, const Interval&, const Interval&) {}

template <class T>
void GridSurface<T>::ShiftClosedU(int) {}

template <class T>
void GridSurface<T>::ShiftClosedV(int) {}

// --------------------------------------------------------- default knots

template <class T>
bool GridSurface<T>::AllocKnots(const DynamicGrid<int>& idx) {
  const int rows = idx.nU, cols = idx.nV;
  // One row would count as closed and wrap by rows - 1 = 0.
  if (rows < 2 || cols < 2) return false;
  // A direction is closed only if its first and last lines name the same point at every position;
  // one difference makes it open.
  bool cu = true, cv = true;
  for (int j = 0; j < cols && cu; ++j) cu = idx(0, j) == idx(rows - 1, j);
  for (int i = 0; i < rows && cv; ++i) cv = idx(i, 0) == idx(i, cols - 1);
  auto degreeOf = [](int n) { return n == 2 ? 1 : n == 3 ? 2 : 3; };
  const int pu = degreeOf(rows), pv = degreeOf(cols);
  // A closed direction replaces its one repeated row by degree repeats. Five index rows at degree
  // 3 have 4 distinct ones and need 5 + 3 - 1 = 7 control rows, from which TpCountU gets back 7 -
  // 3 = 4.
  knotU.AllocDefKnot(pu, cu, cu ? rows + pu - 1 : rows);
  knotV.AllocDefKnot(pv, cv, cv ? cols + pv - 1 : cols);
  closedU = cu;
  closedV = cv;
  return true;
}

// ------------------------------------------------------ free grid helpers

template <class P>
static bool IsEqualGridImpl(const ObjectGrid<P>& a, const ObjectGrid<P>& b) {
  if (a.nU != b.nU || a.nV != b.nV) return false;
  for (int i = 0; i < a.nU; ++i)
    for (int j = 0; j < a.nV; ++j)
      if (!a(i, j).IsEqual(b(i, j))) return false;
  return true;
}

template <class T>
bool IsEqualGrid(const ObjectGrid<PntPw<T>>& a, const ObjectGrid<PntPw<T>>& b) {
  return IsEqualGridImpl(a, b);
}

template <class T>
bool IsEqualGrid(const ObjectGrid<PntP<T>>& a, const ObjectGrid<PntP<T>>& b) {
  return IsEqualGridImpl(a, b);
}

// Keeps count rows from start on and drops the rest; a range that does not fit leaves the grid as
// it is.
template <class T>
void GridCropU(ObjectGrid<PntPw<T>>& grid, int start, int count) {
  if (start < 0 || count < 0 || start + count > grid.nU) return;
  // Rows move towards the front in ascending order, so no row is overwritten before it has been
  // read: start 2 with count 3 moves rows 2, 3, 4 to 0, 1, 2.
  for (int r = 0; r < count; ++r)
    for (int j = 0; j < grid.nV; ++j) grid(r, j) = grid(start + r, j);
  ReAllocObjGridU(grid.rows, grid.nU, grid.nV, grid.capU, grid.capV, count);
}

template <class T>
void GridCropV(ObjectGrid<PntPw<T>>& grid, int start, int count) {
  if (start < 0 || count < 0 || start + count > grid.nV) return;
  for (int i = 0; i < grid.nU; ++i)
    for (int c = 0; c < count; ++c) grid(i, c) = grid(i, start + c);
  ReAllocObjGridV(grid.rows, grid.nU, grid.nV, grid.capU, grid.capV, count);
}

// Judges by point index alone, so distinct indices at the same position are not singular here. An
// invalid edge, an empty grid or an edge of fewer than two points counts as singular.
template <class T>
bool IsGridEdgSingularFnc(const ObjectGrid<PntPw<T>>& grid, e_Edg4 e) {
  if (e < 0 || e > 3 || grid.nU < 1 || grid.nV < 1) return true;
  const int n = EdgLength(e, grid.nU, grid.nV);
  if (n < 2) return true;
  const int first = grid.EdgPnt(e, 0)->pnt;
  for (int k = 1; k < n; ++k)
    if (grid.EdgPnt(e, k)->pnt != first) return false;
  return true;
}

// Stores running chord lengths, x along the first index and y along the second. Points spaced 2
// and then 3 apart give 0, 2 and 5. Each line starts again from 0.
template <class T>
void CalculateDistancesFromPntGrid(DynamicGrid<Vec2<T>>& out, const Points<T>& pnts, const DynamicGrid<int>& idx) {
  AllocGridFnc(out.rows, out.nU, out.nV, out.capU, out.capV, idx.nU, idx.nV);
  auto at = [&](int i, int j) {
    const int k = idx(i, j);
    // An index outside the point list, such as the unset -1, is replaced by a default vector so
    // that the list is never read out of bounds.
    return k >= 0 && k < pnts.pnt.count ? pnts.pnt[k].pos : Vec3<T>();
  };
  for (int j = 0; j < idx.nV; ++j) {
    out(0, j).x = 0;
    for (int k = 1; k < idx.nU; ++k) out(k, j).x = out(k - 1, j).x + (at(k, j) - at(k - 1, j)).Len();
  }
  for (int k = 0; k < idx.nU; ++k) {
    out(k, 0).y = 0;
    for (int m = 1; m < idx.nV; ++m) out(k, m).y = out(k, m - 1).y + (at(k, m) - at(k, m - 1)).Len();
  }
}

// The template bodies live in this source file, so other files can link only to the types
// instantiated here.
#define ZARVO_GRID_FREE(T)                                                                                  \
  template BaseSegment<T>* CreateBNSegFnc(const ObjectArray<PntPw<T>>&, const BKnot<T>&, int);             \
  template bool IsEqualGrid(const ObjectGrid<PntPw<T>>&, const ObjectGrid<PntPw<T>>&);                    \
  template bool IsEqualGrid(const ObjectGrid<PntP<T>>&, const ObjectGrid<PntP<T>>&);                      \
  template void GridCropU(ObjectGrid<PntPw<T>>&, int, int);                                                \
  template void GridCropV(ObjectGrid<PntPw<T>>&, int, int);                                                \
  template bool IsGridEdgSingularFnc(const ObjectGrid<PntPw<T>>&, e_Edg4);                                 \
  template void CalculateDistancesFromPntGrid(DynamicGrid<Vec2<T>>&, const Points<T>&, const DynamicGrid<int>&);

ZARVO_GRID_FREE(double)
ZARVO_GRID_FREE(float)

template <class T>
void GridSurface<T>::CalcPntGrid(ObjectGrid<PntP<T>>& out, const DynamicArray<T>& us,
                                 const DynamicArray<T>& vs) const {
  // Expects out to have at least us.count rows of vs.count points already; nothing is allocated or
  // checked here.
  for (int a = 0; a < us.count; ++a) {
    for (int b = 0; b < vs.count; ++b) {
      Vec3<T> p;
      CalcPnt(p, us.items[a], vs.items[b]);
      out.rows[a][b].AllocCp(p);
    }
  }
}

// Placed last because an explicit class instantiation covers only the members already defined
// above it.
template class GridSurface<double>;
template class GridSurface<float>;
