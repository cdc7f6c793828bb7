#pragma once
// Small registered cells for the panel tests: an object with a field of each
// kind a panel binds, a sub-object, an extended field, a field of exact
// class Cell, its panel in "Pan" and the retired "Pan" of older files.

#include "cells/HCell.h"

// "A" IntCell 0, "B" DblCell 0.0.
class PanTestSub : public HCell {
  ZARVO_CELL_CLASS(PanTestSub, HCell)
  ZARVO_CELL_FIELDS()

 public:
  PanTestSub();
};

// "Count" IntCell 0, "Flag" BoolCell false, "Name" StringCell "",
// "Angle" AngleCell 0, "Ratio" DblCell 0, "Mode" ec_SetSuggest 0,
// "Sub" PanTestSub, "Link" ExTag, "Raw" Cell, "Names" StringContCell,
// "Pair" Vec2ICell, "Pan" NumPanel. Legacy: "Pan" ObjPanel retired 5.5103,
// dropped.
class PanTestObj : public HCell {
  ZARVO_CELL_CLASS(PanTestObj, HCell)
  ZARVO_CELL_FIELDS()

 public:
  PanTestObj();
};

// Field positions of PanTestObj.
enum PanTestField { kCount, kFlag, kName, kAngle, kRatio, kMode, kSub, kLink, kRaw, kNames, kPair, kPan };

void RegisterPanelTestCells();
