/*
 * Holds what the older tools have in common: panel values, host callbacks and the building of
 * panels. Getters put a value in the record's getInt or getDouble and return its address, or null
 * when the control has nothing to show. Setters check, clamp or fold the incoming value and return
 * false when they refuse it. The mouse callbacks bring the scene's shared event up to date or
 * reuse it, pass it to the record's tool and then set the flags the host is answered from. Those
 * flags are set after the exception handler, so they hold even when the tool throws.
 */
#include "tools/legacy/LegacyFrame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "options/Opt.h"
#include "options/OptionsFiles.h"
#include "sdk/Globals.h"
#include "tools/framework/BTool.h"
#include "host/SurfaceQueries.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "cells/values/ScalarCells.h"
#include "tools/framework/BTool.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwScene.h"
#include "tools/snap/CSnap.h"

// The null ends each list. An entry's position is the stored value, "nurbs" being 1 and "sub" 2,
// so a new order would change what saved options mean.
const char* const kLegacyGeomTypeChoices[] = {"polygons", "nurbs", nullptr};
const char* const kLegacyPolBooleanChoices[] = {"off", "add", "sub", "int", nullptr};
const char* const kLegacyViewportChoices[] = {"Right", "Top", "Front", "Left", "Bottom", "Back", nullptr};

namespace {

int IntField(Tag* t) { return t ? t->Int() : 0; }

const int* IntValue(const void* value) { return static_cast<const int*>(value); }

SketchData* Rec(void* instance) { return static_cast<SketchData*>(instance); }

bool CloneFlag(const st_LWToolEvent* event) { return event && (event->flags & kSketchCloneFlag); }

const Viewport* EventViewport() { return lw_scene.Obj() ? lw_scene->event.Vpt() : nullptr; }

}  // namespace

// The remainder takes the sign of value, so a negative one is moved up by n: with n = 6, -1 gives
// 5 and 7 gives 1. The first test keeps n = 0 from dividing by zero.
int LegacyFold(int value, int n) {
  if (n <= 0) return 0;
  const int m = value % n;
  return m < 0 ? m + n : m;
}

// A missing field reads as 0, which is "polygons" here and "off" for the boolean mode.
int LegacyGeomType() { return IntField(SketchOptField("PolygonsNurbs")); }
int LegacyBoolMode() { return IntField(SketchSetField("BoolOpt", "BoolMode")); }
int LegacyReduce() { return IntField(SketchSetField("BoolOpt", "Reduce")); }

st_UV_OPTIONS* LegacyUv() { return options.Obj() ? &options->UvLeg : nullptr; }

// ---------------------------------------------------------------- Surface

void* LegacyGetSurface(SketchData& r) {
  // A current surface without an index shows as entry 0.
  const int* at = get_surfindex(get_active_surface_name());
  r.getInt = at ? *at : 0;
  return &r.getInt;
}

bool LegacySetSurface(const void* value) {
  const int* v = IntValue(value);
  // Both ends are checked before the index is used: with three surfaces 0 to 2 pass, and 3 is
  // refused.
  if (!v || *v < 0 || *v >= get_surfcount(nullptr)) return false;
  const char* name = get_surfname(nullptr, *v);
  // The host keeps its current surface name in a buffer of fixed size: a
  // longer name is refused there, and the current surface stays (a cut name
  // would name a surface the scene does not have).
  return name && set_active_surface_name(name);
}

// ---------------------------------------------------------- Geometry Type

void* LegacyGetGeomType(SketchData& r) {
  r.getInt = LegacyGeomType();
  return &r.getInt;
}

bool LegacySetGeomType(const void* value) {
  const int* v = IntValue(value);
  // Folded, not refused: 2 is stored as 0 and -1 as 1, so the result is one of the two types.
  return v && SketchStoreInt(SketchOptField("PolygonsNurbs"), LegacyFold(*v, 2));
}

// ---------------------------------------------------------- Sides per Seg

void* LegacyGetSides(SketchData& r, Tag* sides) {
  // Sides matter to polygon output alone, so under "nurbs" the control has no value. The stored
  // number is kept.
  if (!sides || LegacyGeomType() != 0) return nullptr;
  r.getInt = sides->Int();
  return &r.getInt;
}

bool LegacySetSides(Tag* sides, void* value, int floor) {
  auto* v = static_cast<int*>(value);
  if (!v) return false;
  // The raised value is also written back to the caller's variable, so panel and option agree:
  // with a floor of 3, a typed 1 becomes 3 in both.
  if (*v < floor) *v = floor;
  return SketchStoreInt(sides, *v);
}

// ------------------------------------------------ Polygon Boolean, Reduce

void* LegacyGetPolBoolean(SketchData& r) {
  if (LegacyGeomType() != 0) return nullptr;
  r.getInt = LegacyBoolMode();
  return &r.getInt;
}

bool LegacySetPolBoolean(const void* value) {
  const int* v = IntValue(value);
  // A mode outside 0 to 3 is refused, where the geometry type would be folded: 4 leaves the stored
  // mode alone and does not become "off".
  if (!v || *v < 0 || *v > 3) return false;
  return SketchStoreInt(SketchSetField("BoolOpt", "BoolMode"), *v);
}

void* LegacyGetReduce(SketchData& r) {
  // With the boolean off there is no result to reduce, so the control has no value.
  if (LegacyBoolMode() == 0) return nullptr;
  r.getInt = LegacyReduce();
  return &r.getInt;
}

bool LegacySetReduce(const void* value) {
  const int* v = IntValue(value);
  return v && SketchStoreInt(SketchSetField("BoolOpt", "Reduce"), *v);
}

// ------------------------------------------------------------ UV controls

void* LegacyGetUv(SketchData& r, unsigned long cid) {
  // The geometry test sits here and not in LegacyGetUvOf, which a caller can use with UV options
  // of its own whatever the geometry type.
  return LegacyGeomType() == 0 ? LegacyGetUvOf(r, cid, LegacyUv()) : nullptr;
}

void* LegacyGetUvOf(SketchData& r, unsigned long cid, const st_UV_OPTIONS* uv) {
  if (!uv) return nullptr;
  // Each control hangs on the ones above it: real world needs Active, and the sizes need both.
  // Active 1 with RealWorld 0 shows two values and no sizes.
  switch (cid) {
    case kLegacyCtlUvActive:
      r.getInt = uv->Active;
      return &r.getInt;
    case kLegacyCtlUvRealWorld:
      if (!uv->Active) return nullptr;
      r.getInt = uv->RealWorld;
      return &r.getInt;
    case kLegacyCtlUvSizeU:
    case kLegacyCtlUvSizeV:
      if (!uv->Active || !uv->RealWorld) return nullptr;
      r.getDouble = cid == kLegacyCtlUvSizeU ? uv->SizeU : uv->SizeV;
      return &r.getDouble;
    default:
      return nullptr;
  }
}

bool LegacySetUv(unsigned long cid, void* value) { return LegacySetUvOf(cid, value, LegacyUv()); }

bool LegacySetUvOf(unsigned long cid, void* value, st_UV_OPTIONS* uv) {
  if (!uv || !value) return false;
  switch (cid) {
    case kLegacyCtlUvActive:
      uv->Active = *IntValue(value);
      return true;
    case kLegacyCtlUvRealWorld:
      // While UVs are off the value is dropped but the answer is still true, so the stored setting
      // survives.
      if (uv->Active) uv->RealWorld = *IntValue(value);
      return true;
    case kLegacyCtlUvSizeU:
    case kLegacyCtlUvSizeV: {
      auto* v = static_cast<double*>(value);
      // Infinity and NaN are refused before the clamp, as a NaN is not below 0 and would pass it.
      if (!std::isfinite(*v)) return false;
      if (*v < 0) *v = 0;
      // The conditional yields the field itself, not a copy, so the assignment lands in SizeU or
      // SizeV.
      if (uv->Active && uv->RealWorld) (cid == kLegacyCtlUvSizeU ? uv->SizeU : uv->SizeV) = *v;
      return true;
    }
    default:
      return false;
  }
}

// ------------------------------------------------------------------ frame

int LegacyDown(void* instance, st_LWToolEvent* event) {
  SketchData* r = Rec(instance);
  if (!r) return 1;
  try {
    // downVp is refreshed first because the scene's event is then given its address.
    r->downVp.RefreshDown(event);
    if (lw_scene.Obj()) {
      lw_scene->event.Down(event, &r->downVp);
      // A press with the clone flag updates the scene's event but does not reach the tool.
      if (!CloneFlag(event) && r->tool) r->tool->MouseDown(lw_scene->event, *lw_scene);
    }
  } catch (...) {
  }
  r->testCode = CloneFlag(event) ? TOOLTEST_CLONE : TOOLTEST_UPDATE;
  return 1;
}

int LegacyAdjust(void* instance, st_LWToolEvent* event, int index) {
  SketchData* r = Rec(instance);
  if (!r) return index;
  try {
    // A clone drag is dropped whole: unlike a press, it leaves the scene's event as it was.
    if (!CloneFlag(event) && lw_scene.Obj()) {
      lw_scene->event.Adjust(event);
      if (r->tool) {
        r->tool->MouseMove(lw_scene->event, *lw_scene);
        // Follows MouseMove, so the tool refreshes from the position just dragged to.
        r->tool->Refresh();
      }
    }
  } catch (...) {
  }
  r->testCode = TOOLTEST_UPDATE;
  r->dirtyFlag = 1;
  return index;
}

void LegacyUp(void* instance, st_LWToolEvent*) {
  SketchData* r = Rec(instance);
  if (!r) return;
  try {
    // The host's event is not read: the tool gets the scene's event as the last press or drag left
    // it.
    if (r->tool && lw_scene.Obj()) r->tool->MouseUp(lw_scene->event, *lw_scene);
  } catch (...) {
  }
  r->testCode = TOOLTEST_UPDATE;
  r->dirtyFlag = 1;
}

void LegacyDraw(void* instance, st_LWWireDrawAccess* access) {
  SketchData* r = Rec(instance);
  if (!r) return;
  try {
    LwViewport vp;
    SketchDrawBegin(*r, vp, access);
    if (r->tool) r->tool->Draw(vp, true, false);
  } catch (...) {
  }
  SketchDrawEnd(*r);
}

void LegacyEnd(SketchData& r) {
  // The snapping engine drops its geometry before the mirror it works over is emptied.
  if (r.snap) r.snap->ResetGeom();
  if (r.inElems) r.inElems->Reset(true);
  if (r.tool) r.tool->Reset();
  SketchEndCommon(r);
}

bool LegacyReadLayer(SketchData& r, st_MeshEditOp* op, int selMode, int polType, int layerMode) {
  if (!op || !r.inElems) return false;
  // False means nothing new was read: no op, no mirror or an unchanged mesh. In the last case the
  // mirror keeps its elements and only the edit op is passed on.
  if (!r.inElems->CheckDirty(op)) {
    SketchUseEdit(r, op);
    return false;
  }
  r.inElems->AddLwMesh(selMode, polType, layerMode, op);
  return true;
}

void LegacyGroundDown(SketchData& r, st_LWToolEvent& event, std::int32_t& active, std::int32_t& groundAxis) {
  try {
    r.downVp.RefreshDown(&event);
    if (lw_scene.Obj()) lw_scene->event.Down(&event, &r.downVp);
    // Only the press that starts the tool picks the ground axis. Later presses keep it, so turning
    // to another view midway does not tilt the work.
    if (!active) {
      active = 1;
      const int axis = lw_scene.Obj() ? static_cast<int>(lw_scene->event.PAxis()) : PAXIS_FREE;
      // Values 0 to 5 are kept as they are; anything else becomes PAXIS_PY.
      groundAxis = axis >= 0 && axis < 6 ? axis : PAXIS_PY;
    }
  } catch (...) {
  }
  r.testCode = (event.flags & TOOLEV_ALT_BUTTON) ? TOOLTEST_CLONE : TOOLTEST_UPDATE;
}

int LegacyGroundCallbacks(int answer, void* local, int (*down)(void*, st_LWToolEvent*),
                          void (*move)(void*, st_LWToolEvent*), void (*event)(void*, int)) {
  // The table is changed only after a successful activation. Call this last, with the activation's
  // answer, which is passed through.
  if (answer != ACTIVATE_OK || !local) return answer;
  st_LWToolFuncs& f = *static_cast<LWMeshEditTool*>(local)->tool;
  f.down = down;
  f.move = move;
  f.event = event;
  // The three handle callbacks are cleared together, so the host has no handles to count, place or
  // drag and the mouse goes to down and move.
  f.count = nullptr;
  f.handle = nullptr;
  f.adjust = nullptr;
  return answer;
}

bool LegacyGroundResets(int code, bool active) {
  // A drop resets only a tool in use, while reset and activate do so in either state.
  return code == TOOLEVENT_RESET || code == TOOLEVENT_ACTIVATE || (code == TOOLEVENT_DROP && active);
}

bool LegacyReadSelection(SketchData& r, GObj& source, st_MeshEditOp* op) {
  if (op && r.inElems && SketchMeshChanged(r, op)) {
    r.inElems->AddLwMesh(1, 0, SketchSnapLayerMode(), op);
    // The old geometry goes before the topology is allocated, and both follow AddLwMesh, so source
    // is rebuilt from the new elements.
    source.ResetGeom();
    source.AllocObjectTopo(true);
  } else {
    SketchUseEdit(r, op);
  }
  const Polys* p = source.polys.Obj();
  // Judges what source holds now, so an unchanged mesh still answers true. One curve, polygon or
  // surface is enough, and polys may be null.
  return source.curs.curs.count > 0 || (p && (p->pols.count > 0 || p->surfs.count > 0));
}

void LegacyDrawOutlines(SketchData& r, st_LWWireDrawAccess* access, const Curs* outlines, bool active) {
  try {
    LwViewport vp;
    vp.RefreshDraw(access, nullptr);
    if (active && outlines)
      for (int i = 0; i < outlines->curs.count; ++i)
        if (const Cur* c = outlines->curs.items[i]) vp.DRAW_CUR(c->segs, true, 1);
  } catch (...) {
  }
  SketchDrawEnd(r);
}

// ------------------------------------------------------------------ panel

LegacyForm::LegacyForm(const LegacyControl* table) {
  for (const LegacyControl* c = table; c && c->cid; ++c) {
    controls.push_back({c->cid, c->label, c->kind});
    if (c->type) data.push_back({c->cid, c->label, c->type});
    // Hints form one flat run of tokens, so the order of the pushes within a block is part of the
    // format.
    if (c->choices) {
      hints.push_back(SketchHintN(XPH_STRING_LIST));
      hints.push_back(SketchHintN(c->cid));
      hints.push_back(SketchHintP(c->choices));
      hints.push_back(SketchHintN(0));
    }
    if (c->button) {
      hints.push_back(SketchHintN(XPH_BUTTON_CLICK));
      hints.push_back(SketchHintN(c->cid));
      hints.push_back(SketchHintFn(c->button));
    }
    if (c->divider) {
      hints.push_back(SketchHintN(XPH_DIVIDER));
      hints.push_back(SketchHintN(c->cid));
      hints.push_back(SketchHintN(0));
    }
    // Compared as text, since == on two char pointers would compare addresses.
    if (c->kind && std::string_view(c->kind) == "vButton") buttons.push_back(c->cid);
  }
  // Every list gets a closing zero entry, even an empty one, so readers can test the first element
  // without asking for a size.
  controls.push_back({0, nullptr, nullptr});
  data.push_back({0, nullptr, nullptr});
  hints.push_back(SketchHintN(0));
  buttons.push_back(0);
}

st_LWXPanel* LegacyMakePanel(const st_LWXPanelFuncs*& xpanf, SketchData& r, const LegacyForm& form,
                             st_LWXPanelGetFunc* get, st_LWXPanelSetFunc* set) {
  const unsigned long* button = form.Buttons();
  const LWXPanelHint* hints = form.Hints();
  st_LWXPanel* panel = SketchMakePanel(
      xpanf, r, SketchPanelDesc{form.Controls(), form.Data(), get, set, hints[0] ? hints : nullptr, button[0]});
  // The first button went in with the description, so the loop attaches the record to the rest.
  // Without buttons the start stays on the closing 0; one step further would read past the list.
  if (panel && xpanf && xpanf->setData)
    for (const unsigned long* b = button + (button[0] ? 1 : 0); *b; ++b) xpanf->setData(panel, *b, &r);
  return panel;
}

void* LegacyButtonRecord(const st_LWXPanelFuncs* xpanf, st_LWXPanel* panel, int cid) {
  if (!xpanf || !xpanf->getData || !panel) return nullptr;
  // Gives back the record that LegacyMakePanel attached to this button, so a click handler with
  // just the panel and an id finds its instance.
  return xpanf->getData(panel, static_cast<unsigned long>(cid));
}

bool LegacyInt(const void* value, int& out) {
  if (!value) return false;
  out = *IntValue(value);
  return true;
}

bool LegacyDbl(const void* value, double& out) {
  // A refused value leaves out untouched, so callers may keep a default in it.
  if (!value || !std::isfinite(*static_cast<const double*>(value))) return false;
  out = *static_cast<const double*>(value);
  return true;
}

// ----------------------------------------------- shared controls of the block

int LegacyClampDivisions(int v, int floor) { return std::clamp(v, floor, std::max(floor, kLegacyMaxDivisions)); }

void* LegacyGetNurbsDiv(SketchData& r) {
  if (!options.Obj()) return nullptr;
  r.getInt = options->NurbsDivLeg;
  return &r.getInt;
}

bool LegacySetNurbsDiv(const void* value, int floor) {
  int v = 0;
  if (!options.Obj() || !LegacyInt(value, v)) return false;
  // A floor above kLegacyMaxDivisions wins over that limit, because std::clamp is undefined when
  // its low bound exceeds its high one.
  options->NurbsDivLeg = LegacyClampDivisions(v, floor);
  return true;
}

void* LegacyGetFreezeErr(SketchData& r) {
  // Raised before the field is read, so the panel shows the value in force.
  SketchRaiseFreezeErr();
  Tag* t = SketchOptField("FreezeErr");
  const auto* err = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  if (!err) return nullptr;
  r.getDouble = err->value;
  return &r.getDouble;
}

double LegacyRaiseTol(double tol) {
  const Viewport* v = EventViewport();
  // Nothing finer than a tenth of a pixel is kept: at a pixel size of 0.05, 0.001 becomes 0.005
  // and 0.02 stays. Without a viewport tol is returned unchanged.
  return v ? std::max(tol, 0.1 * v->PixSize()) : tol;
}

bool LegacySetOffsetTol(double& tol, const void* value) {
  double v = 0;
  if (!LegacyDbl(value, v)) return false;
  // What is stored may be larger than what was typed.
  tol = LegacyRaiseTol(v);
  return true;
}

void* LegacyGetViewport(SketchData& r, int stored) {
  r.getInt = stored;
  return &r.getInt;
}

bool LegacySetViewport(int& stored, const void* value) {
  int v = 0;
  if (!LegacyInt(value, v)) return false;
  // An index out of range wraps round and is not refused.
  stored = LegacyFold(v, kLegacyViewportCount);
  return true;
}

int LegacySetDone(SketchData& r, const st_LWXPanelFuncs* xpanf, st_LWXPanel* panel) {
  // The tool is refreshed before the options are written. Unlike the Knife, which saves at its
  // end, tools that finish a set here save each time.
  if (r.tool) r.tool->Refresh();
  SaveOptions(options, g_opt);
  if (xpanf && xpanf->viewRefresh && panel) xpanf->viewRefresh(panel);
  r.testCode = TOOLTEST_UPDATE;
  r.dirtyFlag = 1;
  return XPSET_REDRAW;
}
