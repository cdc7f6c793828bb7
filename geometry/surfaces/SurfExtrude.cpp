// The thickness copies of the mesh model's surfaces (NSurf::Extrude and
// FSurf::Extrude): each selected surface is offset along its points' rays
// into the destination points, neighbouring copies meet on one shared edge
// curve, and walls stand on the edges that bound the selection.
//
// sharedEdges holds one slot per edge of the topology, each curve stored in
// the direction of that edge; a surface whose loop runs an edge the other
// way (FindEdg's direction 1) reads and writes it reversed.

#include <memory>
#include <type_traits>

#include "foundation/containers/ArrayGrowth.h"
#include "foundation/containers/GridEdit.h"
#include "foundation/containers/GridIndex.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/math/BRay.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/SurfTopo.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/Remap.h"

namespace {

using Topo = SurfTopo<double, Surf<double>, BaseSegment<double>>;
using Seg = BaseSegment<double>;

// One empty slot per edge of topo (more slots are kept as they are).
void EnsureSlots(Container<Seg>& shared, const Topo& topo) {
  while (shared.count < topo.edges.count)
    shared.items = MoveItemToCont(shared.items, shared.count, shared.capacity, static_cast<Seg*>(nullptr),
                                  topo.edges.count);
}

// The curve stored for e, or null (no edge, no curve yet, or a direction
// that is neither forward nor reverse).
Seg* SharedAt(Container<Seg>& shared, const EdgIdx& e) {
  if (e.i < 0 || e.i >= shared.count || (e.t != e_Fwd && e.t != e_Rev)) return nullptr;
  return shared.items[e.i];
}

// Stores a copy of piece (which runs like the surface's edge) for e when
// its slot is still empty.
void StoreShared(Container<Seg>& shared, const EdgIdx& e, const Seg& piece) {
  if (e.i < 0 || e.i >= shared.count || (e.t != e_Fwd && e.t != e_Rev) || shared.items[e.i]) return;
  Seg* c = piece.Clone();
  if (!c) return;
  if (e.t == e_Rev) c->Reverse();
  shared.items[e.i] = c;
}

// How many distinct selected surfaces have an edge equal to seg.
int SelectedUses(const Topo& topo, const Seg& seg, const DynamicArray<bool>& selected) {
  DynamicArray<SIEO> uses;
  topo.EdgPntIncidNurbs(uses, seg);
  int n = 0;
  for (int i = 0; i < uses.count; ++i) {
    const int s = uses.items[i].surf;
    if (s < 0 || s >= selected.count || !selected.items[s]) continue;
    bool seen = false;
    for (int k = 0; k < i && !seen; ++k) seen = uses.items[k].surf == s;
    if (!seen) ++n;
  }
  return n;
}

// The wall between the source edge (remapped into the destination; its
// references marked old first, reversed when flip) and the offset edge
// (reversed when flip), with the source's attributes. Whether a wall was
// built.
bool Wall(Container<Surf<double>>& out, Remap<double>& remap, const Surf<double>& src, const Seg& edge,
          const Seg& piece, bool flip) {
  std::unique_ptr<Seg> a(edge.CloneDirtyPnt(flip ? e_Rev : e_Fwd));
  std::unique_ptr<Seg> b(piece.Clone());
  if (!a || !b) return false;
  a->RemapPLegacy(remap);
  if (flip) b->Reverse();
  const int w = Surf<double>::CreateExtrude2Seg(out, *remap.dst, *a, *b);
  if (w < 0) return false;
  out.items[w]->CopyAttributes(src);
  return true;
}

bool ExtrudeNet(const NSurf<double>& me, Container<Surf<double>>& out, Remap<double>& remap,
                Container<Seg>& shared, const Topo& topo, const DynamicArray<bool>& selected,
                const DynamicArray<BRay<double>>& rays, double dist, int growth) {
  const NurbsSurface<double>* S = me.surf.Obj();
  if (!S || !remap.dst) return true;
  EnsureSlots(shared, topo);
  // The source's edge curves: the built ones, or made here.
  std::unique_ptr<Seg> made[4];
  const Seg* edge[4] = {};
  for (int k = 0; k < 4; ++k) {
    if (k < S->edgSegs.count && S->edgSegs.items[k]) {
      edge[k] = S->edgSegs.items[k];
    } else {
      made[k].reset(S->CalcGridEdg(static_cast<e_Edg4>(k)));
      edge[k] = made[k].get();
    }
  }

  auto* ns = new NurbsSurface<double>(*remap.dst);
  ns->AddExtruded(rays, *S, dist);
  auto* copy = new NSurf<double>(*remap.dst, ns);
  copy->CopyAttributes(me);
  out.items = MoveItemToCont(out.items, out.count, out.capacity, static_cast<Surf<double>*>(copy),
                             growth > 0 ? growth : 1);

  EdgIdx found[4] = {NoEdg(), NoEdg(), NoEdg(), NoEdg()};
  for (int k = 0; k < 4; ++k) {
    if (!edge[k] || !S->IsEdgOuterNotSing(k)) continue;
    found[k] = topo.FindEdg(*edge[k]);
    const Seg* c = SharedAt(shared, found[k]);
    if (!c) continue;
    ObjectArray<PntPw<double>> pw;
    c->ExportPw(pw);
    // A neighbour of another knot structure along the edge left a curve of
    // another count: this copy keeps its own edge there.
    if (pw.count != EdgLength(static_cast<e_Edg4>(k), ns->net.nU, ns->net.nV)) continue;
    GridSetEdg(ns->net, pw, static_cast<e_Edg4>(k), found[k].t);
  }
  ns->RefreshNoPnt(*remap.dst);
  ns->edgSegs.Reset();
  ns->AllocEdg();
  ns->RefreshBox();

  for (int k = 0; k < 4; ++k) {
    if (found[k].i < 0 || k >= ns->edgSegs.count || !ns->edgSegs.items[k]) continue;
    StoreShared(shared, found[k], *ns->edgSegs.items[k]);
  }

  bool open = true;
  for (int k = 0; k < 4; ++k) {
    if (!edge[k] || !S->IsEdgOuterNotSing(k) || k >= ns->edgSegs.count || !ns->edgSegs.items[k]) continue;
    if (SelectedUses(topo, *edge[k], selected) != 1) continue;
    if (Wall(out, remap, me, *edge[k], *ns->edgSegs.items[k], false) && !topo.IsOpenEdg(*edge[k])) open = false;
  }
  return open;
}

bool ExtrudeLoops(const FSurf<double>& me, Container<Surf<double>>& out, Remap<double>& remap,
                  Container<Seg>& shared, const Topo& topo, const DynamicArray<bool>& selected,
                  const DynamicArray<BRay<double>>& rays, double dist, int growth) {
  if (!remap.dst) return true;
  auto* f = new FSurf<double>(*remap.dst);
  f->CopyAttributes(me);
  out.items =
      MoveItemToCont(out.items, out.count, out.capacity, static_cast<Surf<double>*>(f), growth > 0 ? growth : 1);
  if (me.loops.count == 0) return true;
  EnsureSlots(shared, topo);
  bool open = true;
  for (int j = 0; j < me.loops.count; ++j) {
    const NurbsCurve<double>* src = me.loops.items[j];
    if (!src) continue;
    const int o = me.CalcOrient(j);
    // An outline that does not turn anticlockwise, or a hole that does,
    // runs against the walls' sense.
    const bool flip = (j == 0) != (o == 1);
    NurbsCurve<double>* loop = f->AddEmptyCurM(me.loops.count);
    const int n = src->segs.count;
    std::unique_ptr<EdgIdx[]> edg(new EdgIdx[n > 0 ? n : 1]);
    std::unique_ptr<int[]> at(new int[n > 0 ? n : 1]);
    for (int k = 0; k < n; ++k) {
      at[k] = -1;
      edg[k] = NoEdg();
      const Seg* s = src->segs.items[k];
      if (!s || s->IsSingularPnt()) continue;
      edg[k] = topo.FindEdg(*s);
      Seg* piece = nullptr;
      if (const Seg* c = SharedAt(shared, edg[k])) {
        piece = c->Clone();
        if (piece && edg[k].t == e_Rev) piece->Reverse();
      } else if (edg[k].i < 0 || edg[k].t == e_Fwd || edg[k].t == e_Rev) {
        piece = s->CloneExtrude(rays, dist);
      }
      if (!piece) continue;
      at[k] = loop->segs.count;
      loop->MoveSegBB(piece, n);
    }
    loop->closed = true;
    Seg::RefreshNoPntCur(*remap.dst, loop->segs, true);
    loop->RefreshClosed();
    loop->RefreshBoxRecur();
    for (int k = 0; k < n; ++k) {
      if (at[k] < 0 || edg[k].i < 0) continue;
      StoreShared(shared, edg[k], *loop->segs.items[at[k]]);
    }
    for (int k = 0; k < n; ++k) {
      if (at[k] < 0) continue;
      const Seg& s = *src->segs.items[k];
      if (SelectedUses(topo, s, selected) != 1) continue;
      if (Wall(out, remap, me, s, *loop->segs.items[at[k]], flip) && !topo.IsOpenEdg(s)) open = false;
    }
  }
  return open;
}

}  // namespace

template <class T>
bool NSurf<T>::Extrude(Container<Surf<double>>& out, Remap<double>& remap, Container<BaseSegment<double>>& sharedEdges,
                       const SurfTopo<double, Surf<double>, BaseSegment<double>>& topo,
                       const DynamicArray<bool>& selected, const DynamicArray<BRay<double>>& rays, double dist,
                       int growth) const {
  if constexpr (std::is_same_v<T, double>)
    return ExtrudeNet(*this, out, remap, sharedEdges, topo, selected, rays, dist, growth);
  else
    return false;
}

template <class T>
bool FSurf<T>::Extrude(Container<Surf<double>>& out, Remap<double>& remap, Container<BaseSegment<double>>& sharedEdges,
                       const SurfTopo<double, Surf<double>, BaseSegment<double>>& topo,
                       const DynamicArray<bool>& selected, const DynamicArray<BRay<double>>& rays, double dist,
                       int growth) const {
  if constexpr (std::is_same_v<T, double>)
    return ExtrudeLoops(*this, out, remap, sharedEdges, topo, selected, rays, dist, growth);
  else
    return false;
}

#define ZARVO_SURF_EXTRUDE(S, T)                                                                             \
  template bool S<T>::Extrude(Container<Surf<double>>&, Remap<double>&, Container<BaseSegment<double>>&,     \
                              const SurfTopo<double, Surf<double>, BaseSegment<double>>&,                    \
                              const DynamicArray<bool>&, const DynamicArray<BRay<double>>&, double, int) const;

ZARVO_SURF_EXTRUDE(NSurf, double)
ZARVO_SURF_EXTRUDE(NSurf, float)
ZARVO_SURF_EXTRUDE(FSurf, double)
ZARVO_SURF_EXTRUDE(FSurf, float)
