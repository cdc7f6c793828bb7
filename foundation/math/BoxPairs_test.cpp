#include "foundation/math/BoxPairs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Box = BBox<double>;
using Pairs = std::vector<std::pair<int, int>>;

struct Lcg {
  std::uint64_t s;
  double U() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) / 9007199254740992.0;
  }
};

Box MakeBox(double x0, double y0, double x1, double y1) {
  Box b;
  b.min = Vec3<double>(x0, y0, 0);
  b.max = Vec3<double>(x1, y1, 0);
  return b;
}

bool Finite(const Box& b) {
  return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.max.x) && std::isfinite(b.max.y);
}

// Every pair of finite boxes within tol of each other, in (i, j) order;
// with all, also the pairs with a box that is not finite that the test
// does not turn down (a NaN corner fails every comparison, so it meets all).
Pairs AllPairs(const std::vector<Box>& boxes, double tol, bool all = false) {
  Pairs out;
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const Box& a = boxes[i];
      const Box& b = boxes[j];
      if (!all && (!Finite(a) || !Finite(b))) continue;
      if (a.max.x + tol < b.min.x || b.max.x + tol < a.min.x || a.max.y + tol < b.min.y || b.max.y + tol < a.min.y)
        continue;
      out.emplace_back(static_cast<int>(i), static_cast<int>(j));
    }
  return out;
}

Pairs GridPairs(const std::vector<Box>& boxes, double tol) {
  Pairs out;
  ForBoxPairs(boxes, tol, [&](int i, int j) { out.emplace_back(i, j); });
  return out;
}

// The same boxes through the entry for plain boxes, which the search does
// not copy unless the grid or a box tried against all needs them.
Pairs PlainPairs(const std::vector<Box>& boxes, double tol) {
  std::vector<XYBox<double>> plain;
  for (const Box& b : boxes) plain.push_back({b.min.x, b.min.y, b.max.x, b.max.y});
  Pairs out;
  ForBoxPairs(plain.data(), static_cast<int>(plain.size()), tol, [&](int i, int j) { out.emplace_back(i, j); });
  return out;
}

// The pieces of a dense outline: many short boxes along a wobbly ring, some
// long ones across it (the mitres of sharp corners), points (zero-length
// pieces), repeated boxes and boxes exactly tol apart.
std::vector<Box> Outline(std::uint64_t seed, int n, double tol) {
  Lcg r{seed};
  std::vector<Box> boxes;
  for (int i = 0; i < n; ++i) {
    const double a = 6.283185307179586 * i / n;
    const double rad = 10 + 0.3 * (r.U() - 0.5);
    const double x = rad * std::cos(a), y = rad * std::sin(a);
    const double k = r.U();
    double w = 0.02 * r.U(), h = 0.02 * r.U();
    if (k < 0.03) w = 8 * r.U();  // long across the ring
    if (k > 0.97) w = h = 0;      // a point
    boxes.push_back(MakeBox(x, y, x + w, y + h));
    if (r.U() < 0.02) boxes.push_back(boxes.back());
    if (r.U() < 0.02) boxes.push_back(MakeBox(x + w + tol, y, x + w + tol + 0.01, y + 0.01));
  }
  return boxes;
}

// Boxes filling a square (every cell of the grid's box in use), jittered
// about a lattice so that neighbours overlap, touch or stay apart.
std::vector<Box> Tiles(std::uint64_t seed, int side) {
  Lcg r{seed};
  std::vector<Box> boxes;
  for (int i = 0; i < side * side; ++i) {
    const double x = (i % side) + 0.2 * r.U(), y = (i / side) + 0.2 * r.U();
    boxes.push_back(MakeBox(x, y, x + 0.7 + 0.4 * r.U(), y + 0.7 + 0.4 * r.U()));
  }
  return boxes;
}

// The grid finds exactly the pairs all-pairs does, each once and in (i, j)
// order (the crossings' point numbers follow that order), at scales where
// the cells are small, where one huge box dominates their size, with tol 0
// (touching boxes still meet), and for boxes along a ring (a thin band of
// the grid's cells in use) as for boxes filling a square.
TEST(BoxPairs, GridFindsEveryPairAllPairsFinds) {
  struct Row {
    const char* name;
    std::uint64_t seed;
    int n;
    double tol;
    bool huge;
  };
  for (const Row& row : {Row{"ring", 1, 1500, 1e-9, false}, Row{"ring, tol 0", 2, 1500, 0, false},
                         Row{"short ring", 7, 40, 1e-9, false}, Row{"short ring, tol 0", 8, 150, 0, false},
                         Row{"short ring, one huge box", 10, 30, 1e-9, true},
                         Row{"ring, coarse tol", 3, 800, 0.05, false}, Row{"one huge box", 4, 600, 1e-9, true},
                         Row{"tiles", 5, -40, 1e-9, false}, Row{"tiles, coarse tol", 6, -25, 0.3, false}}) {
    SCOPED_TRACE(row.name);
    std::vector<Box> boxes = row.n < 0 ? Tiles(row.seed, -row.n) : Outline(row.seed, row.n, row.tol);
    if (row.huge) boxes.insert(boxes.begin() + 7, MakeBox(-1e7, -3, 1e7, 3));
    const Pairs expect = AllPairs(boxes, row.tol);
    ASSERT_FALSE(expect.empty());
    EXPECT_EQ(GridPairs(boxes, row.tol), expect);
    EXPECT_EQ(PlainPairs(boxes, row.tol), expect);
  }
}

// Boxes with NaN or infinite corners, or huge enough that the mean size
// overflows, cost no finite pair and break no order; a box that is not
// finite is tried against every other one, so the caller sees each pair the
// box test lets through (on long outlines and on short ones).
TEST(BoxPairs, NonFiniteAndHugeBoxesLoseNoFinitePair) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double big = std::numeric_limits<double>::max();
  for (const Box& odd : {MakeBox(nan, 0, 1, 1), MakeBox(-inf, -inf, inf, inf), MakeBox(-big, -big, big, big),
                         MakeBox(0, 0, nan, nan)}) {
    for (int n : {300, 30}) {
      std::vector<Box> boxes = Outline(9, n, 1e-9);
      boxes.insert(boxes.begin() + 3, odd);
      boxes.push_back(odd);
      const Pairs expect = AllPairs(boxes, 1e-9);
      Pairs got = GridPairs(boxes, 1e-9);
      for (std::size_t k = 1; k < got.size(); ++k) ASSERT_LT(got[k - 1], got[k]);
      EXPECT_EQ(got, AllPairs(boxes, 1e-9, true));
      // Plain boxes after a run on others: the boxes tried against all
      // are read from these, not from what the grid kept of the last run.
      GridPairs(Outline(12, n, 1e-9), 1e-9);
      EXPECT_EQ(PlainPairs(boxes, 1e-9), got);
      Pairs finite;
      for (const auto& p : got)
        if (Finite(boxes[p.first]) && Finite(boxes[p.second])) finite.push_back(p);
      EXPECT_EQ(finite, expect);
    }
  }
}

// Boxes in a shuffled order whose corners differ by far less than a
// millionth of their place, each overlapping the next one in x: only an
// order by the exact coordinates pairs every box with its neighbours.
TEST(BoxPairs, CrowdedShuffledBoxesMeetTheirNeighbours) {
  for (int n : {100, 400}) {
    SCOPED_TRACE(n);
    Lcg r{11};
    std::vector<int> place(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) place[static_cast<std::size_t>(k)] = k;
    for (int k = n - 1; k > 0; --k)
      std::swap(place[static_cast<std::size_t>(k)], place[static_cast<std::size_t>(r.U() * (k + 1)) % (k + 1)]);
    std::vector<Box> boxes;
    for (int k : place) boxes.push_back(MakeBox(1 + 1e-10 * k, 0, 1 + 1e-10 * k + 1.2e-10, 1));
    const Pairs expect = AllPairs(boxes, 1e-12);
    ASSERT_GE(expect.size(), static_cast<std::size_t>(n - 1));
    EXPECT_EQ(GridPairs(boxes, 1e-12), expect);
  }
}

// Boxes whose least x rises and falls along the list in a given number of
// runs (a smooth ring makes two, a star one or two an arm), with ties
// inside runs and where runs meet, and runs of one box: whatever the
// number of runs, odd or even, and whatever the order of the ties, every
// pair all-pairs finds is found once, in (i, j) order.
TEST(BoxPairs, BoxesInRisingAndFallingRunsLoseNoPair) {
  for (int runs : {1, 2, 3, 5, 8, 9, 13}) {
    for (const bool ties : {false, true}) {
      SCOPED_TRACE(testing::Message() << runs << " runs" << (ties ? ", with ties" : ""));
      Lcg r{static_cast<std::uint64_t>(100 + runs)};
      std::vector<Box> boxes;
      double x = 0;
      for (int run = 0; run < runs; ++run) {
        const int len = run % 4 == 3 ? 1 : 3 + static_cast<int>(r.U() * 30);
        const double step = (run % 2 == 0 ? 1 : -1) * 0.05;
        for (int k = 0; k < len; ++k) {
          if (!(ties && k % 3 == 1)) x += step * (0.5 + r.U());
          const double y = 0.3 * r.U();
          boxes.push_back(MakeBox(x, y, x + 0.04 + 0.1 * r.U(), y + 0.05));
        }
      }
      const Pairs expect = AllPairs(boxes, 1e-9);
      ASSERT_FALSE(expect.empty());
      EXPECT_EQ(GridPairs(boxes, 1e-9), expect);
    }
  }
}

// A column of boxes close in x stacked across the line in y at which few
// boxes are swept in two halves (half-way between the first box and the
// one half-way through the list): boxes that end or start exactly on the
// line, a point on it, a wide box across it and neighbours that touch
// only within tol each meet as all-pairs says, once and in (i, j) order.
TEST(BoxPairs, BoxesAcrossTheSplitInYMeetOnce) {
  std::vector<Box> boxes;
  boxes.push_back(MakeBox(0, -3, 1, -2));
  for (int k = 0; k < 16; ++k) {
    if (boxes.size() == 10) boxes.push_back(MakeBox(0, 2, 1, 3));  // the line lies at y = 0
    const double y0 = -2 + 0.25 * k;
    boxes.push_back(MakeBox(0.01 * k, y0, 1 + 0.01 * k, y0 + (k % 2 == 0 ? 0.25 : 0.125)));
  }
  boxes.push_back(MakeBox(-5, -0.25, 5, 0.25));
  boxes.push_back(MakeBox(0.5, 0, 0.6, 0));
  boxes.push_back(MakeBox(0.5, -0.125, 0.6, 0));
  ASSERT_EQ(boxes[boxes.size() / 2].min.y, 2);
  for (const double tol : {0.0, 0.125, 0.25}) {
    SCOPED_TRACE(tol);
    const Pairs expect = AllPairs(boxes, tol);
    ASSERT_FALSE(expect.empty());
    EXPECT_EQ(GridPairs(boxes, tol), expect);
  }
}

TEST(BoxPairs, BoxesWithoutPartnersGiveNoPair) {
  EXPECT_TRUE(GridPairs({}, 1e-9).empty());
  EXPECT_TRUE(GridPairs({MakeBox(0, 0, 1, 1)}, 1e-9).empty());
  EXPECT_TRUE(GridPairs({MakeBox(0, 0, 1, 1), MakeBox(5, 5, 6, 6), MakeBox(0, 9, 1, 10)}, 1e-9).empty());
}

}  // namespace
