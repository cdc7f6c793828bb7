// Geometry derived from a grid surface without changing it: pieces split at
// its breaks (knots of full multiplicity), crops, exact iso curves, sharp
// control rows, the freeze grid and the repositioning passes. They work
// through the virtual slots, so Bezier and NURBS surfaces share them.
//
// At a break of a direction of degree p (a knot repeated p + 1 times) the
// surface falls apart into two independent pieces, and the iso curve there
// is exactly one control row (column): the iso curves and crops below are
// built by making breaks and reading rows.

#include <cmath>
#include <limits>

#include "foundation/containers/ArraySearch.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/cuts/ReposSurfN.h"
#include "geometry/surfaces/GridSurface.h"

namespace {

// Compares exactly, so a value that differs from the knot by rounding is not found. Of a repeated
// knot it gives the first index, and -1 when there is none.
template <class T>
int FirstIndexOf(const DynamicArray<T>& a, const T& x) {
  for (int i = 0; i < a.count; ++i) {
    if (a.items[i] == x) return i;
  }
  return -1;
}

// The first kept knot index, the last kept knot index and the first and
// past-the-end row of a cropped direction; false when an end is not a knot
// (its run would start at -1 and index before the vector).
template <class T>
bool CropRows(const BKnot<T>& k, const Range<T>& r, int& k0, int& k1, int& row0, int& row1) {
  // Example with degree 2, knots 0 0 0 1 1 1 2 2 2 and range 1 to 2: the runs start at 3 and 6, so
  // knots 3 to 8 and rows 3 to 5 are kept. The result always has row1 - row0 + p + 1 knots, as a
  // knot vector needs.
  const int p = k.degree;
  const int ia = FirstIndexOf<T>(k, r.lo);
  const int ib = FirstIndexOf<T>(k, r.hi);
  if (ia < 0 || ib < 0) return false;
  const Interval a = ArrayFindNeighbourRedundantIntr(k, ia);
  const Interval b = ArrayFindNeighbourRedundantIntr(k, ib);
  // A run longer than p + 1 is entered late, so that just its last p + 1 knots are kept at the
  // lower end.
  k0 = a.start + (a.count > p + 1 ? a.count - (p + 1) : 0);
  k1 = b.start + p;
  row0 = k0;
  row1 = b.start;
  // Rejects an upper run too close to the end of the vector to supply p + 1 knots, and a crop
  // without rows.
  return k1 < k.count && row1 > row0;
}

// A null, empty or reversed range counts as no crop, and the direction is then kept whole.
template <class T>
bool IsCropped(const Range<T>* r) {
  return r && r->hi > r->lo;
}

}  // namespace

// Each pair of neighbouring breaks bounds one piece. With degree 2 and knots 0 0 0 1 1 1 2 2 2 the
// runs start at 0, 3 and 6, giving two pieces with three rows each. Returns the number of pieces,
// or 0 with pieces untouched when neither direction has two breaks.
template <class T>
int GridSurface<T>::CloneExplodeKinks(ObjectGrid<SObject<GridSurface<T>>>& pieces) const {
  DynamicArray<int> sU, sV;
  ArrayFindChunksSorted(knotU, sU, knotU.degree + 1);
  ArrayFindChunksSorted(knotV, sV, knotV.degree + 1);
  if (sU.count <= 1 && sV.count <= 1) return 0;
  // A direction with fewer than two breaks still counts as one piece, so the other direction can
  // be split alone.
  const int NU = sU.count - 1 > 1 ? sU.count - 1 : 1;
  const int NV = sV.count - 1 > 1 ? sV.count - 1 : 1;
  AllocObjGridFnc(pieces.rows, pieces.nU, pieces.nV, pieces.capU, pieces.capV, NU, NV);
  for (int a = 0; a < NU; ++a) {
    for (int b = 0; b < NV; ++b) {
      GridSurface* g = CloneEmptyGSur();
      Interval ru(0, CountU()), rv(0, CountV());
      if (sU.count < 2) {
        g->knotU = knotU;
      } else {
        g->knotU.Reset();
        // The upper bound takes in the whole run of the next break. That run is copied into both
        // neighbours, as the end of one piece and the start of the next: knots 0 to 5 and 3 to 8
        // in the example.
        for (int i = sU.items[a]; i <= sU.items[a + 1] + knotU.degree; ++i) g->knotU.Add(knotU.items[i], 8);
        g->knotU.degree = knotU.degree;
        // Rows, unlike knots, are not shared: the piece ends just before the row where the next
        // one starts.
        ru = Interval(sU.items[a], sU.items[a + 1] - sU.items[a]);
      }
      if (sV.count < 2) {
        g->knotV = knotV;
      } else {
        g->knotV.Reset();
        for (int j = sV.items[b]; j <= sV.items[b + 1] + knotV.degree; ++j) g->knotV.Add(knotV.items[j], 8);
        g->knotV.degree = knotV.degree;
        rv = Interval(sV.items[b], sV.items[b + 1] - sV.items[b]);
      }
      // The points are taken over after the knots are set. Box and closed flags are then worked
      // out anew, since a piece of a closed surface need not be closed itself.
      g->AllocPIntr(*this, ru, rv);
      g->RefreshBox();
      g->RefreshClosed();
      pieces.rows[a][b] = g;
    }
  }
  return NU * NV;
}

// Returns a new surface, owned by the caller, with breaks at the values in tU and tV; an empty
// list asks for none in that direction. Null when the knot insertion fails.
template <class T>
GridSurface<T>* GridSurface<T>::CloneInsertKinks(const DynamicArray<T>& tU, const DynamicArray<T>& tV) const {
  // These are shared scratch buffers that CalcFreezeGrid fills too, so their contents last only
  // until the next reset.
  DynamicArray<T>& u = KnotTUBuffM_Reset();
  DynamicArray<T>& v = KnotTVBuffM_Reset();
  knotU.CalcKinksKnots(u, tU);
  knotV.CalcKinksKnots(v, tV);
  GridSurface* c = CloneInsertKnot(&u, &v);
  if (!c) return nullptr;
  // A closed direction puts its seam at the first break.
  if (closedU) {
    const Interval run = ArrayFindChunkEqualItem(c->knotU, c->knotU.degree + 1, 0);
    // A negative start means that no run of full multiplicity exists, and the seam stays where it
    // is.
    if (run.start >= 0) c->ShiftClosedU(run.start);
  }
  if (closedV) {
    const Interval run = ArrayFindChunkEqualItem(c->knotV, c->knotV.degree + 1, 0);
    if (run.start >= 0) c->ShiftClosedV(run.start);
  }
  return c;
}

// Expects breaks at the range ends already, which CloneCrop makes first. It copies knots and rows
// without computing new points, and returns null when a range end is not a knot.
template <class T>
GridSurface<T>* GridSurface<T>::CloneCropKinks(const Range<T>* rU, const Range<T>* rV) const {
  // The defaults describe the full direction; CropRows narrows them only where a crop is asked
  // for.
  int ku0 = 0, ku1 = knotU.count - 1, ru0 = 0, ru1 = CountU();
  int kv0 = 0, kv1 = knotV.count - 1, rv0 = 0, rv1 = CountV();
  if (IsCropped(rU) && !CropRows(knotU, *rU, ku0, ku1, ru0, ru1)) return nullptr;
  if (IsCropped(rV) && !CropRows(knotV, *rV, kv0, kv1, rv0, rv1)) return nullptr;
  // CropRows checks against the knot count only, so the rows are checked here before AllocPIntr
  // reads them.
  if (ru1 > CountU() || rv1 > CountV()) return nullptr;
  GridSurface* g = CloneEmptyGSur();
  g->knotU.Reset();
  for (int i = ku0; i <= ku1; ++i) g->knotU.Add(knotU.items[i], ku1 - ku0 + 1);
  g->knotU.degree = knotU.degree;
  g->knotV.Reset();
  for (int j = kv0; j <= kv1; ++j) g->knotV.Add(knotV.items[j], kv1 - kv0 + 1);
  g->knotV.degree = knotV.degree;
  g->AllocPIntr(*this, Interval(ru0, ru1 - ru0), Interval(rv0, rv1 - rv0));
  g->RefreshBox();
  g->RefreshClosed();
  return g;
}

// Crops at arbitrary parameters in two steps: breaks are made at the range ends, then the part
// between them is copied out. The surface with the breaks is temporary and is deleted whether or
// not the second step succeeds.
template <class T>
GridSurface<T>* GridSurface<T>::CloneCrop(const Range<T>* rU, const Range<T>* rV) const {
  DynamicArray<T> lu, lv;
  // Without a range the list stays empty and the direction gets no new breaks.
  if (rU) {
    lu.Add(rU->lo, 2);
    lu.Add(rU->hi, 2);
  }
  if (rV) {
    lv.Add(rV->lo, 2);
    lv.Add(rV->hi, 2);
  }
  GridSurface* t = CloneInsertKinks(lu, lv);
  if (!t) return nullptr;
  GridSurface* out = t->CloneCropKinks(rU, rV);
  delete t;
  return out;
}

// Makes a curve along U from the control points with fixed j and the knots of U. It is an iso
// curve of the surface only if j sits at a break of V; elsewhere it is just the curve of that
// control row. An index out of range gives null.
template <class T>
BaseSegment<T>* GridSurface<T>::CalcCpSegU(int j) const {
  if (j < 0 || j >= CountV()) return nullptr;
  ObjectArray<PntPw<T>> cps;
  cps.Alloc(CountU());
  for (int i = 0; i < CountU(); ++i) Pw(cps[i], GP{i, j});
  return CreateBNSegFnc(cps, knotU, -1);
}

// The counterpart along V, with i fixed and the knots of V.
template <class T>
BaseSegment<T>* GridSurface<T>::CalcCpSegV(int i) const {
  if (i < 0 || i >= CountU()) return nullptr;
  ObjectArray<PntPw<T>> cps;
  cps.Alloc(CountV());
  for (int j = 0; j < CountV(); ++j) Pw(cps[j], GP{i, j});
  return CreateBNSegFnc(cps, knotV, -1);
}

// Gives the curves running along U, one for each value in isoV. All breaks are inserted into a
// single clone, which is then read row by row. Curves are appended to out, and a value without a
// break is skipped, so out can gain fewer than isoV.count curves.
template <class T>
void GridSurface<T>::CalcIsoSegU(Container<BaseSegment<T>>& out) const {
  DynamicArray<T> none;
  GridSurface* t = CloneInsertKinks(none, isoV);
  if (!t) return;
  for (const T& v : isoV) {
    const int first = FirstIndexOf<T>(t->knotV, v);
    const Interval run = ArrayFindChunkEqualItem(t->knotV, t->knotV.degree + 1, first);
    if (first < 0 || run.start < 0) continue;
    // At the end of the vector the run starts one past the last row. With degree 2 and knots 0 0 0
    // 1 1 1 there are 3 rows and the run of 1 starts at 3, so row 2 is read.
    const int s = run.start < t->CountV() - 1 ? run.start : t->CountV() - 1;
    BaseSegment<T>* seg = t->CalcCpSegU(s);
    if (seg) out.items = MoveItemToCont(out.items, out.count, out.capacity, seg, isoV.count);
  }
  delete t;
}

// The same with the directions exchanged: curves along V at the values in isoU.
template <class T>
void GridSurface<T>::CalcIsoSegV(Container<BaseSegment<T>>& out) const {
  DynamicArray<T> none;
  GridSurface* t = CloneInsertKinks(isoU, none);
  if (!t) return;
  for (const T& u : isoU) {
    const int first = FirstIndexOf<T>(t->knotU, u);
    const Interval run = ArrayFindChunkEqualItem(t->knotU, t->knotU.degree + 1, first);
    if (first < 0 || run.start < 0) continue;
    const int s = run.start < t->CountU() - 1 ? run.start : t->CountU() - 1;
    BaseSegment<T>* seg = t->CalcCpSegV(s);
    if (seg) out.items = MoveItemToCont(out.items, out.count, out.capacity, seg, isoU.count);
  }
  delete t;
}

// Gives the iso curve that meets edge e at its point k. Edges 0 and 2 run along U, so they fix a U
// value and the curve runs along V; edges 1 and 3 do the opposite. With e_Fwd the curve starts at
// edge e and crosses to the opposite edge. The caller owns the result; null means an unknown edge,
// no iso values or no break.
template <class T>
BaseSegment<T>* GridSurface<T>::CalcIsoSeg(int e, int k, e_FwdRev dir) const {
  const int NU = isoU.count, NV = isoV.count;
  // One value at a time; per thread, so parallel callers do not share it.
  thread_local DynamicArray<T> lu, lv;
  // The lists keep their values between calls on a thread, so both must be emptied, including the
  // one this call leaves unused.
  lu.Reset();
  lv.Reset();
  bool fixedU = true;
  bool reverse = false;
  switch (e) {
    case 0:
      if (NU < 1) return nullptr;
      // The double remainder wraps negative k as well: k = -1 with NU = 4 gives 3.
      lu.Add(isoU.items[((k % NU) + NU) % NU], 1);
      reverse = dir == e_Rev;
      break;
    case 1:
      if (NV < 1) return nullptr;
      lv.Add(isoV.items[((k % NV) + NV) % NV], 1);
      fixedU = false;
      // The row is read with U rising, which ends at edge 1, so the forward curve has to be turned
      // round.
      reverse = dir == e_Fwd;
      break;
    case 2:
      if (NU < 1) return nullptr;
      // Edge 2 is counted against rising U: with 4 rows and 4 iso values, k = 0 gives index 3 and
      // k = 1 gives 2.
      lu.Add(isoU.items[(((CountU() - 1 - k) % NU) + NU) % NU], 1);
      reverse = dir == e_Fwd;
      break;
    case 3:
      if (NV < 1) return nullptr;
      lv.Add(isoV.items[(((CountV() - 1 - k) % NV) + NV) % NV], 1);
      fixedU = false;
      reverse = dir == e_Rev;
      break;
    default:
      return nullptr;
  }
  const T x = fixedU ? lu.items[0] : lv.items[0];
  GridSurface* t = CloneInsertKinks(lu, lv);
  if (!t) return nullptr;
  // Refers into t, so the search and the reading of the row must be finished before t is deleted.
  const BKnot<T>& kt = fixedU ? t->knotU : t->knotV;
  const int first = FirstIndexOf<T>(kt, x);
  const Interval run = ArrayFindChunkEqualItem(kt, kt.degree + 1, first);
  BaseSegment<T>* seg = nullptr;
  if (first >= 0 && run.start >= 0) {
    const int last = (fixedU ? t->CountU() : t->CountV()) - 1;
    const int s = run.start < last ? run.start : last;
    seg = fixedU ? t->CalcCpSegV(s) : t->CalcCpSegU(s);
  }
  delete t;
  if (seg && reverse) seg->Reverse();
  return seg;
}

// Collects the positions along an edge where the control polygon turns by more than maxAngle
// (radians), looking at every control row parallel to that edge and not just the boundary. Returns
// true only if out gained an index; positions already in it do not count.
template <class T>
bool GridSurface<T>::CalcCpMaxAngleIsoI(DynamicArray<int>& out, const SurfEdgTopo& etp, T maxAngle) const {
  const int e = Edg4(etp.edg);
  const EdgTopo et{etp.elem, etp.ih, e};
  const int N = e % 2 == 0 ? CountU() : CountV();
  const int M = e % 2 == 0 ? CountV() : CountU();
  // On an open edge only inner points have two legs: with N = 5, j runs from 1 to 3 and the last
  // leg ends at point 4.
  const int J = IsEdgClosed(et) ? EdgPntTpCountU(static_cast<e_Edg4>(e)) : N - 2;
  if (J < 1 || M < 1 || N < 2) return false;
  const e_Edg4 ee = static_cast<e_Edg4>(e);
  // k counts along the edge, g counts rows inward from it.
  auto P = [&](int k, int g) {
    Vec3<T> p;
    EdgUvPC(ee, k, g).CalcCp(p);
    return p;
  };
  auto Same = [](const Vec3<T>& a, const Vec3<T>& b) {
    return std::fabs(a.x - b.x) < T(1e-10) && std::fabs(a.y - b.y) < T(1e-10) && std::fabs(a.z - b.z) < T(1e-10);
  };
  bool added = false;
  for (int g = 0; g < M; ++g) {
    Vec3<T> d0 = (P(1, g) - P(0, g)).Unit();
    for (int j = 1; j <= J; ++j) {
      const Vec3<T> pj = P(j % N, g);
      const Vec3<T> pn = P((j + 1) % N, g);
      const Vec3<T> d1 = (pn - pj).Unit();
      // Coinciding neighbours give a leg without a direction, so both corners at such a leg are
      // passed over. This also keeps its d1 from being used when it becomes d0 in the next step.
      if (!Same(P(j - 1, g), pj) && !Same(pj, pn)) {
        const T angle = std::acos(Vec3<T>::AngleCos(d0, d1));
        if (angle > maxAngle) {
          // Seen against the surface orientation the index is mirrored: with N = 5, j = 1 becomes
          // 3.
          const int idx = etp.dir == static_cast<int>(Orient()) ? j : N - 1 - j;
          if (out.AddUnique(idx, N)) added = true;
        }
      }
      d0 = d1;
    }
  }
  return added;
}

// Samples the surface on a grid, then ties corners and collapsed edges back to the control points
// they stand for. For invalid knots, empty directions or n < 1 it returns with out unchanged.
template <class T>
void GridSurface<T>::CalcFreezeGrid(ObjectGrid<PntP<T>>& out, int n) const {
  if (!knotU.IsValid() || !knotV.IsValid() || knotU.degree < 1 || knotV.degree < 1 || CountU() < 1 ||
      CountV() < 1 || n < 1)
    return;
  DynamicArray<T>& us = KnotTUBuffM_Reset();
  DynamicArray<T>& vs = KnotTVBuffM_Reset();
  // A direction with fewer than 3 control rows gets one division whatever n is.
  knotU.CalcIsoT(us, CountU() < 3 ? 1 : n, closedU, IsoRangeEndIfOpen);
  knotV.CalcIsoT(vs, CountV() < 3 ? 1 : n, closedV, IsoRangeEndIfOpen);
  AllocObjGridFnc(out.rows, out.nU, out.nV, out.capU, out.capV, us.count, vs.count);
  CalcPntGrid(out, us, vs);
  if (out.nU == 0 || out.nV == 0) return;
  // A closed direction has no true corners, so they are tied only when both directions are open.
  if (!closedU && !closedV) {
    for (int c = 0; c < 4; ++c) {
      const e_Corn4 cc = static_cast<e_Corn4>(c);
      PntP<T>& r = *out.CornM(cc);
      r.pnt = CornPC(cc).pnt;
      if (r.pnt >= 0) r.state = 0;
    }
  }
  for (int e = 0; e < 4; ++e) {
    const e_Edg4 ee = static_cast<e_Edg4>(e);
    // A collapsed edge is a single position, so all its samples become copies of its first control
    // point and refer to the same point. This comes after CalcPntGrid because it replaces sampled
    // entries.
    if (!IsPGridEdgSingularFnc(e)) continue;
    const PRef<T>& src = EdgUvPC(ee, 0, 0);
    const int count = e % 2 == 0 ? out.nU : out.nV;
    for (int i = 0; i < count; ++i) {
      PntP<T>& r = *out.EdgPntM(ee, i);
      r.Copy(src);
      if (r.pnt >= 0) r.state = 0;
    }
  }
}

// Repeats the single-record pass over all records, up to 64 times, until the average stops
// improving below tol. With tol 0.1 and averages 0.5, 0.08, 0.03, 0.04 the first is ignored, the
// next two become best, and the fourth ends the loop and is returned. If no average comes below
// tol, the result is the largest value of T.
template <class T>
T GridSurface<T>::ReposIsoPnt(const DynamicArray<ReposSurfN<T>>& recs, T tol) {
  T best = std::numeric_limits<T>::max();
  for (int pass = 0; pass < 64; ++pass) {
    if (recs.count == 0) continue;  // an empty pass never comes below tol
    T sum = T(0);
    for (const ReposSurfN<T>& r : recs) sum += ReposIsoPnt(r);
    const T avg = sum / T(recs.count);
    // Written as a negation so that a NaN average also counts as not yet below tol.
    if (!(avg < tol)) continue;
    if (avg < best) {
      best = avg;
      continue;
    }
    return avg;
  }
  return best;
}

// The template bodies are in a .cpp, so other sources can link only to what is instantiated here.
// A method added above needs its line in this list, with exactly the same signature.
#define ZARVO_GRID_SURFACE_KINKS(T)                                                                        \
  template int GridSurface<T>::CloneExplodeKinks(ObjectGrid<SObject<GridSurface<T>>>&) const;            \
  template GridSurface<T>* GridSurface<T>::CloneInsertKinks(const DynamicArray<T>&, const DynamicArray<T>&) \
      const;                                                                                               \
  template GridSurface<T>* GridSurface<T>::CloneCropKinks(const Range<T>*, const Range<T>*) const;        \
  template GridSurface<T>* GridSurface<T>::CloneCrop(const Range<T>*, const Range<T>*) const;             \
  template BaseSegment<T>* GridSurface<T>::CalcCpSegU(int) const;                                         \
  template BaseSegment<T>* GridSurface<T>::CalcCpSegV(int) const;                                         \
  template void GridSurface<T>::CalcIsoSegU(Container<BaseSegment<T>>&) const;                            \
  template void GridSurface<T>::CalcIsoSegV(Container<BaseSegment<T>>&) const;                            \
  template BaseSegment<T>* GridSurface<T>::CalcIsoSeg(int, int, e_FwdRev) const;                          \
  template bool GridSurface<T>::CalcCpMaxAngleIsoI(DynamicArray<int>&, const SurfEdgTopo&, T) const;      \
  template void GridSurface<T>::CalcFreezeGrid(ObjectGrid<PntP<T>>&, int) const;                          \
  template T GridSurface<T>::ReposIsoPnt(const DynamicArray<ReposSurfN<T>>&, T);

ZARVO_GRID_SURFACE_KINKS(double)
ZARVO_GRID_SURFACE_KINKS(float)
