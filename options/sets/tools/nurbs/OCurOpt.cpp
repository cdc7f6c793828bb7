/*
 * Builds the curve offset settings from one constant table and answers which connect and delete
 * switches apply to the chosen side.
 */
#include "options/sets/tools/nurbs/OCurOpt.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"

ZARVO_CELL_CREATE(OCurOpt)

namespace {

// The row order must match the field enumeration, because IntAt passes its values to TagAt as
// indices.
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

int OCurOpt::IntAt(int field) const {
  return TagIntOf(TagAt(field));
}

// The inner IntAt picks the field, the outer one reads it: by default Side 0 reads ConnectSingle
// 0, giving false, and Side 1 would read ConnectDouble 1, giving true.
bool OCurOpt::IsConnect() const { return IntAt(IntAt(kSide) != 0 ? kConnectDouble : kConnectSingle) != 0; }

bool OCurOpt::IsDelete() const { return IntAt(IntAt(kSide) != 0 ? kDeleteDouble : kDeleteSingle) != 0; }
