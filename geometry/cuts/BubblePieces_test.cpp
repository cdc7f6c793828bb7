#include "geometry/cuts/BubblePieces.h"

#include <gtest/gtest.h>

#include "geometry/curves/LineSegment.h"

namespace {

using V3 = Vec3<double>;

Bubble2Pnt<double> Piece(double t0, double t1, e_PAxis axis = PAXIS_FREE) {
  Bubble2Pnt<double> p;
  p.t0 = t0;
  p.t1 = t1;
  p.p0 = V3(t0, 0, 0);
  p.p1 = V3(t1, 0, 0);
  p.Set2Pnt(p.p0, p.p1, axis);
  return p;
}

template <class L>
void Add(L& l, const Bubble2Pnt<double>& p);
template <>
void Add(DynamicArray<Bubble2Pnt<double>>& l, const Bubble2Pnt<double>& p) {
  l.Add(p, 4);
}
template <>
void Add(Container<Bubble2Pnt<double>>& l, const Bubble2Pnt<double>& p) {
  l.items = MoveItemToCont(l.items, l.count, l.capacity, new Bubble2Pnt<double>(p), 4);
}
Bubble2Pnt<double>& At(DynamicArray<Bubble2Pnt<double>>& l, int i) { return l[i]; }
Bubble2Pnt<double>& At(Container<Bubble2Pnt<double>>& l, int i) { return *l.items[i]; }

template <class L>
class PieceListTest : public ::testing::Test {};
using ListKinds = ::testing::Types<DynamicArray<Bubble2Pnt<double>>, Container<Bubble2Pnt<double>>>;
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
    pb.Set2Pnt(pb.p0, pb.p1, c.axis);
    Add(a, pa);
    Add(a, Piece(10, 11, c.axis));  // far from everything in every measure
    Add(b, pb);
    ReduceBubbles<double>(a, b, c.inSpace);
    EXPECT_EQ(a.count, c.left);
    EXPECT_EQ(b.count, c.left);
  }
}

}  // namespace
