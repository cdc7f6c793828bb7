/*
 * Defines an options cell whose four double members are described by a field table, from which the
 * constructor allocates them.
 */
#include "options/sets/tools/uv/RandUVOpt.h"

#include "cells/FieldTable.h"

ZARVO_CELL_CREATE(RandUVOpt)

namespace {

constexpr FieldDesc kRandUVOptFields[] = {
    DblField("PosU", 0.0),
    DblField("PosV", 0.0),
    DblField("Rotate", 0.0),
    DblField("Scale", 0.0),
};

}  // namespace

// With constinit the table is ready before any dynamic initialization runs, so even a global
// RandUVOpt could be built from it.
constinit const FieldTable RandUVOpt::kFields{nullptr, kRandUVOptFields};

RandUVOpt::RandUVOpt() { AllocTagsOf(kFields); }
