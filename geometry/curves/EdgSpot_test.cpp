// The candidate corner points of a rounded cross-section between two rail
// stations, by how their rail ends meet neighbouring rails.

#include "geometry/curves/EdgSpot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using V3 = Vec3<double>;

void ExpectNear(const V3& a, const V3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}

TEST(EdgSpot, ProjectedPointsFollowTheAlignedEnds) {
  // Spot B on the floor (z = 0) crossing towards the wall x = 0, spot A on
  // the wall leaning out: B's cross ray meets A's plane at P1 = origin, A's
  // meets the floor at P2 = (-2, 0, 0).
  EdgSpot<double> b, a;
  b.pos = V3(1, 0, 0);
  b.side = V3(1, 0, 0);
  b.norm = V3(0, 0, 1);
  a.pos = V3(0, 0, 2);
  a.side = V3(1, 0, 1).Unit();
  a.norm = V3(1, 0, 0);
  const V3 p1(0, 0, 0), p2(-2, 0, 0);
  struct Case {
    const char* name;
    bool bAligned;
    double t;
    bool aAligned;
    double u;
    V3 onA, onB;
  } cases[] = {
      {"neither aligned", false, 0, false, 0, p1, p2},
      {"spot B aligned", true, 1, false, 0, p2, p2},
      {"spot A aligned", false, 0, true, 1, p1, p1},
      {"both, t < 0", true, -1, true, 1, p2, p2},
      {"both, t > u", true, 2, true, 1, p2, p2},
      {"both, t = u", true, 1, true, 1, p1, p2},
      {"both, t < u", true, 0.5, true, 1, p1, p1},
      {"both, u < 0", true, 1, true, -1, p1, p1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b.aligned = c.bAligned;
    b.alignT = c.t;
    a.aligned = c.aAligned;
    a.alignT = c.u;
    V3 onA, onB;
    EdgSpot<double>::CalcProjPoints(onA, onB, b, a);
    ExpectNear(onA, c.onA);
    ExpectNear(onB, c.onB);
  }
}

TEST(EdgSpot, AnEndTangentReplacesTheSideOnlyWhereTheEndMeetsNoNeighbour) {
  EdgSpot<double> b, a;
  b.pos = V3(1, 0, 0);
  b.side = V3(1, 0, 0);
  b.norm = V3(0, 0, 1);
  b.hasTan = true;
  b.endTan = V3(1, 1, 0).Unit();  // meets the wall x = 0 at (0, -1, 0)
  a.pos = V3(0, 0, 1);
  a.side = V3(0, 0, 1);
  a.norm = V3(1, 0, 0);
  V3 onA, onB;
  EdgSpot<double>::CalcProjPoints(onA, onB, b, a);
  ExpectNear(onA, V3(0, -1, 0));
  b.aligned = true;
  a.aligned = true;
  b.alignT = a.alignT = 0.5;
  EdgSpot<double>::CalcProjPoints(onA, onB, b, a);
  ExpectNear(onA, V3(0, 0, 0));
}

}  // namespace

#include "foundation/containers/ArraySearch.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/mesh/Points.h"

namespace {

TEST(SegmentsEqual, SamePointsAtEveryPositionWhateverTheKindOrPlace) {
  Points<double> pts;
  for (int i = 0; i < 4; ++i) pts.AddNewPoint(V3(i, 0, 0), 4);
  LineSegment<double> a(pts, 0, 1), same(pts, 0, 1), reversed(pts, 1, 0), other(pts, 0, 2);
  // Moved away but naming the same points.
  LineSegment<double> moved(pts, 0, 1);
  moved.Move(V3(5, 5, 5));
  const BaseSegment<double>& s = a;
  EXPECT_TRUE(IsEqualOpArray(s, static_cast<const BaseSegment<double>&>(same)));
  EXPECT_TRUE(IsEqualOpArray(s, static_cast<const BaseSegment<double>&>(moved)));
  EXPECT_FALSE(IsEqualOpArray(s, static_cast<const BaseSegment<double>&>(reversed)));
  EXPECT_FALSE(IsEqualOpArray(s, static_cast<const BaseSegment<double>&>(other)));
}

}  // namespace
