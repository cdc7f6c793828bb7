/*
 * Describes the box options as one constant field table, from which the constructor allocates the
 * cell's tags; the table's defaults are Corner input and the plain box.
 */
#include "options/sets/objects/primitives/BoxObjOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"

ZARVO_CELL_CREATE(BoxObjOpt)

namespace {

constexpr FieldDesc kBoxObjOptFields[] = {
    // 0 Center, 1 Corner, 2 Rotate.
    EnumField<ec_TRectMode>("Mode", 1),
    EnumField<ec_HV>("OrientHV", 0),
    // 0 box, 1 pyramid, 2 and 3 library shapes.
    EnumField<ec_BoxPrim>("Prim", 0),
    IntField("ShowDim", 0),
};

}  // namespace

constinit const FieldTable BoxObjOpt::kFields{nullptr, kBoxObjOptFields};

BoxObjOpt::BoxObjOpt() { AllocTagsOf(kFields); }
