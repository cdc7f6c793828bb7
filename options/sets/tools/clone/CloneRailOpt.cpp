/*
 * Sets up two independent settings cells, one for laying copies on a rail and one for collisions,
 * each constructor passing its own class's constant table to AllocTagsOf.
 */
#include "options/sets/tools/clone/CloneRailOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"
#include "options/DistCell.h"

ZARVO_CELL_CREATE(CloneRailOpt)
ZARVO_CELL_CREATE(CloneCollOpt)

namespace {

constexpr FieldDesc kCloneRailOptFields[] = {
    EnumField<ec_CloneSpacing>("Spacing", 0),
    EnumField<ec_ClonePriority>("Priority", 0),
    IntField("Scaling", 1),
    IntField("Count", 3),
    DblField<DistCell>("Gap", 0.0),
    EnumField<ec_CloneAlign>("Align", 1),
};

// Self and Scene share one enumeration but are separate fields, so either can be changed without
// the other.
constexpr FieldDesc kCloneCollOptFields[] = {
    EnumField<ec_CollType>("Type", 0),
    DblField("Ratio", 1.0),
    EnumField<ec_CloneColl>("Self", 0),
    EnumField<ec_CloneColl>("Scene", 0),
    IntField("Boolean", 1),
};

}  // namespace

constinit const FieldTable CloneRailOpt::kFields{nullptr, kCloneRailOptFields};
constinit const FieldTable CloneCollOpt::kFields{nullptr, kCloneCollOptFields};

CloneRailOpt::CloneRailOpt() { AllocTagsOf(kFields); }
CloneCollOpt::CloneCollOpt() { AllocTagsOf(kFields); }
