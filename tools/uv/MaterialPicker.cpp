/*
 * Runs a two-mode Modeler tool that reads the surface name of a picked polygon and puts that name
 * on other polygons. Activation creates a mesh mirror, a snap engine over it and a picking tool,
 * and hooks the callbacks into the host's record. Mouse callbacks change the tool's zones and set
 * `update`, which the test callback hands to the host. The build callback then refreshes the
 * mirror if needed and reads or writes surface names through the host's edit operation. `names`
 * carries the picked name from Pick mode into Apply mode, while `dirty` asks for a redraw.
 */
#include "tools/uv/MaterialPicker.h"

#include <new>

#include "bridge/LwElements.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/Surf.h"
#include "geometry/surfaces/GeomPick.h"
#include "host/ModuleGlobals.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "sdk/Globals.h"
#include "tools/framework/LwEvent.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwViewport.h"
#include "tools/framework/SurfZone.h"
#include "tools/framework/Zone.h"
#include "tools/sketch/SketchServer.h"
#include "tools/snap/CSnap.h"

namespace {

// The panel of the latest activation, kept for its refresh.
const st_LWXPanelFuncs* matXpanf = nullptr;
// Overwritten when a panel is created; SetMaterial refreshes this one.
st_LWXPanel* matPanel = nullptr;

// The popup's one item, the picked name.
int kFirstItem = 0;

// The order gives the values of `mode`: 0 picks, 1 applies.
const char* const kModeChoices[] = {"Pick", "Apply", nullptr};

st_MaterialData* Of(void* instance) { return static_cast<st_MaterialData*>(instance); }

// The stricter form of Of: null unless the three parts and the global stores exist, so a callback
// needs just one check before using them.
st_MaterialData* Live(void* instance) {
  st_MaterialData* d = Of(instance);
  return d && d->elements && d->snap && d->tool && lw_scene.Obj() && options.Obj() && g_opt.Obj() ? d : nullptr;
}

// The host polygon of flat surface `item` of the snapping object; null for
// an index that names no surface, or a surface of no host polygon.
st_GCorePolygon* HostPolygonOf(const st_MaterialData& d, int item) {
  const Polys* set = d.snap->polys.Obj();
  if (!set || item < 0 || item >= set->surfs.count || !set->surfs.items[item]) return nullptr;
  // Two steps lead to the host: the surface's elemI indexes the mirror's list of host polygons.
  // Surface 2 with elemI 5 gives inPolIds.items[5].
  const int elem = set->surfs.items[item]->elemI;
  const DynamicArray<st_GCorePolygon*>& ids = d.elements->inPolIds;
  return elem >= 0 && elem < ids.count ? ids.items[elem] : nullptr;
}

void PicksOf(const Zone& z, Container<GeomPick<double>>& out) { z.ExportPicks(out); }

// Clears the old name first, so a selection that is not exactly one zone with one pick leaves no
// name to apply.
void PickName(st_MaterialData& d, st_MeshEditOp* op) {
  d.names.Reset();
  if (d.tool->zones.count != 1 || !d.tool->zones.items[0]) return;
  Container<GeomPick<double>> picks;
  PicksOf(*d.tool->zones.items[0], picks);
  if (picks.count != 1 || !picks.items[0]) return;
  st_GCorePolygon* pol = HostPolygonOf(d, picks.items[0]->ItemI());
  const st_EDPolygonInfo* info = pol && op->polyInfo ? op->polyInfo(op->state, pol) : nullptr;
  if (!info || !info->surface) return;
  d.names.items = MoveItemToCont(d.names.items, d.names.count, d.names.capacity,
                                 new DynamicString<char>(info->surface), 1);
}

// Uses the name left by PickName in an earlier build; without one nothing is changed. Picks of all
// zones are gathered before the first polygon is edited.
void ApplyName(st_MaterialData& d, st_MeshEditOp* op) {
  if (d.names.count != 1 || !d.names.items[0] || !op->polSurf) return;
  const char* name = d.names.items[0]->Text();
  Container<GeomPick<double>> picks;
  for (int z = 0; z < d.tool->zones.count; ++z)
    if (d.tool->zones.items[z]) PicksOf(*d.tool->zones.items[z], picks);
  for (int i = 0; i < picks.count; ++i) {
    const GeomPick<double>* p = picks.items[i];
    // Another kind of pick may number something other than surfaces, and HostPolygonOf reads the
    // index as a surface index.
    if (!p || !p->IsESurfPick()) continue;
    if (st_GCorePolygon* pol = HostPolygonOf(d, p->ItemI())) op->polSurf(op->state, pol, name);
  }
}

}  // namespace

int Activate_q_Material(int version, GlobalFunc* global, void* local, void*) {
  if (version != TOOL_INTERFACE_VERSION) return ACTIVATE_BAD_VERSION;
  globalm = global;
  auto* rec = static_cast<LWMeshEditTool*>(local);
  if (!rec || !rec->tool || !options.Obj() || !g_opt.Obj() || !lw_scene.Obj()) return ACTIVATE_OK;
  LoadOptions(options, g_opt);
  auto* d = new (std::nothrow) st_MaterialData;
  if (!d) return ACTIVATE_OK;
  d->elements = new (std::nothrow) LwElements;
  // An allocation that fails leaves the later pointers null, so the single test of d->tool below
  // covers all three.
  d->snap = d->elements ? new (std::nothrow) CSnap(*d->elements, options->Snap) : nullptr;
  d->tool = d->snap ? new (std::nothrow) PickSurfTool(*d->snap) : nullptr;
  if (!d->tool) {
    DoneMaterial(d);
    return ACTIVATE_OK;
  }
  lw_scene->snap = d->snap;
  lw_scene->event.snap = d->snap;
  // Mode 0 goes with the tool's pick mode 1, the same pairing MaterialModeSwitch keeps.
  d->mode = 0;
  d->tool->SetPickMode(1);
  d->tool->FocusOptTags();
  d->update = TOOLTEST_UPDATE;

  // The record is filled in only now, when nothing can fail any more, so the host never receives a
  // half-built instance.
  rec->instance = d;
  st_LWToolFuncs* f = rec->tool;
  f->done = &DoneMaterial;
  f->draw = &DrawMaterial;
  f->dirty = &DirtyMaterial;
  f->count = &CountMaterial;
  f->handle = &HandleMaterial;
  f->adjust = &AdjustMaterial;
  f->down = &DownMaterial;
  f->up = &UpMaterial;
  f->event = &EventMaterial;
  f->panel = &PanelMaterial;
  rec->build = &BuildMaterial;
  rec->test = &TestMaterial;
  rec->end = &EndMaterial;
  return ACTIVATE_OK;
}

// Also cleans up after a failed activation, where some parts are null and their delete does
// nothing.
void DoneMaterial(void* instance) {
  st_MaterialData* d = Of(instance);
  if (!d) return;
  // The tool and the engine first: the engine reads the mirror.
  delete d->tool;
  delete d->snap;
  delete d->elements;
  delete d;
}

void DrawMaterial(void* instance, st_LWWireDrawAccess* access) {
  static LwViewport viewport;
  st_MaterialData* d = Live(instance);
  if (!d || !access) return;
  viewport.RefreshDraw(access, d->snap);
  if (d->names.count == 1 && d->names.items[0] && d->tool->zones.count > 0) {
    // The label sits at the middle of the zones' box: corners (0,0,0) and (2,4,0) put it at
    // (1,2,0).
    const BBox<double>& box = d->tool->ZonesBoxDefer();
    if (box.isSet) {
      DynamicString<char> text;
      text.Printf(128, "%s: ", d->mode == 1 ? "Apply" : "Picked");
      text.PrintfAdd(128, "%s", d->names.items[0]->Text());
      viewport.DRAW_TEXT((box.min + box.max) * 0.5, text.Text(), 1);
    }
  }
  d->tool->Draw(viewport, true, false);
  // The redraw request is met; DirtyMaterial answers 0 until a callback sets the field again.
  d->dirty = 0;
}

int DirtyMaterial(void* instance) {
  const st_MaterialData* d = Of(instance);
  // Any nonzero value gives both flags, so the 1 and the 3 set elsewhere act alike here.
  return d && d->dirty ? TOOLDIRTY_WIREFRAME | TOOLDIRTY_HELPTEXT : 0;
}

int CountMaterial(void* instance, st_LWToolEvent*) {
  st_MaterialData* d = Live(instance);
  return d ? d->tool->HndCount() : 0;
}

int HandleMaterial(void* instance, st_LWToolEvent*, int index, double position[3]) {
  st_MaterialData* d = Live(instance);
  if (!d || !position) return 0;
  Vec3<double> at(position[0], position[1], position[2]);
  // Works from the scene's stored event, not the one passed in. `at` starts as the host's position
  // and is written back whatever the answer.
  const int answer = d->tool->Handle(lw_scene->event, at, index);
  position[0] = at.x, position[1] = at.y, position[2] = at.z;
  return answer;
}

int AdjustMaterial(void* instance, st_LWToolEvent* event, int index) {
  st_MaterialData* d = Live(instance);
  if (!d || !event || (event->flags & TOOLEV_ALT_BUTTON)) return index;
  lw_scene->event.Adjust(event);
  d->tool->MouseMove(lw_scene->event, *lw_scene);
  d->tool->Refresh();
  d->update = TOOLTEST_UPDATE;
  d->dirty = 3;
  return index;
}

int DownMaterial(void* instance, st_LWToolEvent* event) {
  // Made on the first mouse-down, kept for the library's life: the scene's
  // event links to it.
  static LwViewport downViewport;
  st_MaterialData* d = Live(instance);
  if (!d || !event) return 1;
  // The viewport must take this event's data before the scene's event is linked to it.
  downViewport.RefreshDown(event);
  lw_scene->event.Down(event, &downViewport);
  if (event->flags & TOOLEV_ALT_BUTTON) {
    // An Alt click does not reach the tool, so it starts no new pick.
    d->update = TOOLTEST_CLONE;
  } else {
    d->tool->MouseDown(lw_scene->event, *lw_scene);
    d->update = TOOLTEST_UPDATE;
  }
  return 1;
}

void UpMaterial(void* instance, st_LWToolEvent* event) {
  st_MaterialData* d = Live(instance);
  if (!d || !event) return;
  d->tool->MouseUp(lw_scene->event, *lw_scene);
  d->update = TOOLTEST_UPDATE;
  d->dirty = 3;
}

void EventMaterial(void* instance, int code) {
  st_MaterialData* d = Live(instance);
  // The three accepted codes are treated alike: the tool is reset, but `names` is not touched
  // here.
  if (!d || code < 0 || code > 2) return;
  d->tool->Reset();
  d->update = TOOLTEST_UPDATE;
  d->dirty = 3;
}

st_LWXPanel* PanelMaterial(void* instance) {
  st_MaterialData* d = Live(instance);
  if (!d || !globalm) return nullptr;
  const auto* xp = static_cast<const st_LWXPanelFuncs*>(globalm(GLOBAL_XPANEL, GLOBAL_USE_TRANSIENT));
  if (!xp || !xp->create) return nullptr;
  static const st_LWXPanelControl controls[] = {{kMaterialMode, "Mode", "iChoice"},
                                                {kMaterialName, "Material", "iPopChoice"},
                                                {0, nullptr, nullptr}};
  static const st_LWXPanelDataDesc data[] = {{kMaterialMode, "Mode", "integer"},
                                             {kMaterialName, "Material", "integer"},
                                             {0, nullptr, nullptr}};
  st_LWXPanel* panel = xp->create(LWXP_VIEW, controls);
  if (!panel) return nullptr;
  matXpanf = xp;
  matPanel = panel;
  // This pointer comes back as `data` in the two popup functions that supply the item count and
  // the text.
  if (xp->setData) xp->setData(panel, kMaterialName, d);
  if (xp->describe) xp->describe(panel, data, &GetMaterial, &SetMaterial);
  if (xp->hint) {
    const LWXPanelHint hints[] = {SketchHintN(XPH_STRING_LIST), SketchHintN(kMaterialMode), SketchHintP(kModeChoices),
                                  SketchHintN(0), SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kMaterialName),
                                  SketchHintFn(&get_matpick_surfcount), SketchHintFn(&get_matpick_surfname),
                                  nullptr};
    xp->hint(panel, 0, hints);
  }
  return panel;
}

const char* BuildMaterial(void* instance, st_MeshEditOp* op) {
  st_MaterialData* d = Live(instance);
  if (!d || !op) return nullptr;
  // The mesh is copied and turned into surfaces only when the mirror reports a change.
  if (d->elements->CheckDirty(op)) {
    d->elements->AddLwMesh(0, 0, OPLYR_PRIMARY, op);
    // Only the flat surfaces stay for picking: each stands for its polygon.
    d->snap->ResetGeom();
    d->snap->Alloc(GObj::kAllocPolys);
    if (Polys* set = d->snap->polys.Obj()) {
      // The surfaces must be made before the polygons they come from are dropped. Their elemI
      // still leads to the host polygon afterwards.
      set->PolysToFSurf(nullptr);
      set->pols.Reset();
      set->polTopo.pntPol.Reset();
      set->uvMaps.Reset();
    }
  } else {
    // The mirrored mesh is still good, but the mirror must hold the operation of this build.
    d->elements->op = op;
  }
  if (d->mode == 0) {
    PickName(*d, op);
  } else {
    ApplyName(*d, op);
  }
  // Stops TestMaterial from asking for another build until some input sets `update` again.
  d->update = TOOLTEST_NOTHING;
  return nullptr;
}

int TestMaterial(void* instance) {
  const st_MaterialData* d = Of(instance);
  return d ? d->update : TOOLTEST_NOTHING;
}

void EndMaterial(void* instance, int) {
  st_MaterialData* d = Live(instance);
  if (!d) return;
  // The engine's geometry goes before the mirror it reads. `names` stays, so a picked name
  // outlives the end of an operation.
  d->snap->ResetGeom();
  d->elements->Reset(true);
  d->tool->Reset();
  SaveOptions(options, g_opt);
  d->update = TOOLTEST_UPDATE;
}

void* GetMaterial(void* instance, unsigned long id) {
  st_MaterialData* d = Of(instance);
  if (!d) return nullptr;
  if (id == kMaterialMode) return &d->mode;
  // The popup holds at most one name, so its value is index 0, or null when nothing is picked.
  if (id == kMaterialName) return d->names.count > 0 ? &kFirstItem : nullptr;
  return nullptr;
}

int SetMaterial(void* instance, unsigned long id, void* value) {
  st_MaterialData* d = Live(instance);
  if (!d || !value || id != kMaterialMode) return XPSET_NOTHING;
  // The value is only compared, not stored: with two modes, a different one means the other. Mode
  // 0 and value 1 switch to 1; equal values change nothing.
  if (*static_cast<const int*>(value) != d->mode) MaterialModeSwitch(*d);
  SaveOptions(options, g_opt);
  d->tool->Refresh();
  if (matXpanf && matXpanf->viewRefresh && matPanel) matXpanf->viewRefresh(matPanel);
  d->update = TOOLTEST_UPDATE;
  d->dirty = 1;
  return XPSET_REDRAW;
}

int get_matpick_surfcount(void* data) {
  const st_MaterialData* d = Of(data);
  return d ? d->names.count : 0;
}

const char* get_matpick_surfname(void* data, int i) {
  const st_MaterialData* d = Of(data);
  if (!d || i < 0 || i >= d->names.count) return nullptr;
  // An empty slot still counts as an item, so it shows as blank text instead of null, which is
  // kept for a bad index.
  return d->names.items[i] ? d->names.items[i]->Text() : "";
}

void MaterialModeSwitch(st_MaterialData& d) {
  // Steps 0 to 1 and 1 back to 0.
  d.mode = (d.mode + 1) % 2;
  if (d.tool) {
    d.tool->SetPickMode(d.mode == 0 ? 1 : 0);
    // Resets the picking so that the polygon just picked is not carried over as a target. `names`
    // is kept, since Apply needs it.
    d.tool->Reset();
  }
}
