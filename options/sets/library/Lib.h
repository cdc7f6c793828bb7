#pragma once
// Lib: the shape-library tree of the preset folder, one per plug-in, held by
// g_lib and rebuilt from the options' preset-path field whenever the options
// are loaded or the preset folder changes (the previous tree is deleted, so
// every observer of its nodes reads none).
//
// It mirrors the library folders on disk: eleven roots, one per library
// type in libDesc order, their folders and the files in each folder
// (options/sets/library/LibTree.h). It is synchronised lazily: each refresh
// of a library choice scans the root of the choice's type and the chosen
// folder, and only lists that differ from the scan are merged, so unchanged
// nodes keep what they loaded.
//
// A choice whose type is not one of the eleven, or a tree without roots,
// is simply not found: nothing indexes the roots with an unchecked type.
// Folder and file names are always taken from scans, so what a stored
// choice names never reaches the disk here. The tree is used on the host's
// thread only.

#include "cells/HCell.h"
#include "foundation/containers/Container.h"
#include "foundation/text/Path.h"

class LibDir;
class LibOpt;
class LibView;

class Lib : public HCell {
  ZARVO_CELL_CLASS(Lib, HCell)
  ZARVO_CELL_FIELDS()

 public:
  // The registry's empty tree: the field, unbound, no roots.
  Lib();
  // A tree for the folder held by `presetPathTag` (a text field): the field
  // is bound to it and the roots are built (Alloc).
  explicit Lib(Tag& presetPathTag);
  ~Lib() override;

  // Binds "PresetPath" to tag, first taking it out of an earlier tag's
  // partner list.
  void SetPresetPath(Tag& tag);
  // With a non-empty bound text: takes it as the tree's path and appends the
  // eleven roots, making each root's folder on disk with its missing parents
  // (a folder that cannot be made is not reported). Nothing without a text.
  // It appends; existing roots stay.
  void Alloc();
  // The path is not empty, the field is bound to a live tag and the path is
  // that tag's text byte for byte.
  bool IsPath() const;
  // Nothing when IsPath() holds and the roots exist; otherwise the roots are
  // rebuilt for the bound text and then, when marked, the HCell refresh.
  void Refresh() override;

  // Synchronises the root of opt's type and its chosen folder with the disk
  // and selects a folder and a file in opt: without findDir "Dir" and "File"
  // are emptied; otherwise "Dir" is kept when that folder exists, else the
  // first folder (byte order) is taken; a sub-type filter other than -1, -1
  // loads every shape of that folder; with findFile the file named "File"
  // of the wanted sub types, else the first one, is selected and named,
  // else "File" is emptied. "Dir" and "File" are written as plain values.
  // False, opt unchanged, when IsPath() fails, opt's type is not 0..10 or
  // the tree has no root for it; true otherwise.
  bool RefreshLibView(LibOpt& opt, int subType, int subType2, bool findDir, bool findFile);
  // The same for the choice a view shows (its "Pointer" target, which must
  // be a LibOpt) with the view's two sub types; false for an unbound view.
  bool RefreshLibView(LibView& view, bool findDir, bool findFile);
  // Finds opt's position without touching the disk: opt's root observer is
  // pointed at the root of its type, then true when that root has a folder
  // named "Dir" and it a file named "File". False, opt unchanged, for a type
  // outside 0..10 or a tree without roots. The two integers are not used.
  bool FindFileItem(LibOpt& opt, int, int);
  // Makes sure opt's file is in the tree with its shape loaded: true at once
  // when FindFileItem finds it and it gives a shape; otherwise one
  // RefreshLibView (folder and file) and then whether a file is selected and
  // gives a shape. The shape is read through opt's file observer.
  bool FindShapeDefer(LibOpt& opt, int subType, int subType2);

  // The root of a library type; null outside 0..10 or without roots.
  LibDir* Root(int libType) const;
  // The text of the tag "PresetPath" is bound to ("" when unbound).
  const char* PresetPathText() const;
  // The preset folder the roots were made for; empty when there are none.
  const Path<char>& PresetFolder() const { return path; }

  // The folder the roots were made for; empty when there are no roots.
  Path<char> path;
  // None, or the eleven roots in type order.
  Container<LibDir> dirs;
};

// The current library tree; replacing it deletes the previous one.
extern SObject<Lib> g_lib;
