#pragma once
// PortAxisOpt: the viewport whose plane an object or tool takes as its ground
// plane. One field, "PortAxis", an index into the six view names (0 Right,
// 1 Top, 2 Front, 3 Left, 4 Bottom, 5 Back); a value outside 0..5 is kept as
// stored, so whoever indexes a name list with it checks the range.

#include "cells/HCell.h"

class PortAxisOpt : public HCell {
  ZARVO_CELL_CLASS(PortAxisOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  PortAxisOpt();
  // Adopts the "PortAxis" of a message of this class (the forwarding of a
  // retired field hands its value over so); anything else changes nothing.
  SSlave<Cell> Processing(const Cell& message) override;
};
