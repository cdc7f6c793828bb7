#pragma once
// StairsOpt: the settings the stair tools share apart from the step
// definition (step snapping, orientation, 2D or 3D input and its height,
// rectangle and arc input modes, chain width and side, guide display, the
// edge-to-stair switches); kept once, in the options root.

#include "cells/HCell.h"

class StairsOpt : public HCell {
  ZARVO_CELL_CLASS(StairsOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  StairsOpt();

  // A tool link of the same kind as the step definition's; empty, and
  // nothing sets it.
  SSlave<Cell> toolLink;
};
