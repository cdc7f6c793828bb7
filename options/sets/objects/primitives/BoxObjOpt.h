#pragma once
// BoxObjOpt: the box options (rectangle input mode and orientation, box or
// pyramid, dimension display), shared by the box object and the legacy box
// tool through the options root.

#include "cells/HCell.h"

class BoxObjOpt : public HCell {
  ZARVO_CELL_CLASS(BoxObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  BoxObjOpt();
};
