#pragma once
// RoadOpt: the road tool's settings (ground viewport, edit mode, road
// geometry, lane lines and side lanes with the per-sketch-colour lanes,
// display switches); kept in the options root.

#include "cells/HCell.h"

class RoadOpt : public HCell {
  ZARVO_CELL_CLASS(RoadOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  RoadOpt();
};
