#include "options/sets/tools/nurbs/OCurOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"

ZARVO_CELL_CREATE(OCurOpt)

namespace {

constexpr FieldDesc kOCurOptFields[] = {
    IntField("Axis", 1),
    EnumField<ec_OSide>("Side", 0),
    IntField("ConnectSingle", 0),
    IntField("ConnectDouble", 1),
    IntField("DeleteSingle", 0),
    IntField("DeleteDouble", 1),
    IntField("FixTan", 1),
    IntField("ShowHnd", 1),
    IntField("ShowDim", 1),
    IntField("ShowIso", 1),
};

}  // namespace

constinit const FieldTable OCurOpt::kFields{nullptr, kOCurOptFields};

OCurOpt::OCurOpt() { AllocTagsOf(kFields); }
