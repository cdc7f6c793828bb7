#pragma once
// EnumICell: the base of the enumeration cells (ec_...). Each enumeration is
// a class of its own under its own class key, holding one signed 32-bit
// choice index; -1 (what the factory gives) means no choice. The cell never
// checks or clamps its value: whatever is stored, imported or copied is kept.
// The value names live in the panels, not in the cells.
//
// A member is declared in a header with ZARVO_ENUM_CELL(ec_Name, count) and
// its factory defined in a .cpp with ZARVO_ENUM_CELL_CREATE(ec_Name); it is
// registered with ZARVO_CELL_DESC(ec_Name) in its subsystem's hook.

#include <cstdint>

#include "cells/Cell.h"

class EnumICell : public Cell {
  ZARVO_CELL_CLASS(EnumICell, Cell)

 public:
  // The display text of the current value; no member names its values.
  virtual const char* ChoiceName() const { return nullptr; }
  virtual int Int() const { return value; }
  // Writable access; the owning field is not marked dirty by a write.
  virtual int* IntM() { return &value; }
  virtual const int* IntP() const { return &value; }
  virtual int* IntMP() { return &value; }
  // The number of values: the choices are 0 to Count() - 1.
  virtual int Count() const = 0;

  // Takes the value of another enumeration cell (of any enumeration class;
  // a cell that is no enumeration is ignored).
  void Copy(const Cell& other) override;
  // The value as 4 bytes, little-endian; the version is not used. Import
  // fails when fewer than 4 bytes are left.
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;

 protected:
  std::int32_t value = -1;
};

#define ZARVO_ENUM_CELL(Class, N)                          \
  class Class : public EnumICell {                         \
    ZARVO_CELL_CLASS(Class, EnumICell)                     \
                                                           \
   public:                                                 \
    int Count() const override { return N; }               \
  };

#define ZARVO_ENUM_CELL_CREATE(Class) ZARVO_CELL_CREATE(Class)
