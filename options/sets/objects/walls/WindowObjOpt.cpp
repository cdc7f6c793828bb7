#include "options/sets/objects/walls/WindowObjOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"
#include "options/DistCell.h"
#include "options/sets/PopupWindowOpt.h"
#include "options/sets/tools/sketch/RectToolSize.h"

ZARVO_CELL_CREATE(WindowObjOpt)

namespace {

constexpr FieldDesc kWindowObjOptFields[] = {
    // Restoring the defaults keeps the name.
    StringField("Name").NoDefault(),
    // 0 no opening, 1 depth measured from the wall, 2 DrillDepth.
    EnumField<ec_DrillMode>("DrillMode", 1),
    DblField<DistCell>("DrillDepth", 0.0),
    // Position across the wall from its front face.
    DblField("Offset", 0.0),
    SubField<PopupRectToolSize>("Size"),
    IntField("ShowDim", 0),
    SubField<PopupWindowOpt>("Preset"),
};

}  // namespace

constinit const FieldTable WindowObjOpt::kFields{nullptr, kWindowObjOptFields};

WindowObjOpt::WindowObjOpt() { AllocTagsOf(kFields); }
