/*
 * Adapts one NURBS surface, held through a handle that may be empty, to the general surface
 * interface: copying, point renumbering, edge and normal queries, picks, merging and cutting. With
 * an empty handle the queries return false, null, -1 or an empty value. Control points name points
 * of a shared container by index and also keep weighted coordinates of their own, so the two can
 * differ until a refresh. Edge curves are a separate, optional set made from the net; ChangeWeight
 * and RefineEdge rebuild them if they exist, and then the box.
 */
#include "geometry/surfaces/NSurf.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <memory>
#include <new>
#include <numbers>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/cuts/CutSurface.h"
#include "geometry/cuts/UniCut.h"
#include "geometry/mesh/PolHoles.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/Merge.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/Remap.h"
#include "geometry/surfaces/SIEP.h"
#include "foundation/containers/Pair.h"
#include "foundation/math/VectorArray.h"

template <class T>
NSurf<T>::NSurf(const Points<T>& pts) : Surf<T>(pts) {}

template <class T>
NSurf<T>::NSurf(const Points<T>& pts, NurbsSurface<T>* s) : Surf<T>(pts) {
  surf = s;
}

template <class T>
NSurf<T>::~NSurf() = default;

// Makes a deep copy, reusing a surface that is already there. Another kind of surface, or this one
// itself, is ignored. A new surface is bound to this object's own container, not to the source's.
// An empty source empties this one, and the attributes are copied either way.
template <class T>
void NSurf<T>::Copy(const Surf<T>& other, bool noPnt) {
  if (!other.IsNSurf() || &other == this) return;
  const auto& o = static_cast<const NSurf&>(other);
  if (o.surf.Obj()) {
    if (!surf.Obj()) surf = new NurbsSurface<T>(*this->points);
    surf->Copy(*o.surf);
    if (noPnt) surf->ClearPnt();
  } else {
    surf = nullptr;
  }
  this->CopyAttributes(other);
}

template <class T>
void NSurf<T>::ReAllocEdgSeg() {
  if (!surf.Obj()) return;
  surf->edgSegs.Reset();
  surf->AllocEdg();
}

template <class T>
NSurf<T>* NSurf<T>::Clone(const Points<T>& pts) const {
  auto* c = new NSurf(pts, surf.Obj() ? static_cast<NurbsSurface<T>*>(surf->Clone(pts)) : nullptr);
  c->CopyAttributes(*this);
  return c;
}

template <class T>
NSurf<T>* NSurf<T>::CloneNoPnt(const Points<T>& pts) const {
  auto* c = new NSurf(pts, surf.Obj() ? static_cast<NurbsSurface<T>*>(surf->CloneNoPnt(pts)) : nullptr);
  c->CopyAttributes(*this);
  return c;
}

template <class T>
void NSurf<T>::RefreshNoPnt(Points<T>& pts) {
  if (surf.Obj()) surf->RefreshNoPnt(pts);
}

template <class T>
void NSurf<T>::RefreshP() {
  if (surf.Obj()) surf->RefreshP();
}

template <class T>
void NSurf<T>::RefreshBoxRecur() {
  if (surf.Obj()) surf->RefreshBox();
}

template <class T>
void NSurf<T>::RemapPntLegacy(Remap<T>& remap) {
  if (surf.Obj()) surf->RemapPntLegacy(remap);
}

// Replaces each index by the link stored at that point, for example 7 by 3 when point 7 links to
// 3. Chains are not followed, so the links must already be final. Indices outside the container
// stay, and the coordinates are not refreshed.
template <class T>
void NSurf<T>::RemapElmPntToPnt(const Points<T>& pts) {
  if (!surf.Obj()) return;
  ObjectGrid<PntPw<T>>& g = surf->net;
  for (int i = 0; i < g.nU; ++i) {
    for (int j = 0; j < g.nV; ++j) {
      int& p = g.rows[i][j].pnt;
      if (p >= 0 && p < pts.pnt.count) p = pts.pnt.items[p].link;
    }
  }
}

template <class T>
void NSurf<T>::DirtyOldPnt() {
  if (surf.Obj()) surf->DirtyOldPnt();
}

template <class T>
void NSurf<T>::PntAddLegacy(int n) {
  if (!surf.Obj()) return;
  ObjectGrid<PntPw<T>>& g = surf->net;
  for (int i = 0; i < g.nU; ++i) {
    for (int j = 0; j < g.nV; ++j) {
      // Shifting "no point" would make it name some point.
      if (g.rows[i][j].pnt >= 0) g.rows[i][j].pnt += n;
    }
  }
}

template <class T>
void NSurf<T>::FlipSurf() {
  if (!surf.Obj()) return;
  // The flip drops the edge curves, which the loop queries read.
  const bool hadEdges = surf->edgSegs.count > 0;
  surf->FlipNormal();
  if (hadEdges) surf->AllocEdg();
}

// A normal exactly perpendicular to dir is left alone, and so is a surface whose normal cannot be
// found.
template <class T>
void NSurf<T>::AlignSurf(const Vec3<T>& dir) {
  Vec3<T> n;
  if (!CalcNorm(n)) return;
  if (n.Angle(dir) > std::numbers::pi_v<T> / 2) FlipSurf();
}

// Reads the edge curves, so they have to exist: with none allocated the list is empty and the
// result is false. e.ih has no effect, because operator[] ignores it. out is written only on
// success.
template <class T>
bool NSurf<T>::CalcEdgPnt(Vec3<T>& out, const IhEdgT<T>& e) const {
  const Container<BaseSegment<T>>& edges = (*this)[e.ih];
  if (e.edg < 0 || e.edg >= edges.count || !edges.items[e.edg]) return false;
  edges.items[e.edg]->CalcPnt(out, e.t);
  return true;
}

template <class T>
bool NSurf<T>::CalcEdgTan(BRay<T>& out, const IhEdgT<T>& e) const {
  const Container<BaseSegment<T>>& edges = (*this)[e.ih];
  if (e.edg < 0 || e.edg >= edges.count || !edges.items[e.edg]) return false;
  edges.items[e.edg]->CalcTan(out, e.t);
  return true;
}

// Turns the edge parameter into a (u, v) pair on the surface itself, so unlike CalcEdgPnt and
// CalcEdgTan it needs no edge curves.
template <class T>
bool NSurf<T>::CalcEdgNorm(Vec3<T>& n, const IhEdgT<T>& e) const {
  if (!surf.Obj() || e.edg < 0 || e.edg > 3) return false;
  BRay<T> ray;
  if (!surf->CalcRayNorm(ray, surf->CalcEdgT_tU(e.edg, e.t), surf->CalcEdgT_tV(e.edg, e.t))) return false;
  n = ray.dir;
  return true;
}

// The direction is perpendicular to both the normal and the edge tangent, so it lies in the
// surface's tangent plane and points across the edge. The edge curves must exist for CalcEdgTan,
// and out changes only when every step succeeds.
template <class T>
bool NSurf<T>::CalcEdgPerpOut(BRay<T>& out, e_CwAcw, const IhEdgT<T>& e) const {
  Vec3<T> n;
  BRay<T> ray;
  if (!CalcEdgNorm(n, e) || !CalcEdgTan(ray, e)) return false;
  const Vec3<T> d = CrossRight(n, ray.dir).Unit();
  if (d.LenSq() == T(0)) return false;
  out.origin = ray.origin;
  out.dir = d;
  return true;
}

// Appends one NSurf per cell in row order and leaves the grid with empty handles. A cell without a
// surface still gives an NSurf, so positions match the grid: cell (1, 2) of a 2 by 4 grid lands 6
// places after the first one added.
template <class T>
void NSurf<T>::MoveNSurfGrid(Container<Surf<T>>& out, const Points<T>& pts,
                             ObjectGrid<SObject<NurbsSurface<T>>>& grid) {
  const int step = grid.nU * grid.nV;
  for (int i = 0; i < grid.nU; ++i) {
    for (int j = 0; j < grid.nV; ++j) {
      SObject<NurbsSurface<T>>& cell = grid.rows[i][j];
      NurbsSurface<T>* s = cell.Obj();
      // The grid never destroys its handles; making the cell a new empty
      // handle in place hands the surface over without deleting it.
      ::new (static_cast<void*>(&cell)) SObject<NurbsSurface<T>>();
      Surf<T>* n = new NSurf(pts, s);
      out.items = MoveItemToCont(out.items, out.count, out.capacity, n, step);
    }
  }
}

template <class T>
bool NSurf<T>::CalcNorm(Vec3<T>& n) const {
  return surf.Obj() && surf->CalcSurfNorm(n);
}

template <class T>
bool NSurf<T>::CalcCSys(CSys<T>& cs) const {
  if (!surf.Obj() || !surf->knotU.IsValid() || !surf->knotV.IsValid()) return false;
  return surf->CalcPntCSys(cs, surf->knotU.StartT(), surf->knotV.StartT());
}

template <class T>
bool NSurf<T>::IsNaN() const {
  if (!surf.Obj()) return false;
  const ObjectGrid<PntPw<T>>& g = surf->net;
  for (int i = 0; i < g.nU; ++i) {
    for (int j = 0; j < g.nV; ++j) {
      const Vec4<T>& p = g.rows[i][j].pw;
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(p.w)) return true;
    }
  }
  return false;
}

template <class T>
bool NSurf<T>::IsEdgAlloc(int) const {
  return surf.Obj() && surf->edgSegs.count > 0;
}

template <class T>
bool NSurf<T>::MergeEdg(const BaseSegment<T>& seg, int, int edg) {
  if (!surf.Obj() || edg < 0 || edg > 3) return false;
  surf->MergeEdg(edg, seg);
  return true;
}

template <class T>
bool NSurf<T>::FixSingular(bool& out) {
  out = surf.Obj() && surf->net.IsSingular();
  return out;
}

template <class T>
bool NSurf<T>::FixDegeneratedNorm(bool& out) {
  out = false;
  return false;
}

template <class T>
bool NSurf<T>::CalcCenter(Vec3<T>& out) const {
  if (!surf.Obj()) return false;
  surf->CalcMid(out);
  return true;
}

template <class T>
bool NSurf<T>::IsEdgOuterNotSing(int, int e) const {
  return surf.Obj() && surf->IsEdgOuterNotSing(e);
}

// Folds the edge number into 0 to 3, so -1 means 3 and 5 means 1. The second modulo is needed
// because C++ gives a negative remainder for a negative number.
template <class T>
bool NSurf<T>::IsEdgSingular(int, int e) const {
  return surf.Obj() && surf->net.nU > 0 && surf->net.nV > 0 && surf->IsPGridEdgSingularFnc(((e % 4) + 4) % 4);
}

template <class T>
bool NSurf<T>::IsLinear() const {
  return surf.Obj() && surf->DegU() == 1 && surf->DegV() == 1;
}

// The index is ignored: each one gives the same edge curves. The static container lets an empty
// handle return a reference that stays valid after the call.
template <class T>
const Container<BaseSegment<T>>& NSurf<T>::operator[](int) const {
  static const Container<BaseSegment<T>> none;
  return surf.Obj() ? surf->edgSegs : none;
}

// Returns the stored box; after control points move, RefreshBoxRecur has to run before this is
// current.
template <class T>
BBox<T> NSurf<T>::Box() const {
  return surf.Obj() ? surf->box : BBox<T>();
}

template <class T>
const BBubble<T>* NSurf<T>::Bubble(e_PAxis) const {
  return surf.Obj() ? &surf->bubble : nullptr;
}

// Lists the boundary points without repeating corners: each edge leaves out its last point, which
// the next edge starts with. Edges with 4, 3, 4 and 3 points give 3 + 2 + 3 + 2 = 10 indices.
// While the edge curves are not allocated, nothing is added.
template <class T>
void NSurf<T>::ExportPnt(DynamicArray<int>& out, int ih) const {
  if (!surf.Obj()) return;
  const Container<BaseSegment<T>>& segs = surf->edgSegs;
  for (int k = 0; k < 4 && k < segs.count; ++k) {
    const BaseSegment<T>* s = segs.items[k];
    EdgTopo e;
    e.elem = -1;
    e.ih = ih;
    e.edg = k;
    if (!s || surf->IsEdgNone(e)) continue;
    const int n = s->Count();
    if (n < 2) continue;
    for (int i = 0; i + 1 < n; ++i) out.Add(s->Pnt(i), 4 * n);
  }
}

template <class T>
void NSurf<T>::ExportCP(VectorArray<Vec3<T>, T>& out) const {
  if (!surf.Obj()) return;
  const ObjectGrid<PntPw<T>>& g = surf->net;
  const int step = g.nU * g.nV;
  for (int i = 0; i < g.nU; ++i)
    for (int j = 0; j < g.nV; ++j) out.Add(g.rows[i][j].CalcCp(), step);
}

// Evaluates the surface normal at each pair of parameters the two knot vectors list, and files it
// under the point of the control point listed with them, keyed from i, j and surfI. perPoint is
// indexed by point and must have its full length beforehand; its entries may be null and are
// created on first use.
template <class T>
void NSurf<T>::CalcIsoPntNorm(Container<Container<Pair<SIEP, BRay<T>>>>& perPoint, int surfI) const {
  if (!surf.Obj() || !surf->knotU.IsValid() || !surf->knotV.IsValid()) return;
  const NurbsSurface<T>& S = *surf;
  DynamicArray<IdxItem<T>> iu, iv;
  // The flag is true when the knots do not start with degree + 1 equal values: for degree 3, knots
  // 0 0 0 0 1 give false and 0 1 2 3 4 give true.
  S.knotU.LegacyIsoIdxT(iu, S.knotU.items[S.DegU()] != S.knotU.items[0], false);
  S.knotV.LegacyIsoIdxT(iv, S.knotV.items[S.DegV()] != S.knotV.items[0], false);
  for (int a = 0; a < iu.count; ++a) {
    for (int b = 0; b < iv.count; ++b) {
      const int i = iu.items[a].i, j = iv.items[b].i;
      if (i < 0 || i >= S.net.nU || j < 0 || j >= S.net.nV) continue;
      const int p = S.net.rows[i][j].pnt;
      // A control point whose point the container does not hold has no
      // list to go to.
      if (p < 0 || p >= perPoint.count) continue;
      BRay<T> ray;
      // Where the surface has no normal (a collapsed corner) the point has
      // no direction to give.
      if (!S.CalcRayNorm(ray, iu.items[a].t, iv.items[b].t)) continue;
      // Allocated after the last test that can skip the control point, so a skipped one leaves
      // nothing behind.
      auto* use = new Pair<SIEP, BRay<T>>();
      S.CalcPnt_SurfPntI(use->key, i, j, surfI);
      use->value = ray;
      if (!perPoint.items[p]) perPoint.items[p] = new Container<Pair<SIEP, BRay<T>>>();
      Container<Pair<SIEP, BRay<T>>>& list = *perPoint.items[p];
      list.items = MoveItemToCont(list.items, list.count, list.capacity, use, 4);
    }
  }
}

template <class T>
const BBubble<T>* NSurf<T>::BubbleDEFER(e_PAxis axis) {
  if (!surf.Obj()) return nullptr;
  surf->RefreshBubble(axis);
  return &surf->bubble;
}

template <class T>
const BBubble<T>* NSurf<T>::BubbleDEFER(int, int e, e_PAxis axis) {
  if (!surf.Obj() || e < 0 || e > 3) return nullptr;
  if (surf->edgSegs.count == 0) surf->AllocEdg();
  if (e >= surf->edgSegs.count || !surf->edgSegs.items[e]) return nullptr;
  BaseSegment<T>* s = surf->edgSegs.items[e];
  // A bubble that already has the axis is reused; otherwise it is set from the curve's stored box,
  // which is not recomputed here.
  if (s->bubble.axis != axis) s->bubble.SetBox(s->box, axis);
  return &s->bubble;
}

// ------------------------------------------------------------ point merging

template <class T>
bool NSurf<T>::MergeSurfPoints(T tol) {
  // The merge reads positions from the container, so it cannot run without one. It changes the net
  // alone; edge curves and box are not rebuilt here, nor in the overloads below.
  if (!surf.Obj() || !this->points) return false;
  return Merge<T>::GPwSelf(*this->points, surf->net, tol) > 0;
}

// The box test saves comparing each control point of one net with each of the other, 10000 pairs
// for two nets of 10 by 10. It uses the stored boxes, so both have to be current. This surface
// takes the points of a, which stays as it is.
template <class T>
bool NSurf<T>::MergeSurfPointsBB(const NurbsSurface<T>& a, T tol) {
  if (!surf.Obj() || !this->points || !surf->box.IsBoxOverlap(a.box, tol)) return false;
  return Merge<T>::GPwToGPw(*this->points, a.net, surf->net, tol) > 0;
}

template <class T>
bool NSurf<T>::MergeSurfPointsBB(const BaseSegment<T>& s, T tol) {
  if (!surf.Obj() || !this->points || !surf->box.IsBoxOverlap(s.box, tol)) return false;
  return Merge<T>::SegToGPw(*this->points, s, surf->net, tol) > 0;
}

template <class T>
bool NSurf<T>::MergeSurfPointsBB(const BBox<T>& box, const DynamicArray<int>& idx, T tol) {
  if (!surf.Obj() || !this->points || !surf->box.IsBoxOverlap(box, tol)) return false;
  return Merge<T>::DAiToGPw(*this->points, idx, surf->net, tol) > 0;
}

template <class T>
bool NSurf<T>::MergeSurfPointsBB(const Surf<T>& other, T tol) {
  if (!surf.Obj()) return false;
  if (other.IsNSurf()) {
    const auto& o = static_cast<const NSurf&>(other);
    return o.surf.Obj() && MergeSurfPointsBB(*o.surf, tol);
  }
  if (!other.IsFSurf()) return false;
  const auto& f = static_cast<const FSurf<T>&>(other);
  bool changed = false;
  for (int h = 0; h < f.loops.count; ++h) {
    if (!f.loops.items[h]) continue;
    const Container<BaseSegment<T>>& segs = f.loops.items[h]->segs;
    for (int k = 0; k < segs.count; ++k) {
      // The merge runs for each segment even after an earlier one changed something; testing
      // changed first would skip the rest.
      if (segs.items[k] && MergeSurfPointsBB(*segs.items[k], tol)) changed = true;
    }
  }
  return changed;
}

// ------------------------------------------------------------ picks

namespace {

// The net position a pick names: (cpU, cpV) of a grid pick, else point
// EdgPntI of edge EdgI of a surface-edge pick; false for none of the net.
template <class T>
bool PickNetPos(const GridSurface<T>& s, const ObjectGrid<PntPw<T>>& net, const GeomPick<T>& pick, int& u,
                int& v) {
  if (pick.IsGSurfPick()) {
    const auto& g = static_cast<const GSurPick<T>&>(pick);
    u = g.cpU;
    v = g.cpV;
  } else if (pick.IsSurfEdgI()) {
    const int e = pick.EdgI(), k = pick.EdgPntI();
    if (e < 0 || e > 3 || k < 0 || k >= EdgLength(static_cast<e_Edg4>(e), net.nU, net.nV)) return false;
    const GridUV uv = EdgUVIndex(static_cast<e_Edg4>(e), k, 0, net.nU, net.nV);
    u = uv.u;
    v = uv.v;
  } else {
    return false;
  }
  (void)s;
  return u >= 0 && u < net.nU && v >= 0 && v < net.nV;
}

}  // namespace

// A result of -1 means either that the pick names no control point or that the control point has
// no point.
template <class T>
int NSurf<T>::PickPnt(const GeomPick<T>& pick) const {
  int u = -1, v = -1;
  if (!surf.Obj() || !PickNetPos(*surf, surf->net, pick, u, v)) return -1;
  return surf->net.rows[u][v].pnt;
}

template <class T>
T NSurf<T>::PickPntWght(const GeomPick<T>& pick) const {
  int u = -1, v = -1;
  if (!surf.Obj() || !PickNetPos(*surf, surf->net, pick, u, v)) return T(-1);
  return surf->net.rows[u][v].pw.w;
}

// Sets the weight of the picked control point and of its wrapped repeats, then refreshes what
// depends on the net. Zero, negative and non-finite weights are refused, as is a pick outside the
// net, before anything changes.
template <class T>
bool NSurf<T>::ChangeWeight(const GeomPick<T>& pick, T w) {
  int u = -1, v = -1;
  if (!surf.Obj() || !std::isfinite(w) || w <= T(0) || !PickNetPos(*surf, surf->net, pick, u, v)) return false;
  ObjectGrid<PntPw<T>>& g = surf->net;
  // With a weight of zero the weighted coordinates hold no position that could be scaled to the
  // new weight.
  if (g.rows[u][v].pw.w == T(0)) return false;
  // The wrapped repeats of a closed net are the same control point.
  const int du = surf->closedU ? g.nU - surf->DegU() : g.nU;
  const int dv = surf->closedV ? g.nV - surf->DegV() : g.nV;
  if (du <= 0 || dv <= 0) return false;
  // In a closed direction the period is the count less the degree. With nU 7 and degree 3, du is
  // 4, so a pick at u = 5 starts at u0 = 1 and the loop changes rows 1 and 5.
  const int u0 = u % du, v0 = v % dv;
  for (int i = u0; i < g.nU; i += du) {
    for (int j = v0; j < g.nV; j += dv) g.rows[i][j].ChangeWeight(w);
  }
  if (surf->edgSegs.count > 0) {
    surf->edgSegs.Reset();
    surf->AllocEdg();
  }
  surf->RefreshBox();
  return true;
}

// Evaluates the surface at the pick's parameters, not at a control point. A grid pick without both
// u and v falls through to the edge case, and a pick with no parameters fails with p untouched.
template <class T>
bool NSurf<T>::CalcPnt(Vec3<T>& p, const GeomPick<T>& pick) const {
  if (!surf.Obj()) return false;
  constexpr T unset = GeomPick<T>::kUnsetT;
  if (pick.IsGSurfPick()) {
    const auto& g = static_cast<const GSurPick<T>&>(pick);
    if (g.u != unset && g.v != unset) {
      surf->CalcPnt(p, g.u, g.v);
      return true;
    }
  }
  if (pick.IsSurfEdgI() && pick.EdgT() != unset) {
    const int e = pick.EdgI();
    if (e < 0 || e > 3) return false;
    T u, v;
    surf->CalcEdgTtUV(u, v, e, pick.EdgT());
    surf->CalcPnt(p, u, v);
    return true;
  }
  return false;
}

template <class T>
bool NSurf<T>::CalcPntNorm(BRay<T>& ray, const GeomPick<T>& pick) const {
  if (!surf.Obj()) return false;
  constexpr T unset = GeomPick<T>::kUnsetT;
  if (pick.IsGSurfPick()) {
    const auto& g = static_cast<const GSurPick<T>&>(pick);
    if (g.u != unset && g.v != unset) return surf->CalcRayNorm(ray, g.u, g.v);
  }
  if (pick.IsSurfEdgI() && pick.EdgT() != unset) {
    const int e = pick.EdgI();
    if (e < 0 || e > 3) return false;
    T u, v;
    surf->CalcEdgTtUV(u, v, e, pick.EdgT());
    return surf->CalcRayNorm(ray, u, v);
  }
  return false;
}

// ------------------------------------------------------- shape and equality

template <class T>
bool NSurf<T>::IsFlat(T tol) const {
  // Tests the control points against the plane of the frame at the start corner. With positive
  // weights the surface lies in the convex hull of its control points, so it cannot leave the
  // plane further than they do.
  CSys<T> cs;
  if (!surf.Obj() || !CalcCSys(cs)) return false;
  const Vec3<T> n = cs.K;
  const T nn = n.Dot(n);
  // A frame without a normal would call every surface flat.
  if (nn == T(0)) return false;
  const ObjectGrid<PntPw<T>>& g = surf->net;
  const Points<T>* pts = this->points;
  for (int i = 0; i < g.nU; ++i) {
    for (int j = 0; j < g.nV; ++j) {
      const PntPw<T>& c = g.rows[i][j];
      const Vec3<T> p = pts && c.pnt >= 0 && c.pnt < pts->pnt.count ? pts->pnt.items[c.pnt].pos : c.CalcCp();
      const T d = std::fabs(n.Dot(p - cs.origin)) / nn;
      // Written as a negation so that a NaN distance counts as not flat.
      if (!(d <= tol)) return false;
    }
  }
  return true;
}

// Compares point indices only, so weights, knots and degrees may differ. The nets may start at
// different corners but have to run round in the same sense: with four distinct corner points, a
// mirrored net fails at the corner test.
template <class T>
bool NSurf<T>::IsEqual(const Surf<T>& other) const {
  if (!other.IsNSurf() || !surf.Obj()) return false;
  const auto& o = static_cast<const NSurf&>(other);
  if (!o.surf.Obj()) return false;
  const ObjectGrid<PntPw<T>>& a = surf->net;
  const ObjectGrid<PntPw<T>>& b = o.surf->net;
  if (a.nU == 0 || a.nV == 0 || b.nU == 0 || b.nV == 0) return false;
  const int p0 = a.Corn(e_Corn4Start)->pnt;
  int c = -1;
  for (int k = 0; k < 4 && c < 0; ++k)
    if (b.Corn(static_cast<e_Corn4>(k))->pnt == p0) c = k;
  if (c < 0) return false;
  for (int k = 1; k < 4; ++k) {
    if (a.Corn(static_cast<e_Corn4>(k))->pnt != b.Corn(static_cast<e_Corn4>((c + k) % 4))->pnt) return false;
  }
  // The reading that starts at grid corner 1 is local corner 3 of the
  // corner-indexed reading, and the other way round.
  const e_Corn4 r = static_cast<e_Corn4>(c == 1 ? 3 : c == 3 ? 1 : c);
  // A start at corner 1 or 3 is a quarter turn, which swaps the directions: a 4 by 3 net can then
  // equal only a 3 by 4 one.
  const bool turned = c == 1 || c == 3;
  if ((turned ? b.nV : b.nU) != a.nU || (turned ? b.nU : b.nV) != a.nV) return false;
  for (int i = 0; i < a.nU; ++i) {
    for (int j = 0; j < a.nV; ++j) {
      if (a.rows[i][j].pnt != b.ExGridIndexed(r, i, j)->pnt) return false;
    }
  }
  return true;
}

// Pairs edge 0 with 2 and edge 1 with 3. out is filled before the last two tests, so it holds the
// opposite pick even when the result is false because the direction is closed, where both edges
// are the same line, or the opposite edge is collapsed.
template <class T>
bool NSurf<T>::CalculateOppositeEdgPick(ESurPick<T>& out, const ESurPick<T>& in) const {
  if (!surf.Obj() || !in.IsEdgT() || in.edg < 0 || in.edg > 3) return false;
  const int e = in.edg, o = (e + 2) % 4;
  out.item = in.item;
  out.ih = 0;
  out.edg = o;
  out.edgPnt = -1;
  out.edgT = surf->CalcOpposEdgT(e, in.edgT);
  if (e % 2 == 0 ? surf->closedV : surf->closedU) return false;
  return !surf->IsPGridEdgSingularFnc(o);
}

template <class T>
void NSurf<T>::Log(const char* name, int i) const {
  if (surf.Obj()) surf->Log(name, i);
}

// -------------------------------------------------------------- refine edge

template <class T>
int NSurf<T>::RefineEdge(Points<T>& pts, const BaseSegment<T>& seg, const IhPntI& at) {
  // Makes one edge line of the net equal to seg, raising the degree and inserting knots along the
  // edge as needed. at.corner is used as the edge number. Returns the number of the edge across,
  // or -1 when the segment does not fit.
  if (!surf.Obj()) return -1;
  const int e = at.corner;
  if (e < 0 || e > 3) return -1;
  NurbsSurface<T>& S = *surf;
  const ObjectGrid<PntPw<T>>& g = S.net;
  const bool column = e == 0 || e == 2;  // a line along U
  const int line = e == 0 ? 0 : e == 1 ? g.nU - 1 : e == 2 ? g.nV - 1 : 0;
  const int n = column ? (S.closedU ? g.nU - S.DegU() : g.nU) : (S.closedV ? g.nV - S.DegV() : g.nV);
  if (n < 2 || line < 0) return -1;
  const int first = column ? g.rows[0][line].pnt : g.rows[line][0].pnt;
  const int last = column ? g.rows[n - 1][line].pnt : g.rows[line][n - 1].pnt;
  // seg is const and may have to be reversed, so the work is done on a copy, which every return
  // frees.
  std::unique_ptr<NurbsSegment<T>> s(NurbsSegment<T>::CloneNSeg(seg));
  if (!s || s->TpCount() < 2) return -1;
  const int sa = s->Pnt(0), sb = s->Pnt(s->TpCount() - 1);
  if (sa == first && sb == last) {
  } else if (sa == last && sb == first) {
    s->Reverse();
  } else {
    return -1;
  }
  BKnot<T>& k = column ? S.knotU : S.knotV;
  const bool closed = column ? S.closedU : S.closedV;
  // Up to here a failure leaves the surface untouched; from this line on it changes. Both knot
  // vectors need the same range before their knots can be compared.
  k.ScaleParamRange(s->knot.StartT(), s->knot.EndT(), closed);
  if (s->knot.degree > k.degree && !(column ? S.DegreeElevateU(s->knot.degree) : S.DegreeElevateV(s->knot.degree)))
    return -1;
  BKnot<T>& k2 = column ? S.knotU : S.knotV;
  // Knots that differ by rounding alone would otherwise be inserted beside the old ones, and the
  // control point counts would no longer agree.
  k2.RoundNumErr(s->knot, T(1e-10));
  KnotInsert<T> ins;
  if (ins.AddKnotLegacy(k2, s->knot) > 0 && !(column ? S.InsertKnotU(ins) : S.InsertKnotV(ins))) return -1;
  // A segment of another knot structure cannot become a net line.
  if ((column ? S.net.nU : S.net.nV) != s->cp.count) return -1;
  // Degree and knots changed along the edge only, so the count across it is the same as when line
  // was computed.
  if (column)
    S.net.SetMaster(s->cp, line == 0 ? 0 : S.net.nV - 1);
  else
    S.net.SetSlave(s->cp, line == 0 ? 0 : S.net.nU - 1);
  S.RefreshNoPnt(pts);
  if (S.edgSegs.count > 0) {
    S.edgSegs.Reset();
    S.AllocEdg();
  }
  S.RefreshBox();
  return (e + 2) % 4;
}

// ---------------------------------------------------------- split at picks

template <class T>
void NSurf<T>::IncludePicks(Points<T>& pts, Container<NurbsSurface<T>>& out,
                            const Container<ItemObj<int, ItemObj<int, ESurPick<T>>>>& picks, T tol) const {
  // Cuts the surface at the picked edge parameters and appends the pieces to out. In each entry
  // the outer key is the edge, the inner key the point that belongs at the cut, and the inner
  // object the pick. Points are matched to the collected cuts first; then the pieces are made,
  // given their corner points, joined and handed over.
  if (!surf.Obj()) return;
  CutSurface<T> cuts(surf.Obj());
  // Each usable pick: its edge, its parameter in the increasing sense of
  // its direction, and its point.
  struct Use {
    int edge;
    T t;
    int pnt;
  };
  std::vector<Use> uses;
  for (int i = 0; i < picks.count; ++i) {
    const auto* it = picks.items[i];
    if (!it || !it->obj.obj.IsEdgT()) continue;
    const int e = it->key;
    if (e < 0 || e > 3) continue;
    const BKnot<T>& k = e % 2 == 0 ? surf->knotU : surf->knotV;
    const T lo = k.StartT(), hi = k.EndT(), t = it->obj.obj.EdgT();
    // Picks at an end of the range are skipped, as there is nothing to divide there. The negated
    // form also skips a NaN parameter.
    if (!(t >= lo + T(1e-10) && t <= hi - T(1e-10))) continue;
    // Edges 2 and 3 run against the increasing parameter. On a range of 0 to 1 a pick at 0.25 on
    // edge 2 is kept as 0.75, while the cut itself gets the unturned 0.25 together with the edge
    // number.
    uses.push_back({e, e < 2 ? t : lo + hi - t, it->obj.key});
    cuts.MoveEdgSegUCutUnique(new UniCut<T>(t, nullptr), e, tol);
  }
  // The stored cuts of each direction in increasing order; every pick's
  // point goes to the slot of the cut nearest to it on its edge, so that a
  // pick merged into another's cut (the opposite edge's, or a near one)
  // still gives its point to that cut's corner.
  std::vector<T> ts[2];
  for (int d = 0; d < 2; ++d) {
    for (int i = 0; i < cuts.edgeCuts[d].count; ++i)
      if (cuts.edgeCuts[d].items[i]) ts[d].push_back(cuts.edgeCuts[d].items[i]->t);
    std::sort(ts[d].begin(), ts[d].end());
  }
  std::vector<int> lists[4];
  // Edges 0 and 2 share the U cuts, edges 1 and 3 the V cuts; -1 marks a cut without a picked
  // point on that edge.
  for (int e = 0; e < 4; ++e) lists[e].assign(ts[e % 2].size(), -1);
  for (const Use& u : uses) {
    const std::vector<T>& d = ts[u.edge % 2];
    int best = -1;
    for (int i = 0; i < static_cast<int>(d.size()); ++i)
      if (best < 0 || std::fabs(d[i] - u.t) < std::fabs(d[best] - u.t)) best = i;
    // The first pick to reach a slot keeps it. With cuts at 0.3 and 0.7, a pick at 0.69 goes to
    // slot 1.
    if (best >= 0 && lists[u.edge][best] < 0) lists[u.edge][best] = u.pnt;
  }
  ObjectGrid<SObject<NurbsSurface<T>>> grid;
  cuts.Divide(pts, grid);
  const int R = grid.nU, C = grid.nV;
  if (R == 0 || C == 0) return;
  auto piece = [&](int r, int c) { return grid.rows[r][c].Obj(); };
  // Puts a control point on point p and keeps its weight, like PntIToPw of Merge but without a
  // distance test, so the corner moves to the point however far away it is.
  auto setPnt = [&](NurbsSurface<T>* s, int i, int j, int p) {
    if (!s || p < 0 || p >= pts.pnt.count) return;
    PntPw<T>& cp = s->net.rows[i][j];
    cp.pnt = p;
    const Vec3<T>& q = pts.pnt.items[p].pos;
    cp.pw = Vec4<T>(q.x * cp.pw.w, q.y * cp.pw.w, q.z * cp.pw.w, cp.pw.w);
  };
  // U cut r - 1 meets edge 0 at corner (0, 0) of piece (r, 0), and edge 2 at the far V end of
  // piece (r, C - 1). The V cuts below work the same way with edges 3 and 1.
  for (int r = 1; r < R; ++r) {
    if (r - 1 < static_cast<int>(lists[0].size())) setPnt(piece(r, 0), 0, 0, lists[0][r - 1]);
    if (r - 1 < static_cast<int>(lists[2].size()) && piece(r, C - 1))
      setPnt(piece(r, C - 1), 0, piece(r, C - 1)->net.nV - 1, lists[2][r - 1]);
  }
  for (int c = 1; c < C; ++c) {
    if (c - 1 < static_cast<int>(lists[3].size())) setPnt(piece(0, c), 0, 0, lists[3][c - 1]);
    if (c - 1 < static_cast<int>(lists[1].size()) && piece(R - 1, c))
      setPnt(piece(R - 1, c), piece(R - 1, c)->net.nU - 1, 0, lists[1][c - 1]);
  }
  // At each cut only the piece on the higher side has been given the picked point, so the joins
  // with the lower neighbour come after that. They also come before the handover, while piece()
  // still finds the surfaces.
  for (int r = 0; r < R; ++r)
    for (int c = 0; c + 1 < C; ++c)
      if (piece(r, c) && piece(r, c + 1))
        NurbsSurface<T>::ConnectSurfToSurfLegacy(pts, *piece(r, c + 1), 0, *piece(r, c), 2, true);
  for (int c = 0; c < C; ++c)
    for (int r = 0; r + 1 < R; ++r)
      if (piece(r, c) && piece(r + 1, c))
        NurbsSurface<T>::ConnectSurfToSurfLegacy(pts, *piece(r + 1, c), 3, *piece(r, c), 1, true);
  // out may already hold surfaces; only the pieces added from here on are refreshed at the end.
  const int first = out.count;
  for (int r = 0; r < R; ++r) {
    for (int c = 0; c < C; ++c) {
      NurbsSurface<T>* s = piece(r, c);
      if (!s) continue;
      // The grid never destroys its handles: an empty handle in place hands
      // the piece over.
      ::new (static_cast<void*>(&grid.rows[r][c])) SObject<NurbsSurface<T>>();
      out.items = MoveItemToCont(out.items, out.count, out.capacity, s, R * C);
    }
  }
  for (int i = first; i < out.count; ++i) out.items[i]->RefreshNoPnt(pts);
}

template class NSurf<double>;
template class NSurf<float>;
