#include "geometry/nurbs/RefineDataCell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "foundation/streams/MemBlock.h"
#include "geometry/curves/RecordBytes_test.h"
#include "geometry/nurbs/NurbsGridObjects_test.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/surfaces/Triangle.h"

namespace {

using geom_test::Bytes;
using geom_test::Rec;
using grid_test::Obj;
using V3 = Vec3<double>;
using Cell_ = RefineDataCell<double>;

constexpr double kTol = static_cast<double>(1e-5f);
constexpr double kPi = 3.14159265358979323846;

std::vector<std::uint8_t> Record(const Cell& c) {
  MemBlock m;
  MemBlockW w(m);
  EXPECT_TRUE(c.Export(w));
  return Bytes(m);
}

bool Read(Cell& c, const std::vector<std::uint8_t>& bytes) {
  MemBlock m;
  m.SetData(bytes.data(), bytes.size());
  MemBlockR r(m);
  return c.Import(r, 2020.0);
}

std::vector<int> Edges(const Cell_& c, const RefineEdg& run) {
  std::vector<int> out;
  for (int k = run.first; k < run.first + run.count; ++k) out.push_back(c.edges[k].edg);
  return out;
}

std::vector<double> Knots(const Cell_& c, const RefineEdg& run) {
  std::vector<double> out;
  for (int k = 0; k < run.knots.count; ++k) out.push_back(c.knots[run.knots.start + k]);
  return out;
}

// The largest turning angle of a segment's control polygon.
double MaxTurn(const BaseSegment<double>& s) {
  double best = 0;
  for (int l = 1; l + 1 < s.Count(); ++l) {
    V3 a, b, c;
    s.CalcCp(a, l - 1);
    s.CalcCp(b, l);
    s.CalcCp(c, l + 1);
    best = std::max(best, std::acos(V3::AngleCos((b - a).Unit(), (c - b).Unit())));
  }
  return best;
}

TEST(RefineDataCell, RecordRoundTripsAndImportRefusesRunsOutsideTheirLists) {
  Cell_ c;
  c.runs.Add(RefineEdg{0, 2, Interval(0, 2), Interval(-1, 0)}, 2);
  c.runs.Add(RefineEdg{2, 1, Interval(-1, 0), Interval(0, 1)}, 2);
  for (int e = 0; e < 3; ++e) c.edges.Add(SurfEdgTopo{e, 0, e, e == 2 ? -1 : 1}, 3);
  c.knots.Add(0.25, 2);
  c.knots.Add(0.5, 2);
  c.knotI.Add(4, 1);
  const std::vector<std::uint8_t> bytes = Record(c);
  Rec want;
  want.I(2).I(0).I(2).I(0).I(2).I(-1).I(0).I(2).I(1).I(-1).I(0).I(0).I(1);
  want.I(3);
  for (int e = 0; e < 3; ++e) want.I(e).I(0).I(e).I(e == 2 ? -1 : 1);
  want.I(2).Put(0.25).Put(0.5).I(1).I(4);
  EXPECT_EQ(bytes, want.bytes);
  Cell_ back;
  ASSERT_TRUE(Read(back, bytes));
  EXPECT_TRUE(back.IsEqual(c));

  struct Case {
    const char* what;
    RefineEdg run;
    bool ok;
  };
  const Case cases[] = {
      {"empty ranges", {0, 0, Interval(-1, 0), Interval(-1, 0)}, true},
      {"edge run past the list", {2, 2, Interval(-1, 0), Interval(-1, 0)}, false},
      {"negative edge count", {0, -1, Interval(-1, 0), Interval(-1, 0)}, false},
      {"knot block past the list", {0, 1, Interval(1, 2), Interval(-1, 0)}, false},
      {"negative knot start", {0, 1, Interval(-2, 1), Interval(-1, 0)}, false},
      {"index block past the list", {0, 1, Interval(-1, 0), Interval(1, 1)}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Cell_ d;
    d.Copy(c);
    d.runs[0] = k.run;
    Cell_ r;
    EXPECT_EQ(Read(r, Record(d)), k.ok);
  }
  // A short stream: the lists read before stay.
  std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 2);
  Cell_ part;
  EXPECT_FALSE(Read(part, cut));
  EXPECT_EQ(part.runs.count, 2);
  EXPECT_EQ(part.edges.count, 3);
}

TEST(RefineDataCell, AllocMemGivesCapacityOnly) {
  Cell_ c;
  c.AllocMem(3, 5, 0, -1);
  EXPECT_EQ(c.runs.count, 0);
  EXPECT_GE(c.runs.capacity, 3);
  EXPECT_GE(c.edges.capacity, 5);
  EXPECT_EQ(c.knots.capacity, 0);
  EXPECT_EQ(c.knotI.capacity, 0);
}

TEST(RefineDataCell, AllocAllEtpSkipsWhatCannotBeRefined) {
  {
    Obj<double> o;
    o.n.AllocPntTopo();
    Cell_ c;
    c.AllocAllEtp(o.n);
    EXPECT_EQ(c.runs.count, 0);
    EXPECT_EQ(c.edges.count, 0);
  }
  {
    nurbs_test::TwoQuads q;
    nurbs_test::Polyline p(3, false);
    Obj<double> o;
    for (const V3& v : {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}) o.Pt(v);
    o.Add(new Triangle<double>(o.n.points, nullptr, Vec3<int>(0, 1, 2)));
    o.n.AddNurbs(q.n, nullptr);
    o.n.AddNurbs(p.n, nullptr);
    o.n.AllocPntTopo();
    Cell_ c;
    c.AllocAllEtp(o.n);
    EXPECT_EQ(c.runs.count, 0);
  }
}

TEST(RefineDataCell, OneOpenSurfaceGivesItsURowAndItsVRow) {
  Obj<double> o;
  o.AddGrid(o.Net(4, 4, 0, grid_test::Bump<double>));
  o.n.AllocPntTopo();
  Cell_ c;
  c.AllocAllEtp(o.n);
  ASSERT_EQ(c.runs.count, 2);
  EXPECT_EQ(Edges(c, c.runs[0]), (std::vector<int>{0, 2}));
  EXPECT_EQ(Edges(c, c.runs[1]), (std::vector<int>{1, 3}));
  for (const RefineEdg& r : c.runs) {
    EXPECT_EQ(r.knots, Interval(-1, 0));
    EXPECT_EQ(r.knotI, Interval(-1, 0));
  }
}

TEST(RefineDataCell, TwoSurfacesInARowShareOneRunAcrossTheirCommonEdge) {
  Obj<double> o;
  // Two 4 x 4 nets side by side along U; row 3 of the first is row 0 of
  // the second.
  auto a = o.Net(4, 4, 0, grid_test::Bump<double>);
  auto b = o.Net(4, 4, 3, grid_test::Bump<double>);
  b[0] = a[3];
  o.AddGrid(a);
  o.AddGrid(b);
  o.n.AllocPntTopo();
  Cell_ c;
  c.AllocAllEtp(o.n);
  // One run along U through both surfaces (4 edges), one V run per surface.
  ASSERT_EQ(c.runs.count, 3);
  int across = 0;
  for (const RefineEdg& r : c.runs) across += r.count == 4;
  EXPECT_EQ(across, 1);
  EXPECT_EQ(c.edges.count, 8);
}

TEST(RefineDataCell, ClosedCurveGivesOneRunPolylineNone) {
  Obj<double> o;
  o.AddCurve(o.Cubic({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(-0.5, 0.5, 0)}, true), true);
  nurbs_test::Polyline p(4, true);
  o.n.AddNurbs(p.n, nullptr);
  o.n.AllocPntTopo();
  Cell_ c;
  c.AllocAllEtp(o.n);
  ASSERT_EQ(c.runs.count, 1);
  EXPECT_EQ(c.runs[0].count, 1);
  EXPECT_EQ(c.edges[0].elem, 0);
  EXPECT_EQ(c.edges[0].dir, -1);
}

TEST(RefineDataCell, AdaptiveKnotsOfCurvesFollowTheAngle) {
  // A curve of a straight two-point segment and an open cubic whose control
  // polygon turns by 90 degrees at both inner points.
  Obj<double> o;
  const int a = o.Pt(V3(-1, 0, 0));
  auto* cub = o.Cubic({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(2, 1, 0)});
  const int c0 = o.AddCurve(new LineSegment<double>(o.n.points, a, cub->Pnt(0)));
  static_cast<NurbsCurve<double>*>(o.n.elements.items[c0])->MoveSegBB(cub, 2);
  o.n.AllocPntTopo();
  Cell_ c;
  c.AllocAllEtp(o.n);
  ASSERT_EQ(c.runs.count, 2);

  // At or above every turning angle nothing is inserted.
  c.knotI.Add(3, 1);
  c.runs[1].knotI = Interval(0, 1);
  c.AllocAdaptiveKnotT(o.n, kPi / 2, 0.5, kTol);
  EXPECT_EQ(c.knots.count, 0);
  EXPECT_EQ(c.knotI.count, 0);
  for (const RefineEdg& r : c.runs) {
    EXPECT_EQ(r.knots, Interval(-1, 0));
    EXPECT_EQ(r.knotI, Interval(-1, 0));
  }

  // Below it: the straight segment still gets nothing, the cubic gets
  // knots that bring its control polygon under the angle.
  const double angle = 0.3;
  c.AllocAdaptiveKnotT(o.n, angle, 0.5, kTol);
  EXPECT_EQ(c.runs[0].knots, Interval(-1, 0));
  const std::vector<double> k = Knots(c, c.runs[1]);
  ASSERT_GT(k.size(), 0u);
  for (size_t i = 1; i < k.size(); ++i) EXPECT_LE(k[i - 1], k[i]);
  DynamicArray<double> ks;
  for (double t : k) ks.Add(t, 8);
  std::unique_ptr<BaseSegment<double>> refined(cub->CloneInsertKnot(ks));
  ASSERT_NE(refined, nullptr);
  EXPECT_LE(MaxTurn(*refined), angle);
}

TEST(RefineDataCell, RatioZeroKeepsTheIsoParametersRatioOneSpreadsThem) {
  // Only the corner at control point 1 turns by more than 60 degrees; one
  // insertion at its iso parameter (1/3) smooths it below the limit.
  Obj<double> o;
  auto* cub = o.Cubic({V3(0, 0, 0), V3(1, 0, 0), V3(1.2, 1, 0), V3(1.4, 2, 0)});
  o.AddCurve(cub);
  o.n.AllocPntTopo();
  Cell_ c;
  c.AllocAllEtp(o.n);
  ASSERT_EQ(c.runs.count, 1);
  c.AllocAdaptiveKnotT(o.n, 1.0, 0, kTol);
  EXPECT_EQ(Knots(c, c.runs[0]), (std::vector<double>{cub->CalcIsoT(1)}));
  c.AllocAdaptiveKnotT(o.n, 1.0, 1, kTol);
  EXPECT_EQ(Knots(c, c.runs[0]), (std::vector<double>{0.5}));
}

TEST(RefineDataCell, AngleZeroStopsAfterFiveHundredTwelveTimesTheControlPoints) {
  Obj<double> o;
  o.AddCurve(o.Cubic({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(2, 1, 1)}));
  o.n.AllocPntTopo();
  Cell_ c;
  c.AllocAllEtp(o.n);
  c.AllocAdaptiveKnotT(o.n, 0, 0.5, kTol);
  ASSERT_EQ(c.runs.count, 1);
  EXPECT_GT(c.runs[0].knots.count, 512 * 4);
  // Each pass adds at most what the refined polygon has corners, about as
  // many as it already holds.
  EXPECT_LT(c.runs[0].knots.count, 4 * 512 * 4);
}

TEST(RefineDataCell, CornersThatNoInsertionStraightensEndAfterBoundedPasses) {
  // Control polygons that double back along a line: the curve stops and
  // turns back there, so every refinement keeps a corner of half a turn and
  // each pass of the search finds it again, adding a parameter or two (a
  // tolerance this fine never takes the shrinking legs for points). The
  // passes are bounded long before the 512 x control point bound on the
  // parameters.
  struct Case {
    const char* what;
    bool surface;
  };
  for (const Case& k : {Case{"curve", false}, Case{"surface row", true}}) {
    SCOPED_TRACE(k.what);
    Obj<double> o;
    const std::vector<V3> back = {V3(0, 0, 0), V3(0, 2, 0), V3(0, -2, 0), V3(0, 1, 0)};
    if (k.surface) {
      auto rows = o.Net(4, 4, 0, grid_test::Bump<double>);
      for (int j = 0; j < 4; ++j) rows[0][j] = o.Pt(back[j]);
      o.AddGrid(rows);
    } else {
      o.AddCurve(o.Cubic(back));
    }
    o.n.AllocPntTopo();
    Cell_ c;
    c.AllocAllEtp(o.n);
    ASSERT_GT(c.runs.count, 0);
    c.AllocAdaptiveKnotT(o.n, 0.3, 0.5, 1e-12);
    int most = 0;
    for (const RefineEdg& r : c.runs) {
      most = std::max(most, r.knots.count);
      const std::vector<double> t = Knots(c, r);
      for (size_t i = 1; i < t.size(); ++i) EXPECT_LE(t[i - 1], t[i]);
    }
    EXPECT_GT(most, 0);
    EXPECT_LT(most, 512 * 4 / 2);
  }
}

TEST(RefineDataCell, SurfaceRowsGetKnotsThatStraightenEveryControlRow) {
  Obj<double> o;
  o.AddGrid(o.Net(4, 4, 0, grid_test::Bump<double>));
  o.n.AllocPntTopo();
  Cell_ c;
  c.AllocAllEtp(o.n);
  c.AllocAdaptiveKnotT(o.n, 0.4, 0.5, kTol);
  ASSERT_EQ(c.runs.count, 2);
  for (const RefineEdg& r : c.runs) EXPECT_GT(r.knots.count, 0);
  // Inserted, no control row of the surface turns by more than the angle.
  const auto& g = *static_cast<const GridSurface<double>*>(o.n.elements.items[0]);
  DynamicArray<double> u, v;
  for (double t : Knots(c, c.runs[0])) u.Add(t, 8);
  for (double t : Knots(c, c.runs[1])) v.Add(t, 8);
  DynamicArray<double> su, sv;
  g.ConvertEtpToSurT(su, c.edges[c.runs[0].first], u);
  g.ConvertEtpToSurT(sv, c.edges[c.runs[1].first], v);
  std::unique_ptr<GridSurface<double>> r(g.CloneInsertKnot(&su, &sv));
  ASSERT_NE(r, nullptr);
  DynamicArray<int> left;
  EXPECT_FALSE(r->CalcCpMaxAngleIsoI(left, SurfEdgTopo{0, 0, 0, 1}, 0.4));
  EXPECT_FALSE(r->CalcCpMaxAngleIsoI(left, SurfEdgTopo{0, 0, 1, 1}, 0.4));
}

TEST(RefineDataCell, FlatEdgeAgainstItsSurfaceHoldsMirroredKnots) {
  // A flat surface bounded by a cubic and a line back; its orientation is
  // clockwise, so the run (made with orientation 1) runs against it.
  for (const int orient : {CwAcw_Cw, CwAcw_Acw}) {
    SCOPED_TRACE(orient);
    Obj<double> o;
    auto* cub = o.Cubic({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(2, 1, 0)});
    auto* loop = new NurbsCurve<double>(o.n.points, cub, false);
    loop->AddLineSeg(cub->Pnt(3), cub->Pnt(0), 2);
    loop->closed = true;
    o.Add(new FlatSurface<double>(o.n.points, loop, static_cast<e_CwAcw>(orient)));
    o.n.AllocPntTopo();
    Cell_ c;
    c.AllocAllEtp(o.n);
    ASSERT_EQ(c.runs.count, 2);
    c.AllocAdaptiveKnotT(o.n, 0.3, 0, kTol);
    const std::vector<double> k = Knots(c, c.runs[0]);
    ASSERT_FALSE(k.empty());
    // The same search with the item in the surface's own sense gives the
    // plain parameters; against it they come mirrored, still ascending.
    Cell_ same;
    same.Copy(c);
    same.edges[0].dir = orient;
    same.AllocAdaptiveKnotT(o.n, 0.3, 0, kTol);
    const std::vector<double> plain = Knots(same, same.runs[0]);
    ASSERT_EQ(plain.size(), k.size());
    const double a = cub->StartT(), b = cub->EndT();
    for (size_t i = 0; i < k.size(); ++i) {
      const double m = orient == CwAcw_Acw ? plain[i] : b - (plain[plain.size() - 1 - i] - a);
      EXPECT_NEAR(k[i], m, 1e-12);
    }
  }
}

TEST(RefineDataCell, EdgeItemsTheObjectLacksArePassedOver) {
  Obj<double> o;
  o.AddCurve(o.Cubic({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(2, 1, 0)}));
  o.n.AllocPntTopo();
  Cell_ c;
  for (const SurfEdgTopo& e : {SurfEdgTopo{5, 0, 0, -1}, SurfEdgTopo{0, 3, 0, -1}, SurfEdgTopo{0, 0, 7, -1},
                               SurfEdgTopo{-1, 0, 0, -1}}) {
    c.runs.Add(RefineEdg{c.edges.count, 1, Interval(-1, 0), Interval(-1, 0)}, 4);
    c.edges.Add(e, 4);
  }
  c.runs.Add(RefineEdg{3, 9, Interval(-1, 0), Interval(-1, 0)}, 4);  // past the edge list
  c.AllocAdaptiveKnotT(o.n, 0.1, 0.5, kTol);
  EXPECT_EQ(c.knots.count, 0);
}

}  // namespace
