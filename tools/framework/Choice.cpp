#include "tools/framework/Choice.h"

#include "cells/FieldTable.h"
#include "cells/Tag.h"
#include "cells/values/EnumCells.h"
#include "tools/framework/Wrap.h"

namespace {

constexpr FieldDesc kChoiceFields[] = {
    EnumField<ec_SetSuggest>("SetSuggest", 0),
};

}  // namespace

constinit const FieldTable Choice::kFields{nullptr, kChoiceFields};

ZARVO_CELL_NO_FACTORY(Choice)

Choice::Choice() { AllocTagsOf(kFields); }

int Choice::CalcSuggestSelMethod() const { return kSuggestNone; }

bool Choice::IsSuggestValid(SSlave<Wrap>& parent) const { return parent.Obj() == nullptr; }

bool Choice::IsTool() const { return false; }

const char* Choice::StartNote() const { return ""; }

void Choice::Draw(Viewport&, Scene&) {}

bool Choice::CalcVptBox(BBox2D<double>&, const Viewport&) const { return false; }

int Choice::SetSuggest() const {
  const BTag* t = TagAt(kSetSuggest);
  return t && t->IsTag() ? static_cast<const Tag*>(t)->Int() : 0;
}

void Choice::SetSetSuggest(int v) {
  BTag* t = TagAt(kSetSuggest);
  if (!t || !t->IsTag()) return;
  if (int* p = static_cast<Tag*>(t)->IntDirt()) *p = v;
}
