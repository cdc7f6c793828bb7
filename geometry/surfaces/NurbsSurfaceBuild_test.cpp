/*
 * Exercises surface construction and editing by building small control nets, running one
 * operation, and checking both the resulting shape and the point indices behind it. Points live in
 * a table that surfaces and segments refer to by index, so many tests compare the table's size
 * before and after a call to see whether points were created or shared. Shape-keeping operations
 * are checked by evaluating old and new surfaces at equal parameters, refusals by an exact
 * comparison of the nets. Both need a snapshot copied before the call, because the operations
 * change the surface in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "foundation/math/VectorArray.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

using V3 = Vec3<double>;
using Surf = NurbsSurface<double>;

// The tolerance applies to each coordinate, not to the distance, so points may lie up to tol times
// the square root of 3 apart. A tolerance of 0 asks for equal coordinates.
void ExpectNear(const V3& a, const V3& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A sheared grid lifted by a sine, so no two grid positions coincide and the net isn't flat.
// Wavy(1, 2) is (1.4, 1.9, 0.5 * sin(2.0)).
V3 Wavy(int i, int j) { return V3(i + 0.2 * j, j - 0.1 * i, 0.5 * std::sin(0.8 * i + 0.6 * j)); }

// A grid of new points and its index grid.
struct Grid {
  Points<double> pts;
  // Holds indices into pts, not positions. Tests close a grid by overwriting entries here, which
  // makes two grid places share one point.
  DynamicGrid<int> idx;

  template <class F>
  Grid(int R, int C, F pos) {
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, R, C);
    for (int i = 0; i < R; ++i) {
      // Stores the index that AddNewPoint returns, so later code looks a point up through the grid
      // instead of computing it from i and j.
      for (int j = 0; j < C; ++j) idx.rows[i][j] = pts.AddNewPoint(pos(i, j), R * C);
    }
  }
  explicit Grid(int R, int C) : Grid(R, C, Wavy) {}
  // Reads through the index grid, so after an entry is redirected this gives the position of the
  // shared point.
  V3 P(int i, int j) const { return pts.pnt.items[idx.rows[i][j]].pos; }
};

// A weighted surface over a grid: degrees from the counts, default knots.
struct Fixture : Grid {
  // The Grid base is constructed first, so pts already exists when the surface is made from it.
  Surf s{pts};
  Fixture(int R, int C) : Grid(R, C) {
    DynamicGrid<double> w;
    AllocGridFnc(w.rows, w.nU, w.nV, w.capU, w.capV, R, C);
    for (int i = 0; i < R; ++i) {
      // Weights cycle through 1.0, 1.2 and 1.4, and neighbours in either direction always differ,
      // so the surface is truly rational. At (1, 2) the remainder is 5 % 3 = 2, giving 1.4.
      for (int j = 0; j < C; ++j) w.rows[i][j] = 1.0 + 0.2 * ((i + 2 * j) % 3);
    }
    s.AllocGrid(idx, &w);
  }
};

V3 At(const Surf& s, double u, double v) {
  V3 p;
  s.CalcPnt(p, u, v);
  return p;
}

// Samples 8 by 8 parameters, both ends included, over the range of a. Because b is evaluated at
// the same u and v, this also fails when the shape is kept but its parametrization shifts.
void ExpectSameSurface(const Surf& a, const Surf& b, double tol) {
  for (int x = 0; x <= 7; ++x) {
    for (int y = 0; y <= 7; ++y) {
      const double u = a.knotU.StartT() + (a.knotU.EndT() - a.knotU.StartT()) * x / 7;
      const double v = a.knotV.StartT() + (a.knotV.EndT() - a.knotV.StartT()) * y / 7;
      ExpectNear(At(a, u, v), At(b, u, v), tol);
    }
  }
}

// Knots and every reference's point, state and coordinates exactly equal
// (references without a point included).
bool SameNet(const Surf& a, const Surf& b) {
  if (!a.knotU.IsEqualKnot(b.knotU) || !a.knotV.IsEqualKnot(b.knotV)) return false;
  // Sizes are compared before the loop, since it indexes the rows of b with the counts of a.
  if (a.net.nU != b.net.nU || a.net.nV != b.net.nV) return false;
  for (int i = 0; i < a.net.nU; ++i) {
    for (int j = 0; j < a.net.nV; ++j) {
      const PntPw<double>& x = a.net.rows[i][j];
      const PntPw<double>& y = b.net.rows[i][j];
      // Coordinates are compared without tolerance: an operation that refuses must not even
      // recompute a control point with different rounding.
      if (x.pnt != y.pnt || x.state != y.state || !(x.pw == y.pw)) return false;
    }
  }
  return true;
}

// --------------------------------------------------------- interpolation

TEST(NurbsSurfaceBuild, InterpolatingATwoByTwoGridIsBilinearOverTheGridsOwnPoints) {
  Grid g(2, 2);
  Surf s(g.pts);
  const int before = g.pts.pnt.count;
  s.AddInterp(g.pts, g.idx);
  EXPECT_EQ(s.DegU(), 1);
  EXPECT_EQ(s.DegV(), 1);
  ASSERT_EQ(s.CountU(), 2);
  ASSERT_EQ(s.CountV(), 2);
  EXPECT_EQ(g.pts.pnt.count, before);  // no new point
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      // With degree 1 both ways the control points are the data points themselves, so the net can
      // refer to the grid's own indices.
      EXPECT_EQ(s.net.rows[i][j].pnt, g.idx.rows[i][j]);
      ExpectNear(s.net.rows[i][j].CalcCp(), g.P(i, j), 1e-12);
    }
  }
  // At (0.5, 0.5) each of the four bilinear factors is 0.5 * 0.5 = 0.25, so the surface point is
  // the plain mean of the corners.
  const V3 mid = (g.P(0, 0) + g.P(1, 0) + g.P(0, 1) + g.P(1, 1)) * 0.25;
  ExpectNear(At(s, 0.5, 0.5), mid, 1e-12);
  EXPECT_TRUE(s.box.isSet);
}

TEST(NurbsSurfaceBuild, InterpolationPassesThroughTheGridAndGivesNewPointsInside) {
  Grid g(5, 4);
  Surf s(g.pts);
  const int before = g.pts.pnt.count;
  s.AddInterp(g.pts, g.idx);
  ASSERT_EQ(s.CountU(), 5);
  ASSERT_EQ(s.CountV(), 4);
  EXPECT_EQ(s.DegU(), 3);
  EXPECT_EQ(s.DegV(), 3);
  EXPECT_EQ(s.net.rows[0][0].pnt, g.idx.rows[0][0]);
  EXPECT_EQ(s.net.rows[4][0].pnt, g.idx.rows[4][0]);
  EXPECT_EQ(s.net.rows[4][3].pnt, g.idx.rows[4][3]);
  EXPECT_EQ(s.net.rows[0][3].pnt, g.idx.rows[0][3]);
  // Every other control point has a point of its own, at its position.
  EXPECT_EQ(g.pts.pnt.count, before + 5 * 4 - 4);
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 4; ++j) {
      const PntPw<double>& r = s.net.rows[i][j];
      // A fatal assertion, because the next line uses this value as an array index and -1 means no
      // point.
      ASSERT_GE(r.pnt, 0);
      ExpectNear(g.pts.pnt.items[r.pnt].pos, r.CalcCp(), 1e-12);
    }
  }
  ExpectNear(At(s, 0, 0), g.P(0, 0), 1e-12);
  ExpectNear(At(s, 1, 1), g.P(4, 3), 1e-12);
}

TEST(NurbsSurfaceBuild, InterpolationOfARingKeepsTheSeamOnePoint) {
  Grid g(6, 3, [](int i, int j) {
    // i % 5 puts row 5 at the same angle as row 0. The positions match, but the indices don't
    // until the loop below redirects them.
    const double a = 2 * M_PI * (i % 5) / 5;
    return V3((2 + 0.2 * j) * std::cos(a), (2 + 0.2 * j) * std::sin(a), j);
  });
  for (int j = 0; j < 3; ++j) g.idx.rows[5][j] = g.idx.rows[0][j];
  Surf s(g.pts);
  s.AddInterp(g.pts, g.idx);
  ASSERT_TRUE(s.closedU);
  EXPECT_FALSE(s.closedV);
  ASSERT_GT(s.CountU(), s.DegU());
  // The number of distinct rows: in a closed direction the last DegU() rows repeat the first ones.
  // With 8 rows of degree 3, tu is 5 and rows 5, 6, 7 refer to the points of rows 0, 1, 2.
  const int tu = s.CountU() - s.DegU();
  for (int i = 0; i < s.DegU(); ++i) {
    for (int j = 0; j < s.CountV(); ++j) EXPECT_EQ(s.net.rows[i + tu][j].pnt, s.net.rows[i][j].pnt) << i << "," << j;
  }
  ExpectNear(At(s, s.knotU.StartT(), 0.5), At(s, s.knotU.EndT(), 0.5), 1e-9);
}

TEST(NurbsSurfaceBuild, InterpolationRefusesGridsItCannotUse) {
  Fixture f(3, 3);
  const Surf& s = f.s;
  struct Case {
    const char* what;
    int R, C;
    bool closeBoth, badIndex;
  } cases[] = {{"closed both ways", 4, 4, true, false},
               {"index outside the points", 3, 3, false, true},
               {"one row", 1, 4, false, false}};
  for (const Case& c : cases) {
    Grid g(c.R, c.C);
    if (c.closeBoth) {
      for (int j = 0; j < c.C; ++j) g.idx.rows[c.R - 1][j] = g.idx.rows[0][j];
      // Runs after the row pass and reads column 0 as that pass left it, so all four corners end
      // up with the index of (0, 0).
      for (int i = 0; i < c.R; ++i) g.idx.rows[i][c.C - 1] = g.idx.rows[i][0];
    }
    if (c.badIndex) g.idx.rows[1][1] = 999;
    // Starts from a filled surface, so a refusal that cleared the old net would show up as a
    // difference.
    Surf copy(f.pts);
    copy.Copy(s);
    const int before = g.pts.pnt.count;
    copy.AddInterp(g.pts, g.idx);
    EXPECT_TRUE(SameNet(copy, s)) << c.what;
    // The grid has to be rejected before any point is added, or the table would keep points that
    // nothing uses.
    EXPECT_EQ(g.pts.pnt.count, before) << c.what;
  }
}

// ------------------------------------------------------- degree and knots

TEST(NurbsSurfaceBuild, DegreeElevationKeepsTheSurfaceOrRefusesWithoutChange) {
  // In these nets a direction with n points has degree n - 1, so 4 x 3 means degree 3 in U and 2
  // in V. A target equal to the present degree is refused, and so is 4 from degree 2.
  struct Case {
    int R, C;
    bool inU;
    int target;
    bool raised;
  } cases[] = {{4, 3, true, 3, false}, {3, 4, true, 3, true}, {4, 3, false, 3, true},
               {3, 3, false, 2, false}, {2, 3, true, 2, true},  {3, 3, true, 4, false}};
  for (const Case& c : cases) {
    Fixture f(c.R, c.C);
    Surf before(f.pts);
    before.Copy(f.s);
    const bool done = c.inU ? f.s.DegreeElevateU(c.target) : f.s.DegreeElevateV(c.target);
    EXPECT_EQ(done, c.raised) << c.R << "x" << c.C << " " << c.inU << " " << c.target;
    if (!done) {
      EXPECT_TRUE(SameNet(f.s, before));
      continue;
    }
    EXPECT_EQ(c.inU ? f.s.DegU() : f.s.DegV(), c.target);
    // Knot count, degree and control count must stay in step. One span of degree 3 has 8 knots, so
    // 8 - 3 - 1 = 4 control points.
    EXPECT_EQ(f.s.CountU(), f.s.knotU.count - f.s.DegU() - 1);
    EXPECT_EQ(f.s.CountV(), f.s.knotV.count - f.s.DegV() - 1);
    ExpectSameSurface(f.s, before, 1e-10);
  }
}

TEST(NurbsSurfaceBuild, KnotInsertionKeepsTheSurfaceAndRefusesBadLists) {
  Fixture f(5, 4);
  Surf before(f.pts);
  before.Copy(f.s);
  KnotInsert<double> empty;
  EXPECT_FALSE(f.s.InsertKnotU(empty));
  EXPECT_FALSE(f.s.InsertKnotV(empty));
  EXPECT_TRUE(SameNet(f.s, before));

  KnotInsert<double> bad;
  bad.Add(0.7, 2);
  bad.Add(0.3, 2);  // descending
  EXPECT_FALSE(f.s.InsertKnotU(bad));
  KnotInsert<double> outside;
  outside.Add(1.5, 1);
  EXPECT_FALSE(f.s.InsertKnotV(outside));
  EXPECT_TRUE(SameNet(f.s, before));

  KnotInsert<double> x;
  // Three knots go in, 0.2 being listed twice to get a double knot. The second argument of Add is
  // no multiplicity: the results below grow by exactly 3.
  x.Add(0.2, 2);
  x.Add(0.2, 2);
  x.Add(0.9, 2);
  ObjectGrid<PntPw<double>> q;
  BKnot<double> k;
  ASSERT_TRUE(f.s.InsertKnotU(q, k, x));  // the out form leaves the surface
  EXPECT_TRUE(SameNet(f.s, before));
  EXPECT_EQ(q.nU, 8);
  EXPECT_EQ(k.count, before.knotU.count + 3);

  ASSERT_TRUE(f.s.InsertKnotU(x));
  // The U insertion has already changed the net, so this one works on 8 rows. The counts go from 5
  // x 4 to 8 x 7.
  ASSERT_TRUE(f.s.InsertKnotV(x));
  EXPECT_EQ(f.s.CountU(), 8);
  EXPECT_EQ(f.s.CountV(), 7);
  ExpectSameSurface(f.s, before, 1e-10);
}

// ---------------------------------------------------------- shared edges

TEST(NurbsSurfaceBuild, JoiningSurfaceEdgesSharesTheirPoints) {
  // Edges of 4 and 5 points cannot be joined.
  {
    Fixture a(4, 3), b(5, 3);
    Surf a0(a.pts), b0(b.pts);
    a0.Copy(a.s);
    b0.Copy(b.s);
    // Edge numbers run round the net: 0 is the first column, 1 the last row, 2 the last column and
    // 3 the first row. Here edge 0 therefore has as many points as the surface has rows.
    Surf::ConnectSurfToSurfLegacy(a.pts, a.s, 0, b.s, 0, false);
    EXPECT_TRUE(SameNet(a.s, a0));
    EXPECT_TRUE(SameNet(b.s, b0));
  }
  // Edge 1 of s1 (4 points) meets edge 3 of s2 (4 points) backwards.
  Fixture f(3, 4);
  Surf s1(f.pts), s2(f.pts);
  s1.Copy(f.s);
  s2.Copy(f.s);
  for (int i = 0; i < s2.CountU(); ++i) {
    // Shifts the first row of s2 close to the last row of s1 without meeting it, so the midpoint
    // differs from both sides.
    for (int j = 0; j < s2.CountV(); ++j) s2.net.rows[i][j].MoveCp(V3(2, 0, 0.01 * j));
  }
  // Without points on either side: one new point per edge point, at the
  // midpoint.
  for (int j = 0; j < 4; ++j) {
    s1.net.rows[2][j].pnt = -1;
    s2.net.rows[0][j].pnt = -1;
  }
  const int before = f.pts.pnt.count;
  // Taken before the join, which moves both control points to this midpoint.
  const V3 m0 = (s1.net.rows[2][0].CalcCp() + s2.net.rows[0][0].CalcCp()) * 0.5;
  Surf::ConnectSurfToSurfLegacy(f.pts, s1, 1, s2, 3, true);
  EXPECT_EQ(f.pts.pnt.count, before + 4);
  for (int j = 0; j < 4; ++j) {
    // Point j of edge 3 is (0, 3 - j); reversed it meets point j of edge 1's
    // far end, (2, 3 - (3 - j)) = (2, j).
    EXPECT_EQ(s1.net.rows[2][j].pnt, s2.net.rows[0][j].pnt);
    ExpectNear(s1.net.rows[2][j].CalcCp(), s2.net.rows[0][j].CalcCp(), 1e-12);
  }
  ExpectNear(f.pts.pnt.items[s1.net.rows[2][0].pnt].pos, m0, 1e-12);

  // A side with points gives them to the other.
  Surf s3(f.pts);
  s3.Copy(f.s);
  // Only s3 loses its points. The last row of s1 got its points from the join above, so this part
  // depends on that one having run.
  for (int j = 0; j < 4; ++j) s3.net.rows[0][j].pnt = -1;
  Surf::ConnectSurfToSurfLegacy(f.pts, s3, 3, s1, 1, true);
  for (int j = 0; j < 4; ++j) EXPECT_EQ(s3.net.rows[0][j].pnt, s1.net.rows[2][j].pnt);
}

TEST(NurbsSurfaceBuild, JoiningClosedEdgesReusesTheirFirstPoints) {
  Grid g(6, 2, [](int i, int j) {
    const double a = 2 * M_PI * (i % 5) / 5;
    return V3(2 * std::cos(a), 2 * std::sin(a), j);
  });
  for (int j = 0; j < 2; ++j) g.idx.rows[5][j] = g.idx.rows[0][j];
  Surf s1(g.pts), s2(g.pts);
  s1.AllocGrid(g.idx);
  s2.AllocGrid(g.idx);
  ASSERT_TRUE(s1.closedU);
  const int n = s1.CountU(), p = s1.DegU();
  for (int i = 0; i < n; ++i) {
    s1.net.rows[i][1].pnt = -1;
    s2.net.rows[i][0].pnt = -1;
  }
  const int before = g.pts.pnt.count;
  Surf::ConnectSurfToSurfLegacy(g.pts, s1, 2, s2, 0, true);
  // A closed edge has n - p distinct points, and its p repeated ones must not get new points of
  // their own.
  EXPECT_EQ(g.pts.pnt.count, before + n - p);
  // The modulo maps each repeat to its original: with n = 8 and p = 3, j = 5, 6, 7 gives 0, 1, 2.
  for (int j = n - p; j < n; ++j) EXPECT_EQ(s2.net.rows[j][0].pnt, s2.net.rows[(j + p) % n][0].pnt);
}

TEST(NurbsSurfaceBuild, JoiningASegmentToAnEdgeSharesPointIndicesOnly) {
  Fixture f(4, 3);
  DynamicArray<int> idx;
  DynamicArray<double> w;
  // The segment lies at y = -1, away from the surface edge, so shared indices can be told from
  // copied coordinates.
  for (int k = 0; k < 4; ++k) idx.Add(f.pts.AddNewPoint(V3(k, -1, 0), 4), 4);
  NurbsSegment<double> seg(f.pts, idx, w, 3, false);
  // Together with the next two lines this sets up every kind of pair: at 1 neither side has a
  // point, at 2 only the segment has one, and at 0 and 3 both do, where the segment's index wins.
  seg.PM(1).pnt = -1;
  f.s.net.rows[1][0].pnt = -1;
  f.s.net.rows[2][0].pnt = -1;
  const V3 keep = f.s.net.rows[1][0].CalcCp();
  const int before = f.pts.pnt.count;
  f.s.ConnectSegToSurfLegacy(f.pts, 0, seg, false);
  EXPECT_EQ(f.pts.pnt.count, before + 1);  // only (1, 0) and control point 1 had none
  for (int k = 0; k < 4; ++k) EXPECT_EQ(seg.Pnt(k), f.s.net.rows[k][0].pnt);
  EXPECT_EQ(f.s.net.rows[0][0].pnt, idx.items[0]);
  EXPECT_EQ(f.s.net.rows[2][0].pnt, idx.items[2]);
  ExpectNear(f.s.net.rows[1][0].CalcCp(), keep, 0);  // coordinates stay

  // A segment shorter than the edge changes nothing.
  NurbsSegment<double> shortSeg(f.pts, 0, 1);
  // Edge 1 is the last row, with 3 control points. The snapshot is taken after the first join,
  // since that has already changed the net.
  Surf before2(f.pts);
  before2.Copy(f.s);
  f.s.ConnectSegToSurfLegacy(f.pts, 1, shortSeg, false);
  EXPECT_TRUE(SameNet(f.s, before2));
}

// ---------------------------------------------------- extrusion and lofts

TEST(NurbsSurfaceBuild, RepositioningOneControlPointMovesTheSurfacePoint) {
  Fixture f(4, 4);
  DynamicArray<IdxItem<double>> iu, iv;
  // Each item pairs a parameter t with the index i of the control point it belongs to, which is
  // how a position on the surface is tied to one row or column.
  f.s.knotU.LegacyIsoIdxT(iu, false, false);
  f.s.knotV.LegacyIsoIdxT(iv, false, false);
  const IdxItem<double> a = iu.items[1], b = iv.items[2];
  const Vec2<int> wrap(iu.count, iv.count);
  const V3 here = At(f.s, a.t, b.t);
  Surf before(f.pts);
  before.Copy(f.s);
  // The goal comes from the same evaluation, so the offset is exactly zero and the result can be
  // compared without tolerance.
  EXPECT_EQ(f.s.ReposCP(here, a, b, wrap), 0.0);
  EXPECT_TRUE(SameNet(f.s, before));

  const V3 goal = here + V3(0.1, -0.2, 0.3);
  // The return value is the distance from the surface point to the goal before the move: sqrt(0.01
  // + 0.04 + 0.09) = sqrt(0.14).
  EXPECT_NEAR(f.s.ReposCP(goal, a, b, wrap), std::sqrt(0.14), 1e-12);
  // The dominant control point alone moved, and the point got there when
  // it is that point's own.
  int moved = 0;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) moved += !(f.s.net.rows[i][j].pw == before.net.rows[i][j].pw);
  }
  EXPECT_EQ(moved, 1);
  // Asks only that the gap shrinks.
  EXPECT_LT((At(f.s, a.t, b.t) - goal).Len(), (here - goal).Len());
}

TEST(NurbsSurfaceBuild, RepositioningOnAClosedDirectionMovesTheRepeatRowToo) {
  Grid g(7, 3, [](int i, int j) {
    const double a = 2 * M_PI * (i % 6) / 6;
    return V3(2 * std::cos(a), 2 * std::sin(a), j);
  });
  for (int j = 0; j < 3; ++j) g.idx.rows[6][j] = g.idx.rows[0][j];
  Surf s(g.pts);
  s.AllocGrid(g.idx);
  ASSERT_TRUE(s.closedU);
  DynamicArray<IdxItem<double>> iu, iv;
  s.knotU.LegacyIsoIdxT(iu, true, false);
  s.knotV.LegacyIsoIdxT(iv, false, false);
  const int tu = s.CountU() - s.DegU();
  // A closed direction yields one parameter per distinct row, so the repeated rows are not listed.
  ASSERT_EQ(iu.count, tu);
  const IdxItem<double> a = iu.items[0], b = iv.items[1];
  const V3 goal = At(s, a.t, b.t) + V3(0, 0, 0.25);
  s.ReposCP(goal, a, b, Vec2<int>(iu.count, iv.count));
  // Rows 0 and tu stand for the same place on the ring. If only one of them moved, the surface
  // would come apart at the seam.
  EXPECT_TRUE(s.net.rows[0][b.i].pw == s.net.rows[tu][b.i].pw);
  // The seam stays closed.
  ExpectNear(At(s, s.knotU.StartT(), b.t), At(s, s.knotU.EndT(), b.t), 1e-9);
}

TEST(NurbsSurfaceBuild, ExtrusionFitMovesTheSurfaceAlongItsRays) {
  // A flat, evenly weighted sheet moved by 1.5 along +z: the fit is exact.
  Grid g(4, 4, [](int i, int j) { return V3(i, j, 0); });
  Surf src(g.pts);
  src.AllocGrid(g.idx);
  DynamicArray<BRay<double>> rays;
  // Rays are looked up by point index, so ray k has to start at point k.
  for (int k = 0; k < g.pts.pnt.count; ++k) rays.Add(BRay<double>(g.pts.pnt.items[k].pos, V3(0, 0, 1)), 16);
  Surf out(g.pts);
  out.AddExtruded(rays, src, 1.5);
  ASSERT_EQ(out.CountU(), 4);
  for (double u : {0.0, 0.3, 1.0}) {
    for (double v : {0.0, 0.6, 1.0}) ExpectNear(At(out, u, v), At(src, u, v) + V3(0, 0, 1.5), 1e-9);
  }
  for (int i = 0; i < 4; ++i) {
    // Fitted control points are no longer points of the table, which -1 marks.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(out.net.rows[i][j].pnt, -1);
  }

  // Every ray starts on the curved source at its control point's iso
  // parameters: at distance 0 every target is met, nothing moves.
  Fixture f(4, 4);
  DynamicArray<IdxItem<double>> iu, iv;
  f.s.knotU.LegacyIsoIdxT(iu, false, false);
  f.s.knotV.LegacyIsoIdxT(iv, false, false);
  DynamicArray<BRay<double>> up;
  // Fills the list first, because the loop below writes its entries in net order, by point index.
  for (int k = 0; k < f.pts.pnt.count; ++k) up.Add(BRay<double>(), 16);
  for (const IdxItem<double>& a : iu) {
    for (const IdxItem<double>& b : iv) up.items[f.s.net.rows[a.i][b.i].pnt] = BRay<double>(At(f.s, a.t, b.t), V3(0, 0, 1));
  }
  Surf still(f.pts);
  still.AddExtruded(up, f.s, 0.0);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      ExpectNear(still.net.rows[i][j].CalcCp(), f.s.net.rows[i][j].CalcCp(), 1e-12);
      EXPECT_EQ(still.net.rows[i][j].pw.w, f.s.net.rows[i][j].pw.w);
    }
  }

  // Rays for only some points: the others keep their places.
  DynamicArray<BRay<double>> few;
  // Only point index 0 has a ray here, so the opposite corner, checked below, must stay where the
  // source has it.
  few.Add(up.items[0], 1);
  Surf part(g.pts);
  part.AddExtruded(few, src, 2.0);
  ExpectNear(part.net.rows[3][3].CalcCp(), src.net.rows[3][3].CalcCp(), 1e-12);
}

TEST(NurbsSurfaceBuild, LoftThroughSectionsOrRefusal) {
  Points<double> pts;
  Container<BaseSegment<double>> secs;
  for (int k = 0; k < 3; ++k) {
    DynamicArray<int> idx;
    DynamicArray<double> w;
    // Sections lie at y = 0, 2 and 4, and their zigzag in z grows with k: 0, 0.3, then 0.6. The
    // boundaries checked below therefore differ in shape as well as place.
    for (int i = 0; i < 4; ++i) idx.Add(pts.AddNewPoint(V3(i, k * 2.0, 0.3 * k * (i % 2)), 12), 4);
    auto* s = new NurbsSegment<double>(pts, idx, w, 3, false);
    secs.items = MoveItemToCont(secs.items, secs.count, secs.capacity, s, 3);
  }
  Surf s(pts);
  ASSERT_TRUE(s.AllocLoftSegU(secs, false, nullptr, nullptr));
  EXPECT_FALSE(s.closedU);
  EXPECT_FALSE(s.closedV);
  EXPECT_TRUE(s.box.isSet);
  // The loft holds its first and last sections as its V boundaries.
  for (double t : {0.0, 0.4, 1.0}) {
    V3 a, b;
    secs.items[0]->CalcPnt(a, t);
    secs.items[2]->CalcPnt(b, t);
    // Section and surface are evaluated at the same t, so the loft must keep the parametrization
    // of its sections along U.
    ExpectNear(At(s, t, s.knotV.StartT()), a, 1e-9);
    ExpectNear(At(s, t, s.knotV.EndT()), b, 1e-9);
  }
  // Closed across the sections: the V flag follows the knots it got.
  Container<BaseSegment<double>> ring;
  for (int k = 0; k < 4; ++k) {
    DynamicArray<int> idx;
    DynamicArray<double> w;
    // Four sections a quarter turn apart round the x axis. The first is not repeated at the end;
    // the true passed to AllocLoftSegU closes the loft.
    const double a = 2 * M_PI * k / 4;
    for (int i = 0; i < 4; ++i) idx.Add(pts.AddNewPoint(V3(i, 2 * std::cos(a), 2 * std::sin(a)), 16), 4);
    ring.items = MoveItemToCont(ring.items, ring.count, ring.capacity,
                                static_cast<BaseSegment<double>*>(new NurbsSegment<double>(pts, idx, w, 3, false)), 4);
  }
  Surf closed(pts);
  ASSERT_TRUE(closed.AllocLoftSegU(ring, true, nullptr, nullptr));
  EXPECT_TRUE(closed.closedV);
  EXPECT_FALSE(closed.closedU);
  ExpectNear(At(closed, 0.5, closed.knotV.StartT()), At(closed, 0.5, closed.knotV.EndT()), 1e-9);

  Container<BaseSegment<double>> one;
  // Cloned so that the two containers don't hold the same segment object.
  one.items = MoveItemToCont(one.items, one.count, one.capacity, secs.items[0]->Clone(), 1);
  Surf t(pts);
  // One section spans no surface. Starting from a copy of s shows that the refusal keeps the
  // earlier net.
  t.Copy(s);
  EXPECT_FALSE(t.AllocLoftSegU(one, false, nullptr, nullptr));
  EXPECT_TRUE(SameNet(t, s));
}

}  // namespace

namespace {

// Four cubic boundaries of a saddle-like patch: a along U at v = 0, b at
// v = 1, c joining their starts, d their ends.
TEST(NurbsSurfaceBuild, FourSidedPatchKeepsItsBoundaries) {
  Points<double> pts;
  auto curve = [&](V3 p0, V3 p1, V3 bump) {
    DynamicArray<int> idx;
    DynamicArray<double> w;
    for (int k = 0; k < 4; ++k) {
      const double t = k / 3.0;
      // The factor 4t(1 - t) is 0 at both ends and 8/9 at t = 1/3 and 2/3. Each bump therefore
      // bends the inner control points only, and the curves still meet exactly at the corners.
      idx.Add(pts.AddNewPoint(p0 + (p1 - p0) * t + bump * (t * (1 - t) * 4), 32), 4);
    }
    return NurbsSegment<double>(pts, idx, w, 3, false);
  };
  NurbsSegment<double> a = curve(V3(0, 0, 0), V3(3, 0, 0), V3(0, 0, 0.5));
  NurbsSegment<double> b = curve(V3(0, 3, 0), V3(3, 3, 0), V3(0, 0, -0.5));
  NurbsSegment<double> c = curve(V3(0, 0, 0), V3(0, 3, 0), V3(0.3, 0, 0));
  NurbsSegment<double> d = curve(V3(3, 0, 0), V3(3, 3, 0), V3(-0.3, 0, 0));
  Surf s(pts);
  // The order and direction of the curves matter: c runs from the start of a to the start of b,
  // and d from the end of a to the end of b.
  ASSERT_TRUE(s.PatchLegacy(a, b, c, d));
  for (double t : {0.0, 0.35, 1.0}) {
    V3 pa, pb, pc, pd;
    a.CalcPnt(pa, t);
    b.CalcPnt(pb, t);
    c.CalcPnt(pc, t);
    d.CalcPnt(pd, t);
    ExpectNear(At(s, t, s.knotV.StartT()), pa, 1e-9);
    ExpectNear(At(s, t, s.knotV.EndT()), pb, 1e-9);
    ExpectNear(At(s, s.knotU.StartT(), t), pc, 1e-9);
    ExpectNear(At(s, s.knotU.EndT(), t), pd, 1e-9);
  }
  // A boundary without control points cannot make a patch.
  NurbsSegment<double> empty;
  Surf t(pts);
  t.Copy(s);
  // The other three boundaries are valid, so the empty one alone has to cause the refusal.
  EXPECT_FALSE(t.PatchLegacy(empty, b, c, d));
  EXPECT_TRUE(SameNet(t, s));
}

}  // namespace
