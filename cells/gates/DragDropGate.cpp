#include "cells/gates/DragDropGate.h"

#include <cstdint>

#include "cells/CellRegistry.h"
#include "cells/GCell.h"
#include "foundation/platform/SysIO.h"
#include "host/LwSysIO.h"

ZARVO_CELL_CREATE(DragDropGateKey)
ZARVO_CELL_CREATE(DragDropGate)

const DragDropGateKey DragDropGate::s_key;

unsigned long long DragDropGateKey::GateNameShortKey() const { return DragDropGate::kCellSKey; }

DragDropGate::~DragDropGate() { Close(); }

void DragDropGate::IniKey(const GateKey& /*key*/) {}

bool DragDropGate::GetPath(Path<char>& path) const {
  SysIO* services = sys.ObjDefer();
  if (!services || !services->PathToUsersQuenmarkPlatfVerDir(path, false)) return false;
  path.JoinPath(kFileName);
  return true;
}

bool DragDropGate::Open(e_RW m) {
  if (IsOpen()) return false;
  Path<char> path;
  if (!GetPath(path)) return false;
  const e_RW use = m == RW_WRITE ? RW_WRITE : RW_READ;
  if (use == RW_WRITE) {
    auto s = std::make_unique<FileSave>();
    if (s->Begin(path.Text(), false) != FILE_OK) return false;
    save = std::move(s);
    mode = use;
    return true;
  }
  file = OpenRegularFile(path.Text(), nullptr);
  if (!file) return false;
  size = kUnknown;
  position = 0;
  if (use == RW_READ) {
    if (std::fseek(file, 0, SEEK_END) == 0) {
      const long end = std::ftell(file);
      if (end >= 0) size = static_cast<unsigned long long>(end);
    }
    if (std::fseek(file, 0, SEEK_SET) != 0) {
      std::fclose(file);
      file = nullptr;
      return false;
    }
  }
  mode = use;
  return true;
}

bool DragDropGate::Close() {
  bool ok = true;
  if (save) ok = save->Commit() == FILE_OK;
  save.reset();
  if (file) std::fclose(file);
  file = nullptr;
  mode = -1;
  return ok;
}

bool DragDropGate::Write(const void* bytes, unsigned long long n) {
  if (!save || mode != RW_WRITE) return false;
  return n == 0 || (n <= SIZE_MAX && save->Write(bytes, static_cast<std::size_t>(n)));
}

bool DragDropGate::Read(void* bytes, unsigned long long n) {
  if (!file || mode != RW_READ) return false;
  if (n == 0) return true;
  const std::size_t got = std::fread(bytes, 1, n, file);
  position += got;
  return got == n;
}

unsigned long long DragDropGate::Remaining() const {
  if (!file || mode != RW_READ) return 0;
  if (size == kUnknown) return kUnknown;
  return position < size ? size - position : 0;
}

bool DragDropGate::IsData() const {
  if (IsOpen()) return false;
  Path<char> path;
  if (!GetPath(path)) return false;
  std::FILE* f = OpenRegularFile(path.Text(), nullptr);
  if (!f) return false;
  long end = 0;
  if (std::fseek(f, 0, SEEK_END) == 0) end = std::ftell(f);
  std::fclose(f);
  return end > 0;
}

void DragDropGate::WriteCell(const Cell& cell) {
  Container<Chunk> chunks;
  bool ok = false;
  if (IsInheritedKey(cell.CellSKey(), HCell::kCellSKey)) {
    const auto* source = dynamic_cast<const HCell*>(&cell);
    HCell* copy = source ? HCell::CloneHierarchy(*source) : nullptr;
    GCell root;
    if (copy) {
      root.ConnectAdd(copy);
      if (root.ChildAt(0) == copy) {
        ok = root.ExportHierarchy(chunks);
      } else {
        delete copy;
      }
    }
  } else {
    auto* c = new Chunk(cell.CellSKey(), 0.0, 0, 0);
    chunks.items = MoveItemToCont(chunks.items, chunks.count, chunks.capacity, c, 1);
    MemBlockW w(c->data);
    ok = cell.Export(w);
  }
  if (ok) SaveChunks(chunks);
  Close();
}

bool DragDropGate::ReadCell(SMaster<Cell>& out) {
  out = new Cell;
  Container<Chunk> chunks;
  if (!LoadChunks(chunks) || chunks.count != 1 || !chunks.items[0]) return false;
  const Chunk& c = *chunks.items[0];
  MemBlockR r(c.data);
  Cell* made = ImportByKey(c.key, r, kGateVersion);
  if (!made) return false;
  out = made;
  return true;
}
