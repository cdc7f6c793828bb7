#include "cells/GCell.h"

#include "cells/CellRegistry.h"

ZARVO_CELL_CREATE(GCell)
ZARVO_CELL_CREATE(HCell_AddChild_Act)
ZARVO_CELL_CREATE(HCell_Replace_Act)

GCellTable GCell::s_gcelltable;

namespace {

using RootPair = Pair<SObject<const GateKey>, SObject<GCell>>;

// Grafts a copy of an HCell message as the last child of `into`.
void GraftCopy(HCell& into, const Cell& message) {
  if (!IsInheritedKey(message.CellSKey(), HCell::kCellSKey)) return;
  const auto* source = dynamic_cast<const HCell*>(&message);
  if (!source) return;
  HCell* copy = HCell::CloneHierarchy(*source);
  if (!copy) return;
  into.ConnectAdd(copy);
  // A refused child stays ours.
  if (into.ChildAt(into.ChildCount() - 1) != copy) delete copy;
}

}  // namespace

GCell::GCell() = default;

GCell::GCell(const GateKey& key) {
  Cell* made = CreateByKey(key.GateNameShortKey());
  gate = dynamic_cast<VirtualGate*>(made);
  if (gate) {
    gate->IniKey(key);
  } else {
    delete made;
  }
  if (s_gcelltable.slots.count < 1) return;
  GateKey* copy = key.CopyKey();
  if (!copy) return;
  // The pair takes this root only once it is stored, so a refused insertion
  // never deletes the root under construction.
  auto* pair = new RootPair;
  pair->key = copy;
  if (!s_gcelltable.Move(pair, 1)) {
    delete pair;
    return;
  }
  pair->value = this;
}

GCell::~GCell() {
  VirtualGate* g = gate;
  gate = nullptr;
  delete g;
}

void GCell::Dirty() {
  if (gate) gate->Dirty();
  HCell::Dirty();
}

const GateKey* GCell::GateKeyC() const { return gate ? &gate->Key() : nullptr; }

SObject<GCell>* GCell::FindRoot(const GateKey& key) {
  // The table's probe, with the key borrowed instead of copied.
  const int s = s_gcelltable.slots.count;
  if (s <= 0) return nullptr;
  int i = static_cast<int>(static_cast<std::uint64_t>(key.ShortHashKey()) % static_cast<std::uint64_t>(s));
  for (int k = 0; k < s; ++k) {
    RootPair* p = s_gcelltable.slots.items[i];
    if (!p) return nullptr;
    if (p->key.Obj() && p->key->IsEqual(key)) return &p->value;
    if (++i == s) i = 0;
  }
  return nullptr;
}

void GCellTableStart() {
  if (GCell::s_gcelltable.slots.count < 64) GCell::s_gcelltable.ResizeAndRehash(64);
}

void GCellTableRelease() {
  // The table is empty before the first root goes, so nothing a root's
  // destructor does can find a root being deleted.
  GCellTable& t = GCell::s_gcelltable;
  Container<RootPair> gone;
  gone.items = t.slots.items;
  gone.count = t.slots.count;
  gone.capacity = t.slots.capacity;
  t.slots.items = nullptr;
  t.slots.count = 0;
  t.slots.capacity = 0;
  t.count = 0;
}

SSlave<Cell> HCell_AddChild_Act::Processing(const Cell& message) {
  GraftCopy(*this, message);
  return {};
}

SSlave<Cell> HCell_Replace_Act::Processing(const Cell& message) {
  GraftCopy(*this, message);
  return {};
}
