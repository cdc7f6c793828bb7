#include "options/sets/library/AddLibView.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/ArrayCells.h"
#include "cells/values/EnumCells.h"
#include "options/sets/library/LibOpt.h"

ZARVO_CELL_CREATE(AddLibView)

namespace {

constexpr FieldDesc kAddLibViewFields[] = {
    ValueField<StringContCell>("ShapeTypeList"),
    IntField("ShapeTypeI", 0),
    EnumField<ec_AddLibType>("LibI", 0),
    SubField<LibOpt>("WinOpt"),
    SubField<LibOpt>("DoorOpt"),
    SubField<LibOpt>("FenOpt"),
    SubField<LibOpt>("ColOpt"),
    SubField<LibOpt>("ShinOpt"),
    SubField<LibOpt>("ElemOpt"),
};

// The choices are the own fields from "WinOpt" on, in the order of the
// libraries of ec_AddLibType; their kinds are the rows 3 (windows) to 8
// (elements) of the library table.
constexpr int kFirstChoice = 3;
constexpr int kChoiceCount = 6;
constexpr int kFirstChoiceKind = 3;

}  // namespace

constinit const FieldTable AddLibView::kFields{&LibView::kFields, kAddLibViewFields};

AddLibView::AddLibView() {
  AllocTagsOf(kFields);
  const int first = kFields.BaseCount() + kFirstChoice;
  for (int i = first; i < first + kChoiceCount; ++i) SetChoiceKind(i, false);
  BTag* pointer = TagAt(StatTagFind("Pointer"));
  BTag* win = TagAt(first);
  if (pointer && pointer->IsExTag() && win && win->IsTag())
    static_cast<ExTag*>(pointer)->SetTag(*static_cast<Tag*>(win));
}

void AddLibView::DefaultTags() {
  for (int i = kFields.Total() - 1; i >= 0; --i) {
    SetChoiceKind(i, true);
    TagDefault(i);
  }
}

void AddLibView::SetChoiceKind(int index, bool mark) {
  const int k = index - (kFields.BaseCount() + kFirstChoice);
  if (k < 0 || k >= kChoiceCount) return;
  BTag* field = TagAt(index);
  auto* choice = field ? dynamic_cast<LibOpt*>(field->GetM()) : nullptr;
  BTag* kind = choice ? choice->TagAt(LibOpt::StatTagFind("LType")) : nullptr;
  auto* value = kind ? dynamic_cast<EnumICell*>(kind->GetM()) : nullptr;
  if (!value) return;
  *value->IntM() = kFirstChoiceKind + k;
  if (mark) kind->Dirty();
}
