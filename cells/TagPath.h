#pragma once
// Tag paths: a field deep inside a tree named relative to a starting cell, as
// a list of steps (the class the step is taken in, the field's index there,
// the class of the field's value, the field's name). Resolved fast by the
// recorded indices, or by names, which also understands retired field names
// of older versions and the step "PARENT" (HCell::EvalTagPath). Retired
// fields forward their stored values along paths; panels name their fields
// with them. TagPathCell holds one path as a value cell.
//
// Stored form of a path: its text, then its steps as a container (count,
// per step a presence byte and cell key u64, index i32, value key u64).
// Names, the final name and the by-name flag are not stored, so a path read
// from a stream resolves by its indices; an index that is not a field of its
// cell makes the resolution fail.

#include "cells/Cell.h"
#include "foundation/containers/Container.h"
#include "foundation/ownership/Index.h"
#include "foundation/text/DynamicString.h"

// One step of a path.
class s_TagPathItem {
 public:
  s_TagPathItem() = default;
  s_TagPathItem(unsigned long long cellKey, int index, unsigned long long valueKey, const char* tagName)
      : cellKey(cellKey), index(index), valueKey(valueKey), tagName(tagName ? tagName : "") {}
  s_TagPathItem(const s_TagPathItem& other)
      : cellKey(other.cellKey), index(other.index.value), valueKey(other.valueKey), tagName(other.tagName) {}
  s_TagPathItem& operator=(const s_TagPathItem& other);
  virtual ~s_TagPathItem() = default;

  s_TagPathItem* Clone() const { return new s_TagPathItem(*this); }

  // Equal indices and value keys, and cell keys equal or one class derived
  // from the other.
  bool operator==(const s_TagPathItem& other) const;
  // The 20 stored bytes: cell key, index, value key.
  bool Export(MemBlockW& w) const;
  bool Import(MemBlockR& r, double version);

  // The class the step is taken in; 0 means any class.
  unsigned long long cellKey = 0;
  // The field's position in that class's list; -1 when not fixed.
  Index index;
  // The class of the field's value; 0 when not given.
  unsigned long long valueKey = 0;
  // The field's name (not owned; "" for a step read from a stream).
  const char* tagName = "";
};

class TagPath : public Container<s_TagPathItem> {
 public:
  TagPath() = default;
  // An empty path, then Copy(other).
  TagPath(const TagPath& other);
  TagPath& operator=(const TagPath& other) = delete;
  ~TagPath() override = default;

  // Takes other's final name and text and appends clones of its steps after
  // this path's own; the by-name flag is not changed.
  void Copy(const TagPath& other);
  // Same number of steps, equal final names, every pair of steps equal.
  bool operator==(const TagPath& other) const;

  // Appends a step.
  void AddItem(unsigned long long cellKey, int index, unsigned long long valueKey, const char* tagName);
  // The readable form: name0 "(%llx)" of key0, then per further pair "->",
  // the name and "(%llx)" of its key. A null name ends the list.
  void SetStringPath(const char* name0, unsigned long long key0, const char* name1 = nullptr,
                     unsigned long long key1 = 0, const char* name2 = nullptr, unsigned long long key2 = 0,
                     const char* name3 = nullptr, unsigned long long key3 = 0, const char* name4 = nullptr,
                     unsigned long long key4 = 0);

  // The stored form (see the top of this file). Import empties the steps
  // first; false on a negative step count, one larger than the bytes left,
  // or any failed read (steps read so far stay).
  bool Export(MemBlockW& w) const;
  bool Import(MemBlockR& r, double version);

  // Resolve by names even at version -1.
  bool byName = false;
  // The field the path ends at (not owned).
  const char* finalName = "";
  // The readable form, for display and diagnostics.
  DynamicString<char> text;
};

class TagPathCell : public Cell {
  ZARVO_CELL_CLASS(TagPathCell, Cell)

 public:
  TagPath path;

  // The path becomes a copy of `p`: steps replaced, flag, final name and
  // text taken.
  virtual void Ini(const TagPath& p);
  // Removes every step (flag, names and text stay).
  virtual void Reset();
  void Copy(const Cell& other) override;
  // A message that is-a TagPathCell is copied; nothing else is done.
  SSlave<Cell> Processing(const Cell& message) override;
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};
