#include "options/sets/objects/roofs/LineRoofObjOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"
#include "options/DistCell.h"

ZARVO_CELL_CREATE(LineRoofObjOpt)

namespace {

constexpr FieldDesc kLineRoofObjOptFields[] = {
    // The band's edge along the chain: 0 Left, 1 Right, 2 Center.
    EnumField<ec_LRC>("Side", 2),
    DblField<DistCell>("Width", 1.0),
};

}  // namespace

constinit const FieldTable LineRoofObjOpt::kFields{nullptr, kLineRoofObjOptFields};

LineRoofObjOpt::LineRoofObjOpt() { AllocTagsOf(kFields); }
