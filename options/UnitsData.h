#pragma once
// UnitsData: the unit settings of the global options (field "Units"): the
// unit every distance, area and volume is printed in, and the decimals of
// printed lengths and of knot values. DistSize1D: a one-dimensional size,
// the base of the one-dimensional size presets, named by its printed length.

#include "cells/HCell.h"

// "System" ec_DistUnits 0 (automatic metric), "Digits" IntCell 2,
// "KnotDigits" IntCell 2.
class UnitsData : public HCell {
  ZARVO_CELL_CLASS(UnitsData, HCell)
  ZARVO_CELL_FIELDS()

 public:
  UnitsData();
};

// "Dist" DistCell 0.0.
class DistSize1D : public HCell {
  ZARVO_CELL_CLASS(DistSize1D, HCell)
  ZARVO_CELL_FIELDS()

 public:
  DistSize1D();
  // "Dist" printed as a length in the unit system and precision of the
  // global options (automatic metric and 2 decimals while there are none);
  // always true.
  bool PopupIniName(DynamicString<char>& text) const override;
};
