/*
 * Builds tag paths into PanTestObj and turns panel declaration calls into text that a test can
 * compare. The path functions fill a caller's TagPath with class key, field index and value key,
 * mostly through One. The RecordingPanel methods format their arguments and pass one string to
 * Note, which appends it to calls, so the order of the strings is the order of declaration.
 * Conditions are not evaluated here; CondMark just shows whether one was passed.
 */
#include "ui/panels/PanelTestPanels_testutil.h"

#include "cells/values/ArrayCells.h"
#include "cells/values/EnumCells.h"
#include "cells/values/ParamCells.h"
#include "cells/values/VectorCells.h"
#include "options/DistCell.h"
#include "ui/panels/PanStrItems.h"
#include "ui/panels/PanelTest_testutil.h"

namespace {

// Makes a path of one step, from PanTestObj straight to a field. The name goes in three times:
// into the step, as finalName, which the recorded lines print, and into the string form of the
// path.
void One(TagPath& p, int index, unsigned long long valueKey, const char* name) {
  p.AddItem(PanTestObj::kCellSKey, index, valueKey, name);
  p.finalName = name;
  p.SetStringPath(name, PanTestObj::kCellSKey);
}

// The mark is a suffix, so a line without a condition has no trailing character: "Bool Flag On"
// against "Bool Flag On?".
std::string CondMark(const ConditionWrapper& c) { return c.IsEmpty() ? "" : "?"; }

}  // namespace

// Index and value key must agree with the field's entry in kObjFields: Count is position 0 and
// holds an IntCell. Reordering that table without the PanTestField enum would point these paths at
// other fields.
void PathCount(TagPath& p) { One(p, kCount, IntCell::kCellSKey, "Count"); }
void PathFlag(TagPath& p) { One(p, kFlag, BoolCell::kCellSKey, "Flag"); }
void PathName(TagPath& p) { One(p, kName, StringCell::kCellSKey, "Name"); }
void PathAngle(TagPath& p) { One(p, kAngle, AngleCell::kCellSKey, "Angle"); }
void PathRatio(TagPath& p) { One(p, kRatio, DblCell::kCellSKey, "Ratio"); }
void PathMode(TagPath& p) { One(p, kMode, ec_SetSuggest::kCellSKey, "Mode"); }
// Link is declared with ExField, which names no value class, so the value key is 0.
void PathLink(TagPath& p) { One(p, kLink, 0, "Link"); }
void PathRaw(TagPath& p) { One(p, kRaw, Cell::kCellSKey, "Raw"); }
void PathNames(TagPath& p) { One(p, kNames, StringContCell::kCellSKey, "Names"); }
void PathPair(TagPath& p) { One(p, kPair, Vec2ICell::kCellSKey, "Pair"); }
// The second step enters PanTestSub with index -1, key 0 and no name. It selects no field, so the
// path stops at the sub-object, and both finalName and the string path stay at "Sub".
void PathSub(TagPath& p) {
  p.AddItem(PanTestObj::kCellSKey, kSub, PanTestSub::kCellSKey, "Sub");
  p.AddItem(PanTestSub::kCellSKey, -1, 0, "");
  p.finalName = "Sub";
  p.SetStringPath("Sub", PanTestObj::kCellSKey);
}
void PathSubA(TagPath& p) {
  // Each step's value key is the class key of the next step: Sub yields a PanTestSub, in which
  // index 0 is the IntCell A.
  p.AddItem(PanTestObj::kCellSKey, kSub, PanTestSub::kCellSKey, "Sub");
  p.AddItem(PanTestSub::kCellSKey, 0, IntCell::kCellSKey, "A");
  p.finalName = "A";
  p.SetStringPath("Sub", PanTestObj::kCellSKey, "A", PanTestSub::kCellSKey);
}
void PathMissing(TagPath& p) {
  // The first step demands a class that is not PanTestObj, so the path cannot start at the test
  // object. No string path is set either, unlike in the other functions.
  p.AddItem(Crc64Const("NoSuchClass"), 0, IntCell::kCellSKey, "X");
  p.finalName = "X";
}

void RecordingPanel::AddGroup(s_PanGenHelper&, const TagPath& path, bool first, const char* label, bool second) {
  // The two flags share one group of digits: first true and second false end the line in " 10".
  Note("Group " + std::string(path.finalName) + " " + label + (first ? " 1" : " 0") + (second ? "1" : "0"));
}
void RecordingPanel::AddSeparator(s_PanGenHelper&) { Note("Separator"); }
void RecordingPanel::AddIntControl(s_PanGenHelper&, const TagPath& path, const IntParamCell& limits,
                                   const char* label, const ConditionWrapper& c) {
  // Prints the first and last entry of the range, so entries 0, 5 and 10 give "0..10". The range
  // must hold at least one entry, because the last index is count - 1.
  Note("Int " + std::string(path.finalName) + " " + label + " " + std::to_string(limits.range.items[0]) + ".." +
       std::to_string(limits.range.items[limits.range.count - 1]) + CondMark(c));
}
void RecordingPanel::AddDblControl(s_PanGenHelper&, const TagPath& path, e_UnitType unit, const DblParamCell&,
                                   const char* label, const ConditionWrapper& c) {
  // The unit is printed as its enumerator's number after "u"; the limits are not recorded.
  Note("Dbl " + std::string(path.finalName) + " " + label + " u" + std::to_string(unit) + CondMark(c));
}
void RecordingPanel::AddStringControl(s_PanGenHelper&, const TagPath& path, const char* label,
                                      const ConditionWrapper& c) {
  Note("String " + std::string(path.finalName) + " " + label + CondMark(c));
}
void RecordingPanel::AddBoolControl(s_PanGenHelper&, const TagPath& path, const char* label,
                                    const ConditionWrapper& c) {
  Note("Bool " + std::string(path.finalName) + " " + label + CondMark(c));
}
void RecordingPanel::AddEnumControl(s_PanGenHelper&, const TagPath& path, e_EnumControlType kind,
                                    const PanStrItems& items, const char* label, const ConditionWrapper& c) {
  // Only the number of items is recorded, so two lists of equal length give the same line.
  Note("Enum " + std::string(path.finalName) + " " + label + " k" + std::to_string(kind) + " n" +
       std::to_string(items.Count()) + CondMark(c));
}
void RecordingPanel::AddComboControl(s_PanGenHelper&, const TagPath& path, const PanStrItems& items,
                                     const char* label, const ConditionWrapper& c) {
  Note("Combo " + std::string(path.finalName) + " " + label + " n" + std::to_string(items.Count()) + CondMark(c));
}
void RecordingPanel::AddComboControl(s_PanGenHelper&, const TagPath& path, const TagPath& itemsPath,
                                     const char* label, const ConditionWrapper& c) {
  // The separate word "ComboPath" tells this overload from the one taking a ready list; the items
  // path appears by its finalName.
  Note("ComboPath " + std::string(path.finalName) + " " + label + " " + itemsPath.finalName + CondMark(c));
}
void RecordingPanel::AddPopupCellControl(s_PanGenHelper&, const TagPath& path, const char* label,
                                         const ConditionWrapper& c) {
  Note("Popup " + std::string(path.finalName) + " " + label + CondMark(c));
}
void RecordingPanel::AddLibViewControl(s_PanGenHelper&, const TagPath& path, const char* label,
                                       const ConditionWrapper& c) {
  Note("LibView " + std::string(path.finalName) + " " + label + CondMark(c));
}
void RecordingPanel::AddBtnControl(s_PanGenHelper&, const TagPath& path, SObject<Cell>& action, const char* label,
                                   const ConditionWrapper& c) {
  // The action is only looked at, not taken, so it stays in the caller's SObject; " act" shows
  // that one was present.
  Note("Btn " + std::string(path.finalName) + " " + label + (action.Obj() ? " act" : "") + CondMark(c));
}
void RecordingPanel::AddGxControl(s_PanGenHelper&, const TagPath& path, const char* label,
                                  const ConditionWrapper& c) {
  Note("Gx " + std::string(path.finalName) + " " + label + CondMark(c));
}
void RecordingPanel::AddHiddenDataControl(s_PanGenHelper&, const TagPath& path) {
  Note("Hidden " + std::string(path.finalName));
}
void RecordingPanel::AddHiddenDataControlDyn(s_PanGenHelper&, const TagPath& path) {
  Note("HiddenDyn " + std::string(path.finalName));
}
void RecordingPanel::AddStaticTextControl(s_PanGenHelper&, const char* label, const ConditionWrapper& c) {
  // Static text is bound to no field, so the label stands where the other lines have the field
  // name.
  Note("Text " + std::string(label) + CondMark(c));
}
void RecordingPanel::BeginHGroup(s_PanGenHelper&) { Note("BeginRow"); }
void RecordingPanel::EndHGroup(s_PanGenHelper&) { Note("EndRow"); }
