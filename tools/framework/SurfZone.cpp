#include "tools/framework/SurfZone.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Surf.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/GeomPick.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/ValType.h"
#include "tools/framework/Viewport.h"

namespace {

constexpr FieldDesc kSurfZoneFields[] = {
    DblField("Value", 0.0),
};
constexpr FieldDesc kPickSurfToolFields[] = {
    IntField("PickMode", 0),
};

constexpr e_Col kZoneCol = 1;

// A pick of a whole surface or polygon (not of one of its edges).
bool IsFacePick(const GeomPick<double>& p) { return (p.IsESurfPick() || p.IsPolPick()) && p.EdgI() == -1; }

const Element<double>* ElemOf(const Nurbs<double>* n, int i) {
  return n && i >= 0 && i < n->elements.count ? n->elements.items[i] : nullptr;
}

const Surf<double>* SurfOf(const GObj* g, const GeomPick<double>& p) {
  const Polys* ps = g ? g->polys.Obj() : nullptr;
  const int i = p.ItemI();
  return ps && p.IsESurfPick() && i >= 0 && i < ps->surfs.count ? ps->surfs.items[i] : nullptr;
}

const Pol* PolOf(const GObj* g, const GeomPick<double>& p) {
  const Polys* ps = g ? g->polys.Obj() : nullptr;
  const int i = p.ItemI();
  return ps && p.IsPolPick() && i >= 0 && i < ps->pols.count ? ps->pols.items[i] : nullptr;
}

// Two polygons touch when they share a point.
bool PolsShareAPoint(const Pol& a, const Pol& b) {
  for (int i = 0; i < a.corners.count; ++i)
    for (int k = 0; k < b.corners.count; ++k)
      if (a.corners.items[i] == b.corners.items[k]) return true;
  return false;
}

}  // namespace

constinit const FieldTable SurfZone::kFields{nullptr, kSurfZoneFields};
ZARVO_CELL_NO_FACTORY(SurfZone)

SurfZone::SurfZone(EditTool& t, const GeomPick<double>& pick, Tag& valueKind) : Zone(t) {
  AllocTagsOf(kFields);
  AddPick(pick);
  const auto* kind = dynamic_cast<const ValType*>(valueKind.Get());
  if (kind && kind->Type() == -1) return;
  hnd = new Hnd(CalcZoneCenter(pick), *static_cast<Tag*>(TagAt(kValue)), valueKind);
  AddHnd(*hnd);
}

SurfZone::SurfZone(EditTool& t, const GeomPick<double>& pick) : Zone(t) {
  AllocTagsOf(kFields);
  AddPick(pick);
}

SurfZone::~SurfZone() = default;

int SurfZone::AddPick(const GeomPick<double>& pick) {
  bool take = picks.count == 0;
  for (int i = 0; i < picks.count && !take; ++i)
    take = picks.items[i] && CalcPicksConnected(*picks.items[i], pick);
  if (!take) return -1;
  picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity, pick.Clone(), 4);
  return picks.count - 1;
}

int SurfZone::RemPick(const GeomPick<double>& pick) {
  for (int i = 0; i < picks.count; ++i) {
    if (!picks.items[i] || !picks.items[i]->IsEqualItem(pick)) continue;
    const bool last = picks.count == 1;
    picks.DeleteFast(i);
    if (last) return 0;
    RefreshHnd();
    return picks.count;
  }
  return -1;
}

e_PickUsability SurfZone::CalcPickUsability(const GeomPick<double>& pick, e_Bool&) {
  for (int i = 0; i < picks.count; ++i)
    if (picks.items[i] && picks.items[i]->ItemI() == pick.ItemI()) return PickUsability_InZone;
  return PickUsability_Free;
}

bool SurfZone::ExportPicks(Container<GeomPick<double>>& out) const {
  for (int i = 0; i < picks.count; ++i)
    if (picks.items[i]) out.items = MoveItemToCont(out.items, out.count, out.capacity, picks.items[i]->Clone(), 4);
  return picks.count > 0;
}

bool SurfZone::ExportCP(VectorArray<Vec3<double>, double>& out) const {
  for (int i = 0; i < picks.count; ++i)
    if (const Surf<double>* s = picks.items[i] ? SurfOf(GObjC(), *picks.items[i]) : nullptr) s->ExportCP(out);
  return true;
}

void SurfZone::Draw(Viewport& vp, f_DrawZoneFlag, int) {
  for (int i = 0; i < picks.count; ++i) {
    const GeomPick<double>* p = picks.items[i];
    if (!p) continue;
    if (IsNurbs()) {
      if (const Element<double>* e = ElemOf(NurbsC(), p->ItemI())) e->Draw(vp, kZoneCol);
    } else if (const Surf<double>* s = SurfOf(GObjC(), *p)) {
      vp.DRAW_SURF(*s, kZoneCol);
    } else if (const Pol* pol = PolOf(GObjC(), *p)) {
      vp.DRAW_POLYGON(*pol, kZoneCol);
    }
  }
}

bool SurfZone::CalcPicksConnected(const GeomPick<double>& a, const GeomPick<double>& b) const {
  if (IsNurbs()) {
    const Element<double>* e = ElemOf(NurbsC(), a.ItemI());
    const int other = b.ItemI();
    return e && other >= 0 && other < NurbsC()->elements.count && e->IsConnected(other);
  }
  const GObj* g = GObjC();
  if (!g || !g->polys.Obj()) return false;
  if (a.IsESurfPick() && b.IsESurfPick()) return g->polys->IsSurfPicksConnected(a, b);
  const Pol* pa = PolOf(g, a);
  const Pol* pb = PolOf(g, b);
  return pa && pb && PolsShareAPoint(*pa, *pb);
}

Vec3<double> SurfZone::CalcZoneCenter(const GeomPick<double>& pick) const {
  Vec3<double> c;
  if (IsNurbs()) {
    if (const Element<double>* e = ElemOf(NurbsC(), pick.ItemI())) e->CalcMid(c);
  } else if (const Surf<double>* s = SurfOf(GObjC(), pick)) {
    s->CalcCenter(c);
  } else if (const Pol* pol = PolOf(GObjC(), pick); pol && pol->points && pol->corners.count > 0) {
    for (int i = 0; i < pol->corners.count; ++i) {
      const int k = pol->corners.items[i];
      if (k >= 0 && k < pol->points->pnt.count) c = c + pol->points->pnt.items[k].pos;
    }
    c = c * (1.0 / pol->corners.count);
  }
  return c;
}

bool SurfZone::AddZone(SurfZone& other) {
  bool touch = false;
  for (int i = 0; i < picks.count && !touch; ++i)
    for (int k = 0; k < other.picks.count && !touch; ++k)
      touch = picks.items[i] && other.picks.items[k] && CalcPicksConnected(*picks.items[i], *other.picks.items[k]);
  if (!touch) return false;
  for (int k = 0; k < other.picks.count; ++k)
    picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity, other.picks.items[k], other.picks.count);
  other.picks.count = 0;
  return true;
}

void SurfZone::RefreshHnd() {
  Hnd* h = hnd.Obj();
  if (!h || picks.count == 0 || !picks.items[0]) return;
  h->pos = CalcZoneCenter(*picks.items[0]);
  h->downPos = h->pos;
}

void SurfZone::ExportSurfI(DynamicArray<int>& out) const {
  for (int i = 0; i < picks.count; ++i)
    if (picks.items[i]) out.Add(picks.items[i]->ItemI(), picks.count);
}

// ---------------------------------------------------------- PickSurfTool

constinit const FieldTable PickSurfTool::kFields{&EditTool::kFields, kPickSurfToolFields};
ZARVO_CELL_CREATE(PickSurfTool)

PickSurfTool::PickSurfTool() {
  AllocTagsOf(kFields);
  PickSurfTool::Reset();
}

PickSurfTool::PickSurfTool(Snap& s) : EditTool(s) {
  AllocTagsOf(kFields);
  PickSurfTool::Reset();
}

PickSurfTool::~PickSurfTool() { zones.Reset(); }

f_SnapMask PickSurfTool::PickMask() { return 0x1080; }

int PickSurfTool::PickMode() const {
  const BTag* t = TagAt(kPickMode);
  return t ? TagIntOf(t) : 0;
}

void PickSurfTool::SetPickMode(int mode) {
  if (int* p = static_cast<Tag*>(TagAt(kPickMode))->IntM()) *p = mode;
}

int PickSurfTool::AddPickToZones(const GeomPick<double>& pick, e_Bool&, int pickCount) {
  if (!IsFacePick(pick)) return -1;
  const int mode = PickMode();
  if (mode != 0) Reset();
  if (mode == 0) {
    for (int j = 0; j < zones.count; ++j) {
      auto* zj = dynamic_cast<SurfZone*>(zones.items[j]);
      if (!zj || zj->AddPick(pick) < 0) continue;
      for (int k = 0; k < zones.count; ++k) {
        auto* zk = k == j ? nullptr : dynamic_cast<SurfZone*>(zones.items[k]);
        if (!zk || !zk->AddZone(*zj)) continue;
        zones.Replace(nullptr, j);
        CleanUpPickHnd();
        return k < j ? k : k - 1;
      }
      return j;
    }
  }
  zones.items = MoveItemToCont(zones.items, zones.count, zones.capacity,
                               static_cast<Zone*>(new SurfZone(*this, pick)), pickCount);
  return zones.count - 1;
}
