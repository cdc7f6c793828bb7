/*
 * Builds the point clone settings from a table whose zero defaults mean a copy without random
 * rotation or scaling.
 */
#include "options/sets/tools/clone/PointCloneOpt.h"

#include "cells/FieldTable.h"

ZARVO_CELL_CREATE(PointCloneOpt)

namespace {

constexpr FieldDesc kPointCloneOptFields[] = {
    IntField("RotHnd", 0),
    DblField("RandRot", 0.0),
    DblField("RandScale", 0.0),
};

}  // namespace

constinit const FieldTable PointCloneOpt::kFields{nullptr, kPointCloneOptFields};

PointCloneOpt::PointCloneOpt() { AllocTagsOf(kFields); }
