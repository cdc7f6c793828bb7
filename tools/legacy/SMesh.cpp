/*
 * Turns the picked edges of a model into linked polygon, corner and edge records, then walks those
 * links to form loops of picked edges with a side for each. AllocFromEdges comes first and works
 * in a fixed order: polygon records, the edges attached to them, then the rings of corners around
 * the mesh points. CalculateLoops follows those rings for both its walks and its angle sums, so it
 * has to run second. Polygons meet only through the edge record they share, and a missing
 * neighbour shows up as a null link that ends a walk.
 */
#include "tools/legacy/SMesh.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "foundation/math/BRay.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LenArc.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"
#include "geometry/mesh/SurfTopo.h"
#include "geometry/offsets/OffsetSegLegacy.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "tools/legacy/HndParam.h"
#include "tools/legacy/OPol.h"
#include "tools/legacy/RoundSurface.h"

namespace {

constexpr double kPi = std::numbers::pi;
// The two sides of a loop of picked edges.
constexpr e_InOut kSide0 = InOut_In;
constexpr e_InOut kSide1 = InOut_Out;

// The same point indices in the same order.
bool SameOrder(const BaseSegment<double>& a, const BaseSegment<double>& b) {
  const int n = a.Count();
  if (n != b.Count()) return false;
  for (int k = 0; k < n; ++k)
    if (a.Pnt(k) != b.Pnt(k)) return false;
  return true;
}

// The same point indices in the reversed order.
bool ReversedOrder(const BaseSegment<double>& a, const BaseSegment<double>& b) {
  // Indices that read the same both ways, such as {5, 8, 5}, pass this test and SameOrder alike,
  // so a caller that needs a direction must decide which test goes first.
  const int n = a.Count();
  if (n != b.Count()) return false;
  for (int k = 0; k < n; ++k)
    if (a.Pnt(k) != b.Pnt(n - 1 - k)) return false;
  return true;
}

// Fewer than two control points, or all of them on one point.
bool IsDegenerate(const BaseSegment<double>& s) { return s.Count() < 2 || s.IsSingularPnt(); }

bool IsZero(const Vec3<double>& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

Vec3<double> FirstCp(const BaseSegment<double>& s) {
  // Reads control point 0 without a check, so callers test Count() beforehand.
  Vec3<double> p;
  s.CalcCp(p, 0);
  return p;
}

template <class T>
void Append(Container<T>& c, T* item, int step) {
  c.items = MoveItemToCont(c.items, c.count, c.capacity, item, step);
}

// The uses of segment's points as an edge of the model's surfaces.
DynamicArray<SIEO> EdgeUses(const Polys& model, const BaseSegment<double>& segment) {
  DynamicArray<SIEO> uses;
  model.surfTopo.EdgPntIncidNurbs(uses, segment);
  return uses;
}

}  // namespace

// ------------------------------------------------------------------ SPnt

SPnt::SPnt(SPol& polygon, int island, int corner) : master(this) {
  pol = &polygon;
  pos.loop = island;
  pos.corner = corner;
}

SPnt::~SPnt() = default;

const BaseSegment<double>* SPnt::Seg() const {
  const SPol* p = pol.Obj();
  return p ? p->Seg(pos) : nullptr;
}

int SPnt::PntI() const {
  const BaseSegment<double>* s = Seg();
  return s && s->Count() > 0 ? s->Pnt(0) : -1;
}

bool SPnt::Connect(SPnt& a, SPnt& b) {
  // Both ends are tested before either is written, so links exist only in pairs: when a.next is b,
  // b.prev is a. The ring walks depend on that to terminate.
  if (a.next.Obj() || b.prev.Obj()) return false;
  a.next = &b;
  b.prev = &a;
  return true;
}

// Closing the ring ends both walks: the last forward link sets this corner's prev, the forward
// loop then stops at this corner because its next is set, and the backward loop has nothing to do.
// The backward walk matters only for a ring that is open, for example at the border of the model.
void SPnt::AllocSEdgACW() {
  // Forward: across the edge arriving at each corner.
  for (SPnt* x = this; !x->next.Obj();) {
    const SPol* p = x->pol.Obj();
    // The edge leaving the previous corner is the one arriving at x. The neighbour runs that edge
    // the other way, so its corner on the edge starts at x's own mesh point.
    SPnt* before = p ? p->PrevSPnt(x->pos, true) : nullptr;
    SEdg* e = before ? before->edg.Obj() : nullptr;
    SPnt* across = e ? e->SPntMP(*before) : nullptr;
    if (!across || !Connect(*x, *across)) break;
    x = across;
  }
  // Backward: across the edge leaving each corner.
  for (SPnt* x = this; !x->prev.Obj();) {
    SEdg* e = x->edg.Obj();
    // Here the neighbour's corner on the edge sits at the far end, so one more step along the
    // neighbour's polygon is needed to come back to x's mesh point.
    SPnt* across = e ? e->SPntMP(*x) : nullptr;
    const SPol* p = across ? across->pol.Obj() : nullptr;
    SPnt* after = p ? p->NextSPnt(across->pos, true) : nullptr;
    if (!after || !Connect(*after, *x)) break;
    x = after;
  }
}

SPnt* SPnt::NextLoopSPntMP() const {
  const SPol* p = pol.Obj();
  // The candidate is the polygon's own next corner. While the edge leaving the candidate is not
  // picked, the walk crosses that edge through prev into the neighbouring polygon, so it never
  // passes over a picked edge.
  SPnt* n = p ? p->NextSPnt(pos, true) : nullptr;
  if (!n || n == this) return n;
  for (SPnt* x = n;;) {
    const SEdg* e = x->edg.Obj();
    if (!e) return nullptr;
    if (e->picked) return x;
    x = x->prev.Obj();
    if (!x || x == n) return nullptr;
  }
}

SPnt* SPnt::PrevLoopSPntMP() const {
  // Mirrors NextLoopSPntMP: the edge arriving at c is tested, and when it is not picked, c moves
  // across it through next.
  for (const SPnt* c = this;;) {
    const SPol* p = c->pol.Obj();
    SPnt* before = p ? p->PrevSPnt(c->pos, true) : nullptr;
    if (!before) return nullptr;
    if (before == this) return before;
    const SEdg* e = before->edg.Obj();
    if (!e) return nullptr;
    if (e->picked) return before;
    // On round this mesh point; back at this corner, the turn found no
    // picked edge (the ring gives none, and would give none again).
    c = c->next.Obj();
    if (!c || c == this) return nullptr;
  }
}

SPnt* SPnt::AngleAcwLoop(double& turn, const SPnt& other) const {
  const SEdg* target = other.edg.Obj();
  double sum = 0;
  for (const SPnt* x = this;;) {
    // The edge is tested before the angle is added, so the matching corner's angle is not counted.
    // When this corner already has the edge, the sum is 0 and the turn is pi: the loop doubles
    // back at the end of a chain. When the edge belongs to the next corner round, only this
    // corner's angle counts, so pi/2 gives a turn of pi - pi/2 = pi/2.
    if (x->edg.Obj() == target) {
      turn = kPi - sum;
      return const_cast<SPnt*>(x);
    }
    sum += x->angle;
    x = x->next.Obj();
    if (!x) {
      turn = kPi - sum;
      return nullptr;
    }
    if (x == this) {
      turn = 0;
      return const_cast<SPnt*>(this);
    }
  }
}

bool SPnt::IsSPntInner() const {
  // Since links come in pairs, the walk can't get caught in a cycle that leaves this corner out:
  // it ends at null or back here.
  const SPnt* x = prev.Obj();
  while (x && x != this) x = x->prev.Obj();
  return x == this;
}

void SPnt::ExportInnerEdgsAcw(DynamicArray<SEdg*>& edges) const {
  // Open rings are turned away first, so the walk below goes once round and returns here.
  if (!IsSPntInner()) return;
  const SPnt* x = this;
  do {
    if (SEdg* e = x->edg.Obj()) edges.Add(e, 4);
    x = x->next.Obj();
  } while (x && x != this);
}

bool SPnt::InitializeOffsetParam(double distance, const double* parameter, double tolerance) {
  const SPol* p = pol.Obj();
  if (!std::isfinite(distance) || !p || !p->surf) return false;
  // A flat polygon needs no iso line, so a given parameter is ignored here and not even checked
  // for being finite.
  if (p->surf->IsFSurf()) {
    auto* np = new NOffsetParam<double>;
    np->offset = distance;
    np->aproxTol = tolerance;
    np->kind = 1;
    np->parameter = 0;
    param.MoveObj(np);
    return true;
  }
  double t = 0;
  if (parameter) {
    if (!std::isfinite(*parameter)) return false;
    t = *parameter;
  } else {
    // The cast below is valid only for an NSurf, so the kind is tested first.
    if (!p->surf->IsNSurf()) return false;
    const NurbsSurface<double>* ns = static_cast<const NSurf<double>*>(p->surf)->surf.Obj();
    const BaseSegment<double>* side = Seg();
    if (!ns || !side || !RoundSurface<double>::CalcIsoArcT(t, *ns, pos.corner, side->MidT(), distance, tolerance))
      return false;
  }
  // The new object is made after the last check, so a failure leaves an earlier param in place.
  auto* np = new NOffsetParam<double>;
  np->offset = distance;
  np->aproxTol = 0;
  np->kind = -1;
  np->parameter = t;
  param.MoveObj(np);
  return true;
}

NOffsetParam<double>* SPnt::GetParamDEFER() {
  if (!param.object) param.MoveObj(new NOffsetParam<double>);
  return param.object;
}

// ------------------------------------------------------------------ SPol

SPol::SPol(Surf<double>& surface) : master(this), surf(&surface) {}

SPol::~SPol() = default;

SPnt* SPol::Pnt(const IhPntI& at) const {
  // A loop or corner of -1, as edgMap holds for an unmapped edge, also lands here and gives null,
  // so callers can pass map values straight in.
  if (at.loop < 0 || at.loop >= pnts.count || !pnts.items[at.loop]) return nullptr;
  const Container<SPnt>& c = *pnts.items[at.loop];
  return at.corner >= 0 && at.corner < c.count ? c.items[at.corner] : nullptr;
}

const BaseSegment<double>* SPol::Seg(const IhPntI& at) const {
  if (at.loop < 0 || at.loop >= segs.count || !segs.items[at.loop]) return nullptr;
  const Container<BaseSegment<double>>& c = *segs.items[at.loop];
  return at.corner >= 0 && at.corner < c.count ? c.items[at.corner] : nullptr;
}

void SPol::AllocSPolSPnt() {
  // All three containers are indexed by the same island number, and pnts and segs also by the same
  // corner number, so they are emptied and refilled together.
  edgMap.Reset();
  pnts.Reset();
  segs.Reset();
  const int islands = surf->IhCount();
  for (int i = 0; i < islands; ++i) {
    const int n = surf->EdgCount(i);
    DynamicArray<int>* map = edgMap.AddEmptyM(islands);
    Container<SPnt>* corners = pnts.AddEmptyM(islands);
    Container<BaseSegment<double>>* bound = segs.AddEmptyM(islands);
    map->ReAlloc(n);
    for (int e = 0; e < n; ++e) map->items[e] = -1;
    const Container<BaseSegment<double>>& loop = (*surf)[i];
    const int orient = surf->CalcOrient(i);
    // The outline keeps its order at orientation 1 and a hole at orientation 0; any other island
    // is walked backwards.
    const bool inOrder = i == 0 ? orient == 1 : orient == 0;
    for (int k = 0; k < n; ++k) {
      // With four edges walked backwards, corner 0 takes edge 3 and corner 3 takes edge 0, and the
      // map then reads {3, 2, 1, 0}.
      const int e = inOrder ? k : n - 1 - k;
      const BaseSegment<double>* s = e < loop.count && surf->IsEdgAlloc(e) ? loop.items[e] : nullptr;
      BaseSegment<double>* copy = s ? s->Clone() : nullptr;
      if (copy) {
        // Walking the edges backwards is not enough: each copy must be reversed too, so that its
        // first point is the corner it leaves from. FirstCp, PntI and the order tests against
        // edges count on that.
        if (!inOrder) copy->Reverse();
        copy->id = corners->count;
      }
      // A null copy is stored as well, to keep slot k of segs on the same side as corner k of
      // pnts.
      Append(*bound, copy, n);
      Append(*corners, new SPnt(*this, i, corners->count), n);
      map->items[e] = k;
    }
  }
  // The angles need both neighbours of a corner, so they wait until every island is filled.
  AllocAcwAngles();
}

void SPol::AllocAcwAngles() {
  Vec3<double> normal;
  if (!surf->CalcNorm(normal)) normal = Vec3<double>();
  for (int i = 0; i < pnts.count; ++i) {
    const int n = pnts.items[i]->count;
    for (int k = 0; k < n; ++k) {
      SPnt& c = *pnts.items[i]->items[k];
      c.angle = 0;
      const BaseSegment<double>* own = Seg(IhPntI{i, k});
      const BaseSegment<double>* before = Seg(IhPntI{i, (k + n - 1) % n});
      const BaseSegment<double>* after = Seg(IhPntI{i, (k + 1) % n});
      if (!own || !before || !after || own->Count() < 1 || before->Count() < 1 || after->Count() < 1) continue;
      const Vec3<double> at = FirstCp(*own);
      // The legs run to the first control points of the previous and next sides, so they are
      // straight chords between corners even where the sides are curved.
      const Vec3<double> a = (FirstCp(*before) - at).Unit();
      const Vec3<double> b = (FirstCp(*after) - at).Unit();
      // A leg of zero length has no direction: the corner counts as straight.
      const double h = IsZero(a) || IsZero(b) ? kPi : a.Angle(b);
      Vec3<double> x;
      x.Cross(b, a);  // a x b
      // The islands are ordered so that the polygon lies on the same side
      // of every one of them: a hole's corners open the same way as the
      // outline's, and one rule serves both.
      c.angle = x.Angle(normal) > kPi / 2 ? 2 * kPi - h : h;
    }
  }
}

bool SPol::AllocSpolSEdg(SEdg& edge, const SIEO& where, const BaseSegment<double>& segment) {
  if (where.ih < 0 || where.ih >= edgMap.count) return false;
  const DynamicArray<int>& map = *edgMap.items[where.ih];
  if (where.edg < 0 || where.edg >= map.count) return false;
  // The caller counts edges in the surface's order, while corners may have been turned round, so
  // the index goes through edgMap.
  const IhPntI at{where.ih, map.items[where.edg]};
  SPnt* c = Pnt(at);
  const BaseSegment<double>* s = Seg(at);
  // A corner keeps the first edge it was given.
  if (!c || !s || c->edg.Obj()) return false;
  // The same order is tried first. For indices that read alike both ways, the first use takes end
  // 0 and the second, finding it occupied, takes end 1.
  int end = -1;
  if (SameOrder(*s, segment) && !edge.pols[0].Obj() && !edge.pnts[0].Obj())
    end = 0;
  else if (ReversedOrder(*s, segment) && !edge.pols[1].Obj() && !edge.pnts[1].Obj())
    end = 1;
  if (end < 0) return false;
  // These links are set together: the edge finds its corner through pnts, and the corner finds its
  // edge through edg. Crossing from one polygon to the next needs both.
  edge.pols[end] = this;
  edge.pnts[end] = c;
  c->edg = &edge;
  c->side = end;
  return true;
}

SPnt* SPol::StepSPnt(const IhPntI& at, bool skip, int dir) const {
  if (!Pnt(at)) return nullptr;
  const Container<SPnt>& c = *pnts.items[at.loop];
  const int n = c.count;
  const int k = at.corner;
  if (!skip) return c.items[(k + dir + n) % n];
  // Once round: the other corners, or the corner itself when it is alone.
  const int steps = n > 1 ? n - 1 : 1;
  for (int step = 1; step <= steps; ++step) {
    // The second + n is for negative remainders: from corner 0 of 4 going back 3 steps, -3 % 4 is
    // -3, which becomes 1.
    const int j = ((k + dir * step) % n + n) % n;
    const BaseSegment<double>* s = Seg(IhPntI{at.loop, j});
    if (!s) return nullptr;
    if (!IsDegenerate(*s)) return c.items[j];
  }
  return nullptr;
}

SPnt* SPol::NextSPnt(const IhPntI& at, bool skip) const { return StepSPnt(at, skip, 1); }

SPnt* SPol::PrevSPnt(const IhPntI& at, bool skip) const { return StepSPnt(at, skip, -1); }

bool SPol::CalculatePlane(BRay<double>& ray) const {
  Vec3<double> n;
  if (!surf->CalcNorm(n)) return false;
  const BaseSegment<double>* first = Seg(IhPntI{0, 0});
  // Before AllocSPolSPnt has filled segs, or where the first copy is empty, the surface's own
  // first segment stands in.
  if (!first && surf->IhCount() > 0 && surf->EdgCount(0) > 0 && (*surf)[0].count > 0) first = (*surf)[0].items[0];
  if (!first || first->Count() < 1) return false;
  ray.origin = FirstCp(*first);
  ray.dir = n;
  return true;
}

// ------------------------------------------------------------------ SEdg

SEdg::SEdg(BaseSegment<double>* segment, HndParam* handle, int pick) : master(this), picked(pick) {
  seg = segment;
  hnd = handle;
}

SEdg::SEdg(BaseSegment<double>* segment) : SEdg(segment, nullptr, 0) {}

SEdg::~SEdg() = default;

bool SEdg::IsEdgPnt(const BaseSegment<double>& segment) const {
  return seg.Obj() && (SameOrder(*seg, segment) || ReversedOrder(*seg, segment));
}

void SEdg::CreateIncidSPolys(Container<SPol>& pols, DynamicArray<int>& map, const Polys& model,
                             const BaseSegment<double>& segment) {
  if (segment.Count() < 2) return;
  DynamicArray<int> set;
  // The search spreads in waves. Each pass collects the outer, non-singular edges of the current
  // surfaces, gives records to the surfaces using them, and keeps only the new NURBS ones for the
  // next pass. A flat surface reached on the way gets a record but passes nothing on.
  const DynamicArray<SIEO> start = EdgeUses(model, segment);
  for (const SIEO& u : start) set.AddUnique(u.surf, 4);
  while (set.count > 0) {
    DynamicArray<const BaseSegment<double>*> bounds;
    for (const int s : set) {
      const Surf<double>* f = s >= 0 && s < model.surfs.count ? model.surfs.items[s] : nullptr;
      if (!f) continue;
      for (int ih = 0; ih < f->IhCount(); ++ih) {
        const Container<BaseSegment<double>>& loop = (*f)[ih];
        for (int e = 0; e < f->EdgCount(ih) && e < loop.count; ++e)
          if (loop.items[e] && f->IsEdgOuterNotSing(ih, e)) bounds.Add(loop.items[e], 8);
      }
    }
    set.Reset();
    for (const BaseSegment<double>* b : bounds) {
      for (const SIEO& u : EdgeUses(model, *b)) {
        // A surface gets one record at most, also across several picks sharing the same map. This
        // also ends the search, since a surface that has its record can't enter the set again.
        if (u.surf < 0 || u.surf >= map.count || map.items[u.surf] != -1) continue;
        Surf<double>* f = model.surfs.items[u.surf];
        if (!f) continue;
        // The index is noted before Append raises the count, so it names the slot the record is
        // about to take.
        map.items[u.surf] = pols.count;
        auto* p = new SPol(*f);
        Append(pols, p, 8);
        p->AllocSPolSPnt();
        if (f->IsNSurf()) set.Add(u.surf, 4);
      }
    }
  }
}

void SEdg::IniSPol(Container<SPol>& pols, const DynamicArray<int>& map, const Polys& model,
                   const BaseSegment<double>& segment) {
  // Surfaces without a record are passed over, and AllocSpolSEdg may still refuse a use, so an
  // edge can end up with one corner or none.
  for (const SIEO& u : EdgeUses(model, segment)) {
    if (u.surf < 0 || u.surf >= map.count) continue;
    const int r = map.items[u.surf];
    if (r >= 0 && r < pols.count && pols.items[r]) pols.items[r]->AllocSpolSEdg(*this, u, segment);
  }
}

bool SEdg::IsStartSPnt(int point) const { return seg.Obj() && seg->Count() > 0 && seg->Pnt(0) == point; }

bool SEdg::IsEndSPnt(int point) const {
  return seg.Obj() && seg->Count() > 0 && seg->Pnt(seg->Count() - 1) == point;
}

bool SEdg::IsSPnt(int point) const { return IsStartSPnt(point) || IsEndSPnt(point); }

bool SEdg::IsSPnt(e_FwdRev end) const { return SPntP(end) != nullptr; }

bool SEdg::IsSpnt(const SPnt& corner) const { return pnts[0].Obj() == &corner || pnts[1].Obj() == &corner; }

const SPnt* SEdg::SPntC(int point) const { return SPntM(point); }

SPnt* SEdg::SPntM(int point) const {
  // On a segment that starts and ends at the same point, the start wins and corner [0] is
  // returned.
  if (IsStartSPnt(point)) return pnts[0].Obj();
  if (IsEndSPnt(point)) return pnts[1].Obj();
  return nullptr;
}

const SPnt* SEdg::SPntP(e_FwdRev end) const { return SPntMP(end); }

SPnt* SEdg::SPntMP(e_FwdRev end) const {
  return end == e_Fwd || end == e_Rev ? pnts[static_cast<int>(end)].Obj() : nullptr;
}

const SPnt* SEdg::SPntP(const SPnt& corner) const { return SPntMP(corner); }

// A side with no polygon also gives null, which is how the walks notice an open edge.
SPnt* SEdg::SPntMP(const SPnt& corner) const {
  if (pnts[0].Obj() == &corner) return pnts[1].Obj();
  if (pnts[1].Obj() == &corner) return pnts[0].Obj();
  return nullptr;
}

// ----------------------------------------------------------------- SMesh

SMesh::SMesh(Curs* curves, Polys& m) : curs(curves), model(&m) {}

SMesh::~SMesh() {
  // The edges observe the corners and hold their cuts' sources: they go
  // first.
  edgs.Reset();
  pols.Reset();
}

void SMesh::AllocFromEdges(DynamicArray<int>& removed, Container<HndParam>& handles) {
  Polys& m = *model;
  if (m.surfTopo.pntSurf.count != m.pnts.pnt.count) m.surfTopo.AllocPntSurfI();
  DynamicArray<int> map;
  map.ReAlloc(m.surfs.count);
  for (int& v : map) v = -1;

  // The picked edges by their end points (the lower first), so that an edge
  // picked again is found without comparing it with every edge so far.
  std::unordered_map<std::uint64_t, std::vector<int>> byEnds;
  // Ends 9 and 4 give the same key as 4 and 9, so direction doesn't matter. The key only narrows
  // the search: two different curves between the same points share it, and IsEdgPnt tells them
  // apart.
  auto endsKey = [](const BaseSegment<double>& s) {
    const std::uint32_t a = static_cast<std::uint32_t>(s.Pnt(0));
    const std::uint32_t b = static_cast<std::uint32_t>(s.Pnt(s.Count() - 1));
    return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
  };
  for (int i = 0; i < handles.count; ++i) {
    HndParam* h = handles.items[i];
    const GeomPick<double>* pick = h ? h->pick.object : nullptr;
    if (!pick || pick->IsCurPick()) continue;
    const bool edge = (pick->IsESurfPick() && pick->IsSurfEdgI()) || (pick->IsPolPick() && pick->IsPolEdgI());
    if (!edge) continue;
    SObject<BaseSegment<double>> s;
    s = m.ClonePickEdgSeg(*pick);
    if (!s.Obj() || IsDegenerate(*s)) continue;
    bool known = false;
    std::vector<int>& same = byEnds[endsKey(*s)];
    for (const int j : same) known = known || (edgs.items[j] && edgs.items[j]->IsEdgPnt(*s));
    if (known) continue;
    // The slot is emptied before the new edge takes the handle, so there is one owner. A repeated
    // pick never gets here and its handle stays in the slot.
    handles.items[i] = nullptr;
    auto* e = new SEdg(s->Clone(), h, 1);
    same.push_back(edgs.count);
    Append(edgs, e, 8);
    // Records must exist before the edge can be attached to them, so this call comes before
    // IniSPol.
    SEdg::CreateIncidSPolys(pols, map, m, *e->seg);
    e->IniSPol(pols, map, m, *e->seg);
  }

  // Runs after all picks because a corner keeps its first edge: picked edges must claim theirs
  // before plain ones are made. Attaching a new edge also serves the neighbour's corner, which is
  // then skipped when its turn comes.
  for (int p = 0; p < pols.count; ++p) {
    const SPol& pol = *pols.items[p];
    for (int ih = 0; ih < pol.pnts.count; ++ih) {
      for (int k = 0; k < pol.pnts.items[ih]->count; ++k) {
        const BaseSegment<double>* s = pol.Seg(IhPntI{ih, k});
        const SPnt* c = pol.Pnt(IhPntI{ih, k});
        if (!s || c->edg.Obj()) continue;
        auto* e = new SEdg(s->Clone());
        Append(edgs, e, 8);
        // A degenerate side still gets an edge record, but it is not attached to a corner.
        if (!IsDegenerate(*s)) e->IniSPol(pols, map, m, *e->seg);
      }
    }
  }

  // Rings cross from polygon to polygon through attached edges, so they are built once all edges
  // are in place. Corners already linked by an earlier walk return at once.
  for (int i = 0; i < edgs.count; ++i) {
    for (SSlave<SPnt>& c : edgs.items[i]->pnts)
      if (c.Obj()) c->AllocSEdgACW();
  }

  for (int s = 0; s < map.count; ++s)
    if (map.items[s] != -1) removed.Add(s, 8);
}

void SMesh::CalculateLoops(Container<DynamicArray<SPnt*>>& loops, DynamicArray<e_InOut>& sides) {
  loops.Reset();
  sides.Reset();
  for (int p = 0; p < pols.count; ++p) {
    const SPol& pol = *pols.items[p];
    // Old loop numbers are cleared, so the loops can be computed again on the same mesh.
    for (int ih = 0; ih < pol.pnts.count; ++ih)
      for (int k = 0; k < pol.pnts.items[ih]->count; ++k) pol.pnts.items[ih]->items[k]->loopI.value = -1;
  }
  // Seeds: both corners of every picked edge.
  DynamicArray<SPnt*> seeds;
  for (int i = 0; i < edgs.count; ++i) {
    const SEdg* e = edgs.items[i];
    if (!e || !e->picked) continue;
    for (const SSlave<SPnt>& c : e->pnts)
      if (c.Obj()) seeds.Add(c.Obj(), 8);
  }

  for (SPnt* seed : seeds) {
    if (seed->loopI.value != -1) continue;
    const int index = loops.count;
    DynamicArray<SPnt*>& loop = *loops.AddEmptyM(8);
    sides.Add(InOut_None, 8);
    loop.Add(seed, 8);
    seed->loopI.value = index;
    for (;;) {
      SPnt* last = loop.items[loop.count - 1];
      SPnt* n = last->NextLoopSPntMP();
      if (!n) {
        // Running out is normal for one closed segment, which is a whole loop by itself; otherwise
        // the first corner may have predecessors still to be found.
        const BaseSegment<double>* s = last->Seg();
        if (!s || !s->closed) {
          // An open end: the loop grows backwards from its first corner.
          loop.Reverse();
          // After the reversal the list's last item is its first corner, so predecessors can be
          // appended: a, b, c becomes c, b, a, then c, b, a, z, and finally z, a, b, c.
          for (SPnt* p = loop.items[loop.count - 1]->PrevLoopSPntMP(); p && p->loopI.value != index;
               p = loop.items[loop.count - 1]->PrevLoopSPntMP()) {
            loop.Add(p, 8);
            p->loopI.value = index;
          }
          loop.Reverse();
        }
        break;
      }
      if (n->loopI.value == index) break;
      loop.Add(n, 8);
      n->loopI.value = index;
    }
  }

  // A loop that runs out along one side of a chain and back along the
  // other is split into its two sides: where a corner has the edge of the
  // corner before it, the loop turns to the other side.
  const int made = loops.count;
  // The count is fixed beforehand, so the halves appended below are not split again.
  for (int l = 0; l < made; ++l) {
    DynamicArray<SPnt*>& loop = *loops.items[l];
    const int n = loop.count;
    DynamicArray<int> marks;
    // A loop of one corner compares with itself and gives the single mark 0, which the tests below
    // leave alone.
    for (int k = 0; k < n; ++k)
      if (loop.items[k]->edg.Obj() == loop.items[(k + n - 1) % n]->edg.Obj()) marks.Add(k, 2);
    int from = -1, to = -1;  // the new loop: from .. to - 1, cyclically
    if (marks.count == 1 && marks.items[0] > 0) {
      from = marks.items[0];
      to = n;
    } else if (marks.count == 2) {
      from = marks.items[1];
      // Six corners with marks 1 and 4 give from = 4 and to = 7, so the new loop is 4, 5, 0 and
      // the kept one 1, 2, 3. With the single mark 3, the new loop is 3, 4, 5 and the kept one 0,
      // 1, 2.
      to = marks.items[0] + n;
    } else {
      continue;
    }
    DynamicArray<SPnt*>& split = *loops.AddEmptyM(8);
    for (int k = from; k < to; ++k) split.Add(loop.items[k % n], 8);
    DynamicArray<SPnt*> kept;
    const int keepFrom = marks.count == 2 ? marks.items[0] : 0;
    const int keepTo = marks.count == 2 ? marks.items[1] : from;
    for (int k = keepFrom; k < keepTo; ++k) kept.Add(loop.items[k], 8);
    // Overwrites the list that split was read from, so it comes after both halves are copied.
    loop = kept;
    sides.items[l] = kSide0;
    sides.Add(kSide1, 8);
  }

  // Sides from the turning of closed loops.
  DynamicArray<double> turning;
  for (int l = 0; l < loops.count; ++l) {
    const DynamicArray<SPnt*>& loop = *loops.items[l];
    const int n = loop.count;
    const BaseSegment<double>* a = n > 0 ? loop.items[0]->Seg() : nullptr;
    const BaseSegment<double>* b = n > 0 ? loop.items[n - 1]->Seg() : nullptr;
    const bool closed = a && b && a->Count() > 0 && b->Count() > 0 && a->Pnt(0) == b->Pnt(b->Count() - 1);
    double sum = 0;
    // An open loop has no corner before its first, so its sum starts at 1.
    for (int k = closed ? 0 : 1; k < n; ++k) {
      double turn = 0;
      loop.items[k]->AngleAcwLoop(turn, *loop.items[(k + n - 1) % n]);
      sum += turn;
    }
    turning.Add(sum, 8);
    if (n == 1) {
      sides.items[l] = InOut_None;
    } else if (closed) {
      // Inside a square the four turns are pi - pi/2 each, 2 pi in total, giving side 0. Round the
      // outside of the same square in a grid, three right angles are passed at each corner, so the
      // turns are pi - 3 pi/2 and the total is -2 pi, giving side 1.
      if (sum < 0) sides.items[l] = kSide1;
      if (sum > 0) sides.items[l] = kSide0;
    }
  }

  // The undecided ones take the other side from a decided loop across one
  // of their edges, or else their turning's.
  for (int l = 0; l < loops.count; ++l) {
    if (sides.items[l] != InOut_None) continue;
    const DynamicArray<SPnt*>& loop = *loops.items[l];
    for (const SPnt* c : loop) {
      const SEdg* e = c->edg.Obj();
      const SPnt* across = e ? e->SPntP(*c) : nullptr;
      const int other = across ? across->loopI.value : -1;
      // Sides settled earlier in this pass count as well. For one picked edge between two faces,
      // split into two loops of one corner, the first falls back on its turning and gets side 0,
      // and the second then finds it across the edge and gets side 1.
      if (other >= 0 && other < loops.count && sides.items[other] != InOut_None) {
        sides.items[l] = sides.items[other] == kSide0 ? kSide1 : kSide0;
        break;
      }
    }
    // A turning of exactly 0, as for a single open corner, counts as side 0.
    if (sides.items[l] == InOut_None) sides.items[l] = turning.items[l] < 0 ? kSide1 : kSide0;
  }
}
