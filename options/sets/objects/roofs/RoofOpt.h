#pragma once
// RoofOpt: the form and pitches of a roof (gabled, hipped or one-sided, side,
// front and back slopes) with the roof tools' display switches. The options
// root keeps the shared instance; every roof object holds its own, linked to
// it.

#include "cells/HCell.h"

class RoofOpt : public HCell {
  ZARVO_CELL_CLASS(RoofOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  RoofOpt();
};
