/*
 * Builds the rectangle size cell from one constant table and composes a preset name from its width
 * and height.
 */
#include "options/sets/tools/sketch/RectToolSize.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "options/DistCell.h"
#include "options/Opt.h"
#include "options/Units.h"

ZARVO_CELL_CREATE(RectToolSize)
ZARVO_CELL_CREATE(PopupRectToolSize)

namespace {

constexpr FieldDesc kRectToolSizeFields[] = {
    DblField<DistCell>("X", 1.0),
    DblField<DistCell>("Y", 1.0),
    DblField("SignX", 1.0),
    DblField("SignY", 1.0),
};

}  // namespace

constinit const FieldTable RectToolSize::kFields{nullptr, kRectToolSizeFields};

RectToolSize::RectToolSize() { AllocTagsOf(kFields); }

// The loop relies on kX and kY being adjacent indices; the signs after them stay out of the name.
bool RectToolSize::PopupIniName(DynamicString<char>& text) const {
  int system = 0, digits = 2;
  GlobalUnits(system, digits);
  DynamicString<char> part;
  for (int i = kX; i <= kY; ++i) {
    const BTag* t = TagAt(i);
    // A missing field, or one that holds no DblCell, is printed as 0.0 so the name still has two
    // parts.
    const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
    Units::PrintfDist(part, d ? d->value : 0.0, system, digits);
    if (i == kY) text.AddString(" x ");
    text.AddString(part.Text());
  }
  return true;
}
