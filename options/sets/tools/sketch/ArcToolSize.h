#pragma once
// The size cell of the arc input: radius and signed sweep angle (radians,
// anticlockwise positive, may pass a full turn), plus the spiral switch and
// end-radius factor that the embedding arc tools keep beside them.

#include "cells/HCell.h"

// "Radius" (length), "Angle", "Spiral" (switch), "RadiusEnd"; all 0.
class ArcToolSize : public HCell {
  ZARVO_CELL_CLASS(ArcToolSize, HCell)
  ZARVO_CELL_FIELDS()

 public:
  ArcToolSize();
};
