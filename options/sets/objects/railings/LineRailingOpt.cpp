/*
 * Supplies the line railing settings as a constant field table that the constructor allocates tags
 * from; the defaults are a Line chain with its label switches at 0.
 */
#include "options/sets/objects/railings/LineRailingOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"

ZARVO_CELL_CREATE(LineRailingOpt)

namespace {

constexpr FieldDesc kLineRailingOptFields[] = {
    // 0 Line, 1 Curve (weighted NURBS), 2 Spline.
    EnumField<ec_LineType>("Mode", 0),
    IntField("ShowDist", 0),
    IntField("ShowAng", 0),
    IntField("ShowWght", 0),
};

}  // namespace

constinit const FieldTable LineRailingOpt::kFields{nullptr, kLineRailingOptFields};

LineRailingOpt::LineRailingOpt() { AllocTagsOf(kFields); }
