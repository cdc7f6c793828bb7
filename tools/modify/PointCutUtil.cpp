/*
 * Gives the cut utility a single point as its input: it sets up the fields, panel and buttons and
 * draws a cross at the point in use. The cutting itself stays with the base classes, and the panel
 * holds just their snapping and cutting sections.
 */
#include "tools/modify/PointCutUtil.h"

#include "cells/Tag.h"
#include "tools/framework/Hnd.h"
#include "tools/framework/Viewport.h"
#include "tools/sketch/PointTool.h"
#include "ui/panels/LwNumPanel.h"

namespace {

constexpr FieldDesc kPointCutUtilFields[] = {
    SubField<PointTool>("PointT"),
    UtilPanField(),
};

class LightWavePanel_PointCutUtil : public LwNumPanel {
 public:
  LightWavePanel_PointCutUtil() { PointCutUtil_DeclarePanel(*this); }
};

}  // namespace

constinit const FieldTable PointCutUtil::kFields{&Choice::kFields, kPointCutUtilFields};

ZARVO_CELL_CREATE(PointCutUtil)

PointCutUtil::PointCutUtil() {
  // Must come first, since PointT looks the tool up in these fields.
  AllocTagsOf(kFields);
  IniPanel();
  IniUtil();
}

PointCutUtil::~PointCutUtil() = default;

// Gives null both when the field is missing and when it holds something other than a PointTool, so
// callers must test the result.
PointTool* PointCutUtil::PointT() const {
  BTag* t = TagAt(kUtilTool);
  return t ? dynamic_cast<PointTool*>(t->GetM()) : nullptr;
}

NumPanel& PointCutUtil::Declaration() const { return PointCutUtil_GetNumPanel(); }

void PointCutUtil::Draw(Viewport& vp, Scene& scene) {
  CutUtil::Draw(vp, scene);
  const PointTool* tool = PointT();
  if (const Hnd* h = tool ? tool->activeHnd.Obj() : nullptr) vp.DRAW_CROSS_SCR(h->pos, 6, static_cast<e_Col>(1));
}

void PointCutUtil_DeclarePanel(NumPanel& panel) {
  s_PanGenHelper gen;
  gen.parent = &panel;
  CutUtil::DeclareSnapAndCut(panel, gen);
}

NumPanel& PointCutUtil_GetNumPanel() {
  static LightWavePanel_PointCutUtil declaration;
  return declaration;
}
