/*
 * Makes moved copies of picked polygons, surfaces and curves, draws them against their sources,
 * and finally writes the copies and removes the sources. DragPolys and DragCurs remap the source
 * points into a destination container, make one copy per picked source and pass it the picks one
 * after another. A position drag changes points in that shared container, after which segments and
 * nets must re-read them; a weight drag changes the copy's segment or net instead. The copies log
 * their picks and the indices they dragged, which steer both later drags and drawing. Sources are
 * held by plain pointer and must outlive the copies.
 */
#include "tools/modify/DragElements.h"

#include <cmath>
#include <cstdio>

#include "cells/Tag.h"
#include "foundation/containers/StaticArray.h"
#include "foundation/math/BRay.h"
#include "geometry/DragEdg.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Elements.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/Remap.h"
#include "tools/framework/Viewport.h"
#include "tools/sketch/SketchServer.h"

namespace {

constexpr int kCrossPixels = 4;
constexpr e_Col kSourceCol = 0;
constexpr e_Col kMarkCol = 1;
constexpr e_BrushSize kMarkBrush = 1;
constexpr int kWeightTextPixels = 30;
constexpr int kMaxWeightPrec = 17;
constexpr int kDefaultWeightPrec = 2;
// The free view: every component of a point follows.
constexpr e_PAxis kAllAxes = PAXIS_FREE;

bool IsFiniteTarget(const Vec3<double>& v) { return v.IsFinite(); }

// Point i of pts, or null for an index the container lacks.
Pnt<double>* PntAt(Points<double>& pts, int i) { return i >= 0 && i < pts.pnt.count ? &pts.pnt.items[i] : nullptr; }

// Pnt::Drag of point i (nothing for an index the container lacks).
void DragPoint(Points<double>& pts, int i, const Vec3<double>& to, e_PAxis axis) {
  if (Pnt<double>* p = PntAt(pts, i)) p->Drag(to, axis);
}

// The segment moves its own control points so that its point at t follows
// the target (DragFootPnt); each point it moved is then dragged to where
// the segment put it, and its index appended to moved.
void DragSegFoot(Points<double>& pts, BaseSegment<double>& seg, const Vec3<double>& target, double t, e_PAxis axis,
                 bool dual, DynamicArray<int>& moved) {
  // The result carries at most two indices in idx, hence the second bound on k. They number
  // control points within the segment, not points of the container; seg.Pnt(i) makes that
  // translation.
  const DragFootRes res = seg.DragFootPnt(target, t, axis, dual);
  for (int k = 0; k < res.count && k < 2; ++k) {
    const int i = res.idx[k];
    if (i < 0 || i >= seg.Count()) continue;
    Vec3<double> cp;
    // The segment already holds the new position, so it is read back from there and written to the
    // container. Without that write the next RefreshP would bring the old position back.
    seg.CalcCp(cp, i);
    DragPoint(pts, seg.Pnt(i), cp, axis);
    moved.Add(i, 2);
  }
}

// Every segment of a chain re-reads its control points: consecutive
// segments share their joint points, and a drag moves a joint once.
void RefreshChain(Container<BaseSegment<double>>& segs, const Points<double>& pts) {
  for (int j = 0; j < segs.count; ++j)
    if (segs.items[j]) segs.items[j]->RefreshP(pts);
}

// Appends a clone, so the list does not depend on the caller's pick staying alive. MoveItemToCont
// may replace the array when it grows, which is why its result is stored back in items.
template <class P>
void Keep(Container<P>& picks, const P& pick, int step) {
  picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity, static_cast<P*>(pick.Clone()), step);
}

bool HasEdg(const DynamicArray<SIEP>& dragged, int edg) {
  for (const SIEP& s : dragged)
    if (s.edg == edg) return true;
  return false;
}

// Segment e of a chain, or null.
BaseSegment<double>* ChainSeg(const Container<BaseSegment<double>>& segs, int e) {
  return e >= 0 && e < segs.count ? segs.items[e] : nullptr;
}

// The touched knot spans of the control points listed, drawn on a NURBS
// source segment of more than two control points.
void DrawSpans(Viewport& vp, const BaseSegment<double>& seg, const DynamicArray<int>& cps) {
  // A segment of two control points is left out here, as is one that is not a NURBS segment.
  if (!seg.IsNSEG() || seg.Count() == 2) return;
  const BKnot<double>* k = seg.Knot();
  if (!k) return;
  DynamicArray<int> drawn;
  for (const int c : cps) {
    if (c < 0 || c >= seg.Count()) continue;
    StaticArray<int, 4, 4> spans;
    k->CalcCpSpans(spans, c);
    for (int s = 0; s < spans.count; ++s) {
      const int m = spans.items[s];
      // Span m runs from knot m to knot m + 1, so the last knot starts none. AddUnique returns
      // false for a span already drawn: if two control points touch spans 2, 3, 4 and 3, 4, 5, the
      // four spans 2 to 5 are drawn once each.
      if (m < 0 || m + 1 >= k->count || !drawn.AddUnique(m, 4)) continue;
      vp.DRAW_NSEG(seg, k->items[m], k->items[m + 1], kSourceCol);
    }
  }
}

// Narrows the log to the control points dragged on one edge of one loop; both ih and edg have to
// match, because edge numbers start again in each loop.
void DrawSpansOf(Viewport& vp, const BaseSegment<double>& seg, const DynamicArray<SIEP>& dragged, int ih, int edg) {
  DynamicArray<int> cps;
  for (const SIEP& s : dragged)
    if (s.ih == ih && s.edg == edg) cps.Add(s.val, 4);
  DrawSpans(vp, seg, cps);
}

void Cross(Viewport& vp, const Vec3<double>& p) { vp.DRAW_CROSS(p, kCrossPixels, vp.CSysC(), kMarkCol); }

// Returns a reference, so the fallback for a bad index is a static object that outlives the call
// rather than a temporary.
const Vec3<double>& PosOf(const Points<double>& pts, int i) {
  static const Vec3<double> none;
  return i >= 0 && i < pts.pnt.count ? pts.pnt.items[i].pos : none;
}

}  // namespace

// The result goes to snprintf as a precision, where a negative number would count as no precision
// at all and give six digits. Hence the clamp: -3 becomes 0 and 40 becomes 17, while a missing
// field gives 2.
int DragWeightPrec() {
  const Tag* t = SketchSetField("SnapData", "DeltaWeightPrec");
  const int p = t ? t->Int() : kDefaultWeightPrec;
  return p < 0 ? 0 : (p > kMaxWeightPrec ? kMaxWeightPrec : p);
}

bool IsDragWeight(double w) { return std::isfinite(w) && w > 0.0; }

// ================================================================ DragPol

DragPol::DragPol(Remap<double>& remap, const Pol& src)
    : Pol(*remap.dst, src, 0, src.points ? src.points->pnt.count : 0), source(&src) {
  // The planar form names the source's frame; the copy moves, so it is
  // dropped and made again by whoever needs it.
  plane.ResetObj();
  // The corner numbers copied from the source refer to the source's points. From here on they
  // refer to the destination container, which is what DragPos expects when it looks them up in
  // pts.
  remap.RemapPntLegacy(corners);
}

// Handles three kinds of pick: a corner, a place on an edge, and otherwise a foot on the face,
// which moves the whole polygon. An early return also skips Keep, so a refused pick is not drawn
// later.
void DragPol::DragPos(Points<double>& pts, const PolPick<double>& pick, const Vec3<double>& target, e_PAxis axis,
                      bool dual) {
  const int n = corners.count;
  // The same corner number is used on the copy and on the source below, which only works while
  // both have equally many corners.
  if (n == 0 || !source || source->corners.count != n) return;
  // The % operator keeps the sign of its left operand, so n is added before the second one. With n
  // = 4, -1 becomes 3 and 4 becomes 0.
  auto wrap = [n](int i) { return ((i % n) + n) % n; };
  if (pick.IsPolEdgPntI()) {
    const int i = wrap(pick.EdgI());
    Pnt<double>* p = PntAt(pts, corners.items[i]);
    // The state is tested before AddUnique, so a corner that is refused for its state does not
    // enter the log.
    if (!p || p->state != PntStateInput || dragged.AddUnique(i, n) == false) return;
    p->Drag(target, axis);
  } else if (pick.IsPolEdgI()) {
    const int e = wrap(pick.EdgI());
    const int e1 = (e + 1) % n;
    if (!pick.IsPolEdgT() || !std::isfinite(pick.EdgT())) return;
    for (const int d : dragged)
      if (d == e) return;
    // The edge is taken from the source, not from the copy, so corners moved by earlier picks do
    // not influence the calculation.
    Vec3<double> a = PosOf(*source->points, source->corners.items[e]);
    Vec3<double> b = PosOf(*source->points, source->corners.items[e1]);
    const double t = pick.EdgT();
    if (dual) {
      DragEdgDualPnt(a, b, t, target, axis);
      // DragEdgDualPnt was given the axis and has updated a and b in place, so the results are now
      // taken over in every component instead of being restricted by the axis again.
      DragPoint(pts, corners.items[e], a, kAllAxes);
      DragPoint(pts, corners.items[e1], b, kAllAxes);
      dragged.AddUnique(e, n);
      dragged.AddUnique(e1, n);
    } else {
      // The return value tells which end was changed: 0 for a, otherwise b. On edge 2 of a
      // triangle e is 2 and e1 wraps to 0, so a result of 0 moves corner 2 and any other moves
      // corner 0.
      const int moved = DragEdgSinglePnt(a, b, t, target, axis);
      const int c = moved == 0 ? e : e1;
      DragPoint(pts, corners.items[c], moved == 0 ? a : b, kAllAxes);
      dragged.AddUnique(c, n);
    }
  } else {
    // An x of kUnsetT marks a pick without a foot. The whole polygon is moved only while no corner
    // of it has been dragged.
    if (pick.foot.x == GeomPick<double>::kUnsetT || !pick.foot.IsFinite() || dragged.count > 0) return;
    const Vec3<double> shift = target - pick.foot;
    for (int j = 0; j < n; ++j) {
      Pnt<double>* p = PntAt(pts, corners.items[j]);
      // The shift is added to the current position, so a point reached a second time would travel
      // twice as far. Only points still in PntStateInput are taken.
      if (!p || p->state != PntStateInput) continue;
      p->Drag(p->pos + shift, axis);
      dragged.Add(j, n);
    }
  }
  Keep(picks, pick, n);
}

// Pick marks and the outline come from the source and show the shape before the drag; the dragged
// corners come from the copy and show where they are now.
void DragPol::Draw(Viewport& vp) const {
  if (!source || !source->points) return;
  const Points<double>& sp = *source->points;
  const int n = source->corners.count;
  for (int k = 0; k < picks.count && n > 0; ++k) {
    const PolPick<double>* p = picks.items[k];
    if (!p) continue;
    auto at = [&](int i) { return PosOf(sp, source->corners.items[((i % n) + n) % n]); };
    if (p->IsPolEdgPntI()) {
      Cross(vp, at(p->EdgI()));
    } else if (p->IsPolEdgT()) {
      const Vec3<double> a = at(p->EdgI());
      // Interpolates linearly along the source edge, so an EdgT of 0.25 puts the cross a quarter
      // of the way from the first corner to the next.
      Cross(vp, a + (at(p->EdgI() + 1) - a) * p->EdgT());
    } else if (p->foot.x != GeomPick<double>::kUnsetT) {
      Cross(vp, p->foot);
    } else {
      continue;
    }
    // The wrap inside at() closes the outline: for i = n - 1 the end point is corner 0.
    for (int i = 0; i < n; ++i) vp.DRAW_LINE(at(i), at(i + 1), kSourceCol);
  }
  for (const int c : dragged)
    if (c >= 0 && c < corners.count) vp.DRAW_PNT(PosOf(*points, corners.items[c]), kMarkBrush, kMarkCol);
}

// ============================================================== DragFSurf

DragFSurf::DragFSurf(Remap<double>& remap, const FSurf<double>& src)
    : FSurf<double>(*remap.dst, src, false), source(&src) {
  // DirtyOldPnt runs on the loops before their points are remapped; DragNSurf and DragCur keep the
  // same order.
  for (int h = 0; h < loops.count; ++h)
    if (loops.items[h]) loops.items[h]->DirtyOldPnt();
  RemapPntLegacy(remap);
}

DragFSurf::~DragFSurf() = default;

// Takes a boundary control point, a place on a boundary edge, or a foot on the surface, which
// moves all loops together. Points are moved first, then RefreshP lets the segments re-read them,
// and the pick is kept last.
void DragFSurf::DragPos(Points<double>& pts, const ESurPick<double>& pick, const Vec3<double>& target,
                        e_PAxis axis, bool dual) {
  const int h = pick.Ih();
  NurbsCurve<double>* loop = h >= 0 && h < loops.count ? loops.items[h] : nullptr;
  if (pick.IsSurfEdgPntI()) {
    // When DragCP reports false, nothing is logged, refreshed or kept.
    if (!loop || !loop->DragCP(pts, pick.EdgI(), pick.EdgPntI(), target, axis)) return;
    dragged.Add(SIEP{pick.ItemI(), h, pick.EdgI(), pick.EdgPntI()}, 2);
    RefreshP();
    Keep(picks, pick, 2);
  } else if (pick.IsSurfEdgT()) {
    if (HasEdg(dragged, pick.EdgI()) || !loop || !std::isfinite(pick.EdgT())) return;
    BaseSegment<double>* seg = ChainSeg(loop->segs, pick.EdgI());
    if (!seg) return;
    DynamicArray<int> moved;
    DragSegFoot(pts, *seg, target, pick.EdgT(), axis, dual, moved);
    // The entries of moved are control point numbers within the segment, the same numbering that
    // the control point branch stores and that Draw checks against seg->Count().
    for (const int i : moved) dragged.Add(SIEP{pick.ItemI(), h, pick.EdgI(), i}, 2);
    RefreshP();
    Keep(picks, pick, 2);
  } else if (const auto* fp = dynamic_cast<const FSurPick<double>*>(&pick); fp && fp->IsSurfFoot()) {
    if (dragged.count > 0 || !fp->foot.IsFinite()) return;
    // One shift serves every point, so the surface keeps its shape in a free drag. With the foot
    // at (1, 0, 0) and the target at (3, 0, 0), it is (2, 0, 0).
    const Vec3<double> shift = target - fp->foot;
    for (int lh = 0; lh < loops.count; ++lh) {
      if (!loops.items[lh]) continue;
      const Container<BaseSegment<double>>& segs = loops.items[lh]->segs;
      for (int e = 0; e < segs.count; ++e) {
        if (!segs.items[e]) continue;
        for (int i = 0; i < segs.items[e]->Count(); ++i) {
          Pnt<double>* p = PntAt(pts, segs.items[e]->Pnt(i));
          // Neighbouring segments share their joint point, so this loop meets it twice. The state
          // test decides whether it is still to be moved, since a second pass would add the shift
          // again.
          if (!p || p->state != PntStateInput) continue;
          p->Drag(p->pos + shift, axis);
          dragged.Add(SIEP{pick.ItemI(), lh, e, i}, 1);
        }
      }
    }
    RefreshP();
    Keep(picks, pick, 1);
  }
}

// Only a boundary control point can take a weight here; the target and axis are ignored. The
// weight lives in the segment and no point moves, so no RefreshP follows.
void DragFSurf::DragWeight(const ESurPick<double>& pick, const Vec3<double>&, double w, e_PAxis) {
  if (!pick.IsSurfEdgPntI() || !IsDragWeight(w)) return;
  const int h = pick.Ih();
  NurbsCurve<double>* loop = h >= 0 && h < loops.count ? loops.items[h] : nullptr;
  BaseSegment<double>* seg = loop ? ChainSeg(loop->segs, pick.EdgI()) : nullptr;
  if (!seg || pick.EdgPntI() < 0 || pick.EdgPntI() >= seg->Count()) return;
  seg->ChangeWeight(pick.EdgPntI(), w);
  dragged.Add(SIEP{pick.ItemI(), h, pick.EdgI(), pick.EdgPntI()}, 2);
  Keep(picks, pick, 2);
}

// Crosses, spans and loops are drawn on the source; the dragged control points are drawn on the
// copy. The log is shared by both, as the copy starts with the source's loops and edges.
void DragFSurf::Draw(Viewport& vp) const {
  if (!source) return;
  for (int k = 0; k < picks.count; ++k) {
    const ESurPick<double>* p = picks.items[k];
    if (!p) continue;
    const auto* fp = dynamic_cast<const FSurPick<double>*>(p);
    const bool foot = fp && fp->IsSurfFoot();
    const int h = p->Ih();
    const NurbsCurve<double>* loop = h >= 0 && h < source->loops.count ? source->loops.items[h] : nullptr;
    const BaseSegment<double>* seg = loop ? ChainSeg(loop->segs, p->EdgI()) : nullptr;
    Vec3<double> at;
    if (p->IsSurfEdgPntI() && seg && p->EdgPntI() < seg->Count()) {
      seg->CalcCp(at, p->EdgPntI());
      Cross(vp, at);
    } else if (p->IsSurfEdgT() && seg) {
      seg->CalcPnt(at, p->EdgT());
      Cross(vp, at);
    } else if (foot) {
      Cross(vp, fp->foot);
    }
    if (p->IsEdgI() && seg) DrawSpansOf(vp, *seg, dragged, h, p->EdgI());
    if (foot) {
      for (int lh = 0; lh < source->loops.count; ++lh) {
        if (!source->loops.items[lh]) continue;
        const Container<BaseSegment<double>>& segs = source->loops.items[lh]->segs;
        for (int e = 0; e < segs.count; ++e)
          if (segs.items[e]) vp.DRAW_NSEG(*segs.items[e], kSourceCol);
      }
    }
  }
  // Log entries are checked again against the copy's loops, edges and control points before the
  // point is looked up.
  for (const SIEP& s : dragged) {
    const NurbsCurve<double>* loop = s.ih >= 0 && s.ih < loops.count ? loops.items[s.ih] : nullptr;
    const BaseSegment<double>* seg = loop ? ChainSeg(loop->segs, s.edg) : nullptr;
    if (seg && s.val >= 0 && s.val < seg->Count()) vp.DRAW_PNT(PosOf(*points, seg->Pnt(s.val)), kMarkBrush, kMarkCol);
  }
}

// ============================================================== DragNSurf

DragNSurf::DragNSurf(Remap<double>& remap, const NSurf<double>& src) : NSurf<double>(*remap.dst), source(&src) {
  Copy(src, false);
  if (surf.Obj()) surf->DirtyOldPnt();
  RemapPntLegacy(remap);
}

DragNSurf::~DragNSurf() = default;

void DragNSurf::DragPos(Points<double>& pts, const ESurPick<double>& pick, const Vec3<double>& target,
                        e_PAxis axis, bool dual) {
  NurbsSurface<double>* s = surf.Obj();
  if (!s) return;
  // A boundary pick may be a plain ESurPick, in which case gp is null. The branches for net
  // control points and for the foot therefore test gp first.
  const auto* gp = dynamic_cast<const GSurPick<double>*>(&pick);
  if (gp && gp->IsSurfCP()) {
    const GP g{gp->cpU, gp->cpV};
    if (!s->DragCP(pts, g, target, axis)) return;
    draggedCps.Add(g, 2);
    // Boundary segments use points of the net too, so they have to re-read them after a net point
    // has moved.
    RefreshChain(s->edgSegs, pts);
    Keep(picks, pick, 2);
  } else if (pick.IsSurfEdgT()) {
    if (HasEdg(dragged, pick.EdgI()) || !std::isfinite(pick.EdgT())) return;
    // Boundary segments are created on demand. Without this, ChainSeg would find nothing in an
    // empty container and the edge drag would be dropped.
    if (s->edgSegs.count == 0) s->AllocEdg();
    BaseSegment<double>* seg = ChainSeg(s->edgSegs, pick.EdgI());
    if (!seg) return;
    DynamicArray<int> moved;
    DragSegFoot(pts, *seg, target, pick.EdgT(), axis, dual, moved);
    for (const int i : moved) dragged.Add(SIEP{pick.ItemI(), pick.Ih(), pick.EdgI(), i}, 2);
    // The net re-reads the moved points as well as the edges; otherwise the surface and its own
    // boundary would disagree.
    s->RefreshP();
    RefreshChain(s->edgSegs, pts);
    Keep(picks, pick, 2);
  } else if (gp && gp->IsSurfFoot()) {
    if (draggedCps.count > 0) return;
    const int from = draggedCps.count;
    // DragFootPnt changes the net and appends the control points it moved to draggedCps. The loop
    // below then carries those changes over to the point container.
    s->DragFootPnt(draggedCps, target, gp->u, gp->v, false, false);
    for (int k = from; k < draggedCps.count; ++k) {
      const GP g = draggedCps.items[k];
      if (g.u < 0 || g.u >= s->net.nU || g.v < 0 || g.v >= s->net.nV) continue;
      const PntPw<double>& r = s->net.rows[g.u][g.v];
      // A weight of 0 has no point to divide back to: that control point
      // stays where it is.
      if (!IsDragWeight(std::fabs(r.pw.w))) continue;
      // The net stores coordinates multiplied by the weight, while the container holds plain
      // positions. An entry of (6, 2, 4) with weight 2 is the point (3, 1, 2). A negative weight
      // divides back just as well, hence the fabs in the test.
      DragPoint(pts, r.pnt, Vec3<double>(r.pw.x / r.pw.w, r.pw.y / r.pw.w, r.pw.z / r.pw.w), axis);
    }
    // Reading the points back makes the net match the container, including where the axis kept a
    // point from following completely.
    s->RefreshP();
    RefreshChain(s->edgSegs, pts);
    Keep(picks, pick, 2);
  }
}

void DragNSurf::DragWeight(const ESurPick<double>& pick, const Vec3<double>&, double w, e_PAxis) {
  const auto* gp = dynamic_cast<const GSurPick<double>*>(&pick);
  // ChangeWeight stands last because it makes the change: it is reached only when the pick and the
  // weight have passed, and a false result leaves nothing logged.
  if (!gp || !gp->IsSurfCP() || !IsDragWeight(w) || !ChangeWeight(pick, w)) return;
  draggedCps.Add(GP{gp->cpU, gp->cpV}, 2);
  Keep(picks, pick, 2);
}

void DragNSurf::Draw(Viewport& vp) const {
  const NurbsSurface<double>* src = source ? source->surf.Obj() : nullptr;
  const NurbsSurface<double>* own = surf.Obj();
  if (!src || !own) return;
  for (int k = 0; k < picks.count; ++k) {
    const ESurPick<double>* p = picks.items[k];
    if (!p) continue;
    const auto* gp = dynamic_cast<const GSurPick<double>*>(p);
    if (p->IsSurfEdgI()) {
      // AllocEdg is called on the copy alone, so the source may have no boundary segments.
      // ChainSeg then gives null and the spans are left out.
      if (const BaseSegment<double>* seg = ChainSeg(src->edgSegs, p->EdgI()))
        DrawSpansOf(vp, *seg, dragged, p->Ih(), p->EdgI());
    }
    if (gp && gp->IsSurfFoot()) {
      // The two iso curves through the foot are drawn for both surfaces, the source in kSourceCol
      // and the copy in kMarkCol, so the change can be compared at the same parameters.
      for (const NurbsSurface<double>* s : {src, own}) {
        const e_Col col = s == src ? kSourceCol : kMarkCol;
        NurbsSegment<double> isoU;
        s->CalcIsoSeg_tUfix(isoU, gp->u);
        if (isoU.Count() > 1) vp.DRAW_NSEG(isoU, col);
        NurbsSegment<double> isoV;
        s->CalcIsoSeg_tVfix(isoV, gp->v);
        if (isoV.Count() > 1) vp.DRAW_NSEG(isoV, col);
      }
    }
  }
  for (const SIEP& s : dragged) {
    const BaseSegment<double>* seg = ChainSeg(own->edgSegs, s.edg);
    if (seg && s.val >= 0 && s.val < seg->Count()) vp.DRAW_PNT(PosOf(*points, seg->Pnt(s.val)), kMarkBrush, kMarkCol);
  }
  for (const GP& g : draggedCps)
    if (g.u >= 0 && g.u < own->net.nU && g.v >= 0 && g.v < own->net.nV)
      vp.DRAW_PNT(PosOf(*points, own->net.rows[g.u][g.v].pnt), kMarkBrush, kMarkCol);
}

// ============================================================== DragPolys

DragPolys::DragPolys(Elements& el, const Polys& src, const Container<GeomPick<double>>& polPicks,
                     const Container<GeomPick<double>>& surfPicks, const Vec3<double>& t, double weight,
                     e_PAxis axis, bool dual, bool wm)
    : Polys(el), target(t), weightMode(wm) {
  // The remap has to be told of the polygons, surfaces and picks before the first copy is built,
  // because the copies' constructors use it to renumber their points.
  Remap<double> remap(pnts, src.pnts, 1);
  remap.IniPolys(src.pols, polPicks);
  remap.IniNurbs<Surf<double>, NSurf<double>>(src.surfs, surfPicks);
  // A target that is not finite still yields the copies, but they are not moved.
  const bool move = IsFiniteTarget(target);

  for (int k = 0; k < polPicks.count; ++k) {
    const auto* pick = dynamic_cast<const PolPick<double>*>(polPicks.items[k]);
    const int i = pick ? pick->ItemI() : -1;
    if (i < 0 || i >= src.pols.count || !src.pols.items[i]) continue;
    const Pol* source = src.pols.items[i];
    DragPol* item = nullptr;
    // Picks on the same source share one copy, so their drags add up. Two picks on polygon 5 give
    // one DragPol and two DragPos calls.
    for (int j = 0; j < pols.count && !item; ++j)
      if (DragPolAt(j) && DragPolAt(j)->source == source) item = DragPolAt(j);
    if (!item) {
      item = new DragPol(remap, *source);
      pols.items = MoveItemToCont(pols.items, pols.count, pols.capacity, static_cast<Pol*>(item), polPicks.count);
    }
    // DragPol has no weight drag, so in weight mode the polygon copies keep their source's shape.
    if (!weightMode && move) item->DragPos(pnts, *pick, target, axis, dual);
  }

  for (int k = 0; k < surfPicks.count; ++k) {
    const GeomPick<double>* pick = surfPicks.items[k];
    const int i = pick ? pick->ItemI() : -1;
    if (i < 0 || i >= src.surfs.count || !src.surfs.items[i]) continue;
    const Surf<double>* source = src.surfs.items[i];
    Surf<double>* item = nullptr;
    for (int j = 0; j < surfs.count && !item; ++j) {
      Surf<double>* s = surfs.items[j];
      if (auto* f = dynamic_cast<DragFSurf*>(s); f && f->source == source) item = s;
      if (auto* g = dynamic_cast<DragNSurf*>(s); g && g->source == source) item = s;
    }
    if (!item) {
      // These tests make the static_casts below valid. A surface of neither kind gets no copy and
      // its pick is skipped.
      if (source->IsFSurf())
        item = new DragFSurf(remap, static_cast<const FSurf<double>&>(*source));
      else if (source->IsNSurf())
        item = new DragNSurf(remap, static_cast<const NSurf<double>&>(*source));
      else
        continue;
      surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity, item, surfPicks.count);
    }
    // Every surface pick is an ESurPick (a flat surface's boundary picks
    // are no more than that).
    const auto* sp = dynamic_cast<const ESurPick<double>*>(pick);
    if (!sp) continue;
    if (auto* f = dynamic_cast<DragFSurf*>(item)) {
      if (weightMode)
        f->DragWeight(*sp, target, weight, axis);
      else if (move)
        f->DragPos(pnts, *sp, target, axis, dual);
    } else if (auto* g = dynamic_cast<DragNSurf*>(item)) {
      if (weightMode)
        g->DragWeight(*sp, target, weight, axis);
      else if (move)
        g->DragPos(pnts, *sp, target, axis, dual);
    }
  }
}

DragPolys::~DragPolys() {
  // The polygon container deletes through Pol, which has no virtual
  // destructor: the copies go here, by their own type.
  for (int i = 0; i < pols.count; ++i) {
    delete DragPolAt(i);
    // The container still deletes its entries after this body; a null entry makes that harmless,
    // where the old pointer would be deleted twice.
    pols.items[i] = nullptr;
  }
}

// The copies are written first, then the sources are removed by the element index stored in them.
// The source pointers are followed here, so the sources must still exist.
void DragPolys::WriteRemove(Elements& el) {
  el.WritePolys(pols, uvMaps, nullptr);
  el.WriteSurfaces(surfs, pnts);
  for (int i = 0; i < pols.count; ++i)
    if (const DragPol* p = DragPolAt(i); p && p->source) el.Remove(p->source->elemI);
  for (int i = 0; i < surfs.count; ++i) {
    const Surf<double>* s = surfs.items[i];
    // The source pointer belongs to the two drag classes, not to Surf, so the type has to be found
    // before it can be read.
    const Surf<double>* source = nullptr;
    if (const auto* f = dynamic_cast<const DragFSurf*>(s)) source = f->source;
    if (const auto* g = dynamic_cast<const DragNSurf*>(s)) source = g->source;
    if (source) el.Remove(source->elemI);
  }
}

void DragPolys::Draw(Viewport& vp) const {
  for (int i = 0; i < pols.count; ++i)
    if (const DragPol* p = DragPolAt(i)) p->Draw(vp);
  for (int i = 0; i < surfs.count; ++i) {
    const Surf<double>* s = surfs.items[i];
    if (const auto* f = dynamic_cast<const DragFSurf*>(s)) f->Draw(vp);
    if (const auto* g = dynamic_cast<const DragNSurf*>(s)) g->Draw(vp);
  }
}

// ================================================================ DragCur

DragCur::DragCur(Remap<double>& remap, const Cur& src) : Cur(*remap.dst), source(&src) {
  Copy(src);
  DirtyOldPnt();
  RemapPntLegacy(remap);
  // One slot per segment, all null at first. A filled slot means that the segment has been
  // dragged, which is what HasSegList reports.
  segPnts.ReAllocNULL(src.segs.count);
}

DragCur::~DragCur() = default;

bool DragCur::HasSegList(int seg) const { return seg >= 0 && seg < segPnts.count && segPnts.items[seg]; }

// Creates the list on first use, so the call itself marks the segment as dragged. Code that needs
// to know whether it was untouched must ask HasSegList before.
DynamicArray<int>& DragCur::SegList(int seg) { return *segPnts.GetDeferM(seg); }

void DragCur::DragPos(Points<double>& pts, const CurPick<double>& pick, const Vec3<double>& target, e_PAxis axis,
                      bool dual) {
  const int e = pick.EdgI();
  if (e < 0 || e >= segPnts.count) return;
  if (pick.IsCurSegPntI()) {
    if (!DragCP(pts, e, pick.EdgPntI(), target, axis)) return;
    SegList(e).Add(pick.EdgPntI(), 2);
    // The whole chain is refreshed, not just segment e, because a joint point also belongs to the
    // neighbouring segment.
    RefreshChain(segs, pts);
    Keep(picks, pick, 2);
  } else if (pick.IsCurSegT()) {
    BaseSegment<double>* seg = ChainSeg(segs, e);
    // A segment accepts a drag by a place on the curve only while nothing on it has been dragged,
    // whether by such a pick or by a control point.
    if (HasSegList(e) || !seg || !std::isfinite(pick.EdgT())) return;
    DynamicArray<int> moved;
    DragSegFoot(pts, *seg, target, pick.EdgT(), axis, dual, moved);
    for (const int i : moved) SegList(e).Add(i, 2);
    RefreshChain(segs, pts);
    Keep(picks, pick, 2);
  }
}

// A control point pick sets the given weight directly. A pick on the curve ignores w and lets the
// segment find the weight from the target.
void DragCur::DragWeight(const CurPick<double>& pick, const Vec3<double>& target, double w, e_PAxis axis) {
  const int e = pick.EdgI();
  BaseSegment<double>* seg = ChainSeg(segs, e);
  // ChainSeg gives null for a negative e, so only the upper bound of segPnts remains to be
  // checked.
  if (!seg || e >= segPnts.count) return;
  int i = -1;
  if (pick.IsCurSegPntI()) {
    if (!IsDragWeight(w) || pick.EdgPntI() < 0 || pick.EdgPntI() >= seg->Count()) return;
    seg->ChangeWeight(pick.EdgPntI(), w);
    i = pick.EdgPntI();
  } else if (pick.IsCurSegT()) {
    if (!IsFiniteTarget(target) || !std::isfinite(pick.EdgT())) return;
    // Returns the number of the control point whose weight was changed; a negative result ends the
    // drag below without a log entry, as does a pick of another kind.
    i = seg->DragFootPntWght(target, pick.EdgT(), axis);
  }
  if (i < 0) return;
  SegList(e).Add(i, 2);
  Keep(picks, pick, 2);
}

void DragCur::Draw(Viewport& vp) const {
  if (!source) return;
  for (int k = 0; k < picks.count; ++k) {
    const CurPick<double>* p = picks.items[k];
    if (!p || !p->IsEdgI()) continue;
    const BaseSegment<double>* seg = ChainSeg(source->segs, p->EdgI());
    if (!seg) continue;
    Vec3<double> at;
    if (p->IsCurSegPntI() && p->EdgPntI() < seg->Count()) {
      seg->CalcCp(at, p->EdgPntI());
      Cross(vp, at);
    } else if (p->IsCurSegT()) {
      seg->CalcPnt(at, p->EdgT());
      Cross(vp, at);
    }
    if (HasSegList(p->EdgI())) DrawSpans(vp, *seg, *segPnts.items[p->EdgI()]);
  }
  for (int e = 0; e < segPnts.count; ++e) {
    const BaseSegment<double>* seg = ChainSeg(segs, e);
    if (!seg || !segPnts.items[e]) continue;
    for (const int c : *segPnts.items[e])
      if (c >= 0 && c < seg->Count()) vp.DRAW_PNT(PosOf(*points, seg->Pnt(c)), kMarkBrush, kMarkCol);
  }
}

// Changing one weight of a rational curve moves a curve point along the line through it and that
// control point. The drawing shows this line, the target's projection on it and the current
// weight.
void DragCur::DrawShift(Viewport& vp, const Vec3<double>& target, e_PAxis axis) const {
  if (!source || !target.IsFinite()) return;
  const int prec = DragWeightPrec();
  for (int k = 0; k < picks.count; ++k) {
    const CurPick<double>* p = picks.items[k];
    // Exactly one listed control point is required, as the weight shown must belong to a single
    // one. HasSegList comes before the access to the list, which may be null.
    if (!p || !p->IsCurSegT() || !HasSegList(p->EdgI()) || segPnts.items[p->EdgI()]->count != 1) continue;
    const BaseSegment<double>* from = ChainSeg(source->segs, p->EdgI());
    const BaseSegment<double>* own = ChainSeg(segs, p->EdgI());
    const int c = segPnts.items[p->EdgI()]->items[0];
    if (!from || !own || c < 0 || c >= own->Count()) continue;
    Vec3<double> a, cp;
    from->CalcPnt(a, p->EdgT());
    own->CalcCp(cp, c);
    BRay<double> ray;
    ray.origin = cp;
    ray.dir = a - cp;
    ray.dir.Normalize();
    const double s = ray.ProjPntToRayNorm(target, axis);
    // The direction has unit length, so s is a distance from the control point. With cp at the
    // origin, a at (4, 0, 0) and s = 3, the foot is (3, 0, 0). If the projection gives no finite
    // value, the foot falls back to cp.
    const Vec3<double> foot = cp + ray.dir * (std::isfinite(s) ? s : 0.0);
    vp.DRAW_LINE(target, foot, kSourceCol);
    vp.DRAW_LINE(cp, foot, kSourceCol);
    vp.DRAW_PNT(foot, kMarkBrush, kMarkCol);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", prec, own->Weight(c));
    vp.DRAW_TEXT_RIGHT(cp, kWeightTextPixels, text, kMarkCol);
  }
}

// =============================================================== DragCurs

DragCurs::DragCurs(Points<double>& dest, const Curs& src, const Container<GeomPick<double>>& curPicks,
                   const Vec3<double>& t, double weight, e_PAxis a, bool dual, bool wm)
    : target(t), axis(a), weightMode(wm) {
  // The caller keeps ownership of dest, which has to live as long as this object: WriteRemove and
  // the drawing of the copies still use its points.
  pnts = &dest;
  if (!src.pnts) return;
  Remap<double> remap(dest, *src.pnts, 0);
  remap.IniCurs(src.curs, curPicks);
  const bool move = IsFiniteTarget(target);
  for (int k = 0; k < curPicks.count; ++k) {
    const auto* pick = dynamic_cast<const CurPick<double>*>(curPicks.items[k]);
    const int c = pick ? pick->ItemI() : -1;
    if (c < 0 || c >= src.curs.count || !src.curs.items[c]) continue;
    const Cur* source = src.curs.items[c];
    DragCur* item = nullptr;
    // The static_cast relies on curs being filled with DragCur objects only, as happens below;
    // WriteRemove and Draw depend on the same rule.
    for (int j = 0; j < curs.count && !item; ++j)
      if (auto* d = static_cast<DragCur*>(curs.items[j]); d && d->source == source) item = d;
    if (!item) {
      item = new DragCur(remap, *source);
      curs.items = MoveItemToCont(curs.items, curs.count, curs.capacity, static_cast<Cur*>(item), curPicks.count);
    }
    if (weightMode)
      item->DragWeight(*pick, target, weight, axis);
    else if (move)
      item->DragPos(dest, *pick, target, axis, dual);
  }
}

DragCurs::~DragCurs() = default;

void DragCurs::WriteRemove(Elements& el) {
  el.WriteCurs(curs, *pnts, nullptr);
  for (int i = 0; i < curs.count; ++i)
    if (const auto* d = static_cast<const DragCur*>(curs.items[i]); d && d->source) el.Remove(d->source->srcElem);
}

void DragCurs::Draw(Viewport& vp) const {
  for (int i = 0; i < curs.count; ++i)
    if (curs.items[i]) static_cast<const DragCur*>(curs.items[i])->Draw(vp);
  // The weight display needs a pass of its own after the first loop, so that it is drawn over all
  // the curves and not covered by later ones.
  if (!weightMode) return;
  for (int i = 0; i < curs.count; ++i)
    if (curs.items[i]) static_cast<const DragCur*>(curs.items[i])->DrawShift(vp, target, axis);
}
