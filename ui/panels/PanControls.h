#pragma once
// The concrete controls of a numeric panel. Each names NumPanelControl as
// its registered base and is registered with a factory that makes nothing;
// PanSeparatorControl is a registered key without a class of its own.
//
// The constructors keep no path, label, condition or item number (the
// panel instance decides how controls are filled); what each keeps is noted
// at the class. No data in a binding gives the neutral read (minimum, -1, 0
// or (0, 0)) and a write that changes no field.

#include <cstdint>

#include "cells/Crc64.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Vec.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/NumPanelControl.h"

class PanStrItems;

// A key of the registry only: the factory makes nothing.
struct PanSeparatorControl {
  static constexpr unsigned long long kCellSKey = Crc64Const("PanSeparatorControl");
  static Cell* Create() { return nullptr; }
  static unsigned long long BaseCellSKeyStat() { return NumPanelControl::kCellSKey; }
};

// The common part of the controls bound to one value field (not registered).
class PanValueControl : public LwControl {
 public:
  void IniExTag(HCell& holder, BTag& field) override;
  void ReleaseTags() override;
  // Takes from's field link (without registering), marks itself dirty, and
  // takes from's condition.
  void CopyTagsLinks(NumPanelControl& from) override;

  ControlBTagConnector binding{this};
};

class PanGroupControl : public PanValueControl {
  ZARVO_CELL_CLASS(PanGroupControl, NumPanelControl)

 public:
  PanGroupControl(int item, const TagPath& path, bool first, const char* label, bool second);
  ~PanGroupControl() override;
  void Copy(const Cell& from) override;

  // An open group leaves the controls after it to their conditions on a
  // disabled panel.
  bool first = false;
  bool second = false;
};

class PanBoolControl : public PanValueControl {
  ZARVO_CELL_CLASS(PanBoolControl, NumPanelControl)

 public:
  PanBoolControl(int item, const TagPath& path, const char* label, const ConditionWrapper& condition);
  ~PanBoolControl() override;
};

class PanStringControl : public PanValueControl {
  ZARVO_CELL_CLASS(PanStringControl, NumPanelControl)

 public:
  PanStringControl(int item, const TagPath& path, const char* label, const ConditionWrapper& condition);
  ~PanStringControl() override;
};

class PanLibViewControl : public PanValueControl {
  ZARVO_CELL_CLASS(PanLibViewControl, NumPanelControl)

 public:
  PanLibViewControl(int item, const TagPath& path, const char* label, const ConditionWrapper& condition);
  ~PanLibViewControl() override;
};

class PanStaticTextControl : public LwControl {
  ZARVO_CELL_CLASS(PanStaticTextControl, NumPanelControl)

 public:
  PanStaticTextControl(int item, const char* label, const ConditionWrapper& condition);
};

class PanBtnControl : public LwControl {
  ZARVO_CELL_CLASS(PanBtnControl, NumPanelControl)

 public:
  // Takes the action cell, leaving the caller's owner empty. An action of an
  // unregistered class (which cannot be cloned) stays with the caller.
  PanBtnControl(int item, const TagPath& path, SObject<Cell>& action, const char* label,
                const ConditionWrapper& condition);
  ~PanBtnControl() override;

  // The target becomes the cell the path resolves to from `root` when that
  // cell is of root's class; otherwise it stays.
  void IniTags(HCell& root) override;
  void ReleaseTags() override;
  // A clone of from's action, when it has one.
  void Copy(const Cell& from) override;
  void CopyTagsLinks(NumPanelControl& from) override;
  // False without a live target.
  bool IsEnabled() override;

  SObject<Cell> action;
  SSlave<HCell> target;
};

class PanIntControl : public PanValueControl {
  ZARVO_CELL_CLASS(PanIntControl, NumPanelControl)

 public:
  // Range from the limits' first and last range values; step the limits'
  // value, or 1 when it is 0 or less.
  PanIntControl(int item, const TagPath& path, const IntParamCell& limits, const char* label,
                const ConditionWrapper& condition);
  ~PanIntControl() override;
  void Copy(const Cell& from) override;

  // The field's integer clamped to the range; a clamped value is written
  // back. Without an integer field: the minimum.
  int ValueFromData();
  // Writes v into an integer field and marks the control dirty.
  void ValueToDataDirt(int v);

  std::int32_t minimum = 0;
  std::int32_t maximum = 1000;
  std::int32_t step = 0;
};

class PanDblControl : public PanValueControl {
  ZARVO_CELL_CLASS(PanDblControl, NumPanelControl)

 public:
  PanDblControl(int item, const TagPath& path, e_UnitType unit, const DblParamCell& limits, const char* label,
                const ConditionWrapper& condition);
  ~PanDblControl() override;
  void Copy(const Cell& from) override;

  // As PanIntControl; a NaN field reads and is written back as the minimum.
  double ValueFromData();
  // Writes v into a floating-point field; marks the control dirty always.
  void ValueToDataDirt(double v);

  double minimum = 0.0;
  double maximum = 1.7976931348623157e308;
  double step = 0.0;
  e_UnitType unit = e_UnitType_None;
};

class PanIntVec2Control : public LwControl {
  ZARVO_CELL_CLASS(PanIntVec2Control, NumPanelControl)

 public:
  // `messageClass` the class key of Cell: the pair is the field's own
  // Vec2ICell; any other key: the pair travels in a message of that class
  // (a Vec2ICell or derived) to and from the target. A key that is not
  // registered, or a message class that carries no pair, is no data.
  PanIntVec2Control(int item, const TagPath& path, unsigned long long messageClass, const char* label,
                    const ConditionWrapper& condition);
  ~PanIntVec2Control() override;

  void IniExTag(HCell& holder, BTag& field) override;
  void ReleaseTags() override;
  void Copy(const Cell& from) override;
  void CopyTagsLinks(NumPanelControl& from) override;
  bool IsEnabled() override;

  bool IsValid() const;
  Vec2<int> ValueFromData() const;
  void ValueToDataDirt(const Vec2<int>& v);
  // After an integer control: that control's value; else -1.
  int Index();

  std::int32_t minimum = -2147483647 - 1;
  std::int32_t maximum = 2147483647;
  std::int32_t word = 0;
  unsigned long long messageClass = 0;
  SSlave<HCell> target;
  SSlave<Tag> fieldLink;
};

class PanHiddenDataControl : public LwControl {
  ZARVO_CELL_CLASS(PanHiddenDataControl, NumPanelControl)

 public:
  // The value class of the path's last step.
  PanHiddenDataControl(int item, const TagPath& path);
  ~PanHiddenDataControl() override;

  // Registers in the field's link list; links the field unless its value is
  // exactly a Cell or a PFileContCell.
  void IniExTag(HCell& holder, BTag& field) override;
  void ReleaseTags() override;
  void Copy(const Cell& from) override;
  void CopyTagsLinks(NumPanelControl& from) override;

  SSlave<Tag> fieldLink;
  unsigned long long valueClass = 0;
};

class PanEnumControl : public PanValueControl {
  ZARVO_CELL_CLASS(PanEnumControl, NumPanelControl)

 public:
  // The item list's labels (pointers) and clones of its values.
  PanEnumControl(int item, const TagPath& path, e_EnumControlType kind, const PanStrItems& items,
                 const char* label, const ConditionWrapper& condition);
  ~PanEnumControl() override;
  void Copy(const Cell& from) override;

  // Kind 0: the field's integer. Other kinds: the first item whose value the
  // field holds (an angle within 0.0017453292519943296). -1 without data or
  // match.
  int ReadIdxValue() const;
  // Kind 0: the field's integer becomes i. Other kinds: the field copies
  // item i's value (i outside the items changes nothing). Marks the control
  // dirty when the binding has data.
  void WriteIdxValueDirt(int i);

  static constexpr double kAngleTolerance = 0.0017453292519943296;

  e_EnumControlType kind = e_EnumControlType_Index;
  DynamicArray<const char*> labels;
  Container<Cell> values;
};

class PanComboControl : public PanValueControl {
  ZARVO_CELL_CLASS(PanComboControl, NumPanelControl)

 public:
  // Kind 0: names from the field's own popup.
  PanComboControl(int item, const TagPath& path, const char* label, const ConditionWrapper& condition);
  // Kind 1: fixed labels.
  PanComboControl(int item, const TagPath& path, const PanStrItems& items, const char* label,
                  const ConditionWrapper& condition);
  // Kind 2: the names of the string list at `itemsPath`.
  PanComboControl(int item, const TagPath& path, const TagPath& itemsPath, const char* label,
                  const ConditionWrapper& condition);
  ~PanComboControl() override;

  // Links the items field the items path resolves to from `root` and
  // registers in its link list. A path that resolves to a cell leaves the
  // control without data.
  void IniTags(HCell& root) override;
  void ReleaseTags() override;
  void Copy(const Cell& from) override;
  void CopyTagsLinks(NumPanelControl& from) override;
  bool IsEnabled() override;

  // Whether the binding has data and the items are usable.
  bool HasData() const;
  void CalcPopupNames(Container<DynamicString<char>>& names);
  // The current item, clamping (and writing back) an integer field to
  // -1..n-1 and clearing a text that names no item.
  int CalcPopupI();
  void ChangePopupI(int i);

  std::int32_t kind = 0;
  DynamicArray<const char*> labels;
  TagPath itemsPath;
  SSlave<Tag> itemsField;
  bool itemsAtCell = false;

 private:
  // The item count n of CalcPopupI.
  int ItemCount() const;
  const Cell* ItemsList() const;
};

class PanHGroupControl : public LwControl {
  ZARVO_CELL_CLASS(PanHGroupControl, NumPanelControl)

 public:
  PanHGroupControl() = default;

  // Forwarded to each child control.
  void IniTags(HCell& root) override;
  void IniExTag(HCell& holder, BTag& field) override;
  void ReleaseTags() override;
  void Refresh() override;
  void RefreshControlsEnable() override;
  // Each child control, then the row itself.
  void SetPanel(NumPanel& panel) override;
};
