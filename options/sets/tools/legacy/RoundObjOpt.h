#pragma once
// The older Round tool's settings, kept as the options member "Round": the
// rounding kind, the smallest angle that makes a pick a zone, and the
// display switches.

#include "cells/HCell.h"

// "Mode" ec_RoundMode 0 (fillet), "AngleThresh" 0.0349 radians,
// "ShowHnd" 1, "ShowRadius" 1.
class RoundObjOpt : public HCell {
  ZARVO_CELL_CLASS(RoundObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  RoundObjOpt();
};
