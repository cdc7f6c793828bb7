// The raw mesh cell readers on arbitrary bytes. The first byte picks the
// cell (bit 7: materials, else bit 6: UV maps, else polygons) and the block
// size of the stream; the rest is the cell's record.
//
// Beyond "no crash, no leak, no undefined behaviour": an accepted cell
// writes a record that reads back into a cell writing the very same bytes
// (the input itself may differ: any non-zero presence byte reads as 1, and a
// name keeps the low byte of each 16-bit unit), and a copy of it holds
// records of its own that write the same bytes.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/streams/MemBlock.h"
#include "fuzz/RecordBytes.h"
#include "geometry/mesh/RawMeshCells.h"
#include "options/sets/tools/uv/MaterialsCell.h"

namespace {

using fuzzrec::Record;

template <class C>
void Check(const MemBlock& m) {
  MemBlockR r(m);
  C cell;
  if (!fuzzrec::ReadChecked(cell, r)) return;
  const std::vector<std::uint8_t> again = Record(cell);
  C copy;
  copy.Copy(cell);
  if (Record(copy) != again) std::abort();
  for (int i = 0; i < cell.value.count; ++i)
    if (cell.value.items[i] && cell.value.items[i] == copy.value.items[i]) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  MemBlock m;
  m.SetBlockSize(1 + (data[0] & 0x3F));
  m.SetData(data + 1, size - 1);
  if (data[0] & 0x80)
    Check<MaterialsCell>(m);
  else if (data[0] & 0x40)
    Check<UVMapsCell>(m);
  else
    Check<PolysCell>(m);
  return 0;
}
