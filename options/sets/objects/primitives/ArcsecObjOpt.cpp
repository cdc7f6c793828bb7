#include "options/sets/objects/primitives/ArcsecObjOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"
#include "options/DistCell.h"
#include "options/sets/objects/base/OptFields.h"

ZARVO_CELL_CREATE(ArcsecObjOpt)

namespace {

constexpr FieldDesc kArcsecObjOptFields[] = {
    // 0 three points, 1 tangent, 2 angle.
    EnumField<ec_TArcMode>("Mode", 2),
    // Arc segments per quarter turn.
    IntField("Sides", 4),
    // Non-zero: a ring sector of width InvRad instead of a sector through
    // the centre.
    IntField("Invert", 0),
    DblField<DistCell>("InvRad", 1.0),
    IntField("ShowDim", 0),
    IntField("ShowAng", 0),
};

}  // namespace

constinit const FieldTable ArcsecObjOpt::kFields{nullptr, kArcsecObjOptFields};

ArcsecObjOpt::ArcsecObjOpt() {
  AllocTagsOf(kFields);
  // The arc input's mode follows the arc tool it is linked to.
  SetOptFlag(*this, 0);
}
