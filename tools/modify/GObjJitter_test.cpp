// GObj::Jitter over the element model's input: points and objects, uniform
// and random, the seed, the pivot choices, scaling along one turned axis,
// and the modes that move nothing. GObj::Magnet's line pull beside it.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/math/CSys.h"
#include "foundation/math/Rand.h"
#include "foundation/math/VectorArray.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "tools/framework/GObj.h"

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;
using Settings = GObj::JitterSettings;

// Two unit cubes' worth of faces: a box from lo to hi as six quads.
void AddBox(FakeElements& e, const V3& lo, const V3& hi) {
  const int b = e.inPnts.count;
  for (int k = 0; k < 8; ++k)
    e.AddPnt(V3(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z));
  for (const auto& q : {std::vector<int>{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2},
                        {1, 3, 7, 5}})
    e.AddElem({b + q[0], b + q[1], b + q[2], b + q[3]});
}

// A frame turned a quarter turn about world Z, at (10, 0, 0): its X is
// world +Y, its Y world -X.
CSys<double> Turned() {
  CSys<double> cs;
  cs.I = V3(0, 1, 0);
  cs.J = V3(-1, 0, 0);
  cs.K = V3(0, 0, 1);
  cs.origin = V3(10, 0, 0);
  return cs;
}

struct JitterRun {
  std::vector<V3> pts;  // every input point after the run
  int moves = 0;
  std::vector<V3> pivots;
  std::uint64_t stateAfter = 0;
};

JitterRun Jittered(FakeElements& e, const Settings& s, const CSys<double>& cs) {
  e.FillPntElems();
  GObj obj(e);
  obj.AllocVolumesUV(false, false);
  VectorArray<V3, double> pivots;
  pivots.Add(V3(99, 99, 99), 4);  // emptied by every run
  e.moved.clear();
  obj.Jitter(s, cs, pivots);
  JitterRun r;
  r.stateAfter = Rand::m_lcr_value;
  for (int i = 0; i < e.inPnts.count; ++i) r.pts.push_back(e.inPnts.items[i]);
  for (const auto& [i, at] : e.moved) r.pts[i] = at;
  r.moves = static_cast<int>(e.moved.size());
  for (int i = 0; i < pivots.count; ++i) r.pivots.push_back(pivots.items[i]);
  return r;
}

double Dist(const V3& a, const V3& b) { return (a - b).Len(); }

TEST(GObjJitter, DefaultsMoveNothingAndDrawNothing) {
  FakeElements e;
  AddBox(e, V3(0, 0, 0), V3(1, 1, 1));
  AddBox(e, V3(3, 0, 0), V3(4, 2, 1));
  const Settings s;  // objects, random, zero ranges, factors 1
  const JitterRun r = Jittered(e, s, Turned());
  EXPECT_EQ(r.stateAfter, 1234u);
  ASSERT_EQ(r.pts.size(), 16u);
  for (int i = 0; i < 16; ++i) EXPECT_LT(Dist(r.pts[i], e.inPnts.items[i]), 1e-12) << i;
  // One pivot per box: the bottom centre.
  ASSERT_EQ(r.pivots.size(), 2u);
  EXPECT_LT(Dist(r.pivots[0], V3(0.5, 0.5, 0)), 1e-12);
  EXPECT_LT(Dist(r.pivots[1], V3(3.5, 1, 0)), 1e-12);
}

// Uniform points: every point by "Move Max" along the frame's axes.
TEST(GObjJitter, UniformPointsMoveAlongTheFramesAxes) {
  FakeElements e;
  AddBox(e, V3(0, 0, 0), V3(1, 1, 1));
  e.AddPnt(V3(5, 5, 5));  // a lone point moves too
  Settings s;
  s.geomMode = 0;
  s.randMode = 1;
  s.moveMax = V3(0.5, 2, -1);
  s.moveMin = V3(7, 7, 7);  // not read in uniform mode
  const JitterRun r = Jittered(e, s, Turned());
  EXPECT_EQ(r.moves, 9);
  EXPECT_TRUE(r.pivots.empty());
  const V3 d(-2, 0.5, -1);  // 0.5 along world +Y, 2 along world -X, -1 up
  for (int i = 0; i < 9; ++i) EXPECT_LT(Dist(r.pts[i], e.inPnts.items[i] + d), 1e-12) << i;
}

TEST(GObjJitter, TheSeedRepeatsARun) {
  Settings s;
  s.moveMin = V3(-1, -1, 0);
  s.moveMax = V3(1, 1, 0.5);
  s.rotMax = V3(0, 0, 3);
  s.scaleMin = 0.5;
  s.scaleMax = 2;
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    s.geomMode = mode;
    FakeElements e;
    AddBox(e, V3(0, 0, 0), V3(1, 1, 1));
    AddBox(e, V3(3, 0, 0), V3(4, 2, 1));
    s.seed = 1234;
    const JitterRun a = Jittered(e, s, CSys<double>());
    const JitterRun b = Jittered(e, s, CSys<double>());
    s.seed = 99;
    const JitterRun c = Jittered(e, s, CSys<double>());
    EXPECT_EQ(a.pts, b.pts);
    EXPECT_NE(a.pts, c.pts);
    // Every point stays inside the ranges' reach: a move of at most the
    // range in points mode.
    if (mode == 0)
      for (int i = 0; i < 16; ++i) {
        const V3 d = a.pts[i] - e.inPnts.items[i];
        EXPECT_TRUE(d.x >= -1 && d.x <= 1 && d.y >= -1 && d.y <= 1 && d.z >= 0 && d.z <= 0.5) << i;
      }
  }
}

// Objects keep their shape under a move and a turn (distances between
// their points hold), and a factor scales every distance; the pivot
// choice names the box point that lands on the moved pivot.
TEST(GObjJitter, ObjectsTurnAndScaleAboutTheirPivot) {
  const struct {
    const char* what;
    int pivot;
    double factor;
    V3 pivotAt;  // the box's pivot before the move, world
  } cases[] = {
      {"bottom, same size", 0, 1.0, {0.5, 1, 0}},
      {"centre, doubled", 1, 2.0, {0.5, 1, 1.5}},
      {"top, halved", 2, 0.5, {0.5, 1, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeElements e;
    AddBox(e, V3(0, 0, 0), V3(1, 2, 3));
    Settings s;
    s.randMode = 1;
    s.pivot = c.pivot;
    s.moveMax = V3(1, 2, 3);
    s.rotMax = V3(0.3, -0.2, 1.1);
    s.scaleMax = c.factor;
    const JitterRun r = Jittered(e, s, CSys<double>());
    ASSERT_EQ(r.pivots.size(), 1u);
    EXPECT_LT(Dist(r.pivots[0], c.pivotAt + V3(1, 2, 3)), 1e-12);
    for (int i = 0; i < 8; ++i)
      for (int j = i + 1; j < 8; ++j)
        EXPECT_NEAR(Dist(r.pts[i], r.pts[j]), c.factor * Dist(e.inPnts.items[i], e.inPnts.items[j]), 1e-9);
    // The pivot is a box point before the turn: it lands on the moved pivot.
    std::vector<V3> at = r.pts;
    V3 mid;
    for (const V3& p : at) mid = mid + p * (1.0 / 8);
    const V3 before = c.pivotAt - V3(0.5, 1, 1.5);  // pivot minus centre
    EXPECT_NEAR(Dist(mid, r.pivots[0]), c.factor * before.Len(), 1e-9);
  }
}

// "Scale Restrict" with "Axis" Z stretches along the turned third axis
// only: the extent across it keeps, along it doubles. An axis outside 0-2
// scales none.
TEST(GObjJitter, ScaleRestrictStretchesOneTurnedAxis) {
  for (int axis : {2, 5}) {
    SCOPED_TRACE(axis);
    FakeElements e;
    AddBox(e, V3(0, 0, 0), V3(1, 1, 1));
    Settings s;
    s.randMode = 1;
    s.rotMax = V3(0.5, 0, 0);  // about X: the third axis leans
    s.scaleMax = 2;
    s.scaleRestrict = 1;
    s.axis = axis;
    const JitterRun r = Jittered(e, s, CSys<double>());
    const double along = axis == 2 ? 2.0 : 1.0;
    // Corners 0 and 4 differ only in z: their distance follows the factor.
    EXPECT_NEAR(Dist(r.pts[0], r.pts[4]), along, 1e-12);
    EXPECT_NEAR(Dist(r.pts[0], r.pts[1]), 1.0, 1e-12);
    EXPECT_NEAR(Dist(r.pts[0], r.pts[2]), 1.0, 1e-12);
    const V3 w = r.pts[4] - r.pts[0];
    EXPECT_NEAR(w.x, 0.0, 1e-12);
    EXPECT_GT(std::fabs(w.y), 0.1);  // turned away from world Z
  }
}

TEST(GObjJitter, OtherModesMoveNothingButEmptyThePivots) {
  FakeElements e;
  AddBox(e, V3(0, 0, 0), V3(1, 1, 1));
  Settings s;
  s.geomMode = 2;
  s.randMode = 1;
  s.moveMax = V3(1, 1, 1);
  s.seed = -5;
  const JitterRun r = Jittered(e, s, CSys<double>());
  EXPECT_EQ(r.moves, 0);
  EXPECT_TRUE(r.pivots.empty());
  EXPECT_EQ(r.stateAfter, static_cast<std::uint64_t>(-5));  // widened with its sign
}

// A range whose maximum lies below its minimum gives the maximum and draws
// nothing.
TEST(GObjJitter, AnUpsideDownRangeGivesItsMaximum) {
  FakeElements e;
  e.AddPnt(V3(0, 0, 0));
  Settings s;
  s.geomMode = 0;
  s.moveMin = V3(2, 2, 2);
  s.moveMax = V3(1, -1, 0.5);
  const JitterRun r = Jittered(e, s, CSys<double>());
  EXPECT_EQ(r.stateAfter, 1234u);
  EXPECT_LT(Dist(r.pts[0], V3(1, -1, 0.5)), 1e-15);
}

// ------------------------------------------------------- the line pull

struct Pull {
  std::vector<V3> pts;
  std::vector<V3> listed;
};

Pull LinePull(const std::vector<V3>& in, const V3& p0, const V3& p1, double threshold, const CSys<double>& cs) {
  FakeElements e;
  for (const V3& p : in) e.AddPnt(p);
  GObj obj(e);
  VectorArray<V3, double> moved;
  moved.Add(V3(9, 9, 9), 4);
  obj.Magnet(moved, p0, p1, threshold, cs);
  Pull out;
  out.pts = in;
  for (const auto& [i, at] : e.moved) out.pts[i] = at;
  for (int i = 0; i < moved.count; ++i) out.listed.push_back(moved.items[i]);
  return out;
}

TEST(GObjMagnetLine, PointsCloserThanTheThresholdLandOnThePlane) {
  const std::vector<V3> in = {{1, 0.05, 0}, {0.5, 0.1, 3}, {2, 0.0999, 0}, {4, -0.0999, 0}, {0, 1, 0}};
  const Pull p = LinePull(in, V3(-1, 0, 0), V3(2, 0, 0), 0.1, CSys<double>());
  // At exactly the threshold a point stays (the test is strict).
  const std::vector<V3> want = {{1, 0, 0}, {0.5, 0.1, 3}, {2, 0, 0}, {4, 0, 0}, {0, 1, 0}};
  for (size_t i = 0; i < in.size(); ++i) EXPECT_LT(Dist(p.pts[i], want[i]), 1e-15) << i;
  // Listed where they were before the pull.
  ASSERT_EQ(p.listed.size(), 3u);
  EXPECT_EQ(p.listed[0], in[0]);
  EXPECT_EQ(p.listed[1], in[2]);
  EXPECT_EQ(p.listed[2], in[3]);
}

TEST(GObjMagnetLine, TheThresholdAndTheLineDecide) {
  const std::vector<V3> in = {{1, 0.05, 0}, {0, 1, 0}};
  // A negative threshold moves nothing.
  EXPECT_TRUE(LinePull(in, V3(-1, 0, 0), V3(2, 0, 0), -1, CSys<double>()).listed.empty());
  // On a tilted work plane the pull plane holds the work plane's normal: a
  // point off the line along that normal already lies on it, one across
  // it lands on the line.
  CSys<double> tilted;
  const double h = std::sqrt(0.5);
  tilted.I = V3(1, 0, 0);
  tilted.J = V3(0, h, h);
  tilted.K = V3(0, -h, h);
  const Pull t = LinePull({{1, -0.05, 0.05}, {1, 0.05, 0.05}}, V3(0, 0, 0), V3(3, 0, 0), 0.1, tilted);
  EXPECT_LT(Dist(t.pts[0], V3(1, -0.05, 0.05)), 1e-15);
  EXPECT_LT(Dist(t.pts[1], V3(1, 0, 0)), 1e-15);
  // A line along the normal: every point written in place and listed.
  const Pull along = LinePull(in, V3(0, 0, 0), V3(0, 0, 2), 0.1, CSys<double>());
  EXPECT_EQ(along.pts, in);
  EXPECT_EQ(along.listed.size(), 2u);
}

}  // namespace
