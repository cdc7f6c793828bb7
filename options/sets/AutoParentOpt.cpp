/*
 * Builds a record of one enumeration field from a constant table, which the constructor turns into
 * tags; the panel hook does nothing.
 */
#include "options/sets/AutoParentOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"

namespace {
constexpr FieldDesc kAutoParentOptFields[] = {
    EnumField<ec_Suggest>("Mode", 0),
};
}  // namespace

constinit const FieldTable AutoParentOpt::kFields{nullptr, kAutoParentOptFields};

ZARVO_CELL_CREATE(AutoParentOpt)

AutoParentOpt::AutoParentOpt() { AllocTagsOf(kFields); }

void AutoParentOpt::AddPanel_Choice(NumPanel&, s_PanGenHelper&) {}
