#pragma once
// The option records of the NURBS edit operations: JoinOpt, ExplodeOpt,
// TopologyOpt, PatchOpt, FlatPatchOpt, TerPatchOpt, SoftOpt and
// QuadsPatchOpt. Each is a member of the options root; the operations keep an
// observer of their record and read its fields whenever they compute or draw,
// so a panel change takes effect at the next rebuild. Switches are IntCells
// read as "non-zero is on".

#include "cells/HCell.h"

class JoinOpt : public HCell {
  ZARVO_CELL_CLASS(JoinOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kMergePnt, kThreshType, kThreshCustom, kJoinCur, kMergeCurSeg, kIntCur, kJoinSur, kMergeSur };

  // The single-precision value nearest to 1e-5, widened to a double (bits
  // 0x3EE4F8B580000000): the fixed merge distance and the custom default.
  static constexpr double kDefaultThresh = static_cast<double>(1e-5f);

  JoinOpt();

  // The distance within which the join merges and connects: kDefaultThresh
  // for "ThreshType" 0 ("Default"); for 1 ("Custom") "ThreshCustom" when it
  // is greater than 0, else kDefaultThresh (a NaN counts as not greater).
  double CalcThresh() const;
  // CalcThresh kept in a function-static double, for a panel control that
  // reads its value through a pointer: the address is the same at every
  // call and the value holds until the next call on any JoinOpt.
  double* CalcThreshMP() const;
};

class ExplodeOpt : public HCell {
  ZARVO_CELL_CLASS(ExplodeOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  ExplodeOpt();
};

// The three index switches have no default: restoring defaults keeps them.
class TopologyOpt : public HCell {
  ZARVO_CELL_CLASS(TopologyOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  TopologyOpt();
};

class PatchOpt : public HCell {
  ZARVO_CELL_CLASS(PatchOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  PatchOpt();
};

class FlatPatchOpt : public HCell {
  ZARVO_CELL_CLASS(FlatPatchOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  FlatPatchOpt();
};

class TerPatchOpt : public HCell {
  ZARVO_CELL_CLASS(TerPatchOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  TerPatchOpt();
};

class SoftOpt : public HCell {
  ZARVO_CELL_CLASS(SoftOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  SoftOpt();
};

class QuadsPatchOpt : public HCell {
  ZARVO_CELL_CLASS(QuadsPatchOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  QuadsPatchOpt();
};
