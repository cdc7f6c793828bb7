/*
 * Defines the step definition's fields, the forwarding of retired fields to their successors, and
 * typed access to values by field index. The accessors go from index to tag to value cell and
 * check the cell's class at run time. The rail and beam queries depend on field values alone,
 * while the platform and tool queries also need the linked tool, so their answers change when that
 * link does.
 */
#include "options/sets/objects/stairs/StepsOpt.h"

#include "cells/CellRegistry.h"
#include "cells/FieldTable.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "cells/values/EnumCells.h"
#include "cells/values/EnumICell.h"
#include "options/DistCell.h"
#include "options/sets/objects/railings/RailingOpt.h"

ZARVO_CELL_CREATE(StepsOpt)

namespace {

// The row order must match the index enumeration in the class, because the accessors go by number:
// "Rail" is the tenth row and kRail is 9.
constexpr FieldDesc kStepsOptFields[] = {
    // 0 polygons, 1 NURBS.
    EnumField<ec_PolysType>("Geometry", 0),
    IntField("Reduce", 0),
    IntField("SidesPerSeg", 4),
    // 0 Box, 1 Slab, 2 Steps.
    EnumField<ec_StepsType>("Type", 0),
    // 0 None, 1 Corner, 2 Even, 3 Odd.
    EnumField<ec_StairPlatf>("Platf", 0),
    DblField<DistCell>("StepDepth", 0.3),
    DblField<DistCell>("StepOffset", 0.0),
    DblField<DistCell>("StepHeight", 0.15),
    DblField<DistCell>("Thickness", 0.05),
    // 0 None, 1 Curve, 2 Surface, 3 Preset, 4 Children.
    EnumField<ec_StairRail>("Rail", 0),
    IntField("LeftRail", 1),
    IntField("RightRail", 1),
    SubField<PopupRailingObjOpt>("RailPreset"),
    // 0 None, 1 Curve, 2 Surface.
    EnumField<ec_StairBeam>("Beam", 0),
    IntField("BeamCount", 1),
    DblField<DistCell>("BeamOffset", 0.0),
};

// Older trees kept these fields; values with a target move there at 2018.1,
// the others are read and dropped.
constexpr double kRetired = 5.5103;
constexpr double kForward = 2018.1;

// Addresses the target by name, with -1 in place of an index, so the path does not rely on the
// row's position.
void ToField(TagPath& p, const char* name) {
  p.byName = true;
  p.AddItem(StepsOpt::kCellSKey, -1, 0, name);
}

// Takes two steps: into the "RailPreset" sub-cell first, then to the named field of the railing
// definition inside it. The by-name switch set by ToField covers both.
void ToRailField(TagPath& p, const char* name) {
  ToField(p, "RailPreset");
  p.AddItem(RailingOpt::kCellSKey, -1, 0, name);
}

// Two generations of names share targets: "RailHigh" and "RailingHeight" both lead to the preset's
// "High", "RailOffset" and "RailingOffset" both to its "Offset". They differ in their first
// version number.
constexpr LegacyDesc kStepsOptLegacy[] = {
    {IntField("Snap", 0), kRetired, 0, nullptr},
    {EnumField<ec_HV>("OrientHV", -1), kRetired, 0, nullptr},
    {IntField("ForceStepCount", 0), kRetired, 0, nullptr},
    {IntField("Count", 0), kRetired, 0, nullptr},
    // The old railing flags cross over: right fed the left rail.
    {IntField("RailingRight", 0), kRetired, kForward, [](TagPath& p) { ToField(p, "LeftRail"); }},
    {IntField("RailingLeft", 0), kRetired, kForward, [](TagPath& p) { ToField(p, "RightRail"); }},
    {DblField<DistCell>("RailHigh", 0.0), kRetired, kForward, [](TagPath& p) { ToRailField(p, "High"); }},
    {DblField<DistCell>("RailLow", 0.0), kRetired, kForward, [](TagPath& p) { ToRailField(p, "Low"); }},
    {DblField<DistCell>("RailOffset", 0.0), kRetired, kForward, [](TagPath& p) { ToRailField(p, "Offset"); }},
    {IntField("BeamsBool", 0), kRetired, kForward, [](TagPath& p) { ToField(p, "Beam"); }},
    {IntField("BeamsCount", 0), kRetired, kForward, [](TagPath& p) { ToField(p, "BeamCount"); }},
    {DblField<DistCell>("BeamsOffset", 0.0), kRetired, kForward, [](TagPath& p) { ToField(p, "BeamOffset"); }},
    {DblField<DistCell>("RailingHeight", 0.0), 5.2036, kForward, [](TagPath& p) { ToRailField(p, "High"); }},
    {DblField<DistCell>("RailingOffset", 0.0), 5.2036, kForward,
     [](TagPath& p) { ToRailField(p, "Offset"); }},
};

}  // namespace

constinit const FieldTable StepsOpt::kFields{nullptr, kStepsOptFields, kStepsOptLegacy};

StepsOpt::StepsOpt() { AllocTagsOf(kFields); }

int StepsOpt::IntOf(int field) const { return TagIntOf(TagAt(field)); }

// The result 0.0 also stands for a missing tag, so it cannot be told from a stored zero.
double StepsOpt::DblOf(int field) const {
  const BTag* t = TagAt(field);
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

// A missing tag or a cell of another kind makes this a silent no-op.
void StepsOpt::SetDbl(int field, double v) {
  BTag* t = TagAt(field);
  if (auto* d = t ? dynamic_cast<DblCell*>(t->GetM()) : nullptr) d->value = v;
}

// The two cell kinds keep their integer in different places, hence the two casts; a null cell
// fails both and nothing is written. The value is not range-checked: 9 in kRail is stored, and the
// rail queries then answer false.
void StepsOpt::SetInt(int field, int v) {
  BTag* t = TagAt(field);
  Cell* c = t ? t->GetM() : nullptr;
  if (auto* e = dynamic_cast<EnumICell*>(c))
    *e->IntM() = v;
  else if (auto* i = dynamic_cast<IntCell*>(c))
    i->value = v;
}

bool StepsOpt::IsRailHigh() const {
  const int r = IntOf(kRail);
  return r >= 1 && r <= 3;
}

bool StepsOpt::IsRailOffset() const { return IsRailHigh(); }

// A curve rail (1) has a height but no low rail, so IsRailHigh() is true there while this is
// false.
bool StepsOpt::IsRailLow() const {
  const int r = IntOf(kRail);
  return r == 2 || r == 3;
}

// With "Beam" 1 and "Type" 1 (Slab) the answer is false, yet the stored "Beam" stays as it was.
bool StepsOpt::IsBeam() const { return IntOf(kBeam) != 0 && IntOf(kType) == kSteps; }

// Compares keys for equality, unlike IsCsTool(), which follows the base keys.
bool StepsOpt::IsPlatform() const {
  const Cell* tool = toolLink.Obj();
  return tool && tool->CellSKey() == kNetToolKey && IntOf(kPlatf) != 0;
}

bool StepsOpt::IsCsTool() const {
  const Cell* tool = toolLink.Obj();
  return tool && IsInheritedKey(tool->CellSKey(), kCsToolKey);
}

// Partners are marked before the cast, so they are dirty even if the cell proves not to be a
// DistCell and null is returned.
DistCell* StepsOpt::StepHeightDirtSynap() {
  BTag* t = TagAt(kStepHeight);
  if (!t) return nullptr;
  t->SynapserM().DirtyPartners();
  return dynamic_cast<DistCell*>(t->GetM());
}
