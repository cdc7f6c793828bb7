#pragma once
// Field-by-field links between an object's option cell and the options'
// cell of the same kind, as the objects' IniObj make them.

#include "cells/TagPath.h"

class HCell;

// Every field of `mine` that holds a value is linked (Tag::ConnectOptRecur:
// it takes the option's value, and sub-fields of equal name and class are
// linked too) with the first field of `theirs` of the same name, when the
// two values are of one class. The first namesake ends the search, linked
// or not; a field without one stays unlinked.
void ConnectFieldsByName(HCell& mine, HCell& theirs);

// The forward path, by names, of a field older trees kept on an Owner
// object into the field Name of its set SetName (of class Set), as the
// objects' legacy declarations take it.
template <class Owner, class Set, const char* SetName, const char* Name>
void ForwardIntoSet(TagPath& p) {
  p.byName = true;
  p.AddItem(Owner::kCellSKey, -1, 0, SetName);
  p.AddItem(Set::kCellSKey, -1, 0, Name);
}
