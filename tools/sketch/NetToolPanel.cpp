// The chain input's controls in an owner's numeric panel declaration: the
// lock state, the global automatic lock, the two message buttons, the last
// segment's length and angle, and the points as hidden data. The enable
// conditions ask the chain tool itself, reached through the panel's roots.

#include <limits>
#include <numbers>

#include "cells/Tag.h"
#include "cells/values/ParamCells.h"
#include "cells/values/ScalarCells.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "tools/sketch/NetPnt.h"
#include "tools/sketch/NetTool.h"
#include "ui/panels/NumPanel.h"

namespace {

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kPi = std::numbers::pi;

// NetTool -> `name`, whose value is of class V.
template <class V>
void ToolField(TagPath& p, const char* name) {
  int id = 0;
  p.AddItem(NetTool::kCellSKey, NetTool::StatTagFind1118(name, id), V::kCellSKey, name);
  p.finalName = name;
  p.SetStringPath("NetTool", NetTool::kCellSKey, name, V::kCellSKey);
}

void PathLocked(TagPath& p) { ToolField<IntCell>(p, "Locked"); }
void PathDist(TagPath& p) { ToolField<DistCell>(p, "Dist"); }
void PathAngle(TagPath& p) { ToolField<DblCell>(p, "Angle"); }
void PathPoints(TagPath& p) { ToolField<ContNetPnt>(p, "Points"); }

void PathAutoLock(TagPath& p) {
  int id = 0;
  p.AddItem(Opt::kCellSKey, Opt::StatTagFind980("AutoLock", id), IntCell::kCellSKey, "AutoLock");
  p.finalName = "AutoLock";
  p.SetStringPath("Opt", Opt::kCellSKey, "AutoLock", IntCell::kCellSKey);
}

// The chain tool itself.
void PathTool(TagPath& p) {
  p.AddItem(NetTool::kCellSKey, -1, 0, "");
  p.SetStringPath("NetTool", NetTool::kCellSKey);
}

// Each condition asks the chain tool one question; without a tool (the path
// resolves nowhere) the control is disabled.
template <bool (*Ask)(const NetTool&)>
class EnableIfTool : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfTool; }
  bool Condition(NumPanel& panel) const override {
    const auto* tool = dynamic_cast<const NetTool*>(&panel.TagPathToCell(PathTool));
    return tool && Ask(*tool);
  }
};

bool LockableOrLocked(const NetTool& t) { return t.IsLockable() || t.TagInt(NetTool::kLocked) != 0; }
bool LastDist(const NetTool& t) { return t.IsLastDist(); }
bool LastAngle(const NetTool& t) { return t.IsLastAngle(); }

void Button(NumPanel& panel, s_PanGenHelper& gen, void (*target)(TagPath&), Cell* message, const char* label) {
  BuiltPath p(target);
  SObject<Cell> action;
  action = message;
  const ConditionWrapper always;
  panel.AddBtnControl(gen, p, action, label, always);
}

}  // namespace

void NetTool::AddChainPanel(NumPanel& panel, s_PanGenHelper& gen) {
  AddLockControls(panel, gen, &PathTool, new NetTool_Close, new NetTool_DeleteLast);
  panel.AddSeparator(gen);
  {
    BuiltPath p(PathDist);
    DblParamCell limits(0.0, 0.0, kMax);
    ConditionWrapper c(new EnableIfTool<LastDist>);
    panel.AddDblControl(gen, p, e_UnitType_Dist, limits, "Distance", c);
  }
  {
    BuiltPath p(PathAngle);
    DblParamCell limits(0.0, -kPi, kPi);
    ConditionWrapper c(new EnableIfTool<LastAngle>);
    panel.AddDblControl(gen, p, e_UnitType_Angle, limits, "Angle", c);
  }
  AddPointsData(panel, gen);
}

void NetTool::AddLockControls(NumPanel& panel, s_PanGenHelper& gen, void (*target)(TagPath&), Cell* close,
                              Cell* deleteLast) {
  const ConditionWrapper always;
  {
    BuiltPath p(PathLocked);
    ConditionWrapper c(new EnableIfTool<LockableOrLocked>);
    panel.AddBoolControl(gen, p, "Locked", c);
  }
  {
    BuiltPath p(PathAutoLock);
    panel.AddBoolControl(gen, p, "Auto Lock", always);
  }
  Button(panel, gen, target, close, "Close");
  Button(panel, gen, target, deleteLast, "Delete last");
}

void NetTool::AddPointsData(NumPanel& panel, s_PanGenHelper& gen) {
  BuiltPath p(PathPoints);
  panel.AddHiddenDataControl(gen, p);
}
