/*
 * Builds a utility whose field table adds a vector tool and a panel to the fields of Choice, puts
 * that tool in mode 1 and draws its helpers over the base drawing, while its modify step changes
 * nothing.
 */
#include "tools/modify/ExplodeUtil.h"

#include "tools/sketch/VectorTool.h"
#include "ui/panels/LwNumPanel.h"

namespace {

constexpr FieldDesc kExplodeUtilFields[] = {
    SubField<VectorTool>("VecT"),
    UtilPanField(),
};

class LightWavePanel_ExplodeUtil : public LwNumPanel {
 public:
  LightWavePanel_ExplodeUtil() { ExplodeUtil_DeclarePanel(*this); }
};

}  // namespace

constinit const FieldTable ExplodeUtil::kFields{&Choice::kFields, kExplodeUtilFields};

ZARVO_CELL_CREATE(ExplodeUtil)

ExplodeUtil::ExplodeUtil() {
  AllocTagsOf(kFields);
  IniTool();
  IniPanel();
}

ExplodeUtil::~ExplodeUtil() = default;

void ExplodeUtil::IniTool() {
  if (VectorTool* tool = VecT()) tool->SetTagInt(VectorTool::kMode, 1);
}

NumPanel& ExplodeUtil::Declaration() const { return ExplodeUtil_GetNumPanel(); }

// Null when the utility has no tool or one of another type, so IniTool and Draw test the result.
VectorTool* ExplodeUtil::VecT() const { return dynamic_cast<VectorTool*>(UtilTool(*this)); }

void ExplodeUtil::Draw(Viewport& vp, Scene& scene) {
  Util::Draw(vp, scene);
  if (VectorTool* tool = VecT()) tool->DrawHelpers(vp, false);
}

void ExplodeUtil::Modify(Wrap&, int, Scene&) {}

void ExplodeUtil_DeclarePanel(NumPanel& panel) {
  s_PanGenHelper gen;
  gen.parent = &panel;
  UtilDeclareSnapPanel(panel, gen);
  UtilAddGroup(panel, gen, "Explode");
}

NumPanel& ExplodeUtil_GetNumPanel() {
  // Built on the first call and shared by later ones, so the panel is declared once.
  static LightWavePanel_ExplodeUtil declaration;
  return declaration;
}
