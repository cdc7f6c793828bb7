#include "geometry/curves/BasisFuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>
#include <vector>

#include "geometry/curves/SegN.h"

namespace {

using Knot = BKnot<double>;
using V3 = Vec3<double>;

Knot K(int p, std::initializer_list<double> values) {
  Knot k;
  k.degree = p;
  for (double v : values) k.Add(v, 4);
  return k;
}

// A random clamped (open) or periodic (closed) knot vector of degree p over
// [0, 1], with now and then an interior knot repeated (at most p times).
Knot RandomKnot(std::mt19937& rng, int p, bool closed) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> extra(0, 6);
  std::vector<double> interior;
  const int n = (closed ? std::max(p, 2) : 0) + extra(rng);
  while (static_cast<int>(interior.size()) < n) {
    const double v = unit(rng);
    const int copies = std::min<int>(p, 1 + (unit(rng) < 0.2 ? 1 : 0));
    for (int c = 0; c < copies && static_cast<int>(interior.size()) < n; ++c) interior.push_back(v);
  }
  std::sort(interior.begin(), interior.end());
  Knot k;
  k.degree = p;
  if (!closed) {
    for (int i = 0; i <= p; ++i) k.Add(0, 8);
    for (double v : interior) k.Add(v, 8);
    for (int i = 0; i <= p; ++i) k.Add(1, 8);
    return k;
  }
  // Breakpoints 0, interior..., 1 at U[p] .. U[p + N], continued
  // periodically p knots to either side.
  const int N = n + 1;
  k.ReAlloc(N + 2 * p + 1);
  k[p] = 0;
  for (int i = 0; i < n; ++i) k[p + 1 + i] = interior[i];
  k[p + N] = 1;
  for (int i = 0; i < p; ++i) {
    k[i] = k[N + i] - 1;
    k[p + N + 1 + i] = k[p + 1 + i] + 1;
  }
  return k;
}

// A parameter inside a random non-empty span, at least a tenth of the span
// away from its ends; s receives the span.
double InsideSpan(std::mt19937& rng, const Knot& k, int& s) {
  std::uniform_int_distribution<int> pick(k.degree, k.count - k.degree - 2);
  do s = pick(rng);
  while (!(k[s] < k[s + 1]));
  std::uniform_real_distribution<double> f(0.1, 0.9);
  return k[s] + f(rng) * (k[s + 1] - k[s]);
}

TEST(BasisFuns, ClampedCubicBezier) {
  const Knot k = K(3, {0, 0, 0, 0, 1, 1, 1, 1});
  double N[4];
  BasisFuns(N, 3, 0.5, k);
  EXPECT_DOUBLE_EQ(N[0], 0.125);
  EXPECT_DOUBLE_EQ(N[1], 0.375);
  EXPECT_DOUBLE_EQ(N[2], 0.375);
  EXPECT_DOUBLE_EQ(N[3], 0.125);
  BasisFuns(N, 3, 0.0, k);
  EXPECT_EQ(std::vector<double>(N, N + 4), (std::vector<double>{1, 0, 0, 0}));
  // Degree 0: the single value 1.
  double one[1] = {7};
  BasisFuns(one, 1, 0.5, K(0, {0, 0.5, 1}));
  EXPECT_EQ(one[0], 1);
}

TEST(BasisFuns, SingleFunctionAtTheEnds) {
  const Knot k = K(3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1});
  double v = -1;
  BasisFun(0, 0.0, k, v);
  EXPECT_EQ(v, 1);
  BasisFun(4, 1.0, k, v);  // the half-open rule alone would give 0
  EXPECT_EQ(v, 1);
  BasisFun(3, 1.0, k, v);
  EXPECT_EQ(v, 0);
  BasisFun(0, 0.75, k, v);  // outside its support
  EXPECT_EQ(v, 0);
}

// Partition of unity and non-negativity, the single-function form agreeing
// with the span form, and the first derivative row against a central
// difference, over random clamped and closed vectors of degree 1 to 3.
TEST(BasisFuns, PropertiesOverRandomVectors) {
  std::mt19937 rng(1717);
  for (int p = 1; p <= 3; ++p) {
    for (bool closed : {false, true}) {
      for (int rep = 0; rep < 150; ++rep) {
        SCOPED_TRACE(::testing::Message() << "degree " << p << (closed ? " closed" : " open") << " #" << rep);
        const Knot k = RandomKnot(rng, p, closed);
        std::uniform_real_distribution<double> range(k.StartT(), k.EndT());
        for (int sample = 0; sample < 8; ++sample) {
          // Random parameters, the range ends and the knots themselves.
          double u = range(rng);
          if (sample == 0) u = k.StartT();
          if (sample == 1) u = k.EndT();
          if (sample == 2) u = k[std::uniform_int_distribution<int>(p, k.count - p - 1)(rng)];
          const int s = k.FindSpan(u);
          ASSERT_GE(s, p);
          ASSERT_LE(s, k.count - p - 2);
          double N[4];
          BasisFuns(N, s, u, k);
          double sum = 0;
          for (int j = 0; j <= p; ++j) {
            EXPECT_GE(N[j], 0.0);
            sum += N[j];
          }
          EXPECT_NEAR(sum, 1.0, 1e-14);
          if (!closed && sample > 1) {
            for (int j = 0; j <= p; ++j) {
              double single = 0;
              BasisFun(s - p + j, u, k, single);
              EXPECT_NEAR(single, N[j], 1e-14);
            }
          }
        }
        int s = 0;
        const double u = InsideSpan(rng, k, s);
        const double h = 1e-6 * (k[s + 1] - k[s]);
        double lo[4];
        double hi[4];
        BasisFuns(lo, s, u - h, k);
        BasisFuns(hi, s, u + h, k);
        double ders[4][4];
        DersBasisFuns(s, u, 1, k, ders);
        double N[4];
        BasisFuns(N, s, u, k);
        for (int j = 0; j <= p; ++j) {
          EXPECT_NEAR(ders[0][j], N[j], 1e-15);
          const double fd = (hi[j] - lo[j]) / (2 * h);
          EXPECT_NEAR(ders[1][j], fd, 1e-6 * std::max(1.0, std::fabs(fd)));
        }
      }
    }
  }
}

TEST(BasisFuns, DersBasisFunsGridForm) {
  const Knot k = K(3, {0, 0, 0, 0, 1, 1, 1, 1});
  DynamicGrid<double> grid;
  AllocGridFnc(grid.rows, grid.nU, grid.nV, grid.capU, grid.capV, 4, 4);
  DersBasisFuns(3, 0.5, 3, k, grid);
  // Bernstein cubic at 1/2: derivatives 3 (B2 - B3 of degree 2) and so on.
  const double want[4][4] = {{0.125, 0.375, 0.375, 0.125},
                             {-0.75, -0.75, 0.75, 0.75},
                             {3, -3, -3, 3},
                             {-6, 18, -18, 6}};
  for (int r = 0; r < 4; ++r)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(grid(r, j), want[r][j], 1e-14) << r << "," << j;
}

// The short route for up to two derivatives gives the general table's rows,
// and the evaluation record built on it gives the rational derivatives of
// the general table, over random clamped and closed vectors of degree 1 to 3
// (degree 0 too: zero rows). Tolerance 1e-12 relative to each row's size,
// since the k-th row grows like the k-th power of the inverse span length.
TEST(BasisFuns, FastDerivativesEqualTheGeneralTable) {
  std::mt19937 rng(2020);
  std::uniform_real_distribution<double> coord(-5, 5);
  std::uniform_real_distribution<double> weight(0.5, 2);
  for (int p = 0; p <= 3; ++p) {
    for (bool closed : {false, true}) {
      if (p == 0 && closed) continue;
      for (int rep = 0; rep < 100; ++rep) {
        SCOPED_TRACE(::testing::Message() << "degree " << p << (closed ? " closed" : " open") << " #" << rep);
        // Degree 0 has no repeated knots to draw: a fixed step vector.
        const Knot k = p == 0 ? K(0, {0, 0.25, 0.5, 1}) : RandomKnot(rng, p, closed);
        ObjectArray<PntPw<double>> cps;
        for (int i = 0; i < k.count - p - 1; ++i) {
          PntPw<double>* c = cps.AddEmptyM(8);
          c->AllocCp(V3(coord(rng), coord(rng), coord(rng)));
          c->ChangeWeight(weight(rng));
        }
        std::uniform_real_distribution<double> range(k.StartT(), k.EndT());
        for (int sample = 0; sample < 6; ++sample) {
          double u = range(rng);
          if (sample == 0) u = k.StartT();
          if (sample == 1) u = k.EndT();
          if (sample == 2) u = k[std::uniform_int_distribution<int>(p, k.count - p - 1)(rng)];
          const int s = k.FindSpan(u);
          ASSERT_GE(s, p);
          double general[4][4];
          DersBasisFuns(s, u, std::min(2, p), k, general);
          for (int n = 0; n <= 2; ++n) {
            double fast[4][4];
            DersBasisFunsFast(s, u, n, k, fast);
            for (int r = 0; r <= n; ++r) {
              double size = 1;
              for (int j = 0; j <= p; ++j) size = std::max(size, std::fabs(r <= p ? general[r][j] : 0.0));
              for (int j = 0; j <= p; ++j) {
                const double want = r <= p ? general[r][j] : 0.0;
                EXPECT_NEAR(fast[r][j], want, 1e-12 * size) << "n " << n << " row " << r << " j " << j;
              }
            }
          }
          // The record against the general table, homogeneous sums and A4.2.
          V3 A[3];
          double w[3] = {0, 0, 0};
          for (int r = 0; r <= 2; ++r) {
            for (int j = 0; j <= p; ++j) {
              const double b = r <= p ? general[r][j] : 0.0;
              const Vec4<double>& pw = cps[s - p + j].pw;
              A[r] += V3(pw.x, pw.y, pw.z) * b;
              w[r] += b * pw.w;
            }
          }
          V3 want[3];
          RatCurveDerivs(A, w, 2, want);
          SegDerN<double, 3> d2;
          d2.Alloc(k, u);
          StaticArray<V3, 3, 3> got2;
          d2.CalcDerivPw(got2, cps);
          SegDerN<double, 2> d1;
          d1.Alloc(k, u);
          StaticArray<V3, 2, 2> got1;
          d1.CalcDerivPw(got1, cps);
          for (int r = 0; r <= 2; ++r) {
            const double size = std::max(1.0, want[r].Len());
            EXPECT_LE((got2.items[r] - want[r]).Len(), 1e-12 * size) << "row " << r;
            if (r < 2) {
              EXPECT_LE((got1.items[r] - want[r]).Len(), 1e-12 * size) << "row " << r;
            }
          }
        }
      }
    }
  }
}

ObjectArray<PntPw<double>> WeightedPoints(std::initializer_list<Vec4<double>> cart) {
  ObjectArray<PntPw<double>> cps;
  for (const Vec4<double>& c : cart) {
    PntPw<double>* p = cps.AddEmptyM(4);
    p->AllocCp(V3(c.x, c.y, c.z));
    p->ChangeWeight(c.w);
  }
  return cps;
}

TEST(CurveDerivs, OnlyTheDerivativesUpToTheDegreeAreWritten) {
  const Knot k = K(1, {0, 0, 1, 1});
  const auto cps = WeightedPoints({{0, 0, 0, 1}, {2, 4, 0, 1}});
  V3 A[3] = {V3(9, 9, 9), V3(9, 9, 9), V3(9, 9, 9)};
  double w[3] = {9, 9, 9};
  CurveDerivsAlg1(k, cps, 0.25, 2, A, w);
  EXPECT_EQ(A[0], V3(0.5, 1, 0));
  EXPECT_EQ(A[1], V3(2, 4, 0));
  EXPECT_EQ(A[2], V3(9, 9, 9));
  EXPECT_EQ(w[0], 1);
  EXPECT_EQ(w[1], 0);
  EXPECT_EQ(w[2], 9);
}

TEST(CurveDerivs, RatCurveDerivsWithUnitWeightsKeepsTheHomogeneousDerivatives) {
  const V3 A[4] = {V3(1, 2, 3), V3(-1, 0, 4), V3(0.5, 0.5, 0), V3(7, 8, 9)};
  const double w[4] = {1, 0, 0, 0};
  V3 CK[4];
  RatCurveDerivs(A, w, 3, CK);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(CK[k], A[k]);
  V3 untouched[1] = {V3(5, 5, 5)};
  RatCurveDerivs(A, w, -1, untouched);
  EXPECT_EQ(untouched[0], V3(5, 5, 5));
}

// The rational derivatives of a random weighted cubic agree with finite
// differences of the evaluated points and with the evaluation record.
TEST(CurveDerivs, RationalDerivativesMatchDifferences) {
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> coord(-5, 5);
  std::uniform_real_distribution<double> weight(0.5, 2);
  for (int rep = 0; rep < 50; ++rep) {
    const Knot k = RandomKnot(rng, 3, false);
    ObjectArray<PntPw<double>> cps;
    for (int i = 0; i < k.count - 4; ++i) {
      PntPw<double>* p = cps.AddEmptyM(8);
      p->AllocCp(V3(coord(rng), coord(rng), coord(rng)));
      p->ChangeWeight(weight(rng));
    }
    int s = 0;
    const double u = InsideSpan(rng, k, s);
    V3 A[3];
    double w[3];
    CurveDerivsAlg1(k, cps, u, 2, A, w);
    V3 CK[3];
    RatCurveDerivs(A, w, 2, CK);
    auto point = [&](double t) {
      SegN<double> n;
      n.Alloc(k, t, false);
      V3 out;
      n.CalcPnt(out, cps);
      return out;
    };
    const double h = 1e-5 * (k[s + 1] - k[s]);
    const double h2 = 1e-3 * (k[s + 1] - k[s]);
    const V3 p0 = point(u);
    const V3 d1 = (point(u + h) - point(u - h)) / (2 * h);
    const V3 d2 = (point(u + h2) - p0 * 2.0 + point(u - h2)) / (h2 * h2);
    const double s1 = std::max(1.0, d1.Len());
    const double s2 = std::max(1.0, d2.Len());
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(CK[0][c], p0[c], 1e-12 * std::max(1.0, p0.Len()));
      EXPECT_NEAR(CK[1][c], d1[c], 1e-6 * s1);
      EXPECT_NEAR(CK[2][c], d2[c], 1e-4 * s2);
    }
    SegDerN<double, 3> rec;
    rec.Alloc(k, u);
    StaticArray<V3, 3, 3> ck;
    rec.CalcDerivPw(ck, cps);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(ck[r][c], CK[r][c], 1e-9 * std::max(1.0, std::fabs(CK[r][c])));
  }
}

}  // namespace
