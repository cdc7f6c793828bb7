#pragma once
// GCell: the root of a cell tree that lives in a storage medium. It owns the
// gate of that medium and, when made with a key, is registered under the key
// in the table of root cells, which owns it from then on: a registered root
// leaves the table only when a root with an equal key replaces it (the old
// one is deleted) or when the table is emptied at shutdown. Nobody else
// deletes a registered root, so a root made with a key is made with new.
//
// Also here: the two action cells that graft a copy of a tree into
// themselves. The whole-tree operations they and the gates use
// (HCell::ExportHierarchy, HCell::CloneHierarchy, GCell::Create) are in
// cells/HCellTree.cpp.

#include "cells/HCell.h"
#include "cells/gates/VirtualGate.h"
#include "foundation/containers/HashContainer.h"
#include "foundation/ownership/SObject.h"

class GCell;

// Root cells by gate key: each pair owns a copy of a key and its root.
using GCellTable = HashContainer<SObject<const GateKey>, SObject<GCell>, 75>;

class GCell : public HCell {
  ZARVO_CELL_CLASS(GCell, HCell)

 public:
  static_assert(kCellSKey == 0x441EC00AAE3B4DE5ull);

  // The factory's root: no gate, not registered; owned by its maker.
  GCell();
  // A root bound to the medium the key names: the gate comes from the class
  // registry (GateNameShortKey()) and takes the key with IniKey; the root is
  // registered under a copy of the key, replacing (deleting) a root
  // registered under an equal key. The table owns the new root. An
  // unregistered gate class leaves the root without gate (still
  // registered). Only while the table has no slots (before start-up, after
  // shutdown) is the root left unregistered and its maker's to delete.
  explicit GCell(const GateKey& key);
  // Deletes the gate (closing it), then the HCell part.
  ~GCell() override;

  // The gate's Dirty() (gates ignore it), then the HCell marking.
  void Dirty() override;
  VirtualGate* GateP() const override { return gate; }
  // The gate's key; null without a gate.
  const GateKey* GateKeyC() const override;
  // The per-frame hook of a root; nothing here (the window root processes
  // its queued events).
  virtual void Frame() {}

  // Builds a tree from chunks written by HCell::ExportHierarchy (one chunk
  // per cell in pre-order, each with its child count) and puts it in place
  // of the root `root` holds: the first chunk must be of a GCell class; the
  // old root's gate moves to the new top, the old root is deleted and
  // `root` holds the new one. Chunks of classes the registry cannot create,
  // and cells that cannot stand in a child list, are skipped with their
  // subtrees. Each cell is imported at the version of its own chunk.
  // False, with `root` and the table unchanged and nothing left over, for
  // no chunks, a first chunk that is not a root class, a failed import, a
  // list that ends before the cells its child counts announce, or a tree
  // deeper than kMaxDepth levels.
  // A registered root is owned by the table: `root` must then be the
  // table's own holder (FindRoot), so the table's entry holds the new root
  // afterwards; any other holder of a registered root is refused.
  static bool Create(SObject<GCell>& root, Container<Chunk>& chunks);
  static constexpr int kMaxDepth = 1024;

  // The table's holder of the root registered under a key equal to `key`,
  // or null.
  static SObject<GCell>* FindRoot(const GateKey& key);

  // The table of root cells. Start-up gives it 64 slots (GCellTableStart);
  // shutdown deletes every root with its gate (GCellTableRelease).
  static GCellTable s_gcelltable;

 private:
  // Owned; a plain pointer because it moves to the root that replaces this
  // one (Create).
  VirtualGate* gate = nullptr;
};

// Start-up: 64 empty slots (roots registered before are kept).
void GCellTableStart();
// Shutdown: every registered root deleted with its gate; no slots left.
void GCellTableRelease();

// Grafts a copy of every HCell message into itself as its last child.
class HCell_AddChild_Act : public HCell {
  ZARVO_CELL_CLASS(HCell_AddChild_Act, HCell)

 public:
  static_assert(kCellSKey == 0x11C7B8F10EE5783Full);
  // An HCell message (by class key): ConnectAdd(CloneHierarchy(message));
  // other messages are ignored. No reply.
  SSlave<Cell> Processing(const Cell& message) override;
};

// Behaves exactly as HCell_AddChild_Act: it replaces nothing.
class HCell_Replace_Act : public HCell {
  ZARVO_CELL_CLASS(HCell_Replace_Act, HCell)

 public:
  static_assert(kCellSKey == 0xDFEC713C82DA2B15ull);
  SSlave<Cell> Processing(const Cell& message) override;
};
