#pragma once
// PopupUvSize: the size of one UV tile (a rectangle size: "X", "Y", "SignX",
// "SignY") that offers stored size presets in a panel popup, from the preset
// folder "UvSize". Stored exactly like its base under its own class key; the
// preset manager is no field and is never stored.

#include "options/sets/objects/base/PresetPopupCellManager.h"
#include "options/sets/tools/sketch/RectToolSize.h"

class PopupUvSize : public RectToolSize {
  ZARVO_CELL_CLASS(PopupUvSize, RectToolSize)

 public:
  PopupUvSize() = default;

  bool IsPopupCell() const override { return true; }
  const PresetPopupCellManager* PopupManager() const override { return &manager; }
  PresetPopupCellManager* PopupManagerM() override { return &manager; }

 private:
  // Built after the size's fields and destroyed before them.
  PresetPopupCellManager manager{this, "UvSize"};
};
