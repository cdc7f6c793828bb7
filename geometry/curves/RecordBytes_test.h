#pragma once
// Byte-level helpers for the record tests of the geometry kernel: the bytes a
// stream holds, and records built field by field.

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/streams/MemBlock.h"

namespace geom_test {

inline std::vector<std::uint8_t> Bytes(const MemBlock& m) {
  std::vector<std::uint8_t> out;
  for (const Block* b = m.Head(); b; b = b->next) out.insert(out.end(), b->data, b->data + m.BytesIn(b));
  return out;
}

// Appends the little-endian bytes of each value.
struct Rec {
  std::vector<std::uint8_t> bytes;

  template <class V>
  Rec& Put(V v) {
    std::uint8_t b[sizeof(V)];
    std::memcpy(b, &v, sizeof(V));
    bytes.insert(bytes.end(), b, b + sizeof(V));
    return *this;
  }
  Rec& I(std::int32_t v) { return Put(v); }
  Rec& D(double v) { return Put(v); }
  Rec& F(float v) { return Put(v); }

  // A stream holding the bytes, in blocks of blockSize.
  void Fill(MemBlock& m, std::uint64_t blockSize = MemBlock::kDefaultBlockSize) const {
    m.SetBlockSize(blockSize);
    m.SetData(bytes.data(), bytes.size());
  }
};

}  // namespace geom_test
