#pragma once
// The option records of the edge, offset and rounding tools and of the older
// extrude tool: RoundOpt (how a corner is rounded; the field "Round" of
// RCornOpt and REdgOpt, so each of the two tools has its own), RCornOpt,
// REdgOpt, OEdgOpt and ExtrudeOpt. Switches are IntCells read as "non-zero is
// on"; the panels store negative angle thresholds as 0. The records only keep
// the settings: the geometry that reads them (the round between two rays,
// CalcRoundSeg) lives with the corner code of the geometry layer.

#include "cells/HCell.h"

class RoundOpt : public HCell {
  ZARVO_CELL_CLASS(RoundOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kMode, kBlendScale, kLimits };

  RoundOpt();
};

class RCornOpt : public HCell {
  ZARVO_CELL_CLASS(RCornOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  RCornOpt();
};

class REdgOpt : public HCell {
  ZARVO_CELL_CLASS(REdgOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  REdgOpt();
};

class OEdgOpt : public HCell {
  ZARVO_CELL_CLASS(OEdgOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  OEdgOpt();
};

class ExtrudeOpt : public HCell {
  ZARVO_CELL_CLASS(ExtrudeOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  ExtrudeOpt();
};
