#pragma once
// BoolObjOpt: the boolean options of an object that can cut, add to or
// intersect the object below it (mode, and whether the result's polygons are
// merged). Boolean objects hold one as "BoolOpt"; the options root keeps the
// last used ones.

#include "cells/HCell.h"

class BoolObjOpt : public HCell {
  ZARVO_CELL_CLASS(BoolObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  BoolObjOpt();
};
