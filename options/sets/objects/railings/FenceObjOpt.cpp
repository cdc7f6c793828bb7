#include "options/sets/objects/railings/FenceObjOpt.h"

#include "cells/FieldTable.h"
#include "options/DistCell.h"
#include "options/sets/library/LibTypeView.h"
#include "options/sets/objects/base/OptFields.h"

ZARVO_CELL_CREATE(FenceObjOpt)

namespace {

constexpr int kFenView = 5;
constexpr int kColView = 8;
// Library kinds of the two views: the fence and the column library.
constexpr int kFenceLib = 5;
constexpr int kColumnLib = 6;

constexpr FieldDesc kFenceObjOptFields[] = {
    // Step snap of the chain input.
    IntField("FenceStep", 0),
    // One pattern repetition of the panel shape, and the part of a segment
    // that is not pattern; both rewritten by every fence build.
    DblField<DistCell>("FenceStepDist", 0.0),
    DblField<DistCell>("FenceStepOffset", 0.0),
    BoolField("EnabledFen", true),
    // 0 keeps the library shape's own height.
    DblField<DistCell>("HeightFen", 1.0),
    SubField<LibTypeView>("FenView"),
    BoolField("EnabledCol", true),
    DblField<DistCell>("HeightCol", 1.2),
    SubField<LibTypeView>("ColView"),
    // Stored only.
    IntField("ShowId", 0),
    IntField("ShowDist", 0),
    IntField("ShowAng", 0),
};

void IniViews(HCell& cell) {
  if (auto* v = dynamic_cast<LibTypeView*>(SubCellAt(cell, kFenView))) v->Ini(kFenceLib, -1, -1);
  if (auto* v = dynamic_cast<LibTypeView*>(SubCellAt(cell, kColView))) v->Ini(kColumnLib, -1, -1);
}

}  // namespace

constinit const FieldTable FenceObjOpt::kFields{nullptr, kFenceObjOptFields};

FenceObjOpt::FenceObjOpt() {
  AllocTagsOf(kFields);
  IniViews(*this);
}

void FenceObjOpt::DefaultTags() {
  HCell::DefaultTags();
  IniViews(*this);
}
