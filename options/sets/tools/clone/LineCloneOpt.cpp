/*
 * Builds the line clone settings from a two-field table, whose ScaleEnd of 1.0 leaves the last
 * copy unscaled.
 */
#include "options/sets/tools/clone/LineCloneOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"

ZARVO_CELL_CREATE(LineCloneOpt)

namespace {

constexpr FieldDesc kLineCloneOptFields[] = {
    EnumField<ec_LineType>("Mode", 0),
    DblField("ScaleEnd", 1.0),
};

}  // namespace

constinit const FieldTable LineCloneOpt::kFields{nullptr, kLineCloneOptFields};

LineCloneOpt::LineCloneOpt() { AllocTagsOf(kFields); }
