// The shingles object's panel declaration. The host binding of these panels
// is inactive on this host, so the declaration is complete but shows
// nothing; the Shingles tool's own panel is what users see.

#include <limits>

#include "cells/values/ParamCells.h"
#include "objects/base/PanelTable.h"
#include "objects/roofs/ShinglesObj.h"
#include "objects/roofs/ShinglesPreset.h"
#include "options/DistCell.h"
#include "options/sets/AutoParentOpt.h"
#include "options/sets/PortAxisOpt.h"
#include "options/sets/library/LibOpt.h"
#include "options/sets/library/LibTypeView.h"
#include "ui/panels/LwNumPanel.h"
#include "ui/panels/PanStrItems.h"

namespace {

constexpr double kMax = std::numeric_limits<double>::max();

template <class... Fields>
constexpr auto kObjPath = &PanPath<"ShinglesObj", ShinglesObj, Fields...>;
template <PanName Name>
constexpr auto kViewPath = kObjPath<PanField<Name, LibTypeView>>;
template <PanName Name>
constexpr auto kFlagPath = kObjPath<PanField<Name, BoolCell>>;
template <PanName Name, class V = DistCell>
constexpr auto kParamPath = kObjPath<PanField<"Param", ShinglesPresetCell>, PanField<Name, V>>;

constexpr auto kPathPortAxis = kObjPath<PanField<"ObjPortAxis", PortAxisOpt>, PanField<"PortAxis", IntCell>>;
constexpr auto kPathConnectorList = kObjPath<PanField<"ConnectorList", LibOptContCell>>;
constexpr auto kPathConnectorListAct = kObjPath<PanField<"ConnectorListAct", IntCell>>;

// The buttons are bound to the object itself.
void PathObject(TagPath& p) {
  p.AddItem(ShinglesObj::kCellSKey, -1, 0, "");
  p.SetStringPath("ShinglesObj", ShinglesObj::kCellSKey);
}

// Enabled while the part's flag is set; a flag that does not resolve (no
// object among the roots) disables the control.
template <void (*Path)(TagPath&)>
class EnableIfFlag : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfFlag; }
  bool Condition(NumPanel& panel) const override {
    const auto* flag = dynamic_cast<const BoolCell*>(&panel.TagPathToCell(Path));
    return flag && flag->value;
  }
};

// Enabled while the selected index is below the list's length.
class EnableIfConnectorSelected : public ConditionBase {
 public:
  ConditionBase* Clone() const override { return new EnableIfConnectorSelected; }
  bool Condition(NumPanel& panel) const override {
    const auto* act = dynamic_cast<const IntCell*>(&panel.TagPathToCell(kPathConnectorListAct));
    const auto* list = dynamic_cast<const LibOptContCell*>(&panel.TagPathToCell(kPathConnectorList));
    return act && list && act->value < list->Count();
  }
};

// Declares through one helper; each control's path and condition live for
// its one call.
struct Declarer {
  NumPanel& panel;
  s_PanGenHelper gen;

  void Group(const char* label) {
    const BuiltPath path(nullptr);
    panel.AddGroup(gen, path, false, label, true);
  }
  void LibView(void (*p)(TagPath&), const char* label, ConditionBase* rule = nullptr) {
    const BuiltPath path(p);
    const ConditionWrapper c(rule);
    panel.AddLibViewControl(gen, path, label, c);
  }
  void Preview(void (*p)(TagPath&), const char* label, ConditionBase* rule) {
    const BuiltPath path(p);
    const ConditionWrapper c(rule);
    panel.AddGxControl(gen, path, label, c);
  }
  void Bool(void (*p)(TagPath&), const char* label) {
    const BuiltPath path(p);
    const ConditionWrapper always;
    panel.AddBoolControl(gen, path, label, always);
  }
  void Button(Cell* message, const char* label, ConditionBase* rule = nullptr) {
    const BuiltPath path(&PathObject);
    SObject<Cell> action;
    action = message;
    const ConditionWrapper c(rule);
    panel.AddBtnControl(gen, path, action, label, c);
  }
  void Number(void (*p)(TagPath&), const char* label, e_UnitType unit = e_UnitType_Dist, double lower = -kMax,
              double upper = kMax) {
    const BuiltPath path(p);
    const DblParamCell limits(0, lower, upper);
    const ConditionWrapper always;
    panel.AddDblControl(gen, path, unit, limits, label, always);
  }
  void Separator() { panel.AddSeparator(gen); }
  // A part: its preview, its on/off box and its library view; the first and
  // last only while the part is on.
  template <PanName Flag, PanName Lib>
  void Part() {
    constexpr auto lib = kViewPath<Lib>;
    Preview(lib, Lib.text, new EnableIfFlag<kFlagPath<Flag>>);
    Bool(kFlagPath<Flag>, "Enabled");
    LibView(lib, Lib.text, new EnableIfFlag<kFlagPath<Flag>>);
  }
};

}  // namespace

void ShinglesObj_DeclarePanel(NumPanel& panel) {
  Declarer d{panel, {}};
  d.gen.parent = &panel;
  AutoParentOpt::AddPanel_Choice(panel, d.gen);
  {
    const BuiltPath path(kPathPortAxis);
    PanStrItems items;
    for (const char* name : {"Right", "Top", "Front", "Left", "Bottom", "Back"}) items.labels.Add(name, 6);
    const ConditionWrapper always;
    panel.AddComboControl(d.gen, path, items, "Ground Viewport", always);
  }

  d.Group("Preset");
  d.LibView(kViewPath<"PresetLib">, "Preset");
  d.Button(new ShinglesObj_NewPreset, "New Preset");
  d.Button(new ShinglesObj_SavePreset, "Save Preset");
  d.Button(new ShinglesObj_DeletePreset, "Delete Preset");
  d.Button(new ShinglesObj_NewLib, "New Dir");
  d.Button(new ShinglesObj_DeleteLib, "Delete Dir");

  d.Group("Shingle");
  d.Part<"Shingle", "ShingleLib">();
  d.Group("Left-Right");
  d.Part<"Left", "LeftLib">();
  d.Part<"Right", "RightLib">();
  d.Group("Slope shingles");
  d.Part<"Slope", "SlopeLib">();
  d.Part<"SlopeEnd", "SlopeEndLib">();
  d.Group("Ridge shingles");
  d.Part<"Top", "TopLib">();
  d.Part<"TopStart", "TopStartLib">();
  d.Part<"TopEnd", "TopEndLib">();

  d.Group("Connector");
  constexpr auto connectorLib = kViewPath<"ConnectorShapeLib">;
  d.Preview(connectorLib, "ConnectorShapeLib", new EnableIfConnectorSelected);
  {
    const BuiltPath path(kPathConnectorListAct);
    const BuiltPath itemsPath(kPathConnectorList);
    const ConditionWrapper always;
    panel.AddComboControl(d.gen, path, itemsPath, "", always);
  }
  d.Button(new ShinglesObj_AddConnector, "Add");
  d.Button(new ShinglesObj_DeleteConnector, "Delete", new EnableIfConnectorSelected);
  d.LibView(connectorLib, "ConnectorShapeLib", new EnableIfConnectorSelected);

  d.Group("Settings");
  d.Bool(kParamPath<"Scaling", BoolCell>, "Allow Shingle Scaling");
  d.Bool(kParamPath<"OverlayYFix", BoolCell>, "Fix Vert Overlay");
  d.Number(kParamPath<"OverlayX">, "Horiz Overlay");
  d.Number(kParamPath<"DriftX", DblCell>, "Horiz Drift", e_UnitType_Factor, 0, 1);
  d.Number(kParamPath<"OverhangX">, "Horiz Overhang");
  d.Separator();
  d.Number(kParamPath<"OverlayY">, "Vert Overlay");
  d.Number(kParamPath<"OverhangY">, "Vert Overhang");
  d.Separator();
  d.Number(kParamPath<"OverlayTop">, "Top Overlay");
  d.Number(kParamPath<"OverhangTop">, "Top Overhang");
  d.Number(kParamPath<"OffsetTop">, "Top Offset");
  d.Separator();
  d.Number(kParamPath<"OverlaySlope">, "Slope Overlay");
  d.Number(kParamPath<"OffsetSlope">, "Slope Offset");
  d.Separator();
  d.Number(kParamPath<"OverlayBarge">, "Barge Overlay");
  d.Number(kParamPath<"OverhangBarge">, "Barge Overhang");
  d.Number(kParamPath<"OffsetBarge">, "Barge Offset");
  d.Separator();
  d.Number(kParamPath<"InnerOffset">, "Inner Offset");
}

LightWavePanel_ShinglesObj::LightWavePanel_ShinglesObj() { ShinglesObj_DeclarePanel(*this); }

LightWavePanel_ShinglesObj::~LightWavePanel_ShinglesObj() = default;

NumPanel& ShinglesObj_GetNumPanel() {
  static LightWavePanel_ShinglesObj s_panel_ShinglesObj;
  return s_panel_ShinglesObj;
}
