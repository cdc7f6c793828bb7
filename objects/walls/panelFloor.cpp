// The floor tool's panel: its controls, their values and their changes.

#include <algorithm>
#include <cmath>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "host/SurfaceQueries.h"
#include "objects/walls/FloorTool.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "sdk/XPanel.h"
#include "tools/legacy/LegacyFrame.h"

namespace {

// The place in the list is the number the control passes, so a new order would change the meaning
// of values already held. The null ends the list.
const char* const kGroundChoices[] = {"Right", "Top", "Front", "Left", "Bottom", "Back", nullptr};
const char* const kModeChoices[] = {"Floor", "Ceiling", nullptr};
// "2D" has to stay first: GetFloor takes a "Mode2D3D" of 0 as the state without a thickness.
const char* const kGeomModeChoices[] = {"2D", "3D", nullptr};

// The least tolerance the panel keeps: a tenth of its viewport's pixel.
constexpr double kTolFloor = 0.1 * kFloorPanelPixel;

// The pointer must have been a SketchData pointer when it became void*, since the static_cast only
// undoes that step. The dynamic_cast then gives null for a null instance or for another tool's
// data, and the three entry points below test for it.
st_FloorData* Rec(void* instance) { return dynamic_cast<st_FloorData*>(static_cast<SketchData*>(instance)); }

Tag* FloorField(const char* name) { return SketchSetField("Floor", name); }
// A missing field reads as 0, the same as a stored 0.
int FloorInt(const char* name) {
  const Tag* t = FloorField(name);
  return t ? t->Int() : 0;
}
// Gives null for a missing field and for a cell that holds no double. A DistCell passes, being
// derived from DblCell.
const DblCell* DblOf(const Tag* t) { return t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr; }

// The panel reads the answer through the returned pointer after the call has ended, so it is kept
// in the instance. The next integer answer for the same instance overwrites it.
void* AnswerInt(st_FloorData& r, int v) {
  r.getInt = v;
  return &r.getInt;
}
void* AnswerDbl(st_FloorData& r, const DblCell* d) {
  if (!d) return nullptr;
  r.getDouble = d->value;
  return &r.getDouble;
}

// The offset tolerance, raised to its floor (when read too).
double* OffsetTol() {
  if (!options.Obj()) return nullptr;
  double& v = options->OffsetLegTol;
  // The negated test also catches NaN, which fails every comparison; written as v < kTolFloor it
  // would let NaN stay. The raised value is written into the options themselves, not just into the
  // answer.
  if (!(v >= kTolFloor)) v = kTolFloor;
  return &v;
}

// The value must point to a double. The output is written even when the result is false, so
// callers test the result before they use it.
bool Finite(const void* value, double& out) {
  out = *static_cast<const double*>(value);
  return std::isfinite(out);
}

}  // namespace

// Gives null for a foreign instance and for an exception, so none gets out to the caller.
st_LWXPanel* PanelFloor(void* instance) {
  st_FloorData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    // Each id needs a row here and one in kData. The row with id 0 ends the table.
    static const st_LWXPanelControl kControls[] = {
        {kSketchCtlColor, "Sketch Color", "iPopChoice"},
        {kLegacyCtlSurface, "Surface", "iPopChoice"},
        {kFloorCtlGround, "Ground Viewport", "iPopChoice"},
        {kLegacyCtlGeomType, "Geometry Type", "iChoice"},
        {kSketchCtlFreezeErr, "Freeze Tolerance", "distance"},
        {kFloorCtlMode, "Floor Mode", "iChoice"},
        {kFloorCtlReduce, "Reduce", "iBoolean"},
        {kFloorCtlCount, "Count", "integer"},
        {kFloorCtlOffset, "Offset", "distance"},
        {kFloorCtlOffsetTol, "Offset Tolerance", "distance"},
        {kFloorCtlGeomMode, "Geom Mode", "iChoice"},
        {kFloorCtlThickness, "Thickness", "distance"},
        {kLegacyCtlUvActive, "Make UV Map", "iBoolean"},
        {kLegacyCtlUvRealWorld, "Real-World Size", "iBoolean"},
        {kLegacyCtlUvSizeU, "U Size", "distance"},
        {kLegacyCtlUvSizeV, "V Size", "distance"},
        {kFloorCtlShowDim, "Show Dimension", "iBoolean"},
        {0, nullptr, nullptr},
    };
    // Choices and switches travel as integers and distances as doubles. These types decide how
    // GetFloor answers and how SetFloor reads its pointer, so all three have to change together.
    static const st_LWXPanelDataDesc kData[] = {
        {kSketchCtlColor, "Sketch Color", "integer"},
        {kLegacyCtlSurface, "Surface", "integer"},
        {kFloorCtlGround, "Ground Viewport", "integer"},
        {kLegacyCtlGeomType, "Geometry Type", "integer"},
        {kSketchCtlFreezeErr, "Freeze Tolerance", "distance"},
        {kFloorCtlMode, "Floor Mode", "integer"},
        {kFloorCtlReduce, "Reduce", "integer"},
        {kFloorCtlCount, "Count", "integer"},
        {kFloorCtlOffset, "Offset", "distance"},
        {kFloorCtlOffsetTol, "Offset Tolerance", "distance"},
        {kFloorCtlGeomMode, "Geom Mode", "integer"},
        {kFloorCtlThickness, "Thickness", "distance"},
        {kLegacyCtlUvActive, "Make UV Map", "integer"},
        {kLegacyCtlUvRealWorld, "Real-World Size", "integer"},
        {kLegacyCtlUvSizeU, "U Size", "distance"},
        {kLegacyCtlUvSizeV, "V Size", "distance"},
        {kFloorCtlShowDim, "Show Dimension", "integer"},
        {0, nullptr, nullptr},
    };
    // A flat run of hints, ended by the last zero. String lists and dividers carry a zero of their
    // own, while the popup functions take exactly three values and no zero; an extra zero there
    // would be read as the end of all the hints.
    static const LWXPanelHint kHints[] = {
        SketchHintN(XPH_STRING_LIST), SketchHintN(kSketchCtlColor), SketchHintP(kSketchColorChoices), SketchHintN(0),
        SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kLegacyCtlSurface), SketchHintFn(&get_surfcount),
        SketchHintFn(&get_surfname),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kFloorCtlGround), SketchHintP(kGroundChoices), SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kLegacyCtlGeomType), SketchHintP(kLegacyGeomTypeChoices),
        SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kFloorCtlMode), SketchHintP(kModeChoices), SketchHintN(0),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kFloorCtlGeomMode), SketchHintP(kGeomModeChoices), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kFloorCtlGround), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kSketchCtlFreezeErr), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kFloorCtlOffsetTol), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kFloorCtlThickness), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kLegacyCtlUvSizeV), SketchHintN(0),
        SketchHintN(0),
    };
    static const st_LWXPanelFuncs* xpanf = nullptr;
    const SketchPanelDesc desc{kControls, kData, &GetFloor, &SetFloor, kHints, 0};
    return SketchMakePanel(xpanf, *r, desc);
  } catch (...) {
    return nullptr;
  }
}

// The answer points into the instance and holds until the next answer of the same type. Null means
// that the control has no value at present.
void* GetFloor(void* instance, unsigned long cid) {
  st_FloorData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    const bool nurbs = LegacyGeomType() == 1;
    switch (cid) {
      case kSketchCtlColor:
        return AnswerInt(*r, SketchColorOpt());
      case kLegacyCtlSurface:
        return LegacyGetSurface(*r);
      case kFloorCtlGround:
        return AnswerInt(*r, r->groundAxis);
      case kLegacyCtlGeomType:
        return LegacyGetGeomType(*r);
      case kSketchCtlFreezeErr:
        // Geometry type 1 has no freeze tolerance to show, while the stored value stays as it is.
        return nurbs ? nullptr : AnswerDbl(*r, DblOf(SketchOptField("FreezeErr")));
      case kFloorCtlMode:
        return AnswerInt(*r, FloorInt("Mode"));
      case kFloorCtlReduce:
        return AnswerInt(*r, FloorInt("Reduce"));
      case kFloorCtlCount:
        return AnswerInt(*r, FloorInt("Count"));
      case kFloorCtlOffset:
        return AnswerDbl(*r, DblOf(FloorField("Offset")));
      case kFloorCtlOffsetTol: {
        const double* tol = OffsetTol();
        if (!tol) return nullptr;
        // The panel gets a copy, not the address of the option, so a change can reach the option
        // through SetFloor alone.
        r->getDouble = *tol;
        return &r->getDouble;
      }
      case kFloorCtlGeomMode:
        return AnswerInt(*r, FloorInt("Mode2D3D"));
      case kFloorCtlThickness:
        // Thickness is answered only in the "3D" mode. SetFloor stores it in either mode.
        return FloorInt("Mode2D3D") == 0 ? nullptr : AnswerDbl(*r, DblOf(FloorField("Thickness")));
      case kLegacyCtlUvActive:
      case kLegacyCtlUvRealWorld:
      case kLegacyCtlUvSizeU:
      case kLegacyCtlUvSizeV:
        // The UV controls have values for geometry type 0 alone, a narrower test than the one for
        // the freeze tolerance.
        return LegacyGeomType() == 0 ? LegacyGetUvOf(*r, cid, options.Obj() ? &options->FloorUv : nullptr) : nullptr;
      case kFloorCtlShowDim:
        return AnswerInt(*r, FloorInt("ShowDim"));
      default:
        return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

// Most cases only note whether a value was stored, and the single exit after the switch then
// finishes the change. An unknown control, a refused value or an exception gives XPSET_NOTHING.
int SetFloor(void* instance, unsigned long cid, void* value) {
  st_FloorData* r = Rec(instance);
  if (!r || !value) return XPSET_NOTHING;
  try {
    // A lambda, so that the value is read as an int only in the cases that call it; for the
    // distance controls it points to a double.
    const auto intValue = [value]() { return *static_cast<int*>(value); };
    double d = 0;
    bool stored = false;
    switch (cid) {
      case kSketchCtlColor: {
        // Stored and saved at once by the shared set, which ends the change.
        bool handled = false;
        return SketchSetShared(*r, cid, value, handled);
      }
      case kLegacyCtlSurface:
        stored = LegacySetSurface(value);
        break;
      case kFloorCtlGround:
        // This value belongs to the instance and not to the options, so there is no field that
        // could be missing.
        r->groundAxis = LegacyFold(intValue(), 8);
        stored = true;
        break;
      case kLegacyCtlGeomType:
        stored = LegacySetGeomType(value);
        break;
      case kSketchCtlFreezeErr:
        // Finite has to run first: it fills d, and it keeps NaN and infinity out of the stored
        // options.
        stored = Finite(value, d) && SketchStoreDbl(SketchOptField("FreezeErr"), d);
        // Raises what was just stored to a tenth of the pixel. With a pixel of 0.01, an entry of
        // 0.0002 would become 0.001.
        if (stored && g_opt.Obj()) g_opt->FreezeErrFix(kFloorPanelPixel);
        break;
      case kFloorCtlMode:
        stored = SketchStoreInt(FloorField("Mode"), LegacyFold(intValue(), 2));
        break;
      case kFloorCtlReduce:
        stored = SketchStoreInt(FloorField("Reduce"), intValue());
        break;
      case kFloorCtlCount: {
        // A reference to the caller's own integer: an entry of 0 or -3 becomes 1 there as well as
        // in the field.
        int& v = *static_cast<int*>(value);
        if (v < 1) v = 1;
        stored = SketchStoreInt(FloorField("Count"), v);
        break;
      }
      case kFloorCtlOffset:
        stored = Finite(value, d) && SketchStoreDbl(FloorField("Offset"), d);
        break;
      case kFloorCtlOffsetTol:
        if (Finite(value, d) && options.Obj()) {
          // The finite test before this matters, as std::max with NaN as its first argument
          // returns NaN.
          options->OffsetLegTol = std::max(d, kTolFloor);
          stored = true;
        }
        break;
      case kFloorCtlGeomMode:
        stored = SketchStoreInt(FloorField("Mode2D3D"), LegacyFold(intValue(), 2));
        break;
      case kFloorCtlThickness:
        stored = Finite(value, d) && SketchStoreDbl(FloorField("Thickness"), d);
        break;
      case kLegacyCtlUvActive:
      case kLegacyCtlUvRealWorld:
      case kLegacyCtlUvSizeU:
      case kLegacyCtlUvSizeV:
        stored = LegacySetUvOf(cid, value, options.Obj() ? &options->FloorUv : nullptr);
        break;
      case kFloorCtlShowDim:
        stored = SketchStoreInt(FloorField("ShowDim"), intValue());
        break;
      default:
        break;
    }
    return stored ? SketchSetDone(*r) : XPSET_NOTHING;
  } catch (...) {
    return XPSET_NOTHING;
  }
}
