/*
 * Builds the radial clone settings from one constant table, in which Depth is the only length
 * cell; RadiusEnd and ScaleEnd are plain doubles, so they are not typed as lengths.
 */
#include "options/sets/tools/clone/RadialCloneOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"
#include "options/DistCell.h"

ZARVO_CELL_CREATE(RadialCloneOpt)

namespace {

constexpr FieldDesc kRadialCloneOptFields[] = {
    IntField("Count", 3),
    EnumField<ec_2D3D>("DepthType", 0),
    DblField<DistCell>("Depth", 0.0),
    IntField("Spiral", 0),
    DblField("RadiusEnd", 0.0),
    DblField("ScaleEnd", 1.0),
    IntField("ShowRad", 0),
    IntField("ShowAng", 0),
};

}  // namespace

constinit const FieldTable RadialCloneOpt::kFields{nullptr, kRadialCloneOptFields};

RadialCloneOpt::RadialCloneOpt() { AllocTagsOf(kFields); }
