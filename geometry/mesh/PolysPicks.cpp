// Picks on a polygon set: positions, points and segments of picked edges,
// the picks that name the same edge in neighbouring items, picked points
// inserted into copies of their items, and the set's snap candidates.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "foundation/containers/ItemObj.h"
#include "foundation/math/BBox.h"
#include "foundation/math/BBubble.h"
#include "geometry/EventPick.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/Remap.h"
#include "geometry/surfaces/SIEP.h"
#include "options/sets/SnapOpt.h"

namespace {

using PolEntry = ItemObj<int, ItemObj<int, PolPick<double>>>;
using SurEntry = ItemObj<int, ItemObj<int, ESurPick<double>>>;

// Resolves picks on polygons and surfaces to positions, points and edge segments, and builds
// copies of picked items with the picked points inserted. The helpers turn a pick into a polygon
// edge or a surface edge segment and answer false or null for indices the set does not have, which
// the methods rely on instead of checking again. IncludePicks first turns picks into points and a
// work list, then extends that list across NURBS patches, then copies each listed item once, and
// last merges the shared edges in the output. The const queries use the set's topology when it
// fits and a local one otherwise, while IncludePicks brings the set's own up to date.
constexpr f_SnapMask kPolygonSnaps = 0x1000 | 0x4000 | 0x8000;

const PolPick<double>* AsPolPick(const GeomPick<double>& p) {
  return p.IsPolPick() ? static_cast<const PolPick<double>*>(&p) : nullptr;
}
const ESurPick<double>* AsSurPick(const GeomPick<double>& p) {
  return p.IsESurfPick() ? static_cast<const ESurPick<double>*>(&p) : nullptr;
}

// The polygon and the points of the edge a polygon pick names; false when
// the set has no such polygon edge.
bool PickedPolEdge(const Polys& s, const PolPick<double>& p, const Pol*& pol, int& a, int& b) {
  pol = p.item >= 0 && p.item < s.pols.count ? s.pols.items[p.item] : nullptr;
  // An ih of -1 marks a pick that names no edge. The last edge closes the polygon: in a quad, edge
  // 3 runs from corner 3 back to corner 0.
  if (!pol || p.ih == -1 || p.edg < 0 || p.edg >= pol->corners.count) return false;
  a = pol->corners.items[p.edg];
  b = pol->corners.items[(p.edg + 1) % pol->corners.count];
  return true;
}

const Surf<double>* PickedSurf(const Polys& s, const GeomPick<double>& p) {
  const int i = p.ItemI();
  return i >= 0 && i < s.surfs.count ? s.surfs.items[i] : nullptr;
}

// The edge segment of loop ih, edge e of surface f; null for a place it
// does not have.
const BaseSegment<double>* EdgSeg(const Surf<double>* f, int ih, int e) {
  if (!f || ih < 0 || ih >= f->IhCount() || e < 0 || e >= f->EdgCount(ih)) return nullptr;
  return (*f)[ih].items[e];
}

const BaseSegment<double>* PickedSurfEdg(const Polys& s, const ESurPick<double>& p) {
  return EdgSeg(PickedSurf(s, p), p.ih, p.edg);
}

// The set's polygon topology when current, else own built from the set.
const PolTopo<double, Pol>& UsablePolTopo(const Polys& s, PolTopo<double, Pol>& own) {
  // The result may refer to own, so own has to outlive every use of it. Nothing is built while the
  // set's topology is current.
  if (s.IsPolTopoCurrent()) return s.polTopo;
  own.AllocPntPolI();
  return own;
}

using STopo = SurfTopo<double, Surf<double>, BaseSegment<double>>;

const STopo& UsableSurfTopo(const Polys& s, STopo& own) {
  // The surface topology is taken as usable when it has one entry for each point of the set.
  if (s.surfTopo.pntSurf.count == s.pnts.pnt.count) return s.surfTopo;
  own.AllocPntSurfI();
  return own;
}

// A polygon edge pick within tol (each axis) of its edge's ends names a
// corner, where there is nothing to insert.
bool NamesPolCorner(const Polys& s, const GeomPick<double>& pick, const Vec3<double>& pos, double tol) {
  const PolPick<double>* p = AsPolPick(pick);
  const Pol* pol = nullptr;
  int a = -1, b = -1;
  if (!p || !PickedPolEdge(s, *p, pol, a, b)) return false;
  for (const int c : {a, b}) {
    const Vec3<double> d = s.pnts.pnt.items[c].pos - pos;
    // The comparison is strict, so a tol of 0 never names a corner. On an edge from (0, 0, 0) to
    // (1, 0, 0) with tol 0.01, parameter 0.005 names a corner and 0.02 does not.
    if (std::fabs(d.x) < tol && std::fabs(d.y) < tol && std::fabs(d.z) < tol) return true;
  }
  return false;
}

template <class E>
void AddEntry(Container<E>& c, E* e, int step) {
  // The call may move the array, so the pointer it returns has to be stored back.
  c.items = MoveItemToCont(c.items, c.count, c.capacity, e, step);
}

template <class S>
void AddSurf(Container<Surf<double>>& c, S* s, int step) {
  // The cast to the base class comes first because the array holds base pointers, while S may be a
  // derived surface.
  c.items = MoveItemToCont(c.items, c.count, c.capacity, static_cast<Surf<double>*>(s), step);
}

// One place to insert: a point of out and the pick that names it (owned).
struct Work {
  // Copying a Work copies only the pointer. IncludePicks deletes each pick once, after taking its
  // entry off the list.
  int pnt;
  GeomPick<double>* pick;
};

}  // namespace

// out is written only on success. A polygon pick needs an edge parameter, and a position that is
// not finite counts as a failure.
bool Polys::CalculatePickPos(Vec3<double>& out, const GeomPick<double>& pick) const {
  if (const PolPick<double>* p = AsPolPick(pick)) {
    const Pol* pol = nullptr;
    int a = -1, b = -1;
    if (!p->IsPolEdgT() || !PickedPolEdge(*this, *p, pol, a, b)) return false;
    Vec3<double> q;
    q.EvalOnEdge(pnts.pnt.items[a].pos, pnts.pnt.items[b].pos, p->edgT);
    if (!q.IsFinite()) return false;
    out = q;
    return true;
  }
  if (AsSurPick(pick)) {
    const Surf<double>* f = PickedSurf(*this, pick);
    Vec3<double> q;
    if (!f || !f->CalcPnt(q, pick) || !q.IsFinite()) return false;
    out = q;
    return true;
  }
  return false;
}

int Polys::PickPnt(const GeomPick<double>& pick) const {
  if (const PolPick<double>* p = AsPolPick(pick)) {
    // The stored end, not EdgPntI(), which a polygon pick answers 0.
    const Pol* pol = nullptr;
    int a = -1, b = -1;
    if (!PickedPolEdge(*this, *p, pol, a, b)) return -1;
    // A polygon edge has just two ends, 0 and 1; any other value, such as the -1 of a pick along
    // the edge, names no point.
    return p->edgPnt == 0 ? a : p->edgPnt == 1 ? b : -1;
  }
  if (AsSurPick(pick)) {
    const Surf<double>* f = PickedSurf(*this, pick);
    return f ? f->PickPnt(pick) : -1;
  }
  return -1;
}

// The caller owns the result, which starts at the picked end: on an edge from point 4 to point 7,
// edgPnt 1 gives a segment from 7 to 4. Without a picked end it keeps the edge's own direction.
BaseSegment<double>* Polys::ClonePickEdgSeg(const GeomPick<double>& pick) const {
  if (const PolPick<double>* p = AsPolPick(pick)) {
    const Pol* pol = nullptr;
    int a = -1, b = -1;
    if (!PickedPolEdge(*this, *p, pol, a, b)) return nullptr;
    const bool atEnd = p->edgPnt != -1 && p->edgPnt != 0;
    return atEnd ? new LineSegment<double>(pnts, b, a) : new LineSegment<double>(pnts, a, b);
  }
  if (const ESurPick<double>* p = AsSurPick(pick)) {
    const BaseSegment<double>* seg = PickedSurfEdg(*this, *p);
    if (!seg) return nullptr;
    BaseSegment<double>* c = seg->Clone();
    // Only the clone is reversed; the surface keeps its own segment unchanged.
    if (c && p->edgPnt != -1 && p->edgPnt != 0) c->Reverse();
    return c;
  }
  return nullptr;
}

void Polys::FlipEndSegPntI(GeomPick<double>& pick) const {
  if (pick.IsPolPick()) {
    auto& p = static_cast<PolPick<double>&>(pick);
    if (p.edgPnt == 0)
      p.edgPnt = 1;
    else if (p.edgPnt == 1)
      p.edgPnt = 0;
    return;
  }
  if (pick.IsESurfPick()) {
    auto& p = static_cast<ESurPick<double>&>(pick);
    const BaseSegment<double>* seg = PickedSurfEdg(*this, p);
    if (!seg || seg->Count() < 2) return;
    // On a surface edge the ends are the first and last control points. With 4 of them 0 and 3
    // change places, while 1 and 2 are no ends and stay.
    const int last = seg->Count() - 1;
    if (p.edgPnt == 0)
      p.edgPnt = last;
    else if (p.edgPnt == last)
      p.edgPnt = 0;
  }
}

void Polys::AlignToEndSegPntI(GeomPick<double>& pick) const {
  if (!pick.IsESurfPick()) return;
  auto& p = static_cast<ESurPick<double>&>(pick);
  const BaseSegment<double>* seg = PickedSurfEdg(*this, p);
  if (!seg || seg->Count() < 1) return;
  if (!p.IsSurfEdgT())
    p.edgPnt = 0;
  else
    p.edgPnt = p.edgT < seg->MidT() ? 0 : seg->Count() - 1;
}

void Polys::CalculateEdgIncidPicks(Container<GeomPick<double>>& out, const GeomPick<double>& pick,
                                   bool surfacesOnly) const {
  if (const PolPick<double>* p = AsPolPick(pick)) {
    const Pol* pol = nullptr;
    int a = -1, b = -1;
    // surfacesOnly rules out polygon picks altogether and makes no difference to surface picks.
    // New picks are appended to out.
    if (surfacesOnly || !PickedPolEdge(*this, *p, pol, a, b)) return;
    PolTopo<double, Pol> own(const_cast<Container<Pol>&>(pols), const_cast<Points<double>&>(pnts));
    DynamicArray<SIEP> runs;
    UsablePolTopo(*this, own).TwoPntIncidPolys(a, b, runs, true);
    const bool hasT = p->IsPolEdgT();
    for (const SIEP& r : runs) {
      // r.val: 0 when the polygon runs the edge from a to b.
      const double t = !hasT ? GeomPick<double>::kUnsetT : r.val == 0 ? p->edgT : 1 - p->edgT;
      AddEntry(out, static_cast<GeomPick<double>*>(new PolPick<double>(r.item, 0, r.edg, -1, t)), 2);
    }
    return;
  }
  if (const ESurPick<double>* p = AsSurPick(pick)) {
    const BaseSegment<double>* seg = PickedSurfEdg(*this, *p);
    if (!seg) return;
    const bool hasT = p->IsSurfEdgT();
    const double span = seg->EndT() - seg->StartT();
    // The parameter is first brought to the range 0 to 1, because each surface edge has its own
    // range. For 0.5 on an edge from 0 to 2, u is 0.25; a neighbour running backwards from 1 to 5
    // gets v = 0.75 and t = 4. An edge with an empty range gives u = 0.
    const double u = hasT && span != 0 ? (p->edgT - seg->StartT()) / span : 0;
    STopo own(const_cast<Container<Surf<double>>&>(surfs), const_cast<Points<double>&>(pnts));
    DynamicArray<SIEO> uses;
    UsableSurfTopo(*this, own).EdgPntIncidNurbs(uses, *seg);
    for (const SIEO& e : uses) {
      const Surf<double>* g = e.surf >= 0 && e.surf < surfs.count ? surfs.items[e.surf] : nullptr;
      const BaseSegment<double>* s = EdgSeg(g, e.ih, e.edg);
      if (!s) continue;
      const double v = e.dir == 0 ? u : 1 - u;
      const double t = hasT ? s->StartT() + v * (s->EndT() - s->StartT()) : GeomPick<double>::kUnsetT;
      AddEntry(out, static_cast<GeomPick<double>*>(new ESurPick<double>(e.surf, e.ih, e.edg, -1, t)), 2);
    }
  }
}

// Two picks are connected when the item of b uses a control point on an outer, non-singular edge
// of the surface of a. Sharing a single point is enough.
bool Polys::IsSurfPicksConnected(const GeomPick<double>& a, const GeomPick<double>& b) const {
  const Surf<double>* f = PickedSurf(*this, a);
  const int other = b.ItemI();
  if (!f || other < 0) return false;
  STopo own(const_cast<Container<Surf<double>>&>(surfs), const_cast<Points<double>&>(pnts));
  const STopo& topo = UsableSurfTopo(*this, own);
  for (int ih = 0; ih < f->IhCount(); ++ih) {
    for (int e = 0; e < f->EdgCount(ih); ++e) {
      const BaseSegment<double>* seg = EdgSeg(f, ih, e);
      if (!seg || !f->IsEdgOuterNotSing(ih, e)) continue;
      // Counting starts at 1 because the first point of an edge is the last one of the edge before
      // it in the loop.
      for (int k = 1; k < seg->Count(); ++k) {
        const int pnt = seg->Pnt(k);
        if (pnt < 0 || pnt >= topo.pntSurf.count) continue;
        for (const SIEP& u : topo.pntSurf[pnt])
          if (u.item == other) return true;
      }
    }
  }
  return false;
}

void Polys::IncludePicks(Polys& out, DynamicArray<int>& polOut, DynamicArray<int>& surfOut,
                         const Container<GeomPick<double>>& picks, double tol) {
  // The copies are appended to out while this set is still being read, so the two have to be
  // different sets.
  if (&out == this) return;
  if (!IsPolTopoCurrent()) {
    polTopo.pntPol.Reset();
    polTopo.AllocPntPolI();
  }
  if (surfTopo.pntSurf.count != pnts.pnt.count) surfTopo.AllocPntSurfI();
  Remap<double> remap(out.pnts, pnts, 0);
  const int step = picks.count > 0 ? picks.count : 1;

  std::vector<Work> work;
  for (int k = 0; k < picks.count; ++k) {
    const GeomPick<double>* pick = picks.items[k];
    Vec3<double> pos;
    if (!pick || !pick->IsEdgT() || !CalculatePickPos(pos, *pick)) continue;
    if (NamesPolCorner(*this, *pick, pos, tol)) continue;
    // Picks at the same place, such as those from both sides of a shared edge, get one common
    // point, which keeps the copied items joined there.
    int pnt = out.pnts.FindPntPos(pos, tol);
    if (pnt < 0) pnt = out.pnts.AddNewPoint(pos, step);
    // The list holds clones, so the caller's picks are neither changed nor deleted.
    work.push_back({pnt, pick->Clone()});
  }

  // A split of a NURBS patch runs on across the opposite edge into the
  // neighbours there, until it meets a point it made already. A ring of
  // patches closes on its first point; the bound only stops a ring whose
  // points drift apart by more than tol on the way round.
  const std::size_t bound = work.size() * (4 * static_cast<std::size_t>(surfs.count) + 1);
  // The list grows inside the loop, so it is walked by index; an iterator would not survive a
  // push_back that reallocates. New entries are visited in turn, which carries the split from
  // patch to patch.
  for (std::size_t w = 0; w < work.size() && work.size() <= bound; ++w) {
    const ESurPick<double>* p = AsSurPick(*work[w].pick);
    const Surf<double>* f = p ? PickedSurf(*this, *p) : nullptr;
    if (!f || !f->IsNSurf()) continue;
    ESurPick<double> opp;
    Vec3<double> q;
    if (!f->CalculateOppositeEdgPick(opp, *p) || !f->CalcPnt(q, opp) || !q.IsFinite()) continue;
    if (out.pnts.FindPntPos(q, tol) >= 0) continue;
    const int pnt = out.pnts.AddNewPoint(q, step);
    Container<GeomPick<double>> across;
    CalculateEdgIncidPicks(across, opp, false);
    for (int k = 0; k < across.count; ++k) {
      if (!across.items[k]) continue;
      work.push_back({pnt, across.items[k]});
      // The work list owns the pick from here on. Clearing the slot keeps the container from
      // holding it too.
      across.items[k] = nullptr;
    }
  }

  // Each pass takes one item and removes all its entries, so an item is copied once with all its
  // points, however many picks name it.
  while (!work.empty()) {
    const GeomPick<double>& last = *work.back().pick;
    const int item = last.ItemI();
    if (last.IsPolPick()) {
      // Every entry on the same polygon, keyed by edge.
      std::vector<std::pair<int, Work>> mine;
      // Walking backwards lets erase shift only entries that were already looked at.
      for (std::size_t k = work.size(); k-- > 0;) {
        if (!work[k].pick->IsPolPick() || work[k].pick->ItemI() != item) continue;
        mine.push_back({work[k].pick->EdgI(), work[k]});
        work.erase(work.begin() + static_cast<std::ptrdiff_t>(k));
      }
      std::stable_sort(mine.begin(), mine.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      const Pol* p = item >= 0 && item < pols.count ? pols.items[item] : nullptr;
      DynamicArray<int> idx;
      if (p) idx = p->corners;
      remap.RemapPntLegacy(idx);
      // When AddPol refuses the corners nothing is copied and the item is not reported in polOut,
      // but its picks are still deleted below.
      if (p && out.AddPol(idx, step)) {
        Pol* c = out.pols.items[out.pols.count - 1];
        c->SetElemSketchMat(*p);
        // The UV maps get an empty polygon as well, so that they keep pace with the polygon just
        // added.
        for (int j = 0; j < out.uvMaps.count; ++j)
          if (out.uvMaps.items[j]) out.uvMaps.items[j]->AddEmptyUVPol(0, step);
        // A point goes into an edge once, and never onto the edge's own
        // ends (a pick within tol of a corner found the corner's point).
        const int n = c->corners.count;
        Container<PolEntry> entries;
        for (const auto& [edg, e] : mine) {
          // The picks number edges by the source polygon. If the copy has a different number of
          // corners, those numbers no longer fit and no point is inserted.
          if (edg < 0 || edg >= n || n != p->corners.count) continue;
          if (e.pnt == c->corners.items[edg] || e.pnt == c->corners.items[(edg + 1) % n]) continue;
          bool twice = false;
          for (int k = 0; k < entries.count && !twice; ++k)
            twice = entries.items[k]->key == edg && entries.items[k]->obj.key == e.pnt;
          if (twice) continue;
          PolPick<double> pp;
          pp.Copy(*e.pick);
          AddEntry(entries, new PolEntry(edg, ItemObj<int, PolPick<double>>(e.pnt, pp)), step);
        }
        c->IncludePicks(entries);
        polOut.Add(item, step);
      }
      for (auto& m : mine) delete m.second.pick;
    } else if (last.IsESurfPick()) {
      std::vector<Work> mine;
      for (std::size_t k = work.size(); k-- > 0;) {
        if (!work[k].pick->IsESurfPick() || work[k].pick->ItemI() != item) continue;
        mine.push_back(work[k]);
        work.erase(work.begin() + static_cast<std::ptrdiff_t>(k));
      }
      std::stable_sort(mine.begin(), mine.end(),
                       [](const Work& a, const Work& b) { return a.pick->EdgI() < b.pick->EdgI(); });
      const Surf<double>* s = item >= 0 && item < surfs.count ? surfs.items[item] : nullptr;
      Surf<double>* c = s ? s->Clone(out.pnts) : nullptr;
      if (c) {
        c->DirtyOldPnt();
        // The clone still carries point indices of this set. They have to be translated before any
        // point of out is inserted, as the new points are already numbered in out.
        c->RemapPntLegacy(remap);
        Container<Container<SurEntry>> byLoop;
        // Every loop gets a list, even an empty one, so that byLoop can be indexed by ih.
        for (int h = 0; h < c->IhCount(); ++h) byLoop.AddEmpty(c->IhCount());
        for (const Work& e : mine) {
          const int ih = e.pick->Ih();
          if (ih < 0 || ih >= byLoop.count) continue;
          ESurPick<double> sp;
          sp.Copy(*e.pick);
          AddEntry(*byLoop.items[ih], new SurEntry(e.pick->EdgI(), ItemObj<int, ESurPick<double>>(e.pnt, sp)), step);
        }
        if (c->IsFSurf()) {
          // An FSurf takes the points of all its loops in place and stays one surface. An NSurf
          // takes only those of loop 0 and may be replaced by several pieces.
          static_cast<FSurf<double>*>(c)->IncludePicks(out.pnts, byLoop);
          AddSurf(out.surfs, c, step);
        } else if (c->IsNSurf() && byLoop.count > 0) {
          Container<NurbsSurface<double>> pieces;
          static_cast<NSurf<double>*>(c)->IncludePicks(out.pnts, pieces, *byLoop.items[0], tol);
          if (pieces.count == 0) {
            // Nothing to split at: the copy stays whole rather than vanish.
            AddSurf(out.surfs, c, step);
          } else {
            for (int k = 0; k < pieces.count; ++k) {
              if (!pieces.items[k]) continue;
              auto* piece = new NSurf<double>(out.pnts, pieces.items[k]);
              // The new surface has taken over the piece, so the slot is cleared to keep the
              // container from holding it as well.
              pieces.items[k] = nullptr;
              piece->CopyAttributes(*c);
              AddSurf(out.surfs, piece, pieces.count);
            }
            // The whole copy is needed until here, as each piece takes its attributes from it.
            delete c;
          }
        } else {
          AddSurf(out.surfs, c, step);
        }
        surfOut.Add(item, step);
      }
      for (Work& e : mine) delete e.pick;
    } else {
      delete work.back().pick;
      // An entry of neither kind is dropped; without this the loop would not end.
      work.pop_back();
    }
  }

  for (int i = 0; i < out.surfs.count; ++i)
    if (out.surfs.items[i]) out.surfs.items[i]->ReAllocEdgSeg();
  out.surfTopo.AllocPntSurfI();

  // Shared edges made identical: each surface hands its edges on to the
  // later surfaces that run an edge between the same ends with as many
  // control points.
  for (int i = 0; i < out.surfs.count; ++i) {
    const Surf<double>* f = out.surfs.items[i];
    if (!f) continue;
    for (int ih = 0; ih < f->IhCount(); ++ih) {
      for (int e = 0; e < f->EdgCount(ih); ++e) {
        const BaseSegment<double>* seg = EdgSeg(f, ih, e);
        if (!seg || !f->IsEdgOuterNotSing(ih, e)) continue;
        const int n = seg->Count();
        // A closed edge starts and ends at one point: its direction
        // cannot be read from its ends.
        if (n < 2 || seg->Pnt(0) == seg->Pnt(n - 1)) continue;
        const int a = seg->Pnt(0), b = seg->Pnt(n - 1);
        DynamicArray<SIEO> uses;
        out.surfTopo.TwoPntIncidNurbs(a, b, uses);
        for (const SIEO& u : uses) {
          // Only surfaces with a higher index are changed, so each pair is handled once and the
          // earlier surface sets the shape. This also leaves out the surface's own edges.
          if (u.surf <= i || u.surf >= out.surfs.count || !out.surfs.items[u.surf]) continue;
          Surf<double>* g = out.surfs.items[u.surf];
          const BaseSegment<double>* t = EdgSeg(g, u.ih, u.edg);
          if (!t || t->Count() != n) continue;
          const bool same = t->Pnt(0) == a && t->Pnt(n - 1) == b;
          const bool reversed = t->Pnt(0) == b && t->Pnt(n - 1) == a;
          if (same) {
            g->MergeEdg(*seg, u.ih, u.edg);
          } else if (reversed) {
            // The merged segment has to run the way the target edge does, so a reversed temporary
            // copy is handed over and deleted afterwards.
            BaseSegment<double>* r = seg->Clone();
            if (!r) continue;
            r->Reverse();
            g->MergeEdg(*r, u.ih, u.edg);
            delete r;
          }
        }
      }
    }
  }
}

void Polys::CalcNearSnap(Event<double>& ev, const SSlave<Hnd>& hnd, SSlave<Wrap>& wrap, CSys<double> cs,
                         f_SnapMask mask) const {
  if ((mask & kPolygonSnaps) == 0 || pols.count == 0) return;
  // The snap distance in pixels becomes a length: 10 pixels of size 0.5 give r = 5. The bubble
  // test and the polygon search take its square, 25, the box test takes r itself.
  const double r = SnapOpt::Current().SnapPix() * ev.PixSize();
  const e_PAxis axis = ev.PAxis();
  const bool freeView = IsFreeAxis(axis);
  for (int i = 0; i < pols.count; ++i) {
    const Pol* p = pols.items[i];
    if (!p) continue;
    // The bubble is a copy, so moving its centre to world space leaves the polygon's own bubble
    // alone.
    BBubble<double> b = p->bubble;
    cs.CalcPntCsToWorld(b.centre, p->bubble.centre);
    if (freeView) {
      if (!ev.IsIntersectBubble(b, r * r)) continue;
    } else {
      // In a view along an axis two coordinates are enough. A centre at (3, 4) with radius 2 gives
      // the box from (1, 2) to (5, 6).
      const Vec2<double> c(b.centre[xpaxis[axis]], b.centre[ypaxis[axis]]);
      const Vec2<double> h(b.radius, b.radius);
      BBox2D<double> box;
      box.Set2Pnt(c - h, c + h);
      if (!ev.IsIntersectBox2D(box, r)) continue;
    }
    // Only polygons whose bounds come within reach of the cursor get this closer search; the
    // bubble and box tests above spare the others.
    p->CalcNearSnap(ev, hnd, wrap, cs, i, mask, r * r);
  }
}
