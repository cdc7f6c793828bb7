// GObj's conversions between curve sets, polygon sets with holes, curve
// groups and flat surfaces. Each appends to its output and leaves what the
// output held in place; new points are new points without a host vertex.

#include "foundation/containers/Container.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/CGroups.h"
#include "geometry/curves/Cur.h"
#include "geometry/surfaces/FSurf.h"
#include "tools/framework/GObj.h"

namespace {

template <class C, class T>
void Append(Container<C>& c, T* item, int step) {
  c.items = MoveItemToCont(c.items, c.count, c.capacity, static_cast<C*>(item), step);
}

// Appends every point of src to dst as a new point; the index of the first.
int AppendPnts(Points<double>& dst, const Points<double>& src) {
  const int base = dst.pnt.count;
  for (int i = 0; i < src.pnt.count; ++i) dst.AddNewPoint(src.pnt.items[i].pos, src.pnt.count);
  return base;
}

// The polygons of set from index `from` on that are present.
void PresentFrom(DynamicArray<int>& out, const Polys& set, int from) {
  for (int i = from; i < set.pols.count; ++i)
    if (set.pols.items[i]) out.Add(i, set.pols.count - from);
}

}  // namespace

void GObj::CONVERT_Polys_Curs(Curs& out, Polys& polys, bool join) {
  Points<double>& pts = *out.pnts;
  const int base = AppendPnts(pts, polys.pnts);
  for (int i = 0; i < polys.surfs.count; ++i)
    if (polys.surfs.items[i]) polys.surfs.items[i]->ReAllocEdgSeg();
  // The edges keep the polygon set's point indices; moved onto the copy of
  // those points, curves of neighbouring edges share their end points.
  Container<BaseSegment<double>> edges;
  DynamicArray<int> colour;
  for (int i = 0; i < polys.surfs.count; ++i) {
    const Surf<double>* s = polys.surfs.items[i];
    if (!s) continue;
    const int n0 = edges.count;
    s->ExportEdges(edges, false);
    for (int k = n0; k < edges.count; ++k) colour.Add(s->sketchColor, 16);
  }
  for (int i = 0; i < polys.pols.count; ++i) {
    Pol* p = polys.pols.items[i];
    if (!p) continue;
    // Holes are told from the outline through the planar form.
    p->Alloc2d();
    const int n0 = edges.count;
    p->ExportEdges(edges, false);
    for (int k = n0; k < edges.count; ++k) colour.Add(p->sketchColor, 16);
  }
  for (int k = 0; k < edges.count; ++k) {
    BaseSegment<double>* s = edges.items[k];
    if (!s) continue;
    edges.items[k] = nullptr;
    auto* c = new Cur(pts, s, colour.items[k]);
    c->PntAddLegacy(base);
    Append(out.curs, c, edges.count);
  }
  out.RefreshP();
  if (join) out.Join(1e-10);
}

void GObj::CONVERT_PolyLines_Polys(Polys& out, Curs& curs, double tol, DynamicArray<int>* masks) {
  VectorArray<Vec3<double>, double> pos;
  DynamicArray<int> vm;
  for (int c = 0; c < curs.curs.count; ++c) {
    const Cur* cur = curs.curs.items[c];
    if (!cur || cur->SegCount() == 0) continue;
    const Container<BaseSegment<double>>& segs = cur->segs;
    pos.count = 0;
    Vec3<double> p;
    for (int k = 0; k < segs.count; ++k) {
      segs.items[k]->CalcCp(p, 0);
      pos.Add(p, segs.count + 1);
    }
    if (!cur->closed) {
      const BaseSegment<double>& last = *segs.items[segs.count - 1];
      last.CalcCp(p, last.Count() - 1);
      pos.Add(p, 1);
    }
    const int nv = pos.count;
    if (masks) {
      vm.ReAlloc(nv);
      for (int& m : vm) m = 0;
      for (int k = 0; k < segs.count; ++k) {
        const int id = segs.items[k]->id;
        if (id == -1) continue;
        vm.items[k % nv] |= id;
        vm.items[(k + 1) % nv] |= id;
      }
      // Kept for a polygon discarded below too: callers read the masks by
      // vertex of the curves, not of the polygons.
      for (const int m : vm) masks->Add(m, nv);
    }
    auto* pol = new Pol(out.pnts, pos);
    pol->sketchColor = cur->SketchColor();
    Append(out.pols, pol, 8);
    const int i = out.pols.count - 1;
    out.MergePolyPointsUV(i, tol);
    out.FixPolygonCracksUV(i);
    bool beyondRepair = false;
    out.FixDegeneratePolyUV(i, beyondRepair);
    if (out.pols.items[i]->corners.count <= 2) out.pols.DeleteLast();
  }
}

void GObj::CONVERT_Groups_Polys(Polys& out, CGroups& groups, double freezeErr, bool removeInner,
                                const Vec3<double>& facing, double tol, DynamicArray<int>* masks) {
  const Container<CurGroup>& g = groups.groups;
  if (g.count == 0 || !g.items[0]) return;
  CSys<double> cs;
  cs.AllocPAxisLeft(static_cast<e_PAxis>(g.items[0]->view));
  Polys holes(out.elem);
  DynamicArray<int> maskA, maskB;
  DynamicArray<int>* a = masks ? &maskA : nullptr;
  DynamicArray<int>* b = masks ? &maskB : nullptr;
  const int p0 = out.pols.count;
  for (int k = 0; k < g.count; ++k) {
    const CurGroup* grp = g.items[k];
    if (!grp) continue;
    if (grp->openCurs.curs.count > 0) {
      // A lone open curve cuts like a hole; it never fills.
      Curs open(grp->openCurs);
      open.FreezeCurs(freezeErr);
      CONVERT_PolyLines_Polys(holes, open, tol, a);
      continue;
    }
    Curs inner(grp->iloops);
    inner.FreezeCurs(freezeErr);
    CONVERT_PolyLines_Polys(out, inner, tol, a);
    Curs outline(grp->oloops);
    outline.FreezeCurs(freezeErr);
    CONVERT_PolyLines_Polys(holes, outline, tol, b);
  }
  // The hole loops on the output's points.
  const int base = AppendPnts(out.pnts, holes.pnts);
  Container<DynamicArray<int>> loops;
  for (int i = 0; i < holes.pols.count; ++i) {
    const Pol* h = holes.pols.items[i];
    if (!h) continue;
    DynamicArray<int>* l = loops.AddEmptyM(holes.pols.count);
    for (const int c : h->corners) l->Add(c + base, h->corners.count);
  }
  if (masks) {
    masks->AddArray(maskA);
    masks->AddArray(maskB);
  }
  // Only this call's polygons take holes: the output's own stay as they are.
  DynamicArray<int> made;
  PresentFrom(made, out, p0);
  out.AddPolysHoles(made, loops, removeInner, cs, tol);
  int first = 0;
  for (int i = 0; i < p0; ++i) first += out.pols.items[i] != nullptr;
  out.ShrinkNull();
  for (int i = first; i < out.pols.count; ++i) {
    if (!out.pols.items[i]) continue;
    out.MergePolyPointsUV(i, tol);
    bool beyondRepair = false;
    out.FixDegeneratePolyUV(i, beyondRepair);
    out.AlignPolygonUV(i, facing);
  }
}

void GObj::CONVERT_Groups_Nurbs(Polys& out, CGroups& groups, bool removeInner, const Vec3<double>& facing,
                                double tol) {
  const Container<CurGroup>& g = groups.groups;
  if (g.count == 0 || !g.items[0]) return;
  const int s0 = out.surfs.count;
  DynamicArray<int> made;
  Container<NurbsCurve<double>> holes;
  for (int k = 0; k < g.count; ++k) {
    const CurGroup* grp = g.items[k];
    if (!grp || grp->openCurs.curs.count > 0) continue;
    int base = AppendPnts(out.pnts, *grp->iloops.pnts);
    for (int i = 0; i < grp->iloops.curs.count; ++i) {
      const Cur* loop = grp->iloops.curs.items[i];
      if (!loop || loop->SegCount() == 0) continue;
      auto* f = new FSurf<double>(out.pnts, loop->segs);
      f->sketchColor = loop->SketchColor();
      f->PntAddLegacy(base);
      f->RefreshP();
      f->RefreshBoxRecur();
      Append(out.surfs, f, 8);
      made.Add(out.surfs.count - 1, 8);
    }
    base = AppendPnts(out.pnts, *grp->oloops.pnts);
    for (int i = 0; i < grp->oloops.curs.count; ++i) {
      const Cur* loop = grp->oloops.curs.items[i];
      NurbsCurve<double>* h = loop ? loop->Clone(out.pnts) : nullptr;
      if (!h) continue;
      h->PntAddLegacy(base);
      Append(holes, h, 8);
    }
  }
  out.AddFSurfsHoles(made, holes, removeInner, static_cast<e_PAxis>(g.items[0]->view), tol);
  for (int i = s0; i < out.surfs.count; ++i) {
    Surf<double>* s = out.surfs.items[i];
    if (!s) continue;
    s->RefreshP();
    s->RefreshBoxRecur();
    s->AlignSurf(facing);
  }
}

void GObj::CONVERT_Curs_Nurbs(Polys& out, Curs& curs, double) {
  for (int c = 0; c < curs.curs.count; ++c) {
    const Cur* cur = curs.curs.items[c];
    if (!cur || cur->SegCount() == 0 || !cur->closed) continue;
    Element<double>* e = cur->CloneNoPnt(out.pnts);
    auto* loop = dynamic_cast<NurbsCurve<double>*>(e);
    if (!loop) {
      delete e;
      continue;
    }
    auto* f = new FSurf<double>(out.pnts, loop->segs);
    delete e;
    f->RefreshNoPnt(out.pnts);
    f->RefreshBoxRecur();
    f->sketchColor = cur->SketchColor();
    Append(out.surfs, f, 8);
  }
}
