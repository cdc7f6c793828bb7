#pragma once
// The Freeze NURBS tool's settings, kept as the options member "Freeze": the
// density rule (fixed divisions per iso span, or adaptive by turning angle)
// and whether the preview shows the iso points.

#include "cells/HCell.h"

// "Mode" ec_FreezeMode 0, "Div" 8, "Angle" 15 degrees in radians,
// "Ratio" 0.5, "ShowIso" 1.
class FreezeOpt : public HCell {
  ZARVO_CELL_CLASS(FreezeOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  // The fields by position.
  enum { kMode, kDiv, kAngle, kRatio, kShowIso };

  FreezeOpt();
};
