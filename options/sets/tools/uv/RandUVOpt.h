#pragma once
// The random UV settings, kept as the options member "RandUV": half-ranges
// of each volume's random U and V shift (UV units), rotation (radians) and
// scale change (fraction of 1). All 0 leaves the UVs unchanged.

#include "cells/HCell.h"

// "PosU", "PosV", "Rotate", "Scale": DblCell, 0.
class RandUVOpt : public HCell {
  ZARVO_CELL_CLASS(RandUVOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  RandUVOpt();
};
