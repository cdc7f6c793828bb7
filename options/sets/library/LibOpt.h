#pragma once
// A library choice: the library kind, a folder of that kind and a file in
// the folder. Objects and options hold choices as fields, so a choice is
// stored with their trees. Restoring defaults changes none of the three: the
// kind belongs to whoever declares the choice, folder and file to the user.

#include "cells/HCell.h"

// "LType" ec_LibType -1 (no kind), "Dir" and "File" PathCell, empty; none of
// them is reset by DefaultTags.
class LibOpt : public HCell {
  ZARVO_CELL_CLASS(LibOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  LibOpt();
};
