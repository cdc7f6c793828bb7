/*
 * Builds the shared modify settings from one constant table and maps field names to indices and
 * serials.
 */
#include "options/sets/tools/modify/ModifyOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"

ZARVO_CELL_CREATE(ModifyOpt)

namespace {

// Tools use these rows by number, so moving one makes them read another setting.
constexpr FieldDesc kModifyOptFields[] = {
    EnumField<ec_SelMode>("DragMode", 0),
    EnumField<ec_DragRefine>("DragRefine", 1),
    EnumField<ec_DragCtrl>("DragCtrl", 0),
    IntField("DragShowDim", 0),
    IntField("MoveShowDist", 1),
    IntField("RotShowAng", 1),
    EnumField<ec_ScaleType>("ScaleType", 0),
    IntField("ScaleShowRatio", 0),
    IntField("ScaleShowDist", 1),
    IntField("MirrorClone", 1),
};

}  // namespace

constinit const FieldTable ModifyOpt::kFields{nullptr, kModifyOptFields};

ModifyOpt::ModifyOpt() { AllocTagsOf(kFields); }

int ModifyOpt::StatTagFind789(const char* name, int& serial) {
  int position = 0;
  const int i = StatTagFind(name, &position);
  // Position 6 gives 786; a miss gives 780, which is also the first field's serial, so test the
  // returned index first.
  serial = 780 + (i >= 0 ? position : 0);
  return i;
}
