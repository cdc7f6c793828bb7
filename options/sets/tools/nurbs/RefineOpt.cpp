/*
 * Builds the refine settings from one constant table, with a second constructor that starts from
 * those defaults and then overwrites the adaptive rule.
 */
#include "options/sets/tools/nurbs/RefineOpt.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "cells/values/EnumICell.h"
#include "options/sets/objects/base/OptFields.h"

ZARVO_CELL_CREATE(RefineOpt)

namespace {

constexpr FieldDesc kRefineOptFields[] = {
    EnumField<ec_RefMode>("Mode", 0),
    DblField("Angle", 0.2617993877991494),
    DblField("Ratio", 0.5),
    IntField("ShowIso", 0),
    IntField("ShowCp", 0),
    IntField("ShowKnotVal", 1),
};

}  // namespace

constinit const FieldTable RefineOpt::kFields{nullptr, kRefineOptFields};

RefineOpt::RefineOpt() { AllocTagsOf(kFields); }

// Delegating to the default constructor comes first because the fields must exist before TagAt and
// the setters can reach them.
RefineOpt::RefineOpt(int mode, double angle, double ratio) : RefineOpt() {
  // The enumeration cell itself: its class may not be registered yet.
  BTag* t = TagAt(kMode);
  // A mode of 7 or -1 is stored as 1. If the tag is null or holds no EnumICell, the mode is left
  // as it was.
  if (auto* e = t ? dynamic_cast<EnumICell*>(t->GetM()) : nullptr) *e->IntM() = mode == 0 ? 0 : 1;
  SetDblFieldValue(*this, kAngle, angle);
  SetDblFieldValue(*this, kRatio, ratio);
}
