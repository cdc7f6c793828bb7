#pragma once
// LibTypeView: a library view that owns the choice it shows ("LOpt"),
// configured once with a library kind and two sub-type filters (the fence
// options' panel and column libraries, the element and shingle libraries).
// A new view points its "Pointer" at its own choice.

#include "options/sets/library/LibView.h"

// LibView's fields, then "LOpt" (a LibOpt; its own defaults change nothing).
class LibTypeView : public LibView {
  ZARVO_CELL_CLASS(LibTypeView, LibView)
  ZARVO_CELL_FIELDS()

 public:
  LibTypeView();

  // The choice's library kind and the two sub-type filters (-1: none), set as
  // plain values: nothing is marked changed.
  void Ini(int libType, int subType, int subType2);
};
