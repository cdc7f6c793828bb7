#include "foundation/math/CurveInterpolation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <random>
#include <utility>
#include <vector>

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

// The elimination column by column, as the algorithm reads: the model the
// decomposition by panels must match bit for bit.
template <class T>
bool PlainLU(DynamicGrid<T>& a, DynamicGrid<T>& l, DynamicArray<T>& rhs) {
  const int n = l.nU;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) l.rows[r][c] = T(0);
  T scale = T(0);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) scale = std::max(scale, std::fabs(a.rows[r][c]));
  const T tiny = T(n) * std::numeric_limits<T>::epsilon() * scale;
  bool ok = true;
  for (int j = 0; j < n; ++j) {
    int k = j;
    for (int r = j + 1; r < n; ++r)
      if (std::fabs(a.rows[r][j]) > std::fabs(a.rows[k][j])) k = r;
    std::swap(a.rows[j], a.rows[k]);
    std::swap(l.rows[j], l.rows[k]);
    std::swap(rhs[j], rhs[k]);
    const T pivot = a.rows[j][j];
    if (!(std::fabs(pivot) > tiny)) {
      ok = false;
      continue;
    }
    for (int r = j + 1; r < n; ++r) {
      if (a.rows[r][j] == T(0)) continue;
      const T m = a.rows[r][j] / pivot;
      a.rows[r][j] = T(0);
      for (int c = j + 1; c < n; ++c) a.rows[r][c] -= m * a.rows[j][c];
      l.rows[r][j] = m;
    }
  }
  for (int r = 0; r < n; ++r) {
    l.rows[r][r] = T(1);
    for (int c = r + 1; c < n; ++c) l.rows[r][c] = T(0);
  }
  return ok;
}

template <class T>
void ExpectSameBits(const DynamicGrid<T>& x, const DynamicGrid<T>& y, int n, const char* what) {
  for (int r = 0; r < n; ++r)
    ASSERT_EQ(std::memcmp(x.rows[r], y.rows[r], sizeof(T) * n), 0) << what << " row " << r;
}

// Dense, banded (as curve fitting gives) and rank-deficient matrices of sizes
// around the panel width: U, L, the permuted right-hand side and the answer
// are those of the plain elimination, bit for bit, in double and in float.
template <class T>
void PanelsMatchThePlainElimination() {
  std::mt19937_64 rng(14);
  std::uniform_real_distribution<double> d(-1, 1);
  for (int n : {1, 2, 5, 31, 32, 33, 63, 64, 65, 97, 130, 256, 300}) {
    for (int kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE(testing::Message() << "n " << n << " kind " << kind);
      DynamicGrid<T> a, a2, l, l2;
      AllocGridFnc(a.rows, a.nU, a.nV, a.capU, a.capV, n, n);
      AllocGridFnc(l.rows, l.nU, l.nV, l.capU, l.capV, n, n);
      AllocGridFnc(l2.rows, l2.nU, l2.nV, l2.capU, l2.capV, n, n);
      DynamicArray<T> b(n), b2(n);
      for (int r = 0; r < n; ++r) {
        b[r] = static_cast<T>(d(rng));
        for (int c = 0; c < n; ++c) {
          const bool inBand = std::abs(r - c) <= 3;
          a(r, c) = kind == 1 && !inBand ? T(0) : static_cast<T>(d(rng));
        }
        if (kind == 2 && r % 7 == 3 && r > 0)  // a row that repeats an earlier one
          for (int c = 0; c < n; ++c) a(r, c) = a(r - 1, c);
      }
      a2 = a;
      b2 = b;
      // l holds what an earlier solve left in it (solvers reuse their
      // buffers): every entry of the result must still be written.
      for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) l(r, c) = T(7);
      const std::vector<T*> before(a.rows, a.rows + n), before2(a2.rows, a2.rows + n);
      const bool ok = CalculateLUDecomposition(a, l, nullptr, &b);
      const bool ok2 = PlainLU(a2, l2, b2);
      EXPECT_EQ(ok, ok2);
      // The row buffers themselves are exchanged as the plain elimination
      // exchanges them (large systems are factored in a copy).
      for (int r = 0; r < n; ++r) {
        const auto at = std::find(before.begin(), before.end(), a.rows[r]) - before.begin();
        const auto at2 = std::find(before2.begin(), before2.end(), a2.rows[r]) - before2.begin();
        ASSERT_EQ(at, at2) << "row " << r;
      }
      ASSERT_NO_FATAL_FAILURE(ExpectSameBits(a, a2, n, "U"));
      ASSERT_NO_FATAL_FAILURE(ExpectSameBits(l, l2, n, "L"));
      ASSERT_EQ(std::memcmp(b.items, b2.items, sizeof(T) * n), 0);
    }
  }
}

// At every vector level this processor runs (plain, AVX, AVX-512): the
// factors may not depend on the machine.
TEST(CalculateLUDecomposition, PanelsMatchThePlainEliminationBitForBit) {
  const int top = LimitLUVectorLevel(2);  // the processor's level
  for (int level = 0; level <= top; ++level) {
    LimitLUVectorLevel(level);
    SCOPED_TRACE(testing::Message() << "vector level " << level);
    PanelsMatchThePlainElimination<double>();
    PanelsMatchThePlainElimination<float>();
  }
  LimitLUVectorLevel(top);
}

}  // namespace

namespace {

using V3 = Vec3<double>;
using Pts = VectorArray<V3, double>;

Pts Points3(std::initializer_list<V3> pts) {
  Pts q;
  for (const V3& p : pts) q.Add(p, 4);
  return q;
}

struct UkCase {
  const char* name;
  Pts q;
  bool closed;
  bool ok;
  std::initializer_list<double> uk;
};

TEST(CalcParamUkEq95, ChordLengthCases) {
  const UkCase cases[] = {
      {"collinear even", Points3({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), false, true, {0, 0.5, 1}},
      {"uneven", Points3({{0, 0, 0}, {1, 0, 0}, {1, 3, 0}}), false, true, {0, 0.25, 1}},
      {"closed square", Points3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), true, true,
       {0, 0.25, 0.5, 0.75, 1}},
      {"two points", Points3({{0, 0, 0}, {0, 0, 2}}), false, true, {0, 1}},
      {"one point", Points3({{1, 2, 3}}), false, false, {}},
      {"one point closed", Points3({{1, 2, 3}}), true, false, {}},
      {"coincident", Points3({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}), false, false, {}},
      {"empty", Points3({}), false, false, {}},
  };
  for (const UkCase& c : cases) {
    SCOPED_TRACE(c.name);
    DynamicArray<double> uk;
    EXPECT_EQ(CalcParamUkEq95(uk, c.q, c.closed), c.ok);
    ASSERT_EQ(uk.count, static_cast<int>(c.uk.size()));
    int k = 0;
    for (double v : c.uk) EXPECT_NEAR(uk[k++], v, 1e-15);
    if (uk.count > 0) {
      EXPECT_EQ(uk[uk.count - 1], 1.0);
    }
  }
}

TEST(CalcParamUkEq95, ChordVariantPadsClosedAndFallsBackToEvenSteps) {
  DynamicArray<double> uk, chords;
  const Pts square = Points3({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  CalcParamUkEq95(uk, chords, square, 3, true);
  ASSERT_EQ(chords.count, 7);  // n + extra
  EXPECT_EQ(chords[0], 0);
  for (int k = 1; k < 7; ++k) EXPECT_DOUBLE_EQ(chords[k], 2);
  ASSERT_EQ(uk.count, 5);
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(uk[k], 0.25 * k, 1e-15);

  const Pts same = Points3({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    CalcParamUkEq95(uk, chords, same, 2, closed);
    ASSERT_EQ(uk.count, closed ? 6 : 5);
    for (int k = 0; k < uk.count; ++k) EXPECT_NEAR(uk[k], double(k) / (uk.count - 1), 1e-15);
  }

  // A closed list without padding has no closing chord to span: even steps.
  CalcParamUkEq95(uk, chords, square, 0, true);
  ASSERT_EQ(chords.count, 4);
  ASSERT_EQ(uk.count, 5);
  EXPECT_NEAR(uk[4], 1, 1e-15);

  CalcParamUkEq95(uk, chords, Points3({}), 2, false);
  EXPECT_EQ(uk.count, 0);
  EXPECT_EQ(chords.count, 0);
}

TEST(InterpolateEndTangents, GuidePointsFollowTheNeighbouringChords) {
  Pts q = Points3({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {20, 10, 0}});
  InterpolateEndTangents(q);
  ASSERT_EQ(q.count, 6);
  EXPECT_EQ(q[0], V3(0, 0, 0));
  EXPECT_EQ(q[5], V3(20, 10, 0));
  // End: A = (20,0), B = (10,0), E = (20,10), L = 10; G = (23,0); the guide
  // point is one unit from E towards G.
  const V3 g(23, 0, 0), e(20, 10, 0);
  const V3 want = e + (g - e).Unit();
  EXPECT_NEAR(q[4].x, want.x, 1e-12);
  EXPECT_NEAR(q[4].y, want.y, 1e-12);
  // Start: A = (10,0), B = (20,0), E = (0,0), L = 10; G = (7,0): straight on.
  EXPECT_NEAR(q[1].x, 1, 1e-12);
  EXPECT_NEAR(q[1].y, 0, 1e-12);

  Pts two = Points3({{0, 0, 0}, {1, 0, 0}});
  InterpolateEndTangents(two);
  EXPECT_EQ(two.count, 2);

  // A repeated neighbour gives no direction, and no NaN.
  Pts flat = Points3({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  InterpolateEndTangents(flat);
  ASSERT_EQ(flat.count, 5);
  for (const V3& p : flat) EXPECT_EQ(p, V3(0, 0, 0));
}

}  // namespace
