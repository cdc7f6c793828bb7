/*
 * Links fields pairwise: for each valued field of the first cell, the inner loop seeks its first
 * namesake in the second and links the two when their value classes agree.
 */
#include "objects/base/FieldLinks.h"

#include <cstring>

#include "cells/HCell.h"
#include "cells/Tag.h"

namespace {

// IsTag is asked before the cast because static_cast checks nothing itself.
Tag* PlainTagAt(HCell& cell, int index) {
  BTag* t = cell.TagAt(index);
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

}  // namespace

void ConnectFieldsByName(HCell& mine, HCell& theirs) {
  for (int i = 0; i < mine.TagCount(); ++i) {
    Tag* field = PlainTagAt(mine, i);
    if (!field || !field->Get()) continue;
    for (int k = 0; k < theirs.TagCount(); ++k) {
      Tag* option = PlainTagAt(theirs, k);
      if (!option || std::strcmp(option->Name().Text(), field->Name().Text()) != 0) continue;
      if (option->Get() && option->Get()->CellSKey() == field->Get()->CellSKey()) field->ConnectOptRecur(*option);
      break;
    }
  }
}
