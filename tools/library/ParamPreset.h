#pragma once
// ParamPreset: the base of presets, the library files (kind 3) that keep an
// object's parameters with a tool list: the library shapes the object uses,
// in order, and the index of the selected one. PFile is one entry of the
// list; PFileContCell is the cell that holds such a list.
//
// The tool-list block of a preset file follows the preset's version line.
// Version 2 (written and read): the entry count, per entry its folder and
// file name as string lines, its library type ("%d") and a number
// ("%lf", written 0 and not read back), then the selected index. Version 1
// (read): the count and the two names per entry. Every entry read gets
// library type 7, the shingle shapes, where all tool lists of the system
// come from.

#include "cells/HCell.h"
#include "cells/Tag.h"
#include "foundation/containers/Container.h"
#include "foundation/text/DynamicString.h"
#include "options/sets/library/OldLibFile.h"

class Elements;
class Shape3D;
struct BFile;
struct QFILE;

// A library shape the preset uses. It declares no named fields; its class
// key is HCell's.
class PFile : public HCell {
 public:
  // Empty names, library type -1.
  PFile();
  PFile(const char* folder, const char* file, e_LibType type);

  // Another PFile with equal type, folder and file name.
  bool IsEqual(const Cell& other) const override;

  DynamicString<char> dir;
  DynamicString<char> file;
  e_LibType type = e_LibType(-1);
};

// The copy of an entry that cloning through the cell model makes: a new
// entry with the source's (HCell) fields, which are none, so without names
// and with type -1. Every copied list of entries goes through it.
PFile* ContainerClone(const PFile& item);

class ParamPreset : public OldLibFile {
 public:
  // Library type -1, nothing loaded, no entries, no selection.
  ParamPreset();
  ~ParamPreset() override;

  bool IsPresetValid() const override { return true; }
  const char* Ext() const override { return ".psr"; }
  // The concrete preset's values back to their defaults, and its copy.
  virtual void Reset() = 0;
  using Cell::Copy;
  virtual void Copy(ParamPreset* other) = 0;

  // The entry (second-last, last component of the record's full path,
  // type) appended and selected. False for a path of fewer than three
  // components, and with `unique` for an entry the list holds already.
  bool AddListFile_unsafe(QFILE& file, e_LibType type, bool unique);
  // The selected entry made (second-last, last component, type). False for
  // a path of fewer than three components, without a selected entry, and
  // with `unique` when the list holds that entry already.
  bool ReplaceListFile_unsafe(QFILE& file, e_LibType type, bool unique);
  // The index of the first entry equal to f; -1 when none is.
  int FindListFile(const PFile& f) const;
  // -1 for an empty list; an index outside the list becomes 0.
  void FixListIndex();
  // A new 3D shape (owned by the caller) of entry i's library type over
  // elements, loaded from entry i's folder and file below root; whether the
  // load succeeded shows in its loaded flag. Null for an index outside the
  // list and without elements.
  Shape3D* AllocShapeFromList(int i, const char* root, Elements* elements) const;
  // No entries, no selection.
  void ResetToolList();
  // from's entries (names and types) and selection; the loaded flag set.
  void CopyToolList(ParamPreset& from);
  // Reads the block of the file's version at its position, appending to the
  // list. Counts beyond the bytes left, a folder name of 260 characters or
  // more and a file name of 256 or more fail; a failed type, number or
  // selected-index line also resets the preset (Reset). A version other
  // than 1 and 2 reads nothing and succeeds.
  bool LoadToolList(BFile& file, int version);
  // The version-2 block.
  void SaveToolList(BFile& file) const;

  int SelIndex() const;
  void SetSelIndex(int i);

  // The selected index: a field without a name whose value is an IdxCell.
  Tag selected;
  Container<PFile> toolList;
};

// A cell whose value is a list of tool-list entries. It copies entries
// through the cell model, as a cell tree would: the copy of an entry is an
// entry without its names and type, and the stored record of an entry holds
// none of them either.
class PFileContCell : public Cell {
  ZARVO_CELL_CLASS(PFileContCell, Cell)

 public:
  Container<PFile> value;

  // The list replaced by copies of list's entries.
  void Ini(const Container<PFile>& list);
  void Reset() { value.Reset(); }
  void Copy(const Cell& other) override;
  SSlave<Cell> Processing(const Cell& message) override;
  // Same class, same count, equal entries in order.
  bool IsEqual(const Cell& other) const override;
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};
