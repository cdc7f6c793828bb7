/*
 * Builds the freeze settings from one constant table; Div and the adaptive numbers are separate
 * fields, so changing Mode alone loses neither.
 */
#include "options/sets/tools/nurbs/FreezeOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"

ZARVO_CELL_CREATE(FreezeOpt)

namespace {

constexpr FieldDesc kFreezeOptFields[] = {
    EnumField<ec_FreezeMode>("Mode", 0),
    IntField("Div", 8),
    DblField("Angle", 0.2617993877991494),
    DblField("Ratio", 0.5),
    IntField("ShowIso", 1),
};

}  // namespace

constinit const FieldTable FreezeOpt::kFields{nullptr, kFreezeOptFields};

FreezeOpt::FreezeOpt() { AllocTagsOf(kFields); }
