/*
 * Turns chunks into a byte stream and back on top of a gate's Open, Read, Write and Close.
 * SaveCell exports one cell into a chunk and passes it to SaveChunks; LoadCell runs LoadChunks and
 * imports the single chunk it expects. Version texts and cell data go through WriteMemBlock and
 * ReadMemBlock. ReadMemBlock leaves closing to its caller, while WriteMemBlock closes the gate
 * itself when a write fails.
 */
#include "cells/gates/VirtualGate.h"

#include <cstring>
#include <memory>

#include "cells/CellRegistry.h"
#include "cells/Crc64.h"

ZARVO_CELL_NO_FACTORY(VirtualGate)
ZARVO_CELL_NO_FACTORY(GateKey)
ZARVO_CELL_CREATE(VirtualGate_Get_GateMode_Msg)

namespace {

constexpr std::int32_t kMarkerCurrent = -2;
constexpr std::int32_t kMarkerOldVersion = -1;

// The fixed part of every chunk header: key, marker, reserved, child count,
// data size, data CRC.
constexpr std::size_t kHeaderBytes = 8 + 4 + 8 + 4 + 8 + 8;

// An empty chain gives 0, and a stored 0 tells the reader to skip the check, so chunks without
// data pass.
std::uint64_t CrcOf(const MemBlock& m) {
  std::uint64_t reg = kCrc64Init;
  for (const Block* b = m.Head(); b; b = b->next) reg = Crc64Update(reg, b->data, m.BytesIn(b));
  return Crc64Final(reg);
}

template <class T>
void Put(std::uint8_t*& p, const T& v) {
  // The fields are packed without padding: reserved, for one, starts at offset 12, which is not
  // aligned for 8 bytes, hence memcpy. The bytes go out in the machine's own order, so the
  // little-endian format needs a little-endian machine.
  std::memcpy(p, &v, sizeof(T));
  p += sizeof(T);
}

template <class T>
void Get(const std::uint8_t*& p, T& v) {
  std::memcpy(&v, p, sizeof(T));
  p += sizeof(T);
}

// Appending many chunks one by one grows the list geometrically.
void Append(Container<Chunk>& chunks, Chunk* c) {
  // From 16 chunks on the step equals the count, so a full list of 32 gets room for 32 more.
  const int step = chunks.count < 16 ? 16 : chunks.count;
  chunks.items = MoveItemToCont(chunks.items, chunks.count, chunks.capacity, c, step);
}

}  // namespace

// ------------------------------------------------------------------- Chunk

Chunk::Chunk(unsigned long long key, double v, unsigned long long reserved, std::uint32_t childCount)
    : key(key), reserved(reserved), childCount(childCount) {
  version.Printf(32, "%.4f", v);
}

Chunk::Chunk(unsigned long long key, const DynamicString<char>& v, unsigned long long reserved,
             std::uint32_t childCount)
    : key(key), reserved(reserved), childCount(childCount) {
  version.SetString(v);
}

// ---------------------------------------------------------- chunk streams

bool VirtualGate::SaveCell(const Cell& cell) {
  auto* c = new Chunk(cell.CellSKey(), kGateVersion, 0, 0);
  Container<Chunk> chunks;
  chunks.items = MoveItemToCont(chunks.items, chunks.count, chunks.capacity, c, 1);
  MemBlockW w(c->data);
  // Exporting comes before any use of the gate, so a failed export leaves the medium as it was.
  // The chunk already belongs to the container, which frees it on this return.
  if (!cell.Export(w)) return false;
  return SaveChunks(chunks);
}

bool VirtualGate::SaveChunks(const Container<Chunk>& chunks) {
  if (!IsOpen() && !Open(RW_WRITE)) return false;
  std::int32_t n = 0;
  for (int i = 0; i < chunks.count; ++i) {
    if (chunks.items[i]) ++n;
  }
  if (!Write(&n, sizeof n)) {
    Close();
    return false;
  }
  if (n == 0) return Close();
  for (int i = 0; i < chunks.count; ++i) {
    const Chunk* c = chunks.items[i];
    if (!c) continue;
    std::uint8_t header[kHeaderBytes];
    std::uint8_t* p = header;
    Put(p, static_cast<std::uint64_t>(c->key));
    Put(p, kMarkerCurrent);
    Put(p, static_cast<std::uint64_t>(c->reserved));
    Put(p, c->childCount);
    Put(p, c->data.GetSize());
    Put(p, CrcOf(c->data));
    // The size of the version field precedes it, so the text is exported to memory first:
    // "2020.0100" gives 4 + 9 * 2 = 22 bytes.
    MemBlock version;
    MemBlockW vw(version);
    c->version.Export(vw);
    const std::uint64_t versionSize = version.GetSize();
    if (!Write(header, sizeof header) || !Write(&versionSize, sizeof versionSize)) {
      Close();
      return false;
    }
    // No Close() here: WriteMemBlock has closed the gate already.
    if (!WriteMemBlock(version) || !WriteMemBlock(c->data)) return false;
  }
  return Close();
}

bool VirtualGate::LoadChunks(Container<Chunk>& chunks) {
  if (!IsOpen() && !Open(RW_READ)) return false;
  auto fail = [this] {
    Close();
    return false;
  };
  // Unsigned, so a stored -1 means 4294967295 chunks. Nothing is allocated from the count; the
  // loop ends at the first read that fails.
  std::uint32_t n = 0;
  if (!Read(&n, sizeof n)) return fail();
  if (n == 0) return Close();
  for (std::uint32_t k = 0; k < n; ++k) {
    std::uint8_t header[kHeaderBytes];
    if (!Read(header, sizeof header)) return fail();
    const std::uint8_t* p = header;
    std::uint64_t key = 0, reserved = 0, size = 0, crc = 0;
    std::int32_t marker = 0;
    std::uint32_t childCount = 0;
    Get(p, key);
    if (!FindCellDesc(key)) return fail();
    Get(p, marker);
    Get(p, reserved);
    Get(p, childCount);
    Get(p, size);
    Get(p, crc);
    DynamicString<char> version;
    if (marker == kMarkerCurrent || marker == kMarkerOldVersion) {
      // Marker -1 has its version field read too, although the text is then replaced, because the
      // data starts after it.
      std::uint64_t versionSize = 0;
      if (!Read(&versionSize, sizeof versionSize)) return fail();
      MemBlock field;
      // The version field has no CRC, so 0 turns the check off. A size of 0 passes here and fails
      // in the string import below.
      if (!ReadMemBlock(field, versionSize, 0)) return fail();
      MemBlockR r(field);
      if (!version.Import(r, 0.0)) return fail();
      // An empty version text stands for the oldest stored version.
      if (marker == kMarkerOldVersion || version.IsEmpty()) version.SetString(kGateOldVersionText);
    } else {
      version.SetString(kGateOldVersionText);
    }
    auto* c = new Chunk(key, version, reserved, childCount);
    // The container takes the chunk before its data is read, so a failed read leaks nothing but
    // leaves the partial chunk in the list.
    Append(chunks, c);
    if (!ReadMemBlock(c->data, size, crc)) return fail();
  }
  return Close();
}

bool VirtualGate::LoadCell(Cell& into, unsigned long long key) {
  Container<Chunk> chunks;
  if (!LoadChunks(chunks) || chunks.count != 1 || !chunks.items[0]) return false;
  const Chunk& c = *chunks.items[0];
  if (c.key != key) return false;
  MemBlockR r(c.data);
  return into.Import(r, c.Version());
}

bool VirtualGate::ReadMemBlock(MemBlock& block, unsigned long long size, unsigned long long crc) {
  if (size == 0) return true;
  // A medium that answers kUnknown passes this test with whatever size; reading piece by piece
  // then keeps allocation from running far ahead of the bytes.
  if (size > Remaining()) return false;
  const std::uint64_t piece = size < kMaxPiece ? size : kMaxPiece;
  block.SetBlockSize(piece);
  // One piece at a time: a stored size is never allocated before its bytes
  // have arrived.
  std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[piece]);
  MemBlockW w(block);
  std::uint64_t reg = kCrc64Init;
  for (std::uint64_t left = size; left > 0;) {
    // For 3145729 bytes the pieces are 1048576 three times and then 1.
    const std::uint64_t k = left < piece ? left : piece;
    if (!Read(buffer.get(), k)) return false;
    w.WriteNextRaw(buffer.get(), k);
    if (crc != 0) reg = Crc64Update(reg, buffer.get(), k);
    left -= k;
  }
  return crc == 0 || Crc64Final(reg) == crc;
}

bool VirtualGate::WriteMemBlock(const MemBlock& block) {
  for (const Block* b = block.Head(); b; b = b->next) {
    const std::uint64_t n = block.BytesIn(b);
    if (n > 0 && !Write(b->data, n)) {
      Close();
      return false;
    }
  }
  return true;
}

// ----------------------------------------------------------------- GateKey

unsigned long long GateKey::ShortHashKey() const { return GateNameShortKey() ^ CellSKey(); }

GateKey* GateKey::CopyKey() const {
  Cell* c = Clone();
  auto* k = dynamic_cast<GateKey*>(c);
  // A clone that is no GateKey is deleted, since the caller gets null and could not free it; for a
  // null clone the delete does nothing.
  if (!k) delete c;
  return k;
}

// --------------------------------------------------------- the mode message

bool VirtualGate_Get_GateMode_Msg::Import(MemBlockR& r, double /*version*/) { return r.ReadNext(mode); }

bool VirtualGate_Get_GateMode_Msg::Export(MemBlockW& w) const { return w.WriteNext(mode); }
