// The circle input's controls in a numeric panel declaration: the mode, the
// two radii of its size cell and, for objects with a depth, the depth switch
// and value.

#include <limits>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ParamCells.h"
#include "options/DistCell.h"
#include "options/sets/tools/sketch/CircToolSize.h"
#include "tools/sketch/CircTool.h"
#include "tools/sketch/DepthPanel.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanStrItems.h"

namespace {

// Each control is tied to its cell by a small function that fills a TagPath, and AddCircPanel
// declares the controls in display order, wrapping each path in a BuiltPath. The mode path serves
// twice: as the target of the mode list and as the value the radius B condition reads from the
// panel. Mode and radii are looked up from CircTool's fields, the depth from the fields of CsTool.
constexpr double kMax = std::numeric_limits<double>::max();

void PathMode(TagPath& p) {
  int gen = 0;
  p.AddItem(CircTool::kCellSKey, CircTool::StatTagFind1129("Mode", gen), ec_TCirMode::kCellSKey, "Mode");
  p.finalName = "Mode";
  p.SetStringPath("CircTool", CircTool::kCellSKey, "Mode", ec_TCirMode::kCellSKey);
}

// The path has two steps, first the size cell in the tool and then the named radius inside it, so
// both radii differ only in the last name.
void SizePath(TagPath& p, const char* name) {
  int gen = 0;
  p.AddItem(CircTool::kCellSKey, CircTool::StatTagFind1129("Size", gen), CircToolSize::kCellSKey, "Size");
  p.AddItem(CircToolSize::kCellSKey, CircToolSize::StatTagFind272(name, gen), DistCell::kCellSKey, name);
  p.finalName = name;
  p.SetStringPath("CircTool", CircTool::kCellSKey, "Size", CircToolSize::kCellSKey, name, DistCell::kCellSKey);
}

void PathRadiusA(TagPath& p) { SizePath(p, "RadiusA"); }
void PathRadiusB(TagPath& p) { SizePath(p, "RadiusB"); }

void PathDepth(TagPath& p) {
  int gen = 0;
  p.AddItem(CsTool::kCellSKey, CsTool::StatTagFind("Depth", &gen), DistCell::kCellSKey, "Depth");
  p.finalName = "Depth";
  p.SetStringPath("CsTool", CsTool::kCellSKey, "Depth", DistCell::kCellSKey);
}

// Radius B is edited only in the elliptic mode.
class EnableIfElliptic : public ConditionBase {
 public:
  // The condition holds no state, so a new object is a full copy.
  ConditionBase* Clone() const override { return new EnableIfElliptic; }
  bool Condition(NumPanel& panel) const override {
    return ConditionBase::ReadInt(panel.TagPathToCell(PathMode)) == CircTool::kModeElliptic;
  }
};

}  // namespace

void CircTool::AddCircPanel(NumPanel& panel, s_PanGenHelper& gen, bool withDepth) {
  const ConditionWrapper always;
  {
    BuiltPath none(nullptr);
    panel.AddGroup(gen, none, false, "Tool", true);
  }
  {
    BuiltPath p(PathMode);
    // The order is the mode numbering: Elliptic stands at index 3, the value EnableIfElliptic
    // compares with.
    PanStrItems items(4, "Radius", "Diameter", "3 points", "Elliptic");
    panel.AddEnumControl(gen, p, e_EnumControlType_Index, items, "", always);
  }
  {
    BuiltPath p(PathRadiusA);
    DblParamCell limits(0.0, 0.0, kMax);
    panel.AddDblControl(gen, p, e_UnitType_Dist, limits, "Radius A", always);
  }
  {
    BuiltPath p(PathRadiusB);
    DblParamCell limits(0.0, 0.0, kMax);
    ConditionWrapper c(new EnableIfElliptic);
    panel.AddDblControl(gen, p, e_UnitType_Dist, limits, "Radius B", c);
  }
  if (withDepth) AddDepthControls(panel, gen, PathDepth, -kMax);
}
