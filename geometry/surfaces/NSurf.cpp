#include "geometry/surfaces/NSurf.h"

#include <cmath>
#include <new>
#include <numbers>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/Merge.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/Remap.h"

template <class T>
NSurf<T>::NSurf(const Points<T>& pts) : Surf<T>(pts) {}

template <class T>
NSurf<T>::NSurf(const Points<T>& pts, NurbsSurface<T>* s) : Surf<T>(pts) {
  surf = s;
}

template <class T>
NSurf<T>::~NSurf() = default;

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

template <class T>
void NSurf<T>::AlignSurf(const Vec3<T>& dir) {
  Vec3<T> n;
  if (!CalcNorm(n)) return;
  if (n.Angle(dir) > std::numbers::pi_v<T> / 2) FlipSurf();
}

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

template <class T>
bool NSurf<T>::CalcEdgNorm(Vec3<T>& n, const IhEdgT<T>& e) const {
  if (!surf.Obj() || e.edg < 0 || e.edg > 3) return false;
  BRay<T> ray;
  if (!surf->CalcRayNorm(ray, surf->CalcEdgT_tU(e.edg, e.t), surf->CalcEdgT_tV(e.edg, e.t))) return false;
  n = ray.dir;
  return true;
}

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
void NSurf<T>::Move(const Vec3<T>& v) {
  if (!surf.Obj()) return;
  ObjectGrid<PntPw<T>>& g = surf->net;
  for (int i = 0; i < g.nU; ++i) {
    for (int j = 0; j < g.nV; ++j) g.rows[i][j].MoveCp(v);
  }
  surf->RefreshBox();
}

template <class T>
bool NSurf<T>::CalcNorm(Vec3<T>& n) const {
  return surf.Obj() && surf->CalcSurfNorm(n);
}

template <class T>
bool NSurf<T>::CalcCSys(CSys<T>& cs) const {
  if (!surf.Obj() || !surf->knotU.IsValid() || !surf->knotV.IsValid()) return false;
  const T u = (surf->knotU.StartT() + surf->knotU.EndT()) * T(0.5);
  const T v = (surf->knotV.StartT() + surf->knotV.EndT()) * T(0.5);
  return surf->CalcPntCSys(cs, u, v);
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
void NSurf<T>::MergeEdg(const BaseSegment<T>& seg, int, int edg) {
  if (surf.Obj()) surf->MergeEdg(edg, seg);
}

template <class T>
bool NSurf<T>::FixSingular(bool& out) const {
  out = surf.Obj() && surf->net.IsSingular();
  return out;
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

template <class T>
bool NSurf<T>::IsLinear() const {
  return surf.Obj() && surf->DegU() == 1 && surf->DegV() == 1;
}

template <class T>
const Container<BaseSegment<T>>& NSurf<T>::operator[](int) const {
  static const Container<BaseSegment<T>> none;
  return surf.Obj() ? surf->edgSegs : none;
}

template <class T>
BBox<T> NSurf<T>::Box() const {
  return surf.Obj() ? surf->box : BBox<T>();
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
  if (s->bubble.axis != axis) s->bubble.SetBox(s->box, axis);
  return &s->bubble;
}

// ------------------------------------------------------------ point merging

template <class T>
bool NSurf<T>::MergeSurfPoints(T tol) {
  if (!surf.Obj() || !this->points) return false;
  return Merge<T>::GPwSelf(*this->points, surf->net, tol) > 0;
}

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
      if (segs.items[k] && MergeSurfPointsBB(*segs.items[k], tol)) changed = true;
    }
  }
  return changed;
}

template class NSurf<double>;
template class NSurf<float>;
