#pragma once
// The fields of hierarchical cells. BTag carries the field's name, its owner
// (the cell whose list holds it), its own master and its synapser (linked
// partners). Tag owns the field's value cell and is what stored trees hold;
// ExTag stands for a Tag of another cell and is never stored; LegacyTag is a
// retired field made only while an old tree (or a path by names) is read.
//
// A Tag's flags: bit 0 dirty, bit 1 option field; other bits are copied and
// mean nothing here. A new Tag is dirty. Marking a Tag dirty marks its owner
// (unless the Tag was dirty already) and, unless it is an option field, its
// partners.

#include <cstdint>

#include "cells/Cell.h"
#include "cells/TagPath.h"
#include "foundation/ownership/SObject.h"
#include "foundation/text/DynamicString.h"

class Synapser;

class BTag : public Cell {
  ZARVO_CELL_CLASS(BTag, Cell)

 public:
  BTag(Cell* owner, const char* name);
  ~BTag() override;

  bool IsThisSM() const override { return true; }
  SMaster<Cell>* ThisSM() override { return &master; }
  SSlave<Cell>* ThisSL() override { return &master; }
  const SMaster<Cell>* ThisSMC() const override { return &master; }
  const SSlave<Cell>* ThisSLC() const override { return &master; }

  virtual bool IsTag() const { return false; }
  virtual bool IsExTag() const { return false; }
  // The field's value cell (null only for an unbound ExTag).
  virtual const Cell* Get() const = 0;
  virtual Cell* GetM() = 0;
  // Dirty() first, then the value cell.
  virtual Cell* GetDirt() = 0;

  const DynamicString<char>& Name() const { return name; }
  Cell* Owner() const { return owner; }
  // The partner list, created on first use.
  Synapser& SynapserM();
  Synapser* SynapserP() const { return synapser.Obj(); }

 protected:
  // Notifies the partners when the field has any.
  void DirtyPartners();

  DynamicString<char> name;
  SMaster<Cell> master;
  Cell* owner;
  SObject<Synapser> synapser;
};

class Tag : public BTag {
  ZARVO_CELL_CLASS(Tag, BTag)

 public:
  static constexpr std::int32_t kDirtyFlag = 1;
  static constexpr std::int32_t kOptFlag = 2;

  // Takes ownership of `value` (never null for a declared field).
  Tag(Cell* owner, const char* name, Cell* value);
  ~Tag() override;

  bool IsTag() const override { return true; }
  const Cell* Get() const override { return value.Obj(); }
  Cell* GetM() override { return value.Obj(); }
  Cell* GetDirt() override;

  void Dirty() override;
  void DirtyRecur() override;
  void Refresh() override;
  bool IsDirty() const override { return (flags & kDirtyFlag) != 0; }
  // Name, flags (this tag's dirty bit kept), value and partner links.
  void Copy(const Cell& other) override;
  // The value only.
  void CopyValue(const Cell& other) override;
  // Same class key and equal values.
  bool IsEqual(const Cell& other) const override;

  // The field's integer: an enumeration's value, an exact IntCell's value,
  // else 0; the pointer forms give none for any other value class.
  int Int() const;
  int* IntM();
  int* IntMP();
  int* IntDirt();
  bool IsEnumI() const;

  // The stored form of a field (cells/HCellStream.cpp). The header is name,
  // value key and size; false when any of them cannot be read.
  static bool ImportTagHeader(MemBlockR& r, double version, DynamicString<char>& name,
                              unsigned long long& valueKey, unsigned long long& size);
  // Size (back-patched), version text, value, end byte.
  bool ExportTagData(MemBlockW& w) const;
  // Version text, value (read at that version), end byte; marks the field.
  bool ImportTagData(MemBlockR& r, double version);

  // ------------------------------------------------- option linking
  // (cells/OptionLink.cpp)
  // Marks this field of the options tree, and every field of a hierarchical
  // value below it, as an option field.
  void SetOptFlagRecur();
  // Links this tool field both ways with its option field `option` (dead
  // entries of both lists dropped first), gives this field the option's
  // value, and links the sub-fields of a hierarchical value with the
  // option's first sub-field of the same name when their value classes
  // match. Only the value is taken: the tool field keeps its own flags and
  // links. Linking a field with itself does nothing.
  void ConnectOptRecur(Tag& option);
  // Makes this tool field the focus of every live option field linked with
  // it both ways, then does the same below a hierarchical value. Dead
  // entries of this field's list are dropped.
  void FocusOptRecur();

  std::int32_t flags = kDirtyFlag;

 protected:
  SObject<Cell> value;

 public:
  // The tool field an option field follows (empty otherwise).
  SSlave<Cell> focus;
};

// The integer of a field's value read from the value's own C++ class (an
// enumeration's value, an IntCell's value, else 0; 0 for no field), so the
// answer does not depend on the class registry being filled.
int TagIntOf(const BTag* tag);

class LegacyTag : public Tag {
  ZARVO_CELL_CLASS(LegacyTag, Tag)

 public:
  LegacyTag(Cell* owner, const char* name, Cell* value, double retire, double forward, const TagPath& path);

  double retire;
  double forward;
  TagPath path;
};

class ExTag : public BTag {
  ZARVO_CELL_CLASS(ExTag, BTag)

 public:
  ExTag(Cell* owner, const char* name);

  bool IsExTag() const override { return true; }
  // Forwarded to the bound tag; null while unbound.
  const Cell* Get() const override;
  Cell* GetM() override;
  Cell* GetDirt() override;
  // The owner's Dirty(), then the partners; an ExTag has no mark of its own.
  void Dirty() override;
  // The name only.
  void Copy(const Cell& other) override;

  // Binds the field to `tag` and registers it in tag's partner list.
  void SetTag(Tag& tag);
  // Takes this field out of the bound tag's partner list and drops the
  // binding; nothing while unbound. Rebinding calls it first, so a field
  // never stays a partner of a tag it no longer refers to.
  void Unbind();
  Tag* Bound() const { return bound.Obj(); }

 private:
  SSlave<Tag> bound;
};
