#pragma once
// WallObjOpt: the wall options (custom side surfaces, side of the chain,
// width with its size presets, flat band or height, chain labels), shared by
// the wall object and the legacy wall tool through the options root.

#include "cells/HCell.h"

class WallObjOpt : public HCell {
  ZARVO_CELL_CLASS(WallObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  WallObjOpt();

  // The fields' defaults; the width restores to 0.2 although a new cell
  // starts at 0. The two surface names keep their text.
  void DefaultTags() override;
};
