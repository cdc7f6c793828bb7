#pragma once
// ValType: what kind of number a handle edits (weight, distance, angle), when
// a horizontal drag adjusts it and within which range. Tools keep one per
// family of handles in their own cell tree and hand its tag to the handles.

#include "cells/HCell.h"

class ec_ValAdjust;

class ValType : public HCell {
  ZARVO_CELL_CLASS(ValType, HCell)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kType, kAdjust, kRange };
  // Values of "Type".
  enum : int { kWeight = 0, kDistance = 1, kAngle = 2 };

  ValType();

  // Each field is set and marked dirty.
  void SetWeightDirt(const ec_ValAdjust& adjust);
  void SetRadiusDirt(const ec_ValAdjust& adjust);
  void SetAngleDirt(const ec_ValAdjust& adjust);

  // The field's integer; -1 when the field is missing.
  int Type() const;
  int Adjust() const;
  int Range() const;

 private:
  void SetDirt(int type, const ec_ValAdjust& adjust, int range);
};
