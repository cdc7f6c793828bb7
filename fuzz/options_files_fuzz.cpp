// The readers of the two options files on arbitrary bytes. The first byte
// picks the file: even, the 3,000-byte legacy block; odd, the options tree.
//
// Beyond "no crash, no leak, no undefined behaviour": a loaded legacy block is
// already in range (clamping it again changes no byte), and a loaded tree
// writes a payload that reads back into a tree writing the same bytes.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cells/CellRegistry.h"
#include "cells/GCell.h"
#include "foundation/streams/MemBlock.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionsFiles.h"
#include "plugin/RegisterAllCells.h"

namespace {

std::vector<std::uint8_t> Payload(const Opt& opt) {
  MemBlock m;
  MemBlockW w(m);
  if (!opt.Export(w)) std::abort();
  std::vector<std::uint8_t> out(m.GetSize());
  MemBlockR r(m);
  r.ReadNextRaw(out.data(), out.size());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = (CellTableStart(), GCellTableStart(), RegisterAllCells(), true);
  (void)started;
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

  SObject<Opt> opt;
  opt = new Opt;
  ImportOptionsTree(opt, bytes, n);
  const std::vector<std::uint8_t> first = Payload(*opt);
  SObject<Opt> again;
  again = new Opt;
  ImportOptionsTree(again, first.data(), first.size());
  if (Payload(*again) != first) std::abort();
  return 0;
}
