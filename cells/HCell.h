#pragma once
// HCell: the hierarchical cell, node of every stored tree, options tree,
// parametric object and tool. It owns an ordered list of named fields (tags,
// cells/Tag.h) and a list of child cells, observes its parent, carries a
// dirty flag and embeds its own master, so observers read none once it is
// destroyed.
//
// Dirtiness climbs: marking a cell dirty marks its parent (a field's Tag, or
// the cell whose child list holds it) up to the first cell already dirty.
// Refresh() clears the marks top-down and does not descend into clean cells.
//
// A class with fields declares them in one table (cells/FieldTable.h) and puts
// ZARVO_CELL_FIELDS() in its body; its constructor appends its own fields with
// AllocTagsOf(kFields). The stored payload (Export/Import) is that of
// cells/HCellStream.cpp: count, then per stored field name, value key, size,
// version text, value and an end byte.

#include "cells/Cell.h"
#include "foundation/containers/Container.h"
#include "foundation/ownership/SObject.h"

class BTag;
class Tag;
class LegacyTag;
class TagPath;
class Index;
class FieldTable;
class VirtualGate;
class GateKey;
struct Chunk;

// The static field lookup behind X::StatTagFind.
int FieldTableFind(const FieldTable& table, const char* name, int* serial);

class HCell : public Cell {
  ZARVO_CELL_CLASS(HCell, Cell)

 public:
  HCell();
  // Empties the own master (observers read none), deletes the children,
  // releases the parent link, deletes the fields.
  ~HCell() override;

  // ------------------------------------------------------ Cell operations
  // Field by field, by index; other is of the same class (same field list).
  // Children are neither copied nor compared.
  void Copy(const Cell& other) override;
  void CopyValue(const Cell& other) override;
  void Dirty() override;
  // Dirty(), then every field's DirtyRecur (children are not visited).
  void DirtyRecur() override;
  void Refresh() override;
  bool IsDirty() const override { return dirty; }
  bool IsThisSM() const override { return true; }
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
  SMaster<Cell>* ThisSM() override { return &master; }
  SSlave<Cell>* ThisSL() override { return &master; }
  const SMaster<Cell>* ThisSMC() const override { return &master; }
  const SSlave<Cell>* ThisSLC() const override { return &master; }

  // --------------------------------------------------- HCell operations
  // Appends the full field list when it is not complete (the class table's
  // count guard); HCell itself has none.
  virtual void AllocTags();
  // Resets every field to its declared default, last declared first, then
  // the base classes' fields.
  virtual void DefaultTags();
  // Creates legacy field number `index` into `out`; `out` stays empty for a
  // number no declaration has.
  virtual void AllocLegacyTag(int index, SObject<LegacyTag>& out);
  // Appends / inserts `child` (owned from now on) and calls Dirty(). The
  // growth step is the number of slots the list grows by when full.
  virtual void ConnectChild(HCell* child, int growStep);
  virtual void ConnectChild(HCell* child, int position, int growStep);
  // Whether cells of that class may become children: HCell and derived.
  virtual bool IsConnectable(unsigned long long classKey) const;
  virtual VirtualGate* GateP() const { return nullptr; }
  virtual const GateKey* GateKeyC() const { return nullptr; }
  // The legacy declaration for a stored field name (and value class) at a
  // file version, or -1; `best` is the largest finite double at every call.
  virtual int LegacyTagFindByVerName(double fileVersion, const char* name, double best) const;
  virtual int LegacyTagFindByVerNameKey(double fileVersion, const char* name, unsigned long long classKey,
                                        double best) const;
  // The field table of the object's class (null: no fields).
  virtual const FieldTable* Fields() const { return nullptr; }

  // ------------------------------------------------------------ fields
  // The count guard for one class's table: with B the base classes' fields
  // and T = B + own, nothing when the list holds T or more, the own fields
  // when it holds B..T-1, else the base classes' first (recursively).
  void AllocTagsOf(const FieldTable& table);
  // Resets field `index` as its declaration says (the <Field>Default() of
  // the field): the declared value and Dirty() when it has a default; a
  // sub-object also resets its own fields. ExTag fields are not reset.
  void TagDefault(int index);
  // Index of the first field named `name` (any kind), -1 when none.
  int FindTag(const char* name) const;
  // Index of the first Tag whose value is of class `classKey` or derived.
  int FindTag(unsigned long long classKey) const;
  // The field at `index`, or null outside the list.
  BTag* TagAt(int index) const { return index >= 0 && index < tags.count ? tags.items[index] : nullptr; }
  int TagCount() const { return tags.count; }

  // ---------------------------------------------------------- children
  // Attaches `child` as the last child unless it is already connected to
  // this cell either way or is not hierarchical; a rejected child stays the
  // caller's.
  void ConnectAdd(HCell* child);
  // ConnectAdd, then an observer of whatever cell is last in the child list.
  SSlave<HCell> ConnectAddSL(HCell* child);
  bool IsUnconnected(const HCell* other) const;
  // Removes the first occurrence of `child`, deletes it, calls Dirty().
  void DisconnectChild(const HCell* child);
  // When the parent is an HCell, it deletes this cell: the caller must not
  // use it afterwards. Nothing for a root or a field value.
  void DisconnectFromParent();
  // The parent link observes `tag` (the field holding this cell).
  void ConnectTagParent(Tag& tag);
  int ChildCount() const { return children.count; }
  HCell* ChildAt(int i) const { return i >= 0 && i < children.count ? children.items[i] : nullptr; }
  // The parent: the Tag holding this cell, the HCell whose child it is, or
  // null.
  Cell* Parent() const { return parent.Obj(); }

  // ----------------------------------------------------- option linking
  // FocusOptRecur on every Tag field, in order (cells/OptionLink.cpp): the
  // options this cell's fields are linked with follow this cell.
  void FocusOptTags();

  // ---------------------------------------------------------- tag paths
  // Resolves `path` from this cell (cells/TagPath.h): the cell the path ends
  // in and the field index there (-1 when it names the cell itself). False,
  // arguments unchanged, when it cannot be resolved.
  bool EvalTagPath(SSlave<HCell>& cellOut, Index& indexOut, const TagPath& path, double version);

  // -------------------------------------------- whole trees (HCellTree.cpp)
  // Appends one chunk per cell of the tree below and including this cell,
  // in pre-order: the cell's class key, version 2020.01, its number of
  // children and its export, so the child counts alone give the shape.
  // False at the first export that fails; the chunks appended before stay.
  bool ExportHierarchy(Container<Chunk>& chunks) const;
  // A deep copy of source and all its descendants, owned by the caller, with
  // no parent. Field links (synapser entries) that observed a cell or field
  // of the source tree observe its copy; links to anything outside stay.
  // Null when a cell of the tree cannot be cloned (no factory).
  static HCell* CloneHierarchy(const HCell& source);

 protected:
  SMaster<Cell> master;
  bool dirty = true;
  Container<BTag> tags;
  SSlave<Cell> parent;
  Container<HCell> children;

  friend class Tag;
};

// Inside the body of a class with fields: its table and the lookups that go
// with it. Define kFields in the class's .cpp (cells/FieldTable.h).
#define ZARVO_CELL_FIELDS()                                                      \
 public:                                                                         \
  static const FieldTable kFields;                                               \
  static int StatTagFind(const char* name, int* serial = nullptr) {              \
    return FieldTableFind(kFields, name, serial);                                \
  }                                                                              \
  const FieldTable* Fields() const override { return &kFields; }
