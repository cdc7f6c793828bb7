#include "cells/Synapser.h"

void Synapser::DirtyPartners() {
  // Indices, not pointers: a partner's Dirty may walk and prune this list.
  for (int i = 0; i < entries.count;) {
    SSlave<Cell>* e = entries.items[i];
    Cell* partner = e ? e->Obj() : nullptr;
    if (!partner) {
      delete e;
      entries.items[i] = entries.items[entries.count - 1];
      --entries.count;
      continue;
    }
    if (!partner->IsDirty()) partner->Dirty();
    ++i;
  }
}

void Synapser::Add(const Cell& field, int step) {
  auto* e = new SSlave<Cell>;
  *e = &field;
  entries.items = MoveItemToCont(entries.items, entries.count, entries.capacity, e, step);
}
