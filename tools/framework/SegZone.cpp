/*
 * Implements the zones and the tool for picking edges of an object and giving each one an offset.
 * SegTool turns a picked edge into a SegValZone, whose handle sits at the middle of the edge and
 * edits the zone's offset tag. SegZone holds a clone of the pick and resolves it to a segment on
 * demand, which drawing and the control-point exports rely on. ExportOffsetParam finally gathers
 * the offsets of the zones, by segment id for curves and as a parameter list for surface edges.
 */
#include "tools/framework/SegZone.h"

#include <cmath>
#include <memory>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Pol.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/ValType.h"
#include "tools/framework/Viewport.h"
#include "tools/legacy/HndParam.h"
#include "tools/snap/Snap.h"

namespace {

constexpr FieldDesc kSegValZoneFields[] = {
    DblField("Offset", 0.0),
};
constexpr FieldDesc kSegToolFields[] = {
    SubField<ValType>("DistValType"),
};

constexpr e_Col kZoneCol = 1;
constexpr int kIndexPixels = 20;
constexpr int kArrowLength = 10;
constexpr int kArrowWidth = 8;

bool IsEdgeKind(const GeomPick<double>& p) { return p.IsCurSegI() || p.IsPolEdgI() || p.IsSurfEdgI(); }

}  // namespace

// -------------------------------------------------------------- SegZone

ZARVO_CELL_NO_FACTORY(SegZone)

SegZone::SegZone(EditTool& t, const GeomPick<double>& p) : Zone(t) { pick = p.Clone(); }

SegZone::~SegZone() = default;

bool SegZone::IsEdgePick() const { return pick.Obj() && IsEdgeKind(*pick); }

// The answer points either into the object or at the clone placed in owned, so owned must live as
// long as the segment is used. Null without an object, an edge pick or a matching segment.
const BaseSegment<double>* SegZone::Seg(SObject<BaseSegment<double>>& owned) const {
  const GObj* g = GObjC();
  if (!g || !IsEdgePick()) return nullptr;
  if (const BaseSegment<double>* s = g->PickSeg(*pick)) return s;
  if (pick->IsPolPick() && g->polys.Obj()) {
    // The polygon's clone runs from the picked end; the zone wants the
    // edge as stored, its pick saying which end is meant.
    std::unique_ptr<GeomPick<double>> plain(pick->Clone());
    plain->SetEdgPntI(-1);
    owned = g->polys->ClonePickEdgSeg(*plain);
    return owned.Obj();
  }
  return nullptr;
}

// Answers 0 when p names this zone's own item and edge, whichever end it means, and 1 otherwise,
// also for a zone without a pick.
int SegZone::RemPick(const GeomPick<double>& p) {
  if (!pick.Obj()) return 1;
  return pick->IsEqualItemEdg(p) ? 0 : 1;
}

void SegZone::ReversePicks() {
  // Flips only which end the pick names; the segment itself stays as it is.
  if (const GObj* g = GObjC(); g && pick.Obj()) g->FlipEndSegPntI(*pick);
}

e_PickUsability SegZone::CalcPickUsability(const GeomPick<double>& p, e_Bool&) {
  const GObj* g = GObjC();
  return g && pick.Obj() && g->IsEqualPickEdg(*pick, p) ? PickUsability_InZone : PickUsability_Free;
}

bool SegZone::ExportPicks(Container<GeomPick<double>>& out) const {
  if (!IsEdgePick()) return false;
  out.items = MoveItemToCont(out.items, out.count, out.capacity, pick->Clone(), 1);
  return true;
}

bool SegZone::ExportCP(VectorArray<Vec3<double>, double>& out) const {
  SObject<BaseSegment<double>> owned;
  if (const BaseSegment<double>* s = Seg(owned)) s->ExportChainCp(out, false);
  return true;
}

bool SegZone::CalcEndCp(Vec3<double>& out) const {
  SObject<BaseSegment<double>> owned;
  const BaseSegment<double>* s = Seg(owned);
  if (!s || s->Count() < 1) return false;
  // A pick that names no end, or an index outside the segment, falls back on point 0: with 4
  // points, index 3 is kept while -1 and 4 both become 0.
  const int i = pick->EdgPntI();
  s->CalcCp(out, i >= 0 && i < s->Count() ? i : 0);
  return true;
}

void SegZone::Draw(Viewport& vp, f_DrawZoneFlag flags, int zoneIndex) {
  SObject<BaseSegment<double>> owned;
  const BaseSegment<double>* s = Seg(owned);
  if (!s) return;
  BRay<double> ray;
  // The pick can be used unchecked here, since Seg answers a segment only when there is one. A
  // pick without an end counts as the start.
  const bool fromStart = !pick->IsEdgPntI() || pick->IsEdgStartPntI();
  if (flags & (DrawZone_Index | DrawZone_Arrow)) {
    // The ray always points from the picked end into the segment.
    if (fromStart) {
      s->CalcTan(ray, s->StartT());
    } else {
      s->CalcTan(ray, s->EndT());
      ray.dir = ray.dir * -1.0;
    }
    const double len = std::sqrt(ray.dir.x * ray.dir.x + ray.dir.y * ray.dir.y + ray.dir.z * ray.dir.z);
    // Unit length makes the pixel sizes below hold for any tangent: (3, 0, 4) has length 5 and
    // becomes (0.6, 0, 0.8). A zero tangent is left alone to avoid dividing by zero.
    if (len > 0) ray.dir = ray.dir * (1.0 / len);
  }
  vp.DRAW_NSEG(*s, kZoneCol);
  // Set back against the ray, so the number stands outside the segment: at 0.01 units per pixel it
  // lies 0.2 units before the picked end.
  if (flags & DrawZone_Index) vp.DRAW_INT(ray.origin - ray.dir * (kIndexPixels * vp.PixSize()), zoneIndex, kZoneCol);
  if (flags & DrawZone_Arrow) {
    BRay<double> arrow(ray.origin, ray.dir * (kArrowLength * vp.PixSize()));
    if (vp.PAxis() <= 5) {
      vp.DRAW_ARROW_SCR(arrow, vp.CSysC().K, kArrowLength, kArrowWidth, kZoneCol);
    } else {
      vp.DRAW_ARROW3D_SCR(arrow, kArrowLength, kArrowWidth, kZoneCol);
    }
  }
}

// ----------------------------------------------------------- SegValZone

constinit const FieldTable SegValZone::kFields{nullptr, kSegValZoneFields};
ZARVO_CELL_NO_FACTORY(SegValZone)

SegValZone::SegValZone(EditTool& t, const GeomPick<double>& p, Tag& valueKind) : SegZone(t, p) {
  // The tags must exist before the handle is made, because it is given the zone's own offset tag;
  // the value kind comes from the tool and is shared by all its zones.
  AllocTagsOf(kFields);
  hnd = new Hnd(CalcEdgMid(GObjC(), p), *static_cast<Tag*>(TagAt(kOffset)), valueKind);
  AddHnd(*hnd);
}

SegValZone::~SegValZone() = default;

double SegValZone::Offset() const {
  const Hnd* h = hnd.Obj();
  return h ? h->value.Value() : 0.0;
}

// Curve and surface edges take the point at the segment's middle parameter, polygon edges the
// centre worked out from the polygon. Without an object or a match, the default point is answered.
Vec3<double> SegValZone::CalcEdgMid(const GObj* g, const GeomPick<double>& p) {
  Vec3<double> mid;
  if (!g) return mid;
  if (p.IsCurSegI() || p.IsSurfEdgI()) {
    if (const BaseSegment<double>* s = g->PickSeg(p)) s->CalcPnt(mid, s->MidT());
  } else if (p.IsPolEdgI() && g->polys.Obj()) {
    const Container<Pol>& pols = g->polys->pols;
    const int item = p.ItemI();
    if (item >= 0 && item < pols.count && pols.items[item]) {
      const Pol& pol = *pols.items[item];
      if (p.EdgI() < pol.corners.count) pol.CalcEdgCent(p.EdgI(), mid);
    }
  }
  return mid;
}

// -------------------------------------------------------------- SegTool

constinit const FieldTable SegTool::kFields{&EditTool::kFields, kSegToolFields};
ZARVO_CELL_CREATE(SegTool)

SegTool::SegTool() {
  AllocTagsOf(kFields);
  SegTool::Reset();
}

SegTool::SegTool(Snap& s) : EditTool(s) {
  AllocTagsOf(kFields);
  SegTool::Reset();
  if (auto* vt = dynamic_cast<ValType*>(DistValTypeTag().GetM())) {
    // The fields are enumerations: without the class registry there is no
    // integer to set, and the kind keeps its defaults.
    const int set[][2] = {{ValType::kType, ValType::kDistance}, {ValType::kAdjust, 0}, {ValType::kRange, 0}};
    for (const auto& f : set) {
      BTag* t = vt->TagAt(f[0]);
      if (int* p = t && t->IsTag() ? static_cast<Tag*>(t)->IntM() : nullptr) *p = f[1];
    }
  }
}

// The zones hold references to the tool and its distance kind, so they are dropped while both
// still exist.
SegTool::~SegTool() { zones.Reset(); }

Tag& SegTool::DistValTypeTag() { return *static_cast<Tag*>(TagAt(kDistValType)); }

f_SnapMask SegTool::PickMask() { return 0x410; }

// Answers the index of the new zone, or -1 when p is no edge. The pick is copied because the
// alignment to an end changes it, and pickCount serves as the list's growth step.
int SegTool::AddPickToZones(const GeomPick<double>& p, e_Bool&, int pickCount) {
  if (!IsEdgeKind(p)) return -1;
  std::unique_ptr<GeomPick<double>> copy(p.Clone());
  if (const GObj* g = snapObj.Obj()) g->AlignToEndSegPntI(*copy);
  auto* z = new SegValZone(*this, *copy, DistValTypeTag());
  zones.items = MoveItemToCont(zones.items, zones.count, zones.capacity, static_cast<Zone*>(z), pickCount);
  return zones.count - 1;
}

bool SegTool::ExportOffsetParam(DynamicArray<int>& segmentIds, DynamicArray<double>& distances,
                                Container<HndParam>& edgeParams, double tolerance) {
  GObj* g = snapObj.Obj();
  if (!g) return false;
  // Numbers the segments first, because the ids index the distances below.
  g->curs.SetUniqueSegID(segmentIds);
  distances.ReAlloc(segmentIds.count);
  for (int i = 0; i < distances.count; ++i) distances.items[i] = 0.0;
  bool any = false;
  for (int i = 0; i < zones.count; ++i) {
    const auto* z = dynamic_cast<const SegValZone*>(zones.items[i]);
    if (!z || !z->pick.Obj()) continue;
    const GeomPick<double>& p = *z->pick;
    const double v = z->Offset();
    if (p.IsCurPick() && p.IsCurSegI()) {
      const BaseSegment<double>* s = g->PickSeg(p);
      const int id = s ? s->id : -1;
      if (id < 0 || id >= distances.count) continue;
      // An offset smaller than the tolerance counts as none, and the sign is kept otherwise: with
      // 0.001, -0.0004 becomes 0 and -0.5 stays. A later zone on the same segment overwrites an
      // earlier one.
      distances.items[id] = std::fabs(v) < tolerance ? 0.0 : v;
      any = true;
    } else if (p.IsESurfPick() && p.IsSurfEdgI()) {
      // Surface edges are appended with their value unrounded; polygon edges match neither branch
      // and export nothing.
      auto* param = new HndParam(p.Clone(), v);
      edgeParams.items = MoveItemToCont(edgeParams.items, edgeParams.count, edgeParams.capacity, param, 4);
      any = true;
    }
  }
  return any;
}
