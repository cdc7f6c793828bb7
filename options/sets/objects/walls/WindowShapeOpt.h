#pragma once
// WindowShapeOpt: the outline of a parametric window: pane rows and columns
// and the shape and slope of its top.

#include "cells/HCell.h"

class WindowShapeOpt : public HCell {
  ZARVO_CELL_CLASS(WindowShapeOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  WindowShapeOpt();
};
