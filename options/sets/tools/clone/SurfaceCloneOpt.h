#pragma once
// The "Clone To Surface" settings, kept as the options member
// "SurfaceClone": absolute or per-area count, the count, and the random
// rotation switch and scale range of each copy.

#include "cells/HCell.h"

// "CountMode" ec_CloneSurCount 0, "Count" 16, "RandRot" 0, "RandScale" 0.0.
class SurfaceCloneOpt : public HCell {
  ZARVO_CELL_CLASS(SurfaceCloneOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  SurfaceCloneOpt();
};
