#pragma once
// LibView: the base of the library views, through which a panel shows and
// edits one library choice (a LibOpt) held elsewhere; "Pointer" refers to
// the field that holds it and is never stored. The registry makes no plain
// LibView, only its derived views.

#include "cells/HCell.h"

// "OptI" 0, "SubType" -1, "SubType2" -1 (wanted shape sub types, -1 none),
// "Pointer" (ExTag, unbound).
class LibView : public HCell {
  ZARVO_CELL_CLASS(LibView, HCell)
  ZARVO_CELL_FIELDS()

 public:
  LibView();
};
