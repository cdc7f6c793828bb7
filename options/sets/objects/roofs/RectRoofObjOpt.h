#pragma once
// RectRoofObjOpt: the rectangle input mode, size with its presets and ridge
// orientation of a rectangle roof, shared by the rectangle roof object and its
// legacy tool through the options root.

#include "cells/HCell.h"

class RectRoofObjOpt : public HCell {
  ZARVO_CELL_CLASS(RectRoofObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  RectRoofObjOpt();
};
