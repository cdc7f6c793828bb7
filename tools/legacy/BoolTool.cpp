/*
 * Combines the geometry under a click with the rest of the mesh by the chosen boolean mode,
 * cutting with a picked curve or a picked polygon object. Activate_q_BoolTool hands the callbacks
 * to the host, and BuildBool runs BoolBody, where the work happens. The panel callbacks and the
 * build meet in the global options: SetBool stores a setting there and the next build reads it.
 * The click flag in the instance record makes one click cause at most one operation.
 */
#include "tools/legacy/BoolTool.h"

#include "bridge/LwElements.h"
#include "foundation/math/CSys.h"
#include "geometry/surfaces/GeomPick.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/snap/CSnap.h"

// The position in this list is the stored mode, so the order must agree with BoolToolCode and with
// GetBool, which tests for 1, "sub". The null ends the list.
const char* const kBoolToolChoices[] = {"add", "sub", "int", nullptr};

namespace {

const st_LWXPanelFuncs* xpanfBool = nullptr;

const LegacyControl kBoolControls[] = {
    {kBoolCtlMode, "boolean", "iChoice", "integer", kBoolToolChoices, nullptr, false},
    {kBoolCtlKeepCut, "keep cut object", "iBoolean", "integer", nullptr, nullptr, true},
    {kBoolCtlCurves, "bool_tool curves", "iBoolean", "integer", nullptr, nullptr, false},
    {kBoolCtlPolygons, "bool_tool polygons", "iBoolean", "integer", nullptr, nullptr, false},
    {0, nullptr, nullptr, nullptr, nullptr, nullptr, false},
};

// The volumes polygons are combined within: the boolean's own tolerance.
constexpr double kBoolVolumeTol = 1e-6;

st_BoolData* Rec(void* instance) { return static_cast<st_BoolData*>(instance); }

bool SetupBool(st_BoolData& r) { return LegacyClickSetup(r); }

// A build without a pending click still refreshes the snapping geometry, then stops before any
// edit is begun.
void BoolBody(st_BoolData& r, st_MeshEditOp* op) {
  if (!r.snap || !r.inElems || !options.Obj() || !lw_scene.Obj()) return;
  // This comes before the click is handled, so that picking and the volumes work on the layer as
  // just read.
  if (LegacyReadLayer(r, op, 1, 0, 0)) {
    r.snap->ResetGeom();
    r.snap->AllocVolumesUV(true, true);
  }
  if (!r.click || !op || !lw_wrap.Obj()) {
    r.click = 0;
    return;
  }
  // Cleared before the operation, so the early return below cannot leave the click pending for
  // another build.
  r.click = 0;
  r.inElems->BuildBegin(*lw_wrap);
  BEvent& ev = lw_scene->event;
  const e_RTBOOL code = static_cast<e_RTBOOL>(BoolToolCode(options->BoolToolMode));
  CSnap& obj = *r.snap;
  // Curves take precedence: once one is picked the function returns, even if the cut was refused,
  // and polygons are not tried. With curves switched off, the polygon branch is tried directly.
  if (options->BoolToolCurves != 0 && obj.PickCurve(ev)) {
    const CSys<double> plane = GObj::CutPlane(lw_scene.Obj());
    const SnapPnt* best = obj.snapRes.BestPnt();
    const GeomPick<double>* pick = best ? best->pick.Obj() : nullptr;
    // The refusal message covers both a missing pick and a cut that BoolCurs could not make.
    if (!pick || !obj.BoolCurs(*pick, code, LegacyModelTol(), plane, ev.PAxis())) SketchRefuse(kCutPlaneMsg);
    return;
  }
  if (options->BoolToolPolygons != 0 && obj.PickObject(ev)) {
    const SnapPnt* best = obj.snapRes.BestPnt();
    const GeomPick<double>* pick = best ? best->pick.Obj() : nullptr;
    // The cast is valid only after IsPolObjPick has confirmed the kind of pick; otherwise volume
    // is -1, standing for no object.
    const int volume = pick && pick->IsPolObjPick() ? static_cast<const PolObjPick<double>*>(pick)->obj : -1;
    obj.BoolVolumes(volume, code, options->BoolToolKeepCut != 0, kBoolVolumeTol);
  }
}

}  // namespace

// Turns the list position into the operation code: mode 0 gives 6 % 5 = 1, mode 1 gives 2 and mode
// 2 gives 3. Folding first keeps a stored mode that is out of range from producing another code.
int BoolToolCode(int mode) { return (LegacyFold(mode, kBoolToolModes) + 6) % 5; }

int Activate_q_BoolTool(int version, GlobalFunc* global, void* local, void*) {
  return LegacyActivate<st_BoolData, &SetupBool>(version, global, local,
                                                 LegacyClickTable(&EventBool, &PanelBool, &DownBool, &BuildBool, &EndBool));
}

void EventBool(void* instance, int code) { SketchEvent(instance, code); }

int DownBool(void* instance, st_LWToolEvent* event) { return LegacyClickDownKeep<st_BoolData>(instance, event); }

st_LWXPanel* PanelBool(void* instance) {
  // Built on the first call and reused by later ones, from a table that lives as long as the
  // program.
  static const LegacyForm form(kBoolControls);
  st_BoolData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    return LegacyMakePanel(xpanfBool, *r, form, &GetBool, &SetBool);
  } catch (...) {
    return nullptr;
  }
}

// Answers the address of the option itself, not a copy, so the caller reads the current setting.
// Null means there is no value to show.
void* GetBool(void* instance, unsigned long cid) {
  if (!instance || !options.Obj()) return nullptr;
  OptLeg& o = *options;
  switch (cid) {
    case kBoolCtlMode:
      return &o.BoolToolMode;
    case kBoolCtlKeepCut:
      // Keeping the cut object is offered in mode 1 only. The stored flag survives a change of
      // mode, and SetBool accepts it in any mode.
      return o.BoolToolMode == 1 ? &o.BoolToolKeepCut : nullptr;
    case kBoolCtlCurves:
      return &o.BoolToolCurves;
    case kBoolCtlPolygons:
      return &o.BoolToolPolygons;
    default:
      return nullptr;
  }
}

int SetBool(void* instance, unsigned long cid, void* value) {
  st_BoolData* r = Rec(instance);
  if (!r || !options.Obj()) return XPSET_NOTHING;
  int v = 0;
  // Must succeed before the switch, because the mode case writes the folded number back through
  // value.
  if (!LegacyInt(value, v)) return XPSET_NOTHING;
  OptLeg& o = *options;
  switch (cid) {
    case kBoolCtlMode:
      // Folded into the list, so the operation code is always one of the
      // three and the panel shows the mode that runs.
      v = LegacyFold(v, kBoolToolModes);
      *static_cast<int*>(value) = v;
      o.BoolToolMode = v;
      break;
    case kBoolCtlKeepCut:
      o.BoolToolKeepCut = v;
      break;
    case kBoolCtlCurves:
      o.BoolToolCurves = v;
      break;
    case kBoolCtlPolygons:
      o.BoolToolPolygons = v;
      break;
    default:
      // An unknown id leaves before LegacySetDone, so nothing is reported as changed.
      return XPSET_NOTHING;
  }
  return LegacySetDone(*r);
}

const char* BuildBool(void* instance, st_MeshEditOp* op) { return LegacyBuildCb<st_BoolData, &BoolBody>(instance, op); }

// An exception during clean-up is swallowed here, so it does not reach the caller.
void EndBool(void* instance, int) {
  st_BoolData* r = Rec(instance);
  if (!r) return;
  try {
    LegacyClickEnd(*r);
  } catch (...) {
  }
}
