#include "options/sets/objects/roofs/AutoRoofObjOpt.h"

#include "cells/FieldTable.h"
#include "options/sets/PortAxisOpt.h"

ZARVO_CELL_CREATE(AutoRoofObjOpt)

namespace {

constexpr FieldDesc kAutoRoofObjOptFields[] = {
    // The roof rises along this viewport's axis (its own default: Top).
    SubField<PortAxisOpt>("ObjPortAxis"),
    IntField("MaxIter", 10000),
};

}  // namespace

constinit const FieldTable AutoRoofObjOpt::kFields{nullptr, kAutoRoofObjOptFields};

AutoRoofObjOpt::AutoRoofObjOpt() { AllocTagsOf(kFields); }
