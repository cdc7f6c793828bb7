#include "tools/modify/ScaleUtil.h"

#include <cmath>
#include <limits>

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ParamCells.h"
#include "cells/values/ScalarCells.h"
#include "geometry/mesh/Polys.h"
#include "options/DistCell.h"
#include "tools/framework/Hnd.h"
#include "tools/sketch/VectorTool.h"
#include "tools/framework/WrapBuff.h"
#include "ui/panels/LwNumPanel.h"
#include "ui/panels/PanStrItems.h"

namespace {

constexpr FieldDesc kScaleUtilFields[] = {
    SubField<VectorTool>("VecT"),
    UtilPanField(),
};

int ToolField(const char* name) {
  int level = 0;
  return VectorTool::StatTagFind1176(name, level);
}

void PathType(TagPath& p) { UtilModifyPath(p, "ScaleType", ec_ScaleType::kCellSKey); }
void PathScale(TagPath& p) {
  UtilToolPath(p, VectorTool::kCellSKey, "VectorTool", ToolField("Scale"), "Scale", DblCell::kCellSKey);
}
void PathScaleDist(TagPath& p) {
  UtilToolPath(p, VectorTool::kCellSKey, "VectorTool", ToolField("ScaleDist"), "ScaleDist", DistCell::kCellSKey);
}
void PathDist(TagPath& p) {
  UtilToolPath(p, VectorTool::kCellSKey, "VectorTool", ToolField("Dist"), "Dist", DistCell::kCellSKey);
}
void PathShowDist(TagPath& p) { UtilModifyPath(p, "ScaleShowDist", IntCell::kCellSKey); }

class LightWavePanel_ScaleUtil : public LwNumPanel {
 public:
  LightWavePanel_ScaleUtil() { ScaleUtil_DeclarePanel(*this); }
};

}  // namespace

constinit const FieldTable ScaleUtil::kFields{&Choice::kFields, kScaleUtilFields};

ZARVO_CELL_CREATE(ScaleUtil)

ScaleUtil::ScaleUtil() {
  AllocTagsOf(kFields);
  IniTool();
  IniPanel();
  VectorTool* tool = VecT();
  if (!tool) return;
  UtilAddModeButtons(*tool);
  Tag* type = UtilModifyTag("ScaleType");
  ButGroup* group = tool->buttons.DefaultGrp();
  if (!type || !group) return;
  group->AddBut(new ChoiceBut("1D", *type, kScale1D, 1, 2));
  group->AddBut(new ChoiceBut("2D", *type, kScale2D, 2, 2));
  group->AddBut(new ChoiceBut("3D", *type, kScale3D, 3, 2));
}

ScaleUtil::~ScaleUtil() = default;

void ScaleUtil::IniTool() {
  if (VectorTool* tool = VecT()) tool->SetTagInt(VectorTool::kMode, 3);
}

void ScaleUtil::DefaultTags() {
  Util::DefaultTags();
  IniTool();
}

VectorTool* ScaleUtil::VecT() const { return dynamic_cast<VectorTool*>(UtilTool(*this)); }
const BTool* ScaleUtil::Tool() const { return VecT(); }
BTool* ScaleUtil::ToolM() { return VecT(); }
NumPanel* ScaleUtil::PanelM() { return UtilPanel(*this); }

void ScaleUtil::Draw(Viewport& vp, Scene& scene) {
  Util::Draw(vp, scene);
  if (VectorTool* tool = VecT()) tool->DrawHelpers(vp, UtilModifyInt("ScaleShowDist") != 0);
}

void ScaleUtil::IniPanel() { UtilIniPanel(*this, ScaleUtil_GetNumPanel()); }

Vec3<double> ScaleUtil::ScaleOrigin(const Vec3<double>& o, const CSys<double>& pivot, double f, int type) {
  const Vec3<double>& p = pivot.origin;
  const Vec3<double>& x = pivot.I;
  const Vec3<double>& y = pivot.J;
  const Vec3<double>& z = pivot.K;
  const Vec3<double> d = o - p;
  switch (type) {
    case kScale3D:
      return p + x * (f * d.Dot(x)) + y * (f * d.Dot(y)) + z * (std::fabs(f) * d.Dot(z));
    case kScale2D:
      return p + x * (f * d.Dot(x)) + y * (f * d.Dot(y)) + z * d.Dot(z);
    case kScale1D: {
      const double xx = x.Dot(x);
      if (!(xx > 0.0)) return o;
      const Vec3<double> foot = p + x * (d.Dot(x) / xx);
      return p + (foot - p) * f + (o - foot);
    }
    default:
      return o;
  }
}

void ScaleUtil::Modify(Wrap& wrap, int, Scene&) {
  VectorTool* tool = VecT();
  const CSys<double>* downP = wrap.Buff().DownCSys();
  if (!tool || !tool->dirHnd.Obj() || !tool->pivotHnd.Obj() || !downP) return;
  const CSys<double> down = *downP;
  CSys<double> t;
  if (!tool->CalcToolCSys(t)) return;
  t.origin = tool->pivotHnd->pos;
  const double f = tool->Scale();
  if (!UtilAccept(std::isfinite(f) && IsFiniteCSys(t) && IsFiniteCSys(down), "Scale factor is not a number!"))
    return;
  if (!UtilAccept(f != 0.0, "Scale factor is zero!")) return;
  const int type = UtilModifyInt("ScaleType");

  const bool mesh = UtilMode() == kUtilModeMesh;
  UtilMeshPart(wrap, mesh, [&](UtilEdit& edit) {
    CSys<double> local;
    down.CalcCSysWorldToCs(local, t);
    Polys& polys = *edit.PolysM();
    edit.RemoveAll();
    // Every point new: a point left in its read state would be written as
    // the host point of no element.
    polys.ClearElem();
    ec_ScaleType typeCell;
    *typeCell.IntM() = type;
    polys.ScaleLast(local, f, typeCell, polys.pols.count, polys.pnts.pnt.count);
    edit.WriteBack();
  });
  CSys<double> c = down;
  if (!mesh) c.origin = ScaleOrigin(c.origin, t, f, type);
  wrap.SetPlatfObjCSys(c, true);
}

void ScaleUtil_DeclarePanel(NumPanel& panel) {
  s_PanGenHelper gen;
  gen.parent = &panel;
  const ConditionWrapper always;
  const double kMax = std::numeric_limits<double>::max();
  UtilDeclareSnapPanel(panel, gen);
  UtilDeclareModifyGroup(panel, gen);
  {
    BuiltPath none(nullptr);
    panel.AddGroup(gen, none, false, "Scale", true);
  }
  {
    BuiltPath p(PathType);
    PanStrItems items(3, "1D", "2D", "3D");
    panel.AddEnumControl(gen, p, e_EnumControlType_Index, items, "Scale Mode", always);
  }
  {
    BuiltPath p(PathScale);
    DblParamCell limits(0.0, 0.0, kMax);
    panel.AddDblControl(gen, p, e_UnitType_Factor, limits, "Factor", always);
  }
  {
    BuiltPath p(PathScaleDist);
    DblParamCell limits(0.0, 0.0, kMax);
    panel.AddDblControl(gen, p, e_UnitType_Dist, limits, "Scale Distance", always);
  }
  {
    BuiltPath p(PathDist);
    DblParamCell limits(0.0, 0.0, kMax);
    panel.AddDblControl(gen, p, e_UnitType_Dist, limits, "Full Distance", always);
  }
  panel.AddSeparator(gen);
  BuiltPath p(PathShowDist);
  panel.AddBoolControl(gen, p, "Show Distance", always);
}

NumPanel& ScaleUtil_GetNumPanel() {
  static LightWavePanel_ScaleUtil declaration;
  return declaration;
}
