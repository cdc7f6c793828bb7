#pragma once
// NGonRoofObjOpt: the circle input mode, corner or edge placement on the
// circle and number of sides of an n-gon roof, shared by the n-gon roof object
// and its legacy tool through the options root.

#include "cells/HCell.h"

class NGonRoofObjOpt : public HCell {
  ZARVO_CELL_CLASS(NGonRoofObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  NGonRoofObjOpt();
};
