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
  enum : int { kX = 0, kY = 1, kSignX = 2, kSignY = 3 };

  RectToolSize();

  // The field index of a name (-1 for none); id receives 259 + index, and
  // 259 for a miss.
  static int StatTagFind262(const char* name, int& id) {
    const int i = StatTagFind(name);
    id = 259 + (i < 0 ? 0 : i);
    return i;
  }
  // "<X> x <Y>", each in the global units and digits: the name proposed
  // for a new size preset. Always true.
  bool PopupIniName(DynamicString<char>& text) const override;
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
