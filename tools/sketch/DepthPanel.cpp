/*
 * Adds two linked controls to a tool's panel: an index choice stored in the tool base's DepthType,
 * and a distance enabled by a condition that reads that same field back.
 */
#include "tools/sketch/DepthPanel.h"

#include <limits>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ParamCells.h"
#include "tools/framework/CsTool.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanStrItems.h"

namespace {

// Describes the field twice, as a looked-up item and as a string path; both must name the same
// cell.
void PathDepthType(TagPath& p) {
  int gen = 0;
  p.AddItem(CsTool::kCellSKey, CsTool::StatTagFind("DepthType", &gen), ec_2D3D::kCellSKey, "DepthType");
  p.finalName = "DepthType";
  p.SetStringPath("CsTool", CsTool::kCellSKey, "DepthType", ec_2D3D::kCellSKey);
}

class EnableIfDepth3D : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfDepth3D; }
  bool Condition(NumPanel& panel) const override {
    // 1 is the index of "3D" in the items below, so reordering them would enable the depth in 2D.
    return ConditionBase::ReadInt(panel.TagPathToCell(PathDepthType)) == 1;
  }
};

}  // namespace

void AddDepthControls(NumPanel& panel, s_PanGenHelper& gen, void (*depthPath)(TagPath&), double lowest) {
  {
    BuiltPath p(PathDepthType);
    PanStrItems items(2, "2D", "3D");
    const ConditionWrapper always;
    panel.AddEnumControl(gen, p, e_EnumControlType_Index, items, "", always);
  }
  {
    BuiltPath p(depthPath);
    // The upper limit is the largest double, so only lowest restricts the entry.
    DblParamCell limits(0.0, lowest, std::numeric_limits<double>::max());
    ConditionWrapper c(new EnableIfDepth3D);
    panel.AddDblControl(gen, p, e_UnitType_Dist, limits, "Depth", c);
  }
}
