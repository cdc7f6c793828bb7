#include "options/sets/tools/clone/ArrayCloneOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"
#include "options/DistCell.h"

ZARVO_CELL_CREATE(ArrayCloneOpt)

namespace {

// "DriftX" is a fraction of the X step, yet it is stored as a length cell.
constexpr FieldDesc kArrayCloneOptFields[] = {
    EnumField<ec_CloneSpacing>("Spacing", 0),
    EnumField<ec_ClonePriority>("Priority", 0),
    IntField("Scaling", 1),
    IntField("CountX", 3),
    IntField("CountY", 3),
    IntField("CountZ", 1),
    DblField<DistCell>("GapX", 0.0),
    DblField<DistCell>("GapY", 0.0),
    DblField<DistCell>("GapZ", 0.0),
    DblField<DistCell>("DriftX", 0.0),
    IntField("Zipper", 1),
    IntField("ShowDim", 0),
};

}  // namespace

constinit const FieldTable ArrayCloneOpt::kFields{nullptr, kArrayCloneOptFields};

ArrayCloneOpt::ArrayCloneOpt() { AllocTagsOf(kFields); }
