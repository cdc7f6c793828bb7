/*
 * Models a planar surface bounded by closed chains of segments: loop 0 is the outline, which also
 * supplies the surface normal, and further loops are holes. Methods that address one edge or point
 * go through Seg, which finds the segment for a loop and edge index and gives null when there is
 * none, and then hand the work to that segment. Methods that concern the whole surface run over
 * the loops and let each curve do its share. The orientation member says which way round the loops
 * run, and edges asked for or supplied in the opposite direction are reversed against it. Picking,
 * knot drawing and the 2d buffer need a normal and do nothing without one.
 */
#include "geometry/surfaces/FlatSurface.h"

#include <cmath>
#include <cstdint>

#include "foundation/math/CSys.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/BaseViewport.h"
#include "geometry/EventPick.h"
#include "geometry/cuts/CutCurve.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Points.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/IslandFrame.h"
#include "geometry/surfaces/Remap.h"

namespace {

using island_detail::Frame2d;
using island_detail::Wrap;

// Stands in for a reference when a record names nothing: no point, no UV.
template <class T>
PntP<T>& NoRef() {
  // One instance per thread serves every miss and is cleared on each call. Whatever a caller
  // writes through the reference is therefore gone by the next miss, and a reference kept from an
  // earlier miss is reset with it.
  thread_local PntP<T> none;
  none = PntP<T>();
  return none;
}

}  // namespace

template <class T>
FlatSurface<T>::FlatSurface(const Points<T>& pts, st_GCorePolygon* hostPol) : Surface<T>(pts, hostPol) {}

// Takes the outer curve itself, not a clone, so the caller hands it over. A null curve gives a
// surface without loops.
template <class T>
FlatSurface<T>::FlatSurface(const Points<T>& pts, BaseCurve<T>* outer, const e_CwAcw& orient)
    : Surface<T>(pts), orientation(orient) {
  if (outer) loops.items = MoveItemToCont(loops.items, loops.count, loops.capacity, outer, 1);
  RefreshBox();
}

// Builds a NURBS curve over pts for each loop of the linear surface, in the same loop order, so
// loop indices mean the same in both surfaces.
template <class T>
FlatSurface<T>::FlatSurface(const Points<T>& pts, const LinearSurface<T>& s)
    : Surface<T>(pts, s.pol), orientation(s.Orient()) {
  for (int h = 0; h < s.IhCount(); ++h) {
    BaseCurve<T>* c = s.template CalcIhCur<NurbsCurve<T>>(pts, h);
    loops.items = MoveItemToCont(loops.items, loops.count, loops.capacity, c, s.IhCount());
  }
  RefreshBox();
}

template <class T>
FlatSurface<T>::~FlatSurface() = default;

// The index goes through Wrap, so an index outside the list still names a loop as long as there is
// one. Callers that must reject such an index have to check the range themselves, as EditEdg and
// ReplaceEdg do.
template <class T>
const BaseCurve<T>* FlatSurface<T>::Loop(int ih) const {
  return loops.count > 0 ? loops.items[Wrap(ih, loops.count)] : nullptr;
}

// The common lookup behind nearly all edge and point queries. Both indices are wrapped, and null
// comes back only for a surface without loops, a missing loop, a loop without segments or an empty
// slot, so callers test for null and not for range.
template <class T>
const BaseSegment<T>* FlatSurface<T>::Seg(int ih, int e) const {
  const BaseCurve<T>* c = Loop(ih);
  if (!c || c->SegCount() == 0) return nullptr;
  return c->Seg().items[Wrap(e, c->SegCount())];
}

template <class T>
BaseSegment<T>* FlatSurface<T>::SegM(int ih, int e) {
  // Casting const away is sound here because SegM itself can only be called on a surface that is
  // not const.
  return const_cast<BaseSegment<T>*>(Seg(ih, e));
}

template <class T>
Element<T>* FlatSurface<T>::Clone(const Points<T>& pts) const {
  FlatSurface* f = new FlatSurface(pts);
  f->Copy(*this);
  return f;
}

// The common element data is taken over from any source, but loops and orientation only from one
// of the same type. The type test must come before the cast in the last line.
template <class T>
void FlatSurface<T>::Copy(const Element<T>& src) {
  this->CopyElem(src);
  if (src.Type() != this->Type()) return;
  CopyFSur(static_cast<const FlatSurface&>(src));
}

// Clones are bound to this surface's own points, not to those of the source. They are appended to
// the loops already held, so the target is expected to be empty, as it is in Clone.
template <class T>
void FlatSurface<T>::CopyFSur(const FlatSurface& src) {
  orientation = src.orientation;
  for (int h = 0; h < src.loops.count; ++h) {
    if (!src.loops.items[h]) continue;
    Element<T>* c = src.loops.items[h]->Clone(*this->points);
    loops.items = MoveItemToCont(loops.items, loops.count, loops.capacity, static_cast<BaseCurve<T>*>(c),
                                 src.loops.count);
  }
}

template <class T>
void FlatSurface<T>::RefreshOverlapP() {
  for (int h_ = 0; h_ < loops.count; ++h_) if (BaseCurve<T>* c = loops.items[h_]) c->RefreshOverlapP();
}

// Unites the boxes of the loops that have one. The result is marked as set even when no loop
// contributed, so isSet does not tell whether the surface has loops.
template <class T>
void FlatSurface<T>::RefreshBox() {
  this->box = BBox<T>();
  for (int h_ = 0; h_ < loops.count; ++h_) if (BaseCurve<T>* c = loops.items[h_])
    if (c->box.isSet) this->AddBox(c->box);
  this->box.isSet = true;
  this->bubble.axis = -1;
}

template <class T>
void FlatSurface<T>::RemapPntLegacy(Remap<T>& remap) {
  for (int h_ = 0; h_ < loops.count; ++h_) if (BaseCurve<T>* c = loops.items[h_]) c->RemapPntLegacy(remap);
}

template <class T>
bool FlatSurface<T>::EditEdg(const RemEdgTopo& rem) {
  if (rem.ih < 0 || rem.ih >= loops.count) return false;
  RemEdgTopo r = rem;
  // A curve knows only itself and counts as loop 0. An edit of loop 2, edge 3 thus reaches the
  // third curve as loop 0, edge 3.
  r.ih = 0;
  return loops.items[rem.ih]->EditEdg(r);
}

template <class T>
void FlatSurface<T>::ShrinkEdg() {
  for (int h_ = 0; h_ < loops.count; ++h_) if (BaseCurve<T>* c = loops.items[h_]) c->ShrinkEdg();
}

template <class T>
void FlatSurface<T>::NormalizeKnot() {
  for (int h_ = 0; h_ < loops.count; ++h_) if (BaseCurve<T>* c = loops.items[h_]) c->NormalizeKnot();
}

template <class T>
void FlatSurface<T>::NormalizeKnot(const EdgTopo& e) {
  if (BaseSegment<T>* s = SegM(e.ih, e.edg)) s->NormalizeKnot();
}

// Folds a point index that runs past the segment's TpCount back onto the point it repeats. With a
// TpCount of 5, index 6 becomes 1 and index 3 stays. Loop and edge are passed on as given.
template <class T>
void FlatSurface<T>::CalcOverlapPT(PntTopo& out, const PntTopo& in) const {
  out = in;
  const BaseSegment<T>* s = Seg(in.ih, in.edg);
  if (s && s->TpCount() > 0) out.pnt = in.pnt % s->TpCount();
}

// Segment by segment, loop by loop; count(s) gives the points a segment
// offers, last tells whether it ends its loop.
#define FLAT_STEP(CNT)                                           \
  const BaseCurve<T>* c = Loop(pt.ih);                             \
  const int nSeg = c ? c->SegCount() : 0;                          \
  const BaseSegment<T>* s = Seg(pt.ih, pt.edg);                    \
  const bool last = pt.edg + 1 >= nSeg;                            \
  (void)last;                                                      \
  if (s && pt.pnt + 1 < (CNT)) {                                   \
    ++pt.pnt;                                                      \
    return true;                                                   \
  }                                                                \
  pt.pnt = 0;                                                      \
  if (++pt.edg < nSeg) return true;                                \
  pt.edg = 0;                                                      \
  if (++pt.ih < loops.count) return true;                          \
  pt.ih = 0;                                                       \
  return false;

// Advances point first, then edge, then loop, and returns false once it has wrapped to the very
// first position, which suits a do-while started at zero. On one loop of four two-point lines it
// visits eight positions, edge 0 points 0 and 1 up to edge 3 point 1. An empty loop is still
// stopped at once, so the caller must cope with a null segment there.
template <class T>
bool FlatSurface<T>::IterElemP(PntTopo& pt) const {
  FLAT_STEP(s->Count())
}

template <class T>
bool FlatSurface<T>::IterElemTpEdgPnt(PntTopo& pt) const {
  FLAT_STEP(s->TpCount())
}

// The count depends on whether the segment ends its loop, so the step macro works out that flag
// before it evaluates the count.
template <class T>
bool FlatSurface<T>::IterElemLpEdgPnt(PntTopo& pt) const {
  FLAT_STEP(s->LoopCount(last))
}

#undef FLAT_STEP

// Stays within one edge: after the last point it goes back to point 0 and returns false, leaving
// edge and loop alone.
template <class T>
bool FlatSurface<T>::IterEdgPnt(PntTopo& pt) const {
  const BaseSegment<T>* s = Seg(pt.ih, pt.edg);
  if (s && pt.pnt + 1 < s->Count()) {
    ++pt.pnt;
    return true;
  }
  pt.pnt = 0;
  return false;
}

template <class T>
bool FlatSurface<T>::IterTpEdgPnt(PntTopo& pt) const {
  const BaseSegment<T>* s = Seg(pt.ih, pt.edg);
  if (s && pt.pnt + 1 < s->TpCount()) {
    ++pt.pnt;
    return true;
  }
  pt.pnt = 0;
  return false;
}

// Runs backwards within one edge. With four points, index 2 goes to 1 and 0 with true, then to 3
// with false, ready for another round.
template <class T>
bool FlatSurface<T>::IterEdgPntRev(PntTopo& pt) const {
  if (pt.pnt > 0) {
    --pt.pnt;
    return true;
  }
  const BaseSegment<T>* s = Seg(pt.ih, pt.edg);
  pt.pnt = s && s->Count() > 0 ? s->Count() - 1 : 0;
  return false;
}

template <class T>
bool FlatSurface<T>::IterTpEdgPntRev(PntTopo& pt) const {
  if (pt.pnt > 0) {
    --pt.pnt;
    return true;
  }
  const BaseSegment<T>* s = Seg(pt.ih, pt.edg);
  pt.pnt = s && s->TpCount() > 0 ? s->TpCount() - 1 : 0;
  return false;
}

template <class T>
bool FlatSurface<T>::IterElemEdgPntRev(PntTopo& pt) const {
  if (pt.pnt > 0) {
    --pt.pnt;
    return true;
  }
  // The edge has to change before the point is set, because the new index is the last point of the
  // edge just entered, whose count may differ from that of the edge left behind.
  const bool more = this->StepEdgRev(pt.ih, pt.edg);
  const BaseSegment<T>* s = Seg(pt.ih, pt.edg);
  pt.pnt = s && s->Count() > 0 ? s->Count() - 1 : 0;
  return more;
}

template <class T>
bool FlatSurface<T>::IterElemEdgFwd(EdgTopo& e) const {
  return this->StepEdgFwd(e.ih, e.edg);
}

template <class T>
bool FlatSurface<T>::IterElemEdgRev(EdgTopo& e) const {
  return this->StepEdgRev(e.ih, e.edg);
}

template <class T>
bool FlatSurface<T>::IterIhEdgFwd(EdgTopo& e) const {
  return this->StepIhEdgFwd(e.ih, e.edg);
}

template <class T>
bool FlatSurface<T>::IterIhEdgRev(EdgTopo& e) const {
  return this->StepIhEdgRev(e.ih, e.edg);
}

template <class T>
int FlatSurface<T>::CalcPRefCount() const {
  int n = 0;
  for (int h_ = 0; h_ < loops.count; ++h_) if (const BaseCurve<T>* c = loops.items[h_]) n += c->CalcPRefCount();
  return n;
}

// Leaves out untouched when the loop has no segments. The edge is wrapped here and the loop set to
// 0 because the curve addresses its own segments only.
template <class T>
void FlatSurface<T>::CalcIsoPnt(Vec3<T>& out, const PntTopo& pt) const {
  const BaseCurve<T>* c = Loop(pt.ih);
  if (!c || c->SegCount() == 0) return;
  PntTopo q = pt;
  q.ih = 0;
  q.edg = Wrap(pt.edg, c->SegCount());
  c->CalcIsoPnt(out, q);
}

template <class T>
BaseSegment<T>* FlatSurface<T>::CalcEdgSeg(const EdgTopo& e) const {
  const BaseSegment<T>* s = Seg(e.ih, e.edg);
  return s ? s->Clone() : nullptr;
}

// Returns a clone that the caller owns, running in the direction asked for. On an anticlockwise
// surface a clockwise request is reversed, while a request without a direction keeps the segment
// as stored.
template <class T>
BaseSegment<T>* FlatSurface<T>::CalcSEdgSeg(const SurfEdgTopo& se) const {
  const BaseSegment<T>* s = Seg(se.ih, se.edg);
  if (!s) return nullptr;
  BaseSegment<T>* c = s->Clone();
  if (se.dir != CwAcw_None && se.dir != orientation) c->Reverse();
  return c;
}

template <class T>
BaseSegment<T>* FlatSurface<T>::CalcEdgSeg(const GeomPick<T>& pick) const {
  const int ih = pick.Ih();
  const int e = pick.EdgI();
  // Checked strictly instead of wrapped: picks of the whole surface carry -1 for loop and edge,
  // and wrapping would turn them into a pick of some real edge.
  if (ih < 0 || ih >= loops.count || e < 0 || e >= EdgCount(ih)) return nullptr;
  return Seg(ih, e)->Clone();
}

template <class T>
T FlatSurface<T>::CalcEdgIsoT(const PntTopo& pt) const {
  const BaseSegment<T>* s = Seg(pt.ih, pt.edg);
  return s ? s->CalcIsoT(pt.pnt) : T(0);
}

// Without a segment the range is 0 to 1, so the caller still gets an interval that is not empty.
template <class T>
Range<T> FlatSurface<T>::CalcEdgRangeT(const EdgTopo& e) const {
  const BaseSegment<T>* s = Seg(e.ih, e.edg);
  return s ? Range<T>(s->StartT(), s->EndT()) : Range<T>(T(0), T(1));
}

template <class T>
void FlatSurface<T>::CalcEdgTan(BRay<T>& out, const SurfEdgTopo& e, T t) const {
  const BaseSegment<T>* s = Seg(e.ih, e.edg);
  if (!s) return;
  if (e.dir == orientation) {
    s->CalcTan(out, t);
    return;
  }
  // Against the surface's direction the parameter is mirrored within the segment's range and the
  // tangent negated. On a range of 0 to 2, t = 0.5 is evaluated at 1.5, the place a reversed copy
  // would have there.
  s->CalcTan(out, s->EndT() - (t - s->StartT()));
  out.dir = out.dir * T(-1);
}

template <class T>
void FlatSurface<T>::CalcEdgTan(BRay<T>& out, const EdgTopo& e, e_TanPos pos) const {
  if (const BaseSegment<T>* s = Seg(e.ih, e.edg)) s->CalcTan(out, pos);
}

template <class T>
bool FlatSurface<T>::CalcEdgIsoTan(BRay<T>& out, const PntTopo& pt) const {
  const BaseSegment<T>* s = Seg(pt.ih, pt.edg);
  if (!s) return false;
  s->CalcTan(out, s->CalcIsoT(pt.pnt));
  return true;
}

// Tries control points, then edges, then the interior, each if its mask bit is set and only while
// nothing has been found, so a corner wins over the edges it lies on and an edge over the face.
// Picks are appended to out, and the result tells whether this call added one.
template <class T>
bool FlatSurface<T>::CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int elem,
                              T thresh) const {
  Vec3<T> n;
  if (!CalcSurfNorm(n)) return false;
  const e_PAxis axis = ev.PAxis();
  const Vec3<T> at = ev.EventVpt();
  const T r2 = thresh * thresh;
  const int step = CalcPRefCount() > 0 ? CalcPRefCount() : 1;
  // Counted apart from out.count, since out may already hold picks of other elements, which must
  // not suppress the later stages here.
  int added = 0;
  const auto add = [&](ESurPick<T>* pick, const Vec3<T>& point, const Vec3<T>& v) {
    EventPick<T>* ep = ev.CalcGeomEventPick(pick, mask, point, v, n);
    out.items = MoveItemToCont(out.items, out.count, out.capacity, ep, step);
    ++added;
  };
  if ((mask & 0x800) && loops.count > 0) {
    PntTopo pt{elem, 0, 0, 0, 0, 0, -1};
    do {
      const BaseSegment<T>* s = Seg(pt.ih, pt.edg);
      // In a do-while, continue jumps to the condition, so an empty slot still advances the
      // iterator and cannot stall the loop.
      if (!s) continue;
      Vec3<T> p, v;
      s->CalcCp(p, pt.pnt);
      ev.CalcPntVpt(v, p);
      const T dx = v.x - at.x, dy = v.y - at.y;
      // Distance is measured in the view's x and y only, so depth plays no part. With a threshold
      // of 5, offsets of 3 and 4 give 25 against 25 and still count as a hit.
      if (dx * dx + dy * dy <= r2) add(new ESurPick<T>(elem, pt.ih, pt.edg, pt.pnt, GeomPick<T>::kUnsetT), p, v);
    } while (IterElemLpEdgPnt(pt));
  }
  if (added == 0 && (mask & 0x400)) {
    const BRay<T> ray = ev.EventRay();
    for (int h = 0; h < loops.count; ++h)
      for (int e = 0; e < EdgCount(h); ++e) {
        const BaseSegment<T>* s = Seg(h, e);
        if (!s) continue;
        SegCutLeg<T> foot;
        if (axis >= PAXIS_FREE) {
          // In a free view the scene size of the threshold is taken at a point, and the middle of
          // the segment's box stands for the whole segment.
          Vec3<T> mid = (s->box.min + s->box.max) * T(0.5);
          s->IterateRayLeg(foot, ray, ev.CalcScenePointThresh(thresh, mid), T(0));
        } else {
          s->IteratePntAxis(foot, ray.origin, axis, thresh, T(0));
        }
        // No position object means that the search found no foot on this segment within reach.
        if (!foot.pos.Obj()) continue;
        const Vec3<T> p = *foot.pos.Obj();
        Vec3<T> v;
        ev.CalcPntVpt(v, p);
        // The control point index is -1 because the hit lies on the edge at parameter foot.t and
        // not on a control point.
        add(new ESurPick<T>(elem, h, e, -1, foot.t), p, v);
      }
  }
  if (added == 0 && axis >= PAXIS_FREE && (mask & 0x80)) {
    CSys<T> cs;
    // Nothing has been added when this stage runs, so leaving with false loses no pick.
    if (!this->CalcSurfCSys(cs)) return false;
    // A ray the plane cannot cross leaves the hit where no loop reaches.
    Vec3<T> hit(GeomPick<T>::kUnsetT, GeomPick<T>::kUnsetT, GeomPick<T>::kUnsetT);
    cs.IntersectEventCSys(hit, ev.EventRay());
    // Seen along the plane's dominant normal component the loops keep
    // their widest outline.
    const Vec3<T> z = cs.K;
    const T ax = std::abs(z.x), ay = std::abs(z.y), az = std::abs(z.z);
    // A normal of (0.2, 0.3, 0.9) selects PZ. On a tie between x and y, as in (0.7, 0.7, 0.1), the
    // first test fails and PY is taken.
    const e_PAxis side = (ax > ay && ax > az) ? PAXIS_PX : (ay > az ? PAXIS_PY : PAXIS_PZ);
    if (IsPntInsideCurLoopsFnc(hit, loops, side, static_cast<T>(1e-10))) {
      FSurPick<T>* pick = new FSurPick<T>();
      pick->item = elem;
      pick->foot = hit;
      Vec3<T> v;
      ev.CalcPntVpt(v, hit);
      add(pick, hit, v);
    }
  }
  return added > 0;
}

// Loop, edge and point are all -1, which marks a pick of the surface as a whole.
template <class T>
GeomPick<T>* FlatSurface<T>::CalcSurfPick(int elem) const {
  return new ESurPick<T>(elem, -1, -1, -1, GeomPick<T>::kUnsetT);
}

template <class T>
GeomPick<T>* FlatSurface<T>::CalcSurfEdgPick(const EdgTopo& e) const {
  return new ESurPick<T>(e.elem, e.ih, e.edg, -1, GeomPick<T>::kUnsetT);
}

// Points from TpCount onwards repeat earlier ones, the same limit that CalcOverlapPT folds at.
template <class T>
bool FlatSurface<T>::IsPtOverlap(const PntTopo& pt) const {
  const BaseSegment<T>* s = Seg(pt.ih, pt.edg);
  return s && pt.pnt >= s->TpCount();
}

template <class T>
bool FlatSurface<T>::IsEdgClosed(const EdgTopo& e) const {
  const BaseSegment<T>* s = Seg(e.ih, e.edg);
  return s && s->closed;
}

template <class T>
bool FlatSurface<T>::IsEdgClosedLocked(const EdgTopo& e) const {
  const BaseSegment<T>* s = Seg(e.ih, e.edg);
  return s && (s->closed || s->IsLocked());
}

template <class T>
bool FlatSurface<T>::IsEdgKnot(const EdgTopo& e) const {
  const BaseSegment<T>* s = Seg(e.ih, e.edg);
  return s && !s->IsLSEG();
}

// Loops are compared pairwise by index, so the same loops held in another order count as
// different. The type test comes first because the cast relies on it.
template <class T>
bool FlatSurface<T>::IsEqual(const Element<T>& o) const {
  if (o.Type() != this->Type() || o.attr != this->attr) return false;
  const FlatSurface& f = static_cast<const FlatSurface&>(o);
  if (f.loops.count != loops.count) return false;
  for (int h = 0; h < loops.count; ++h)
    if (!loops.items[h]->IsEqual(*f.loops.items[h])) return false;
  return true;
}

// Writes the element data, orientation, loop count and then type and data of each curve. Import
// reads in exactly this order, so the two must change together.
template <class T>
bool FlatSurface<T>::Export(MemBlockW& out) const {
  if (!Element<T>::Export(out)) return false;
  const std::int32_t n = loops.count;
  if (!out.WriteNext(orientation) || !out.WriteNext(n)) return false;
  for (int h_ = 0; h_ < loops.count; ++h_) if (const BaseCurve<T>* c = loops.items[h_]) {
    const std::int32_t type = c->Type();
    if (!out.WriteNext(type) || !c->Export(out)) return false;
  }
  return true;
}

template <class T>
bool FlatSurface<T>::Import(MemBlockR& in, double version) {
  if (!Element<T>::Import(in, version)) return false;
  // Earlier streams hold no orientation. Reading one from them would swallow the loop count, so
  // the member keeps the value it had.
  if (version >= 2018.4947) {
    std::int32_t o = 0;
    if (!in.ReadNext(o)) return false;
    orientation = o;
  }
  // The count comes from the stream and is also used as the growth step of the loop list, so it is
  // bounded by the data left before any loop is made: 80 remaining bytes allow at most 10 loops.
  std::int32_t n = 0;
  // Each loop needs at least its type and a curve header.
  if (!in.ReadNext(n) || n < 0 || static_cast<std::uint64_t>(n) > in.Remaining() / 8) return false;
  for (int h = 0; h < n; ++h) {
    std::int32_t type = 0;
    if (!in.ReadNext(type) || type != ElemType_Curve) return false;
    NurbsCurve<T>* c = new NurbsCurve<T>(*this->points);
    if (!c->Import(in, version)) {
      // The curve has not joined the list yet, so it must be freed here. Loops read before the
      // failure stay in the surface.
      delete c;
      return false;
    }
    loops.items = MoveItemToCont(loops.items, loops.count, loops.capacity, static_cast<BaseCurve<T>*>(c), n);
  }
  RefreshBox();
  return true;
}

template <class T>
void FlatSurface<T>::Draw(BaseViewport<T>& vp, e_Col col) const {
  for (int h_ = 0; h_ < loops.count; ++h_) if (const BaseCurve<T>* c = loops.items[h_]) c->Draw(vp, col);
}

template <class T>
void FlatSurface<T>::DrawIso(BaseViewport<T>& vp, e_BrushSize brush, e_Col col) const {
  for (int h_ = 0; h_ < loops.count; ++h_) if (const BaseCurve<T>* c = loops.items[h_]) c->DrawIso(vp, brush, col);
}

template <class T>
void FlatSurface<T>::DrawCp(BaseViewport<T>& vp, e_BrushSize brush, e_Col col) const {
  for (int h_ = 0; h_ < loops.count; ++h_) if (const BaseCurve<T>* c = loops.items[h_]) c->DrawCp(vp, brush, col);
}

template <class T>
void FlatSurface<T>::DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, e_Col col, const char* text) const {
  if (const BaseSegment<T>* s = Seg(e.ih, e.edg)) s->Draw(vp, col, text);
}

template <class T>
void FlatSurface<T>::DrawEdgCp(BaseViewport<T>& vp, const EdgTopo& e, e_BrushSize brush, e_Col col) const {
  if (const BaseSegment<T>* s = Seg(e.ih, e.edg)) s->DrawCP(vp, brush, col);
}

// The side of a tangent t that lies inside the surface: unit(t x n) for an
// anticlockwise surface, unit(n x t) otherwise (zero when they are parallel).
template <class T>
static Vec3<T> InnerSide(const Vec3<T>& t, const Vec3<T>& n, e_CwAcw orient) {
  // Swapping the operands negates the cross product, so the two orientations give opposite sides.
  // Any orientation other than anticlockwise takes the second form.
  return (orient == CwAcw_Acw ? CrossRight(t, n) : CrossRight(n, t)).Unit();
}

template <class T>
void FlatSurface<T>::DrawEdgKnots(BaseViewport<T>& vp, const EdgTopo& e, int size, e_Col col) const {
  const BaseSegment<T>* s = Seg(e.ih, e.edg);
  Vec3<T> n;
  if (!s || s->IsLSEG() || !s->Knot() || !CalcSurfNorm(n)) return;
  const BKnot<T>& u = *s->Knot();
  // Skips the first and last degree knots, which lie outside the curve's parameter range. With
  // degree 3 and 11 knots, marks appear at knots 3 to 7.
  for (int i = u.degree; i <= u.count - u.degree - 1; ++i) {
    BRay<T> t;
    s->CalcTan(t, u.items[i]);
    const Vec3<T> d = InnerSide(t.dir, n, Orient());
    // PixSize turns the length from pixels into scene units, so the marks keep their size on
    // screen when the view is zoomed.
    vp.DRAW_LINE(t.origin, t.origin + d * (static_cast<T>(size) * vp.PixSize()), col);
  }
}

template <class T>
void FlatSurface<T>::DrawEdgKnotsVal(BaseViewport<T>& vp, const EdgTopo& e, int side, e_Col col) const {
  const BaseSegment<T>* s = Seg(e.ih, e.edg);
  Vec3<T> n;
  if (!s || s->IsLSEG() || !s->Knot() || !CalcSurfNorm(n)) return;
  const BKnot<T>& u = *s->Knot();
  const int p = u.degree;
  const int last = u.count - 1 - p;
  if (p > last || (s->closed && p == last)) return;
  // On a closed segment the last knot of the range falls on the same place as the first, so its
  // label is left out. With degree 3 and 11 knots, an open segment is labelled at 3 to 7, a closed
  // one at 3 to 6.
  const int end = s->closed ? last - 1 : last;
  for (int i = p; i <= end; ++i) {
    BRay<T> t;
    s->CalcTan(t, u.items[i]);
    const Vec3<T> d = InnerSide(t.dir, n, Orient());
    vp.DrawKnotVal(t.origin + d * (static_cast<T>(side) * vp.PixSize()), u.items[i], col);
  }
}

// Samples the loops into pts and records which stretch of it belongs to each loop and each edge.
// Loops that yield no points get no interval, so positions in loopIv need not match loop indices.
template <class T>
void FlatSurface<T>::CalcFreezeLoop(DynamicArray<Interval>& loopIv, DynamicArray<Interval>& edgeIv,
                                    ObjectArray<PntP<T>>& pts, int n) const {
  loopIv.ReAllocMem(loopIv.count + loops.count);
  edgeIv.ReAllocMem(edgeIv.count + this->CalcElemEdgCount());
  for (int h = 0; h < loops.count; ++h) {
    // Starts at the current end of pts, because the points of this loop are appended after all
    // those already there.
    Interval loop(pts.count, 0);
    for (int e = 0; e < EdgCount(h); ++e) {
      const BaseSegment<T>* s = Seg(h, e);
      if (!s) continue;
      // A segment with fewer than three control points is straight, so one step is enough for it
      // whatever n says.
      Interval iv = s->FreezeFixed(pts, s->Count() < 3 ? 1 : n, true);
      loop.count += iv.count;
      // An open segment's interval also takes in the point that follows its own, where the next
      // edge begins. If the first two lines add one point each, their intervals are (0, 2) and (1,
      // 2). The loop's count was raised before this, so shared points are not counted twice.
      if (!s->closed) ++iv.count;
      edgeIv.Add(iv, EdgCount(h));
    }
    if (loop.count > 0) loopIv.Add(loop, loops.count);
  }
}

template <class T>
void FlatSurface<T>::Log(const char* name, int i) const {
  for (int h_ = 0; h_ < loops.count; ++h_) if (const BaseCurve<T>* c = loops.items[h_]) c->Log(name, i);
}

// Gives -1 when there is no such segment or it has no points. Otherwise the point index wraps like
// the edge and loop indices.
template <class T>
int FlatSurface<T>::Pnt(const PntTopo& pt) const {
  const BaseSegment<T>* s = Seg(pt.ih, pt.edg);
  return s && s->Count() > 0 ? s->Pnt(Wrap(pt.pnt, s->Count())) : -1;
}

template <class T>
const PRef<T>& FlatSurface<T>::PC(const PntTopo& pt) const {
  const BaseSegment<T>* s = Seg(pt.ih, pt.edg);
  if (!s || s->Count() == 0) return NoRef<T>();
  return s->PC(Wrap(pt.pnt, s->Count()));
}

template <class T>
PRef<T>& FlatSurface<T>::PM(const PntTopo& pt) {
  BaseSegment<T>* s = SegM(pt.ih, pt.edg);
  // On a miss the caller gets the shared placeholder, so a write through it never reaches the
  // surface.
  if (!s || s->Count() == 0) return NoRef<T>();
  return s->PM(Wrap(pt.pnt, s->Count()));
}

template <class T>
const Interval& FlatSurface<T>::Uv(const PntTopo& pt) const {
  const BaseSegment<T>* s = Seg(pt.ih, pt.edg);
  if (!s || s->Count() == 0) return NoRef<T>().uv;
  return s->UvC(Wrap(pt.pnt, s->Count()));
}

// Does not wrap, unlike Seg: a loop index out of range counts zero edges. The range checks in
// CalcEdgSeg and ReplaceEdg build on this.
template <class T>
int FlatSurface<T>::EdgCount(int ih) const {
  return ih >= 0 && ih < loops.count ? loops.items[ih]->SegCount() : 0;
}

template <class T>
int FlatSurface<T>::EdgPntCount(const EdgTopo& e) const {
  const BaseSegment<T>* s = Seg(e.ih, e.edg);
  return s ? s->Count() : 0;
}

template <class T>
int FlatSurface<T>::EdgPntTpCount(const EdgTopo& e) const {
  const BaseSegment<T>* s = Seg(e.ih, e.edg);
  return s ? s->TpCount() : 0;
}

template <class T>
int FlatSurface<T>::EdgDegree(const EdgTopo& e) const {
  const BaseSegment<T>* s = Seg(e.ih, e.edg);
  return s ? s->Degree() : 0;
}

template <class T>
void FlatSurface<T>::RefreshNoPnt(NewPntCnt& cnt) {
  for (int h_ = 0; h_ < loops.count; ++h_) if (BaseCurve<T>* c = loops.items[h_]) BaseSegment<T>::RefreshNoPntCur(cnt, c->SegM(), true);
}

template <class T>
void FlatSurface<T>::RefreshNoPnt(Points<T>& pts) {
  for (int h_ = 0; h_ < loops.count; ++h_) if (BaseCurve<T>* c = loops.items[h_]) BaseSegment<T>::RefreshNoPntCur(pts, c->SegM(), true);
}

// All loops turn together, so holes keep their direction relative to the outline.
template <class T>
void FlatSurface<T>::FlipNorm() {
  for (int h_ = 0; h_ < loops.count; ++h_) if (BaseCurve<T>* c = loops.items[h_]) c->FlipNorm();
}

// Rotates the outline's segments by one place per call: a, b, c, d becomes d, a, b, c. The shape
// stays the same, but edge 0 is now another segment, and with it the start that CalcSurfRayI and
// AllocIslandCp2dBuff work from.
template <class T>
void FlatSurface<T>::ShiftEdg(int) {
  if (loops.count == 0) return;
  Container<BaseSegment<T>>& segs = loops.items[0]->SegM();
  if (segs.count < 2) return;
  BaseSegment<T>* last = segs.items[segs.count - 1];
  for (int j = segs.count - 1; j > 0; --j) segs.items[j] = segs.items[j - 1];
  segs.items[0] = last;
}

template <class T>
bool FlatSurface<T>::CalcSurfNorm(Vec3<T>& n) const {
  return loops.count > 0 && loops.items[0]->CalcSurfNorm(n);
}

// The ray runs from the first to the second control point of the outline's first edge. When the
// two coincide the direction is zero and the result false, though ray has been written.
template <class T>
bool FlatSurface<T>::CalcSurfRayI(BRay<T>& ray) const {
  const BaseSegment<T>* s = Seg(0, 0);
  if (!s || s->Count() < 2) return false;
  Vec3<T> a, b;
  s->CalcCp(a, 0);
  s->CalcCp(b, 1);
  ray.AllocLineNorm(a, b);
  return !(ray.dir.x == T(0) && ray.dir.y == T(0) && ray.dir.z == T(0));
}

// Maps the outline's control points into a 2d frame made from its first two points and the surface
// normal. The buffer is reached through Element and reset here, so results of an earlier call are
// lost; if a precondition fails it is left as it was.
template <class T>
void FlatSurface<T>::AllocIslandCp2dBuff() const {
  Vec3<T> n;
  const BaseSegment<T>* s = Seg(0, 0);
  if (!s || s->Count() < 2 || !CalcSurfNorm(n)) return;
  Vec3<T> o, p;
  s->CalcCp(o, 0);
  s->CalcCp(p, 1);
  const Frame2d<T> f(o, p, n);
  DynamicArray<Vec2<T>>& buf = Element<T>::Pnt2dBuffM_Reset();
  buf.ReAllocMem(loops.items[0]->CalcPRefCount());
  PntTopo pt{-1, 0, 0, 0, 0, 0, -1};
  do {
    // The iterator runs on into the holes, but the buffer takes the outline alone.
    if (pt.ih != 0) break;
    const BaseSegment<T>* seg = Seg(pt.ih, pt.edg);
    if (!seg) break;
    Vec3<T> q;
    seg->CalcCp(q, pt.pnt);
    buf.Add(f.Map(q), 8);
  } while (IterElemLpEdgPnt(pt));
}

// True only for a single loop of four segments with two control points each. A four-sided outline
// with a hole or a curved side does not qualify.
template <class T>
bool FlatSurface<T>::IsQuad() const {
  if (loops.count != 1 || loops.items[0]->SegCount() != 4) return false;
  const Container<BaseSegment<T>>& segs = loops.items[0]->Seg();
  for (int j = 0; j < segs.count; ++j)
    if (!segs.items[j] || segs.items[j]->Count() != 2) return false;
  return true;
}

// Takes ownership of seg in every case and frees it when the place does not exist, so the caller
// must not use or delete it after a false result.
template <class T>
bool FlatSurface<T>::ReplaceEdg(BaseSegment<T>* seg, const SurfEdgTopo& se) {
  if (!seg) return false;
  if (se.ih < 0 || se.ih >= loops.count || se.edg < 0 || se.edg >= EdgCount(se.ih)) {
    delete seg;
    return false;
  }
  // The new segment arrives in the direction named by se.dir and has to run the surface's way
  // before it joins the loop, or its ends would not meet its neighbours.
  if (se.dir != orientation) seg->Reverse();
  Container<BaseSegment<T>>& segs = loops.items[se.ih]->SegM();
  delete segs.items[se.edg];
  segs.items[se.edg] = seg;
  return true;
}

// The member definitions live in this source file, so only the types instantiated here can be
// linked against.
template class FlatSurface<double>;
template class FlatSurface<float>;
