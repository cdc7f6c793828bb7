/*
 * Registers a panel's root cells and resolves tag paths against them. The first root that resolves
 * a path wins, so the order of the AddTagsRootPath calls can change the result.
 */
#include "ui/panels/NumPanel.h"

#include "cells/Tag.h"
#include "foundation/ownership/Index.h"
#include "ui/panels/LwNumPanel.h"

Cell* NumPanel::Create() { return new LwNumPanel; }

NumPanel::NumPanel() = default;

NumPanel::~NumPanel() { roots.Reset(); }

bool NumPanel::Import(MemBlockR&, double) { return true; }

bool NumPanel::Export(MemBlockW&) const { return true; }

void NumPanel::AddTagsRootPath(HCell& root, e_RootPathMode mode) {
  for (int i = 0; i < roots.count; ++i) {
    // A dead root reads as null and cannot match, so its record stays and a new one is appended.
    if (roots.items[i] && roots.items[i]->root.Obj() == &root) return;
  }
  auto* r = new s_RootPathHCell;
  r->root = &root;
  r->mode = mode;
  roots.items = MoveItemToCont(roots.items, roots.count, roots.capacity, r, 4);
}

Cell& NumPanel::EmptyCell() {
  static Cell empty;
  return empty;
}

Cell& NumPanel::TagPathToCell(void (*build)(TagPath&)) {
  TagPath path;
  if (build) build(path);
  for (int i = 0; i < roots.count; ++i) {
    HCell* root = roots.items[i] ? roots.items[i]->root.Obj() : nullptr;
    if (!root) continue;
    SSlave<HCell> holder;
    Index index;
    if (!EvalPath(holder, index, path, *root)) continue;
    HCell* h = holder.Obj();
    if (!h) continue;
    // A negative index means the path names the holder itself, not one of its fields.
    if (index.value < 0) return *h;
    BTag* field = h->TagAt(index.value);
    // Only a plain tag with a value cell gives that cell; in other cases the holder is returned.
    if (field && field->IsTag() && field->GetM()) return *field->GetM();
    return *h;
  }
  return EmptyCell();
}

bool NumPanel::EvalPath(SSlave<HCell>& holder, Index& index, const TagPath& path, HCell& root) {
  return root.EvalTagPath(holder, index, path, -1);
}

Cell& TagPathStorage::TagPathToCell(void (*build)(TagPath&)) {
  // Distinct from the cell EmptyCell() gives, so the two addresses never compare equal.
  static Cell empty;
  TagPath path;
  if (build) build(path);
  return empty;
}

bool LwNumPanel::IsConnectable(unsigned long long) const { return true; }
