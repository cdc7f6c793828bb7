#pragma once
// WindowObjOpt: the settings of a parametric window (name, drilling of the
// wall, position across the wall, opening size with its presets, dimension
// display, and the window definition with its presets), shared by the window
// objects and the legacy window tool through the options root.

#include "cells/HCell.h"

class WindowObjOpt : public HCell {
  ZARVO_CELL_CLASS(WindowObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  WindowObjOpt();
};
