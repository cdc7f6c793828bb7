/*
 * Finds surface edges or curve ends in a referenced NURBS object and shows them. Processing stores
 * links to the options and the input in either order, Alloc walks the input's elements and appends
 * one record per find to selOut, and Draw and Vault read those records later. A record holds only
 * indices, so it has meaning only together with the input it was made from. Draw asks the options
 * for the mode again, so records are read by the mode set at that moment, not the one they were
 * found with.
 */
#include "geometry/nurbs/TopologyNurbs.h"

#include "cells/Tag.h"
#include "foundation/math/BRay.h"
#include "geometry/BaseViewport.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/nurbs/VaultObj.h"
#include "geometry/surfaces/Element.h"
#include "options/sets/JoinOpt.h"

namespace {

// Positions of the fields in the option cell, passed to TagAt; their order has to match the order
// of the tags there.
enum { kMode, kShowElemI, kShowEdgI, kShowPntI };

// Absent options count as switched off, because the cast of a null pointer gives null.
bool OptOn(const Cell* o, int field) {
  const auto* h = dynamic_cast<const HCell*>(o);
  return h && TagIntOf(h->TagAt(field)) != 0;
}

// The curve behind an element slot, when it is one.
template <class T>
const NurbsCurve<T>* CurveAt(const Nurbs<T>& n, int i) {
  // The index is not checked here; the caller's loop keeps it within the elements.
  const Element<T>* e = n.elements.items[i];
  if (!e || e->Type() != ElemType_Curve) return nullptr;
  return dynamic_cast<const NurbsCurve<T>*>(e);
}

// How many edge walks visit point p; 0 for an index outside the points.
template <class T>
int Visits(const Nurbs<T>& n, int p) {
  return p >= 0 && p < n.points.pnt.count ? n.points.pnt.items[p].topo.count : 0;
}

}  // namespace

template <class T>
Cell* TopologyNurbs<T>::Create() {
  return new TopologyNurbs<T>;
}

template <class T>
TopologyNurbs<T>::~TopologyNurbs() = default;

template <class T>
int TopologyNurbs<T>::Mode() const {
  const auto* h = dynamic_cast<const HCell*>(Opt());
  return h ? TagIntOf(h->TagAt(kMode)) : TopoSel_None;
}

template <class T>
SSlave<Cell> TopologyNurbs<T>::Processing(const Cell& msg) {
  // The key compared is the message's own, so an object derived from Nurbs that reports its own
  // key, as this class does, is not taken as input.
  if (msg.CellSKey() == TopologyOpt::kCellSKey) {
    if (opt.Obj() != &msg) opt = &msg;
  } else if (msg.CellSKey() == Nurbs<T>::kCellSKey) {
    if (const auto* n = dynamic_cast<const Nurbs<T>*>(&msg))
      if (input.Obj() != n) input = static_cast<const Cell*>(n);
  }
  return SSlave<Cell>();
}

template <class T>
void TopologyNurbs<T>::Alloc() {
  const Nurbs<T>* in = In();
  if (!in || !Opt()) return;
  const int mode = Mode();
  const int step = in->elements.count;
  DynamicArray<PntTopo>& out = selOut.value;
  if (mode == TopoSel_OpenSurfEdg || mode == TopoSel_SharedSurfEdg) {
    const bool wantOpen = mode == TopoSel_OpenSurfEdg;
    for (int i = 0; i < in->elements.count; ++i) {
      const Element<T>* e = in->elements.items[i];
      if (!e || (e->Flag() & ~0x3) == 0 || e->CalcPRefCount() == 0) continue;
      EdgTopo et{i, 0, 0};
      do {
        // In a do-while, continue jumps to the condition, so a skipped edge still advances the
        // walk instead of repeating.
        if (e->IsEdgNone(et)) continue;
        // A shared edge is recorded once from each surface that uses it: two patches with one
        // common edge give two shared records and six open ones.
        if (in->IsOpenEdg(et) == wantOpen) out.Add(PntTopo{et.elem, et.ih, et.edg, 0, 0, 0, -1}, step);
      } while (e->IterElemEdgFwd(et));
    }
    return;
  }
  if (mode < TopoSel_CurEnds || mode > TopoSel_ConnectedCurEnds) return;
  for (int i = 0; i < in->elements.count; ++i) {
    const NurbsCurve<T>* c = CurveAt(*in, i);
    if (!c || c->closed || c->segs.count == 0) continue;
    const int last = c->segs.count - 1;
    const BaseSegment<T>* first = c->segs.items[0];
    const BaseSegment<T>* end = c->segs.items[last];
    // Without this check an empty last segment would give the end record the point index -1.
    if (!first || !end || first->Count() == 0 || end->Count() == 0) continue;
    const PntTopo startItem{i, 0, 0, 0, 0, 0, -1};
    const PntTopo endItem{i, 0, last, end->Count() - 1, 0, 0, -1};
    if (mode == TopoSel_CurEnds) {
      out.Add(startItem, step);
      out.Add(endItem, step);
      continue;
    }
    const bool wantFree = mode == TopoSel_FreeCurEnds;
    const int vs = Visits(*in, first->Pnt(0)), ve = Visits(*in, end->Pnt(end->Count() - 1));
    // One visit means that only this curve reaches the point, so it is free; more mean that it is
    // connected. Zero visits match neither mode, hence the separate test.
    if (vs > 0 && (vs == 1) == wantFree) out.Add(startItem, step);
    if (ve > 0 && (ve == 1) == wantFree) out.Add(endItem, step);
  }
}

template <class T>
void TopologyNurbs<T>::Draw(BaseViewport<T>& vp) const {
  const Nurbs<T>* in = In();
  const Cell* o = Opt();
  if (!in || !o) return;
  const int mode = Mode();
  const int count = in->elements.count;
  for (const PntTopo& it : selOut.value) {
    // The input is only observed and may have changed since Alloc, so the indices are checked
    // again before use.
    if (it.elem < 0 || it.elem >= count || !in->elements.items[it.elem]) continue;
    const Element<T>& e = *in->elements.items[it.elem];
    if (mode == TopoSel_OpenSurfEdg || mode == TopoSel_SharedSurfEdg) {
      if (it.ih < e.IhCount() && it.edg >= 0 && it.edg < e.EdgCount(it.ih))
        e.DrawEdg(vp, EdgTopo{it.elem, it.ih, it.edg}, 1, nullptr);
    } else if (mode >= TopoSel_CurEnds && mode <= TopoSel_ConnectedCurEnds) {
      if (it.edg < 0 || it.edg >= e.EdgCount(0)) continue;
      const EdgTopo et{it.elem, 0, it.edg};
      // On a curve of one segment both ends lie on edge 0, and only the point index tells them
      // apart.
      const bool atStart = it.edg == 0 && it.pnt == 0;
      BRay<T> ray;
      e.CalcEdgTan(ray, et, atStart ? TANPOS_START : TANPOS_END);
      // The tangent at the end runs out of the curve; reversed, both kinds of ray point into it.
      if (!atStart) ray.dir = -ray.dir;
      vp.DRAW_RAY(ray.origin, ray.dir, 10, 2, 1);
    }
  }
  char text[32];
  // The labels depend on their own switches, not on the mode or the selection, so they also appear
  // in mode 0.
  if (OptOn(o, kShowElemI)) {
    for (int j = 0; j < count; ++j) {
      const Element<T>* e = in->elements.items[j];
      if (!e || e->CalcPRefCount() == 0) continue;
      Vec3<T> mid;
      e->CalcMid(mid);
      vp.DRAW_PNT(mid, 2, 1);
      std::snprintf(text, sizeof text, "%d", j);
      vp.DRAW_TEXT_UP(mid, 8, text, 1);
    }
  }
  if (OptOn(o, kShowEdgI)) {
    // Moves the number inward by a fixed screen distance: a pixel size of 0.01 gives 0.16. The two
    // numbers of a shared edge thus do not fall on one spot.
    const T inset = T(16) * vp.PixSize();
    for (int j = 0; j < count; ++j) {
      const Element<T>* e = in->elements.items[j];
      if (!e || e->CalcPRefCount() == 0) continue;
      EdgTopo et{j, 0, 0};
      do {
        BRay<T> perp;
        if (!e->CalcEdgMidPerpIn(perp, et)) continue;
        const Vec3<T> p = perp.origin + perp.dir * inset;
        vp.DRAW_PNT(p, 1, 1);
        std::snprintf(text, sizeof text, "%d", static_cast<int>(et.edg));
        vp.DRAW_TEXT(p, text, 1);
      } while (e->IterElemEdgFwd(et));
    }
  }
  if (OptOn(o, kShowPntI)) {
    for (int j = 0; j < in->points.pnt.count; ++j) {
      const Vec3<T>& p = in->points.pnt.items[j].pos;
      vp.DRAW_PNT(p, 1, 1);
      std::snprintf(text, sizeof text, "%d", j);
      vp.DRAW_TEXT_UP(p, 8, text, 1);
    }
  }
}

template <class T>
VaultObj* TopologyNurbs<T>::Vault() const {
  TopologyOpt* options = nullptr;
  if (const auto* o = dynamic_cast<const TopologyOpt*>(Opt())) {
    options = new TopologyOpt;
    options->Copy(*o);
  }
  auto* sel = new DArPtCell;
  sel->Ini(selOut.value);
  const Nurbs<T>* in = In();
  // The vault gets a clone of the input, so a replay does not depend on the observed object
  // staying alive.
  return new VaultObj(0, kCellSKey, options, nullptr, sel, in ? in->Clone() : nullptr, nullptr);
}

template class TopologyNurbs<double>;
template class TopologyNurbs<float>;
