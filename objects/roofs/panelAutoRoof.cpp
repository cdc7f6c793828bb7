// The automatic roof tool's panel: its controls, their values and their
// changes.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "host/SurfaceQueries.h"
#include "objects/roofs/AutoRoofObj.h"
#include "objects/roofs/AutoRoofTool.h"
#include "options/sets/objects/roofs/AutoRoofObjOpt.h"
#include "options/sets/objects/roofs/RoofOpt.h"
#include "sdk/XPanel.h"
#include "tools/legacy/LegacyFrame.h"

namespace {

// The position of a name is the number the popup passes, which SetAutoRoof() folds into
// groundAxis. The null at the end stops the popup's walk through the list.
const char* const kGroundChoices[] = {"Right", "Top", "Front", "Left", "Bottom", "Back", nullptr};

// The cast from void goes to SketchData first and only then down to the roof's record, so a record
// of another tool gives null and not a wrong pointer.
st_AutoRoofData* Rec(void* instance) { return dynamic_cast<st_AutoRoofData*>(static_cast<SketchData*>(instance)); }

// Null for a missing cell, a missing field or a field that is not a plain Tag; the IsTag() test is
// what makes the static_cast valid.
Tag* TagOf(HCell* cell, int index) {
  BTag* t = cell ? cell->TagAt(index) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

// The roof's own fields, which its option links carry into the options.
Tag* SlopeTag(st_AutoRoofData& r) {
  return r.roof ? TagOf(r.roof->Roof(), AutoRoofObj::kSideSlope) : nullptr;
}
Tag* MaxIterTag(st_AutoRoofData& r) {
  return r.roof ? TagOf(r.roof->Data(), AutoRoofObj::kMaxIter) : nullptr;
}

}  // namespace

st_LWXPanel* PanelAutoRoof(void* instance) {
  st_AutoRoofData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    static const st_LWXPanelControl kControls[] = {
        {kLegacyCtlSurface, "Surface", "iPopChoice"},
        {kAutoRoofCtlGround, "Ground Viewport", "iPopChoice"},
        {kAutoRoofCtlSlope, "Slope", "angle"},
        {kAutoRoofCtlMaxIter, "Max. Cycles", "integer"},
        {0, nullptr, nullptr},
    };
    // The ids repeat those in kControls. The type decides what the pointers in GetAutoRoof() and
    // SetAutoRoof() lead to: an int for "integer", a double in radians for "angle".
    static const st_LWXPanelDataDesc kData[] = {
        {kLegacyCtlSurface, "Surface", "integer"},
        {kAutoRoofCtlGround, "Ground Viewport", "integer"},
        {kAutoRoofCtlSlope, "Slope", "angle"},
        {kAutoRoofCtlMaxIter, "Max. Cycles", "integer"},
        {0, nullptr, nullptr},
    };
    // A zero closes the list of controls before it and the last zero closes the whole array, so a
    // new control has to go in ahead of its list's zero.
    static const LWXPanelHint kHints[] = {
        SketchHintN(XPH_POPUP_FUNCS), SketchHintN(kLegacyCtlSurface), SketchHintFn(&get_surfcount),
        SketchHintFn(&get_surfname),
        SketchHintN(XPH_STRING_LIST), SketchHintN(kAutoRoofCtlGround), SketchHintP(kGroundChoices), SketchHintN(0),
        SketchHintN(XPH_DIVIDER), SketchHintN(kAutoRoofCtlGround), SketchHintN(0),
        SketchHintN(0),
    };
    static const st_LWXPanelFuncs* xpanf = nullptr;
    const SketchPanelDesc desc{kControls, kData, &GetAutoRoof, &SetAutoRoof, kHints, 0};
    return SketchMakePanel(xpanf, *r, desc);
  } catch (...) {
    return nullptr;
  }
}

// The result points into the record, not to the field itself. The ground axis and the cycle count
// share getInt, so a value has to be read before the next one is asked for.
void* GetAutoRoof(void* instance, unsigned long cid) {
  st_AutoRoofData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    switch (cid) {
      case kLegacyCtlSurface:
        return LegacyGetSurface(*r);
      case kAutoRoofCtlGround:
        r->getInt = r->groundAxis;
        return &r->getInt;
      case kAutoRoofCtlSlope: {
        const Tag* t = SlopeTag(*r);
        const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
        if (!d) return nullptr;
        r->getDouble = d->value;
        return &r->getDouble;
      }
      case kAutoRoofCtlMaxIter: {
        const Tag* t = MaxIterTag(*r);
        if (!t) return nullptr;
        r->getInt = t->Int();
        return &r->getInt;
      }
      default:
        return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

// Limits are applied through a reference to the caller's value, so the caller's buffer holds the
// corrected number afterwards. SketchSetDone() runs only when something was stored; a null value,
// an unknown control or a missing field reports that nothing changed.
int SetAutoRoof(void* instance, unsigned long cid, void* value) {
  st_AutoRoofData* r = Rec(instance);
  if (!r || !value) return XPSET_NOTHING;
  try {
    bool stored = false;
    switch (cid) {
      case kLegacyCtlSurface:
        stored = LegacySetSurface(value);
        break;
      case kAutoRoofCtlGround:
        r->groundAxis = LegacyFold(*static_cast<int*>(value), 8);
        stored = true;
        break;
      case kAutoRoofCtlSlope: {
        double& v = *static_cast<double*>(value);
        // A pitch that is not a number has no place in the range: refused.
        if (!std::isfinite(v)) break;
        // The range is flat to vertical in radians: 2.0 becomes about 1.5708 and -0.1 becomes 0.
        v = std::clamp(v, 0.0, std::numbers::pi / 2);
        stored = SketchStoreDbl(SlopeTag(*r), v);
        break;
      }
      case kAutoRoofCtlMaxIter: {
        int& v = *static_cast<int*>(value);
        // At least one cycle: 0 and negative numbers are stored as 1.
        if (v < 1) v = 1;
        stored = SketchStoreInt(MaxIterTag(*r), v);
        break;
      }
      default:
        break;
    }
    return stored ? SketchSetDone(*r) : XPSET_NOTHING;
  } catch (...) {
    return XPSET_NOTHING;
  }
}
