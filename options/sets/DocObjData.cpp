#include "options/sets/DocObjData.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"

namespace {
constexpr FieldDesc kDocObjDataFields[] = {
    // 0 nothing, 1 indices, 2 positions.
    EnumField<ec_OffIdPos>("ElemPntIPos", 0),
    EnumField<ec_OffIdPos>("CursPntIPos", 0),
    EnumField<ec_OffIdPos>("SurfPntIPos", 0),
    IntField("ElemPol", 0),
    IntField("Curs", 0),
    IntField("Polys", 0),
    IntField("CurSegI", 0),
    // 0 nothing, 1 edge labels, 2 normals, 3 tangents.
    EnumField<ec_OffIdNormTan>("SurfEdgI", 0),
    IntField("Knots", 0),
    // 0 nothing, 1 points, 2 first, 3 second derivatives.
    EnumField<ec_OffPntDerAcc>("Iso", 0),
    // Divisions per segment or edge; below 1 the division display is empty.
    IntField("DivCount", 1),
};
}  // namespace

constinit const FieldTable DocObjData::kFields{nullptr, kDocObjDataFields};

ZARVO_CELL_CREATE(DocObjData)

DocObjData::DocObjData() { AllocTagsOf(kFields); }
