// The work-plane and snapping section every click-to-place object and
// utility declares in its numeric panel. It only declares: each control is
// bound to a tag path (the snapping options below the options root, or the
// "Corner" of the work plane the panel's owner registers) and may carry an
// enable condition; the panel machinery builds, binds and enables the
// controls from that.
//
// Conditions read through ConditionBase's class-checked readers, so a path
// that resolves nowhere (no options root registered) disables the control
// instead of reading a value the cell does not have.

#include <numbers>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ParamCells.h"
#include "cells/values/ScalarCells.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/sets/SnapOpt.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanStrItems.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Opt -> "SnapData" -> `name`, whose value is of class V.
template <class V>
void SnapOptPath(TagPath& p, const char* name) {
  int serial = 0;
  p.AddItem(Opt::kCellSKey, Opt::StatTagFind980("SnapData", serial), SnapOpt::kCellSKey, "SnapData");
  p.AddItem(SnapOpt::kCellSKey, SnapOpt::StatTagFind323(name, serial), V::kCellSKey, name);
  p.finalName = name;
  p.SetStringPath("Opt", Opt::kCellSKey, "SnapData", SnapOpt::kCellSKey, name, V::kCellSKey);
}

void PathMode(TagPath& p) { SnapOptPath<ec_UcsMode>(p, "Mode"); }
void PathUcsRul(TagPath& p) { SnapOptPath<IntCell>(p, "UcsRul"); }
void PathSnapCorner(TagPath& p) { SnapOptPath<ec_Corn4>(p, "Corner"); }
void PathGrid(TagPath& p) { SnapOptPath<BoolCell>(p, "Grid"); }
void PathGridUnit(TagPath& p) { SnapOptPath<DistCell>(p, "GridUnit"); }
void PathAngleCtrl(TagPath& p) { SnapOptPath<BoolCell>(p, "AngleCtrl"); }
void PathAngleVal(TagPath& p) { SnapOptPath<AngleCell>(p, "AngleVal"); }
void PathSurf(TagPath& p) { SnapOptPath<BoolCell>(p, "Surf"); }
void PathEdg(TagPath& p) { SnapOptPath<BoolCell>(p, "Edg"); }
void PathPnt(TagPath& p) { SnapOptPath<BoolCell>(p, "Pnt"); }
void PathPerp(TagPath& p) { SnapOptPath<BoolCell>(p, "Perp"); }
void PathTan(TagPath& p) { SnapOptPath<BoolCell>(p, "Tan"); }
void PathInt(TagPath& p) { SnapOptPath<BoolCell>(p, "Int"); }
void PathPivot(TagPath& p) { SnapOptPath<BoolCell>(p, "Pivot"); }
void PathCent(TagPath& p) { SnapOptPath<BoolCell>(p, "Cent"); }
void PathRul(TagPath& p) { SnapOptPath<BoolCell>(p, "Rul"); }
void PathRulDiv(TagPath& p) { SnapOptPath<IntCell>(p, "RulDiv"); }

// The work plane's own "Corner".
void PathUcsCorner(TagPath& p) {
  int id = 0;
  p.AddItem(Ucs::kCellSKey, Ucs::StatTagFind881("Corner", id), ec_Corn4::kCellSKey, "Corner");
  p.finalName = "Corner";
  p.SetStringPath("Ucs", Ucs::kCellSKey, "Corner", ec_Corn4::kCellSKey);
}

int Mode(NumPanel& panel) { return ConditionBase::ReadInt(panel.TagPathToCell(PathMode)); }
bool On(NumPanel& panel, void (*path)(TagPath&)) { return ConditionBase::ReadBool(panel.TagPathToCell(path)); }

// Each condition is its own class; Clone makes another of the same class.
template <class Self>
class EnableIf : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new Self; }
};

class EnableIfModeNot0 : public EnableIf<EnableIfModeNot0> {
 public:
  bool Condition(NumPanel& panel) const override { return Mode(panel) != 0; }
};

class EnableIfMode1 : public EnableIf<EnableIfMode1> {
 public:
  bool Condition(NumPanel& panel) const override { return Mode(panel) == 1; }
};

// The grid field is read only when the mode test holds.
class EnableIfMode1AndGrid : public EnableIf<EnableIfMode1AndGrid> {
 public:
  bool Condition(NumPanel& panel) const override { return Mode(panel) == 1 && On(panel, PathGrid); }
};

// "Surf" is read only when "Edg" is off.
class EnableIfEdgOrSurf : public EnableIf<EnableIfEdgOrSurf> {
 public:
  bool Condition(NumPanel& panel) const override { return On(panel, PathEdg) || On(panel, PathSurf); }
};

class EnableIfEdg : public EnableIf<EnableIfEdg> {
 public:
  bool Condition(NumPanel& panel) const override { return On(panel, PathEdg); }
};

class EnableIfEdgAndRul : public EnableIf<EnableIfEdgAndRul> {
 public:
  bool Condition(NumPanel& panel) const override { return On(panel, PathEdg) && On(panel, PathRul); }
};

// Tangent snapping is offered but never enabled.
class EnableIfNever : public EnableIf<EnableIfNever> {
 public:
  bool Condition(NumPanel&) const override { return false; }
};

void Bool(NumPanel& panel, s_PanGenHelper& gen, void (*path)(TagPath&), const char* label,
          ConditionBase* condition) {
  BuiltPath p(path);
  ConditionWrapper c(condition);
  panel.AddBoolControl(gen, p, label, c);
}

}  // namespace

void Ucs::AddSnapPanel(NumPanel& panel, s_PanGenHelper& gen, bool groupFlag, bool cornerOnWorkPlane) {
  const ConditionWrapper always;
  {
    BuiltPath none(nullptr);
    panel.AddGroup(gen, none, true, "Ucs", groupFlag);
  }
  {
    BuiltPath p(PathMode);
    PanStrItems items(3, "Off", "Auto", "Fix");
    panel.AddEnumControl(gen, p, e_EnumControlType_Index, items, "", always);
  }
  panel.BeginHGroup(gen);
  Bool(panel, gen, PathUcsRul, "Ruler", new EnableIfModeNot0);
  {
    BuiltPath p(cornerOnWorkPlane ? PathUcsCorner : PathSnapCorner);
    PanStrItems items(4, "left down", "right down", "right up", "left up");
    ConditionWrapper c(new EnableIfMode1);
    panel.AddComboControl(gen, p, items, "", c);
  }
  panel.EndHGroup(gen);

  {
    BuiltPath none(nullptr);
    panel.AddGroup(gen, none, true, "Snapping", groupFlag);
  }
  panel.BeginHGroup(gen);
  Bool(panel, gen, PathGrid, "Grid", new EnableIfModeNot0);
  {
    BuiltPath p(PathGridUnit);
    DblParamCell limits(0.0, 0.0, 1.7976931348623157e308);
    ConditionWrapper c(new EnableIfMode1AndGrid);
    panel.AddDblControl(gen, p, e_UnitType_Dist, limits, "", c);
  }
  panel.EndHGroup(gen);

  panel.BeginHGroup(gen);
  Bool(panel, gen, PathAngleCtrl, "Angle <ctrl>", nullptr);
  {
    BuiltPath p(PathAngleVal);
    DblParamCell limits(0.017453292519943295, 0.0, kPi);
    panel.AddDblControl(gen, p, e_UnitType_Angle, limits, "", always);
  }
  panel.EndHGroup(gen);
  {
    BuiltPath p(PathAngleVal);
    PanStrValItems<double, AngleCell> presets(8, "90", kPi / 2, "45", kPi / 4, "30", kPi / 6, "10", kPi / 18);
    panel.AddEnumControl(gen, p, e_EnumControlType_Value, presets, "", always);
  }

  panel.BeginHGroup(gen);
  Bool(panel, gen, PathSurf, "Surf", nullptr);
  Bool(panel, gen, PathEdg, "Edg", nullptr);
  Bool(panel, gen, PathPnt, "Pnt", nullptr);
  panel.EndHGroup(gen);

  panel.BeginHGroup(gen);
  Bool(panel, gen, PathPerp, "Perp", new EnableIfEdgOrSurf);
  Bool(panel, gen, PathTan, "Tan", new EnableIfNever);
  Bool(panel, gen, PathInt, "Int", new EnableIfEdgOrSurf);
  panel.EndHGroup(gen);

  panel.BeginHGroup(gen);
  Bool(panel, gen, PathPivot, "Pivot", nullptr);
  Bool(panel, gen, PathCent, "Cent", new EnableIfEdgOrSurf);
  Bool(panel, gen, PathRul, "Rul", new EnableIfEdg);
  panel.EndHGroup(gen);

  {
    BuiltPath p(PathRulDiv);
    IntParamCell limits(0, 1, 2147483647);
    ConditionWrapper c(new EnableIfEdgAndRul);
    panel.AddIntControl(gen, p, limits, "Rul Count", c);
  }
}
