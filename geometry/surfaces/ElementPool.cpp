#include "geometry/surfaces/ElementPool.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kBlock = ElementPool::kBlockBytes;
constexpr std::size_t kHeader = 64;  // the block's record, then the objects

struct FreeSlot {
  FreeSlot* next;
};

// A block's record sits at its start; blocks are aligned to their size, so
// an object finds its block by masking its address.
struct Block {
  Block* prev = nullptr;
  Block* next = nullptr;  // in the pool's list of blocks with room
  FreeSlot* free = nullptr;
  std::size_t used = 0;  // slots handed out from the fresh end so far
  std::size_t live = 0;
  bool listed = false;
};
static_assert(sizeof(Block) <= kHeader);

void* MapBlock() {
#if defined(__linux__)
  // Twice the size, then the aligned middle kept.
  void* raw = mmap(nullptr, 2 * kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto at = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t start = (at + kBlock - 1) & ~(kBlock - 1);
  if (start > at) munmap(raw, start - at);
  const std::uintptr_t end = start + kBlock;
  if (at + 2 * kBlock > end) munmap(reinterpret_cast<void*>(end), at + 2 * kBlock - end);
  void* b = reinterpret_cast<void*>(start);
#if defined(MADV_HUGEPAGE)
  madvise(b, kBlock, MADV_HUGEPAGE);
#endif
  return b;
#else
  return std::aligned_alloc(kBlock, kBlock);
#endif
}

void UnmapBlock(void* b) {
#if defined(__linux__)
  munmap(b, kBlock);
#else
  std::free(b);
#endif
}

// Has the pages of [p, p + bytes) mapped in, as the first writes would; a
// system without the call keeps its faults.
void Populate(void* p, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  // The range starts behind a block's record: from its page on.
  const auto at = reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(4095);
  madvise(reinterpret_cast<void*>(at), reinterpret_cast<std::uintptr_t>(p) + bytes - at, MADV_POPULATE_WRITE);
#else
  (void)p;
  (void)bytes;
#endif
}

struct Room {
  void* at;
  std::size_t bytes;
};

class Pool {
 public:
  explicit Pool(std::size_t size) : size_((size + 15) & ~std::size_t(15)), slots_((kBlock - kHeader) / size_) {}

  std::size_t Size() const { return size_; }

  void* Alloc() {
    std::lock_guard<std::mutex> lock(mutex_);
    Block* b = room_;
    if (!b) {
      b = NewBlock();
      if (!b) return nullptr;
      Link(b);
    }
    void* p;
    if (b->free) {
      p = b->free;
      b->free = b->free->next;
    } else {
      p = reinterpret_cast<char*>(b) + kHeader + b->used * size_;
      ++b->used;
    }
    ++b->live;
    ++live_;
    if (!b->free && b->used == slots_) Unlink(b);
    return p;
  }

  // New blocks, linked, until the blocks with room hold count free slots;
  // the parts of them that count will use go to fresh.
  void Reserve(std::size_t count, std::vector<Room>& fresh) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t have = 0;
    for (Block* b = room_; b && have < count; b = b->next) have += slots_ - b->live;
    while (have < count) {
      Block* b = NewBlock();
      if (!b) return;
      Link(b);
      const std::size_t use = count - have < slots_ ? count - have : slots_;
      fresh.push_back(Room{reinterpret_cast<char*>(b) + kHeader, use * size_});
      have += slots_;
    }
  }

  void Free(void* p) {
    Block* b = reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(p) & ~(kBlock - 1));
    std::lock_guard<std::mutex> lock(mutex_);
    auto* s = static_cast<FreeSlot*>(p);
    s->next = b->free;
    b->free = s;
    --b->live;
    --live_;
    if (b->live == 0) {
      if (b->listed) Unlink(b);
      if (!spare_) {
        spare_ = b;
      } else {
        UnmapBlock(b);
        --blocks_;
      }
      return;
    }
    if (!b->listed) Link(b);
  }

  std::size_t Blocks() {
    std::lock_guard<std::mutex> lock(mutex_);
    return blocks_;
  }
  std::size_t Live() {
    std::lock_guard<std::mutex> lock(mutex_);
    return live_;
  }

 private:
  Block* NewBlock() {
    void* mem = spare_;
    spare_ = nullptr;
    if (!mem) {
      mem = MapBlock();
      if (!mem) return nullptr;
      ++blocks_;
    }
    return new (mem) Block();
  }
  void Link(Block* b) {
    b->prev = nullptr;
    b->next = room_;
    if (room_) room_->prev = b;
    room_ = b;
    b->listed = true;
  }
  void Unlink(Block* b) {
    if (b->prev) b->prev->next = b->next;
    if (b->next) b->next->prev = b->prev;
    if (room_ == b) room_ = b->next;
    b->prev = b->next = nullptr;
    b->listed = false;
  }

  std::mutex mutex_;
  const std::size_t size_;
  const std::size_t slots_;
  Block* room_ = nullptr;   // blocks with a free slot
  Block* spare_ = nullptr;  // an empty block kept for the next request
  std::size_t blocks_ = 0;
  std::size_t live_ = 0;
};

// The pools by object size. Never destroyed: elements may be freed by
// destructors of static objects that run after this file's would.
constexpr int kMaxPools = 16;
struct Pools {
  std::mutex mutex;
  Pool* pools[kMaxPools] = {};
  int count = 0;

  Pool* For(std::size_t size) {
    std::lock_guard<std::mutex> lock(mutex);
    for (int i = 0; i < count; ++i)
      if (pools[i]->Size() == ((size + 15) & ~std::size_t(15))) return pools[i];
    if (count == kMaxPools) return nullptr;
    pools[count] = new Pool(size);
    return pools[count++];
  }
};

Pools& All() {
  static Pools* p = new Pools();
  return *p;
}

bool Pooled(std::size_t size) { return size > 0 && size <= (kBlock - kHeader) / 4; }

// The last pool asked for and its size: a freeze asks for one or two sizes
// again and again.
thread_local std::size_t lastSize = 0;
thread_local Pool* lastPool = nullptr;

Pool* PoolFor(std::size_t size) {
  if (size == lastSize && lastPool) return lastPool;
  Pool* p = All().For(size);
  lastSize = size;
  lastPool = p;
  return p;
}

}  // namespace

void* ElementPool::Alloc(std::size_t size) {
  Pool* pool = Pooled(size) ? PoolFor(size) : nullptr;
  void* p = pool ? pool->Alloc() : nullptr;
  if (p) return p;
  // Out of memory, as a plain new would be.
  if (pool) throw std::bad_alloc();
  // Sizes beyond the pools come from the heap; Free tells them by size.
  return ::operator new(size);
}

void ElementPool::Reserve(std::size_t size, std::size_t count) noexcept {
  Pool* pool = Pooled(size) ? PoolFor(size) : nullptr;
  if (!pool || count == 0) return;
  std::vector<Room> fresh;
  try {
    pool->Reserve(count, fresh);
  } catch (...) {
    return;  // out of memory for the list: the objects fault in as they come
  }
  // A few blocks fault in as fast as they are written; many are mapped in
  // by up to four threads, each a contiguous share of the blocks.
  constexpr std::size_t kPerThread = 4;
  if (fresh.size() < 2 * kPerThread) return;
  const unsigned hw = std::thread::hardware_concurrency();
  std::size_t n = fresh.size() / kPerThread;
  if (n > 4) n = 4;
  if (hw > 0 && n > hw) n = hw;
  const auto share = [&](std::size_t k) {
    for (std::size_t i = k * fresh.size() / n; i < (k + 1) * fresh.size() / n; ++i)
      Populate(fresh[i].at, fresh[i].bytes);
  };
  std::vector<std::thread> helpers;
  for (std::size_t k = 1; k < n; ++k) {
    try {
      helpers.emplace_back(share, k);
    } catch (...) {
      share(k);  // no thread to be had: this one does that share too
    }
  }
  share(0);
  for (std::thread& t : helpers) t.join();
}

void ElementPool::Free(void* p, std::size_t size) noexcept {
  if (!p) return;
  Pool* pool = Pooled(size) ? PoolFor(size) : nullptr;
  if (pool)
    pool->Free(p);
  else
    ::operator delete(p);
}

std::size_t ElementPool::BlockCount() {
  Pools& all = All();
  std::lock_guard<std::mutex> lock(all.mutex);
  std::size_t n = 0;
  for (int i = 0; i < all.count; ++i) n += all.pools[i]->Blocks();
  return n;
}

std::size_t ElementPool::LiveCount() {
  Pools& all = All();
  std::lock_guard<std::mutex> lock(all.mutex);
  std::size_t n = 0;
  for (int i = 0; i < all.count; ++i) n += all.pools[i]->Live();
  return n;
}
