#include "options/sets/tools/sketch/CircToolSize.h"

#include "cells/FieldTable.h"
#include "options/DistCell.h"

ZARVO_CELL_CREATE(CircToolSize)

namespace {

constexpr FieldDesc kCircToolSizeFields[] = {
    DblField<DistCell>("RadiusA", 0.0),
    DblField<DistCell>("RadiusB", 0.0),
};

}  // namespace

constinit const FieldTable CircToolSize::kFields{nullptr, kCircToolSizeFields};

CircToolSize::CircToolSize() { AllocTagsOf(kFields); }
