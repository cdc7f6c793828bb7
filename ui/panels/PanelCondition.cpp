/*
 * Reads typed values out of cells whose class is known only at run time. The readers test the
 * cell's key against the expected class before the static_cast, and a mismatch gives a neutral
 * result. Calls can therefore be chained without checks between them: ReadInt(ReadField(c, 0)) is
 * 0 when c has no fields.
 */
#include "ui/panels/PanelCondition.h"

#include "cells/CellRegistry.h"
#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/values/ArrayCells.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"
#include "ui/panels/NumPanel.h"

// The key walk vouches for the C++ class: every registered class derives in
// C++ from the registered base its key names.

bool ConditionBase::ReadBool(const Cell& c) {
  if (!IsInheritedKey(c.CellSKey(), BoolCell::kCellSKey)) return false;
  return static_cast<const BoolCell&>(c).value;
}

int ConditionBase::ReadInt(const Cell& c) {
  const unsigned long long key = c.CellSKey();
  // The two classes keep their number differently, so each needs its own key test and cast.
  if (IsInheritedKey(key, IntCell::kCellSKey)) return static_cast<const IntCell&>(c).value;
  if (IsInheritedKey(key, EnumICell::kCellSKey)) return static_cast<const EnumICell&>(c).Int();
  return 0;
}

double ConditionBase::ReadDbl(const Cell& c) {
  if (!IsInheritedKey(c.CellSKey(), DblCell::kCellSKey)) return 0.0;
  return static_cast<const DblCell&>(c).value;
}

int ConditionBase::ReadCount(const Cell& c) {
  if (!IsInheritedKey(c.CellSKey(), ClassContCell::kCellSKey)) return 0;
  return static_cast<const ClassContCell&>(c).Count();
}

const Cell& ConditionBase::ReadField(const Cell& c, int index) {
  if (!IsInheritedKey(c.CellSKey(), HCell::kCellSKey)) return NumPanel::EmptyCell();
  const BTag* field = static_cast<const HCell&>(c).TagAt(index);
  // A missing tag and a tag without a value both end at the empty cell, so the returned reference
  // is always bound.
  const Cell* value = field ? field->Get() : nullptr;
  return value ? *value : NumPanel::EmptyCell();
}
