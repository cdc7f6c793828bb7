// Building and editing the NURBS surface's net: nets from point grids and
// segment pairs, knot and degree changes (in place and on clones),
// re-seaming, flipping, edge merging and dragging.
//
// The changes of knots and degree keep the surface where it was; the net
// operations of SurfaceKnotOps do the work and the new net replaces the old
// only when it is complete.

#include <cmath>

#include "foundation/containers/ArrayReorder.h"
#include "foundation/containers/ArraySearch.h"
#include "foundation/math/PAxis.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/BasisFuns.h"
#include "geometry/cuts/ReposSurfN.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/SurfaceKnotOps.h"

namespace {

// Builds and reshapes a surface held as a net of homogeneous control points, one knot vector per
// direction and a closed flag for each. Net, knots and flags have to agree, so a net is allocated
// at the size its knots ask for, and knots and rows are turned or swapped together. Code that
// replaces knots refreshes the closed flags next, and the builders finish with the bounding box.
// The clone variants work on a copy and leave the source surface alone, while the others write to
// the surface itself. Most entry points test their input before the first write, so a refused call
// changes nothing.
template <class T>
bool GoodWeight(T w) {
  // NaN fails the comparison and infinity the second test. Zero is refused because a position is
  // recovered by dividing by the weight.
  return w > T(0) && std::isfinite(w);
}

// The references of one column of a net, as an indexable view.
template <class T>
struct NetColumn {
  // Borrowed, so the view must not outlive the grid it points to.
  ObjectGrid<PntPw<T>>* g;
  int j;
  // A const view still hands out writable points, since the constness covers the pointer and not
  // the grid. That lets a temporary view be passed to the shift routine.
  PntPw<T>& operator[](int i) const { return g->rows[i][j]; }
};

}  // namespace

// ------------------------------------------------------------- builders

template <class T>
void NurbsSurface<T>::AllocGrid(const DynamicGrid<int>& idx, const DynamicGrid<double>* weights) {
  const int R = idx.nU;
  const int C = idx.nV;
  // One row would count as closed (its first and last rows are the same
  // row), and the repeat rows are taken modulo R - 1.
  if (R < 2 || C < 2 || !this->points) return;
  const Points<T>& pts = *this->points;
  // All indices are checked before the knots or the net are touched, so one bad index leaves the
  // surface as it was.
  for (int i = 0; i < R; ++i) {
    for (int j = 0; j < C; ++j) {
      if (idx.rows[i][j] < 0 || idx.rows[i][j] >= pts.pnt.count) return;
    }
  }
  if (!this->AllocKnots(idx)) return;
  // A direction has as many control points as knots minus degree minus 1, so the net follows the
  // knots and not the size of the grid.
  const int nu = this->knotU.count - this->knotU.degree - 1;
  const int nv = this->knotV.count - this->knotV.degree - 1;
  // Weights of another size than the index grid are ignored as a whole, and every point then gets
  // weight 1.
  const bool useW = weights && weights->nU == R && weights->nV == C;
  AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, nu, nv);
  for (int i = 0; i < nu; ++i) {
    // A closed grid repeats its first row as its last, so only R - 1 rows differ. With R = 4 and
    // six net rows, the sources are 0, 1, 2, 0, 1, 2.
    const int si = this->closedU ? i % (R - 1) : i;
    for (int j = 0; j < nv; ++j) {
      const int sj = this->closedV ? j % (C - 1) : j;
      const int index = idx.rows[si][sj];
      // The test comes after the cast to T: a double such as 1e-50 becomes 0 as a float and is
      // replaced by 1. A bad weight affects its own point alone.
      const T w = useW && GoodWeight(static_cast<T>(weights->rows[si][sj])) ? static_cast<T>(weights->rows[si][sj])
                                                                             : T(1);
      const Vec3<T>& p = pts.pnt.items[index].pos;
      PntPw<T>& r = net.rows[i][j];
      r.state = -1;
      r.pnt = index;
      r.uv = Interval(-1, 0);
      // Positions are stored multiplied by the weight: (1, 2, 3) with weight 2 becomes (2, 4, 6,
      // 2).
      r.pw = Vec4<T>(p.x * w, p.y * w, p.z * w, w);
    }
  }
  RefreshBox();
}

// Makes a surface with a as its first column and b as its second, joined linearly in V. The U
// knots come from a alone, so b is read by point index, and its points past the count of a are not
// used.
template <class T>
void NurbsSurface<T>::Alloc2SegU(const BaseSegment<T>& a, const BaseSegment<T>& b) {
  const int n = a.Count();
  // The second segment must supply a point for every one of the first.
  if (n <= 0 || b.Count() < n) return;
  AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, n, 2);
  for (int i = 0; i < n; ++i) {
    net.rows[i][0].ChangeP(a.PC(i));
    net.rows[i][1].ChangeP(b.PC(i));
  }
  a.CalcKnot(this->knotU);
  this->knotV.AllocDefKnot(1, false, 2);
  this->RefreshClosed();
  RefreshBox();
}

// The counterpart of Alloc2SegU with the directions exchanged: a and b become the two rows, a
// supplies the V knots and U is linear.
template <class T>
void NurbsSurface<T>::Alloc2SegV(const BaseSegment<T>& a, const BaseSegment<T>& b) {
  const int n = a.Count();
  if (n <= 0 || b.Count() < n) return;
  AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, 2, n);
  for (int j = 0; j < n; ++j) {
    net.rows[0][j].ChangeP(a.PC(j));
    net.rows[1][j].ChangeP(b.PC(j));
  }
  a.CalcKnot(this->knotV);
  this->knotU.AllocDefKnot(1, false, 2);
  // The knots of a closed segment make a closed direction; a flag left from
  // before would disagree with them.
  this->RefreshClosed();
  RefreshBox();
}

// --------------------------------------------------------------- clones

template <class T>
GridSurface<T>* NurbsSurface<T>::CloneDegElevateU(int degree) const {
  // The surface's own point store is dereferenced here, so it must be set before cloning.
  auto* s = static_cast<NurbsSurface<T>*>(Clone(*this->points));
  // A degree that is not higher than the present one, or is above 3, yields a plain clone and not
  // null.
  if (degree > this->knotU.degree && degree <= 3 && this->knotU.IsValid() && net.nU > 0 && net.nV > 0) {
    ObjectGrid<PntPw<T>> q;
    BKnot<T> k;
    // Reads this surface and writes to locals, so the clone receives net and knots together once
    // both are finished.
    DegreeElevateSurfaceU(q, k, net, this->knotU, degree);
    s->net = q;
    s->knotU = k;
    s->RefreshClosed();
    s->RefreshBox();
  }
  return s;
}

// Works as CloneDegElevateU does, along V.
template <class T>
GridSurface<T>* NurbsSurface<T>::CloneDegElevateV(int degree) const {
  auto* s = static_cast<NurbsSurface<T>*>(Clone(*this->points));
  if (degree > this->knotV.degree && degree <= 3 && this->knotV.IsValid() && net.nU > 0 && net.nV > 0) {
    ObjectGrid<PntPw<T>> q;
    BKnot<T> k;
    DegreeElevateSurfaceV(q, k, net, this->knotV, degree);
    s->net = q;
    s->knotV = k;
    s->RefreshClosed();
    s->RefreshBox();
  }
  return s;
}

// Inserts the values one at a time into the clone, so each insertion starts from the net and knots
// the previous one left. A null list leaves its direction unchanged.
template <class T>
GridSurface<T>* NurbsSurface<T>::CloneInsertKnot(const DynamicArray<T>* us, const DynamicArray<T>* vs) const {
  auto* s = static_cast<NurbsSurface<T>*>(Clone(*this->points));
  if (us) {
    for (const T& u : *us) InsertSurKnotFnc<GP>(s->net, s->knotU, s->closedU, u, us->count);
  }
  if (vs) {
    for (const T& v : *vs) InsertSurKnotFnc<GPR>(s->net, s->knotV, s->closedV, v, vs->count);
  }
  s->RefreshBox();
  return s;
}

template <class T>
GridSurface<T>* NurbsSurface<T>::CloneRemoveKnot(const EdgTopo& e, const DynamicArray<int>& idx) const {
  auto* s = static_cast<NurbsSurface<T>*>(Clone(*this->points));
  // Odd edges run along V, so their knots are those of the V vector.
  const bool vDir = (e.edg & 1) != 0;
  BKnot<T>& k = vDir ? s->knotV : s->knotU;
  // Going from the back keeps the remaining indices valid, provided the list ascends. For {4, 6},
  // removing 4 first would move the knot at 6 to place 5.
  for (int n = idx.count - 1; n >= 0; --n) {
    const int r = idx.items[n];
    // Only interior knots can go; the removal formulas read p knots on
    // either side of r and would leave the vector otherwise.
    if (!k.IsValid() || r <= k.degree || r >= k.count - 1 - k.degree) continue;
    // A span needs degree + 1 control points. The size is read again on every pass because each
    // removal can shrink the net: a cubic direction with 5 lines can lose one, and with 4 none.
    if ((vDir ? s->net.nV : s->net.nU) <= k.degree + 1) continue;
    RemoveSurKnotFnc(s->net, k, vDir, r);
  }
  s->RefreshBox();
  return s;
}

// ------------------------------------------------------------ refinement

template <class T>
void NurbsSurface<T>::RefineU(const BKnot<T>& x) {
  // The net and its knots go in by reference and are refined together.
  RefineSurfaceDir(net, this->knotU, x, false, this->closedU);
}

template <class T>
void NurbsSurface<T>::RefineV(const BKnot<T>& x) {
  RefineSurfaceDir(net, this->knotV, x, true, this->closedV);
}

// ---------------------------------------------------------- repositioning

template <class T>
T NurbsSurface<T>::ReposFP(SurFoot<T, Vec3<T>>& foot) {
  // The basis is built afresh from the current knots at the foot's parameters, whereas ReposIsoPnt
  // reuses the basis stored in its record.
  SurfN<T> n;
  n.nu.Alloc(this->knotU, foot.uv.x, this->closedU);
  n.nv.Alloc(this->knotV, foot.uv.y, this->closedV);
  return n.CalcReposFP(net, foot.pos);
}

// Answers 0 without evaluating when the record does not fit. The span limits keep the block of
// degree + 1 rows inside the net: for degree 3 and 6 rows, spans 3 to 5 pass.
template <class T>
T NurbsSurface<T>::ReposIsoPnt(const ReposSurfN<T>& r) {
  const SegN<T>& a = r.segNU;
  const SegN<T>& b = r.segNV;
  // A record made for another net would read rows this one does not have.
  if (a.degree != this->knotU.degree || b.degree != this->knotV.degree || a.span < a.degree ||
      a.span >= net.nU || b.span < b.degree || b.span >= net.nV || a.n.count != a.degree + 1 ||
      b.n.count != b.degree + 1)
    return T(0);
  if (r.gp.u < 0 || r.gp.u >= net.nU || r.gp.v < 0 || r.gp.v >= net.nV) return T(0);
  SurfN<T> n;
  n.nu = a;
  n.nv = b;
  return n.CalcReposIsoPnt(net, r.target, r.gp);
}

// -------------------------------------------------------------- re-seaming

template <class T>
void NurbsSurface<T>::ShiftClosedU(int s) {
  const int p = this->knotU.degree;
  // The last p rows of a closed net repeat its first p. With 7 rows and degree 3, n is 4 and rows
  // 4, 5, 6 copy rows 0, 1, 2.
  const int n = net.nU - p;
  if (!this->closedU || n <= 0 || !this->knotU.IsValid()) return;
  // The knots turn only forwards; a turn back is the same as n - |s| on.
  s = ((s % n) + n) % n;
  // The wrapped s lies in 0 to n - 1: for n = 4, -1 becomes 3, and a full turn becomes 0 and needs
  // no work.
  if (s == 0) return;
  this->knotU.ShiftClosed(s);
  for (int j = 0; j < net.nV; ++j) {
    // Only the n distinct points are turned, by the same s as the knots; otherwise the surface
    // would change shape.
    ArrayShiftFnc(NetColumn<T>{&net, j}, n, -s);
    // The repeats are rewritten in ascending order, which matters when n is less than p: for n = 2
    // and p = 3, row 4 copies row 2, which was written two steps earlier.
    for (int k = 0; k < p; ++k) net.rows[n + k][j] = net.rows[k][j];
  }
}

// Same steps as ShiftClosedU, but a row is contiguous in memory, so a plain pointer replaces the
// column view.
template <class T>
void NurbsSurface<T>::ShiftClosedV(int s) {
  const int q = this->knotV.degree;
  const int n = net.nV - q;
  if (!this->closedV || n <= 0 || !this->knotV.IsValid()) return;
  s = ((s % n) + n) % n;
  if (s == 0) return;
  this->knotV.ShiftClosed(s);
  for (int i = 0; i < net.nU; ++i) {
    PntPw<T>* row = net.rows[i];
    ArrayShiftFnc(row, n, -s);
    for (int k = 0; k < q; ++k) row[n + k] = row[k];
  }
}

// ---------------------------------------------------------------- flipping

template <class T>
void NurbsSurface<T>::FlipNormal() {
  // Exchanging U and V reverses the cross product of the two tangents, and so the normal, while
  // every control point stays in place. The transposed copy needs its own grid because the
  // dimensions swap too.
  ObjectGrid<PntPw<T>> t;
  AllocObjGridFnc(t.rows, t.nU, t.nV, t.capU, t.capV, net.nV, net.nU);
  for (int i = 0; i < net.nU; ++i) {
    for (int j = 0; j < net.nV; ++j) t.rows[j][i] = net.rows[i][j];
  }
  net = t;
  const BKnot<T> k = this->knotU;
  this->knotU = this->knotV;
  this->knotV = k;
  this->RefreshClosed();
  // The edges are renumbered by the exchange: old edge 0 (lowest v) becomes edge 3 (lowest u), so
  // segments kept per edge no longer match.
  this->edgSegs.Reset();
}

// Flips the patches one by one and leaves their places in the grid alone. Empty cells and other
// surface types are skipped, and the type test is what makes the cast valid.
template <class T>
void NurbsSurface<T>::FlipNormal(ObjectGrid<SObject<GridSurface<T>>>& grid) {
  for (int i = 0; i < grid.nU; ++i) {
    for (int j = 0; j < grid.nV; ++j) {
      GridSurface<T>* s = grid.rows[i][j].Obj();
      if (s && s->Type() == ElemType_NurbsSurface) static_cast<NurbsSurface<T>*>(s)->FlipNormal();
    }
  }
}

// ----------------------------------------------------------------- edges

template <class T>
void NurbsSurface<T>::MergeEdg(int e, const BaseSegment<T>& seg) {
  if (e < 0 || e > 3) return;
  // A seam lies inside the surface: there is no boundary to merge with.
  if ((e & 1) ? this->closedU : this->closedV) return;
  // For a net of 4 x 6, edges 0 and 2 take 4 points and edges 1 and 3 take 6.
  const int n = (e & 1) ? net.nV : net.nU;
  // Fewer points would leave part of the edge behind; more would run past
  // its end.
  if (seg.Count() == 0 || seg.Count() != n) return;
  // Points are paired by index, so seg must run in the direction in which the net counts that
  // edge.
  for (int k = 0; k < n; ++k) net.EdgPntM(e_Edg4(e), k)->ChangeP(seg.PC(k));
}

// ----------------------------------------------------------------- drags

template <class T>
bool NurbsSurface<T>::DragCP(Points<T>& pts, const GP& g, const Vec3<T>& target, e_PAxis axis) {
  if (g.u < 0 || g.u >= net.nU || g.v < 0 || g.v >= net.nV) return false;
  // A target that is not a point would spread into every span it touches.
  if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) return false;
  PntPw<T>& r = net.rows[g.u][g.v];
  // The drag moves the shared point as well as the net's copy, so the control point must refer to
  // an entry of pts.
  if (r.pnt < 0 || r.pnt >= pts.pnt.count) return false;
  ::Pnt<T>& p = pts.pnt.items[r.pnt];
  // A New point keeps its state and can be dragged again; an Input point becomes Moved below and
  // no longer passes this test.
  if (p.state != PntStateNew && p.state != PntStateInput) return false;
  // With an axis from 0 to 5, two coordinates follow the target and the third keeps its value.
  if (axis >= 0 && axis <= 5) {
    p.pos[xaxis[axis]] = target[xaxis[axis]];
    p.pos[yaxis[axis]] = target[yaxis[axis]];
  } else {
    p.pos = target;
  }
  if (p.state == PntStateInput) p.state = PntStateMoved;
  // The weight is kept and the homogeneous point rebuilt from the new position, so the net and pts
  // agree.
  const T w = r.pw.w;
  r.pw = Vec4<T>(p.pos.x * w, p.pos.y * w, p.pos.z * w, w);
  return true;
}

// Moves the control points with most influence at (u, v) so that the surface point there reaches
// target, and appends their net indices to out. The move is split bilinearly over two rows and two
// columns, then scaled by the share that arrives at the surface.
template <class T>
void NurbsSurface<T>::DragFootPnt(DynamicArray<GP>& out, const Vec3<T>& target, T u, T v, bool singleU,
                                  bool singleV) {
  const BKnot<T>& U = this->knotU;
  const BKnot<T>& V = this->knotV;
  if (!U.IsValid() || !V.IsValid() || net.nU < 2 || net.nV < 2) return;
  const int p = U.degree, q = V.degree;
  const int su = U.FindSpan(u), sv = V.FindSpan(v);
  if (su - p < 0 || su >= net.nU || sv - q < 0 || sv >= net.nV) return;
  // Four entries are enough for degrees up to 3.
  T nu[4] = {}, nv[4] = {};
  BasisFuns(nu, su, u, U);
  BasisFuns(nv, sv, v, V);
  // Finds the strongest basis function per direction; on a tie the lower index stays.
  int ku = 0, kv = 0;
  for (int k = 1; k <= p; ++k)
    if (nu[k] > nu[ku]) ku = k;
  for (int k = 1; k <= q; ++k)
    if (nv[k] > nv[kv]) kv = k;
  // a1 is a row of the net and la the same row counted within the active block: span 5, degree 3
  // and ku = 1 give row 3.
  int a1 = su - p + ku, la = ku, a2 = 0, la2 = 0;
  int b1 = sv - q + kv, lb = kv, b2 = 0, lb2 = 0;
  FindRepositionP12bestIndexes_legacy(a1, la, a2, la2, net.nU, singleU);
  FindRepositionP12bestIndexes_legacy(b1, lb, b2, lb2, net.nV, singleV);
  Vec3<T> s;
  CalcPnt(s, u, v);
  const Vec3<T> gap = target - s;
  const T len = gap.Len();
  if (!std::isfinite(len)) return;
  // With the target already on the surface, len is 0 and a division would give NaN; the moves then
  // come out as zero.
  const Vec3<T> d = len > T(0) ? gap / len : Vec3<T>();
  T W = T(0);
  for (int k = 0; k <= p; ++k)
    for (int l = 0; l <= q; ++l) W += nu[k] * nv[l] * net.rows[su - p + k][sv - q + l].pw.w;
  // The rational basis value of control point (i, j); 0 outside the span,
  // where its basis function vanishes.
  const auto R = [&](int i, int j) {
    const int k = i - (su - p), l = j - (sv - q);
    if (k < 0 || k > p || l < 0 || l > q) return T(0);
    return nu[k] * nv[l] * net.rows[i][j].pw.w / W;
  };
  const T du = U.items[su + 1] - U.items[su];
  const T dv = V.items[sv + 1] - V.items[sv];
  // Guards the divisions by span length and by W. A NaN passes these comparisons but is caught by
  // the finite test on den.
  if (!(du != T(0)) || !(dv != T(0)) || !(W != T(0))) return;
  // Place of u within its span, from 0 to 1: u = 0.3 in [0.25, 0.5] gives 0.2, so the rows share
  // the move 0.8 to 0.2.
  const T P = (u - U.items[su]) / du;
  const T Q = (v - V.items[sv]) / dv;
  const T den = R(a1, b1) * (1 - P) * (1 - Q) + R(a2, b1) * P * (1 - Q) + R(a1, b2) * (1 - P) * Q + R(a2, b2) * P * Q;
  // No share of the move reaches the surface point: the drag cannot be made.
  if (!(den != T(0)) || !std::isfinite(den)) return;
  // den is how far the surface point travels per unit of m, with the weights unchanged. If one
  // point takes the whole move with R = 0.4 and len is 2, m is 5, and 5 * 0.4 gives back 2.
  const T m = len / den;
  net.rows[a1][b1].MoveCpLegacy(d * ((1 - P) * (1 - Q) * m));
  net.rows[a2][b1].MoveCpLegacy(d * (P * (1 - Q) * m));
  net.rows[a1][b2].MoveCpLegacy(d * ((1 - P) * Q * m));
  net.rows[a2][b2].MoveCpLegacy(d * (P * Q * m));
  const int step = 4;
  // The indices are appended to what out already holds; the early returns add none.
  out.Add(GP{a1, b1}, step);
  out.Add(GP{a2, b1}, step);
  out.Add(GP{a1, b2}, step);
  out.Add(GP{a2, b2}, step);
}

// The template bodies live in this source file, so other files can link only to what is
// instantiated here. A method added above needs a line in this list too.
#define ZARVO_NURBS_SURFACE_EDIT(T)                                                                      \
  template void NurbsSurface<T>::AllocGrid(const DynamicGrid<int>&, const DynamicGrid<double>*);          \
  template void NurbsSurface<T>::Alloc2SegU(const BaseSegment<T>&, const BaseSegment<T>&);                \
  template void NurbsSurface<T>::Alloc2SegV(const BaseSegment<T>&, const BaseSegment<T>&);                \
  template GridSurface<T>* NurbsSurface<T>::CloneDegElevateU(int) const;                                  \
  template GridSurface<T>* NurbsSurface<T>::CloneDegElevateV(int) const;                                  \
  template GridSurface<T>* NurbsSurface<T>::CloneInsertKnot(const DynamicArray<T>*, const DynamicArray<T>*) \
      const;                                                                                              \
  template GridSurface<T>* NurbsSurface<T>::CloneRemoveKnot(const EdgTopo&, const DynamicArray<int>&) const; \
  template void NurbsSurface<T>::RefineU(const BKnot<T>&);                                                \
  template void NurbsSurface<T>::RefineV(const BKnot<T>&);                                                \
  template T NurbsSurface<T>::ReposFP(SurFoot<T, Vec3<T>>&);                                              \
  template T NurbsSurface<T>::ReposIsoPnt(const ReposSurfN<T>&);                                          \
  template void NurbsSurface<T>::ShiftClosedU(int);                                                       \
  template void NurbsSurface<T>::ShiftClosedV(int);                                                       \
  template void NurbsSurface<T>::FlipNormal();                                                            \
  template void NurbsSurface<T>::FlipNormal(ObjectGrid<SObject<GridSurface<T>>>&);                        \
  template void NurbsSurface<T>::MergeEdg(int, const BaseSegment<T>&);                                    \
  template bool NurbsSurface<T>::DragCP(Points<T>&, const GP&, const Vec3<T>&, e_PAxis);                  \
  template void NurbsSurface<T>::DragFootPnt(DynamicArray<GP>&, const Vec3<T>&, T, T, bool, bool);

ZARVO_NURBS_SURFACE_EDIT(double)
ZARVO_NURBS_SURFACE_EDIT(float)
