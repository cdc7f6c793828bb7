#include "foundation/containers/ElementPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <set>
#include <thread>
#include <vector>

#include "foundation/containers/DynamicArray.h"

#if defined(ZARVO_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Two object sizes, made alternately.
constexpr std::size_t kPoolTestSizes[] = {208, 352};

// Objects made on several threads at once and freed on another, as a
// layer read builds its elements on workers and the caller frees them.
TEST(ElementPool, ObjectsMadeOnWorkersAndFreedElsewhere) {
  constexpr int kThreads = 6;
  constexpr int kEach = 30000;
  const std::size_t live0 = ElementPool::LiveCount();
  const std::size_t blocks0 = ElementPool::BlockCount();
  std::vector<std::vector<void*>> made(kThreads);
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&made, t] {
      made[t].reserve(kEach);
      for (int i = 0; i < kEach; ++i) {
        const std::size_t size = kPoolTestSizes[i % 2];
        auto* p = static_cast<std::uint32_t*>(ElementPool::Alloc(size));
        // Every slot whole and owned: stamped end to end with its owner.
        for (std::size_t w = 0; w < size / 4; ++w) p[w] = static_cast<std::uint32_t>(t * kEach + i);
        made[t].push_back(p);
      }
    });
  for (std::thread& w : workers) w.join();
  EXPECT_EQ(ElementPool::LiveCount(), live0 + std::size_t{kThreads} * kEach);
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kEach; ++i) {
      const auto* p = static_cast<const std::uint32_t*>(made[t][i]);
      const std::size_t size = kPoolTestSizes[i % 2];
      const auto stamp = static_cast<std::uint32_t>(t * kEach + i);
      ASSERT_TRUE(p[0] == stamp && p[size / 4 - 1] == stamp) << t << " " << i;
    }
#if defined(ZARVO_ASAN)
  // A freed slot stays in the pool but is poisoned; a live one is not.
  void* live = made[0][0];
  void* freed = made[0][2];
  ElementPool::Free(freed, kPoolTestSizes[0]);
  EXPECT_FALSE(__asan_address_is_poisoned(live));
  EXPECT_TRUE(__asan_address_is_poisoned(freed));
  made[0][2] = ElementPool::Alloc(kPoolTestSizes[0]);
  EXPECT_FALSE(__asan_address_is_poisoned(made[0][2]));
#endif
  // Freed on this thread, half in reverse: every block empties and goes
  // back to the system but for the spares of each size.
  for (int t = 0; t < kThreads; ++t)
    for (int i = kEach - 1; i >= 0; i -= 2) ElementPool::Free(made[t][i], kPoolTestSizes[i % 2]);
  for (int t = kThreads - 1; t >= 0; --t)
    for (int i = 0; i < kEach; i += 2) ElementPool::Free(made[t][i], kPoolTestSizes[i % 2]);
  EXPECT_EQ(ElementPool::LiveCount(), live0);
  EXPECT_LE(ElementPool::BlockCount(), blocks0 + 2 * ElementPool::kSpareBlocks);
}

// One pool's lock fought over: workers free, all at the same moment, the
// objects one thread made (each goes back under that thread's pool's lock)
// while that thread goes on making and freeing objects of the size. No slot
// is handed out twice or lost: every live object keeps its stamp, and the
// count of objects in use comes back to where it was.
TEST(ElementPool, FreesOfManyThreadsIntoOnePoolMeetTheOwnersAllocs) {
  constexpr std::size_t kSize = 272;  // a size no other test asks for
  constexpr int kWorkers = 6;
  constexpr int kEach = 20000;
  constexpr int kRounds = 3;
  const std::size_t live0 = ElementPool::LiveCount();
  auto stamp = [](void* p, std::uint32_t v) {
    auto* w = static_cast<std::uint32_t*>(p);
    for (std::size_t k = 0; k < kSize / 4; ++k) w[k] = v;
  };
  auto stamped = [](const void* p, std::uint32_t v) {
    const auto* w = static_cast<const std::uint32_t*>(p);
    return w[0] == v && w[kSize / 8] == v && w[kSize / 4 - 1] == v;
  };
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::vector<void*>> shares(kWorkers);
    for (int t = 0; t < kWorkers; ++t)
      for (int i = 0; i < kEach; ++i) {
        void* p = ElementPool::Alloc(kSize);
        stamp(p, static_cast<std::uint32_t>(t * kEach + i));
        shares[t].push_back(p);
      }
    std::latch start(kWorkers + 1);
    std::atomic<int> spoilt{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kWorkers; ++t)
      workers.emplace_back([&, t] {
        start.arrive_and_wait();
        for (int i = 0; i < kEach; ++i) {
          void* p = shares[t][i];
          if (!stamped(p, static_cast<std::uint32_t>(t * kEach + i))) spoilt.fetch_add(1);
          ElementPool::Free(p, kSize);
        }
      });
    // Meanwhile the owner's own objects, a few held at a time.
    constexpr std::uint32_t kOwn = 0xA5000000u;
    std::vector<void*> own;
    start.arrive_and_wait();
    for (int i = 0; i < kWorkers * kEach / 2; ++i) {
      void* p = ElementPool::Alloc(kSize);
      stamp(p, kOwn + static_cast<std::uint32_t>(i));
      own.push_back(p);
      if (own.size() == 64) {
        for (std::size_t k = 0; k < own.size(); ++k)
          if (!stamped(own[k], kOwn + static_cast<std::uint32_t>(i + 1 - 64 + static_cast<int>(k)))) spoilt.fetch_add(1);
        for (void* q : own) ElementPool::Free(q, kSize);
        own.clear();
      }
    }
    for (std::thread& w : workers) w.join();
    for (void* q : own) ElementPool::Free(q, kSize);
    EXPECT_EQ(spoilt.load(), 0);
    EXPECT_EQ(ElementPool::LiveCount(), live0);
  }
}

// A run's emptied blocks serve the next run of their size without new
// mappings, up to the spares a size keeps; the others go back to the system.
TEST(ElementPool, EmptiedBlocksServeTheNextRunUpToTheSpares) {
  constexpr std::size_t kSize = 1008;  // a size no other test asks for
  // Fewer than a block holds, whatever its record takes.
  const std::size_t perBlock = ElementPool::kBlockBytes / kSize - 1;
  const std::size_t spares = ElementPool::kSpareBlocks;
  const std::size_t blocks0 = ElementPool::BlockCount();
  auto make = [&](std::size_t count) {
    std::vector<void*> made;
    for (std::size_t i = 0; i < count; ++i) made.push_back(ElementPool::Alloc(kSize));
    return made;
  };
  auto release = [](std::vector<void*>& made) {
    for (void* p : made) ElementPool::Free(p, kSize);
    made.clear();
  };
  // More than twice the spares' worth on one thread (perBlock + 2 is more
  // than any block holds): more blocks than that.
  std::vector<void*> made = make(2 * spares * (perBlock + 2));
  EXPECT_GT(ElementPool::BlockCount(), blocks0 + 2 * spares);
  release(made);
  EXPECT_EQ(ElementPool::BlockCount(), blocks0 + spares);
  // The spares' worth again, twice over: no block is mapped anew.
  for (int round = 0; round < 2; ++round) {
    made = make(spares * perBlock);
    EXPECT_EQ(ElementPool::BlockCount(), blocks0 + spares) << round;
    release(made);
  }
  EXPECT_EQ(ElementPool::BlockCount(), blocks0 + spares);
}

// A run of more blocks than a size has pools, made on several threads: a
// block each thread starts is partly filled, so such a run takes more
// blocks than one thread would. All of them stay for the next run of that
// size (regression: eight were kept, and every run on four threads of a
// layer read mapped, and the kernel zeroed, the blocks beyond those again).
TEST(ElementPool, EmptiedBlocksOfARunOnSeveralThreadsAllServeTheNextRun) {
  constexpr std::size_t kSize = 1104;  // a size no other test asks for
  constexpr int kThreads = 4;
  const std::size_t each = 3 * (ElementPool::kBlockBytes / kSize) + 7;  // three blocks and a bit
  const std::size_t blocks0 = ElementPool::BlockCount();
  std::vector<std::vector<void*>> made(kThreads);
  auto run = [&] {
    // Every worker holds its pool until all have taken theirs: a worker
    // started after another ended would take over that one's pool and its
    // partly filled block, and the run would need one block fewer.
    std::latch started(kThreads);
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
      workers.emplace_back([&made, &started, t, each] {
        made[t].push_back(ElementPool::Alloc(kSize));
        started.arrive_and_wait();
        for (std::size_t i = 1; i < each; ++i) made[t].push_back(ElementPool::Alloc(kSize));
      });
    for (std::thread& w : workers) w.join();
    const std::size_t peak = ElementPool::BlockCount();
    for (std::vector<void*>& m : made) {
      for (void* p : m) ElementPool::Free(p, kSize);
      m.clear();
    }
    return peak;
  };
  const std::size_t peak = run();
  ASSERT_GT(peak, blocks0 + 8);  // more than the pools of a size
  EXPECT_EQ(ElementPool::BlockCount(), peak);  // every emptied block kept
  EXPECT_EQ(run(), peak);  // and no new one needed
  EXPECT_EQ(ElementPool::BlockCount(), peak);
}

// Threads that allocate side by side take pools of their own, and none of
// them the pool of a thread that stays and keeps its objects (a host's
// thread and the layer it holds), build after build: a slot of a worker
// never lies in a block of the staying thread. Dealt round, one worker in
// every few builds shared that thread's blocks, and reusing the freed slots
// scattered through them made it the build's straggler.
TEST(ElementPool, WorkersOfEachRunKeepApartFromTheStayingThread) {
  constexpr std::size_t kSize = 1200;  // a size no other test asks for
  constexpr int kWorkers = 4;
  auto blockOf = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p) / ElementPool::kBlockBytes; };
  void* kept = ElementPool::Alloc(kSize);  // this thread's, with room left in its block
  for (int run = 0; run < 6; ++run) {
    SCOPED_TRACE(run);
    std::vector<void*> made(kWorkers, nullptr);
    std::atomic<int> ready{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kWorkers; ++t)
      workers.emplace_back([&made, &ready, t] {
        made[t] = ElementPool::Alloc(kSize);
        // All alive at once, as the workers of one build are.
        ready.fetch_add(1);
        while (ready.load() < kWorkers) std::this_thread::yield();
      });
    for (std::thread& w : workers) w.join();
    std::set<std::uintptr_t> blocks;
    for (void* p : made) {
      EXPECT_NE(blockOf(p), blockOf(kept));
      blocks.insert(blockOf(p));
    }
    EXPECT_EQ(blocks.size(), std::size_t{kWorkers});
    for (void* p : made) ElementPool::Free(p, kSize);
  }
  ElementPool::Free(kept, kSize);
}

// ---- array buffers

void Stamp(void* p, std::size_t bytes, std::uint8_t seed) {
  auto* b = static_cast<std::uint8_t*>(p);
  for (std::size_t i = 0; i < bytes; ++i) b[i] = static_cast<std::uint8_t>(seed + i);
}
bool Stamped(const void* p, std::size_t bytes, std::uint8_t seed) {
  const auto* b = static_cast<const std::uint8_t*>(p);
  for (std::size_t i = 0; i < bytes; ++i)
    if (b[i] != static_cast<std::uint8_t>(seed + i)) return false;
  return true;
}

TEST(ElementPool, ArrayBuffersComeFromThePoolsOnlyInsideAScope) {
  const std::size_t live0 = ElementPool::LiveCount();
  int onStack = 0;
  void* heap = std::malloc(64);
  EXPECT_FALSE(ElementPool::Owns(nullptr));
  EXPECT_FALSE(ElementPool::Owns(&onStack));
  EXPECT_FALSE(ElementPool::Owns(heap));
  std::free(heap);

  void* outside = ElementPool::ArrayAlloc(64);
  EXPECT_FALSE(ElementPool::Owns(outside));
  void* inside = nullptr;
  void* nested = nullptr;
  void* large = nullptr;
  {
    ElementPool::ArrayScope scope;
    inside = ElementPool::ArrayAlloc(64);
    {
      ElementPool::ArrayScope again;
      nested = ElementPool::ArrayAlloc(1);
    }
    // Still inside the outer scope.
    large = ElementPool::ArrayAlloc(ElementPool::kArrayMaxBytes + 1);
    void* last = ElementPool::ArrayAlloc(ElementPool::kArrayMaxBytes);
    EXPECT_TRUE(ElementPool::Owns(last));
    ElementPool::ArrayFree(last);
  }
  EXPECT_TRUE(ElementPool::Owns(inside));
  EXPECT_TRUE(ElementPool::Owns(nested));
  EXPECT_FALSE(ElementPool::Owns(large));  // beyond the classes: the heap
  EXPECT_EQ(ElementPool::LiveCount(), live0 + 2);
  // After the scope, another thread, either kind: each goes back where it
  // came from.
  std::thread([&] {
    ElementPool::ArrayFree(inside);
    ElementPool::ArrayFree(outside);
  }).join();
  ElementPool::ArrayFree(nested);
  ElementPool::ArrayFree(large);
  ElementPool::ArrayFree(nullptr);
  EXPECT_EQ(ElementPool::LiveCount(), live0);
}

TEST(ElementPool, ArrayReallocKeepsTheContentsWhereverTheBufferMoves) {
  const std::size_t live0 = ElementPool::LiveCount();
  struct Step {
    const char* name;
    std::size_t bytes;
    bool pooled;  // where the buffer is after the step
    bool same;    // a pooled buffer stayed where it was
  };
  // Inside a scope, a pooled buffer grows within its slot, then to a larger
  // class, then out of the pools (past the classes); a heap buffer stays on
  // the heap.
  const Step steps[] = {
      {"made", 20, true, false},
      {"within its class", 30, true, true},
      {"to a larger class", 100, true, false},
      {"past the classes", 3000, false, false},
      {"on the heap", 3100, false, false},
  };
  void* p = nullptr;
  std::size_t have = 0;
  {
    ElementPool::ArrayScope scope;
    for (const Step& s : steps) {
      SCOPED_TRACE(s.name);
      const bool wasPooled = ElementPool::Owns(p);
      void* q = ElementPool::ArrayRealloc(p, s.bytes);
      ASSERT_NE(q, nullptr);
      EXPECT_EQ(ElementPool::Owns(q), s.pooled);
      if (wasPooled) {
        EXPECT_EQ(q == p, s.same);
      }
      EXPECT_TRUE(Stamped(q, have, 7));
      Stamp(q, s.bytes, 7);
      p = q;
      have = s.bytes;
    }
  }
  ElementPool::ArrayFree(p);
  // Grown outside any scope, a pooled buffer moves to the heap.
  {
    ElementPool::ArrayScope scope;
    p = ElementPool::ArrayAlloc(40);
  }
  Stamp(p, 40, 3);
  void* q = ElementPool::ArrayRealloc(p, 200);
  EXPECT_FALSE(ElementPool::Owns(q));
  EXPECT_TRUE(Stamped(q, 40, 3));
  ElementPool::ArrayFree(q);
  EXPECT_EQ(ElementPool::LiveCount(), live0);
}

// The big tables of a build: inside a scope a large buffer gets a mapping
// of its own, grows within it in place and past it with its contents; a
// freed mapping serves the next buffer of its size, whichever thread freed
// it; outside a scope large buffers are the heap's, and a mapped one grown
// there moves to the heap.
TEST(ElementPool, LargeArrayBuffersKeepTheirMappingsForTheNextBuild) {
  // Sizes no other test asks for: three and a half blocks, then five.
  const std::size_t block = ElementPool::kBlockBytes;
  const std::size_t first = 3 * block + block / 2, grown = 5 * block;
  void* p = nullptr;
  void* again = nullptr;
  {
    ElementPool::ArrayScope scope;
    p = ElementPool::ArrayAlloc(first);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(ElementPool::Owns(p));
    Stamp(p, first, 5);
    void* q = ElementPool::ArrayRealloc(p, first + 1000);  // within its mapping
    EXPECT_EQ(q, p);
    EXPECT_TRUE(Stamped(q, first, 5));
    void* r = ElementPool::ArrayRealloc(q, grown);  // past it
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(ElementPool::Owns(r));
    EXPECT_TRUE(Stamped(r, first, 5));
    // The first mapping was kept: a buffer of its size gets it back.
    again = ElementPool::ArrayAlloc(first);
    EXPECT_EQ(again, p);
    p = r;
  }
  std::thread([&] { ElementPool::ArrayFree(again); }).join();
  // Outside a scope: grown, the mapped buffer moves to the heap.
  Stamp(p, grown, 9);
  void* h = ElementPool::ArrayRealloc(p, grown + block);
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(ElementPool::Owns(h));
  EXPECT_TRUE(Stamped(h, grown, 9));
  ElementPool::ArrayFree(h);
  void* heap = ElementPool::ArrayAlloc(ElementPool::kLargeArrayBytes);
  EXPECT_FALSE(ElementPool::Owns(heap));
  ElementPool::ArrayFree(heap);
#if defined(ZARVO_ASAN)
  {
    ElementPool::ArrayScope scope;
    const std::size_t big = ElementPool::kLargeArrayBytes;
    auto* c = static_cast<char*>(ElementPool::ArrayAlloc(big + 10));
    ASSERT_TRUE(ElementPool::Owns(c));
    EXPECT_FALSE(__asan_region_is_poisoned(c, big + 10));
    EXPECT_TRUE(__asan_address_is_poisoned(c + big + 10));
    ElementPool::ArrayFree(c);
    EXPECT_TRUE(__asan_address_is_poisoned(c));
  }
#endif
}

// As a layer read does: arrays made on workers inside scopes, then grown,
// copied and destroyed on the caller's thread after the workers ended.
TEST(ElementPool, ArraysMadeOnWorkersLiveOnElsewhere) {
  constexpr int kThreads = 4;
  constexpr int kEach = 5000;
  const std::size_t live0 = ElementPool::LiveCount();
  std::vector<std::vector<DynamicArray<int>*>> made(kThreads);
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&made, t] {
      ElementPool::ArrayScope scope;
      for (int i = 0; i < kEach; ++i) {
        auto* a = new DynamicArray<int>();
        // 1 to 40 items: sizes across several classes, grown one by one.
        for (int k = 0; k < 1 + i % 40; ++k) a->Add(t * kEach + i + k, 1);
        made[t].push_back(a);
      }
    });
  for (std::thread& w : workers) w.join();
  EXPECT_GT(ElementPool::LiveCount(), live0);
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kEach; ++i) {
      DynamicArray<int>& a = *made[t][i];
      ASSERT_TRUE(ElementPool::Owns(a.items));
      ASSERT_EQ(a.count, 1 + i % 40);
      for (int k = 0; k < a.count; ++k) ASSERT_EQ(a.items[k], t * kEach + i + k) << t << " " << i;
      // Grown here, past its slot: moved to the heap with its items.
      a.Add(-1, 64);
      ASSERT_FALSE(ElementPool::Owns(a.items));
      ASSERT_EQ(a.items[a.count - 2], t * kEach + i + a.count - 2);
      DynamicArray<int> copy(a);
      ASSERT_EQ(copy.count, a.count);
      ASSERT_EQ(copy.items[0], a.items[0]);
      delete made[t][i];
    }
  EXPECT_EQ(ElementPool::LiveCount(), live0);
}

// A build's objects and arrays freed in one go, as a polygon set frees its
// polygons: objects of two sizes made alternately inside a scope (each
// slot whole: the size of the last object asked for is served first) and
// on a worker outside one, with empty entries between; arrays from the
// heap, the pools of several classes and a large mapping. Each goes back
// where it came from, as one free each would send it.
TEST(ElementPool, ManyFreedAtOnceGoBackAsEachWould) {
  constexpr std::size_t kSizes[] = {1136, 1168};  // sizes no other test asks for
  constexpr int kEach = 3000;
  const std::size_t live0 = ElementPool::LiveCount();
  const std::size_t blocks0 = ElementPool::BlockCount();
  std::vector<void*> objects[2];
  {
    ElementPool::ArrayScope scope;
    for (int i = 0; i < kEach; ++i) {
      const int k = i % 2;
      void* p = ElementPool::New(kSizes[k]);
      Stamp(p, kSizes[k], static_cast<std::uint8_t>(i));
      objects[k].push_back(p);
      if (i % 7 == 0) objects[k].push_back(nullptr);
    }
  }
  std::thread([&] {
    for (int i = 0; i < kEach; ++i) objects[0].push_back(ElementPool::New(kSizes[0]));
  }).join();
  for (int i = 0, k0 = 0, k1 = 0; i < kEach; ++i) {
    std::vector<void*>& made = objects[i % 2];
    int& at = i % 2 ? k1 : k0;
    while (!made[at]) ++at;
    ASSERT_TRUE(Stamped(made[at++], kSizes[i % 2], static_cast<std::uint8_t>(i))) << i;
  }

  std::vector<void*> arrays;
  arrays.push_back(ElementPool::ArrayAlloc(48));  // outside a scope: the heap
  {
    ElementPool::ArrayScope scope;
    for (int i = 0; i < kEach; ++i) {
      arrays.push_back(ElementPool::ArrayAlloc(16 + 16 * (i % 5)));
      if (i % 500 == 0) arrays.push_back(nullptr);
    }
    arrays.push_back(ElementPool::ArrayAlloc(ElementPool::kLargeArrayBytes));
    arrays.push_back(ElementPool::ArrayAlloc(ElementPool::kArrayMaxBytes + 16));  // the heap
    arrays.push_back(ElementPool::ArrayAlloc(64));
  }
#if !defined(ZARVO_ASAN)
  EXPECT_GT(ElementPool::LiveCount(), live0 + 2 * kEach);
#endif
  for (const std::vector<void*>& made : objects)
    ElementPool::DeleteMany(made.data(), static_cast<int>(made.size()), kSizes[&made - objects]);
  ElementPool::ArrayFreeMany(arrays.data(), static_cast<int>(arrays.size()));
  EXPECT_EQ(ElementPool::LiveCount(), live0);
  // The emptied blocks are kept as spares (or given back) as single frees
  // leave them.
  EXPECT_LE(ElementPool::BlockCount(), blocks0 + 2 * ElementPool::kSpareBlocks + 2);
#if defined(ZARVO_ASAN)
  for (void* p : arrays)
    if (p && ElementPool::Owns(p)) {
      EXPECT_TRUE(__asan_address_is_poisoned(p));
    }
#endif
  ElementPool::DeleteMany(nullptr, 0, kSizes[0]);
  ElementPool::ArrayFreeMany(nullptr, 0);
}

// Every other slot of full blocks freed at once, then the rest through a
// scope's lists: the blocks the first frees leave with room serve the next
// slots (none is mapped anew), and the counts follow every free, however
// the frees of one block are grouped.
TEST(ElementPool, FreesGroupedByBlockLeaveFullBlocksWithRoomAndCountsRight) {
  constexpr std::size_t kSize = 1360;  // a size no other test asks for
  const std::size_t perBlock = ElementPool::kBlockBytes / kSize - 1;
  const std::size_t live0 = ElementPool::LiveCount();
  const std::size_t blocks0 = ElementPool::BlockCount();
  // Past three blocks' worth: at least two are full.
  std::vector<void*> made;
  for (std::size_t i = 0; i < 3 * (perBlock + 2); ++i) made.push_back(ElementPool::Alloc(kSize));
  const std::size_t blocks1 = ElementPool::BlockCount();
  EXPECT_GE(blocks1, blocks0 + 3);
  std::vector<void*> odd;
  std::set<void*> freed;
  for (std::size_t i = 1; i < made.size(); i += 2) {
    odd.push_back(made[i]);
    freed.insert(made[i]);
    made[i] = nullptr;
  }
#if defined(ZARVO_ASAN)
  for (void* p : odd) ElementPool::Free(p, kSize);
#else
  ElementPool::DeleteMany(odd.data(), static_cast<int>(odd.size()), kSize);  // New is Alloc here
#endif
  EXPECT_EQ(ElementPool::LiveCount(), live0 + made.size() - odd.size());
  // As many again: each from the slots just freed.
  for (std::size_t i = 0; i < odd.size(); ++i) {
    void* p = ElementPool::Alloc(kSize);
    EXPECT_EQ(freed.count(p), 1u) << i;
    odd[i] = p;
  }
  EXPECT_EQ(ElementPool::BlockCount(), blocks1);
  EXPECT_EQ(ElementPool::LiveCount(), live0 + made.size());
  {
    // Kept by the thread a few dozen at a time, the rest going back in
    // lists that run across blocks; all back when the scope ends.
    ElementPool::ArrayScope scope;
    for (void* p : made)
      if (p) ElementPool::Free(p, kSize);
    for (void* p : odd) ElementPool::Free(p, kSize);
  }
  EXPECT_EQ(ElementPool::LiveCount(), live0);
  EXPECT_LE(ElementPool::BlockCount(), blocks0 + ElementPool::kSpareBlocks);
  // The emptied blocks serve a run as large again without a block more.
  std::vector<void*> again;
  for (std::size_t i = 0; i < 3 * (perBlock + 2); ++i) again.push_back(ElementPool::Alloc(kSize));
  EXPECT_LE(ElementPool::BlockCount(), blocks1);
  for (void* p : again) ElementPool::Free(p, kSize);
  EXPECT_EQ(ElementPool::LiveCount(), live0);
}

// ---- slots freed inside a scope

// Inside a scope a thread's frees of its own pools' slots serve its next
// objects and buffers of their size (the slot just freed comes back first),
// and go back to their pools when the outermost scope ends, however many
// went through the thread's lists.
TEST(ElementPool, SlotsFreedInAScopeServeTheNextOfTheirSizeAndGoBackWhenItEnds) {
  constexpr std::size_t kSize = 1232;  // a size no other test asks for
  const std::size_t live0 = ElementPool::LiveCount();
  {
    ElementPool::ArrayScope scope;
    void* a = ElementPool::Alloc(kSize);
    void* keep = ElementPool::Alloc(kSize);
    ElementPool::Free(a, kSize);
    EXPECT_EQ(ElementPool::Alloc(kSize), a);
    void* x = ElementPool::ArrayAlloc(100);
    ASSERT_TRUE(ElementPool::Owns(x));
    ElementPool::ArrayFree(x);
    EXPECT_EQ(ElementPool::ArrayAlloc(100), x);
    // Grown past its class, the buffer leaves its slot to the next buffer
    // of that class.
    Stamp(x, 100, 4);
    void* y = ElementPool::ArrayRealloc(x, 300);
    EXPECT_TRUE(Stamped(y, 100, 4));
    EXPECT_EQ(ElementPool::ArrayAlloc(100), x);
    {
      ElementPool::ArrayScope nested;  // its end gives nothing back
      ElementPool::Free(keep, kSize);
    }
    EXPECT_EQ(ElementPool::Alloc(kSize), keep);
    for (void* p : {a, keep}) ElementPool::Free(p, kSize);
    for (void* p : {x, y}) ElementPool::ArrayFree(p);
    EXPECT_GT(ElementPool::LiveCount(), live0);  // kept for this thread
  }
  EXPECT_EQ(ElementPool::LiveCount(), live0);
}

// Objects of two sizes and buffers of several classes made and freed in a
// shuffled order inside a scope, across several blocks, twice: the second
// scope takes its slots from the blocks' freed ones (a third of the first
// scope's objects stay, so those blocks stay too). No slot is handed out
// twice (each keeps its stamp), the thread's lists keep a few dozen slots a
// size however many it frees, and all go back at each scope's end.
TEST(ElementPool, ChurnInsideScopesHandsOutEachSlotOnceAndKeepsFew) {
  static constexpr std::size_t kSizes[] = {1264, 1296};  // sizes no other test asks for
  constexpr int kSteps = 20000;
  const std::size_t live0 = ElementPool::LiveCount();
  struct Made {
    void* p;
    std::size_t bytes;
    int kind;  // 0, 1: an object of kSizes[kind]; 2: an array buffer
    std::uint8_t seed;
  };
  std::vector<Made> live, held;
  std::uint64_t rng = 12345;
  auto next = [&rng] {
    rng = rng * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(rng >> 33);
  };
  auto release = [](const Made& m) {
    if (m.kind < 2)
      ElementPool::Free(m.p, kSizes[m.kind]);
    else
      ElementPool::ArrayFree(m.p);
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ElementPool::ArrayScope scope;
    for (int i = 0; i < kSteps; ++i) {
      // More made than freed in the first half, the other way round after.
      const bool make = live.empty() || next() % 100 < (i < kSteps / 2 ? 60u : 35u);
      if (make) {
        const int kind = static_cast<int>(next() % 3);
        const std::size_t bytes = kind < 2 ? kSizes[kind] : 16 + 16 * (next() % 8);
        void* p = kind < 2 ? ElementPool::Alloc(bytes) : ElementPool::ArrayAlloc(bytes);
        ASSERT_NE(p, nullptr);
        const auto seed = static_cast<std::uint8_t>(i + round);
        Stamp(p, bytes, seed);
        live.push_back({p, bytes, kind, seed});
      } else {
        const std::size_t at = next() % live.size();
        ASSERT_TRUE(Stamped(live[at].p, live[at].bytes, live[at].seed)) << i;
        release(live[at]);
        live[at] = live.back();
        live.pop_back();
      }
    }
    for (const Made& m : live) ASSERT_TRUE(Stamped(m.p, m.bytes, m.seed));
    for (const Made& m : held) ASSERT_TRUE(Stamped(m.p, m.bytes, m.seed));
    // In use, and at most a few dozen slots a size taken ahead or kept.
    const std::size_t inUse = live0 + live.size() + held.size();
    EXPECT_GE(ElementPool::LiveCount(), inUse);
    EXPECT_LT(ElementPool::LiveCount(), inUse + 1000);
    for (std::size_t k = 0; k < live.size(); ++k)
      if (round == 0 && k % 3 == 0)
        held.push_back(live[k]);
      else
        release(live[k]);
    live.clear();
  }
  EXPECT_EQ(ElementPool::LiveCount(), live0 + held.size());
  for (const Made& m : held) release(m);
  EXPECT_EQ(ElementPool::LiveCount(), live0);
}

// A worker frees, inside its scope, objects and buffers that another thread
// made: they go back to that thread's pools at once, not to the worker's
// lists; and what the worker made and freed itself goes back when its scope
// ends, before the thread does.
TEST(ElementPool, ScopesKeepOnlyTheirThreadsOwnSlots) {
  constexpr std::size_t kSize = 1328;  // a size no other test asks for
  constexpr int kEach = 500;
  const std::size_t live0 = ElementPool::LiveCount();
  std::vector<void*> objects, arrays;
  {
    ElementPool::ArrayScope scope;
    for (int i = 0; i < kEach; ++i) {
      objects.push_back(ElementPool::Alloc(kSize));
      arrays.push_back(ElementPool::ArrayAlloc(48));
    }
  }
  ASSERT_EQ(ElementPool::LiveCount(), live0 + 2 * kEach);
  std::size_t afterForeign = 0, whileOwnKept = 0;
  std::thread([&] {
    ElementPool::ArrayScope scope;
    for (void* p : objects) ElementPool::Free(p, kSize);
    for (void* p : arrays) ElementPool::ArrayFree(p);
    afterForeign = ElementPool::LiveCount();
    void* own = ElementPool::Alloc(kSize);
    void* ownArray = ElementPool::ArrayAlloc(48);
    ElementPool::Free(own, kSize);
    ElementPool::ArrayFree(ownArray);
    whileOwnKept = ElementPool::LiveCount();
  }).join();
  EXPECT_EQ(afterForeign, live0);
  EXPECT_GT(whileOwnKept, live0);
  EXPECT_EQ(ElementPool::LiveCount(), live0);
}

#if defined(ZARVO_ASAN)
// A slot kept for the thread's next buffer is poisoned whole, its first
// bytes too: a read of a freed buffer's first item is still reported.
TEST(ElementPool, SlotsKeptInAScopeArePoisonedWhole) {
  ElementPool::ArrayScope scope;
  auto* p = static_cast<char*>(ElementPool::ArrayAlloc(40));
  auto* q = static_cast<char*>(ElementPool::ArrayAlloc(40));
  ASSERT_TRUE(ElementPool::Owns(p) && ElementPool::Owns(q));
  ElementPool::ArrayFree(p);
  ElementPool::ArrayFree(q);
  EXPECT_TRUE(__asan_address_is_poisoned(p));
  EXPECT_TRUE(__asan_address_is_poisoned(q));
  EXPECT_TRUE(__asan_address_is_poisoned(q + 8));
  // Handed out again (for a buffer of its class), the bytes asked for are
  // usable, the rest not.
  auto* r = static_cast<char*>(ElementPool::ArrayAlloc(36));
  EXPECT_EQ(r, q);
  EXPECT_FALSE(__asan_region_is_poisoned(r, 36));
  EXPECT_TRUE(__asan_address_is_poisoned(r + 36));
  // The slot under it in the list stays poisoned as it was.
  EXPECT_TRUE(__asan_address_is_poisoned(p));
  ElementPool::ArrayFree(r);
}
#endif

#if defined(ZARVO_ASAN)
TEST(ElementPool, PooledArrayBytesBeyondTheSizeAskedForArePoisoned) {
  ElementPool::ArrayScope scope;
  auto* p = static_cast<char*>(ElementPool::ArrayAlloc(20));  // a slot of 32
  ASSERT_TRUE(ElementPool::Owns(p));
  EXPECT_FALSE(__asan_region_is_poisoned(p, 20));
  EXPECT_TRUE(__asan_address_is_poisoned(p + 20));
  EXPECT_TRUE(__asan_address_is_poisoned(p + 31));
  // Grown within its slot: the new bytes become usable.
  ASSERT_EQ(ElementPool::ArrayRealloc(p, 32), p);
  EXPECT_FALSE(__asan_region_is_poisoned(p, 32));
  ElementPool::ArrayFree(p);
  EXPECT_TRUE(__asan_address_is_poisoned(p));
}
#endif

}  // namespace
