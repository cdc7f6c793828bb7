/*
 * Checks the VectorArray queries and CalcSurfNormFnc on small double-precision lists whose answers
 * can be worked out by hand. Make3, Make2 and Ints turn braced values into lists, and each test
 * builds its own. Many cases sit on a tie, a zero tolerance or a list too short to measure, where
 * a changed comparison would show first.
 */
#include "foundation/math/VectorArray.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <numbers>

#include "foundation/math/PointSetStandIn_test.h"

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;
using List3 = VectorArray<V3, double>;
using List2 = VectorArray<V2, double>;

template <class L, class V>
L Make(std::initializer_list<V> pts) {
  L list;
  for (const V& p : pts) list.Add(p, 4);
  return list;
}
// Fixes the element type, since Make cannot deduce V from nested braces such as {{0, 0, 0}, {1, 0,
// 0}}.
List3 Make3(std::initializer_list<V3> pts) { return Make<List3>(pts); }
List2 Make2(std::initializer_list<V2> pts) { return Make<List2>(pts); }

DynamicArray<int> Ints(std::initializer_list<int> v) {
  DynamicArray<int> a;
  for (int i : v) a.Add(i, 4);
  return a;
}

TEST(VectorArray, IsClosed) {
  EXPECT_TRUE(Make3({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}).IsClosed());
  EXPECT_FALSE(Make3({{0, 0, 0}, {0, 0, 0}}).IsClosed());
  // The comparison is exact: 1e-300 squared underflows to 0, so a test by squared distance would
  // call this list closed.
  EXPECT_FALSE(Make3({{0, 0, 0}, {1, 0, 0}, {0, 0, 1e-300}}).IsClosed());
}

TEST(VectorArray, IsCollinearMeasuresFromTheFirstPoint) {
  EXPECT_TRUE(Make3({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}).IsCollinear(0.01));
  // The last point is on the same line but points the opposite way from p0, an angle of pi.
  EXPECT_FALSE(Make3({{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}}).IsCollinear(0.01));
  EXPECT_TRUE(Make3({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {3, 0, 0}}).IsCollinear(0.01));
  // The last point is about 0.033 rad off the first direction, above 0.01.
  EXPECT_FALSE(Make3({{0, 0, 0}, {1, 0, 0}, {3, 0.1, 0}}).IsCollinear(0.01));
  EXPECT_TRUE(Make3({{0, 0, 0}, {1, 0, 0}}).IsCollinear(0));
}

// The -1 cases leave by different exits: too few points, no point far enough from p0, or none far
// enough from the line. In "within tol of p0" the largest squared distance is 2e-6, below the
// squared tolerance 1e-4. In "raised corner" the plane runs through p0, the raised point and one
// neighbour, which leaves the other neighbour about 0.45 away.
TEST(VectorArray, IsFlatness) {
  struct Case {
    const char* name;
    List3 pts;
    double tol;
    int want;
  } cases[] = {
      {"square", Make3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), 0.01, 0},
      {"raised corner", Make3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5}, {0, 1, 0}}), 0.01, 1},
      {"collinear", Make3({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), 0.01, -1},
      {"two points", Make3({{0, 0, 0}, {1, 0, 0}}), 0.01, -1},
      {"all coincide, tol 0", Make3({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}), 0, -1},
      {"on a line, tol 0", Make3({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), 0, -1},
      {"tilted plane", Make3({{0, 0, 0}, {1, 0, 1}, {0, 1, 0}, {1, 1, 1}}), 0.01, 0},
      {"within tol of p0", Make3({{0, 0, 0}, {0.001, 0, 0}, {0, 0.001, 0.001}}), 0.01, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.pts.IsFlatness(c.tol), c.want);
  }
}

TEST(VectorArray, FixScratchRemovesSpikesInOnePass) {
  // The corner at (2, 0, 0) folds back with an angle of about 0.01, so it goes. (1, 0.01, 0) moves
  // to index 1 while j goes on to 2, which ends the loop.
  List3 l = Make3({{0, 0, 0}, {2, 0, 0}, {1, 0.01, 0}, {3, 0, 0}});
  l.FixScratch(0.1);
  ASSERT_EQ(l.count, 3);
  EXPECT_EQ(l[1], V3(1, 0.01, 0));
  EXPECT_EQ(l[2], V3(3, 0, 0));

  List3 straight = Make3({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  straight.FixScratch(0.1);  // a straight corner has angle pi
  EXPECT_EQ(straight.count, 3);
  List3 two = Make3({{0, 0, 0}, {0, 0, 0}});
  // An angle of 4 exceeds pi, so any corner would be removed; both points stay because neither is
  // a middle point.
  two.FixScratch(4);
  EXPECT_EQ(two.count, 2);
}

TEST(VectorArray, NearestAndCornerPoints) {
  EXPECT_EQ(Make2({{0, 0}, {2, 0}}).FindNearestPnt(V2(1, 0)), 0);
  EXPECT_EQ(Make2({{0, 0}, {2, 0}}).FindNearestPnt(V2(1.5, 0)), 1);
  EXPECT_EQ(List2().FindNearestPnt(V2()), -1);
  EXPECT_EQ(Make3({{0, 0, 0}, {0, 0, 5}, {0, 0, 3}}).FindNearestPnt(V3(0, 0, 3.9)), 2);

  // The bounding rectangle runs from (0, 0) to (5, 4). For its corner (5, 4) the squared distances
  // are 41, 9 and 1, so index 2 wins although no listed point lies on that corner.
  const List2 tri = Make2({{0, 0}, {5, 1}, {4, 4}});
  EXPECT_EQ(tri.FindCornerPoint2D(e_Corn4End), 2);
  EXPECT_EQ(tri.FindCornerPoint2D(e_Corn4UEnd), 1);
  EXPECT_EQ(tri.FindCornerPoint2D(e_Corn4Start), 0);
  EXPECT_EQ(tri.FindCornerPoint2D(e_Corn4VEnd), 0);  // (0, 4): a tie, the lowest index
  EXPECT_EQ(tri.FindCornerPoint2D(e_Corn4(9)), 0);
  EXPECT_EQ(List2().FindCornerPoint2D(e_Corn4End), -1);
}

TEST(VectorArray, Find3DifferentNormals) {
  DynamicArray<int> out;
  // Index 1 repeats the first normal and is skipped, so out holds 0, 2, 3.
  EXPECT_EQ(Make3({{0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}}).Find3DifferentNormals(out), 3);
  ASSERT_EQ(out.count, 3);
  EXPECT_EQ(out[1], 2);
  EXPECT_EQ(out[2], 3);

  // The third normal differs from the first but is only 0.0001 rad from the second, so it is not
  // taken.
  EXPECT_EQ(Make3({{0, 0, 1}, {1, 0, 0}, {1, 0, 0.0001}}).Find3DifferentNormals(out), 2);
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 1);

  // An empty list also answers 1 with index 0, so a caller must check the list's own count before
  // using that index.
  EXPECT_EQ(List3().Find3DifferentNormals(out), 1);
  EXPECT_EQ(out.count, 1);
  EXPECT_EQ(out[0], 0);
  // A zero normal never counts as different.
  EXPECT_EQ(Make3({{0, 0, 1}, {0, 0, 0}}).Find3DifferentNormals(out), 1);
}

TEST(VectorArray, AritmeticRotAcw) {
  List2 l = Make2({{1, 0}, {0, 2}});
  l.AritmeticRotAcw(std::numbers::pi / 2, Ints({0}));
  // The cosine of the rounded pi / 2 is tiny but not 0, hence the tolerance; the unlisted point
  // must stay exactly equal.
  EXPECT_NEAR(l[0].x, 0, 1e-15);
  EXPECT_NEAR(l[0].y, 1, 1e-15);
  EXPECT_EQ(l[1], V2(0, 2));
  l.AritmeticRotAcw(std::numbers::pi / 2, Ints({1, 1}));  // twice
  EXPECT_NEAR(l[1].x, 0, 1e-15);
  EXPECT_NEAR(l[1].y, -2, 1e-15);
}

TEST(VectorArray, CopiesAndAppendsAsADynamicArray) {
  const List3 a = Make3({{1, 2, 3}, {4, 5, 6}});
  List3 b = a;
  EXPECT_EQ(b.count, 2);
  EXPECT_EQ(b[1], V3(4, 5, 6));
  DynamicArray<V3> plain;
  plain.Add(V3(), 1);
  plain.AddArray(a);
  EXPECT_EQ(plain.count, 3);
  EXPECT_EQ(plain.capacity, 3);
}

TEST(CalcSurfNormFnc, OverAPointSet) {
  math_test::Points pts;
  for (V3 p : {V3(0, 0, 0), V3(1, 0, 0), V3(5, 5, 5), V3(0, 1, 0)}) pts.Add(p);
  // Starts at a value neither call should leave, so the checks prove that normal is written on
  // success and on failure.
  V3 n(7, 7, 7);
  // First, second and last listed: (0,0,0), (1,0,0), (0,1,0).
  EXPECT_TRUE(CalcSurfNormFnc(pts, Ints({0, 1, 2, 3}), n, 0.001));
  EXPECT_EQ(n, V3(0, 0, 1));
  EXPECT_FALSE(CalcSurfNormFnc(pts, Ints({0, 1}), n, 0.001));
  EXPECT_EQ(n, V3());
}

}  // namespace
