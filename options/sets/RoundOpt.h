#pragma once
// The option records of the edge, offset and rounding tools and of the older
// extrude tool: RoundOpt (how a corner is rounded; the field "Round" of
// RCornOpt and REdgOpt, so each of the two tools has its own), RCornOpt,
// REdgOpt, OEdgOpt and ExtrudeOpt. Switches are IntCells read as "non-zero is
// on"; the panels store negative angle thresholds as 0.

#include <cstdint>

#include "cells/HCell.h"

template <class T>
class BRay;
template <class T>
class BaseSegment;
enum e_SegType : std::int32_t;

class RoundOpt : public HCell {
  ZARVO_CELL_CLASS(RoundOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kMode, kBlendScale, kLimits };

  RoundOpt();

  // The rounding segment from the origin of `from` to the origin of `to`,
  // rounding the corner where the rays' lines meet (the midpoint of their
  // mutually nearest points) as "Mode" and "BlendScale" say; a new segment
  // of `type` the caller owns, or null. Only the lines count: reversing or
  // scaling a direction changes nothing. Parallel rays give null except for
  // the chamfer, the straight line between the origins. Defined for float
  // and double beside the corner code of the geometry layer.
  template <class T>
  BaseSegment<T>* CalcRoundSeg(const BRay<T>& from, const BRay<T>& to, const e_SegType& type) const;
};

class RCornOpt : public HCell {
  ZARVO_CELL_CLASS(RCornOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  RCornOpt();
};

class REdgOpt : public HCell {
  ZARVO_CELL_CLASS(REdgOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  REdgOpt();
};

class OEdgOpt : public HCell {
  ZARVO_CELL_CLASS(OEdgOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  OEdgOpt();
};

class ExtrudeOpt : public HCell {
  ZARVO_CELL_CLASS(ExtrudeOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  ExtrudeOpt();
};
