#pragma once
// AddLibView: the library view of the add-to-library utility, kept as the
// options member "AddLib": the chosen library of six (window, door, fence,
// column, shingle, element), the shape sub type, and one choice per library
// so that each remembers its own folder and file.

#include "cells/HCell.h"
#include "options/sets/library/LibView.h"

// The LibView fields, then "ShapeTypeList" (texts, empty), "ShapeTypeI" 0,
// "LibI" ec_AddLibType 0, and the choices "WinOpt", "DoorOpt", "FenOpt",
// "ColOpt", "ShinOpt", "ElemOpt" with the library kinds 3 to 8. A new view
// points "Pointer" at "WinOpt".
class AddLibView : public LibView {
  ZARVO_CELL_CLASS(AddLibView, LibView)
  ZARVO_CELL_FIELDS()

 public:
  AddLibView();

  // Own fields last to first, each choice getting its library kind back
  // (marked changed) before its own defaults, then the LibView fields.
  void DefaultTags() override;

 private:
  // Gives the choice at field `index` its library kind, marking its "LType"
  // changed when `mark`; nothing for a field that is no choice.
  void SetChoiceKind(int index, bool mark);
};
