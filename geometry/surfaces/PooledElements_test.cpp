#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "foundation/containers/ElementPool.h"
#include "geometry/surfaces/Quad.h"
#include "geometry/surfaces/Triangle.h"

#if defined(ZARVO_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace {

TEST(ElementPool, FreezeSizedBatchesComeBackAndReleaseTheirBlocks) {
#if defined(ZARVO_ASAN)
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
#if defined(ZARVO_ASAN)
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

}  // namespace
