#include "foundation/containers/ElementPool.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(ZARVO_ASAN)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
// The pools' own records live as long as the program, reached from this
// file's statics; a plug-in unloaded before the leak check takes those
// statics with it, so the records are marked as meant to stay.
#define POOL_KEEP(p) __lsan_ignore_object(p)
// Slots not handed out are poisoned, so that the sanitizer still reports a
// use of a freed element although its memory stays in the pool.
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#define POOL_KEEP(p) ((void)(p))
#endif

namespace {

constexpr std::size_t kBlock = ElementPool::kBlockBytes;
constexpr std::size_t kHeader = 64;  // the block's record, then the objects

struct FreeSlot {
  FreeSlot* next;
};

// The slot after s in a list of free slots. A slot freed into a thread's
// list is poisoned whole, its link too, so that a use of the freed buffer's
// first bytes is still reported: the link is read through the poison, which
// stays.
inline FreeSlot* NextOf(FreeSlot* s) {
#if defined(ZARVO_ASAN)
  const bool hidden = __asan_address_is_poisoned(s);
  POOL_UNPOISON(s, sizeof(FreeSlot));
  FreeSlot* next = s->next;
  if (hidden) POOL_POISON(s, sizeof(FreeSlot));
  return next;
#else
  return s->next;
#endif
}

inline void SetNext(FreeSlot* s, FreeSlot* next) {
#if defined(ZARVO_ASAN)
  const bool hidden = __asan_address_is_poisoned(s);
  POOL_UNPOISON(s, sizeof(FreeSlot));
  s->next = next;
  if (hidden) POOL_POISON(s, sizeof(FreeSlot));
#else
  s->next = next;
#endif
}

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

// Which 2 MiB regions of the address space are blocks of the pools: a
// two-level table over the 47-bit user address space, a byte per region,
// whose second level is made when a block first lands in its range and
// never freed. A region is marked from the moment its block is taken from
// the system until just before it goes back, so a live pointer of the heap
// never reads as pooled. Readers take no lock.
constexpr int kAddressBits = 47;
constexpr int kRegionBits = 21;
static_assert(std::size_t(1) << kRegionBits == kBlock);
constexpr int kLeafBits = 13;
constexpr std::size_t kRoots = std::size_t(1) << (kAddressBits - kRegionBits - kLeafBits);
using Leaf = std::atomic<std::uint8_t>;
std::atomic<Leaf*> g_regions[kRoots];
std::mutex g_regionsMutex;

bool InAddressSpace(const void* p) { return (reinterpret_cast<std::uintptr_t>(p) >> kAddressBits) == 0; }

// What a region's mark says: not ours, a block of the pools, or the first
// region of a large array buffer's mapping.
constexpr std::uint8_t kRegionNone = 0, kRegionBlock = 1, kRegionLarge = 2;

// False when the table has no room for the mark (no memory for a level).
bool MarkRegion(void* b, std::uint8_t mark) {
  const std::uintptr_t region = reinterpret_cast<std::uintptr_t>(b) >> kRegionBits;
  std::atomic<Leaf*>& root = g_regions[region >> kLeafBits];
  Leaf* leaf = root.load(std::memory_order_acquire);
  if (!leaf) {
    std::lock_guard<std::mutex> lock(g_regionsMutex);
    leaf = root.load(std::memory_order_relaxed);
    if (!leaf) {
      leaf = new (std::nothrow) Leaf[std::size_t(1) << kLeafBits]();
      if (!leaf) return false;
      POOL_KEEP(leaf);
      root.store(leaf, std::memory_order_release);
    }
  }
  leaf[region & ((std::uintptr_t(1) << kLeafBits) - 1)].store(mark, std::memory_order_relaxed);
  return true;
}

std::uint8_t RegionMark(const void* p) {
  if (!p || !InAddressSpace(p)) return kRegionNone;
  const std::uintptr_t region = reinterpret_cast<std::uintptr_t>(p) >> kRegionBits;
  const Leaf* leaf = g_regions[region >> kLeafBits].load(std::memory_order_acquire);
  return leaf ? leaf[region & ((std::uintptr_t(1) << kLeafBits) - 1)].load(std::memory_order_relaxed) : kRegionNone;
}

bool InRegions(const void* p) { return RegionMark(p) != kRegionNone; }

// The blocks a process maps first keep small pages. A short first command
// touches a few objects of many sizes, each its own block: as huge pages
// every such block is zeroed whole (2 MiB) at its first write, and the
// kernel may compact memory for it, which made a first small offset cost
// ten to twenty times its steady time. A large build maps many blocks
// more, and those get huge pages.
constexpr int kSmallPagedBlocks = 32;
std::atomic<int> mappedBlocks{0};

// A mapping of `bytes` (a multiple of the block size) aligned to the block
// size, marked so that the array buffers in it are told apart from heap
// ones (a mapping without its mark serves no one); null when the system
// has none. huge: the mapping asks for huge pages.
void* MapRegion(std::size_t bytes, std::uint8_t mark, bool huge = true) {
  static_cast<void>(huge);  // without huge pages on the system
#if defined(__linux__)
  // A block more than asked, then the aligned part kept.
  void* raw = mmap(nullptr, bytes + kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto at = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t start = (at + kBlock - 1) & ~(kBlock - 1);
  if (start > at) munmap(raw, start - at);
  const std::uintptr_t end = start + bytes;
  if (at + bytes + kBlock > end) munmap(reinterpret_cast<void*>(end), at + bytes + kBlock - end);
  void* b = reinterpret_cast<void*>(start);
#if defined(MADV_HUGEPAGE)
  if (huge) madvise(b, bytes, MADV_HUGEPAGE);
#endif
#else
  void* b = std::aligned_alloc(kBlock, bytes);
  if (!b) return nullptr;
#endif
  if (!InAddressSpace(b) || !MarkRegion(b, mark)) {
#if defined(__linux__)
    munmap(b, bytes);
#else
    std::free(b);
#endif
    return nullptr;
  }
  return b;
}

// Gives back a mapping of MapRegion.
void UnmapRegion(void* b, std::size_t bytes) {
  POOL_UNPOISON(b, bytes);
  MarkRegion(b, kRegionNone);  // its level exists: the mapping made it
#if defined(__linux__)
  munmap(b, bytes);
#else
  std::free(b);
#endif
}

void* MapBlock() {
  const bool huge = mappedBlocks.fetch_add(1, std::memory_order_relaxed) >= kSmallPagedBlocks;
  return MapRegion(kBlock, kRegionBlock, huge);
}

void UnmapBlock(void* b) { UnmapRegion(b, kBlock); }

// Has the pages of block b (not yet handed out: nothing in it is read)
// mapped in, as first writes would, in one call where the system offers
// it, else by writing to every page.
void Populate(void* b) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  if (madvise(b, kBlock, MADV_POPULATE_WRITE) == 0) return;
#endif
  for (std::size_t at = 0; at < kBlock; at += 4096) static_cast<volatile char*>(b)[at] = 0;
}

// The spare blocks of a size, shared by that size's pools: kSpareBlocks,
// more than the size has shards. Work spread over several threads fills one
// block per shard at least, and a large build many; were those beyond the
// spares unmapped when emptied, every run would map, zero (and, for huge
// pages, compact memory for) those blocks afresh, work that the kernel does
// largely one thread at a time, and a run on workers would hardly gain from
// its threads.
// The sizes array buffers are rounded up to: steps of a sixteenth to an
// eighth of the size, so a buffer wastes at most about a fifth of its slot
// and a build's many arrays share few pools.
constexpr std::size_t kArrayClasses[] = {16,  32,  48,  64,  80,  96,   112,  128,  160,  192,  224,  256,
                                         320, 384, 448, 512, 640, 768,  896,  1024, 1280, 1536, 1792, 2048};
constexpr int kArrayClassCount = static_cast<int>(sizeof(kArrayClasses) / sizeof(kArrayClasses[0]));
static_assert(kArrayClasses[kArrayClassCount - 1] == ElementPool::kArrayMaxBytes);

constexpr int kSpares = static_cast<int>(ElementPool::kSpareBlocks);
// An array class keeps more: a build of a hundred thousand elements fills
// tens of blocks of each of its main classes (over fifty of the control
// points' class), and what is not kept is mapped and zeroed again by the
// next build. Bounded over all classes by kArraySpareBlocks (g_arraySpares
// counts them). An object size equal to an array class shares its pools,
// and so its spares.
constexpr int kArraySparesPerClass = 128;
constexpr int kArraySpareBudget = static_cast<int>(ElementPool::kArraySpareBlocks);
std::atomic<int> g_arraySpares{0};

bool IsArrayClass(std::size_t size) {
  for (std::size_t c : kArrayClasses)
    if (c == size) return true;
  return false;
}

struct Spare {
  std::mutex mutex;
  void* blocks[kArraySparesPerClass] = {};
  int count = 0;
  int cap = kSpares;
  bool array = false;  // an array class: counts against the budget

  // Under the mutex: whether an emptied block may stay.
  bool Room() {
    if (count >= cap) return false;
    if (!array) return true;
    if (g_arraySpares.fetch_add(1, std::memory_order_relaxed) < kArraySpareBudget) return true;
    g_arraySpares.fetch_sub(1, std::memory_order_relaxed);
    return false;
  }
  // Under the mutex: the last spare taken, or null.
  void* Take() {
    if (count == 0) return nullptr;
    if (array) g_arraySpares.fetch_sub(1, std::memory_order_relaxed);
    return blocks[--count];
  }
};

// The lock of one pool. A pool is nearly always locked by the one thread
// that allocates from it, so taking and leaving it is one atomic operation
// each; a thread that finds it held sleeps on the word (a futex under the
// atomic wait) until the holder leaves, as with a mutex. std::mutex spent
// about fifty instructions a lock and unlock in the calls into the threads
// library: at a small offset's hundred frees and batch takes a run, about
// a sixtieth of the run.
class PoolLock {
 public:
  void lock() noexcept {
    int seen = kFree;
    if (state_.compare_exchange_strong(seen, kHeld, std::memory_order_acquire, std::memory_order_relaxed)) return;
    LockContended(seen);
  }
  void unlock() noexcept {
    if (state_.exchange(kFree, std::memory_order_release) == kWaited) state_.notify_one();
  }

 private:
  // kWaited: held, and some thread may sleep on the word, so the holder
  // wakes one when it leaves. A thread that takes the lock after sleeping
  // leaves it kWaited, as it cannot know whether others still sleep: at
  // worst one needless wake.
  static constexpr int kFree = 0, kHeld = 1, kWaited = 2;
  [[gnu::noinline]] void LockContended(int seen) noexcept {
    if (seen != kWaited) seen = state_.exchange(kWaited, std::memory_order_acquire);
    while (seen != kFree) {
      state_.wait(kWaited, std::memory_order_relaxed);
      seen = state_.exchange(kWaited, std::memory_order_acquire);
    }
  }
  std::atomic<int> state_{kFree};
};

// Cache-line aligned: the pools of one size are made one after another, and
// workers that lock neighbouring pools would otherwise pass a shared line
// back and forth on every allocation.
class alignas(64) Pool {
 public:
  Pool(std::size_t size, Spare& spare)
      : size_((size + 15) & ~std::size_t(15)), slots_((kBlock - kHeader) / size_), spare_(spare) {}

  std::size_t Size() const { return size_; }

  // A slot, of which the first `reveal` bytes (at most the size) are
  // usable; under AddressSanitizer the rest stays poisoned.
  void* Alloc(std::size_t reveal) {
    std::lock_guard<PoolLock> lock(mutex_);
    return AllocLocked(reveal);
  }

  // Up to n slots under one lock, linked through their first word (the
  // only bytes not poisoned), got of them; null when the system has no
  // memory. They count as in use until handed out or given back
  // (ReturnBatch).
  FreeSlot* TakeBatch(int n, int& got) {
    std::lock_guard<PoolLock> lock(mutex_);
    FreeSlot* head = nullptr;
    int k = 0;
    while (k < n) {
      Block* b = room_;
      if (b && !b->free && b->used < slots_) {
        // From the fresh end of a block: a run of slots in one go, linked
        // so that they are handed out in address order.
        const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(n - k), slots_ - b->used);
        char* first = reinterpret_cast<char*>(b) + kHeader + b->used * size_;
        for (char* p = first + take * size_; p != first;) {
          p -= size_;
          auto* s = reinterpret_cast<FreeSlot*>(p);
          POOL_UNPOISON(s, sizeof(FreeSlot));
          s->next = head;
          head = s;
        }
        b->used += take;
        b->live += take;
        live_ += take;
        k += static_cast<int>(take);
        if (b->used == slots_) Unlink(b);
        continue;
      }
      if (b && b->free) {
        // From the block's free slots: a run of its list in one go, in its
        // order (the last freed first), poisoned as it lies.
        FreeSlot* first = b->free;
        FreeSlot* last = first;
        int take = 1;
        for (FreeSlot* next; take < n - k && (next = NextOf(last)) != nullptr; ++take) last = next;
        b->free = NextOf(last);
        SetNext(last, head);
        head = first;
        b->live += static_cast<std::size_t>(take);
        live_ += static_cast<std::size_t>(take);
        k += take;
        if (!b->free && b->used == slots_) Unlink(b);
        continue;
      }
      auto* s = static_cast<FreeSlot*>(AllocLocked(sizeof(FreeSlot)));
      if (!s) break;
      s->next = head;
      head = s;
      ++k;
    }
    got = k;
    return head;
  }

  // A slot of a batch handed out: its first `reveal` bytes usable.
  void Reveal(void* p, std::size_t reveal) const {
    POOL_POISON(p, size_);
    POOL_UNPOISON(p, reveal < size_ ? reveal : size_);
  }

  // The slots of a batch not handed out, back under one lock.
  void ReturnBatch(FreeSlot* head) {
    std::lock_guard<PoolLock> lock(mutex_);
    FreeRunOf run;
    while (head) {
      FreeSlot* next = NextOf(head);
      Block* b = BlockOf(head);
      if (b != run.block) BeginRun(run, b);
      PushFreeLocked(b, head);
      ++run.count;
      head = next;
    }
    BeginRun(run, nullptr);
  }

  // The new blocks it takes for the blocks with room to hold count free
  // slots.
  std::size_t BlocksShort(std::size_t count) {
    std::lock_guard<PoolLock> lock(mutex_);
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
      mem = spare_.Take();
    }
    if (!mem) mem = MapBlock();
    if (mem) POOL_UNPOISON(mem, kBlock);
    return mem;
  }

  // Memory from TakeMemory becomes blocks with room of this pool.
  void Adopt(const std::vector<void*>& mems) {
    std::lock_guard<PoolLock> lock(mutex_);
    for (void* mem : mems) Link(MakeBlock(mem));
  }

  // p's block belongs to this pool.
  void Free(void* p) {
    std::lock_guard<PoolLock> lock(mutex_);
    FreeLocked(p);
  }

  // Frees ps[i], ps[i + 1], ... (null entries passed over) under one lock
  // for as long as their blocks belong to this pool and, with arrays, their
  // regions are blocks; the index of the first entry left. ps[i] is one of
  // this pool's. A block emptied on the way goes back as Free gives it
  // back: the entries after it lie in blocks that still hold them. Runs
  // freed in the order they were taken mostly stay in one block, whose
  // region and owner were read for the entry before.
  int FreeRun(void* const* ps, int i, int n, bool arrays) {
    std::lock_guard<PoolLock> lock(mutex_);
    FreeRunOf run;
    for (; i < n; ++i) {
      void* p = ps[i];
      if (!p) continue;
      Block* b = BlockOf(p);
      if (b != run.block) {
        // The last block's run settled before the next is read, as when
        // each slot settled its own.
        BeginRun(run, b);
        if (arrays && RegionMark(p) != kRegionBlock) break;
        if (b->owner != this) break;
      }
      PushFreeLocked(b, p);
      ++run.count;
    }
    BeginRun(run, nullptr);
    return i;
  }

  static Block* BlockOf(void* p) {
    return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(p) & ~(kBlock - 1));
  }

  std::size_t Blocks() {
    std::lock_guard<PoolLock> lock(mutex_);
    return blocks_;
  }
  std::size_t Live() {
    std::lock_guard<PoolLock> lock(mutex_);
    return live_;
  }

 private:
  // Alloc and Free with the lock held.
  void* AllocLocked(std::size_t reveal) {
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
    if (reveal < size_) POOL_POISON(static_cast<char*>(p) + reveal, size_ - reveal);
    ++b->live;
    ++live_;
    if (!b->free && b->used == slots_) Unlink(b);
    return p;
  }
  void FreeLocked(void* p) {
    Block* b = BlockOf(p);
    PushFreeLocked(b, p);
    SettleLocked(b, 1);
  }
  // FreeLocked in two halves, for a run of slots of one block (a batch
  // freed in the order it was taken mostly is): each slot joins the
  // block's list, and the counts and the list of blocks with room follow
  // once for the run, about half of a free's steps. That leaves them as k
  // frees one by one would: only the run's last slot can empty the block
  // (each was live), and a full block linked at the first and unlinked at
  // the last leaves the list as it was.
  void PushFreeLocked(Block* b, void* p) {
    auto* s = static_cast<FreeSlot*>(p);
    POOL_UNPOISON(p, sizeof(FreeSlot));  // a buffer may have asked for less
    s->next = b->free;
    POOL_POISON(p, size_);
    b->free = s;
  }
  // A run of frees in one block, its slots pushed and its counts not yet
  // settled.
  struct FreeRunOf {
    Block* block = nullptr;
    std::size_t count = 0;
  };
  // The run before settled, and a run in block b begun (null: none).
  void BeginRun(FreeRunOf& run, Block* b) {
    if (run.count > 0) SettleLocked(run.block, run.count);
    run = {b, 0};
  }
  void SettleLocked(Block* b, std::size_t k) {
    b->live -= k;
    live_ -= k;
    if (b->live == 0) {
      if (b->listed) Unlink(b);
      --blocks_;
      GiveBack(b);
      return;
    }
    if (!b->listed) Link(b);
  }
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
  // system when there is no room for it.
  void GiveBack(Block* b) {
    POOL_POISON(b, kBlock);
    {
      std::lock_guard<std::mutex> lock(spare_.mutex);
      if (spare_.Room()) {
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

  PoolLock mutex_;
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
constexpr int kMaxSizes = 64;  // the array classes and the object sizes
constexpr int kShards = 8;
static_assert(kShards <= kSpares);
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
    POOL_KEEP(e);
    e->size = rounded;
    if (IsArrayClass(rounded)) {
      e->spare.cap = kArraySparesPerClass;
      e->spare.array = true;
    }
    for (Pool*& p : e->shards) {
      p = new Pool(rounded, e->spare);
      POOL_KEEP(p);
    }
    sizes[n] = e;
    count.store(n + 1, std::memory_order_release);
    return e;
  }
};

Pools& All() {
  static Pools* p = [] {
    auto* made = new Pools();
    POOL_KEEP(made);
    return made;
  }();
  return *p;
}

bool Pooled(std::size_t size) { return size > 0 && size <= (kBlock - kHeader) / 4; }

// This thread's shard: of those the fewest running threads hold, the
// first, taken when the thread first allocates and given up when it ends.
// Threads that build side by side so get shards of their own, and the
// workers of a build leave the shard of the thread that started them (and
// its long-lived objects) alone, run after run: dealt round instead, a
// worker often landed on that shard, where the blocks shared with objects
// that outlive each build fill with scattered freed slots, whose reuse
// costs a cache miss each; that worker then took about twice as long as
// its peers, and the build waited for it.
std::atomic<int> g_shardThreads[kShards];
std::mutex g_shardMutex;

struct ShardHold {
  int shard = 0;
  ShardHold() {
    std::lock_guard<std::mutex> lock(g_shardMutex);
    for (int k = 1; k < kShards; ++k)
      if (g_shardThreads[k].load(std::memory_order_relaxed) < g_shardThreads[shard].load(std::memory_order_relaxed))
        shard = k;
    g_shardThreads[shard].fetch_add(1, std::memory_order_relaxed);
  }
  ~ShardHold() { g_shardThreads[shard].fetch_sub(1, std::memory_order_relaxed); }
  ShardHold(const ShardHold&) = delete;
  ShardHold& operator=(const ShardHold&) = delete;
};

// This thread's shard, kept as a plain number once known: the hold's guard
// is asked only the first time.
[[gnu::noinline]] int TakeShard() {
  thread_local const ShardHold hold;
  return hold.shard;
}
thread_local int t_shard = -1;
inline int Shard() {
  if (t_shard < 0) t_shard = TakeShard();
  return t_shard;
}

// The last size asked for and its pools: a read or a freeze asks for a few
// sizes again and again.
thread_local std::size_t lastSize = 0;
thread_local SizePools* lastPools = nullptr;

// The pools of the small object sizes, by size in sixteens, once asked for
// (sizes are only ever added, so an entry never changes): a run that makes
// and frees objects of two sizes in turn (the curves and lines of an
// offset) missed the last size every time and searched the list.
constexpr std::size_t kDirectSizes = 64;  // up to 1 KiB
std::atomic<SizePools*> g_directPools[kDirectSizes];

// Out of line, so that the table's answer above costs no saved registers.
[[gnu::noinline]] SizePools* PoolsForSlow(std::size_t size) {
  const std::size_t k = (size + 15) / 16;
  if (k < kDirectSizes) {
    SizePools* p = All().For(size);
    if (p) g_directPools[k].store(p, std::memory_order_release);
    return p;
  }
  if (size == lastSize && lastPools) return lastPools;
  SizePools* p = All().For(size);
  lastSize = size;
  lastPools = p;
  return p;
}

inline SizePools* PoolsFor(std::size_t size) {
  const std::size_t k = (size + 15) / 16;
  if (k < kDirectSizes)
    if (SizePools* p = g_directPools[k].load(std::memory_order_acquire)) return p;
  return PoolsForSlow(size);
}

// ---- array buffers

// The class of every size in sixteens, 1 to kArrayMaxBytes / 16.
struct ArrayClassTable {
  std::uint8_t of[ElementPool::kArrayMaxBytes / 16 + 1] = {};
  constexpr ArrayClassTable() {
    int c = 0;
    for (std::size_t k = 1; k <= ElementPool::kArrayMaxBytes / 16; ++k) {
      while (kArrayClasses[c] < 16 * k) ++c;
      of[k] = static_cast<std::uint8_t>(c);
    }
  }
};
constexpr ArrayClassTable kArrayClassOf;

std::atomic<SizePools*> g_arrayPools[kArrayClassCount];

SizePools* ArrayPools(std::size_t bytes) {
  const int c = kArrayClassOf.of[(bytes + 15) / 16];
  SizePools* p = g_arrayPools[c].load(std::memory_order_acquire);
  if (!p) {
    p = All().For(kArrayClasses[c]);
    g_arrayPools[c].store(p, std::memory_order_release);
  }
  return p;
}

// ---- large array buffers
//
// A buffer of kLargeArrayBytes or more asked for inside an ArrayScope gets a
// mapping of its own, whole blocks aligned to the block size, with a record
// at its start and its first region marked; freed, the mapping is kept
// (up to kLargeKeep of them and kLargeKeepBytes in all) for the next buffer
// of about its size, so that a build's points and tables find their pages
// mapped in, whatever the heap has done in between. A mapping not kept goes
// back to the system.

struct LargeRecord {
  std::size_t bytes;  // the whole mapping, record included
};
static_assert(sizeof(LargeRecord) <= kHeader);

constexpr std::size_t kLargeMinBytes = ElementPool::kLargeArrayBytes;
constexpr int kLargeKeep = 16;
constexpr std::size_t kLargeKeepBytes = std::size_t(128) << 20;

struct LargeSpares {
  std::mutex mutex;
  LargeRecord* kept[kLargeKeep] = {};
  std::size_t keptBytes[kLargeKeep] = {};  // their sizes: a kept record is poisoned
  int count = 0;
  std::size_t bytes = 0;
};

LargeSpares& Larges() {
  static LargeSpares* s = [] {
    auto* made = new LargeSpares();
    POOL_KEEP(made);
    return made;
  }();
  return *s;
}

// A large buffer's mapping of `bytes` (a multiple of the block size), its
// record filled; null when the system has none.
LargeRecord* MapLarge(std::size_t bytes) {
  auto* r = static_cast<LargeRecord*>(MapRegion(bytes, kRegionLarge));
  if (r) r->bytes = bytes;
  return r;
}

LargeRecord* LargeOf(const void* p) {
  return reinterpret_cast<LargeRecord*>(reinterpret_cast<std::uintptr_t>(p) & ~(kBlock - 1));
}

std::size_t LargeRoom(const LargeRecord* r) { return r->bytes - kHeader; }

// A large buffer whose first `bytes` are usable; null when the system has
// no memory for it.
void* LargeAlloc(std::size_t bytes) {
  if (bytes > std::numeric_limits<std::size_t>::max() - kHeader - kBlock) return nullptr;
  const std::size_t want = (bytes + kHeader + kBlock - 1) & ~(kBlock - 1);
  LargeRecord* r = nullptr;
  {
    // The smallest kept mapping that holds it without wasting more than
    // its own size.
    LargeSpares& s = Larges();
    std::lock_guard<std::mutex> lock(s.mutex);
    int best = -1;
    for (int i = 0; i < s.count; ++i) {
      const std::size_t have = s.keptBytes[i];
      if (have >= want && have <= 2 * want && (best < 0 || have < s.keptBytes[best])) best = i;
    }
    if (best >= 0) {
      r = s.kept[best];
      s.bytes -= s.keptBytes[best];
      --s.count;
      s.kept[best] = s.kept[s.count];
      s.keptBytes[best] = s.keptBytes[s.count];
    }
  }
  if (r) {
    POOL_UNPOISON(r, kHeader);
  } else {
    r = MapLarge(want);
    if (!r) return nullptr;
  }
  char* data = reinterpret_cast<char*>(r) + kHeader;
  POOL_POISON(data, LargeRoom(r));
  POOL_UNPOISON(data, bytes);
  return data;
}

void LargeFree(void* p) {
  LargeRecord* r = LargeOf(p);
  POOL_UNPOISON(r, kHeader);
  const std::size_t bytes = r->bytes;
  POOL_POISON(r, bytes);
  {
    LargeSpares& s = Larges();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.count < kLargeKeep && s.bytes + bytes <= kLargeKeepBytes) {
      s.kept[s.count] = r;
      s.keptBytes[s.count++] = bytes;
      s.bytes += bytes;
      return;
    }
  }
  UnmapRegion(r, bytes);  // its size read before it was poisoned
}

// Scopes open on all threads (this thread's: ThreadAhead::scopes): it
// spares the threads outside any scope (nearly always all) a thread-local
// read.
std::atomic<int> g_arrayScopes{0};

bool InArrayScope();

// Whether any thread is inside a scope: the frees and allocations of a run
// outside every scope (a freeze) test only this, and pass on to the pools
// keeping nothing in registers; the thread-local read, a call in the
// position-independent plug-in, is left to the functions they pass to.
inline bool AnyArrayScope() { return g_arrayScopes.load(std::memory_order_relaxed) > 0; }

// Slots a thread inside a scope has taken ahead from one of its pools, a
// batch at a time: one lock per batch instead of one per slot. Four workers
// each locking their own pool for every one of an element's twenty-odd
// slots spend a fifth of their time on the locks (the lines of a lock stay
// with its worker, but every lock and unlock is an atomic operation once
// the process runs threads).
//
// The same lists take back what the thread frees inside its scope, when the
// slot is of the list's pool: the next object or buffer of that size is the
// one just freed, and neither the free nor that allocation takes a lock (an
// offset clones and drops its pieces by the hundred, each with its arrays).
// A list keeps at most kAheadKeep slots; past that, all but kAheadBatch go
// back under one lock. Kept slots count as in use until they go back, as
// those taken ahead do, so no block empties, and none goes back to the
// spares or the system, while a thread's scope holds one of its slots.
struct Ahead {
  SizePools* sizes = nullptr;  // whose pool; null while unused
  Pool* pool = nullptr;        // this thread's pool of those sizes
  FreeSlot* head = nullptr;
  int count = 0;  // slots in the list
  int batch = 0;  // slots the next batch takes; 0: kAheadFirstBatch
};
constexpr int kAheadBatch = 32;
// A scope's first batch of a size is smaller, and each next one twice as
// large up to kAheadBatch: a short scope (one joint, one export) asks for a
// handful of each size, and the rest of a full batch would only be taken
// and given back.
constexpr int kAheadFirstBatch = 8;
constexpr int kAheadKeep = 2 * kAheadBatch;
constexpr int kAheadObjectSizes = 8;  // an element build makes a few sizes
struct ThreadAhead {
  // Scopes open on this thread, beside its lists: one thread-local object,
  // whose address the allocations and frees in a scope take once (a call
  // in the position-independent plug-in).
  int scopes = 0;
  Ahead arrays[kArrayClassCount];
  Ahead objects[kAheadObjectSizes];
  // The entry of each small object size in sixteens, plus one (0: none
  // yet): an offset makes and frees its curves and lines in turn, and finds
  // the entry of either without a search.
  std::uint8_t objectOf[kDirectSizes] = {};
};
thread_local ThreadAhead t_ahead;

bool InArrayScope() { return g_arrayScopes.load(std::memory_order_relaxed) > 0 && t_ahead.scopes > 0; }

// The entry `a` takes this thread's pool of sizes, if it has none yet.
inline void Claim(Ahead& a, SizePools* sizes) {
  if (!a.pool) {
    a.sizes = sizes;
    a.pool = sizes->shards[Shard()];
  }
}

// The entry of this thread's lists for objects of size (of pools),
// claimed if none has it yet; null when all are taken by other sizes.
Ahead* ObjectAhead(SizePools* pools, std::size_t size) {
  for (int i = 0; i < kAheadObjectSizes; ++i) {
    Ahead& e = t_ahead.objects[i];
    if (e.sizes == pools || !e.sizes) {
      Claim(e, pools);
      const std::size_t k = (size + 15) / 16;
      if (k < kDirectSizes) t_ahead.objectOf[k] = static_cast<std::uint8_t>(i + 1);
      return &e;
    }
  }
  return nullptr;
}

// The entry of this thread's lists for objects of size when it has one
// and the size is small, else null.
inline Ahead* KnownObjectAhead(std::size_t size) {
  const std::size_t k = (size + 15) / 16;
  if (k >= kDirectSizes) return nullptr;
  const int e = t_ahead.objectOf[k];
  return e ? &t_ahead.objects[e - 1] : nullptr;
}

// A slot of sizes for this thread (its first `reveal` bytes usable), from
// what it took ahead in `a`; null when the system has no memory.
void* TakeAhead(Ahead& a, SizePools* sizes, std::size_t reveal) {
  if (!a.head) {
    Claim(a, sizes);
    const int n = a.batch > 0 ? a.batch : kAheadFirstBatch;
    a.batch = n < kAheadBatch ? 2 * n : kAheadBatch;
    a.head = a.pool->TakeBatch(n, a.count);
    if (!a.head) return nullptr;
  }
  FreeSlot* s = a.head;
  a.head = NextOf(s);
  --a.count;
  a.pool->Reveal(s, reveal);
  return s;
}

// The list of `a` past its first kAheadBatch slots goes back to its pool.
[[gnu::noinline]] void ReturnSome(Ahead& a) {
  FreeSlot* last = a.head;
  for (int i = 1; i < kAheadBatch; ++i) last = NextOf(last);
  FreeSlot* rest = NextOf(last);
  SetNext(last, nullptr);
  a.pool->ReturnBatch(rest);
  a.count = kAheadBatch;
}

// p, a slot of a.pool that this thread frees inside its scope, joins the
// list of `a`, poisoned whole.
inline void Keep(Ahead& a, void* p) {
  auto* s = static_cast<FreeSlot*>(p);
  POOL_UNPOISON(s, sizeof(FreeSlot));  // a buffer may have asked for less
  s->next = a.head;
  POOL_POISON(s, a.pool->Size());
  a.head = s;
  if (++a.count > kAheadKeep) ReturnSome(a);
}

// Every slot taken ahead or kept goes back to its pool.
void ReturnAhead() {
  const auto drop = [](Ahead& a) {
    if (a.head) {
      a.pool->ReturnBatch(a.head);
      a.head = nullptr;
      a.count = 0;
    }
    a.batch = 0;
  };
  for (Ahead& a : t_ahead.arrays) drop(a);
  for (Ahead& a : t_ahead.objects) drop(a);
}

}  // namespace

ElementPool::ArrayScope::ArrayScope() noexcept {
  ++t_ahead.scopes;
  g_arrayScopes.fetch_add(1, std::memory_order_relaxed);
}

ElementPool::ArrayScope::~ArrayScope() {
  if (t_ahead.scopes == 1) ReturnAhead();
  g_arrayScopes.fetch_sub(1, std::memory_order_relaxed);
  --t_ahead.scopes;
}

bool ElementPool::Owns(const void* p) noexcept { return InRegions(p); }

namespace {

// A slot this thread has taken ahead in `a`, its first `reveal` bytes
// usable; null when none is left.
inline void* PopAhead(Ahead& a, std::size_t reveal) {
  FreeSlot* s = a.head;
  if (!s) return nullptr;
  a.head = NextOf(s);
  --a.count;
  a.pool->Reveal(s, reveal);
  return s;
}

// Frees p, a slot of owner's that holds an array buffer: on a thread inside
// a scope into its list of owner's class when owner is the thread's pool of
// it, else under owner's lock (outside a scope at once, as ever).
[[gnu::noinline]] void FreeArrayScoped(Pool* owner, void* p) noexcept;

inline void FreeArraySlot(Pool* owner, void* p) noexcept {
  if (AnyArrayScope())
    FreeArrayScoped(owner, p);
  else
    owner->Free(p);
}

// Out of line, so that the common case above them keeps few registers.
[[gnu::noinline]] void* ArrayAllocSlow(std::size_t bytes) noexcept;
[[gnu::noinline]] void* AllocSlow(std::size_t size);

}  // namespace

// The common case, a small buffer or an object of the last size on a thread
// inside a scope with a slot left, is served first, the rest out of line.
void* ElementPool::ArrayAlloc(std::size_t bytes) noexcept {
  if (bytes - 1 < kArrayMaxBytes && InArrayScope())
    if (void* p = PopAhead(t_ahead.arrays[kArrayClassOf.of[(bytes + 15) / 16]], bytes)) return p;
  return ArrayAllocSlow(bytes);
}

namespace {

void* ArrayAllocSlow(std::size_t bytes) noexcept {
  if (bytes >= kLargeMinBytes && InArrayScope())
    if (void* p = LargeAlloc(bytes)) return p;
  if (bytes > 0 && bytes <= ElementPool::kArrayMaxBytes && InArrayScope()) {
    try {
      Ahead& a = t_ahead.arrays[kArrayClassOf.of[(bytes + 15) / 16]];
      if (SizePools* pools = a.sizes ? a.sizes : ArrayPools(bytes))
        if (void* p = TakeAhead(a, pools, bytes)) return p;
    } catch (...) {
      // No memory for the pools' own records: the heap may still serve.
    }
  }
  return std::malloc(bytes);
}

// The rarer cases of FreeArrayScoped, out of line so that the common one
// (the thread's own slot, inside its scope) saves no registers.
[[gnu::noinline]] void FreeArrayScopedSlow(Pool* owner, void* p) noexcept {
  if (t_ahead.scopes <= 0) {
    owner->Free(p);
    return;
  }
  Ahead& a = t_ahead.arrays[kArrayClassOf.of[owner->Size() / 16]];
  // The list has no pool yet when the thread's first free of the class in
  // a scope comes before any buffer of it.
  if (!a.pool) {
    try {
      if (SizePools* pools = ArrayPools(owner->Size())) Claim(a, pools);
    } catch (...) {
      // No memory for the pools' own records: freed under the lock.
    }
  }
  if (a.pool == owner)
    Keep(a, p);
  else
    owner->Free(p);
}

void FreeArrayScoped(Pool* owner, void* p) noexcept {
  if (t_ahead.scopes > 0) {
    Ahead& a = t_ahead.arrays[kArrayClassOf.of[owner->Size() / 16]];
    if (a.pool == owner) {
      Keep(a, p);
      return;
    }
  }
  FreeArrayScopedSlow(owner, p);
}

}  // namespace

void* ElementPool::ArrayRealloc(void* p, std::size_t bytes) noexcept {
  if (!p) return ArrayAlloc(bytes);
  const std::uint8_t mark = RegionMark(p);
  if (mark == kRegionNone) return std::realloc(p, bytes);
  // The room of a large buffer is its mapping's, of a pooled one its slot's.
  const bool large = mark == kRegionLarge;
  Pool* owner = large ? nullptr : Pool::BlockOf(p)->owner;
  const std::size_t room = large ? LargeRoom(LargeOf(p)) : owner->Size();
  if (bytes <= room) {
    POOL_UNPOISON(p, bytes);
    return p;
  }
  void* q = ArrayAlloc(bytes);
  if (!q) return nullptr;
  // The whole room is copied: bytes beyond the old size hold no item.
  POOL_UNPOISON(p, room);
  std::memcpy(q, p, room);
  if (large)
    LargeFree(p);
  else
    FreeArraySlot(owner, p);
  return q;
}

void ElementPool::ArrayFree(void* p) noexcept {
  if (!p) return;
  const std::uint8_t mark = RegionMark(p);
  if (mark == kRegionLarge)
    LargeFree(p);
  else if (mark == kRegionBlock)
    FreeArraySlot(Pool::BlockOf(p)->owner, p);
  else
    std::free(p);
}

void ElementPool::ArrayFreeMany(void* const* ps, int n) noexcept {
  int i = 0;
  while (i < n) {
    void* p = ps[i];
    if (!p) {
      ++i;
      continue;
    }
    if (RegionMark(p) != kRegionBlock) {
      ArrayFree(p);
      ++i;
      continue;
    }
    i = Pool::BlockOf(p)->owner->FreeRun(ps, i, n, true);
  }
}

namespace {

// Alloc while some thread is inside a scope: this one's lists first.
[[gnu::noinline]] void* AllocScoped(std::size_t size) {
  if (t_ahead.scopes > 0)
    if (Ahead* a = KnownObjectAhead(size))
      if (void* p = PopAhead(*a, (size + 15) & ~std::size_t(15))) return p;
  return AllocSlow(size);
}

}  // namespace

void* ElementPool::Alloc(std::size_t size) {
  if (AnyArrayScope()) return AllocScoped(size);
  return AllocSlow(size);
}

namespace {

// Taken ahead in a scope: from the entry of these sizes, or a free one;
// null with all taken by other sizes (then one at a time as outside), or
// when the system has no memory. Out of line, so that the path outside a
// scope keeps few registers.
[[gnu::noinline]] void* AllocInScope(SizePools* pools, std::size_t size) {
  Ahead* a = ObjectAhead(pools, size);
  return a ? TakeAhead(*a, pools, pools->size) : nullptr;
}

void* AllocSlow(std::size_t size) {
  SizePools* pools = Pooled(size) ? PoolsFor(size) : nullptr;
  void* p = nullptr;
  if (pools && InArrayScope()) p = AllocInScope(pools, size);
  if (pools && !p) p = pools->shards[Shard()]->Alloc(pools->size);
  if (p) return p;
  // Out of memory, as a plain new would be.
  if (pools) throw std::bad_alloc();
  // Sizes beyond the pools come from the heap; Free tells them by size.
  return ::operator new(size);
}

}  // namespace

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

namespace {

// Free on a thread inside a scope whose lists have no entry for the size
// yet, or of another thread's object. An object of this thread's pool
// claims the size an entry (ObjectAhead) and is kept there; another
// thread's goes back under its pool's lock at once, claiming none.
[[gnu::noinline]] void FreeObjectInScope(void* p, std::size_t size) noexcept {
  SizePools* pools = Pooled(size) ? PoolsFor(size) : nullptr;
  if (!pools) {
    ::operator delete(p);
    return;
  }
  Pool* owner = Pool::BlockOf(p)->owner;
  if (owner == pools->shards[Shard()])
    if (Ahead* a = ObjectAhead(pools, size)) {
      Keep(*a, p);
      return;
    }
  owner->Free(p);
}

}  // namespace

namespace {

// Free outside a scope: under the lock of p's pool, or to the heap. Out of
// line, as FreeScoped is, so that Free itself saves no registers.
[[gnu::noinline]] void FreeOutside(void* p, std::size_t size) noexcept {
  SizePools* pools = Pooled(size) ? PoolsFor(size) : nullptr;
  if (pools)
    Pool::BlockOf(p)->owner->Free(p);
  else
    ::operator delete(p);
}

// Free while some thread is inside a scope.
[[gnu::noinline]] void FreeScoped(void* p, std::size_t size) noexcept {
  if (t_ahead.scopes <= 0)
    FreeOutside(p, size);
  else if (Ahead* a = KnownObjectAhead(size); a && Pool::BlockOf(p)->owner == a->pool)
    Keep(*a, p);
  else
    FreeObjectInScope(p, size);
}

}  // namespace

void ElementPool::Free(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (AnyArrayScope())
    FreeScoped(p, size);
  else
    FreeOutside(p, size);
}

void* ElementPool::New(std::size_t size) {
#if defined(ZARVO_ASAN)
  return ::operator new(size);
#else
  return Alloc(size);
#endif
}

void ElementPool::Delete(void* p, std::size_t size) noexcept {
#if defined(ZARVO_ASAN)
  (void)size;
  ::operator delete(p);
#else
  Free(p, size);
#endif
}

void ElementPool::DeleteMany(void* const* ps, int n, std::size_t size) noexcept {
#if defined(ZARVO_ASAN)
  for (int i = 0; i < n; ++i) Delete(ps[i], size);
#else
  if (!Pooled(size) || !PoolsFor(size)) {
    for (int i = 0; i < n; ++i) Free(ps[i], size);
    return;
  }
  int i = 0;
  while (i < n) {
    if (!ps[i]) {
      ++i;
      continue;
    }
    i = Pool::BlockOf(ps[i])->owner->FreeRun(ps, i, n, false);
  }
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
