#pragma once
// The size cells of the rectangle input: width and height (never negative
// after an edit) and the two signs that say on which side of its construction
// point the rectangle extends. The size lives with the embedding object or in
// the options; the rectangle tool only links to it.

#include "cells/HCell.h"
#include "options/sets/objects/base/PresetPopupCellManager.h"

// "X", "Y" (lengths, 1.0) and "SignX", "SignY" (+1 or -1, 1.0).
class RectToolSize : public HCell {
  ZARVO_CELL_CLASS(RectToolSize, HCell)
  ZARVO_CELL_FIELDS()

 public:
  RectToolSize();
};

// A rectangle size that offers stored size presets (preset folder
// "RectSize"); stored exactly like RectToolSize under its own class key.
class PopupRectToolSize : public RectToolSize {
  ZARVO_CELL_CLASS(PopupRectToolSize, RectToolSize)

 public:
  PopupRectToolSize() = default;

  bool IsPopupCell() const override { return true; }
  const Cell* PopupManager() const override { return &manager; }
  Cell* PopupManagerM() override { return &manager; }

 private:
  // Built after the size's fields and destroyed before them; not stored.
  PresetPopupCellManager manager{this, "RectSize"};
};
