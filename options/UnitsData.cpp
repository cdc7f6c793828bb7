#include "options/UnitsData.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"

namespace {

constexpr FieldDesc kUnitsDataFields[] = {
    EnumField<ec_DistUnits>("System", 0),
    IntField("Digits", 2),
    IntField("KnotDigits", 2),
};

}  // namespace

constinit const FieldTable UnitsData::kFields{nullptr, kUnitsDataFields};

ZARVO_CELL_CREATE(UnitsData)

UnitsData::UnitsData() { AllocTagsOf(kFields); }
