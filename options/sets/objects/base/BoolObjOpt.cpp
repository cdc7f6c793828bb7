#include "options/sets/objects/base/BoolObjOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"

ZARVO_CELL_CREATE(BoolObjOpt)

namespace {

constexpr FieldDesc kBoolObjOptFields[] = {
    // 0 off (the object builds its own geometry), 1 add, 2 sub, 3 int.
    EnumField<ec_BoolMode>("BoolMode", 0),
    IntField("Reduce", 1),
};

}  // namespace

constinit const FieldTable BoolObjOpt::kFields{nullptr, kBoolObjOptFields};

BoolObjOpt::BoolObjOpt() { AllocTagsOf(kFields); }
