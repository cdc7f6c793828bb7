// "Distance": the distance between two snapped points, written as a
// two-point dimension polygon from the vector input's pivot to its
// direction handle. The panel also keeps a running total over the selected
// distance dimensions of the layer.

#include <algorithm>
#include <cmath>

#include "bridge/LwElements.h"
#include "options/OptLeg.h"
#include "host/ModuleGlobals.h"
#include "tools/framework/Hnd.h"
#include "tools/measure/Dimension.h"
#include "tools/sketch/VectorTool.h"

namespace {

// The vector input's mode with both ends free.
constexpr int kVectorBothFree = 2;

st_DistanceData* Rec(void* instance) { return static_cast<st_DistanceData*>(instance); }

// PanelDistance hands this to SketchMakePanel, and ButtonRecord reads it later. It stays at file
// level because a button callback is given only the panel, not the instance.
const st_LWXPanelFuncs* xpanfDistance = nullptr;

// Without an options object the dimension counts as not kept: BuildBody writes none and
// GuidesDistance passes true to the helpers.
bool Permanent() { return options.Obj() && options->DistancePermanent != 0; }

bool SetupDistance(st_DistanceData& r) {
  auto* tool = new VectorTool;
  tool->SetTagInt(VectorTool::kMode, kVectorBothFree);
  return DimSetupInput(r, tool);
}

// A dimension that is not kept is read off the viewport.
void GuidesDistance(SketchData& r, Viewport& vp) { static_cast<st_DistanceData&>(r).Tool().DrawHelpers(vp, !Permanent()); }

const SketchCallbacks kCallbacks = {&DrawDistance, &PanelDistance, &BuildDistance, &EndDistance};

// The sum of the selected two-point dimensions of the mirror.
double SelectedSum(const st_DistanceData& r) { return r.inElems ? r.inElems->CalculateTotalDistance() : 0.0; }

// Null, NaN and infinity all come back as null, so a caller needs one test before it uses the
// number.
const double* Finite(const void* value) {
  const auto* v = static_cast<const double*>(value);
  return v && std::isfinite(*v) ? v : nullptr;
}

// Reads three doubles in a row, so value must point at a whole vector. One bad component refuses
// all of it, as with (1, NaN, 0).
const double* Finite3(const void* value) {
  const auto* v = static_cast<const double*>(value);
  return v && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) ? v : nullptr;
}

// Each handle edit checks its value before it touches the tool, so a refused one returns
// XPSET_NOTHING with the vector as it was.
int SetOwn(st_DistanceData& r, unsigned long cid, void* value) {
  VectorTool& tool = r.Tool();
  switch (cid) {
    case kDimCtlColor:
      return DimSetColor(r, value);
    case kDistCtlUnit:
      return DimSetUnit(r, value);
    case kDistCtlPermanent:
      return options.Obj() ? DimSetSwitch(r, options->DistancePermanent, value) : XPSET_NOTHING;
    case kDistCtlOffset: {
      const double* v = Finite3(value);
      const Hnd* pivot = tool.pivotHnd.Obj();
      if (!v || !pivot || !tool.dirHnd.Obj()) return XPSET_NOTHING;
      // The offset counts from the pivot, not from the origin: with the pivot at (1, 1, 0), an
      // offset of (0, 0, 2) puts the direction handle at (1, 1, 2).
      tool.ChangeDirHnd(pivot->pos + Vec3<double>(v[0], v[1], v[2]));
      return DimSetDone(r);
    }
    case kDistCtlDistance: {
      const double* v = Finite(value);
      // Zero is accepted. The vector then has no length, and BuildBody writes no dimension for it.
      if (!v || *v < 0.0) return XPSET_NOTHING;
      tool.ChangeDist(*v);
      return DimSetDone(r);
    }
    case kDistCtlTotal: {
      const double* v = Finite(value);
      if (!v) return XPSET_NOTHING;
      // The vector gets what the selected dimensions leave over. With a selected sum of 5, a total
      // of 6.5 gives a distance of 1.5; a total of 4 would give -1, is held at 0, and the panel
      // then reads 5 again.
      tool.ChangeDist(std::max(0.0, *v - SelectedSum(r)));
      return DimSetDone(r);
    }
    default:
      return XPSET_NOTHING;
  }
}

// Finds the record behind a panel by asking for the flip button's id, the same id that ends the
// description in PanelDistance. GetDistance itself answers null for it.
st_DistanceData* ButtonRecord(st_LWXPanel* panel) {
  if (!xpanfDistance || !xpanfDistance->getData || !panel) return nullptr;
  return static_cast<st_DistanceData*>(xpanfDistance->getData(panel, kDistCtlFlip));
}

}  // namespace

int Activate_q_DistanceTool(int version, GlobalFunc* global, void* local, void*) {
  return SketchActivate<st_DistanceData, &SetupDistance>(version, global, local, kCallbacks);
}

void DrawDistance(void* instance, st_LWWireDrawAccess* access) { SketchDrawTool(instance, access, &GuidesDistance); }

namespace {

void BuildBody(st_DistanceData& r, st_MeshEditOp* op) {
  // The mirror is read before the permanent switch is tested, so that SelectedSum has its polygons
  // even when no dimension is written.
  if (!DimReadMirror(r, op, 0, SketchSnapLayerMode()) || !Permanent()) return;
  VectorTool& tool = r.Tool();
  const Hnd* pivot = tool.pivotHnd.Obj();
  const Hnd* dir = tool.dirHnd.Obj();
  // The negated test also stops a NaN length, which "Dist() <= 0.0" would let through.
  if (!tool.IsPivot() || !pivot || !dir || !(tool.Dist() > 0.0)) return;
  // Pivot first: after a flip the dimension's two points change places too.
  const Vec3<double> ends[2] = {pivot->pos, dir->pos};
  DimWriteAt(op, kDimDistance, ends, 2, DimColour(kDimDistance), DimUnitSystem());
}

}  // namespace

const char* BuildDistance(void* instance, st_MeshEditOp* op) {
  return SketchBuildCb<st_DistanceData, &BuildBody>(instance, op);
}

void EndDistance(void* instance, int) { DimEndInput(instance); }

st_LWXPanel* PanelDistance(void* instance) {
  static const st_LWXPanelControl controls[] = {
      {kDimCtlColor, "Sketch Color", "iPopChoice"},
      {kDistCtlOffset, "Offset", "distance3"},
      {kDistCtlDistance, "Distance", "distance"},
      {kDistCtlFlip, "flip side", "vButton"},
      {kDistCtlTotal, "Total Distance", "distance"},
      {kDistCtlUnit, "dimension unit", "iChoice"},
      {kDistCtlPermanent, "permanent dimension", "iBoolean"},
      {0, nullptr, nullptr},
  };
  // The flip button has no row here, as it holds no value.
  static const st_LWXPanelDataDesc data[] = {
      {kDimCtlColor, "Sketch Color", "integer"},
      {kDistCtlOffset, "Offset", "distance3"},
      {kDistCtlDistance, "Distance", "distance"},
      {kDistCtlTotal, "Total Distance", "distance"},
      {kDistCtlUnit, "dimension unit", "integer"},
      {kDistCtlPermanent, "Show Distance", "integer"},
      {0, nullptr, nullptr},
  };
  // String lists and dividers run up to a 0 of their own, while the click entry is a fixed triple
  // without one. The lone 0 at the end closes the table.
  static const LWXPanelHint hints[] = {
      SketchHintN(XPH_STRING_LIST), SketchHintN(kDimCtlColor),  SketchHintP(kSketchColorChoices), SketchHintN(0),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kDistCtlUnit),  SketchHintP(kDimUnitChoices),     SketchHintN(0),
      SketchHintN(XPH_BUTTON_CLICK), SketchHintN(kDistCtlFlip), SketchHintFn(&BtnDistaceFlip),
      SketchHintN(XPH_DIVIDER),     SketchHintN(kDimCtlColor),  SketchHintN(0),
      SketchHintN(XPH_DIVIDER),     SketchHintN(kDistCtlFlip),  SketchHintN(0),
      SketchHintN(XPH_DIVIDER),     SketchHintN(kDistCtlTotal), SketchHintN(0),
      SketchHintN(0),
  };
  st_DistanceData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    const SketchPanelDesc desc = {controls, data, &GetDistance, &SetDistance, hints, kDistCtlFlip};
    return SketchMakePanel(xpanfDistance, *r, desc);
  } catch (...) {
    return nullptr;
  }
}

// The numbers are returned as pointers into the record. Distance and total share getDouble, so a
// caller has to use one before asking for the other.
void* GetDistance(void* instance, unsigned long cid) {
  st_DistanceData* r = Rec(instance);
  if (!r || !r->tool) return nullptr;
  try {
    VectorTool& tool = r->Tool();
    switch (cid) {
      case kDimCtlColor:
        return DimGetColor(*r);
      case kDistCtlUnit:
        return DimGetUnit(*r);
      case kDistCtlPermanent:
        return options.Obj() ? DimGetInt(*r, options->DistancePermanent) : nullptr;
      case kDistCtlOffset: {
        const Vec3<double>* v = tool.CalcOffsetVecMP();
        if (!v) return nullptr;
        r->get3[0] = v->x;
        r->get3[1] = v->y;
        r->get3[2] = v->z;
        return r->get3;
      }
      case kDistCtlDistance:
        r->getDouble = tool.Dist();
        return &r->getDouble;
      case kDistCtlTotal: {
        // The vector counts only once it has a length.
        const double d = tool.Dist();
        // Selected dimensions of 2 and 3 with a vector of 4 read 9; before there is a vector they
        // read 5.
        r->getDouble = SelectedSum(*r) + (d != 0.0 ? d : 0.0);
        return &r->getDouble;
      }
      default:
        return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

int SetDistance(void* instance, unsigned long cid, void* value) {
  return SketchSetCb<st_DistanceData, &SetOwn>(instance, cid, value);
}

void BtnDistaceFlip(st_LWXPanel* panel, int) {
  st_DistanceData* r = ButtonRecord(panel);
  if (!r || !r->tool) return;
  try {
    r->Tool().FlipOrientation();
  } catch (...) {
  }
  // The flip does not go through SetDistance, so the update is requested here. It is requested
  // even when the flip threw.
  r->testCode = TOOLTEST_UPDATE;
}
