#pragma once
// UnitsData: the unit settings of the global options (field "Units"): the
// unit every distance, area and volume is printed in, and the decimals of
// printed lengths and of knot values.

#include "cells/HCell.h"

// "System" ec_DistUnits 0 (automatic metric), "Digits" IntCell 2,
// "KnotDigits" IntCell 2.
class UnitsData : public HCell {
  ZARVO_CELL_CLASS(UnitsData, HCell)
  ZARVO_CELL_FIELDS()

 public:
  UnitsData();
};
