#pragma once
// PopupWindowOpt: a whole window definition (WindowOpt) that offers stored
// window presets in a panel popup, from the preset folder "Window". It is the
// field "Preset" of WindowObjOpt. Stored exactly like WindowOpt under its own
// class key; the preset manager is no field and is never stored.

#include "options/sets/objects/base/PresetPopupCellManager.h"
#include "options/sets/objects/walls/WindowOpt.h"

class PopupWindowOpt : public WindowOpt {
  ZARVO_CELL_CLASS(PopupWindowOpt, WindowOpt)

 public:
  PopupWindowOpt() = default;

  bool IsPopupCell() const override { return true; }
  const PresetPopupCellManager* PopupManager() const override { return &manager; }
  PresetPopupCellManager* PopupManagerM() override { return &manager; }

 private:
  // Built after the window's fields and destroyed before them.
  PresetPopupCellManager manager{this, "Window"};
};
