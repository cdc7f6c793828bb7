#pragma once
// The refine tools' settings, kept as the options member "Refine": the
// adaptive rule (maximum turning angle, share of uniform spacing) and what
// the preview shows.

#include "cells/HCell.h"

// "Mode" ec_RefMode 0, "Angle" 15 degrees in radians, "Ratio" 0.5,
// "ShowIso" 0, "ShowCp" 0, "ShowKnotVal" 1.
class RefineOpt : public HCell {
  ZARVO_CELL_CLASS(RefineOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  RefineOpt();
};
