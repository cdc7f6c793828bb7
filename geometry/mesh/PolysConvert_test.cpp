/*
 * Builds small polygon sets and surfaces in memory, runs the conversions on them and checks what
 * comes out: polygons split into convex pieces or triangles, polygons turned into flat surfaces
 * and back, NURBS surfaces flattened, surfaces tessellated. Splits leave a null slot where the
 * source polygon was and append the pieces, so the tests look pieces up by index first and compact
 * the set with ShrinkNull afterwards. Points are compared by index in most checks, which also
 * shows that a conversion reuses points instead of copying them. UV lists are checked next to the
 * corners because both must change together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <tuple>

#include "foundation/containers/DynamicGrid.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/mesh/PolysTestUtil_test.h"
#include "geometry/surfaces/FSurf.h"
#include "geometry/surfaces/NSurf.h"
#include "geometry/surfaces/NurbsSurface.h"

using mesh_test::FakeElements;
using namespace polys_test;

namespace {

double AreaOf(const Polys& s, const DynamicArray<int>& which) {
  double a = 0;
  for (int i : which) a += s.CalculatePolygonArea(i);
  return a;
}

// An R x C NURBS surface over new points of s: flat (z = 0), or a cylinder
// closed along its rows.
int AddNurbs(Polys& s, int R, int C, bool cylinder, V3 shift = V3(0, 0, 0)) {
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, R, C);
  for (int i = 0; i < R; ++i) {
    for (int j = 0; j < C; ++j) {
      // The closing row takes the point indices of row 0, so the cylinder is closed by shared
      // points and not merely by equal positions. With R = 6 there are five distinct rows, 72
      // degrees apart.
      if (cylinder && i == R - 1) {
        idx.rows[i][j] = idx.rows[0][j];
        continue;
      }
      const double a = 2 * M_PI * i / (R - 1);
      const V3 p = cylinder ? V3(2 * std::cos(a), 2 * std::sin(a), j) : V3(i, j, 0);
      idx.rows[i][j] = s.pnts.AddNewPoint(p + shift, R * C);
    }
  }
  auto* n = new NurbsSurface<double>(s.pnts);
  n->AllocGrid(idx);
  auto* ns = new NSurf<double>(s.pnts, n);
  // Appending can move the storage, so the returned array has to be stored back. The count has
  // gone up by then, which makes count - 1 the index of the new surface.
  s.surfs.items = MoveItemToCont(s.surfs.items, s.surfs.count, s.surfs.capacity, static_cast<Surf<double>*>(ns), 4);
  return s.surfs.count - 1;
}

// The loops of polygon i (planar form made first), each as a set of points.
std::vector<std::set<int>> LoopSets(Polys& s, int i) {
  Pol& p = *s.pols.items[i];
  if (!p.Plane()) p.Alloc2d();
  Container<DynamicArray<int>> loops;
  p.SeparateIh(loops, false, false);
  // Sets forget the start corner, the direction and repeated bridge corners, so two polygons with
  // the same loops compare equal however their rings are cut. The order of the loops still counts.
  std::vector<std::set<int>> out;
  for (int l = 0; l < loops.count; ++l) out.emplace_back(loops.items[l]->begin(), loops.items[l]->end());
  return out;
}

}  // namespace

TEST(PolysConvert, ConvexQuadComesBackWhole) {
  FakeElements e;
  Polys s(e);
  const int q = AddPolAt(s, {{0, 0, 0}, {2, 0, 0}, {2.5, 1, 0}, {0, 1, 0}});
  AddXyUv(s, q);
  s.pols.items[q]->material = 4;
  s.pols.items[q]->elemI = 9;
  DynamicArray<int> made;
  s.ConvertPolygonUV(made, q, 4, 1.0 / 630000, 0);
  ASSERT_EQ(made.count, 1);
  // The source slot is emptied, not erased, so the indices in made hold until ShrinkNull closes
  // the gap and the piece moves to slot 0.
  EXPECT_EQ(s.pols.items[q], nullptr);
  const int n = made.items[0];
  EXPECT_EQ(Corners(s, n), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(UvFollowsCorners(s, n));
  EXPECT_EQ(s.pols.items[n]->material, 4);
  EXPECT_EQ(s.pols.items[n]->elemI, 9);
  s.ShrinkNull();
  EXPECT_EQ(s.pols.count, 1);
  EXPECT_EQ(s.uvMaps.items[0]->pols.count, 1);
  EXPECT_TRUE(UvFollowsCorners(s, 0));
}

TEST(PolysConvert, ConcavePolygonsGiveTheLargestPiecesFirst) {
  struct Case {
    const char* name;
    std::initializer_list<V3> corners;
    int maxCorners;
    std::vector<int> sizes;
    // Worked by hand: the L is a 2 x 2 square less a unit square, 4 - 1 = 3; the arrow is a 4 x 1
    // rectangle less a notch of width 4 and depth 0.5, 4 - 1 = 3.
    double area;
  };
  const Case cases[] = {
      {"L hexagon into quads", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, 4, {4, 4}, 3},
      {"L hexagon into triangles",
       {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}},
       3,
       {3, 3, 3, 3},
       3},
      {"arrow: a quad and a triangle",
       {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {2, 0.5, 0}, {0, 1, 0}},
       4,
       {4, 3},
       3},
      {"no limit: the L in two convex pieces",
       {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}},
       INT_MAX,
       {4, 4},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeElements e;
    Polys s(e);
    const int h = AddPolAt(s, c.corners);
    AddXyUv(s, h);
    DynamicArray<int> made;
    s.ConvertPolygonUV(made, h, c.maxCorners, 1.0 / 630000, 0);
    std::vector<int> sizes;
    for (int i : made) {
      sizes.push_back(s.pols.items[i]->corners.count);
      EXPECT_TRUE(UvFollowsCorners(s, i));
    }
    // The vectors are compared in order, so this pins which piece comes first as well as how many
    // there are.
    EXPECT_EQ(sizes, c.sizes);
    // Together with the sizes, an unchanged total area rules out a piece that is missing or
    // counted twice.
    EXPECT_NEAR(AreaOf(s, made), c.area, 1e-12);
  }
}

TEST(PolysConvert, CornersTheSplitCannotUseComeOutAsOnePolygon) {
  FakeElements e;
  Polys s(e);
  // Two rectangles touching at one point, visited as one ring through it:
  // after two triangles no piece passes, and the six corners left over
  // would be lost.
  const int i = AddPolAt(s, {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}, {0, 4, 0}, {-4, 4, 0}, {-4, 2, 0}, {0, 2, 0}});
  AddXyUv(s, i);
  s.pols.items[i]->material = 2;
  DynamicArray<int> made;
  s.ConvertPolygonUV(made, i, 3, 1.0 / 630000, 0);
  EXPECT_EQ(s.pols.items[i], nullptr);
  std::vector<int> sizes;
  for (int k : made) {
    sizes.push_back(s.pols.items[k]->corners.count);
    EXPECT_TRUE(UvFollowsCorners(s, k));
    EXPECT_EQ(s.pols.items[k]->material, 2);
  }
  // Each triangle cuts one corner off the ring, so 8 corners become 7 and then 6, and those six
  // come out together although the limit is 3.
  EXPECT_EQ(sizes, (std::vector<int>{3, 3, 6}));
  // Every corner of the ring is in some piece.
  std::set<int> covered;
  for (int k : made)
    for (int c : s.pols.items[k]->corners) covered.insert(c);
  // Eight, although two corners lie at (0, 2, 0): they are separate points with separate indices.
  EXPECT_EQ(covered.size(), 8u);

  // A ring in which no piece passes at all stays as it is.
  const int c = AddPolAt(s, {{0, 0, 0}, {6, 0, 0}, {6, 6, 0}, {0, 6, 0}, {0, 4, 0}, {4, 4, 0}, {4, 2, 0}, {0, 2, 0}, {0, 0, 0}});
  AddXyUv(s, c);
  // Conversions append to the list, so it is emptied here to let the next check see the second
  // call alone.
  made.count = 0;
  s.ConvertPolygonUV(made, c, 4, 1.0 / 630000, 0);
  EXPECT_EQ(made.count, 0);
  ASSERT_NE(s.pols.items[c], nullptr);
  EXPECT_EQ(s.pols.items[c]->corners.count, 9);
  EXPECT_TRUE(UvFollowsCorners(s, c));
}

TEST(PolysConvert, SplittingNeverLosesAPolygon) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::initializer_list<V3> corners;
  };
  const Case cases[] = {
      {"four points on one line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
      {"a point that is not a number", {{0, 0, 0}, {1, 0, 0}, {1, nan, 0}, {0, 1, 0}}},
  };
  for (const Case& c : cases) {
    // Both ways of splitting must refuse the same bad input and leave polygon and UVs untouched.
    for (int op = 0; op < 2; ++op) {
      SCOPED_TRACE(std::string(c.name) + (op == 0 ? ", convex pieces" : ", triangles"));
      FakeElements e;
      Polys s(e);
      const int i = AddPolAt(s, c.corners);
      AddXyUv(s, i);
      DynamicArray<int> made;
      if (op == 0)
        s.ConvertPolygonUV(made, i, 4, 1.0 / 630000, 0);
      else
        s.TriplePolygonUV(i, 0);
      // Nothing to split into: the polygon stays as it was.
      ASSERT_EQ(s.pols.count, 1);
      ASSERT_NE(s.pols.items[i], nullptr);
      EXPECT_EQ(s.pols.items[i]->corners.count, static_cast<int>(c.corners.size()));
      EXPECT_TRUE(UvFollowsCorners(s, i));
      EXPECT_EQ(made.count, 0);
    }
  }
  // Empty slots, small polygons and bad indices are left alone.
  FakeElements e;
  Polys s(e);
  const int t = AddPolAt(s, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  DynamicArray<int> made;
  // A triangle is already within the limit and cannot be split further; 7 and -3 test an index
  // past the end and one below zero.
  s.ConvertPolygonUV(made, t, 4, 0, 0);
  s.ConvertPolygonUV(made, 7, 4, 0, 0);
  s.TriplePolygonUV(t, 0);
  s.TriplePolygonUV(-3, 0);
  EXPECT_EQ(made.count, 0);
  EXPECT_EQ(s.pols.count, 1);
  EXPECT_EQ(s.pols.items[0]->corners.count, 3);
}

TEST(PolysConvert, TriangulationKeepsUvsIdentityAndArea) {
  FakeElements e;
  Polys s(e);
  // This triangle occupies slot 0 so that the polygon being split is not the first one. Its UVs
  // must survive both the split and the later compaction.
  AddPolAt(s, {{9, 9, 9}, {10, 9, 9}, {9, 10, 9}});
  AddXyUv(s, 0);
  // The corner (1.5, 1) is reflex, so a plain fan from an arbitrary corner could leave the
  // outline. The area is 6 - 1.5 = 4.5.
  const int p = AddPolAt(s, {{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {1.5, 1, 0}, {0, 2, 0}});
  AddXyUv(s, p);
  s.pols.items[p]->sketchColor = 6;
  const double before = s.CalculatePolygonArea(p);
  s.TriplePolygonUV(p, 0);
  EXPECT_EQ(s.pols.items[p], nullptr);
  DynamicArray<int> tris;
  // The triangles are appended behind the emptied slot p, so the scan starts just after it.
  for (int i = p + 1; i < s.pols.count; ++i) {
    tris.Add(i, 4);
    EXPECT_EQ(s.pols.items[i]->corners.count, 3);
    EXPECT_EQ(s.pols.items[i]->sketchColor, 6);
    EXPECT_TRUE(UvFollowsCorners(s, i));
    // Every triangle faces the way the polygon did.
    Vec3<double> n;
    ASSERT_TRUE(s.FaceNormal(n, i));
    EXPECT_GT(n.z, 0.99);
  }
  // A simple ring of n corners gives n - 2 triangles, here 5 - 2 = 3.
  EXPECT_EQ(tris.count, 3);
  EXPECT_NEAR(AreaOf(s, tris), before, 1e-12);
  s.ShrinkNull();
  EXPECT_TRUE(UvFollowsCorners(s, 0));
  // One list for the untouched triangle and three for the new ones; the list of the emptied slot
  // must go with its polygon.
  EXPECT_EQ(s.uvMaps.items[0]->pols.count, 4);
}

TEST(PolysConvert, PolygonsToFlatSurfacesAndBack) {
  FakeElements e;
  Polys s(e);
  // An outline with a hole, made through the hole pairing; a two-point
  // polygon beside it.
  const std::vector<int> o = AddPoints(s, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  const std::vector<int> h = AddPoints(s, {{3, 3, 0}, {7, 3, 0}, {7, 7, 0}, {3, 7, 0}});
  const int outline = AddPolIdx(s, o);
  Container<DynamicArray<int>> holes;
  holes.items = MoveItemToCont(holes.items, holes.count, holes.capacity, new DynamicArray<int>(Idx(h)), 1);
  DynamicArray<int> list = Idx({outline});
  s.AddPolysHoles(list, holes, false, CSys<double>(), 1e-9);
  const int two = AddPolAt(s, {{20, 0, 0}, {21, 0, 0}});
  const std::vector<std::set<int>> before = LoopSets(s, outline);
  ASSERT_EQ(before.size(), 2u);

  DynamicArray<int> made;
  s.PolysToFSurf(&made);
  ASSERT_EQ(made.count, 1);
  // The conversion adds surfaces and leaves the polygons in place; the two-point polygon bounds no
  // area and yields no surface.
  EXPECT_EQ(s.pols.count, 2);
  EXPECT_EQ(s.pols.items[two]->corners.count, 2);
  ASSERT_TRUE(s.surfs.items[made.items[0]]->IsFSurf());
  const auto* f = static_cast<const FSurf<double>*>(s.surfs.items[made.items[0]]);
  EXPECT_EQ(f->loops.count, 2);
  Vec3<double> n;
  ASSERT_TRUE(f->CalcNorm(n));
  Vec3<double> pn;
  ASSERT_TRUE(s.FaceNormal(pn, outline));
  EXPECT_GT(n.Dot(pn), 0.99);

  // Back: the polygons go, the surface turns into one polygon again.
  s.SetPolNull(Idx({outline, two}));
  s.ShrinkPolNull();
  s.FSurfToPolys();
  EXPECT_EQ(s.surfs.count, 0);
  ASSERT_EQ(s.pols.count, 1);
  // The sets hold point indices, so equality means the round trip came back to the very same
  // points, hole included.
  EXPECT_EQ(LoopSets(s, 0), before);
}

TEST(PolysConvert, NurbsSurfacesThatAreFlatBecomeFlatSurfaces) {
  FakeElements e;
  Polys s(e);
  const int cyl = AddNurbs(s, 6, 2, true);
  const int flat = AddNurbs(s, 2, 2, false, V3(10, 0, 0));
  // This net also lies at z = 0. It differs from the one before by having three points each way
  // instead of two, and that decides whether it can become a polygon below.
  const int curved = AddNurbs(s, 3, 3, false, V3(20, 0, 0));
  s.surfs.items[flat]->material = 5;
  // A tolerance that would call even the cylinder flat: it stays, being
  // closed in one direction.
  s.NSurfToFSurf(100);
  ASSERT_EQ(s.surfs.count, 3);
  EXPECT_TRUE(s.surfs.items[0]->IsNSurf());
  EXPECT_EQ(s.surfs.items[0]->EdgCount(0), 4);
  ASSERT_TRUE(s.surfs.items[1]->IsFSurf());
  ASSERT_TRUE(s.surfs.items[2]->IsFSurf());
  EXPECT_EQ(s.surfs.items[1]->material, 5);
  const auto* f = static_cast<const FSurf<double>*>(s.surfs.items[1]);
  ASSERT_EQ(f->loops.count, 1);
  EXPECT_EQ(f->loops.items[0]->segs.count, 4);
  EXPECT_TRUE(f->loops.items[0]->closed);
  (void)cyl;
  (void)curved;

  // The straight one becomes a polygon; the curved one and the cylinder
  // stay surfaces.
  s.FSurfToPolys();
  // The surface in slot 1 was used up, so the one from slot 2 now sits in slot 1.
  EXPECT_EQ(s.surfs.count, 2);
  EXPECT_TRUE(s.surfs.items[0]->IsNSurf());
  EXPECT_TRUE(s.surfs.items[1]->IsFSurf());
  ASSERT_EQ(s.pols.count, 1);
  EXPECT_EQ(s.pols.items[0]->corners.count, 4);
  EXPECT_EQ(s.pols.items[0]->material, 5);

  // With a tolerance the curved net does not meet, nothing changes.
  FakeElements e2;
  Polys t(e2);
  AddNurbs(t, 3, 3, false);
  // Point 4 is the centre of the 3 x 3 net (1 * 3 + 1). Lifting it by 1 puts it well beyond the
  // tolerance of 0.1.
  t.pnts.pnt.items[4].pos.z = 1;
  // The position was written straight into the point array, so the surface is refreshed before it
  // is measured.
  t.surfs.items[0]->RefreshP();
  t.NSurfToFSurf(0.1);
  EXPECT_TRUE(t.surfs.items[0]->IsNSurf());
}

TEST(PolysConvert, TessellationSharesPointsAlongCommonEdges) {
  FakeElements e;
  Polys s(e);
  // Two curved 3 x 3 nets; the second's first row is the first's last row.
  int g[5][3];
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 3; ++j) g[i][j] = s.pnts.AddNewPoint(V3(i, j, 0.1 * (i - 2) * (i - 2) + 0.1 * j * j), 15);
  // The nets take rows 0 to 2 and 2 to 4 of g, so row 2 gives both of them the same three point
  // indices.
  for (int first : {0, 2}) {
    DynamicGrid<int> idx;
    AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 3, 3);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) idx.rows[i][j] = g[first + i][j];
    auto* n = new NurbsSurface<double>(s.pnts);
    n->AllocGrid(idx);
    s.surfs.items = MoveItemToCont(s.surfs.items, s.surfs.count, s.surfs.capacity,
                                   static_cast<Surf<double>*>(new NSurf<double>(s.pnts, n)), 2);
  }
  // The surfaces were put into the container by hand, so edge segments and topology are built
  // here, before the tessellation.
  for (int k = 0; k < 2; ++k) s.surfs.items[k]->ReAllocEdgSeg();
  s.surfTopo.AllocPntSurfI();
  s.surfTopo.AllocEdges();
  s.SurfToPolys(4);
  ASSERT_GT(s.pols.count, 2);
  EXPECT_EQ(s.surfs.count, 2);
  // No two points used by the pieces sit at one position.
  std::set<int> used;
  for (int i = 0; i < s.pols.count; ++i)
    for (int c : s.pols.items[i]->corners) used.insert(c);
  // Positions are compared exactly, without a tolerance: a second point at the same coordinates
  // makes the insert fail.
  std::set<std::tuple<double, double, double>> at;
  for (int i : used) {
    const V3& q = s.pnts.pnt.items[i].pos;
    EXPECT_TRUE(at.insert({q.x, q.y, q.z}).second) << "two points at " << q.x << ", " << q.y << ", " << q.z;
  }
  // Along the common edge (x = 2) the pieces of both sides meet on the
  // same points.
  std::set<int> onEdge;
  for (int i : used)
    if (std::fabs(s.pnts.pnt.items[i].pos.x - 2) < 1e-12) onEdge.insert(i);
  // The nets have just three points at x = 2, so a fourth shows that the tessellation made new
  // points there.
  EXPECT_GT(onEdge.size(), 3u);
}
