#pragma once
// The option records of the UV mapping tools: UVUtilOpt (target UV map,
// surface assignment and filter, UV tile size, shared by the UV utilities),
// RectUVOpt (the planar "Rect UV" mapping) and QuadUVOpt (the quad-grid "Quad
// UV" mapping). Members "UtilUV", "RectUV" and "QuadUV" of the options root;
// the UV tools link their fields to them and the older UV tools' panels write
// them directly. They carry no behaviour beyond their fields.

#include "cells/HCell.h"

class UVUtilOpt : public HCell {
  ZARVO_CELL_CLASS(UVUtilOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  // The map name, the two switches and the two materials are option fields.
  UVUtilOpt();

  static int StatTagFind817(const char* name, int& serial) { return StatTagFind(name, &serial); }
};

class RectUVOpt : public HCell {
  ZARVO_CELL_CLASS(RectUVOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  // The rectangle's mode, orientation and fix switch are option fields.
  RectUVOpt();

  static int StatTagFind830(const char* name, int& serial) { return StatTagFind(name, &serial); }
};

class QuadUVOpt : public HCell {
  ZARVO_CELL_CLASS(QuadUVOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  QuadUVOpt();

  static int StatTagFind839(const char* name, int& serial) { return StatTagFind(name, &serial); }
};
