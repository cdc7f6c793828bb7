/*
 * Connects the host's mesh-edit callbacks to a DragTool. Mouse callbacks feed the tool, which
 * holds the picks and the active handle. A build turns these into DragCurs and DragPolys and
 * writes them in place of the picked elements, and a draw shows the same sets until they are
 * dropped. The sets sit in file-level holders, not in the instance record, and borrow geometry
 * from the record's pickSnap. They must therefore be dropped before that geometry is read again or
 * freed.
 */
#include "tools/modify/DragServer.h"

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "foundation/containers/Container.h"
#include "geometry/mesh/Points.h"
#include "host/ModuleGlobals.h"
#include "options/OptLeg.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/modify/DragElements.h"
#include "tools/modify/DragTool.h"
#include "tools/snap/CSnap.h"

// Backs the curve copies in drag_curs. It is declared first because statics are destroyed in
// reverse order, so this holder goes after the one that refers to it.
SObject<Points<double>> drag_points;
SObject<DragCurs> drag_curs;
SObject<DragPolys> drag_polys;
st_LWXPanel* panelDrag = nullptr;
const st_LWXPanelFuncs* xpanfDrag = nullptr;

namespace {

// The allocation of the picking engine's geometry: curves, polygons and
// surfaces with their topology, no UV maps.
constexpr ObjAllocFlag kPickAlloc = GObj::kAllocCurs | GObj::kAllocPolys | GObj::kAllocTopo;
constexpr int kRefineDual = 1;
// The counts must match the choice lists below without their closing nullptr, since SetDrag wraps
// values by them.
constexpr int kModeCount = 3;
constexpr int kRefineCount = 2;
constexpr int kCtrlCount = 5;

st_DragData* Rec(void* instance) { return static_cast<st_DragData*>(instance); }

Tag* ModifyField(const char* name) { return SketchSetField("Modify", name); }

// A missing field reads as 0, the first choice of its list.
int ModifyInt(const char* name) {
  const Tag* t = ModifyField(name);
  return t ? t->Int() : 0;
}

// The sets go first: their items borrow the picking engine's geometry and
// the curve copies' points.
void DropSets() {
  drag_curs.ResetObj();
  drag_polys.ResetObj();
  drag_points.ResetObj();
}

// The copies stand for polygons of the selection: they are selected in
// turn, so that the next gesture, which reads the selection again, can
// pick them. (A copy that was not written keeps its source index, which
// names no written polygon.)
void SelectCopies(LwElements& el, const DragPolys& polys, st_MeshEditOp* op) {
  if (!op || !op->polSelect) return;
  for (int i = 0; i < polys.DragPolCount(); ++i) {
    const DragPol* p = polys.DragPolAt(i);
    // Written copies are indexed after the input polygons. With 8 input ids and 10 output ids,
    // only elemI 8 and 9 pass; an elemI of 3 still names a source.
    if (!p || p->elemI < el.inPolIds.count || p->elemI >= el.outPolIds.count) continue;
    op->polSelect(op->state, el.outPolIds.items[p->elemI], 1);
  }
}

// The order matters: pickSnap is built on outElems, so the mirrors come first, and the tool is
// built on pickSnap, so it comes last.
bool SetupDrag(st_DragData& r) {
  if (!SketchMakeMirrors(r) || !options.Obj()) return false;
  r.pickSnap = std::make_unique<CSnap>(*r.outElems, options->Snap);
  if (!SketchMakeSnap(r)) return false;
  r.tool.reset(new DragTool(*r.pickSnap));
  return true;
}

const SketchCallbacks kDragCallbacks = {&DrawDrag, &PanelDrag, &BuildDrag, &EndDrag};

const st_LWXPanelControl kDragControls[] = {
    {kDragCtlRefine, "Edge Points", "iChoice"},
    {kDragCtlCtrl, "Constraint <ctrl>", "iChoice"},
    {0, nullptr, nullptr},
};
const st_LWXPanelDataDesc kDragData[] = {
    {kDragCtlRefine, "Edge Points", "integer"},
    {kDragCtlCtrl, "Constraint <ctrl>", "integer"},
    {0, nullptr, nullptr},
};
// A choice's position in its list is the integer stored in the field, so reordering entries
// changes the meaning of stored values.
const char* const kDragModeChoices[] = {"Point", "Edge", "Surface", nullptr};
const char* const kRefineChoices[] = {"Single", "Dual", nullptr};
const char* const kCtrlChoices[] = {"perp", "tan", "ortho X", "ortho Y", "ortho Z", nullptr};

// The remainder of truncating division made non-negative, as (v + n) % n
// for v >= -n, and for every other v too.
int ChoiceWrap(int v, int n) { return ((v % n) + n) % n; }

}  // namespace

st_DragData::st_DragData() = default;

// Resetting the tool in the body destroys it before any member, including the pickSnap it was
// built on, whatever order the members are declared in.
st_DragData::~st_DragData() { tool.reset(); }

// The cast holds because SetupDrag fills tool with a DragTool. There is no null check, so the tool
// must exist.
DragTool& st_DragData::Tool() const { return static_cast<DragTool&>(*tool); }

int Activate_Drag(int version, GlobalFunc* global, void* local, void*) {
  const int answer = SketchActivate<st_DragData, &SetupDrag>(version, global, local, kDragCallbacks);
  if (answer != ACTIVATE_OK) return answer;
  // These assignments come after SketchActivate so that they replace whatever it put in the same
  // slots; the other slots stay as it left them.
  st_LWToolFuncs& f = *static_cast<LWMeshEditTool*>(local)->tool;
  f.done = &DoneDrag;
  f.count = nullptr;
  f.adjust = &AdjustDrag;
  f.down = &DownDrag;
  f.up = &UpDrag;
  f.event = &EventDrag;
  return answer;
}

// The sets go before the record because their items borrow geometry from its pickSnap. Here as in
// the other callbacks, exceptions are caught so that none unwinds into the host.
void DoneDrag(void* instance) {
  try {
    DropSets();
    delete Rec(instance);
  } catch (...) {
  }
}

int AdjustDrag(void* instance, st_LWToolEvent* event, int index) {
  // The frame's adjust; this server answers 0, not the handle's index.
  SketchAdjust(instance, event, index);
  return 0;
}

int DownDrag(void* instance, st_LWToolEvent* event) {
  st_DragData* r = Rec(instance);
  if (!r || !r->tool || !lw_scene.Obj()) return 1;
  try {
    // The viewport is refreshed before the event receives its address. It lives in the record, so
    // the address stays valid after this callback returns.
    r->downVp.RefreshDown(event);
    lw_scene->event.Down(event, &r->downVp);
    r->tool->MouseDown(lw_scene->event, *lw_scene);
  } catch (...) {
  }
  r->testCode = TOOLTEST_UPDATE;
  return 1;
}

void UpDrag(void* instance, st_LWToolEvent*) {
  st_DragData* r = Rec(instance);
  if (!r) return;
  try {
    if (r->tool && lw_scene.Obj()) {
      r->tool->MouseUp(lw_scene->event, *lw_scene);
      r->tool->Reset();
    }
    // The sets only served the preview of this gesture; what the build wrote into the edit does
    // not depend on them.
    DropSets();
  } catch (...) {
  }
  // The clone code keeps the finished edit and starts a new one, where the update code used
  // elsewhere has the current edit redone.
  r->testCode = TOOLTEST_CLONE;
  r->dirtyFlag = 1;
}

void EventDrag(void* instance, int code) {
  st_DragData* r = Rec(instance);
  if (!r || !r->tool) return;
  // A drop resets the tool only while it is phased; otherwise the event leaves both the tool and
  // the record's flags alone.
  const bool reset = code == TOOLEVENT_RESET || code == TOOLEVENT_ACTIVATE ||
                     (code == TOOLEVENT_DROP && r->tool->IsPhased());
  if (!reset) return;
  try {
    r->tool->Reset();
  } catch (...) {
  }
  r->testCode = TOOLTEST_UPDATE;
  r->dirtyFlag = kSketchDirty;
}

void DrawDrag(void* instance, st_LWWireDrawAccess* access) {
  st_DragData* r = Rec(instance);
  if (!r) return;
  try {
    LwViewport vp;
    SketchDrawBegin(*r, vp, access);
    if (r->tool) {
      r->tool->Draw(vp, true, false);
      const bool shift = lw_scene.Obj() && lw_scene->event.IsShift();
      r->Tool().DrawHelpers(vp, shift);
    }
    if (drag_curs.Obj()) drag_curs->Draw(vp);
    if (drag_polys.Obj()) drag_polys->Draw(vp);
  } catch (...) {
  }
  // Outside the try block, so that a draw begun above is ended even when drawing throws.
  SketchDrawEnd(*r);
}

namespace {

// The mirrors read when the host mesh changed (or the edit taken over),
// then, while the tool owns its handle, the drag sets built from its picks
// and written in place of the picked elements.
void DragBuildBody(st_DragData& r, st_MeshEditOp* op) {
  if (!op || !r.outElems || !r.inElems || !r.snap || !r.pickSnap) return;
  if (SketchMeshChanged(r, op)) {
    // The sets borrow the geometry about to be read again.
    DropSets();
    r.inElems->AddLwMesh(0, 0, SketchSnapLayerMode(), op);
    r.snap->ResetGeom();
    r.snap->AllocObjectTopo(false);
    r.outElems->AddLwMesh(1, 0, OPLYR_PRIMARY, op);
    r.pickSnap->ResetGeom();
    r.pickSnap->Alloc(kPickAlloc);
  } else {
    SketchUseEdit(r, op);
  }
  DragTool& tool = r.Tool();
  const Hnd* h = tool.activeHnd.Obj();
  const Polys* polys = r.pickSnap->polys.Obj();
  // Without an active handle nothing is dragged, but the mirrors above have already been brought
  // up to date.
  if (!h || !lw_wrap.Obj() || !lw_scene.Obj() || !polys) return;
  r.outElems->BuildBegin(*lw_wrap);
  // The previous curve copies must be gone before drag_points is replaced, since they lie over the
  // old points.
  DropSets();
  drag_points = new Points<double>;
  const Vec3<double> target = h->pos;
  // A handle without a live value gives 0, which the drag sets refuse as a weight, so a weight
  // drag then leaves all weights unchanged.
  const double weight = h->value.IsValueLive() ? h->value.Value() : 0.0;
  const BEvent& ev = lw_scene->event;
  const e_PAxis axis = ev.PAxis();
  const bool dual = ModifyInt("DragRefine") == kRefineDual;
  // Shift is read at each build, so pressing or releasing it during a gesture switches between
  // moving and re-weighting.
  const bool weightMode = ev.IsShift();
  const Container<GeomPick<double>> curPicks(tool.curPicks);
  const Container<GeomPick<double>> polPicks(tool.polPicks);
  const Container<GeomPick<double>> surfPicks(tool.surfPicks);
  drag_curs = new DragCurs(*drag_points, r.pickSnap->curs, curPicks, target, weight, axis, dual, weightMode);
  drag_polys = new DragPolys(*r.outElems, *polys, polPicks, surfPicks, target, weight, axis, dual, weightMode);
  // Both sets are complete before either is written, so neither is built from a half-replaced
  // mesh. Selection comes last because a copy has its output index only once it is written.
  drag_curs->WriteRemove(*r.outElems);
  drag_polys->WriteRemove(*r.outElems);
  SelectCopies(*r.outElems, *drag_polys, op);
}

}  // namespace

const char* BuildDrag(void* instance, st_MeshEditOp* op) {
  return SketchBuildCb<st_DragData, &DragBuildBody>(instance, op);
}

void EndDrag(void* instance, int) {
  st_DragData* r = Rec(instance);
  if (!r) return;
  try {
    // Teardown runs from borrower to owner: the sets, then the snapping geometry they point into,
    // then the element mirrors.
    DropSets();
    if (r->pickSnap) r->pickSnap->FreeSnapObj();
    if (r->snap) r->snap->FreeSnapObj();
    if (r->inElems) r->inElems->Reset(true);
    if (r->outElems) r->outElems->Reset(true);
    if (r->tool) r->tool->Reset();
    SketchEndCommon(*r);
  } catch (...) {
    r->testCode = TOOLTEST_UPDATE;
  }
}

st_LWXPanel* PanelDrag(void* instance) {
  // Static, because desc hands out the array's address and the panel may read it after this call.
  static const LWXPanelHint hints[] = {
      SketchHintN(XPH_STRING_LIST), SketchHintN(kDragCtlMode),   SketchHintP(kDragModeChoices), SketchHintN(0),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kDragCtlRefine), SketchHintP(kRefineChoices),   SketchHintN(0),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kDragCtlCtrl),   SketchHintP(kCtrlChoices),     SketchHintN(0),
      SketchHintN(XPH_DIVIDER),     SketchHintN(kDragCtlRefine), SketchHintN(0),
      SketchHintN(XPH_CHOICE_OPTION), SketchHintN(kDragCtlCtrl), SketchHintN(1),
      SketchHintN(0),
  };
  st_DragData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    const SketchPanelDesc desc = {kDragControls, kDragData, &GetDrag, &SetDrag, hints, 0};
    panelDrag = SketchMakePanel(xpanfDrag, *r, desc);
    return panelDrag;
  } catch (...) {
    return nullptr;
  }
}

void* GetDrag(void* instance, unsigned long cid) {
  if (!Rec(instance)) return nullptr;
  const char* name = nullptr;
  switch (cid) {
    case kDragCtlMode: name = "DragMode"; break;
    case kDragCtlRefine:
      // Edge Points has a value only in mode 0, "Point". The stored field is untouched in other
      // modes, and the build still reads it there.
      if (ModifyInt("DragMode") != 0) return nullptr;
      name = "DragRefine";
      break;
    case kDragCtlCtrl: name = "DragCtrl"; break;
    case kDragCtlShowDim: name = "DragShowDim"; break;
    default: return nullptr;
  }
  Tag* t = ModifyField(name);
  return t ? t->IntM() : nullptr;
}

int SetDrag(void* instance, unsigned long cid, void* value) {
  st_DragData* r = Rec(instance);
  if (!r || !value) return XPSET_NOTHING;
  const int v = *static_cast<const int*>(value);
  try {
    bool stored = false;
    switch (cid) {
      // Wrapping keeps the stored value a valid list index: with three modes, 3 becomes 0 and -1
      // becomes 2.
      case kDragCtlMode: stored = SketchStoreInt(ModifyField("DragMode"), ChoiceWrap(v, kModeCount)); break;
      case kDragCtlRefine: stored = SketchStoreInt(ModifyField("DragRefine"), ChoiceWrap(v, kRefineCount)); break;
      case kDragCtlCtrl: stored = SketchStoreInt(ModifyField("DragCtrl"), ChoiceWrap(v, kCtrlCount)); break;
      // Stored as given, since this value indexes no choice list.
      case kDragCtlShowDim: stored = SketchStoreInt(ModifyField("DragShowDim"), v); break;
      default: return XPSET_NOTHING;
    }
    if (!stored) return XPSET_NOTHING;
    return SketchSetDone(*r);
  } catch (...) {
    return XPSET_NOTHING;
  }
}
