#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/ElementPool.h"
#include "geometry/surfaces/Quad.h"
#include "geometry/surfaces/Triangle.h"

#if defined(__SANITIZE_ADDRESS__)
#define TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEST_ASAN 1
#endif
#endif
#if defined(TEST_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace {

TEST(ElementPool, FreezeSizedBatchesComeBackAndReleaseTheirBlocks) {
#if defined(TEST_ASAN)
  GTEST_SKIP() << "elements come from the heap under AddressSanitizer";
#endif
  Points<double> pts;
  const std::size_t live0 = ElementPool::LiveCount();
  const std::size_t blocks0 = ElementPool::BlockCount();
  std::vector<Element<double>*> made;
  PntP<double> r[4];
  for (int k = 0; k < 4; ++k) {
    r[k].pnt = k;
    r[k].cp = Vec3<double>(k % 2, k / 2, 0);
  }
  // Enough quads and triangles for several blocks, mixed as a freeze makes
  // them at collapsed edges.
  for (int i = 0; i < 20000; ++i) {
    if (i % 7 == 0)
      made.push_back(new Triangle<double>(pts, nullptr, r[0], r[1], r[2]));
    else
      made.push_back(new Quad<double>(pts, nullptr, r[0], r[1], r[2], r[3]));
  }
  EXPECT_EQ(ElementPool::LiveCount(), live0 + made.size());
  EXPECT_GT(ElementPool::BlockCount(), blocks0);
  // Every element keeps its own corners: no two share memory.
  for (std::size_t i = 0; i < made.size(); ++i) {
    auto* q = dynamic_cast<Quad<double>*>(made[i]);
    if (q) q->corners.items[3].pnt = static_cast<int>(i);
  }
  for (std::size_t i = 0; i < made.size(); ++i) {
    auto* q = dynamic_cast<Quad<double>*>(made[i]);
    if (q) {
      ASSERT_EQ(q->corners.items[3].pnt, static_cast<int>(i));
    }
  }
  // Freed in an order unlike the making: the slots serve again, and the
  // emptied blocks go back to the system but for the spares of each size.
  for (std::size_t i = 0; i < made.size(); i += 2) delete made[i];
  for (std::size_t i = 1; i < made.size(); i += 2) delete made[i];
  EXPECT_EQ(ElementPool::LiveCount(), live0);
  EXPECT_LE(ElementPool::BlockCount(), blocks0 + 2 * ElementPool::kSpareBlocks);
  // A clone comes from the pool too and goes back alike.
  Quad<double> plain(pts, nullptr, r[0], r[1], r[2], r[3]);
  Element<double>* c = plain.Clone(pts);
  EXPECT_EQ(ElementPool::LiveCount(), live0 + 1);
  delete c;
  EXPECT_EQ(ElementPool::LiveCount(), live0);
}

TEST(ElementPool, ReservedRoomServesTheCountWithoutNewBlocks) {
  Points<double> pts;
  PntP<double> r[4];
  for (int k = 0; k < 4; ++k) {
    r[k].pnt = k;
    r[k].cp = Vec3<double>(k % 2, k / 2, 0);
  }
  // Small (mapped in as written) and large (mapped in by threads first).
  for (const std::size_t count : {std::size_t(100), std::size_t(60000)}) {
    SCOPED_TRACE(count);
    const std::size_t live0 = ElementPool::LiveCount();
    ElementPool::Reserve(sizeof(Quad<double>), count);
    // Reserving hands out nothing.
    EXPECT_EQ(ElementPool::LiveCount(), live0);
    const std::size_t blocks = ElementPool::BlockCount();
    std::vector<Quad<double>*> made;
    for (std::size_t i = 0; i < count; ++i) made.push_back(new Quad<double>(pts, nullptr, r[0], r[1], r[2], r[3]));
    EXPECT_EQ(ElementPool::BlockCount(), blocks);
    for (std::size_t i = 0; i < made.size(); ++i) made[i]->corners.items[2].pnt = static_cast<int>(i);
    for (std::size_t i = 0; i < made.size(); ++i) ASSERT_EQ(made[i]->corners.items[2].pnt, static_cast<int>(i));
    for (Quad<double>* q : made) delete q;
    EXPECT_EQ(ElementPool::LiveCount(), live0);
  }
  // Nothing to reserve, or a size the pools do not serve: no blocks.
  const std::size_t blocks = ElementPool::BlockCount();
  ElementPool::Reserve(sizeof(Quad<double>), 0);
  ElementPool::Reserve(ElementPool::kBlockBytes, 1000);
  EXPECT_EQ(ElementPool::BlockCount(), blocks);
}

TEST(ElementPool, SegmentsComeBackWithTheSizeOfTheirOwnKind) {
#if defined(TEST_ASAN)
  GTEST_SKIP() << "segments come from the heap under AddressSanitizer";
#endif
  Points<double> pts;
  pts.pnt.ReAlloc(2);
  pts.pnt.items[0].pos = Vec3<double>(0, 0, 0);
  pts.pnt.items[1].pos = Vec3<double>(1, 0, 0);
  const std::size_t live0 = ElementPool::LiveCount();
  // Deleted through the base: the sized delete must hand each slot back to
  // the pool of the kind that made it.
  std::vector<BaseSegment<double>*> made;
  for (int i = 0; i < 3000; ++i) {
    if (i % 3 == 0)
      made.push_back(new LineSegment<double>(pts, 0, 1));
    else
      made.push_back(new NurbsSegment<double>(pts, 0, 1));
  }
  EXPECT_EQ(ElementPool::LiveCount(), live0 + made.size());
  for (BaseSegment<double>* s : made) delete s;
  EXPECT_EQ(ElementPool::LiveCount(), live0);
}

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
#if defined(TEST_ASAN)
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

}  // namespace
