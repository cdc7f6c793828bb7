#include "foundation/math/CurveInterpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

using Grid = DynamicGrid<double>;

Grid Rows(std::initializer_list<std::initializer_list<double>> rows) {
  Grid g;
  const int n = static_cast<int>(rows.size());
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, n, static_cast<int>(rows.begin()->size()));
  int u = 0;
  for (const auto& row : rows) {
    int v = 0;
    for (double x : row) g(u, v++) = x;
    ++u;
  }
  return g;
}

Grid Square(int n) {
  Grid g;
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, n, n);
  for (int u = 0; u < n; ++u)
    for (int v = 0; v < n; ++v) g(u, v) = 123;  // garbage the decomposition clears
  return g;
}

// P A = L U: the rows of the original, in the order the right-hand side was
// permuted into, equal the product of the factors.
TEST(CalculateLUDecomposition, FactorsWithPartialPivoting) {
  const Grid original = Rows({{1, 2, 0}, {4, 1, 3}, {-8, 2, 1}});
  Grid a = original;
  Grid l = Square(3);
  DynamicArray<double> order;
  for (double i : {0.0, 1.0, 2.0}) order.Add(i, 3);
  ASSERT_TRUE(CalculateLUDecomposition(a, l, nullptr, &order));
  EXPECT_EQ(order[0], 2);  // |-8| is the first pivot
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(l(r, r), 1);
    for (int c = 0; c < 3; ++c) {
      if (c > r) {
        EXPECT_EQ(l(r, c), 0);
      }
      if (c < r) {
        EXPECT_EQ(a(r, c), 0);
      }
      double s = 0;
      for (int k = 0; k < 3; ++k) s += l(r, k) * a(k, c);
      EXPECT_NEAR(s, original(static_cast<int>(order[r]), c), 1e-12);
    }
  }
  // Every multiplier is at most 1 in magnitude.
  for (int r = 1; r < 3; ++r)
    for (int c = 0; c < r; ++c) EXPECT_LE(std::abs(l(r, c)), 1);
}

TEST(CalculateLUDecomposition, PermutesGridRowsAndTakesTheFirstOfTies) {
  Grid a = Rows({{1, 5}, {-1, 2}});  // tie |1| = |-1|: row 0 stays
  Grid l = Square(2);
  Grid rhs = Rows({{1, 2, 3}, {4, 5, 6}});
  const double* row0 = rhs.rows[0];
  ASSERT_TRUE(CalculateLUDecomposition(a, l, &rhs, nullptr));
  EXPECT_EQ(rhs.rows[0], row0);
  EXPECT_EQ(l(1, 0), -1);
  EXPECT_EQ(a(1, 1), 7);

  Grid b = Rows({{1, 5}, {3, 2}});
  Grid rhs2 = Rows({{1, 2, 3}, {4, 5, 6}});
  ASSERT_TRUE(CalculateLUDecomposition(b, l, &rhs2, nullptr));
  EXPECT_EQ(rhs2(0, 0), 4);  // whole rows moved
  EXPECT_EQ(rhs2(1, 2), 3);
}

TEST(CalculateLUDecomposition, SingularPivotIsReportedAndValuesStayFinite) {
  Grid a = Rows({{1, 2, 3}, {2, 4, 6}, {1, 0, 1}});
  Grid l = Square(3);
  EXPECT_FALSE(CalculateLUDecomposition(a, l, nullptr, nullptr));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      EXPECT_TRUE(std::isfinite(a(r, c)));
      EXPECT_TRUE(std::isfinite(l(r, c)));
    }
  Grid none;
  Grid nl;
  EXPECT_TRUE(CalculateLUDecomposition(none, nl, nullptr, nullptr));
}

}  // namespace
