#pragma once
// The size cell of the circle input: the radius along the tool's first axis
// and, for ellipses only, the semi-axis along its second axis.

#include "cells/HCell.h"

// "RadiusA", "RadiusB" (lengths, 0).
class CircToolSize : public HCell {
  ZARVO_CELL_CLASS(CircToolSize, HCell)
  ZARVO_CELL_FIELDS()

 public:
  CircToolSize();
};
