// Merging coplanar neighbouring surfaces of a polygon set into flat
// surfaces, dropping straight outline points, and subdividing surfaces.

#include <algorithm>
#include <vector>

#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/FSurf.h"

namespace {

// Flat surfaces always qualify, NURBS surfaces when flat within tol; both
// need a normal and a frame, and a surface with a position that is not a
// number is left as it is.
bool Qualifies(const Surf<double>& s, double tol, Vec3<double>& n) {
  // The flatness test runs only for NURBS surfaces. The frame worked out below is thrown away: it
  // only proves that one exists, so ReduceNurbs can compute it again for a listed surface without
  // testing the result.
  if (s.IsNaN() || (!s.IsFSurf() && !(s.IsNSurf() && s.IsFlat(tol)))) return false;
  CSys<double> cs;
  return s.CalcNorm(n) && s.CalcCSys(cs);
}

void AddSurf(Polys& set, Surf<double>* s, int growth) {
  set.surfs.items = MoveItemToCont(set.surfs.items, set.surfs.count, set.surfs.capacity, s, growth);
}

}  // namespace

// Works in passes: each listed surface grows a group over its neighbours, the group's boundary
// edges are chained into loops, and the loops become one flat surface in out. Points are then
// marked as droppable and taken from the outlines. The surfaces of this set are not deleted;
// reduced receives the indices of those that have a replacement in out.
void Polys::ReduceNurbs(Polys& out, DynamicArray<int>& reduced, const DynamicArray<int>& sel, DynamicArray<bool>,
                        bool reduceSurfaces, bool reducePoints, double angle, double tol) {
  if (sel.count == 0 || &out == this) return;
  // All points are copied, even ones no outline will use, so a point index means the same in both
  // sets. The new loops and the keep marks below rely on that.
  out.pnts.pnt = pnts.pnt;
  out.pnts.topo = pnts.topo;
  out.pnts.uv = pnts.uv;
  const int nSurf = surfs.count;
  for (int s = 0; s < nSurf; ++s)
    if (surfs.items[s]) surfs.items[s]->ReAllocEdgSeg();
  surfTopo.AllocPntSurfI();
  surfTopo.AllocEdges();
  const int nEdg = surfTopo.edges.count;

  DynamicArray<int> groupOf(nSurf);
  // -1 means in no group. The last pass uses it to find the surfaces this loop never took in.
  for (int s = 0; s < nSurf; ++s) groupOf.items[s] = -1;
  Container<SIEO> uses(nEdg);  // per stored edge: the boundary use being walked
  auto useOf = [&](int e) -> SIEO* { return e >= 0 && e < uses.count ? uses.items[e] : nullptr; };
  std::vector<std::vector<int>> groups;
  std::vector<bool> made;  // per group: a surface replaces it
  DynamicArray<SIEO> incid;

  for (int l = 0; l < sel.count; ++l) {
    const int s = sel.items[l];
    // A surface already taken in by an earlier group is passed over, which also covers an index
    // listed twice.
    if (s < 0 || s >= nSurf || !surfs.items[s] || groupOf.items[s] != -1) continue;
    Vec3<double> n;
    if (!Qualifies(*surfs.items[s], tol, n)) continue;
    const int g = int(groups.size());
    groups.push_back({s});
    groupOf.items[s] = g;
    std::vector<int> collected;
    // The group grows while it is walked, so its size is read again on each turn and members are
    // reached by index: push_back may move the vector's storage.
    for (size_t m = 0; m < groups[g].size(); ++m) {
      const int member = groups[g][m];
      const Surf<double>& ms = *surfs.items[member];
      for (int ih = 0; ih < ms.IhCount(); ++ih) {
        for (int e = 0; e < ms.EdgCount(ih); ++e) {
          if (!ms.IsEdgOuterNotSing(ih, e)) continue;
          if (reduceSurfaces) {
            incid.count = 0;
            surfTopo.SurfEdgIncidNurbs(incid, member, ih, e, false);
            // Only an edge with exactly one neighbour can be merged across. With none or several,
            // the edge stays on the outline.
            if (incid.count == 1) {
              const int o = incid.items[0].surf;
              if (o >= 0 && o < nSurf && groupOf.items[o] == g) continue;
              // The neighbour need not be in sel; it is enough that its element is selected.
              Surf<double>* os = o >= 0 && o < nSurf ? surfs.items[o] : nullptr;
              Vec3<double> on;
              // A curved neighbour is not taken in: its shape would be lost
              // in a flat surface.
              if (os && groupOf.items[o] == -1 && os->elemI >= 0 && elem.IsElemSel(os->elemI) &&
                  Qualifies(*os, tol, on)) {
                // The angle is measured against the surface the group started from, not the member
                // next to it, so small tilts can't add up. With a limit of 0.01, a strip bending
                // by 0.008 per surface takes in the second but not the third, which is 0.016 off.
                const double t = n.Angle(on);
                if (t >= 0 && t < angle) {
                  groupOf.items[o] = g;
                  groups[g].push_back(o);
                  continue;
                }
              }
            }
          }
          const BaseSegment<double>* seg = ms[ih].items[e];
          if (!seg) continue;
          const EdgIdx at = surfTopo.FindEdg(*seg);
          SIEO* rec = useOf(at.i);
          if (!rec) continue;
          *rec = SIEO{member, ih, e, static_cast<std::int32_t>(at.t)};
          collected.push_back(at.i);
        }
      }
    }

    // The outline loops of the group, walked from edge to edge.
    std::sort(collected.begin(), collected.end());
    collected.erase(std::unique(collected.begin(), collected.end()), collected.end());
    // Counted after duplicates are gone, this is the most edges a single loop can have.
    const int limit = int(collected.size());
    Container<NurbsCurve<double>> loops;
    for (int e : collected) {
      SIEO* rec = useOf(e);
      if (!rec || !rec->IsSet()) continue;
      const EdgIdx start{e, static_cast<e_FwdRev>(rec->dir)};
      std::vector<EdgIdx> walk{start};
      bool closed = false;
      for (EdgIdx cur = start;;) {
        // The start edge is tested before the length limit, so a loop using all collected edges
        // still closes. The limit stops a walk that circles without meeting its start: with four
        // edges, 0, 1, 2, 3 and then 1 again ends there as open.
        const EdgIdx next = surfTopo.CalcNextGrEdg(cur, uses, groupOf);
        if (next.i < 0) break;
        if (next.i == start.i) {
          closed = next.t == start.t;
          break;
        }
        if (int(walk.size()) >= limit) break;
        walk.push_back(next);
        cur = next;
      }
      if (closed) {
        auto* loop = new NurbsCurve<double>(out.pnts);
        for (const EdgIdx& w : walk) {
          SObject<BaseSegment<double>> seg;
          surfTopo.ExportEdgNSeg(seg, w);
          if (seg.Obj()) loop->MoveSegBB(seg->Clone(), int(walk.size()));
        }
        loop->RefreshClosed();
        loop->RefreshBoxRecur();
        loops.items = MoveItemToCont(loops.items, loops.count, loops.capacity, loop, 4);
      }
      // Edges of open walks are cleared too, so they are not tried again from another start, and
      // no use is left over for the next group.
      for (const EdgIdx& w : walk)
        if (SIEO* r = useOf(w.i)) *r = SIEO{};
    }
    // A group whose outline gives no loop is not listed: its surfaces stay
    // rather than being deleted without a replacement, and its points decide
    // nothing below.
    if (loops.count == 0) {
      made.push_back(false);
      continue;
    }
    made.push_back(true);
    for (int m : groups[g]) reduced.Add(m, nSurf);

    auto* f = new FSurf<double>(out.pnts);
    f->CopyAttributes(*surfs.items[s]);
    CSys<double> cs;
    surfs.items[s]->CalcCSys(cs);
    DynamicArray<BBox2D<double>> boxes;
    for (int k = 0; k < loops.count; ++k) {
      BBox2D<double> b;
      loops.items[k]->Box2DFit(b, cs);
      boxes.Add(b, loops.count);
    }
    // The loop chosen here goes in first, as the outline; the others follow as holes.
    const int outer = BBox2D<double>::FindIsland(boxes);
    NurbsCurve<double>* first = loops.items[outer];
    f->loops.items = MoveItemToCont(f->loops.items, f->loops.count, f->loops.capacity, first, loops.count);
    for (int k = 0; k < loops.count; ++k)
      if (k != outer)
        f->loops.items = MoveItemToCont(f->loops.items, f->loops.count, f->loops.capacity, loops.items[k],
                                        loops.count);
    loops.count = 0;  // moved into the surface
    f->RefreshBoxRecur();
    f->AlignSurf(n);
    AddSurf(out, f, nSurf);
  }

  // Keep marks: an outline point where exactly two outline edges meet may
  // go. An edge lies on an outline unless exactly two surfaces of one group
  // share it.
  DynamicArray<bool> keep(pnts.pnt.count);
  for (int i = 0; i < keep.count; ++i) keep.items[i] = true;
  DynamicArray<SIEO> edgeUses;
  auto onOutline = [&](int e) {
    const BaseSegment<double>* seg = e >= 0 && e < surfTopo.edges.count ? surfTopo.edges.items[e] : nullptr;
    if (!seg) return true;
    edgeUses.count = 0;
    surfTopo.EdgPntIncidNurbs(edgeUses, *seg);
    if (edgeUses.count != 2) return true;
    const int a = edgeUses.items[0].surf, b = edgeUses.items[1].surf;
    if (a < 0 || b < 0 || a >= nSurf || b >= nSurf || a == b) return true;
    // Without merging, each group is a single surface, so a side shared by two of them counts as
    // outline.
    return groupOf.items[a] < 0 || groupOf.items[a] != groupOf.items[b];
  };
  for (size_t g = 0; g < groups.size(); ++g) {
    if (!made[g]) continue;
    for (int member : groups[g]) {
      const Surf<double>& ms = *surfs.items[member];
      for (int ih = 0; ih < ms.IhCount(); ++ih) {
        for (int e = 0; e < ms.EdgCount(ih); ++e) {
          if (!ms.IsEdgOuterNotSing(ih, e)) continue;
          const BaseSegment<double>* seg = ms[ih].items[e];
          const int p = seg && seg->Count() > 0 ? seg->Pnt(0) : -1;
          if (p < 0 || p >= keep.count || p >= surfTopo.pntEdg.count) continue;
          const auto at = surfTopo.pntEdg[p];
          int outline = 0;
          for (int k = 0; k < at.count; ++k) outline += onOutline(at.items[k]) ? 1 : 0;
          // A cleared mark only permits removal; ReduceLines still applies the angle, so true
          // corners survive. Where two squares share a side, its end point has three edges. If
          // they are merged, the shared side doesn't count, leaving two, and the point may go. If
          // the neighbour is in no group, all three count and it stays.
          if (outline == 2) keep.items[p] = false;
        }
      }
    }
  }

  if (reducePoints) {
    for (int s = 0; s < out.surfs.count; ++s) {
      Surf<double>* os = out.surfs.items[s];
      if (!os || !os->IsFSurf()) continue;
      auto* f = static_cast<FSurf<double>*>(os);
      Vec3<double> n;
      // Taken before points are dropped, so the shortened surface can be turned back to the same
      // side.
      const bool hasNormal = f->CalcNorm(n);
      for (int k = 0; k < f->loops.count; ++k)
        if (f->loops.items[k]) BaseSegment<double>::ReduceLines(f->loops.items[k]->segs, &keep, true, angle);
      f->RefreshBoxRecur();
      if (hasNormal) f->AlignSurf(n);
    }
  }
  for (int s = 0; s < nSurf; ++s) {
    const Surf<double>* src = surfs.items[s];
    // Surfaces of a group without a loop still carry its number, so they are not copied here
    // either.
    if (!src || !src->IsFSurf() || groupOf.items[s] != -1) continue;
    const auto* fs = static_cast<const FSurf<double>*>(src);
    // A trial run first, so that a surface losing no point is neither copied nor listed.
    bool would = false;
    for (int k = 0; k < fs->loops.count && !would; ++k)
      would = fs->loops.items[k] && BaseSegment<double>::CheckReduceLines(fs->loops.items[k]->segs, &keep, true, angle);
    if (!would) continue;
    Vec3<double> n;
    const bool hasNormal = fs->CalcNorm(n);
    FSurf<double>* c = fs->Clone(out.pnts);
    if (!c) continue;
    for (int k = 0; k < c->loops.count; ++k)
      if (c->loops.items[k]) BaseSegment<double>::ReduceLines(c->loops.items[k]->segs, &keep, true, angle);
    c->RefreshBoxRecur();
    if (hasNormal) c->AlignSurf(n);
    // Listed only once the copy exists, so a listed surface has its replacement.
    reduced.Add(s, nSurf);
    AddSurf(out, c, nSurf);
  }
}

// Surfaces are visited in index order, and done receives those whose SubDivide reports success.
void Polys::SubDivideNurbs(Polys& out, DynamicArray<int>& done, int level, double tol) {
  if (surfs.count == 0) return;
  for (int s = 0; s < surfs.count; ++s)
    if (surfs.items[s]) surfs.items[s]->ReAllocEdgSeg();
  surfTopo.AllocPntSurfI();
  surfTopo.AllocEdges();
  // One entry per stored edge, passed to every SubDivide call, so what one surface puts there is
  // available to the next.
  Container<Container<BaseSegment<double>>> table(surfTopo.edges.count);
  for (int s = 0; s < surfs.count; ++s) {
    Surf<double>* src = surfs.items[s];
    if (!src) continue;
    // With level 3, a surface of a selected element gets 3; an unselected one, or one with no
    // element, gets 1 and is still visited.
    const int l = src->elemI >= 0 && elem.IsElemSel(src->elemI) ? level : 1;
    if (src->SubDivide(out.surfs, out.pnts, table, surfTopo, l, tol, surfs.count)) done.Add(s, surfs.count);
  }
}
