#pragma once
// UVOpt: whether and how the geometry an object builds gets a UV map (on,
// real-world size, quad-grid stretch mode, the two real-world sizes). Every
// object holds one as its field "UV"; the options root keeps the last used
// ones of the primitives, walls, floors and roofs.

#include "cells/HCell.h"

class UVOpt : public HCell {
  ZARVO_CELL_CLASS(UVOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  UVOpt();
};
