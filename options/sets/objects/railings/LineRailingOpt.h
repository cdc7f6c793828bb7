#pragma once
// LineRailingOpt: the line railing's chain curve kind and chain labels,
// shared by the line railing objects and the Railing tool through the
// options root.

#include "cells/HCell.h"

class LineRailingOpt : public HCell {
  ZARVO_CELL_CLASS(LineRailingOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  LineRailingOpt();
};
