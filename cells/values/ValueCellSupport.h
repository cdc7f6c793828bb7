#pragma once
// Shared by the value cells' Copy, Processing and IsEqual: which cells they
// may read as their own class.

#include "cells/Cell.h"
#include "cells/CellRegistry.h"

// A message a value cell of class C adopts: its class is-a C by the registered
// bases. The cast also guards against a registration whose base differs from
// the C++ one. Null when not adoptable.
template <class C>
const C* Adoptable(const Cell& message) {
  if (!IsInheritedKey(message.CellSKey(), C::kCellSKey)) return nullptr;
  return dynamic_cast<const C*>(&message);
}

// `other` as a C when it has exactly self's class key, else null.
template <class C>
const C* SameClass(const C& self, const Cell& other) {
  return self.CellSKey() == other.CellSKey() ? dynamic_cast<const C*>(&other) : nullptr;
}
