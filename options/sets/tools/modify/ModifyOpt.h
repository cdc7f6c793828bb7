#pragma once
// The settings shared by the move, rotate, scale, mirror and drag tools and
// the vector and radial clones, kept as the options member "Modify". Tools
// reach the fields by index (member 33, then the field index), so the order
// below is fixed.

#include "cells/HCell.h"

// "DragMode" ec_SelMode 0, "DragRefine" ec_DragRefine 1, "DragCtrl"
// ec_DragCtrl 0, "DragShowDim" 0, "MoveShowDist" 1, "RotShowAng" 1,
// "ScaleType" ec_ScaleType 0, "ScaleShowRatio" 0, "ScaleShowDist" 1,
// "MirrorClone" 1.
class ModifyOpt : public HCell {
  ZARVO_CELL_CLASS(ModifyOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  ModifyOpt();

  // The index of a field name (-1 when unknown) for the panels' paths;
  // serial gets 780 plus the field's position (780 for an unknown name).
  static int StatTagFind789(const char* name, int& serial);
};
