// The fence object's panel declaration. The host binding of these panels
// is inactive on this host, so the declaration is complete but shows
// nothing; the Fence tool's own panel is what users see.

#include <limits>

#include "cells/values/ScalarCells.h"
#include "objects/base/PanelTable.h"
#include "objects/railings/FenceObj.h"
#include "options/DistCell.h"
#include "options/sets/library/LibTypeView.h"
#include "options/sets/objects/railings/FenceObjOpt.h"
#include "tools/sketch/NetTool.h"
#include "tools/snap/Ucs.h"
#include "ui/panels/LwNumPanel.h"

namespace {

constexpr double kMax = std::numeric_limits<double>::max();

template <class... Fields>
constexpr auto kObjPath = &PanPath<"FenceObj", FenceObj, Fields...>;
template <PanName Name, class V>
constexpr auto kDataPath = kObjPath<PanField<"Data", FenceObjOpt>, PanField<Name, V>>;

constexpr auto kPathEnabledFen = kDataPath<"EnabledFen", BoolCell>;
constexpr auto kPathEnabledCol = kDataPath<"EnabledCol", BoolCell>;
constexpr auto kPathFenView = kDataPath<"FenView", LibTypeView>;
constexpr auto kPathColView = kDataPath<"ColView", LibTypeView>;

// Enabled while the part's switch is on; a switch that does not resolve
// (no fence among the roots) disables the control.
template <void (*Path)(TagPath&)>
class EnableIfOn : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfOn; }
  bool Condition(NumPanel& panel) const override {
    const auto* on = dynamic_cast<const BoolCell*>(&panel.TagPathToCell(Path));
    return on && on->value;
  }
};

// A part's thumbnail and library view, each with its own condition.
template <void (*View)(TagPath&), void (*On)(TagPath&)>
void Shapes(NumPanel& panel, s_PanGenHelper& gen, const char* label) {
  {
    const BuiltPath path(View);
    const ConditionWrapper c(new EnableIfOn<On>);
    panel.AddGxControl(gen, path, label, c);
  }
  const BuiltPath path(View);
  const ConditionWrapper c(new EnableIfOn<On>);
  panel.AddLibViewControl(gen, path, label, c);
}

constexpr PanRow kFenceObjPanel[] = {
    PanSection([](NumPanel& panel, s_PanGenHelper& gen) { Ucs::AddSnapPanel(panel, gen, true, true); }),
    PanGroup("Fence"),
    PanBool(kPathEnabledFen, "Enabled"),
    PanDbl(kDataPath<"HeightFen", DistCell>, "Height", e_UnitType_Dist, 0, 0, kMax, &PanRule<EnableIfOn<kPathEnabledFen>>),
    PanSection([](NumPanel& panel, s_PanGenHelper& gen) {
      Shapes<kPathFenView, kPathEnabledFen>(panel, gen, "FenView");
    }),
    PanGroup("Column"),
    PanBool(kPathEnabledCol, "Enabled"),
    PanDbl(kDataPath<"HeightCol", DistCell>, "Height", e_UnitType_Dist, 0, 0, kMax, &PanRule<EnableIfOn<kPathEnabledCol>>),
    PanSection([](NumPanel& panel, s_PanGenHelper& gen) {
      Shapes<kPathColView, kPathEnabledCol>(panel, gen, "ColView");
    }),
    PanGroup("Tool"),
    PanSection(&NetTool::AddChainPanel),
    PanSeparator(),
    PanBool(kObjPath<PanField<"LastSeg", BoolCell>>, "Last Segment"),
    PanBool(kObjPath<PanField<"Terrain", BoolCell>>, "Project to terrain"),
    PanSeparator(),
    PanBool(kDataPath<"ShowDist", IntCell>, "Show Distance"),
    PanBool(kDataPath<"ShowAng", IntCell>, "Show Angle"),
};

}  // namespace

void FenceObj_DeclarePanel(NumPanel& panel) { DeclarePanelTable(panel, kFenceObjPanel); }

LightWavePanel_FenceObj::LightWavePanel_FenceObj() { FenceObj_DeclarePanel(*this); }

LightWavePanel_FenceObj::~LightWavePanel_FenceObj() = default;

NumPanel& FenceObj_GetNumPanel() {
  static LightWavePanel_FenceObj s_panel_FenceObj;
  return s_panel_FenceObj;
}
