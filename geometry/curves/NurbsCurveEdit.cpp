// The whole-curve edits, queries, drawing and snapping of NurbsCurve<T>.

#include <cstdio>
#include <limits>

#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/BaseViewport.h"
#include "geometry/EventPick.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/surfaces/GeomPick.h"
#include "options/sets/tools/snap/SnapMask.h"

// ------------------------------------------------------------------ boxes

template <class T>
void NurbsCurve<T>::RefreshBoxFit() {
  // Emptied first so that nothing of an earlier box survives in the union. Each segment has to
  // refit its own box before it is added. The bubble was derived from the old box, so its axis
  // goes to -1 to mark it stale.
  this->box.SetEmpty();
  for (int i = 0; i < segs.count; ++i) {
    segs.items[i]->RefreshBoxFit();
    this->box.AddBox(segs.items[i]->box);
  }
  this->box.isSet = true;
  this->bubble.axis = -1;
}

// Samples the chain at 4 divisions per span, projects the samples into cs and boxes the flat
// points. The result bounds the samples, so on a curved span it is an approximation. flat is sized
// up front because the loop assigns by index.
template <class T>
void NurbsCurve<T>::Box2DFit(BBox2D<T>& out, const CSys<T>& cs) const {
  DynamicArray<Vec3<T>> pts;
  BaseSegment<T>::CalcSpanDivPoints(pts, segs, 4, this->closed, true);
  DynamicArray<Vec2<T>> flat;
  flat.ReAlloc(pts.count);
  for (int i = 0; i < pts.count; ++i) cs.CalcPntWorldToCs(flat[i], pts[i]);
  out.SetPntArray(flat.items, flat.count);
}

// ---------------------------------------------------------------- edits

template <class T>
void NurbsCurve<T>::Move(const Vec3<T>& v) {
  // Read before the segments change. A box that was not set stays unset, and one that was set is
  // rebuilt after the loop, since RefreshBox only unites the segment boxes as they stand then.
  const bool wasSet = this->box.isSet;
  for (int i = 0; i < segs.count; ++i) segs.items[i]->Move(v);
  if (wasSet) RefreshBox();
}

// The box is rebuilt from the transformed segments and not transformed itself, because an
// axis-aligned box that is rotated no longer fits its content.
template <class T>
void NurbsCurve<T>::TransfCsToWorld(const CSys<T>& cs) {
  const bool wasSet = this->box.isSet;
  for (int i = 0; i < segs.count; ++i) segs.items[i]->TransfCsToWorld(cs);
  if (wasSet) RefreshBox();
}

// Each segment flattens itself; the curve's box follows only if it was set before, as in Move.
template <class T>
void NurbsCurve<T>::Flatten2D() {
  const bool wasSet = this->box.isSet;
  for (int i = 0; i < segs.count; ++i) segs.items[i]->Flatten2D();
  if (wasSet) RefreshBox();
}

namespace {

// Reflects every control point in the plane where coordinate axis equals c: with c = 5 a
// coordinate of 3 becomes 2 * 5 - 3 = 7. Neighbouring segments each hold their own reference to a
// joint, so both are reflected and the chain stays joined. Boxes are left to the caller.
template <class T>
void MirrorAxis(Container<BaseSegment<T>>& segs, int axis, T c) {
  for (int i = 0; i < segs.count; ++i) {
    BaseSegment<T>& s = *segs.items[i];
    for (int k = 0; k < s.Count(); ++k) {
      Vec3<T> p = s.PC(k).CalcCp();
      p[axis] = T(2) * c - p[axis];
      s.PM(k).ChangeCp(p);
    }
  }
}

}  // namespace

// Reflects the curve in the plane x = x0. Segment order and direction stay as they are, so a loop
// that runs counterclockwise in the xy plane runs clockwise afterwards; a caller that depends on
// the sense has to call Reverse().
template <class T>
void NurbsCurve<T>::MirrorX(T x0) {
  const bool wasSet = this->box.isSet;
  MirrorAxis(segs, 0, x0);
  // The segment boxes follow the cached positions, which moved.
  for (int i = 0; i < segs.count; ++i) segs.items[i]->RefreshBox();
  if (wasSet) RefreshBox();
}

// The counterpart of MirrorX for the plane y = y0, with the same change of sense.
template <class T>
void NurbsCurve<T>::MirrorY(T y0) {
  const bool wasSet = this->box.isSet;
  MirrorAxis(segs, 1, y0);
  // Segment boxes come before the curve's box, which is only their union.
  for (int i = 0; i < segs.count; ++i) segs.items[i]->RefreshBox();
  if (wasSet) RefreshBox();
}

// Compacts the array in place: k is the next slot to keep and never passes i, so no unread slot is
// overwritten. Of four segments with the second singular, the third and fourth move down one and
// count becomes 3. Null slots are kept; removing those is the job of ShrinkEdg. Later segments
// change their index, so edge indices held elsewhere no longer match after a true result.
template <class T>
bool NurbsCurve<T>::DeleteSingularSeg() {
  int k = 0;
  for (int i = 0; i < segs.count; ++i) {
    BaseSegment<T>* s = segs.items[i];
    if (s && s->IsSingularPnt()) {
      delete s;
      continue;
    }
    segs.items[k++] = s;
  }
  const bool any = k != segs.count;
  segs.count = k;
  return any;
}

// Numbers the segments consecutively from first, but never assigns a negative id: with first = -2
// segments 0 and 1 keep the id they had and segment 2 gets 0.
template <class T>
void NurbsCurve<T>::SetSegId123(int first) {
  for (int j = 0; j < segs.count; ++j)
    if (first + j >= 0) segs.items[j]->id = first + j;
}

// Linear search; when ids repeat, the lowest index wins. -1 means no segment has the id.
template <class T>
int NurbsCurve<T>::FindSegI(int id) const {
  for (int j = 0; j < segs.count; ++j)
    if (segs.items[j]->id == id) return j;
  return -1;
}

// Merges points within each segment first, then between each pair of segments whose boxes come
// within tol, which spares the point comparison for distant pairs. The merge call stands left of
// || on purpose: with any first, the short circuit would skip every merge after the first success.
template <class T>
bool NurbsCurve<T>::MergeCurPnts(T tol) {
  const Points<T>& pts = *this->points;
  bool any = false;
  for (int i = 0; i < segs.count; ++i) any = segs.items[i]->MergeSelfP(pts, tol) > 0 || any;
  for (int j = 0; j < segs.count; ++j)
    for (int k = j + 1; k < segs.count; ++k)
      if (segs.items[j]->box.IsBoxOverlap(segs.items[k]->box, tol))
        any = BaseSegment<T>::Merge(pts, *segs.items[k], *segs.items[j], tol) > 0 || any;
  // A merge can move control points and can join the chain's end to its start, so both the box and
  // closed are derived again.
  if (any) {
    if (this->box.isSet) RefreshBox();
    this->closed = CalcClosedLocked();
  }
  return any;
}

// Merges only across the two curves, never within one. Both are resolved against this curve's
// point set, so other has to use the same set.
template <class T>
bool NurbsCurve<T>::MergeCurPnts(const NurbsCurve& other, T tol) {
  if (other.segs.count == 0) return false;
  const Points<T>& pts = *this->points;
  bool any = false;
  for (int j = 0; j < other.segs.count; ++j)
    for (int k = 0; k < segs.count; ++k)
      if (other.segs.items[j]->box.IsBoxOverlap(segs.items[k]->box, tol))
        any = BaseSegment<T>::Merge(pts, *segs.items[k], *other.segs.items[j], tol) > 0 || any;
  if (any && this->box.isSet) RefreshBox();
  return any;
}

// Squeezes n copies into the length of the original chord. With a chord from (0,0) to (9,0) and n
// = 3, the point (6,2) has s = 2/3, and its copy for i = 1 lands at x = 2 + 3 = 5 with y still 2.
// Copy i ends at (i + 1)/n of the chord, exactly where copy i + 1 starts, so the result is one
// connected chain.
template <class T>
bool NurbsCurve<T>::Multiply(int n) {
  if (n < 2 || this->closed || segs.count == 0) return false;
  Vec3<T> s0, e0;
  segs.items[0]->CalcPnt(s0, segs.items[0]->StartT());
  BaseSegment<T>& last = *segs.items[segs.count - 1];
  last.CalcPnt(e0, last.EndT());
  const Vec3<T> d = e0 - s0;
  // This is the squared chord length, the divisor that makes s run from 0 at the start to 1 at the
  // end. For a chord of zero length s is set to 0, which avoids the division and leaves all copies
  // in place.
  const T len = d.Dot(d);
  // Done before cloning, so that the copies carry no point indices either.
  ClearPnt();
  Container<BaseSegment<T>> out;
  // The final number of segments, used as growth step so that the first append already makes room
  // for all: 3 segments and n = 4 give 12.
  const int step = segs.count * n;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < segs.count; ++j) {
      BaseSegment<T>* c = segs.items[j]->Clone();
      if (!c) continue;
      for (int k = 0; k < c->Count(); ++k) {
        const Vec3<T> p = c->PC(k).CalcCp();
        const T s = len != T(0) ? (p - s0).Dot(d) / len : T(0);
        // The part across the chord is kept; along the chord the point is
        // scaled by 1/n and shifted to the i-th n-th of it.
        const Vec3<T> q = p - d * s + d * (s / T(n)) + d * (T(i) / T(n));
        c->PM(k).ChangeCp(q);
      }
      c->RefreshBox();
      out.items = MoveItemToCont(out.items, out.count, out.capacity, c, step);
    }
  }
  // The old segments have to go before the swap; afterwards segs holds the new copies and this
  // call would delete those.
  DeleteSegs();
  std::swap(segs.items, out.items);
  std::swap(segs.count, out.count);
  std::swap(segs.capacity, out.capacity);
  return true;
}

// Moves the shared point, not just the segment's cached position. In a principal axis view only
// the two coordinates of that view change and the depth is kept; in any other view the whole
// position is taken over.
template <class T>
bool NurbsCurve<T>::DragCP(Points<T>& pts, int seg, int k, const Vec3<T>& pos, e_PAxis axis) {
  if (seg < 0 || seg >= segs.count) return false;
  BaseSegment<T>& s = *segs.items[seg];
  if (k < 0 || k >= s.Count()) return false;
  const int q = s.Pnt(k);
  // A control point that names no point of pts has nothing to drag.
  if (q < 0 || q >= PointCount(pts)) return false;
  ::Pnt<T>& p = pts.pnt.items[q];
  if (p.state != PntStateNew && p.state != PntStateInput) return false;
  if (IsPrincipalAxis(axis)) {
    p.pos[xpaxis[axis]] = pos[xpaxis[axis]];
    p.pos[ypaxis[axis]] = pos[ypaxis[axis]];
  } else {
    p.pos = pos;
  }
  // A moved point fails the state test above, so a second drag of it, for instance through the
  // neighbouring segment at a joint, answers false until its state is reset. A new point stays new
  // and can be dragged again.
  if (p.state == PntStateInput) p.state = PntStateMoved;
  // Reaches only this segment. A neighbour that names the same point has its own cached position,
  // and the curve's box is not rebuilt here either.
  s.RefreshP(pts, k);
  return true;
}

// -------------------------------------------------------------- queries

template <class T>
bool NurbsCurve<T>::IsValidCount() const {
  // An empty curve is invalid, and so is one with any segment of fewer than two control points.
  if (segs.count == 0) return false;
  for (int i = 0; i < segs.count; ++i)
    if (segs.items[i]->Count() < 2) return false;
  return true;
}

// Judged by control-point count alone. An empty curve answers true, so combine it with
// IsValidCount where that matters.
template <class T>
bool NurbsCurve<T>::IsPolyLine() const {
  for (int i = 0; i < segs.count; ++i)
    if (segs.items[i]->Count() != 2) return false;
  return true;
}

// Serves ExportPnt as a capacity: a joint is referenced by both its segments but exported once.
template <class T>
int NurbsCurve<T>::CalculateMaxPntCount() const {
  return CalcPRefCount();
}

// Leaves out each segment's last point because the next segment starts with it. Three open lines
// over points 0 to 3 give 0, 1, 2 and then the final 3; a closed triangle gives 0, 1, 2. Indices
// are not compared, so this relies on the joints being shared. The list is appended to out, which
// is not cleared.
template <class T>
void NurbsCurve<T>::ExportPnt(DynamicArray<int>& out) const {
  if (out.capacity <= 0) out.ReAllocMem(CalculateMaxPntCount());
  for (int i = 0; i < segs.count; ++i) {
    const BaseSegment<T>& s = *segs.items[i];
    const int n = s.Count();
    if (n < 2) continue;
    for (int k = 0; k < n - 1; ++k) out.Add(s.Pnt(k), n);
  }
  if (out.count > 0 && !this->closed && segs.count > 0 && segs.items[segs.count - 1]->Count() > 0)
    out.Add(this->LastP().pnt, 1);
}

// Any dir other than e_Fwd answers the chain's first point. -1 also comes back when the end
// segment has no control points.
template <class T>
int NurbsCurve<T>::CalcLastPntI(e_FwdRev dir) const {
  if (segs.count == 0) return -1;
  if (dir == e_Fwd) {
    const BaseSegment<T>& s = *segs.items[segs.count - 1];
    return s.Count() > 0 ? s.Pnt(s.Count() - 1) : -1;
  }
  const BaseSegment<T>& s = *segs.items[0];
  return s.Count() > 0 ? s.Pnt(0) : -1;
}

// For an empty curve out is left untouched, so the caller has to initialise it.
template <class T>
void NurbsCurve<T>::CalcEndTan(BRay<T>& out) const {
  if (segs.count == 0) return;
  const BaseSegment<T>& s = *segs.items[segs.count - 1];
  s.CalcTan(out, s.EndT());
}

// Compares segment by segment in the same direction, then against other run backwards: for n = 3
// the pairs are 0-2, 1-1 and 2-0. A closed curve that starts at a different joint is therefore not
// equal. closed is not compared, and two empty curves are equal.
template <class T>
bool NurbsCurve<T>::IsCurveEqual(const NurbsCurve& other, T tol) const {
  const int n = segs.count;
  if (n != other.segs.count) return false;
  bool fwd = true;
  for (int j = 0; j < n && fwd; ++j)
    fwd = BaseSegment<T>::IsEqualCpFwd(*segs.items[j], *other.segs.items[j], tol);
  if (fwd) return true;
  for (int k = 0; k < n; ++k)
    if (!BaseSegment<T>::IsEqualCpRev(*segs.items[k], *other.segs.items[n - 1 - k], tol)) return false;
  return true;
}

// -------------------------------------------------------------- drawing

template <class T>
void NurbsCurve<T>::Draw(BaseViewport<T>& vp, e_Col col) const {
  for (int i = 0; i < segs.count; ++i) segs.items[i]->Draw(vp, col, nullptr);
}

template <class T>
void NurbsCurve<T>::DrawIso(BaseViewport<T>& vp, e_BrushSize brush, e_Col col) const {
  for (int i = 0; i < segs.count; ++i) segs.items[i]->DrawIso(vp, brush, col);
}

template <class T>
void NurbsCurve<T>::DrawCp(BaseViewport<T>& vp, e_BrushSize brush, e_Col col) const {
  for (int i = 0; i < segs.count; ++i) segs.items[i]->DrawCP(vp, brush, col);
}

// e.edg indexes the segments directly, here and in the other DrawEdg methods, so it must be a
// valid edge of this curve.
template <class T>
void NurbsCurve<T>::DrawEdg(BaseViewport<T>& vp, const EdgTopo& e, e_Col col, const char* text) const {
  segs.items[e.edg]->Draw(vp, col, text);
}

template <class T>
void NurbsCurve<T>::DrawEdgCp(BaseViewport<T>& vp, const EdgTopo& e, e_BrushSize brush, e_Col col) const {
  segs.items[e.edg]->DrawCP(vp, brush, col);
}

// Marks only the knots that bound the curve's parameter domain, index degree to count - degree -
// 1. For degree 3 and knots 0,0,0,0,1,2,2,2,2 that is index 3 to 5, so crosses at 0, 1 and 2
// without the repeated end knots. Too few knots draw nothing.
template <class T>
void NurbsCurve<T>::DrawEdgKnots(BaseViewport<T>& vp, const EdgTopo& e, int size, e_Col col) const {
  const BaseSegment<T>& s = *segs.items[e.edg];
  const BKnot<T>* u = s.Knot();
  if (s.IsLSEG() || !u) return;
  const int p = u->degree;
  const int last = u->count - p - 1;
  if (last < p) return;
  for (int i = p; i <= last; ++i) {
    Vec3<T> pnt;
    s.CalcPnt(pnt, u->items[i]);
    vp.DRAW_CROSS(pnt, size, col);
  }
}

template <class T>
void NurbsCurve<T>::DrawEdgKnotsVal(BaseViewport<T>& vp, const EdgTopo& e, int side, e_Col col) const {
  const BaseSegment<T>& s = *segs.items[e.edg];
  const BKnot<T>* u = s.Knot();
  if (s.IsLSEG() || !u) return;
  const int p = u->degree;
  const int last = u->count - p - 1;
  if (last < p || (s.closed && last == p)) return;
  // A periodic segment's last knot is its first again: written once.
  const int end = s.closed ? last - 1 : last;
  for (int i = p; i <= end; ++i) {
    BRay<T> ray;
    // The tangent ray carries both the knot's position and the direction there, which
    // CalcEdgSidePos needs to place the text on the given side of the curve.
    s.CalcTan(ray, u->items[i]);
    Vec3<T> pos;
    vp.CalcEdgSidePos(pos, ray, side);
    vp.DrawKnotVal(pos, u->items[i], col);
  }
}

// ------------------------------------------------------------- snapping

template <class T>
bool NurbsCurve<T>::CalcSnap(Container<EventPick<T>>& out, const Event<T>& ev, f_SnapMask mask, int elem,
                             T thresh) const {
  // Stands for "no parameter" in picks on a control point, and is the value res.t starts from
  // before a segment is searched.
  constexpr T kNoT = std::numeric_limits<T>::max();
  const int step = CalcPRefCount();
  const Vec3<T> evt = ev.EventVpt();
  int cpPicks = 0;
  // The do loop handles the first point before it advances, so it needs at least one segment.
  // IterElemLpEdgPnt visits each joint once, which keeps a joint from yielding two picks. Distance
  // is measured in viewport coordinates, and a point exactly at thresh counts.
  if ((mask & SnapMask_CurCp) && segs.count > 0) {
    PntTopo pt = this->FreshPT();
    pt.elem = elem;
    do {
      const Vec3<T> p = this->PC(pt).CalcCp();
      Vec3<T> vpt;
      ev.CalcPntVpt(vpt, p);
      if ((vpt - evt).LenSq() <= thresh * thresh) {
        auto* pick = new CurPick<T>(elem, pt.edg, pt.pnt, kNoT);
        EventPick<T>* ep = ev.CalcGeomEventPick(pick, mask, p, vpt, Vec3<T>());
        out.items = MoveItemToCont(out.items, out.count, out.capacity, ep, step);
        ++cpPicks;
      }
    } while (IterElemLpEdgPnt(pt));
  }
  // Control points take precedence: segments are searched only when no control point was hit,
  // otherwise a click near an end point would also pick the line through it.
  if (cpPicks > 0) return true;
  int segPicks = 0;
  if (mask & SnapMask_CurSeg) {
    const e_PAxis axis = ev.PAxis();
    const BRay<T> ray = ev.EventRay();
    for (int j = 0; j < segs.count; ++j) {
      const BaseSegment<T>& s = *segs.items[j];
      SegCutLeg<T> res;
      res.t = kNoT;
      bool hit = false;
      if (IsPrincipalAxis(axis)) {
        hit = s.IteratePntAxis(res, ray.origin, axis, thresh, T(0));
      } else {
        // Outside the axis views the threshold is converted to scene size at the middle of the
        // segment's box, so each segment can get its own value. The segment boxes must be up to
        // date for this.
        const Vec3<T> centre = (s.box.min + s.box.max) * T(0.5);
        hit = s.IterateRayLeg(res, ray, ev.CalcScenePointThresh(thresh, centre), T(0));
      }
      // A hit without a position is skipped, because the position is dereferenced next.
      if (!hit || !res.pos.Obj()) continue;
      const Vec3<T> p = *res.pos;
      Vec3<T> vpt;
      ev.CalcPntVpt(vpt, p);
      // Point index -1 marks a pick on the segment itself; its place is given by res.t.
      auto* pick = new CurPick<T>(elem, j, -1, res.t);
      EventPick<T>* ep = ev.CalcGeomEventPick(pick, mask, p, vpt, Vec3<T>());
      out.items = MoveItemToCont(out.items, out.count, out.capacity, ep, step);
      ++segPicks;
    }
  }
  return segPicks > 0;
}

// The member definitions sit in this source file, so other files can link to them only through
// these explicit instantiations. A method added above needs its line here, with the same
// signature, or its callers elsewhere fail to link.
#define ZARVO_CURVE_EDIT(T)                                                                          \
  template void NurbsCurve<T>::RefreshBoxFit();                                                      \
  template void NurbsCurve<T>::Box2DFit(BBox2D<T>&, const CSys<T>&) const;                           \
  template void NurbsCurve<T>::Move(const Vec3<T>&);                                                 \
  template void NurbsCurve<T>::TransfCsToWorld(const CSys<T>&);                                      \
  template void NurbsCurve<T>::Flatten2D();                                                          \
  template void NurbsCurve<T>::MirrorX(T);                                                           \
  template void NurbsCurve<T>::MirrorY(T);                                                           \
  template bool NurbsCurve<T>::DeleteSingularSeg();                                                  \
  template void NurbsCurve<T>::SetSegId123(int);                                                     \
  template int NurbsCurve<T>::FindSegI(int) const;                                                   \
  template bool NurbsCurve<T>::MergeCurPnts(T);                                                      \
  template bool NurbsCurve<T>::MergeCurPnts(const NurbsCurve&, T);                                   \
  template bool NurbsCurve<T>::Multiply(int);                                                        \
  template bool NurbsCurve<T>::DragCP(Points<T>&, int, int, const Vec3<T>&, e_PAxis);                \
  template bool NurbsCurve<T>::IsValidCount() const;                                                 \
  template bool NurbsCurve<T>::IsPolyLine() const;                                                   \
  template int NurbsCurve<T>::CalculateMaxPntCount() const;                                          \
  template void NurbsCurve<T>::ExportPnt(DynamicArray<int>&) const;                                  \
  template int NurbsCurve<T>::CalcLastPntI(e_FwdRev) const;                                          \
  template void NurbsCurve<T>::CalcEndTan(BRay<T>&) const;                                           \
  template bool NurbsCurve<T>::IsCurveEqual(const NurbsCurve&, T) const;                             \
  template void NurbsCurve<T>::Draw(BaseViewport<T>&, e_Col) const;                                  \
  template void NurbsCurve<T>::DrawIso(BaseViewport<T>&, e_BrushSize, e_Col) const;                  \
  template void NurbsCurve<T>::DrawCp(BaseViewport<T>&, e_BrushSize, e_Col) const;                   \
  template void NurbsCurve<T>::DrawEdg(BaseViewport<T>&, const EdgTopo&, e_Col, const char*) const;  \
  template void NurbsCurve<T>::DrawEdgCp(BaseViewport<T>&, const EdgTopo&, e_BrushSize, e_Col) const; \
  template void NurbsCurve<T>::DrawEdgKnots(BaseViewport<T>&, const EdgTopo&, int, e_Col) const;     \
  template void NurbsCurve<T>::DrawEdgKnotsVal(BaseViewport<T>&, const EdgTopo&, int, e_Col) const;  \
  template bool NurbsCurve<T>::CalcSnap(Container<EventPick<T>>&, const Event<T>&, f_SnapMask, int, T) const;

// Another scalar type needs its own line here.
ZARVO_CURVE_EDIT(double)
ZARVO_CURVE_EDIT(float)
