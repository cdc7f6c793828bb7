/*
 * Builds the older rounding settings from one constant table, with an angle threshold of about 2
 * degrees (0.0349 * 180 / pi).
 */
#include "options/sets/tools/legacy/RoundObjOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"

ZARVO_CELL_CREATE(RoundObjOpt)

namespace {

constexpr FieldDesc kRoundObjOptFields[] = {
    EnumField<ec_RoundMode>("Mode", 0),
    DblField("AngleThresh", 0.0349),
    IntField("ShowHnd", 1),
    IntField("ShowRadius", 1),
};

}  // namespace

constinit const FieldTable RoundObjOpt::kFields{nullptr, kRoundObjOptFields};

RoundObjOpt::RoundObjOpt() { AllocTagsOf(kFields); }
