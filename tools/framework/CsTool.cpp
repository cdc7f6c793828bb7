/*
 * Turns mouse input into a work plane, a tool origin on it and a set of draggable handles. A press
 * goes first to the button groups, then to FirstMouseClick or NextMouseClick depending on the
 * phase; these choose and snap the active handle, which MouseMove then drags. Positions end up in
 * the handles and in the tool ray, and writing a field marks it dirty. Refresh later works through
 * what is dirty in a fixed order: plane, tool system, button box, then handles and buttons, which
 * are created on demand and reused until Reset drops the handles.
 */
#include "tools/framework/CsTool.h"

#include <cmath>
#include <cstring>

#include "cells/FieldTable.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/values/EnumCells.h"
#include "cells/values/VectorCells.h"
#include "foundation/containers/ShrinkContEmpty.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/BEvent.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/framework/CsHnd.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/Scene.h"
#include "tools/framework/Viewport.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/Ucs.h"

namespace {

// The default puts the tool origin on the plane's origin with the tool's X along the plane's x,
// the one direction for which ReconstructUcs keeps the ray.
void AssignToolRay(Cell& value, const FieldDesc&) {
  if (auto* r = dynamic_cast<RayDCell*>(&value)) r->value = BRay<double>(Vec3<double>(), Vec3<double>(1, 0, 0));
}

// The order is part of the contract: the entries must run parallel to the enum in the class, from
// kPhase = 1 to kStepOffset = 14, because fields are fetched by index. A new field needs its place
// in both.
constexpr FieldDesc kCsToolFields[] = {
    IntField("Phase", 0),
    IntField("Def", 0),
    SubField<Ucs>("WorkUcs"),
    FieldDesc{"ToolRayCs", RayDCell::kCellSKey, &MakeCellOf<RayDCell>, &AssignToolRay},
    ValueField<Cell>("ToolRayBuff"),
    EnumField<ec_2D3D>("DepthType", -1),
    DblField<DistCell>("Depth", 0.0),
    BoolField("DepthButt", true),
    EnumField<ec_HV>("OrientHV", -1),
    SubField<CsArea>("Area"),
    SubField<CsCloned>("Clone"),
    ExField("Step"),
    ExField("StepDist"),
    ExField("StepOffset"),
};

// Older trees kept the depth switch as an integer "But2d".
constexpr LegacyDesc kCsToolLegacy[] = {
    {IntField("But2d", 0), 5.2036, 5.2038,
     [](TagPath& p) {
       p.byName = true;
       p.AddItem(CsTool::kCellSKey, -1, 0, "DepthType");
     }},
};

// The value of the retired "But2d": the forward path names "DepthType",
// but an enumeration adopts no plain integer, so the value read is handed
// to the tool's field here.
class But2dCell : public IntCell {
 public:
  // The cell holds the tool by reference and so must not be used after the tool is gone.
  explicit But2dCell(CsTool& t) : tool(t) {}
  bool Import(MemBlockR& r, double version) override {
    if (!IntCell::Import(r, version)) return false;
    // Reading has a side effect on another field: a stored 1 becomes DepthType 1, the value under
    // which Refresh enables the depth handle. A failed read returns before this and leaves the
    // tool as it was.
    tool.SetTagInt(CsTool::kDepthType, value);
    return true;
  }
  CsTool& tool;
};

// Copes with both an empty slot of the list and a slot whose handle has been destroyed; loops over
// the handles rely on it.
Hnd* Live(const SSlave<Hnd>* s) { return s ? s->Obj() : nullptr; }

// Snaps the event with the engine it carries; without one the output is
// the cursor's world position.
void SnapEvent(BEvent& ev, SSlave<Hnd>& active, Ucs* plane) {
  if (CSnap* s = ev.snap.Obj()) {
    s->SnapPoint(ev, active, plane);
    return;
  }
  // The plane plays no part on this path: the ray's origin is taken as it is, without projection.
  ev.snapOut = ev.ray.origin;
}

// The pick is replaced even when there is nothing to put in its place: without a snap engine it
// becomes null, so a handle does not keep the pick of an earlier position.
void ReplacePick(BEvent& ev, Hnd& h) {
  const CSnap* s = ev.snap.Obj();
  h.pick = s ? s->CloneBestEPick() : nullptr;
}

}  // namespace

// The chain to BTool's table puts the inherited field in front, which is why the tool's own
// indices begin at 1 and not at 0.
constinit const FieldTable CsTool::kFields{&BTool::kFields, kCsToolFields, kCsToolLegacy};

ZARVO_CELL_CREATE(CsTool)

CsTool::CsTool() {
  AllocTagsOf(kFields);
  // The fields must exist by now, since Reset writes the phase through its tag. Called from a
  // constructor, this runs CsTool's own Reset, not that of a derived tool.
  Reset();
  // A change of the tool's ray reaches its buffer.
  if (BTag* ray = TagAt(kToolRayCs); ray && TagAt(kToolRayBuff)) {
    Synapser& s = ray->SynapserM();
    s.ShrinkContEmpty();
    s.Add(*TagAt(kToolRayBuff), 1);
  }
  // A change of the work-plane mode reaches the tool; the work plane's
  // corner is the option's, both ways, so the next tool starts where this
  // one left it.
  if (SnapOpt* opt = SnapOpt::CurrentM()) {
    if (BTag* mode = opt->TagAt(SnapOpt::kMode)) {
      Synapser& s = mode->SynapserM();
      // Each tool built adds itself to this same option tag. Dropping the emptied entries first
      // keeps the list from growing with every tool that has come and gone.
      s.ShrinkContEmpty();
      s.Add(*this, 4);
    }
    Ucs* ucs = WorkUcs();
    BTag* corner = ucs ? ucs->TagAt(Ucs::kCorner) : nullptr;
    BTag* optCorner = opt->TagAt(SnapOpt::kCorner);
    // The tool's corner is connected to the option's and takes its value: with 2 in the option, a
    // new tool starts with corner 2. The IsTag tests cover the unchecked casts.
    if (corner && corner->IsTag() && optCorner && optCorner->IsTag())
      static_cast<Tag*>(corner)->ConnectOptRecur(*static_cast<Tag*>(optCorner));
  }
}

CsTool::~CsTool() {
  // The handles go before the list that observes them.
  depthHnd.ResetObj();
  originHnd.ResetObj();
}

void CsTool::AllocLegacyTag(int index, SObject<LegacyTag>& out) {
  HCell::AllocLegacyTag(index, out);
  LegacyTag* t = out.Obj();
  if (!t || std::strcmp(t->Name().Text(), "But2d") != 0) return;
  // The generic tag made by the base belongs to out and can go when out is reassigned, so its
  // version, forward function and path are taken over before that.
  auto* own = new LegacyTag(this, "But2d", new But2dCell(*this), t->retire, t->forward, t->path);
  out = own;
}

int CsTool::TagInt(int index) const { return TagIntOf(TagAt(index)); }

// Writes straight into the cell behind the tag and marks the tag dirty afterwards, so that whoever
// is told finds the new value. The tag becomes dirty even if v equals the old value; a field that
// is neither enumeration nor integer is left alone.
void CsTool::SetTagInt(int index, int v) {
  BTag* t = TagAt(index);
  Cell* c = t ? t->GetM() : nullptr;
  if (auto* e = dynamic_cast<EnumICell*>(c)) {
    if (int* p = e->IntM()) *p = v;
  } else if (auto* i = dynamic_cast<IntCell*>(c)) {
    i->value = v;
  } else {
    return;
  }
  t->Dirty();
}

bool CsTool::DepthButt() const {
  const BTag* t = TagAt(kDepthButt);
  const auto* b = t ? dynamic_cast<const BoolCell*>(t->Get()) : nullptr;
  // The fallback repeats the default in the field table, as those in Depth and ToolRay do, so a
  // field that cannot be read looks like one never changed.
  return b ? b->value : true;
}

double CsTool::Depth() const {
  const BTag* t = TagAt(kDepth);
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

Ucs* CsTool::WorkUcs() const {
  BTag* t = TagAt(kWorkUcs);
  return t ? dynamic_cast<Ucs*>(t->GetM()) : nullptr;
}

BRay<double> CsTool::ToolRay() const {
  const BTag* t = TagAt(kToolRayCs);
  const auto* r = t ? dynamic_cast<const RayDCell*>(t->Get()) : nullptr;
  return r ? r->value : BRay<double>(Vec3<double>(), Vec3<double>(1, 0, 0));
}

// The ray is expected in the plane's coordinates. Marking it dirty is what makes RefreshToolCsys
// rebuild the world system at the next request.
void CsTool::SetToolRay(const BRay<double>& ray) {
  BTag* t = TagAt(kToolRayCs);
  auto* r = t ? dynamic_cast<RayDCell*>(t->GetM()) : nullptr;
  if (!r) return;
  r->value = ray;
  t->Dirty();
}

CsArea* CsTool::Area() const {
  BTag* t = TagAt(kArea);
  return t ? dynamic_cast<CsArea*>(t->GetM()) : nullptr;
}

CsCloned* CsTool::Clone() const {
  BTag* t = TagAt(kClone);
  return t ? dynamic_cast<CsCloned*>(t->GetM()) : nullptr;
}

void CsTool::LinkFieldToOption(int field, const char* option) {
  Opt* opt = g_opt.Obj();
  if (!opt) return;
  int serial = 0;
  const int i = Opt::StatTagFind980(option, serial);
  BTag* from = i >= 0 ? opt->TagAt(i) : nullptr;
  BTag* to = TagAt(field);
  if (from && from->IsTag() && to && to->IsTag()) static_cast<Tag*>(to)->ConnectOptRecur(*static_cast<Tag*>(from));
}

Hnd* CsTool::PivotHnd() const {
  for (int i = 0; i < hnds.count; ++i) {
    Hnd* h = Live(hnds.items[i]);
    if (h && h->IsPivot()) return h;
  }
  return nullptr;
}

void CsTool::Reset() {
  SetTagInt(kPhase, 0);
  toolCs.ResetObj();
  if (CsCloned* c = Clone()) c->Reset();
  originHnd.ResetObj();
  depthHnd.ResetObj();
  // The list merely observes the handles, so the slots of the origin and depth handles fall empty
  // only through the resets above; shrinking any earlier would leave dead entries behind.
  ShrinkContEmpty(hnds, hnds.items, hnds.count);
  BTool::Reset();
}

void CsTool::IniFix(Tag& option) {
  auto* fix = dynamic_cast<Tag*>(TagAt(kFix));
  if (!fix) return;
  fix->ConnectOptRecur(option);
  // The button switches the tool's own field, and the link made just before carries the change to
  // the option.
  butFix = AddBToolButton(2, 4, BUTSIZE_S, BUTTYPE_SWITCH, 0, "FIX", *fix);
}

void CsTool::IniDefBut() {
  if (auto* def = dynamic_cast<Tag*>(TagAt(kDef))) butDef = AddBToolButton(2, 5, BUTSIZE_S, BUTTYPE_SWITCH, 0, "DEF", *def);
}

void CsTool::SetStep(Tag& tag) { RelinkExTag(TagAt(kStep), tag); }
void CsTool::SetStepDist(Tag& tag) { RelinkExTag(TagAt(kStepDist), tag); }
void CsTool::SetStepOffset(Tag& tag) { RelinkExTag(TagAt(kStepOffset), tag); }

void CsTool::SetStepSnap(Tag& step, Tag& stepDist, Vec2<int> pos) {
  SetStep(step);
  SetStepDist(stepDist);
  const BTag* t = TagAt(kStep);
  // The tag is read back through the link, so no button appears if the field is not a link or is
  // bound to nothing.
  Tag* linked = t && t->IsExTag() ? static_cast<const ExTag*>(t)->Bound() : nullptr;
  if (!linked) return;
  // The button's place is passed with y before x: pos (3, 2) arrives as 2, 3.
  if (UcsBut* b = AddBToolButton(pos.y, pos.x, BUTSIZE_S, BUTTYPE_SWITCH, 0, "step", *linked).Obj()) b->shown = true;
}

void CsTool::SetDepthHndActive() {
  if (DepthHnd* d = depthHnd.Obj()) activeHnd = d;
}

const Cell* CsTool::ShapeMP() {
  // A valid preset of the library wins over the shape source. The index has to be wrapped before
  // it is tested, hence the order of the conditions.
  if (shapeLib && shapeLib->WrapCurrentIndex() && shapeLib->IsPresetValid(shapeLib->CurrentIndex())) return shapeLib->ShapeM();
  if (shapeSource) return shapeSource->ShapeC();
  return nullptr;
}

e_MouseResult CsTool::MouseHover(BEvent& ev) { return buttons.MouseHover(ev); }

e_MouseResult CsTool::MouseUp(BEvent& ev, Scene&) { return buttons.MouseUp(ev); }

e_MouseResult CsTool::MouseDown(BEvent& ev, Scene& scene) {
  if (const e_MouseResult r = buttons.MouseDown(ev); r == MOUSE_BUT_DOWN) return r;
  // Clearing the handle here leaves the choice to the click handlers below. If they choose none,
  // the following moves drag nothing.
  activeHnd = static_cast<const Hnd*>(nullptr);
  if (toolButtons.buttons.count > 0) {
    toolButtons.pressed.value = -1;
    if (IsPhased() && toolButtons.MouseDownButton(ev)) {
      // The press is used up by a tool button. Refresh does its work only on a dirty, phased tool,
      // so Dirty has to come first for the effect to show at once.
      Dirty();
      Refresh();
      return MOUSE_NOTHING;
    }
  }
  e_MouseResult r;
  // The phase alone decides between the two handlers. FirstMouseClick does not raise it itself, so
  // a derived tool has to, or the next press counts as a first one again.
  if (IsPhased()) {
    NextMouseClick(ev, scene);
    r = MOUSE_CS_NEXT;
  } else {
    FirstMouseClick(ev, scene);
    r = MOUSE_CS_FIRST;
  }
  if (Hnd* a = activeHnd.Obj()) ReplacePick(ev, *a);
  return r;
}

void CsTool::FirstMouseClick(BEvent& ev, Scene& scene) {
  DirtyRecur();
  Ucs* ucs = WorkUcs();
  if (!ucs) return;
  // The plane must be allocated before snapping, because the snap is made on it and the tool
  // origin is then converted into its coordinates.
  ucs->Alloc(ev, scene, BEvent::SnapOptC().IntOf(SnapOpt::kCorner));
  SnapEvent(ev, activeHnd, ucs);
  // With "Fix" off the tool's X returns to the plane's x; with it on, the direction of the
  // previous construction is kept and only the origin moves.
  if (Fix() == 0) {
    BRay<double> r = ToolRay();
    r.dir = Vec3<double>(1, 0, 0);
    SetToolRay(r);
  }
  ToolCSysOriginModif(ev.CalcSnapOut());
  CsCloned* clone = Clone();
  if (ev.IsShift() && clone && TagIntOf(clone->TagAt(CsCloned::kEnabled)) != 0) {
    if (auto* c2 = dynamic_cast<IntCell*>(clone->TagAt(CsCloned::kCloned)->GetM())) {
      c2->value = 1;
      clone->TagAt(CsCloned::kCloned)->Dirty();
    }
  }
}

void CsTool::NextMouseClick(BEvent& ev, Scene&) {
  // A handle has to be sought first: whether one was taken decides if the snap below is bound to
  // the work plane or free.
  ev.SnapActiveHnd(*this);
  // A press that takes no handle places new ones where it snaps: on the
  // work plane while that is in force, as the first press was.
  Ucs* plane = !activeHnd.Obj() && BEvent::SnapOptC().IsUcs() ? WorkUcs() : nullptr;
  SnapEvent(ev, activeHnd, plane && plane->valid ? plane : nullptr);
  CsCloned* clone = Clone();
  if (ev.IsShift() && clone && TagIntOf(clone->TagAt(CsCloned::kEnabled)) != 0) {
    if (auto* c2 = dynamic_cast<IntCell*>(clone->TagAt(CsCloned::kCloned)->GetM())) {
      c2->value = 1;
      clone->TagAt(CsCloned::kCloned)->Dirty();
    }
  }
}

e_MouseResult CsTool::MouseMove(BEvent& ev, Scene&) {
  const e_MouseResult result = buttons.IsEnabled() && buttons.pressed ? MOUSE_BUT_MOVE : MOUSE_NOTHING;
  Hnd* a = activeHnd.Obj();
  if (!a || result == MOUSE_BUT_MOVE) return result;
  // Such a handle changes a value instead of its position, so it is served before any snapping and
  // keeps its pick.
  if (a->value.IsValAdjust(ev.IsShift() ? 1 : 0)) {
    a->AdjustValue(ev);
    return result;
  }
  SnapEvent(ev, activeHnd, nullptr);
  if (Fix() == 0 && !a->IsPivot()) {
    a->MoveHnd(ev);
  } else {
    // The shift is worked out once, before the loop moves the active handle too. If that handle
    // goes from (1, 0, 0) to (3, 0, 0), one at (5, 1, 0) lands on (7, 1, 0). A shift that is not
    // finite is dropped, as it would spoil every position it was added to.
    const Vec3<double> d = ev.CalcSnapOut() - a->pos;
    if (d.IsFinite()) {
      for (int i = 0; i < hnds.count; ++i) {
        Hnd* h = Live(hnds.items[i]);
        if (!h || !h->CanBeMoveByPivot()) continue;
        h->pos = h->pos + d;
        if (h->IsPivot()) ToolCSysOriginModif(h->pos);
      }
    }
  }
  ReplacePick(ev, *a);
  return result;
}

void CsTool::Refresh() {
  if (IsDirty() && IsPhased()) {
    Ucs* ucs = WorkUcs();
    // The plane is settled first because the tool system, the button box and the new handles are
    // all derived from it.
    if (BTag* w = TagAt(kWorkUcs); w && w->IsDirty()) {
      if (ucs) ucs->RefreshCorn(*this);
      w->Refresh();
    }
    if (BTag* r = TagAt(kToolRayCs); r && r->IsDirty()) RefreshToolCsys();
    if (ucs && ucs->valid) {
      BBox2D<double> box;
      for (int i = 0; i < hnds.count; ++i) {
        const Hnd* h = Live(hnds.items[i]);
        if (!h || !h->IsCsHnd()) continue;
        Vec2<double> p;
        ucs->csys.CalcPntWorldToCs(p, h->pos);
        // The first point opens the box with no extent and the others widen it: (2, 1) and (0, 3)
        // give the box from (0, 1) to (2, 3). Without a suitable handle the box stays unset and
        // still replaces the old one.
        if (box.isSet) {
          box.AddPnt(p);
        } else {
          box.Set2Pnt(p, p);
        }
      }
      buttonBox = box;
    }
    if (!originHnd.Obj() && ucs) {
      originHnd = new OriginHnd(ucs->csys.origin, *this);
      *hnds.AddEmptyM(4) = originHnd.Obj();
    }
    // A depth type of -1, the default, marks a tool without depth, which gets neither the 2D and
    // 3D buttons nor a depth handle.
    if (TagInt(kDepthType) != -1) {
      auto* dt = dynamic_cast<Tag*>(TagAt(kDepthType));
      if (DepthButt() && dt) {
        if (!but2d.Obj()) but2d = AddBToolButton(2, 0, BUTSIZE_S, BUTTYPE_CHOICE, 0, "2D", *dt);
        if (!but3d.Obj()) but3d = AddBToolButton(2, 1, BUTSIZE_S, BUTTYPE_CHOICE, 1, "3D", *dt);
      }
      if (!depthHnd.Obj() && toolCs.Obj()) {
        depthHnd = new DepthHnd(toolCs->origin, *this);
        *hnds.AddEmptyM(4) = depthHnd.Obj();
      }
      if (DepthHnd* d = depthHnd.Obj()) {
        // The depth type is refreshed before it is read, as the next line enables the handle for 1
        // (3D) and disables it for 0 (2D).
        if (dt && dt->IsDirty()) dt->Refresh();
        d->SetEnabled(TagInt(kDepthType) == 1);
        d->RefreshPos();
      }
    }
    if (UcsBut* b = butDef.Obj()) b->shown = ShapeMP() != nullptr;
  }
  BTool::Refresh();
}

void CsTool::Draw(Viewport& vp, bool, bool) {
  // The caller's two flags are ignored: the base gets true and false whatever was passed.
  BTool::Draw(vp, true, false);
  const Ucs* ucs = WorkUcs();
  if (!ucs || !ucs->valid || !IsPhased()) return;
  // One colour for the automatic plane, another for the fixed one; no
  // plane when the work plane is off.
  const int mode = BEvent::SnapOptC().Mode();
  if (mode != 1 && mode != 2) return;
  Ucs* plane = WorkUcs();
  if (lw_scene.Obj()) plane->Draw(vp, lw_scene->event, mode == 1 ? 1 : 5);
}
