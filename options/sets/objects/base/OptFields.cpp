/*
 * The value setters share one route: PlainTag turns the index into a Tag or null, a dynamic_cast
 * checks the value class, and a failed step ends the call with nothing changed.
 */
#include "options/sets/objects/base/OptFields.h"

#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"

namespace {

// TagAt can answer a BTag of another kind; IsTag is asked first because the static_cast itself
// checks nothing.
Tag* PlainTag(HCell& cell, int index) {
  BTag* b = cell.TagAt(index);
  return b && b->IsTag() ? static_cast<Tag*>(b) : nullptr;
}

}  // namespace

void SetDblFieldValue(HCell& cell, int index, double v) {
  Tag* t = PlainTag(cell, index);
  if (auto* c = t ? dynamic_cast<DblCell*>(t->GetM()) : nullptr) c->Ini(v);
}

void DefaultDblField(HCell& cell, int index, double v) {
  Tag* t = PlainTag(cell, index);
  auto* c = t ? dynamic_cast<DblCell*>(t->GetM()) : nullptr;
  if (!c) return;
  c->Ini(v);
  t->Dirty();
}

HCell* SubCellAt(HCell& cell, int index) {
  Tag* t = PlainTag(cell, index);
  return t ? dynamic_cast<HCell*>(t->GetM()) : nullptr;
}

void SetOptFlag(HCell& cell, int index) {
  if (Tag* t = PlainTag(cell, index)) t->SetOptFlagRecur();
}

void SetSubIntField(HCell& cell, int index, int subIndex, int v, bool markDirty) {
  HCell* sub = SubCellAt(cell, index);
  Tag* t = sub ? PlainTag(*sub, subIndex) : nullptr;
  Cell* c = t ? t->GetM() : nullptr;
  int* value = nullptr;
  // Both value classes end in an int pointer, so the write and the marking below are shared.
  if (auto* e = dynamic_cast<EnumICell*>(c)) {
    value = e->IntM();
  } else if (auto* i = dynamic_cast<IntCell*>(c)) {
    value = &i->value;
  }
  if (!value) return;
  *value = v;
  if (markDirty) t->Dirty();
}
