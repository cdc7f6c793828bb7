// The click tools' routines of GObj: the cut plane and its crossing axis,
// the knife lines, and the knife through volumes and curves.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "foundation/math/VectorArray_testutil.h"
#include "geometry/cuts/BoxFixture_testutil.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwScene.h"
#include "tools/snap/Ucs.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/curves/Cur.h"
#include <algorithm>

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;
using math_test::Pts;
constexpr double kTol = 1e-6;

CSys<double> Top() {
  CSys<double> cs;
  cs.AllocPAxisLeft(PAXIS_PZ);
  return cs;
}

// Area of a planar polygon by its vector area.
double Area(const std::vector<V3>& c) {
  V3 s;
  for (std::size_t i = 0; i < c.size(); ++i) s = s + CrossRight(c[i], c[(i + 1) % c.size()]);
  return s.Len() / 2;
}

TEST(GObjCutPlane, CrossingAxisPrefersYOverXAndZOverBoth) {
  struct Case {
    V3 k;
    e_PAxis axis;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {{1, 0, 0}, PAXIS_PX}, {{0, -1, 0}, PAXIS_PY}, {{0, 0, 1}, PAXIS_PZ},   {{1, 1, 0}, PAXIS_PY},
      {{0, 1, 1}, PAXIS_PZ}, {{1, 0, -1}, PAXIS_PZ}, {{1, 1, 1}, PAXIS_PZ},   {{-2, 1, 1}, PAXIS_PX},
      {{0, 0, 0}, PAXIS_PZ}, {{nan, 1, 0}, PAXIS_PZ}, {{nan, nan, nan}, PAXIS_PZ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.k.x << " " << c.k.y << " " << c.k.z);
    CSys<double> plane;
    plane.K = c.k;
    EXPECT_EQ(GObj::CrossingAxis(plane), c.axis);
  }
}

TEST(GObjCutPlane, WithoutViewOrStoredPlaneTheTopViewsFrame) {
  const CSys<double> top = Top();
  const CSys<double> none = GObj::CutPlane(nullptr);
  EXPECT_EQ(none.K, top.K);
  EXPECT_EQ(none.I, top.I);
  // A scene whose event has no viewport: the top view's frame too.
  LwScene scene;
  EXPECT_EQ(GObj::CutPlane(&scene).K, top.K);
}

// A mouse-down in a view: looking along axis (0 X, 1 Y, 2 Z), or, for -1,
// a free view looking along (1, 1, -1).
void ClickIn(LwScene& scene, LwViewport& vp, int axis) {
  st_LWToolEvent ev{};
  const double free[3] = {1 / std::sqrt(3.0), 1 / std::sqrt(3.0), -1 / std::sqrt(3.0)};
  for (int k = 0; k < 3; ++k) ev.viewDir[k] = ev.pickDir[k] = axis < 0 ? free[k] : (k == axis ? 1 : 0);
  const int right = axis == 0 ? 2 : 0, up = axis == 1 ? 2 : 1;
  ev.pixelRight[right] = 0.01;
  ev.pixelDown[up] = -0.01;
  ev.portAxis = axis;
  scene.event.Down(&ev, &vp);
}

TEST(GObjCutPlane, PrincipalViewsTheirFrameFreeViewsTheStoredWorkPlane) {
  struct Case {
    int axis;
    bool stored;
    V3 k;  // the plane's normal, up to its sign
  };
  const Case cases[] = {{0, false, {1, 0, 0}}, {1, false, {0, 1, 0}}, {2, false, {0, 0, 1}},
                        {1, true, {0, 1, 0}},  {-1, false, {0, 0, 1}}, {-1, true, {1, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.axis << (c.stored ? " stored" : ""));
    LwScene scene;
    LwViewport vp;
    if (c.stored) {
      Ucs ucs;
      ucs.csys.AllocPAxisLeft(PAXIS_PX);
      ucs.csys.origin = V3(5, 0, 0);
      scene.StoreUcs(ucs);
    }
    ClickIn(scene, vp, c.axis);
    const CSys<double> plane = GObj::CutPlane(&scene);
    EXPECT_NEAR(std::fabs(plane.K.Dot(c.k)), 1, 1e-12);
    EXPECT_EQ(plane.origin, c.stored && c.axis < 0 ? V3(5, 0, 0) : V3(0, 0, 0));
  }
}

TEST(GObjBoolCurs, AFreeViewGroupsTheLoopsAlongTheWorkPlanesCrossingAxis) {
  // Two squares on the plane x = 0 sharing a unit square; the second, the
  // cutter, is subtracted from the first. Seen along the plane's crossing
  // axis X the loops are regions; seen along Z they are lines.
  struct Case {
    e_PAxis view;
    bool cut;
  };
  for (const Case c : {Case{PAXIS_FREE, true}, Case{PAXIS_PX, true}, Case{PAXIS_PZ, false}}) {
    SCOPED_TRACE(c.view);
    FakeElements e;
    GObj o(e);
    o.curs.AddPolyLine(Pts({{0, 0, 0}, {0, 2, 0}, {0, 2, 2}, {0, 0, 2}}), true, 1, 4);
    o.curs.AddPolyLine(Pts({{0, 1, 1}, {0, 3, 1}, {0, 3, 3}, {0, 1, 3}}), true, 1, 4);
    o.curs.curs.items[0]->srcElem = 10;
    o.curs.curs.items[1]->srcElem = 11;
    CSys<double> plane;
    plane.AllocPAxisLeft(PAXIS_PX);
    const CurPick<double> second(1, 0, -1, 0.5);
    ASSERT_TRUE(o.BoolCurs(second, RTBOOL_Subtract, kTol, plane, c.view));
    std::vector<std::vector<V3>> written;
    for (const auto& call : e.calls)
      if (call.kind == 'C') written.insert(written.end(), call.items.begin(), call.items.end());
    // The cutter goes whatever the grouping; the first square is replaced
    // by the L it keeps only when the loops are regions.
    EXPECT_NE(std::find(e.removed.begin(), e.removed.end(), 11), e.removed.end());
    if (!c.cut) continue;
    ASSERT_EQ(written.size(), 1u);
    std::vector<V3> yz;
    for (const V3& p : written[0]) yz.emplace_back(p.y, p.z, 0);
    EXPECT_NEAR(Area(yz), 3, 1e-9);
    EXPECT_NE(std::find(e.removed.begin(), e.removed.end(), 10), e.removed.end());
  }
}

TEST(GObjKnife, LineEndsOfTwoSideBladesEachSideOneApart) {
  VectorArray<V3, double> ends;
  GObj::KnifeLineEnds(ends, V3(0, 0, 0), V3(4, 0, 0), 2, 1, V3(0, 0, 1));
  ASSERT_EQ(ends.count, 10);
  // Five parallel lines, the drawn one first; their offsets across it.
  std::vector<double> across;
  for (int i = 0; i < ends.count; i += 2) {
    EXPECT_EQ(ends[i + 1] - ends[i], V3(4, 0, 0));
    EXPECT_EQ(ends[i].x, 0);
    EXPECT_EQ(ends[i].z, 0);
    across.push_back(ends[i].y);
  }
  EXPECT_EQ(across[0], 0);
  std::sort(across.begin(), across.end());
  EXPECT_EQ(across, (std::vector<double>{-2, -1, 0, 1, 2}));

  // A line of no length: every blade on it; a negative count: none.
  ends.count = 0;
  GObj::KnifeLineEnds(ends, V3(1, 1, 0), V3(1, 1, 0), 2, 1, V3(0, 0, 1));
  ASSERT_EQ(ends.count, 10);
  for (int i = 0; i < ends.count; ++i) EXPECT_EQ(ends[i], V3(1, 1, 0));
  ends.count = 0;
  GObj::KnifeLineEnds(ends, V3(0, 0, 0), V3(1, 0, 0), -3, 1, V3(0, 0, 1));
  EXPECT_EQ(ends.count, 2);
}

struct KnifeCube : ::testing::Test {
  FakeElements e;
  GObj o{e};
  void SetUp() override {
    Polys cube(e);
    cuts_test::AddTaggedBox(cube, V3(0, 0, 0), V3(1, 1, 1), 100);
    o.volumes.AddObject(cube, false, 4, nullptr);
  }
  // The written polygons and the removed elements.
  std::vector<std::vector<V3>> Written() const {
    std::vector<std::vector<V3>> out;
    for (const auto& c : e.calls)
      if (c.kind == 'P') out.insert(out.end(), c.items.begin(), c.items.end());
    return out;
  }
  // The kinds of the calls that wrote or removed something, in order.
  std::vector<char> Calls() const {
    std::vector<char> out;
    for (const auto& c : e.calls)
      if (c.kind == 'R' || !c.items.empty()) out.push_back(c.kind);
    return out;
  }
  std::vector<int> Removed() const {
    std::vector<int> out(e.removed);
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(KnifeCube, BladeThroughTheMiddleSplitsTheFourFacesItCrossesIntoHalves) {
  o.Knife(V3(-1, 0.5, 0), V3(2, 0.5, 0), 0, 0, kTol, Top());
  // The bottom, top and the two faces across x; the faces at y = 0 and 1
  // are parallel to the blade.
  EXPECT_EQ(Removed(), (std::vector<int>{100, 101, 104, 105}));
  const auto pieces = Written();
  ASSERT_EQ(pieces.size(), 8u);
  double area = 0;
  for (const auto& p : pieces) {
    area += Area(p);
    EXPECT_NEAR(Area(p), 0.5, 1e-12);
    for (const V3& q : p) EXPECT_TRUE(q.y <= 0.5 + 1e-12 || q.y >= 0.5 - 1e-12);
  }
  EXPECT_NEAR(area, 4.0, 1e-12);
  // Writes go first: the pieces stand on the split faces' points.
  const auto calls = Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), 'P');
  EXPECT_EQ(calls.back(), 'R');
}

TEST_F(KnifeCube, SideBladesCutOnParallelLinesUnlessCloserThanTheTolerance) {
  struct Case {
    const char* name;
    int n;
    double d;
    std::size_t pieces;
  };
  // Side blades at 0.25 and 0.75 around the line at 0.5: each crossed face
  // in four strips; closer than the tolerance, or a count of -3: the line
  // alone.
  const Case cases[] = {
      {"two blades", 1, 0.25, 16}, {"below the tolerance", 1, kTol / 2, 8}, {"negative count", -3, 0.25, 8},
      {"blades outside the cube", 1, 2, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e.calls.clear();
    e.removed.clear();
    o.volumes.FreeVolumes();
    SetUp();
    o.Knife(V3(-1, 0.5, 0), V3(2, 0.5, 0), c.n, c.d, kTol, Top());
    const auto pieces = Written();
    EXPECT_EQ(pieces.size(), c.pieces);
    double area = 0;
    for (const auto& p : pieces) area += Area(p);
    EXPECT_NEAR(area, 4.0, 1e-12);
  }
}

TEST_F(KnifeCube, MissingBladeZeroLineAndNotANumberChangeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    V3 a, b;
  };
  const Case cases[] = {{"blade beside the cube", V3(-1, 3, 0), V3(2, 3, 0)},
                        {"line of no length", V3(0.5, 0.5, 0), V3(0.5, 0.5, 0)},
                        {"not a number", V3(nan, 0.5, 0), V3(2, 0.5, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    o.Knife(c.a, c.b, 2, 0.1, kTol, Top());
    EXPECT_TRUE(Calls().empty());
  }
}

TEST(GObjKnife, CurvesAreSplitWhereTheLinesCrossAndTheLinesAreNotWritten) {
  FakeElements e;
  GObj o(e);
  const int k = o.curs.AddPolyLine(Pts({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}), true, 1, 4);
  o.curs.curs.items[k]->srcElem = 7;
  o.curs.AddPolyLine(Pts({{5, 0, 0}, {6, 0, 0}}), false, 1, 4);  // beside the knife
  o.curs.curs.items[1]->srcElem = 8;
  o.Knife(V3(1, -1, 0), V3(1, 3, 0), 0, 0, kTol, Top());
  ASSERT_EQ(e.calls.size(), 2u);
  EXPECT_EQ(e.calls[0].kind, 'C');
  // The square in two open pieces, split at x = 1; nothing on the knife's
  // own line beyond the square.
  ASSERT_EQ(e.calls[0].items.size(), 2u);
  for (const auto& piece : e.calls[0].items) {
    EXPECT_NEAR(piece.front().x, 1, 1e-12);
    EXPECT_NEAR(piece.back().x, 1, 1e-12);
    for (const V3& p : piece) EXPECT_TRUE(p.y >= 0 && p.y <= 2);
  }
  EXPECT_EQ(e.calls[1].kind, 'R');
  EXPECT_EQ(e.calls[1].elem, 7);
}

}  // namespace
