#include "geometry/surfaces/ElementPool.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_ASAN 1
#endif
#endif

#if defined(POOL_ASAN)
#include <sanitizer/asan_interface.h>
// Slots not handed out are poisoned, so that the sanitizer still reports a
// use of a freed element although its memory stays in the pool.
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr std::size_t kBlock = ElementPool::kBlockBytes;
constexpr std::size_t kHeader = 64;  // the block's record, then the objects

struct FreeSlot {
  FreeSlot* next;
};

// A block's record sits at its start; blocks are aligned to their size, so
// an object finds its block by masking its address.
class Pool;

struct Block {
  Pool* owner = nullptr;  // the pool whose lock guards this block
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
  POOL_UNPOISON(b, kBlock);
#if defined(__linux__)
  munmap(b, kBlock);
#else
  std::free(b);
#endif
}

// Has the pages of block b (not yet handed out: nothing in it is read)
// mapped in, as first writes would, in one call where the system offers
// it, else by writing to every page.
void Populate(void* b) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  if (madvise(b, kBlock, MADV_POPULATE_WRITE) == 0) return;
#endif
  for (std::size_t at = 0; at < kBlock; at += 4096) static_cast<volatile char*>(b)[at] = 0;
}

// The spare blocks of a size, shared by that size's pools: as many as the
// size has shards. Work spread over several threads fills one block per
// shard at least; were all but one of those unmapped when emptied, every
// run on workers would map, zero (and, for huge pages, compact memory for)
// those blocks afresh, work that the kernel does largely one thread at a
// time, and the run would hardly gain from its threads.
constexpr int kSpares = static_cast<int>(ElementPool::kSpareBlocks);
struct Spare {
  std::mutex mutex;
  void* blocks[kSpares] = {};
  int count = 0;
};

class Pool {
 public:
  Pool(std::size_t size, Spare& spare)
      : size_((size + 15) & ~std::size_t(15)), slots_((kBlock - kHeader) / size_), spare_(spare) {}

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
      POOL_UNPOISON(p, size_);
      b->free = b->free->next;
    } else {
      p = reinterpret_cast<char*>(b) + kHeader + b->used * size_;
      POOL_UNPOISON(p, size_);
      ++b->used;
    }
    ++b->live;
    ++live_;
    if (!b->free && b->used == slots_) Unlink(b);
    return p;
  }

  // The new blocks it takes for the blocks with room to hold count free
  // slots.
  std::size_t BlocksShort(std::size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t have = 0;
    for (Block* b = room_; b && have < count; b = b->next) have += slots_ - b->live;
    return have >= count ? 0 : (count - have + slots_ - 1) / slots_;
  }

  // Memory for a new block (the size's spare, else from the system),
  // writable as a whole and not yet this pool's; null when the system has
  // none.
  void* TakeMemory() {
    void* mem = nullptr;
    {
      std::lock_guard<std::mutex> lock(spare_.mutex);
      if (spare_.count > 0) mem = spare_.blocks[--spare_.count];
    }
    if (!mem) mem = MapBlock();
    if (mem) POOL_UNPOISON(mem, kBlock);
    return mem;
  }

  // Memory from TakeMemory becomes blocks with room of this pool.
  void Adopt(const std::vector<void*>& mems) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (void* mem : mems) Link(MakeBlock(mem));
  }

  // p's block belongs to this pool.
  void Free(void* p) {
    Block* b = BlockOf(p);
    std::lock_guard<std::mutex> lock(mutex_);
    auto* s = static_cast<FreeSlot*>(p);
    s->next = b->free;
    POOL_POISON(p, size_);
    b->free = s;
    --b->live;
    --live_;
    if (b->live == 0) {
      if (b->listed) Unlink(b);
      --blocks_;
      GiveBack(b);
      return;
    }
    if (!b->listed) Link(b);
  }

  static Block* BlockOf(void* p) {
    return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(p) & ~(kBlock - 1));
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
    void* mem = TakeMemory();
    return mem ? MakeBlock(mem) : nullptr;
  }
  // The block's record written into mem; under the lock.
  Block* MakeBlock(void* mem) {
    ++blocks_;
    POOL_UNPOISON(mem, kHeader);
    POOL_POISON(static_cast<char*>(mem) + kHeader, kBlock - kHeader);
    Block* b = new (mem) Block();
    b->owner = this;
    return b;
  }
  // An emptied block becomes one of the size's spares, or goes back to the
  // system when they are all taken.
  void GiveBack(Block* b) {
    POOL_POISON(b, kBlock);
    {
      std::lock_guard<std::mutex> lock(spare_.mutex);
      if (spare_.count < kSpares) {
        spare_.blocks[spare_.count++] = b;
        return;
      }
    }
    UnmapBlock(b);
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
  Spare& spare_;
  Block* room_ = nullptr;  // blocks with a free slot
  std::size_t blocks_ = 0;  // in use by this pool (the spare not counted)
  std::size_t live_ = 0;
};

// The pools by object size, each size split over kShards pools: a thread
// takes its objects from the pool of its own shard, so the workers that build
// elements side by side do not queue on one lock; a freed object goes back to
// the pool of its block, whichever thread frees it. Every shard of a size is
// made when the size is first asked for, so that all threads agree on which
// sizes are pooled. Never destroyed: elements may be freed by destructors of
// static objects that run after this file's would.
constexpr int kMaxSizes = 24;
constexpr int kShards = kSpares;
struct SizePools {
  std::size_t size = 0;
  Spare spare;
  Pool* shards[kShards] = {};
};
struct Pools {
  std::mutex mutex;
  SizePools* sizes[kMaxSizes] = {};
  std::atomic<int> count{0};

  SizePools* For(std::size_t size) {
    const std::size_t rounded = (size + 15) & ~std::size_t(15);
    // Sizes are only ever added: a size seen in the published prefix stays.
    const int seen = count.load(std::memory_order_acquire);
    for (int i = 0; i < seen; ++i)
      if (sizes[i]->size == rounded) return sizes[i];
    std::lock_guard<std::mutex> lock(mutex);
    const int n = count.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
      if (sizes[i]->size == rounded) return sizes[i];
    if (n == kMaxSizes) return nullptr;
    auto* e = new SizePools();
    e->size = rounded;
    for (Pool*& p : e->shards) p = new Pool(rounded, e->spare);
    sizes[n] = e;
    count.store(n + 1, std::memory_order_release);
    return e;
  }
};

Pools& All() {
  static Pools* p = new Pools();
  return *p;
}

bool Pooled(std::size_t size) { return size > 0 && size <= (kBlock - kHeader) / 4; }

// This thread's shard, dealt round the threads as they first allocate.
int Shard() {
  static std::atomic<unsigned> next{0};
  thread_local const int shard = static_cast<int>(next.fetch_add(1, std::memory_order_relaxed) % kShards);
  return shard;
}

// The last size asked for and its pools: a read or a freeze asks for a few
// sizes again and again.
thread_local std::size_t lastSize = 0;
thread_local SizePools* lastPools = nullptr;

SizePools* PoolsFor(std::size_t size) {
  if (size == lastSize && lastPools) return lastPools;
  SizePools* p = All().For(size);
  lastSize = size;
  lastPools = p;
  return p;
}

}  // namespace

void* ElementPool::Alloc(std::size_t size) {
  SizePools* pools = Pooled(size) ? PoolsFor(size) : nullptr;
  void* p = pools ? pools->shards[Shard()]->Alloc() : nullptr;
  if (p) return p;
  // Out of memory, as a plain new would be.
  if (pools) throw std::bad_alloc();
  // Sizes beyond the pools come from the heap; Free tells them by size.
  return ::operator new(size);
}

void ElementPool::Reserve(std::size_t size, std::size_t count) noexcept {
  // Into this thread's pool of the size, which its allocations draw from.
  SizePools* pools = Pooled(size) ? PoolsFor(size) : nullptr;
  Pool* pool = pools ? pools->shards[Shard()] : nullptr;
  if (!pool || count == 0) return;
  const std::size_t blocks = pool->BlocksShort(count);
  std::vector<void*> fresh;
  try {
    fresh.reserve(blocks);
  } catch (...) {
    return;  // out of memory for the list: the objects fault in as they come
  }
  while (fresh.size() < blocks) {
    void* mem = pool->TakeMemory();
    if (!mem) break;
    fresh.push_back(mem);
  }
  // The blocks are mapped in before anything is written to them: with huge
  // pages, the first write of a block's record would map in the whole block
  // on this thread alone. A few blocks fault in as fast as they are
  // written; many are mapped in by up to four threads, each a contiguous
  // share of the blocks.
  constexpr std::size_t kPerThread = 4;
  const unsigned hw = std::thread::hardware_concurrency();
  std::size_t n = fresh.size() < 2 * kPerThread ? 0 : fresh.size() / kPerThread;
  if (n > 4) n = 4;
  if (hw > 0 && n > hw) n = hw;
  const auto share = [&](std::size_t k) {
    for (std::size_t i = k * fresh.size() / n; i < (k + 1) * fresh.size() / n; ++i) Populate(fresh[i]);
  };
  std::vector<std::thread> helpers;
  for (std::size_t k = 1; k < n; ++k) {
    try {
      helpers.emplace_back(share, k);
    } catch (...) {
      share(k);  // no thread to be had: this one does that share too
    }
  }
  if (n > 0) share(0);
  for (std::thread& t : helpers) t.join();
  pool->Adopt(fresh);
}

void ElementPool::Free(void* p, std::size_t size) noexcept {
  if (!p) return;
  SizePools* pools = Pooled(size) ? PoolsFor(size) : nullptr;
  if (pools)
    Pool::BlockOf(p)->owner->Free(p);
  else
    ::operator delete(p);
}

void* ElementPool::New(std::size_t size) {
#if defined(POOL_ASAN)
  return ::operator new(size);
#else
  return Alloc(size);
#endif
}

void ElementPool::Delete(void* p, std::size_t size) noexcept {
#if defined(POOL_ASAN)
  (void)size;
  ::operator delete(p);
#else
  Free(p, size);
#endif
}

std::size_t ElementPool::BlockCount() {
  Pools& all = All();
  std::size_t n = 0;
  const int sizes = all.count.load(std::memory_order_acquire);
  for (int i = 0; i < sizes; ++i) {
    SizePools& e = *all.sizes[i];
    for (Pool* p : e.shards) n += p->Blocks();
    std::lock_guard<std::mutex> lock(e.spare.mutex);
    n += static_cast<std::size_t>(e.spare.count);
  }
  return n;
}

std::size_t ElementPool::LiveCount() {
  Pools& all = All();
  std::size_t n = 0;
  const int sizes = all.count.load(std::memory_order_acquire);
  for (int i = 0; i < sizes; ++i)
    for (Pool* p : all.sizes[i]->shards) n += p->Live();
  return n;
}
