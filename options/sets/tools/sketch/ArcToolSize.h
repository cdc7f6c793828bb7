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

  // Field lookups of the panel declarations, by generation: 268 answers
  // "RadiusEnd", 267 "Spiral", 266 "Angle" and "Radius"; an older
  // generation answers the rest, -1 for a name none holds. gen receives the
  // generation that answered.
  static int StatTagFind266(const char* name, int& gen);
  static int StatTagFind267(const char* name, int& gen);
  static int StatTagFind268(const char* name, int& gen);
};
