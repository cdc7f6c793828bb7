/*
 * Builds a library view that carries its own choice and binds its pointer to it, so that the
 * methods inherited from LibView work on that choice.
 */
#include "options/sets/library/LibTypeView.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumICell.h"
#include "cells/values/ScalarCells.h"
#include "options/sets/library/LibOpt.h"

ZARVO_CELL_CREATE(LibTypeView)

namespace {

constexpr FieldDesc kLibTypeViewFields[] = {
    SubField<LibOpt>("LOpt"),
};

// The plain integer of a LibView field or an enumeration of the choice.
int* IntOf(HCell& cell, int index) {
  // The result points at the stored number itself, so a write through it goes past the cell's
  // change marking. A missing tag or another kind of cell gives null, and Ini then skips that
  // value.
  BTag* t = cell.TagAt(index);
  Cell* v = t ? t->GetM() : nullptr;
  if (auto* e = dynamic_cast<EnumICell*>(v)) return e->IntM();
  if (auto* i = dynamic_cast<IntCell*>(v)) return &i->value;
  return nullptr;
}

}  // namespace

constinit const FieldTable LibTypeView::kFields{&LibView::kFields, kLibTypeViewFields};

LibTypeView::LibTypeView() {
  AllocTagsOf(kFields);
  // The choice can be looked up only once AllocTagsOf has made the tags.
  BTag* choice = TagAt(StatTagFind("LOpt"));
  if (choice && choice->IsTag()) SetPointer(*static_cast<Tag*>(choice));
}

void LibTypeView::Ini(int libType, int subType, int subType2) {
  BTag* choiceTag = TagAt(StatTagFind("LOpt"));
  if (auto* choice = choiceTag ? dynamic_cast<LibOpt*>(choiceTag->GetM()) : nullptr) {
    if (int* kind = IntOf(*choice, LibOpt::StatTagFind("LType"))) *kind = libType;
  }
  if (int* v = IntOf(*this, LibView::StatTagFind("SubType"))) *v = subType;
  if (int* v = IntOf(*this, LibView::StatTagFind("SubType2"))) *v = subType2;
}
