/*
 * Keeps picked edges as indices (element, island, edge) and looks the element up in the tool's
 * NURBS object at each use, so an entry can outlast the element it names. Picks come in through
 * EdgeTool::AddPickToZones, which offers them to the zones in turn and appends a new EdgesZone
 * when none takes them. The switches in EdgeSelect shape the pick masks, and Refresh uses them to
 * drop held edges of a kind that was switched off. EdgZone stands apart: it holds a single pick
 * and resolves it through the snap object.
 */
#include "tools/framework/EdgeZone.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/surfaces/Element.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/GObj.h"
#include "tools/framework/Viewport.h"

namespace {

// The order must match EdgeSelect's enum, since TagAt(kCurEdg) and TagAt(kSurEdg) use these
// positions.
constexpr FieldDesc kEdgeSelectFields[] = {
    ExField("CurEdg"),
    ExField("SurEdg"),
};
constexpr FieldDesc kEdgeToolFields[] = {
    SubField<EdgeSelect>("Select"),
};
constexpr FieldDesc kEdgZoneFields[] = {
    ValueField<DblCell>("RayVal"),
};

constexpr e_Col kZoneCol = 1;

bool IsEdgeKind(const GeomPick<double>& p) { return p.IsCurSegI() || p.IsSurfEdgI() || p.IsPolEdgI(); }

// The entry an edge pick names: a curve segment is island 0 of its curve.
SurfEdgTopo PickEtp(const GeomPick<double>& p) {
  // Call this only for a pick that passed IsEdgeKind. Segment 3 of curve 2 gives {2, 0, 3, -1};
  // edge 3 in island 1 of surface 2 gives {2, 1, 3, -1}. The last member is the same for every
  // entry, so SameEdg leaves it out.
  return SurfEdgTopo{p.ItemI(), p.IsCurSegI() ? 0 : p.Ih(), p.EdgI(), -1};
}

bool SameEdg(const SurfEdgTopo& a, const SurfEdgTopo& b) {
  return a.elem == b.elem && a.ih == b.ih && a.edg == b.edg;
}

const Element<double>* ElemOf(const Nurbs<double>* n, int elem) {
  // A null object or an index out of range gives null, so callers can pass NurbsC() and a stale
  // entry without testing them first.
  if (!n || elem < 0 || elem >= n->elements.count) return nullptr;
  return n->elements.items[elem];
}

// Whether e names an existing loop and edge of el.
bool HasEdg(const Element<double>& el, const SurfEdgTopo& e) {
  // The island is tested before the edge, so EdgCount is asked only about a loop that exists.
  return e.ih >= 0 && e.ih < el.IhCount() && e.edg >= 0 && e.edg < el.EdgCount(e.ih);
}

}  // namespace

// ------------------------------------------------------------ EdgesZone

ZARVO_CELL_NO_FACTORY(EdgesZone)

EdgesZone::EdgesZone(EditTool& t) : Zone(t) {}

EdgesZone::~EdgesZone() = default;

int EdgesZone::FindEdg(const GeomPick<double>& p) const {
  if (!IsEdgeKind(p)) return -1;
  const SurfEdgTopo e = PickEtp(p);
  for (int i = 0; i < edges.count; ++i)
    if (SameEdg(edges.items[i], e)) return i;
  return -1;
}

int EdgesZone::AddPick(const GeomPick<double>& p) {
  // Refusing an edge already held keeps the entries unique, and RemPick relies on that: it removes
  // one entry and takes the edge as gone.
  if (!IsEdgeKind(p) || FindEdg(p) >= 0) return -1;
  edges.Add(PickEtp(p), 4);
  return edges.count - 1;
}

int EdgesZone::RemPick(const GeomPick<double>& p) {
  const int i = FindEdg(p);
  if (i < 0) return -1;
  // Removing B from A, B, C, D leaves A, D, C and answers 3. The order is not kept, so an index
  // from FindEdg or AddPick does not hold after a removal.
  edges.items[i] = edges.items[edges.count - 1];
  --edges.count;
  return edges.count;
}

e_PickUsability EdgesZone::CalcPickUsability(const GeomPick<double>& p, e_Bool&) {
  return FindEdg(p) >= 0 ? PickUsability_InZone : PickUsability_Free;
}

bool EdgesZone::ExportPicks(Container<GeomPick<double>>&) const { return true; }

bool EdgesZone::ExportCP(VectorArray<Vec3<double>, double>& out) const {
  const Nurbs<double>* n = NurbsC();
  if (!n) return false;
  // The first pass only counts, so that the room is reserved once. Both passes must skip the same
  // entries, or the total no longer fits what is added: edges of 5 and 3 points give 8.
  int total = 0;
  for (int i = 0; i < edges.count; ++i) {
    const SurfEdgTopo& e = edges.items[i];
    const Element<double>* el = ElemOf(n, e.elem);
    if (el && HasEdg(*el, e)) total += el->EdgPntTpCount(EdgTopo{e.elem, e.ih, e.edg});
  }
  out.ReAllocMem(out.count + total);
  for (int i = 0; i < edges.count; ++i) {
    const SurfEdgTopo& e = edges.items[i];
    const Element<double>* el = ElemOf(n, e.elem);
    if (!el || !HasEdg(*el, e)) continue;
    // Both ends and every parameter point between them: the loop walk
    // would leave out the edge's last point, which the zone's box needs.
    const int m = el->EdgPntTpCount(EdgTopo{e.elem, e.ih, e.edg});
    for (int j = 0; j < m; ++j) {
      PntTopo pt = el->FreshPT();
      el->CalcPT(pt, e.elem, e.ih, e.edg, j);
      Vec3<double> p;
      el->CalcIsoPnt(p, pt);
      out.Add(p, total);
    }
  }
  return true;
}

void EdgesZone::Draw(Viewport& vp, f_DrawZoneFlag, int) {
  const Nurbs<double>* n = NurbsC();
  for (int i = 0; i < edges.count; ++i) {
    const SurfEdgTopo& e = edges.items[i];
    const Element<double>* el = ElemOf(n, e.elem);
    if (el && HasEdg(*el, e)) el->DrawEdg(vp, EdgTopo{e.elem, e.ih, e.edg}, kZoneCol, nullptr);
  }
}

void EdgesZone::RemTypes(int lo, int hi) {
  const Nurbs<double>* n = NurbsC();
  // Going backwards, the entry moved into a hole comes from a higher index and has already been
  // tested and kept. A forward walk would step past it untested.
  for (int i = edges.count - 1; i >= 0; --i) {
    const Element<double>* el = ElemOf(n, edges.items[i].elem);
    // An entry whose element cannot be found has no type to compare and is kept.
    if (!el || el->Type() < lo || el->Type() > hi) continue;
    edges.items[i] = edges.items[edges.count - 1];
    --edges.count;
  }
}

void EdgesZone::RemCurEtp() { RemTypes(ElemType_Curve, ElemType_Curve); }

void EdgesZone::RemSurEtp() { RemTypes(ElemType_Triangle, ElemType_NurbsSurface); }

// ----------------------------------------------------------- EdgeSelect

constinit const FieldTable EdgeSelect::kFields{nullptr, kEdgeSelectFields};
ZARVO_CELL_CREATE(EdgeSelect)

EdgeSelect::EdgeSelect() { AllocTagsOf(kFields); }

EdgeSelect::~EdgeSelect() = default;

void EdgeSelect::SetCurEdg(Tag& tag) { RelinkExTag(TagAt(kCurEdg), tag); }

void EdgeSelect::SetSurEdg(Tag& tag) { RelinkExTag(TagAt(kSurEdg), tag); }

bool EdgeSelect::IsLinked(int field) const {
  const BTag* f = TagAt(field);
  // The cast is made only after IsExTag has confirmed the kind of field; a field that is missing,
  // of another kind or unbound gives null and counts as not linked.
  const Tag* t = f && f->IsExTag() ? static_cast<const ExTag*>(f)->Bound() : nullptr;
  return t != nullptr && t->Get() != nullptr;
}

bool EdgeSelect::IsOn(int field) const {
  // This test also guards the next line, which casts the field and reads its bound tag without
  // checking either.
  if (!IsLinked(field)) return true;
  return TagIntOf(static_cast<const ExTag*>(TagAt(field))->Bound()) != 0;
}

// ------------------------------------------------------------- EdgeTool

constinit const FieldTable EdgeTool::kFields{&EditTool::kFields, kEdgeToolFields};
ZARVO_CELL_CREATE(EdgeTool)

EdgeTool::EdgeTool() {
  // The fields must exist before Reset runs. A virtual call from a constructor goes no further
  // than this class, and the qualified name makes that plain.
  AllocTagsOf(kFields);
  EdgeTool::Reset();
}

EdgeTool::EdgeTool(Nurbs<double>& n) : EditTool(n) {
  AllocTagsOf(kFields);
  EdgeTool::Reset();
}

// The zones were built with a reference to this tool, so they are let go before its fields and
// base part are destroyed.
EdgeTool::~EdgeTool() { zones.Reset(); }

EdgeSelect* EdgeTool::Select() const {
  const BTag* t = TagAt(kSelect);
  return t ? dynamic_cast<EdgeSelect*>(const_cast<Cell*>(t->Get())) : nullptr;
}

void EdgeTool::Refresh() {
  if (EdgeSelect* s = Select(); s && s->IsDirty()) {
    // Both answers are taken once, before any zone is touched. With CurEdg linked to 0 and SurEdg
    // unlinked, only the curve entries are dropped.
    const bool dropCur = s->IsLinked(EdgeSelect::kCurEdg) && !s->IsCurEdg();
    const bool dropSur = s->IsLinked(EdgeSelect::kSurEdg) && !s->IsSurEdg();
    bool changed = false;
    for (int i = 0; i < zones.count; ++i) {
      auto* z = dynamic_cast<EdgesZone*>(zones.items[i]);
      if (!z) continue;
      const int before = z->edges.count;
      if (dropCur) z->RemCurEtp();
      if (dropSur) z->RemSurEtp();
      changed = changed || z->edges.count != before;
    }
    // One notice covers all zones, and none is sent if no entry went. The switches are refreshed
    // after the dropping, because their dirty state is what leads into this block.
    if (changed) ZonesChanged();
    s->Refresh();
  }
  EditTool::Refresh();
}

f_SnapMask EdgeTool::PickMask() {
  const EdgeSelect* s = Select();
  f_SnapMask m = 0;
  // The bits add up: both kinds give 0x4410, surface edges alone 0x4400, neither 0. Without
  // switches both kinds are allowed.
  if (!s || s->IsCurEdg()) m |= 0x10;
  if (!s || s->IsSurEdg()) m |= 0x4400;
  return m;
}

f_SnapMask EdgeTool::PickMaskCtrl() {
  const EdgeSelect* s = Select();
  return !s || s->IsSurEdg() ? 0x1080 : 0;
}

int EdgeTool::AddPickToZones(const GeomPick<double>& p, e_Bool&, int pickCount) {
  for (int i = 0; i < zones.count; ++i)
    if (Zone* z = zones.items[i]; z && z->AddPick(p) >= 0) return i;
  auto* z = new EdgesZone(*this);
  z->AddPick(p);
  // The call may move the array, so its result is stored back in items. The count has grown by
  // then: with three zones before, the new one has index 3.
  zones.items = MoveItemToCont(zones.items, zones.count, zones.capacity, static_cast<Zone*>(z), pickCount);
  return zones.count - 1;
}

// -------------------------------------------------------------- EdgZone

constinit const FieldTable EdgZone::kFields{nullptr, kEdgZoneFields};
ZARVO_CELL_NO_FACTORY(EdgZone)

EdgZone::EdgZone(EditTool& t, const GeomPick<double>& p, Tag& valueKind) : Zone(t) {
  // The order matters: the fields must exist before RayVal is fetched, the pick must be set before
  // PickSeg looks up its segment, and the value must be in place before the handle is built on it.
  // A segment of raw length 8 starts RayVal at 4.
  AllocTagsOf(kFields);
  pick = ESurPick<double>(p.ItemI(), p.Ih(), p.EdgI(), p.EdgPntI(), p.EdgT());
  Tag& val = *static_cast<Tag*>(TagAt(kRayVal));
  const GObj* g = GObjC();
  const BaseSegment<double>* s = g ? g->PickSeg(pick) : nullptr;
  if (auto* d = dynamic_cast<DblCell*>(val.GetM())) d->value = s ? 0.5 * s->CalcLengthRaw() : 0.0;
  if (g) {
    hnd = new RayHnd(pick, *g, val, valueKind);
    AddHnd(*hnd);
  }
}

EdgZone::~EdgZone() = default;

double EdgZone::RayVal() const {
  const BTag* t = TagAt(kRayVal);
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

int EdgZone::RemPick(const GeomPick<double>& p) {
  const GObj* g = GObjC();
  return g && g->IsEqualPickEdg(pick, p) ? 0 : -1;
}

void EdgZone::ReversePicks() {
  if (const GObj* g = GObjC()) g->FlipEndSegPntI(pick);
}

e_PickUsability EdgZone::CalcPickUsability(const GeomPick<double>& p, e_Bool&) {
  const GObj* g = GObjC();
  return g && g->IsEqualPickEdg(pick, p) ? PickUsability_InZone : PickUsability_Free;
}

bool EdgZone::ExportPicks(Container<GeomPick<double>>& out) const {
  // The point index is given as -1, unlike the zone's own pick, so the exported pick names the
  // edge and its parameter but no end point.
  auto* p = new ESurPick<double>(pick.item, pick.ih, pick.edg, -1, pick.edgT);
  out.items = MoveItemToCont(out.items, out.count, out.capacity, static_cast<GeomPick<double>*>(p), 4);
  return true;
}

bool EdgZone::ExportCP(VectorArray<Vec3<double>, double>&) const { return false; }

void EdgZone::Draw(Viewport& vp, f_DrawZoneFlag, int) {
  const GObj* g = GObjC();
  // Without a snap object, or when it finds no segment for the pick, nothing is drawn.
  if (const BaseSegment<double>* s = g ? g->PickSeg(pick) : nullptr) vp.DRAW_NSEG(*s, kZoneCol);
}
