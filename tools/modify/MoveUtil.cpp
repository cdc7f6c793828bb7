#include "tools/modify/MoveUtil.h"

#include <limits>

#include "cells/Tag.h"
#include "cells/values/ParamCells.h"
#include "cells/values/ScalarCells.h"
#include "geometry/mesh/Polys.h"
#include "options/DistCell.h"
#include "tools/framework/CsSwitch.h"
#include "tools/sketch/VectorTool.h"
#include "tools/framework/WrapBuff.h"
#include "ui/panels/LwNumPanel.h"

namespace {

constexpr FieldDesc kMoveUtilFields[] = {
    SubField<VectorTool>("VecT"),
    UtilPanField(),
};

int ToolField(const char* name) {
  int level = 0;
  return VectorTool::StatTagFind1176(name, level);
}

void PathDist(TagPath& p) {
  UtilToolPath(p, VectorTool::kCellSKey, "VectorTool", ToolField("Dist"), "Dist", DistCell::kCellSKey);
}
void PathShowDist(TagPath& p) { UtilModifyPath(p, "MoveShowDist", IntCell::kCellSKey); }
void PathCloned(TagPath& p) { UtilClonePath(p, VectorTool::kCellSKey, "VectorTool", ToolField("Clone"), "Cloned"); }
void PathCount(TagPath& p) { UtilClonePath(p, VectorTool::kCellSKey, "VectorTool", ToolField("Clone"), "Count"); }

class LightWavePanel_MoveUtil : public LwNumPanel {
 public:
  LightWavePanel_MoveUtil() { MoveUtil_DeclarePanel(*this); }
};

}  // namespace

constinit const FieldTable MoveUtil::kFields{&Choice::kFields, kMoveUtilFields};

ZARVO_CELL_CREATE(MoveUtil)

MoveUtil::MoveUtil() {
  AllocTagsOf(kFields);
  IniTool();
  IniPanel();
  if (VectorTool* tool = VecT()) {
    UtilAddModeButtons(*tool);
    cloneButs.Add(*tool);
  }
}

MoveUtil::~MoveUtil() = default;

void MoveUtil::IniTool() {
  VectorTool* tool = VecT();
  if (!tool) return;
  tool->SetTagInt(VectorTool::kMode, 1);
  UtilEnableClone(*tool);
}

void MoveUtil::DefaultTags() {
  Util::DefaultTags();
  IniTool();
}

void MoveUtil::Refresh() {
  if (!IsDirty()) return;
  Util::Refresh();
  cloneButs.Refresh(VecT());
}

VectorTool* MoveUtil::VecT() const { return dynamic_cast<VectorTool*>(UtilTool(*this)); }
const BTool* MoveUtil::Tool() const { return VecT(); }
BTool* MoveUtil::ToolM() { return VecT(); }
NumPanel* MoveUtil::PanelM() { return UtilPanel(*this); }

void MoveUtil::Draw(Viewport& vp, Scene& scene) {
  Util::Draw(vp, scene);
  if (VectorTool* tool = VecT()) tool->DrawHelpers(vp, UtilModifyInt("MoveShowDist") != 0);
}

void MoveUtil::IniPanel() { UtilIniPanel(*this, MoveUtil_GetNumPanel()); }

void MoveUtil::Modify(Wrap& wrap, int index, Scene& scene) {
  const CSys<double>* downP = wrap.Buff().DownCSys();
  VectorTool* tool = VecT();
  if (!downP || !tool) return;
  const CSys<double> down = *downP;
  const CsCloned* clone = tool->Clone();
  const bool cloned = clone && TagIntOf(clone->TagAt(CsCloned::kCloned)) != 0;
  const int count = clone ? TagIntOf(clone->TagAt(CsCloned::kCount)) : 0;

  Vec3<double> w, l;
  if (tool->IsPivot() && tool->dirHnd.Obj() && tool->Dist() > 0.0) {
    w = tool->CalcOffsetVec();
    // A count below 1 makes no copies: nothing to divide.
    if (cloned && UtilOptInt("ModifySegFull") == 1 && count >= 1) w = w / count;
    down.CalcVectorWorldToCs(l, w);
  }
  if (!UtilAccept(IsFiniteCSys(down) && w.IsFinite() && l.IsFinite(), "Move vector is not a number!")) return;

  const bool mesh = UtilMode() == kUtilModeMesh;
  if (cloned) {
    // Each round moves the moved copy again: copy k lies at k l.
    UtilMeshPart(wrap, mesh, [&](UtilEdit& edit) {
      Polys& polys = *edit.PolysM();
      for (int k = 0; k < count; ++k) {
        polys.ClearElem();
        polys.Move(l);
        edit.WriteBack();
      }
    });
    wrap.SetPlatfObjCSys(down, true);
    if (mesh) {
      UtilDropClones(*this, wrap, index, scene);
    } else {
      UtilPlaceClones(*this, wrap, index, count, scene, [&](int k) {
        CSys<double> c = down;
        c.origin += w * k;
        return c;
      });
    }
    return;
  }
  UtilMeshPart(wrap, mesh, [&](UtilEdit& edit) {
    edit.RemoveAll();
    edit.PolysM()->Move(l);
    edit.WriteBack();
  });
  UtilDropClones(*this, wrap, index, scene);
  CSys<double> c = down;
  if (!mesh) c.origin += w;
  wrap.SetPlatfObjCSys(c, true);
}

void MoveUtil_DeclarePanel(NumPanel& panel) {
  s_PanGenHelper gen;
  gen.parent = &panel;
  const ConditionWrapper always;
  const double kMax = std::numeric_limits<double>::max();
  UtilDeclareSnapPanel(panel, gen);
  UtilDeclareModifyGroup(panel, gen);
  {
    BuiltPath none(nullptr);
    panel.AddGroup(gen, none, false, "Move", true);
  }
  {
    BuiltPath p(PathDist);
    DblParamCell limits(0.0, 0.0, kMax);
    panel.AddDblControl(gen, p, e_UnitType_Dist, limits, "Distance", always);
  }
  panel.AddSeparator(gen);
  {
    BuiltPath p(PathShowDist);
    panel.AddBoolControl(gen, p, "Show Distance", always);
  }
  UtilDeclareCloneGroup(panel, gen, PathCloned, PathCount);
}

NumPanel& MoveUtil_GetNumPanel() {
  static LightWavePanel_MoveUtil declaration;
  return declaration;
}
