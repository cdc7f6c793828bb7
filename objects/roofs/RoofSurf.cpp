#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "foundation/containers/ShrinkContEmpty.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/PRef.h"
#include "geometry/mesh/Polys.h"
#include "geometry/surfaces/FSurf.h"
#include "objects/roofs/RoofSlope.h"

RoofConnect::RoofConnect(const SSlave<RoofSurf>& left, const SSlave<RoofSurf>& right)
    : master(this), leftSurf(left), rightSurf(right) {}

RoofConnect::~RoofConnect() = default;

bool RoofFaceSeen::Add(const RoofSurf* f) {
  const int inl = n < 8 ? n : 8;
  for (int i = 0; i < inl; ++i)
    if (first[i] == f) return false;
  for (const RoofSurf* g : more)
    if (g == f) return false;
  if (n < 8) {
    first[n] = f;
  } else {
    more.push_back(f);
  }
  ++n;
  return true;
}

RoofSurf::RoofSurf(int index, const BaseSegment<double>& edge, double pitch, e_CwAcw orientation,
                   const Vec3<double>& up)
    : master(this), edgeIndex(index) {
  segment = edge.Clone();
  if (!segment.Obj()) return;
  if (orientation == CwAcw_Cw) segment->Reverse();
  Vec3<double> t;
  segment->CalcTan(t, segment->StartT());
  inNormal = CrossRight(t, up);
  inNormal.Normalize();
  // cot(pitch) Z - n: the plane rises from the edge toward n at the pitch.
  Vec3<double> v = up * std::tan(std::numbers::pi / 2 - pitch) - inNormal;
  v.Normalize();
  plane.origin = segment->PC(0).CalcCp();
  plane.dir = v;
}

RoofSurf::~RoofSurf() = default;

bool RoofSurf::IsCoplanar(const RoofSurf& f, const RoofSurf& g, double tol) {
  // Unit normals this far apart fail the angle test for certain (cos 0.001
  // is 0.9999995), and the arc cosine is spared.
  if (f.plane.dir.Dot(g.plane.dir) < 0.99999) return false;
  if (!BRay<double>::IsParallel(f.plane, g.plane, tol, 0.001)) return false;
  // The normals of two faces whose edges differ by an angle a differ by
  // about the pitch times a, so at low pitches faces of edges degrees apart
  // pass the angle test alone: each face's edge must lie on the other's
  // plane too.
  for (const RoofSurf* a : {&f, &g}) {
    const RoofSurf* b = a == &f ? &g : &f;
    const BaseSegment<double>* e = b->segment.Obj();
    if (!e || e->Count() < 1) return false;
    for (const Vec3<double>& q : {e->PC(0).CalcCp(), e->PC(e->Count() - 1).CalcCp()})
      if (!(std::fabs(a->plane.dir.Dot(q - a->plane.origin)) <= tol)) return false;
  }
  return true;
}

RoofSurf* RoofSurf::LeftNext() const {
  const RoofConnect* c = leftLink.Obj();
  return c ? c->leftSurf.Obj() : nullptr;
}

RoofSurf* RoofSurf::RightNext() const {
  const RoofConnect* c = rightLink.Obj();
  return c ? c->rightSurf.Obj() : nullptr;
}

bool RoofSurf::RoofSurfIsEqual(const SSlave<RoofSurf>& a, const SSlave<RoofSurf>& b) {
  const RoofSurf* fa = a.Obj();
  const RoofSurf* fb = b.Obj();
  if (!fa || !fb) return false;
  if (fa == fb) return true;
  for (int side = 0; side < 2; ++side) {
    RoofFaceSeen seen;
    seen.Add(fa);
    for (const RoofSurf* f = side == 0 ? fa->LeftNext() : fa->RightNext(); f && seen.Add(f);
         f = side == 0 ? f->LeftNext() : f->RightNext()) {
      if (f == fb) return true;
    }
  }
  return false;
}

namespace {

// The open slope that ends a face's list on one side, walking the links of
// that side.
SSlave<RoofSlope> OpenSlopeAlong(const RoofSurf* face, bool left) {
  RoofFaceSeen seen;
  for (const RoofSurf* f = face; f && seen.Add(f); f = left ? f->LeftNext() : f->RightNext()) {
    const RoofSlopeList& list = left ? f->leftSlopes : f->rightSlopes;
    if (list.count == 0) return SSlave<RoofSlope>();
    const SSlave<RoofSlope>* last = list.items[list.count - 1];
    const RoofSlope* s = last ? last->Obj() : nullptr;
    if (s && s->IsOpen()) return *last;
  }
  return SSlave<RoofSlope>();
}

}  // namespace

SSlave<RoofSlope> RoofSurf::CalcLeftOpenSlope() const { return OpenSlopeAlong(this, true); }

SSlave<RoofSlope> RoofSurf::CalcRightOpenSlope() const { return OpenSlopeAlong(this, false); }

void RoofSurf::ExportSurface(Polys& polys, const Vec3<double>& up) {
  if (exported) return;
  const int growth = leftSlopes.count + rightSlopes.count + 2;
  // The chain's first face: as far along leftLink as the links go.
  const RoofSurf* first = this;
  {
    RoofFaceSeen seen;
    seen.Add(this);
    for (const RoofSurf* f = LeftNext(); f && seen.Add(f); f = f->LeftNext()) first = f;
  }
  // Discarded unless the loop closes.
  auto surf = std::make_unique<FSurf<double>>(polys.pnts);
  NurbsCurve<double>* loop = surf->AddEmptyCurM(1);
  std::vector<RoofSurf*> chain;
  RoofFaceSeen seen;
  for (RoofSurf* f = const_cast<RoofSurf*>(first); f && !f->exported && seen.Add(f); f = f->RightNext()) {
    for (int i = f->leftSlopes.count - 1; i >= 0; --i) {
      const RoofSlope* s = f->leftSlopes.items[i] ? f->leftSlopes.items[i]->Obj() : nullptr;
      if (!s || !s->start.Obj() || !s->end.Obj()) return;
      loop->MoveSegBB(new LineSegment<double>(polys.pnts, s->end->pointIndex, s->start->pointIndex), growth);
    }
    if (!f->segment.Obj()) return;
    loop->MoveSegBB(f->segment->Clone(), growth);
    for (int i = 0; i < f->rightSlopes.count; ++i) {
      const RoofSlope* s = f->rightSlopes.items[i] ? f->rightSlopes.items[i]->Obj() : nullptr;
      if (!s || !s->start.Obj() || !s->end.Obj()) return;
      loop->MoveSegBB(new LineSegment<double>(polys.pnts, s->start->pointIndex, s->end->pointIndex), growth);
    }
    chain.push_back(f);
  }
  const Container<BaseSegment<double>>& segs = loop->SegM();
  // A boundary whose pieces do not follow one another is no face.
  if (segs.count < 3) return;
  for (int i = 0; i < segs.count; ++i) {
    const BaseSegment<double>& a = *segs.items[i];
    const BaseSegment<double>& b = *segs.items[(i + 1) % segs.count];
    if (a.Pnt(a.Count() - 1) != b.Pnt(0) || b.Pnt(0) < 0) return;
  }
  loop->RefreshClosed();
  surf->AlignSurf(up);
  // AlignSurf takes the normal at one corner: at a reflex corner it points
  // the wrong way, and on a sliver whose corners all lie within its angle
  // tolerance of straight there is none. The area-weighted normal decides
  // what still faces down.
  Vec3<double> normal;
  for (int i = 0; i < segs.count; ++i)
    normal += CrossRight(segs.items[i]->PC(0).CalcCp(), segs.items[(i + 1) % segs.count]->PC(0).CalcCp());
  if (normal.Dot(up) < 0) surf->FlipSurf();
  polys.surfs.items = MoveItemToCont(polys.surfs.items, polys.surfs.count, polys.surfs.capacity,
                                     static_cast<Surf<double>*>(surf.release()), 16);
  for (RoofSurf* f : chain) f->exported = true;
}
