#pragma once
// StepsOpt: the step definition of a stair (geometry kind, reduction, tread
// depth, rise and form, platforms, side railings and their railing
// definition, beams). The options root keeps the one the stair tools use;
// every stair object holds its own, linked field by field to it.

#include "cells/HCell.h"

class StepsOpt : public HCell {
  ZARVO_CELL_CLASS(StepsOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  StepsOpt();

  // The input tool that edits the stair; empty after construction, neither
  // stored nor copied with the fields.
  SSlave<Cell> toolLink;
};
