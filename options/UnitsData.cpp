/*
 * Defines the fields of the unit settings and of a single stored distance, and prints that
 * distance in the global unit. The constructors allocate the fields from the static tables.
 */
#include "options/UnitsData.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/Units.h"

namespace {

constexpr FieldDesc kUnitsDataFields[] = {
    EnumField<ec_DistUnits>("System", 0),
    IntField("Digits", 2),
    IntField("KnotDigits", 2),
};

// "Dist" must stay first, as PopupIniName reads it by position.
constexpr FieldDesc kDistSize1DFields[] = {
    DblField<DistCell>("Dist", 0.0),
};

}  // namespace

constinit const FieldTable UnitsData::kFields{nullptr, kUnitsDataFields};
constinit const FieldTable DistSize1D::kFields{nullptr, kDistSize1DFields};

ZARVO_CELL_CREATE(UnitsData)
ZARVO_CELL_CREATE(DistSize1D)

UnitsData::UnitsData() { AllocTagsOf(kFields); }

DistSize1D::DistSize1D() { AllocTagsOf(kFields); }

bool DistSize1D::PopupIniName(DynamicString<char>& text) const {
  // These starting values equal the field defaults above.
  int system = 0;
  int digits = 2;
  GlobalUnits(system, digits);
  const BTag* t = TagAt(0);
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  // A missing or non-double field prints as zero, "0.00[nm]" with the defaults.
  Units::PrintfDist(text, d ? d->value : 0.0, system, digits);
  return true;
}
