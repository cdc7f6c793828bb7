#include "options/sets/objects/roofs/ExtendRoofObjOpt.h"

#include "cells/FieldTable.h"
#include "options/DistCell.h"
#include "options/sets/PortAxisOpt.h"
#include "options/sets/objects/base/OptFields.h"

ZARVO_CELL_CREATE(ExtendRoofObjOpt)

namespace {

constexpr int kExtend = 1;
constexpr int kThickness = 2;

constexpr FieldDesc kExtendRoofObjOptFields[] = {
    // "Up" is this viewport's axis (its own default: Top).
    SubField<PortAxisOpt>("ObjPortAxis"),
    // Overhang added at the rims.
    DblField<DistCell>("Extend", 0.5),
    DblField<DistCell>("Thickness", 0.1),
    IntField("Reduce", 1),
};

}  // namespace

constinit const FieldTable ExtendRoofObjOpt::kFields{nullptr, kExtendRoofObjOptFields};

ExtendRoofObjOpt::ExtendRoofObjOpt() {
  AllocTagsOf(kFields);
  // A new cell starts without overhang and thickness; restoring the
  // defaults gives 0.5 and 0.1.
  SetDblFieldValue(*this, kExtend, 0.0);
  SetDblFieldValue(*this, kThickness, 0.0);
}
