#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "geometry/curves/NurbsSegment.h"
#include "tools/snap/SnapScene_testutil.h"

namespace {

using V3 = Vec3<double>;

class PickAllTest : public ::testing::Test, public SnapScene {
 protected:
  // Runs the pick; each curve pick as "c s p".
  std::vector<std::string> Curves(int mask) {
    Container<GeomPick<double>> out;
    result = snap.PickGeomAll(out, mask, ev);
    std::vector<std::string> s;
    for (int i = 0; i < out.count; ++i) {
      const GeomPick<double>& p = *out.items[i];
      EXPECT_TRUE(p.IsCurPick());
      EXPECT_FALSE(p.IsEdgT());
      s.push_back(std::to_string(p.ItemI()) + " " + std::to_string(p.EdgI()) + " " + std::to_string(p.EdgPntI()));
    }
    return s;
  }
  // Runs the pick; the surfaces of whole-surface picks, in order.
  std::vector<int> Surfaces(int mask) {
    Container<GeomPick<double>> out;
    result = snap.PickGeomAll(out, mask, ev);
    std::vector<int> s;
    for (int i = 0; i < out.count; ++i) {
      const GeomPick<double>& p = *out.items[i];
      EXPECT_TRUE(p.IsESurfPick() && !p.IsSurfIh());
      s.push_back(p.ItemI());
    }
    return s;
  }
  // Runs the pick; the midpoints of the picked surface edges, in order.
  std::vector<V3> EdgeMids(int mask) {
    Container<GeomPick<double>> out;
    result = snap.PickGeomAll(out, mask, ev);
    std::vector<V3> s;
    for (int i = 0; i < out.count; ++i) {
      const GeomPick<double>& p = *out.items[i];
      EXPECT_TRUE(p.IsSurfEdgI());
      EXPECT_EQ(p.EdgPntI(), -1);
      const BaseSegment<double>& seg = *(*snap.polys->surfs.items[p.ItemI()])[p.Ih()].items[p.EdgI()];
      s.push_back((seg.PC(0).CalcCp() + seg.PC(seg.Count() - 1).CalcCp()) * 0.5);
    }
    return s;
  }
  bool result = false;
};

// ------------------------------------------------------------------ curves

TEST_F(PickAllTest, CurvesGrowToTheirSegmentsOrSegmentEnds) {
  Chain({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)});
  Chain({V3(0, 5, 0), V3(1, 5, 0)});
  Chain({V3(0, 8, 0), V3(1, 8, 0)});
  struct Case {
    const char* name;
    V3 at;
    int mask;
    std::vector<std::string> picks;
  } cases[] = {
      {"segments of the curve under the cursor", {1.5, 0.02, 0}, 0x10, {"0 0 -1", "0 1 -1", "0 2 -1"}},
      {"where two of its segments meet: still once each", {1.0, 0.02, 0}, 0x10, {"0 0 -1", "0 1 -1", "0 2 -1"}},
      {"their ends", {1.5, 0.02, 0}, 0x20, {"0 0 0", "0 0 1", "0 1 0", "0 1 1", "0 2 0", "0 2 1"}},
      {"a picked curve ends the request before whole curves", {0.5, 5.01, 0}, 0x18, {"1 0 -1"}},
      {"nothing under the cursor: every curve's ends", {0.5, 3, 0}, 0x20,
       {"0 0 0", "0 0 1", "0 1 0", "0 1 1", "0 2 0", "0 2 1", "1 0 0", "1 0 1", "2 0 0", "2 0 1"}},
      {"whole curves, wherever the cursor is", {0.5, 3, 0}, 0x8, {"0 -1 -1", "1 -1 -1", "2 -1 -1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ortho(PAXIS_PZ, c.at);
    EXPECT_EQ(Curves(c.mask), c.picks);
    EXPECT_TRUE(result);
  }
  // A surface under the cursor keeps the curves out when surfaces are
  // asked for too.
  FlatSurf({V3(0, 2, 0), V3(1, 2, 0), V3(1, 3, 0), V3(0, 3, 0)});
  Ortho(PAXIS_PZ, V3(0.5, 2.02, 0));
  Container<GeomPick<double>> out;
  EXPECT_TRUE(snap.PickGeomAll(out, 0x90, ev));
  ASSERT_EQ(out.count, 1);
  EXPECT_TRUE(out.items[0]->IsESurfPick());
}

TEST_F(PickAllTest, NothingToPickIsFalse) {
  Ortho(PAXIS_PZ, V3(0, 0, 0));
  for (int mask : {0x8, 0x10, 0x20, 0x80, 0x400, 0x4b8, 0}) {
    SCOPED_TRACE(mask);
    Container<GeomPick<double>> out;
    EXPECT_FALSE(snap.PickGeomAll(out, mask, ev));
    EXPECT_EQ(out.count, 0);
  }
  Free();
  Container<GeomPick<double>> out;
  EXPECT_FALSE(snap.PickGeomAll(out, 0x4b8, ev));
}

// ----------------------------------------------------------- edge chains

// A strip two quads wide and three long along x, flat up to x = 2 and bent
// down there by `bend` degrees. Its middle line M0 .. M3 (y = 0) is inner;
// the rungs across it are inner too and turn 90 degrees off it.
class StripTest : public PickAllTest {
 protected:
  void Build(double bend) {
    const double b = bend * 3.141592653589793 / 180;
    int row[3][4];
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 4; ++i) {
        const V3 p = i < 3 ? V3(i, j - 1, 0) : V3(2 + std::cos(b), j - 1, -std::sin(b));
        row[j][i] = Pnt(p);
        at[j][i] = p;
      }
    }
    for (int i = 0; i < 3; ++i) {
      FlatSurf(std::vector<int>{row[0][i], row[0][i + 1], row[1][i + 1], row[1][i]});
      FlatSurf(std::vector<int>{row[1][i], row[1][i + 1], row[2][i + 1], row[2][i]});
    }
  }
  V3 Mid(int j0, int i0, int j1, int i1) const { return (at[j0][i0] + at[j1][i1]) * 0.5; }
  V3 at[3][4];
};

void ExpectSameEdges(std::vector<V3> got, std::vector<V3> want) {
  auto less = [](const V3& a, const V3& b) {
    return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
  };
  auto round = [](std::vector<V3>& v) {
    for (V3& p : v) p = V3(std::round(p.x * 1e6), std::round(p.y * 1e6), std::round(p.z * 1e6));
  };
  round(got);
  round(want);
  std::sort(got.begin(), got.end(), less);
  std::sort(want.begin(), want.end(), less);
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want);
}

TEST_F(StripTest, AnInnerChainRunsOnBelowFortyFiveDegreesAndStopsAtACorner) {
  struct Case {
    double bend;
    int edges;  // along the middle line
  } cases[] = {{30, 3}, {60, 2}, {90, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bend);
    // Rebuilt with as many points as before: a surface topology kept from
    // the last request would point at the freed edges of the old strip.
    snap.polys->surfs.Reset();
    snap.polys->pnts.pnt.Reset();
    Build(c.bend);
    // On the first middle edge, where both of its quads reach it.
    Ortho(PAXIS_PZ, V3(0.5, 0.02, 0));
    std::vector<V3> want;
    for (int i = 0; i < c.edges; ++i) want.push_back(Mid(1, i, 1, i + 1));
    ExpectSameEdges(EdgeMids(0x400), want);
    EXPECT_TRUE(result);
  }
}

TEST_F(StripTest, AnOpenBorderIsFollowedAllRound) {
  Build(90);
  Ortho(PAXIS_PZ, V3(0.5, -1.02, 0));
  std::vector<V3> want;
  for (int i = 0; i < 3; ++i) {
    want.push_back(Mid(0, i, 0, i + 1));
    want.push_back(Mid(2, i, 2, i + 1));
  }
  for (int j = 0; j < 2; ++j) {
    want.push_back(Mid(j, 0, j + 1, 0));
    want.push_back(Mid(j, 3, j + 1, 3));
  }
  const std::vector<V3> got = EdgeMids(0x400);
  ExpectSameEdges(got, want);
  // The picked edge comes first.
  ASSERT_FALSE(got.empty());
  EXPECT_LT((got[0] - Mid(0, 0, 0, 1)).Len(), 1e-9);
}

TEST_F(StripTest, WithNothingPickedEveryEdgeIsTakenOnce) {
  Build(30);
  Ortho(PAXIS_PZ, V3(10, 10, 0));
  // 3 x 3 edges along x, 4 x 2 rungs.
  const std::vector<V3> got = EdgeMids(0x400);
  EXPECT_EQ(got.size(), 17u);
  std::set<std::vector<double>> distinct;
  for (const V3& p : got) distinct.insert({p.x, p.y, p.z});
  EXPECT_EQ(distinct.size(), got.size());
}

TEST_F(StripTest, AFaceUnderTheCursorGivesItsWholeBoundary) {
  Build(30);
  opt.SnapThresholdPix = 1;  // no edge within reach of the cursor
  Free(V3(0.5, 0.5, 0));
  const std::vector<V3> got = EdgeMids(0x400);
  // The top quad of the first column, its four edges.
  ExpectSameEdges(got, {Mid(1, 0, 1, 1), Mid(1, 1, 2, 1), Mid(2, 0, 2, 1), Mid(1, 0, 2, 0)});
}

// An edge that leaves a point with no tangent there (a quadratic whose
// first two control points coincide) gives no direction to go on in: the
// border walk from the picked edge stops at it, and the border is taken
// the other way round instead.
TEST_F(PickAllTest, AnEdgeWithoutATangentIsNoContinuation) {
  const int a = Pnt(V3(0, 0, 0)), b = Pnt(V3(1, 0, 0)), c = Pnt(V3(1, 1, 0)), d = Pnt(V3(0, 1, 0));
  Points<double>& pts = snap.polys->pnts;
  Container<BaseSegment<double>> segs;
  auto add = [&](BaseSegment<double>* seg) { segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, seg, 4); };
  add(new LineSegment<double>(pts, a, b));
  DynamicArray<int> idx;
  DynamicArray<double> w;
  for (int k : {b, b, c}) {
    idx.Add(k, 3);
    w.Add(1.0, 3);
  }
  add(new NurbsSegment<double>(pts, idx, w, 2, false));
  add(new LineSegment<double>(pts, c, d));
  add(new LineSegment<double>(pts, d, a));
  snap.polys->surfs.items = MoveItemToCont(snap.polys->surfs.items, snap.polys->surfs.count,
                                           snap.polys->surfs.capacity,
                                           static_cast<Surf<double>*>(new FSurf<double>(pts, segs)), 4);
  Ortho(PAXIS_PZ, V3(0.5, 0.02, 0));
  const std::vector<V3> got = EdgeMids(0x400);
  const std::vector<V3> want = {V3(0.5, 0, 0), V3(0, 0.5, 0), V3(0.5, 1, 0), V3(1, 0.5, 0)};
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) EXPECT_LT((got[k] - want[k]).Len(), 1e-9) << k;
}

// ------------------------------------------------------------- surfaces

// A 3 x 3 grid of bilinear patches over the lattice (i, j, 0), 0 <= i, j <=
// 3; patch (a, b) covers [a, a + 1] x [b, b + 1] and has index 3a + b.
TEST_F(PickAllTest, PatchRingsAndConnectedSurfaces) {
  PatchGrid(4);
  struct Case {
    const char* name;
    bool free;
    V3 at;
    std::vector<int> surfaces;
    bool sorted;  // compare as a set
  } cases[] = {
      {"a border edge: the row across it", false, {0.02, 1.5, 0}, {1, 4, 7}, false},
      {"an inner edge: the row from both sides", false, {1.01, 1.5, 0}, {1, 4, 7}, false},
      {"an edge across the other way", false, {2.5, 3.02, 0}, {8, 7, 6}, false},
      {"a face: everything connected", true, {1.5, 1.5, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, true},
      {"nothing under the cursor: every surface", false, {10, 10, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Free views reach about one unit at this distance with the default
    // radius: one pixel keeps the edges out of reach.
    opt.SnapThresholdPix = c.free ? 1 : 10;
    if (c.free) Free(c.at);
    else Ortho(PAXIS_PZ, c.at);
    std::vector<int> got = Surfaces(0x80);
    if (c.sorted) std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.surfaces);
    EXPECT_TRUE(result);
  }
}

TEST_F(PickAllTest, ARingStopsAtAPatchThatIsNotFourSidedAndAtOneTakenBefore) {
  // A row of two patches, then a triangle across the far edge.
  const int a = Pnt(V3(0, 0, 0)), b = Pnt(V3(0, 1, 0)), c = Pnt(V3(1, 0, 0)), d = Pnt(V3(1, 1, 0));
  const int e = Pnt(V3(2, 0, 0)), f = Pnt(V3(2, 1, 0)), g = Pnt(V3(3, 0.5, 0));
  FlatSurf(std::vector<int>{a, c, d, b});
  FlatSurf(std::vector<int>{c, e, f, d});
  FlatSurf(std::vector<int>{e, g, f});
  Ortho(PAXIS_PZ, V3(0.02, 0.5, 0));
  EXPECT_EQ(Surfaces(0x80), (std::vector<int>{0, 1, 2}));

  // A closed ring of four patches around a square hole: the walk comes
  // back to the picked patch and stops there.
  snap.polys->surfs.Reset();
  snap.polys->pnts.pnt.Reset();
  int o[4], in[4];
  const V3 outer[4] = {V3(0, 0, 0), V3(3, 0, 0), V3(3, 3, 0), V3(0, 3, 0)};
  const V3 inner[4] = {V3(1, 1, 0), V3(2, 1, 0), V3(2, 2, 0), V3(1, 2, 0)};
  for (int k = 0; k < 4; ++k) {
    o[k] = Pnt(outer[k]);
    in[k] = Pnt(inner[k]);
  }
  for (int k = 0; k < 4; ++k) Patch({{o[k], o[(k + 1) % 4]}, {in[k], in[(k + 1) % 4]}});
  // The outer border edge of the first patch.
  Ortho(PAXIS_PZ, V3(1.5, 0.02, 0));
  const std::vector<int> got = Surfaces(0x80);
  EXPECT_EQ(got.size(), 1u);  // across its inner edge there is the hole
  // A corner rung between two patches runs round the ring, each once.
  Ortho(PAXIS_PZ, V3(0.5 + 0.01, 0.5, 0));
  std::vector<int> ring = Surfaces(0x80);
  std::sort(ring.begin(), ring.end());
  ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
  EXPECT_EQ(ring, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
