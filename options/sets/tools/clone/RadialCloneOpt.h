#pragma once
// The radial clone settings, kept as the options member "RadialClone" and
// shared by "Clone To Radial" and "Radial Clone": the copy count of the
// latter, the rise of the rail, the spiral and the scale of the last copy.

#include "cells/HCell.h"

// "Count" 3, "DepthType" ec_2D3D 0, "Depth" 0.0 (length), "Spiral" 0,
// "RadiusEnd" 0.0, "ScaleEnd" 1.0, "ShowRad" 0, "ShowAng" 0.
class RadialCloneOpt : public HCell {
  ZARVO_CELL_CLASS(RadialCloneOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  RadialCloneOpt();
};
