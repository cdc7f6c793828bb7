#pragma once
// The list value cells: a list as one field value, message or stored value.
//
// Array cells hold plain records by value (DynamicArray): DArPtCell point
// topology records, DArEtpCell edge topology records, DAV3DCell 3D points.
// Container cells own their items (Container): ContVec2FCell, ContVec2DCell,
// ContVec3DCell, ContVec4DCell of vector cells, and StringContCell of texts,
// a ClassContCell (a list whose items have display names).
//
// Shared contract:
// - Ini, Copy (from a cell of the same class) and Processing (of a message
//   whose class is-a the cell's own) replace the list by a copy of the given
//   one; container items are new objects (clones through the class registry;
//   an empty slot stays empty). Processing never replies.
// - IsEqual: the same class key, the same count, and the items at each
//   position equal: records as their type compares them, cells by their own
//   IsEqual, two empty slots equal, an empty slot and an item not.
// - Payload: int32 count n, then the n items in order. Array items are their
//   raw record bytes; container items are a presence byte (1 item, 0 empty
//   slot) followed, for an item, by its own payload.
// - Import empties the list, then reads. A negative count, or one larger than
//   the bytes left can hold, fails before anything is allocated; a stream
//   that ends early fails with the items read so far. The version is handed
//   to container items and not used otherwise.
// - Reset empties the list (array storage stays allocated).

#include "cells/Cell.h"
#include "cells/values/VectorCells.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/PntTopo.h"
#include "foundation/math/VectorArray.h"
#include "foundation/text/DynamicString.h"

// Items of 28 bytes, equal when their point indices (bytes 24 to 27) are.
class DArPtCell : public Cell {
  ZARVO_CELL_CLASS(DArPtCell, Cell)

 public:
  DynamicArray<PntTopo> value;

  virtual void Ini(const DynamicArray<PntTopo>& v);
  virtual void Reset() { value.Reset(); }
  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};

// Items of 12 bytes, equal when all three indices are.
class DArEtpCell : public Cell {
  ZARVO_CELL_CLASS(DArEtpCell, Cell)

 public:
  DynamicArray<EdgTopo> value;

  virtual void Ini(const DynamicArray<EdgTopo>& v);
  virtual void Reset() { value.Reset(); }
  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};

// Items x, y, z as doubles (24 bytes), compared numerically.
class DAV3DCell : public Cell {
  ZARVO_CELL_CLASS(DAV3DCell, Cell)

 public:
  VectorArray<Vec3<double>, double> value;

  virtual void Ini(const VectorArray<Vec3<double>, double>& v);
  virtual void Reset() { value.Reset(); }
  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};

#define ZARVO_CONT_VEC_CELL(Class, Item)                    \
  class Class : public Cell {                               \
    ZARVO_CELL_CLASS(Class, Cell)                           \
                                                            \
   public:                                                  \
    Container<Item> value;                                  \
                                                            \
    virtual void Ini(const Container<Item>& v);             \
    virtual void Reset() { value.Reset(); }                 \
    void Copy(const Cell& other) override;                  \
    SSlave<Cell> Processing(const Cell& message) override;  \
    bool IsEqual(const Cell& other) const override;         \
    bool Import(MemBlockR& r, double version) override;     \
    bool Export(MemBlockW& w) const override;               \
  };

ZARVO_CONT_VEC_CELL(ContVec2FCell, Vec2FCell)
ZARVO_CONT_VEC_CELL(ContVec2DCell, Vec2DCell)
ZARVO_CONT_VEC_CELL(ContVec3DCell, Vec3DCell)
ZARVO_CONT_VEC_CELL(ContVec4DCell, Vec4DCell)

#undef ZARVO_CONT_VEC_CELL

// The abstract base of the cells that hold a list of named items (texts,
// materials, library options); its key creates nothing.
class ClassContCell : public Cell {
  ZARVO_CELL_CLASS(ClassContCell, Cell)

 public:
  // The number of items.
  virtual int Count() const = 0;
  // The display text of item i; never null.
  virtual const char* Name(int i) const = 0;
};

// A list of texts. An empty slot reads and compares as the empty text.
class StringContCell : public ClassContCell {
  ZARVO_CELL_CLASS(StringContCell, ClassContCell)

 public:
  Container<DynamicString<char>> value;

  int Count() const override { return value.count; }
  // The text of item i; "" for an empty text, an empty slot or an index
  // outside the list.
  const char* Name(int i) const override;
  virtual void Ini(const Container<DynamicString<char>>& v);
  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};
