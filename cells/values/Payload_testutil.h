#pragma once
// Byte-level helpers for the value-cell tests: a cell's payload as bytes,
// reading bytes into a cell, and a little builder for hand-made payloads.

#include <cstddef>
#include <cstdint>
#include <vector>

class Cell;

using Bytes = std::vector<std::uint8_t>;

// What c.Export writes (the export itself must succeed).
Bytes PayloadOf(const Cell& c);
// c.Import over exactly these bytes; `left` receives the bytes not read.
bool ReadPayload(Cell& c, const Bytes& bytes, double version = 2020.01, std::uint64_t* left = nullptr);

struct ByteWriter {
  Bytes b;
  template <class T>
  ByteWriter& Put(const T& v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    b.insert(b.end(), p, p + sizeof(T));
    return *this;
  }
};
