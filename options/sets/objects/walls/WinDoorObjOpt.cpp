#include "options/sets/objects/walls/WinDoorObjOpt.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "options/DistCell.h"
#include "options/sets/library/LibOpt.h"
#include "options/sets/objects/base/OptFields.h"
#include "options/sets/tools/sketch/RectToolSize.h"

ZARVO_CELL_CREATE(WinDoorView)
ZARVO_CELL_CREATE(WinDoorObjOpt)

namespace {

// Library kinds of the two choices: the window and the door library.
constexpr int kWindowLib = 3;
constexpr int kDoorLib = 4;
// The library kind is the first field of a library choice.
constexpr int kLType = 0;

constexpr FieldDesc kWinDoorViewFields[] = {
    // 0 the window choice is shown, 1 the door choice.
    IntField("OptI", 0),
    SubField<LibOpt>("WinOpt"),
    SubField<LibOpt>("DoorOpt"),
};

constexpr FieldDesc kWinDoorObjOptFields[] = {
    // 0 Center, 1 Corner, 2 Rotate.
    EnumField<ec_TRectMode>("Mode", 1),
    EnumField<ec_HV>("OrientHV", 0),
    // 0 no opening, 1 depth measured from the wall, 2 DrillDepth.
    EnumField<ec_DrillMode>("DrillMode", 1),
    DblField<DistCell>("DrillDepth", 0.0),
    SubField<PopupRectToolSize>("Size"),
    IntField("ShowDim", 0),
    BoolField("Enabled0", true),
    SubField<WinDoorView>("View0"),
    DblField<DistCell>("Offset0", 0.0),
    // Quarter turns, 0 to 3.
    IntField("Rot0", 0),
    BoolField("Enabled1", false),
    SubField<WinDoorView>("View1"),
    DblField<DistCell>("Offset1", 0.0),
    IntField("Rot1", 0),
    BoolField("Enabled2", false),
    SubField<WinDoorView>("View2"),
    DblField<DistCell>("Offset2", 0.0),
    IntField("Rot2", 0),
};

}  // namespace

constinit const FieldTable WinDoorView::kFields{&LibView::kFields, kWinDoorViewFields};
constinit const FieldTable WinDoorObjOpt::kFields{nullptr, kWinDoorObjOptFields};

WinDoorView::WinDoorView() {
  AllocTagsOf(kFields);
  const int first = kFields.BaseCount();
  SetSubIntField(*this, first + 1, kLType, kWindowLib, false);
  SetSubIntField(*this, first + 2, kLType, kDoorLib, false);
  ShowChoice(0);
}

void WinDoorView::ShowChoice(int optI) {
  if (optI != 0 && optI != 1) return;
  BTag* choice = TagAt(kFields.BaseCount() + 1 + optI);
  if (choice && choice->IsTag()) SetPointer(*static_cast<Tag*>(choice));
}

void WinDoorView::Refresh() {
  BTag* own = TagAt(kFields.BaseCount());
  if (IsDirty() && own && own->IsDirty()) {
    own->Refresh();
    ShowChoice(TagIntOf(own));
    // The newly shown choice is re-selected by the library view's refresh.
    BTag* pointer = TagAt(kPointer);
    if (Tag* shown = pointer && pointer->IsExTag() ? static_cast<ExTag*>(pointer)->Bound() : nullptr) shown->Dirty();
  }
  LibView::Refresh();
}

void WinDoorView::DefaultTags() {
  HCell::DefaultTags();
  const int first = kFields.BaseCount();
  SetSubIntField(*this, first + 1, kLType, kWindowLib, true);
  SetSubIntField(*this, first + 2, kLType, kDoorLib, true);
  ShowChoice(0);
}

WinDoorObjOpt::WinDoorObjOpt() { AllocTagsOf(kFields); }
