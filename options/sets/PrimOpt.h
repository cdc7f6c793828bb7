#pragma once
// The option sets of the sketch tools and primitive solids: PrimOpt (output
// and boolean settings they share), LineObjOpt, RectObjOpt, ArcObjOpt,
// CircObjOpt, PolObjOpt, CylObjOpt, SphObjOpt and ProfileObjOpt. Each is one
// member of the options root; the tools link their parameter fields to them,
// write them from their panels and read the switches while drawing and
// building. Switches are IntCells read as "non-zero is on". The panels
// keep every choice and switch within its items when they store it, and a
// load resets one read back outside them (OptionsFiles).

#include "cells/HCell.h"

class PrimOpt : public HCell {
  ZARVO_CELL_CLASS(PrimOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  PrimOpt();
};

class LineObjOpt : public HCell {
  ZARVO_CELL_CLASS(LineObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  LineObjOpt();
};

class RectObjOpt : public HCell {
  ZARVO_CELL_CLASS(RectObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  RectObjOpt();
};

class ArcObjOpt : public HCell {
  ZARVO_CELL_CLASS(ArcObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  ArcObjOpt();
};

class CircObjOpt : public HCell {
  ZARVO_CELL_CLASS(CircObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  CircObjOpt();
};

class PolObjOpt : public HCell {
  ZARVO_CELL_CLASS(PolObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  PolObjOpt();
};

class CylObjOpt : public HCell {
  ZARVO_CELL_CLASS(CylObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  CylObjOpt();
};

class SphObjOpt : public HCell {
  ZARVO_CELL_CLASS(SphObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  SphObjOpt();
};

class ProfileObjOpt : public HCell {
  ZARVO_CELL_CLASS(ProfileObjOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  ProfileObjOpt();
};
