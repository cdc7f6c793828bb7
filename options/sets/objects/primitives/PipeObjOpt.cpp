#include "options/sets/objects/primitives/PipeObjOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"
#include "options/DistCell.h"
#include "options/sets/objects/base/OptFields.h"

ZARVO_CELL_CREATE(PipeObjOpt)

namespace {

constexpr int kWidth = 4;

constexpr FieldDesc kPipeObjOptFields[] = {
    // Path: 0 Line, 1 Curve, 2 Round.
    EnumField<ec_PipePrim>("Mode", 0),
    IntField("RailDiv", 4),
    // Cross-section: 0 Square, 1 Circle.
    EnumField<ec_PipeShape>("ShapeType", 0),
    // Points per quarter circle.
    IntField("Sides", 4),
    // Side of the square or diameter of the circle.
    DblField<DistCell>("Width", 0.1),
    // 0 off, 1 Offset, 2 Handle.
    EnumField<ec_PipeOffset>("OfsMode", 0),
    DblField("Offset", 0.5),
    IntField("ShowId", 0),
    IntField("ShowDist", 0),
    IntField("ShowAng", 0),
    IntField("ShowWght", 0),
    IntField("ShowRad", 0),
};

}  // namespace

constinit const FieldTable PipeObjOpt::kFields{nullptr, kPipeObjOptFields};

PipeObjOpt::PipeObjOpt() {
  AllocTagsOf(kFields);
  // A new cell starts with width 0; restoring the defaults gives 0.1.
  SetDblFieldValue(*this, kWidth, 0.0);
}
