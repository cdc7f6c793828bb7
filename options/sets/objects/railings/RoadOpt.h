#pragma once
// RoadOpt: the road tool's settings (ground viewport, edit mode, road
// geometry, lane lines and side lanes with the per-sketch-colour lanes,
// display switches); kept in the options root.
//
// The lane accessors take the road tool's current sketch colour and its bit
// set of present sketch colours (colour c sets bit c): the options cannot
// see the tool itself.

#include <cstdint>

#include "cells/HCell.h"

class RoadLane;
class RoadLanesCell;

class RoadOpt : public HCell {
  ZARVO_CELL_CLASS(RoadOpt, HCell)
  ZARVO_CELL_FIELDS()

 public:
  enum : int { kAxis, kEditAllSketch, kGeomType, kLanesBool, kSLanesBool, kRoadLanes, kShowZone, kShowHnd,
               kShowDim };
  // The largest lane count SetLane keeps: every pair of lane lines is one
  // offset run per sketch colour, so a typed huge count would build
  // millions of curves.
  static constexpr int kMaxLanes = 1000;

  RoadOpt();

  // A field's integer (an enumeration's value); 0 for a missing field.
  int IntAt(int field) const;
  // The lane set; null only if the field was replaced by another class.
  RoadLanesCell* Lanes() const;
  // The lane of sketch colour color; null outside the set.
  RoadLane* LaneAt(int color) const;

  // The lane count of the current colour for the panel; null with
  // "LanesBool" off, no colour present (mask 0) or no current colour.
  int* GetLaneMP(int color, std::uint32_t mask) const;
  // The side-lane width of the current colour; null likewise with
  // "SLanesBool" off.
  double* GetSLaneMP(int color, std::uint32_t mask) const;
  // Marks the options dirty; v is kept within 0 .. kMaxLanes. With
  // "EditAllSketch" on only the current colour's lane takes it (none without
  // a current colour), otherwise all 13 lanes do.
  void SetLane(int color, int v);
  // The same for the side-lane width, kept at 0 or more; a NaN changes no
  // lane.
  void SetSLane(int color, double v);
};
