#pragma once
// The controls of a numeric panel are cells: children of their panel (or of
// a horizontal row in it), each keeping the path of the field it shows, an
// optional enable condition and a weak link to its panel. NumPanelControl is
// the generic base, LwControl the host layer, ControlBTagConnector a
// control's binding to one value field (a plain field or an extended field
// that forwards to one).
//
// On this host no control is created (the host panel declares nothing and
// the registry's factories of the control classes give none); the classes
// serve the panel instance layer and the tests.

#include <cstdint>

#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/TagPath.h"
#include "foundation/text/DynamicString.h"
#include "ui/panels/PanelCondition.h"

class NumPanel;

// A panel event: 0 interaction begins, 1 and 2 an item event, 3 interaction
// ends; the item number; the control reads the rest.
struct NumPanelEvent {
  std::int32_t type = 0;
  std::int32_t item = 0;
};

class NumPanelControl : public HCell {
  ZARVO_CELL_CLASS(NumPanelControl, HCell)

 public:
  NumPanelControl();
  // A copy of `path` and a clone of the wrapped condition.
  NumPanelControl(const TagPath& path, const ConditionWrapper& condition);
  ~NumPanelControl() override;

  // From another control: its path, a clone of its condition, and the
  // fields at the same positions.
  void Copy(const Cell& from) override;

  virtual void IniTags(HCell& root) = 0;
  virtual void IniExTag(HCell& holder, BTag& field);
  virtual void ReleaseTags();
  // Takes a clone of from's condition in place of its own.
  virtual void CopyTagsLinks(NumPanelControl& from);
  virtual void RefreshControlsEnable();
  virtual void SetPanel(NumPanel& panel);
  virtual void ProcessPanelEvent(NumPanelEvent& event) = 0;
  // With the panel enabled: the condition (true without one). With it
  // disabled, a group follows its first flag, and any other control the
  // nearest group before it (before its row, inside a row): a closed group
  // disables it, an open one or none leaves the condition to decide.
  // False without a live panel link.
  virtual bool IsEnabled();
  // The number of panel items the control occupies.
  virtual int WindowIdCount() const { return 1; }

  SSlave<NumPanel> panel;
  DynamicString<char> text;
  TagPath path;
  SObject<ConditionBase> condition;
  std::int32_t item = -1;
};

// The host layer: binds nothing by path and handles no event.
class LwControl : public NumPanelControl {
  ZARVO_CELL_CLASS(LwControl, NumPanelControl)

 public:
  void IniTags(HCell&) override {}
  void ProcessPanelEvent(NumPanelEvent&) override {}
  void Refresh() override {}
  void Copy(const Cell&) override {}
};

// A control's binding to one value field. The link is weak: a field that
// dies reads as no data.
class ControlBTagConnector {
 public:
  explicit ControlBTagConnector(NumPanelControl* owner) : owner(owner) {}
  ControlBTagConnector(const ControlBTagConnector&) = delete;
  ControlBTagConnector& operator=(const ControlBTagConnector&) = delete;
  ~ControlBTagConnector() { Release(); }

  // Links `field` (dropping a previous link) and registers the owner in the
  // field's link list (dead entries dropped first).
  void Set(BTag& field);
  // Removes the owner from the linked field's list and drops the link.
  void Release();
  // A live field that holds (or forwards to) a value cell.
  bool IsData() const;
  // No live field, or an extended field that forwards to no value.
  bool IsEmpty() const;
  // IsData and the value is of class `key` or derived.
  bool IsInheritedKey(unsigned long long key) const;
  template <class T>
  bool IsInherited() const {
    return IsInheritedKey(T::kCellSKey);
  }
  // IsData and the value's class is exactly `key`.
  bool IsTypeKey(unsigned long long key) const;
  template <class T>
  bool IsType() const {
    return IsTypeKey(T::kCellSKey);
  }
  // The value for reading; null without data.
  const Cell* Value() const;
  // Marks the field to write (an extended field's target) dirty and gives
  // its value. Callers test IsData or IsInherited first.
  template <class T>
  T& GetDirt() {
    return static_cast<T&>(*field.Obj()->GetDirt());
  }

  NumPanelControl* owner;
  SSlave<BTag> field;
};

// Registers `control` in the link list of `field`: dead entries dropped,
// then one entry appended (growth 4).
void RegisterInLinks(BTag& field, NumPanelControl& control);
// Removes `control` from the link list of `field`, when it is there.
void UnregisterFromLinks(BTag& field, NumPanelControl& control);
