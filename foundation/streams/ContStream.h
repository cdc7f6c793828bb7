#pragma once
// The stream form of the owning containers: an int32 count (empty slots
// included), then per slot a presence byte, 1 for an item and 0 for an empty
// slot, and after the byte of a present item that item's own encoding (its
// Export). Readers treat any non-zero presence byte as an item.
//
// What the item type must offer: default construction,
// Export(MemBlockW&) const -> bool and Import(MemBlockR&, double) -> bool
// (cells through their virtual operations, strings, value arrays, records).

#include <cstdint>
#include <type_traits>

#include "foundation/containers/Container.h"
#include "foundation/streams/MemBlock.h"

// Writes container's record. False as soon as an item's Export fails; the
// record then ends with what that item wrote.
template <class C>
bool ContExport(const C& container, MemBlockW& writer) {
  const std::int32_t n = container.count;
  writer.WriteNext(n);
  for (int i = 0; i < n; ++i) {
    const auto* item = container.items[i];
    const std::uint8_t present = item ? 1 : 0;
    writer.WriteNext(present);
    if (item && !item->Export(writer)) return false;
  }
  return true;
}

// Reads a container record into container, creating its items; version is
// the stored file version, handed unchanged to every item's Import. The
// container is first emptied (its items deleted, its array kept).
//
// False when the count cannot be read, is negative, or exceeds the bytes
// left in the stream (every slot takes at least its presence byte): the
// container is then empty and nothing was allocated for the count. False
// also when the data ends at a presence byte (the slots read so far stay)
// or an item's Import fails (that partly read item stays as the last slot).
template <class C>
bool ContImport(C& container, MemBlockR& reader, double version) {
  using Item = std::remove_pointer_t<std::remove_pointer_t<decltype(container.items)>>;
  container.Reset();
  std::int32_t n = 0;
  if (!reader.ReadNext(n) || n < 0) return false;
  if (static_cast<std::uint64_t>(n) > reader.Remaining()) return false;
  container.ReAllocMem(n);
  for (std::int32_t i = 0; i < n; ++i) {
    std::uint8_t present = 0;
    if (!reader.ReadNext(present)) return false;
    if (!present) {
      container.items = MoveItemToCont(container.items, container.count, container.capacity, nullptr, 1);
      continue;
    }
    Item* item = new Item();
    container.items = MoveItemToCont(container.items, container.count, container.capacity, item, 1);
    if (!item->Import(reader, version)) return false;
  }
  return true;
}
