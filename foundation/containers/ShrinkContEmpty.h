#pragma once
// ShrinkContEmpty: drops the dead observers of a container of observers
// (handles, cells, fields, wraps). One template serves every observed type.

#include "foundation/containers/Container.h"
#include "foundation/ownership/SMaster.h"

// Removes from the list `items`/`count` of container c (its own items and
// count) every slot that is empty or whose observed object no longer
// exists, deleting those observers and keeping the order of the others;
// `count` becomes the new number. True when something was removed. Linear,
// allocates nothing.
template <class T>
bool ShrinkContEmpty(Container<SSlave<T>>& /*c*/, SSlave<T>** items, int& count) {
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    SSlave<T>* e = items[i];
    if (e && e->Obj()) {
      items[kept++] = e;
    } else {
      delete e;
    }
  }
  const bool removed = kept != count;
  count = kept;
  return removed;
}
