#include "options/sets/objects/roofs/RectRoofObjOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"
#include "options/sets/objects/base/OptFields.h"
#include "options/sets/tools/sketch/RectToolSize.h"

ZARVO_CELL_CREATE(RectRoofObjOpt)

namespace {

constexpr int kMode = 0;
constexpr int kOrientHV = 2;

constexpr FieldDesc kRectRoofObjOptFields[] = {
    // 0 Center, 1 Corner, 2 Rotate.
    EnumField<ec_TRectMode>("Mode", 1),
    SubField<PopupRectToolSize>("Size"),
    // Non-zero: the roof is turned a quarter.
    EnumField<ec_HV>("OrientHV", 0),
};

}  // namespace

constinit const FieldTable RectRoofObjOpt::kFields{nullptr, kRectRoofObjOptFields};

RectRoofObjOpt::RectRoofObjOpt() {
  AllocTagsOf(kFields);
  // Mode and orientation follow the rectangle input they are linked to; the
  // size does not.
  SetOptFlag(*this, kMode);
  SetOptFlag(*this, kOrientHV);
}
