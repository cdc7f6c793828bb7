#include "foundation/math/BandedLU.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/GridStorage.h"
#include "foundation/math/LinearEqSolver.h"

namespace {

struct Lcg {
  std::uint64_t s;
  double Next() {  // in [-1, 1)
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) * (2.0 / 9007199254740992.0) - 1.0;
  }
};

struct Shape {
  int n, kl, ku;
  bool zeroDiagonal;  // forces the pivoting to swap rows
};

// Random banded systems solved by the band and by the dense solver: the
// answers agree, and the band's answer satisfies the original equations.
TEST(BandedLU, AgreesWithTheDenseSolverOnRandomBandedSystems) {
  const Shape shapes[] = {{1, 0, 0, false}, {5, 1, 1, false},  {12, 3, 3, true}, {30, 2, 0, false},
                          {30, 0, 2, false}, {40, 3, 1, true}, {64, 1, 3, true}, {7, 6, 6, true}};
  Lcg rng{12345};
  for (const Shape& sh : shapes) {
    SCOPED_TRACE(::testing::Message() << "n " << sh.n << " kl " << sh.kl << " ku " << sh.ku);
    BandedLU<double> band;
    band.Alloc(sh.n, sh.kl, sh.ku);
    DynamicGrid<double> dense;
    AllocGridFnc(dense.rows, dense.nU, dense.nV, dense.capU, dense.capV, sh.n, sh.n);
    for (int r = 0; r < sh.n; ++r)
      for (int c = 0; c < sh.n; ++c) dense(r, c) = 0;
    for (int r = 0; r < sh.n; ++r)
      for (int c = std::max(0, r - sh.kl); c <= std::min(sh.n - 1, r + sh.ku); ++c) {
        const double v = (sh.zeroDiagonal && r == c && r % 2 == 0) ? 0.0 : rng.Next();
        band.At(r, c) = v;
        dense(r, c) = v;
      }
    DynamicGrid<double> original = dense;
    DynamicArray<double> b, x;
    DynamicArray<Vec3<double>> b3;
    for (int r = 0; r < sh.n; ++r) {
      b.Add(rng.Next(), sh.n);
      b3.Add(Vec3<double>(b[r], rng.Next(), rng.Next()), sh.n);
    }
    DynamicArray<double> denseB = b;
    ASSERT_TRUE(LinearEquationsSolver(dense, denseB, x));
    ASSERT_TRUE(band.Factor());
    DynamicArray<double> y = b;
    DynamicArray<Vec3<double>> y3 = b3;
    band.Solve(y.items);
    band.Solve(y3.items);
    // Random triangular-like bands can be badly conditioned, so both checks
    // are relative: to the largest solution entry, and to the size of the
    // terms that make up each residual.
    double big = 0;
    for (int r = 0; r < sh.n; ++r) big = std::max(big, std::fabs(x[r]));
    for (int r = 0; r < sh.n; ++r) {
      EXPECT_NEAR(y[r], x[r], 1e-9 * big) << "row " << r;
      EXPECT_EQ(y3[r].x, y[r]) << "row " << r;  // the same operations, column by column
      double res = -b[r], res3y = -b3[r].y, mag = std::fabs(b[r]), mag3 = std::fabs(b3[r].y);
      for (int c = 0; c < sh.n; ++c) {
        res += original(r, c) * y[c];
        res3y += original(r, c) * y3[c].y;
        mag += std::fabs(original(r, c) * y[c]);
        mag3 += std::fabs(original(r, c) * y3[c].y);
      }
      EXPECT_LE(std::fabs(res), 1e-12 * mag) << "row " << r;
      EXPECT_LE(std::fabs(res3y), 1e-12 * mag3) << "row " << r;
    }
  }
}

// Singular and nearly singular systems are refused, never divided through.
TEST(BandedLU, RefusesSingularSystems) {
  struct Case {
    const char* name;
    int n, kl, ku;
    double entries[4][4];  // dense view; only the band is copied
  };
  const double tiny = 1e-18;
  const Case cases[] = {
      {"zero matrix", 3, 1, 1, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"zero row", 3, 1, 1, {{1, 2, 0}, {0, 0, 0}, {0, 3, 4}}},
      {"equal rows", 3, 1, 1, {{1, 2, 0}, {1, 2, 0}, {0, 3, 4}}},
      {"dependent columns in the band", 4, 1, 1, {{1, 1, 0, 0}, {2, 2, 0, 0}, {0, 5, 1, 2}, {0, 0, 3, 1}}},
      {"nearly singular", 2, 1, 1, {{1, 1}, {1, 1 + tiny}}},
      {"not a number", 2, 1, 0, {{1, 0}, {NAN, 1}}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    BandedLU<double> band;
    band.Alloc(cs.n, cs.kl, cs.ku);
    for (int r = 0; r < cs.n; ++r)
      for (int c = std::max(0, r - cs.kl); c <= std::min(cs.n - 1, r + cs.ku); ++c) band.At(r, c) = cs.entries[r][c];
    EXPECT_FALSE(band.Factor());
  }
}

// One object reused for a smaller system after a larger one starts clean.
TEST(BandedLU, ReallocZeroesEveryEntry) {
  BandedLU<float> band;
  band.Alloc(6, 2, 2);
  for (int r = 0; r < 6; ++r) band.At(r, r) = 5.0f;
  band.Alloc(3, 1, 1);
  band.At(0, 0) = 2.0f;
  band.At(1, 1) = 4.0f;
  band.At(2, 2) = 8.0f;
  ASSERT_TRUE(band.Factor());
  float b[3] = {2, 4, 8};
  band.Solve(b);
  EXPECT_EQ(b[0], 1.0f);
  EXPECT_EQ(b[1], 1.0f);
  EXPECT_EQ(b[2], 1.0f);
}

}  // namespace
