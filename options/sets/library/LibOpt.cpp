#include "options/sets/library/LibOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"

ZARVO_CELL_CREATE(LibOpt)

namespace {

constexpr FieldDesc kLibOptFields[] = {
    EnumField<ec_LibType>("LType", -1).NoDefault(),
    PathField("Dir").NoDefault(),
    PathField("File").NoDefault(),
};

}  // namespace

constinit const FieldTable LibOpt::kFields{nullptr, kLibOptFields};

LibOpt::LibOpt() { AllocTagsOf(kFields); }
