// The connected-geometry picks of the snap engine: a pick under the cursor
// grown to whole curves, chains of surface edges, connected surfaces and
// rings of four-sided patches.

#include <cmath>
#include <vector>

#include "foundation/ownership/SObject.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"
#include "geometry/mesh/SurfTopo.h"
#include "tools/framework/BEvent.h"
#include "tools/snap/CSnap.h"

namespace {

using Seg = BaseSegment<double>;
using Topo = SurfTopo<double, Surf<double>, Seg>;

constexpr double kUnset = GeomPick<double>::kUnsetT;

void Add(Container<GeomPick<double>>& out, GeomPick<double>* p) {
  out.items = MoveItemToCont(out.items, out.count, out.capacity, p, 16);
}

void AddEdge(Container<GeomPick<double>>& out, int s, int l, int e) {
  Add(out, new ESurPick<double>(s, l, e, -1, kUnset));
}

void AddSurface(Container<GeomPick<double>>& out, int s) { Add(out, new ESurPick<double>(s, -1, -1, -1, kUnset)); }

// The segments (or the two ends of every segment) of curve c.
void AddCurve(Container<GeomPick<double>>& out, const Curs& curs, int c, bool ends) {
  const Cur* cur = c >= 0 && c < curs.curs.count ? curs.curs.items[c] : nullptr;
  if (!cur) return;
  for (int j = 0; j < cur->segs.count; ++j) {
    const Seg* seg = cur->segs.items[j];
    if (!seg) continue;
    if (!ends) {
      Add(out, new CurPick<double>(c, j, -1, kUnset));
      continue;
    }
    Add(out, new CurPick<double>(c, j, 0, kUnset));
    Add(out, new CurPick<double>(c, j, seg->Count() - 1, kUnset));
  }
}

const Seg* EdgeSeg(const Surf<double>& f, int l, int e) {
  if (l < 0 || l >= f.IhCount()) return nullptr;
  const Container<Seg>& segs = f[l];
  return e >= 0 && e < segs.count ? segs.items[e] : nullptr;
}

bool IsUsableTan(const Vec3<double>& v) {
  return v.IsFinite() && v.Dot(v) > 0.0;
}

// Walks on from the end of cur (topology edge curEdge) along the edge that
// turns least, below limit and of the same openness; every edge taken is
// marked and appended. Stops at a point where an edge is taken already or
// nothing continues.
void WalkChain(Container<GeomPick<double>>& out, const Topo& topo, DynamicArray<bool>& marked, SObject<Seg>& cur,
               int curEdge, bool open, double limit) {
  DynamicArray<EdgIdx> incident;
  while (cur.Obj() && cur->Count() > 0) {
    const int end = cur->Pnt(cur->Count() - 1);
    if (!topo.PntIncidEdg(incident, end, curEdge)) return;
    for (int k = 0; k < incident.count; ++k)
      if (marked.items[incident.items[k].i]) return;
    Vec3<double> a;
    cur->CalcTan(a, cur->EndT());
    int best = -1;
    double bestAngle = 0;
    for (int k = 0; k < incident.count; ++k) {
      SObject<Seg> b;
      topo.ExportEdgNSeg(b, incident.items[k]);
      if (!b.Obj()) continue;
      Vec3<double> t;
      b->CalcTan(t, b->StartT());
      // A tangent of no length gives no direction to continue in.
      if (!IsUsableTan(a) || !IsUsableTan(t)) continue;
      const double angle = std::acos(Vec3<double>::AngleCos(a, t));
      if (!(angle < limit)) continue;
      if (topo.IsOpenEdg(*topo.edges.items[incident.items[k].i]) != open) continue;
      if (best >= 0 && !(angle < bestAngle)) continue;
      best = k;
      bestAngle = angle;
    }
    if (best < 0) return;
    const int idx = incident.items[best].i;
    marked.items[idx] = true;
    DynamicArray<SIEO> uses;
    topo.EdgPntIncidNurbs(uses, *topo.edges.items[idx]);
    if (uses.count > 0) AddEdge(out, uses.items[0].surf, uses.items[0].ih, uses.items[0].edg);
    topo.ExportEdgNSeg(cur, incident.items[best]);
    curEdge = idx;
  }
}

}  // namespace

bool CSnap::PickGeomAll(Container<GeomPick<double>>& out, f_SnapMask mask, BEvent& ev) {
  Container<GeomPick<double>> curvePicks, surfPicks;
  if (mask & (0x10 | 0x20)) PickGeom(curvePicks, 0x8, ev);
  if (mask & (0x80 | 0x400)) PickGeom(surfPicks, 0x480, ev);
  const bool noCurve = curvePicks.count == 0, noSurf = surfPicks.count == 0;

  if (mask & (0x10 | 0x20)) {
    const bool ends = (mask & 0x20) != 0;
    if (!noCurve) {
      // A cursor where segments of one curve meet picks the curve more than
      // once; its segments are taken once.
      std::vector<bool> taken(curs.curs.count, false);
      for (int k = 0; k < curvePicks.count; ++k) {
        const int c = curvePicks.items[k]->ItemI();
        if (!curvePicks.items[k]->IsCurPick() || c < 0 || c >= curs.curs.count || taken[c]) continue;
        taken[c] = true;
        AddCurve(out, curs, c, ends);
      }
      return out.count > 0;
    }
    if (noSurf)
      for (int c = 0; c < curs.curs.count; ++c) AddCurve(out, curs, c, ends);
  }

  if (mask & 0x8) {
    for (int c = 0; c < curs.curs.count; ++c)
      if (curs.curs.items[c]) Add(out, new CurPick<double>(c, -1, -1, kUnset));
  }

  Polys* set = polys.Obj();
  if (!set || !(mask & (0x80 | 0x400))) return out.count > 0;
  Topo& topo = set->surfTopo;
  // The edge list points into the surfaces' loops, and nothing tells when
  // the geometry under it was rebuilt: a stale list would read freed
  // segments. It is built afresh for every request.
  topo.AllocPntSurfI();
  topo.AllocEdges();
  const Container<Surf<double>>& surfs = set->surfs;

  if (mask & 0x400) {
    DynamicArray<bool> marked;
    for (int k = 0; k < topo.edges.count; ++k) marked.Add(false, topo.edges.count);
    if (noCurve && noSurf) {
      // Every boundary edge once, on the first surface reaching it.
      for (int s = 0; s < surfs.count; ++s) {
        const Surf<double>* f = surfs.items[s];
        if (!f) continue;
        for (int l = 0; l < f->IhCount(); ++l) {
          for (int e = 0; e < f->EdgCount(l); ++e) {
            const Seg* seg = EdgeSeg(*f, l, e);
            if (!seg || !f->IsEdgOuterNotSing(l, e)) continue;
            const EdgIdx t = topo.FindEdg(*seg);
            if (t.i < 0 || marked.items[t.i]) continue;
            marked.items[t.i] = true;
            AddEdge(out, s, l, e);
          }
        }
      }
    } else if (!noSurf) {
      for (int k = 0; k < surfPicks.count; ++k) {
        const GeomPick<double>& p = *surfPicks.items[k];
        if (!p.IsESurfPick()) continue;
        const int s = p.ItemI();
        const Surf<double>* f = s >= 0 && s < surfs.count ? surfs.items[s] : nullptr;
        if (!f) continue;
        if (!p.IsSurfEdgI()) {
          for (int l = 0; l < f->IhCount(); ++l)
            for (int e = 0; e < f->EdgCount(l); ++e)
              if (f->IsEdgOuterNotSing(l, e)) AddEdge(out, s, l, e);
          continue;
        }
        const Seg* seg = EdgeSeg(*f, p.Ih(), p.EdgI());
        const EdgIdx t0 = seg ? topo.FindEdg(*seg) : NoEdg();
        if (t0.i < 0 || marked.items[t0.i]) continue;
        marked.items[t0.i] = true;
        AddEdge(out, s, p.Ih(), p.EdgI());
        const bool open = topo.IsOpenEdg(*seg);
        const double limit = open ? 6.283185307179586 : 0.7853981633974483;
        SObject<Seg> forward;
        forward = seg->Clone();
        WalkChain(out, topo, marked, forward, t0.i, open, limit);
        SObject<Seg> backward;
        backward = seg->Clone();
        backward->Reverse();
        WalkChain(out, topo, marked, backward, t0.i, open, limit);
        return out.count > 0;
      }
    }
  }

  if (mask & 0x80) {
    if (noCurve && noSurf) {
      for (int s = 0; s < surfs.count; ++s)
        if (surfs.items[s]) AddSurface(out, s);
    } else if (!noSurf) {
      DynamicArray<bool> marked;
      for (int k = 0; k < surfPicks.count; ++k) {
        const GeomPick<double>& p = *surfPicks.items[k];
        if (!p.IsESurfPick()) continue;
        if (!p.IsSurfEdgI()) {
          // Each surface once, however many picks lie on it.
          DynamicArray<int> starts;
          DynamicArray<bool> seen;
          for (int s = 0; s < surfs.count; ++s) seen.Add(false, surfs.count);
          for (int j = 0; j < surfPicks.count; ++j) {
            const int s = surfPicks.items[j]->ItemI();
            if (s < 0 || s >= surfs.count || seen.items[s]) continue;
            seen.items[s] = true;
            starts.Add(s, 8);
          }
          DynamicArray<int> connected;
          topo.SurfConnectNurbs(connected, starts);
          for (int j = 0; j < connected.count; ++j) AddSurface(out, connected.items[j]);
          return out.count > 0;
        }
        // The ring across the picked edge: on through the opposite edge of
        // every four-sided patch while exactly one patch lies beyond it.
        marked.Reset();
        for (int s = 0; s < surfs.count; ++s) marked.Add(false, surfs.count);
        int s = p.ItemI(), l = p.Ih(), e = p.EdgI();
        while (s >= 0 && s < surfs.count && surfs.items[s] && l >= 0 && e >= 0 && !marked.items[s]) {
          marked.items[s] = true;
          AddSurface(out, s);
          if (surfs.items[s]->EdgCount(l) != 4) break;
          DynamicArray<SIEO> across;
          topo.SurfEdgIncidNurbs(across, s, l, (e + 2) % 4, true);
          if (across.count != 1) break;
          s = across.items[0].surf;
          l = across.items[0].ih;
          e = across.items[0].edg;
        }
      }
    }
  }
  return out.count > 0;
}
