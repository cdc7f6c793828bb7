/*
 * Checks what NurbsFreeze produces from boundary loops (AllocFSurf) and from grid surfaces
 * (AllocNSurf): vertices, normals, polygons, outlines and the control points each vertex is
 * weighed from. A test puts control points into a Points pool, builds curves or a surface over
 * that pool, freezes them and reads the public arrays. Sources are stored flat, four per vertex,
 * so slot q of vertex k lies at 4 * k + q in both srcI and srcW, and srcI holds pool indices. Most
 * expected counts follow from the density, the number of samples per span between neighbouring
 * control points.
 */
#include "geometry/nurbs/NurbsFreeze.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "foundation/containers/DynamicGrid.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsCurve.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/NurbsSurface.h"

namespace {

using F = float;
using V3 = Vec3<F>;

// A closed loop of line segments through new points.
NurbsCurve<F>* Ring(Points<F>& pts, const std::vector<V3>& corners) {
  // Corners enter the pool in list order, so the first ring in a fresh pool has the indices 0, 1,
  // 2 and so on. The tests rely on this when they compare vertex k with pool point k.
  DynamicArray<int> idx;
  for (const V3& p : corners) idx.Add(pts.AddNewPoint(p, 8), 8);
  // The last argument closes the loop, so the corner list must not repeat its first point.
  return new NurbsCurve<F>(pts, idx, true);
}

// The array returned by MoveItemToCont has to be stored back, since adding an item may move it.
// The tests do not delete the curve after handing it over.
void Put(Container<NurbsCurve<F>>& loops, NurbsCurve<F>* c) {
  loops.items = MoveItemToCont(loops.items, loops.count, loops.capacity, c, 2);
}

std::vector<int> List(const DynamicArray<int>& a) { return std::vector<int>(a.begin(), a.end()); }

// A NURBS surface on an nu x nv net; rows listed by index (a row index may
// repeat to close the direction).
NurbsSurface<F>* Net(Points<F>& pts, const std::vector<std::vector<V3>>& rows) {
  // The column count is taken from the first row, so rows must not be empty and all rows need the
  // same length.
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, static_cast<int>(rows.size()),
               static_cast<int>(rows[0].size()));
  // In a fresh pool control point (i, j) gets the index i * nV + j, which the weight checks below
  // use to name a control point.
  for (int i = 0; i < idx.nU; ++i)
    for (int j = 0; j < idx.nV; ++j) idx(i, j) = pts.AddNewPoint(rows[i][j], 16);
  auto* s = new NurbsSurface<F>(pts);
  s->AllocGrid(idx);
  return s;
}

// A straight side contributes only its start point, so four lines give four vertices even at
// density 16.
TEST(NurbsFreeze, FlatSquareShowsItsCornersTwoTrianglesAndOneClosedOutline) {
  Points<F> pts;
  Container<NurbsCurve<F>> loops;
  Put(loops, Ring(pts, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)}));
  NurbsFreeze<F> f;
  f.AllocFSurf(loops, 16, true, true);
  ASSERT_EQ(f.pnts.count, 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ((f.pnts[k] - pts.pnt[k].pos).Len(), 0);
  EXPECT_EQ(f.polSize, 3);
  ASSERT_EQ(f.pols.count, 6);
  ASSERT_EQ(f.outlines.count, 1);
  EXPECT_EQ(List(*f.outlines.items[0]), (std::vector<int>{0, 1, 2, 3, 0}));
  ASSERT_EQ(f.norms.count, 4);
  // Counter-clockwise seen from +z: the loop's normal is +z, and every
  // triangle winds with it.
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(f.norms[k].z, 1, 1e-6);
  // The z part of the cross product of two triangle sides is positive for a counter-clockwise
  // triangle. For (0, 0), (2, 0), (2, 2) it is 2 * 2 - 0 * 2 = 4.
  for (int t = 0; t < 2; ++t) {
    const V3 a = f.pnts[f.pols[3 * t]], b = f.pnts[f.pols[3 * t + 1]], c = f.pnts[f.pols[3 * t + 2]];
    const F cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    EXPECT_GT(cross, 0);
  }
  // Every vertex is the start of its line: that end, weight 1.
  ASSERT_EQ(f.weightCnt, 4);
  ASSERT_EQ(f.srcI.count, 16);
  // The second source is the line's other end, listed even though its weight is 0. For k = 3 it is
  // (3 + 1) % 4 = 0, because the closing line runs back to the first corner.
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(f.srcI[4 * k], k);
    EXPECT_EQ(f.srcI[4 * k + 1], (k + 1) % 4);
    EXPECT_EQ(f.srcW[4 * k], 1);
    EXPECT_EQ(f.srcW[4 * k + 1], 0);
  }
}

// The outer ring runs counter-clockwise and the hole clockwise. With 8 vertices and one hole, a
// triangulation has 8 + 2 * 1 - 2 = 8 triangles.
TEST(NurbsFreeze, FlatSurfaceWithAHoleIsTriangulatedAroundIt) {
  Points<F> pts;
  Container<NurbsCurve<F>> loops;
  Put(loops, Ring(pts, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0)}));
  Put(loops, Ring(pts, {V3(1, 1, 0), V3(1, 3, 0), V3(3, 3, 0), V3(3, 1, 0)}));
  NurbsFreeze<F> f;
  f.AllocFSurf(loops, 16, true, false);
  ASSERT_EQ(f.pnts.count, 8);
  ASSERT_EQ(f.outlines.count, 2);
  // Vertices of the second loop follow those of the first, so its outline starts at 4 and repeats
  // that index to close.
  EXPECT_EQ(List(*f.outlines.items[1]), (std::vector<int>{4, 5, 6, 7, 4}));
  EXPECT_EQ(f.polSize, 3);
  ASSERT_EQ(f.pols.count, 3 * 8);
  // The triangles cover the square less the hole: area 16 - 4.
  double area = 0;
  for (int t = 0; t < 8; ++t) {
    const V3 a = f.pnts[f.pols[3 * t]], b = f.pnts[f.pols[3 * t + 1]], c = f.pnts[f.pols[3 * t + 2]];
    const double cross = double(b.x - a.x) * (c.y - a.y) - double(b.y - a.y) * (c.x - a.x);
    // Each triangle is tested for its sign before it is summed; otherwise a flipped triangle could
    // cancel an overlap and still leave the total at 12.
    EXPECT_GT(cross, 0);
    area += cross / 2;
  }
  EXPECT_NEAR(area, 12, 1e-5);
  EXPECT_EQ(f.weightCnt, 0);
}

TEST(NurbsFreeze, CurvedLoopSamplesItsSpansAndWeighsItsControlPoints) {
  Points<F> pts;
  DynamicArray<int> idx;
  for (const V3& p : {V3(0, 0, 0), V3(1, -1, 0), V3(2, -1, 0), V3(3, 0, 0)}) idx.Add(pts.AddNewPoint(p, 8), 8);
  DynamicArray<F> w;
  auto* c = new NurbsCurve<F>(pts, new NurbsSegment<F>(pts, idx, w, 3, false), false);
  // The line from point 3 back to point 0 closes the shape geometrically. The curve was built
  // open, so the flag has to be set as well.
  c->AddLineSeg(3, 0, 2);
  c->closed = true;
  Container<NurbsCurve<F>> loops;
  Put(loops, c);
  NurbsFreeze<F> f;
  f.AllocFSurf(loops, 4, true, true);
  // 12 samples on the cubic (4 per iso span, its end left to the line),
  // one for the line.
  ASSERT_EQ(f.pnts.count, 13);
  EXPECT_EQ(f.polSize, 3);
  EXPECT_EQ(f.pols.count, 3 * 11);
  // Only the 12 samples of the cubic are visited; vertex 12 is the start of the line. Weights that
  // sum to 1 make a vertex follow when all its control points are shifted by the same offset.
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE(k);
    F sum = 0;
    for (int q = 0; q < 4; ++q) {
      sum += f.srcW[4 * k + q];
      EXPECT_GE(f.srcI[4 * k + q], 0);
      EXPECT_LT(f.srcI[4 * k + q], 4);
    }
    EXPECT_NEAR(sum, 1, 1e-5);
  }
  EXPECT_EQ(f.srcW[0], 1);  // the cubic's start is its first control point
}

// Three points of degree 1 make two spans, so 2 * 4 samples plus the start of the closing line
// give 9 vertices.
TEST(NurbsFreeze, DegreeOneSegmentOfThreePointsWeighsTheTwoPointsOfItsSpan) {
  Points<F> pts;
  DynamicArray<int> idx;
  for (const V3& p : {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0)}) idx.Add(pts.AddNewPoint(p, 8), 8);
  DynamicArray<F> w;
  auto* seg = new NurbsSegment<F>(pts, idx, w, 1, false);
  ASSERT_EQ(seg->Degree(), 1);
  auto* c = new NurbsCurve<F>(pts, seg, false);
  c->AddLineSeg(2, 0, 2);
  c->closed = true;
  Container<NurbsCurve<F>> loops;
  Put(loops, c);
  NurbsFreeze<F> f;
  f.AllocFSurf(loops, 4, false, true);
  // Samples on the polyline segment: 4 per span, its end left to the line.
  ASSERT_EQ(f.pnts.count, 9);
  EXPECT_EQ(f.polSize, 3);
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    // A point on a polyline lies between two neighbouring control points, so at most two of its
    // four slots may carry weight. A vertex at (1, 0, 0), for instance, is half of (0, 0, 0) and
    // half of (2, 0, 0).
    int nonzero = 0;
    F sum = 0;
    for (int q = 0; q < 4; ++q) {
      sum += f.srcW[4 * k + q];
      nonzero += f.srcW[4 * k + q] != 0;
    }
    EXPECT_NEAR(sum, 1, 1e-6);
    EXPECT_LE(nonzero, 2);
    // The weights reproduce the vertex from its two control points.
    V3 p(0, 0, 0);
    for (int q = 0; q < 4; ++q) p = p + pts.pnt[f.srcI[4 * k + q]].pos * f.srcW[4 * k + q];
    EXPECT_NEAR((p - f.pnts[k]).Len(), 0, 1e-5);
  }
}

// Four control points make three spans in each direction, hence 3 * 16 + 1 = 49 samples and 48
// quads between them.
TEST(NurbsFreeze, FourByFourSurfaceAtDensitySixteenGivesFortyNineSquaredVertices) {
  Points<F> pts;
  std::vector<std::vector<V3>> rows(4, std::vector<V3>(4));
  // The condition holds only for i and j of 1 or 2, so the four inner control points are raised
  // and the border stays flat.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) rows[i][j] = V3(F(i), F(j), F((i % 3 != 0 && j % 3 != 0) ? 1 : 0));
  std::unique_ptr<NurbsSurface<F>> s(Net(pts, rows));
  NurbsFreeze<F> f;
  f.AllocNSurf(*s, 16, true, true);
  ASSERT_EQ(f.pnts.count, 49 * 49);
  EXPECT_EQ(f.norms.count, 49 * 49);
  EXPECT_EQ(f.polSize, 4);
  EXPECT_EQ(f.quadsU, 48);
  EXPECT_EQ(f.quadsV, 48);
  EXPECT_EQ(f.pols.count, 4 * 48 * 48);
  // Vertex numbers advance by 1 along U and by 49 along V, so the first quad steps along V first.
  // The size test keeps the iterator inside the array: a short pols compares as an empty list and
  // fails.
  EXPECT_EQ(List(f.pols).size() >= 4 ? std::vector<int>(f.pols.begin(), f.pols.begin() + 4) : std::vector<int>{},
            (std::vector<int>{0, 49, 50, 1}));
  // Open both ways: four open lines around the boundary.
  ASSERT_EQ(f.outlines.count, 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(f.outlines.items[k]->count, 49);
  // The four lines start at the four different corners of the vertex grid: 0, 2400, 48 and 2352.
  EXPECT_EQ(f.outlines.items[0]->items[0], 0);
  EXPECT_EQ(f.outlines.items[1]->items[0], 49 * 49 - 1);
  EXPECT_EQ(f.outlines.items[2]->items[0], 48);
  EXPECT_EQ(f.outlines.items[3]->items[0], 49 * 48);
  // Weights: per vertex four corners of its cell, summing to 1; a corner of
  // the control grid takes its corner whole.
  ASSERT_EQ(f.srcW.count, 4 * 49 * 49);
  // A stride of 37 shares no factor with 49, so the visited vertices fall on changing columns
  // instead of repeating a few.
  for (int k = 0; k < 49 * 49; k += 37) {
    F sum = 0;
    for (int q = 0; q < 4; ++q) sum += f.srcW[4 * k + q];
    EXPECT_NEAR(sum, 1, 1e-5);
  }
  // With 16 samples per span, u = 32 is control row 2 and v = 16 is control column 1. The vertex
  // is 16 * 49 + 32 = 816, although the control point index is 2 * 4 + 1 = 9: vertices run along U
  // first, control points along V first.
  const int v = 16, u = 32;  // iso position (2, 1) of the control grid
  const int at = 4 * (v * 49 + u);
  F best = 0;
  int corner = -1;
  // The heaviest slot is searched for, so the test does not depend on which of the four holds the
  // corner.
  for (int q = 0; q < 4; ++q)
    if (f.srcW[at + q] > best) {
      best = f.srcW[at + q];
      corner = f.srcI[at + q];
    }
  EXPECT_NEAR(best, 1, 1e-6);
  EXPECT_EQ(corner, 2 * 4 + 1);
}

// Three control points at density 2 give 2 * 2 + 1 = 5 samples each way, 25 vertices in all. A
// second call must keep the first result and shift its own polygon indices by 25, while positions,
// normals and weights repeat unchanged.
TEST(NurbsFreeze, SecondSurfaceAppendsAfterTheFirst) {
  Points<F> pts;
  std::vector<std::vector<V3>> rows(3, std::vector<V3>(3));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rows[i][j] = V3(F(i), F(j), F(i == 1 && j == 1));
  std::unique_ptr<NurbsSurface<F>> s(Net(pts, rows));
  NurbsFreeze<F> once, twice;
  once.AllocNSurf(*s, 2, true, true);
  twice.AllocNSurf(*s, 2, true, true);
  twice.AllocNSurf(*s, 2, true, true);
  const int n = once.pnts.count;
  ASSERT_EQ(n, 25);
  ASSERT_EQ(twice.pnts.count, 2 * n);
  ASSERT_EQ(twice.norms.count, 2 * n);
  ASSERT_EQ(twice.srcW.count, 8 * n);
  ASSERT_EQ(twice.pols.count, 2 * once.pols.count);
  for (int k = 0; k < n; ++k) {
    EXPECT_EQ((twice.pnts[n + k] - once.pnts[k]).Len(), 0);
    EXPECT_EQ((twice.norms[n + k] - once.norms[k]).Len(), 0);
  }
  for (int k = 0; k < once.pols.count; ++k) EXPECT_EQ(twice.pols[once.pols.count + k], once.pols[k] + n);
  for (int k = 0; k < 4 * n; ++k) EXPECT_EQ(twice.srcW[4 * n + k], once.srcW[k]);
  EXPECT_EQ(twice.outlines.count, 8);
}

TEST(NurbsFreeze, SurfaceClosedInUHasClosedEndOutlinesAndNoneAlongItsSeam) {
  Points<F> pts;
  const V3 ring[4] = {V3(1, 0, 0), V3(0, 1, 0), V3(-1, 0, 0), V3(0, -1, 0)};
  std::vector<std::vector<V3>> rows;
  for (int i = 0; i < 4; ++i) rows.push_back({ring[i], ring[i] + V3(0, 0, 1), ring[i] + V3(0, 0, 2), ring[i] + V3(0, 0, 3)});
  // The grid is filled by hand because Net would create new points for a repeated row. Here row 4
  // reuses the point indices of row 0, so 16 points fill 20 grid places and the surface reports
  // itself closed in U.
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 5, 4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) idx(i, j) = pts.AddNewPoint(rows[i][j], 16);
  for (int j = 0; j < 4; ++j) idx(4, j) = idx(0, j);
  NurbsSurface<F> s(pts);
  s.AllocGrid(idx);
  ASSERT_TRUE(s.closedU);
  ASSERT_FALSE(s.closedV);
  NurbsFreeze<F> f;
  f.AllocNSurf(s, 4, true, false);
  ASSERT_GT(f.pols.count, 0);
  // Only the two ends in V are real boundaries, and each is a ring whose last index equals its
  // first.
  ASSERT_EQ(f.outlines.count, 2);
  for (int k = 0; k < 2; ++k) {
    const DynamicArray<int>& l = *f.outlines.items[k];
    ASSERT_GT(l.count, 2);
    EXPECT_EQ(l.items[0], l.items[l.count - 1]);
  }
}

// The surface never gets a grid and the container holds no loop. The same freeze object serves
// both calls, so the second also shows that no loops add nothing.
TEST(NurbsFreeze, SurfaceWithoutSamplesGivesNothing) {
  Points<F> pts;
  NurbsSurface<F> s(pts);
  NurbsFreeze<F> f;
  f.AllocNSurf(s, 16, true, true);
  EXPECT_EQ(f.pnts.count, 0);
  EXPECT_EQ(f.polSize, 0);
  EXPECT_EQ(f.pols.count, 0);
  Container<NurbsCurve<F>> none;
  f.AllocFSurf(none, 16, true, true);
  EXPECT_EQ(f.pnts.count, 0);
}

TEST(NurbsFreeze, DegenerateOutlineKeepsItsVerticesNormalsAndWeights) {
  // All corners on one line: no plane, no triangles, but one normal and
  // four sources per vertex all the same.
  Points<F> pts;
  Container<NurbsCurve<F>> loops;
  Put(loops, Ring(pts, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)}));
  NurbsFreeze<F> f;
  f.AllocFSurf(loops, 8, true, true);
  // Vertices, normals and sources stay in step, 4, 4 and 4 * 4, so indexing by 4 * k still works.
  // Without triangles polSize stays 0 instead of becoming 3.
  EXPECT_EQ(f.pnts.count, 4);
  EXPECT_EQ(f.norms.count, 4);
  EXPECT_EQ(f.srcI.count, 16);
  EXPECT_EQ(f.srcW.count, 16);
  EXPECT_EQ(f.pols.count, 0);
  EXPECT_EQ(f.polSize, 0);
}

}  // namespace
