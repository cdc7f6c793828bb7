/*
 * Cuts along a chain of points drawn with a net tool, read as a polyline, a weighted curve or a
 * spline. The choice sits in the shared option "LineMode", which the tool's buttons, the panel and
 * the cut all consult. Since other code can change that option, valTypeMode remembers the mode
 * last applied to the tool's value type, and Refresh() reapplies it when the two differ.
 * CalcCutCurs() then exports the chain and builds the curve for the current mode, closed if the
 * tool is locked.
 */
#include "tools/modify/LineCutUtil.h"

#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Curs.h"
#include "options/sets/SnapOpt.h"
#include "tools/framework/Scene.h"
#include "tools/framework/ValType.h"
#include "tools/modify/UtilFrame.h"
#include "tools/sketch/NetTool.h"
#include "ui/panels/LwNumPanel.h"
#include "ui/panels/PanelCondition.h"

namespace {

// These values are handed to the mode buttons and compared with "LineMode", so buttons, panel
// condition and curve switch must keep using the same set.
enum : int { kLine = 0, kCur = 1, kSpl = 2 };

constexpr FieldDesc kLineCutUtilFields[] = {
    SubField<NetTool>("NetT"),
    UtilPanField(),
};

void PathShowDist(TagPath& p) { CutOptPath(p, "LineShowDist", BoolCell::kCellSKey); }
void PathShowAng(TagPath& p) { CutOptPath(p, "LineShowAng", BoolCell::kCellSKey); }
void PathShowWght(TagPath& p) { CutOptPath(p, "LineShowWght", BoolCell::kCellSKey); }
void PathLineMode(TagPath& p) { CutOptPath(p, "LineMode", ec_LineType::kCellSKey); }

// A missing option, or one that is not a BoolCell, counts as off.
bool OptOn(const char* name) {
  const Tag* t = CutOptTag(name);
  const auto* b = t ? dynamic_cast<const BoolCell*>(t->Get()) : nullptr;
  return b && b->value;
}

// "Show Weight": only a curve has weights.
class EnableIfCurve : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfCurve; }
  bool Condition(NumPanel& panel) const override { return ReadInt(panel.TagPathToCell(PathLineMode)) == kCur; }
};

class LightWavePanel_LineCutUtil : public LwNumPanel {
 public:
  LightWavePanel_LineCutUtil() { LineCutUtil_DeclarePanel(*this); }
};

}  // namespace

constinit const FieldTable LineCutUtil::kFields{&Choice::kFields, kLineCutUtilFields};

ZARVO_CELL_CREATE(LineCutUtil)

LineCutUtil::LineCutUtil() {
  AllocTagsOf(kFields);
  if (NetTool* tool = NetT()) {
    tool->IniMode(0);
    // The buttons are bound to the option's own tag, so without that option none are added.
    if (Tag* mode = CutOptTag("LineMode")) {
      tool->AddBToolButton(1, 1, BUTSIZE_S, BUTTYPE_CHOICE, kLine, "Line", *mode);
      tool->AddBToolButton(2, 1, BUTSIZE_S, BUTTYPE_CHOICE, kCur, "Cur", *mode);
      tool->AddBToolButton(3, 1, BUTSIZE_S, BUTTYPE_CHOICE, kSpl, "Spl", *mode);
    }
  }
  IniPanel();
  IniUtil();
  // Comes after the tags exist, and matches the value type to whatever mode the options already
  // hold.
  RefreshValType();
}

LineCutUtil::~LineCutUtil() = default;

NetTool* LineCutUtil::NetT() const {
  // Index 1 follows the base table's field at 0; it must change along with the order of the field
  // table.
  BTag* t = TagAt(1);
  return t ? dynamic_cast<NetTool*>(t->GetM()) : nullptr;
}

void LineCutUtil::IniTool() {
  if (NetTool* tool = NetT()) tool->SetTagInt(NetTool::kMode, 0);
}

NumPanel& LineCutUtil::Declaration() const { return LineCutUtil_GetNumPanel(); }

void LineCutUtil::RefreshValType() {
  NetTool* tool = NetT();
  BTag* t = tool ? tool->TagAt(NetTool::kToolValType) : nullptr;
  auto* vt = t ? dynamic_cast<ValType*>(t->GetM()) : nullptr;
  // Leaving here keeps valTypeMode unchanged, so a later Refresh() tries again while the modes
  // still differ.
  if (!vt) return;
  const int mode = CutOptInt("LineMode");
  valTypeMode = mode;
  if (Tag* m = CutOptTag("LineMode")) m->Refresh();
  if (mode == kCur) {
    ec_ValAdjust adjust;
    *adjust.IntM() = 1;
    vt->SetWeightDirt(adjust);
    return;
  }
  for (int i : {ValType::kType, ValType::kAdjust, ValType::kRange}) {
    BTag* f = vt->TagAt(i);
    // The IsTag() test has to precede the static_cast, which does no check of its own; fields
    // without an int are passed over.
    if (int* v = f && f->IsTag() ? static_cast<Tag*>(f)->IntDirt() : nullptr) *v = -1;
  }
}

void LineCutUtil::Refresh() {
  // The mode lives in the options, which mark neither the utility nor its
  // chain when a button or another cut changes it.
  const Tag* mode = CutOptTag("LineMode");
  // The comparison is needed beside the dirty mark, as the option is shared and its mark may
  // already be gone. With valTypeMode 0 and the option at 1, the value type is updated even if the
  // tag is no longer dirty.
  if ((mode && mode->IsDirty()) || CutOptInt("LineMode") != valTypeMode) RefreshValType();
  CutUtil::Refresh();
}

void LineCutUtil::Draw(Viewport& vp, Scene& scene) {
  CutUtil::Draw(vp, scene);
  NetTool* tool = NetT();
  if (!tool) return;
  // "LineShowWght" may stay on while another mode is active; it takes effect again once the curve
  // mode returns.
  const bool weights = CutOptInt("LineMode") == kCur && OptOn("LineShowWght");
  tool->DrawHelpers(vp, scene.event.IsShift(), OptOn("LineShowDist"), OptOn("LineShowAng"), weights, false, true);
}

bool LineCutUtil::CalcCutCurs(Curs& curs) {
  NetTool* tool = NetT();
  if (!tool) return false;
  const bool closed = IsClosedCut();
  VectorArray<Vec3<double>, double> pos;
  DynamicArray<double> weights;
  // Weights are exported in every mode, but only the kCur case passes them on.
  if (!tool->ExportChain(pos, &weights, nullptr, nullptr)) return false;
  const int colour = UtilOptInt("SketchColor");
  switch (CutOptInt("LineMode")) {
    case kLine:
      curs.AddPolyLine(pos, closed, colour, 1);
      break;
    case kCur:
      curs.AddNCur2(pos, &weights, 3, closed, colour, 1);
      break;
    case kSpl:
      curs.AddGICur2(pos, 3, closed, colour, 1);
      break;
    default:
      break;
  }
  return true;
}

bool LineCutUtil::IsClosedCut() const {
  const NetTool* tool = NetT();
  return tool && tool->TagInt(NetTool::kLocked) != 0;
}

bool LineCutUtil::IsLinear() const { return CutOptInt("LineMode") == kLine; }

// Flatness follows the snap setting and is not measured: points that happen to share a plane do
// not count by themselves.
bool LineCutUtil::IsFlat() const { return SnapOpt::Current().IsUcs(); }

void LineCutUtil_DeclarePanel(NumPanel& panel) {
  s_PanGenHelper gen;
  gen.parent = &panel;
  CutUtil::DeclareSnapAndCut(panel, gen);
  UtilAddGroup(panel, gen, "Tool");
  NetTool::AddChainPanel(panel, gen);
  panel.AddSeparator(gen);
  UtilAddBool(panel, gen, PathShowDist, "Show Distance");
  UtilAddBool(panel, gen, PathShowAng, "Show Angle");
  // Added directly on the panel, unlike the two switches above, because this control carries a
  // condition.
  BuiltPath p(PathShowWght);
  ConditionWrapper curve(new EnableIfCurve);
  panel.AddBoolControl(gen, p, "Show Weight", curve);
}

NumPanel& LineCutUtil_GetNumPanel() {
  static LightWavePanel_LineCutUtil declaration;
  return declaration;
}
