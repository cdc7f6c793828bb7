/*
 * Defines the stair tools' shared settings as one constant table, from which the constructor
 * allocates a value tag per row. Behaviour beyond that comes from HCell.
 */
#include "options/sets/objects/stairs/StairsOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"
#include "options/DistCell.h"

ZARVO_CELL_CREATE(StairsOpt)

namespace {

// A row's position is its field index, counted from 0: "Snap" is 0 and "Height" is 3. Inserting a
// row shifts the index of those after it.
constexpr FieldDesc kStairsOptFields[] = {
    IntField("Snap", 0),
    // 0 horizontal, 1 vertical.
    EnumField<ec_HV>("OrientHV", 0),
    // 0 2D (step outlines only), 1 3D.
    EnumField<ec_2D3D>("HeightType", 1),
    DblField<DistCell>("Height", 0.0),
    // 0 Center, 1 Corner, 2 Rotate.
    EnumField<ec_TRectMode>("RectMode", 1),
    IntField("RectShowDim", 0),
    DblField<DistCell>("ChainWidth", 1.0),
    // 0 left, 1 right, 2 center.
    EnumField<ec_LRC>("ChainSide", 0),
    IntField("ChainShowDist", 0),
    IntField("ChainShowAng", 0),
    IntField("ChainShowId", 0),
    IntField("SpiralShowDim", 0),
    IntField("SpiralShowAng", 0),
    // 0 three points, 1 tangent, 2 angle.
    EnumField<ec_TArcMode>("ArcMode", 2),
    IntField("ArcShowDim", 0),
    IntField("ArcShowAng", 0),
    BoolField("AutoHeight", false),
    BoolField("ShowHeight", true),
    BoolField("ForceHeight", false),
};

}  // namespace

// The null base says that no inherited fields precede these.
constinit const FieldTable StairsOpt::kFields{nullptr, kStairsOptFields};

StairsOpt::StairsOpt() { AllocTagsOf(kFields); }
