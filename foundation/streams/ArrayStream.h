#pragma once
// The stream form of the growable value arrays: an int32 count followed by
// the in-memory image of every item, sizeof(T) bytes each, with no framing.
// DynamicArray's Export and Import are these two functions, and so is every
// stored array of plain values, so the stored layout of an item type is its
// exact memory layout (fields, order, widths and alignment gaps).

#include <cstdint>

#include "foundation/streams/MemBlock.h"

// Writes array's count (not its capacity) and its items. Always true. A is a
// DynamicArray<T> or an array derived from one.
template <class A>
bool ArrayExport(const A& array, MemBlockW& writer) {
  const std::int32_t n = array.count;
  writer.WriteNext(n);
  if (n > 0) writer.WriteNextRaw(static_cast<const void*>(array.items), sizeof(*array.items) * static_cast<std::uint64_t>(n));
  return true;
}

// Reads an array record into array. items is the array's own item pointer,
// by reference, so the buffer that sizing the array produces is the one
// filled. The array is first emptied through its virtual Reset (a derived
// array clears its own fields there; the buffer is kept).
//
// False, leaving the array empty with its old buffer, when the count cannot
// be read, is negative, or its items need more bytes than are left between
// the reader and the end of the stream: a crafted count fails before
// anything is allocated. True when the whole record was read.
template <class A, class T>
bool ArrayImport(A& array, T*& items, MemBlockR& reader) {
  array.Reset();
  std::int32_t n = 0;
  if (!reader.ReadNext(n) || n < 0) return false;
  const std::uint64_t bytes = sizeof(T) * static_cast<std::uint64_t>(n);
  if (bytes > reader.Remaining()) return false;
  array.ReAlloc(n);
  return reader.ReadNextRaw(static_cast<void*>(items), bytes);
}
