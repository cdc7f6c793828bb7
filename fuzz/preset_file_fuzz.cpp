// A preset file on arbitrary bytes, loaded into each popup cell class through
// its preset popup, as a user's choice in the popup loads it. The first byte
// picks what the rest is:
//   even  the whole file as it lies on disk (most mutations then fail the
//         chunk stream's checks);
//   odd   the data of the one chunk: the target writes it as a well-formed
//         stream for the owner's class, so the bytes reach the import.
//
// Beyond "no crash, no leak, no undefined behaviour": a load that fails
// leaves the owner's stored form byte for byte as it was, and a load that
// succeeds leaves an owner whose stored form reads back into one writing the
// same bytes.
//
// The files go to a temporary preset root made at the first input and
// removed at exit; nothing else on disk is touched.

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/GCell.h"
#include "cells/HCell.h"
#include "cells/Tag.h"
#include "cells/gates/GateTests_testutil.h"
#include "cells/gates/VirtualGate.h"
#include "cells/values/ScalarCells.h"
#include "foundation/streams/MemBlock.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/sets/PopupUvSize.h"
#include "options/sets/PopupWindowOpt.h"
#include "options/sets/objects/base/PresetPopupCellManager.h"
#include "options/sets/objects/railings/RailingOpt.h"
#include "options/sets/objects/walls/PopupDistSize1D.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "plugin/RegisterAllCells.h"

namespace {

std::vector<std::uint8_t> Payload(const Cell& cell) {
  MemBlock m;
  MemBlockW w(m);
  if (!cell.Export(w)) std::abort();
  std::vector<std::uint8_t> out(m.GetSize());
  MemBlockR r(m);
  r.ReadNextRaw(out.data(), out.size());
  return out;
}

const unsigned long long kOwners[] = {
    PopupRectToolSize::kCellSKey, PopupWindowOpt::kCellSKey, PopupRailingObjOpt::kCellSKey,
    PopupUvSize::kCellSKey,       PopupDistSize1D::kCellSKey,
};

std::string g_root;

void RemoveRoot() {
  std::error_code ec;
  if (!g_root.empty()) std::filesystem::remove_all(g_root, ec);
  g_opt.ResetObj();
}

bool Setup() {
  static const bool ready = [] {
    CellTableStart();
    GCellTableStart();
    RegisterAllCells();
    std::string pattern = "/tmp/zarvo-preset-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) return false;
    g_root = pattern;
    g_opt = new Opt;
    static_cast<StringCell*>(g_opt->Global().PresetPathTag().GetM())->value.SetString(g_root.c_str());
    std::atexit(RemoveRoot);
    return true;
  }();
  return ready;
}

void WriteFile(const std::string& path, const std::uint8_t* bytes, std::size_t n) {
  // A new file rather than a truncated one: the file system flushes a file
  // truncated and rewritten when it is closed, which would cost a disk wait
  // per input.
  std::error_code ec;
  std::filesystem::remove(path, ec);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(n));
}

void WriteChunk(const std::string& path, unsigned long long key, const std::uint8_t* bytes, std::size_t n) {
  auto* c = new Chunk(key, kGateVersion, 0, 0);
  Container<Chunk> chunks;
  chunks.items = MoveItemToCont(chunks.items, chunks.count, chunks.capacity, c, 1);
  MemBlockW w(c->data);
  if (n > 0) w.WriteNextRaw(bytes, n);
  // Written through the memory gate: a file gate's save waits for the disk
  // at every input.
  MemGate gate;
  if (!gate.SaveChunks(chunks)) std::abort();
  WriteFile(path, gate.bytes.data(), gate.bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!Setup() || size < 1) return 0;
  const bool wrap = data[0] % 2 == 1;
  for (unsigned long long key : kOwners) {
    std::unique_ptr<Cell> made(CreateByKey(key));
    auto* owner = dynamic_cast<HCell*>(made.get());
    auto* m = owner ? dynamic_cast<PresetPopupCellManager*>(owner->PopupManagerM()) : nullptr;
    if (!m) std::abort();
    const std::string dir = g_root + "/" + m->Folder().Text();
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/input.zarvo";
    if (wrap)
      WriteChunk(file, key, data + 1, size - 1);
    else
      WriteFile(file, data + 1, size - 1);

    m->PopupRefreshName();
    if (m->PopupCount() != 3) std::abort();
    const std::vector<std::uint8_t> before = Payload(*owner);
    if (!m->LoadPreset(0)) {
      if (Payload(*owner) != before) std::abort();
      continue;
    }
    const std::vector<std::uint8_t> loaded = Payload(*owner);
    std::unique_ptr<Cell> again(CreateByKey(key));
    MemBlock block;
    block.SetData(loaded.data(), loaded.size());
    MemBlockR r(block);
    if (!again || !again->Import(r, kGateVersion) || Payload(*again) != loaded) std::abort();
  }
  return 0;
}
