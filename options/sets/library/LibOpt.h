#pragma once
// A library choice: the library kind, a folder of that kind and a file in
// the folder. Objects and options hold choices as fields, so a choice is
// stored with their trees. Restoring defaults changes none of the three: the
// kind belongs to whoever declares the choice, folder and file to the user.
//
// Beside its stored fields a choice caches where the library tree (Lib)
// last found it: the folder and file indices and observers of the root,
// folder and file nodes. The observers read none once their tree is gone;
// the indices mean something only while the observers are alive. The cache
// is never stored, and the generic cell copy (as a copied cell tree makes)
// leaves it alone: such a copy must be refreshed against the tree first.
//
// LibOptContCell: a list of choices as one value (the shingle object's
// connectors).

#include "cells/HCell.h"
#include "cells/values/ArrayCells.h"
#include "foundation/containers/Container.h"
#include "foundation/text/Path.h"

class LibDir;
class LibFile;

// "LType" ec_LibType -1 (no kind), "Dir" and "File" PathCell, empty; none of
// them is reset by DefaultTags.
class LibOpt : public HCell {
  ZARVO_CELL_CLASS(LibOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kLType = 0, kDir, kFile };

  // Kind -1, no folder, no file, nothing cached.
  LibOpt();
  LibOpt(int libType, const DynamicString<char>& dir, const DynamicString<char>& file);
  // The fields made, then Copy(other).
  LibOpt(const LibOpt& other);
  LibOpt& operator=(const LibOpt&) = delete;

  // The three values and the whole cache (both observers then observe the
  // nodes other's do), written without marking anything.
  using HCell::Copy;
  void Copy(const LibOpt& other);
  // A new choice copied from this one (cache included), owned by the caller.
  LibOpt* Clone() const;

  // Forgets the cached position: indices -1, observers emptied; the fields
  // keep their values.
  void Reset();
  // The kind is not -1 and "Dir" is not empty.
  bool IsDir() const;
  // IsDir() and "File" is not empty.
  bool IsFile() const;

  // The field values (-1 / "" for a field a damaged tree lacks).
  int LType() const;
  const Path<char>& Dir() const;
  const Path<char>& File() const;
  // Plain writes of "Dir" and "File": nothing is marked.
  void SetDir(const char* text);
  void SetFile(const char* text);
  // The field of "Dir" / "File", for marking a change (null when missing).
  BTag* DirTag() const { return TagAt(kDir); }
  BTag* FileTag() const { return TagAt(kFile); }

  // The cached position.
  int dirI = -1;
  int fileI = -1;
  SSlave<LibDir> rootDir;
  SSlave<LibDir> curDir;
  SSlave<LibFile> curFile;
};

class LibOptContCell : public ClassContCell {
  ZARVO_CELL_CLASS(LibOptContCell, ClassContCell)

 public:
  // Owned choices; a slot may be empty.
  Container<LibOpt> value;

  int Count() const override { return value.count; }
  // The "File" text of choice i; "" for an index outside the list, an empty
  // slot or an empty file name.
  const char* Name(int i) const override;
  // Empties the list and appends a Clone of every choice of src (an empty
  // slot stays empty).
  virtual void Ini(const Container<LibOpt>& src);
  // Ini with other's list when other is a LibOptContCell.
  void Copy(const Cell& other) override;
  // A message that is a LibOptContCell (or derives from one) hands its list
  // over as copies; other messages are ignored. Never replies.
  SSlave<Cell> Processing(const Cell& message) override;
  // Same class, same count, choices pairwise equal by their fields (an
  // empty slot equals only an empty slot).
  bool IsEqual(const Cell& other) const override;
  // int32 count, then per slot a presence byte and, for a choice, its
  // fields as a cell tree. Import empties the list first; it fails on a
  // negative count, a count beyond the bytes left, or a choice that fails.
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};
