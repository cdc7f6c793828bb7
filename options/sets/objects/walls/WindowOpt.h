#pragma once
// WindowOpt: the definition of a parametric window (kind of output, sides
// per curved segment, glass and frame materials, outline, inner and outer
// frames, sill, glass). The window presets are the same definition with a
// preset popup (PopupWindowOpt).

#include "cells/HCell.h"

class WindowOpt : public HCell {
  ZARVO_CELL_CLASS(WindowOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  WindowOpt();

  // The name a new window preset is offered under: appends "Window1".
  bool PopupIniName(DynamicString<char>& text) const override;
};
