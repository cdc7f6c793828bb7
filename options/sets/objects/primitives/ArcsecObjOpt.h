#pragma once
// ArcsecObjOpt: the arc-section options (arc input mode, sides per quarter
// turn, ring sector and its width, helper display), shared by the arc-section
// object and the legacy tool through the options root.

#include "cells/HCell.h"

class ArcsecObjOpt : public HCell {
  ZARVO_CELL_CLASS(ArcsecObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  ArcsecObjOpt();
};
