#include "tools/snap/UcsFaceTool.h"

#include <cmath>
#include <new>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "foundation/math/CSys.h"
#include "host/LwSysIO.h"
#include "host/ModuleGlobals.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "options/sets/SnapOpt.h"
#include "sdk/Globals.h"
#include "tools/framework/LwEvent.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwViewport.h"
#include "tools/sketch/PointCsTool.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/SnapPanel.h"
#include "tools/snap/Ucs.h"

LwViewport ucsface_draw_viewport;

namespace {

constexpr int kModeOff = 0;
constexpr int kModeAuto = 1;
constexpr int kModeFix = 2;

st_UCSfaceData* Of(void* instance) { return static_cast<st_UCSfaceData*>(instance); }

// The instance with its three objects, or null; the scene must exist too.
st_UCSfaceData* Live(void* instance) {
  st_UCSfaceData* d = Of(instance);
  return d && d->elements && d->snap && d->tool && lw_scene.Obj() ? d : nullptr;
}

void SetMode(int mode) {
  if (SnapOpt* s = SnapOpt::CurrentM()) s->SetMode(mode);
}

const st_LWXPanelFuncs* XPanelService() {
  return globalm ? static_cast<const st_LWXPanelFuncs*>(globalm(GLOBAL_XPANEL, GLOBAL_USE_TRANSIENT))
                 : nullptr;
}

// The instance a panel button belongs to: the user data of "Set Origin".
st_UCSfaceData* FromPanel(st_LWXPanel* panel) {
  const st_LWXPanelFuncs* xp = XPanelService();
  if (!panel || !xp || !xp->getData) return nullptr;
  return Live(xp->getData(panel, kUcsFaceSetOriginId));
}

bool Finite(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

void AfterPanelChange(st_UCSfaceData& d) {
  SaveSnapOptions();
  d.testCode = TOOLTEST_UPDATE;
  d.redraw = 1;
}

}  // namespace

int Activate_q_UCSface(int version, GlobalFunc* global, void* local, void*) {
  if (version != TOOL_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  globalm = global;
  auto* rec = static_cast<LWMeshEditTool*>(local);
  // Before start-up (or after shutdown) there are no options and no scene
  // to work on: the tool stays without callbacks.
  if (!rec || !rec->tool || !options.Obj() || !g_opt.Obj() || !lw_scene.Obj()) return ACTIVATE_OK;
  LoadOptions(options, g_opt);
  auto* d = new (std::nothrow) st_UCSfaceData{};
  if (!d) return ACTIVATE_OK;
  d->elements = new (std::nothrow) LwElements;
  d->snap = d->elements ? new (std::nothrow) CSnap(*d->elements, options->Snap) : nullptr;
  d->tool = new (std::nothrow) PointCsTool;
  if (!d->elements || !d->snap || !d->tool) {
    DoneUCSface(d);
    return ACTIVATE_OK;
  }
  // The work plane of the first click is picked by the scene's active
  // engine, and the clicks snap with the one the event carries.
  lw_scene->snap = d->snap;
  lw_scene->event.snap = d->snap;
  d->tool->FocusOptTags();
  d->testCode = TOOLTEST_UPDATE;

  rec->instance = d;
  st_LWToolFuncs* f = rec->tool;
  f->done = &DoneUCSface;
  f->draw = &DrawUCSface;
  f->help = &HelpUCSface;
  f->dirty = &DirtyUCSface;
  f->count = &CountUCSface;
  f->handle = &HandleUCSface;
  f->adjust = &AdjustUCSface;
  f->down = &DownUCSface;
  f->event = &EventUCSface;
  f->panel = &PanelUCSface;
  rec->build = &BuildUCSface;
  rec->test = &TestUCSface;
  rec->end = &EndUCSface;
  return ACTIVATE_OK;
}

void DoneUCSface(void* instance) {
  st_UCSfaceData* d = Of(instance);
  if (!d) return;
  // The tool and the engine first: the engine reads the mirror.
  delete d->tool;
  delete d->snap;
  delete d->elements;
  delete d;
}

void DrawUCSface(void* instance, st_LWWireDrawAccess* access) {
  st_UCSfaceData* d = Live(instance);
  if (!d || !access) return;
  ucsface_draw_viewport.RefreshDraw(access, d->snap);
  d->tool->Draw(ucsface_draw_viewport, true, false);
  CSys<double> cs;
  if (d->tool->IsPhased() && d->tool->CalcToolCSys(cs)) ucsface_draw_viewport.DRAW_CSYS(cs, 1, 50);
  d->redraw = 0;
}

const char* HelpUCSface(void*, st_LWToolEvent*) {
  return SnapOpt::Current().Mode() == kModeOff ? "UCS disabled!" : nullptr;
}

int DirtyUCSface(void* instance) {
  const st_UCSfaceData* d = Of(instance);
  return d && d->redraw != 0 ? TOOLDIRTY_WIREFRAME | TOOLDIRTY_HELPTEXT : 0;
}

int CountUCSface(void* instance, st_LWToolEvent*) {
  st_UCSfaceData* d = Live(instance);
  return d ? d->tool->HndCount() : 0;
}

int HandleUCSface(void* instance, st_LWToolEvent*, int index, double position[3]) {
  st_UCSfaceData* d = Live(instance);
  if (!d || !position) return 0;
  Vec3<double> at(position[0], position[1], position[2]);
  const int answer = d->tool->Handle(lw_scene->event, at, index);
  position[0] = at.x, position[1] = at.y, position[2] = at.z;
  return answer;
}

int AdjustUCSface(void* instance, st_LWToolEvent* event, int index) {
  st_UCSfaceData* d = Live(instance);
  if (!d || !event) return index;
  lw_scene->event.Adjust(event);
  d->tool->MouseMove(lw_scene->event, *lw_scene);
  d->tool->Refresh();
  SaveSnapOptions();
  d->testCode = TOOLTEST_UPDATE;
  d->redraw = 3;
  return index;
}

int DownUCSface(void* instance, st_LWToolEvent* event) {
  // Made on the first mouse-down, kept for the library's life: the scene's
  // event links to it.
  static LwViewport downViewport;
  st_UCSfaceData* d = Live(instance);
  if (!d || !event) return 1;
  // A click at no position gives no plane; taken, it would leave a plane
  // of NaN that every later tool draws nothing on.
  for (const double c : event->cursor)
    if (!std::isfinite(c)) {
      sys.ObjDefer()->MessageError(kUcsFaceNoPlaneMsg, nullptr);
      return 1;
    }
  SetMode(kModeAuto);
  downViewport.RefreshDown(event);
  lw_scene->event.Down(event, &downViewport);
  d->tool->MouseDown(lw_scene->event, *lw_scene);
  d->tool->MouseMove(lw_scene->event, *lw_scene);
  d->tool->Refresh();
  d->testCode = (event->flags & TOOLEV_ALT_BUTTON) ? TOOLTEST_CLONE : TOOLTEST_UPDATE;
  return 1;
}

void EventUCSface(void* instance, int code) {
  st_UCSfaceData* d = Live(instance);
  if (!d || code < 0 || code > 2) return;
  d->tool->Reset();
  d->testCode = TOOLTEST_UPDATE;
  d->redraw = 3;
}

const char* BuildUCSface(void* instance, st_MeshEditOp* op) {
  st_UCSfaceData* d = Live(instance);
  if (!d) return nullptr;
  // Asked through this build's own edit: the one of the last read has
  // ended, and the host need not answer it any more.
  if (d->elements->CheckDirty(op)) {
    const SNAP_OPTIONS& s = options->Snap;
    d->elements->AddLwMesh(0, 0, s.SnapOnLeg && s.SnapBgLayersLeg ? OPLYR_ALL : OPLYR_PRIMARY, op);
    // The polygon step adds to what the engine holds: the old geometry
    // goes first, or every re-read would pile up another copy.
    d->snap->FreeSnapObj();
    d->snap->AllocObjectTopo(false);
  } else {
    d->elements->op = op;
  }
  d->tool->Refresh();
  d->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

int TestUCSface(void* instance) {
  const st_UCSfaceData* d = Of(instance);
  return d ? d->testCode : TOOLTEST_NOTHING;
}

void EndUCSface(void* instance, int) {
  st_UCSfaceData* d = Live(instance);
  if (!d) return;
  // The tool framework answers the identity without a tool system; the
  // stored plane of this Y-up world falls back to its ground frame.
  CSys<double> cs;
  if (!d->tool->CalcToolCSys(cs)) cs = Ucs::GroundFrame();
  // A plane of NaN fixes nothing: the stored plane and the mode stay.
  if (!cs.origin.IsFinite() || !cs.I.IsFinite() || !cs.J.IsFinite() || !cs.K.IsFinite()) {
    sys.ObjDefer()->MessageError(kUcsFaceNoPlaneMsg, nullptr);
    d->snap->FreeSnapObj();
    d->elements->Reset(true);
    d->tool->Reset();
    d->testCode = TOOLTEST_UPDATE;
    return;
  }
  SetMode(kModeFix);
  lw_scene->PrevUcsDefer()->csys = cs;
  d->snap->FreeSnapObj();
  d->elements->Reset(true);
  d->tool->Reset();
  showSNAPpanel(true);
  showSNAPpanel(true);
  d->testCode = TOOLTEST_UPDATE;
}

st_LWXPanel* PanelUCSface(void* instance) {
  st_UCSfaceData* d = Live(instance);
  const st_LWXPanelFuncs* xp = XPanelService();
  if (!d || !xp || !xp->create) return nullptr;
  static const st_LWXPanelControl controls[] = {
      {kUcsFaceOriginId, "Origin Position", "distance3"},
      {kUcsFaceSetOriginId, "Set Origin", "vButton"},
      {kUcsFaceAngleId, "Angle", "angle"},
      {kUcsFaceRotateId, "Rotate", "vButton"},
      {0, nullptr, nullptr},
  };
  static const st_LWXPanelDataDesc data[] = {
      {kUcsFaceOriginId, "Origin Position", "distance3"},
      {kUcsFaceSetOriginId, "Set Origin", "vButton"},
      {kUcsFaceAngleId, "Angle", "angle"},
      {kUcsFaceRotateId, "Rotate", "vButton"},
      {0, nullptr, nullptr},
  };
  st_LWXPanel* panel = xp->create(LWXP_VIEW, controls);
  if (!panel) return nullptr;
  if (xp->setData) xp->setData(panel, kUcsFaceSetOriginId, d);
  if (xp->describe) xp->describe(panel, data, &GetUCSface, &SetUCSface);
  if (xp->hint) {
    const LWXPanelHint hints[] = {
        reinterpret_cast<LWXPanelHint>(XPH_BUTTON_CLICK),
        reinterpret_cast<LWXPanelHint>(kUcsFaceSetOriginId),
        reinterpret_cast<LWXPanelHint>(&BtnUCSOriginFunc),
        reinterpret_cast<LWXPanelHint>(XPH_BUTTON_CLICK),
        reinterpret_cast<LWXPanelHint>(kUcsFaceRotateId),
        reinterpret_cast<LWXPanelHint>(&BtnUCSRotateFunc),
        reinterpret_cast<LWXPanelHint>(XPH_DIVIDER),
        reinterpret_cast<LWXPanelHint>(kUcsFaceSetOriginId),
        nullptr,
        nullptr,
    };
    xp->hint(panel, 0, hints);
  }
  return panel;
}

void* GetUCSface(void* instance, unsigned long id) {
  // The panel reads a value before the next change; one buffer serves.
  static double origin[3];
  if (!Of(instance) || !options.Obj()) return nullptr;
  if (id == kUcsFaceAngleId) return &options->UcsFaceAngle;
  if (id != kUcsFaceOriginId || !lw_scene.Obj() || !lw_scene->prevUcs.Obj()) return nullptr;
  const Vec3<double>& o = lw_scene->prevUcs->csys.origin;
  origin[0] = o.x, origin[1] = o.y, origin[2] = o.z;
  return origin;
}

int SetUCSface(void* instance, unsigned long id, void* value) {
  st_UCSfaceData* d = Live(instance);
  if (!d || !value || !options.Obj()) return XPSET_NOTHING;
  const auto* v = static_cast<const double*>(value);
  if (id == kUcsFaceAngleId) {
    // A turn by NaN or infinity would leave the plane without axes.
    if (!Finite(v, 1)) return XPSET_NOTHING;
    options->UcsFaceAngle = v[0];
  } else if (id == kUcsFaceOriginId) {
    if (!Finite(v, 3)) return XPSET_NOTHING;
    d->tool->ToolCSysOriginModif(Vec3<double>(v[0], v[1], v[2]));
  } else {
    return XPSET_NOTHING;
  }
  AfterPanelChange(*d);
  return XPSET_REDRAW;
}

void BtnUCSOriginFunc(st_LWXPanel* panel, int) {
  static double point[3];
  st_UCSfaceData* d = FromPanel(panel);
  CSys<double> s;
  if (!d || !d->tool->IsPhased() || !d->tool->CalcToolCSys(s)) return;
  d->tool->Refresh();
  point[0] = point[1] = point[2] = 0.0;
  d->tool->ToolCSysOriginModif(Vec3<double>(point[0], point[1], point[2]));
  lw_scene->PrevUcsDefer()->csys = s;
  if (const st_LWXPanelFuncs* xp = XPanelService(); xp && xp->formSet)
    xp->formSet(panel, kUcsFaceOriginId, point);
  AfterPanelChange(*d);
}

void BtnUCSRotateFunc(st_LWXPanel* panel, int) {
  st_UCSfaceData* d = FromPanel(panel);
  if (!d || !d->tool->IsPhased() || !options.Obj()) return;
  Ucs* work = d->tool->WorkUcs();
  if (!work) return;
  work->csys.RotateCSys(options->UcsFaceAngle);
  if (BTag* ray = d->tool->TagAt(CsTool::kToolRayCs)) ray->Dirty();
  lw_scene->PrevUcsDefer()->csys.Copy(work->csys);
  AfterPanelChange(*d);
}
