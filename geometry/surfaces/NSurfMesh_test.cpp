// The mesh-model surfaces as the polygon set uses them: picks, weights,
// equality, flatness, refined edges and watertight freezing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "foundation/containers/Pair.h"
#include "geometry/surfaces/Remap.h"
#include "geometry/surfaces/SIEP.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/PolHoles.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/SurfTopo.h"
#include "geometry/surfaces/FSurf.h"
#include "foundation/containers/ItemObj.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

using V3 = Vec3<double>;
using Topo = SurfTopo<double, Surf<double>, BaseSegment<double>>;
// Given as an edge pick's parameter, this marks the pick as carrying no place along the edge, so
// it can name a control point or nothing instead.
constexpr double kUnset = GeomPick<double>::kUnsetT;

// A surface over a grid of existing point indices, its edge curves built.
NSurf<double>* MakeNSurf(Points<double>& pts, const std::vector<std::vector<int>>& idx) {
  // idx has to be non-empty and rectangular: its first row sets the V count, and every row is then
  // read to that length. The caller owns the returned surface. It refers to pts, so pts has to
  // outlive it.
  DynamicGrid<int> g;
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, static_cast<int>(idx.size()), static_cast<int>(idx[0].size()));
  for (int i = 0; i < g.nU; ++i)
    for (int j = 0; j < g.nV; ++j) g.rows[i][j] = idx[i][j];
  auto* s = new NurbsSurface<double>(pts);
  // The edge curves are built from the net, so the grid has to be in place before AllocEdg runs.
  s->AllocGrid(g);
  s->AllocEdg();
  return new NSurf<double>(pts, s);
}

// R x C new points at f(i, j); their indices.
template <class F>
std::vector<std::vector<int>> Lattice(Points<double>& pts, int R, int C, F f) {
  // Points are added row by row, with j running fastest, and idx[i][j] keeps the index that
  // AddNewPoint gave. Tests build neighbouring surfaces by repeating these indices, because
  // sharing goes by index and not by equal coordinates.
  std::vector<std::vector<int>> idx(R, std::vector<int>(C));
  for (int i = 0; i < R; ++i)
    for (int j = 0; j < C; ++j) idx[i][j] = pts.AddNewPoint(f(i, j), R * C);
  return idx;
}

// The iso grid's point counts along U and V.
Vec2<int> IsoCount(const Surf<double>* s, int density) {
  // The positions are thrown away; only the returned counts matter. A grid of n.x by n.y points
  // gives (n.x - 1) * (n.y - 1) polygons, which is how the tests predict the result of a freeze.
  // The cast is unchecked, so s has to be a mesh-model surface.
  VectorArray<Vec3<double>, double> pos;
  return static_cast<const NSurf<double>*>(s)->surf->EvalIsoPntsNorms(pos, nullptr, density, IsoRangeEndIfOpen);
}

// The container takes ownership of s, which is why callers pass a raw new object or a released
// unique_ptr. The array may be reallocated while growing, so the returned pointer has to be stored
// back in items.
void AddSurf(Container<Surf<double>>& surfs, Surf<double>* s) {
  surfs.items = MoveItemToCont(surfs.items, surfs.count, surfs.capacity, s, 8);
}

// Runs the freeze the way a whole polygon set needs it: one topology over all the surfaces, then
// each surface in turn. The polygons and the sampled edge points pile up in the two members, so a
// fresh Freezer is needed for each independent run.
struct Freezer {
  Container<Pol> pols;
  Container<DynamicArray<int>> edgePts;
  void Run(Container<Surf<double>>& surfs, Points<double>& pts, int density) {
    // The topology is completed before the first surface is frozen, point-to-surface lists first
    // and edges second. Freezing adds points to pts, so building it later would work from a
    // changed point list.
    Topo topo(surfs, pts);
    topo.AllocPntSurfI();
    topo.AllocEdges();
    // Surfaces go in index order and share edgePts. The first surface on a shared edge makes the
    // edge's inner points, and a later one picks them up from there instead of adding its own.
    for (int i = 0; i < surfs.count; ++i) surfs.items[i]->Freeze(pols, pts, edgePts, topo, density);
  }
};

// Every polygon edge used by exactly two polygons, and no two points used by
// the polygons at one position.
void ExpectWatertight(const Container<Pol>& pols, const Points<double>& pts) {
  // The key puts the smaller index first, so an edge run 5 to 9 by one polygon and 9 to 5 by its
  // neighbour counts as one edge used twice. Orientation is therefore not checked here.
  std::map<std::pair<int, int>, int> uses;
  std::set<int> used;
  for (int i = 0; i < pols.count; ++i) {
    const DynamicArray<int>& c = pols.items[i]->corners;
    // A fatal assertion in a helper leaves only the helper; the calling test goes on.
    ASSERT_GE(c.count, 3);
    for (int k = 0; k < c.count; ++k) {
      // The modulo closes the ring: with four corners, k = 3 pairs corner 3 with corner 0.
      const int a = c.items[k], b = c.items[(k + 1) % c.count];
      ++uses[{std::min(a, b), std::max(a, b)}];
      used.insert(a);
    }
  }
  // A count of 1 means an open border, and 3 or more means several sheets meeting in one edge.
  for (const auto& [e, n] : uses) EXPECT_EQ(n, 2) << e.first << "-" << e.second;
  // Positions are compared after rounding to a millionth, so a point made twice with tiny rounding
  // differences is still caught. insert reports false when the rounded position is already
  // present.
  std::set<std::tuple<long, long, long>> at;
  for (int p : used) {
    const V3& q = pts.pnt.items[p].pos;
    EXPECT_TRUE(at.insert({std::lround(q.x * 1e6), std::lround(q.y * 1e6), std::lround(q.z * 1e6)}).second)
        << "two points at one position, point " << p;
  }
}

// ------------------------------------------------------------------ picks

struct CurvedPatch : testing::Test {
  // pts is declared before ns so that it is destroyed after it, since the surface refers to these
  // points.
  Points<double> pts;
  std::unique_ptr<NSurf<double>> ns;
  void SetUp() override {
    // The nine control points rise from z = 0 along the two sides at i = 0 and j = 0 to z = 0.3 *
    // 2 * 2 = 1.2 at the far corner. The patch is twisted, so no plane fits it.
    ns.reset(MakeNSurf(pts, Lattice(pts, 3, 3, [](int i, int j) { return V3(i, j, 0.3 * i * j); })));
  }
};

// A grid pick can hold surface parameters and an edge place together. With u unset the pair is
// incomplete, so v = 0.25 is ignored and the point comes from edge 0 at 0.5, which is the surface
// point at u = 0.5, v = 0.
TEST_F(CurvedPatch, GridPickWithoutUFallsThroughToTheEdgeCase) {
  GSurPick<double> g;
  g.item = 0, g.ih = 0, g.edg = 0, g.edgT = 0.5;
  g.u = kUnset;
  g.v = 0.25;
  V3 p, q;
  ASSERT_TRUE(ns->CalcPnt(p, g));
  ns->surf->CalcPnt(q, 0.5, 0);
  EXPECT_NEAR((p - q).Len(), 0, 1e-12);
  // With both parameters set they win over the edge place still held in the pick. The result is
  // compared exactly because it should be the same evaluation.
  g.u = 0.5;
  g.v = 0.5;
  ASSERT_TRUE(ns->CalcPnt(p, g));
  ns->surf->CalcPnt(q, 0.5, 0.5);
  EXPECT_EQ(p, q);
  BRay<double> r;
  ASSERT_TRUE(ns->CalcPntNorm(r, g));
  EXPECT_EQ(r.origin, q);
  EXPECT_NEAR(r.dir.Len(), 1, 1e-12);
}

// Two ways to have nothing to answer: a curve pick, which is the wrong kind for a surface, and a
// surface pick with no field filled in. Point queries return false, index and weight queries
// return -1, and a weight change is refused.
TEST_F(CurvedPatch, PickOfNeitherKindGivesFalseAndMinusOnes) {
  const CurPick<double> cur(0, 1, 1, 0.5);
  GSurPick<double> bare;  // no control point, no parameters, no edge
  for (const GeomPick<double>* pick : {static_cast<const GeomPick<double>*>(&cur), static_cast<const GeomPick<double>*>(&bare)}) {
    V3 p;
    BRay<double> r;
    EXPECT_FALSE(ns->CalcPnt(p, *pick));
    EXPECT_FALSE(ns->CalcPntNorm(r, *pick));
    EXPECT_EQ(ns->PickPnt(*pick), -1);
    // An accepted weight is positive, so -1 can't be mistaken for a real one.
    EXPECT_EQ(ns->PickPntWght(*pick), -1.0);
    EXPECT_FALSE(ns->ChangeWeight(*pick, 2.0));
  }
}

// A grid pick names a control point by row and column, while an edge pick counts along its edge.
// Both have to end at the same net entry that direct indexing gives.
TEST_F(CurvedPatch, PicksNameControlPointsAndWeightsKeepPositions) {
  GSurPick<double> g;
  g.cpU = 1, g.cpV = 2;
  EXPECT_EQ(ns->PickPnt(g), ns->surf->net.rows[1][2].pnt);
  const ESurPick<double> e(0, 0, 1, 1, kUnset);  // edge 1: u = last, point 1
  EXPECT_EQ(ns->PickPnt(e), ns->surf->net.rows[2][1].pnt);
  // Row 1, column 2 sits at (1, 2, 0.6). Changing its weight must leave that position where it is,
  // so the position is kept here and compared after the weight becomes 3.
  const V3 before = ns->surf->net.rows[1][2].CalcCp();
  // Zero, negative, NaN and infinite weights are refused, and the later check starts from an
  // unchanged point.
  for (double bad : {0.0, -1.0, std::nan(""), double(INFINITY)}) EXPECT_FALSE(ns->ChangeWeight(g, bad));
  ASSERT_TRUE(ns->ChangeWeight(g, 3.0));
  EXPECT_EQ(ns->PickPntWght(g), 3.0);
  EXPECT_NEAR((ns->surf->net.rows[1][2].CalcCp() - before).Len(), 0, 1e-12);
  // A control point with zero weight has no position that could be kept under a new weight, so the
  // change is refused even though 2.0 itself is acceptable.
  ns->surf->net.rows[0][0].pw = Vec4<double>(0, 0, 0, 0);
  g.cpU = 0, g.cpV = 0;
  EXPECT_FALSE(ns->ChangeWeight(g, 2.0));  // an old weight of 0
}

TEST_F(CurvedPatch, MoveChangesNothingAndFlatnessReadsTheStartCorner) {
  // This copy of the net is the reference for the exact comparison after Move.
  const ObjectGrid<PntPw<double>> before = ns->surf->net;
  ns->Move(V3(5, 5, 5));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(ns->surf->net.rows[i][j].pw, before.rows[i][j].pw);
  CSys<double> cs;
  // The frame starts at the control point in row 0, column 0. The tangent plane there is z = 0,
  // and the far corner lies 1.2 above it, well past the tolerance of 0.1 used below.
  ASSERT_TRUE(ns->CalcCSys(cs));
  EXPECT_EQ(cs.origin, V3(0, 0, 0));
  EXPECT_FALSE(ns->IsFlat(0.1));
}

TEST(NSurfFlat, AcceptsAControlPointExactlyTolAway) {
  Points<double> pts;
  // The start corner's tangent plane is z = 0; the far corner lifts by 0.5.
  auto idx = Lattice(pts, 2, 2, [](int i, int j) { return V3(i, j, 0); });
  std::unique_ptr<NSurf<double>> ns(MakeNSurf(pts, idx));
  // Only the point list changes here. The net holds its own coordinates, so RefreshP has to run
  // before the flatness test can see the lift.
  pts.pnt.items[idx[1][1]].pos.z = 0.5;
  ns->RefreshP();
  // The bound is inclusive: a distance of 0.5 passes a tolerance of 0.5 and fails 0.25. Both
  // numbers are exact in binary, so rounding can't blur the limit.
  EXPECT_TRUE(ns->IsFlat(0.5));
  EXPECT_FALSE(ns->IsFlat(0.25));
}

// ----------------------------------------------------------------- equality

TEST(NSurfEqual, SameNetFromAnotherCornerIsEqualMirroredIsNot) {
  // Equality has to ignore which corner a net is read from but keep its orientation. The nets
  // below reuse a's point indices in other arrangements, so only the arrangement can make a
  // difference.
  Points<double> pts;
  auto a = Lattice(pts, 3, 4, [](int i, int j) { return V3(i, j, 0.1 * i * j); });
  // b(x, y) = a(y, nU - 1 - x): the same net read from corner 1.
  const int R = 3, C = 4;
  std::vector<std::vector<int>> b(C, std::vector<int>(R)), m(C, std::vector<int>(R));
  // b's first row is a's last column: b[0][0] is a[0][3] and b[3][2] is a[2][0]. This is a quarter
  // turn, so the side facing out stays the same.
  for (int x = 0; x < C; ++x)
    for (int y = 0; y < R; ++y) b[x][y] = a[y][C - 1 - x];
  for (int x = 0; x < C; ++x)
    for (int y = 0; y < R; ++y) m[x][y] = a[y][x];  // transposed: mirrored
  std::vector<std::vector<int>> h(R, std::vector<int>(C));
  // A half turn: h[0][0] is a[2][3], and both counts stay 3 by 4.
  for (int i = 0; i < R; ++i)
    for (int j = 0; j < C; ++j) h[i][j] = a[R - 1 - i][C - 1 - j];  // from corner 2
  std::unique_ptr<NSurf<double>> sa(MakeNSurf(pts, a)), sb(MakeNSurf(pts, b)), sm(MakeNSurf(pts, m)),
      sh(MakeNSurf(pts, h));
  EXPECT_TRUE(sa->IsEqual(*sa));
  EXPECT_TRUE(sa->IsEqual(*sb));
  EXPECT_TRUE(sb->IsEqual(*sa));
  EXPECT_TRUE(sa->IsEqual(*sh));
  EXPECT_FALSE(sa->IsEqual(*sm));
  // A flat surface is another kind, so the comparison is false whatever the two contain.
  FSurf<double> f(pts);
  EXPECT_FALSE(sa->IsEqual(f));
}

// ------------------------------------------------------------------ freeze

// The corner lattice of a unit cube's surface, n points along each edge;
// face patches share their boundary control points.
struct CubeLattice {
  // Lattice coordinates run from 0 to n - 1 and are scaled to 0 to 1, so with n = 4 the index 3
  // lands on 1.
  Points<double>& pts;
  int n;
  std::map<std::tuple<int, int, int>, int> at;
  int P(int x, int y, int z) {
    // The -1 is a placeholder until the point exists. When two or three faces ask for the same
    // border position, only the first call adds a point and the others get its index back, which
    // is what makes the faces neighbours.
    auto [it, fresh] = at.insert({{x, y, z}, -1});
    if (fresh) it->second = pts.AddNewPoint(V3(x, y, z) / double(n - 1), 64);
    return it->second;
  }
};

TEST(NSurfFreeze, ClosedBoxOfSixBicubicPatchesIsWatertight) {
  Points<double> pts;
  CubeLattice L{pts, 4, {}};
  Container<Surf<double>> surfs;
  // The last lattice index, n - 1, for the faces on the far sides.
  const int e = 3;
  auto face = [&](auto f) {
    std::vector<std::vector<int>> idx(4, std::vector<int>(4));
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) idx[i][j] = f(i, j);
    AddSurf(surfs, MakeNSurf(pts, idx));
  };
  // The faces don't agree on the direction of their common edges. The bottom and the y = 0 face
  // both run their edge along growing x, while the bottom runs the x = 0 edge along growing y and
  // the x = 0 face runs it backwards. Freezing has to join the points in both situations.
  face([&](int i, int j) { return L.P(i, j, 0); });
  face([&](int i, int j) { return L.P(j, i, e); });
  face([&](int i, int j) { return L.P(i, 0, j); });
  face([&](int i, int j) { return L.P(i, e, e - j); });
  face([&](int i, int j) { return L.P(0, e - i, j); });
  face([&](int i, int j) { return L.P(e, i, j); });
  Freezer fr;
  fr.Run(surfs, pts, 3);
  // Sharing edge points merges points and not polygons, so the total is the plain sum over the six
  // faces.
  int quads = 0;
  for (int i = 0; i < 6; ++i) {
    const Vec2<int> n = IsoCount(surfs.items[i], 3);
    quads += (n.x - 1) * (n.y - 1);
  }
  EXPECT_EQ(fr.pols.count, quads);
  ExpectWatertight(fr.pols, pts);
  // The freeze has to hand over its polygons with their mark at 0.
  for (int i = 0; i < fr.pols.count; ++i) EXPECT_EQ(fr.pols.items[i]->freezeMark, 0);
}

// Joins two patches along a whole row of control points, once with the row in the same order and
// once turned round. The polygons have to meet without doubled points either way.
TEST(NSurfFreeze, SecondSurfaceReusesTheSharedCurvedEdgeReversedOrNot) {
  for (bool reversed : {false, true}) {
    Points<double> pts;
    auto a = Lattice(pts, 3, 3, [](int i, int j) { return V3(i, j, 0.4 * i * (2 - i)); });
    // b shares a's edge 1 (u = last row of a) as its own row 0.
    std::vector<std::vector<int>> b(3, std::vector<int>(3));
    // When reversed, b[0][0] is a[2][2] and b[0][2] is a[2][0].
    for (int j = 0; j < 3; ++j) b[0][j] = a[2][reversed ? 2 - j : j];
    // The other rows of b lie at x = 3 and x = 4. Their y order follows the shared row, since
    // otherwise b would cross over itself.
    for (int i = 1; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        b[i][j] = pts.AddNewPoint(V3(2 + i, reversed ? 2 - j : j, 0), 8);
    Container<Surf<double>> surfs;
    AddSurf(surfs, MakeNSurf(pts, a));
    AddSurf(surfs, MakeNSurf(pts, b));
    // Set on the first surface only, to see that its polygons inherit the number.
    surfs.items[0]->elemI = 4;
    Freezer fr;
    fr.Run(surfs, pts, 4);
    const Vec2<int> n = IsoCount(surfs.items[0], 4);
    // More than two rows are needed for the shared edge test to have grid lines inside the patch.
    ASSERT_GT(n.x, 2);
    // Both patches have the same net size, so one count serves for the two.
    ASSERT_EQ(fr.pols.count, 2 * (n.x - 1) * (n.y - 1));
    EXPECT_EQ(fr.pols.items[0]->elemI, 4);
    // Boundary edges are used once, inner ones twice; the shared edge's
    // points are the first surface's.
    std::map<std::pair<int, int>, int> uses;
    for (int i = 0; i < fr.pols.count; ++i) {
      const DynamicArray<int>& c = fr.pols.items[i]->corners;
      for (int k = 0; k < c.count; ++k) {
        const int p = c.items[k], q = c.items[(k + 1) % c.count];
        ++uses[{std::min(p, q), std::max(p, q)}];
      }
    }
    // The outline has two long sides of n.x - 1 pieces on each patch and one far side of n.y - 1
    // on each. The shared side is used twice and drops out of this count.
    int once = 0;
    for (const auto& [edge, n] : uses) {
      EXPECT_LE(n, 2);
      once += n == 1;
    }
    EXPECT_EQ(once, 4 * (n.x - 1) + 2 * (n.y - 1));  // the outline of both together
    std::set<int> used;
    for (int i = 0; i < fr.pols.count; ++i)
      for (int k = 0; k < fr.pols.items[i]->corners.count; ++k) used.insert(fr.pols.items[i]->corners.items[k]);
    // A shared edge sampled twice would show up here as two indices at one rounded position.
    std::set<std::tuple<long, long, long>> at;
    for (int p : used) {
      const V3& q = pts.pnt.items[p].pos;
      EXPECT_TRUE(at.insert({std::lround(q.x * 1e6), std::lround(q.y * 1e6), std::lround(q.z * 1e6)}).second);
    }
  }
}

// Two special nets: one with a whole side collapsed onto a point, where quads lose a corner, and
// one whose last row is its first, where the grid has to close on itself.
TEST(NSurfFreeze, SingularEdgeGivesTrianglesAndAClosedSurfaceWraps) {
  Points<double> pts;
  const int apex = pts.AddNewPoint(V3(0, 0, 1), 16);
  auto ring = Lattice(pts, 2, 3, [](int i, int j) { return V3(j, 1 + i, 0); });
  // The apex index fills the whole first row, so edge 3, the side at the start of U, has no
  // length.
  std::vector<std::vector<int>> cone = {{apex, apex, apex}, ring[0], ring[1]};
  std::unique_ptr<NSurf<double>> ns(MakeNSurf(pts, cone));
  ASSERT_TRUE(ns->surf->IsPGridEdgSingularFnc(3));
  Container<Surf<double>> surfs;
  AddSurf(surfs, ns.release());
  Freezer fr;
  fr.Run(surfs, pts, 2);
  // One triangle is expected per V step along the collapsed side. The polygon count stays that of
  // the full grid, because those cells lose a corner and are not dropped.
  int tris = 0;
  for (int i = 0; i < fr.pols.count; ++i) tris += fr.pols.items[i]->corners.count == 3;
  const Vec2<int> n = IsoCount(surfs.items[0], 2);
  EXPECT_EQ(fr.pols.count, (n.x - 1) * (n.y - 1));
  EXPECT_EQ(tris, n.y - 1);

  Points<double> cp;
  // Six rows at steps of 72 degrees, so the row at i = 5 falls on the row at i = 0.
  const int R = 6;
  auto cyl = Lattice(cp, R, 3, [&](int i, int j) {
    const double a = 2 * M_PI * i / (R - 1);
    return V3(2 * std::cos(a), 2 * std::sin(a), j);
  });
  // The last row takes the first row's indices. Equal coordinates alone would leave two separate
  // rows of points, and the surface would not close by index.
  cyl[R - 1] = cyl[0];
  Container<Surf<double>> cs;
  AddSurf(cs, MakeNSurf(cp, cyl));
  auto* c = static_cast<NSurf<double>*>(cs.items[0]);
  ASSERT_TRUE(c->surf->closedU);
  Freezer fc;
  fc.Run(cs, cp, 1);
  // Every U span closes onto the first row again: no boundary across U.
  std::map<std::pair<int, int>, int> uses;
  for (int i = 0; i < fc.pols.count; ++i) {
    const DynamicArray<int>& q = fc.pols.items[i]->corners;
    EXPECT_EQ(q.count, 4);
    for (int k = 0; k < q.count; ++k) {
      const int a = q.items[k], b = q.items[(k + 1) % q.count];
      ++uses[{std::min(a, b), std::max(a, b)}];
    }
  }
  int once = 0;
  for (const auto& [edge, n] : uses) once += n == 1;
  // The formula holds for two rows of quads between the rims: half of the quads touch each rim
  // with one side. Another density or height count would need another formula.
  EXPECT_EQ(once, 2 * (fc.pols.count / 2));  // only the two rims are open
}

// ----------------------------------------------------------- refine edge

TEST(NSurfRefine, EdgeFollowsARefinedSegmentEitherWayAndRefusesAnother) {
  // The segments offered below are clones, so reversing one leaves the surface's own edge as it
  // was.
  Points<double> pts;
  auto a = Lattice(pts, 3, 2, [](int i, int j) { return V3(i, j, 0.2 * i * i); });
  std::unique_ptr<NSurf<double>> ns(MakeNSurf(pts, a));
  std::unique_ptr<BaseSegment<double>> e0(ns->surf->edgSegs.items[0]->Clone());
  std::unique_ptr<BaseSegment<double>> e1(ns->surf->edgSegs.items[1]->Clone());
  // Edge 1's segment doesn't have the end points of edge 0, so it is refused; so is the edge
  // number 7 in the next call, which a patch with four sides doesn't have.
  EXPECT_EQ(ns->RefineEdge(pts, *e1, IhPntI{0, 0}), -1);
  EXPECT_EQ(ns->RefineEdge(pts, *e0, IhPntI{0, 7}), -1);
  e0->Reverse();
  // The reversed segment still fits edge 0 by its ends. The net has to keep its own direction, so
  // the corners checked below stay in rows 0 and 2.
  EXPECT_EQ(ns->RefineEdge(pts, *e0, IhPntI{0, 0}), 2);
  EXPECT_EQ(ns->surf->net.rows[0][0].pnt, a[0][0]);
  EXPECT_EQ(ns->surf->net.rows[2][0].pnt, a[2][0]);
}

// ------------------------------------------------------------ flat surface

struct FlatPair : testing::Test {
  // Points 0 to 3 are the unit square, counterclockwise, and 4 to 6 a small triangle inside it.
  // The tests use these numbers directly, so SetUp has to fill an empty list in this order, and
  // points added by a test start at 7.
  Points<double> pts;
  // Any ring of point indices works, not only four: the tests also build the triangle with it. The
  // curve is closed, so the last point is joined back to the first.
  std::unique_ptr<FSurf<double>> Square(std::vector<int> ring) {
    DynamicArray<int> idx;
    for (int p : ring) idx.Add(p, 4);
    NurbsCurve<double> c(pts, idx, true);
    return std::make_unique<FSurf<double>>(pts, c.segs);
  }
  void SetUp() override {
    for (V3 p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0.2, 0.2, 0), V3(0.4, 0.2, 0),
                 V3(0.4, 0.4, 0)})
      pts.AddNewPoint(p, 8);
  }
};

// Equality looks at the outer loop alone. The start point, the direction and any holes may differ,
// but one different corner (6 in place of 3) is enough to make the surfaces unequal.
TEST_F(FlatPair, SameOuterLoopStartedElsewhereOrReversedIsEqualWhateverTheHoles) {
  auto a = Square({0, 1, 2, 3});
  auto shifted = Square({2, 3, 0, 1});
  auto reversed = Square({3, 2, 1, 0});
  auto other = Square({0, 1, 2, 6});
  auto hole = Square({4, 5, 6});
  // The loop is cloned because hole still owns the original.
  a->loops.items = MoveItemToCont(a->loops.items, a->loops.count, a->loops.capacity,
                                  static_cast<NurbsCurve<double>*>(hole->loops.items[0]->Clone(pts)), 1);
  EXPECT_TRUE(a->IsEqual(*shifted));
  EXPECT_TRUE(a->IsEqual(*reversed));
  EXPECT_TRUE(reversed->IsEqual(*a));
  EXPECT_FALSE(a->IsEqual(*other));
  // Without an outer loop there is nothing to compare, so even the same object is not equal to
  // itself.
  FSurf<double> none(pts);
  EXPECT_FALSE(none.IsEqual(none));
}

TEST_F(FlatPair, FlatPicksWeightsAndRefine) {
  auto a = Square({0, 1, 2, 3});
  // Edge 1 runs from (1, 0) to (1, 1), so the parameter 0.5 gives (1, 0.5).
  const ESurPick<double> onEdge(0, 0, 1, -1, 0.5);
  V3 p;
  ASSERT_TRUE(a->CalcPnt(p, onEdge));
  EXPECT_EQ(p, V3(1, 0.5, 0));
  // A foot pick holds a place on the face itself rather than on an edge. CalcPntNorm accepts it as
  // the origin, while CalcPnt, tested further down, returns false for it.
  FSurPick<double> foot;
  foot.foot = V3(0.5, 0.5, 0);
  BRay<double> r;
  ASSERT_TRUE(a->CalcPntNorm(r, foot));
  EXPECT_EQ(r.origin, V3(0.5, 0.5, 0));
  FSurPick<double> copy;
  copy.Copy(foot);
  EXPECT_TRUE(copy.IsSurfFoot());
  EXPECT_EQ(copy.foot, foot.foot);
  // Copying an edge pick over a foot pick also has to clear the foot, or the old place would still
  // be taken as valid.
  copy.Copy(onEdge);
  EXPECT_FALSE(copy.IsSurfFoot());
  EXPECT_FALSE(a->CalcPnt(p, foot));

  // cp names point 1 of edge 1, which exists; missing names edge 9 of a loop with four edges.
  const ESurPick<double> cp(0, 0, 1, 1, kUnset), missing(0, 0, 9, 0, kUnset);
  EXPECT_FALSE(a->ChangeWeight(cp, -2));
  EXPECT_FALSE(a->ChangeWeight(missing, 2));
  EXPECT_EQ(a->PickPnt(missing), -1);
  EXPECT_FALSE(a->ChangeWeight(cp, 2));  // a line has no weights
  EXPECT_EQ(a->PickPntWght(cp), 1);

  // Edge 2 runs from 2 to 3, so the reversed clone runs from 3 to 2.
  std::unique_ptr<BaseSegment<double>> seg((*a)[0].items[2]->Clone());
  seg->Reverse();
  // The answer is -1 in each of the three calls, even for the segment's own edge, so it doesn't
  // tell them apart. The start points do: edge 2 still begins at 2 and edge 1 at 1, so the loop
  // stays joined in its own direction.
  EXPECT_EQ(a->RefineEdge(pts, *seg, IhPntI{0, 2}), -1);
  EXPECT_EQ((*a)[0].items[2]->Pnt(0), 2);
  EXPECT_EQ(a->RefineEdge(pts, *seg, IhPntI{0, 1}), -1);  // another edge's ends
  EXPECT_EQ((*a)[0].items[1]->Pnt(0), 1);
  // A loop index of -1 has to be turned down without reading a loop.
  EXPECT_EQ(a->RefineEdge(pts, *seg, IhPntI{-1, 1}), -1);
}

TEST_F(FlatPair, FreezeGivesOnePolygonSharingPointsWithItsNeighbour) {
  // Two squares side by side sharing the edge 1-2, run 1->2 by one and
  // 2->1 by the other.
  const int p4 = pts.AddNewPoint(V3(2, 0, 0), 8), p5 = pts.AddNewPoint(V3(2, 1, 0), 8);
  Container<Surf<double>> surfs;
  AddSurf(surfs, Square({0, 1, 2, 3}).release());
  AddSurf(surfs, Square({1, p4, p5, 2}).release());
  Freezer fr;
  fr.Run(surfs, pts, 0);
  ASSERT_EQ(fr.pols.count, 2);
  // Seven fixture points and the two added here; freezing straight edges adds none.
  EXPECT_EQ(pts.pnt.count, 9);  // lines are sampled at their ends only
  const DynamicArray<int>& c = fr.pols.items[1]->corners;
  ASSERT_EQ(c.count, 4);
  // Compared as a set, because the corner a polygon starts with is not fixed here.
  EXPECT_EQ(std::set<int>(c.items, c.items + 4), (std::set<int>{1, p4, p5, 2}));
}

}  // namespace

namespace {

// Edge 0 gets a pick at its middle and edge 2 one at each end. Only the middle pick may cut, so
// four edges become five: 0 to mid, mid to 1, 1 to 2, 2 to 3 and 3 to 0.
TEST_F(FlatPair, IncludePicksSplitsInsideAndKeepsASegmentWholeForAPickAtAnEnd) {
  auto a = Square({0, 1, 2, 3});
  const int mid = pts.AddNewPoint(V3(0.5, 0, 0), 8);
  const BaseSegment<double>* s0 = (*a)[0].items[0];
  const BaseSegment<double>* s2 = (*a)[0].items[2];
  using Item = ItemObj<int, ItemObj<int, ESurPick<double>>>;
  // The outer container has one entry per loop. Each inner item pairs an edge number with a point
  // index and the pick itself, and the point index is the one the cut has to use.
  Container<Container<Item>> picks;
  auto* l0 = new Container<Item>();
  auto add = [&](int seg, int pnt, double t) {
    auto* it = new Item(seg, ItemObj<int, ESurPick<double>>(pnt, ESurPick<double>(0, 0, seg, -1, t)));
    l0->items = MoveItemToCont(l0->items, l0->count, l0->capacity, it, 4);
  };
  // The parameters are taken from the segments before IncludePicks runs, since the call changes
  // the loop they belong to.
  add(0, mid, 0.5 * (s0->StartT() + s0->EndT()));
  add(2, 2, s2->StartT());
  add(2, 3, s2->EndT());
  picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity, l0, 1);
  a->IncludePicks(pts, picks);
  ASSERT_EQ(a->EdgCount(0), 5);
  const Container<BaseSegment<double>>& s = (*a)[0];
  EXPECT_EQ(s.items[0]->Pnt(0), 0);
  EXPECT_EQ(s.items[0]->Pnt(s.items[0]->Count() - 1), mid);
  EXPECT_EQ(s.items[1]->Pnt(0), mid);
  EXPECT_EQ(s.items[1]->Pnt(s.items[1]->Count() - 1), 1);
  EXPECT_EQ(s.items[3]->Pnt(0), 2);
  EXPECT_EQ(s.items[3]->Pnt(s.items[3]->Count() - 1), 3);
  V3 p;
  s.items[1]->CalcPnt(p, s.items[1]->StartT());
  EXPECT_NEAR((p - V3(0.5, 0, 0)).Len(), 0, 1e-12);
  // Seven fixture points and mid. The cut uses the index it was given instead of making a point of
  // its own.
  EXPECT_EQ(pts.pnt.count, 8);  // no point added
}

}  // namespace

namespace {

// Extrudes one square loop with no height, then with a height of 2. The results come out in a
// fixed order, walls first, then top, then bottom, and the checks below index by it.
TEST_F(FlatPair, StaticExtrudeAppendsTheBottomAloneOrBothCapsFacingOut) {
  auto square = Square({0, 1, 2, 3});
  Container<Container<BaseSegment<double>>> loops;
  // The segments are cloned because square keeps its own.
  auto* l = new Container<BaseSegment<double>>();
  for (int k = 0; k < 4; ++k)
    l->items = MoveItemToCont(l->items, l->count, l->capacity, (*square)[0].items[k]->Clone(), 4);
  loops.items = MoveItemToCont(loops.items, loops.count, loops.capacity, l, 1);
  const V3 up(0, 0, 1);
  {
    Container<Surf<double>> out;
    // With both distances 0 there is no body, and a single face comes out.
    FSurf<double>::Extrude(out, pts, loops, up, 0.0, 0.0, 5);
    ASSERT_EQ(out.count, 1);
    EXPECT_EQ(out.items[0]->material, 5);
    Container<Container<BaseSegment<double>>> none;
    // No loops means nothing to extrude, so out keeps its one surface in spite of the height.
    FSurf<double>::Extrude(out, pts, none, up, 1.0, 0.0, 5);
    EXPECT_EQ(out.count, 1);
  }
  Container<Surf<double>> out;
  const int before = pts.pnt.count;
  FSurf<double>::Extrude(out, pts, loops, up, 2.0, 0.0, 5);
  ASSERT_EQ(out.count, 6);  // four walls, the top, the bottom
  // The bottom keeps the points of the loop, so only the top's four corners are new.
  EXPECT_EQ(pts.pnt.count, before + 4);
  V3 nTop, nBottom;
  ASSERT_TRUE(out.items[4]->CalcNorm(nTop));
  ASSERT_TRUE(out.items[5]->CalcNorm(nBottom));
  // The caps have to face away from each other, although both come from the same loop.
  EXPECT_GT(nTop.Dot(up), 0.5);
  EXPECT_LT(nBottom.Dot(up), -0.5);
  CSys<double> cs;
  ASSERT_TRUE(out.items[4]->CalcCSys(cs));
  EXPECT_NEAR(cs.origin.z, 2.0, 1e-12);
}

}  // namespace

namespace {

using PickItem = ItemObj<int, ItemObj<int, ESurPick<double>>>;

// The edge number is stored twice, as the item's key and inside the pick, and the two have to
// agree. There is no loop level here, because a net has one boundary.
void AddPick(Container<PickItem>& picks, int edge, int pnt, double t) {
  auto* it = new PickItem(edge, ItemObj<int, ESurPick<double>>(pnt, ESurPick<double>(0, 0, edge, -1, t)));
  picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity, it, 4);
}

// Of the four picks, only one position leads to a cut: two name the same iso line from opposite
// sides, one nearly repeats it and one lies at the end of the edge. The result has to be two
// strips.
TEST_F(CurvedPatch, IncludePicksCutsAcrossAndGivesThePickedPointsToTheCorners) {
  const double lo = ns->surf->knotU.StartT(), hi = ns->surf->knotU.EndT(), t = 0.3 * lo + 0.7 * hi;
  V3 a, b;
  ns->surf->CalcPnt(a, t, ns->surf->knotV.StartT());
  ns->surf->CalcPnt(b, t, ns->surf->knotV.EndT());
  const int pa = pts.AddNewPoint(a, 4), pb = pts.AddNewPoint(b, 4);
  Container<PickItem> picks;
  AddPick(picks, 0, pa, t);
  // Edge 2 runs against U, so the same u is found at lo + hi - t. On a range from 0 to 1, t = 0.7
  // becomes 0.3.
  AddPick(picks, 2, pb, lo + hi - t);        // the opposite pick, edge 2 runs back
  AddPick(picks, 0, pa, t + 1e-9);           // closer than tol to the first cut
  AddPick(picks, 0, pa, hi - 1e-11);         // at the edge's end
  Container<NurbsSurface<double>> out;
  ns->IncludePicks(pts, out, picks, 1e-3);
  ASSERT_EQ(out.count, 2);
  const ObjectGrid<PntPw<double>>& g0 = out.items[0]->net;
  const ObjectGrid<PntPw<double>>& g1 = out.items[1]->net;
  // The cut line's end points have to be the picked ones, so that a neighbour cut at the same
  // picks joins up by index.
  EXPECT_EQ(g1.rows[0][0].pnt, pa);
  EXPECT_EQ(g1.rows[0][g1.nV - 1].pnt, pb);
  // The two strips use the same points along the cut. Separate copies would leave a gap between
  // them in the topology.
  for (int j = 0; j < g0.nV; ++j) EXPECT_EQ(g0.rows[g0.nU - 1][j].pnt, g1.rows[0][j].pnt);

  Container<PickItem> atEnd;
  // A cut this close to the start would leave a strip of no width, so the patch stays in one
  // piece.
  AddPick(atEnd, 0, pa, lo + 1e-11);
  Container<NurbsSurface<double>> whole;
  ns->IncludePicks(pts, whole, atEnd, 1e-3);
  EXPECT_EQ(whole.count, 1);
}

}  // namespace

namespace {

// The opposite pick keeps the surface number, moves from edge 0 to edge 2 and turns the parameter
// round. Evaluating both picks has to give the same u.
TEST_F(CurvedPatch, OppositePickLiesOnTheSameIsoLine) {
  const double lo = ns->surf->knotU.StartT(), hi = ns->surf->knotU.EndT(), t = 0.25 * lo + 0.75 * hi;
  const ESurPick<double> in(3, 0, 0, -1, t);
  ESurPick<double> out;
  ASSERT_TRUE(ns->CalculateOppositeEdgPick(out, in));
  EXPECT_EQ(out.item, 3);
  EXPECT_EQ(out.edg, 2);
  EXPECT_EQ(out.edgPnt, -1);
  V3 a, b;
  ASSERT_TRUE(ns->CalcPnt(a, in));
  ASSERT_TRUE(ns->CalcPnt(b, out));
  // The control points' x depends on the row only, so equal x shows that both points lie on the
  // same iso line.
  EXPECT_NEAR(a.x, b.x, 1e-12);  // the same u
  // Without a parameter there is no place to carry across, and a flat surface has no opposite
  // edge.
  EXPECT_FALSE(ns->CalculateOppositeEdgPick(out, ESurPick<double>(3, 0, 0, -1, kUnset)));
  FSurf<double> f(pts);
  EXPECT_FALSE(f.CalculateOppositeEdgPick(out, in));
}

}  // namespace

// ------------------------------------------------ shared curved edges

namespace {

// The points of every polygon corner, and how often each polygon edge is
// used.
std::map<std::pair<int, int>, int> EdgeUses(const Container<Pol>& pols) {
  // The direction is dropped from the key, as in the watertight check. For the open sheets below,
  // 2 means an edge inside the sheet and 1 an edge on its outline.
  std::map<std::pair<int, int>, int> uses;
  for (int i = 0; i < pols.count; ++i) {
    const DynamicArray<int>& c = pols.items[i]->corners;
    for (int k = 0; k < c.count; ++k) {
      const int p = c.items[k], q = c.items[(k + 1) % c.count];
      ++uses[{std::min(p, q), std::max(p, q)}];
    }
  }
  return uses;
}

// Counts the points made along a shared edge that really bends, with z values 0, 1.6, 1.6 and 0 at
// its control points. Sampling it once is the only way both patches follow the same polyline.
TEST(NSurfFreeze, TwoSurfacesSharingACurvedEdgeMakeItsPointsOnce) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "the second runs the edge backwards" : "both run the edge one way");
    Points<double> pts;
    // The shared edge is a's last row: a parabola in z along y.
    auto a = Lattice(pts, 4, 4, [](int i, int j) { return V3(i, j, i == 3 ? 0.8 * j * (3 - j) : 0.1 * i * j); });
    std::vector<std::vector<int>> b(4, std::vector<int>(4));
    for (int j = 0; j < 4; ++j) b[0][j] = a[3][reversed ? 3 - j : j];
    for (int i = 1; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        // y follows the order of the shared row, so b covers the same area in both runs and only
        // its numbering changes.
        const int y = reversed ? 3 - j : j;
        b[i][j] = pts.AddNewPoint(V3(3 + i, y, 0.8 * y * (3 - y) - 0.2 * i), 16);
      }
    Container<Surf<double>> surfs;
    AddSurf(surfs, MakeNSurf(pts, a));
    AddSurf(surfs, MakeNSurf(pts, b));
    // Points from this index on were made by the freeze, which the loop below relies on.
    const int before = pts.pnt.count;
    Freezer fr;
    fr.Run(surfs, pts, 3);
    const Vec2<int> n = IsoCount(surfs.items[0], 3);
    ASSERT_EQ(n, IsoCount(surfs.items[1], 3));
    // a makes all its grid points but its four corners; b also takes the
    // shared edge's n.y points (two of them corners) from a.
    EXPECT_EQ(pts.pnt.count - before, 2 * n.x * n.y - 4 - (n.y + 2));
    // The edge's inner points, made once, lie on the curved edge (x = 3,
    // lifted off z = 0), each at its own place along it.
    std::set<long> ys;
    for (int p = before; p < pts.pnt.count; ++p) {
      const V3& q = pts.pnt.items[p].pos;
      // a ends at x = 3 and b begins there, so only points of the shared edge pass this filter.
      if (std::fabs(q.x - 3) > 1e-9) continue;
      EXPECT_GT(q.z, 0.1);
      EXPECT_TRUE(ys.insert(std::lround(q.y * 1e6)).second);
    }
    // The two ends of the edge are corners that existed before the freeze, so they are not among
    // the new points.
    EXPECT_EQ(static_cast<int>(ys.size()), n.y - 2);
    int once = 0;
    for (const auto& [edge, k] : EdgeUses(fr.pols)) {
      EXPECT_LE(k, 2);
      once += k == 1;
    }
    EXPECT_EQ(once, 4 * (n.x - 1) + 2 * (n.y - 1));
  }
}

// The flat counterpart of the test above: each face is one polygon, and the arc's samples become
// corners of both.
TEST_F(FlatPair, TwoFlatSurfacesSharingACurvedEdgeSampleItOnce) {
  // Two faces in z = 0 meeting on an arc from (1, 0) to (1, 1) bulging to x = 1.3.
  const int bulge = pts.AddNewPoint(V3(1.6, 0.5, 0), 8), far0 = pts.AddNewPoint(V3(2, 0, 0), 8),
            far1 = pts.AddNewPoint(V3(2, 1, 0), 8);
  NurbsSegment<double> arc;
  // The middle control point at x = 1.6 lies off the curve, so its index must not turn up among
  // the polygon corners; only the ends 1 and 2 do.
  arc.AllocArc(V3(1, 0, 0), V3(1.6, 0.5, 0), V3(1, 1, 0), 1, bulge, 2);
  // Each face gets its own clone of the arc, and the clones share the point indices by which the
  // edge is recognised. The left loop is 0, 1, arc, 2, 3 and the right one far0, far1, 2, arc
  // backwards, 1.
  auto face = [&](int a, int b, bool arcForward) {
    Container<BaseSegment<double>> segs;
    auto add = [&](BaseSegment<double>* s) { segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, s, 4); };
    // a -> 1, arc, 2 -> b, b -> a (left face), or 1 <- ... for the right one.
    if (arcForward) {
      add(new NurbsSegment<double>(pts, a, 1));
      add(arc.Clone());
      add(new NurbsSegment<double>(pts, 2, b));
      add(new NurbsSegment<double>(pts, b, a));
    } else {
      // Only the clone is reversed, so arc keeps its direction for the sampling further down.
      BaseSegment<double>* r = arc.Clone();
      r->Reverse();
      add(new NurbsSegment<double>(pts, a, b));
      add(new NurbsSegment<double>(pts, b, 2));
      add(r);
      add(new NurbsSegment<double>(pts, 1, a));
    }
    auto* f = new FSurf<double>(pts, segs);
    f->RefreshNoPnt(pts);
    f->RefreshBoxRecur();
    return f;
  };
  Container<Surf<double>> surfs;
  AddSurf(surfs, face(0, 3, true));
  AddSurf(surfs, face(far0, far1, false));
  const int before = pts.pnt.count;
  Freezer fr;
  fr.Run(surfs, pts, 4);
  ASSERT_EQ(fr.pols.count, 2);
  // The arc's samples between its ends are made once.
  DynamicArray<Vec3<double>> smp;
  // The arc is sampled with the freeze's own density of 4, ends included, so n is the number of
  // corners each polygon should have on it.
  arc.CalcIsoDivPoints(smp, 0, 4, IsoRangeWithEnd, 8);
  const int n = smp.count;
  ASSERT_GT(n, 2);
  // The arc's ends are points 1 and 2, which leaves n - 2 new points for the two faces together.
  EXPECT_EQ(pts.pnt.count - before, n - 2);
  std::set<int> a(fr.pols.items[0]->corners.items, fr.pols.items[0]->corners.items + fr.pols.items[0]->corners.count);
  std::set<int> b(fr.pols.items[1]->corners.items, fr.pols.items[1]->corners.items + fr.pols.items[1]->corners.count);
  std::vector<int> common;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
  EXPECT_EQ(static_cast<int>(common.size()), n);  // the arc's samples, ends included
  const auto uses = EdgeUses(fr.pols);
  int twice = 0;
  for (const auto& [edge, k] : uses) twice += k == 2;
  // n samples in a row bound n - 1 pieces.
  EXPECT_EQ(twice, n - 1);  // the arc's pieces, and only they
}

}  // namespace

// ------------------------------------------------ thickening

namespace {

// One offset ray per point of pts, from every surface's iso points and
// normals combined per point; points no surface uses keep a default ray.
DynamicArray<BRay<double>> PointRays(Container<Surf<double>>& surfs, Points<double>& pts) {
  // Works in two passes. Each surface first files its points and normals under the control points
  // it uses, and then the entries of each point are combined into one ray, so neighbours are
  // offset to the same place along their common edge.
  Topo topo(surfs, pts);
  topo.AllocPntSurfI();
  topo.AllocEdges();
  Container<Container<Pair<SIEP, BRay<double>>>> per;
  // One slot per point, empty until a surface files something in it.
  per.ReAllocNULL(pts.pnt.count);
  for (int i = 0; i < surfs.count; ++i) surfs.items[i]->CalcIsoPntNorm(per, i);
  DynamicArray<BRay<double>> rays;
  rays.ReAlloc(pts.pnt.count);
  for (int p = 0; p < pts.pnt.count; ++p) {
    rays.items[p] = BRay<double>();
    if (per.items[p]) topo.CalcPntObjNorm(rays.items[p], *per.items[p], 0);
  }
  return rays;
}

// Thickens the selected surfaces of a set into a new point list. The remap and the shared segments
// last through the whole run, so a later surface can meet the offset edge an earlier one made.
// answers gets one entry per selected surface, in order.
struct Thickened {
  Points<double> dst;
  Container<Surf<double>> out;
  Container<BaseSegment<double>> shared;
  std::vector<bool> answers;
  void Run(Container<Surf<double>>& surfs, Points<double>& pts, std::vector<bool> sel, double dist) {
    // The rays come from all the surfaces, selected or not, so sel changes what is extruded but
    // not the offset directions. sel needs an entry for every surface.
    const DynamicArray<BRay<double>> rays = PointRays(surfs, pts);
    Topo topo(surfs, pts);
    topo.AllocPntSurfI();
    topo.AllocEdges();
    DynamicArray<bool> selected;
    for (bool s : sel) selected.Add(s, 4);
    Remap<double> remap(dst, pts, 0);
    for (int i = 0; i < surfs.count; ++i)
      if (sel[i]) answers.push_back(surfs.items[i]->Extrude(out, remap, shared, topo, selected, rays, dist, 8));
  }
};

// Two bicubic patches side by side over one 4 x 7 lattice, gently curved.
struct Sheet : testing::Test {
  Points<double> pts;
  Container<Surf<double>> surfs;
  void SetUp() override {
    auto L = Lattice(pts, 7, 4, [](int i, int j) { return V3(i, j, 0.05 * (i - 3) * (i - 3) + 0.03 * j * j); });
    for (int s = 0; s < 2; ++s) {
      // The first patch takes lattice rows 0 to 3 and the second rows 3 to 6, so row 3 is the
      // common edge.
      std::vector<std::vector<int>> idx(4, std::vector<int>(4));
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) idx[i][j] = L[3 * s + i][j];
      AddSurf(surfs, MakeNSurf(pts, idx));
    }
  }
  static std::set<int> NetPoints(const Surf<double>* s) {
    // A set counts an index once even where a net repeats it. The surface has to be a mesh-model
    // one, since the cast is unchecked.
    std::set<int> r;
    const auto& g = static_cast<const NSurf<double>*>(s)->surf->net;
    for (int i = 0; i < g.nU; ++i)
      for (int j = 0; j < g.nV; ++j) r.insert(g.rows[i][j].pnt);
    return r;
  }
};

TEST_F(Sheet, IsoPointsAndNormalsFileEveryControlPointOnceWithItsPlace) {
  Container<Container<Pair<SIEP, BRay<double>>>> per;
  per.ReAllocNULL(pts.pnt.count - 1);  // the last point has no list: skipped
  // The second argument is filed as the surface's number. 7 is used here to show that it comes
  // from the caller and not from a position in surfs.
  surfs.items[1]->CalcIsoPntNorm(per, 7);
  const auto* s = static_cast<const NSurf<double>*>(surfs.items[1])->surf.Obj();
  int filed = 0;
  for (int p = 0; p < per.count; ++p) {
    if (!per.items[p]) continue;
    ASSERT_EQ(per.items[p]->count, 1);
    const Pair<SIEP, BRay<double>>& u = *per.items[p]->items[0];
    EXPECT_EQ(u.key.item, 7);
    EXPECT_NEAR(u.value.dir.Len(), 1, 1e-12);
    EXPECT_LT(u.value.dir.z, -0.5);  // Sv x Su of a net along +x, +y
    ++filed;
  }
  // The patch has 16 control points, and the lattice's last point, which belongs to it, has no
  // slot.
  EXPECT_EQ(filed, 15);
  // Corner (0, 0): edge 0, place 0, the surface's start corner; an inner
  // control point: no edge.
  const int c00 = s->net.rows[0][0].pnt, c11 = s->net.rows[1][1].pnt;
  EXPECT_EQ(per.items[c00]->items[0]->key, (SIEP{7, 0, 0, 0}));
  EXPECT_EQ(per.items[c00]->items[0]->value.origin, pts.pnt.items[c00].pos);
  EXPECT_EQ(per.items[c11]->items[0]->key.edg, -1);
  // Inner control points carry the surface point at their Greville
  // abscissae (1/3 and 1/3 of one span).
  V3 g;
  s->CalcPnt(g, s->knotU.StartT() + (s->knotU.EndT() - s->knotU.StartT()) / 3,
             s->knotV.StartT() + (s->knotV.EndT() - s->knotV.StartT()) / 3);
  EXPECT_NEAR((per.items[c11]->items[0]->value.origin - g).Len(), 0, 1e-12);
}

TEST_F(Sheet, LonePatchIsWalledOnItsFourEdgesAndAnswersTrue) {
  Container<Surf<double>> one;
  AddSurf(one, surfs.items[0]);
  // Ownership has moved to one; without this line both containers would delete the surface.
  surfs.items[0] = nullptr;
  one.items[0]->SetElemSketchMat(2, 3, 4);
  Thickened t;
  t.Run(one, pts, {true}, 0.5);
  ASSERT_EQ(t.answers, std::vector<bool>{true});
  ASSERT_EQ(t.out.count, 5);  // the copy, then four walls
  EXPECT_TRUE(t.out.items[0]->IsNSurf());
  EXPECT_EQ(t.out.items[0]->material, 4);
  // The copy's 16 new points and the 12 boundary points of the source.
  EXPECT_EQ(t.dst.pnt.count, 28);
  // The copy passes through the source's corners moved along their rays.
  const auto* c = static_cast<const NSurf<double>*>(t.out.items[0])->surf.Obj();
  const auto* s = static_cast<const NSurf<double>*>(one.items[0])->surf.Obj();
  const DynamicArray<BRay<double>> rays = PointRays(one, pts);
  const int p00 = s->net.rows[0][0].pnt;
  EXPECT_NEAR((c->net.rows[0][0].CalcCp() - (rays.items[p00].origin + rays.items[p00].dir * 0.5)).Len(), 0, 1e-9);
  const std::set<int> copyPts = NetPoints(t.out.items[0]);
  for (int w = 1; w < 5; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(t.out.items[w]->material, 4);
    const std::set<int> wall = NetPoints(t.out.items[w]);
    ASSERT_EQ(wall.size(), 8u);  // a ruled bicubic strip: two rows of four
    int onCopy = 0;
    for (int p : wall) onCopy += copyPts.count(p) > 0;
    // The other four points are the source's outline, so each wall joins the copy to the original.
    EXPECT_EQ(onCopy, 4);
    // Walls face out of the patch's region across their edge.
    V3 n, mid;
    ASSERT_TRUE(t.out.items[w]->CalcNorm(n));
    ASSERT_TRUE(t.out.items[w]->CalcCenter(mid));
    // (1.5, 1.5) is the middle of the patch seen from above. Using mid.z for both heights leaves
    // only the horizontal direction in the test.
    EXPECT_GT(n.Dot(mid - V3(1.5, 1.5, mid.z)), 0);
  }
}

TEST_F(Sheet, OnePatchOfTheSheetAnswersFalseBothTogetherShareTheirEdge) {
  {
    Thickened t;
    t.Run(surfs, pts, {true, false}, 0.5);
    // The same patch that answered true alone answers false while an unselected neighbour is
    // attached to it.
    EXPECT_EQ(t.answers, std::vector<bool>{false});
    EXPECT_EQ(t.out.count, 5);  // the edge the unselected patch shares is walled too
  }
  Thickened t;
  t.Run(surfs, pts, {true, true}, 0.5);
  EXPECT_EQ(t.answers, (std::vector<bool>{true, true}));
  // Each patch gives its copy and three walls, since no wall belongs on the common edge. The
  // second copy is therefore at index 4.
  ASSERT_EQ(t.out.count, 2 + 3 + 3);
  ASSERT_TRUE(t.out.items[0]->IsNSurf());
  ASSERT_TRUE(t.out.items[4]->IsNSurf());
  std::set<int> a = NetPoints(t.out.items[0]), b = NetPoints(t.out.items[4]);
  std::vector<int> common;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
  EXPECT_EQ(common.size(), 4u);  // the second copy took the first one's edge
  // 18 outline points of the source and 16 + 12 points of the copies: no
  // point twice.
  EXPECT_EQ(t.dst.pnt.count, 46);
}

// The loops of a face with a hole run in opposite directions. The copy comes first, then four
// outline walls, then three hole walls, and the loop at the end tells them apart by that order.
TEST_F(FlatPair, FlatThickeningWallsTheOutlineAndTheHole) {
  auto f = Square({0, 1, 2, 3});
  DynamicArray<int> hole;
  for (int p : {4, 6, 5}) hole.Add(p, 3);  // clockwise
  NurbsCurve<double> h(pts, hole, true);
  f->AddHole(h.segs, 2);
  f->RefreshNoPnt(pts);
  f->RefreshBoxRecur();
  f->SetElemSketchMat(1, 2, 3);
  Container<Surf<double>> surfs;
  AddSurf(surfs, f.release());
  Thickened t;
  t.Run(surfs, pts, {true}, 0.25);
  EXPECT_EQ(t.answers, std::vector<bool>{true});
  ASSERT_EQ(t.out.count, 1 + 4 + 3);
  ASSERT_TRUE(t.out.items[0]->IsFSurf());
  EXPECT_EQ(t.out.items[0]->material, 3);
  EXPECT_EQ(t.out.items[0]->IhCount(), 2);
  EXPECT_EQ(t.out.items[0]->EdgCount(0), 4);
  EXPECT_EQ(t.out.items[0]->EdgCount(1), 3);
  EXPECT_EQ(t.dst.pnt.count, 7 + 7);
  for (int p = 0; p < t.dst.pnt.count; ++p) {
    // Accepts an offset to either side; only the distance of 0.25 is fixed here.
    const double z = t.dst.pnt.items[p].pos.z;
    EXPECT_TRUE(std::fabs(z) < 1e-12 || std::fabs(std::fabs(z) - 0.25) < 1e-12) << z;
  }
  // Walls face away from the solid: out of the outline, into the hole.
  const V3 holeMid(1.0 / 3, 4.0 / 15, 0);  // the hole's centroid
  for (int w = 1; w < t.out.count; ++w) {
    SCOPED_TRACE(w);
    ASSERT_TRUE(t.out.items[w]->IsFSurf());
    V3 n, c;
    ASSERT_TRUE(t.out.items[w]->CalcNorm(n));
    ASSERT_TRUE(t.out.items[w]->CalcCenter(c));
    if (w <= 4)
      EXPECT_GT(n.Dot(V3(c.x - 0.5, c.y - 0.5, 0)), 0);
    else
      EXPECT_LT(n.Dot(V3(c.x - holeMid.x, c.y - holeMid.y, 0)), 0);
  }
}

TEST_F(FlatPair, TwoFlatNeighboursThickenedTogetherShareTheirOffsetEdge) {
  const int p4 = pts.AddNewPoint(V3(2, 0, 0), 8), p5 = pts.AddNewPoint(V3(2, 1, 0), 8);
  Container<Surf<double>> surfs;
  AddSurf(surfs, Square({0, 1, 2, 3}).release());
  AddSurf(surfs, Square({1, p4, p5, 2}).release());
  Thickened t;
  t.Run(surfs, pts, {true, true}, 0.5);
  EXPECT_EQ(t.answers, (std::vector<bool>{true, true}));
  ASSERT_EQ(t.out.count, 2 + 3 + 3);
  // Six outline points below and six offset points above: the copies meet
  // on the offset of the edge 1-2.
  EXPECT_EQ(t.dst.pnt.count, 12);
  // The first point of each of the four edges gives the copy's corners.
  std::set<int> a, b;
  for (int k = 0; k < 4; ++k) a.insert((*t.out.items[0])[0].items[k]->Pnt(0));
  for (int k = 0; k < 4; ++k) b.insert((*t.out.items[4])[0].items[k]->Pnt(0));
  std::vector<int> common;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
  EXPECT_EQ(common.size(), 2u);
}

}  // namespace

// ------------------------------------------------ boundaries and copies

namespace {

// The walk goes up column 0, along the last row, back down the last column and along row 0. Each
// corner is listed once and the centre point not at all, which makes 8 of the 9.
TEST_F(CurvedPatch, ExportPntWalksTheBoundaryOnceAndSkipsCollapsedEdges) {
  DynamicArray<int> out;
  ns->ExportPnt(out, 0);
  const auto& g = ns->surf->net;
  const std::vector<int> want = {g.rows[0][0].pnt, g.rows[1][0].pnt, g.rows[2][0].pnt, g.rows[2][1].pnt,
                                 g.rows[2][2].pnt, g.rows[1][2].pnt, g.rows[0][2].pnt, g.rows[0][1].pnt};
  EXPECT_EQ(std::vector<int>(out.items, out.items + out.count), want);
  VectorArray<Vec3<double>, double> cps;
  ns->ExportCP(cps);
  EXPECT_EQ(cps.count, 9);

  // Column 0 collapsed onto one point: edge 0 is singular and left out.
  Points<double> p2;
  auto idx = Lattice(p2, 3, 3, [](int i, int j) { return V3(i, j, 0.2 * i * j); });
  for (int i = 0; i < 3; ++i) idx[i][0] = idx[0][0];
  std::unique_ptr<NSurf<double>> tri(MakeNSurf(p2, idx));
  EXPECT_TRUE(tri->IsEdgSingular(0, 0));
  // Edge numbers wrap round, so 4 means edge 0 again.
  EXPECT_TRUE(tri->IsEdgSingular(0, 4));
  EXPECT_FALSE(tri->IsEdgSingular(0, 1));
  DynamicArray<int> o2;
  tri->ExportPnt(o2, 0);
  // Three of the eight boundary places now hold one index, so 8 - 2 = 6 remain.
  EXPECT_EQ(o2.count, 6);
}

TEST_F(CurvedPatch, CopyTakesTheOtherSurfaceAndItsAttributes) {
  NSurf<double> c(pts);
  ns->SetElemSketchMat(1, 2, 3);
  // The flag decides about point indices. With false the copy names the same points and compares
  // equal; with true each index becomes -1 while the positions stay.
  c.Copy(*ns, false);
  EXPECT_TRUE(c.IsEqual(*ns));
  EXPECT_EQ(c.material, 3);
  NSurf<double> d(pts);
  d.Copy(*ns, true);
  EXPECT_EQ(d.surf->net.rows[1][1].pnt, -1);
  EXPECT_EQ(d.surf->net.rows[1][1].CalcCp(), ns->surf->net.rows[1][1].CalcCp());
  FSurf<double> f(pts);
  d.Copy(f, false);  // another kind changes nothing
  EXPECT_TRUE(d.IsValid());
  // With the edge curves gone, ReAllocEdgSeg has to rebuild the four sides from the net alone.
  c.surf->edgSegs.Reset();
  c.ReAllocEdgSeg();
  EXPECT_EQ(c.EdgCount(0), 4);
  EXPECT_EQ(c[0].count, 4);
}

TEST_F(FlatPair, ExportPntInsideTestsCentreAndCopy) {
  auto f = Square({0, 1, 2, 3});
  DynamicArray<int> hole;
  for (int p : {4, 5, 6}) hole.Add(p, 3);
  NurbsCurve<double> h(pts, hole, true);
  f->AddHole(h.segs, 2);
  f->RefreshNoPnt(pts);
  f->RefreshBoxRecur();
  Container<DynamicArray<int>> lists;
  f->ExportPnt(lists);
  ASSERT_EQ(lists.count, 2);
  EXPECT_EQ(std::vector<int>(lists.items[0]->items, lists.items[0]->items + lists.items[0]->count),
            (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(lists.items[1]->count, 3);
  DynamicArray<int> none;
  // Loop 5 doesn't exist, and the list stays empty.
  f->ExportPnt(none, 5);
  EXPECT_EQ(none.count, 0);
  // One place in the solid part, one inside the triangular hole, one beyond the square and one
  // left of the hole.
  struct Case {
    V3 p;
    bool inside;
  } cases[] = {{V3(0.8, 0.8, 0), true}, {V3(0.35, 0.25, 0), false}, {V3(1.5, 0.5, 0), false}, {V3(0.1, 0.5, 0), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << " " << c.p.y);
    EXPECT_EQ(f->IsPntInsideFSurf(c.p, PAXIS_PZ, 1e-9), c.inside);
  }
  FSurf<double> empty(pts);
  EXPECT_FALSE(empty.IsPntInsideFSurf(V3(0.5, 0.5, 0), PAXIS_PZ, 1e-9));
  EXPECT_TRUE(f->IsLinear());
  V3 c;
  ASSERT_TRUE(f->CalcCenter(c));
  // The hole doesn't pull the centre: it stays in the middle of the square.
  EXPECT_NEAR((c - V3(0.5, 0.5, 0)).Len(), 0, 1e-12);
  EXPECT_EQ(f->Box().max, V3(1, 1, 0));
  // Copy appends the other's loops to those present.
  FSurf<double> g(pts);
  // Two copies of two loops give four. Loop 2 is the outer loop of the second copy, made without
  // point indices.
  g.Copy(*f, false);
  g.Copy(*f, true);
  EXPECT_EQ(g.IhCount(), 4);
  EXPECT_EQ(g[2].items[0]->Pnt(0), -1);
}

// An open segment cut at two places gives three pieces. On a closed one the part before the first
// cut and the part after the last belong together, so only two are expected.
TEST_F(FlatPair, TwoPicksOnOneClosedSegmentGiveTwoPiecesSharingBothPoints) {
  VectorArray<Vec3<double>, double> ring;
  for (int k = 0; k < 6; ++k)
    ring.Add(V3(std::cos(k * std::numbers::pi / 3), std::sin(k * std::numbers::pi / 3), 0), 6);
  auto* seg = new NurbsSegment<double>();
  seg->AllocSeg(ring, nullptr, 2, true);
  ASSERT_TRUE(seg->closed);
  std::vector<int> idx;
  for (int k = 0; k < 6; ++k) idx.push_back(pts.AddNewPoint(ring.items[k], 8));
  // Control points past the sixth wrap round to the first indices, which closes the ring by index
  // as well.
  for (int k = 0; k < seg->Count(); ++k) seg->PM(k).pnt = idx[k % 6];
  Container<BaseSegment<double>> segs;
  segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, static_cast<BaseSegment<double>*>(seg), 1);
  FSurf<double> f(pts, segs);
  const double t0 = seg->StartT(), t1 = seg->EndT();
  const double ta = t0 + 0.2 * (t1 - t0), tb = t0 + 0.7 * (t1 - t0);
  V3 a, b;
  seg->CalcPnt(a, ta);
  seg->CalcPnt(b, tb);
  const int pa = pts.AddNewPoint(a, 8), pb = pts.AddNewPoint(b, 8);
  using Item = ItemObj<int, ItemObj<int, ESurPick<double>>>;
  Container<Container<Item>> picks;
  auto* l0 = new Container<Item>();
  // The later pick comes first on purpose: the pieces must be ordered by parameter and not by the
  // order of the list.
  for (auto [p, t] : {std::pair<int, double>{pb, tb}, {pa, ta}}) {  // unsorted
    auto* it = new Item(0, ItemObj<int, ESurPick<double>>(p, ESurPick<double>(0, 0, 0, -1, t)));
    l0->items = MoveItemToCont(l0->items, l0->count, l0->capacity, it, 2);
  }
  picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity, l0, 1);
  f.IncludePicks(pts, picks);
  ASSERT_EQ(f.EdgCount(0), 2);
  const BaseSegment<double>* s0 = f[0].items[0];
  const BaseSegment<double>* s1 = f[0].items[1];
  EXPECT_EQ(s0->Pnt(0), pa);
  EXPECT_EQ(s0->Pnt(s0->Count() - 1), pb);
  // The second piece runs from 0.7 of the range over the seam to 0.2, so it ends at the first
  // pick's point.
  EXPECT_EQ(s1->Pnt(0), pb);
  EXPECT_EQ(s1->Pnt(s1->Count() - 1), pa);
  // The pieces start where the picks lie: the ring is cut, not moved.
  V3 q;
  s0->CalcPnt(q, s0->StartT());
  EXPECT_NEAR((q - a).Len(), 0, 1e-9);
  s1->CalcPnt(q, s1->StartT());
  EXPECT_NEAR((q - b).Len(), 0, 1e-9);
  s1->CalcPnt(q, s1->EndT());
  EXPECT_NEAR((q - a).Len(), 0, 1e-9);
}

}  // namespace
