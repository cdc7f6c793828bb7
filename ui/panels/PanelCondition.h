#pragma once
// Enable conditions of numeric-panel controls. A declaring panel defines its
// own small EnableIf classes over ConditionBase; a ConditionWrapper carries
// one (or none) into the declaration call, and every control that keeps a
// condition keeps its own clone.
//
// Conditions read fields that a panel resolves by tag path. An unresolved
// path yields the panel's shared empty Cell, and a path may resolve to a
// cell of another class than the condition expects, so conditions read
// through the typed readers below: each checks the class by the registry's
// key walk and answers false or 0 on a mismatch. A condition over a path
// that resolves nowhere is therefore false.

#include "foundation/ownership/SObject.h"

class Cell;
class NumPanel;

class ConditionBase {
 public:
  // Owners delete conditions through this base.
  virtual ~ConditionBase() = default;
  // A new copy of the condition, owned by the caller.
  virtual ConditionBase* Clone() const = 0;
  // Whether the control governed by the condition is enabled.
  virtual bool Condition(NumPanel& panel) const = 0;

  // A BoolCell (or derived) gives its value; anything else false.
  static bool ReadBool(const Cell& c);
  // An IntCell or an enumeration (EnumICell) gives its value; anything else 0.
  static int ReadInt(const Cell& c);
  // A DblCell (or derived) gives its value; anything else 0.0.
  static double ReadDbl(const Cell& c);
  // A list cell (ClassContCell or derived) gives its item count; else 0.
  static int ReadCount(const Cell& c);
  // Field `index` of a hierarchical cell: its value cell; the shared empty
  // cell for a cell without fields, a missing field or an unbound one.
  static const Cell& ReadField(const Cell& c, int index);
};

// The optional condition of one declaration; owns what it holds.
class ConditionWrapper {
 public:
  ConditionWrapper() = default;
  // Takes `condition` (made with new, or null).
  explicit ConditionWrapper(ConditionBase* condition) { cond = condition; }
  ConditionWrapper(const ConditionWrapper&) = delete;
  ConditionWrapper& operator=(const ConditionWrapper&) = delete;

  bool IsEmpty() const { return cond.Obj() == nullptr; }
  const ConditionBase* Obj() const { return cond.Obj(); }
  // A clone of the held condition, or null.
  ConditionBase* CloneCondition() const { return cond.Obj() ? cond.Obj()->Clone() : nullptr; }

  SObject<ConditionBase> cond;
};
