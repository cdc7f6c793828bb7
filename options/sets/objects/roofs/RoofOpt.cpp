#include "options/sets/objects/roofs/RoofOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"

ZARVO_CELL_CREATE(RoofOpt)

namespace {

// 45 degrees; slopes are radians above the roof's base plane.
constexpr double kQuarterPi = 0.7853981633974483;

constexpr FieldDesc kRoofOptFields[] = {
    // 0 Gabled, 1 Hipped, 2 Side.
    EnumField<ec_RoofType>("Type", 0),
    DblField("SideSlope", kQuarterPi),
    // Front and back faces have pitches of their own.
    IntField("CustFrontBack", 0),
    DblField("FrontSlope", kQuarterPi),
    DblField("BackSlope", kQuarterPi),
    IntField("RectShowDim", 0),
    IntField("NGonShowDim", 0),
    // Stored with the record; no roof reads it.
    IntField("LineShowId", 0),
    IntField("LineShowDist", 0),
    IntField("LineShowAng", 0),
    // A new roof is joined with the closed volumes of the layer.
    IntField("Unify", 0),
};

}  // namespace

constinit const FieldTable RoofOpt::kFields{nullptr, kRoofOptFields};

RoofOpt::RoofOpt() { AllocTagsOf(kFields); }
