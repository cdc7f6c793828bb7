/*
 * Checks how a grid surface is split, cropped, traced by iso curves, sampled and repositioned,
 * largely by comparing the results with direct evaluation of the source surface. The tests build
 * weighted nets through Fixture, which holds both the points and the surface, run an operation and
 * compare shapes at matching parameters. Where breaks matter the default knots are replaced,
 * because a knot repeated degree + 1 times is what separates pieces. Tests that read isoU and isoV
 * call AllocIso first, and exploded surfaces are held in Pieces so that they are released.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

#include "geometry/curves/BaseSegment.h"
#include "geometry/cuts/ReposSurfN.h"
#include "geometry/surfaces/GridSurface.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

using V3 = Vec3<double>;
using Surf = NurbsSurface<double>;

// The tolerance holds for each coordinate on its own, so the distance between the points may reach
// tol times the square root of 3.
void ExpectNear(const V3& a, const V3& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The two indices enter with different factors, so exchanging U and V moves the points: (1, 0)
// gives x = 1, y = -0.1, while (0, 1) gives x = 0.15, y = 1.
V3 Wavy(int i, int j) { return V3(i + 0.15 * j, j - 0.1 * i, 0.4 * std::sin(0.9 * i + 0.5 * j)); }

// An R x C weighted net over new points (positions from pos), default
// knots; given knot lists replace them (same degree rules as the caller's).
struct Fixture {
  // Must stay declared before s: members are constructed in declaration order and s is built from
  // pts.
  Points<double> pts;
  Surf s{pts};

  template <class F>
  Fixture(int R, int C, F pos, std::initializer_list<double> ku = {}, int pu = 0,
          std::initializer_list<double> kv = {}, int pv = 0) {
    DynamicGrid<int> idx;
    DynamicGrid<double> w;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, R, C);
    AllocGridFnc(w.rows, w.nU, w.nV, w.capU, w.capV, R, C);
    for (int i = 0; i < R; ++i) {
      for (int j = 0; j < C; ++j) {
        idx.rows[i][j] = pts.AddNewPoint(pos(i, j), R * C);
        // The weights cycle through 1.0, 1.1, 1.2 and 1.3, so an operation that drops or mixes up
        // weights changes the shape. For i = 1, j = 2 the remainder is 13 % 4 = 1, which gives
        // 1.1.
        w.rows[i][j] = 1.0 + 0.3 * ((i * 7 + j * 3) % 4) / 3.0;
      }
    }
    s.AllocGrid(idx, &w);
    if (ku.size()) SetKnots(s.knotU, ku, pu);
    if (kv.size()) SetKnots(s.knotV, kv, pv);
  }
  Fixture(int R, int C) : Fixture(R, C, Wavy) {}

  // Touches only the knot vector, not the net, so the caller has to keep knots = points + degree +
  // 1; 8 rows of degree 3 need 12 values.
  static void SetKnots(BKnot<double>& k, std::initializer_list<double> ks, int p) {
    k.Reset();
    for (double x : ks) k.Add(x, 16);
    k.degree = p;
  }
};

V3 At(const GridSurface<double>& s, double u, double v) {
  V3 p;
  s.CalcPnt(p, u, v);
  return p;
}

// Compares 7 x 7 samples, both ends of each range included. Both surfaces are evaluated at the
// same u and v, so b must share the parametrization of a and not just its shape.
void ExpectSameOver(const GridSurface<double>& a, const GridSurface<double>& b, double u0, double u1, double v0,
                    double v1, double tol) {
  for (int x = 0; x <= 6; ++x) {
    for (int y = 0; y <= 6; ++y) {
      const double u = u0 + (u1 - u0) * x / 6, v = v0 + (v1 - v0) * y / 6;
      ExpectNear(At(a, u, v), At(b, u, v), tol);
    }
  }
}

std::vector<double> Knots(const BKnot<double>& k) { return std::vector<double>(k.items, k.items + k.count); }

// The grid of pieces, deleted at the end: the grid itself does not delete
// what it holds.
struct Pieces {
  ObjectGrid<SObject<GridSurface<double>>> g;
  // When nothing was allocated nU is 0, so the loop is skipped and the null rows pointer is not
  // read.
  ~Pieces() {
    for (int a = 0; a < g.nU; ++a) {
      for (int b = 0; b < g.nV; ++b) g.rows[a][b].ResetObj();
    }
  }
  GridSurface<double>& operator()(int a, int b) const { return *g.rows[a][b]; }
};

TEST(GridSurfaceKinks, ExplodeSplitsAtFullMultiplicityKnotsOnly) {
  // With 0.5 held four times at degree 3, no basis function reaches across it: rows 0 to 3 shape
  // the part below and rows 4 to 7 the part above. That is why each piece has 4 rows and 8 knots.
  Fixture f(8, 4, Wavy, {0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1}, 3);
  Pieces g;
  ASSERT_EQ(f.s.CloneExplodeKinks(g.g), 2);
  ASSERT_EQ(g.g.nU, 2);
  ASSERT_EQ(g.g.nV, 1);
  EXPECT_EQ(Knots(g(0, 0).knotU), (std::vector<double>{0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5}));
  EXPECT_EQ(Knots(g(1, 0).knotU), (std::vector<double>{0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1}));
  for (int a = 0; a < 2; ++a) {
    EXPECT_EQ(g(a, 0).CountU(), 4);
    EXPECT_EQ(g(a, 0).CountV(), 4);
    EXPECT_EQ(g(a, 0).Type(), f.s.Type());
  }
  // The net breaks at 0.5: there the source takes the right-hand side.
  ExpectSameOver(g(0, 0), f.s, 0, 0.4999, 0, 1, 1e-12);
  ExpectSameOver(g(1, 0), f.s, 0.5, 1, 0, 1, 1e-12);

  // A knot of multiplicity p only (a C0 crease) is not a break.
  Fixture crease(7, 4, Wavy, {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1}, 3);
  Pieces one;
  // The clamped ends have four equal knots each and still bound one piece, so the result is 1 and
  // not 0.
  ASSERT_EQ(crease.s.CloneExplodeKinks(one.g), 1);
  ExpectSameOver(one(0, 0), crease.s, 0, 1, 0, 1, 1e-12);
}

TEST(GridSurfaceKinks, ExplodeOfASurfaceClosedBothWaysLeavesThePiecesAlone) {
  Fixture f(5, 5);
  Fixture::SetKnots(f.s.knotU, {-3, -2, -1, 0, 1, 2, 3, 4, 5}, 3);
  Fixture::SetKnots(f.s.knotV, {-3, -2, -1, 0, 1, 2, 3, 4, 5}, 3);
  // Only the knots matter here: no run reaches degree + 1.
  Pieces g;
  // Unlike the crease above, not even the ends hold four equal knots here. No piece can be cut, so
  // the result is 0 and the grid stays unallocated.
  EXPECT_EQ(f.s.CloneExplodeKinks(g.g), 0);
  EXPECT_EQ(g.g.nU, 0);
  EXPECT_EQ(g.g.rows, nullptr);
}

TEST(GridSurfaceKinks, CropKeepsTheRangeAndTheShape) {
  Fixture f(6, 5);
  struct Case {
    bool u, v;
    double lo, hi;
  } cases[] = {{true, false, 0.25, 0.75}, {false, true, 0.1, 0.6}, {true, true, 0.3, 0.9}};
  for (const Case& c : cases) {
    const Range<double> r(c.lo, c.hi);
    // A null range leaves that direction whole, which is why the expected limits below fall back
    // to 0 and 1.
    std::unique_ptr<GridSurface<double>> crop(f.s.CloneCrop(c.u ? &r : nullptr, c.v ? &r : nullptr));
    ASSERT_TRUE(crop);
    const double u0 = c.u ? c.lo : 0, u1 = c.u ? c.hi : 1, v0 = c.v ? c.lo : 0, v1 = c.v ? c.hi : 1;
    EXPECT_DOUBLE_EQ(crop->knotU.StartT(), u0);
    EXPECT_DOUBLE_EQ(crop->knotU.EndT(), u1);
    EXPECT_DOUBLE_EQ(crop->knotV.StartT(), v0);
    EXPECT_DOUBLE_EQ(crop->knotV.EndT(), v1);
    // Net and knots have to stay in step after the cut.
    EXPECT_EQ(crop->CountU(), crop->knotU.count - crop->knotU.degree - 1);
    EXPECT_EQ(crop->CountV(), crop->knotV.count - crop->knotV.degree - 1);
    EXPECT_FALSE(crop->closedU || crop->closedV);
    ExpectSameOver(*crop, f.s, u0, u1, v0, v1, 1e-10);
  }
  // Without breaks at the ends there is nothing to cut along.
  const Range<double> r(0.25, 0.75);
  EXPECT_EQ(f.s.CloneCropKinks(&r, nullptr), nullptr);
  // An empty range crops nothing.
  const Range<double> flat(0.5, 0.5);
  std::unique_ptr<GridSurface<double>> whole(f.s.CloneCropKinks(&flat, nullptr));
  ASSERT_TRUE(whole);
  ExpectSameOver(*whole, f.s, 0, 1, 0, 1, 1e-12);
}

TEST(GridSurfaceKinks, InsertedKinksKeepTheSurfaceAndReachFullMultiplicity) {
  Fixture f(6, 5);
  DynamicArray<double> tu, tv;
  tu.Add(0.4, 2);
  tv.Add(0.5, 2);
  tv.Add(0.7, 2);
  // Each listed value is raised to multiplicity degree + 1 = 4, not given four extra copies: 0.5
  // gains three, while 0.7, absent before, gains four.
  std::unique_ptr<GridSurface<double>> k(f.s.CloneInsertKinks(tu, tv));
  ASSERT_TRUE(k);
  ExpectSameOver(*k, f.s, 0, 1, 0, 1, 1e-10);
  // Counts by exact equality, so an inserted knot that was recomputed and is off by rounding would
  // be missed.
  auto mult = [](const BKnot<double>& kn, double x) {
    int m = 0;
    for (double y : Knots(kn)) m += y == x;
    return m;
  };
  EXPECT_EQ(mult(k->knotU, 0.4), 4);
  EXPECT_EQ(mult(k->knotV, 0.5), 4);  // 0.5 was a knot once already
  EXPECT_EQ(mult(k->knotV, 0.7), 4);
}

TEST(GridSurfaceKinks, IsoSegmentsAreTheExactIsoCurves) {
  Fixture f(5, 4);
  f.s.AllocIso(1);
  Container<BaseSegment<double>> rows, cols;
  f.s.CalcIsoSegU(rows);
  f.s.CalcIsoSegV(cols);
  // A curve running along U is fixed in V, so there is one for each isoV entry, and the reverse
  // for the curves along V.
  ASSERT_EQ(rows.count, f.s.isoV.count);
  ASSERT_EQ(cols.count, f.s.isoU.count);
  for (int k = 0; k < rows.count; ++k) {
    for (double u : {0.0, 0.3, 0.77, 1.0}) {
      V3 p;
      rows.items[k]->CalcPnt(p, u);
      ExpectNear(p, At(f.s, u, f.s.isoV.items[k]), 1e-10);
    }
  }
  for (int k = 0; k < cols.count; ++k) {
    for (double v : {0.0, 0.45, 1.0}) {
      V3 p;
      cols.items[k]->CalcPnt(p, v);
      ExpectNear(p, At(f.s, f.s.isoU.items[k], v), 1e-10);
    }
  }
  // The boundary curves are control rows 0 and last.
  std::unique_ptr<BaseSegment<double>> r0(f.s.CalcCpSegU(0)), rl(f.s.CalcCpSegU(f.s.CountV() - 1));
  V3 a, b;
  // At either end of the V range the outermost control row alone has influence, so its own curve
  // and the iso curve coincide. Inner control rows generally do not lie on the surface and would
  // not match.
  for (double u : {0.0, 0.6}) {
    rows.items[0]->CalcPnt(a, u);
    r0->CalcPnt(b, u);
    ExpectNear(a, b, 1e-12);
    rows.items[rows.count - 1]->CalcPnt(a, u);
    rl->CalcPnt(b, u);
    ExpectNear(a, b, 1e-12);
  }
  // An index below zero or one past the last row gives null instead of a read outside the net.
  EXPECT_EQ(f.s.CalcCpSegU(-1), nullptr);
  EXPECT_EQ(f.s.CalcCpSegV(f.s.CountU()), nullptr);
}

// The edges run round the patch, so k counts along rising parameters on edges 0 and 1 and along
// falling ones on edges 2 and 3. With 5 points in U and k = 1, edge 0 uses isoU entry 1 and edge 2
// uses entry 5 - 1 - 1 = 3.
TEST(GridSurfaceKinks, IsoSegmentThroughAnEdgePointRunsAwayFromTheEdgeWhenForward) {
  Fixture f(5, 4);
  f.s.AllocIso(1);
  const auto& iu = f.s.isoU;
  const auto& iv = f.s.isoV;
  const int k = 1;
  // Per edge: the fixed parameter and where the forward curve starts and ends.
  struct Case {
    int e;
    V3 start, end;
  } cases[] = {
      {0, At(f.s, iu.items[k], 0), At(f.s, iu.items[k], 1)},
      {1, At(f.s, 1, iv.items[k]), At(f.s, 0, iv.items[k])},
      {2, At(f.s, iu.items[f.s.CountU() - 1 - k], 1), At(f.s, iu.items[f.s.CountU() - 1 - k], 0)},
      {3, At(f.s, 0, iv.items[f.s.CountV() - 1 - k]), At(f.s, 1, iv.items[f.s.CountV() - 1 - k])},
  };
  for (const Case& c : cases) {
    for (e_FwdRev d : {e_Fwd, e_Rev}) {
      std::unique_ptr<BaseSegment<double>> seg(f.s.CalcIsoSeg(c.e, k, d));
      ASSERT_TRUE(seg) << c.e;
      V3 s, e;
      seg->CalcPnt(s, seg->StartT());
      seg->CalcPnt(e, seg->EndT());
      // The reverse direction must give the same two end points in exchanged order.
      ExpectNear(s, d == e_Fwd ? c.start : c.end, 1e-10);
      ExpectNear(e, d == e_Fwd ? c.end : c.start, 1e-10);
    }
  }
  // Edge numbers end at 3 here, whereas CalcCpMaxAngleIsoI below also accepts 4 and, in the
  // direction tested, answers as for edge 0.
  EXPECT_EQ(f.s.CalcIsoSeg(4, 0, e_Fwd), nullptr);
}

TEST(GridSurfaceKinks, SharpControlRowsAreReportedInTheEdgeUsersOrder) {
  Fixture flat(6, 4, [](int i, int j) { return V3(i, j, 0); });
  DynamicArray<int> out;
  EXPECT_FALSE(flat.s.CalcCpMaxAngleIsoI(out, SurfEdgTopo{0, 0, 0, CwAcw_Acw}, 1.0));
  EXPECT_EQ(out.count, 0);

  // Every line along U turns by 90 degrees at U index 2.
  Fixture bent(6, 4, [](int i, int j) { return i <= 2 ? V3(i, j, 0) : V3(2, j, i - 2); });
  const int n = bent.s.CountU();
  // Edge 2 and the clockwise direction on edge 0 both count from the far end, so U index 2 of 6
  // rows is reported as 6 - 1 - 2 = 3.
  struct Case {
    int edg, dir, expect;
  } cases[] = {{0, CwAcw_Acw, 2}, {0, CwAcw_Cw, n - 1 - 2}, {4, CwAcw_Acw, 2}, {2, CwAcw_Acw, n - 1 - 2}};
  for (const Case& c : cases) {
    DynamicArray<int> hits;
    EXPECT_TRUE(bent.s.CalcCpMaxAngleIsoI(hits, SurfEdgTopo{0, 0, c.edg, c.dir}, 1.0)) << c.edg;
    ASSERT_EQ(hits.count, 1) << c.edg;  // every row agrees, listed once
    EXPECT_EQ(hits.items[0], c.expect) << c.edg;
  }
  // A wider angle than the turn reports nothing.
  DynamicArray<int> none;
  // The limit is in radians: the turn is pi / 2, about 1.571, so 1.0 reports it and 1.6 does not.
  EXPECT_FALSE(bent.s.CalcCpMaxAngleIsoI(none, SurfEdgTopo{0, 0, 0, CwAcw_Acw}, 1.6));
}

TEST(GridSurfaceKinks, FreezeGridSamplesTheSurfaceAndKeepsCornerPoints) {
  Fixture f(4, 4);
  ObjectGrid<PntP<double>> g;
  f.s.CalcFreezeGrid(g, 4);
  // Four control points with 4 divisions between neighbours give (4 - 1) * 4 + 1 = 13 samples each
  // way.
  ASSERT_EQ(g.nU, 13);
  ASSERT_EQ(g.nV, 13);
  DynamicArray<double> us, vs;
  // Uses the same division count as the freeze grid, so that grid index a belongs to us[a] and b
  // to vs[b].
  f.s.knotU.CalcIsoT(us, 4, false, IsoRangeEndIfOpen);
  f.s.knotV.CalcIsoT(vs, 4, false, IsoRangeEndIfOpen);
  for (int a = 0; a < 13; ++a) {
    for (int b = 0; b < 13; ++b) {
      ExpectNear(g.rows[a][b].cp, At(f.s, us.items[a], vs.items[b]), 1e-12);
      // Only the four corners carry on a point of the net and its index; the other samples are
      // free positions marked -1.
      const bool corner = (a == 0 || a == 12) && (b == 0 || b == 12);
      if (!corner) {
        EXPECT_EQ(g.rows[a][b].pnt, -1);
      }
    }
  }
  for (int c = 0; c < 4; ++c) {
    const auto cc = static_cast<e_Corn4>(c);
    EXPECT_EQ(g.Corn(cc)->pnt, f.s.CornPC(cc).pnt);
    EXPECT_EQ(g.Corn(cc)->state, 0);
  }

  // Two control rows use one division whatever n is; a collapsed edge
  // makes every frozen point along it the edge's own point.
  Fixture pole(2, 4, [](int i, int j) { return j == 0 ? V3(0, 0, 0) : V3(i, j, 0.1 * i * j); });
  // The edge is collapsed by sharing one point index, not merely by equal positions, and the
  // checks below look for that index.
  for (int i = 1; i < 2; ++i) pole.s.net.rows[i][0].pnt = pole.s.net.rows[0][0].pnt;
  ObjectGrid<PntP<double>> h;
  pole.s.CalcFreezeGrid(h, 3);
  ASSERT_EQ(h.nU, 2);
  ASSERT_EQ(h.nV, 10);
  for (int i = 0; i < h.nU; ++i) {
    EXPECT_EQ(h.rows[i][0].pnt, pole.s.net.rows[0][0].pnt);
    EXPECT_EQ(h.rows[i][0].state, 0);
  }
}

// The freeze grid of a weighted surface, open and closed in U, holds exactly
// the points CalcPnt gives at the iso parameters.
TEST(GridSurfaceKinks, FreezeGridPointsAreTheEvaluatedPointsExactly) {
  Fixture open(5, 6);
  Fixture closed(7, 5, Wavy, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7}, 3);
  // The fixture supplies only the knots, so the flag is set by hand, before the sampling.
  // CalcFreezeGrid and the CalcIsoT calls below must work from the same value or their sample
  // counts could differ.
  closed.s.closedU = true;
  for (Fixture* f : {&open, &closed}) {
    ObjectGrid<PntP<double>> g;
    f->s.CalcFreezeGrid(g, 5);
    DynamicArray<double> us, vs;
    f->s.knotU.CalcIsoT(us, 5, f->s.closedU, IsoRangeEndIfOpen);
    f->s.knotV.CalcIsoT(vs, 5, f->s.closedV, IsoRangeEndIfOpen);
    ASSERT_EQ(g.nU, us.count);
    ASSERT_EQ(g.nV, vs.count);
    for (int a = 0; a < g.nU; ++a) {
      for (int b = 0; b < g.nV; ++b) {
        const V3 p = At(f->s, us.items[a], vs.items[b]);
        // No tolerance is passed, unlike the 1e-12 of the previous test, so a grid evaluation that
        // orders its arithmetic differently from CalcPnt can fail here.
        EXPECT_EQ(g.rows[a][b].cp, p) << a << ", " << b;
      }
    }
  }
}

TEST(GridSurfaceKinks, RepositioningPassesStopWhenTheyNoLongerImprove) {
  Fixture f(4, 4);
  f.s.AllocIso(1);
  DynamicArray<ReposSurfN<double>> none;
  // Without targets there is no gap to measure. The largest double is returned, so a caller
  // comparing the result with its tolerance does not take it for success.
  EXPECT_EQ(f.s.ReposIsoPnt(none, 1e-6), std::numeric_limits<double>::max());

  // Targets where the iso points already are: nothing moves, the gap is 0.
  DynamicArray<ReposSurfN<double>> here;
  for (int i = 0; i < 4; ++i) {
    ReposSurfN<double> r;
    // The index pair selects the iso point whose position was just evaluated, so target and
    // current position coincide from the start.
    r.Alloc(At(f.s, f.s.isoU.items[i], f.s.isoV.items[1]), f.s, GP{i, 1});
    here.Add(r, 16);
  }
  const ObjectGrid<PntPw<double>> before = f.s.net;
  EXPECT_EQ(f.s.ReposIsoPnt(here, 1e-6), 0.0);
  EXPECT_TRUE(IsEqualGrid(before, f.s.net));

  // One target lifted: the passes bring the iso point there.
  DynamicArray<ReposSurfN<double>> lift;
  // The goal has to be evaluated before the passes run, because they move the net and a later
  // evaluation would start from the shifted surface.
  const V3 goal = At(f.s, f.s.isoU.items[2], f.s.isoV.items[2]) + V3(0, 0, 0.5);
  ReposSurfN<double> r;
  r.Alloc(goal, f.s, GP{2, 2});
  lift.Add(r, 1);
  EXPECT_LT(f.s.ReposIsoPnt(lift, 1e-6), 1e-6);
  ExpectNear(At(f.s, f.s.isoU.items[2], f.s.isoV.items[2]), goal, 1e-6);
}

}  // namespace
