#pragma once
// The nodes of the library tree (Lib): LibDir for a library root or one of
// its folders, LibFile for one library file in a folder. The tree is three
// levels deep: a root holds folders, a folder holds files. Lists are kept in
// byte order of their names (strcmp) and merged with fresh folder scans by
// SyncItems, so a node, and the shape or preset it has loaded, lives as long
// as its folder or file keeps its name on disk.
//
// A file loads its shape or preset on the first deferred request and keeps
// it, loaded or not, until the node is deleted: a file that fails to load is
// not read again while its node lives.

#include "cells/HCell.h"
#include "foundation/containers/Container.h"
#include "foundation/text/Path.h"
#include "options/sets/library/OldLibFile.h"

class LibDir;
class LibFile;
class LibOpt;

class LibItem : public HCell {
  ZARVO_CELL_CLASS(LibItem, HCell)

 public:
  LibItem() = default;
  LibItem(int libType, const char* itemName);

  // The loaded shape / preset, or null; LibItem answers null.
  virtual OldLibFile* ShapeP() const { return nullptr; }
  virtual OldLibFile* PresetP() const { return nullptr; }
  // The shape / preset of the file `file` in folder `dir` below the library
  // root `root`, loaded on first use; LibItem answers null.
  virtual OldLibFile* ShapeDeferMP(const char* root, const char* dir, const char* file);
  virtual OldLibFile* PresetDeferMP(const char* root, const char* dir, const char* file);

  // Merges a scan sorted by path in byte order into items, sorted the same
  // way: an item whose name equals the scanned one at its position stays
  // (and keeps what it loaded), an item that sorts before it or has no name
  // is deleted, a missing one is made there with this item's library type;
  // items beyond the scan are deleted. Instantiated for <LibDir, QDIR> and
  // <LibFile, QFILE>.
  template <class Item, class Rec>
  void SyncItems(Container<Item>& items, const Container<Rec>& scan) const;

  // The library type (0..10) of the root and everything below it.
  int type = -1;
  // A root's libDesc folder (with its leading "/"); a folder's or file's
  // own name as scanned (a file's with its extension).
  Path<char> name;
};

class LibDir : public LibItem {
  ZARVO_CELL_CLASS(LibDir, LibItem)

 public:
  using LibItem::LibItem;
  // Files first, then the sub-folders.
  ~LibDir() override;

  // The first sub-folder named as opt's "Dir" (byte for byte) becomes opt's
  // folder and its index opt's folder index: true. None: the folder index
  // becomes -1 (the folder observer stays as it was), false.
  bool FindDir(LibOpt& opt) const;
  // The first file named as opt's "File" becomes opt's file and its index
  // opt's file index: true. None: file index -1, file observer emptied,
  // false.
  bool FindFile(LibOpt& opt) const;
  // Selects a file of the wanted sub types into opt: with both -1 every
  // file qualifies, otherwise a file whose loaded shape has the sub type
  // subType or subType2 (never -1). The qualifying file named as opt's
  // "File", else the first qualifying one, whose name then replaces "File"
  // as a plain value: true. None qualifies: file index -1, file observer
  // emptied, false.
  bool FindFileFix(LibOpt& opt, int subType, int subType2) const;
  // Loads the shape of every file of this folder that has none, in list
  // order, from folder opt's "Dir" below root.
  void RefreshShapes(const char* root, const LibOpt& opt);

  // Only a root's dirs and only a folder's files are ever filled.
  Container<LibDir> dirs;
  Container<LibFile> files;
};

class LibFile : public LibItem {
  ZARVO_CELL_CLASS(LibFile, LibItem)

 public:
  using LibItem::LibItem;
  // The preset, then the shape, then the element model the shape refers to.
  ~LibFile() override;

  OldLibFile* ShapeP() const override { return shape; }
  OldLibFile* PresetP() const override { return preset; }
  // Makes the element model on first use (none while no element maker is
  // installed: null). The loaded shape when there is one; otherwise the
  // model is emptied and the factory's file object for this node's type (its
  // non-negative remainder by 11) is kept and loaded, whether or not the
  // load succeeds, and returned; null when the factory makes none.
  OldLibFile* ShapeDeferMP(const char* root, const char* dir, const char* file) override;
  // The loaded preset; otherwise the factory's file object of the preset
  // library (type 10), kept and loaded whether or not the load succeeds;
  // null when the factory makes none (before the preset maker is installed).
  OldLibFile* PresetDeferMP(const char* root, const char* dir, const char* file) override;

 private:
  // The element model, from the maker it was made with.
  bool MakeElements();

  const OldLibFile::ElementsMaker* elementsMaker = nullptr;
  Elements* shapeElements = nullptr;
  OldLibFile* shape = nullptr;
  OldLibFile* preset = nullptr;
  // The library root each file object was loaded from: the objects keep a
  // pointer to it, so the node keeps the text as long as they live.
  Path<char> shapeRoot;
  Path<char> presetRoot;
};
