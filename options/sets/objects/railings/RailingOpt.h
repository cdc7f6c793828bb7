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
  // Field indices, in stored order.
  enum : int {
    kSidesPerSeg = 0,
    kHigh,
    kLow,
    kOffset,
    kRailProfile,
    kRailSize,
    kRailExtend,
    kSubRailProfile,
    kSubRailSize,
    kSubRailExtend,
    kSubRailHighDrift,
    kSubRailLowDrift,
    kSubRailCount,
    kPost,
    kPostLShape,
    kPostStep,
    kPostSize,
    kPostPlace,
    kSubPost,
    kSubPostLShape,
    kSubPostStep,
    kSubPostSize,
    kSubPostPlace,
    kSubPostHighDrift,
    kSubPostLowDrift,
    kSubPostStartEndDrift,
    kSubPostDivide,
    kSubPostDistance,
    kSubPostCount,
    kFill,
    kFillThickness,
    kFillH,
    kFillV,
    kFillHighDrift,
    kFillLowDrift,
    kFillStartEndDrift,
  };

  RailingOpt();

  // Thin readers over the field table: the length of a distance field, and
  // the integer of a count, flag or enumeration field (its stored value,
  // unchecked). A missing field or one of another kind reads 0.
  double DistAt(int index) const;
  int IntAt(int index) const;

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
