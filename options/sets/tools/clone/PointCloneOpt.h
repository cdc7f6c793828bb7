#pragma once
// The "Clone To Point" settings, kept as the options member "PointClone":
// whether the copy follows the vector tool's direction, and the random
// rotation and scale ranges of the copy.

#include "cells/HCell.h"

// "RotHnd" 0, "RandRot" 0.0 (radians), "RandScale" 0.0 (fraction).
class PointCloneOpt : public HCell {
  ZARVO_CELL_CLASS(PointCloneOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  PointCloneOpt();
};
