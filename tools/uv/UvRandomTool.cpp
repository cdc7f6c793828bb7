/*
 * Runs a random UV scatter as a host mesh-edit tool: activation allocates the instance and hands
 * the host a table of callbacks, and the rest happens when the host calls them. The instance's
 * update flag drives the work: the test callback reports it, a build clears it, and a host event,
 * a panel edit or the end of an edit raises it again. The ranges are not kept in the instance but
 * in the shared options, which the panel writes and each build reads afresh. A separate dirty flag
 * covers redraws only.
 */
#include "tools/uv/UvRandomTool.h"

#include <cmath>
#include <new>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/cuts/CutEdgLeg.h"
#include "geometry/mesh/UVMaps.h"
#include "host/ModuleGlobals.h"
#include "host/SurfaceQueries.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "sdk/Globals.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwViewport.h"
#include "tools/framework/LwWrap.h"
#include "tools/modify/UtilFrame.h"
#include "tools/uv/RandUVUtil.h"

namespace {

// Volumes with their UV maps.
constexpr ObjAllocFlag kVolumesUv = GObj::kAllocVolumes | GObj::kAllocUv;

st_UvRandData* Of(void* instance) { return static_cast<st_UvRandData*>(instance); }

// Gives the instance only when both of its objects and both option globals exist. Building, ending
// and opening the panel need all four; callbacks that only touch flags use Of.
st_UvRandData* Live(void* instance) {
  st_UvRandData* d = Of(instance);
  return d && d->elements && d->object && options.Obj() && g_opt.Obj() ? d : nullptr;
}

// The range field of a control, or null.
DblCell* RangeCell(unsigned long id) {
  static const char* const kNames[] = {"PosU", "PosV", "Rotate", "Scale"};
  // The check must come before the subtraction below, which turns the id into an index: 0x8002
  // gives 2, "Rotate", while 0x8004 would run past the table. The names therefore follow the order
  // of the enum.
  if (id < kUvRandPosU || id > kUvRandScale) return nullptr;
  Tag* t = UtilOptMemberTag("RandUV", kNames[id - kUvRandPosU]);
  return t ? dynamic_cast<DblCell*>(t->GetM()) : nullptr;
}

// A field that cannot be found counts as a range of 0.
RandUvRanges Ranges() {
  RandUvRanges r;
  const DblCell* c[] = {RangeCell(kUvRandPosU), RangeCell(kUvRandPosV), RangeCell(kUvRandRotate), RangeCell(kUvRandScale)};
  r.posU = c[0] ? c[0]->value : 0.0;
  r.posV = c[1] ? c[1]->value : 0.0;
  r.rotate = c[2] ? c[2]->value : 0.0;
  r.scale = c[3] ? c[3]->value : 0.0;
  return r;
}

const char* HelpRand(void*, st_LWToolEvent*) { return nullptr; }
int CountRand(void*, st_LWToolEvent*) { return 0; }
int HandleRand(void*, st_LWToolEvent*, int, double*) { return 0; }
int DownRand(void*, st_LWToolEvent*) { return 0; }
int AdjustRand(void*, st_LWToolEvent*, int index) { return index; }

}  // namespace

int Activate_UvRandom(int version, GlobalFunc* global, void* local, void*) {
  // Tested before globalm or the record is touched, so a refused version leaves both as they were.
  if (version != TOOL_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  globalm = global;
  auto* rec = static_cast<LWMeshEditTool*>(local);
  if (!rec || !rec->tool || !options.Obj() || !g_opt.Obj()) return ACTIVATE_OK;
  LoadOptions(options, g_opt);
  // The braces zero the pointers, so DoneRand can free a half-built instance: deleting null does
  // nothing.
  auto* d = new (std::nothrow) st_UvRandData{};
  if (!d) return ACTIVATE_OK;
  d->elements = new (std::nothrow) LwElements;
  d->object = d->elements ? new (std::nothrow) GObj(*d->elements) : nullptr;
  // One test covers both allocations, since object stays null when elements failed. The record has
  // not received the instance yet, so the host never holds the freed pointer.
  if (!d->object) {
    DoneRand(d);
    return ACTIVATE_OK;
  }
  // Makes the first test ask for a build without any panel change.
  d->update = TOOLTEST_UPDATE;
  rec->instance = d;
  st_LWToolFuncs* f = rec->tool;
  f->done = &DoneRand;
  f->help = &HelpRand;
  f->count = &CountRand;
  f->handle = &HandleRand;
  f->down = &DownRand;
  f->adjust = &AdjustRand;
  f->draw = &DrawRand;
  f->dirty = &DirtyRand;
  f->event = &EventRand;
  f->panel = &PanelUvRand;
  rec->build = &BuildRand;
  rec->test = &TestRand;
  rec->end = &EndRand;
  return ACTIVATE_OK;
}

void DoneRand(void* instance) {
  st_UvRandData* d = Of(instance);
  if (!d) return;
  delete d->object;  // reads the mirror: goes first
  delete d->elements;
  delete d;
}

void DrawRand(void* instance, st_LWWireDrawAccess* access) {
  // Shared by all instances and kept between draws.
  static LwViewport viewport;
  st_UvRandData* d = Of(instance);
  if (!d) return;
  if (access) viewport.RefreshDraw(access, nullptr);
  d->dirty = 0;
}

int DirtyRand(void* instance) {
  const st_UvRandData* d = Of(instance);
  // Any non-zero value gives both flags, so the 3 from an event and the 1 from the panel act
  // alike.
  return d && d->dirty ? TOOLDIRTY_WIREFRAME | TOOLDIRTY_HELPTEXT : 0;
}

void EventRand(void* instance, int code) {
  st_UvRandData* d = Of(instance);
  if (!d || code < 0 || code > 3) return;
  d->update = TOOLTEST_UPDATE;
  d->dirty = 3;
}

st_LWXPanel* PanelUvRand(void* instance) {
  if (!Live(instance) || !globalm) return nullptr;
  const auto* xp = static_cast<const st_LWXPanelFuncs*>(globalm(GLOBAL_XPANEL, GLOBAL_USE_TRANSIENT));
  if (!xp || !xp->create) return nullptr;
  // Both tables are static, so their addresses stay valid after the return. The ids in them are
  // the ones GetSpray and SetSpray look up.
  static const st_LWXPanelControl controls[] = {{kUvRandPosU, "Pos U", "percent"},
                                                {kUvRandPosV, "Pos V", "percent"},
                                                {kUvRandRotate, "Rotate", "angle"},
                                                {kUvRandScale, "Scale", "percent"},
                                                {0, nullptr, nullptr}};
  static const st_LWXPanelDataDesc data[] = {{kUvRandPosU, "Pos U", "percent"},
                                             {kUvRandPosV, "Pos V", "percent"},
                                             {kUvRandRotate, "Rotate", "angle"},
                                             {kUvRandScale, "Scale", "percent"},
                                             {0, nullptr, nullptr}};
  st_LWXPanel* panel = xp->create(LWXP_VIEW, controls);
  if (!panel) return nullptr;
  if (xp->describe) xp->describe(panel, data, &GetSpray, &SetSpray);
  if (xp->hint) {
    const LWXPanelHint hints[] = {nullptr};
    xp->hint(panel, 0, hints);
  }
  return panel;
}

const char* BuildRand(void* instance, st_MeshEditOp* op) {
  st_UvRandData* d = Live(instance);
  if (!d || !op) return nullptr;
  LwElements& e = *d->elements;
  // The mesh is read again only when the mirror reports a change; otherwise just the edit
  // operation is replaced, as each build is handed its own.
  if (e.CheckDirty(op)) {
    const SNAP_OPTIONS& snap = options->Snap;
    // Background layers are included only when both snap settings are on.
    const int layers = snap.SnapOnLeg && snap.SnapBgLayersLeg ? OPLYR_ALL : OPLYR_PRIMARY;
    e.AddLwMesh(1, static_cast<int>(POLY_FACE), layers, op);
  } else {
    e.op = op;
  }
  if (lw_wrap.Obj()) e.BuildBegin(*lw_wrap);
  d->object->ResetGeom();
  d->object->Alloc(kVolumesUv);
  const CVolumes& vols = d->object->volumes;
  const char* active = get_active_UVmap_name();
  if (vols.objects.count > 0 && active) {
    const RandUvRanges ranges = Ranges();
    for (int v = 0; v < vols.objects.count; ++v) {
      CutEdgLeg* vol = vols.objects.items[v];
      // A null volume also yields -1, so vol is non-null after the next line.
      const int m = vol ? vol->uvMaps.FindMap(active) : -1;
      if (m < 0 || !vol->uvMaps.items[m]) continue;
      DynamicArray<int> all;
      // Lists every polygon of the volume: a box with six faces gives 0 to 5.
      for (int i = 0; i < vol->pols.count; ++i) all.Add(i, vol->pols.count);
      RandUvScatter(*vol->uvMaps.items[m], all, ranges);
      e.WriteUv(vol->pols, vol->uvMaps, nullptr);
    }
  }
  d->update = TOOLTEST_NOTHING;
  return nullptr;
}

int TestRand(void* instance) {
  const st_UvRandData* d = Of(instance);
  return d ? d->update : TOOLTEST_NOTHING;
}

void EndRand(void* instance, int) {
  st_UvRandData* d = Live(instance);
  if (!d) return;
  // The object goes first because it is built over the mirror.
  d->object->Reset();
  d->elements->Reset(true);
  SaveOptions(options, g_opt);
  d->update = TOOLTEST_UPDATE;
}

void* GetSpray(void* instance, unsigned long id) {
  DblCell* c = Of(instance) ? RangeCell(id) : nullptr;
  // Points straight into the option cell, so a reader sees the current range.
  return c ? &c->value : nullptr;
}

int SetSpray(void* instance, unsigned long id, void* value) {
  st_UvRandData* d = Of(instance);
  DblCell* c = d ? RangeCell(id) : nullptr;
  if (!c || !value) return XPSET_NOTHING;
  const double v = *static_cast<const double*>(value);
  // Checked before the store, so a NaN sent after 0.25 leaves 0.25 in place and nothing is saved.
  if (!std::isfinite(v)) return XPSET_NOTHING;
  c->value = v;
  SaveOptions(options, g_opt);
  d->update = TOOLTEST_UPDATE;
  d->dirty = 1;
  return XPSET_REDRAW;
}
