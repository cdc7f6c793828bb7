#pragma once
// The scalar value cells, leaves of every cell tree: one plain value each
// (bool, int, double, float, unsigned 64-bit, index, text, path), plus the
// abstract base of the flag cells. The value member is public; setting it, or
// Ini, marks nothing dirty (dirty marking belongs to the owning field).
//
// Contract shared by the family:
// - Copy takes the other cell's value; a cell of an unrelated class is
//   ignored instead of being read as this class.
// - Processing adopts the value of a message whose class is-a this class
//   (registered bases) and always answers with no reply.
// - IsEqual: same class key and equal values; numbers compare numerically
//   (0.0 equals -0.0, a NaN equals nothing), texts byte for byte with every
//   empty text equal to every other.
// - Export writes the payload (little-endian) and succeeds; Import reads it
//   and fails when the stream ends early (texts: before anything changes
//   when the stored count is negative or larger than the bytes left).

#include <cstdint>

#include "cells/Cell.h"
#include "foundation/ownership/Index.h"
#include "foundation/text/DynamicString.h"
#include "foundation/text/Path.h"

class BoolCell : public Cell {
  ZARVO_CELL_CLASS(BoolCell, Cell)

 public:
  bool value = false;

  virtual void Ini(bool v) { value = v; }
  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};

class IntCell : public Cell {
  ZARVO_CELL_CLASS(IntCell, Cell)

 public:
  std::int32_t value = 0;

  virtual void Ini(int v) { value = v; }
  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};

class DblCell : public Cell {
  ZARVO_CELL_CLASS(DblCell, Cell)

 public:
  double value = 0.0;

  virtual void Ini(double v) { value = v; }
  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};

class FloatCell : public Cell {
  ZARVO_CELL_CLASS(FloatCell, Cell)

 public:
  float value = 0.0f;

  virtual void Ini(float v) { value = v; }
  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};

class U64Cell : public Cell {
  ZARVO_CELL_CLASS(U64Cell, Cell)

 public:
  unsigned long long value = 0;

  virtual void Ini(unsigned long long v) { value = v; }
  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};

// An index (-1 for none) kept in an Index, so that other objects can observe
// the cell's index and see it disappear.
class IdxCell : public Cell {
  ZARVO_CELL_CLASS(IdxCell, Cell)

 public:
  Index index;  // index.value is the cell's value

  // Takes the value of another index cell given through its Index part.
  virtual void Ini(const Index& other) { index.value = other.value; }
  virtual void Reset() { index.value = -1; }
  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};

class StringCell : public Cell {
  ZARVO_CELL_CLASS(StringCell, Cell)

 public:
  DynamicString<char> value;

  virtual void Ini(const DynamicString<char>& text) { value.SetString(text); }
  virtual void Reset() { value.Reset(); }
  virtual StringCell& operator=(const StringCell& other);
  virtual bool operator==(const StringCell& other) const;
  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};

class PathCell : public Cell {
  ZARVO_CELL_CLASS(PathCell, Cell)

 public:
  Path<char> value;

  virtual void Ini(const Path<char>& path) { value.SetString(path); }
  virtual void Reset() { value.Reset(); }
  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};

// Base of the flag cells of the widget toolkit: an unsigned 32-bit set of
// flags. Abstract: its key creates nothing.
class FlagsCell : public Cell {
  ZARVO_CELL_CLASS(FlagsCell, Cell)

 public:
  virtual unsigned UInt() const { return flags; }
  virtual unsigned* UIntM() { return &flags; }

 protected:
  unsigned flags = 0;
};
