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
  CutUtilOpt();
};
