#pragma once
// PopupDistSize1D: a one-distance size (the wall width) with a popup of
// saved presets from the preset folder "Size1D".

#include "options/UnitsData.h"
#include "options/sets/objects/base/PresetPopupCellManager.h"

class PopupDistSize1D : public DistSize1D {
  ZARVO_CELL_CLASS(PopupDistSize1D, DistSize1D)

 public:
  PopupDistSize1D() = default;

  bool IsPopupCell() const override { return true; }
  const Cell* PopupManager() const override { return &manager; }
  Cell* PopupManagerM() override { return &manager; }

 private:
  // Built after the size's fields and destroyed before them.
  PresetPopupCellManager manager{this, "Size1D"};
};
