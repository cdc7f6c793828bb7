#include "options/sets/objects/walls/FloorObjOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"
#include "options/DistCell.h"

ZARVO_CELL_CREATE(FloorObjOpt)

namespace {

constexpr FieldDesc kFloorObjOptFields[] = {
    // 0 Floor, 1 Ceiling.
    EnumField<ec_FloorMode>("Mode", 1),
    IntField("Reduce", 1),
    DblField<DistCell>("Offset", 0.0),
    // Number of slabs, at least 1.
    IntField("Count", 1),
    // 0 flat outline polygons, 1 slabs extruded by Thickness.
    IntField("Mode2D3D", 1),
    DblField<DistCell>("Thickness", 0.2),
    IntField("ShowDim", 1),
};

}  // namespace

constinit const FieldTable FloorObjOpt::kFields{nullptr, kFloorObjOptFields};

FloorObjOpt::FloorObjOpt() { AllocTagsOf(kFields); }
