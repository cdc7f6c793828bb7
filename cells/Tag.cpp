/*
 * Implements fields and the way changes travel between them. A mark climbs from a field to its
 * owner and goes sideways to linked partners; Refresh later clears it downwards, and that is when
 * an option field pulls the value of the tool field in focus. ExTag holds no value: it forwards
 * reads to the Tag it is bound to and sits in that Tag's partner list, which is how it is told of
 * changes.
 */
#include "cells/Tag.h"

#include "cells/CellRegistry.h"
#include "cells/HCell.h"
#include "cells/Synapser.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"

// ------------------------------------------------------------------- BTag

ZARVO_CELL_NO_FACTORY(BTag)

BTag::BTag(Cell* owner, const char* name) : name(name), master(this), owner(owner) {}

BTag::~BTag() = default;

Synapser& BTag::SynapserM() { return *synapser.ObjDefer(); }

void BTag::DirtyPartners() {
  if (Synapser* s = synapser.Obj(); s && s->entries.count > 0) s->DirtyPartners();
}

// -------------------------------------------------------------------- Tag

ZARVO_CELL_NO_FACTORY(Tag)

Tag::Tag(Cell* owner, const char* name, Cell* v) : BTag(owner, name) { value = v; }

Tag::~Tag() = default;

Cell* Tag::GetDirt() {
  Dirty();
  return value.Obj();
}

void Tag::Dirty() {
  // The owner hears only of the clean-to-dirty step, but partners are told on every call, so a
  // holder refreshed in the meantime is marked again.
  if (!IsDirty()) {
    flags |= kDirtyFlag;
    if (owner) owner->Dirty();
  }
  // An option field never pushes its mark to the tool fields it follows.
  if (!(flags & kOptFlag)) DirtyPartners();
}

void Tag::DirtyRecur() {
  Dirty();
  if (Cell* v = value.Obj()) v->DirtyRecur();
}

void Tag::Refresh() {
  Cell* v = value.Obj();
  if (IsDirty()) {
    flags &= ~kDirtyFlag;
    // An option field takes the value of the tool field it follows.
    if ((flags & kOptFlag) && v) {
      const Cell* f = focus.Obj();
      // The exact key makes the static_cast below valid; a field of another class in focus is
      // ignored.
      if (f && f->CellSKey() == Tag::kCellSKey) {
        const Cell* fv = static_cast<const Tag*>(f)->Get();
        // With 5 here and 11 in the tool's IntCell this field becomes 11; a value of another class
        // leaves it at 5.
        if (fv && fv->CellSKey() == v->CellSKey()) v->CopyValue(*fv);
      }
    }
  }
  if (v) v->Refresh();
}

void Tag::Copy(const Cell& other) {
  const auto* o = dynamic_cast<const Tag*>(&other);
  if (!o || o == this) return;
  name.SetString(o->name);
  // Takes the other field's flags, the option flag included, but keeps this field's own dirty
  // state.
  flags = (o->flags & ~kDirtyFlag) | (flags & kDirtyFlag);
  if (value.Obj() && o->value.Obj()) value->Copy(*o->value.Obj());
  const Synapser* from = o->synapser.Obj();
  // An empty source list leaves this field's links as they are. Copied links are one-way: the
  // partners gain no entry back, which FocusOptRecur requires before it sets a focus.
  if (from && from->entries.count > 0) {
    Synapser& to = SynapserM();
    to.entries.Reset();
    for (int i = 0; i < from->entries.count; ++i) {
      auto* e = new SSlave<Cell>;
      if (const SSlave<Cell>* src = from->entries.items[i]) *e = *src;
      to.entries.items = MoveItemToCont(to.entries.items, to.entries.count, to.entries.capacity, e, 1);
    }
  }
}

void Tag::CopyValue(const Cell& other) {
  // The BTag cast lets an ExTag be the source, through its bound Tag's value.
  const auto* o = dynamic_cast<const BTag*>(&other);
  const Cell* ov = o ? o->Get() : nullptr;
  if (value.Obj() && ov) value->CopyValue(*ov);
}

bool Tag::IsEqual(const Cell& other) const {
  if (CellSKey() != other.CellSKey()) return false;
  const auto* o = dynamic_cast<const BTag*>(&other);
  const Cell* a = Get();
  const Cell* b = o ? o->Get() : nullptr;
  if (!a || !b) return a == b;
  return a->IsEqual(*b);
}

bool Tag::IsEnumI() const {
  const Cell* v = Get();
  return v && IsInheritedKey(v->CellSKey(), EnumICell::kCellSKey);
}

int Tag::Int() const {
  const Cell* v = Get();
  if (!v) return 0;
  if (IsInheritedKey(v->CellSKey(), EnumICell::kCellSKey)) {
    if (const auto* e = dynamic_cast<const EnumICell*>(v)) return e->Int();
    return 0;
  }
  if (v->CellSKey() == IntCell::kCellSKey) return static_cast<const IntCell*>(v)->value;
  return 0;
}

int TagIntOf(const BTag* tag) {
  // Unlike Tag::Int this accepts a null tag and any BTag, and tests the value by dynamic_cast,
  // without the registry.
  const Cell* v = tag ? tag->Get() : nullptr;
  if (const auto* e = dynamic_cast<const EnumICell*>(v)) return e->Int();
  if (const auto* i = dynamic_cast<const IntCell*>(v)) return i->value;
  return 0;
}

int* Tag::IntM() {
  Cell* v = GetM();
  if (!v) return nullptr;
  if (IsInheritedKey(v->CellSKey(), EnumICell::kCellSKey)) {
    auto* e = dynamic_cast<EnumICell*>(v);
    return e ? e->IntM() : nullptr;
  }
  if (v->CellSKey() == IntCell::kCellSKey) return &static_cast<IntCell*>(v)->value;
  return nullptr;
}

int* Tag::IntMP() {
  Cell* v = GetM();
  if (!v) return nullptr;
  if (IsInheritedKey(v->CellSKey(), EnumICell::kCellSKey)) {
    auto* e = dynamic_cast<EnumICell*>(v);
    return e ? e->IntMP() : nullptr;
  }
  if (v->CellSKey() == IntCell::kCellSKey) return &static_cast<IntCell*>(v)->value;
  return nullptr;
}

int* Tag::IntDirt() {
  GetDirt();
  return IntM();
}

// -------------------------------------------------------------- LegacyTag

ZARVO_CELL_NO_FACTORY(LegacyTag)

LegacyTag::LegacyTag(Cell* owner, const char* name, Cell* value, double retire, double forward,
                     const TagPath& p)
    : Tag(owner, name, value), retire(retire), forward(forward), path(p) {
  path.byName = p.byName;
}

// ------------------------------------------------------------------ ExTag

ZARVO_CELL_NO_FACTORY(ExTag)

ExTag::ExTag(Cell* owner, const char* name) : BTag(owner, name) {}

const Cell* ExTag::Get() const {
  const Tag* t = bound.Obj();
  return t ? t->Get() : nullptr;
}

Cell* ExTag::GetM() {
  Tag* t = bound.Obj();
  return t ? t->GetM() : nullptr;
}

Cell* ExTag::GetDirt() {
  Tag* t = bound.Obj();
  return t ? t->GetDirt() : nullptr;
}

void ExTag::Dirty() {
  // No flag is tested or set here, so the owner is told on every call.
  if (owner) owner->Dirty();
  DirtyPartners();
}

void ExTag::Copy(const Cell& other) {
  if (const auto* o = dynamic_cast<const BTag*>(&other); o && o != this) name.SetString(o->Name());
}

void ExTag::Unbind() {
  if (Tag* old = bound.Obj()) {
    // Must happen before bound is cleared, since the old Tag is reached through it.
    if (Synapser* s = old->SynapserP()) s->DeleteFast(master);
  }
  bound = static_cast<const Tag*>(nullptr);
}

void ExTag::SetTag(Tag& tag) {
  // Each call adds a registration and removes none, so a caller that rebinds first takes the old
  // one out, as Unbind does.
  if (bound.Obj() != &tag) bound = &tag;
  Synapser& s = tag.SynapserM();
  // Dead entries go before every append.
  s.ShrinkContEmpty();
  s.Add(*this, 4);
}
