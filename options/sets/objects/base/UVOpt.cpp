#include "options/sets/objects/base/UVOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"
#include "options/DistCell.h"

ZARVO_CELL_CREATE(UVOpt)

namespace {

constexpr FieldDesc kUVOptFields[] = {
    IntField("Active", 0),
    IntField("RealWorld", 0),
    EnumField<ec_UVStretchMode>("StretchMode", 0),
    DblField<DistCell>("SizeU", 1.0),
    DblField<DistCell>("SizeV", 1.0),
    // Carried into the builders' record; nothing reads it.
    DblField("Ratio", 1.0),
};

// Trees up to 5.5 stored a "Constr" switch; its value is read and dropped.
constexpr LegacyDesc kUVOptLegacy[] = {
    {IntField("Constr", 0), 5.5, 0, nullptr},
};

}  // namespace

constinit const FieldTable UVOpt::kFields{nullptr, kUVOptFields, kUVOptLegacy};

UVOpt::UVOpt() { AllocTagsOf(kFields); }
