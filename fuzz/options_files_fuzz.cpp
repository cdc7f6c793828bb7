// The readers of the two options files on arbitrary bytes, all in memory. The
// first byte picks what the rest is:
//   even      the 3,000-byte legacy block;
//   0xFF      a whole options tree, read as the loader reads the tree file;
//   other odd one member of the tree: the next byte picks the member (by its
//             place in the root), the rest is its stored payload, read as the
//             tree reader reads each member (first byte 1 mod 4) or as it
//             reads the root level, matching stored fields by name and
//             skipping what it does not know (3 mod 4).
// A whole tree costs a full default root (thousands of cells) per input, so
// the fuzzer would manage only a few dozen inputs a second; members are read
// into a fresh cell of their own class, which is what the tree reader does
// for each of them, and keep it at well over a thousand.
//
// Beyond "no crash, no leak, no undefined behaviour": a loaded legacy block is
// already in range (clamping it again changes no byte), and a loaded tree or
// member writes a payload that reads back into one writing the same bytes.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/GCell.h"
#include "cells/HCell.h"
#include "cells/Tag.h"
#include "foundation/streams/MemBlock.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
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

// What stays the same for every input: the class keys of the root's members
// and the payload of a default root (a tree that cannot be imported gives a
// default root, whose payload is known to read back).
struct Shared {
  std::vector<unsigned long long> members;
  std::vector<std::uint8_t> defaultPayload;
};

const Shared& Setup() {
  static const Shared shared = [] {
    CellTableStart();
    GCellTableStart();
    RegisterAllCells();
    Shared s;
    Opt root;
    for (int i = 0; i < root.TagCount(); ++i) {
      const BTag* t = root.TagAt(i);
      const Cell* c = t && t->IsTag() ? t->Get() : nullptr;
      if (c) s.members.push_back(c->CellSKey());
    }
    s.defaultPayload = Payload(root);
    return s;
  }();
  return shared;
}

// A member's payload into a fresh cell of its class, as the tree reader
// reads it: at the version the tree file stores for every member, or at 0.0,
// the tolerant reading of the root level.
std::unique_ptr<Cell> ReadMember(unsigned long long key, const std::uint8_t* bytes, std::size_t n,
                                 double version) {
  std::unique_ptr<Cell> cell(CreateByKey(key));
  if (!cell) return nullptr;
  MemBlock block;
  block.SetData(bytes, n);
  MemBlockR r(block);
  if (!cell->Import(r, version)) return nullptr;
  return cell;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Shared& shared = Setup();
  if (size < 1) return 0;
  const std::uint8_t* bytes = data + 1;
  const std::size_t n = size - 1;

  if (data[0] % 2 == 0) {
    OptLeg leg;
    LegacyFromFileBytes(leg, bytes, n);
    std::uint8_t once[OptLeg::kSize], twice[OptLeg::kSize];
    leg.ToBytes(once);
    leg.ClampLoaded();
    leg.ToBytes(twice);
    for (std::size_t i = 0; i < OptLeg::kSize; ++i)
      if (once[i] != twice[i]) std::abort();
    return 0;
  }

  if (data[0] == 0xFF) {
    SObject<Opt> opt;
    opt = new Opt;
    ImportOptionsTree(opt, bytes, n);
    const std::vector<std::uint8_t> first = Payload(*opt);
    if (first == shared.defaultPayload) return 0;
    SObject<Opt> again;
    again = new Opt;
    ImportOptionsTree(again, first.data(), first.size());
    if (Payload(*again) != first) std::abort();
    return 0;
  }

  if (n < 1 || shared.members.empty()) return 0;
  const unsigned long long key = shared.members[bytes[0] % shared.members.size()];
  const double version = data[0] % 4 == 3 ? 0.0 : OptLeg::kVersion;
  const std::unique_ptr<Cell> member = ReadMember(key, bytes + 1, n - 1, version);
  if (!member) return 0;
  const std::vector<std::uint8_t> first = Payload(*member);
  const std::unique_ptr<Cell> again = ReadMember(key, first.data(), first.size(), version);
  if (!again || Payload(*again) != first) std::abort();
  return 0;
}
