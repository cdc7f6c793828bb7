// The sphere object's panel declaration. The circle's controls are its own
// here: no depth type, and a depth that may not be negative and is edited
// only while it is not 0.

#include <limits>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "objects/base/PanelTable.h"
#include "objects/primitives/SphObj.h"
#include "options/DistCell.h"
#include "options/sets/tools/sketch/CircToolSize.h"
#include "tools/sketch/CircTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/LwNumPanel.h"

namespace {

constexpr double kMax = std::numeric_limits<double>::max();
constexpr int kMaxInt = std::numeric_limits<int>::max();

template <class... Fields>
constexpr auto kSphPath = &PanPath<"SphObj", SphObj, Fields...>;
template <class... Fields>
constexpr auto kCircPath = &PanPath<"CircTool", CircTool, Fields...>;

constexpr auto kPathSides = kSphPath<PanField<"Sides", IntCell>>;
constexpr auto kPathShowRad = kSphPath<PanField<"ShowRad", IntCell>>;
constexpr auto kPathMode = kCircPath<PanField<"Mode", ec_TCirMode>>;
constexpr auto kPathRadiusA = kCircPath<PanField<"Size", CircToolSize>, PanField<"RadiusA", DistCell>>;
constexpr auto kPathRadiusB = kCircPath<PanField<"Size", CircToolSize>, PanField<"RadiusB", DistCell>>;
constexpr auto kPathDepth = &PanPath<"CsTool", CsTool, PanField<"Depth", DistCell>>;

// The circle tool itself.
void PathCircTool(TagPath& p) {
  p.AddItem(CircTool::kCellSKey, -1, 0, "");
  p.SetStringPath("CircTool", CircTool::kCellSKey);
}

constexpr const char* kModeItems[] = {"Radius", "Diameter", "3 points", "Elliptic"};

using EnableIfElliptic = PanEnableIfIs<kPathMode, CircTool::kModeElliptic>;

// The depth is typed only in 3D and only while it is not 0; the depth is
// read only once the depth type passes.
class EnableIfDepth : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfDepth; }
  bool Condition(NumPanel& panel) const override {
    auto* tool = dynamic_cast<HCell*>(&panel.TagPathToCell(PathCircTool));
    if (!tool) return false;
    const BTag* type = tool->TagAt(CsTool::kDepthType);
    if (!type || !type->Get() || ReadInt(*type->Get()) != 1) return false;
    const BTag* depth = tool->TagAt(CsTool::kDepth);
    const auto* d = depth ? dynamic_cast<const DblCell*>(depth->Get()) : nullptr;
    return d && d->value != 0.0;
  }
};

constexpr PanRow kSphObjPanel[] = {
    PanSection([](NumPanel& panel, s_PanGenHelper& gen) { Ucs::AddSnapPanel(panel, gen, true, true); }),
    PanSection(&BoolObj::AddPanel),
    PanGroup("Sphere"),
    PanInt(kPathSides, "Sides", 0, 1, kMaxInt),
    PanGroup("Tool"),
    PanEnum(kPathMode, kModeItems),
    PanDbl(kPathRadiusA, "Radius A", e_UnitType_Dist, 0, 0, kMax),
    PanDbl(kPathRadiusB, "Radius B", e_UnitType_Dist, 0, 0, kMax, &PanRule<EnableIfElliptic>),
    PanDbl(kPathDepth, "Depth", e_UnitType_Dist, 0, 0, kMax, &PanRule<EnableIfDepth>),
    PanSeparator(),
    PanBool(kPathShowRad, "Show Dimension"),
};

class LightWavePanel_SphObj : public LwNumPanel {
 public:
  LightWavePanel_SphObj() { SphObj_DeclarePanel(*this); }
};

}  // namespace

void SphObj_DeclarePanel(NumPanel& panel) { DeclarePanelTable(panel, kSphObjPanel); }

NumPanel& SphObj_GetNumPanel() {
  static LightWavePanel_SphObj s_panel_SphObj;
  return s_panel_SphObj;
}
