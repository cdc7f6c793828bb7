#pragma once
// The two bases of the enumeration cells (ec_...). Each enumeration is a
// class of its own under its own class key, holding one signed 32-bit choice
// index; -1 (what the factory gives) means no choice. The cell never checks
// or clamps its value: whatever is stored, imported or copied is kept, and
// code that indexes a table by the value checks the range itself.
//
// - EnumICell: the registered, abstract base of almost every enumeration;
//   fields of its members answer Tag::Int() and Tag::IntM().
// - PlainEnumCell: an unregistered base of the few enumerations of the
//   widget toolkit and the drawing layer whose registered base is Cell.
//
// The members are generated from one table in cells/values/EnumCells.h.
//
// Shared contract (both bases):
// - Copy takes the value of another cell of the same family (another class
//   of the family is read too, a cell of any other class is ignored).
// - Processing adopts the value of a message whose class is-a the cell's own
//   class (registered bases) and never replies.
// - IsEqual: the same class key and the same value.
// - Export writes the 4 value bytes little-endian; Import reads them and
//   ignores the version; with fewer than 4 bytes left it fails and the value
//   stays as it was.

#include <cstdint>

#include "cells/Cell.h"

class EnumICell : public Cell {
  ZARVO_CELL_CLASS(EnumICell, Cell)

 public:
  // The display text of the current value, or null: the few members whose
  // values have names answer them for values 0 to Count() - 1, every other
  // member and value answers null.
  virtual const char* ChoiceName() const { return nullptr; }
  virtual int Int() const { return value; }
  // Writable access; the owning field is not marked dirty by a write.
  virtual int* IntM() { return &value; }
  virtual const int* IntP() const { return &value; }
  virtual int* IntMP() { return &value; }
  // The number of values: the choices are 0 to Count() - 1.
  virtual int Count() const = 0;

  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;

 protected:
  std::int32_t value = -1;
};

// Not registered: its members name Cell as their registered base.
class PlainEnumCell : public Cell {
 public:
  int Int() const { return value; }
  int* IntM() { return &value; }
  const int* IntP() const { return &value; }

  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;

 protected:
  std::int32_t value = -1;
};

// The name of choice `value` in a list of `count` names; null for a value
// outside 0..count-1.
const char* EnumChoiceName(const char* const* names, int count, int value);
