/*
 * Stores the type, adjust and range of an edited number as integer fields of a cell. The public
 * setters all pass through SetDirt, which writes the three fields together, so no setter leaves a
 * value from an earlier kind behind.
 */
#include "tools/framework/ValType.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"

namespace {

// Type and Adjust stay "not set" (-1) until a tool chooses them; only the
// range has a neutral default.
constexpr FieldDesc kValTypeFields[] = {
    EnumField<ec_ValType>("Type", -1).NoDefault(),
    EnumField<ec_ValAdjust>("Adjust", -1).NoDefault(),
    EnumField<ec_ValRange>("Range", 0),
};

int FieldInt(const HCell& c, int index) {
  const BTag* t = c.TagAt(index);
  // -1 is also the value of an unset Type or Adjust, so a caller cannot tell an unset field from a
  // missing one.
  if (!t || !t->IsTag()) return -1;
  return static_cast<const Tag*>(t)->Int();
}

void SetFieldDirt(HCell& c, int index, int v) {
  BTag* t = c.TagAt(index);
  if (!t || !t->IsTag()) return;
  if (int* p = static_cast<Tag*>(t)->IntDirt()) *p = v;
}

}  // namespace

// The accessors address fields by position, so the table's order must stay that of kType, kAdjust
// and kRange.
constinit const FieldTable ValType::kFields{nullptr, kValTypeFields};

ZARVO_CELL_CREATE(ValType)

ValType::ValType() { AllocTagsOf(kFields); }

int ValType::Type() const { return FieldInt(*this, kType); }
int ValType::Adjust() const { return FieldInt(*this, kAdjust); }
int ValType::Range() const { return FieldInt(*this, kRange); }

void ValType::SetDirt(int type, const ec_ValAdjust& adjust, int range) {
  SetFieldDirt(*this, kType, type);
  SetFieldDirt(*this, kAdjust, adjust.Int());
  SetFieldDirt(*this, kRange, range);
}

void ValType::SetWeightDirt(const ec_ValAdjust& adjust) { SetDirt(kWeight, adjust, 1); }
void ValType::SetRadiusDirt(const ec_ValAdjust& adjust) { SetDirt(kDistance, adjust, 1); }
void ValType::SetAngleDirt(const ec_ValAdjust& adjust) { SetDirt(kAngle, adjust, 0); }
