/*
 * Cuts with a rectangle drawn by the user. The constructor links size, mode and fix switch to the
 * shared options before the panel and buttons are set up, so values entered here carry over to the
 * next cut. The tool works on the utility's own size field, which the panel's width and height
 * paths also reach. CalcCutCurs then turns the tool's corners into the closed curve that the base
 * class cuts with.
 */
#include "tools/modify/RectCutUtil.h"

#include <limits>

#include "cells/Tag.h"
#include "cells/values/ParamCells.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/Curs.h"
#include "options/DistCell.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "tools/modify/UtilFrame.h"
#include "tools/sketch/RectTool.h"
#include "ui/panels/LwNumPanel.h"

namespace {

// The order must match kRectT, kSize and kPan, which count from 1 because the inherited field
// takes index 0.
constexpr FieldDesc kRectCutUtilFields[] = {
    SubField<RectTool>("RectT"),
    SubField<PopupRectToolSize>("Size"),
    UtilPanField(),
};

void PathSize(TagPath& p) {
  p.AddItem(RectCutUtil::kCellSKey, RectCutUtil::kSize, PopupRectToolSize::kCellSKey, "Size");
  p.finalName = "Size";
  p.SetStringPath("RectCutUtil", RectCutUtil::kCellSKey, "Size", PopupRectToolSize::kCellSKey);
}

// Two steps: from the utility to its size, then from the size to the side called name. The side's
// index is looked up by name, and the serial is a required output not used here.
void PathSide(TagPath& p, const char* name) {
  int serial = 0;
  p.AddItem(RectCutUtil::kCellSKey, RectCutUtil::kSize, PopupRectToolSize::kCellSKey, "Size");
  p.AddItem(PopupRectToolSize::kCellSKey, RectToolSize::StatTagFind262(name, serial), DistCell::kCellSKey, name);
  p.finalName = name;
  p.SetStringPath("RectCutUtil", RectCutUtil::kCellSKey, "Size", PopupRectToolSize::kCellSKey, name,
                  DistCell::kCellSKey);
}
void PathWidth(TagPath& p) { PathSide(p, "X"); }
void PathHeight(TagPath& p) { PathSide(p, "Y"); }
void PathShowDim(TagPath& p) { CutOptPath(p, "RectShowDim", BoolCell::kCellSKey); }

class LightWavePanel_RectCutUtil : public LwNumPanel {
 public:
  LightWavePanel_RectCutUtil() { RectCutUtil_DeclarePanel(*this); }
};

}  // namespace

constinit const FieldTable RectCutUtil::kFields{&Choice::kFields, kRectCutUtilFields};

ZARVO_CELL_CREATE(RectCutUtil)

RectCutUtil::RectCutUtil() {
  AllocTagsOf(kFields);
  BTag* sizeField = TagAt(kSize);
  // Linking needs a full Tag, so a field of another kind counts as no size and both the link and
  // SetSize are left out.
  Tag* size = sizeField && sizeField->IsTag() ? static_cast<Tag*>(sizeField) : nullptr;
  // Linked before the tool receives it below, so the tool starts with a size that already follows
  // the option.
  if (Tag* option = UtilOptTag("RectSize"); size && option) size->ConnectOptRecur(*option);
  if (RectTool* tool = RectT()) {
    if (Tag* mode = CutOptTag("RectMode")) tool->IniModeSize(*mode, true);
    if (size) tool->SetSize(*size);
    if (Tag* fix = UtilOptTag("Fix")) tool->IniFix(*fix);
  }
  IniPanel();
  IniUtil();
}

RectCutUtil::~RectCutUtil() = default;

int RectCutUtil::StatTagFind1225(const char* name, int& serial) {
  const int i = StatTagFind(name);
  // The serial alone cannot tell an unknown name from index 0, as both give 1222; only the
  // returned -1 does. "Size", for example, returns 2 with serial 1224.
  serial = 1222 + (i < 0 ? 0 : i);
  return i;
}

RectTool* RectCutUtil::RectT() const {
  BTag* t = TagAt(kRectT);
  return t ? dynamic_cast<RectTool*>(t->GetM()) : nullptr;
}

PopupRectToolSize* RectCutUtil::Size() const {
  BTag* t = TagAt(kSize);
  return t ? dynamic_cast<PopupRectToolSize*>(t->GetM()) : nullptr;
}

NumPanel& RectCutUtil::Declaration() const { return RectCutUtil_GetNumPanel(); }

void RectCutUtil::Draw(Viewport& vp, Scene& scene) {
  CutUtil::Draw(vp, scene);
  const Tag* dims = CutOptTag("RectShowDim");
  // A missing option or a value of another type counts as off, so the guides are still drawn,
  // without dimensions.
  const auto* on = dims ? dynamic_cast<const BoolCell*>(dims->Get()) : nullptr;
  if (RectTool* tool = RectT()) tool->DrawHelpers(vp, true, on && on->value);
}

bool RectCutUtil::CalcCutCurs(Curs& curs) {
  RectTool* tool = RectT();
  VectorArray<Vec3<double>, double> corners;
  // Leaves before curs is touched, so a failed call adds nothing to it.
  if (!tool || !tool->CalcRectangle(corners)) return false;
  // The closing flag adds the side from the last corner back to the first, so four corners give
  // four sides and the first must not be repeated.
  curs.AddPolyLine(corners, true, -1, 1);
  return true;
}

void RectCutUtil_DeclarePanel(NumPanel& panel) {
  s_PanGenHelper gen;
  gen.parent = &panel;
  CutUtil::DeclareSnapAndCut(panel, gen);
  UtilAddGroup(panel, gen, "Tool");
  const ConditionWrapper always;
  {
    // The block ends the path's life right after the control is added.
    BuiltPath p(PathSize);
    panel.AddPopupCellControl(gen, p, "", always);
  }
  // Width and height edit the sides inside the same size that the popup above selects, so the
  // three controls stay in step.
  UtilAddDbl(panel, gen, PathWidth, e_UnitType_Dist, false, "Width");
  UtilAddDbl(panel, gen, PathHeight, e_UnitType_Dist, false, "Height");
  panel.AddSeparator(gen);
  UtilAddBool(panel, gen, PathShowDim, "Show Dimension");
}

NumPanel& RectCutUtil_GetNumPanel() {
  static LightWavePanel_RectCutUtil declaration;
  return declaration;
}
