#pragma once
// What the record fuzz targets share: a memory block's bytes in order, the
// record a cell writes of itself, and the read-back check every reader of
// stored records must pass (what it reads writes bytes that read back into a
// fresh value writing the same bytes, never more than it consumed).

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cells/Cell.h"
#include "foundation/streams/MemBlock.h"

namespace fuzzrec {

inline std::vector<std::uint8_t> Bytes(const MemBlock& m) {
  std::vector<std::uint8_t> out;
  for (const Block* b = m.Head(); b; b = b->next) out.insert(out.end(), b->data, b->data + m.BytesIn(b));
  return out;
}

// A cell's own record; a cell that cannot write what it holds is a fault.
inline std::vector<std::uint8_t> Record(const Cell& c) {
  MemBlock m;
  MemBlockW w(m);
  if (!c.Export(w)) std::abort();
  return Bytes(m);
}

// Reads cell from r; when it reads, its record must be no longer than what it
// consumed and read back into a fresh cell that writes the same bytes.
template <class C>
bool ReadChecked(C& cell, MemBlockR& r) {
  const auto start = r.GetPos();
  if (!cell.Import(r, 2020.0)) return false;
  const std::vector<std::uint8_t> again = Record(cell);
  if (again.size() > r.GetPos() - start) std::abort();
  MemBlock m2;
  m2.SetData(again.data(), again.size());
  MemBlockR r2(m2);
  C back;
  if (!back.Import(r2, 2020.0) || Record(back) != again) std::abort();
  return true;
}

}  // namespace fuzzrec
