#pragma once
// A reference to a cut that another owner keeps in one of its cut lists,
// with the segment the cut lies on. The cut is named by its list and its
// index there, never by its address: the owner may append to the list, and
// a list that grows moves its items. Neither the list nor the segment is
// owned: both outlive the reference.

#include "foundation/containers/ObjectArray.h"

template <class C, class S>
struct SegCutRef {
  ObjectArray<C>* list = nullptr;
  int index = -1;
  const S* seg = nullptr;

  // The cut as the list holds it now; null when the list no longer has it.
  C* Get() const { return list && index >= 0 && index < list->count ? &list->items[index] : nullptr; }
};
