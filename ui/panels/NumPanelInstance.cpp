// The operations of a panel instance: filling it from its declaration
// panel, hidden data, enable refresh, panel-item lookup and panel events.
// On this host the host panel fills nothing, so these run on empty panels;
// they are written for panels whose host layer does create controls.

#include <cstdint>

#include "cells/CellRegistry.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "ui/panels/NumPanel.h"
#include "ui/panels/NumPanelControl.h"
#include "ui/panels/PanelMarkers.h"
#include "ui/panels/PanelUndo.h"

// Optional hook that finds the undo for a panel. While it is null, begin and end events are still
// answered with true, but no undo step is opened.
PanelUndoFindFn panelUndoFind = nullptr;

namespace {

// The label and caller of the undo steps panel interaction opens.
constexpr const char* kUndoLabel = "FEATURE DISABLED IN RELEASE!";
constexpr const char* kUndoPlace = "NumPanel::ProcessPanelEvent()";

NumPanelControl* AsControl(HCell* c) {
  return c && IsInheritedKey(c->CellSKey(), NumPanelControl::kCellSKey) ? static_cast<NumPanelControl*>(c) : nullptr;
}

bool IsPanelValue(const Cell* v) { return v && IsInheritedKey(v->CellSKey(), NumPanel::kCellSKey); }

bool IsShownByControl(const BTag& field) {
  const Synapser* s = field.SynapserP();
  if (!s) return false;
  for (int i = 0; i < s->entries.count; ++i) {
    const SSlave<Cell>* e = s->entries.items[i];
    // A dead entry reads as null and is passed over, so a field no longer counts as shown once its
    // control is gone.
    const Cell* c = e ? e->Obj() : nullptr;
    if (c && IsInheritedKey(c->CellSKey(), NumPanelControl::kCellSKey)) return true;
  }
  return false;
}

// The last step of `path` (and with it the path's last name) now names
// field `index` of its cell.
void SetLastStep(TagPath& path, int index, const Tag& field) {
  // The path must already hold a step. Callers add a blank one and overwrite it here for each
  // field, so one path object serves a whole loop.
  s_TagPathItem* step = path.items[path.count - 1];
  step->index.value = index;
  step->valueKey = field.Get() ? field.Get()->CellSKey() : 0;
  step->tagName = field.Name().Text();
  path.finalName = step->tagName;
}

// `base` extended by "->name(valueKey)", at most maxLen characters.
void ExtendText(DynamicString<char>& out, const DynamicString<char>& base, const Tag& field, int maxLen) {
  const unsigned long long key = field.Get() ? field.Get()->CellSKey() : 0;
  out.Printf(maxLen, "%s->%s(%llx)", base.Text(), field.Name().Text(), key);
}

SSlave<NumPanelControl> FindIn(HCell& list, int item) {
  SSlave<NumPanelControl> none;
  for (int i = 0; i < list.ChildCount(); ++i) {
    HCell* c = list.ChildAt(i);
    // The key is compared exactly, and a switch is skipped together with everything below it.
    if (!c || c->CellSKey() == NumPanelSwitch::kCellSKey) continue;
    if (NumPanelControl* ctl = AsControl(c)) {
      // Widened to 64 bits so that adding the count cannot overflow near the largest int. A
      // control with item 10 and a count of 3 answers to 10, 11 and 12, but not to 13.
      const std::int64_t n = ctl->item;
      if (n <= item && item < n + ctl->WindowIdCount()) {
        SSlave<NumPanelControl> found;
        found = ctl;
        return found;
      }
    }
    // The control's own range was tried first, so a row that covers an item wins over a child with
    // the same number.
    if (c->ChildCount() > 0) {
      SSlave<NumPanelControl> found = FindIn(*c, item);
      if (found.Obj()) return found;
    }
  }
  return none;
}

}  // namespace

// The order of the steps matters: old controls go, the declaration's tree is cloned, the clones
// bind to the roots, and only then is hidden data collected, because a field counts as hidden when
// no control is in its link list. The roots must have been added beforehand. A panel given itself
// returns at once, as it would otherwise drop the controls it is about to clone.
void NumPanel::Ini_DynNumPan_from_StatNumPan(NumPanel& declaration) {
  if (&declaration == this) return;
  while (ChildCount() > 0) DisconnectChild(ChildAt(ChildCount() - 1));
  panelWord = declaration.panelWord;
  IniPanelRecur(*this, declaration);
  for (int r = 0; r < roots.count; ++r) {
    HCell* root = roots.items[r] ? roots.items[r]->root.Obj() : nullptr;
    if (!root) continue;
    // This loop reaches direct children only. The field of a control inside a row still counts as
    // hidden unless the row's IniTags binds it.
    for (int i = 0; i < ChildCount(); ++i) {
      if (NumPanelControl* ctl = AsControl(ChildAt(i))) ctl->IniTags(*root);
    }
  }
  IniHiddenTags();
}

void NumPanel::IniPanelRecur(HCell& into, HCell& from) {
  for (int i = 0; i < from.ChildCount(); ++i) {
    HCell* source = from.ChildAt(i);
    if (!source) continue;
    Cell* made = source->Clone();
    auto* copy = dynamic_cast<HCell*>(made);
    // Skipping here also skips the recursion, so the children of a cell that gives no usable clone
    // are left out too.
    if (!copy) {
      delete made;
      continue;
    }
    const int before = into.ChildCount();
    into.ConnectAdd(copy);
    // The clone must have become the new last child; if the list did not take it, it is deleted
    // here.
    if (into.ChildCount() != before + 1 || into.ChildAt(before) != copy) {
      delete copy;
      continue;
    }
    // Nested controls are linked to the whole panel, not to the row that holds them, and a parent
    // is linked before its children are cloned.
    if (NumPanelControl* ctl = AsControl(copy)) ctl->SetPanel(*this);
    IniPanelRecur(*copy, *source);
  }
}

// Works in two passes, first collecting the paths of all unshown fields and then adding controls.
// New controls may register in link lists, and doing so during the walk would change which fields
// count as shown.
void NumPanel::IniHiddenTags() {
  Container<TagPath> paths;
  DynamicArray<const Tag*> seen;
  for (int r = 0; r < roots.count; ++r) {
    const s_RootPathHCell* rec = roots.items[r];
    HCell* root = rec ? rec->root.Obj() : nullptr;
    // A null record leaves root null, so its mode is not read.
    if (!root || rec->mode == e_RootPathMode_Shared) continue;
    TagPath path;
    path.AddItem(root->CellSKey(), 0, 0, "");
    DynamicString<char> rootText;
    rootText.Printf(128, "%s(%llx)", root->CellName(), root->CellSKey());
    path.text.SetString(rootText);
    for (int i = 0; i < root->TagCount(); ++i) {
      BTag* b = root->TagAt(i);
      if (!b || !b->IsTag()) continue;
      const auto& field = static_cast<const Tag&>(*b);
      // A panel stored in a field of the root is not part of the object's data, so its fields are
      // not collected.
      if (IsPanelValue(field.Get())) continue;
      SetLastStep(path, i, field);
      // Built from rootText each time, so the names of earlier fields do not pile up in the path's
      // text.
      ExtendText(path.text, rootText, field, 128);
      IniHiddenTagsRecur(paths, seen, field, path);
    }
  }
  s_PanGenHelper state;
  state.parent = this;
  for (int p = 0; p < paths.count; ++p) {
    const int before = ChildCount();
    AddHiddenDataControlDyn(state, *paths.items[p]);
    // Only a control this call added may be bound: a host operation that
    // adds none (or several) leaves the panel's last control alone.
    if (ChildCount() != before + 1) continue;
    NumPanelControl* ctl = AsControl(ChildAt(before));
    if (!ctl) continue;
    ctl->SetPanel(*this);
    for (int r = 0; r < roots.count; ++r) {
      const s_RootPathHCell* rec = roots.items[r];
      HCell* root = rec ? rec->root.Obj() : nullptr;
      // The control is offered every own root, not just the one its path starts from; picking the
      // field is up to its IniTags.
      if (root && rec->mode == e_RootPathMode_Own) ctl->IniTags(*root);
    }
  }
  IniHiddenTagsPlatf();
}

void NumPanel::IniHiddenTagsRecur(Container<TagPath>& paths, DynamicArray<const Tag*>& seen, const Tag& field,
                                  const TagPath& path) {
  const Cell* value = field.Get();
  // A value with fields of its own is opened instead of listed, so only leaves become paths: a
  // sub-object with fields A and B gives two paths and none for itself. A field with a null value
  // counts as a leaf.
  if (value && IsInheritedKey(value->CellSKey(), HCell::kCellSKey)) {
    const auto& cell = static_cast<const HCell&>(*value);
    TagPath deeper(path);
    deeper.AddItem(cell.CellSKey(), 0, 0, "");
    for (int i = 0; i < cell.TagCount(); ++i) {
      BTag* b = cell.TagAt(i);
      if (!b || !b->IsTag()) continue;
      const auto& sub = static_cast<const Tag&>(*b);
      SetLastStep(deeper, i, sub);
      ExtendText(deeper.text, path.text, sub, 256);
      IniHiddenTagsRecur(paths, seen, sub, deeper);
    }
    return;
  }
  // The same field can be reached twice, for example when a sub-object is also a root. Fields are
  // compared by address, so the first path found is the one kept.
  for (const Tag* s : seen) {
    if (s == &field) return;
  }
  if (IsShownByControl(field)) return;
  paths.items = MoveItemToCont(paths.items, paths.count, paths.capacity, new TagPath(path), 16);
  seen.Add(&field, 16);
}

void NumPanel::Refresh() {
  if (IsDirty()) HCell::Refresh();
  // Runs on a clean panel too, so the enabled state is brought up to date on each call.
  RefreshControlsEnable();
}

void NumPanel::RefreshControlsEnable() {
  for (int i = 0; i < ChildCount(); ++i) {
    if (NumPanelControl* ctl = AsControl(ChildAt(i))) ctl->RefreshControlsEnable();
  }
}

void NumPanel::Enable(bool on) {
  // Set before the controls are refreshed, since their IsEnabled reads this flag.
  enabled = on;
  for (int i = 0; i < ChildCount(); ++i) {
    if (NumPanelControl* ctl = AsControl(ChildAt(i))) ctl->Dirty();
  }
  RefreshControlsEnable();
}

void NumPanel::Reset() {
  while (ChildCount() > 0) DisconnectChild(ChildAt(ChildCount() - 1));
  // The roots go as well, so they must be added again before the next filling;
  // Ini_DynNumPan_from_StatNumPan drops only the controls.
  roots.Reset();
}

SSlave<NumPanelControl> NumPanel::FindControlByPanelItemId(int item) { return FindIn(*this, item); }

bool NumPanel::ProcessPanelEvent(NumPanelEvent& event) {
  switch (event.type) {
    case 1:
    case 2: {
      NumPanelControl* ctl = FindControlByPanelItemId(event.item).Obj();
      if (!ctl) return false;
      ctl->ProcessPanelEvent(event);
      return true;
    }
    case 0:
    case 3: {
      SObject<PanelUndo> undo;
      if (panelUndoFind) undo = panelUndoFind(*this);
      if (!undo.Obj()) return true;
      // A second begin finds the step open and adds none, and an end without an open step does
      // nothing, so repeated events still give one Begin and one End.
      if (event.type == 0 && !undo->IsStepOpen()) undo->Begin(kUndoLabel, kUndoPlace);
      if (event.type == 3 && undo->IsStepOpen()) undo->End(kUndoLabel, kUndoPlace);
      return true;
    }
    default:
      return false;
  }
}
