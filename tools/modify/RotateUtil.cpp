#include "tools/modify/RotateUtil.h"

#include <cmath>
#include <limits>

#include "cells/Tag.h"
#include "cells/values/ParamCells.h"
#include "cells/values/ScalarCells.h"
#include "geometry/mesh/Polys.h"
#include "tools/framework/CsSwitch.h"
#include "tools/sketch/AngleTool.h"
#include "tools/framework/WrapBuff.h"
#include "ui/panels/LwNumPanel.h"

namespace {

constexpr FieldDesc kRotateUtilFields[] = {
    SubField<AngleTool>("AngT"),
    UtilPanField(),
};

int ToolField(const char* name) {
  int level = 0;
  return AngleTool::StatTagFind1082(name, level);
}

void PathAngle(TagPath& p) {
  UtilToolPath(p, AngleTool::kCellSKey, "AngleTool", ToolField("Angle"), "Angle", DblCell::kCellSKey);
}
void PathCloned(TagPath& p) { UtilClonePath(p, AngleTool::kCellSKey, "AngleTool", ToolField("Clone"), "Cloned"); }
void PathCount(TagPath& p) { UtilClonePath(p, AngleTool::kCellSKey, "AngleTool", ToolField("Clone"), "Count"); }
void PathShowAng(TagPath& p) { UtilModifyPath(p, "RotShowAng", IntCell::kCellSKey); }

class LightWavePanel_RotateUtil : public LwNumPanel {
 public:
  LightWavePanel_RotateUtil() { RotateUtil_DeclarePanel(*this); }
};

}  // namespace

constinit const FieldTable RotateUtil::kFields{&Choice::kFields, kRotateUtilFields};

ZARVO_CELL_CREATE(RotateUtil)

RotateUtil::RotateUtil() {
  AllocTagsOf(kFields);
  IniTool();
  IniPanel();
  if (AngleTool* tool = AngT()) {
    UtilAddModeButtons(*tool);
    cloneButs.Add(*tool);
  }
}

RotateUtil::~RotateUtil() = default;

void RotateUtil::IniTool() {
  AngleTool* tool = AngT();
  if (!tool) return;
  tool->SetTagInt(AngleTool::kMode, 0);
  UtilEnableClone(*tool);
}

void RotateUtil::DefaultTags() {
  Util::DefaultTags();
  IniTool();
}

void RotateUtil::Refresh() {
  if (!IsDirty()) return;
  Util::Refresh();
  cloneButs.Refresh(AngT());
}

AngleTool* RotateUtil::AngT() const { return dynamic_cast<AngleTool*>(UtilTool(*this)); }
const BTool* RotateUtil::Tool() const { return AngT(); }
BTool* RotateUtil::ToolM() { return AngT(); }
NumPanel* RotateUtil::PanelM() { return UtilPanel(*this); }

void RotateUtil::Draw(Viewport& vp, Scene& scene) {
  Util::Draw(vp, scene);
  if (AngleTool* tool = AngT()) tool->DrawHelpers(vp, false, UtilModifyInt("RotShowAng") != 0);
}

void RotateUtil::IniPanel() { UtilIniPanel(*this, RotateUtil_GetNumPanel()); }

void RotateUtil::Modify(Wrap& wrap, int index, Scene& scene) {
  const CSys<double>* downP = wrap.Buff().DownCSys();
  AngleTool* tool = AngT();
  if (!downP || !tool) return;
  const CSys<double> down = *downP;
  CSys<double> t;
  if (!tool->CalcToolCSys(t)) return;
  const CsCloned* clone = tool->Clone();
  const bool cloned = clone && TagIntOf(clone->TagAt(CsCloned::kCloned)) != 0;
  const int count = clone ? TagIntOf(clone->TagAt(CsCloned::kCount)) : 0;

  double a = tool->Angle();
  // A count below 1 makes no copies: nothing to divide.
  if (cloned && UtilOptInt("ModifySegFull") == 1 && count >= 1) a /= count;
  if (!UtilAccept(std::isfinite(a) && IsFiniteCSys(down) && IsFiniteCSys(t), "Rotation angle is not a number!"))
    return;
  CSys<double> local;
  down.CalcCSysWorldToCs(local, t);

  const bool mesh = UtilMode() == kUtilModeMesh;
  if (cloned) {
    // Each round turns the turned copy again: copy k lies at k a.
    UtilMeshPart(wrap, mesh, [&](UtilEdit& edit) {
      Polys& polys = *edit.PolysM();
      for (int k = 0; k < count; ++k) {
        polys.ClearElem();
        polys.RotateAcwLast(local, a, polys.pols.count, polys.pnts.pnt.count);
        edit.WriteBack();
      }
    });
    wrap.SetPlatfObjCSys(down, true);
    if (mesh) {
      UtilDropClones(*this, wrap, index, scene);
    } else {
      UtilPlaceClones(*this, wrap, index, count, scene, [&](int k) {
        CSys<double> c = down;
        t.RotateCSysACW(c, k * a);
        return c;
      });
    }
    return;
  }
  UtilMeshPart(wrap, mesh, [&](UtilEdit& edit) {
    Polys& polys = *edit.PolysM();
    edit.RemoveAll();
    polys.ClearElem();
    polys.RotateAcwLast(local, a, polys.pols.count, polys.pnts.pnt.count);
    edit.WriteBack();
  });
  UtilDropClones(*this, wrap, index, scene);
  CSys<double> c = down;
  if (!mesh) t.RotateCSysACW(c, a);
  wrap.SetPlatfObjCSys(c, true);
}

void RotateUtil_DeclarePanel(NumPanel& panel) {
  s_PanGenHelper gen;
  gen.parent = &panel;
  const ConditionWrapper always;
  const double kMax = std::numeric_limits<double>::max();
  UtilDeclareSnapPanel(panel, gen);
  UtilDeclareModifyGroup(panel, gen);
  {
    BuiltPath none(nullptr);
    panel.AddGroup(gen, none, false, "Rotate", true);
  }
  {
    BuiltPath p(PathAngle);
    DblParamCell limits(0.0, -kMax, kMax);
    panel.AddDblControl(gen, p, e_UnitType_Angle, limits, "Angle", always);
  }
  UtilDeclareCloneGroup(panel, gen, PathCloned, PathCount);
  panel.AddSeparator(gen);
  BuiltPath p(PathShowAng);
  panel.AddBoolControl(gen, p, "Show Angle", always);
}

NumPanel& RotateUtil_GetNumPanel() {
  static LightWavePanel_RotateUtil declaration;
  return declaration;
}
