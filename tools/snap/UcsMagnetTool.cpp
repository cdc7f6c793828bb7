#include "tools/snap/UcsMagnetTool.h"

#include <cmath>
#include <new>

#include "bridge/LwElements.h"
#include "foundation/math/CSys.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "host/ModuleGlobals.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "options/sets/SnapOpt.h"
#include "sdk/Globals.h"
#include "tools/framework/LwEvent.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwViewport.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/SnapPanel.h"
#include "tools/snap/Ucs.h"

LwViewport ucsmagnet_draw_viewport;
VectorArray<Vec3<double>, double> ucsmagnet_movedPntPos;

namespace {

constexpr int kModeAuto = 1;
// pi - 0.001: beyond it the hint runs against the normal.
constexpr double kAlmostPi = 3.1405926535897932;
constexpr double kNormalTol = 0.001;

st_UCSMagnetData* Of(void* instance) { return static_cast<st_UCSMagnetData*>(instance); }

// The instance with its two objects, or null; the scene and the options
// must exist too.
st_UCSMagnetData* Live(void* instance) {
  st_UCSMagnetData* d = Of(instance);
  return d && d->elements && d->snap && lw_scene.Obj() && options.Obj() ? d : nullptr;
}

// The plane of the face the engine picked last: origin at its first point,
// K its normal from the first, second and last points. False, cs not
// written, for a face without a normal or a frame AllocK cannot build.
bool PickedFacePlane(const CSnap& snap, CSys<double>& cs) {
  const SnapPnt* best = snap.snapRes.BestPnt();
  const Polys* set = snap.polys.Obj();
  if (!best || !best->pick.Obj() || !set) return false;
  const int item = best->pick->ItemI();
  const Pol* pol = item >= 0 && item < set->pols.count ? set->pols.items[item] : nullptr;
  if (!pol || pol->corners.count < 3) return false;
  const int n = PointCount(set->pnts);
  for (int k = 0; k < pol->corners.count; ++k)
    if (pol->corners.items[k] < 0 || pol->corners.items[k] >= n) return false;
  Vec3<double> normal;
  if (!CalcSurfNormFnc(set->pnts, pol->corners, normal, kNormalTol)) return false;
  Vec3<double> up(1, 0, 0);
  // A zero normal's angle is -1, below the limit as well.
  const double a = up.Angle(normal);
  if (a < kNormalTol || a > kAlmostPi) up = Vec3<double>(0, 1, 0);
  CSys<double> c;
  if (!c.AllocK(PointPosition(set->pnts, pol->corners.items[0]), normal, up)) return false;
  cs = c;
  return true;
}

}  // namespace

int Activate_q_UCSMagnetTool(int version, GlobalFunc* global, void* local, void*) {
  if (version != TOOL_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  globalm = global;
  auto* rec = static_cast<LWMeshEditTool*>(local);
  // Before start-up (or after shutdown) there are no options and no scene
  // to work on: the tool stays without callbacks.
  if (!rec || !rec->tool || !options.Obj() || !g_opt.Obj() || !lw_scene.Obj()) return ACTIVATE_OK;
  LoadOptions(options, g_opt);
  auto* d = new (std::nothrow) st_UCSMagnetData{};
  if (!d) return ACTIVATE_OK;
  d->elements = new (std::nothrow) LwElements;
  d->snap = d->elements ? new (std::nothrow) CSnap(*d->elements, options->Snap) : nullptr;
  if (!d->elements || !d->snap) {
    DoneUCSMagnet(d);
    return ACTIVATE_OK;
  }
  d->testCode = TOOLTEST_UPDATE;

  rec->instance = d;
  st_LWToolFuncs* f = rec->tool;
  f->done = &DoneUCSMagnet;
  f->help = &HelpUCSMagnet;
  f->draw = &DrawUCSMagnet;
  f->dirty = &DirtyUCSMagnet;
  f->event = &EventUCSMagnet;
  f->panel = &PanelUCSMagnet;
  f->down = &DownUCSMagnet;
  f->move = &MoveUCSMagnet;
  rec->build = &BuildUCSMagnet;
  rec->test = &TestUCSMagnet;
  rec->end = &EndUCSMagnet;
  return ACTIVATE_OK;
}

void DoneUCSMagnet(void* instance) {
  st_UCSMagnetData* d = Of(instance);
  if (!d) return;
  delete d->snap;  // reads the mirror: goes first
  delete d->elements;
  delete d;
}

const char* HelpUCSMagnet(void*, st_LWToolEvent*) { return nullptr; }

void DrawUCSMagnet(void* instance, st_LWWireDrawAccess* access) {
  st_UCSMagnetData* d = Live(instance);
  if (!d || !d->active || !access) return;
  LwViewport& vp = ucsmagnet_draw_viewport;
  vp.RefreshDraw(access, d->snap);
  if (const Ucs* stored = lw_scene->prevUcs.Obj()) {
    const CSys<double>& c = stored->csys;
    const double t = options->UcsMagnetThreshold;
    const double len = c.K.Len();
    const Vec3<double> n = len > 0 ? c.K * (1.0 / len) : Vec3<double>();
    const Vec3<double> up = c.origin + n * t, down = c.origin - n * t;
    vp.DRAW_AXIS(up + c.I, up, 0);
    vp.DRAW_AXIS(up + c.J, up, 0);
    vp.DRAW_AXIS(down + c.I, down, 0);
    vp.DRAW_AXIS(down + c.J, down, 0);
  }
  for (int i = 0; i < ucsmagnet_movedPntPos.count; ++i) {
    const Vec3<double>& p = ucsmagnet_movedPntPos.items[i];
    const float at[3] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
    if (access->moveTo) access->moveTo(access->data, at, 0);
    if (access->circle) access->circle(access->data, 0.0, 101);
  }
  d->redraw = 0;
}

int DirtyUCSMagnet(void* instance) {
  const st_UCSMagnetData* d = Of(instance);
  return d && d->redraw != 0 ? TOOLDIRTY_WIREFRAME | TOOLDIRTY_HELPTEXT : 0;
}

void EventUCSMagnet(void* instance, int code) {
  st_UCSMagnetData* d = Of(instance);
  if (!d || code < 0 || code > 2) return;
  d->active = 0;
  d->testCode = TOOLTEST_UPDATE;
  d->redraw = 3;
}

st_LWXPanel* PanelUCSMagnet(void* instance) {
  if (!Live(instance) || !globalm) return nullptr;
  const auto* xp = static_cast<const st_LWXPanelFuncs*>(globalm(GLOBAL_XPANEL, GLOBAL_USE_TRANSIENT));
  if (!xp || !xp->create) return nullptr;
  static const st_LWXPanelControl controls[] = {{kUcsMagnetThresholdId, "Threshold", "distance"},
                                                {0, nullptr, nullptr}};
  static const st_LWXPanelDataDesc data[] = {{kUcsMagnetThresholdId, "Threshold", "distance"},
                                             {0, nullptr, nullptr}};
  st_LWXPanel* panel = xp->create(LWXP_VIEW, controls);
  if (!panel) return nullptr;
  if (xp->describe) xp->describe(panel, data, &GetUCSMagnet, &SetUCSMagnet);
  if (xp->hint) {
    const LWXPanelHint hints[] = {nullptr};
    xp->hint(panel, 0, hints);
  }
  return panel;
}

int DownUCSMagnet(void* instance, st_LWToolEvent* event) {
  // Made on the first mouse-down, kept for the library's life: the scene's
  // event links to it.
  static LwViewport downViewport;
  st_UCSMagnetData* d = Live(instance);
  if (!d || !event) return 1;
  downViewport.RefreshDown(event);
  lw_scene->event.Down(event, &downViewport);
  d->active = 1;
  d->startThreshold = options->UcsMagnetThreshold;
  CSys<double> plane;
  if (SnapOpt::Current().Mode() == kModeAuto && d->snap->PickPolygon(lw_scene->event) &&
      PickedFacePlane(*d->snap, plane)) {
    lw_scene->PrevUcsDefer()->csys = plane;
    SaveSnapOptions();
  }
  if (event->flags & TOOLEV_ALT_BUTTON) {
    d->testCode = TOOLTEST_CLONE;
  } else {
    d->testCode = TOOLTEST_UPDATE;
    d->redraw = 3;
  }
  return 1;
}

void MoveUCSMagnet(void* instance, st_LWToolEvent* event) {
  st_UCSMagnetData* d = Live(instance);
  if (!d || !event || !d->active) return;
  options->UcsMagnetThreshold = d->startThreshold + event->dx;
  d->testCode = TOOLTEST_UPDATE;
  d->redraw = 3;
}

int TestUCSMagnet(void* instance) {
  const st_UCSMagnetData* d = Of(instance);
  return d ? d->testCode : TOOLTEST_NOTHING;
}

const char* BuildUCSMagnet(void* instance, st_MeshEditOp* op) {
  st_UCSMagnetData* d = Live(instance);
  if (!d) return nullptr;
  // Asked through this build's own edit, and the points are moved through
  // it: the edit of the last read has ended and takes no more changes.
  if (d->elements->CheckDirty(op)) {
    d->elements->AddLwMesh(1, static_cast<int>(POLY_FACE), OPLYR_PRIMARY, op);
    // The polygon step adds to what the engine holds: the old geometry
    // goes first, or every re-read would pile up another copy.
    d->snap->FreeSnapObj();
    d->snap->AllocObjectTopo(false);
  } else {
    d->elements->op = op;
  }
  if (!d->active) return nullptr;
  double& threshold = options->UcsMagnetThreshold;
  // Negative pulls nothing anyway; NaN or infinity would move every point
  // (or none, unreliably): both are stored as 0.
  if (!(threshold >= 0) || !std::isfinite(threshold)) threshold = 0.0;
  if (const Ucs* stored = lw_scene->prevUcs.Obj())
    d->snap->Magnet(ucsmagnet_movedPntPos, threshold, stored->csys);
  d->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

void EndUCSMagnet(void* instance, int) {
  st_UCSMagnetData* d = Live(instance);
  if (!d) return;
  SaveSnapOptions();
  d->active = 0;
  d->snap->ResetGeom();
  d->elements->Reset(true);
  d->testCode = TOOLTEST_UPDATE;
}

void* GetUCSMagnet(void* instance, unsigned long id) {
  if (!Of(instance) || !options.Obj() || id != kUcsMagnetThresholdId) return nullptr;
  return &options->UcsMagnetThreshold;
}

int SetUCSMagnet(void* instance, unsigned long id, void* value) {
  st_UCSMagnetData* d = Of(instance);
  if (!d || !value || !options.Obj() || id != kUcsMagnetThresholdId) return XPSET_NOTHING;
  options->UcsMagnetThreshold = *static_cast<const double*>(value);
  SaveSnapOptions();
  d->testCode = TOOLTEST_UPDATE;
  d->redraw = 1;
  return XPSET_REDRAW;
}
