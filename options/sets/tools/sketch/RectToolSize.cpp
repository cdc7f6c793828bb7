#include "options/sets/tools/sketch/RectToolSize.h"

#include "cells/FieldTable.h"
#include "options/DistCell.h"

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
