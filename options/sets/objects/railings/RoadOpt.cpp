#include "options/sets/objects/railings/RoadOpt.h"

#include "cells/FieldTable.h"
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
