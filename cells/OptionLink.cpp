// Option linking: the members of Tag and HCell that tie a tool's fields to
// the fields of the options tree (cells/Tag.h, cells/HCell.h).

#include <cstring>

#include "cells/CellRegistry.h"
#include "cells/HCell.h"
#include "cells/Synapser.h"
#include "cells/Tag.h"

namespace {

// The value of a field as a hierarchical cell (by the registered bases), or
// null.
HCell* HierarchicalValue(BTag& field) {
  Cell* v = field.GetM();
  if (!v || !IsInheritedKey(v->CellSKey(), HCell::kCellSKey)) return nullptr;
  return dynamic_cast<HCell*>(v);
}

// Appends an observer of `partner` to `field`'s list, dead entries first.
void LinkTo(BTag& field, const BTag& partner) {
  Synapser& s = field.SynapserM();
  s.ShrinkContEmpty();
  s.Add(partner, 4);
}

}  // namespace

void Tag::SetOptFlagRecur() {
  flags |= kOptFlag;
  HCell* h = HierarchicalValue(*this);
  if (!h) return;
  for (int i = 0; i < h->TagCount(); ++i) {
    BTag* t = h->TagAt(i);
    if (t && t->IsTag()) static_cast<Tag*>(t)->SetOptFlagRecur();
  }
}

void Tag::ConnectOptRecur(Tag& option) {
  if (&option == this) return;
  LinkTo(*this, option);
  LinkTo(option, *this);
  HCell* mine = HierarchicalValue(*this);
  HCell* theirs = HierarchicalValue(option);
  // The value only: a copy of the option's fields would also hand this
  // field's sub-fields the option flag and the option's partner lists, and a
  // tool sub-field with the option flag never tells its option of a change.
  // Hierarchical values of two different classes pair their fields by name
  // below, not by position.
  Cell* v = GetM();
  const Cell* ov = option.Get();
  if (v && ov && (!mine || !theirs || v->CellSKey() == ov->CellSKey())) v->CopyValue(*ov);
  if (!mine || !theirs) return;
  for (int i = 0; i < mine->TagCount(); ++i) {
    BTag* t = mine->TagAt(i);
    if (!t || !t->IsTag()) continue;
    for (int k = 0; k < theirs->TagCount(); ++k) {
      BTag* o = theirs->TagAt(k);
      if (!o || !o->IsTag() || std::strcmp(o->Name().Text(), t->Name().Text()) != 0) continue;
      const Cell* a = t->Get();
      const Cell* b = o->Get();
      if (a && b && a->CellSKey() == b->CellSKey()) static_cast<Tag*>(t)->ConnectOptRecur(*static_cast<Tag*>(o));
      break;
    }
  }
}

void Tag::FocusOptRecur() {
  if (Synapser* s = SynapserP()) {
    s->ShrinkContEmpty();
    SSlave<Cell> self;
    self = this;
    for (int i = 0; i < s->entries.count; ++i) {
      SSlave<Cell>* e = s->entries.items[i];
      Cell* c = e ? e->Obj() : nullptr;
      if (!c || c->CellSKey() != Tag::kCellSKey) continue;
      auto* option = dynamic_cast<Tag*>(c);
      if (!option || !(option->flags & kOptFlag)) continue;
      const Synapser* back = option->SynapserP();
      if (back && back->entries.count > 0 && back->Find(self)) option->focus = self;
    }
  }
  if (HCell* h = HierarchicalValue(*this)) h->FocusOptTags();
}

void HCell::FocusOptTags() {
  for (int i = 0; i < tags.count; ++i) {
    BTag* t = tags.items[i];
    if (t && t->IsTag()) static_cast<Tag*>(t)->FocusOptRecur();
  }
}
