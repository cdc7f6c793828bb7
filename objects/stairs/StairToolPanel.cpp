/*
 * Reads and writes the stair controls' values in the current options, looking the cells up anew on
 * each call. A get first works out from the tool, the step type and the beams which controls
 * apply, then copies the cell's value into the caller's SketchData and answers a pointer to that
 * copy. A set takes the same ids, folds or checks the value, and writes it to the cell the get
 * reads. Saving and refreshing are left to StairPanelDone, which the caller runs after a set that
 * answered true.
 */
#include "objects/stairs/StairToolPanel.h"

#include <algorithm>
#include <cmath>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "objects/railings/RailingPopup.h"
#include "objects/stairs/Stair.h"
#include "options/OptLeg.h"
#include "options/sets/objects/stairs/StepsOpt.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/Hnd.h"
#include "tools/legacy/LegacyFrame.h"

// For type, platforms, railing and beams the position in the list is the number stored in the step
// definition, so reordering a list changes what stored numbers show as.
const char* const kStairTypeChoices[] = {"box", "slab", "steps", nullptr};
const char* const kStairPlatformChoices[] = {"none", "corner", "even", "odd", nullptr};
const char* const kStairRailChoices[] = {"None", "Curve", "Surface", "Preset", nullptr};
const char* const kStairBeamChoices[] = {"None", "Curve", "Surface", nullptr};
const char* const kStair2D3DChoices[] = {"2D", "3D", nullptr};

namespace {

// The counts the choices fold by. "Railing" folds by five: its fifth value
// (rails made as children) is stored though the list does not name it.
constexpr int kTypeCount = 3;
constexpr int kPlatformCount = 4;
constexpr int kRailCount = 5;
constexpr int kBeamCount = 3;
// The position of "Preset" in kStairRailChoices; the two must move together.
constexpr int kRailPreset = 3;

// The answer points into r, so the next whole-number answer through the same record overwrites it.
void* IntAnswer(SketchData& r, int v) {
  r.getInt = v;
  return &r.getInt;
}

// A missing tag and a cell of another kind both answer null, which the panel takes as a control
// that does not apply.
void* DblAnswer(SketchData& r, const Tag* t) {
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  if (!d) return nullptr;
  r.getDouble = d->value;
  return &r.getDouble;
}

// Without a step definition each field reads as 0, the first choice of its list.
int StepsInt(int field) {
  const StepsOpt* def = StairStepsOpt();
  return def ? def->IntOf(field) : 0;
}

// The cell's kind is checked before GetDirt is called, so the static cast holds and a field of
// another kind is left alone.
bool StoreBool(Tag* t, bool v) {
  if (!t || !dynamic_cast<const BoolCell*>(t->Get())) return false;
  static_cast<BoolCell*>(t->GetDirt())->value = v;
  return true;
}

// A distance as entered: refused when it is not a number; floor0 raises a
// negative one to 0, also in the panel's value.
bool StoreDistance(Tag* t, void* value, bool floor0) {
  auto* v = static_cast<double*>(value);
  // Infinities are refused here as well as NaN, before anything is written.
  if (!std::isfinite(*v)) return false;
  if (floor0 && *v < 0) *v = 0;
  return SketchStoreDbl(t, *v);
}

// "Step Height" typed: the total height follows the step height from now
// on, so nothing may keep the height forced.
bool SetStepHeight(void* value) {
  // Stored first: a refused height must leave the force and automatic settings as they were.
  if (!StoreDistance(StairStepsField(StepsOpt::kStepHeight), value, false)) return false;
  const StepsOpt* def = StairStepsOpt();
  // With a CsTool behind the definition, dropping its active handle takes the place of clearing
  // "ForceHeight". "AutoHeight" is cleared either way.
  if (auto* tool = def ? def->ToolCastM<CsTool>() : nullptr)
    tool->activeHnd = nullptr;
  else
    StoreBool(StairsField("ForceHeight"), false);
  StoreBool(StairsField("AutoHeight"), false);
  return true;
}

// The clamped number goes back into the panel's value too: 1 becomes 2 and 1000 becomes 512.
bool SetSides(void* value) {
  auto* v = static_cast<int*>(value);
  if (!options.Obj()) return false;
  *v = std::clamp(*v, kStairSidesMin, kStairSidesMax);
  options->NurbsDivLeg = *v;
  return true;
}

}  // namespace

StepsOpt* StairStepsOpt() {
  Tag* t = SketchOptField("Steps");
  return t ? dynamic_cast<StepsOpt*>(t->GetM()) : nullptr;
}

Tag* StairStepsField(int field) {
  StepsOpt* def = StairStepsOpt();
  BTag* t = def ? def->TagAt(field) : nullptr;
  // TagAt answers the base type, so IsTag has to confirm the kind before the cast.
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

Tag* StairsField(const char* name) { return SketchSetField("Stairs", name); }

bool StairIs2d() {
  const StepsOpt* def = StairStepsOpt();
  return def && Stair::IsTool2d(*def);
}

void* StairPanelGet(SketchData& r, unsigned long cid, bool& handled) {
  handled = true;
  const StepsOpt* def = StairStepsOpt();
  const bool flat = StairIs2d();
  // Thickness, step offset and beams belong to stairs of separate plates, so they apply in 3D with
  // the type "steps" and not to box or slab.
  const bool plates = !flat && StepsInt(StepsOpt::kType) == StepsOpt::kSteps;
  const bool beams = plates && def && def->IsBeam();
  switch (cid) {
    case kSketchCtlColor:
      return SketchGetShared(r, cid, handled);
    case kLegacyCtlSurface:
      return LegacyGetSurface(r);
    case kLegacyCtlGeomType:
      return flat ? nullptr : LegacyGetGeomType(r);
    case kStairCtlSides:
      if (flat || LegacyGeomType() != 0 || !options.Obj()) return nullptr;
      return IntAnswer(r, options->NurbsDivLeg);
    case kStairCtlType:
    case kStairCtlReduce:
      if (flat) return nullptr;
      return IntAnswer(r, StepsInt(cid == kStairCtlType ? StepsOpt::kType : StepsOpt::kReduce));
    case kStairCtlPlatforms:
      return IntAnswer(r, StepsInt(StepsOpt::kPlatf));
    case kStairCtlStepDepth:
      return DblAnswer(r, StairStepsField(StepsOpt::kStepDepth));
    case kStairCtlStepSnap: {
      const Tag* t = StairsField("Snap");
      return t ? IntAnswer(r, t->Int()) : nullptr;
    }
    case kStairCtlStepHeight:
      return flat ? nullptr : DblAnswer(r, StairStepsField(StepsOpt::kStepHeight));
    case kStairCtlThickness:
      return plates ? DblAnswer(r, StairStepsField(StepsOpt::kThickness)) : nullptr;
    case kStairCtlStepOffset:
      return plates ? DblAnswer(r, StairStepsField(StepsOpt::kStepOffset)) : nullptr;
    case kStairCtlRailing:
      return flat ? nullptr : IntAnswer(r, StepsInt(StepsOpt::kRail));
    case kStairCtlRailPreset:
      // The popup never shows a current item.
      if (flat || StepsInt(StepsOpt::kRail) != kRailPreset) return nullptr;
      // Points at the popup's shared index, not into the record as the number answers do.
      return &railing_popup_index;
    case kStairCtlRailHigh:
      return !flat && def && def->IsRailHigh() ? DblAnswer(r, SketchSetField("Railing", "High")) : nullptr;
    case kStairCtlRailLow:
      return !flat && def && def->IsRailLow() ? DblAnswer(r, SketchSetField("Railing", "Low")) : nullptr;
    case kStairCtlRailOffset:
      return !flat && def && def->IsRailOffset() ? DblAnswer(r, SketchSetField("Railing", "Offset")) : nullptr;
    case kStairCtlBeams:
      return plates ? IntAnswer(r, StepsInt(StepsOpt::kBeam)) : nullptr;
    case kStairCtlBeamCount:
      return beams ? IntAnswer(r, StepsInt(StepsOpt::kBeamCount)) : nullptr;
    case kStairCtlBeamOffset:
      // One beam has no neighbour to be set off from, so the offset needs a count of 2 or more.
      if (!beams || StepsInt(StepsOpt::kBeamCount) < 2) return nullptr;
      return DblAnswer(r, StairStepsField(StepsOpt::kBeamOffset));
    case kLegacyCtlUvActive:
    case kLegacyCtlUvRealWorld:
    case kLegacyCtlUvSizeU:
    case kLegacyCtlUvSizeV:
      return options.Obj() ? LegacyGetUvOf(r, cid, &options->StairUv) : nullptr;
    default:
      // Tells a foreign id apart from a control of this block that does not apply: both answer
      // null, but just the foreign one clears handled.
      handled = false;
      return nullptr;
  }
}

bool StairPanelSet(SketchData& r, unsigned long cid, void* value, bool& handled) {
  handled = true;
  if (!value) return false;
  // The UV sizes are not read as a whole number; LegacySetUvOf gets the pointer itself. The
  // distance cases ignore iv and read value as a double.
  const int iv = cid == kLegacyCtlUvSizeU || cid == kLegacyCtlUvSizeV ? 0 : *static_cast<const int*>(value);
  const auto storeInt = [](int field, int v) { return SketchStoreInt(StairStepsField(field), v); };
  switch (cid) {
    case kSketchCtlColor:
      return SketchSetShared(r, cid, value, handled) == XPSET_REDRAW;
    case kLegacyCtlSurface:
      return LegacySetSurface(value);
    case kLegacyCtlGeomType:
      return LegacySetGeomType(value);
    case kStairCtlSides:
      return SetSides(value);
    case kStairCtlType:
      // With three types, 3 folds to 0 and -1 to 2, so stepping past either end of the list wraps
      // round.
      return storeInt(StepsOpt::kType, LegacyFold(iv, kTypeCount));
    case kStairCtlReduce:
      return storeInt(StepsOpt::kReduce, iv);
    case kStairCtlPlatforms:
      return storeInt(StepsOpt::kPlatf, LegacyFold(iv, kPlatformCount));
    case kStairCtlStepDepth:
      // Depth and thickness are floored at 0. The step height and the offsets pass false, since a
      // negative one is meaningful: an offset below 0 makes a plate fall short of its step.
      return StoreDistance(StairStepsField(StepsOpt::kStepDepth), value, true);
    case kStairCtlStepSnap:
      return SketchStoreInt(StairsField("Snap"), iv);
    case kStairCtlStepHeight:
      return SetStepHeight(value);
    case kStairCtlThickness:
      return StoreDistance(StairStepsField(StepsOpt::kThickness), value, true);
    case kStairCtlStepOffset:
      return StoreDistance(StairStepsField(StepsOpt::kStepOffset), value, false);
    case kStairCtlRailing:
      return storeInt(StepsOpt::kRail, LegacyFold(iv, kRailCount));
    case kStairCtlRailPreset:
      return railing_popupchoose(iv);
    case kStairCtlRailHigh:
      return StoreDistance(SketchSetField("Railing", "High"), value, false);
    case kStairCtlRailLow:
      return StoreDistance(SketchSetField("Railing", "Low"), value, false);
    case kStairCtlRailOffset:
      return StoreDistance(SketchSetField("Railing", "Offset"), value, false);
    case kStairCtlBeams:
      return storeInt(StepsOpt::kBeam, LegacyFold(iv, kBeamCount));
    case kStairCtlBeamCount:
      // Any count is kept; the builder builds only the counts it can.
      return storeInt(StepsOpt::kBeamCount, iv);
    case kStairCtlBeamOffset:
      return StoreDistance(StairStepsField(StepsOpt::kBeamOffset), value, false);
    case kLegacyCtlUvActive:
    case kLegacyCtlUvRealWorld:
    case kLegacyCtlUvSizeU:
    case kLegacyCtlUvSizeV:
      return options.Obj() && LegacySetUvOf(cid, value, &options->StairUv);
    default:
      handled = false;
      return false;
  }
}

int StairPanelDone(SketchData& r, const st_LWXPanelFuncs* xpanf, st_LWXPanel* panel) {
  return LegacySetDone(r, xpanf, panel);
}
