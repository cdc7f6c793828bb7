/*
 * Replaces, compares and streams a list of material pointers in which a slot may be null. Copy and
 * Processing both end in Ini, which clones, so two cells do not share a material; Import and
 * Export hand the same list to the shared container routines.
 */
#include "options/sets/tools/uv/MaterialsCell.h"

#include "cells/values/ValueCellSupport.h"
#include "foundation/streams/ContStream.h"
#include "foundation/streams/MemBlock.h"

ZARVO_CELL_CREATE(MaterialsCell)

const char* MaterialsCell::Name(int i) const {
  if (i < 0 || i >= value.count || !value.items[i]) return "";
  return value.items[i]->NameP();
}

void MaterialsCell::Ini(const Container<CMaterial>& v) {
  // Resetting the list would also empty v when v is this cell's own list, leaving nothing to
  // clone.
  if (&v == &value) return;
  value.Reset();
  value.ReAllocMem(v.count);
  for (int i = 0; i < v.count; ++i) {
    CMaterial* m = v.items[i] ? static_cast<CMaterial*>(v.items[i]->Clone()) : nullptr;
    // A null is appended like any other item, so each index matches the one in v.
    value.items = MoveItemToCont(value.items, value.count, value.capacity, m, 1);
  }
}

void MaterialsCell::Copy(const Cell& other) {
  // A cell of another class leaves the list as it was.
  if (const auto* o = dynamic_cast<const MaterialsCell*>(&other)) Ini(o->value);
}

SSlave<Cell> MaterialsCell::Processing(const Cell& message) {
  if (const auto* m = Adoptable<MaterialsCell>(message)) Ini(m->value);
  return {};
}

bool MaterialsCell::IsEqual(const Cell& other) const {
  const MaterialsCell* o = SameClass(*this, other);
  if (!o || o->value.count != value.count) return false;
  for (int i = 0; i < value.count; ++i) {
    const CMaterial* a = value.items[i];
    const CMaterial* b = o->value.items[i];
    if (!a || !b) {
      // At least one of the two is null here: two nulls match and the loop goes on, a null against
      // a material ends in false.
      if (a != b) return false;
      continue;
    }
    // The qualified name calls BMaterial's own comparison directly, without virtual dispatch.
    if (!a->BMaterial::IsEqual(static_cast<const BMaterial&>(*b))) return false;
  }
  return true;
}

bool MaterialsCell::Import(MemBlockR& r, double version) { return ContImport(value, r, version); }

bool MaterialsCell::Export(MemBlockW& w) const { return ContExport(value, w); }
