/*
 * Moves a node or its mesh along the vector drawn with the VectorTool, or leaves copies along it.
 * The constructor allocates the fields, then prepares the tool and the panel, and last adds the
 * buttons, which need the tool. Modify works out one step in world and in node coordinates and
 * hands UtilCopyOrReplace two callbacks, one that shifts polygons and one that gives placements.
 * The panel paths lead to the tool's own distance and clone fields, so panel, guides and move work
 * on the same values.
 */
#include "tools/modify/MoveUtil.h"

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "geometry/mesh/Polys.h"
#include "options/DistCell.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/WrapBuff.h"
#include "tools/sketch/VectorTool.h"
#include "ui/panels/LwNumPanel.h"

namespace {

constexpr FieldDesc kMoveUtilFields[] = {
    SubField<VectorTool>("VecT"),
    UtilPanField(),
};

// Looks the index up by name, so the paths below stay right if the tool's fields are reordered.
// The level is a required output that nobody here needs.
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
  // The fields come first because VecT finds the tool in them. The virtual calls made from here
  // reach this class's own versions, not those of a derived class.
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

NumPanel& MoveUtil::Declaration() const { return MoveUtil_GetNumPanel(); }

void MoveUtil::Refresh() {
  // Tested before the base refresh, so the clone buttons are brought up to date together with the
  // rest or not at all.
  if (!IsDirty()) return;
  Util::Refresh();
  cloneButs.Refresh(VecT());
}

VectorTool* MoveUtil::VecT() const { return dynamic_cast<VectorTool*>(UtilTool(*this)); }

void MoveUtil::Draw(Viewport& vp, Scene& scene) {
  Util::Draw(vp, scene);
  if (VectorTool* tool = VecT()) tool->DrawHelpers(vp, UtilModifyInt("MoveShowDist") != 0);
}

// The step is kept twice: w in world axes for node placements and l in the node's axes for mesh
// points. For a vector of (3, 0, 0) and 3 copies, "Segment" puts them at 3, 6 and 9, while "Full"
// makes w (1, 0, 0) and puts them at 1, 2 and 3.
void MoveUtil::Modify(Wrap& wrap, int index, Scene& scene) {
  const CSys<double>* downP = wrap.Buff().DownCSys();
  VectorTool* tool = VecT();
  if (!downP || !tool) return;
  // Copied, so the placements worked out below do not depend on what happens to the buffer during
  // the edit.
  const CSys<double> down = *downP;
  const CsCloned* clone = tool->Clone();
  const bool cloned = clone && TagIntOf(clone->TagAt(CsCloned::kCloned)) != 0;
  const int count = clone ? TagIntOf(clone->TagAt(CsCloned::kCount)) : 0;

  Vec3<double> w, l;
  if (tool->IsPivot() && tool->dirHnd.Obj() && tool->Dist() > 0.0) {
    w = tool->CalcOffsetVec();
    // A count below 1 makes no copies: nothing to divide.
    if (cloned && UtilOptInt("ModifySegFull") == 1 && count >= 1) w = w / count;
    // Must follow the division, so that l is the shortened step as well.
    down.CalcVectorWorldToCs(l, w);
  }
  if (!UtilAccept(IsFiniteCSys(down) && w.IsFinite() && l.IsFinite(), "Move vector is not a number!")) return;

  UtilCopyOrReplace(
      *this, wrap, index, scene, down, cloned, count,
      [&](Polys& polys, bool copy) {
        // The move marks every point new; a copy's polygons and surfaces
        // must be new elements too.
        if (copy) polys.ClearElem();
        // Each call shifts the same polygons by one more l, so the k-th copy stands at k times l.
        // Passing a multiple of l here would add up wrongly.
        polys.Move(l);
      },
      [&](int k) {
        // Placements start from down each time, so the multiple k is applied here instead of
        // adding up.
        CSys<double> c = down;
        c.origin += w * k;
        return c;
      });
}

void MoveUtil_DeclarePanel(NumPanel& panel) {
  s_PanGenHelper gen;
  gen.parent = &panel;
  UtilDeclareSnapPanel(panel, gen);
  UtilDeclareModifyGroup(panel, gen);
  UtilAddGroup(panel, gen, "Move");
  UtilAddDbl(panel, gen, PathDist, e_UnitType_Dist, false, "Distance");
  panel.AddSeparator(gen);
  UtilAddBool(panel, gen, PathShowDist, "Show Distance");
  UtilDeclareCloneGroup(panel, gen, PathCloned, PathCount);
}

NumPanel& MoveUtil_GetNumPanel() {
  // Built on the first call and shared by all utilities after that.
  static LightWavePanel_MoveUtil declaration;
  return declaration;
}
