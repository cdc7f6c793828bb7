#pragma once
// Field declarations: the one short table per class that says which named
// fields its cells hold, in stored order, with each field's value class and
// default, and which retired fields older stored trees may still contain.
//
// A class X with fields (directly or indirectly below HCell) writes, in its
// header:
//
//   class X : public Base {
//     ZARVO_CELL_CLASS(X, Base)
//     ZARVO_CELL_FIELDS()
//    public:
//     X();
//   };
//
// and in its .cpp:
//
//   constexpr FieldDesc kXFields[] = {
//       IntField("Active", 0),
//       DblField("Ratio", 1.0),
//       DblField<DistCell>("Width", 0.5),
//       EnumField<ec_SetSuggest>("SetSuggest", 0),
//       StringField("Name").NoDefault(),
//       SubField<PortAxisOpt>("ObjPortAxis"),
//       ExField("StepOffset"),
//   };
//   constexpr LegacyDesc kXLegacy[] = {
//       {StringField("ParentName"), 5.5, 0, nullptr},
//       {IntField("High", 0), 5.2036, 5.2038, [](TagPath& p) { ... }},
//   };
//   constinit const FieldTable X::kFields{&Base::kFields, kXFields, kXLegacy};
//   X::X() { AllocTagsOf(kFields); }
//
// (a class directly below HCell passes nullptr as the base table). What the
// table means:
// - Fields: the base classes' fields come first, then the class's own in
//   table order; the names and value classes are the stored format.
// - Value and default: each field's value cell is created with the declared
//   value; DefaultTags gives it that value again (and marks the field dirty),
//   from the last field to the first, then the base's fields. NoDefault()
//   keeps the value on reset. A sub-object field resets its own fields.
// - Legacy fields are numbered after the base's legacy fields, in table
//   order; each names a retired field with its value class and initial
//   value, the last version that stored it (retire), and where its value
//   goes: forward version 0 drops it, any other value resolves the forward
//   path by names at that version and hands the value to the field found.
// - X::StatTagFind(name) (= kFields.Find) is the field's index in the full
//   list, without an object.
//
// Every piece is a constant: tables are built at compile time and cost no
// start-up work. Value classes defined elsewhere (the value cells, the option
// sets) add their own descriptor helpers beside their class, filling `make`,
// `assign` and the value slots.

#include <cstdint>
#include <type_traits>

#include "cells/Crc64.h"

#include "cells/values/ScalarCells.h"

class Cell;
class TagPath;

struct FieldDesc;

// A new value cell of a class in its default state.
template <class C>
Cell* MakeCellOf() {
  return new C;
}

// Gives a value cell the declared value of a descriptor. The value cell is of
// the class the descriptor's `make` creates.
using FieldAssign = void (*)(Cell& value, const FieldDesc& desc);

void AssignBoolField(Cell& value, const FieldDesc& desc);
void AssignIntField(Cell& value, const FieldDesc& desc);
void AssignDblField(Cell& value, const FieldDesc& desc);
void AssignFloatField(Cell& value, const FieldDesc& desc);
void AssignU64Field(Cell& value, const FieldDesc& desc);
void AssignStringField(Cell& value, const FieldDesc& desc);
void AssignPathField(Cell& value, const FieldDesc& desc);
void AssignEnumField(Cell& value, const FieldDesc& desc);

Cell* MakeBoolCell();
Cell* MakeIntCell();
Cell* MakeDblCell();
Cell* MakeFloatCell();
Cell* MakeU64Cell();
Cell* MakeStringCell();
Cell* MakePathCell();

struct FieldDesc {
  // The field's name: the key of stored trees and options files.
  const char* name = nullptr;
  // The class key of the value cell (0 for an ExTag).
  unsigned long long key = 0;
  // Creates the value cell; null for a field that links elsewhere (ExTag).
  Cell* (*make)() = nullptr;
  // Gives the value cell the declared value; null when the field declares
  // none (a sub-object, whose own fields have theirs).
  FieldAssign assign = nullptr;
  // DefaultTags gives the declared value again.
  bool restore = true;
  // The declared value, in the slots its class reads: integers, booleans,
  // enumerations and unsigned keys in i; reals (and up to four components)
  // in d; texts in s.
  std::int64_t i = 0;
  double d[4] = {0, 0, 0, 0};
  const char* s = nullptr;

  // The same field without a default: the value is kept on reset.
  constexpr FieldDesc NoDefault() const {
    FieldDesc c = *this;
    c.restore = false;
    return c;
  }
  constexpr bool IsExField() const { return make == nullptr; }
};

constexpr FieldDesc BoolField(const char* name, bool v) {
  FieldDesc f{name, Crc64Const("BoolCell"), &MakeBoolCell, &AssignBoolField};
  f.i = v ? 1 : 0;
  return f;
}
template <class C = IntCell>
constexpr FieldDesc IntField(const char* name, int v) {
  FieldDesc f{name, C::kCellSKey, &MakeCellOf<C>, &AssignIntField};
  f.i = v;
  return f;
}
template <class C = DblCell>
constexpr FieldDesc DblField(const char* name, double v) {
  FieldDesc f{name, C::kCellSKey, &MakeCellOf<C>, &AssignDblField};
  f.d[0] = v;
  return f;
}
template <class C = FloatCell>
constexpr FieldDesc FloatField(const char* name, float v) {
  FieldDesc f{name, C::kCellSKey, &MakeCellOf<C>, &AssignFloatField};
  f.d[0] = v;
  return f;
}
constexpr FieldDesc U64Field(const char* name, unsigned long long v) {
  FieldDesc f{name, Crc64Const("U64Cell"), &MakeU64Cell, &AssignU64Field};
  f.i = static_cast<std::int64_t>(v);
  return f;
}
// A text field; without an initial text it starts empty.
template <class C = StringCell>
constexpr FieldDesc StringField(const char* name, const char* v = "") {
  FieldDesc f{name, C::kCellSKey, &MakeCellOf<C>, &AssignStringField};
  f.s = v;
  return f;
}
constexpr FieldDesc PathField(const char* name, const char* v = "") {
  FieldDesc f{name, Crc64Const("PathCell"), &MakePathCell, &AssignPathField};
  f.s = v;
  return f;
}
// An enumeration field of class E (an ec_ class of cells/values/EnumCells.h)
// with its value.
template <class E>
constexpr FieldDesc EnumField(const char* name, int v) {
  FieldDesc f{name, E::kCellSKey, &MakeCellOf<E>, &AssignEnumField};
  f.i = v;
  return f;
}
// A sub-object field: a cell of class C (an HCell with its own fields).
template <class C>
constexpr FieldDesc SubField(const char* name) {
  return FieldDesc{name, C::kCellSKey, &MakeCellOf<C>, nullptr};
}
// A field of any value class C that declares no value of its own (a path,
// a vector left at its class's default); reset leaves it unchanged.
template <class C>
constexpr FieldDesc ValueField(const char* name) {
  return FieldDesc{name, C::kCellSKey, &MakeCellOf<C>, nullptr};
}
// A field that stands for a field of another cell (an unbound ExTag).
constexpr FieldDesc ExField(const char* name) { return FieldDesc{name, 0, nullptr, nullptr, false}; }

struct LegacyDesc {
  // Name, value class and initial value of the retired field.
  FieldDesc field;
  // The last program version whose trees hold the field under this name.
  double retire = 0;
  // 0: the value is read and dropped; else the version at which the forward
  // path is resolved by names.
  double forward = 0;
  // Fills the forward path, relative to the declaring cell; null with
  // forward 0.
  void (*path)(TagPath& path) = nullptr;
};

class FieldTable {
 public:
  template <int N>
  constexpr FieldTable(const FieldTable* base, const FieldDesc (&fields)[N])
      : base(base), fields(fields), count(N) {}
  template <int N, int M>
  constexpr FieldTable(const FieldTable* base, const FieldDesc (&fields)[N], const LegacyDesc (&legacy)[M])
      : base(base), fields(fields), count(N), legacy(legacy), legacyCount(M) {}
  constexpr FieldTable(const FieldTable* base, const FieldDesc* fields, int count, const LegacyDesc* legacy,
                       int legacyCount)
      : base(base), fields(fields), count(count), legacy(legacy), legacyCount(legacyCount) {}

  // The table of the nearest base class with fields, or null.
  const FieldTable* base = nullptr;
  const FieldDesc* fields = nullptr;
  int count = 0;
  const LegacyDesc* legacy = nullptr;
  int legacyCount = 0;

  // Fields (legacy fields) the base classes declare together.
  int BaseCount() const;
  int LegacyBase() const;
  // The full field list's length: base fields and own.
  int Total() const { return BaseCount() + count; }

  // The static lookup: the index in the full list of the field named `name`
  // (own fields searched from the last declared back, then the bases'), or
  // -1. `serial`, when given, receives the field's position in the table of
  // the class that declares it.
  int Find(const char* name, int* serial = nullptr) const;
  // The descriptor of full-list index `index`, or null.
  const FieldDesc* At(int index) const;

  // The legacy declaration matching a stored field at a file version: among
  // the declarations of that name (and, with `checkKey`, of that value class)
  // retired at or after `fileVersion`, the earliest retired; of equal
  // retirement the one declared later. `best` bounds the distance retire -
  // fileVersion from above (callers pass the largest finite double). -1 when
  // none.
  int LegacyFind(double fileVersion, const char* name, bool checkKey, unsigned long long key, double best) const;
  // The legacy declaration numbered `number`, or null.
  const LegacyDesc* LegacyAt(int number) const;
};

