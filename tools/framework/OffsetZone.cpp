/*
 * Turns edge picks on a NURBS object into zones carrying one value each, and writes those zones
 * out as an edge-parameter selection. A pick is first resolved to indices checked against the
 * object; the zone then looks up the neighbouring edge, the angle range, the segment and the
 * handle. The angle threshold acts on a pick before its zone is made, and again in Refresh, which
 * compares the angles stored at construction. The verdict passed by reference carries the
 * threshold result for one pick between calls: -1 not computed, 0 usable, 1 refused.
 */
#include "tools/framework/OffsetZone.h"

#include <limits>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/nurbs/NurbsSelections.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/ValType.h"
#include "tools/framework/Viewport.h"

namespace {

constexpr FieldDesc kOffsetZoneFields[] = {
    DblField("Offset", 0.0),
};
// DistValType must stay first here: kDistValType is kShowHndVal + 1, the slot right after the
// inherited fields.
constexpr FieldDesc kOffsetToolFields[] = {
    SubField<ValType>("DistValType"),
};

constexpr e_Col kZoneCol = 1;
// A zone starts with angles (kBig, -kBig), so without a neighbour its hi lies below any ordinary
// threshold and Refresh drops it once a linked threshold changes.
constexpr double kBig = std::numeric_limits<double>::max();

bool IsEdgeKind(const GeomPick<double>& p) { return p.IsCurSegI() || p.IsSurfEdgI() || p.IsPolEdgI(); }

// The element and edge the pick names in n, with the element's
// orientation; null (e untouched) when the pick names no edge of n.
const Element<double>* PickEdg(SurfEdgTopo& e, const Nurbs<double>& n, const GeomPick<double>& p) {
  if (!IsEdgeKind(p)) return nullptr;
  const int elem = p.ItemI();
  if (elem < 0 || elem >= n.elements.count || !n.elements.items[elem]) return nullptr;
  const Element<double>& el = *n.elements.items[elem];
  // Curve segment picks use ih 0. NamesEdg applies the same rule, and the two must agree or a zone
  // would not recognise the pick it was made from.
  const int ih = p.IsCurSegI() ? 0 : p.Ih();
  if (ih < 0 || ih >= el.IhCount() || p.EdgI() < 0 || p.EdgI() >= el.EdgCount(ih)) return nullptr;
  e = SurfEdgTopo{elem, ih, p.EdgI(), -1};
  if (el.Type() != ElemType_Curve) e.dir = static_cast<std::int32_t>(el.Orient());
  return &el;
}

// The orientation in dir is not compared. The elem test stops an empty edge (-1) from matching a
// pick whose item index is also -1.
bool NamesEdg(const SurfEdgTopo& e, const GeomPick<double>& p) {
  if (e.elem < 0 || !IsEdgeKind(p)) return false;
  const int ih = p.IsCurSegI() ? 0 : p.Ih();
  return p.ItemI() == e.elem && ih == e.ih && p.EdgI() == e.edg;
}

}  // namespace

// ----------------------------------------------------------- OffsetZone

constinit const FieldTable OffsetZone::kFields{nullptr, kOffsetZoneFields};
ZARVO_CELL_NO_FACTORY(OffsetZone)

OffsetZone::OffsetZone(EditTool& t, const GeomPick<double>& p, Tag& valueKind)
    : Zone(t), angles(kBig, -kBig) {
  AllocTagsOf(kFields);
  const Nurbs<double>* n = NurbsC();
  const Element<double>* el = n ? PickEdg(edge, *n, p) : nullptr;
  if (!el) return;
  if (el->Type() != ElemType_Curve && n->CalcEdgIncidSEtp(sharedEdge, edge))
    angles = n->CalcShaEdgesAngleRange(edge, sharedEdge);
  seg = el->CalcEdgSeg(EdgTopo{edge.elem, edge.ih, edge.edg});
  if (!seg.Obj()) {
    // Clearing edge makes CalcSketchColor answer -1 for a zone that HasEdg already reports as
    // having none.
    edge = SurfEdgTopo{};
    return;
  }
  Vec3<double> mid;
  seg->CalcPnt(mid, seg->MidT());
  // The handle works on this zone's own Offset tag, so AllocTagsOf has to run before this.
  hnd = new Hnd(mid, *static_cast<Tag*>(TagAt(kOffset)), valueKind);
  AddHnd(*hnd);
}

OffsetZone::~OffsetZone() = default;

bool OffsetZone::IsUsablePick(const Nurbs<double>& n, double threshold, const GeomPick<double>& p) {
  SurfEdgTopo e;
  const Element<double>* el = PickEdg(e, n, p);
  if (!el || n.IsOpenEdg(e.elem, e.ih, e.edg)) return false;
  SurfEdgTopo shared;
  if (!n.CalcEdgIncidSEtp(shared, e)) return false;
  return n.CalcShaEdgesAngleRange(e, shared).hi >= threshold;
}

bool OffsetZone::IsZoneEdg(const GeomPick<double>& p) const { return NamesEdg(edge, p) || NamesEdg(sharedEdge, p); }

int OffsetZone::RemPick(const GeomPick<double>& p) { return IsZoneEdg(p) ? 0 : -1; }

// Membership is tested first, so the zone's own edges read as InZone even when the threshold would
// refuse them. A caller that hands the same verdict variable to further zones pays for the angle
// test once.
e_PickUsability OffsetZone::CalcPickUsability(const GeomPick<double>& p, e_Bool& verdict) {
  if (IsZoneEdg(p)) return PickUsability_InZone;
  if (!tool.IsLinked(EditTool::kAngleThresh)) return PickUsability_Free;
  if (verdict == -1) {
    const Nurbs<double>* n = NurbsC();
    verdict = n && IsUsablePick(*n, tool.AngleThresh(), p) ? 0 : 1;
  }
  return verdict == 1 ? PickUsability_Unusable : PickUsability_Free;
}

int OffsetZone::CalcSketchColor() const {
  const Nurbs<double>* n = NurbsC();
  // The edge was stored at construction, so its index is checked against the current elements
  // before use.
  if (!n || edge.elem < 0 || edge.elem >= n->elements.count || !n->elements.items[edge.elem]) return -1;
  return n->elements.items[edge.elem]->SketchColor();
}

bool OffsetZone::ExportCP(VectorArray<Vec3<double>, double>& out) const {
  if (!IsNurbs()) return false;
  if (!HasEdg()) return true;
  const int m = seg->TpCount();
  out.ReAllocMem(out.count + m);
  for (int j = 0; j < m; ++j) {
    Vec3<double> p;
    seg->CalcPnt(p, seg->CalcIsoT(j));
    out.Add(p, m);
  }
  return true;
}

void OffsetZone::Draw(Viewport& vp, f_DrawZoneFlag, int) {
  if (HasEdg()) vp.DRAW_NSEG(*seg, kZoneCol);
}

double OffsetZone::Offset() const {
  const Hnd* h = hnd.Obj();
  return h ? h->value.Value() : 0.0;
}

// ----------------------------------------------------------- OffsetTool

constinit const FieldTable OffsetTool::kFields{&EditTool::kFields, kOffsetToolFields};
ZARVO_CELL_CREATE(OffsetTool)

OffsetTool::OffsetTool() {
  AllocTagsOf(kFields);
  OffsetTool::Reset();
}

OffsetTool::OffsetTool(Nurbs<double>& n, const f_SnapMask& pm, const f_SnapMask& cm, const ec_ValRange& range)
    : EditTool(n), pickMask(pm), ctrlMask(cm) {
  AllocTagsOf(kFields);
  OffsetTool::Reset();
  if (auto* vt = dynamic_cast<ValType*>(DistValTypeTag().GetM())) {
    // Without the class registry the enumeration fields hold no integer to
    // set, and the kind keeps its defaults.
    const int set[][2] = {{ValType::kType, ValType::kDistance}, {ValType::kAdjust, 0}, {ValType::kRange, range.Int()}};
    for (const auto& f : set) {
      BTag* t = vt->TagAt(f[0]);
      if (int* p = t && t->IsTag() ? static_cast<Tag*>(t)->IntM() : nullptr) *p = f[1];
    }
  }
}

// Zones are destroyed while the tool's fields still exist, because each zone refers to its tool
// and its handle was given the DistValType tag.
OffsetTool::~OffsetTool() { zones.Reset(); }

Tag& OffsetTool::DistValTypeTag() { return *static_cast<Tag*>(TagAt(kDistValType)); }

void OffsetTool::Refresh() {
  const BTag* f = TagAt(kAngleThresh);
  const Tag* bound = f && f->IsExTag() ? static_cast<const ExTag*>(f)->Bound() : nullptr;
  if (IsLinked(kAngleThresh) && bound->IsDirty()) {
    const double thresh = AngleThresh();
    bool changed = false;
    // Runs backwards because DeleteFast fills the freed slot with the last zone, which has then
    // already been tested. Of zones 0 to 3, dropping 1 moves 3 into slot 1, and the loop goes on
    // to 0 without missing any.
    for (int i = zones.count - 1; i >= 0; --i) {
      const auto* z = dynamic_cast<const OffsetZone*>(zones.items[i]);
      // Strictly below, to match the >= in IsUsablePick: a zone whose largest angle equals the
      // threshold stays.
      if (!z || !(z->angles.hi < thresh)) continue;
      zones.DeleteFast(i);
      changed = true;
    }
    if (changed) {
      ZonesChanged();
      CleanUpPickHnd();
    }
  }
  // Runs after the removal, so the base refresh works on the remaining zones.
  EditTool::Refresh();
}

// A verdict that is already set is reused. With no linked threshold it stays -1, and even a pick
// that names no edge gets a zone.
int OffsetTool::AddPickToZones(const GeomPick<double>& p, e_Bool& verdict, int pickCount) {
  if (verdict == -1 && IsLinked(kAngleThresh)) {
    const Nurbs<double>* n = nurbs.Obj();
    verdict = n && OffsetZone::IsUsablePick(*n, AngleThresh(), p) ? 0 : 1;
  }
  if (verdict == 1) return -1;
  auto* z = new OffsetZone(*this, p, DistValTypeTag());
  zones.items = MoveItemToCont(zones.items, zones.count, zones.capacity, static_cast<Zone*>(z), pickCount);
  return zones.count - 1;
}

// The first pass counts what the second will append, so both must skip the same zones. Two zones
// of 3 and 2 parameter points with values 0.5 and 1, exported into an empty selection, give the
// params 0.5, 0.5, 0.5, 1, 1 and items over intervals (0, 3) and (3, 2).
void OffsetTool::ExportParamSel(EtpParamSel<double>& sel) const {
  int zoneCount = 0, params = 0;
  for (int i = 0; i < zones.count; ++i) {
    const auto* z = dynamic_cast<const OffsetZone*>(zones.items[i]);
    if (!z || !z->HasEdg()) continue;
    ++zoneCount;
    params += z->seg->TpCount();
  }
  sel.AllocEtpMem(sel.edges.count + zoneCount, sel.items.count + zoneCount, sel.params.count + params);
  for (int i = 0; i < zones.count; ++i) {
    const auto* z = dynamic_cast<const OffsetZone*>(zones.items[i]);
    if (!z || !z->HasEdg()) continue;
    const int m = z->seg->TpCount();
    const double v = z->Offset();
    IntrEtpI item;
    // Both positions are read before the adds below, while the counts still equal the index of the
    // next entry; read afterwards, they would point past this zone's data.
    item.edge = sel.edges.count;
    item.intr = Interval(sel.params.count, m);
    sel.edges.Add(z->edge, zoneCount);
    for (int j = 0; j < m; ++j) sel.params.Add(v, params);
    sel.items.Add(item, zoneCount);
  }
}
