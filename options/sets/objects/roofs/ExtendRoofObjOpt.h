#pragma once
// ExtendRoofObjOpt: the extended roof's ground viewport, overhang, slab
// thickness and polygon merging, shared by the extended roof object and its
// legacy tool through the options root.

#include "cells/HCell.h"

class ExtendRoofObjOpt : public HCell {
  ZARVO_CELL_CLASS(ExtendRoofObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  ExtendRoofObjOpt();
};
