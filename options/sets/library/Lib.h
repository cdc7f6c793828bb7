#pragma once
// Lib: the shape-library tree of the preset folder, one per plug-in, held by
// g_lib and rebuilt from the options' preset-path field whenever the options
// are loaded or the preset folder changes. So far it binds its "PresetPath"
// field to that option field and keeps the folder text it was made for; the
// library roots, folders and files below it belong to the shape library.

#include "cells/HCell.h"
#include "foundation/text/Path.h"

class Lib : public HCell {
  ZARVO_CELL_CLASS(Lib, HCell)
  ZARVO_CELL_FIELDS()

 public:
  // The registry's empty tree: the field, unbound.
  Lib();
  // A tree for the folder held by `presetPathTag` (a text field): the field
  // is bound to it and its text taken.
  explicit Lib(Tag& presetPathTag);

  // The preset folder the tree was made for; empty when it has no roots.
  const Path<char>& PresetFolder() const { return path; }

 private:
  Path<char> path;
};

// The current library tree; replacing it deletes the previous one.
extern SObject<Lib> g_lib;
