/*
 * Builds the shared cut settings from one constant table and looks up its fields by name for the
 * panels.
 */
#include "options/sets/tools/modify/CutUtilOpt.h"

#include "cells/FieldTable.h"
#include "cells/values/EnumCells.h"
#include "options/DistCell.h"

ZARVO_CELL_CREATE(CutUtilOpt)

namespace {

// The rows must stay in step with the index enumeration in the class: RectMode is row 7 and
// kRectMode is 7, so a row inserted above it would shift every later index.
constexpr FieldDesc kCutUtilOptFields[] = {
    EnumField<ec_CutMode>("CutMode", 0),
    EnumField<ec_2D3D>("SlcType", 0),
    IntField("CurDiv", 4),
    IntField("KnifeBlades", 0),
    IntField("KnifeBladeCount", 1),
    DblField<DistCell>("KnifeBladeDist", 0.1),
    EnumField<ec_LineType>("LineMode", 0),
    EnumField<ec_TRectMode>("RectMode", 1),
    EnumField<ec_TCirMode>("CircMode", 0),
    EnumField<ec_TArcMode>("ArcMode", 1),
    BoolField("RectShowDim", false),
    BoolField("LineShowDist", false),
    BoolField("LineShowAng", false),
    BoolField("LineShowWght", false),
    BoolField("CircShowDim", false),
    BoolField("ArcShowDim", false),
    BoolField("ArcShowAng", false),
};

}  // namespace

constinit const FieldTable CutUtilOpt::kFields{nullptr, kCutUtilOptFields};

CutUtilOpt::CutUtilOpt() { AllocTagsOf(kFields); }

int CutUtilOpt::StatTagFind808(const char* name, int& serial) {
  int position = 0;
  const int i = StatTagFind(name, &position);
  // Position 7 gives 799. An unknown name gives the same 792 as position 0, so only the returned
  // index tells them apart.
  serial = 792 + (i >= 0 ? position : 0);
  return i;
}
