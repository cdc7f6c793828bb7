// The chunk-stream reader on arbitrary bytes, and what is built from what it
// read. The first byte picks the way in: even, the rest is a chunk stream
// read through a gate; odd, the rest is clipboard text pasted through the
// clipboard gate (Base64 decoding, then the same reader).
//
// Beyond "no crash, no leak, no undefined behaviour" it checks that chunks
// read whole write a stream that reads back to the same chunks, and that a
// tree rebuilt from them exports chunks that rebuild into a tree exporting
// the very same chunks; a deep copy keeps the tree's shape and copies
// itself exactly.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cells/GCell.h"
#include "cells/TestTrees_testutil.h"
#include "cells/gates/ClipboardGate.h"
#include "cells/gates/GateTests_testutil.h"
#include "cells/gates/HddGate.h"
#include "ui/WndGx.h"

namespace {

Bytes DataOf(const Chunk& c) {
  Bytes out(c.data.GetSize());
  MemBlockR r(c.data);
  r.ReadNextRaw(out.data(), out.size());
  return out;
}

bool SameShape(const Container<Chunk>& a, const Container<Chunk>& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    const Chunk& x = *a.items[i];
    const Chunk& y = *b.items[i];
    if (x.key != y.key || x.childCount != y.childCount || x.reserved != y.reserved ||
        !x.version.IsEqual(y.version))
      return false;
  }
  return true;
}

bool SameChunks(const Container<Chunk>& a, const Container<Chunk>& b) {
  if (!SameShape(a, b)) return false;
  for (int i = 0; i < a.count; ++i) {
    if (DataOf(*a.items[i]) != DataOf(*b.items[i])) return false;
  }
  return true;
}

// The chunks of a deep copy of `tree`; false when it cannot be copied or
// exported.
bool CopyChunks(const HCell& tree, Container<Chunk>& out) {
  HCell* copy = HCell::CloneHierarchy(tree);
  if (!copy) return false;
  const bool ok = copy->ExportHierarchy(out);
  delete copy;
  return ok;
}

void CheckTree(Container<Chunk>& chunks) {
  SObject<GCell> first;
  first = new GCell;
  if (!GCell::Create(first, chunks)) return;
  Container<Chunk> exported;
  if (!first->ExportHierarchy(exported)) return;  // a class whose export fails
  SObject<GCell> second;
  second = new GCell;
  if (!GCell::Create(second, exported)) std::abort();
  Container<Chunk> again;
  if (!second->ExportHierarchy(again) || !SameChunks(exported, again)) std::abort();

  // A deep copy has the same shape. Its values are those the cells' Copy
  // gives (a text copies up to its first NUL, so a text read with an
  // embedded NUL comes out shorter), and a copy of the copy equals it.
  Container<Chunk> copied;
  if (!CopyChunks(*first, copied)) return;  // a class without factory
  if (!SameShape(exported, copied)) std::abort();
  SObject<GCell> fromCopy;
  fromCopy = new GCell;
  if (!GCell::Create(fromCopy, copied)) std::abort();
  Container<Chunk> copiedAgain;
  if (!CopyChunks(*fromCopy, copiedAgain) || !SameChunks(copied, copiedAgain)) std::abort();
}

void ReadStream(const std::uint8_t* data, std::size_t size) {
  MemGate gate(Bytes(data, data + size));
  Container<Chunk> chunks;
  const bool loaded = gate.LoadChunks(chunks);
  if (gate.IsOpen()) std::abort();
  if (loaded) {
    MemGate out;
    if (!out.SaveChunks(chunks)) std::abort();
    MemGate back(out.bytes);
    Container<Chunk> reread;
    if (!back.LoadChunks(reread) || !SameChunks(chunks, reread)) std::abort();
  }
  // The rebuild takes whatever was read, complete or not.
  CheckTree(chunks);
}

void Paste(const std::uint8_t* data, std::size_t size) {
  static WndGx* const window = new WndGx(HddGateKey(DynamicString<char>(WndGx::kWindowFile)));
  DynamicString<char> text;
  text.SetString(reinterpret_cast<const char*>(data), static_cast<int>(size));
  window->SetClipboardText(text);
  ClipboardGate gate;
  if (!gate.Open(RW_READ)) std::abort();
  SMaster<Cell> cell;
  if (!gate.ReadCell(cell) || !cell.Obj()) std::abort();
  gate.Close();
  Cell* delivered = cell.Obj();
  // A master keeps observable cells alive; they are the reader's to delete.
  if (delivered->IsThisSM()) {
    cell = nullptr;
    delete delivered;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = (StartTestRegistry(), RegisterGateTestCells(), GCellTableStart(), true);
  (void)started;
  if (size < 1 || size > (1u << 20)) return 0;
  if (data[0] & 1) {
    Paste(data + 1, size - 1);
  } else {
    ReadStream(data + 1, size - 1);
  }
  return 0;
}
