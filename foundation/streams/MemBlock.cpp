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

std::uint64_t MemBlockR::Remaining() const {
  const std::uint64_t size = mem->GetSize();
  const std::uint64_t at = GetPos();
  return at < size ? size - at : 0;
}

bool MemBlockR::ReadAcrossBlocks(void* dst, std::uint64_t len) {
  if (!cur) {
    cur = mem->head;
    curIndex = 0;
    pos = 0;
  }
  if (len == 0) return true;
  std::uint64_t n = std::min(len, Remaining());
  const std::uint64_t bs = mem->blockSize;
  auto* out = static_cast<std::uint8_t*>(dst);
  while (n > 0) {
    if (pos == bs) {
      cur = cur->next;
      ++curIndex;
      pos = 0;
    }
    const std::uint64_t k = std::min(bs - pos, n);
    std::memcpy(out, cur->data + pos, k);
    pos += k;
    out += k;
    n -= k;
    len -= k;
  }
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
  const Block* b = mem->BlockAt(k, cur, curIndex);
  if (!b) return false;
  cur = b;
  curIndex = k;
  pos = o;
  return true;
}
