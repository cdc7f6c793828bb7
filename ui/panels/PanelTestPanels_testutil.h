/*
 * Declares a NumPanel that records declarations in place of building controls, and the path
 * builders that supply its arguments. A test fills a TagPath, passes it to an Add method and
 * compares the strings collected in calls. Conditions, limits and item lists are read during the
 * call and not kept.
 */
#pragma once
// Test panels: RecordingPanel notes every declaration call as one line of
// text; its subclass in the control tests creates controls. Paths of the
// test object (PanTestObj) are built by the functions below.

#include <string>
#include <vector>

#include "ui/panels/NumPanel.h"

// Pass an empty TagPath: the functions add steps and do not clear earlier ones, so a second call
// on the same path would leave it with the steps of both.
void PathCount(TagPath& p);
void PathFlag(TagPath& p);
void PathName(TagPath& p);
void PathAngle(TagPath& p);
void PathRatio(TagPath& p);
void PathMode(TagPath& p);
void PathSub(TagPath& p);     // names the sub-object cell itself
void PathSubA(TagPath& p);    // "Sub" -> "A"
void PathLink(TagPath& p);
void PathRaw(TagPath& p);
void PathNames(TagPath& p);
void PathPair(TagPath& p);
void PathMissing(TagPath& p);  // starts in a class no test root is

// Overrides the declaration calls with versions that only append text, so no control exists after
// them. A subclass that needs controls overrides the methods again.
class RecordingPanel : public NumPanel {
 public:
  // One entry per recorded call, oldest first. Nothing here clears it, so a panel declared twice
  // holds both runs.
  std::vector<std::string> calls;

  void AddGroup(s_PanGenHelper&, const TagPath& path, bool first, const char* label, bool second) override;
  void AddSeparator(s_PanGenHelper&) override;
  void AddIntControl(s_PanGenHelper&, const TagPath& path, const IntParamCell& limits, const char* label,
                     const ConditionWrapper& c) override;
  void AddDblControl(s_PanGenHelper&, const TagPath& path, e_UnitType unit, const DblParamCell& limits,
                     const char* label, const ConditionWrapper& c) override;
  void AddStringControl(s_PanGenHelper&, const TagPath& path, const char* label, const ConditionWrapper& c) override;
  void AddBoolControl(s_PanGenHelper&, const TagPath& path, const char* label, const ConditionWrapper& c) override;
  void AddEnumControl(s_PanGenHelper&, const TagPath& path, e_EnumControlType kind, const PanStrItems& items,
                      const char* label, const ConditionWrapper& c) override;
  void AddComboControl(s_PanGenHelper&, const TagPath& path, const PanStrItems& items, const char* label,
                       const ConditionWrapper& c) override;
  // A subclass that overrides just one AddComboControl hides the other for calls made through its
  // own type; calls through NumPanel still reach both.
  void AddComboControl(s_PanGenHelper&, const TagPath& path, const TagPath& itemsPath, const char* label,
                       const ConditionWrapper& c) override;
  void AddPopupCellControl(s_PanGenHelper&, const TagPath& path, const char* label,
                           const ConditionWrapper& c) override;
  void AddLibViewControl(s_PanGenHelper&, const TagPath& path, const char* label, const ConditionWrapper& c) override;
  void AddBtnControl(s_PanGenHelper&, const TagPath& path, SObject<Cell>& action, const char* label,
                     const ConditionWrapper& c) override;
  void AddGxControl(s_PanGenHelper&, const TagPath& path, const char* label, const ConditionWrapper& c) override;
  void AddHiddenDataControl(s_PanGenHelper&, const TagPath& path) override;
  void AddHiddenDataControlDyn(s_PanGenHelper&, const TagPath& path) override;
  void AddStaticTextControl(s_PanGenHelper&, const char* label, const ConditionWrapper& c) override;
  void BeginHGroup(s_PanGenHelper&) override;
  void EndHGroup(s_PanGenHelper&) override;
  // The three platform hooks do nothing and add no line to calls, so they cannot disturb a
  // comparison.
  void IniHiddenTagsPlatf() override {}
  bool IsPlatfPanelActive() const override { return false; }
  void ForceExportToParamMap() override {}

 protected:
  // Takes the string by value and moves it into the list, so the temporaries built by the Add
  // methods are not copied.
  void Note(std::string s) { calls.push_back(std::move(s)); }
};
