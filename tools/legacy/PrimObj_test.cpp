// The legacy primitive builder: its outline curves and how it writes them
// against a target's volumes.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "foundation/math/VectorArray_testutil.h"
#include "geometry/curves/Cur.h"
#include "geometry/cuts/BoxFixture_testutil.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "tools/legacy/PrimObj.h"

namespace {

using mesh_test::FakeElements;
using V3 = Vec3<double>;
using math_test::Pts;
constexpr double kTol = 1e-6;

TEST(PrimObj, AllocSliceCurveCopiesOneCurveOntoItsOwnPoints) {
  FakeElements e;
  Curs from;
  from.AddPolyLine(Pts({{0, 0, 0}, {1, 0, 0}}), false, 3, 4);
  from.AddPolyLine(Pts({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}), true, 5, 4);
  PrimObj b(e, true);
  EXPECT_TRUE(b.outline);
  for (const int bad : {-1, 2, 99}) b.AllocSliceCurve(from, bad);
  EXPECT_EQ(b.curs.curs.count, 0);
  b.AllocSliceCurve(from, 1);
  ASSERT_EQ(b.curs.curs.count, 1);
  const Cur& c = *b.curs.curs.items[0];
  EXPECT_TRUE(c.closed);
  EXPECT_EQ(c.segs.count, 3);
  EXPECT_EQ(c.sketchColor, 5);
  // The copy stands on the builder's points: moving the source changes it
  // not.
  for (int i = 0; i < from.pnts->pnt.count; ++i) from.pnts->pnt.items[i].pos = V3(9, 9, 9);
  V3 p;
  c.segs.items[0]->CalcCp(p, 0);
  EXPECT_EQ(p.z, 1);
}

// The unit cube centred at the origin as the target's one volume, faces
// host elements 100 + f (0 bottom, 1 top, 2 y-, 3 y+, 4 x-, 5 x+).
struct PrimObjOnCube : ::testing::Test {
  FakeElements e;
  GObj target{e};
  void SetUp() override {
    Polys cube(e);
    cuts_test::AddTaggedBox(cube, V3(-0.5, -0.5, -0.5), V3(0.5, 0.5, 0.5), 100);
    target.volumes.AddObject(cube, false, 4, nullptr);
  }
  std::vector<int> Removed() const {
    std::vector<int> r = e.removed;
    std::sort(r.begin(), r.end());
    return r;
  }
  // A square outline of the given half size at height z.
  void Outline(PrimObj& b, double half, double z) {
    Curs c;
    c.AddPolyLine(Pts({{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}}), true, 1, 4);
    b.AllocSliceCurve(c, 0);
  }
};

TEST_F(PrimObjOnCube, OutlineModesSliceOrCutTheVolumes) {
  struct Case {
    const char* name;
    e_RTBOOL mode;
    double z;
    bool onPolygon;
    std::vector<int> removed;
  };
  const Case cases[] = {
      // Extruded through the cube: imprinted on bottom and top.
      {"slice, extruded", RTBOOL_Union, 0, false, {100, 101}},
      // Laid on the top face: only that face is cut.
      {"slice on the picked polygon", RTBOOL_Union, 0.5, true, {101}},
      // A square hole bored through bottom and top.
      {"sub", RTBOOL_Subtract, 0, false, {100, 101}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e.calls.clear();
    e.removed.clear();
    PrimObj b(e, true);
    Outline(b, 0.25, c.z);
    b.Draw(true, c.mode, 0.01, 0, &target, CSys<double>(), c.onPolygon, kTol, nullptr);
    EXPECT_EQ(Removed(), c.removed);
    bool polygons = false;
    for (const auto& call : e.calls) polygons = polygons || (call.kind == 'P' && !call.items.empty());
    EXPECT_TRUE(polygons);
    target.volumes.FreeVolumes();
    SetUp();
  }
}

TEST_F(PrimObjOnCube, NothingIsWrittenWithoutATargetOrForAModeOutOfRange) {
  for (const int mode : {1, 2, 5, -1}) {
    SCOPED_TRACE(mode);
    e.calls.clear();
    PrimObj b(e, true);
    Outline(b, 0.25, 0);
    b.Draw(true, static_cast<e_RTBOOL>(mode), 0.01, 0, mode == 5 || mode == -1 ? &target : nullptr, CSys<double>(), false,
           kTol, nullptr);
    EXPECT_TRUE(e.calls.empty());
  }
}

TEST_F(PrimObjOnCube, ModeOffWritesTheBuildersPolygonsAsNewGeometry) {
  PrimObj b(e, true);
  Outline(b, 0.25, 0);
  cuts_test::AddBox(*b.polys, V3(2, 2, 2), V3(3, 3, 3));
  b.Draw(true, RTBOOL_None, 0.01, 0, &target, CSys<double>(), false, kTol, nullptr);
  EXPECT_TRUE(e.removed.empty());
  ASSERT_FALSE(e.calls.empty());
  EXPECT_EQ(e.calls[0].kind, 'P');
  EXPECT_EQ(e.calls[0].items.size(), 6u);
}

}  // namespace
