#pragma once
// StairRailingOpt: the option cell of the stair railing, which has no
// settings of its own; the options root keeps one so the stair railing
// objects have a member to link to.

#include "cells/HCell.h"

class StairRailingOpt : public HCell {
  ZARVO_CELL_CLASS(StairRailingOpt, HCell)

 public:
  StairRailingOpt() = default;
};
