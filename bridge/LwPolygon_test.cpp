#include "bridge/LwPolygon.h"

#include <gtest/gtest.h>

#include <vector>

#include "geometry/mesh/PolHoles.h"
#include "geometry/mesh/Points.h"

namespace {

using V3 = Vec3<double>;

std::vector<std::vector<int>> Loops(const std::vector<int>& list) {
  DynamicArray<int> in;
  for (int p : list) in.Add(p, 16);
  DynamicArray<int> pts;
  DynamicArray<Interval> runs;
  DynamicArray<Vec2<int>> inc;
  LwPolToLoopsFnc(pts, runs, inc, in);
  std::vector<std::vector<int>> out;
  for (const Interval& r : runs) out.emplace_back(pts.items + r.start, pts.items + r.start + r.count);
  return out;
}

TEST(LwPolToLoops, SplitsAtRepeatedPointsAndDropsTheBridges) {
  struct Case {
    const char* name;
    std::vector<int> list;
    std::vector<std::vector<int>> loops;
  } cases[] = {
      // O0..O3 = 0..3, H0..H3 = 10..13: the leftover O0 H0 is dropped.
      {"bridge at O0", {0, 1, 2, 3, 0, 10, 11, 12, 13, 10}, {{0, 1, 2, 3}, {10, 11, 12, 13}}},
      {"bridge at O2", {0, 1, 2, 10, 11, 12, 13, 10, 2, 3}, {{10, 11, 12, 13}, {0, 1, 2, 3}}},
      {"no repeats", {4, 5, 6, 7, 8}, {{4, 5, 6, 7, 8}}},
      // A hole touching the outline in one point, joined without a bridge.
      {"touching hole", {0, 1, 2, 10, 11, 2, 3}, {{2, 10, 11}, {0, 1, 2, 3}}},
      // Two holes, the second bridged from the first.
      {"chained holes",
       {0, 1, 2, 10, 11, 12, 20, 21, 22, 20, 12, 13, 10, 2, 3},
       {{20, 21, 22}, {10, 11, 12, 13}, {0, 1, 2, 3}}},
      {"repeated neighbour", {0, 0, 1, 2}, {{0, 1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Loops(c.list), c.loops);
  }
}

struct FaceFixture {
  Points<double> pts;
  std::vector<int> Add(const std::vector<V3>& ps) {
    std::vector<int> idx;
    for (const V3& p : ps) idx.push_back(pts.AddNewPoint(p, 16));
    return idx;
  }
  static DynamicArray<int> List(const std::vector<int>& v) {
    DynamicArray<int> a;
    for (int p : v) a.Add(p, 16);
    return a;
  }
  static std::vector<int> Loop(const LwPolygon<double>& s, int l) {
    std::vector<int> out;
    const Interval& r = s.loops.items[l];
    for (int k = r.start; k < r.start + r.count; ++k) out.push_back(s.corners.items[k].pnt);
    return out;
  }
};

TEST(LwPolygonAllocLwFace, TheBridgedFaceOfTheWorkedExampleReadsBackAsItsIsland) {
  FaceFixture f;
  const auto o = f.Add({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  const auto h = f.Add({{8, 8, 0}, {8, 6, 0}, {6, 6, 0}, {6, 8, 0}});
  LwPolygon<double> s(f.pts);
  ASSERT_TRUE(s.AllocLwFace(FaceFixture::List({o[0], o[1], o[2], h[0], h[1], h[2], h[3], h[0], o[2], o[3]})));
  ASSERT_EQ(s.loops.count, 2);
  EXPECT_EQ(FaceFixture::Loop(s, 0), (std::vector<int>{o[0], o[1], o[2], o[3]}));
  EXPECT_EQ(FaceFixture::Loop(s, 1), (std::vector<int>{h[0], h[1], h[2], h[3]}));
  // Anticlockwise about +Z, which the island's left-handed 2-D system
  // sees clockwise.
  EXPECT_EQ(s.orientation, CwAcw_Cw);
  Vec3<double> n;
  ASSERT_TRUE(s.CalcSurfNorm(n));
  EXPECT_GT(n.z, 0.99);
  EXPECT_EQ(s.corners.items[5].cp, V3(8, 6, 0));

  // And joining that island again gives the same face.
  DynamicArray<int> ring;
  DynamicArray<HConnect<double>> scratch;
  ASSERT_TRUE(IhToLwPolFnc(ring, scratch, s, true, 1e-10));
  EXPECT_EQ(std::vector<int>(ring.begin(), ring.end()),
            (std::vector<int>{o[0], o[1], o[2], h[0], h[1], h[2], h[3], h[0], o[2], o[3]}));
}

TEST(LwPolygonAllocLwFace, LoopsTurningLikeTheFaceJoinTheOutline) {
  FaceFixture f;
  // Two squares sharing the corner point 2, both turning like the whole
  // list: one outline through the shared point.
  const auto a = f.Add({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}});
  const auto b = f.Add({{10, 5, 0}, {10, 10, 0}, {5, 10, 0}});
  LwPolygon<double> s(f.pts);
  ASSERT_TRUE(s.AllocLwFace(FaceFixture::List({a[0], a[1], a[2], b[0], b[1], b[2], a[2], a[3]})));
  ASSERT_EQ(s.loops.count, 1);
  EXPECT_EQ(s.loops.items[0].count, 8);

  // A loop turning like the outline but sharing no point with it is dropped.
  FaceFixture g;
  const auto o = g.Add({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  const auto h = g.Add({{6, 6, 0}, {8, 6, 0}, {8, 8, 0}});
  LwPolygon<double> t(g.pts);
  ASSERT_TRUE(t.AllocLwFace(FaceFixture::List({o[0], o[1], o[2], h[0], h[1], h[2], h[0], o[2], o[3]})));
  ASSERT_EQ(t.loops.count, 1);
  EXPECT_EQ(FaceFixture::Loop(t, 0), (std::vector<int>{o[0], o[1], o[2], o[3]}));
}

TEST(LwPolygonAllocLwFace, FacesWithoutNormalOrLoopsGiveNothing) {
  FaceFixture f;
  const auto c = f.Add({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  const auto q = f.Add({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}});
  struct Case {
    const char* name;
    std::vector<int> list;
  } cases[] = {
      {"collinear", {c[0], c[1], c[2], c[3], c[4]}},
      {"a bridge only", {q[0], q[1], q[0], q[1], q[0]}},
      {"a point outside the set", {q[0], q[1], q[2], 99}},
      {"negative index", {q[0], q[1], q[2], -1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LwPolygon<double> s(f.pts);
    EXPECT_FALSE(s.AllocLwFace(FaceFixture::List(k.list)));
    EXPECT_EQ(s.loops.count, 0);
  }
  // Points that never repeat: the outline only; a first point doubled
  // still finds its plane.
  LwPolygon<double> s(f.pts);
  ASSERT_TRUE(s.AllocLwFace(FaceFixture::List({q[0], q[0], q[1], q[2], c[0]})));
  EXPECT_EQ(s.loops.count, 1);
}

}  // namespace
