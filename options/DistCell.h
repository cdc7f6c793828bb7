#pragma once
// DistCell and AngleCell: double value cells whose own class says what the
// number is, a length in metres or an angle in radians. Panels, tag paths and
// stored trees tell lengths and angles from plain numbers by these classes;
// value, copy, comparison, message handling and payload (8 bytes) are those
// of DblCell.

#include "cells/values/ScalarCells.h"

class DistCell : public DblCell {
  ZARVO_CELL_CLASS(DistCell, DblCell)

 public:
  DistCell() = default;
  explicit DistCell(double v) { value = v; }
};

class AngleCell : public DblCell {
  ZARVO_CELL_CLASS(AngleCell, DblCell)

 public:
  AngleCell() = default;
  explicit AngleCell(double v) { value = v; }
};
