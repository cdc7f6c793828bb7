#pragma once
// PipeObjOpt: the pipe options (path kind, rail divisions, cross-section and
// its size, offset from the chain, chain labels), shared by the pipe object
// and the legacy pipe tool through the options root.

#include "cells/HCell.h"

class PipeObjOpt : public HCell {
  ZARVO_CELL_CLASS(PipeObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  PipeObjOpt();
};
