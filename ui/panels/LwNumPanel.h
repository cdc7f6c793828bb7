#pragma once
// LwNumPanel: the host panel. Its declaration operations add nothing on this
// host (the panels users see are the host panels the tools build), so the
// declaring constructors run in full and leave the panel without controls.
// It keeps the name and class key of NumPanel and is not registered apart.

#include "ui/panels/NumPanel.h"

class LwNumPanel : public NumPanel {
 public:
  LwNumPanel() = default;
  ~LwNumPanel() override = default;

  bool IsConnectable(unsigned long long classKey) const override;

  void AddGroup(s_PanGenHelper&, const TagPath&, bool, const char*, bool) override {}
  void AddSeparator(s_PanGenHelper&) override {}
  void AddIntControl(s_PanGenHelper&, const TagPath&, const IntParamCell&, const char*,
                     const ConditionWrapper&) override {}
  void AddDblControl(s_PanGenHelper&, const TagPath&, e_UnitType, const DblParamCell&, const char*,
                     const ConditionWrapper&) override {}
  void AddStringControl(s_PanGenHelper&, const TagPath&, const char*, const ConditionWrapper&) override {}
  void AddBoolControl(s_PanGenHelper&, const TagPath&, const char*, const ConditionWrapper&) override {}
  void AddEnumControl(s_PanGenHelper&, const TagPath&, e_EnumControlType, const PanStrItems&, const char*,
                      const ConditionWrapper&) override {}
  void AddComboControl(s_PanGenHelper&, const TagPath&, const PanStrItems&, const char*,
                       const ConditionWrapper&) override {}
  void AddComboControl(s_PanGenHelper&, const TagPath&, const TagPath&, const char*,
                       const ConditionWrapper&) override {}
  void AddPopupCellControl(s_PanGenHelper&, const TagPath&, const char*, const ConditionWrapper&) override {}
  void AddLibViewControl(s_PanGenHelper&, const TagPath&, const char*, const ConditionWrapper&) override {}
  void AddBtnControl(s_PanGenHelper&, const TagPath&, SObject<Cell>&, const char*,
                     const ConditionWrapper&) override {}
  void AddGxControl(s_PanGenHelper&, const TagPath&, const char*, const ConditionWrapper&) override {}
  void AddHiddenDataControl(s_PanGenHelper&, const TagPath&) override {}
  void AddHiddenDataControlDyn(s_PanGenHelper& state, const TagPath& path) override {
    AddHiddenDataControl(state, path);
  }
  void AddStaticTextControl(s_PanGenHelper&, const char*, const ConditionWrapper&) override {}
  void BeginHGroup(s_PanGenHelper&) override {}
  void EndHGroup(s_PanGenHelper&) override {}
  void Ini_DynNumPan_from_StatNumPan(NumPanel&) override {}
  void IniHiddenTagsPlatf() override {}
  bool IsPlatfPanelActive() const override { return false; }
  void ForceExportToParamMap() override {}
};
