#pragma once
// WindowShapeOpt: the outline of a parametric window: pane rows and columns
// and the shape and slope of its top.

#include "cells/HCell.h"

class WindowShapeOpt : public HCell {
  ZARVO_CELL_CLASS(WindowShapeOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kHCount = 0, kVCount = 1, kTopType = 2, kTopSlope = 3 };

  WindowShapeOpt();

  // Whether the pane columns apply: a flat top, or more than one row (a
  // shaped top is a row of its own and takes no columns).
  bool IsVCount() const;
};
