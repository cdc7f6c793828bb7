#pragma once
// AutoRoofObjOpt: the automatic roof's ground viewport and the most solver
// steps per outline, shared by the automatic roof object and its legacy tool
// through the options root.

#include "cells/HCell.h"

class AutoRoofObjOpt : public HCell {
  ZARVO_CELL_CLASS(AutoRoofObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  AutoRoofObjOpt();
};
