#include "options/sets/UVUtilOpt.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "options/DistCell.h"
#include "options/sets/PopupUvSize.h"
#include "options/sets/tools/uv/CMaterial.h"

namespace {

constexpr FieldDesc kUVUtilOptFields[] = {
    StringField("UvMapPointer").NoDefault(),
    BoolField("Apply", false),
    BoolField("Only", false),
    ValueField<CMaterial>("ApplyMat"),
    ValueField<CMaterial>("OnlyMat"),
    SubField<PopupUvSize>("UvSize"),
    BoolField("ShowDim", false).NoDefault(),
};

constexpr FieldDesc kRectUVOptFields[] = {
    // 0 "Polygon", 1 "Plane", 2 "Project".
    EnumField<ec_UVRectMode>("UvMode", 0),
    // The plane tolerance as a fraction of the work-plane polygon's diagonal.
    DblField("DistPerc", 0.01),
    BoolField("Align", false),
    // One degree in radians.
    DblField<AngleCell>("Angle", 0.017453292519943295),
    BoolField("Back", false),
    IntField("Linked", 0),
    SubField<PopupUvSize>("Size"),
    EnumField<ec_TRectMode>("RectMode", 1),
    EnumField<ec_HV>("OrientHV", 0),
    IntField("Fix", 0),
    IntField("ShowDim", 0),
};

constexpr FieldDesc kQuadUVOptFields[] = {
    EnumField<ec_TQuadMode>("Mode", 0),
    IntField("QuadTri", 0),
    EnumField<ec_HV>("OrientHV", 0),
    IntField("FlipU", 0),
    IntField("FlipV", 0),
    IntField("StretchU", 0),
    IntField("StretchV", 0),
};

void MarkOptionFields(HCell& cell, int first, int last) {
  for (int i = first; i <= last; ++i) static_cast<Tag*>(cell.TagAt(i))->SetOptFlagRecur();
}

}  // namespace

constinit const FieldTable UVUtilOpt::kFields{nullptr, kUVUtilOptFields};
constinit const FieldTable RectUVOpt::kFields{nullptr, kRectUVOptFields};
constinit const FieldTable QuadUVOpt::kFields{nullptr, kQuadUVOptFields};

ZARVO_CELL_CREATE(UVUtilOpt)
ZARVO_CELL_CREATE(RectUVOpt)
ZARVO_CELL_CREATE(QuadUVOpt)

UVUtilOpt::UVUtilOpt() {
  AllocTagsOf(kFields);
  MarkOptionFields(*this, 0, 4);
}

RectUVOpt::RectUVOpt() {
  AllocTagsOf(kFields);
  MarkOptionFields(*this, 7, 9);
}

QuadUVOpt::QuadUVOpt() { AllocTagsOf(kFields); }
