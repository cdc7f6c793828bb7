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
  // The fields by position.
  enum { kMode, kAngle, kRatio, kShowIso, kShowCp, kShowKnotVal };

  RefineOpt();
  // The defaults with "Mode", "Angle" (radians) and "Ratio" set: the
  // working options an operation builds for itself (the freeze's adaptive
  // refinement). A mode outside the enumeration's 0..1 is taken as 1.
  RefineOpt(int mode, double angle, double ratio);
};
