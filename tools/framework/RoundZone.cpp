/*
 * Builds the handles of a place to round from two picks and turns a drag of a ray handle back into
 * a radius. The zone's constructor allocates the field tags first, then binds one handle to the
 * radius and, between two curve ends, two ray handles to a single distance tag, so dragging either
 * ray changes the value both show. RoundRayHnd::MoveHnd reaches through the zone for both rays and
 * the radius handle, then writes the radius. Drawing and the threshold angle work from the stored
 * picks and look up the snap object on each call, so without one they draw nothing or report no
 * angle.
 */
#include "tools/framework/RoundZone.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/IhEdgT.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/Curs.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Viewport.h"

namespace {

constexpr FieldDesc kRoundZoneFields[] = {
    DblField("Radius", 0.0),
    DblField("Ray0Dist", 0.0),
    DblField("Ray1Dist", 0.0),
};

constexpr e_Col kZoneCol = 1;
// Greater than any real angle, which ends at pi, so it can't be mistaken for a measured one.
constexpr double kNoAngle = std::numeric_limits<double>::max();
constexpr double kOppositeTol = 1e-10;

// The segment end a curve pick stands for: the nearer end by its
// parameter, else its own end point; -1 with neither.
int PickEndI(const Curs& curs, const CurPick<double>& p) {
  if (p.IsEdgT()) return curs.CalcNearestEndSegPntI(p);
  return p.edgPnt;
}

double FieldValue(const HCell& c, int field) {
  BTag* t = c.TagAt(field);
  // IsTag guards the static_cast, and the dynamic_cast turns a missing value or another cell type
  // into null. Both end in 0.0, the fields' default.
  const auto* d = t && t->IsTag() ? dynamic_cast<const DblCell*>(static_cast<Tag*>(t)->Get()) : nullptr;
  return d ? d->value : 0.0;
}

// The surface normal at the middle of a picked surface edge; false without.
bool EdgeMidNorm(Vec3<double>& n, const GObj& g, const GeomPick<double>& p) {
  if (!p.IsSurfEdgI() || !g.polys.Obj()) return false;
  const Container<Surf<double>>& surfs = g.polys->surfs;
  if (p.ItemI() >= surfs.count || !surfs.items[p.ItemI()]) return false;
  const BaseSegment<double>* s = g.PickSeg(p);
  if (!s) return false;
  IhEdgT<double> at;
  at.ih = p.Ih();
  at.edg = p.EdgI();
  // The pick's own parameter is left out on purpose of the lookup: the segment's middle gives the
  // same normal wherever along the edge the pick was made.
  at.t = s->MidT();
  return surfs.items[p.ItemI()]->CalcEdgNorm(n, at);
}

}  // namespace

// ----------------------------------------------------------- RoundRayHnd

RoundRayHnd::RoundRayHnd(RoundZone& z, const CurPick<double>& p, const ec_RoundMode& m, const GObj& g, Tag& v,
                         Tag& kind)
    : RayHnd(p, g, v, kind), roundMode(m), zone(z) {
  const BaseSegment<double>* s = g.PickSeg(p);
  if (!s) return;
  if (g.curs.IsSegStartPick(p)) {
    s->CalcTan(ray, s->StartT());
    // The tangent at a start points into the segment. For (0,0)-(1,0) it is +x, so the ray must be
    // -x to leave the curve.
    ray.dir = -ray.dir;
  } else if (g.curs.IsSegEndPick(p)) {
    s->CalcTan(ray, s->EndT());
  }
  PlaceOnRay(true);
}

void RoundRayHnd::MoveHnd(const BEvent& ev) {
  // The base class goes first: it updates the value that is read below as v.
  RayHnd::MoveHnd(ev);
  const int m = roundMode.Int();
  if (m != 0 && m != 1) return;
  const auto* a = dynamic_cast<const RayHnd*>(zone.rayHndA.Obj());
  const auto* b = dynamic_cast<const RayHnd*>(zone.rayHndB.Obj());
  Hnd* radius = zone.radiusHnd.Obj();
  if (!a || !b || !radius) return;
  const double theta = a->ray.dir.Angle(b->ray.dir);
  // Opposite rays meet nowhere (tan(pi/2)); a ray without direction has no
  // angle at all.
  if (theta < 0 || std::fabs(theta - std::numbers::pi) <= kOppositeTol) return;
  // d - v is the length left between this handle and the radius handle. A fillet with that tangent
  // length has radius length * tan(theta/2); a chamfer gets the chord across the corner. With
  // perpendicular rays, d = 1 and v = 0.25, this gives 0.75 for the fillet and about 1.061 for the
  // chamfer.
  const double d = (radius->pos - ray.origin).Len();
  const double v = value.IsValueLive() ? value.Value() : 0.0;
  const double r = m == 0 ? (d - v) * std::tan(theta / 2) : (d - v) * 2 * std::sin(theta / 2);
  if (!std::isfinite(r)) return;
  radius->value.SetValLimitDirt(r);
}

// ------------------------------------------------------------- RoundZone

constinit const FieldTable RoundZone::kFields{nullptr, kRoundZoneFields};
ZARVO_CELL_NO_FACTORY(RoundZone)

RoundZone::RoundZone(EditTool& t, const ec_RoundMode& rm, e_FilletHndMode hm, const GeomPick<double>& a,
                     const GeomPick<double>& b, Tag& radiusKind, Tag& rayKind)
    : Zone(t), roundMode(rm), mode(hm) {
  // The tags must exist before the handles, which are bound to them by reference.
  AllocTagsOf(kFields);
  pickA = a.Clone();
  pickB = b.Clone();
  radiusHnd = new Hnd(*static_cast<Tag*>(TagAt(kRadius)), radiusKind);
  AddHnd(*radiusHnd);
  const GObj* g = GObjC();
  // Each early return from here on leaves a zone with a radius handle but no ray handles, which is
  // why MoveHnd tests all three.
  if (!g) return;
  if (mode == FilletHndMode_Ends) {
    if (!a.IsCurPick() || !b.IsCurPick()) return;
    Tag& ray0 = *static_cast<Tag*>(TagAt(kRay0Dist));
    rayHndA = new RoundRayHnd(*this, static_cast<const CurPick<double>&>(a), rm, *g, ray0, rayKind);
    rayHndB = new RoundRayHnd(*this, static_cast<const CurPick<double>&>(b), rm, *g, ray0, rayKind);
    AddHnd(*rayHndA);
    AddHnd(*rayHndB);
    for (Hnd* h : {rayHndA.Obj(), rayHndB.Obj()}) {
      h->value.SetValLimitDirt(1.0);
      // The handles placed themselves while being built, before the distance became 1, so they are
      // placed again at the new value.
      static_cast<RayHnd*>(h)->PlaceOnRay(true);
    }
  } else if (mode == FilletHndMode_Corner) {
    const BaseSegment<double>* s = g->PickSeg(b);
    const int end = b.IsCurPick() ? PickEndI(g->curs, static_cast<const CurPick<double>&>(b)) : -1;
    // PickEndI may give -1 or a point the segment doesn't have; the handle then keeps its initial
    // position.
    if (!s || end < 0 || end >= s->Count()) return;
    s->CalcCp(radiusHnd->pos, end);
    radiusHnd->downPos = radiusHnd->pos;
  } else if (mode == FilletHndMode_Edge) {
    const BaseSegment<double>* s = a.IsSurfEdgI() ? g->PickSeg(a) : nullptr;
    if (!s) return;
    s->CalcPnt(radiusHnd->pos, s->MidT());
    radiusHnd->downPos = radiusHnd->pos;
  }
}

RoundZone::~RoundZone() = default;

double RoundZone::Radius() const { return FieldValue(*this, kRadius); }
double RoundZone::Ray0Dist() const { return FieldValue(*this, kRay0Dist); }
double RoundZone::Ray1Dist() const { return FieldValue(*this, kRay1Dist); }

int RoundZone::RemPick(const GeomPick<double>& p) {
  // Only item and edge count here, not the end, so a pick at the far end of a zoned segment gives
  // 0 although CalcPickUsability calls it free.
  return pickA->IsEqualItemEdg(p) || pickB->IsEqualItemEdg(p) ? 0 : 2;
}

e_PickUsability RoundZone::CalcPickUsability(const GeomPick<double>& p, e_Bool&) {
  const GObj* g = GObjC();
  if (p.IsCurPick() && p.IsCurSegI()) {
    if (!g) return PickUsability_Free;
    const auto& cp = static_cast<const CurPick<double>&>(p);
    const int end = PickEndI(g->curs, cp);
    if (end < 0) return PickUsability_Free;
    for (const GeomPick<double>* own : {pickA.Obj(), pickB.Obj()}) {
      if (!own->IsCurPick() || !own->IsEqualItemEdg(p)) continue;
      // Both picks are reduced to an end before comparing. With an own pick on end 1 of a segment
      // running from 0 to 1, a pick at 0.9 is in the zone and one at 0.1 is free.
      if (PickEndI(g->curs, static_cast<const CurPick<double>&>(*own)) == end) return PickUsability_InZone;
    }
    return PickUsability_Free;
  }
  if (p.IsSurfEdgI() && pickA->IsSurfEdgI() && pickA->IsEqualItemEdg(p)) return PickUsability_InZone;
  return PickUsability_Free;
}

bool RoundZone::ExportPicks(Container<GeomPick<double>>& out) const {
  out.items = MoveItemToCont(out.items, out.count, out.capacity, pickA->Clone(), 2);
  out.items = MoveItemToCont(out.items, out.count, out.capacity, pickB->Clone(), 2);
  return true;
}

bool RoundZone::ExportCP(VectorArray<Vec3<double>, double>&) const { return false; }

void RoundZone::Draw(Viewport& vp, f_DrawZoneFlag, int) {
  const GObj* g = GObjC();
  if (!g) return;
  if (mode == FilletHndMode_Edge) {
    if (const BaseSegment<double>* s = pickA->IsSurfEdgI() ? g->PickSeg(*pickA) : nullptr) vp.DRAW_NSEG(*s, kZoneCol);
    return;
  }
  for (const GeomPick<double>* p : {pickA.Obj(), pickB.Obj()}) {
    if (p->IsCurPick()) vp.DRAW_NSEGEND(g->curs, static_cast<const CurPick<double>&>(*p), kZoneCol);
  }
}

double RoundZone::CalcThreshAngle() const {
  const GObj* g = GObjC();
  if (!g || mode == FilletHndMode_Ends) return kNoAngle;
  Vec3<double> u;
  Vec3<double> w;
  if (mode == FilletHndMode_Edge) {
    if (!EdgeMidNorm(u, *g, *pickA) || !EdgeMidNorm(w, *g, *pickB)) return kNoAngle;
  } else {
    const BaseSegment<double>* sa = g->PickSeg(*pickA);
    const BaseSegment<double>* sb = g->PickSeg(*pickB);
    if (!sa || !sb) return kNoAngle;
    // The order of the picks matters: a runs into the corner and b out of it. Segments going
    // straight on give 0, and one turning back on the other gives pi.
    sa->CalcTan(u, sa->EndT());
    sb->CalcTan(w, sb->StartT());
  }
  const double a = u.Angle(w);  // the cosine clamped to [-1, 1] first
  return a < 0 ? kNoAngle : a;
}
