/*
 * Defines the source and random variation cells of a clone from two constant tables, each used by
 * its own constructor.
 */
#include "options/sets/tools/clone/CloneSrcOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"
#include "cells/values/VectorCells.h"

ZARVO_CELL_CREATE(CloneSrcOpt)
ZARVO_CELL_CREATE(CloneRandOpt)

namespace {

constexpr FieldDesc kCloneSrcOptFields[] = {
    EnumField<ec_SceneLib>("Type", 0),
    IntField("Axis", 0),
    Vec3DField("Pivot", 0.5, 0.5, 0.0),
    DblField("Scale", 1.0),
    IntField("Instance", 0).NoDefault(),
    IntField("NurbsDiv", 16),
};

// Pos is marked NoDefault while Rot and Scale are not, so after a reset the offset range may still
// be non-zero although both others are back at 0.
constexpr FieldDesc kCloneRandOptFields[] = {
    IntField("Enabled", 0),
    Vec3DField("Pos", 0.0, 0.0, 0.0).NoDefault(),
    DblField("Rot", 0.0),
    DblField("Scale", 0.0),
};

}  // namespace

constinit const FieldTable CloneSrcOpt::kFields{nullptr, kCloneSrcOptFields};
constinit const FieldTable CloneRandOpt::kFields{nullptr, kCloneRandOptFields};

CloneSrcOpt::CloneSrcOpt() { AllocTagsOf(kFields); }
CloneRandOpt::CloneRandOpt() { AllocTagsOf(kFields); }
