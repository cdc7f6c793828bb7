#pragma once
// WallObjOpt: the wall options (custom side surfaces, side of the chain,
// width with its size presets, flat band or height, chain labels), shared by
// the wall object and the legacy wall tool through the options root.

#include "cells/HCell.h"

template <class T>
class DynamicString;

class WallObjOpt : public HCell {
  ZARVO_CELL_CLASS(WallObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices, in stored order.
  enum : int {
    kCustSurf = 0, kRightSurf, kLeftSurf, kSide, kWidth, kHeightType, kHeight, kShowId, kShowDist, kShowAng,
  };

  WallObjOpt();

  // The fields' defaults; the width restores to 0.2 although a new cell
  // starts at 0. The two surface names keep their text.
  void DefaultTags() override;

  // The surface names the legacy wall tool gives the left and right faces:
  // "LeftSurf" / "RightSurf" when they hold text, else "Left Wall" / "Right
  // Wall" (note: not the materials "Wall Left" / "Wall Right" the wall
  // object makes). name is replaced, cut to the 63 characters a 64-byte
  // name buffer holds.
  void CalcLeftSurf(DynamicString<char>& name) const;
  void CalcRightSurf(DynamicString<char>& name) const;
};
