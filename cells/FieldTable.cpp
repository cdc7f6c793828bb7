/*
 * Creates value cells, gives them their declared values, and searches the chain of field tables
 * that runs from a class to its bases. Numbering starts at the topmost base, while the chain can
 * only be walked from the derived class upward. The searches therefore first add up the counts of
 * the whole chain and then give each table the range that ends where the previous one began.
 * Legacy fields are numbered the same way, with their own counts.
 */
#include "cells/FieldTable.h"

#include <cstring>

#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"

// Plain functions, so that a constant table can hold their addresses. The caller owns the cell it
// gets.
Cell* MakeBoolCell() { return new BoolCell; }
Cell* MakeIntCell() { return new IntCell; }
Cell* MakeDblCell() { return new DblCell; }
Cell* MakeFloatCell() { return new FloatCell; }
Cell* MakeU64Cell() { return new U64Cell; }
Cell* MakeStringCell() { return new StringCell; }
Cell* MakePathCell() { return new PathCell; }

// The descriptor helpers pair each `make` with the matching `assign`, so the
// casts below meet the class they expect; a class that does not derive from
// it is left unchanged instead.
void AssignBoolField(Cell& value, const FieldDesc& desc) {
  if (auto* c = dynamic_cast<BoolCell*>(&value)) c->Ini(desc.i != 0);
}
void AssignIntField(Cell& value, const FieldDesc& desc) {
  if (auto* c = dynamic_cast<IntCell*>(&value)) c->Ini(static_cast<int>(desc.i));
}
void AssignDblField(Cell& value, const FieldDesc& desc) {
  if (auto* c = dynamic_cast<DblCell*>(&value)) c->Ini(desc.d[0]);
}
void AssignFloatField(Cell& value, const FieldDesc& desc) {
  if (auto* c = dynamic_cast<FloatCell*>(&value)) c->Ini(static_cast<float>(desc.d[0]));
}
void AssignU64Field(Cell& value, const FieldDesc& desc) {
  // U64Field stored the value as a signed number; casting back restores the same 64 bits, so
  // values above the signed maximum survive.
  if (auto* c = dynamic_cast<U64Cell*>(&value)) c->Ini(static_cast<unsigned long long>(desc.i));
}
void AssignStringField(Cell& value, const FieldDesc& desc) {
  if (auto* c = dynamic_cast<StringCell*>(&value)) c->value.SetString(desc.s ? desc.s : "");
}
void AssignPathField(Cell& value, const FieldDesc& desc) {
  if (auto* c = dynamic_cast<PathCell*>(&value)) c->value.SetString(desc.s ? desc.s : "");
}
void AssignEnumField(Cell& value, const FieldDesc& desc) {
  // Enumeration values live in one of two cell classes, tried in turn; both hand out a pointer to
  // their integer, which is written directly.
  if (auto* c = dynamic_cast<EnumICell*>(&value))
    *c->IntM() = static_cast<int>(desc.i);
  else if (auto* p = dynamic_cast<PlainEnumCell*>(&value))
    *p->IntM() = static_cast<int>(desc.i);
}

int FieldTable::BaseCount() const {
  int n = 0;
  // Starts at `base`, so the class's own fields are not counted; a class without a base table gets
  // 0.
  for (const FieldTable* t = base; t; t = t->base) n += t->count;
  return n;
}

int FieldTable::LegacyBase() const {
  int n = 0;
  for (const FieldTable* t = base; t; t = t->base) n += t->legacyCount;
  return n;
}

int FieldTable::Find(const char* name, int* serial) const {
  if (!name) return -1;
  int end = Total();
  for (const FieldTable* t = this; t; t = t->base) {
    // With 2 base and 3 own fields, `end` is 5 and `first` is 2, so the own field at position 1
    // has index 3. The base table then covers 0 and 1.
    const int first = end - t->count;
    for (int k = t->count - 1; k >= 0; --k) {
      if (std::strcmp(t->fields[k].name, name) == 0) {
        if (serial) *serial = k;
        return first + k;
      }
    }
    end = first;
  }
  return -1;
}

const FieldDesc* FieldTable::At(int index) const {
  // An index at or past the total fits no table's range and also ends in null.
  if (index < 0) return nullptr;
  int end = Total();
  for (const FieldTable* t = this; t; t = t->base) {
    const int first = end - t->count;
    if (index >= first && index < end) return &t->fields[index - first];
    end = first;
  }
  return nullptr;
}

int FieldTable::LegacyFind(double fileVersion, const char* name, bool checkKey, unsigned long long key,
                           double best) const {
  // Unlike in Find, a null name is not refused but compared as the empty text.
  if (!name) name = "";
  // Walking from the highest number down, a declaration that strictly
  // improves the distance replaces the answer: the smallest distance wins,
  // and of equal distances the one declared later.
  int result = -1;
  int end = LegacyBase() + legacyCount;
  for (const FieldTable* t = this; t; t = t->base) {
    const int first = end - t->legacyCount;
    for (int k = t->legacyCount - 1; k >= 0; --k) {
      const LegacyDesc& l = t->legacy[k];
      if (std::strcmp(l.field.name, name) != 0) continue;
      if (checkKey && l.field.key != key) continue;
      // A negative distance means the field was retired before the file was written, so that
      // declaration cannot describe it; 0 still matches.
      const double d = l.retire - fileVersion;
      if (d >= 0 && d < best) {
        best = d;
        result = first + k;
      }
    }
    end = first;
  }
  return result;
}

const LegacyDesc* FieldTable::LegacyAt(int number) const {
  if (number < 0) return nullptr;
  int end = LegacyBase() + legacyCount;
  for (const FieldTable* t = this; t; t = t->base) {
    const int first = end - t->legacyCount;
    if (number >= first && number < end) return &t->legacy[number - first];
    end = first;
  }
  return nullptr;
}
