#pragma once
// DocObjData: the switches of the diagnostic overlay that labels the
// internals of the modelled geometry (point indices and positions, curve,
// segment, polygon, surface and edge numbers, edge normals and tangents, knot
// values, division points with their derivatives). Member "Doctor" of the
// options root; stored and restored like every option, though nothing in this
// system draws the overlay.

#include "cells/HCell.h"

class DocObjData : public HCell {
  ZARVO_CELL_CLASS(DocObjData, HCell)
  ZARVO_CELL_FIELDS()

 public:
  DocObjData();
};
