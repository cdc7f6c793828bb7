// Building NURBS surfaces from other geometry and changing their knots and
// degree in place: interpolation of point grids, lofts, four-sided patches,
// extrusion fits, degree elevation, knot refinement, and the sharing of
// control points along joined edges.
//
// None of these runs the owner's refresh chain (closed flags, overlap rows,
// box, edges, iso sets) except where stated; new nets are built beside the
// old one and swapped in only when complete, so a failure leaves the
// surface as it was.

#include <cmath>
#include <memory>

#include "foundation/math/VectorArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/BasisFuns.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/SurfaceInterpolation.h"
#include "geometry/surfaces/SurfaceKnotOps.h"
#include "geometry/surfaces/SurfacePatch.h"

namespace {

// A knot vector counts as closed when its first degree + 1 knots are not all equal. With degree 2,
// {0,0,0,1,1,1} has items[0] equal to items[2] and reads as open, while {-2,-1,0,1,2,3} reads as
// closed. The count test keeps items[degree] inside the array, and an empty vector gives false.
template <class T>
bool IsClosedKnot(const BKnot<T>& k) {
  return k.count > k.degree && k.degree >= 0 && k.items[0] != k.items[k.degree];
}

// Refinement reads the list as ascending values inside the range; anything
// else would index outside the net.
template <class T>
bool IsRefinable(const BKnot<T>& k, const DynamicArray<T>& x) {
  if (!k.IsValid() || k.degree < 1) return false;
  // Equal neighbours pass, so one value may be listed several times. An empty list passes too; the
  // InsertKnot callers turn that away themselves.
  for (int i = 0; i < x.count; ++i) {
    const T t = x.items[i];
    // Written as a negated range test so that a NaN, which fails both comparisons, is rejected as
    // well.
    if (!(t >= k.StartT() && t <= k.EndT())) return false;
    if (i > 0 && t < x.items[i - 1]) return false;
  }
  return true;
}

// Puts a control point reference back to "no shared point". The joining code below tests pnt for
// -1 or for being negative, so a stale index left here would tie the net to an unrelated point.
template <class T>
void Detach(PRef<T>& r) {
  r.pnt = -1;
  r.state = -1;
  r.uv = Interval(-1, 0);
}

}  // namespace

// ---------------------------------------------------------- interpolation

template <class T>
void NurbsSurface<T>::AddInterp(Points<T>& pts, const DynamicGrid<int>& idx) {
  const int R = idx.nU, C = idx.nV;
  bool cu = true, cv = true;
  // A direction is closed when its first and last lines hold the same point indices; positions are
  // not compared. A single row equals itself and so reads as closed, and is then dropped by the
  // size test on r and c.
  for (int j = 0; j < C && R > 0; ++j) cu = cu && idx.rows[0][j] == idx.rows[R - 1][j];
  for (int i = 0; i < R && C > 0; ++i) cv = cv && idx.rows[i][0] == idx.rows[i][C - 1];
  // A grid closed both ways is not built, and the surface keeps its present shape.
  if (cu && cv) return;
  for (int i = 0; i < R; ++i) {
    for (int j = 0; j < C; ++j) {
      if (idx.rows[i][j] < 0 || idx.rows[i][j] >= pts.pnt.count) return;
    }
  }
  // One degree less than the number of grid lines, capped at 3. It is called with R and C, which
  // include the repeated line: a closed ring of 4 rows has 3 distinct rows but asks for degree 3.
  auto degree = [](int n) { return n <= 2 ? 1 : (n == 3 ? 2 : 3); };
  // The repeated last line of a closed direction is left out, since the closed flag already tells
  // the interpolation about it. A 5 x 4 index grid closed in U gives a 4 x 4 position grid.
  const int r = cu ? R - 1 : R, c = cv ? C - 1 : C;
  if (r < 2 || c < 2) return;
  DynamicGrid<Vec3<T>> grid;
  AllocGridFnc(grid.rows, grid.nU, grid.nV, grid.capU, grid.capV, r, c);
  for (int i = 0; i < r; ++i) {
    for (int j = 0; j < c; ++j) grid.rows[i][j] = pts.pnt.items[idx.rows[i][j]].pos;
  }
  BKnot<T> ku, kv;
  ObjectGrid<PntPw<T>> q;
  // Knots and net come back in locals, so a failed interpolation leaves the members untouched.
  if (!GlobalSurfInterp(grid, degree(R), degree(C), cu, cv, ku, kv, q)) return;
  this->knotU = ku;
  this->knotV = kv;
  net = q;
  for (int i = 0; i < net.nU; ++i) {
    for (int j = 0; j < net.nV; ++j) Detach(net.rows[i][j]);
  }
  if (!cu && !cv && net.nU > 0 && net.nV > 0) {
    // The interpolant passes through the corner points, so its corner
    // control points are those points.
    const int corner[4][2] = {{0, 0}, {R - 1, 0}, {R - 1, C - 1}, {0, C - 1}};
    // The table must follow the corner numbering of e_Corn4. For a 5 x 4 grid the index cells
    // visited are (0,0), (4,0), (4,3) and (0,3).
    for (int k = 0; k < 4; ++k) {
      PntPw<T>& ref = *net.CornM(static_cast<e_Corn4>(k));
      const int p = idx.rows[corner[k][0]][corner[k][1]];
      ref.ChangeCp(pts.pnt.items[p].pos);
      // The corner now refers to the caller's existing point, so surfaces built from the same grid
      // points can share it.
      ref.pnt = p;
      ref.state = -1;
      ref.uv = Interval(-1, 0);
    }
  }
  // With the closed flags stored first, the repeat rows of a closed
  // direction follow their first rows instead of getting points of their own.
  this->closedU = cu;
  this->closedV = cv;
  RefreshNoPnt(pts);
  RefreshBox();
}

template <class T>
bool NurbsSurface<T>::AllocLoftSegU(const Container<BaseSegment<T>>& sections, bool closedV,
                                    const VectorArray<Vec3<T>, T>* startTan, const VectorArray<Vec3<T>, T>* endTan) {
  ObjectGrid<PntPw<T>> q;
  BKnot<T> ku, kv;
  // The loft writes to locals, and net, knots and flags change only after it succeeds.
  if (!Loft_NSegU(q, ku, kv, sections, closedV, startTan, endTan)) return false;
  net = q;
  this->knotU = ku;
  this->knotV = kv;
  // Both flags are read from the knots the loft produced, not from the closedV argument, so they
  // agree with the stored net.
  this->closedU = IsClosedKnot(ku);
  this->closedV = IsClosedKnot(kv);
  BBox<T>& b = this->box;
  // Starting from an inverted box lets the first section set all six limits without a special
  // case.
  const T big = std::numeric_limits<T>::max();
  b.min = Vec3<T>(big, big, big);
  b.max = Vec3<T>(-big, -big, -big);
  for (int n = 0; n < sections.count; ++n) {
    const BaseSegment<T>* s = sections.items[n];
    if (!s) continue;
    for (int k = 0; k < 3; ++k) {
      // The box is the union of the section boxes as stored, so those must be up to date before
      // the call; null sections are skipped.
      if (s->box.min[k] < b.min[k]) b.min[k] = s->box.min[k];
      if (s->box.max[k] > b.max[k]) b.max[k] = s->box.max[k];
    }
  }
  b.isSet = true;
  this->bubble.axis = -1;
  return true;
}

template <class T>
bool NurbsSurface<T>::PatchLegacy(const NurbsSegment<T>& a, const NurbsSegment<T>& b, const NurbsSegment<T>& c,
                                  const NurbsSegment<T>& d) {
  // The corner lookup reads index Count() - 1 on a and b, which an empty curve would turn into -1.
  if (a.Count() < 1 || b.Count() < 1) return false;
  Container<BaseSegment<T>> segU, segV;
  // The containers receive clones, so the caller's four curves stay its own. Curves a and b bound
  // the patch in one direction, c and d in the other.
  segU.items = MoveItemToCont(segU.items, segU.count, segU.capacity, a.Clone(), 2);
  segU.items = MoveItemToCont(segU.items, segU.count, segU.capacity, b.Clone(), 2);
  segV.items = MoveItemToCont(segV.items, segV.count, segV.capacity, c.Clone(), 2);
  segV.items = MoveItemToCont(segV.items, segV.count, segV.capacity, d.Clone(), 2);
  DynamicGrid<Vec3<T>> cross;
  AllocGridFnc(cross.rows, cross.nU, cross.nV, cross.capU, cross.capV, 2, 2);
  // In cross, the row picks the end (0 first, 1 last) and the column picks the curve (0 for a, 1
  // for b). The corners come from a and b alone, so c and d need to meet those ends.
  a.CalcCp(cross.rows[0][0], 0);
  b.CalcCp(cross.rows[0][1], 0);
  a.CalcCp(cross.rows[1][0], a.Count() - 1);
  b.CalcCp(cross.rows[1][1], b.Count() - 1);
  return this->AllocPatchRefine(segU, segV, cross, T(1e-10), true);
}

// ------------------------------------------------------------ extrusion fit

template <class T>
T NurbsSurface<T>::ReposCP(const Vec3<T>& target, const IdxItem<T>& a, const IdxItem<T>& b, const Vec2<int>& wrap) {
  const BKnot<T>& ku = this->knotU;
  const BKnot<T>& kv = this->knotV;
  if (!ku.IsValid() || !kv.IsValid() || net.nU == 0 || net.nV == 0) return T(0);
  if (a.i < 0 || a.i >= net.nU || b.i < 0 || b.i >= net.nV || wrap.x < 1 || wrap.y < 1) return T(0);
  const int p = ku.degree, q = kv.degree;
  const int su = ku.FindSpan(a.t), sv = kv.FindSpan(b.t);
  if (su < p || sv < q) return T(0);
  // Room for degree + 1 basis values per direction, so this relies on degrees of at most 3, the
  // same ceiling DegreeElevateU and DegreeElevateV apply.
  T nu[4] = {}, nv[4] = {};
  BasisFuns(nu, su, a.t, ku);
  BasisFuns(nv, sv, b.t, kv);
  int du = 0, dv = 0;
  // Finds the control point with the most influence at this parameter; on a tie the lower index
  // wins.
  for (int k = 1; k <= p; ++k) du = nu[k] > nu[du] ? k : du;
  for (int l = 1; l <= q; ++l) dv = nv[l] > nv[dv] ? l : dv;
  T W = T(0);
  for (int k = 0; k <= p; ++k) {
    for (int l = 0; l <= q; ++l) {
      const int i = su - p + k, j = sv - q + l;
      if (i < 0 || i >= net.nU || j < 0 || j >= net.nV) return T(0);
      W += nu[k] * nv[l] * net.rows[i][j].pw.w;
    }
  }
  // R is the rational basis value: shifting that control point by v shifts the surface point by R
  // * v, hence the step of gap / R below. For a uniform bicubic at a knot with unit weights, R is
  // 2/3 * 2/3 = 4/9, so the control point moves 2.25 times the gap.
  const T R = nu[du] * nv[dv] * net.rows[su - p + du][sv - q + dv].pw.w / W;
  Vec3<T> P;
  CalcPnt(P, a.t, b.t);
  const Vec3<T> gap = target - P;
  const T dist = gap.Len();
  // A control point without influence there cannot move the point; the
  // step would not be a number.
  if (!(R != T(0)) || !std::isfinite(R) || !(dist > T(0))) return dist;
  const Vec3<T> moved = net.rows[a.i][b.i].CalcCp() + gap * (T(1) / R);
  // wrap holds the number of distinct control points per direction. With degree 3, 8 rows and
  // wrap.x of 5, rows 0 to 2 recur as rows 5 to 7, so moving row 1 must also move row 6 or the
  // seam opens. Row 3 has no repeat and moves alone.
  const int i0 = a.i % wrap.x, j0 = b.i % wrap.y;
  const bool wu = i0 < p && net.nU != wrap.x && i0 + wrap.x < net.nU;
  const bool wv = j0 < q && net.nV != wrap.y && j0 + wrap.y < net.nV;
  for (int ci = 0; ci <= (wu ? 1 : 0); ++ci) {
    for (int cj = 0; cj <= (wv ? 1 : 0); ++cj) net.rows[i0 + ci * wrap.x][j0 + cj * wrap.y].ChangeCp(moved);
  }
  return dist;
}

template <class T>
void NurbsSurface<T>::AddExtruded(const DynamicArray<BRay<T>>& rays, const NurbsSurface& src, T d) {
  // Copy and the later reads of src need two separate surfaces.
  if (&src == this) return;
  DynamicArray<IdxItem<T>> iu, iv;
  // Each item pairs a control point index with a parameter; ReposCP uses both, and the item counts
  // later serve as the wrap sizes.
  src.knotU.LegacyIsoIdxT(iu, IsClosedKnot(src.knotU), false);
  src.knotV.LegacyIsoIdxT(iv, IsClosedKnot(src.knotV), false);
  // One target per (U item, V item); a control point whose point has no
  // ray keeps its place.
  DynamicGrid<Vec3<T>> target;
  DynamicGrid<int> has;
  AllocGridFnc(target.rows, target.nU, target.nV, target.capU, target.capV, iu.count, iv.count);
  AllocGridFnc(has.rows, has.nU, has.nV, has.capU, has.capV, iu.count, iv.count);
  for (int x = 0; x < iu.count; ++x) {
    for (int y = 0; y < iv.count; ++y) {
      has.rows[x][y] = 0;
      const int i = iu.items[x].i, j = iv.items[y].i;
      if (i < 0 || i >= src.net.nU || j < 0 || j >= src.net.nV) continue;
      // Rays are looked up by the point index of the source control point, so rays must be ordered
      // like the point list.
      const int e = src.net.rows[i][j].pnt;
      if (e < 0 || e >= rays.count) continue;
      // The offset is d times the length of dir, so a direction that is not of unit length scales
      // the distance.
      target.rows[x][y] = rays.items[e].origin + rays.items[e].dir * d;
      has.rows[x][y] = 1;
    }
  }
  Copy(src);
  this->ClearPnt();
  const Vec2<int> wrap(iu.count, iv.count);
  // Neighbouring control points influence each other's surface points, so placing one disturbs
  // those already placed. Sweeps repeat, each move seeing the earlier ones, until the largest gap
  // met in a sweep is at most 1e-10 or 64 sweeps are done.
  for (int pass = 0; pass < 64; ++pass) {
    T worst = T(0);
    for (int x = 0; x < iu.count; ++x) {
      for (int y = 0; y < iv.count; ++y) {
        if (!has.rows[x][y]) continue;
        const T g = ReposCP(target.rows[x][y], iu.items[x], iv.items[y], wrap);
        if (g > worst) worst = g;
      }
    }
    if (!(worst > T(1e-10))) break;
  }
  // Edges keep the source's edge tangents, so a neighbour that met the
  // source smoothly meets the moved copy smoothly too.
  for (int e = 0; e < 4; ++e) {
    // Runs after the fit because it needs the final end points of the copy's edges.
    std::unique_ptr<BaseSegment<T>> se(src.CalcGridEdg(static_cast<e_Edg4>(e)));
    if (!se || se->Count() < 3) continue;
    const bool outer = src.edgSegs.count ? src.IsEdgOuterNotSing(e)
                                         : !src.IsEdgInner(EdgTopo{0, 0, e}) && !se->IsSingularPnt();
    if (!outer) continue;
    std::unique_ptr<BaseSegment<T>> c(this->CalcGridEdg(static_cast<e_Edg4>(e)));
    if (!c || c->closed) continue;
    BRay<T> r1, r2;
    // Direction comes from the source edge and origin from the copy's edge. CalcTan fills the ray
    // first, and only then is its origin replaced.
    se->CalcTan(r1, se->StartT());
    se->CalcTan(r2, se->EndT());
    c->CalcPnt(r1.origin, c->StartT());
    c->CalcPnt(r2.origin, c->EndT());
    c->FixEndNormals(r1, r2);
    MergeEdg(e, *c);
  }
  // MergeEdg takes the curve's point states too: the copy stays detached.
  this->ClearPnt();
}

// ------------------------------------------------------ degree and knots

template <class T>
bool NurbsSurface<T>::DegreeElevateU(int p) {
  // False also covers a degree that is already high enough, so a caller cannot read it as failure
  // alone.
  if (this->knotU.degree >= p) return false;
  if (p > 3 || !this->knotU.IsValid() || net.nU == 0 || net.nV == 0) return false;
  ObjectGrid<PntPw<T>> q;
  BKnot<T> k;
  DegreeElevateSurfaceU(q, k, net, this->knotU, p);
  // An empty result net is the sign of failure. Net and knots are replaced together because their
  // sizes depend on each other: 3 rows on {0,0,0,1,1,1} become 4 rows on {0,0,0,0,1,1,1,1} when
  // degree 2 is raised to 3.
  if (q.nU == 0) return false;
  net = q;
  this->knotU = k;
  return true;
}

// Same contract as DegreeElevateU, with columns in place of rows, so failure shows as nV of 0.
template <class T>
bool NurbsSurface<T>::DegreeElevateV(int p) {
  if (this->knotV.degree >= p) return false;
  if (p > 3 || !this->knotV.IsValid() || net.nU == 0 || net.nV == 0) return false;
  ObjectGrid<PntPw<T>> q;
  BKnot<T> k;
  DegreeElevateSurfaceV(q, k, net, this->knotV, p);
  if (q.nV == 0) return false;
  net = q;
  this->knotV = k;
  return true;
}

// Leaves the surface alone and writes the refined net and knots to the caller's objects, which
// stay untouched if the checks fail. Each listed value adds one row: {0.5, 0.5} turns 4 rows into
// 6.
template <class T>
bool NurbsSurface<T>::InsertKnotU(ObjectGrid<PntPw<T>>& outNet, BKnot<T>& outKnot, const KnotInsert<T>& x) const {
  if (x.count == 0 || net.nU == 0 || net.nV == 0 || !IsRefinable(this->knotU, x)) return false;
  return RefineSurKnotU_Legacy(outNet, outKnot, net, this->knotU, x);
}

template <class T>
bool NurbsSurface<T>::InsertKnotV(ObjectGrid<PntPw<T>>& outNet, BKnot<T>& outKnot, const KnotInsert<T>& x) const {
  if (x.count == 0 || net.nU == 0 || net.nV == 0 || !IsRefinable(this->knotV, x)) return false;
  return RefineSurKnotV_Legacy(outNet, outKnot, net, this->knotV, x);
}

// In-place form. It goes through the const overload with local outputs, since the refinement reads
// the old net while filling the new one.
template <class T>
bool NurbsSurface<T>::InsertKnotU(const KnotInsert<T>& x) {
  ObjectGrid<PntPw<T>> q;
  BKnot<T> k;
  if (!InsertKnotU(q, k, x)) return false;
  net = q;
  this->knotU = k;
  return true;
}

template <class T>
bool NurbsSurface<T>::InsertKnotV(const KnotInsert<T>& x) {
  ObjectGrid<PntPw<T>> q;
  BKnot<T> k;
  if (!InsertKnotV(q, k, x)) return false;
  net = q;
  this->knotV = k;
  return true;
}

// ------------------------------------------------------------ shared edges

template <class T>
void NurbsSurface<T>::ConnectSurfToSurfLegacy(Points<T>& pts, NurbsSurface& s1, int e1, NurbsSurface& s2, int e2,
                                              bool reverse) {
  if (e1 < 0 || e1 > 3 || e2 < 0 || e2 > 3) return;
  if (s1.net.nU == 0 || s1.net.nV == 0 || s2.net.nU == 0 || s2.net.nV == 0) return;
  // Even edges run along U and odd ones along V. Control points are joined one to one, so
  // differing counts end the call with nothing changed.
  const int n = e2 % 2 == 0 ? s2.CountU() : s2.CountV();
  const int n1 = e1 % 2 == 0 ? s1.CountU() : s1.CountV();
  if (n != n1) return;
  const BKnot<T>& K = e1 % 2 == 0 ? s1.knotU : s1.knotV;
  const int p = K.degree;
  const bool closed = IsClosedKnot(K);
  const e_Edg4 f1 = static_cast<e_Edg4>(e1), f2 = static_cast<e_Edg4>(e2);
  for (int j = 0; j < n; ++j) {
    PntPw<T>& q = *s2.net.EdgPntM(f2, j);
    // q is on s2 and r on s1; reverse flips only the s1 side, for edges that run in opposite
    // directions.
    PntPw<T>& r = *s1.net.EdgPntM(f1, reverse ? n - 1 - j : j);
    // A point already held by s2 wins over one held by s1, and a new point is made only when both
    // sides are at -1.
    if (q.pnt >= 0) {
      r.Copy(q);
    } else if (q.pnt == -1) {
      if (r.pnt >= 0) {
        q.Copy(r);
      } else if (r.pnt == -1) {
        // Relies on j ascending, so that the first p pairs are finished by now. With n = 8 and p =
        // 3, j = 5, 6, 7 map through (j + p) % n to 0, 1, 2. Without this the seam would get a
        // second set of points.
        if (closed && p > 0 && j >= n - p) {
          // The repeat points of a closed edge are the first p, joined already.
          const PntPw<T> first = *s2.net.EdgPntM(f2, (j + p) % n);
          q.Copy(first);
          r.Copy(first);
        } else {
          const Vec3<T> m = (q.CalcCp() + r.CalcCp()) * T(0.5);
          // Both sides take the weight of q, because equal positions with different weights would
          // still give different edge curves.
          const T w = q.pw.w;
          const int idx = pts.AddNewPoint(m, n);
          for (PntPw<T>* x : {&q, &r}) {
            // pw stores the position multiplied by the weight: a midpoint of (2,0,0) with weight
            // 0.5 is kept as (1,0,0,0.5).
            x->pw = Vec4<T>(m.x * w, m.y * w, m.z * w, w);
            x->pnt = idx;
            x->state = -1;
            x->uv = Interval(-1, 0);
          }
        }
      }
    } else {
      // Reached when q.pnt is below -1; q then takes over r whatever r holds.
      q.Copy(r);
    }
  }
}

// Ties the edge and the segment to the same point indices without moving control points on either
// side. The segment's index has priority, then the surface's, and otherwise a new point is added
// at the segment's control point.
template <class T>
void NurbsSurface<T>::ConnectSegToSurfLegacy(Points<T>& pts, int e, BaseSegment<T>& seg, bool reverse) {
  if (e < 0 || e > 3 || net.nU == 0 || net.nV == 0) return;
  const int n = e % 2 == 0 ? CountU() : CountV();
  // The segment is read at every edge point.
  if (seg.Count() < n) return;
  const e_Edg4 f = static_cast<e_Edg4>(e);
  // Segment control points beyond the first n are left as they are.
  for (int j = 0; j < n; ++j) {
    PRef<T>& P = seg.PM(j);
    PntPw<T>& Q = *net.EdgPntM(f, reverse ? n - 1 - j : j);
    if (P.pnt >= 0) {
      Q.pnt = P.pnt;
    } else if (Q.pnt < 0) {
      Vec3<T> c;
      seg.CalcCp(c, j);
      Q.pnt = pts.AddNewPoint(c, n);
    }
    P.pnt = Q.pnt;
  }
}

// The member templates are defined in this .cpp, so other translation units can link only to the
// instantiations listed here. A member added above needs its own line, and each overload of
// InsertKnotU and InsertKnotV has one.
#define ZARVO_NURBS_SURFACE_BUILD(T)                                                                            \
  template void NurbsSurface<T>::AddInterp(Points<T>&, const DynamicGrid<int>&);                               \
  template bool NurbsSurface<T>::AllocLoftSegU(const Container<BaseSegment<T>>&, bool,                         \
                                               const VectorArray<Vec3<T>, T>*, const VectorArray<Vec3<T>, T>*); \
  template bool NurbsSurface<T>::PatchLegacy(const NurbsSegment<T>&, const NurbsSegment<T>&,                    \
                                             const NurbsSegment<T>&, const NurbsSegment<T>&);                   \
  template void NurbsSurface<T>::AddExtruded(const DynamicArray<BRay<T>>&, const NurbsSurface&, T);            \
  template T NurbsSurface<T>::ReposCP(const Vec3<T>&, const IdxItem<T>&, const IdxItem<T>&, const Vec2<int>&); \
  template bool NurbsSurface<T>::DegreeElevateU(int);                                                           \
  template bool NurbsSurface<T>::DegreeElevateV(int);                                                           \
  template bool NurbsSurface<T>::InsertKnotU(const KnotInsert<T>&);                                             \
  template bool NurbsSurface<T>::InsertKnotV(const KnotInsert<T>&);                                             \
  template bool NurbsSurface<T>::InsertKnotU(ObjectGrid<PntPw<T>>&, BKnot<T>&, const KnotInsert<T>&) const;    \
  template bool NurbsSurface<T>::InsertKnotV(ObjectGrid<PntPw<T>>&, BKnot<T>&, const KnotInsert<T>&) const;    \
  template void NurbsSurface<T>::ConnectSurfToSurfLegacy(Points<T>&, NurbsSurface&, int, NurbsSurface&, int, bool); \
  template void NurbsSurface<T>::ConnectSegToSurfLegacy(Points<T>&, int, BaseSegment<T>&, bool);

ZARVO_NURBS_SURFACE_BUILD(double)
ZARVO_NURBS_SURFACE_BUILD(float)
