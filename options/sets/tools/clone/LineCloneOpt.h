#pragma once
// The "Clone To Line" settings, kept as the options member "LineClone": the
// kind of rail made from the chain and the scale of the last copy.

#include "cells/HCell.h"

// "Mode" ec_LineType 0 (polyline), "ScaleEnd" 1.0.
class LineCloneOpt : public HCell {
  ZARVO_CELL_CLASS(LineCloneOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  LineCloneOpt();
};
