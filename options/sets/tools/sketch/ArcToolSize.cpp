#include "options/sets/tools/sketch/ArcToolSize.h"

#include "cells/FieldTable.h"
#include "options/DistCell.h"

ZARVO_CELL_CREATE(ArcToolSize)

namespace {

constexpr FieldDesc kArcToolSizeFields[] = {
    DblField<DistCell>("Radius", 0.0),
    DblField("Angle", 0.0),
    IntField("Spiral", 0),
    DblField("RadiusEnd", 0.0),
};

}  // namespace

constinit const FieldTable ArcToolSize::kFields{nullptr, kArcToolSizeFields};

ArcToolSize::ArcToolSize() { AllocTagsOf(kFields); }
