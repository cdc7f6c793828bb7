#include "foundation/streams/MemBlock.h"

#include <algorithm>
#include <cstdlib>

namespace {

Block* NewBlock(std::uint64_t size) {
  Block* b = new Block;
  b->data = static_cast<std::uint8_t*>(std::malloc(size));
  return b;
}

}  // namespace

void Block::AllocNextBlock(std::uint64_t size) { next = NewBlock(size); }

MemBlock::~MemBlock() {
  for (Block* b = head; b;) {
    Block* next = b->next;
    std::free(b->data);
    delete b;
    b = next;
  }
  std::free(index);
}

std::uint64_t MemBlock::GetSize() const {
  return head ? (blockCount - 1) * blockSize + usedInLast : 0;
}

bool MemBlock::SetBlockSize(std::uint64_t size) {
  if (head || size == 0) return false;
  blockSize = size;
  return true;
}

Block* MemBlock::AppendBlock() {
  if (!head) {
    head = last = NewBlock(blockSize);
  } else {
    last->AllocNextBlock(blockSize);
    last = last->next;
  }
  if (blockCount == indexCapacity) {
    indexCapacity = indexCapacity ? 2 * indexCapacity : 16;
    index = static_cast<Block**>(std::realloc(index, sizeof(Block*) * indexCapacity));
  }
  index[blockCount] = last;
  ++blockCount;
  usedInLast = 0;
  return last;
}

const Block* MemBlock::BlockAt(std::uint64_t k, const Block* /*from*/, std::uint64_t /*fromIndex*/) const {
  return k < blockCount ? index[k] : nullptr;
}

void MemBlock::SetData(const void* bytes, std::uint64_t len) {
  if (head) return;
  MemBlockW w(*this);
  w.WriteNextRaw(bytes, len);
}

bool MemBlockW::WriteAcrossBlocks(const void* src, std::uint64_t len) {
  if (!mem->head) mem->AppendBlock();
  cur = mem->last;
  const auto* in = static_cast<const std::uint8_t*>(src);
  while (len > 0) {
    if (mem->usedInLast == mem->blockSize) cur = mem->AppendBlock();
    const std::uint64_t n = std::min(mem->blockSize - mem->usedInLast, len);
    std::memcpy(cur->data + mem->usedInLast, in, n);
    mem->usedInLast += n;
    in += n;
    len -= n;
  }
  return true;
}

std::uint64_t MemBlockW::GetPos() const { return cur ? mem->GetSize() : 0; }

bool MemBlockW::WriteToPosRaw(const void* src, std::uint64_t len, std::uint64_t position) {
  if (!mem->head) return false;
  const std::uint64_t bs = mem->blockSize;
  Block* b = const_cast<Block*>(mem->BlockAt(position / bs, nullptr, 0));
  if (!b) return false;
  std::uint64_t o = position % bs;
  const auto* in = static_cast<const std::uint8_t*>(src);
  while (len > 0) {
    if (o == bs) {
      b = b->next;
      if (!b) return false;
      o = 0;
    }
    const std::uint64_t n = std::min(bs - o, len);
    std::memcpy(b->data + o, in, n);
    o += n;
    in += n;
    len -= n;
  }
  return true;
}

namespace {
// Copies of a few bytes, where a call of memcpy with a length unknown here
// costs more than the copy.
inline void CopyShort(std::uint8_t* dst, const std::uint8_t* src, std::uint64_t n) {
  // Two fixed-width copies that overlap in the middle cover every length
  // from w to 2w.
  const auto two = [&](auto w) {
    using W = decltype(w);
    W a, b;
    std::memcpy(&a, src, sizeof(W));
    std::memcpy(&b, src + n - sizeof(W), sizeof(W));
    std::memcpy(dst, &a, sizeof(W));
    std::memcpy(dst + n - sizeof(W), &b, sizeof(W));
  };
  if (n > 16)
    std::memcpy(dst, src, n);
  else if (n >= 8)
    two(std::uint64_t{});
  else if (n >= 4)
    two(std::uint32_t{});
  else if (n >= 2)
    two(std::uint16_t{});
  else if (n == 1)
    *dst = *src;
}
}  // namespace

void MemBlockR::SetEnd(const MemBlock& mem, Place& p) {
  if (!p.cur) {
    p.end = p.at;
    return;
  }
  const std::uint8_t* dataEnd = p.cur->data + mem.BytesIn(p.cur);
  p.end = p.at < dataEnd ? dataEnd : p.at;
}

bool MemBlockR::ReadAcrossBlocks(const MemBlock& mem, Place& p, void* dst, std::uint64_t len) {
  if (!p.cur) {
    p.cur = mem.head;
    p.curIndex = 0;
    p.at = p.cur ? p.cur->data : nullptr;
    // A reader's first value mostly lies in the first block.
    if (p.cur && len != 0 && len <= mem.BytesIn(p.cur)) {
      std::memcpy(dst, p.at, len);
      p.at += len;
      p.end = p.cur->data + mem.BytesIn(p.cur);
      return true;
    }
  }
  const std::uint64_t bs = mem.blockSize;
  std::uint64_t pos = p.cur ? static_cast<std::uint64_t>(p.at - p.cur->data) : 0;
  // The usual ways here: the last value ended the block, or the value starts in this block and ends in the next
  // (values of mixed widths straddle block ends). Either way it lies in at
  // most two blocks, every one but the last of which is full.
  if (p.cur && len != 0 && pos <= bs && p.cur->next) {
    const std::uint64_t first = bs - pos;
    const Block* next = p.cur->next;
    const std::uint64_t bytes = mem.BytesIn(next);
    if (len > first && len - first <= bytes) {
      auto* out = static_cast<std::uint8_t*>(dst);
      CopyShort(out, p.at, first);
      CopyShort(out + first, next->data, len - first);
      p.cur = next;
      ++p.curIndex;
      p.at = next->data + (len - first);
      p.end = next->data + bytes;
      return true;
    }
  }
  const std::uint64_t size = mem.GetSize();
  const std::uint64_t at = p.cur ? p.curIndex * bs + pos : 0;
  std::uint64_t n = std::min(len, at < size ? size - at : 0);
  auto* out = static_cast<std::uint8_t*>(dst);
  while (n > 0) {
    if (pos == bs) {
      p.cur = p.cur->next;
      ++p.curIndex;
      pos = 0;
    }
    const std::uint64_t k = std::min(bs - pos, n);
    std::memcpy(out, p.cur->data + pos, k);
    pos += k;
    out += k;
    n -= k;
    len -= k;
  }
  if (p.cur) p.at = p.cur->data + pos;
  SetEnd(mem, p);
  return len == 0;
}

bool MemBlockR::SetPos(std::uint64_t position) {
  if (!mem->head) return false;
  const std::uint64_t bs = mem->blockSize;
  std::uint64_t k = position / bs;
  std::uint64_t o = position % bs;
  // The end of a stream whose last block is full lies at the end of that
  // block, not at the start of a block that does not exist.
  if (position == mem->GetSize() && o == 0 && k > 0 && k == mem->blockCount) {
    --k;
    o = bs;
  }
  const Block* b = mem->BlockAt(k, c.cur, c.curIndex);
  if (!b) return false;
  c.cur = b;
  c.curIndex = k;
  c.at = b->data + o;
  SetEnd(*mem, c);
  return true;
}
