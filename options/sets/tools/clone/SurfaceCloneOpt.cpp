/*
 * Builds the surface clone settings from one constant table; RandRot is an integer switch here,
 * whereas PointCloneOpt holds a range of angles under that name.
 */
#include "options/sets/tools/clone/SurfaceCloneOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"

ZARVO_CELL_CREATE(SurfaceCloneOpt)

namespace {

constexpr FieldDesc kSurfaceCloneOptFields[] = {
    EnumField<ec_CloneSurCount>("CountMode", 0),
    IntField("Count", 16),
    IntField("RandRot", 0),
    DblField("RandScale", 0.0),
};

}  // namespace

constinit const FieldTable SurfaceCloneOpt::kFields{nullptr, kSurfaceCloneOptFields};

SurfaceCloneOpt::SurfaceCloneOpt() { AllocTagsOf(kFields); }
