#pragma once
// The chained byte stream through which every stored object travels: a chain
// of equal-size blocks, an appending writer and a sequential reader.
//
// Values are stored as their native little-endian bytes, without alignment,
// gaps or type tags; what a type looks like in a stream is the sequence of
// writes of its Export. Block boundaries carry no meaning.

#include <cstddef>
#include <cstdint>
#include <cstring>

// One link of a stream's chain: a buffer of the stream's block size.
struct Block {
  std::uint8_t* data = nullptr;
  Block* next = nullptr;

  // Links a new block with an uninitialised buffer of `size` bytes as `next`.
  // Only called on the last block of a chain.
  void AllocNextBlock(std::uint64_t size);
};

// Owns its blocks. Every block but the last holds BlockSize() bytes; the last
// holds UsedInLast() bytes. Never copied.
class MemBlock {
 public:
  static constexpr std::uint64_t kDefaultBlockSize = 1024;
  static constexpr std::uint64_t kMaxChunkBlockSize = 1048576;

  MemBlock() = default;
  virtual ~MemBlock();
  MemBlock(const MemBlock&) = delete;
  MemBlock& operator=(const MemBlock&) = delete;

  // Size in bytes: (blocks - 1) * block size + bytes in the last block. O(1).
  std::uint64_t GetSize() const;

  // Sets the capacity of every block. Only while the stream holds no block,
  // and never 0; answers whether the size was taken.
  bool SetBlockSize(std::uint64_t size);
  std::uint64_t BlockSize() const { return blockSize; }

  // Fills an empty stream with a copy of `len` bytes, giving exactly the
  // blocks a writer would make from the same bytes. Ignored on a stream that
  // already holds a block.
  void SetData(const void* bytes, std::uint64_t len);

  // For walkers that copy the stream out block by block (files, checksums).
  const Block* Head() const { return head; }
  std::uint64_t BytesIn(const Block* b) const { return b == last ? usedInLast : blockSize; }
  std::uint64_t BlockCount() const { return blockCount; }

 private:
  friend class MemBlockW;
  friend class MemBlockR;

  // Appends a block of blockSize bytes to the chain and makes it the last.
  Block* AppendBlock();
  // Block k of the chain (from the block index, O(1); the starting block
  // `from` at `fromIndex` is a hint the index makes unnecessary); null when
  // the chain is shorter.
  const Block* BlockAt(std::uint64_t k, const Block* from, std::uint64_t fromIndex) const;

  std::uint64_t blockSize = kDefaultBlockSize;
  Block* head = nullptr;
  std::uint64_t usedInLast = 0;
  // Kept so that size and positions cost O(1) instead of a walk of the chain.
  Block* last = nullptr;
  std::uint64_t blockCount = 0;
  // Every block by its index, so back-patching an early position (the size
  // of a stored field written before its value) costs O(1), not a walk.
  Block** index = nullptr;
  std::uint64_t indexCapacity = 0;
};

// Appends to a stream it borrows; the stream must outlive it. A stream has
// one writer, made while the stream is empty.
class MemBlockW {
 public:
  explicit MemBlockW(MemBlock& stream) : mem(&stream) {}

  // Appends len bytes. The first write makes the first block, even of zero
  // bytes. Always true: exhaustion of memory is not handled.
  bool WriteNextRaw(const void* src, std::uint64_t len) {
    // Most values fit in the block being filled.
    if (cur == mem->last && cur && len > 0 && len <= mem->blockSize - mem->usedInLast) {
      std::memcpy(cur->data + mem->usedInLast, src, len);
      mem->usedInLast += len;
      return true;
    }
    return WriteAcrossBlocks(src, len);
  }

  template <class T>
  bool WriteNext(const T& value) {
    return WriteNextRaw(&value, sizeof(T));
  }

  // The writer's absolute position, which is the stream's current size.
  std::uint64_t GetPos() const;

  // Overwrites sizeof(T) bytes at an absolute position already inside the
  // chain (a length placeholder written earlier). False when the position's
  // block does not exist or the value runs past the last block; the bytes
  // that fitted before that stay written. Size and writer do not change.
  template <class T>
  bool WriteToPos(const T& value, std::uint64_t position) {
    return WriteToPosRaw(&value, sizeof(T), position);
  }
  bool WriteToPosRaw(const void* src, std::uint64_t len, std::uint64_t position);

  MemBlock& Stream() const { return *mem; }

 private:
  bool WriteAcrossBlocks(const void* src, std::uint64_t len);

  MemBlock* mem;
  Block* cur = nullptr;
};

// Reads a stream it borrows from the front. Several readers may read one
// stream at once; reading changes only the reader. Reads cost time linear in
// the bytes read: the reader keeps its block and its place in it.
class MemBlockR {
 public:
  explicit MemBlockR(const MemBlock& stream) : mem(&stream) {}

  // Copies the next len bytes into dst. When fewer remain, copies those,
  // stands at the end and answers false. A read of 0 bytes answers true.
  bool ReadNextRaw(void* dst, std::uint64_t len) {
    // Most values lie whole in the block being read: two raw pointers tell,
    // and nothing else is looked at. (Compared as integers, so that a read
    // reaching past the buffer forms no pointer beyond it.) 0 bytes go the
    // slow way, which starts a reader that has not read yet.
    // Marked likely, so that the slow path is laid out of the read loop.
    if (len != 0 && reinterpret_cast<std::uintptr_t>(c.at) + len <=
                        reinterpret_cast<std::uintptr_t>(c.end)) [[likely]] {
      std::memcpy(dst, c.at, len);
      c.at += len;
      return true;
    }
    // The slow path works on a copy of the reader's place, so the reader
    // itself never escapes: in a read loop the compiler keeps it in
    // registers instead of storing and reloading it at every value.
    Place p = c;
    const bool ok = ReadAcrossBlocks(*mem, p, dst, len);
    c = p;
    return ok;
  }

  template <class T>
  bool ReadNext(T& value) {
    if (reinterpret_cast<std::uintptr_t>(c.at) + sizeof(T) <= reinterpret_cast<std::uintptr_t>(c.end)) [[likely]] {
      std::memcpy(&value, c.at, sizeof(T));
      c.at += sizeof(T);
      return true;
    }
    // The slow path fills a copy, so that the value's own address never
    // escapes and a read loop keeps it in a register. Only the bytes read
    // are copied back: a short read leaves the rest of the value as it was.
    unsigned char copy[sizeof(T)];
    const std::uint64_t before = GetPos();
    if (ReadNextRaw(copy, sizeof(T))) {
      std::memcpy(&value, copy, sizeof(T));
      return true;
    }
    std::memcpy(&value, copy, static_cast<std::size_t>(GetPos() - before));
    return false;
  }

  std::uint64_t GetPos() const {
    return c.cur ? c.curIndex * mem->blockSize + static_cast<std::uint64_t>(c.at - c.cur->data)
                 : 0;
  }

  // Bytes between the reader and the end of the data (0 at or past the end).
  // Readers of stored counts check them against this before they allocate.
  std::uint64_t Remaining() const {
    const std::uint64_t size = mem->GetSize();
    const std::uint64_t at = GetPos();
    return at < size ? size - at : 0;
  }

  // Moves to an absolute position. Any position inside the chain's buffers is
  // accepted, and so is the end of the data; false (reader unchanged) beyond.
  bool SetPos(std::uint64_t position);

  const MemBlock& Stream() const { return *mem; }

 private:
  // Where a reader stands.
  struct Place {
    const Block* cur = nullptr;
    std::uint64_t curIndex = 0;         // index of cur in the chain
    const std::uint8_t* at = nullptr;   // the next byte, inside cur's buffer
    const std::uint8_t* end = nullptr;  // the end of what the fast path may read
  };

  // The read that leaves the block or the data (or starts the reader, or
  // reads 0 bytes): moves p past it and answers as ReadNextRaw does.
  static bool ReadAcrossBlocks(const MemBlock& mem, Place& p, void* dst, std::uint64_t len);
  // `end` of place p: the end of the data in its block as the stream holds it
  // now (a writer may have added to it), never before `at`.
  static void SetEnd(const MemBlock& mem, Place& p);

  const MemBlock* mem;
  Place c;
};
