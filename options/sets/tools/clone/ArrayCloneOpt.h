#pragma once
// The "Clone To Array" settings, kept as the options member "ArrayClone":
// spacing by pivots or bounds, count or gap first, stretching, the counts
// and gaps per axis, the row drift and brickwork switch.

#include "cells/HCell.h"

// "Spacing" ec_CloneSpacing 0, "Priority" ec_ClonePriority 0, "Scaling" 1,
// "CountX" 3, "CountY" 3, "CountZ" 1, "GapX", "GapY", "GapZ", "DriftX"
// (length cells, 0.0), "Zipper" 1, "ShowDim" 0.
class ArrayCloneOpt : public HCell {
  ZARVO_CELL_CLASS(ArrayCloneOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  ArrayCloneOpt();
};
