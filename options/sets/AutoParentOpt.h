#pragma once
// AutoParentOpt: how an object finds its parent object. One field, "Mode"
// (an ec_Suggest): 0 means the object needs no parent, the two other values
// name the parent-suggestion method. The options root holds three of them
// (boolean objects, picked objects, windows) with their own starting modes.

#include "cells/HCell.h"

class NumPanel;
struct s_PanGenHelper;

class AutoParentOpt : public HCell {
  ZARVO_CELL_CLASS(AutoParentOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  AutoParentOpt();

  // The panel hook of the auto-parent choice that the object panels call; it
  // declares no control on this host.
  static void AddPanel_Choice(NumPanel& panel, s_PanGenHelper& helper);
};
