/*
 * Checks the sweep inputs on shapes whose answers can be worked out by hand: polylines for Pipe,
 * straight rails for CreateRail, circles and arcs for the offset and its validity tests, and open
 * curves of degree 1 and 3 for CloneExtrude. The helpers wrap the kernel's out-parameter calls and
 * fill its containers, so that the tests can compare plain values. Each test builds its own data,
 * and no state passes between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"

namespace {

using V3 = Vec3<double>;
using Pts = VectorArray<V3, double>;
using Seg = BaseSegment<double>;
using NSeg = NurbsSegment<double>;
using Chain = Container<Seg>;
constexpr double kPi = 3.141592653589793;

V3 At(const Seg& s, double t) {
  V3 p;
  s.CalcPnt(p, t);
  return p;
}

V3 Cp(const Seg& s, int i) {
  V3 p;
  s.CalcCp(p, i);
  return p;
}

void ExpectNear(const V3& a, const V3& b) { EXPECT_LT((a - b).Len(), 1e-12) << a.x << " " << a.y << " " << a.z; }

Pts Poly(std::initializer_list<V3> pts) {
  Pts q;
  for (const V3& p : pts) q.Add(p, 8);
  return q;
}

DynamicArray<double> Radii(int n, double r) {
  DynamicArray<double> a;
  for (int i = 0; i < n; ++i) a.Add(r, n);
  return a;
}

TEST(NurbsSweep, PipeRoundsAnOpenCorner) {
  Chain out;
  // Corner 1 is a right angle, so radius 2 trims 2 / tan(45 degrees) = 2 from both edges: the line
  // ends at x = 8 and the arc at y = 2. The radii given for the two ends of an open path have no
  // effect.
  NSeg::Pipe(out, Poly({V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0)}), Radii(3, 2), false, 1e-9);
  ASSERT_EQ(out.count, 3);
  ExpectNear(Cp(*out.items[0], 0), V3(0, 0, 0));
  ExpectNear(Cp(*out.items[0], 1), V3(8, 0, 0));
  const Seg& arc = *out.items[1];
  ASSERT_EQ(arc.Count(), 3);
  ExpectNear(Cp(arc, 0), V3(8, 0, 0));
  ExpectNear(Cp(arc, 1), V3(10, 0, 0));
  ExpectNear(Cp(arc, 2), V3(10, 2, 0));
  // The middle weight of a quadratic arc is the cosine of half its sweep, here 45 of 90 degrees.
  EXPECT_NEAR(arc.Weight(1), std::cos(kPi / 4), 1e-12);
  // The arc is the circle of radius 2 about (8, 2).
  EXPECT_NEAR((At(arc, 0.5) - V3(8, 2, 0)).Len(), 2, 1e-12);
  ExpectNear(Cp(*out.items[2], 0), V3(10, 2, 0));
  ExpectNear(Cp(*out.items[2], 1), V3(10, 10, 0));
}

TEST(NurbsSweep, PipeOnAClosedSquareWithOverlappingTrimsMakesOnlyArcs) {
  Chain out;
  // Radius 3 asks for a trim of 3 at each corner, 6 in all on an edge of 4. The cuts then meet at
  // 4 * 3 / 6 = 2, no line remains, and four arcs with a trim of 2 are left.
  NSeg::Pipe(out, Poly({V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0)}), Radii(4, 3), true, 1e-9);
  ASSERT_EQ(out.count, 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(out.items[i]->Count(), 3);
  }
  // The first arc rounds corner 1 from the middle of edge 0 to that of edge 1.
  ExpectNear(Cp(*out.items[0], 0), V3(2, 0, 0));
  ExpectNear(Cp(*out.items[0], 1), V3(4, 0, 0));
  ExpectNear(Cp(*out.items[0], 2), V3(4, 2, 0));
  // The last one rounds corner 0.
  ExpectNear(Cp(*out.items[3], 1), V3(0, 0, 0));
}

TEST(NurbsSweep, PipeLeavesDegenerateCornersSharp) {
  struct Case {
    const char* name;
    Pts pts;
    int lines;
  } cases[] = {
      {"legs pointing the same way", Poly({V3(0, 0, 0), V3(10, 0, 0), V3(5, 0, 0)}), 2},
      {"neighbour coincides", Poly({V3(0, 0, 0), V3(10, 0, 0), V3(10, 0, 0), V3(10, 5, 0)}), 2},
      {"straight corner", Poly({V3(0, 0, 0), V3(5, 0, 0), V3(10, 0, 0)}), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chain out;
    NSeg::Pipe(out, c.pts, Radii(c.pts.count, 1), false, 1e-9);
    int lines = 0;
    for (int i = 0; i < out.count; ++i) {
      ASSERT_EQ(out.items[i]->Count(), 2);
      // A division by a zero tangent or a zero length would show up here as a non-finite
      // coordinate.
      for (int k = 0; k < 2; ++k) EXPECT_TRUE(std::isfinite(Cp(*out.items[i], k).x));
      ++lines;
    }
    EXPECT_GE(lines, c.lines);
  }
}

TEST(NurbsSweep, CreateRailOnALine) {
  Chain segs;
  segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity,
                              static_cast<Seg*>(new LineSegment<double>(V3(0, 0, 0), V3(5, 0, 0))), 1);
  Container<DynamicArray<CSys<double>>> frames;
  // A line has fewer than three control points, so it gets a single division, which yields the two
  // frames. With no joint to bend, the starting frame takes its side from up.
  NSeg::CreateRail(frames, segs, V3(0, 0, 1), V3(0, 1, 0), false, 0, false, 0);
  ASSERT_EQ(frames.count, 1);
  ASSERT_EQ(frames.items[0]->count, 2);
  for (const CSys<double>& c : *frames.items[0]) {
    ExpectNear(c.K, V3(-1, 0, 0));
    EXPECT_NEAR(c.I.Len(), 1, 1e-12);
    EXPECT_NEAR(c.I.Dot(c.K), 0, 1e-12);
    EXPECT_NEAR(c.J.Dot(c.K), 0, 1e-12);
  }
  // I = K x up: the right-handed product of (-1, 0, 0) and (0, 0, 1).
  ExpectNear((*frames.items[0])[0].I, V3(0, 1, 0));
}

TEST(NurbsSweep, CreateRailWithFixedUpAlongTheRailLeavesFramesOpen) {
  Chain segs;
  segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity,
                              static_cast<Seg*>(new LineSegment<double>(V3(0, 0, 0), V3(0, 0, 5))), 1);
  Container<DynamicArray<CSys<double>>> frames;
  // With a fixed up each frame is treated alone. K is at an angle of pi to up, within the
  // one-degree limit, and up2 is not consulted on this path.
  NSeg::CreateRail(frames, segs, V3(0, 0, 1), V3(0, 1, 0), true, 0, false, 0);
  ASSERT_EQ(frames.count, 1);
  // K runs against up here; the frame is left as it is, K intact.
  for (const CSys<double>& c : *frames.items[0]) {
    EXPECT_EQ(c.I, V3());
    EXPECT_EQ(c.J, V3());
    ExpectNear(c.K, V3(0, 0, -1));
  }
}

TEST(NurbsSweep, OffsetValidityOnAnAnticlockwiseCircle) {
  Chain circle;
  NSeg::CircleCS(circle, 1);
  ASSERT_EQ(circle.count, 4);
  for (int i = 0; i < circle.count; ++i) {
    const Seg& s = *circle.items[i];
    for (int k = 0; k <= 8; ++k) {
      const double t = s.StartT() + (s.EndT() - s.StartT()) * k / 8.0;
      // The left normal of an anticlockwise circle points to the centre. At distance 2 on radius 1
      // the offset point has passed the centre and moves at 1 - 2 = -1 times the curve's velocity;
      // on the other side the factor is 1 + 2 = 3.
      EXPECT_FALSE(s.CalcOParamValidLeg(t, 2, CwAcw_Acw, nullptr));
      EXPECT_TRUE(s.CalcOParamValidLeg(t, 2, CwAcw_Cw, nullptr));
    }
  }
}

TEST(NurbsSweep, ValidRunsEndAtBisectedBoundaries) {
  Chain circle;
  NSeg::CircleCS(circle, 1);
  const Seg& s = *circle.items[0];
  DynamicArray<double> ts;
  DynamicArray<bool> valid;
  for (double t : {0.0, 0.3, 0.6, 1.0}) ts.Add(t, 4);
  for (bool v : {true, true, false, true}) valid.Add(v, 4);
  Container<DynamicArray<double>> out;
  s.CalcValidOSubIntrLeg(out, ts, valid, 0.5, CwAcw_Cw, nullptr);
  // The offset is valid everywhere, so each bisection runs into the end
  // that the flags call invalid.
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ((*out.items[0])[0], 0.0);
  EXPECT_NEAR((*out.items[0])[out.items[0]->count - 1], 0.6, 1e-9);
  EXPECT_EQ((*out.items[1])[out.items[1]->count - 1], 1.0);
}

TEST(NurbsSweep, LegacyOffsetOfAnArcIsTheConcentricArc) {
  NSeg arc;
  arc.AllocArc(V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), -1, -1, -1);
  NSeg off;
  DynamicArray<double> unused;
  // The clockwise side faces away from the centre, so radius 1 grows by 0.5.
  off.AllocOffsetIsoSegCsLeg(unused, 0.5, CwAcw_Cw, arc, nullptr);
  ASSERT_EQ(off.Count(), 3);
  for (int k = 0; k <= 10; ++k) {
    const double t = off.StartT() + (off.EndT() - off.StartT()) * k / 10.0;
    EXPECT_NEAR(At(off, t).Len(), 1.5, 1e-9);
  }
}

}  // namespace

namespace {

// Rays along dir from each control point; control point i names point i.
DynamicArray<BRay<double>> RaysAt(const Seg& s, const V3& dir, int n) {
  DynamicArray<BRay<double>> rays;
  for (int i = 0; i < n; ++i) rays.Add(BRay<double>(Cp(s, i), dir), n);
  return rays;
}

TEST(NurbsSweep, ExtrudeOfAPolylineWithDistanceZeroIsThePolyline) {
  NSeg s;
  s.AllocSeg(Poly({V3(0, 0, 0), V3(1, 2, 0), V3(3, 2, 1), V3(4, 0, 0)}), nullptr, 1, false);
  // CloneExtrude looks up a ray by the pnt index, so each control point must name its own.
  for (int i = 0; i < s.Count(); ++i) s.PM(i).pnt = i;
  std::unique_ptr<Seg> e(s.CloneExtrude(RaysAt(s, V3(0, 0, 1), s.Count()), 0));
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->IsNoPnt());
  for (int i = 0; i < s.Count(); ++i) ExpectNear(Cp(*e, i), Cp(s, i));
}

TEST(NurbsSweep, ExtrudeOfACubicFollowsItsRays) {
  NSeg s;
  s.AllocSeg(Poly({V3(0, 0, 0), V3(1, 2, 0), V3(3, 2, 0), V3(4, 0, 0), V3(6, 1, 0)}), nullptr, 3, false);
  for (int i = 0; i < s.Count(); ++i) s.PM(i).pnt = i;
  std::unique_ptr<Seg> e(s.CloneExtrude(RaysAt(s, V3(0, 0, 1), s.Count()), 2));
  ASSERT_TRUE(e);
  // Once each control point is at height 2 the whole curve is. The tolerance is wider than
  // elsewhere, as the inner points come out of repeated rounds.
  for (int i = 0; i < s.Count(); ++i) EXPECT_NEAR(Cp(*e, i).z, 2, 1e-6);
  // A point without a ray keeps its control point where it was.
  std::unique_ptr<Seg> p(s.CloneExtrude(RaysAt(s, V3(0, 0, 1), 2), 2));
  ASSERT_TRUE(p);
  // Only points 0 and 1 have rays. Index 4 is past them, so the point is not moved at all and can
  // be compared exactly.
  EXPECT_EQ(Cp(*p, 4), Cp(s, 4));
}

}  // namespace
