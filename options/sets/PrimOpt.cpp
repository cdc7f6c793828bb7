#include "options/sets/PrimOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"
#include "cells/values/VectorCells.h"
#include "options/DistCell.h"

namespace {

constexpr FieldDesc kPrimOptFields[] = {
    // 0 curves, 1 polygons: what the boolean mode works on.
    IntField("CurPolBoolean", 0),
    // 0 off, 1 add, 2 sub, 3 int, 4 cut.
    IntField("CurBoolean", 0),
    // Shared by the closed-area input of every sketch tool.
    IntField("CurUcsPol", 0),
    EnumField<ec_2D3D>("DepthType", 0),
    DblField<DistCell>("Depth", 0.0),
};

constexpr FieldDesc kLineObjOptFields[] = {
    // 0 line, 1 curve, 2 spline.
    IntField("Mode", 0),
    IntField("LegacySpline", 0),
    IntField("Degree", 3),
    IntField("ShowDist", 0),
    IntField("ShowAng", 0),
    IntField("ShowWi", 0),
    IntField("ShowId", 0),
};

constexpr FieldDesc kRectObjOptFields[] = {
    EnumField<ec_TRectMode>("Mode", 1),
    EnumField<ec_HV>("OrientHV", 0),
    // 0 plain rectangle, 1 a 1D, 2 a 2D library shape.
    IntField("Prim", 0),
    IntField("ShowDim", 0),
};

constexpr FieldDesc kArcObjOptFields[] = {
    EnumField<ec_TArcMode>("Mode", 0),
    EnumField<ec_2D3D>("DepthType", 0),
    DblField<DistCell>("Depth", 0.0),
    IntField("ShowDim", 0),
    IntField("ShowAng", 0),
};

constexpr FieldDesc kCircObjOptFields[] = {
    EnumField<ec_TCirMode>("Mode", 0),
    // Stored only: the circle tool shows its radius by CylObjOpt's ShowDim.
    IntField("ShowRad", 0),
};

constexpr FieldDesc kPolObjOptFields[] = {
    IntField("Join", 1),
    IntField("Align", 1),
    IntField("ShowDist", 0),
    IntField("ShowAng", 0),
    IntField("ShowId", 0),
};

constexpr FieldDesc kCylObjOptFields[] = {
    EnumField<ec_TCirMode>("Mode", 0),
    EnumField<ec_CylPrim>("Prim", 0),
    IntField("Sides", 4),
    // The tube's wall offset.
    DblField<DistCell>("Offset", 0.1),
    IntField("ShowDim", 0),
};

constexpr FieldDesc kSphObjOptFields[] = {
    EnumField<ec_TCirMode>("Mode", 0),
    IntField("Sides", 4),
    IntField("ShowRad", 0),
};

constexpr FieldDesc kProfileObjOptFields[] = {
    EnumField<ec_ProfHndPlace>("Placement", 0),
    // Fractions of the profile's width and height.
    Vec2DField("Pivot", 0.5, 0.5),
};

}  // namespace

constinit const FieldTable PrimOpt::kFields{nullptr, kPrimOptFields};
constinit const FieldTable LineObjOpt::kFields{nullptr, kLineObjOptFields};
constinit const FieldTable RectObjOpt::kFields{nullptr, kRectObjOptFields};
constinit const FieldTable ArcObjOpt::kFields{nullptr, kArcObjOptFields};
constinit const FieldTable CircObjOpt::kFields{nullptr, kCircObjOptFields};
constinit const FieldTable PolObjOpt::kFields{nullptr, kPolObjOptFields};
constinit const FieldTable CylObjOpt::kFields{nullptr, kCylObjOptFields};
constinit const FieldTable SphObjOpt::kFields{nullptr, kSphObjOptFields};
constinit const FieldTable ProfileObjOpt::kFields{nullptr, kProfileObjOptFields};

ZARVO_CELL_CREATE(PrimOpt)
ZARVO_CELL_CREATE(LineObjOpt)
ZARVO_CELL_CREATE(RectObjOpt)
ZARVO_CELL_CREATE(ArcObjOpt)
ZARVO_CELL_CREATE(CircObjOpt)
ZARVO_CELL_CREATE(PolObjOpt)
ZARVO_CELL_CREATE(CylObjOpt)
ZARVO_CELL_CREATE(SphObjOpt)
ZARVO_CELL_CREATE(ProfileObjOpt)

PrimOpt::PrimOpt() { AllocTagsOf(kFields); }
LineObjOpt::LineObjOpt() { AllocTagsOf(kFields); }
RectObjOpt::RectObjOpt() { AllocTagsOf(kFields); }
ArcObjOpt::ArcObjOpt() { AllocTagsOf(kFields); }
CircObjOpt::CircObjOpt() { AllocTagsOf(kFields); }
PolObjOpt::PolObjOpt() { AllocTagsOf(kFields); }
CylObjOpt::CylObjOpt() { AllocTagsOf(kFields); }
SphObjOpt::SphObjOpt() { AllocTagsOf(kFields); }
ProfileObjOpt::ProfileObjOpt() { AllocTagsOf(kFields); }
