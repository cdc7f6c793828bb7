#pragma once
// How copies are laid along a rail (CloneRailOpt: by pivots or packed by
// their bounds, count or gap first, stretching, following the rail or its
// flat twin) and how shape instances collide (CloneCollOpt). Clone objects
// hold them as "Rail" and "Coll", the options as "CloneRail" and
// "CloneColl".

#include "cells/HCell.h"

// "Spacing" ec_CloneSpacing 0, "Priority" ec_ClonePriority 0, "Scaling" 1,
// "Count" 3, "Gap" 0.0 (length), "Align" ec_CloneAlign 1.
class CloneRailOpt : public HCell {
  ZARVO_CELL_CLASS(CloneRailOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  CloneRailOpt();
};

// "Type" ec_CollType 0, "Ratio" 1.0, "Self" and "Scene" ec_CloneColl 0,
// "Boolean" 1 (stored, read by no clone operation).
class CloneCollOpt : public HCell {
  ZARVO_CELL_CLASS(CloneCollOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  CloneCollOpt();
};
