#pragma once
// DragDropGate: passes a dragged cell from where the drag starts to where it
// is dropped, possibly in a second host instance, through one fixed file,
// "drag_drop.zarvo" in the per-user, per-platform, per-version folder. The
// widgets of the toolkit (inactive on this host) are its only users.

#include <cstdio>
#include <memory>

#include "cells/gates/VirtualGate.h"
#include "foundation/platform/FileSave.h"
#include "foundation/ownership/SMaster.h"
#include "foundation/text/Path.h"

class DragDropGateKey : public GateKey {
  ZARVO_CELL_CLASS(DragDropGateKey, GateKey)

 public:
  // The class key of DragDropGate.
  unsigned long long GateNameShortKey() const override;
};

class DragDropGate : public VirtualGate {
  ZARVO_CELL_CLASS(DragDropGate, VirtualGate)

 public:
  static constexpr char kFileName[] = "drag_drop.zarvo";
  // The one key every drag-and-drop gate answers, and under which the
  // toolkit finds its drag-and-drop root.
  static const DragDropGateKey s_key;

  DragDropGate() = default;
  ~DragDropGate() override;

  // Drag-and-drop gates have no identity: ignored.
  void IniKey(const GateKey& key) override;
  // False when open. Writing (1) begins a save of the file (FileSave: the
  // old file stays until the new one is complete), reading (any other mode)
  // opens it when it is a regular file; the folder is not created. False,
  // gate closed, when the file cannot be opened or its folder is unknown.
  bool Open(e_RW mode) override;
  // Reading: closes the file, true. Writing: puts the new file in place;
  // false when a write or that failed (the old file stays).
  bool Close() override;
  // The whole block in one call, in the matching mode only.
  bool Write(const void* bytes, unsigned long long n) override;
  bool Read(void* bytes, unsigned long long n) override;
  bool IsOpen() const override { return file != nullptr || save != nullptr; }
  const GateKey& Key() const override { return s_key; }
  unsigned long long Remaining() const override;

  // The per-version user folder of the platform services `sys` (not
  // created) joined with "drag_drop.zarvo"; false without a home folder.
  bool GetPath(Path<char>& path) const;
  // True when the gate is closed and the file exists with at least one byte.
  bool IsData() const;
  // A hierarchical cell is written with a copy of its whole tree under a
  // temporary root of this call's own (never registered, so no registered
  // root is replaced while its gate may be running): the root's chunk, then
  // the tree's in pre-order. Any other cell is written as one chunk (its
  // class key, version 0.0, no children). A copy or export that fails
  // writes nothing. The gate is closed afterwards.
  void WriteCell(const Cell& cell);
  // Puts the cell of a stream of exactly one chunk into `out` (imported at
  // version 2020.01) and answers true; otherwise false with a plain Cell in
  // `out`: a failed load, another number of chunks, a class that cannot be
  // created, or a failed import. A master never deletes an observable cell
  // (foundation/ownership/SMaster.h): a hierarchical cell delivered here is
  // the caller's to delete.
  bool ReadCell(SMaster<Cell>& out);

 private:
  std::FILE* file = nullptr;
  std::unique_ptr<FileSave> save;
  int mode = -1;
  unsigned long long size = 0;
  unsigned long long position = 0;
};
