#pragma once
// FloorObjOpt: the floor options (floor or ceiling, reduction, outline
// offset, number of levels, flat or extruded slab and its thickness,
// dimension display), shared by the floor object and the legacy floor tool
// through the options root.

#include "cells/HCell.h"

class FloorObjOpt : public HCell {
  ZARVO_CELL_CLASS(FloorObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  FloorObjOpt();
};
