/*
 * Keeps the table from class key to factory and base key, and answers creation, import and is-a
 * questions from it. RegisterCells fills it, FindCellDesc is the one lookup, and the other
 * functions build on that lookup.
 */
#include "cells/CellRegistry.h"

CellTable Cell::s_cell_table;

bool RegisterCells(const CellClassDesc* classes, int n) {
  bool ok = true;
  for (int i = 0; i < n; ++i) {
    auto* entry = new Pair<HashKeySimple<unsigned long long, unsigned long long>, s_CellDesc>;
    entry->key = classes[i].key;
    entry->value.Create = classes[i].create;
    entry->value.BaseCellSKeyStat = classes[i].base;
    // The table owns the entry once Move succeeds; after a failure it is still ours to delete, and
    // the remaining lines are registered all the same.
    if (!Cell::s_cell_table.Move(entry, 1)) {
      delete entry;
      ok = false;
    }
  }
  return ok;
}

void CellTableStart() {
  // A table that already has 64 or more slots is left as it is.
  if (Cell::s_cell_table.slots.count < 64) Cell::s_cell_table.ResizeAndRehash(64);
}

void CellTableRelease() {
  Cell::s_cell_table.count = 0;
  Cell::s_cell_table.slots.ResetMem();
}

const s_CellDesc* FindCellDesc(unsigned long long key) {
  const auto* entry = Cell::s_cell_table.FindP(key);
  return entry ? &entry->value : nullptr;
}

Cell* CreateByKey(unsigned long long key) {
  const s_CellDesc* d = FindCellDesc(key);
  return d && d->Create ? d->Create() : nullptr;
}

Cell* ImportByKey(unsigned long long key, MemBlockR& r, double version) {
  Cell* c = CreateByKey(key);
  if (c && !c->Import(r, version)) {
    delete c;
    return nullptr;
  }
  return c;
}

bool IsInheritedKey(unsigned long long key, unsigned long long ancestor) {
  // A chain of registered bases is finite unless a registration names a
  // class as its own descendant; the bound keeps such a table from hanging.
  for (int steps = 0; steps <= Cell::s_cell_table.count + 1; ++steps) {
    // Tested on every step because Cell's base key is 0: asking whether Cell is a BoolCell goes
    // from Cell to 0 and ends here.
    if (key == 0 || ancestor == 0) return false;
    if (key == ancestor) return true;
    const s_CellDesc* d = FindCellDesc(key);
    if (!d || !d->BaseCellSKeyStat) return false;
    key = d->BaseCellSKeyStat();
  }
  return false;
}
