/*
 * Keeps a cell's two owned lists, its fields and its children, and the parent link through which
 * dirtiness climbs. The field list is built from the class's field table, base class fields first,
 * and defaults, legacy fields and lookups go by the same table and index. Changes to the child
 * list end in Dirty(), and Refresh() later walks down through whatever is marked. A cell has one
 * owner at a time, either a field or another cell's child list, and the attach and detach methods
 * keep to that.
 */
#include "cells/HCell.h"

#include <cstring>

#include "cells/CellRegistry.h"
#include "cells/FieldTable.h"
#include "cells/Tag.h"

ZARVO_CELL_CREATE(HCell)

int FieldTableFind(const FieldTable& table, const char* name, int* serial) { return table.Find(name, serial); }

HCell::HCell() : master(this) {}

HCell::~HCell() {
  // Observers read none from here on, so nothing reaches this cell while its
  // children and fields go.
  master = nullptr;
  children.Reset();
  parent = static_cast<const Cell*>(nullptr);
  tags.Reset();
}

// ------------------------------------------------------- copy and compare

void HCell::Copy(const Cell& other) {
  const auto* o = dynamic_cast<const HCell*>(&other);
  if (!o || o == this) return;
  // Fields are paired by index and names are not compared. With 3 fields here and 5 in `other`,
  // the first 3 are copied; empty slots on either side are passed over.
  const int n = tags.count < o->tags.count ? tags.count : o->tags.count;
  for (int j = 0; j < n; ++j) {
    if (tags.items[j] && o->tags.items[j]) tags.items[j]->Copy(*o->tags.items[j]);
  }
}

void HCell::CopyValue(const Cell& other) {
  const auto* o = dynamic_cast<const HCell*>(&other);
  if (!o || o == this) return;
  const int n = tags.count < o->tags.count ? tags.count : o->tags.count;
  for (int j = 0; j < n; ++j) {
    if (tags.items[j] && o->tags.items[j]) tags.items[j]->CopyValue(*o->tags.items[j]);
  }
}

bool HCell::IsEqual(const Cell& other) const {
  // Equal fields are not enough: a cell of a derived class differs from one of its base class.
  if (CellSKey() != other.CellSKey()) return false;
  if (&other == this) return true;
  const auto* o = dynamic_cast<const HCell*>(&other);
  if (!o || tags.count != o->tags.count) return false;
  for (int j = 0; j < tags.count; ++j) {
    const BTag* a = tags.items[j];
    const BTag* b = o->tags.items[j];
    // An empty slot equals nothing but another empty slot.
    if (!a || !b) {
      if (a != b) return false;
      continue;
    }
    if (!a->IsEqual(*b)) return false;
  }
  return true;
}

// --------------------------------------------------------- dirty, refresh

void HCell::Dirty() {
  // Stopping here relies on the rule that the parent of a dirty cell is already dirty. It also
  // keeps repeated marks cheap.
  if (dirty) return;
  dirty = true;
  if (Cell* p = parent.Obj()) p->Dirty();
}

void HCell::DirtyRecur() {
  Dirty();
  // Runs even when the cell was dirty before and Dirty() returned at once, since its fields may
  // still be clean.
  for (int i = 0; i < tags.count; ++i) {
    if (BTag* t = tags.items[i]) t->DirtyRecur();
  }
}

void HCell::Refresh() {
  if (!dirty) return;
  // Cleared before the walk: if a field or child marks itself dirty during its refresh, the mark
  // that climbs here is kept instead of being wiped at the end.
  dirty = false;
  for (int i = 0; i < tags.count; ++i) {
    if (BTag* t = tags.items[i]) t->Refresh();
  }
  for (int i = 0; i < children.count; ++i) {
    if (HCell* c = children.items[i]) c->Refresh();
  }
}

// ----------------------------------------------------------------- fields

void HCell::AllocTags() {
  if (const FieldTable* t = Fields()) AllocTagsOf(*t);
}

void HCell::AllocTagsOf(const FieldTable& table) {
  const int b = table.BaseCount();
  const int n = tags.count;
  // With 2 base fields and 3 own, a list of 5 or more is left alone. An empty list first gets the
  // 2 from the base table and then the 3 own, so a base field has the same index in every derived
  // class.
  if (n >= b + table.count) return;
  if (n < b && table.base) AllocTagsOf(*table.base);
  for (int k = 0; k < table.count; ++k) {
    const FieldDesc& d = table.fields[k];
    BTag* tag = nullptr;
    if (d.IsExField()) {
      tag = new ExTag(this, d.name);
    } else {
      Cell* v = d.make();
      if (d.assign) d.assign(*v, d);
      auto* t = new Tag(this, d.name, v);
      // The sub-object takes the field as its parent, so a change inside it can climb through the
      // field to this cell.
      if (auto* h = dynamic_cast<HCell*>(v)) h->ConnectTagParent(*t);
      tag = t;
    }
    tags.items = MoveItemToCont(tags.items, tags.count, tags.capacity, tag, 1);
  }
}

void HCell::DefaultTags() {
  const FieldTable* t = Fields();
  if (!t) return;
  for (int i = t->Total() - 1; i >= 0; --i) TagDefault(i);
}

void HCell::TagDefault(int index) {
  const FieldTable* table = Fields();
  const FieldDesc* d = table ? table->At(index) : nullptr;
  BTag* b = TagAt(index);
  // ExTag fields stop here; the cast below is valid just for a Tag.
  if (!d || !b || !b->IsTag()) return;
  auto* tag = static_cast<Tag*>(b);
  Cell* v = tag->GetM();
  if (!v) return;
  // `assign` also serves when a field is created, so a field can have a starting value and yet not
  // be reset: that takes `restore` as well.
  if (d->restore && d->assign) {
    d->assign(*v, *d);
    tag->Dirty();
  }
  // Done whether or not the field itself was restored, so nested objects are reset through all
  // their levels.
  if (auto* h = dynamic_cast<HCell*>(v)) h->DefaultTags();
}

void HCell::AllocLegacyTag(int index, SObject<LegacyTag>& out) {
  const FieldTable* table = Fields();
  const LegacyDesc* l = table ? table->LegacyAt(index) : nullptr;
  if (!l || !l->field.make) return;
  Cell* v = l->field.make();
  if (l->field.assign) l->field.assign(*v, l->field);
  TagPath path;
  if (l->path) l->path(path);
  // The legacy field goes to the caller's holder and not into `tags`, so field indexes and the
  // count stay as they are.
  auto* t = new LegacyTag(this, l->field.name, v, l->retire, l->forward, path);
  if (auto* h = dynamic_cast<HCell*>(v)) h->ConnectTagParent(*t);
  out = t;
}

int HCell::LegacyTagFindByVerName(double fileVersion, const char* name, double best) const {
  const FieldTable* t = Fields();
  return t ? t->LegacyFind(fileVersion, name, false, 0, best) : -1;
}

int HCell::LegacyTagFindByVerNameKey(double fileVersion, const char* name, unsigned long long classKey,
                                     double best) const {
  const FieldTable* t = Fields();
  return t ? t->LegacyFind(fileVersion, name, true, classKey, best) : -1;
}

int HCell::FindTag(const char* name) const {
  if (!name) return -1;
  // An exact, case-sensitive comparison; among fields with equal names the lowest index wins.
  for (int i = 0; i < tags.count; ++i) {
    const BTag* t = tags.items[i];
    if (t && std::strcmp(t->Name().Text(), name) == 0) return i;
  }
  return -1;
}

int HCell::FindTag(unsigned long long classKey) const {
  for (int i = 0; i < tags.count; ++i) {
    const BTag* t = tags.items[i];
    if (!t || !t->IsTag()) continue;
    const Cell* v = t->Get();
    // Derived classes match too, so asking for a base class's key gives the first field that holds
    // any of its kinds.
    if (v && IsInheritedKey(v->CellSKey(), classKey)) return i;
  }
  return -1;
}

// --------------------------------------------------------------- children

void HCell::ConnectChild(HCell* child, int growStep) {
  children.items = MoveItemToCont(children.items, children.count, children.capacity, child, growStep);
  // A new cell starts out dirty, so the list's owner must be marked as well. Otherwise a later
  // Dirty() on the child would return early and never reach this cell.
  Dirty();
}

void HCell::ConnectChild(HCell* child, int position, int growStep) {
  children.items =
      InsertItemToCont(children.items, children.count, children.capacity, child, position, growStep);
  Dirty();
}

bool HCell::IsConnectable(unsigned long long classKey) const { return IsInheritedKey(classKey, kCellSKey); }

bool HCell::IsUnconnected(const HCell* other) const {
  if (!other) return true;
  for (int i = 0; i < children.count; ++i) {
    if (children.items[i] == other) return false;
  }
  for (int i = 0; i < other->children.count; ++i) {
    if (other->children.items[i] == this) return false;
  }
  return true;
}

void HCell::ConnectAdd(HCell* child) {
  // The refusals come before the first change, so a rejected child is still in its old place.
  if (!child || child == this) return;
  if (!IsUnconnected(child)) return;
  if (!IsConnectable(child->CellSKey())) return;
  // One owner at a time: a field's value stays the field's, and a child of
  // another cell leaves that cell's list (without being deleted) before this
  // cell takes it, so no cell is ever deleted twice.
  if (Cell* old = child->parent.Obj()) {
    auto* oldParent = dynamic_cast<HCell*>(old);
    if (!oldParent) return;
    for (int i = 0; i < oldParent->children.count; ++i) {
      if (oldParent->children.items[i] != child) continue;
      // The slot is emptied first because DeleteItemInCont deletes what the slot holds, and the
      // child must survive the move.
      oldParent->children.items[i] = nullptr;
      DeleteItemInCont(oldParent->children.items, oldParent->children.count, i);
      oldParent->Dirty();
      break;
    }
  }
  ConnectChild(child, 1);
  child->parent = static_cast<const Cell*>(this);
}

SSlave<HCell> HCell::ConnectAddSL(HCell* child) {
  ConnectAdd(child);
  SSlave<HCell> s;
  // After a refusal this is the child that was last before, so a non-null result does not prove
  // that `child` was taken.
  if (children.count > 0 && children.items[children.count - 1]) s = children.items[children.count - 1];
  return s;
}

void HCell::DisconnectChild(const HCell* child) {
  for (int i = 0; i < children.count; ++i) {
    if (children.items[i] == child) {
      DeleteItemInCont(children.items, children.count, i);
      Dirty();
      return;
    }
  }
}

void HCell::DisconnectFromParent() {
  Cell* p = parent.Obj();
  // A field's value has a Tag as parent, which is not an HCell, so it is left where it is.
  if (!p || !IsInheritedKey(p->CellSKey(), kCellSKey)) return;
  // This cell is deleted inside the call, so no member may be touched after it.
  if (auto* h = dynamic_cast<HCell*>(p)) h->DisconnectChild(this);
}

void HCell::ConnectTagParent(Tag& tag) {
  if (parent.Obj() == &tag) return;
  parent = static_cast<const Cell*>(&tag);
}
