#pragma once
// LineRoofObjOpt: where the roof band of a line roof lies along its chain and
// how wide it is, shared by the line roof object and its legacy tool through
// the options root.

#include "cells/HCell.h"

class LineRoofObjOpt : public HCell {
  ZARVO_CELL_CLASS(LineRoofObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  LineRoofObjOpt();
};
