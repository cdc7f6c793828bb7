/*
 * Checks knot insertion, refinement, removal and degree elevation on control nets, and the
 * quotient rule for rational surface derivatives. Most tests build a seeded random net with
 * matching knot vectors, sample the surface, change net and knots together, and sample again: the
 * numbers in the net may change, the evaluated points may not. Sampling has to come before an
 * operation that works in place, because net and knot vector are overwritten. Other checks compare
 * control points directly, either with known results or with the same operation done on a curve.
 */
#include "geometry/surfaces/SurfaceKnotOps.h"

#include <gtest/gtest.h>

#include "geometry/curves/CurveKnotOps.h"
#include "geometry/curves/RandomCurves_test.h"

namespace {

using namespace geom_test;

template <class P>
V4 Homog(const P& r) {
  return r.CalcPw4();
}
inline V4 Homog(const V4& v) { return v; }
// A plain position gets weight 1, so the evaluation and comparison helpers below serve rational
// and non-rational nets with the same code.
inline V4 Homog(const V3& v) { return V4(v.x, v.y, v.z, 1); }

// The tensor-product surface point at (u, v).
template <class G>
V3 SurfPnt(const G& net, const Knot& U, bool cu, const Knot& V, bool cv, double u, double v) {
  // Basis values and span are found once per direction. The first contributing row is span -
  // degree: with degree 2 and span 4 the rows start at 2.
  SegN<double> a, b;
  a.Alloc(U, u, cu);
  b.Alloc(V, v, cv);
  V4 s;
  for (int i = 0; i < a.n.count; ++i) {
    for (int j = 0; j < b.n.count; ++j) {
      s += Homog(net.rows[a.span - a.degree + i][b.span - b.degree + j]) * (a.n.items[i] * b.n.items[j]);
    }
  }
  // The sum runs in homogeneous coordinates, so the weight is divided out once at the end;
  // dividing per control point would give a different surface for unequal weights.
  return V3(s.x / s.w, s.y / s.w, s.z / s.w);
}

template <class G>
std::vector<V3> SampleSurf(const G& net, const Knot& U, bool cu, const Knot& V, bool cv) {
  std::vector<V3> out;
  // Points are ordered with u outside and v inside. Two samplings correspond index by index only
  // if Params yields the same parameters for both knot vectors.
  for (double u : Params(U, 13)) {
    for (double v : Params(V, 13)) out.push_back(SurfPnt(net, U, cu, V, cv, u, v));
  }
  return out;
}

// A random net: rows along U (nu of them), columns along V; a closed
// direction repeats its first p lines at its end.
template <class P>
ObjectGrid<P> RandomNet(std::mt19937& rng, int nu, int nv, int pu, bool cu, int pv, bool cv) {
  ObjectGrid<P> g;
  AllocObjGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, nu, nv);
  // nu counts the closing repeats. With nu = 9, pu = 3 and cu set, rows 0 to 5 are drawn at random
  // and rows 6 to 8 copy rows 0 to 2.
  const int du = cu ? nu - pu : nu;
  for (int i = 0; i < du; ++i) {
    // Closure along V is left to RandomPoints, which receives pv and cv; only the repeated rows
    // are made here.
    ObjectArray<P> row = RandomPoints<P>(rng, nv, pv, cv);
    for (int j = 0; j < nv; ++j) g.rows[i][j] = row[j];
  }
  for (int i = du; i < nu; ++i) {
    for (int j = 0; j < nv; ++j) g.rows[i][j] = g.rows[i - du][j];
  }
  return g;
}

// Compares homogeneous coordinates, not projected points, so two nets of the same surface with
// differently scaled weights count as different. A tolerance of 0 asks for equal numbers.
template <class P>
bool SameCoords(const ObjectGrid<P>& a, const ObjectGrid<P>& b, double tol) {
  if (a.nU != b.nU || a.nV != b.nV) return false;
  for (int i = 0; i < a.nU; ++i) {
    for (int j = 0; j < a.nV; ++j) {
      const V4 d = Homog(a.rows[i][j]) - Homog(b.rows[i][j]);
      if (std::abs(d.x) > tol || std::abs(d.y) > tol || std::abs(d.z) > tol || std::abs(d.w) > tol) return false;
    }
  }
  return true;
}

TEST(InsertSurKnotFnc, OnlyInsideTheRangeOfAnOpenDirection) {
  std::mt19937 rng(1);
  const Knot U0 = MakeKnot(3, {0, 0, 0, 0, 1, 1, 1, 1});
  const Knot V0 = MakeKnot(2, {0, 0, 0, 1, 1, 1});
  ObjectGrid<PntPw<double>> net = RandomNet<PntPw<double>>(rng, 4, 3, 3, false, 2, false);
  const ObjectGrid<PntPw<double>> was = net;
  Knot U = U0;
  // GP inserts along U and GPR along V. A value at either end of an open range must leave knots
  // and net unchanged.
  InsertSurKnotFnc<GP>(net, U, false, 0.0, 1);
  InsertSurKnotFnc<GP>(net, U, false, 1.0, 1);
  Knot V = V0;
  InsertSurKnotFnc<GPR>(net, V, false, 0.0, 1);
  EXPECT_TRUE(U.IsEqualKnot(U0));
  EXPECT_TRUE(V.IsEqualKnot(V0));
  EXPECT_TRUE(SameCoords(net, was, 0));

  const std::vector<V3> before = SampleSurf(net, U, false, V, false);
  // A value barely inside the range is a real insertion and is not merged with the end knot: the
  // knot count goes from 8 to 9 and the rows from 4 to 5.
  InsertSurKnotFnc<GP>(net, U, false, 1e-9, 1);
  EXPECT_EQ(net.nU, 5);
  EXPECT_EQ(U.count, 9);
  InsertSurKnotFnc<GPR>(net, V, false, 0.999, 1);
  EXPECT_EQ(net.nV, 4);
  EXPECT_EQ(V.count, 7);
  EXPECT_LT(MaxDist(before, SampleSurf(net, U, false, V, false)), 1e-12);
}

// Random knots inserted into random nets, open and closed, in both
// directions, leave every evaluated point where it was.
template <class P>
void InsertKeepsTheSurface(bool closed, unsigned seed) {
  std::mt19937 rng(seed);
  for (int trial = 0; trial < 10; ++trial) {
    SCOPED_TRACE(trial);
    const int pu = 1 + static_cast<int>(rng() % 3);
    const int pv = 1 + static_cast<int>(rng() % 3);
    // Degree 1 stays open even when closed is requested, so a closed run also contains open trials
    // whenever pu is drawn as 1.
    const bool cu = closed && pu >= 2;
    const int du = pu + 2 + static_cast<int>(rng() % 4);
    const int dv = pv + 1 + static_cast<int>(rng() % 4);
    Knot U = cu ? RandomClosedKnot(rng, pu, du) : RandomOpenKnot(rng, pu, du, pu);
    Knot V = RandomOpenKnot(rng, pv, dv, pv);
    // The row count comes from the knot vector as count - degree - 1, which includes the closing
    // repeats that RandomNet expects in nu.
    ObjectGrid<P> net = RandomNet<P>(rng, U.count - pu - 1, dv, pu, cu, pv, false);
    const std::vector<V3> before = SampleSurf(net, U, cu, V, false);
    for (int n = 0; n < 3; ++n) {
      double u = Uniform(rng, U.StartT(), U.EndT());
      // The leading rows have copies at the end of the net, so a knot here forces the insertion to
      // update both places.
      if (n == 0 && cu) u = 0.5 * (U[pu] + U[pu + 1]);  // the first span of a closed direction
      InsertSurKnotFnc<GP>(net, U, cu, u, 3);
      InsertSurKnotFnc<GPR>(net, V, false, Uniform(rng, 0.01, 0.99), 3);
    }
    ASSERT_EQ(net.nU, U.count - pu - 1);
    ASSERT_EQ(net.nV, V.count - pv - 1);
    EXPECT_LT(MaxDist(before, SampleSurf(net, U, cu, V, false)), 1e-12);
    // The last pu rows must still repeat the first pu after the insertions. This is compared for
    // equality, since sampling alone would accept copies that drifted slightly.
    if (cu) {
      for (int i = 0; i < pu; ++i) {
        for (int j = 0; j < net.nV; ++j) EXPECT_EQ(Homog(net.rows[net.nU - pu + i][j]), Homog(net.rows[i][j]));
      }
    }
  }
}

TEST(InsertSurKnotFnc, RandomKnotsLeaveTheSurfaceWhereItWas) {
  InsertKeepsTheSurface<PntP<double>>(false, 11);
  InsertKeepsTheSurface<PntPw<double>>(false, 12);
  InsertKeepsTheSurface<PntP<double>>(true, 13);
  InsertKeepsTheSurface<PntPw<double>>(true, 14);
}

TEST(RefineSurKnot_Legacy, TwiceAHalfIntoACubicDirectionAndOutAgain) {
  std::mt19937 rng(21);
  const Knot U = MakeKnot(3, {0, 0, 0, 0, 1, 1, 1, 1});
  const Knot V = MakeKnot(2, {0, 0, 0, 1, 1, 1});
  const ObjectGrid<PntP<double>> P = RandomNet<PntP<double>>(rng, 4, 3, 3, false, 2, false);
  DynamicArray<double> X;
  // Multiplicity is expressed by repeating the value in the list.
  X.Add(0.5, 2);
  X.Add(0.5, 2);

  ObjectGrid<PntP<double>> Q;
  Knot Ubar;
  ASSERT_TRUE(RefineSurKnotU_Legacy(Q, Ubar, P, U, X));
  EXPECT_TRUE(Ubar.IsEqualKnot(MakeKnot(3, {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1})));
  // One row is gained per inserted knot: 4 + 2 = 6.
  ASSERT_EQ(Q.nU, 6);
  ASSERT_EQ(Q.nV, 3);
  EXPECT_LT(MaxDist(SampleSurf(P, U, false, V, false), SampleSurf(Q, Ubar, false, V, false)), 1e-14);
  EXPECT_EQ(Q.rows[0][1].pnt, P.rows[0][1].pnt);  // copied rows keep their references
  // Row 2 is newly computed by the refinement, so it refers to no point.
  EXPECT_EQ(Q.rows[2][1].pnt, -1);

  // The last argument is a knot index. Both copies of 0.5 sit at 4 and 5, and after the first
  // removal the remaining one is at 4 again, so the same index is used twice.
  RemoveSurKnotFnc(Q, Ubar, false, 4);
  RemoveSurKnotFnc(Q, Ubar, false, 4);
  EXPECT_TRUE(Ubar.IsEqualKnot(U));
  EXPECT_TRUE(SameCoords(Q, P, 1e-14));

  // The same along V, on a net with more rows than columns.
  ObjectGrid<PntP<double>> QV;
  Knot Vbar;
  ASSERT_TRUE(RefineSurKnotV_Legacy(QV, Vbar, P, V, X));
  EXPECT_TRUE(Vbar.IsEqualKnot(MakeKnot(2, {0, 0, 0, 0.5, 0.5, 1, 1, 1})));
  ASSERT_EQ(QV.nU, 4);
  ASSERT_EQ(QV.nV, 5);
  EXPECT_LT(MaxDist(SampleSurf(P, U, false, V, false), SampleSurf(QV, U, false, Vbar, false)), 1e-14);
  // The flag selects the direction, true for V. Index 3 is the first 0.5 in Vbar and holds the
  // second one after the first removal.
  RemoveSurKnotFnc(QV, Vbar, true, 3);
  EXPECT_EQ(QV.nV, 4);
  EXPECT_EQ(Vbar.count, 7);
  RemoveSurKnotFnc(QV, Vbar, true, 3);
  EXPECT_TRUE(Vbar.IsEqualKnot(V));
  EXPECT_TRUE(SameCoords(QV, P, 1e-14));
}

TEST(RefineSurKnot_Legacy, PlainHomogeneousGridsAndAnEmptyList) {
  std::mt19937 rng(23);
  const Knot U = RandomOpenKnot(rng, 2, 6, 1);
  const Knot V = RandomOpenKnot(rng, 3, 5, 1);
  const ObjectGrid<PntPw<double>> refs = RandomNet<PntPw<double>>(rng, 6, 5, 2, false, 3, false);
  DynamicGrid<V4> P;
  AllocGridFnc(P.rows, P.nU, P.nV, P.capU, P.capV, 6, 5);
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 5; ++j) P.rows[i][j] = refs.rows[i][j].pw;
  }
  DynamicArray<double> X;
  for (double x : {0.1, 0.3, 0.3, 0.8}) X.Add(x, 4);
  DynamicGrid<V4> Q;
  Knot Vbar;
  ASSERT_TRUE(RefineSurKnotV_Legacy(Q, Vbar, P, V, X));
  EXPECT_EQ(Q.nV, 9);
  EXPECT_LT(MaxDist(SampleSurf(P, U, false, V, false), SampleSurf(Q, U, false, Vbar, false)), 1e-13);

  DynamicGrid<V4> copy;
  Knot same;
  // A deliberately different degree shows that the output knot vector is overwritten.
  same.degree = 1;
  // An empty list returns false, yet the outputs still receive a copy of the input net and knots.
  // The return value therefore tells whether anything was refined, not whether the outputs are
  // filled.
  EXPECT_FALSE(RefineSurKnotU_Legacy(copy, same, P, U, DynamicArray<double>()));
  EXPECT_TRUE(same.IsEqualKnot(U));
  ASSERT_EQ(copy.nU, 6);
  ASSERT_EQ(copy.nV, 5);
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 5; ++j) EXPECT_EQ(copy.rows[i][j], P.rows[i][j]);
  }
}

TEST(DegreeElevateSurface, LinearDirectionToQuadratic) {
  std::mt19937 rng(31);
  const ObjectGrid<PntP<double>> P = RandomNet<PntP<double>>(rng, 2, 3, 1, false, 2, false);
  ObjectGrid<PntP<double>> Q;
  Knot Uh;
  DegreeElevateSurfaceU(Q, Uh, P, MakeKnot(1, {0, 0, 1, 1}), 2);
  EXPECT_TRUE(Uh.IsEqualKnot(MakeKnot(2, {0, 0, 0, 1, 1, 1})));
  ASSERT_EQ(Q.nU, 3);
  ASSERT_EQ(Q.nV, 3);
  for (int j = 0; j < 3; ++j) {
    // Raising a linear segment to degree 2 keeps both end points and puts the new middle one at
    // their average.
    EXPECT_LT((Q.rows[1][j].cp - (P.rows[0][j].cp + P.rows[1][j].cp) * 0.5).Len(), 1e-15);
    EXPECT_TRUE(Q.rows[0][j].IsEqual(P.rows[0][j]));
    EXPECT_TRUE(Q.rows[2][j].IsEqual(P.rows[1][j]));
  }
  ObjectGrid<PntP<double>> none, out;
  Knot untouched;
  // An empty net produces no output: neither the grid nor the knot vector is filled.
  DegreeElevateSurfaceV(out, untouched, none, MakeKnot(1, {0, 0, 1, 1}), 2);
  EXPECT_EQ(out.nU, 0);
  EXPECT_EQ(untouched.count, 0);
}

// Random nets of degree 1 and 2 raised to 3 in each direction keep their
// surface.
template <class P>
void ElevationKeepsTheSurface(unsigned seed) {
  std::mt19937 rng(seed);
  for (int trial = 0; trial < 8; ++trial) {
    SCOPED_TRACE(trial);
    // Trials 0 to 3 run through the degree pairs (1,1), (2,1), (1,2) and (2,2); trials 4 to 7
    // repeat them with other random nets.
    const int pu = 1 + trial % 2;
    const int pv = 1 + (trial / 2) % 2;
    const int nu = pu + 1 + static_cast<int>(rng() % 4);
    const int nv = pv + 1 + static_cast<int>(rng() % 4);
    const Knot U = RandomOpenKnot(rng, pu, nu, pu);
    const Knot V = RandomOpenKnot(rng, pv, nv, pv);
    const ObjectGrid<P> net = RandomNet<P>(rng, nu, nv, pu, false, pv, false);
    const std::vector<V3> before = SampleSurf(net, U, false, V, false);
    ObjectGrid<P> Q, R;
    Knot Uh, Vh;
    DegreeElevateSurfaceU(Q, Uh, net, U, 3);
    ASSERT_EQ(Q.nU, Uh.count - 4);
    // The V step starts from Q, the result of the U step, so the final surface belongs to Uh and
    // Vh together.
    DegreeElevateSurfaceV(R, Vh, Q, V, 3);
    ASSERT_EQ(R.nV, Vh.count - 4);
    ASSERT_EQ(R.nU, Q.nU);
    EXPECT_LT(MaxDist(before, SampleSurf(R, Uh, false, Vh, false)), 1e-12);
  }
}

TEST(DegreeElevateSurface, RandomNetsKeepTheirSurface) {
  ElevationKeepsTheSurface<PntP<double>>(41);
  ElevationKeepsTheSurface<PntPw<double>>(42);
}

// A closed direction: removal rewrites the repeated lines within the lines
// that stay, as the same removal does on each line as a curve.
TEST(RemoveSurKnotFnc, ClosedDirectionMatchesTheCurveRemoval) {
  std::mt19937 rng(51);
  Knot U = RandomClosedKnot(rng, 3, 6);
  const Knot V = RandomOpenKnot(rng, 2, 3, 1);
  ObjectGrid<PntPw<double>> net = RandomNet<PntPw<double>>(rng, 9, 3, 3, true, 2, false);
  const std::vector<V3> before = SampleSurf(net, U, true, V, false);
  // The midpoint of the span from U[3] to U[4] becomes knot 4 after insertion, which is the index
  // removed below.
  const double u = 0.5 * (U[3] + U[4]);
  InsertSurKnotFnc<GP>(net, U, true, u, 1);
  ObjectArray<PntPw<double>> col;
  col.Alloc(net.nU);
  // The column is copied after the insertion and before the surface removal, so both removals
  // start from the same ten points.
  for (int i = 0; i < net.nU; ++i) col[i] = net.rows[i][1];
  Knot Ucol = U;
  RemoveCurvKnotFnc(col, Ucol, 4, 1, 1, RemKnotPoints | RemKnotKnots);

  // Here false means the U direction, not an open one; U itself is closed.
  RemoveSurKnotFnc(net, U, false, 4);
  ASSERT_EQ(net.nU, 9);
  EXPECT_TRUE(U.IsEqualKnot(Ucol));
  for (int i = 0; i < 9; ++i) EXPECT_EQ(net.rows[i][1].pw, col[i].pw) << i;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(net.rows[6 + i][j].pw, net.rows[i][j].pw);
  }
  EXPECT_LT(MaxDist(before, SampleSurf(net, U, true, V, false)), 1e-12);
}

TEST(RatSurfaceDerivs, UnitWeightWithoutWeightDerivativesPassesThrough) {
  Vec3<double> a[3][3];
  // With weight 1 and zero weight derivatives the correction terms of the quotient rule vanish, so
  // the result must equal the numerators.
  double w[3][3] = {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  Vec3<double> s[3][3];
  for (int k = 0; k < 3; ++k) {
    // The entries differ for swapped indices, (2, 3, 5) at [1][2] against (3, 2, 7) at [2][1], so
    // a transposed result would fail.
    for (int l = 0; l < 3; ++l) a[k][l] = Vec3<double>(k + 1, l + 1, k * 3 + l);
  }
  const Vec3<double>* ar[3] = {a[0], a[1], a[2]};
  const double* wr[3] = {w[0], w[1], w[2]};
  Vec3<double>* sr[3] = {s[0], s[1], s[2]};
  RatSurfaceDerivs(ar, wr, 2, sr);
  for (int k = 0; k < 3; ++k) {
    for (int l = 0; k + l <= 2; ++l) EXPECT_EQ(s[k][l], a[k][l]);
  }
  EXPECT_EQ(s[1][2], Vec3<double>());  // beyond k + l <= d: not written
  // A marker value shows that a negative order writes nothing, not even the point itself.
  s[0][0] = Vec3<double>(7, 7, 7);
  RatSurfaceDerivs(ar, wr, -1, sr);
  EXPECT_EQ(s[0][0], Vec3<double>(7, 7, 7));
}

}  // namespace
