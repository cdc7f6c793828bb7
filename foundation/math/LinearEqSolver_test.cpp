/*
 * Runs the free solvers and the buffered solver on systems small enough to check by hand. Several
 * matrices start with a zero in the corner, which forces a row exchange and shows that the
 * right-hand side moves with the rows. Others are singular, undersized or empty, to pin down the
 * result and the solution size in those cases. The buffer tests share state that lasts as long as
 * the thread, so their order and sizes matter.
 */
#include "foundation/math/LinearEqSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <thread>

namespace {

using Grid = DynamicGrid<double>;
using Arr = DynamicArray<double>;

// Needs at least one row, and the first row sets the width for all of them.
Grid Rows(std::initializer_list<std::initializer_list<double>> rows) {
  Grid g;
  const int nU = static_cast<int>(rows.size());
  const int nV = static_cast<int>(rows.begin()->size());
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, nU, nV);
  int u = 0;
  for (const auto& row : rows) {
    int v = 0;
    for (double x : row) g(u, v++) = x;
    ++u;
  }
  return g;
}

Arr Values(std::initializer_list<double> v) {
  Arr a;
  for (double x : v) a.Add(x, 4);
  return a;
}

TEST(LinearEquationsSolver, SwapsRowsWhileDecomposing) {
  // The zero corner cannot be a pivot, so the rows swap and the matrix becomes the identity. U is
  // then the identity too, and x equals the swapped b, (3, 2).
  Grid a = Rows({{0, 1}, {1, 0}});
  Arr b = Values({2, 3});
  Arr x;
  EXPECT_TRUE(LinearEquationsSolver(a, b, x));
  ASSERT_EQ(x.count, 2);
  EXPECT_EQ(x[0], 3);
  EXPECT_EQ(x[1], 2);
  EXPECT_EQ(b[0], 3);  // permuted like the rows
  EXPECT_EQ(b[1], 2);
  EXPECT_EQ(a(0, 0), 1);
  EXPECT_EQ(a(0, 1), 0);
  EXPECT_EQ(a(1, 0), 0);
  EXPECT_EQ(a(1, 1), 1);
}

TEST(LinearEquationsSolver, SolvesAGeneralSystem) {
  // A x = b with x = (1, -2, 3).
  Grid a = Rows({{2, 1, -1}, {-3, -1, 2}, {-2, 1, 2}});
  // Each entry is a row times (1, -2, 3), which gives b = (-3, 5, 2).
  Arr b = Values({2 - 2 - 3, -3 + 2 + 6, -2 - 2 + 6});
  Arr x;
  EXPECT_TRUE(LinearEquationsSolver(a, b, x));
  EXPECT_NEAR(x[0], 1, 1e-12);
  EXPECT_NEAR(x[1], -2, 1e-12);
  EXPECT_NEAR(x[2], 3, 1e-12);
}

// A singular matrix divided by a zero (or rounding-sized) pivot and handed
// back non-finite values as a solution; it is reported now, with zeros.
TEST(LinearEquationsSolver, SingularMatrixIsReportedNotSolved) {
  // The pivots fail in different ways. The zero column leaves a second pivot of exactly 0. In the
  // 3 x 3 case the middle row is the mean of the others, so the last pivot is zero or a rounding
  // remainder, which the scaled limit must catch. For the all-zero matrix the limit itself is 0,
  // and a pivot equal to the limit is refused.
  struct Case {
    const char* name;
    Grid a;
  } cases[] = {
      {"zero column", Rows({{1, 0}, {2, 0}})},
      {"dependent rows", Rows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}})},
      {"all zero", Rows({{0, 0}, {0, 0}})},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arr b;
    for (int i = 0; i < c.a.nU; ++i) b.Add(1, 4);
    Arr x;
    EXPECT_FALSE(LinearEquationsSolver(c.a, b, x));
    ASSERT_EQ(x.count, c.a.nU);
    for (int i = 0; i < x.count; ++i) EXPECT_EQ(x[i], 0);
  }
}

TEST(LinearEquationsSolver, SmallButRegularMatricesSolve) {
  // Scale does not matter: only pivots small against the matrix are refused.
  Grid a = Rows({{1e-12, 0}, {0, 2e-12}});
  // The pivot limit is 2 * epsilon * 2e-12, about 9e-28, so pivots near 1e-12 are well above it.
  Arr b = Values({1e-12, 1e-12});
  Arr x;
  EXPECT_TRUE(LinearEquationsSolver(a, b, x));
  EXPECT_NEAR(x[0], 1, 1e-12);
  EXPECT_NEAR(x[1], 0.5, 1e-12);
}

TEST(LinearEquationsSolver, RefusesAMatrixSmallerThanTheSystem) {
  Grid a = Rows({{1}});
  Arr b = Values({1, 2});
  Arr x;
  EXPECT_FALSE(LinearEquationsSolver(a, b, x));
  EXPECT_EQ(x.count, 2);
  // With no equations there is nothing to refuse, so the answer is true and x stays empty.
  Arr empty, none;
  Grid nothing;
  EXPECT_TRUE(LinearEquationsSolver(nothing, empty, none));
  EXPECT_EQ(none.count, 0);
}

TEST(LinearEquationsSolverVec3, SolvesThreeColumns) {
  Grid a = Rows({{1, 0}, {0, 1}});
  Grid b = Rows({{1, 2, 3}, {4, 5, 6}});
  VectorArray<Vec3<double>, double> x;
  EXPECT_TRUE(LinearEquationsSolverVec3(a, b, x));
  ASSERT_EQ(x.count, 2);
  EXPECT_EQ(x[0], Vec3<double>(1, 2, 3));
  EXPECT_EQ(x[1], Vec3<double>(4, 5, 6));

  // Row 0 reads 2 * x[1] = (2, 4, 6) and row 1 reads x[0] = (1, 1, 1), so the solution comes out
  // in the other order from the equations.
  Grid swap = Rows({{0, 2}, {1, 0}});
  Grid rhs = Rows({{2, 4, 6}, {1, 1, 1}});
  EXPECT_TRUE(LinearEquationsSolverVec3(swap, rhs, x));
  EXPECT_EQ(x[0], Vec3<double>(1, 1, 1));
  EXPECT_EQ(x[1], Vec3<double>(1, 2, 3));
  EXPECT_EQ(rhs(0, 0), 1);  // rows permuted

  Grid singular = Rows({{1, 1}, {1, 1}});
  Grid rhs2 = Rows({{1, 1, 1}, {2, 2, 2}});
  EXPECT_FALSE(LinearEquationsSolverVec3(singular, rhs2, x));
  EXPECT_EQ(x[1], Vec3<double>());
}

TEST(BackwardSolver, UpperTriangle) {
  const Grid u = Rows({{2, 1}, {0, 4}});
  Arr x;
  // From the bottom up, x[1] = 8 / 4 = 2 and then x[0] = (4 - 1 * 2) / 2 = 1.
  EXPECT_TRUE(BackwardSolver(u, x, Values({4, 8})));
  EXPECT_EQ(x[0], 1);
  EXPECT_EQ(x[1], 2);
  // Entries below the diagonal are not read.
  const Grid junk = Rows({{2, 1}, {99, 4}});
  EXPECT_TRUE(BackwardSolver(junk, x, Values({4, 8})));
  EXPECT_EQ(x[0], 1);
  // A zero diagonal entry is not divided by.
  const Grid zero = Rows({{2, 1}, {0, 0}});
  EXPECT_FALSE(BackwardSolver(zero, x, Values({4, 8})));
  EXPECT_EQ(x[1], 0);
  EXPECT_EQ(x[0], 2);
  // An empty y returns before x is resized, so the old element remains.
  Arr keep = Values({7});
  EXPECT_TRUE(BackwardSolver(u, keep, Arr()));
  EXPECT_EQ(keep.count, 1);
}

TEST(LinearEqSolver, BuffersGrowOnly) {
  using S = LinearEqSolver<double>;
  // The buffers outlive a test, so a capacity of exactly 3 holds only while nothing larger was
  // sized earlier on this thread; the test that asks for 4 comes later.
  S::ReAlloc(3);
  S::ReAlloc(2);
  EXPECT_EQ(S::A_BuffM().nU, 2);
  EXPECT_EQ(S::A_BuffM().nV, 2);
  EXPECT_EQ(S::A_BuffM().capU, 3);
  EXPECT_EQ(S::A_BuffM().capV, 3);
  EXPECT_EQ(S::L_BuffM().nU, 2);
  EXPECT_EQ(S::L_BuffM().capV, 3);
  for (Arr* a : {&S::B_BuffM(), &S::X_BuffM(), &S::Y_BuffM()}) {
    EXPECT_EQ(a->count, 2);
    EXPECT_EQ(a->capacity, 3);
  }
}

TEST(LinearEqSolver, SolvesInItsBuffersAndReportsSingularSystems) {
  using S = LinearEqSolver<double>;
  S::ReAlloc(2);
  S::A_BuffM()(0, 0) = 0;
  S::A_BuffM()(0, 1) = 1;
  S::A_BuffM()(1, 0) = 1;
  S::A_BuffM()(1, 1) = 0;
  S::B_BuffM()[0] = 2;
  S::B_BuffM()[1] = 3;
  EXPECT_TRUE(S::Solve());
  EXPECT_EQ(S::X_BuffM()[0], 3);
  EXPECT_EQ(S::X_BuffM()[1], 2);

  // All four entries are set again because A now holds U from the first solve. Eliminating with
  // the row (2, 4) leaves 2 - 0.5 * 4 = 0 as the second pivot.
  S::A_BuffM()(0, 0) = 1;
  S::A_BuffM()(0, 1) = 2;
  S::A_BuffM()(1, 0) = 2;
  S::A_BuffM()(1, 1) = 4;
  EXPECT_FALSE(S::Solve());
  EXPECT_EQ(S::X_BuffM()[0], 0);
  EXPECT_EQ(S::X_BuffM()[1], 0);
}

TEST(LinearEqSolver, EachThreadHasItsOwnBuffers) {
  using S = LinearEqSolver<double>;
  S::ReAlloc(4);
  const DynamicGrid<double>* mine = &S::A_BuffM();
  const DynamicGrid<double>* theirs = nullptr;
  int theirCount = -1;
  std::thread t([&] {
    // The other thread's buffer ends with that thread, so after the join its address is compared
    // but never followed.
    theirs = &S::A_BuffM();
    theirCount = S::A_BuffM().nU;
  });
  t.join();
  EXPECT_NE(mine, theirs);
  EXPECT_EQ(theirCount, 0);
  EXPECT_EQ(S::A_BuffM().nU, 4);
}

TEST(LinearEquationsSolver, FloatInstance) {
  DynamicGrid<float> a;
  AllocGridFnc(a.rows, a.nU, a.nV, a.capU, a.capV, 2, 2);
  a(0, 0) = 0;
  a(0, 1) = 1;
  a(1, 0) = 1;
  a(1, 1) = 0;
  DynamicArray<float> b, x;
  b.Add(2, 2);
  b.Add(3, 2);
  EXPECT_TRUE(LinearEquationsSolver(a, b, x));
  EXPECT_EQ(x[0], 3.0f);
  EXPECT_EQ(x[1], 2.0f);
}

}  // namespace
