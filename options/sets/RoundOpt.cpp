#include "options/sets/RoundOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"

namespace {

// One degree in radians.
constexpr double kOneDegree = 0.017453292519943295;

constexpr FieldDesc kRoundOptFields[] = {
    // 0 fillet, 1 chamfer, 2 blend.
    EnumField<ec_RoundMode>("Mode", 2),
    // Where the inner control points of a blend lie, as a fraction of the way
    // from each end towards the corner.
    DblField("BlendScale", 0.7),
    // 0 "Center", 1 "Weighted".
    EnumField<ec_RoundLimit>("Limits", 1),
};

constexpr FieldDesc kRCornOptFields[] = {
    DblField("AngleThresh", kOneDegree),
    SubField<RoundOpt>("Round"),
    IntField("ShowHnd", 1),
    IntField("ShowDim", 1),
};

constexpr FieldDesc kREdgOptFields[] = {
    DblField("AngleThresh", kOneDegree),
    SubField<RoundOpt>("Round"),
    IntField("NurbTopo", 1),
    IntField("ShowHnd", 1),
    IntField("ShowDim", 1),
    IntField("ShowIso", 1),
};

constexpr FieldDesc kOEdgOptFields[] = {
    // 0 "Single", 1 "Double".
    EnumField<ec_OSide>("Side", 0),
    IntField("NurbTopo", 1),
    IntField("ShowHnd", 1),
    IntField("ShowDim", 1),
    IntField("ShowIso", 1),
};

constexpr FieldDesc kExtrudeOptFields[] = {
    IntField("Grouping", 1),
    // 0 auto, 1 yes, 2 no (taken modulo 3 by the extrude tool).
    IntField("Thickness", 1),
    IntField("AutoSurf", 1),
    IntField("ShowHnd", 1),
    IntField("ShowDim", 1),
};

}  // namespace

constinit const FieldTable RoundOpt::kFields{nullptr, kRoundOptFields};
constinit const FieldTable RCornOpt::kFields{nullptr, kRCornOptFields};
constinit const FieldTable REdgOpt::kFields{nullptr, kREdgOptFields};
constinit const FieldTable OEdgOpt::kFields{nullptr, kOEdgOptFields};
constinit const FieldTable ExtrudeOpt::kFields{nullptr, kExtrudeOptFields};

ZARVO_CELL_CREATE(RoundOpt)
ZARVO_CELL_CREATE(RCornOpt)
ZARVO_CELL_CREATE(REdgOpt)
ZARVO_CELL_CREATE(OEdgOpt)
ZARVO_CELL_CREATE(ExtrudeOpt)

RoundOpt::RoundOpt() { AllocTagsOf(kFields); }
RCornOpt::RCornOpt() { AllocTagsOf(kFields); }
REdgOpt::REdgOpt() { AllocTagsOf(kFields); }
OEdgOpt::OEdgOpt() { AllocTagsOf(kFields); }
ExtrudeOpt::ExtrudeOpt() { AllocTagsOf(kFields); }
