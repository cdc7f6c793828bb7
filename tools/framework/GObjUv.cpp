// The object's UV options as the builders take them, and the "UV Maps"
// section of object panels.

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ParamCells.h"
#include "cells/values/ScalarCells.h"
#include "options/DistCell.h"
#include "options/OptLeg.h"
#include "options/sets/objects/base/UVOpt.h"
#include "tools/framework/GObj.h"
#include "ui/panels/NumPanel.h"

namespace {

// UVOpt's fields, in stored order.
enum : int { kActive = 0, kRealWorld, kStretchMode, kSizeU, kSizeV, kRatio };

// A missing tag, or one of another class, reads as 0.
int IntOf(const UVOpt& uv, int i) {
  const auto* t = dynamic_cast<const Tag*>(uv.TagAt(i));
  return t ? t->Int() : 0;
}

// The fallback covers both a tag that is not a Tag and a value that is not a DblCell, so callers
// get a usable number either way.
double DblOf(const UVOpt& uv, int i, double fallback) {
  const auto* t = dynamic_cast<const Tag*>(uv.TagAt(i));
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : fallback;
}

// "GObj" -> "UV" -> `name`, whose value is of class V.
template <class V>
void UvPath(TagPath& p, const char* name) {
  // The path is recorded twice, as tag steps and as a string path, and both must name the same
  // classes. V therefore has to be the class of the cell stored under that name.
  int id = 0;
  p.AddItem(GObj::kCellSKey, GObj::StatTagFind("UV", &id), UVOpt::kCellSKey, "UV");
  p.AddItem(UVOpt::kCellSKey, UVOpt::StatTagFind(name, &id), V::kCellSKey, name);
  p.finalName = name;
  p.SetStringPath("GObj", GObj::kCellSKey, "UV", UVOpt::kCellSKey, name, V::kCellSKey);
}

// Plain functions rather than lambdas or objects, because BuiltPath and On take them as function
// pointers.
void PathActive(TagPath& p) { UvPath<IntCell>(p, "Active"); }
void PathRealWorld(TagPath& p) { UvPath<IntCell>(p, "RealWorld"); }
void PathSizeU(TagPath& p) { UvPath<DistCell>(p, "SizeU"); }
void PathSizeV(TagPath& p) { UvPath<DistCell>(p, "SizeV"); }

bool On(NumPanel& panel, void (*path)(TagPath&)) { return ConditionBase::ReadInt(panel.TagPathToCell(path)) != 0; }

class EnableIfActive : public ConditionBase {
 public:
  // The condition holds no state, so a new object is a full copy.
  ConditionBase* Clone() const override { return new EnableIfActive; }
  bool Condition(NumPanel& panel) const override { return On(panel, PathActive); }
};

class EnableIfActiveAndRealWorld : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfActiveAndRealWorld; }
  // Reads both switches, so the sizes stay disabled when the map is turned off while real-world
  // size is still set.
  bool Condition(NumPanel& panel) const override { return On(panel, PathActive) && On(panel, PathRealWorld); }
};

void Size(NumPanel& panel, s_PanGenHelper& gen, void (*path)(TagPath&), const char* label) {
  BuiltPath p(path);
  DblParamCell limits(0.0, -1.7976931348623157e308, 1.7976931348623157e308);
  ConditionWrapper c(new EnableIfActiveAndRealWorld);
  panel.AddDblControl(gen, p, e_UnitType_Dist, limits, label, c);
}

}  // namespace

void GObj::FillUvOptions(st_UV_OPTIONS& out) const {
  const UVOpt* uv = UV();
  if (!uv) {
    // An object without UV options takes its sizes and ratio from a newly made UVOpt, so the
    // defaults stay defined in that class.
    UVOpt fresh;
    out = st_UV_OPTIONS{};
    out.StretchMode = 0;
    out.SizeU = DblOf(fresh, kSizeU, 1.0);
    out.SizeV = DblOf(fresh, kSizeV, 1.0);
    out.Ratio = DblOf(fresh, kRatio, 1.0);
    return;
  }
  // Unlike the branch above, this one does not reset the whole struct: a field that is not
  // assigned here keeps the caller's value.
  out.Active = IntOf(*uv, kActive);
  out.RealWorld = IntOf(*uv, kRealWorld);
  out.StretchTypeSlot = 0;
  out.StretchMode = -1;
  out.StretchMode = IntOf(*uv, kStretchMode);
  out.SizeU = DblOf(*uv, kSizeU, 1.0);
  out.SizeV = DblOf(*uv, kSizeV, 1.0);
  out.Ratio = DblOf(*uv, kRatio, 1.0);
}

// Controls are added in the order they are to follow the group heading. The first switch has no
// condition, the second depends on it, and the sizes depend on both.
void GObj::AddUvPanel(NumPanel& panel, s_PanGenHelper& gen) {
  {
    BuiltPath none(nullptr);
    panel.AddGroup(gen, none, false, "UV Maps", true);
  }
  {
    BuiltPath p(PathActive);
    const ConditionWrapper always;
    panel.AddBoolControl(gen, p, "Make UV Map", always);
  }
  {
    BuiltPath p(PathRealWorld);
    ConditionWrapper c(new EnableIfActive);
    panel.AddBoolControl(gen, p, "Real-World Size", c);
  }
  Size(panel, gen, PathSizeU, "U Size");
  Size(panel, gen, PathSizeV, "V Size");
}
