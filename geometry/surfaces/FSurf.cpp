/*
 * Keeps a face as a list of boundary loops, each a curve made of segments, and answers questions
 * about the face by passing them on to those loops. Loop 0 is the outer boundary and alone
 * supplies the normal, coordinate system, box and bubble; AddHole appends the others. Segments
 * name their points by index in a shared container, so building or reshaping follows an order:
 * settle the indices, move, supply missing points, then refresh the boxes. Queries about a single
 * edge find their segment with SegAt and turn its null into false, -1 or null. The merging methods
 * at the end report whether something changed.
 */
#include "geometry/surfaces/FSurf.h"

#include <algorithm>
#include <type_traits>
#include <cmath>
#include <utility>
#include <vector>
#include <numbers>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/PlanarPredicates.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/mesh/PolHoles.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/Merge.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/Remap.h"
#include "geometry/surfaces/SIEP.h"
#include "geometry/cuts/CutCurve.h"
#include "foundation/containers/Pair.h"

template <class T>
FSurf<T>::FSurf(const Points<T>& pts) : Surf<T>(pts) {}

// Empty slots of src are skipped, so loops after one get a lower number in the copy: {A, null, B}
// becomes {A, B}. With noPnt the cloned loops come without point indices, for use where the points
// of src do not apply.
template <class T>
FSurf<T>::FSurf(const Points<T>& pts, const FSurf& src, bool noPnt) : Surf<T>(pts) {
  this->CopyAttributes(src);
  for (int h = 0; h < src.loops.count; ++h) {
    const NurbsCurve<T>* c = src.loops.items[h];
    if (!c) continue;
    Element<T>* e = noPnt ? c->CloneNoPnt(pts) : c->Clone(pts);
    loops.items = MoveItemToCont(loops.items, loops.count, loops.capacity, static_cast<NurbsCurve<T>*>(e),
                                 src.loops.count);
  }
}

// Clones the segments, so the caller keeps its own, and makes them the outer loop of the new face.
template <class T>
FSurf<T>::FSurf(const Points<T>& pts, const Container<BaseSegment<T>>& segs) : Surf<T>(pts) {
  NurbsCurve<T>* c = new NurbsCurve<T>(pts);
  for (int j = 0; j < segs.count; ++j)
    if (segs.items[j]) c->MoveSegBB(segs.items[j]->Clone(), segs.count);
  c->closed = true;
  loops.items = MoveItemToCont(loops.items, loops.count, loops.capacity, c, 1);
}

template <class T>
FSurf<T>::~FSurf() = default;

// The one bounds check for a loop and edge number. The segment stays owned by its loop; methods
// that edit it cast away the const, which is sound because they are themselves non-const.
template <class T>
const BaseSegment<T>* FSurf<T>::SegAt(int ih, int edg) const {
  if (ih < 0 || ih >= loops.count || !loops.items[ih]) return nullptr;
  const Container<BaseSegment<T>>& segs = loops.items[ih]->segs;
  return edg >= 0 && edg < segs.count ? segs.items[edg] : nullptr;
}

template <class T>
NurbsCurve<T>* FSurf<T>::AddEmptyCurM(int growth) {
  auto* c = new NurbsCurve<T>(*this->points);
  loops.items = MoveItemToCont(loops.items, loops.count, loops.capacity, c, growth);
  return c;
}

// Does not mark the curve as closed; RefreshNoPnt does that for all loops and has to run before
// the face is used as a closed one.
template <class T>
NurbsCurve<T>* FSurf<T>::AddHole(const Container<BaseSegment<T>>& chain, int growth) {
  NurbsCurve<T>* c = AddEmptyCurM(growth);
  for (int j = 0; j < chain.count; ++j)
    if (chain.items[j]) c->MoveSegBB(chain.items[j]->Clone(), chain.count);
  return c;
}

// Builds one face at offset and, for a nonzero depth, a second at depth + offset with side faces
// between them. Shifts are multiples of dir, so they are distances only if dir has unit length.
// With dir (0, 0, 1), offset 1 and depth 3, the faces lie 1 and 4 above the input. The input loops
// are cloned and stay with the caller.
template <class T>
void FSurf<T>::Extrude(Container<Surf<T>>& out, Points<T>& pts, const Container<Container<BaseSegment<T>>>& loops,
                       const Vec3<T>& dir, T depth, T offset, int material) {
  if (loops.count == 0 || !loops.items[0]) return;
  // Sign that turns both end faces outwards. For depth 3 it is -1, so the bottom looks along -dir
  // and the top along dir; for depth -3 the top lies on the other side and both signs swap.
  const T c = depth > T(0) ? T(-1) : depth < T(0) ? T(1) : T(0);
  auto make = [&](T shift, bool clear) {
    auto* f = new FSurf(pts, *loops.items[0]);
    for (int h = 1; h < loops.count; ++h)
      if (loops.items[h]) f->AddHole(*loops.items[h], loops.count);
    // A shifted copy must let go of the input's points, or it would share them with geometry that
    // stays in place. The bottom keeps them when offset is 0 and so remains joined to the input.
    if (clear)
      for (int h = 0; h < f->loops.count; ++h) f->loops.items[h]->ClearPnt();
    if (shift != T(0)) f->Move(dir * shift);
    // Comes after the move, so that points made for cleared references are made at the shifted
    // position. The boxes follow last because they depend on both steps.
    f->RefreshNoPnt(pts);
    f->RefreshBoxRecur();
    f->material = material;
    return f;
  };
  FSurf* bottom = make(offset, offset != T(0));
  if (depth != T(0)) {
    FSurf* top = make(depth + offset, true);
    // Has to come before the two AlignSurf calls. Until then both faces list their segments in the
    // same order; aligning may reverse a face or change its first segment, and the edges would no
    // longer pair up by index.
    Surf<T>::CreateBridge2Surf(out, pts, *bottom, *top);
    bottom->AlignSurf(dir * c);
    top->AlignSurf(dir * -c);
    out.items = MoveItemToCont(out.items, out.count, out.capacity, static_cast<Surf<T>*>(top), 2);
  }
  out.items = MoveItemToCont(out.items, out.count, out.capacity, static_cast<Surf<T>*>(bottom), 2);
}

template <class T>
void FSurf<T>::Copy(const Surf<T>& other, bool noPnt) {
  // The self test also keeps the loop below finite: it appends to loops, so copying a face into
  // itself would raise the count it runs towards.
  if (!other.IsFSurf() || &other == this) return;
  const auto& o = static_cast<const FSurf&>(other);
  for (int h = 0; h < o.loops.count; ++h) {
    const NurbsCurve<T>* c = o.loops.items[h];
    if (!c) continue;
    Element<T>* e = noPnt ? c->CloneNoPnt(*this->points) : c->Clone(*this->points);
    if (e)
      loops.items = MoveItemToCont(loops.items, loops.count, loops.capacity, static_cast<NurbsCurve<T>*>(e),
                                   o.loops.count);
  }
  this->CopyAttributes(other);
}

template <class T>
bool FSurf<T>::IsLinear() const {
  for (int h = 0; h < loops.count; ++h)
    if (loops.items[h] && !loops.items[h]->IsPolyLine()) return false;
  return true;
}

template <class T>
BBox<T> FSurf<T>::Box() const {
  if (loops.count == 0 || !loops.items[0]) return BBox<T>();
  return loops.items[0]->box;
}

// Takes the centre of the outer loop's box and drops it along K onto the plane of the coordinate
// system. Dividing by K.K allows a K of other than unit length: with K (0, 0, 2), origin at z = 1
// and box centre (3, 4, 5), the factor is 8 / 4 = 2 and the result is (3, 4, 1).
template <class T>
bool FSurf<T>::CalcCenter(Vec3<T>& c) const {
  CSys<T> cs;
  if (loops.count == 0 || !loops.items[0] || !CalcCSys(cs)) return false;
  const BBox<T>& b = loops.items[0]->box;
  const Vec3<T> m = (b.min + b.max) * T(0.5);
  const T kk = cs.K.Dot(cs.K);
  c = kk > T(0) ? m - cs.K * (cs.K.Dot(m - cs.origin) / kk) : m;
  return true;
}

template <class T>
void FSurf<T>::ExportPnt(DynamicArray<int>& out, int ih) const {
  if (ih < 0 || ih >= loops.count || !loops.items[ih]) return;
  loops.items[ih]->ExportPnt(out);
}

template <class T>
void FSurf<T>::ExportPnt(Container<DynamicArray<int>>& out) const {
  for (int h = 0; h < loops.count; ++h) {
    // A list is added even for a missing loop, where it stays empty, so that lists and loops keep
    // the same numbering when out starts empty.
    auto* list = new DynamicArray<int>();
    ExportPnt(*list, h);
    out.items = MoveItemToCont(out.items, out.count, out.capacity, list, loops.count);
  }
}

template <class T>
bool FSurf<T>::IsPntInsideFSurf(const Vec3<double>& p, e_PAxis axis, double tol) const {
  // The test works in double precision; a float face answers false for every point.
  if constexpr (std::is_same_v<T, double>) {
    if (loops.count == 0) return false;
    // A view of the loops as curves; the view owns none of them.
    Container<BaseCurve<double>> view;
    for (int h = 0; h < loops.count; ++h) {
      if (!loops.items[h]) return false;
      view.items = MoveItemToCont(view.items, view.count, view.capacity,
                                  static_cast<BaseCurve<double>*>(loops.items[h]), loops.count);
    }
    const bool inside = IsPntInsideCurLoopsFnc(p, view, axis, tol);
    view.count = 0;
    return inside;
  } else {
    (void)p, (void)axis, (void)tol;
    return false;
  }
}

// Files a record under each control point's index: where the point is used (surface, loop,
// segment, control) and a ray along the face normal. perPoint must already be sized to the points,
// and a face without a normal adds nothing. Existing entries are kept, so several surfaces can be
// collected in turn.
template <class T>
void FSurf<T>::CalcIsoPntNorm(Container<Container<Pair<SIEP, BRay<T>>>>& perPoint, int surfI) const {
  Vec3<T> n;
  if (!CalcNorm(n)) return;
  for (int j = 0; j < loops.count; ++j) {
    if (!loops.items[j]) continue;
    const Container<BaseSegment<T>>& segs = loops.items[j]->segs;
    for (int k = 0; k < segs.count; ++k) {
      const BaseSegment<T>* s = segs.items[k];
      if (!s) continue;
      DynamicArray<T> ts;
      s->CalcIsoDivT(ts, 1, true);
      // Bounded by both counts, since parameters and control points are paired by index and
      // neither list may be read past its end.
      for (int l = 0; l < ts.count && l < s->Count(); ++l) {
        const int p = s->Pnt(l);
        // A control point whose point the container does not hold has no
        // list to go to.
        if (p < 0 || p >= perPoint.count) continue;
        auto* use = new Pair<SIEP, BRay<T>>();
        use->key = SIEP{surfI, j, k, l};
        // The origin is the point on the curve at that parameter, which for a curved segment may
        // differ from the control point itself.
        s->CalcPnt(use->value.origin, ts.items[l]);
        use->value.dir = n;
        // Lists are made on first use, so a null entry means that no record names that point.
        if (!perPoint.items[p]) perPoint.items[p] = new Container<Pair<SIEP, BRay<T>>>();
        Container<Pair<SIEP, BRay<T>>>& list = *perPoint.items[p];
        list.items = MoveItemToCont(list.items, list.count, list.capacity, use, 4);
      }
    }
  }
}

template <class T>
FSurf<T>* FSurf<T>::Clone(const Points<T>& pts) const {
  return new FSurf(pts, *this, false);
}

template <class T>
FSurf<T>* FSurf<T>::CloneNoPnt(const Points<T>& pts) const {
  return new FSurf(pts, *this, true);
}

template <class T>
void FSurf<T>::RefreshNoPnt(Points<T>& pts) {
  for (int h = 0; h < loops.count; ++h) {
    // Set before the call because a face boundary is a closed loop, also when it was built by
    // AddHole, which leaves the flag alone.
    loops.items[h]->closed = true;
    BaseSegment<T>::RefreshNoPntCur(pts, loops.items[h]->segs, true);
  }
}

template <class T>
void FSurf<T>::RefreshP() {
  for (int h = 0; h < loops.count; ++h) {
    Container<BaseSegment<T>>& segs = loops.items[h]->segs;
    // Each loop refreshes from its own points container and not from that of the face.
    for (int j = 0; j < segs.count; ++j)
      if (segs.items[j]) segs.items[j]->RefreshP(*loops.items[h]->points);
  }
}

template <class T>
void FSurf<T>::RefreshBoxRecur() {
  for (int h = 0; h < loops.count; ++h) loops.items[h]->RefreshBoxRecur();
}

template <class T>
void FSurf<T>::RemapPntLegacy(Remap<T>& remap) {
  for (int h = 0; h < loops.count; ++h) loops.items[h]->RemapPntLegacy(remap);
}

template <class T>
void FSurf<T>::RemapElmPntToPnt(const Points<T>& pts) {
  // A reference without a point, or one naming a point pts does not hold
  // (an element made over another container), keeps its index: reading a
  // link past the end would be reading someone else's memory.
  for (int h = 0; h < loops.count; ++h) {
    Container<BaseSegment<T>>& segs = loops.items[h]->segs;
    for (int i = 0; i < segs.count; ++i) {
      BaseSegment<T>& s = *segs.items[i];
      for (int k = 0; k < s.Count(); ++k) {
        int& p = s.PM(k).pnt;
        // Follows a single link: with 7 linked to 3 and 3 linked to 1, an index of 7 becomes 3.
        // Links must therefore lead straight to their final point before this runs.
        if (p >= 0 && p < pts.pnt.count) p = pts.pnt.items[p].link;
      }
    }
  }
}

template <class T>
void FSurf<T>::DirtyOldPnt() {
  for (int h = 0; h < loops.count; ++h) loops.items[h]->DirtyOldPnt();
}

template <class T>
void FSurf<T>::PntAddLegacy(int n) {
  for (int h = 0; h < loops.count; ++h) loops.items[h]->PntAddLegacy(n);
}

template <class T>
void FSurf<T>::FlipSurf() {
  // All loops turn together, so that holes keep their direction relative to the outer loop.
  for (int h = 0; h < loops.count; ++h) loops.items[h]->FlipNorm();
}

// Turns the face so that its normal lies within 90 degrees of dir; at exactly 90 degrees it is
// left alone. The normal may be unavailable from the current first segment, so other starts are
// tried. A start that works is kept, which means edge numbers of loop 0 taken before the call may
// no longer match.
template <class T>
void FSurf<T>::AlignSurf(const Vec3<T>& dir) {
  if (loops.count == 0 || !loops.items[0]) return;
  Container<BaseSegment<T>>& segs = loops.items[0]->segs;
  if (segs.count == 0) return;
  Vec3<T> n;
  bool found = CalcNorm(n);
  // Turning the start once per segment comes back to the first order, so
  // a loop without any normal ends as it began.
  for (int k = 0; k < segs.count && !found; ++k) {
    BaseSegment<T>* first = segs.items[0];
    for (int j = 1; j < segs.count; ++j) segs.items[j - 1] = segs.items[j];
    segs.items[segs.count - 1] = first;
    // The last turn restores the first order, for which the normal has already failed, so it is
    // not computed again.
    if (k + 1 < segs.count) found = CalcNorm(n);
  }
  if (!found) return;
  if (n.Angle(dir) > std::numbers::pi_v<T> / 2) FlipSurf();
}

template <class T>
void FSurf<T>::Move(const Vec3<T>& v) {
  for (int h = 0; h < loops.count; ++h) loops.items[h]->Move(v);
}

template <class T>
bool FSurf<T>::CalcNorm(Vec3<T>& n) const {
  return loops.count > 0 && loops.items[0]->CalcSurfNorm(n);
}

template <class T>
bool FSurf<T>::CalcCSys(CSys<T>& cs) const {
  return loops.count > 0 && loops.items[0]->CalcCSys(cs);
}

// e.t goes to the segment without a range check; keeping it within the segment's range is up to
// the caller.
template <class T>
bool FSurf<T>::CalcEdgPnt(Vec3<T>& out, const IhEdgT<T>& e) const {
  const BaseSegment<T>* s = SegAt(e.ih, e.edg);
  if (!s) return false;
  s->CalcPnt(out, e.t);
  return true;
}

template <class T>
bool FSurf<T>::CalcEdgTan(BRay<T>& out, const IhEdgT<T>& e) const {
  const BaseSegment<T>* s = SegAt(e.ih, e.edg);
  if (!s) return false;
  s->CalcTan(out, e.t);
  return true;
}

// Crosses the face normal with the edge tangent. Reversing the tangent for a clockwise loop swaps
// the side, and every other orient value is treated as anticlockwise. A tangent without length has
// no perpendicular; out is written only after all tests pass.
template <class T>
bool FSurf<T>::CalcEdgPerpOut(BRay<T>& out, e_CwAcw orient, const IhEdgT<T>& e) const {
  Vec3<T> n;
  BRay<T> ray;
  if (!CalcNorm(n) || !CalcEdgTan(ray, e)) return false;
  const Vec3<T> t = orient == CwAcw_Cw ? -ray.dir : ray.dir;
  const Vec3<T> d = CrossRight(n, t).Unit();
  if (d.LenSq() == T(0)) return false;
  out.origin = ray.origin;
  out.dir = d;
  return true;
}

// Samples the loop, maps the samples into the face's own plane and takes the sign of their turn: 1
// for positive, 0 for negative. The frame always comes from the outer loop, so a hole running the
// other way gets the opposite answer. -1 covers a missing loop, a missing frame and a turn of
// zero.
template <class T>
int FSurf<T>::CalcOrient(int ih) const {
  if (ih < 0 || ih >= loops.count || !loops.items[ih]) return -1;
  CSys<T> cs;
  if (!CalcCSys(cs)) return -1;
  DynamicArray<Vec3<T>> samples;
  BaseSegment<T>::CalcSpanDivPoints(samples, loops.items[ih]->segs, 4, true, true);
  VectorArray<Vec2<T>, T> local;
  local.ReAllocMem(samples.count);
  for (int i = 0; i < samples.count; ++i) {
    Vec2<T> p;
    cs.CalcPntWorldToCs(p, samples.items[i]);
    local.Add(p, samples.count);
  }
  const T turn = CalculateArrayACWvalue(local);
  return turn > T(0) ? 1 : (turn < T(0) ? 0 : -1);
}

// Looks at the outer loop alone; an empty hole does not make the face invalid.
template <class T>
bool FSurf<T>::IsValid() const {
  return loops.count > 0 && loops.items[0] && loops.items[0]->segs.count > 0;
}

template <class T>
bool FSurf<T>::IsNaN() const {
  for (int h = 0; h < loops.count; ++h)
    if (loops.items[h]->IsNaN()) return true;
  return false;
}

template <class T>
int FSurf<T>::EdgCount(int ih) const {
  return ih >= 0 && ih < loops.count ? loops.items[ih]->segs.count : 0;
}

template <class T>
int FSurf<T>::PickPnt(const GeomPick<T>& pick) const {
  const BaseSegment<T>* s = SegAt(pick.Ih(), pick.EdgI());
  const int p = pick.EdgPntI();
  return s && p >= 0 && p < s->Count() ? s->Pnt(p) : -1;
}

template <class T>
T FSurf<T>::PickPntWght(const GeomPick<T>& pick) const {
  const BaseSegment<T>* s = SegAt(pick.Ih(), pick.EdgI());
  const int p = pick.EdgPntI();
  // ChangeWeight accepts positive weights only, so -1 cannot be mistaken for one set there.
  return s && p >= 0 && p < s->Count() ? s->Weight(p) : T(-1);
}

template <class T>
bool FSurf<T>::ChangeWeight(const GeomPick<T>& pick, T w) {
  // isfinite is needed beside the sign test, since NaN and infinity would both pass w <= 0 as
  // false.
  if (!std::isfinite(w) || w <= T(0)) return false;
  BaseSegment<T>* s = const_cast<BaseSegment<T>*>(SegAt(pick.Ih(), pick.EdgI()));
  const int p = pick.EdgPntI();
  if (!s || p < 0 || p >= s->Count() || s->Weight(p) == T(0)) return false;
  s->ChangeWeight(p, w);
  // A line has no weights to change.
  return s->Weight(p) == w;
}

template <class T>
bool FSurf<T>::CalcPnt(Vec3<T>& p, const GeomPick<T>& pick) const {
  if (!pick.IsSurfEdgT()) return false;
  const BaseSegment<T>* s = SegAt(pick.Ih(), pick.EdgI());
  if (!s) return false;
  s->CalcPnt(p, pick.EdgT());
  return true;
}

// Tries the pick as a position on an edge first. Failing that, a pick on the face itself supplies
// its foot point; the IsFSurfPick test is what permits the cast. ray is written only once the
// normal is known.
template <class T>
bool FSurf<T>::CalcPntNorm(BRay<T>& ray, const GeomPick<T>& pick) const {
  Vec3<T> o;
  if (!CalcPnt(o, pick)) {
    if (!pick.IsFSurfPick() || !pick.IsSurfFoot()) return false;
    o = static_cast<const FSurPick<T>&>(pick).foot;
  }
  Vec3<T> n;
  if (!CalcNorm(n)) return false;
  ray.origin = o;
  ray.dir = n;
  return true;
}

// Replaces an edge with a copy of seg when both join the same two points, comparing indices and
// not positions. The edge keeps its number and direction: if it runs from point 4 to point 9 and
// seg runs from 9 to 4, the copy is reversed first.
template <class T>
int FSurf<T>::RefineEdge(Points<T>&, const BaseSegment<T>& seg, const IhPntI& at) {
  if (at.loop < 0 || at.corner < 0 || !SegAt(at.loop, at.corner)) return -1;
  Container<BaseSegment<T>>& segs = loops.items[at.loop]->segs;
  BaseSegment<T>*& old = segs.items[at.corner];
  const int n = seg.Count(), m = old->Count();
  if (n < 1 || m < 1) return -1;
  const int a = seg.Pnt(0), b = seg.Pnt(n - 1), oa = old->Pnt(0), ob = old->Pnt(m - 1);
  bool reverse = false;
  if (a == oa && b == ob) {
  } else if (a == ob && b == oa) {
    reverse = true;
  } else {
    return -1;
  }
  // Cloned before the old segment is deleted, so a failed clone leaves the loop intact and seg may
  // even be the segment being replaced.
  BaseSegment<T>* c = seg.Clone();
  if (!c) return -1;
  if (reverse) c->Reverse();
  delete old;
  old = c;
  loops.items[at.loop]->RefreshBoxRecur();
  return -1;
}

namespace {

// The same control points in order (or in reverse order).
template <class T>
bool SameSegPnts(const BaseSegment<T>* a, const BaseSegment<T>* b, bool reversed) {
  if (!a || !b || a->Count() != b->Count()) return false;
  const int n = a->Count();
  for (int i = 0; i < n; ++i) {
    if (a->Pnt(i) != b->Pnt(reversed ? n - 1 - i : i)) return false;
  }
  return true;
}

}  // namespace

// Two faces are equal when their outer loops pass through the same point indices, whatever segment
// they start with and whichever way they run. Holes, positions and weights are not compared.
template <class T>
bool FSurf<T>::IsEqual(const Surf<T>& other) const {
  if (!other.IsFSurf()) return false;
  const auto& o = static_cast<const FSurf&>(other);
  if (loops.count == 0 || o.loops.count == 0 || !loops.items[0] || !o.loops.items[0]) return false;
  const Container<BaseSegment<T>>& a = loops.items[0]->segs;
  const Container<BaseSegment<T>>& b = o.loops.items[0]->segs;
  const int n = a.count;
  if (n == 0 || b.count != n) return false;
  for (int j = 0; j < n; ++j) {
    const bool fwd = SameSegPnts(a.items[0], b.items[j], false);
    if (!fwd && !SameSegPnts(a.items[0], b.items[j], true)) continue;
    for (int k = 1; k < n; ++k) {
      // With n = 4 and a match at j = 1, the other loop is read as 2, 3, 0 forwards or 0, 3, 2
      // backwards. The extra + n is needed because % keeps the minus sign of j - k.
      const int m = fwd ? (j + k) % n : ((j - k) % n + n) % n;
      if (!SameSegPnts(a.items[k], b.items[m], !fwd)) return false;
    }
    return true;
  }
  return false;
}

// Splits edges at picked parameters and ties the new joints to given points. In each entry the
// outer key is the edge number and the inner key the point index. Pieces are gathered in a
// separate list, so the keys keep referring to the edge numbers from before the call: if edge 0
// falls into three pieces, edge 2 ends up as edge 4.
template <class T>
void FSurf<T>::IncludePicks(Points<T>& pts,
                            const Container<Container<ItemObj<int, ItemObj<int, ESurPick<T>>>>>& picks) {
  for (int h = 0; h < loops.count && h < picks.count; ++h) {
    const Container<ItemObj<int, ItemObj<int, ESurPick<T>>>>* lp = picks.items[h];
    NurbsCurve<T>* c = loops.items[h];
    if (!lp || lp->count == 0 || !c) continue;
    Container<BaseSegment<T>> out;
    for (int k = 0; k < c->segs.count; ++k) {
      BaseSegment<T>* seg = c->segs.items[k];
      if (!seg) continue;
      std::vector<std::pair<T, int>> cuts;
      for (int i = 0; i < lp->count; ++i) {
        const auto* it = lp->items[i];
        if (!it || it->key != k || !it->obj.obj.IsEdgT()) continue;
        const T t = it->obj.obj.EdgT();
        // Keeps parameters strictly inside the segment, where a cut yields two real pieces. The
        // negated form also rejects NaN, which fails both comparisons.
        if (t == seg->StartT() || t == seg->EndT() || !(t > seg->StartT() && t < seg->EndT())) continue;
        cuts.push_back({t, it->obj.key});
      }
      // Clearing the slot hands the segment over, so that the container no longer owns it when
      // segs is reset below.
      c->segs.items[k] = nullptr;
      if (cuts.empty()) {
        out.items = MoveItemToCont(out.items, out.count, out.capacity, seg, c->segs.count);
        continue;
      }
      // Pieces come back in parameter order, so the cuts must be in that order too for joint j to
      // receive its own point.
      std::sort(cuts.begin(), cuts.end());
      Container<SegCutLeg<T>> legs;
      for (const auto& [t, p] : cuts) {
        auto* leg = new SegCutLeg<T>();
        leg->t = t;
        legs.items = MoveItemToCont(legs.items, legs.count, legs.capacity, leg, static_cast<int>(cuts.size()));
      }
      Container<BaseSegment<T>> pieces;
      seg->Divide(pieces, legs, SegDivType_Exact);
      const int n = pieces.count, m = static_cast<int>(cuts.size());
      const bool closed = seg->closed;
      // Two cuts make three pieces of an open segment but two of a closed one, where the last
      // piece runs on through the start. Another count would put points on the wrong joints.
      if (n == 0 || n != (closed ? m : m + 1)) {
        // The segment could not be divided at the picks: it stays whole.
        out.items = MoveItemToCont(out.items, out.count, out.capacity, seg, c->segs.count);
        continue;
      }
      // Deleted only now, since the branch above still needs it whole; its closed flag was copied
      // before this for use below.
      delete seg;
      auto setEnd = [&](BaseSegment<T>* piece, bool last, int p) {
        const int i = last ? piece->Count() - 1 : 0;
        piece->PM(i).pnt = p;
      };
      if (closed) {
        // Around a closed segment, cut j ends the piece before it and starts piece j. With two
        // cuts, cut 0 ends piece 1 and starts piece 0, and cut 1 ends piece 0 and starts piece 1.
        for (int j = 0; j < m; ++j) {
          setEnd(pieces.items[(j + n - 1) % n], true, cuts[j].second);
          setEnd(pieces.items[j], false, cuts[j].second);
        }
      } else {
        // Only the inner joints are set: cut j - 1 lies between pieces j - 1 and j. The first
        // start and the last end keep the points the segment had.
        for (int j = 1; j < n; ++j) {
          setEnd(pieces.items[j - 1], true, cuts[j - 1].second);
          setEnd(pieces.items[j], false, cuts[j - 1].second);
        }
      }
      for (int j = 0; j < n; ++j) {
        BaseSegment<T>* piece = pieces.items[j];
        pieces.items[j] = nullptr;
        // The order matters: missing points are supplied first, then positions are brought in line
        // with the points, and the box is taken from the result.
        piece->RefreshNoPnt(pts);
        piece->RefreshP(pts);
        piece->RefreshBox();
        out.items = MoveItemToCont(out.items, out.count, out.capacity, piece, c->segs.count + n);
      }
    }
    c->segs.Reset();
    for (int k = 0; k < out.count; ++k) {
      c->segs.items = MoveItemToCont(c->segs.items, c->segs.count, c->segs.capacity, out.items[k], out.count);
      // Emptied one by one as the loop takes them back, so that out does not delete them when it
      // goes out of scope.
      out.items[k] = nullptr;
    }
    c->RefreshBoxRecur();
  }
}

template <class T>
void FSurf<T>::Log(const char* name, int) const {
  for (int h = 0; h < loops.count; ++h)
    if (loops.items[h]) loops.items[h]->Log(name, h);
}

// No range check here, unlike SegAt: ih has to name an existing loop.
template <class T>
const Container<BaseSegment<T>>& FSurf<T>::operator[](int ih) const {
  return loops.items[ih]->segs;
}

template <class T>
Container<BaseSegment<T>>& FSurf<T>::operator[](int ih) {
  return loops.items[ih]->segs;
}

template <class T>
const BBubble<T>* FSurf<T>::Bubble(e_PAxis) const {
  return loops.count > 0 ? &loops.items[0]->bubble : nullptr;
}

// Brings the outer loop's bubble up to date for the axis before returning it, whereas Bubble
// returns whatever is stored.
template <class T>
const BBubble<T>* FSurf<T>::BubbleDEFER(e_PAxis axis) {
  if (loops.count == 0) return nullptr;
  loops.items[0]->RefreshBubble(axis);
  return &loops.items[0]->bubble;
}

template <class T>
const BBubble<T>* FSurf<T>::BubbleDEFER(int ih, int edg, e_PAxis axis) {
  BaseSegment<T>* s = const_cast<BaseSegment<T>*>(SegAt(ih, edg));
  if (!s) return nullptr;
  // Rebuilt from the segment's box only when the axis differs from the stored one, so the box must
  // be current by then.
  if (s->bubble.axis != axis) s->bubble.SetBox(s->box, axis);
  return &s->bubble;
}

template <class T>
bool FSurf<T>::MergeEdg(const BaseSegment<T>& seg, int ih, int edg) {
  BaseSegment<T>* s = const_cast<BaseSegment<T>*>(SegAt(ih, edg));
  return s && s->MergeP(*this->points, seg);
}

template <class T>
void FSurf<T>::ExportCP(VectorArray<Vec3<T>, T>& out) const {
  for (int h = 0; h < loops.count; ++h)
    BaseSegment<T>::ExportChainCp(out, loops.items[h]->segs, loops.items[h]->closed);
}

template <class T>
bool FSurf<T>::IsEdgSingular(int ih, int edg) const {
  const BaseSegment<T>* s = SegAt(ih, edg);
  return s && s->IsSingularPnt();
}

// Not the plain opposite of IsEdgSingular: for an edge that does not exist both answer false.
template <class T>
bool FSurf<T>::IsEdgOuterNotSing(int ih, int edg) const {
  const BaseSegment<T>* s = SegAt(ih, edg);
  return s && !s->IsSingularPnt();
}

template class FSurf<double>;
// ------------------------------------------------------------ point merging

template <class T>
bool FSurf<T>::MergeSurfPoints(T tol) {
  bool changed = false;
  for (int h = 0; h < loops.count; ++h) {
    if (loops.items[h] && loops.items[h]->MergeCurPnts(tol)) changed = true;
  }
  // Loops are first merged within themselves, then each pair is handled once with the later loop
  // merging against the earlier one: three loops give 0-1, 0-2 and 1-2.
  for (int k = 0; k < loops.count; ++k) {
    for (int l = k + 1; l < loops.count; ++l) {
      if (loops.items[k] && loops.items[l] && loops.items[l]->MergeCurPnts(*loops.items[k], tol)) changed = true;
    }
  }
  return changed;
}

template <class T>
bool FSurf<T>::MergeSurfPointsBB(const BBox<T>& box, const DynamicArray<int>& idx, T tol) {
  if (!this->points) return false;
  bool changed = false;
  for (int h = 0; h < loops.count; ++h) {
    NurbsCurve<T>* c = loops.items[h];
    // The overlap is widened by tol because a point just outside the box can still be close enough
    // to merge. Loops farther away are skipped whole.
    if (!c || !c->box.IsBoxOverlap(box, tol)) continue;
    for (int k = 0; k < c->segs.count; ++k) {
      // There is no early exit: a hit only sets the flag, and the remaining segments still have to
      // be merged.
      if (c->segs.items[k] && BaseSegment<T>::Merge(*this->points, *c->segs.items[k], idx, tol) > 0) changed = true;
    }
  }
  return changed;
}

template <class T>
bool FSurf<T>::MergeSurfPointsBB(const BaseSegment<T>& s, T tol) {
  if (!this->points) return false;
  bool changed = false;
  for (int h = 0; h < loops.count; ++h) {
    NurbsCurve<T>* c = loops.items[h];
    if (!c || !c->box.IsBoxOverlap(s.box, tol)) continue;
    for (int k = 0; k < c->segs.count; ++k) {
      if (c->segs.items[k] && BaseSegment<T>::Merge(*this->points, *c->segs.items[k], s, tol) > 0) changed = true;
    }
  }
  return changed;
}

template <class T>
bool FSurf<T>::MergeSurfPointsBB(const NurbsSurface<T>& a, T tol) {
  if (!this->points) return false;
  bool changed = false;
  for (int h = 0; h < loops.count; ++h) {
    NurbsCurve<T>* c = loops.items[h];
    if (!c || !c->box.IsBoxOverlap(a.box, tol)) continue;
    for (int k = 0; k < c->segs.count; ++k) {
      if (c->segs.items[k] && Merge<T>::NSurToSeg(*this->points, a, *c->segs.items[k], tol) > 0) changed = true;
    }
  }
  return changed;
}

// Picks the overload by the kind of the other surface: one call for a nurbs surface, one per
// segment for a face, holes included. Going by segment lets the box test use each segment's own
// small box. Other kinds change nothing and give false.
template <class T>
bool FSurf<T>::MergeSurfPointsBB(const Surf<T>& other, T tol) {
  if (other.IsNSurf()) {
    const auto& o = static_cast<const NSurf<T>&>(other);
    return o.surf.Obj() && MergeSurfPointsBB(*o.surf, tol);
  }
  if (!other.IsFSurf()) return false;
  const auto& f = static_cast<const FSurf&>(other);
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

template class FSurf<float>;
