#pragma once
// PopupWindowSizeOpt: a window's rectangle size with a popup of saved size
// presets from the preset folder "Window Size"; stored like RectToolSize.

#include "options/sets/objects/base/PresetPopupCellManager.h"
#include "options/sets/tools/sketch/RectToolSize.h"

class PopupWindowSizeOpt : public RectToolSize {
  ZARVO_CELL_CLASS(PopupWindowSizeOpt, RectToolSize)

 public:
  PopupWindowSizeOpt() = default;

  bool IsPopupCell() const override { return true; }
  const Cell* PopupManager() const override { return &manager; }
  Cell* PopupManagerM() override { return &manager; }

 private:
  // Built after the size's fields and destroyed before them; not stored.
  PresetPopupCellManager manager{this, "Window Size"};
};
