/*
 * Turns mouse strokes and select-all requests into changes to a list of zones, then draws,
 * measures and edits the values those zones carry. A press opens a stroke, moves feed it and
 * release closes it. Each batch of picks goes from collection through a claim lookup to adding,
 * removing or editing, and the stroke mode carries the first decision over to later batches. Zone
 * entries may be null, so loops over them test each one. A change to zone membership must go
 * through ZonesChanged, which marks the tool dirty and makes the cached box stale.
 */
#include "tools/framework/EditTool.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/containers/ShrinkContEmpty.h"
#include "geometry/nurbs/Nurbs.h"
#include "geometry/surfaces/GeomPick.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/Viewport.h"
#include "tools/snap/Snap.h"
#include "tools/snap/SnapNurbs.h"

namespace {

// The order must match the header's field enum. That enum starts at 1 because index 0 belongs to
// the base table, to which this one is chained; reordering entries here would make TagAt return
// another field's link.
constexpr FieldDesc kEditToolFields[] = {
    ExField("AngleThresh"), ExField("EditAllSketch"), ExField("ShowZone"), ExField("ShowHnd"), ExField("ShowHndVal"),
};

// Only the front-most picks stay in the free views: depths within this of
// the nearest one count as the same layer.
constexpr double kNearClipTol = 1e-10;
constexpr e_Col kMarkCol = 1;
constexpr e_BrushSize kMarkBrush = 3;
constexpr int kLabelPixels = 8;

// Yields null both for a missing field and for one that is not an ExTag, so the static cast runs
// only after the kind has been checked.
const Tag* Bound(const BTag* field) {
  return field && field->IsExTag() ? static_cast<const ExTag*>(field)->Bound() : nullptr;
}

// The selection radius of the snapping options, in pixels.
int SelPix() {
  const BTag* t = BEvent::SnapOptC().TagAt(SnapOpt::kSelPix);
  return t ? TagIntOf(t) : 5;
}

}  // namespace

constinit const FieldTable EditTool::kFields{&BTool::kFields, kEditToolFields};
ZARVO_CELL_CREATE(EditTool)

EditTool::EditTool() {
  AllocTagsOf(kFields);
  // The qualified call states that this class's Reset runs here; virtual dispatch inside a
  // constructor would not reach a derived override anyway.
  EditTool::Reset();
}

EditTool::EditTool(Nurbs<double>& n) : EditTool() {
  nurbs = &n;
  n.AllocPntTopo();
}

// The snap object is held through its GObj base, which is why CollectMousePicks needs a
// dynamic_cast to get the Snap back.
EditTool::EditTool(Snap& s) : EditTool() { snapObj = static_cast<GObj*>(&s); }

// Deletes the zones while every member of the tool is still alive. Left to member destruction,
// they would go only after the members declared behind them, such as strokeEvent and zonesBox.
EditTool::~EditTool() { zones.Reset(); }

// ------------------------------------------------------------ BTool's slots

void EditTool::Refresh() {
  if (IsDirty()) {
    for (int i = 0; i < zones.count; ++i)
      if (Zone* z = zones.items[i]) z->Refresh();
  }
  // Runs on every refresh, dirty or not. SelectedColor reads this stored set, so a changed zone
  // colour counts for selection only after the next refresh.
  if (IsLinked(kEditAllSketch)) zoneColors = CalcSketchColor();
  BTool::Refresh();
}

void EditTool::Reset() {
  zones.Reset();
  zonesBoxValid = false;
  BTool::Reset();
}

bool EditTool::CalcVptBoxDefer(BBox2D<double>& out, const Viewport& vp) {
  // Two opposite corners describe the box only while the view's axes are parallel to the world's.
  // In a rotated view the other six corners could project outside them.
  if (vp.PAxis() > 5) return false;
  const BBox<double>& box = ZonesBoxDefer();
  Vec2<double> a, b;
  vp.CSysC().CalcPntWorldToCs(a, box.min);
  vp.CSysC().CalcPntWorldToCs(b, box.max);
  out.Set2Pnt(a, b);
  return true;
}

bool EditTool::CalcToolCSys(CSys<double>& out) {
  GObj* g = snapObj.Obj();
  return g != nullptr && g->CalcObjCSys(out);
}

void EditTool::Draw(Viewport& vp, bool handles, bool values) {
  const bool drawHnd = IsLinked(kShowHnd) ? LinkedInt(kShowHnd) != 0 : handles;
  // Values depend on handles: with handles off, a linked ShowHndVal of 1 still draws none.
  const bool drawVal = drawHnd && (IsLinked(kShowHndVal) ? LinkedInt(kShowHndVal) != 0 : values);
  const bool drawZone = IsLinked(kShowZone) ? LinkedInt(kShowZone) != 0 : true;
  const f_DrawZoneFlag flags = DrawZoneFlag();
  for (int i = 0; i < zones.count; ++i) {
    Zone* z = zones.items[i];
    if (!z) continue;
    if (drawZone) z->Draw(vp, flags, i);
    // Handle values appear only for touched zones, and for this reason the base Draw below is told
    // to draw no values itself.
    if (drawVal && z->IsTouched()) {
      for (int k = 0; k < z->hnds.count; ++k)
        if (Hnd* h = z->hnds.items[k] ? z->hnds.items[k]->Obj() : nullptr) h->DrawValue(vp);
    }
  }
  // Stroke feedback exists only between press and release, since MouseUp clears strokeEvent. An
  // active handle takes precedence over the Shift marks of all handles, and those over the mode
  // label.
  if (const BEvent* ev = strokeEvent.Obj()) {
    if (const Hnd* a = activeHnd.Obj()) {
      vp.DRAW_PNT(a->pos, kMarkBrush, kMarkCol);
    } else if (ev->IsShift()) {
      for (int i = 0; i < zones.count; ++i) {
        const Zone* z = zones.items[i];
        if (!z) continue;
        for (int k = 0; k < z->hnds.count; ++k)
          if (const Hnd* h = z->hnds.items[k] ? z->hnds.items[k]->Obj() : nullptr)
            vp.DRAW_PNT(h->pos, kMarkBrush, kMarkCol);
      }
    } else if (strokeMode != ZoneStroke_Idle && strokeMode != ZoneStroke_Edit && ev->PAxis() == vp.PAxis()) {
      // The constrain flag doubles the sign: an adding stroke shows " +" normally and " ++" when
      // constrained. The label appears only in views sharing the event's axis.
      const bool c = ev->IsConstrain();
      const char* label = strokeMode == ZoneStroke_Undecided ? (c ? " ??" : " ?")
                          : strokeMode == ZoneStroke_Add     ? (c ? " ++" : " +")
                                                             : (c ? " --" : " -");
      vp.DRAW_TEXT_UP(ev->CalcSnapOut(), kLabelPixels, label, kMarkCol);
    }
  }
  BTool::Draw(vp, drawHnd, false);
}

e_MouseResult EditTool::MouseHover(BEvent& ev) { return buttons.MouseHover(ev); }

e_MouseResult EditTool::MouseDown(BEvent& ev, Scene&) {
  // The buttons get the press first. When they take it, no stroke is started and the previous
  // stroke state is left as it is.
  const e_MouseResult r = buttons.MouseDown(ev);
  if (r != MOUSE_NOTHING) return r;
  strokeEvent = &ev;
  strokeMode = ZoneStroke_Undecided;
  activeHnd = static_cast<Hnd*>(nullptr);
  if (!ev.IsShift() && !ev.IsConstrain()) {
    Hnd::CalcSnapToHnd(activeHnd, hnds, ev, 2);
    if (activeHnd.Obj()) return MOUSE_CS_FIRST;
  }
  if (ev.IsShift()) {
    // Prepares every zone for a value drag, which MouseMove carries on through AdjustValue while
    // Shift is held. No picks are collected, so membership stays the same.
    for (int i = 0; i < zones.count; ++i)
      if (Zone* z = zones.items[i]) z->DownZone();
  } else {
    ProcessingMouseToZones(ev);
  }
  return MOUSE_CS_FIRST;
}

e_MouseResult EditTool::MouseMove(BEvent& ev, Scene&) {
  if (buttons.IsEnabled() && buttons.pressed) return MOUSE_BUT_MOVE;
  strokeEvent = &ev;
  // A handle whose value cannot be adjusted in this mode does not swallow the move; control falls
  // through to the Shift or picking branch.
  if (Hnd* a = activeHnd.Obj(); a && a->value.IsValAdjust(ev.IsShift() ? 1 : 0)) {
    if (a->AdjustValue(ev)) Dirty();
    return MOUSE_EDIT_DRAG;
  }
  if (ev.IsShift()) {
    for (int i = 0; i < zones.count; ++i)
      if (Zone* z = zones.items[i]; z && z->AdjustValue(ev)) Dirty();
  } else {
    ProcessingMouseToZones(ev);
  }
  return MOUSE_EDIT_DRAG;
}

e_MouseResult EditTool::MouseUp(BEvent& ev, Scene&) {
  buttons.MouseUp(ev);
  strokeMode = ZoneStroke_Idle;
  strokeEvent = static_cast<BEvent*>(nullptr);
  return MOUSE_EDIT_UP;
}

// --------------------------------------------------------------- own slots

bool EditTool::EditPicksInZones(DynamicArray<int>& zoneOfPick, const Container<GeomPick<double>>& picks) {
  const BEvent* ev = strokeEvent.Obj();
  if (!ev) return false;
  bool changed = false;
  for (int j = 0; j < picks.count && j < zoneOfPick.count; ++j) {
    // An entry of -1 means that no zone claimed the pick, so there is nothing to edit.
    if (zoneOfPick.items[j] == -1 || !picks.items[j]) continue;
    if (EditPickInZone(*picks.items[j], zoneOfPick.items[j], ev->phase)) changed = true;
  }
  if (changed) ZonesChanged();
  return changed;
}

bool EditTool::AddPicksToZones(DynamicArray<int>& zoneOfPick, const Container<GeomPick<double>>& picks) {
  bool changed = false;
  for (int j = 0; j < picks.count && j < zoneOfPick.count; ++j) {
    const GeomPick<double>* pick = picks.items[j];
    if (zoneOfPick.items[j] != -1 || !pick) continue;
    e_Bool verdict = -1;
    bool taken = false;
    // The claims were computed before the batch began, so zones must be asked again for each pick.
    // If a batch holds the same edge twice, the first copy is added and the second is now found
    // InZone and skipped; without this loop it would be stored twice.
    for (int z = 0; z < zones.count && !taken; ++z) {
      Zone* zone = zones.items[z];
      if (!zone) continue;
      const e_PickUsability u = zone->CalcPickUsability(*pick, verdict);
      taken = u == PickUsability_InZone || u == PickUsability_Unusable;
    }
    if (taken) continue;
    const int z = AddPickToZones(*pick, verdict, picks.count);
    if (z != -1) {
      zoneOfPick.items[j] = z;
      changed = true;
    }
  }
  if (changed) ZonesChanged();
  return changed;
}

bool EditTool::RemPicksFromZones(DynamicArray<int>& zoneOfPick, const Container<GeomPick<double>>& picks) {
  bool changed = false;
  for (int j = 0; j < picks.count && j < zoneOfPick.count; ++j) {
    const GeomPick<double>* pick = picks.items[j];
    if (zoneOfPick.items[j] == -1 || !pick) continue;
    for (int z = 0; z < zones.count; ++z) {
      Zone* zone = zones.items[z];
      if (!zone) continue;
      const int left = zone->RemPick(*pick);
      if (left < 0) continue;
      changed = true;
      // RemPick answers how many elements remain, or a negative number if the zone did not hold
      // the pick. Taking one edge from a zone of three gives 2 and the zone stays; taking the last
      // gives 0 and the slot becomes null. Keeping the slot leaves the indices steady until
      // CleanUpPickHnd compacts the list after the loop.
      if (left == 0) zones.Replace(nullptr, z);
    }
  }
  if (changed) {
    ZonesChanged();
    CleanUpPickHnd();
  }
  return changed;
}

bool EditTool::EditPickInZone(const GeomPick<double>&, int, int) { return false; }

int EditTool::AddPickToZones(const GeomPick<double>&, e_Bool&, int) { return -1; }

f_SnapMask EditTool::PickMask() { return 0; }

f_SnapMask EditTool::PickMaskCtrl() { return 0; }

f_DrawZoneFlag EditTool::DrawZoneFlag() { return 0; }

bool EditTool::EditZoneMode() { return false; }

// ----------------------------------------------------------------- strokes

void EditTool::ProcessingAllToZones() {
  strokeMode = ZoneStroke_Undecided;
  const Nurbs<double>* n = nurbs.Obj();
  if (!n) return;
  Container<GeomPick<double>> picks;
  SnapNurbs<double>::CalcAllPicks(picks, *n, PickMask());
  ProcessingPicksToZones(picks);
}

void EditTool::ProcessingPicksToZones(const Container<GeomPick<double>>& picks) {
  // Returning before the mode is chosen keeps a stroke that begins over empty space undecided
  // until it first meets some geometry.
  if (picks.count == 0) return;
  DynamicArray<int> zoneOfPick;
  const int claimed = Zone::CalcPicksZoneI(zoneOfPick, picks, zones);
  bool changed = false;
  if (EditZoneMode()) {
    strokeMode = ZoneStroke_Edit;
    changed = EditPicksInZones(zoneOfPick, picks);
  } else {
    // With 3 picks of which 2 are claimed, 2 < 3 selects Add, and AddPicksToZones then skips the
    // two claimed ones. With all 3 claimed the stroke becomes Remove. The choice persists for
    // later batches, so dragging over a just added edge does not remove it again.
    if (strokeMode == ZoneStroke_Undecided) strokeMode = claimed < picks.count ? ZoneStroke_Add : ZoneStroke_Remove;
    switch (strokeMode) {
      case ZoneStroke_Add:
        changed = AddPicksToZones(zoneOfPick, picks);
        break;
      case ZoneStroke_Remove:
        changed = RemPicksFromZones(zoneOfPick, picks);
        break;
      case ZoneStroke_Edit:
        changed = EditPicksInZones(zoneOfPick, picks);
        break;
      // An idle tool ignores picks, so moves arriving after MouseUp change no zone.
      default:
        break;
    }
  }
  if (changed) Dirty();
}

void EditTool::CollectMousePicks(Container<GeomPick<double>>& out, BEvent& ev) {
  if (const Nurbs<double>* n = nurbs.Obj()) {
    const bool ctrl = ev.IsConstrain();
    // The extra kinds let a constrained click hit something larger than what the tool stores, such
    // as a face. They serve only for the hit: the results are converted using PickMask alone, so
    // clicking inside a quad with an edge tool yields its four edges.
    const f_SnapMask mask = ctrl ? (PickMask() | PickMaskCtrl()) : PickMask();
    SnapNurbs<double> snap(*n, ev, mask, SelPix());
    if (const Viewport* vp = ev.Vpt(); vp && vp->PAxis() >= 6) snap.NearClipping(SnapClipping_FrontDepth, kNearClipTol);
    if (!ctrl) {
      snap.ExportGPick(out);
    } else if (snap.picks.count > 0) {
      SnapNurbs<double>::CalcCtrlPicks(out, *n, snap.picks, PickMask());
    } else {
      // A constrained click that hits nothing selects everything PickMask allows, as select-all
      // does.
      SnapNurbs<double>::CalcAllPicks(out, *n, PickMask());
    }
    return;
  }
  if (auto* s = dynamic_cast<Snap*>(snapObj.Obj())) {
    if (ev.IsConstrain()) {
      s->PickGeomAll(out, PickMask(), ev);
    } else {
      s->PickGeom(out, PickMask(), ev);
    }
  }
}

void EditTool::ProcessingMouseToZones(BEvent& ev) {
  Container<GeomPick<double>> picks;
  CollectMousePicks(picks, ev);
  ProcessingPicksToZones(picks);
}

// ------------------------------------------------------ values and colours

int EditTool::SelectedColor() const {
  int seen = 0;
  for (int c = 0; c < 32; ++c) {
    if ((zoneColors & (1u << c)) == 0) continue;
    // Counts set bits from the lowest. With zoneColors 22 (bits 1, 2 and 4) and selColor 1, bit 1
    // makes seen 1 and bit 2 makes it 2, which equals selColor + 1, so the answer is 2. A selColor
    // of 3 runs out of bits and gives -1.
    if (++seen == selColor + 1) return c;
  }
  return -1;
}

bool EditTool::IsEditOneColor(int& color) const {
  if (!IsLinked(kEditAllSketch) || LinkedInt(kEditAllSketch) == 0) return false;
  // When the selected colour does not exist, color is set to -1 and the answer is false, so
  // callers fall back to editing all zones.
  color = SelectedColor();
  return color >= 0;
}

void EditTool::SetValues(double v) {
  int color = -1;
  const bool one = IsEditOneColor(color);
  for (int i = 0; i < zones.count; ++i) {
    Zone* z = zones.items[i];
    if (z && (!one || z->CalcSketchColor() == color)) z->SetValues(v);
  }
  Dirty();
}

void EditTool::AddValues(double d) {
  for (int i = 0; i < zones.count; ++i) {
    if (Zone* z = zones.items[i]) {
      z->AddValues(d);
      z->DownZone();
    }
  }
}

double* EditTool::ValueP() {
  int color = -1;
  const bool one = IsEditOneColor(color);
  for (int i = 0; i < zones.count; ++i) {
    Zone* z = zones.items[i];
    if (!z || (one && z->CalcSketchColor() != color)) continue;
    if (Hnd* h = z->FirstHnd()) return h->value.ValueP();
  }
  return nullptr;
}

int EditTool::CalcSketchColorI() const {
  const int sel = SelectedColor();
  if (sel >= 0) return sel;
  for (int c = 0; c < 32; ++c)
    if (zoneColors & (1u << c)) return c;
  return -1;
}

std::uint32_t EditTool::CalcSketchColor() const {
  std::uint32_t bits = 0;
  for (int i = 0; i < zones.count; ++i) {
    const Zone* z = zones.items[i];
    const int c = z ? z->CalcSketchColor() : -1;
    if (c >= 0) bits |= 1u << (c % 32);
  }
  return bits;
}

BBox<double>& EditTool::ZonesBoxDefer() {
  if (zonesBoxValid) return zonesBox;
  if (zones.count > 0) {
    // Zones that export no points still count as a valid result: the box stays empty and is cached
    // until ZonesChanged or Reset.
    zonesBoxValid = true;
    zonesBox.SetEmpty();
    VectorArray<Vec3<double>, double> pts;
    for (int i = 0; i < zones.count; ++i)
      if (const Zone* z = zones.items[i]) z->ExportCP(pts);
    for (int i = 0; i < pts.count; ++i) zonesBox.AddPnt(pts[i]);
  } else if (const Nurbs<double>* n = nurbs.Obj()) {
    n->CalcBox(zonesBox);
  }
  return zonesBox;
}

void EditTool::CleanUpPickHnd() {
  // Compacting shifts the zones behind a removed one, so zone indices obtained earlier, such as
  // those in zoneOfPick, must not be used after this call.
  zones.Delete(DynamicArray<int>());
  ShrinkContEmpty(hnds, hnds.items, hnds.count);
}

void EditTool::ZonesChanged() {
  Dirty();
  zonesBoxValid = false;
}

// ------------------------------------------------------------ linked fields

void EditTool::SetAngleThresh(Tag& tag) { RelinkExTag(TagAt(kAngleThresh), tag); }
void EditTool::SetEditAllSketch(Tag& tag) { RelinkExTag(TagAt(kEditAllSketch), tag); }
void EditTool::SetShowZone(Tag& tag) { RelinkExTag(TagAt(kShowZone), tag); }
void EditTool::SetShowHnd(Tag& tag) { RelinkExTag(TagAt(kShowHnd), tag); }
void EditTool::SetShowHndVal(Tag& tag) { RelinkExTag(TagAt(kShowHndVal), tag); }

bool EditTool::IsLinked(int field) const {
  const Tag* t = Bound(TagAt(field));
  // Both levels are needed: a field can be bound to a tag that holds no cell, and then the
  // caller's default applies.
  return t != nullptr && t->Get() != nullptr;
}

int EditTool::LinkedInt(int field) const { return IsLinked(field) ? TagIntOf(Bound(TagAt(field))) : 0; }

double EditTool::AngleThresh() const {
  const Tag* t = Bound(TagAt(kAngleThresh));
  // A linked cell of another type than DblCell counts as unlinked and gives 0 instead of a
  // converted number.
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}
