/*
 * Notifies, messages, searches and prunes a field's partner entries. Both walks drop dead entries
 * by swapping in the last one, so the list order is not stable. Lookups compare master blocks
 * instead of cell pointers.
 */
#include "cells/Synapser.h"

#include "foundation/containers/ShrinkContEmpty.h"

namespace {

// Deletes entry i and moves the last entry into its place.
void DropEntry(Container<SSlave<Cell>>& entries, int i) {
  // Dropping 0 from [A, B, C] leaves [C, B].
  delete entries.items[i];
  entries.items[i] = entries.items[entries.count - 1];
  --entries.count;
}

}  // namespace

void Synapser::DirtyPartners() {
  // Indices, not pointers: a partner's Dirty may walk and prune this list.
  for (int i = 0; i < entries.count;) {
    SSlave<Cell>* e = entries.items[i];
    Cell* partner = e ? e->Obj() : nullptr;
    if (!partner) {
      DropEntry(entries, i);
      // i stays put because the moved entry now sits there unvisited.
      continue;
    }
    // Two Tags that list each other would otherwise call back and forth; Tag::Dirty sets its flag
    // before notifying, so the return call stops here.
    if (!partner->IsDirty()) partner->Dirty();
    ++i;
  }
}

void Synapser::Add(const Cell& field, int step) {
  auto* e = new SSlave<Cell>;
  *e = &field;
  entries.items = MoveItemToCont(entries.items, entries.count, entries.capacity, e, step);
}

bool Synapser::Find(const SSlave<Cell>& s) const {
  const SMasterBlock* b = s.Block();
  if (!b) return false;
  for (int i = 0; i < entries.count; ++i) {
    if (entries.items[i] && entries.items[i]->Block() == b) return true;
  }
  return false;
}

void Synapser::DeleteFast(SSlave<Cell>& s) {
  const SMasterBlock* b = s.Block();
  if (!b) return;
  for (int i = 0; i < entries.count; ++i) {
    if (entries.items[i] && entries.items[i]->Block() == b) {
      DropEntry(entries, i);
      return;
    }
  }
}

SSlave<Cell> Synapser::ProcessingConnectedCells(const Cell& message) {
  SSlave<Cell> reply;
  for (int i = 0; i < entries.count;) {
    SSlave<Cell>* e = entries.items[i];
    Cell* partner = e ? e->Obj() : nullptr;
    if (!partner) {
      DropEntry(entries, i);
      continue;
    }
    SSlave<Cell> r = partner->Processing(message);
    // Replies a, b, none yield b: an empty reply does not erase an earlier one.
    if (r.Obj()) reply = r;
    ++i;
  }
  return reply;
}

bool Synapser::ShrinkContEmpty() { return ::ShrinkContEmpty(entries, entries.items, entries.count); }
