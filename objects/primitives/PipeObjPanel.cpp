// The pipe object's panel declaration.

#include <limits>

#include "cells/TagPath.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "objects/base/PanelTable.h"
#include "objects/primitives/PipeObj.h"
#include "options/DistCell.h"
#include "options/sets/objects/primitives/PipeObjOpt.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/LwNumPanel.h"

namespace {

// Used as the upper limit of the distance rows, which leaves them bounded on the lower side only,
// at 0.
constexpr double kMax = std::numeric_limits<double>::max();
constexpr int kMaxInt = std::numeric_limits<int>::max();

// The path as a pointer to a function instance, going from the object through its "Pipe" options
// to the field named last. Being a constant, it serves both as a table entry and as a template
// argument of the enable rules below.
template <class... Fields>
constexpr auto kPipePath = &PanPath<"PipeObj", PipeObj, PanField<"Pipe", PipeObjOpt>, Fields...>;

constexpr auto kPathShape = kPipePath<PanField<"ShapeType", ec_PipeShape>>;
constexpr auto kPathWidth = kPipePath<PanField<"Width", DistCell>>;
constexpr auto kPathSides = kPipePath<PanField<"Sides", IntCell>>;
constexpr auto kPathMode = kPipePath<PanField<"Mode", ec_PipePrim>>;
constexpr auto kPathRailDiv = kPipePath<PanField<"RailDiv", IntCell>>;
constexpr auto kPathOfsMode = kPipePath<PanField<"OfsMode", ec_PipeOffset>>;
constexpr auto kPathOffset = kPipePath<PanField<"Offset", DblCell>>;
constexpr auto kPathShowDist = kPipePath<PanField<"ShowDist", IntCell>>;
constexpr auto kPathShowAng = kPipePath<PanField<"ShowAng", IntCell>>;
constexpr auto kPathShowWght = kPipePath<PanField<"ShowWght", IntCell>>;
constexpr auto kPathShowRad = kPipePath<PanField<"ShowRad", IntCell>>;
// The radius is a field of the chain tool, not of the pipe options, so this path starts at
// "NetTool". It resolves when the tool is among the panel's roots beside the object.
constexpr auto kPathRadius = &PanPath<"NetTool", NetTool, PanField<"Radius", DblCell>>;

// The object itself: the target of the two buttons.
void PathObject(TagPath& p) {
  p.AddItem(PipeObj::kCellSKey, -1, 0, "");
  p.SetStringPath("PipeObj", PipeObj::kCellSKey);
}

// The position in a list is the integer the field stores: "Circle" is 1, the number EnableIfCircle
// compares with. Reordering a list changes what saved values mean.
constexpr const char* kShapeItems[] = {"Square", "Circle"};
constexpr const char* kModeItems[] = {"Line", "Curve", "Round"};
constexpr const char* kOfsItems[] = {"off", "Offset", "Handle"};

// Enabled while the integer or enumeration at Path is not V.
template <void (*Path)(TagPath&), int V>
class EnableIfNot : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfNot; }
  // Asks the positive rule and turns its answer round: with V 0 and "OfsMode" at 2 that rule is
  // false, so "Offset" is enabled.
  bool Condition(NumPanel& panel) const override { return !PanEnableIfIs<Path, V>().Condition(panel); }
};

using EnableIfCircle = PanEnableIfIs<kPathShape, 1>;
using EnableIfCurve = PanEnableIfIs<kPathMode, 1>;
using EnableIfRound = PanEnableIfIs<kPathMode, 2>;
using EnableIfNotLine = EnableIfNot<kPathMode, 0>;
using EnableIfOffset = EnableIfNot<kPathOfsMode, 0>;

// Gives the chain's lock controls this object as their target and its two messages, in the
// signature a PanSection row takes.
void ChainLock(NumPanel& panel, s_PanGenHelper& gen) {
  NetTool::AddLockControls(panel, gen, &PathObject, new PipeObj_Close, new PipeObj_DeleteLast);
}

// The rows are declared from top to bottom, so their order is the panel's order. A row without a
// rule stays enabled whatever the fields hold.
constexpr PanRow kPipeObjPanel[] = {
    PanSection([](NumPanel& panel, s_PanGenHelper& gen) { Ucs::AddSnapPanel(panel, gen, true, true); }),
    PanSection(&BoolObj::AddPanel),
    PanGroup("Primitive"),
    PanEnum(kPathShape, kShapeItems),
    PanDbl(kPathWidth, "Width", e_UnitType_Dist, 0, 0, kMax),
    PanInt(kPathSides, "Sides", 0, 1, kMaxInt, &PanRule<EnableIfCircle>),
    PanGroup("Tool"),
    PanEnum(kPathMode, kModeItems),
    PanInt(kPathRailDiv, "Rail Divisions", 0, 1, kMaxInt, &PanRule<EnableIfNotLine>),
    PanDbl(kPathRadius, "Radius", e_UnitType_Dist, 0, 0, kMax, &PanRule<EnableIfRound>),
    PanEnum(kPathOfsMode, kOfsItems, "Offset Mode"),
    PanDbl(kPathOffset, "Offset", e_UnitType_Dist, 0, 0, kMax, &PanRule<EnableIfOffset>),
    PanSeparator(),
    PanSection(&ChainLock),
    PanSeparator(),
    PanBool(kPathShowDist, "Show Distance"),
    PanBool(kPathShowAng, "Show Angle"),
    PanBool(kPathShowWght, "Show Weight", &PanRule<EnableIfCurve>),
    PanBool(kPathShowRad, "Show Radius", &PanRule<EnableIfRound>),
    PanSection(&NetTool::AddPointsData),
};

class LightWavePanel_PipeObj : public LwNumPanel {
 public:
  LightWavePanel_PipeObj() { PipeObj_DeclarePanel(*this); }
};

}  // namespace

void PipeObj_DeclarePanel(NumPanel& panel) { DeclarePanelTable(panel, kPipeObjPanel); }

NumPanel& PipeObj_GetNumPanel() {
  // A function-local static: later calls give the same panel, so whatever is changed on it is seen
  // by all callers.
  static LightWavePanel_PipeObj s_panel_PipeObj;
  return s_panel_PipeObj;
}
