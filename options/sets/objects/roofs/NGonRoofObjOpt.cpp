#include "options/sets/objects/roofs/NGonRoofObjOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"
#include "options/sets/objects/base/OptFields.h"

ZARVO_CELL_CREATE(NGonRoofObjOpt)

namespace {

constexpr FieldDesc kNGonRoofObjOptFields[] = {
    // 0 radius, 1 diameter, 2 three points, 3 elliptic.
    EnumField<ec_TCirMode>("Mode", 0),
    // 0 the corners lie on the circle, 1 the edges touch it.
    EnumField<ec_RoofTipEdge>("TipEdge", 0),
    IntField("Sides", 8),
};

}  // namespace

constinit const FieldTable NGonRoofObjOpt::kFields{nullptr, kNGonRoofObjOptFields};

NGonRoofObjOpt::NGonRoofObjOpt() {
  AllocTagsOf(kFields);
  // The mode follows the circle input it is linked to.
  SetOptFlag(*this, 0);
}
