/*
 * Holds the road tool's settings in a field table and gives access to the lanes stored in one of
 * its fields. Getters and setters find a lane through LaneAt, which looks up the set anew on each
 * call. The getters return pointers into the live lane, so these last only until the set is
 * refilled or reset.
 */
#include "options/sets/objects/railings/RoadOpt.h"

#include <algorithm>
#include <cmath>

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "options/sets/objects/railings/RoadLanesCell.h"

ZARVO_CELL_CREATE(RoadOpt)

namespace {

constexpr FieldDesc kRoadOptFields[] = {
    // 0 Right, 1 Top, 2 Front, 3 Left, 4 Bottom, 5 Back.
    IntField("Axis", 1),
    // 0 lane edits apply to all sketch colours, 1 to the current one.
    IntField("EditAllSketch", 0),
    // 0 None, 1 Curves, 2 Surface.
    EnumField<ec_RoadGeomType>("GeomType", 1),
    IntField("LanesBool", 0),
    IntField("SLanesBool", 0),
    // Restoring the defaults leaves the lanes as they are.
    ValueField<RoadLanesCell>("RoadLanes"),
    IntField("ShowZone", 1),
    IntField("ShowHnd", 1),
    IntField("ShowDim", 1),
};

}  // namespace

constinit const FieldTable RoadOpt::kFields{nullptr, kRoadOptFields};

RoadOpt::RoadOpt() { AllocTagsOf(kFields); }

int RoadOpt::IntAt(int field) const { return TagIntOf(TagAt(field)); }

RoadLanesCell* RoadOpt::Lanes() const {
  BTag* t = TagAt(kRoadLanes);
  return t ? dynamic_cast<RoadLanesCell*>(t->GetM()) : nullptr;
}

RoadLane* RoadOpt::LaneAt(int color) const {
  RoadLanesCell* l = Lanes();
  if (!l || color < 0 || color >= l->lanes.count) return nullptr;
  // The slot itself can be null after a set with empty slots was copied in, so callers test the
  // result.
  return l->lanes.items[color];
}

int* RoadOpt::GetLaneMP(int color, std::uint32_t mask) const {
  // Only an empty mask is refused; the bit of color itself is not tested.
  if (IntAt(kLanesBool) == 0 || mask == 0) return nullptr;
  RoadLane* lane = LaneAt(color);
  return lane ? &lane->lane : nullptr;
}

double* RoadOpt::GetSLaneMP(int color, std::uint32_t mask) const {
  if (IntAt(kSLanesBool) == 0 || mask == 0) return nullptr;
  RoadLane* lane = LaneAt(color);
  return lane ? &lane->sLane : nullptr;
}

void RoadOpt::SetLane(int color, int v) {
  Dirty();
  // 1500 is stored as 1000, and -2 as 0.
  v = std::clamp(v, 0, kMaxLanes);
  if (IntAt(kEditAllSketch) != 0) {
    if (RoadLane* lane = LaneAt(color)) lane->lane = v;
    return;
  }
  // In a set longer than 13, the lanes past the last sketch colour keep their count.
  for (int c = 0; c < RoadLanesCell::kSketchColors; ++c)
    if (RoadLane* lane = LaneAt(c)) lane->lane = v;
}

void RoadOpt::SetSLane(int color, double v) {
  Dirty();
  // NaN has to be caught before std::max, which would return it unchanged because comparing it
  // with 0 is false.
  if (std::isnan(v)) return;
  v = std::max(v, 0.0);
  if (IntAt(kEditAllSketch) != 0) {
    if (RoadLane* lane = LaneAt(color)) lane->sLane = v;
    return;
  }
  for (int c = 0; c < RoadLanesCell::kSketchColors; ++c)
    if (RoadLane* lane = LaneAt(c)) lane->sLane = v;
}
