#include "geometry/mesh/Surf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/SurfTopo.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

using V3 = Vec3<double>;
using S = Surf<double>;
using Segs = Container<BaseSegment<double>>;

template <class T>
void Put(Container<T>& c, T* item) {
  c.items = MoveItemToCont(c.items, c.count, c.capacity, item, 4);
}

// Every control point of every surface names a point of pts: loop edges of
// both kinds and the whole net of a NURBS surface.
::testing::AssertionResult UsesOnlyPoints(const Container<S>& surfs, const Points<double>& pts) {
  for (int s = 0; s < surfs.count; ++s) {
    const S* f = surfs.items[s];
    if (!f) continue;
    if (f->PointsOf() != &pts) return ::testing::AssertionFailure() << "surface " << s << " over other points";
    for (int h = 0; h < f->IhCount(); ++h) {
      const Segs& loop = (*f)[h];
      for (int e = 0; e < loop.count; ++e)
        for (int k = 0; k < loop.items[e]->Count(); ++k) {
          const int p = loop.items[e]->Pnt(k);
          if (p < 0 || p >= pts.pnt.count)
            return ::testing::AssertionFailure() << "surface " << s << " edge " << e << " point " << p;
        }
    }
    if (f->IsNSurf()) {
      const auto* n = static_cast<const NSurf<double>*>(f);
      if (!n->surf.Obj()) continue;
      const ObjectGrid<PntPw<double>>& g = n->surf->net;
      for (int i = 0; i < g.nU; ++i)
        for (int j = 0; j < g.nV; ++j)
          if (g.rows[i][j].pnt < 0 || g.rows[i][j].pnt >= pts.pnt.count)
            return ::testing::AssertionFailure() << "surface " << s << " net (" << i << ", " << j << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

std::vector<int> LoopStarts(const S& f, int ih = 0) {
  std::vector<int> out;
  const Segs& loop = f[ih];
  for (int e = 0; e < loop.count; ++e) out.push_back(loop.items[e]->Pnt(0));
  return out;
}

// A cubic over four new points (0, y, z0) .. (3, y, z0) bent in z.
NurbsSegment<double>* Cubic(Points<double>& pts, double y, double z0) {
  DynamicArray<int> idx;
  for (int k = 0; k < 4; ++k) idx.Add(pts.AddNewPoint(V3(k, y, z0 + (k == 1 || k == 2 ? 1 : 0)), 4), 4);
  DynamicArray<double> w;
  return new NurbsSegment<double>(pts, idx, w, 3, false);
}

// ------------------------------------------------------- between segments

TEST(SurfExtrude2Seg, TwoLinesGiveAFlatQuadRunningS1S2S2S1) {
  Points<double> pts;
  for (const V3& p : {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(1, 1, 0)}) pts.AddNewPoint(p, 4);
  Container<S> surfs;
  Put(surfs, static_cast<S*>(new FSurf<double>(pts)));
  const LineSegment<double> s1(pts, 0, 1), s2(pts, 2, 3);
  EXPECT_EQ(S::CreateExtrude2Seg(surfs, pts, s1, s2), 1);
  ASSERT_EQ(surfs.count, 2);
  ASSERT_TRUE(surfs.items[1]->IsFSurf());
  EXPECT_EQ(LoopStarts(*surfs.items[1]), (std::vector<int>{0, 2, 3, 1}));
  EXPECT_EQ((*surfs.items[1])[0].items[3]->Pnt(1), 0);
  EXPECT_TRUE(static_cast<FSurf<double>*>(surfs.items[1])->loops.items[0]->closed);
  EXPECT_EQ(surfs.items[1]->elemI, -1);
  EXPECT_TRUE(UsesOnlyPoints(surfs, pts));
}

TEST(SurfExtrude2Seg, CurvesGiveARuledSurfaceAndMismatchesNothing) {
  Points<double> pts;
  std::unique_ptr<NurbsSegment<double>> a(Cubic(pts, 0, 0)), b(Cubic(pts, 2, 0));
  const int p0 = pts.AddNewPoint(V3(0, 5, 0), 2), p1 = pts.AddNewPoint(V3(3, 5, 0), 2);
  const LineSegment<double> line(pts, p0, p1);
  Container<S> surfs;
  const int i = S::CreateExtrude2Seg(surfs, pts, *a, *b);
  ASSERT_EQ(i, 0);
  ASSERT_TRUE(surfs.items[0]->IsNSurf());
  const auto& n = *static_cast<NSurf<double>*>(surfs.items[0]);
  ASSERT_EQ(n.surf->net.nU, 4);
  ASSERT_EQ(n.surf->net.nV, 2);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(n.surf->net.rows[k][0].pnt, a->Pnt(k));
    EXPECT_EQ(n.surf->net.rows[k][1].pnt, b->Pnt(k));
  }
  EXPECT_EQ(n[0].count, 4);  // its edges are there for the loop queries
  EXPECT_TRUE(n.IsEdgOuterNotSing(0, 0));
  EXPECT_TRUE(UsesOnlyPoints(surfs, pts));

  // A line with a curve, curves of other counts, and control points naming
  // no point of the container: -1 and nothing added.
  DynamicArray<int> idx;
  for (int k : {0, 1, 2}) idx.Add(b->Pnt(k), 3);
  DynamicArray<double> w;
  const NurbsSegment<double> shorter(pts, idx, w, 2, false);
  const LineSegment<double> loose(V3(0, 0, 0), V3(1, 0, 0));
  const LineSegment<double> outside(V3(0, 0, 0), V3(1, 0, 0), 0, 99, -1);
  struct Case {
    const char* what;
    const BaseSegment<double>& s1;
    const BaseSegment<double>& s2;
  };
  const Case cases[] = {
      {"line then curve", line, *a},
      {"curve then line", *a, line},
      {"curves of 4 and 3 control points", *a, shorter},
      {"curves of 3 and 4 control points", shorter, *a},
      {"a line without points", loose, line},
      {"a line naming a point not there", line, outside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(S::CreateExtrude2Seg(surfs, pts, c.s1, c.s2), -1);
    EXPECT_EQ(surfs.count, 1);
  }
}

// --------------------------------------------------------- between surfaces

// An FSurf over new points along the ring at height z.
FSurf<double>* Ring(Points<double>& pts, std::initializer_list<V3> ring, double z) {
  DynamicArray<int> idx;
  for (const V3& p : ring) idx.Add(pts.AddNewPoint(p + V3(0, 0, z), 8), 8);
  NurbsCurve<double> loop(pts, idx, true);
  return new FSurf<double>(pts, loop.segs);
}

TEST(SurfBridge, WallsBetweenMatchingEdgesFaceOutOfTheFirstSurface) {
  Points<double> pts;
  const std::initializer_list<V3> square = {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)};
  std::unique_ptr<FSurf<double>> bottom(Ring(pts, square, 0)), top(Ring(pts, square, 1));
  bottom->SetElemSketchMat(4, 5, 6);
  Container<S> surfs;
  S::CreateBridge2Surf(surfs, pts, *bottom, *top);
  ASSERT_EQ(surfs.count, 4);
  EXPECT_TRUE(UsesOnlyPoints(surfs, pts));
  for (int e = 0; e < 4; ++e) {
    SCOPED_TRACE(e);
    const S& wall = *surfs.items[e];
    EXPECT_EQ(wall.elemI, 4);
    EXPECT_EQ(wall.sketchColor, 5);
    EXPECT_EQ(wall.material, 6);
    // The wall joins edge e of both squares.
    const BaseSegment<double>& sb = *(*bottom)[0].items[e];
    const BaseSegment<double>& st = *(*top)[0].items[e];
    std::vector<int> corners = LoopStarts(wall);
    std::sort(corners.begin(), corners.end());
    std::vector<int> want = {sb.Pnt(0), sb.Pnt(1), st.Pnt(0), st.Pnt(1)};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(corners, want);
    V3 n, mid;
    ASSERT_TRUE(wall.CalcNorm(n));
    sb.CalcPnt(mid, sb.MidT());
    EXPECT_GT(n.Dot(mid - V3(1, 1, 0)), 0.9);
  }
}

TEST(SurfBridge, NothingForOtherLoopCountsOrTurns) {
  Points<double> pts;
  // The same L twice, once started at its inner corner: its normal, and so
  // its turn, is the other one.
  std::unique_ptr<FSurf<double>> ell(
      Ring(pts, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0), V3(1, 2, 0), V3(0, 2, 0)}, 0));
  std::unique_ptr<FSurf<double>> inner(
      Ring(pts, {V3(1, 1, 0), V3(1, 2, 0), V3(0, 2, 0), V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0)}, 1));
  ASSERT_GE(ell->CalcOrient(0), 0);
  ASSERT_NE(ell->CalcOrient(0), inner->CalcOrient(0));
  Container<S> surfs;
  S::CreateBridge2Surf(surfs, pts, *ell, *inner);
  EXPECT_EQ(surfs.count, 0);

  // Loop counts that differ, and a surface without loops.
  std::unique_ptr<FSurf<double>> holed(
      Ring(pts, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0), V3(1, 2, 0), V3(0, 2, 0)}, 1));
  DynamicArray<int> hole;
  for (const V3& p : {V3(0.2, 0.2, 1), V3(0.2, 0.4, 1), V3(0.4, 0.4, 1)}) hole.Add(pts.AddNewPoint(p, 3), 3);
  holed->AddEmptyCurM(1)->AllocPolyLine(hole, true);
  S::CreateBridge2Surf(surfs, pts, *ell, *holed);
  EXPECT_EQ(surfs.count, 0);
  FSurf<double> none(pts);
  S::CreateBridge2Surf(surfs, pts, none, none);
  EXPECT_EQ(surfs.count, 0);

  // Edge counts that differ in a loop leave that loop without walls.
  std::unique_ptr<FSurf<double>> five(
      Ring(pts, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(2, 2, 0), V3(0, 2, 0)}, 1));
  std::unique_ptr<FSurf<double>> four(Ring(pts, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)}, 0));
  ASSERT_EQ(five->CalcOrient(0), four->CalcOrient(0));
  S::CreateBridge2Surf(surfs, pts, *four, *five);
  EXPECT_EQ(surfs.count, 0);
}

// ----------------------------------------------------------- along rails

// Frames along x at the given stations: I = +y, J = +z, K = +x.
DynamicArray<CSys<double>>* Frames(std::initializer_list<double> xs) {
  auto* f = new DynamicArray<CSys<double>>();
  for (double x : xs) {
    CSys<double> cs;
    cs.origin = V3(x, 0, 0);
    cs.I = V3(0, 1, 0);
    cs.J = V3(0, 0, 1);
    cs.K = V3(1, 0, 0);
    f->Add(cs, 4);
  }
  return f;
}

// The profile polyline through the 2-D points (closed back to the first
// when closed), as lines without points.
void Profile(Segs& out, std::initializer_list<Vec2<double>> ps, bool closed) {
  std::vector<Vec2<double>> v(ps);
  const int n = static_cast<int>(v.size());
  for (int k = 0; k + 1 < n + (closed ? 1 : 0); ++k) {
    const Vec2<double>& a = v[k];
    const Vec2<double>& b = v[(k + 1) % n];
    Put(out, static_cast<BaseSegment<double>*>(new LineSegment<double>(V3(a.x, a.y, 0), V3(b.x, b.y, 0))));
  }
}

const NurbsSurface<double>& Net(const Container<S>& surfs, int i) {
  return *static_cast<const NSurf<double>*>(surfs.items[i])->surf;
}

TEST(SurfRailLoft, OpenAndClosedRailsOfTwoPieces) {
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    Points<double> pts;
    Container<DynamicArray<CSys<double>>> frames;
    Put(frames, Frames({0, 1, 2}));
    Put(frames, Frames({2, 3, 4}));
    // Turning clockwise: the nets are not transposed.
    Segs profile;
    Profile(profile, {{0, 0}, {1, 0}, {1, -1}}, false);
    Container<S> surfs;
    const VectorArray<Vec2<double>, double> scales;
    S::CreateRailLoft(surfs, pts, frames, scales, closed, profile, false, 1, Vec2<double>(5, 5));
    // Two rows (profile segments) of two columns (pieces), no caps.
    ASSERT_EQ(surfs.count, 4);
    EXPECT_TRUE(UsesOnlyPoints(surfs, pts));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(surfs.items[i]->IsNSurf() && surfs.items[i]->IsValid());
    // Five sections of three points each on the open rail, four on the
    // closed one; each column adds three more inside (its rows sharing one).
    EXPECT_EQ(pts.pnt.count, (closed ? 4 : 5) * 3 + 2 * 3);
    // Unscaled and unmoved: the first section's first point is the first
    // frame's origin.
    const NurbsSurface<double>& first = Net(surfs, 0);
    EXPECT_EQ(pts.pnt[first.net.rows[0][0].pnt].pos, V3(0, 0, 0));
    EXPECT_EQ(pts.pnt[first.net.rows[1][0].pnt].pos, V3(0, 1, 0));
    for (int row = 0; row < 2; ++row) {
      const NurbsSurface<double>& c0 = Net(surfs, row * 2);
      const NurbsSurface<double>& c1 = Net(surfs, row * 2 + 1);
      const int last = c1.net.nV - 1;
      ASSERT_EQ(c0.net.nV, 3);
      for (int i = 0; i < c0.net.nU; ++i) {
        // Columns share the section between them; a closed rail's last
        // column ends on the first section.
        EXPECT_EQ(c0.net.rows[i][c0.net.nV - 1].pnt, c1.net.rows[i][0].pnt);
        if (closed) {
          EXPECT_EQ(c1.net.rows[i][last].pnt, c0.net.rows[i][0].pnt);
        } else {
          EXPECT_NE(c1.net.rows[i][last].pnt, c0.net.rows[i][0].pnt);
          EXPECT_EQ(pts.pnt[c1.net.rows[i][last].pnt].pos.x, 4);
        }
      }
    }
    // Rows of a column share their common edge, read the other way round.
    for (int col = 0; col < 2; ++col) {
      const NurbsSurface<double>& r0 = Net(surfs, col);
      const NurbsSurface<double>& r1 = Net(surfs, 2 + col);
      ASSERT_EQ(r0.net.nV, r1.net.nV);
      for (int j = 0; j < r0.net.nV; ++j) EXPECT_EQ(r0.net.rows[r0.net.nU - 1][j].pnt, r1.net.rows[0][j].pnt);
      EXPECT_TRUE(r0.knotV.IsEqualKnot(r1.knotV));
    }
  }
}

TEST(SurfRailLoft, ScalesAnchorRatioAndAngleAlongThePiece) {
  Points<double> pts;
  Container<DynamicArray<CSys<double>>> frames;
  Put(frames, Frames({0, 1, 2}));
  Segs profile;
  Profile(profile, {{1, 1}, {2, 1}}, false);
  VectorArray<Vec2<double>, double> scales;
  scales.Add(Vec2<double>(1, 0), 2);
  scales.Add(Vec2<double>(3, std::numbers::pi / 2), 2);
  Container<S> surfs;
  S::CreateRailLoft(surfs, pts, frames, scales, false, profile, false, 2, Vec2<double>(1, 1));
  ASSERT_EQ(surfs.count, 1);
  const NurbsSurface<double>& n = Net(surfs, 0);
  ASSERT_EQ(n.net.nV, 3);
  auto has = [&pts](const V3& p) {
    for (int i = 0; i < pts.pnt.count; ++i)
      if ((pts.pnt[i].pos - p).Len() < 1e-9) return true;
    return false;
  };
  // Frame 0: scale 1, no turn: (1, 1) - anchor = (0, 0) and (2, 1) -> (1, 0),
  // so (x, y) lands on origin + x I + y J.
  EXPECT_NEAR((pts.pnt[n.net.rows[0][0].pnt].pos - V3(0, 0, 0)).Len(), 0, 1e-12);
  EXPECT_NEAR((pts.pnt[n.net.rows[1][0].pnt].pos - V3(0, 1, 0)).Len(), 0, 1e-12);
  // Frame 1: scale 2 (Y 4: the anchor stays on the origin), a quarter turn
  // halved: (1, 0) -> (2, 0) turned by 45 degrees.
  const double h = std::sqrt(2.0);
  EXPECT_TRUE(has(V3(1, 0, 0)));
  EXPECT_TRUE(has(V3(1, h, h)));
  // The extra end section: scale 3 and a quarter turn: (3, 0) -> (0, 3).
  EXPECT_NEAR((pts.pnt[n.net.rows[1][2].pnt].pos - V3(2, 0, 3)).Len(), 0, 1e-9);
  EXPECT_TRUE(UsesOnlyPoints(surfs, pts));

  // Y scales by ratio times the scale: a profile across (a vertical leg)
  // reaches 2 x 2 at frame 1.
  Points<double> p2;
  Segs up;
  Profile(up, {{1, 1}, {1, 2}}, false);
  VectorArray<Vec2<double>, double> flat;
  flat.Add(Vec2<double>(1, 0), 2);
  flat.Add(Vec2<double>(3, 0), 2);
  Container<S> s2;
  S::CreateRailLoft(s2, p2, frames, flat, false, up, false, 2, Vec2<double>(1, 1));
  ASSERT_EQ(s2.count, 1);
  bool found = false;
  for (int i = 0; i < p2.pnt.count; ++i) found = found || (p2.pnt[i].pos - V3(1, 0, 4)).Len() < 1e-9;
  EXPECT_TRUE(found);
}

TEST(SurfRailLoft, ClosedProfileOnAnOpenRailGetsCapsFacingOut) {
  Points<double> pts;
  Container<DynamicArray<CSys<double>>> frames;
  Put(frames, Frames({0, 1, 2}));
  Segs profile;
  Profile(profile, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true);
  Container<S> surfs;
  const VectorArray<Vec2<double>, double> scales;
  S::CreateRailLoft(surfs, pts, frames, scales, false, profile, true, 1, Vec2<double>(0, 0));
  ASSERT_EQ(surfs.count, 4 + 2);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(surfs.items[i]->IsNSurf());
  ASSERT_TRUE(surfs.items[4]->IsFSurf());
  ASSERT_TRUE(surfs.items[5]->IsFSurf());
  V3 n;
  ASSERT_TRUE(surfs.items[4]->CalcNorm(n));
  EXPECT_GT(n.x, 0.99);
  ASSERT_TRUE(surfs.items[5]->CalcNorm(n));
  EXPECT_LT(n.x, -0.99);
  EXPECT_TRUE(UsesOnlyPoints(surfs, pts));
  // The caps stand on the sweep's end sections.
  const NurbsSurface<double>& r0 = Net(surfs, 0);
  std::vector<int> cap = LoopStarts(*surfs.items[4]);
  EXPECT_NE(std::find(cap.begin(), cap.end(), r0.net.rows[0][0].pnt), cap.end());
  // Neighbouring rows share their common edge (the last closing on the
  // first), rows across from each other nothing.
  auto common = [&surfs](int a, int b) {
    const ObjectGrid<PntPw<double>>& x = Net(surfs, a).net;
    const ObjectGrid<PntPw<double>>& y = Net(surfs, b).net;
    std::vector<int> px, py, both;
    for (int i = 0; i < x.nU; ++i)
      for (int j = 0; j < x.nV; ++j) px.push_back(x.rows[i][j].pnt);
    for (int i = 0; i < y.nU; ++i)
      for (int j = 0; j < y.nV; ++j) py.push_back(y.rows[i][j].pnt);
    std::sort(px.begin(), px.end());
    std::sort(py.begin(), py.end());
    std::set_intersection(px.begin(), px.end(), py.begin(), py.end(), std::back_inserter(both));
    return static_cast<int>(both.size());
  };
  for (int j = 0; j < 4; ++j) EXPECT_EQ(common(j, (j + 1) % 4), 3) << j;
  EXPECT_EQ(common(0, 2), 0);
  // Without caps: the same sides, nothing more.
  Container<S> bare;
  Points<double> barePts;
  S::CreateRailLoft(bare, barePts, frames, scales, false, profile, true, 1, Vec2<double>(0, 0), false);
  ASSERT_EQ(bare.count, 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(bare.items[i]->IsNSurf());
}

TEST(SurfRailLoft, TheSweepFacesTheSameWayWhicheverWayTheProfileRuns) {
  Container<DynamicArray<CSys<double>>> frames;
  Put(frames, Frames({0, 1, 2}));
  const VectorArray<Vec2<double>, double> scales;
  V3 n[2];
  for (const bool reversed : {false, true}) {
    Points<double> pts;
    Segs profile;
    if (reversed) {
      Profile(profile, {{1, -1}, {1, 0}, {0, 0}}, false);
    } else {
      Profile(profile, {{0, 0}, {1, 0}, {1, -1}}, false);
    }
    Container<S> surfs;
    S::CreateRailLoft(surfs, pts, frames, scales, false, profile, false, 1, Vec2<double>(0, 0));
    ASSERT_EQ(surfs.count, 2);
    // The row over the profile's leg from (0, 0) to (1, 0).
    ASSERT_TRUE(surfs.items[reversed ? 1 : 0]->CalcNorm(n[reversed]));
  }
  EXPECT_NEAR((n[0] - n[1]).Len(), 0, 1e-9);
}

TEST(SurfRailLoft, PiecesWithoutTwoFramesAndRailsWithoutSectionsAddNothing) {
  Points<double> pts;
  Segs profile;
  Profile(profile, {{0, 0}, {1, 0}}, false);
  const VectorArray<Vec2<double>, double> scales;
  Container<S> surfs;
  Container<DynamicArray<CSys<double>>> none;
  S::CreateRailLoft(surfs, pts, none, scales, false, profile, false, 1, Vec2<double>(0, 0));
  Container<DynamicArray<CSys<double>>> lone;
  Put(lone, Frames({0}));
  Put(lone, Frames({}));
  S::CreateRailLoft(surfs, pts, lone, scales, true, profile, false, 1, Vec2<double>(0, 0));
  EXPECT_EQ(surfs.count, 0);
  EXPECT_EQ(pts.pnt.count, 0);
  // A one-frame piece between two others is passed over.
  Container<DynamicArray<CSys<double>>> mixed;
  Put(mixed, Frames({0, 1}));
  Put(mixed, Frames({1}));
  Put(mixed, Frames({1, 2}));
  S::CreateRailLoft(surfs, pts, mixed, scales, false, profile, false, 1, Vec2<double>(0, 0));
  EXPECT_EQ(surfs.count, 2);
  EXPECT_TRUE(UsesOnlyPoints(surfs, pts));
  // Coincident frames make a loft fail: that cell is left out.
  Container<S> fewer;
  Container<DynamicArray<CSys<double>>> stuck;
  Put(stuck, Frames({0, 0}));
  Put(stuck, Frames({0, 1}));
  S::CreateRailLoft(fewer, pts, stuck, scales, false, profile, false, 1, Vec2<double>(0, 0));
  EXPECT_EQ(fewer.count, 1);
}

// ------------------------------------------------------- edges and picks

TEST(SurfEdges, CountsExportsPicksAndTheMostAlignedSurface) {
  Points<double> pts;
  Container<S> surfs;
  Put(surfs, static_cast<S*>(Ring(pts, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)}, 0)));
  auto* holed = Ring(pts, {V3(0, 0, 1), V3(0, 2, 1), V3(2, 2, 1), V3(2, 0, 1)}, 0);
  DynamicArray<int> hole;
  for (int p : {4, 5, 5}) hole.Add(p, 3);  // a collapsed edge 5 -> 5
  holed->AddEmptyCurM(1)->AllocPolyLine(hole, true);
  Put(surfs, static_cast<S*>(holed));
  EXPECT_EQ(surfs.items[0]->CalcEdgCount(), 4);
  EXPECT_EQ(holed->CalcEdgCount(), 7);

  Segs edges;
  holed->ExportEdges(edges, false);
  ASSERT_EQ(edges.count, 6);  // the collapsed one left out
  EXPECT_EQ(edges.items[0]->Pnt(0), 4);
  EXPECT_NE(edges.items[0], (*holed)[0].items[0]);
  Segs bare;
  holed->ExportEdges(bare, true);
  ASSERT_EQ(bare.count, 6);
  EXPECT_EQ(bare.items[0]->Pnt(0), -1);
  V3 p;
  bare.items[0]->CalcCp(p, 0);
  EXPECT_EQ(p, V3(0, 0, 1));

  ESurPick<double> pick(1, 0, 1, -1, GeomPick<double>::kUnsetT);
  holed->SnapPickToCenter(pick);
  EXPECT_EQ(pick.EdgT(), (*holed)[0].items[1]->MidT());
  ESurPick<double> away(1, 3, 0, -1, 0.25);
  holed->SnapPickToCenter(away);
  EXPECT_EQ(away.EdgT(), 0.25);

  // The square faces one way, the other ring the opposite way.
  V3 n0, n1;
  ASSERT_TRUE(surfs.items[0]->CalcNorm(n0));
  ASSERT_TRUE(surfs.items[1]->CalcNorm(n1));
  ASSERT_LT(n0.Dot(n1), 0);
  DynamicArray<SIEO> cands;
  EXPECT_FALSE(S::FindMostAlignedSurfI(n0, surfs, cands).IsSet());
  const SIEO none = S::FindMostAlignedSurfI(n0, surfs, cands);
  EXPECT_EQ(none.surf + none.ih + none.edg + none.dir, -4);
  cands.Add(SIEO{7, 0, 0, 0}, 4);  // no such surface
  cands.Add(SIEO{1, 0, 2, 1}, 4);
  cands.Add(SIEO{0, 0, 3, 0}, 4);
  cands.Add(SIEO{0, 0, 1, 0}, 4);  // as aligned: the first one stays
  const SIEO best = S::FindMostAlignedSurfI(n0, surfs, cands);
  EXPECT_EQ(best.surf, 0);
  EXPECT_EQ(best.edg, 3);
  const SIEO back = S::FindMostAlignedSurfI(n1, surfs, cands);
  EXPECT_EQ(back.surf, 1);
  EXPECT_EQ(back.edg, 2);
}

}  // namespace
