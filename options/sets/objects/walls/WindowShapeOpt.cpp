#include "options/sets/objects/walls/WindowShapeOpt.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "options/DistCell.h"

ZARVO_CELL_CREATE(WindowShapeOpt)

namespace {

constexpr FieldDesc kWindowShapeOptFields[] = {
    // Pane rows; a shaped top counts as the uppermost row.
    IntField("HCount", 1),
    // Pane columns of the rectangular rows.
    IntField("VCount", 1),
    // 0 Flat, 1 Triangle, 2 Arch, 3 Triangle Right, 4 Triangle Left,
    // 5 Arch Right, 6 Arch Left.
    EnumField<ec_WindowTopType>("TopType", 0),
    // 45 degrees.
    DblField<AngleCell>("TopSlope", 0.7853981633974483),
};

}  // namespace

constinit const FieldTable WindowShapeOpt::kFields{nullptr, kWindowShapeOptFields};

WindowShapeOpt::WindowShapeOpt() { AllocTagsOf(kFields); }

bool WindowShapeOpt::IsVCount() const { return TagIntOf(TagAt(kTopType)) == 0 || TagIntOf(TagAt(kHCount)) > 1; }
