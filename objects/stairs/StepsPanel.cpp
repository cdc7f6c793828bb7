/*
 * Describes the step and railing controls of a stair's numeric panel as constant tables of rows,
 * each control row joining a value's path to a label, limits and sometimes an enabling rule.
 * AddStepsPanel hands the tables to the panel in display order, with the optional ones in the
 * middle. The rules keep no state: each one reads the current value, or asks the step definition,
 * through the panel it is given. A change to the definition therefore shows the next time a rule
 * is asked.
 */
#include "objects/stairs/StepsPanel.h"

#include <limits>

#include "cells/values/EnumCells.h"
#include "objects/base/PanelTable.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/sets/objects/railings/RailingOpt.h"
#include "options/sets/objects/stairs/StairsOpt.h"
#include "options/sets/objects/stairs/StepsOpt.h"

namespace {

constexpr double kMax = std::numeric_limits<double>::max();

// Gives the address of a path function built at compile time, which lets one path serve both as an
// entry in a constant row and as the template argument of a rule.
template <class... Fields>
constexpr auto kStepsPath = &PanPath<"StepsOpt", StepsOpt, Fields...>;
template <PanName Name>
using RailField = PanField<Name, DistCell>;
using Preset = PanField<"RailPreset", PopupRailingObjOpt>;

constexpr auto kPathType = kStepsPath<PanField<"Type", ec_StepsType>>;
constexpr auto kPathReduce = kStepsPath<PanField<"Reduce", IntCell>>;
constexpr auto kPathSidesPerSeg = kStepsPath<PanField<"SidesPerSeg", IntCell>>;
constexpr auto kPathPlatf = kStepsPath<PanField<"Platf", ec_StairPlatf>>;
constexpr auto kPathStepDepth = kStepsPath<PanField<"StepDepth", DistCell>>;
constexpr auto kPathStepHeight = kStepsPath<PanField<"StepHeight", DistCell>>;
constexpr auto kPathThickness = kStepsPath<PanField<"Thickness", DistCell>>;
constexpr auto kPathStepOffset = kStepsPath<PanField<"StepOffset", DistCell>>;
constexpr auto kPathRail = kStepsPath<PanField<"Rail", ec_StairRail>>;
constexpr auto kPathLeftRail = kStepsPath<PanField<"LeftRail", IntCell>>;
constexpr auto kPathRightRail = kStepsPath<PanField<"RightRail", IntCell>>;
constexpr auto kPathRailPreset = kStepsPath<Preset>;
// These three paths go one cell deeper than the others: the value belongs to the railing preset
// held by the step definition, so an edit changes the preset.
constexpr auto kPathHigh = kStepsPath<Preset, RailField<"High">>;
constexpr auto kPathLow = kStepsPath<Preset, RailField<"Low">>;
constexpr auto kPathOffset = kStepsPath<Preset, RailField<"Offset">>;
constexpr auto kPathSnap = &PanPath<"Opt", Opt, PanField<"Stairs", StairsOpt>, PanField<"Snap", IntCell>>;

// The step definition itself: the queries below ask it, not one field.
void PathStepsOpt(TagPath& p) {
  p.AddItem(StepsOpt::kCellSKey, -1, 0, "");
  p.finalName = "";
  p.SetStringPath("StepsOpt", StepsOpt::kCellSKey);
}

// The position in a list is the stored value, so the order must not change: "Steps" is type 2, and
// "Preset" is railing kind 3, the number EnableIfRailPreset compares with.
constexpr const char* kTypeItems[] = {"Box", "Slab", "Steps"};
constexpr const char* kPlatfItems[] = {"None", "Corner", "Even", "Odd"};
constexpr const char* kRailItems[] = {"None", "Curve", "Surface", "Preset", "Children"};

// Thickness and offset belong to the tread plates.
using EnableIfPlates = PanEnableIfIs<kPathType, StepsOpt::kSteps>;
// The preset is used by the railing builder only.
using EnableIfRailPreset = PanEnableIfIs<kPathRail, 3>;

// Left and right take part for every railing kind but none.
class EnableIfRail : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfRail; }
  // Kind 4 passes here too, so Left and Right stay enabled for it although the height and offset
  // queries answer false.
  bool Condition(NumPanel& panel) const override { return ReadInt(panel.TagPathToCell(kPathRail)) != 0; }
};

// The rail heights and offset as the step definition's own queries answer
// them; false while no step definition is reached.
template <bool (StepsOpt::*Query)() const>
class EnableIfSteps : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfSteps; }
  bool Condition(NumPanel& panel) const override {
    // The lookup returns a reference and cannot signal a miss by null. The cast turns a cell of
    // another class into null, which the next line treats as disabled.
    const auto* steps = dynamic_cast<const StepsOpt*>(&panel.TagPathToCell(PathStepsOpt));
    return steps && (steps->*Query)();
  }
};
using EnableIfRailHigh = EnableIfSteps<&StepsOpt::IsRailHigh>;
using EnableIfRailLow = EnableIfSteps<&StepsOpt::IsRailLow>;
using EnableIfRailOffset = EnableIfSteps<&StepsOpt::IsRailOffset>;

constexpr PanRow kHead[] = {
    PanGroup("Steps"),
    PanEnum(kPathType, kTypeItems),
    PanBool(kPathReduce, "Reduce"),
};
// The start value 0 lies below the lower bound 2, so the control begins at 2.
constexpr PanRow kSidesPerSeg[] = {
    PanInt(kPathSidesPerSeg, "Sides per Seg", 0, 2, std::numeric_limits<int>::max()),
};
constexpr PanRow kPlatform[] = {
    PanEnum(kPathPlatf, kPlatfItems, "Platform"),
};
constexpr PanRow kRest[] = {
    PanDbl(kPathStepDepth, "Step Depth", e_UnitType_Dist, 0, 0, kMax),
    PanBool(kPathSnap, "Step Snap"),
    PanDbl(kPathStepHeight, "Step Height", e_UnitType_Dist, 0, -kMax, kMax),
    PanDbl(kPathThickness, "Thickness", e_UnitType_Dist, 0, -kMax, kMax, &PanRule<EnableIfPlates>),
    PanDbl(kPathStepOffset, "Step Offset", e_UnitType_Dist, 0, -kMax, kMax, &PanRule<EnableIfPlates>),
    PanGroup("Railing"),
    PanEnum(kPathRail, kRailItems, "Railing"),
    PanBeginRow(),
    PanBool(kPathLeftRail, "Left", &PanRule<EnableIfRail>),
    PanBool(kPathRightRail, "Right", &PanRule<EnableIfRail>),
    PanEndRow(),
    PanPopup(kPathRailPreset, "", &PanRule<EnableIfRailPreset>),
    PanDbl(kPathHigh, "High", e_UnitType_Dist, 0, -kMax, kMax, &PanRule<EnableIfRailHigh>),
    PanDbl(kPathLow, "Low", e_UnitType_Dist, 0, -kMax, kMax, &PanRule<EnableIfRailLow>),
    PanDbl(kPathOffset, "Offset", e_UnitType_Dist, 0, -kMax, kMax, &PanRule<EnableIfRailOffset>),
};

// The row count is deduced from the array, so adding a row to a table needs no second change.
template <int N>
void Rows(NumPanel& panel, s_PanGenHelper& gen, const PanRow (&rows)[N]) {
  DeclarePanelRows(panel, gen, rows, N);
}

}  // namespace

// With both flags off 18 rows are declared, 3 from the head and 15 from the rest; both flags on
// make it 20, with the sides before the platform.
void AddStepsPanel(NumPanel& panel, s_PanGenHelper& gen, bool withPlatform, bool withSidesPerSeg) {
  Rows(panel, gen, kHead);
  if (withSidesPerSeg) Rows(panel, gen, kSidesPerSeg);
  if (withPlatform) Rows(panel, gen, kPlatform);
  Rows(panel, gen, kRest);
}
