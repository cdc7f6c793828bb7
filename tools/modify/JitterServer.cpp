// "Jitter Tool": every selected point, or every connected object of the
// selection, moved, turned and scaled at random in the axes of a clicked
// frame, repeatably from the stored seed. Its settings are the legacy
// block's, so they carry over from one use to the next.

#include <algorithm>
#include <cmath>

#include "bridge/LwElements.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "options/OptLeg.h"
#include "tools/clone/ArrayTool.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwWrap.h"
#include "tools/modify/ModifyServers.h"

const st_LWXPanelFuncs* xpanfJitter = nullptr;
// One list for all instances: GObj::Jitter empties and refills it on a build, DrawJitter reads it
// between builds, and EndJitter empties it. A build in points mode leaves it empty.
VectorArray<Vec3<double>, double> pivot_pnts;

namespace jitter {
namespace {

// The cast is unchecked; it holds because SetupJitter hands ModifySetup an ArrayTool. r.tool must
// not be null.
ArrayTool& Arr(SketchData& r) { return static_cast<ArrayTool&>(*r.tool); }

bool SetupJitter(st_JitterData& r) {
  auto* tool = new ArrayTool;
  if (!ModifySetup(r, tool)) return false;
  tool->SetTagInt(ArrayTool::kSizeHnd, 0);
  r.downRefresh = false;
  r.setRefresh = false;
  r.endStoresUcs = false;
  return true;
}

// The integers pass through unchanged, so the stored choices must keep the numbers GObj::Jitter
// tests: geometry mode 0 for points and 1 for objects, random mode 1 for uniform, pivot 0, 1 and 2
// for bottom, centre and top.
GObj::JitterSettings SettingsOf(const OptLeg& o) {
  GObj::JitterSettings s;
  s.geomMode = o.JitterGeomMode;
  s.randMode = o.JitterRandMode;
  s.moveMax = Vec3<double>(o.JitterMoveMax[0], o.JitterMoveMax[1], o.JitterMoveMax[2]);
  s.moveMin = Vec3<double>(o.JitterMoveMin[0], o.JitterMoveMin[1], o.JitterMoveMin[2]);
  s.rotMax = Vec3<double>(o.JitterRotMax[0], o.JitterRotMax[1], o.JitterRotMax[2]);
  s.rotMin = Vec3<double>(o.JitterRotMin[0], o.JitterRotMin[1], o.JitterRotMin[2]);
  s.scaleMax = o.JitterScaleMax;
  s.scaleMin = o.JitterScaleMin;
  s.pivot = o.JitterPivot;
  s.scaleRestrict = o.JitterScaleRestrict;
  s.axis = o.JitterAxis;
  s.seed = o.Seed;
  return s;
}

// The pivots the last build placed, for objects when asked; the tool and
// its axes first. The viewport snaps to nothing here.
void DrawJitter(void* instance, st_LWWireDrawAccess* access) {
  auto* r = static_cast<st_JitterData*>(instance);
  if (!r) return;
  // Exceptions stop here instead of passing into the host that called back, and SketchDrawEnd
  // still runs after a drawing that broke off.
  try {
    LwViewport vp;
    vp.RefreshDraw(access, nullptr);
    if (r->tool) {
      r->tool->Draw(vp, true, false);
      Arr(*r).DrawHelpers(vp, false);
    }
    const OptLeg* o = options.Obj();
    // The mode is tested as well as the switch: after a change from objects to points the list
    // still holds the old pivots until the next build.
    if (o && o->JitterGeomMode == 1 && o->JitterShowPivot)
      for (int i = 0; i < pivot_pnts.count; ++i) vp.DRAW_PNT(pivot_pnts.items[i], 2, 1);
  } catch (...) {
  }
  SketchDrawEnd(*r);
}

void BuildBody(st_JitterData& r, st_MeshEditOp* op) {
  const OptLeg* o = options.Obj();
  if (!r.obj || !o) return;
  // Objects mode walks the connected volumes, so they are made again when SketchReadMirrors
  // reports true; otherwise the ones from an earlier build serve again.
  if (SketchReadMirrors(r, op)) {
    r.obj->ResetGeom();
    r.obj->AllocVolumesUV(false, false);
  }
  ArrayTool& tool = Arr(r);
  CSys<double> system;
  // Without a complete frame there are no axes to jitter in. Leaving here comes before Jitter, so
  // no point moves and pivot_pnts keeps its content.
  if (!tool.IsPhased() || !tool.CalcToolCSys(system)) return;
  tool.Refresh();
  if (lw_wrap.Obj()) r.outElems->BuildBegin(*lw_wrap);
  // Jitter sets the generator from the stored seed before its first draw, so a rebuild with the
  // same settings, frame and input repeats the result instead of drawing a new one.
  r.obj->Jitter(SettingsOf(*o), system, pivot_pnts);
}
const char* BuildJitter(void* instance, st_MeshEditOp* op) {
  return SketchBuildCb<st_JitterData, &BuildBody>(instance, op);
}

void EndJitter(void* instance, int) {
  // The list outlives the instance, so without this the next use would draw these pivots before
  // its first build.
  pivot_pnts.Reset();
  ModifyEnd(instance, false);
}

const st_LWXPanelControl kControls[] = {
    {kGeomMode, "Geometry Mode", "iChoice"},
    {kRandMode, "Random Mode", "iChoice"},
    {kSeed, "Seed", "integer"},
    {kClearAll, "Clear All", "vButton"},
    {kMoveMin, "Move Min", "distance3"},
    {kMoveMax, "Move Max", "distance3"},
    {kRotMin, "Rotate Min", "angle3"},
    {kRotMax, "Rotate Max", "angle3"},
    {kScaleMin, "Scale Min", "percent"},
    {kScaleMax, "Scale Max", "percent"},
    {kPivot, "Pivot", "iChoice"},
    {kScaleRestrict, "Scale Restrict", "iBoolean"},
    {kAxis, "Axis", "iChoice"},
    {kShowPivot, "Show Object pivot", "iBoolean"},
    {0, nullptr, nullptr},
};
// The ids and their order match kControls. Choices and switches are plain integers here, which is
// why GetJitter can return the address of the stored int.
const st_LWXPanelDataDesc kData[] = {
    {kGeomMode, "Geometry Mode", "integer"},
    {kRandMode, "Random Mode", "integer"},
    {kSeed, "Seed", "integer"},
    {kClearAll, "Clear All", "vButton"},
    {kMoveMin, "Move Min", "distance3"},
    {kMoveMax, "Move Max", "distance3"},
    {kRotMin, "Rotate Min", "angle3"},
    {kRotMax, "Rotate Max", "angle3"},
    {kScaleMin, "Scale Min", "percent"},
    {kScaleMax, "Scale Max", "percent"},
    {kPivot, "Pivot", "integer"},
    {kScaleRestrict, "Scale Restrict", "integer"},
    {kAxis, "Axis", "integer"},
    {kShowPivot, "Show Object pivot", "integer"},
    {0, nullptr, nullptr},
};
// The position in a list is the number stored and later tested, so entries can't be reordered
// alone: "uniform" is 1 and "object top" is 2. The lengths 2, 2, 3 and 3 are the counts SetOwn
// gives ModifyChoice.
const char* const kGeomChoices[] = {"Points", "Objects", nullptr};
const char* const kRandChoices[] = {"random", "uniform", nullptr};
const char* const kPivotChoices[] = {"object bottom", "object center", "object top", nullptr};
const char* const kAxisChoices[] = {"X", "Y", "Z", nullptr};

st_LWXPanel* PanelJitter(void* instance) {
  static const LWXPanelHint hints[] = {
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kClearAll),  SketchHintFn(&BtnClearJitterFunc),
      SketchHintN(XPH_STRING_LIST),  SketchHintN(kGeomMode),  SketchHintP(kGeomChoices),  SketchHintN(0),
      SketchHintN(XPH_STRING_LIST),  SketchHintN(kRandMode),  SketchHintP(kRandChoices),  SketchHintN(0),
      SketchHintN(XPH_STRING_LIST),  SketchHintN(kPivot),     SketchHintP(kPivotChoices), SketchHintN(0),
      SketchHintN(XPH_STRING_LIST),  SketchHintN(kAxis),      SketchHintP(kAxisChoices),  SketchHintN(0),
      SketchHintN(XPH_CHOICE_OPTION), SketchHintN(kPivot),    SketchHintN(1),
      SketchHintN(XPH_DIVIDER),      SketchHintN(kSeed),      SketchHintN(kMoveMax),      SketchHintN(kRotMax),
      SketchHintN(kAxis),            SketchHintN(0),
      SketchHintN(0),
  };
  auto* r = static_cast<st_JitterData*>(instance);
  if (!r) return nullptr;
  try {
    const SketchPanelDesc desc = {kControls, kData, &GetJitter, &SetJitter, hints, kClearAll};
    return SketchMakePanel(xpanfJitter, *r, desc);
  } catch (...) {
    return nullptr;
  }
}

const SketchCallbacks kCallbacks = {&DrawJitter, &PanelJitter, &BuildJitter, &EndJitter};

// A range end written from the panel. In random mode a minimum stays at or
// below its maximum (and a maximum at or above its minimum) component by
// component; uniform mode takes the value as it is.
void StoreRangeEnd(double* stored, const double* other, const double* v, bool isMin, bool random) {
  // In random mode, a minimum of 5 entered against a maximum of 2 is stored as 2, and a maximum of
  // 1 against a minimum of 2 also becomes 2. Uniform mode can leave a maximum below its minimum; a
  // later random build then takes the maximum without a draw.
  for (int k = 0; k < 3; ++k)
    stored[k] = !random ? v[k] : isMin ? std::min(v[k], other[k]) : std::max(v[k], other[k]);
}

int SetOwn(st_JitterData& r, unsigned long cid, void* value) {
  OptLeg* o = options.Obj();
  if (!o) return XPSET_NOTHING;
  // Read before the switch, so the limits below follow the mode in force when the value arrives.
  // Changing the mode itself doesn't adjust the stored ranges.
  const bool random = o->JitterRandMode == 0;
  const int* i = ModifyIntValue(value);
  switch (cid) {
    case kGeomMode: o->JitterGeomMode = ModifyChoice(*i, 2); break;
    case kRandMode: o->JitterRandMode = ModifyChoice(*i, 2); break;
    case kSeed: o->Seed = std::max(*i, 0); break;
    case kPivot: o->JitterPivot = ModifyChoice(*i, 3); break;
    case kScaleRestrict: o->JitterScaleRestrict = SketchSwitch(*i); break;
    case kShowPivot: o->JitterShowPivot = SketchSwitch(*i); break;
    case kAxis:
      // The axis counts only while scaling is restricted; GetJitter withholds it under the same
      // condition.
      if (!o->JitterScaleRestrict) return XPSET_NOTHING;
      o->JitterAxis = ModifyChoice(*i, 3);
      break;
    case kMoveMin:
    case kMoveMax:
    case kRotMin:
    case kRotMax: {
      const double* v = ModifyDbl3Value(value);
      if (!v) return XPSET_NOTHING;
      const bool isMin = cid == kMoveMin || cid == kRotMin;
      const bool move = cid == kMoveMin || cid == kMoveMax;
      double* mn = move ? o->JitterMoveMin : o->JitterRotMin;
      double* mx = move ? o->JitterMoveMax : o->JitterRotMax;
      // The end being set comes first and its partner second. For kRotMin that is JitterRotMin,
      // limited by JitterRotMax.
      StoreRangeEnd(isMin ? mn : mx, isMin ? mx : mn, v, isMin, random);
      break;
    }
    case kScaleMin: {
      const double* v = ModifyDblValue(value);
      if (!v) return XPSET_NOTHING;
      // The floor is applied last, so zero wins over the maximum. With a maximum of 1.0, an entry
      // of 1.5 is stored as 1.0 and one of -0.2 as 0.
      o->JitterScaleMin = random ? std::max(std::min(*v, o->JitterScaleMax), 0.0) : *v;
      break;
    }
    case kScaleMax: {
      const double* v = ModifyDblValue(value);
      if (!v) return XPSET_NOTHING;
      // Uniform mode doesn't use the minimum, so there the only limit is zero.
      o->JitterScaleMax = random ? std::max(*v, o->JitterScaleMin) : std::max(*v, 0.0);
      break;
    }
    default:
      return XPSET_NOTHING;
  }
  // Reached only after a case has stored its value; the refused ones have already returned
  // XPSET_NOTHING.
  return SketchSetDone(r);
}

}  // namespace

// Returns addresses inside the shared options block, so the caller sees the live values, and null
// for a setting the current modes don't use. With points and uniform, for example, Move Max has a
// value while Move Min, Seed and the rotation, scale and pivot settings give null.
void* GetJitter(void* instance, unsigned long cid) {
  auto* r = static_cast<st_JitterData*>(instance);
  OptLeg* o = options.Obj();
  if (!r || !o) return nullptr;
  const bool random = o->JitterRandMode == 0;
  const bool objects = o->JitterGeomMode != 0;
  switch (cid) {
    case kGeomMode: return &o->JitterGeomMode;
    case kRandMode: return &o->JitterRandMode;
    case kSeed: return random ? &o->Seed : nullptr;
    case kMoveMin: return random ? o->JitterMoveMin : nullptr;
    case kMoveMax: return o->JitterMoveMax;
    case kRotMin: return objects && random ? o->JitterRotMin : nullptr;
    case kRotMax: return objects ? o->JitterRotMax : nullptr;
    case kScaleMin: return objects && random ? &o->JitterScaleMin : nullptr;
    case kScaleMax: return objects ? &o->JitterScaleMax : nullptr;
    case kPivot: return objects ? &o->JitterPivot : nullptr;
    case kScaleRestrict: return &o->JitterScaleRestrict;
    case kAxis: return o->JitterScaleRestrict ? &o->JitterAxis : nullptr;
    case kShowPivot: return objects ? &o->JitterShowPivot : nullptr;
    default: return nullptr;
  }
}

int SetJitter(void* instance, unsigned long cid, void* value) {
  return SketchSetCb<st_JitterData, &SetOwn>(instance, cid, value);
}

}  // namespace jitter

void BtnClearJitterFunc(st_LWXPanel* panel, int) {
  if (!panel || !xpanfJitter) return;
  // The instance is fetched under kClearAll, the same id PanelJitter puts last in its panel
  // description.
  auto* r = xpanfJitter->getData ? static_cast<st_JitterData*>(xpanfJitter->getData(panel, jitter::kClearAll)) : nullptr;
  OptLeg* o = options.Obj();
  if (!r || !o) return;
  for (int k = 0; k < 3; ++k)
    o->JitterMoveMax[k] = o->JitterMoveMin[k] = o->JitterRotMax[k] = o->JitterRotMin[k] = 0.0;
  // A factor of 1 keeps the size, and with the zero ranges above a build moves nothing and draws
  // no random numbers. Seed, modes, pivot and axis choices stay as they were.
  o->JitterScaleMax = o->JitterScaleMin = 1.0;
  if (xpanfJitter->viewRefresh) xpanfJitter->viewRefresh(panel);
  // The button changes the options without going through SetJitter, so the update has to be
  // requested here.
  r->testCode = TOOLTEST_UPDATE;
}

int Activate_q_JitterTool(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_JitterData, &jitter::SetupJitter>(version, global, local, jitter::kCallbacks);
}
