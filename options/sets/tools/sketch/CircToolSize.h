#pragma once
// The size cell of the circle input: the radius along the tool's first axis
// and, for ellipses only, the semi-axis along its second axis.

#include "cells/HCell.h"

// "RadiusA", "RadiusB" (lengths, 0).
class CircToolSize : public HCell {
  ZARVO_CELL_CLASS(CircToolSize, HCell)
  ZARVO_CELL_FIELDS()

 public:
  CircToolSize();

  // Field lookups of the panel declarations, by generation: 272 answers
  // "RadiusB", 271 "RadiusA"; -1 for a name neither holds (gen 271). gen
  // receives the generation that answered.
  static int StatTagFind271(const char* name, int& gen);
  static int StatTagFind272(const char* name, int& gen);
};
