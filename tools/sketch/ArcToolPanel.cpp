// The arc input's controls in a numeric panel declaration: the mode, the
// radius and sweep of its size cell and, for objects with a depth, the depth
// switch and value.

#include <limits>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ParamCells.h"
#include "cells/values/ScalarCells.h"
#include "options/DistCell.h"
#include "options/sets/tools/sketch/ArcToolSize.h"
#include "tools/sketch/ArcTool.h"
#include "tools/sketch/DepthPanel.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanStrItems.h"

namespace {

// Declares the panel's controls and the field paths that bind them to the tool's values.
// AddArcPanel adds the Tool group first, then mode, radius, angle and, on request, the depth. The
// Path functions look each field up by name and record the same route a second time as a string
// path.
constexpr double kMax = std::numeric_limits<double>::max();

void PathMode(TagPath& p) {
  int gen = 0;
  p.AddItem(ArcTool::kCellSKey, ArcTool::StatTagFind1086("Mode", gen), ec_TArcMode::kCellSKey, "Mode");
  p.finalName = "Mode";
  p.SetStringPath("ArcTool", ArcTool::kCellSKey, "Mode", ec_TArcMode::kCellSKey);
}

// V has to be the cell class of the field itself: the path goes from the tool through Size to the
// field and names V as its last key.
template <class V>
void SizePath(TagPath& p, const char* name) {
  int gen = 0;
  p.AddItem(ArcTool::kCellSKey, ArcTool::StatTagFind1086("Size", gen), ArcToolSize::kCellSKey, "Size");
  p.AddItem(ArcToolSize::kCellSKey, ArcToolSize::StatTagFind268(name, gen), V::kCellSKey, name);
  p.finalName = name;
  p.SetStringPath("ArcTool", ArcTool::kCellSKey, "Size", ArcToolSize::kCellSKey, name, V::kCellSKey);
}

void PathRadius(TagPath& p) { SizePath<DistCell>(p, "Radius"); }
void PathAngle(TagPath& p) { SizePath<DblCell>(p, "Angle"); }

void PathDepth(TagPath& p) {
  int gen = 0;
  p.AddItem(ArcTool::kCellSKey, ArcTool::StatTagFind1086("Depth", gen), DistCell::kCellSKey, "Depth");
  p.finalName = "Depth";
  p.SetStringPath("ArcTool", ArcTool::kCellSKey, "Depth", DistCell::kCellSKey);
}

}  // namespace

void ArcTool::AddArcPanel(NumPanel& panel, s_PanGenHelper& gen, bool withDepth) {
  const ConditionWrapper always;
  {
    BuiltPath none(nullptr);
    panel.AddGroup(gen, none, false, "Tool", true);
  }
  {
    BuiltPath p(PathMode);
    // The control works by index, so the item order has to match the mode numbers: 0 is 3 point, 1
    // Tangent, 2 Angle.
    PanStrItems items(3, "3 point", "Tangent", "Angle");
    panel.AddEnumControl(gen, p, e_EnumControlType_Index, items, "", always);
  }
  {
    BuiltPath p(PathRadius);
    DblParamCell limits(0.0, 0.0, kMax);
    panel.AddDblControl(gen, p, e_UnitType_Dist, limits, "Radius", always);
  }
  {
    BuiltPath p(PathAngle);
    // A clockwise sweep is negative, so the lower limit is -kMax, while the radius stops at 0.
    DblParamCell limits(0.0, -kMax, kMax);
    panel.AddDblControl(gen, p, e_UnitType_Angle, limits, "Angle", always);
  }
  if (withDepth) AddDepthControls(panel, gen, PathDepth, 0.0);
}
