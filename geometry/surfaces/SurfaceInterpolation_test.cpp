#include "geometry/surfaces/SurfaceInterpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <random>
#include <vector>

#include "foundation/containers/ArrayViews.h"
#include "foundation/math/CurveInterpolation.h"
#include "geometry/surfaces/SurfN.h"

namespace {

using V3 = Vec3<double>;
using V4 = Vec4<double>;
using Knot = BKnot<double>;
using Params = DynamicArray<double>;

template <class V>
DynamicGrid<V> Grid(int nU, int nV) {
  DynamicGrid<V> g;
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, nU, nV);
  return g;
}

// A wavy nU x nV data grid over a rectangle.
DynamicGrid<V3> Wavy(int nU, int nV, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> h(-0.3, 0.3);
  DynamicGrid<V3> g = Grid<V3>(nU, nV);
  for (int i = 0; i < nU; ++i) {
    for (int j = 0; j < nV; ++j) g(i, j) = V3(i + h(rng), 2.0 * j + h(rng), 3.0 * h(rng));
  }
  return g;
}

Params P(std::initializer_list<double> v) {
  Params p;
  for (double x : v) p.Add(x, 4);
  return p;
}

void ExpectNear(const V3& a, const V3& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The surface of a homogeneous net at (u, v).
V3 Eval(const DynamicGrid<V4>& net, const Knot& ku, const Knot& kv, double u, double v) {
  ObjectGrid<PntPw<double>> g;
  AllocObjGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, net.nU, net.nV);
  for (int i = 0; i < net.nU; ++i) {
    for (int j = 0; j < net.nV; ++j) g(i, j).pw = net(i, j);
  }
  SurfN<double> s;
  s.nu.Alloc(ku, u, ku[0] != ku[ku.degree]);
  s.nv.Alloc(kv, v, kv[0] != kv[kv.degree]);
  V3 out;
  return s.CalcPnt(out, g);
}

V3 Eval(const ObjectGrid<PntPw<double>>& net, const Knot& ku, const Knot& kv, double u, double v) {
  SurfN<double> s;
  s.nu.Alloc(ku, u, ku[0] != ku[ku.degree]);
  s.nv.Alloc(kv, v, kv[0] != kv[kv.degree]);
  V3 out;
  return s.CalcPnt(out, net);
}

TEST(CalcParamUkEq95, GridLines) {
  DynamicGrid<V3> row = Grid<V3>(1, 3);
  row(0, 0) = V3(0, 0, 0);
  row(0, 1) = V3(1, 0, 0);
  row(0, 2) = V3(2, 0, 0);
  Params t;
  ASSERT_TRUE(CalcParamUkEq95(t, GridArrayV<V3, DynamicGrid<V3>>(row, 0), false));
  ASSERT_EQ(t.count, 3);
  EXPECT_EQ(t[0], 0.0);
  EXPECT_EQ(t[1], 0.5);
  EXPECT_EQ(t[2], 1.0);
  // Closed: the closing chord is twice each other chord.
  ASSERT_TRUE(CalcParamUkEq95(t, GridArrayV<V3, DynamicGrid<V3>>(row, 0), true));
  ASSERT_EQ(t.count, 4);
  EXPECT_EQ(t[1], 0.25);
  EXPECT_EQ(t[2], 0.5);
  EXPECT_EQ(t[3], 1.0);

  DynamicGrid<V3> same = Grid<V3>(2, 1);
  same(0, 0) = same(1, 0) = V3(1, 2, 3);
  EXPECT_FALSE(CalcParamUkEq95(t, GridArrayU<V3, DynamicGrid<V3>>(same, 0), false));

  // Equal positions, different weights: the homogeneous chord is not zero.
  DynamicGrid<V4> w = Grid<V4>(2, 1);
  w(0, 0) = V4(1, 1, 1, 1);
  w(1, 0) = V4(2, 2, 2, 2);
  ASSERT_TRUE(CalcParamUkEq95(t, GridArrayU<V4, DynamicGrid<V4>>(w, 0), false));
  EXPECT_EQ(t[1], 1.0);
}

TEST(CalcParamAverage, DegenerateLinesDoNotCount) {
  // Column 0 all one point, column 1 spaced 1 : 3, column 2 spaced 3 : 1.
  DynamicGrid<V3> g = Grid<V3>(3, 3);
  const double ys[3][3] = {{0, 0, 0}, {0, 1, 3}, {0, 4, 4}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) g(i, j) = V3(10.0 * j, ys[i][j], 0);
  }
  Params t;
  CalcParamAverageUkEq95(t, g, false);
  ASSERT_EQ(t.count, 3);
  EXPECT_DOUBLE_EQ(t[1], 0.5);  // (0.25 + 0.75) / 2, not / 3
  EXPECT_EQ(t[2], 1.0);
  // Rows: row 0 (0,0)-(10,0)-(20,0) evenly, row 1 and row 2 not.
  CalcParamAverageVkEq95(t, g, false);
  ASSERT_EQ(t.count, 3);
  DynamicGrid<V3> flat = Grid<V3>(2, 2);
  flat.Set(V3(1, 1, 1));
  t.Add(7.0, 1);
  CalcParamAverageUkEq95(t, flat, false);
  EXPECT_EQ(t.count, 0);
}

// Four points per row, clamped cubic along V: the net passes through them,
// and legs fix the first and last legs of the control polygon.
TEST(InterpolatePwFromRu, ClampedCubicRowsAndLegs) {
  const DynamicGrid<V3> data = Wavy(2, 4, 1);
  DynamicGrid<V4> rows = Grid<V4>(2, 4);
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 4; ++j) rows(i, j) = V4(data(i, j).x, data(i, j).y, data(i, j).z, 1);
  }
  Params pv;
  CalcParamAverageVkEq95(pv, data, false);
  Knot ku;
  ku.AllocDefKnot(1, false, 2);
  Knot kv;
  kv.AllocKnotEq98(pv, 4, 3, false, false, false);
  ASSERT_EQ(kv.degree, 3);
  DynamicGrid<V4> net;
  ASSERT_TRUE(InterpolatePwFromRu(net, pv, ku, kv, rows, nullptr, nullptr));
  ASSERT_EQ(net.nU, 2);
  ASSERT_EQ(net.nV, 4);
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 4; ++j) ExpectNear(Eval(net, ku, kv, i, pv[j]), data(i, j), 1e-12);
  }

  // Both legs: six unknowns per row, so one more knot each side.
  VectorArray<V3, double> start, end;
  start.Add(V3(0, 0.5, 0), 2);
  start.Add(V3(0.1, 0.4, 0.2), 2);
  end.Add(V3(0, 0.7, -0.1), 2);
  end.Add(V3(0.2, 0.3, 0), 2);
  Knot kt;
  kt.AllocKnotEq98(pv, 4, 3, false, true, true);
  ASSERT_TRUE(InterpolatePwFromRu(net, pv, ku, kt, rows, &start, &end));
  ASSERT_EQ(net.nV, 6);
  for (int i = 0; i < 2; ++i) {
    const V4 a = net(i, 1) - net(i, 0);
    const V4 b = net(i, 5) - net(i, 4);
    ExpectNear(V3(a.x, a.y, a.z), start[i], 1e-12);
    ExpectNear(V3(b.x, b.y, b.z), end[i], 1e-12);
    EXPECT_NEAR(net(i, 1).w, 1.0, 1e-12);
    for (int j = 0; j < 4; ++j) ExpectNear(Eval(net, ku, kt, i, pv[j]), data(i, j), 1e-12);
  }
}

TEST(InterpolatePwFromRu, RefusesWhatDoesNotFitAndLeavesTheNet) {
  const DynamicGrid<V3> data = Wavy(2, 4, 2);
  Params pv;
  CalcParamAverageVkEq95(pv, data, false);
  Knot ku;
  ku.AllocDefKnot(1, false, 2);
  Knot kv;
  kv.AllocKnotEq98(pv, 4, 3, false, false, false);
  DynamicGrid<V3> net = Grid<V3>(1, 1);
  net(0, 0) = V3(9, 9, 9);
  VectorArray<V3, double> oneLeg;
  oneLeg.Add(V3(1, 0, 0), 1);
  Knot kLegs;
  kLegs.AllocKnotEq98(pv, 4, 3, false, true, false);
  Knot ku3;
  ku3.AllocDefKnot(1, false, 3);
  const Params three = P({0, 0.5, 1});
  const Params repeated = P({0, 0.5, 0.5, 1});
  const Knot empty;
  struct {
    const char* name;
    const Params& params;
    const Knot& u;
    const Knot& v;
    const VectorArray<V3, double>* start;
  } const cases[] = {
      {"fewer parameters than unknowns", three, ku, kv, nullptr},
      {"repeated parameters: singular", repeated, ku, kv, nullptr},
      {"data rows unlike the U knots", pv, ku3, kv, nullptr},
      {"a leg array shorter than the rows", pv, ku, kLegs, &oneLeg},
      {"an empty V knot vector", pv, ku, empty, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(InterpolatePwFromRu(net, c.params, c.u, c.v, data, c.start, nullptr));
    ASSERT_EQ(net.nU, 1);
    ASSERT_EQ(net.nV, 1);
    EXPECT_EQ(net(0, 0), V3(9, 9, 9));
  }
}

// The column form is the row form of the transposed data.
TEST(InterpolatePwFromRv, IsTheTransposeOfTheRowForm) {
  const DynamicGrid<V3> data = Wavy(5, 3, 3);
  DynamicGrid<V3> tr = Grid<V3>(3, 5);
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 3; ++j) tr(j, i) = data(i, j);
  }
  Params pu;
  CalcParamAverageUkEq95(pu, data, false);
  Knot ku;
  ku.AllocKnotEq98(pu, 5, 3, false, false, false);
  Knot kv;
  kv.AllocDefKnot(2, false, 3);
  DynamicGrid<V3> a, b;
  ASSERT_TRUE(InterpolatePwFromRv(a, pu, ku, kv, data, nullptr, nullptr));
  ASSERT_TRUE(InterpolatePwFromRu(b, pu, kv, ku, tr, nullptr, nullptr));
  ASSERT_EQ(a.nU, 5);
  ASSERT_EQ(a.nV, 3);
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(a(i, j), b(j, i));
  }
}

TEST(InterpolateRu, ColumnsThroughTheirPoints) {
  const DynamicGrid<V3> data = Wavy(4, 2, 4);
  Params pu;
  CalcParamAverageUkEq95(pu, data, false);
  Knot ku;
  ku.AllocKnotEq98(pu, 4, 3, false, false, false);
  DynamicGrid<V4> r;
  ASSERT_TRUE(InterpolateRu(r, pu, ku, 0, data));
  ASSERT_EQ(r.nU, 4);
  ASSERT_EQ(r.nV, 2);
  EXPECT_EQ(r(2, 1).w, 1.0);
  // Each column is a curve through its points: a surface linear in V.
  Knot kv;
  kv.AllocDefKnot(1, false, 2);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 2; ++j) ExpectNear(Eval(r, ku, kv, pu[i], j), data(i, j), 1e-12);
  }
  DynamicGrid<V4> keep = r;
  EXPECT_FALSE(InterpolateRu(r, P({0, 0.5, 1}), ku, 0, data));  // too few parameters
  EXPECT_FALSE(InterpolateRu(r, pu, ku, 1, data));               // open knots, closed flag
  EXPECT_EQ(r(3, 1), keep(3, 1));
}

struct GlobalCase {
  const char* name;
  int nU, nV, degU, degV;
  bool closedU, closedV;
  int wantDegU, wantDegV;
};

const GlobalCase kGlobalCases[] = {
    {"open bicubic", 5, 6, 3, 3, false, false, 3, 3},
    {"two by three: degrees follow the counts", 2, 3, 3, 3, false, false, 1, 2},
    {"requested quadratic", 5, 4, 2, 1, false, false, 2, 3},
    {"closed in U", 5, 4, 3, 3, true, false, 3, 3},
    {"closed in both", 5, 7, 3, 3, true, true, 3, 3},
};

TEST(GlobalSurfInterp, ReproducesItsPoints) {
  for (const GlobalCase& c : kGlobalCases) {
    SCOPED_TRACE(c.name);
    DynamicGrid<V3> data = Wavy(c.nU, c.nV, 5);
    // A closed direction goes round: bend the grid into a tube along it.
    for (int i = 0; i < c.nU; ++i) {
      for (int j = 0; j < c.nV; ++j) {
        V3& q = data(i, j);
        if (c.closedU) {
          const double a = 2 * std::numbers::pi * i / c.nU;
          q = V3(std::cos(a) * (3 + q.z), q.y, std::sin(a) * (3 + q.z));
        }
        if (c.closedV) {
          const double b = 2 * std::numbers::pi * j / c.nV;
          q = V3(q.x, std::cos(b) * (4 + q.x), std::sin(b) * (4 + q.x) + q.z);
        }
      }
    }
    Knot ku, kv;
    ObjectGrid<PntPw<double>> net;
    ASSERT_TRUE(GlobalSurfInterp(data, c.degU, c.degV, c.closedU, c.closedV, ku, kv, net));
    EXPECT_EQ(ku.degree, c.wantDegU);
    EXPECT_EQ(kv.degree, c.wantDegV);
    ASSERT_EQ(net.nU, c.nU + (c.closedU ? ku.degree : 0));
    ASSERT_EQ(net.nV, c.nV + (c.closedV ? kv.degree : 0));
    EXPECT_EQ(ku[0] != ku[ku.degree], c.closedU);
    EXPECT_EQ(kv[0] != kv[kv.degree], c.closedV);
    // The wrapped rows and columns repeat the first ones.
    for (int i = 0; c.closedU && i < ku.degree; ++i) {
      for (int j = 0; j < net.nV; ++j) EXPECT_EQ(net(c.nU + i, j).pw, net(i, j).pw);
    }
    for (int j = 0; c.closedV && j < kv.degree; ++j) {
      for (int i = 0; i < net.nU; ++i) EXPECT_EQ(net(i, c.nV + j).pw, net(i, j).pw);
    }
    EXPECT_EQ(net(1, 1).pnt, -1);
    EXPECT_EQ(net(1, 1).state, -1);
    EXPECT_EQ(net(1, 1).uv, Interval());
    EXPECT_EQ(net(1, 1).pw.w, 1.0);
    Params pu, pv;
    CalcParamAverageUkEq95(pu, data, c.closedU);
    CalcParamAverageVkEq95(pv, data, c.closedV);
    for (int i = 0; i < c.nU; ++i) {
      for (int j = 0; j < c.nV; ++j) ExpectNear(Eval(net, ku, kv, pu[i], pv[j]), data(i, j), 1e-10);
    }
  }
}

TEST(GlobalSurfInterp, FailureLeavesTheOutputs) {
  Knot ku, kv;
  ku.AllocDefKnot(1, false, 2);
  const Knot keepU = ku;
  ObjectGrid<PntPw<double>> net;
  AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, 1, 1);
  net(0, 0).pnt = 7;
  // A closed quadratic through an even number of evenly spaced points has
  // a singular periodic system.
  DynamicGrid<V3> ring = Grid<V3>(4, 3);
  const V3 corners[4] = {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) ring(i, j) = corners[i] + V3(0, 0, j);
  }
  DynamicGrid<V3> flat = Grid<V3>(3, 3);
  flat.Set(V3(1, 2, 3));
  struct {
    const char* name;
    const DynamicGrid<V3>& points;
    int degU;
    bool closedU;
  } const cases[] = {
      {"singular periodic system", ring, 2, true},
      {"every line degenerate", flat, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(GlobalSurfInterp(c.points, c.degU, 3, c.closedU, false, ku, kv, net));
    EXPECT_TRUE(ku.IsEqualKnot(keepU));
    EXPECT_EQ(kv.count, 0);
    ASSERT_EQ(net.nU, 1);
    EXPECT_EQ(net(0, 0).pnt, 7);
  }
}

TEST(GlobalSurfInterp, FloatInstance) {
  DynamicGrid<Vec3<float>> g;
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, 4, 4);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) g(i, j) = Vec3<float>(float(i), float(j), float((i - 1) * (j - 2)) * 0.1f);
  }
  BKnot<float> ku, kv;
  ObjectGrid<PntPw<float>> net;
  ASSERT_TRUE(GlobalSurfInterp(g, 3, 3, false, false, ku, kv, net));
  SurfN<float> s;
  s.nu.Alloc(ku, ku[0], false);
  s.nv.Alloc(kv, kv[kv.count - 1], false);
  Vec3<float> p;
  s.CalcPnt(p, net);
  EXPECT_NEAR(p.x, g(0, 3).x, 1e-5f);
  EXPECT_NEAR(p.y, g(0, 3).y, 1e-5f);
  EXPECT_NEAR(p.z, g(0, 3).z, 1e-5f);
}

}  // namespace
