// The line server's curve: closing the chain and the three output kinds.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

#include "foundation/math/CurveInterpolation.h"
#include "foundation/math/VectorArray_testutil.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "tools/sketch/LineBuild.h"

namespace {

using V3 = Vec3<double>;
using math_test::Pts;

// The distance from p to the nearest of many points along the curve.
double DistToCurve(const Cur& c, const V3& p) {
  // Infinity to start with, so a curve without segments is far from every point and fails the
  // checks.
  double best = std::numeric_limits<double>::infinity();
  for (int s = 0; s < c.segs.count; ++s) {
    const BaseSegment<double>& seg = *c.segs.items[s];
    const double t0 = seg.StartT(), t1 = seg.EndT();
    // Takes 4001 samples per segment, both ends included. The result is never below the true
    // distance, and for a point on the curve it is at most half the sample spacing: on a segment 4
    // long, run through at even speed, that is 0.0005.
    for (int k = 0; k <= 4000; ++k) {
      V3 q;
      seg.CalcPnt(q, t0 + (t1 - t0) * k / 4000.0);
      best = std::fmin(best, (q - p).Len());
    }
  }
  return best;
}

TEST(LineBuild, ClosedWhenLockedOrWhenTheBooleanNeedsAnArea) {
  struct Case {
    const char* name;
    bool locked;
    int geometry, mode, points;
    bool closed;
  };
  // The geometry is 0 for curves and 1 for polygons, and the same mode number can differ between
  // them: 1 is add for curves and needs an area, but slice for polygons and needs none. Int (3)
  // closes polygons only. The cases with two points sit just below the minimum of 3, which a
  // locked chain does not have to meet.
  const Case cases[] = {
      {"locked, two points", true, 0, 0, 2, true},
      {"locked, mode off", true, 1, 0, 3, true},
      {"curves add", false, 0, 1, 3, true},
      {"curves add, two points", false, 0, 1, 2, false},
      {"curves sub, two points", false, 0, 2, 2, false},
      {"curves sub", false, 0, 2, 3, true},
      {"polygons sub", false, 1, 2, 4, true},
      {"curves int", false, 0, 3, 3, false},
      {"polygons int", false, 1, 3, 3, true},
      {"polygons slice", false, 1, 1, 3, false},
      {"curves cut", false, 0, 4, 5, false},
      {"off", false, 0, 0, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LineIsClosed(c.locked, c.geometry, c.mode, c.points), c.closed);
  }
}

// Three clicks closed by the boolean's need of an area: the closing
// segment runs back to the first point, and there is no segment of length
// 0 beside it.
TEST(LineBuild, LineCloseNoZeroSegment) {
  const auto pos = Pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  DynamicArray<double> w;
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked);
    // Geometry 0 with mode 1 is curves add, so the three points close in both passes, once by the
    // boolean and once by the lock.
    const bool closed = LineIsClosed(locked, 0, 1, pos.count);
    ASSERT_TRUE(closed);
    Curs out;
    VectorArray<V3, double> iso;
    ASSERT_EQ(LineMakeCurve(out, pos, w, closed, kLineModeLine, 3, false, 12, iso), 0);
    const Cur& c = *out.curs.items[0];
    EXPECT_TRUE(c.closed);
    ASSERT_EQ(c.segs.count, 3);
    // The sides are 1, 1 and, for the closing one, about 1.41 long, so all pass 0.5. A copy of the
    // first point would show up as a fourth segment of length 0.
    for (int s = 0; s < 3; ++s) {
      V3 a, b;
      c.segs.items[s]->CalcCp(a, 0);
      c.segs.items[s]->CalcCp(b, 1);
      EXPECT_GT((b - a).Len(), 0.5) << "segment " << s;
    }
    EXPECT_EQ(c.sketchColor, 12);
    // Three points, not four: the closing segment ends on the first point itself.
    EXPECT_EQ(out.pnts->pnt.count, 3);
    EXPECT_EQ(iso.count, 0);
  }
}

TEST(LineBuild, TwoPointsWithSubStayAnOpenLine) {
  const auto pos = Pts({{0, 0, 0}, {2, 0, 0}});
  DynamicArray<double> w;
  // Curves sub needs an area, but two points are too few for one, so closed comes out false and a
  // single segment is left.
  const bool closed = LineIsClosed(false, 0, 2, pos.count);
  Curs out;
  VectorArray<V3, double> iso;
  ASSERT_EQ(LineMakeCurve(out, pos, w, closed, kLineModeLine, 3, false, 1, iso), 0);
  EXPECT_FALSE(out.curs.items[0]->closed);
  EXPECT_EQ(out.curs.items[0]->segs.count, 1);
}

TEST(LineBuild, ASingleSegmentCurveShowsOnePointPerControlPoint) {
  struct Case {
    const char* name;
    int mode;
    int iso;
  };
  const Case cases[] = {{"curve", kLineModeCurve, 3}, {"line", kLineModeLine, 0}, {"spline", kLineModeSpline, 0}};
  const auto pos = Pts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DynamicArray<double> w;
    // The line and spline cases get the weights too; LineMakeCurve does not read them there, and
    // they must not lead to iso points.
    for (const double v : {1.0, 2.0, 1.0}) w.Add(v, 4);
    Curs out;
    VectorArray<V3, double> iso;
    ASSERT_EQ(LineMakeCurve(out, pos, w, false, c.mode, 3, false, 1, iso), 0);
    ASSERT_EQ(iso.count, c.iso);
    const Cur& cur = *out.curs.items[0];
    for (int i = 0; i < iso.count; ++i) EXPECT_LT(DistToCurve(cur, iso[i]), 1e-3);
    if (c.iso) {
      // The curve starts and ends on its outer control points, so these two match up to rounding.
      // The middle iso point lies on the curve but not on its control point.
      EXPECT_LT((iso[0] - pos[0]).Len(), 1e-12);
      EXPECT_LT((iso[2] - pos[2]).Len(), 1e-12);
      // The weight pulls the middle point towards its control point.
      EXPECT_GT(iso[1].x, 0.5);
    }
  }
}

TEST(LineBuild, SplinePassesThroughEveryPosition) {
  struct Case {
    const char* name;
    bool closed, smoothEnds;
  };
  const Case cases[] = {{"open", false, false}, {"closed", true, false}, {"open, smooth ends", false, true}};
  // Five positions, enough for the smooth ends, which need more than 3: that case gets 7 control
  // points, the other two keep 5.
  const auto pos = Pts({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {2, 3, 0}, {0, 2, 0}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Curs out;
    DynamicArray<double> w;
    VectorArray<V3, double> iso;
    ASSERT_EQ(LineMakeCurve(out, pos, w, c.closed, kLineModeSpline, 3, c.smoothEnds, 4, iso), 0);
    const Cur& cur = *out.curs.items[0];
    EXPECT_EQ(cur.closed, c.closed);
    EXPECT_EQ(cur.sketchColor, 4);
    ASSERT_EQ(cur.segs.count, 1);
    // The smooth ends add one control point next to each end.
    EXPECT_EQ(cur.segs.items[0]->TpCount(), pos.count + (c.smoothEnds ? 2 : 0));
    // Looks for the five given positions only, so the points added for smooth ends must not move
    // the curve off the original ones.
    for (int i = 0; i < pos.count; ++i) EXPECT_LT(DistToCurve(cur, pos[i]), 1e-3) << "point " << i;
  }
}

// Every chord has length 0, so no parameters come out and Spline gives up before it touches out.
// That is why the point list must be empty as well, not just the curve list.
TEST(LineBuild, SplineCoincidentPoints) {
  const auto pos = Pts({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    Curs out;
    DynamicArray<double> w;
    VectorArray<V3, double> iso;
    EXPECT_EQ(LineMakeCurve(out, pos, w, closed, kLineModeSpline, 3, false, 1, iso), -1);
    EXPECT_EQ(out.curs.count, 0);
    EXPECT_EQ(out.pnts->pnt.count, 0);
  }
}

TEST(LineBuild, BadInputMakesNoCurve) {
  struct Case {
    const char* name;
    VectorArray<V3, double> pos;
    int mode;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The first three cases fail the check at the top of LineMakeCurve, before the mode is looked
  // at. The last has good positions and a mode one past kLineModeSpline, so it gets as far as the
  // default branch.
  const Case cases[] = {
      {"one point", Pts({{0, 0, 0}}), kLineModeLine},
      {"not a number", Pts({{0, 0, 0}, {nan, 0, 0}, {1, 1, 0}}), kLineModeSpline},
      {"not a number, curve", Pts({{0, 0, 0}, {nan, 0, 0}, {1, 1, 0}}), kLineModeCurve},
      {"unknown mode", Pts({{0, 0, 0}, {1, 0, 0}}), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Curs out;
    DynamicArray<double> w;
    VectorArray<V3, double> iso;
    EXPECT_EQ(LineMakeCurve(out, c.pos, w, false, c.mode, 3, false, 1, iso), -1);
    EXPECT_EQ(out.curs.count, 0);
  }
}

}  // namespace
