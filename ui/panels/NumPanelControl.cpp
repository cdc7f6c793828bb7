/*
 * Gives panel controls their copying, their enabled state and their tie to the value field they
 * show. A control and its field refer to each other: the connector keeps a weak link to the field,
 * and the field's link list holds an entry for the control. Set adds that entry and Release takes
 * it out again. IsEnabled combines the panel's own flag, the groups placed before the control and
 * the control's condition.
 */
#include "ui/panels/NumPanelControl.h"

#include "cells/CellRegistry.h"
#include "cells/Synapser.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/PanControls.h"

ZARVO_CELL_NO_FACTORY(NumPanelControl)
ZARVO_CELL_NO_FACTORY(LwControl)

NumPanelControl::NumPanelControl() = default;

NumPanelControl::NumPanelControl(const TagPath& p, const ConditionWrapper& c) {
  path.Copy(p);
  condition = c.CloneCondition();
}

NumPanelControl::~NumPanelControl() = default;

void NumPanelControl::Copy(const Cell& from) {
  const auto* o = dynamic_cast<const NumPanelControl*>(&from);
  // The self check matters because path.Reset() would empty the source path before it is copied.
  if (!o || o == this) return;
  path.Reset();
  path.Copy(o->path);
  condition = o->condition.Obj() ? o->condition->Clone() : nullptr;
  // Fields are matched by position, so they are copied only between cells of exactly the same
  // class; otherwise just the path and condition carry over.
  if (o->CellSKey() == CellSKey()) HCell::Copy(from);
}

void NumPanelControl::IniExTag(HCell&, BTag&) {}

void NumPanelControl::ReleaseTags() {}

void NumPanelControl::CopyTagsLinks(NumPanelControl& from) {
  if (&from == this) return;
  condition = from.condition.Obj() ? from.condition->Clone() : nullptr;
}

void NumPanelControl::RefreshControlsEnable() {}

void NumPanelControl::SetPanel(NumPanel& p) { panel = &p; }

namespace {

// The first flag of the nearest group before position `pos` of `list`'s
// children: 1 open, 0 closed, -1 no group before it.
int GroupBefore(const HCell& list, int pos) {
  // Walking backwards makes the closest group win: with an open group at 0 and a closed one at 3,
  // position 5 gives 0 and position 2 gives 1.
  for (int i = pos - 1; i >= 0; --i) {
    const HCell* c = list.ChildAt(i);
    if (c && IsInheritedKey(c->CellSKey(), PanGroupControl::kCellSKey)) {
      return static_cast<const PanGroupControl*>(c)->first ? 1 : 0;
    }
  }
  return -1;
}

int PositionIn(const HCell& list, const HCell* child) {
  for (int i = 0; i < list.ChildCount(); ++i) {
    if (list.ChildAt(i) == child) return i;
  }
  return -1;
}

}  // namespace

bool NumPanelControl::IsEnabled() {
  NumPanel* p = panel.Obj();
  if (!p) return false;
  if (!p->enabled) {
    if (IsInheritedKey(CellSKey(), PanGroupControl::kCellSKey)) {
      if (!static_cast<PanGroupControl*>(this)->first) return false;
    } else {
      const HCell* entry = this;
      const auto* list = dynamic_cast<const HCell*>(Parent());
      if (list && IsInheritedKey(list->CellSKey(), PanHGroupControl::kCellSKey)) {
        // Groups are siblings of the row, not of the controls in it, so the row takes the
        // control's place in the search.
        entry = list;
        list = dynamic_cast<const HCell*>(list->Parent());
      }
      const int pos = list ? PositionIn(*list, entry) : -1;
      if (pos >= 0 && GroupBefore(*list, pos) == 0) return false;
    }
  }
  return condition.Obj() ? condition->Condition(*p) : true;
}

void RegisterInLinks(BTag& field, NumPanelControl& control) {
  Synapser& s = field.SynapserM();
  s.ShrinkContEmpty();
  s.Add(control, 4);
}

void UnregisterFromLinks(BTag& field, NumPanelControl& control) {
  Synapser* s = field.SynapserP();
  if (!s || s->entries.count == 0) return;
  SSlave<Cell> self;
  self = &control;
  s->DeleteFast(self);
}

void ControlBTagConnector::Set(BTag& f) {
  field = &f;
  if (owner) RegisterInLinks(f, *owner);
}

void ControlBTagConnector::Release() {
  // The owner is unregistered while the link is still set; a field that has died reads as null and
  // leaves nothing to undo.
  if (BTag* f = field.Obj(); f && owner) UnregisterFromLinks(*f, *owner);
  field = nullptr;
}

bool ControlBTagConnector::IsData() const {
  const BTag* f = field.Obj();
  return f && f->Get();
}

bool ControlBTagConnector::IsEmpty() const {
  const BTag* f = field.Obj();
  if (!f) return true;
  // A plain field is not empty even when its value is null, so IsData and IsEmpty can both be
  // false.
  if (f->IsTag()) return false;
  return f->Get() == nullptr;
}

bool ControlBTagConnector::IsInheritedKey(unsigned long long key) const {
  const Cell* v = Value();
  return v && ::IsInheritedKey(v->CellSKey(), key);
}

bool ControlBTagConnector::IsTypeKey(unsigned long long key) const {
  const Cell* v = Value();
  return v && v->CellSKey() == key;
}

const Cell* ControlBTagConnector::Value() const {
  const BTag* f = field.Obj();
  return f ? f->Get() : nullptr;
}
