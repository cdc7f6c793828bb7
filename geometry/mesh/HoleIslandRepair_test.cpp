#include "geometry/mesh/HoleIslandRepair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using V3 = Vec3<double>;

double Area(const std::vector<V3>& pos, const int* l, int n) {
  double a = 0;
  for (int i = 0; i < n; ++i) {
    const V3& p = pos[l[i]];
    const V3& q = pos[l[(i + 1) % n]];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

struct Result {
  int answer = 0;
  std::vector<std::vector<int>> loops;  // loops of 3 or more entries
  int empty = 0;                        // loops left with size 0
};

Result Repair(const std::vector<V3>& pos, std::vector<int> list, V3 normal = {0, 0, 1}) {
  st_MESH m{};
  m.normal = normal;
  Result r;
  r.answer = fixPolygonH_I(nullptr, list.data(), pos.data(), static_cast<int>(list.size()),
                           static_cast<int>(pos.size()), &m);
  for (int k = 0; k < m.count; ++k) {
    if (m.sizes[k] >= 3) r.loops.emplace_back(m.lists[k], m.lists[k] + m.sizes[k]);
    else ++r.empty;
  }
  freemesh(&m);
  return r;
}

TEST(HoleIslandRepair, TwoSquaresTouchingAtACornerBecomeTwoSquares) {
  const std::vector<V3> pos = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}};
  const Result r = Repair(pos, {0, 1, 2, 4, 5, 6, 2, 3});
  EXPECT_EQ(r.answer, 1);
  ASSERT_EQ(r.loops.size(), 2u);
  for (const auto& l : r.loops) {
    SCOPED_TRACE(::testing::PrintToString(l));
    EXPECT_EQ(l.size(), 4u);
    // Oriented to the record's normal +z: anticlockwise.
    EXPECT_NEAR(Area(pos, l.data(), 4), 1.0, 1e-12);
    EXPECT_EQ(checkRepeatedPntInPolygon(nullptr, l.data(), 4), 0);
  }
}

TEST(HoleIslandRepair, ThreeSquaresInAChain) {
  // Squares at (0..1), (1..2) and (2..3) on the diagonal, touching at (1, 1)
  // and (2, 2).
  const std::vector<V3> pos = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 1, 0},
                               {2, 2, 0}, {1, 2, 0}, {3, 2, 0}, {3, 3, 0}, {2, 3, 0}};
  const Result r = Repair(pos, {0, 1, 2, 4, 5, 7, 8, 9, 5, 6, 2, 3});
  EXPECT_EQ(r.answer, 1);
  ASSERT_EQ(r.loops.size(), 3u);
  double total = 0;
  for (const auto& l : r.loops) {
    EXPECT_EQ(l.size(), 4u);
    total += Area(pos, l.data(), static_cast<int>(l.size()));
  }
  EXPECT_NEAR(total, 3.0, 1e-12);
}

TEST(HoleIslandRepair, NoRepeatLeavesTheRecordAlone) {
  const std::vector<V3> pos = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  st_MESH m{};
  const int keep[] = {7, 8, 9};
  addpolytomesh(&m, keep, 3, 5, 1);
  int l[] = {0, 1, 2, 3};
  EXPECT_EQ(fixPolygonH_I(nullptr, l, pos.data(), 4, 4, &m), 0);
  ASSERT_EQ(m.count, 1);
  EXPECT_EQ(m.sizes[0], 3);
  EXPECT_EQ(m.flags[0], 5);
  EXPECT_EQ(m.lists[0][2], 9);
  // Bad input: too short, an index beyond the arrays.
  int twice[] = {0, 1, 0};
  EXPECT_EQ(fixPolygonH_I(nullptr, twice, pos.data(), 2, 4, &m), 0);
  int beyond[] = {0, 1, 2, 0, 6};
  EXPECT_EQ(fixPolygonH_I(nullptr, beyond, pos.data(), 5, 4, &m), 0);
  EXPECT_EQ(m.count, 1);
  freemesh(&m);
}

TEST(HoleIslandRepair, SquareHoleJoinedAtASharedCornerIsCutOut) {
  // A 10 x 10 square with a point X at (5, 0) on its lower edge, and a
  // square hole (a diamond of side 2 sqrt 2) whose lower corner is X; the
  // outline runs round the hole at X.
  const std::vector<V3> pos = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 10, 0},
                               {0, 10, 0}, {3, 2, 0}, {5, 4, 0}, {7, 2, 0}};
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    std::vector<int> list = {0, 1, 5, 6, 7, 1, 2, 3, 4};
    if (reversed) std::reverse(list.begin(), list.end());
    const Result r = Repair(pos, list);
    EXPECT_EQ(r.answer, 1);
    ASSERT_EQ(r.loops.size(), 2u);
    double total = 0;
    for (const auto& l : r.loops) {
      SCOPED_TRACE(::testing::PrintToString(l));
      EXPECT_EQ(checkRepeatedPntInPolygon(nullptr, l.data(), static_cast<int>(l.size())), 0);
      const double a = Area(pos, l.data(), static_cast<int>(l.size()));
      EXPECT_GT(a, 0);
      total += a;
    }
    // Together the loops cover the ring: 100 - 8.
    EXPECT_NEAR(total, 92.0, 1e-9);
    // Every point of the outline is used.
    std::vector<int> seen(pos.size(), 0);
    for (const auto& l : r.loops)
      for (int p : l) seen[p] = 1;
    for (int p : list) EXPECT_EQ(seen[p], 1) << p;
  }
}

TEST(HoleIslandRepair, HoleWithAHoleTouchingItIsSettledOverRounds) {
  // A 20 x 20 square; a diamond hole hangs at X = (10, 0), a second diamond
  // hangs at the first one's top Y = (10, 4). The outline passes X and Y
  // twice each.
  const std::vector<V3> pos = {{0, 0, 0},  {10, 0, 0}, {8, 2, 0},  {10, 4, 0},  {8, 6, 0}, {10, 8, 0},
                               {12, 6, 0}, {12, 2, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}};
  const std::vector<int> list = {0, 1, 2, 3, 4, 5, 6, 3, 7, 1, 8, 9, 10};
  const Result r = Repair(pos, list);
  EXPECT_EQ(r.answer, 1);
  ASSERT_GE(r.loops.size(), 2u);
  double total = 0;
  for (const auto& l : r.loops) {
    SCOPED_TRACE(::testing::PrintToString(l));
    EXPECT_EQ(checkRepeatedPntInPolygon(nullptr, l.data(), static_cast<int>(l.size())), 0);
    const double a = Area(pos, l.data(), static_cast<int>(l.size()));
    EXPECT_GT(a, 0);
    total += a;
  }
  EXPECT_NEAR(total, 400.0 - 16.0, 1e-9);
}

TEST(HoleIslandRepair, IslandAndHoleOnOneOutline) {
  // The square of the hole test, plus a 2 x 2 island outside it touching
  // its corner (10, 10): one outline through X twice and (10, 10) twice.
  const std::vector<V3> pos = {{0, 0, 0},  {5, 0, 0},   {10, 0, 0},  {10, 10, 0}, {0, 10, 0}, {3, 2, 0},
                               {5, 4, 0},  {7, 2, 0},   {12, 10, 0}, {12, 12, 0}, {10, 12, 0}};
  const std::vector<int> list = {0, 1, 5, 6, 7, 1, 2, 3, 8, 9, 10, 3, 4};
  const Result r = Repair(pos, list);
  EXPECT_EQ(r.answer, 1);
  ASSERT_EQ(r.loops.size(), 3u);
  double total = 0;
  for (const auto& l : r.loops) {
    SCOPED_TRACE(::testing::PrintToString(l));
    EXPECT_EQ(checkRepeatedPntInPolygon(nullptr, l.data(), static_cast<int>(l.size())), 0);
    const double a = Area(pos, l.data(), static_cast<int>(l.size()));
    EXPECT_GT(a, 0);
    total += a;
  }
  EXPECT_NEAR(total, 100.0 - 8.0 + 4.0, 1e-9);
}

TEST(HoleIslandRepair, TwoEntrySubLoopAddsNothing) {
  // A square with a dangling slit at point 0: 0, 4, 5, 4 collapses to two
  // entries.
  const std::vector<V3> pos = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, -1, 0}, {-2, -2, 0}};
  const Result r = Repair(pos, {0, 1, 2, 3, 0, 4, 5, 4});
  EXPECT_EQ(r.answer, 1);
  ASSERT_EQ(r.loops.size(), 1u);
  EXPECT_EQ(r.loops[0].size(), 4u);
  EXPECT_GE(r.empty, 1);
}

TEST(HoleIslandRepair, CollinearAndNanListsEndQuietly) {
  const std::vector<V3> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  const Result a = Repair(line, {0, 1, 2, 0, 3, 2});
  EXPECT_TRUE(a.loops.empty());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<V3> bad = {{0, 0, 0}, {nan, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}};
  const Result b = Repair(bad, {0, 1, 2, 4, 5, 6, 2, 3});
  EXPECT_EQ(b.answer, 1);  // repaired as far as the positions allow, without hanging
}

TEST(HoleIslandRepair, MarksNumberGroupsInOrderOfFirstOccurrence) {
  st_FIXHI h{};
  const int loop[] = {4, 1, 2, 1, 3, 4, 2};
  EXPECT_EQ(FILL_OPAK_BOD_POLE(nullptr, loop, 7, 6, &h), 3);
  ASSERT_NE(h.marks, nullptr);
  EXPECT_EQ(h.marks[4], 1);
  EXPECT_EQ(h.marks[1], 2);
  EXPECT_EQ(h.marks[2], 3);
  EXPECT_EQ(h.marks[3], 0);
  std::free(h.marks);
}

}  // namespace
