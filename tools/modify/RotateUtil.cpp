/*
 * Turns a node or its mesh about the Z axis of an AngleTool's frame, either replacing the source
 * or adding copies. The constructor allocates the fields first, since the tool setup and the
 * buttons reach the tool through AngT. The Path functions tie panel controls to the tool's fields
 * and the options, and Modify and Draw read those when they run. Modify settles one step angle,
 * then hands UtilCopyOrReplace two callbacks, one turning polygons in node coordinates and one
 * returning a turned placement in world coordinates.
 */
#include "tools/modify/RotateUtil.h"

#include <cmath>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/mesh/Polys.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/WrapBuff.h"
#include "tools/sketch/AngleTool.h"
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

NumPanel& RotateUtil::Declaration() const { return RotateUtil_GetNumPanel(); }

void RotateUtil::Refresh() {
  if (!IsDirty()) return;
  Util::Refresh();
  cloneButs.Refresh(AngT());
}

AngleTool* RotateUtil::AngT() const { return dynamic_cast<AngleTool*>(UtilTool(*this)); }

void RotateUtil::Draw(Viewport& vp, Scene& scene) {
  Util::Draw(vp, scene);
  if (AngleTool* tool = AngT()) tool->DrawHelpers(vp, false, UtilModifyInt("RotShowAng") != 0);
}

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

  // In Full mode the copies share the angle: 90 degrees with a count of 3 gives steps of 30, and
  // copies at 30, 60 and 90. Otherwise each step is the whole 90, so they stand at 90, 180 and
  // 270.
  double a = tool->Angle();
  // A count below 1 makes no copies: nothing to divide.
  if (cloned && UtilOptInt("ModifySegFull") == 1 && count >= 1) a /= count;
  if (!UtilAccept(std::isfinite(a) && IsFiniteCSys(down) && IsFiniteCSys(t), "Rotation angle is not a number!"))
    return;
  CSys<double> local;
  // Polygon points are in the node's own coordinates, so the tool frame is brought into them; the
  // placement callback works in world coordinates and uses t as it is.
  down.CalcCSysWorldToCs(local, t);

  UtilCopyOrReplace(
      *this, wrap, index, scene, down, cloned, count,
      [&](Polys& polys, bool) {
        polys.ClearElem();
        polys.RotateAcwLast(local, a, polys.pols.count, polys.pnts.pnt.count);
      },
      [&](int k) {
        // Each copy starts from down again and turns by k times the step, so rounding does not
        // build up from copy to copy.
        CSys<double> c = down;
        t.RotateCSysACW(c, k * a);
        return c;
      });
}

void RotateUtil_DeclarePanel(NumPanel& panel) {
  s_PanGenHelper gen;
  gen.parent = &panel;
  UtilDeclareSnapPanel(panel, gen);
  UtilDeclareModifyGroup(panel, gen);
  UtilAddGroup(panel, gen, "Rotate");
  UtilAddDbl(panel, gen, PathAngle, e_UnitType_Angle, true, "Angle");
  UtilDeclareCloneGroup(panel, gen, PathCloned, PathCount);
  panel.AddSeparator(gen);
  UtilAddBool(panel, gen, PathShowAng, "Show Angle");
}

NumPanel& RotateUtil_GetNumPanel() {
  // Built on the first call and then shared by all RotateUtil objects.
  static LightWavePanel_RotateUtil declaration;
  return declaration;
}
