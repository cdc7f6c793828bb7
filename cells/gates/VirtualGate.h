#pragma once
// Gates: storage media for cells (a file, the clipboard, the drag-and-drop
// file). VirtualGate moves raw bytes through a medium and, on top of them,
// reads and writes the chunk stream, the container format of every stored
// cell file; GateKey names a medium; Chunk is one stored cell of a stream.
//
// Chunk stream (little-endian): i32 chunk count, then per chunk
//   u64 class key, i32 marker (-2), u64 reserved (0), u32 child count,
//   u64 data size, u64 CRC-64/WE of the data,
//   u64 version size, the version as a string (i32 n, n 16-bit units),
//   the data.
// Readers also take marker -1 (the stored version is replaced by "5.2036")
// and any other marker as the older layout without version fields (version
// "5.2036").
//
// Callers either let a save or load open and close the gate or open it
// themselves; the gate is closed when a save or load returns, whatever the
// outcome. Nothing is ever allocated from a stored size before the bytes are
// there: a size is checked against the bytes the medium still holds, and data
// is read in pieces of at most 1 MiB.

#include <cstdint>

#include "cells/Cell.h"
#include "foundation/containers/Container.h"
#include "foundation/platform/SysIO.h"
#include "foundation/streams/MemBlock.h"
#include "foundation/text/DynamicString.h"

class GateKey;

// One stored cell of a chunk stream, owned by a Container<Chunk>.
struct Chunk {
  // The version as a number, printed with "%.4f" (2020.01 -> "2020.0100").
  Chunk(unsigned long long key, double version, unsigned long long reserved, std::uint32_t childCount);
  // The version text as it is (the reader's form).
  Chunk(unsigned long long key, const DynamicString<char>& version, unsigned long long reserved,
        std::uint32_t childCount);
  Chunk(const Chunk&) = delete;
  Chunk& operator=(const Chunk&) = delete;
  ~Chunk() = default;

  // The version text read as a number ("%lf"; 0 for an unreadable text).
  double Version() const { return version.GetDouble(); }

  unsigned long long key;
  DynamicString<char> version;
  // Written 0 by every writer; kept but not interpreted on reading.
  unsigned long long reserved;
  // Direct child cells whose chunks follow (trees in pre-order); 0 for a
  // single cell.
  std::uint32_t childCount;
  // The cell's export.
  MemBlock data;
};

// The version every writer stores, and the one old streams stand for.
inline constexpr double kGateVersion = 2020.01;
inline constexpr char kGateOldVersionText[] = "5.2036";

class VirtualGate : public Cell {
  ZARVO_CELL_CLASS(VirtualGate, Cell)

 public:
  // Gates read the largest stored piece in one Read of at most this size.
  static constexpr unsigned long long kMaxPiece = 1048576;

  // ----------------------------------------------------- the medium
  // Takes the medium's identity from the key; gates without identity ignore
  // it.
  virtual void IniKey(const GateKey& key) = 0;
  // Opens for reading (0) or writing (1); false when already open or the
  // medium is unavailable (the gate then stays closed).
  virtual bool Open(e_RW mode) = 0;
  // Finishes the current use of the medium and returns to closed; harmless
  // on a closed gate.
  virtual bool Close() = 0;
  // Appends n bytes; false unless open for writing.
  virtual bool Write(const void* bytes, unsigned long long n) = 0;
  // Reads exactly n bytes; false unless open for reading with n bytes left.
  virtual bool Read(void* bytes, unsigned long long n) = 0;
  virtual bool IsOpen() const = 0;
  virtual const GateKey& Key() const = 0;
  // Bytes left to read while open for reading (0 otherwise), so that stored
  // sizes are checked against what is really there before anything is
  // allocated; kUnknown for a medium that cannot tell.
  static constexpr unsigned long long kUnknown = ~0ull;
  virtual unsigned long long Remaining() const = 0;

  // ----------------------------------------------------- chunk streams
  // A stream of one chunk: the cell's class key, version 2020.01, no
  // children, its export. A failed export touches nothing and gives false.
  bool SaveCell(const Cell& cell);
  // Writes the present chunks of the container (empty slots are skipped) as
  // one stream, opening the gate for writing when it is closed; closes it.
  // The result of Close() on success, false on any failed write.
  bool SaveChunks(const Container<Chunk>& chunks);
  // Appends the chunks of one stream to the container (not emptied first),
  // opening the gate for reading when it is closed; closes it. False, after
  // closing, on a short read, a class key the registry does not know, a
  // version field without a complete string or a data CRC mismatch; the
  // chunks read until then stay in the container, the last one possibly
  // with partial data.
  bool LoadChunks(Container<Chunk>& chunks);
  // The counterpart of SaveCell: reads one stream and imports its only
  // chunk into `into` at the chunk's version. False when the stream cannot
  // be read, holds no chunk or more than one, or a chunk of another class
  // than `key` (nothing of it is imported then), or when the import fails
  // (into is left as its Import leaves it). Without a key, into's own.
  bool LoadCell(Cell& into, unsigned long long key);
  bool LoadCell(Cell& into) { return LoadCell(into, into.CellSKey()); }
  // Reads size bytes into the (empty) chain in pieces of min(size, 1 MiB),
  // the chain's block size, and checks the CRC-64/WE when crc is not 0. A
  // size of 0 reads nothing and succeeds; a size beyond Remaining() fails
  // before anything is allocated or read.
  bool ReadMemBlock(MemBlock& block, unsigned long long size, unsigned long long crc);
  // Writes the chain's bytes block by block; on a failed write the gate is
  // closed and the answer is false. An empty chain writes nothing.
  bool WriteMemBlock(const MemBlock& block);
};

// Names a medium. Root cells bound to a key are found in the table of roots
// under ShortHashKey() and compared with IsEqual.
class GateKey : public Cell {
  ZARVO_CELL_CLASS(GateKey, Cell)

 public:
  // The class key of the gate class that serves keys of this kind.
  virtual unsigned long long GateNameShortKey() const = 0;
  // GateNameShortKey() XOR the key's own class key; keys with content add a
  // hash of it.
  virtual unsigned long long ShortHashKey() const;
  // A copy of this key owned by the caller (the table of roots keeps one).
  // By default Clone() through the registry; keys whose default
  // construction has side effects copy directly.
  virtual GateKey* CopyKey() const;
};

// A message carrying a gate mode; registered, nobody sends or handles it.
class VirtualGate_Get_GateMode_Msg : public Cell {
  ZARVO_CELL_CLASS(VirtualGate_Get_GateMode_Msg, Cell)

 public:
  std::int32_t mode = -1;

  // Exactly the 4 bytes of the mode.
  bool Import(MemBlockR& r, double version) override;
  bool Export(MemBlockW& w) const override;
};
