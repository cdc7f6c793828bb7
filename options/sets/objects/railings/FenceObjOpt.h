#pragma once
// FenceObjOpt: the fence definition (the chain's step snap and its two step
// values, panels and columns on or off with their heights and library
// shapes, chain labels), shared by the fence objects and the fence tool
// through the options root.

#include "cells/HCell.h"

class FenceObjOpt : public HCell {
  ZARVO_CELL_CLASS(FenceObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  FenceObjOpt();

  // The fields' defaults; the two library views point at the fence and
  // column libraries again, without sub-type filters.
  void DefaultTags() override;
};
