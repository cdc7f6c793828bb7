/*
 * Checks the point merging on small sets of points: the tolerance test, the source of the
 * positions, merging inside one net, and passing points between nets, index lists and segments.
 * Each test builds its own points and checks the returned counts, in most cases together with the
 * indices that result.
 */
#include "geometry/surfaces/Merge.h"

#include <gtest/gtest.h>

#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Points.h"

namespace {

using V3 = Vec3<double>;

// Builds a reference whose coordinates agree with point i, which must exist. state 0 and uv (3, 1)
// differ from the -1 and (-1, 0) that a merge writes, so the reset can be seen.
PntPw<double> Ref(const Points<double>& pts, int i, double w) {
  PntPw<double> r;
  const V3& p = pts.pnt.items[i].pos;
  r.pw = Vec4<double>(p.x * w, p.y * w, p.z * w, w);
  r.pnt = i;
  r.state = 0;
  r.uv = Interval(3, 1);
  return r;
}

TEST(Merge, CoincidenceIsABoxTestPerAxisWithStrictBounds) {
  const double tol = 0.01;
  struct Case {
    V3 offset;
    bool merged;
  } cases[] = {
      {V3(0.999 * tol, 0.999 * tol, 0.999 * tol), true},
      {V3(0.9 * tol, 0.9 * tol, 0.9 * tol), true},  // farther than tol in space
      {V3(tol, 0, 0), false},
      {V3(0, 0, -tol), false},
      {V3(0, 1.001 * tol, 0), false},
      {V3(0, 0, 0), true},
  };
  // In the second case each axis differs by 0.009 while the distance is about 0.0156, more than
  // tol, and the merge still has to happen.
  for (const Case& c : cases) {
    Points<double> pts;
    // At the origin the offsets are exact: tol apart is exactly tol.
    const int a = pts.AddNewPoint(V3(0, 0, 0), 2);
    const int b = pts.AddNewPoint(c.offset, 2);
    PntPw<double> ra = Ref(pts, a, 1.0), rb = Ref(pts, b, 2.0);
    EXPECT_EQ(Merge<double>::PwToPw(pts, ra, rb, tol), c.merged ? 1 : 0);
    EXPECT_EQ(rb.pnt, c.merged ? a : b);
    if (c.merged) {
      // b keeps its weight and stands at a's point.
      EXPECT_EQ(rb.pw.w, 2.0);
      EXPECT_EQ(rb.CalcCp(), V3(0, 0, 0));
      EXPECT_EQ(rb.state, -1);
      EXPECT_EQ(rb.uv, Interval(-1, 0));
    }
    // Already the same point: nothing to do.
    EXPECT_EQ(Merge<double>::PwToPw(pts, ra, ra, tol), 0);
  }
}

TEST(Merge, PositionsComeFromThePointsNotTheCachedCoordinates) {
  Points<double> pts;
  const int a = pts.AddNewPoint(V3(0, 0, 0), 2);
  const int b = pts.AddNewPoint(V3(5, 0, 0), 2);
  PntPw<double> ra = Ref(pts, a, 1.0), rb = Ref(pts, b, 1.0);
  rb.pw = Vec4<double>(0, 0, 0, 1);  // stale cache at a's place
  // Judged by its coordinates rb would match, but its point lies 5 away on x, far over 0.1.
  EXPECT_EQ(Merge<double>::PwToPw(pts, ra, rb, 0.1), 0);
  EXPECT_EQ(Merge<double>::PntIToPw(pts, 99, rb, 0.1), 0);  // no such point
  EXPECT_EQ(Merge<double>::PntIToPw(pts, -1, rb, 0.1), 0);
}

// Two pairs in the net differ by 1e-9, under the tolerance of 1e-6. The later position of each
// pair changes, so the first run counts 2; the second run finds equal indices and counts 0.
TEST(Merge, NetMergesWithinItselfFirstComerKeepingItsPoint) {
  Points<double> pts;
  ObjectGrid<PntPw<double>> g;
  AllocObjGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, 2, 3);
  // (0, 1) and (1, 2) coincide, (1, 0) and (0, 0) too.
  const V3 where[2][3] = {{V3(0, 0, 0), V3(1, 1, 0), V3(2, 0, 0)}, {V3(0, 0, 1e-9), V3(5, 5, 5), V3(1, 1, 1e-9)}};
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 3; ++j) g.rows[i][j] = Ref(pts, pts.AddNewPoint(where[i][j], 6), 1.0);
  }
  const int p00 = g.rows[0][0].pnt, p01 = g.rows[0][1].pnt, p11 = g.rows[1][1].pnt;
  EXPECT_EQ(Merge<double>::GPwSelf(pts, g, 1e-6), 2);
  EXPECT_EQ(g.rows[1][0].pnt, p00);
  EXPECT_EQ(g.rows[1][2].pnt, p01);
  EXPECT_EQ(g.rows[0][0].pnt, p00);
  EXPECT_EQ(g.rows[1][1].pnt, p11);
  EXPECT_EQ(Merge<double>::GPwSelf(pts, g, 1e-6), 0);  // settled
}

TEST(Merge, OtherGeometryGivesItsPointsAway) {
  Points<double> pts;
  ObjectGrid<PntPw<double>> net, other;
  AllocObjGridFnc(net.rows, net.nU, net.nV, net.capU, net.capV, 2, 2);
  AllocObjGridFnc(other.rows, other.nU, other.nV, other.capU, other.capV, 1, 2);
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) net.rows[i][j] = Ref(pts, pts.AddNewPoint(V3(i, j, 0), 8), 1.5);
  }
  const int q0 = pts.AddNewPoint(V3(1, 1, 0), 8), q1 = pts.AddNewPoint(V3(7, 7, 7), 8);
  other.rows[0][0] = Ref(pts, q0, 1.0);
  other.rows[0][1] = Ref(pts, q1, 1.0);
  // Only q0 meets a net position, (1, 1); q1 at (7, 7, 7) is near none, so the count is 1.
  EXPECT_EQ(Merge<double>::GPwToGPw(pts, other, net, 1e-6), 1);
  EXPECT_EQ(net.rows[1][1].pnt, q0);
  EXPECT_EQ(other.rows[0][0].pnt, q0);

  const int r = pts.AddNewPoint(V3(0, 1, 0), 8);
  DynamicArray<int> idx;
  idx.Add(r, 2);
  idx.Add(-1, 2);  // no point: ignored
  EXPECT_EQ(Merge<double>::DAiToGPw(pts, idx, net, 1e-6), 1);
  EXPECT_EQ(net.rows[0][1].pnt, r);

  // A segment's control point takes the surface's point; its weight stays.
  DynamicArray<int> si;
  DynamicArray<double> w;
  si.Add(pts.AddNewPoint(V3(0, 0, 0), 8), 2);
  si.Add(pts.AddNewPoint(V3(3, 0, 0), 8), 2);
  w.Add(1.0, 2);
  w.Add(2.0, 2);
  NurbsSegment<double> seg(pts, si, w, 1, false);
  // The segment starts at the net's corner (0, 0) and ends at (3, 0, 0), away from the net, so one
  // reference changes.
  EXPECT_EQ(Merge<double>::SegToGPw(pts, seg, net, 1e-6), 1);
  EXPECT_EQ(net.rows[0][0].pnt, si.items[0]);
  const int moved = pts.AddNewPoint(V3(3, 0, 1e-8), 8);
  // The new point lies 1e-8 from the segment's second one, inside the tolerance, so the index
  // changes while the weight of 2 stays.
  EXPECT_EQ(Merge<double>::PntIToSegPntI(pts, moved, seg, 1, 1e-6), 1);
  EXPECT_EQ(seg.Pnt(1), moved);
  EXPECT_EQ(seg.Weight(1), 2.0);
  EXPECT_NEAR(seg.cp[1].CalcCp().z, 1e-8, 1e-15);  // refreshed from the point
  // The segment has two control points, so index 5 is refused.
  EXPECT_EQ(Merge<double>::PntIToSegPntI(pts, moved, seg, 5, 1e-6), 0);
}

}  // namespace
