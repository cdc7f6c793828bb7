#pragma once
// The one settings cell of every cut utility (line, rectangle, arc, circle,
// point and knife cuts), kept as the options member "Cut": what a cut does,
// the knife's side blades, and the input modes and display switches of each
// cut. The utilities address the fields by index, so the order is fixed.

#include "cells/HCell.h"

// "CutMode" ec_CutMode 0, "SlcType" ec_2D3D 0, "CurDiv" 4, "KnifeBlades" 0,
// "KnifeBladeCount" 1, "KnifeBladeDist" 0.1 (length), "LineMode" ec_LineType
// 0, "RectMode" ec_TRectMode 1, "CircMode" ec_TCirMode 0, "ArcMode"
// ec_TArcMode 1, then seven display switches (BoolCell, false).
class CutUtilOpt : public HCell {
  ZARVO_CELL_CLASS(CutUtilOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  // Field indices, in stored order.
  enum : int {
    kCutMode,
    kSlcType,
    kCurDiv,
    kKnifeBlades,
    kKnifeBladeCount,
    kKnifeBladeDist,
    kLineMode,
    kRectMode,
    kCircMode,
    kArcMode,
    kRectShowDim,
    kLineShowDist,
    kLineShowAng,
    kLineShowWght,
    kCircShowDim,
    kArcShowDim,
    kArcShowAng,
  };

  CutUtilOpt();

  // The index of a field name (-1 when unknown) for the panels' paths;
  // serial gets 792 plus the field's position (792 for an unknown name).
  static int StatTagFind808(const char* name, int& serial);
};
