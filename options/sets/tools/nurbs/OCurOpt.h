#pragma once
// The Curve offset tool's settings, kept as the options member "OffsetCur":
// the ground view, one or both sides, and per side whether open ends are
// connected and the base curves removed, plus the preview switches.

#include "cells/HCell.h"

// "Axis" 1 (Top), "Side" ec_OSide 0, "ConnectSingle" 0, "ConnectDouble" 1,
// "DeleteSingle" 0, "DeleteDouble" 1, "FixTan", "ShowHnd", "ShowDim",
// "ShowIso" 1.
class OCurOpt : public HCell {
  ZARVO_CELL_CLASS(OCurOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kAxis, kSide, kConnectSingle, kConnectDouble, kDeleteSingle, kDeleteDouble, kFixTan, kShowHnd,
               kShowDim, kShowIso };

  OCurOpt();

  // The settings of the side in use: "ConnectDouble" / "DeleteDouble" when
  // "Side" is not 0, else "ConnectSingle" / "DeleteSingle"; non-zero is on.
  bool IsConnect() const;
  bool IsDelete() const;
  // A field's integer (an enumeration's value); 0 for a missing field.
  int IntAt(int field) const;
};
