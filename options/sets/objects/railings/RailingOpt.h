#pragma once
// RailingOpt: the railing definition (rail, sub-rails, posts, sub-posts and
// filling panels). PopupRailingObjOpt is the same definition with a popup of
// saved presets from the preset folder "Railing"; every place that keeps a
// railing definition (the options root, the railing objects, the step
// definition) keeps one of those.

#include "cells/HCell.h"
#include "options/sets/objects/base/PresetPopupCellManager.h"

class RailingOpt : public HCell {
  ZARVO_CELL_CLASS(RailingOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  RailingOpt();

  // The name a new railing preset is offered under: appends "Railing".
  bool PopupIniName(DynamicString<char>& text) const override;
};

class PopupRailingObjOpt : public RailingOpt {
  ZARVO_CELL_CLASS(PopupRailingObjOpt, RailingOpt)

 public:
  PopupRailingObjOpt() = default;

  bool IsPopupCell() const override { return true; }
  const Cell* PopupManager() const override { return &manager; }
  Cell* PopupManagerM() override { return &manager; }

 private:
  // Built after the definition's fields and destroyed before them.
  PresetPopupCellManager manager{this, "Railing"};
};
