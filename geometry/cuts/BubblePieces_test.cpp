/*
 * Checks the piece-list operations on both kinds of list, pieces held by value and pieces held
 * through pointers. Piece builds bubbles that are easy to work out by hand, and Add and At hide
 * how a list stores them, so one typed test body serves both kinds. The earlier tests compare with
 * hand-worked numbers, while the last one compares ReduceBubbles on long random lists with a plain
 * pair-by-pair reference. Pruning reorders the pieces, so that comparison goes by sorted t0 values
 * and not by position.
 */
#include "geometry/cuts/BubblePieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "geometry/curves/LineSegment.h"

namespace {

using V3 = Vec3<double>;

// The chord lies on the x axis with x equal to the parameter, so the radius is half the parameter
// length: Piece(10, 11) gets 0.5.
Bubble2Pnt<double> Piece(double t0, double t1, e_PAxis axis = PAXIS_FREE) {
  Bubble2Pnt<double> p;
  p.t0 = t0;
  p.t1 = t1;
  p.p0 = V3(t0, 0, 0);
  p.p1 = V3(t1, 0, 0);
  p.Set2Pnt(p.p0, p.p1, axis);
  return p;
}

// The primary template has no body, so a list kind without its own specialisation fails at link
// time.
template <class L>
void Add(L& l, const Bubble2Pnt<double>& p);
template <>
void Add(DynamicArray<Bubble2Pnt<double>>& l, const Bubble2Pnt<double>& p) {
  l.Add(p, 4);
}
// This list owns its pieces through pointers, so it is given a heap copy, not the address of the
// caller's piece.
template <>
void Add(Container<Bubble2Pnt<double>>& l, const Bubble2Pnt<double>& p) {
  l.items = MoveItemToCont(l.items, l.count, l.capacity, new Bubble2Pnt<double>(p), 4);
}
Bubble2Pnt<double>& At(DynamicArray<Bubble2Pnt<double>>& l, int i) { return l[i]; }
Bubble2Pnt<double>& At(Container<Bubble2Pnt<double>>& l, int i) { return *l.items[i]; }

template <class L>
class PieceListTest : public ::testing::Test {};
using ListKinds = ::testing::Types<DynamicArray<Bubble2Pnt<double>>, Container<Bubble2Pnt<double>>>;
// A further list kind needs an Add specialisation and an At overload here, and an explicit
// instantiation in BubblePieces.cpp, where the operations' bodies live.
TYPED_TEST_SUITE(PieceListTest, ListKinds);

TYPED_TEST(PieceListTest, SortAndMergeJoinsTouchingPiecesOnly) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> in;
    std::vector<std::pair<double, double>> out;
  } cases[] = {
      {"joint and gap", {{0.75, 1}, {0.25, 0.5}, {0, 0.25}}, {{0, 0.5}, {0.75, 1}}},
      {"gap of 0.0001 merges", {{0.5001, 1}, {0, 0.5}}, {{0, 1}}},
      {"gap of 0.0002 stays", {{0.5002, 1}, {0, 0.5}}, {{0, 0.5}, {0.5002, 1}}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypeParam l;
    for (auto [a, b] : c.in) Add(l, Piece(a, b));
    // T appears only in the body, so it cannot be deduced and must be named. In the first case the
    // sorted starts are 0, 0.25 and 0.75: 0.25 is within the gap of the end 0.25 and joins, while
    // 0.75 lies beyond 0.5001 and starts a new piece.
    SortBubbles<double>(l);
    ASSERT_EQ(l.count, static_cast<int>(c.out.size()));
    for (int i = 0; i < l.count; ++i) {
      EXPECT_DOUBLE_EQ(At(l, i).t0, c.out[i].first);
      EXPECT_DOUBLE_EQ(At(l, i).t1, c.out[i].second);
      EXPECT_DOUBLE_EQ(At(l, i).p1.x, c.out[i].second);  // the bubble follows the merged end
      EXPECT_NEAR(At(l, i).radius, (c.out[i].second - c.out[i].first) / 2, 1e-12);
    }
  }
}

TYPED_TEST(PieceListTest, DivideDoublesAndLowersTheRadius) {
  LineSegment<double> seg(V3(0, 0, 0), V3(4, 0, 0));
  TypeParam l;
  double minR = 0;
  InitializeBubbles(l, minR, static_cast<const BaseSegment<double>&>(seg), 0.0, 1.0, PAXIS_FREE);
  ASSERT_EQ(l.count, 1);
  EXPECT_DOUBLE_EQ(minR, 2);
  // The segment is 4 long, so the radius goes 2, 1, 0.5 while the count goes 1, 2, 4.
  DivideBubbles(l, minR, static_cast<const BaseSegment<double>&>(seg));
  DivideBubbles(l, minR, static_cast<const BaseSegment<double>&>(seg));
  EXPECT_EQ(l.count, 4);
  EXPECT_DOUBLE_EQ(minR, 0.5);
  SortBubbles<double>(l);
  ASSERT_EQ(l.count, 1);  // the halves join up again
  EXPECT_DOUBLE_EQ(At(l, 0).t1, 1);
}

TYPED_TEST(PieceListTest, PruneMeasuresInTheViewPlaneOrInSpace) {
  struct Case {
    const char* name;
    e_PAxis axis;
    bool inSpace;
    int left;
  } cases[] = {
      {"view +Z ignores depth", PAXIS_PZ, false, 1},
      {"space sees depth", PAXIS_FREE, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypeParam a, b;
    Bubble2Pnt<double> pa = Piece(0, 1, c.axis);
    Bubble2Pnt<double> pb;
    pb.t0 = 0;
    pb.t1 = 1;
    pb.p0 = V3(0.5, -1, 50);
    pb.p1 = V3(0.5, 1, 50);
    // Seen along Z this bubble and pa share a centre, so 0 - 0.5 - 1 is negative and they touch.
    // In space the distance is 50, so a loses both its pieces, and b then has nothing left to
    // touch.
    pb.Set2Pnt(pb.p0, pb.p1, c.axis);
    Add(a, pa);
    Add(a, Piece(10, 11, c.axis));  // far from everything in every measure
    Add(b, pb);
    ReduceBubbles<double>(a, b, c.inSpace);
    EXPECT_EQ(a.count, c.left);
    EXPECT_EQ(b.count, c.left);
  }
}

// Long lists go through the touch index. Pieces strewn along one direction
// (a curve running along the view's second axis, or along depth), with the
// other components jittered: the pieces left are those the rule of the
// header keeps, pair by pair. A window on a component the pieces share, or
// on one the view does not measure, would keep too few or too many.
TYPED_TEST(PieceListTest, LongListsPruneAsEveryPairWould) {
  struct Case {
    const char* name;
    e_PAxis axis;
    bool inSpace;
    V3 along, jitter, chord;  // where pieces lie, and their chords' direction
  } cases[] = {
      {"plan view, along y", PAXIS_PZ, false, V3(0, 1, 0), V3(0.3, 0, 5), V3(0, 1, 0)},
      {"plan view, along x", PAXIS_PZ, false, V3(1, 0, 0), V3(0, 0.3, 5), V3(1, 0, 0)},
      {"plan view, strewn in depth", PAXIS_PZ, false, V3(0, 0, 1), V3(40, 4, 0), V3(1, 0, 0)},
      {"side view, along z", PAXIS_PX, false, V3(0, 0, 1), V3(5, 0.3, 0), V3(0, 0, 1)},
      {"space, along z", PAXIS_FREE, true, V3(0, 0, 1), V3(0.3, 0.3, 0), V3(0, 0, 1)},
  };
  auto touch = [](const Bubble2Pnt<double>& p, const Bubble2Pnt<double>& q, bool inSpace) {
    double d;
    if (inSpace || !IsPrincipalAxis(p.axis)) {
      d = (p.centre - q.centre).Len();
    } else {
      const int x = xpaxis[p.axis], y = ypaxis[p.axis];
      const double dx = p.centre[x] - q.centre[x], dy = p.centre[y] - q.centre[y];
      d = std::sqrt(dx * dx + dy * dy);
    }
    return d - p.radius - q.radius <= 0;
  };
  // Keeps the order of the survivors, unlike ReduceBubbles, which fills a freed slot with the last
  // piece.
  auto keep = [&](std::vector<Bubble2Pnt<double>>& from, const std::vector<Bubble2Pnt<double>>& against,
                  bool inSpace) {
    std::vector<Bubble2Pnt<double>> kept;
    for (const auto& p : from)
      if (std::any_of(against.begin(), against.end(), [&](const auto& q) { return touch(p, q, inSpace); }))
        kept.push_back(p);
    from.swap(kept);
  };
  auto ids = [](auto& list, int n) {
    std::vector<double> t;
    for (int i = 0; i < n; ++i) t.push_back(At(list, i).t0);
    std::sort(t.begin(), t.end());
    return t;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<Bubble2Pnt<double>> ra, rb;
    // Each list gets 80 pieces, and 80 * 80 = 6400 exceeds the 4096 pairs above which Prune builds
    // its index. With fewer than 65 in each, the first pass would try every pair and leave the
    // index untested.
    for (int i = 0; i < 160; ++i) {
      // One draw scales the whole jitter vector, so its components move together. In the depth
      // case the pieces therefore lie on a slanted line in the view plane, with a z unrelated to
      // whether they touch.
      const V3 at = c.along * (40 * u(rng)) + c.jitter * u(rng);
      const V3 half = c.chord * (0.02 + 0.2 * u(rng));
      Bubble2Pnt<double> p;
      p.t0 = i;  // names the piece
      p.t1 = i + 0.5;
      p.p0 = at - half;
      p.p1 = at + half;
      p.Set2Pnt(p.p0, p.p1, c.axis);
      (i % 2 ? rb : ra).push_back(p);
    }
    TypeParam a, b;
    for (const auto& p : ra) Add(a, p);
    for (const auto& p : rb) Add(b, p);
    ReduceBubbles<double>(a, b, c.inSpace);
    // Same order as ReduceBubbles: a against the full b, then b against what is left of a.
    keep(ra, rb, c.inSpace);
    keep(rb, ra, c.inSpace);
    std::vector<double> wantA, wantB;
    for (const auto& p : ra) wantA.push_back(p.t0);
    for (const auto& p : rb) wantB.push_back(p.t0);
    std::sort(wantA.begin(), wantA.end());
    std::sort(wantB.begin(), wantB.end());
    EXPECT_EQ(ids(a, a.count), wantA);
    EXPECT_EQ(ids(b, b.count), wantB);
    // The layout leaves some pieces out and keeps others.
    EXPECT_GT(wantA.size(), 10u);
    // Since a starts with 80 pieces, the two bounds require at least 11 kept and 11 dropped.
    EXPECT_LT(wantA.size(), 70u);
  }
}

}  // namespace
