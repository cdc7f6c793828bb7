// The scale utility: the three scale types on the mesh and on the node's
// origin, lengths multiplied by the factor, a zero factor flattening, the
// points written as new ones, and the factors that are no number.

#include "tools/modify/ScaleUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tools/modify/UtilTest_testutil.h"

namespace {

using namespace util_test;

// l scaled as the type says (all in the pivot frame).
Vec3<double> Scaled(const Vec3<double>& l, int type, double f) {
  switch (type) {
    case ScaleUtil::kScale1D:
      return Vec3<double>(f * l.x, l.y, l.z);
    case ScaleUtil::kScale2D:
      return Vec3<double>(f * l.x, f * l.y, l.z);
    default:
      return Vec3<double>(f * l.x, f * l.y, std::fabs(f) * l.z);
  }
}

class ScaleUtilTest : public UtilTest {
 protected:
  void SetUp() override {
    UtilTest::SetUp();
    util = std::make_unique<ScaleUtil>();
    CSys<double> plane = Turned(0.2, Vec3<double>(0, 0, 0.5));
    PlaceVector(Tool(), pivot, pivot + Vec3<double>(1, 2, 0), plane);
    ASSERT_TRUE(Tool().CalcToolCSys(frame));
    frame.origin = pivot;
  }
  VectorTool& Tool() { return *util->VecT(); }
  void Factor(double f) { SetDbl(Tool(), VectorTool::kScale, f); }
  // A point of the node's mesh (down coordinates) scaled about the pivot.
  Vec3<double> Expected(const Vec3<double>& p, int type, double f) const {
    return Local(down, World(frame, Scaled(Local(frame, World(down, p)), type, f)));
  }

  const Vec3<double> pivot{0.5, -1, 0.5};
  const CSys<double> down = Turned(1.3, Vec3<double>(-1, 0.5, 2));
  std::unique_ptr<ScaleUtil> util;
  CSys<double> frame;
};

TEST_F(ScaleUtilTest, EachTypeScalesTheMeshAboutThePivot) {
  MeshMode(true);
  struct Case {
    int type;
    double f;
  } cases[] = {{ScaleUtil::kScale3D, -1}, {ScaleUtil::kScale1D, 2}, {ScaleUtil::kScale2D, 0.5},
               {ScaleUtil::kScale3D, 2.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.f);
    SetModify("ScaleType", c.type);
    Factor(c.f);
    MeshNode mesh(scene, SquareAndTriangle(), true);
    mesh.wrap.Buff().SetDownCSys(down);
    util->Modify(mesh.wrap, 0, scene);
    EXPECT_EQ(mesh.Calls(), (std::vector<std::string>{"R0", "R1", "R2", "P", "S"}));
    ExpectFaces(mesh.Written(0), Map(SquareAndTriangle(), [&](const Vec3<double>& p) { return Expected(p, c.type, c.f); }));
    ASSERT_EQ(mesh.wrap.placements.size(), 1u);
    ExpectNear(mesh.wrap.placements[0], down);
  }
}

TEST_F(ScaleUtilTest, AScaleInSpaceMultipliesEveryLengthByTheFactor) {
  MeshMode(true);
  SetModify("ScaleType", ScaleUtil::kScale3D);
  for (double f : {2.5, 0.2}) {
    SCOPED_TRACE(f);
    Factor(f);
    MeshNode mesh(scene, SquareAndTriangle(), false);
    mesh.wrap.Buff().SetDownCSys(down);
    util->Modify(mesh.wrap, 0, scene);
    const std::vector<Face> got = mesh.Written(0), source = SquareAndTriangle();
    ASSERT_EQ(got.size(), source.size());
    for (size_t k = 0; k < got.size(); ++k)
      for (size_t i = 0; i < got[k].size(); ++i)
        for (size_t j = 0; j < i; ++j)
          EXPECT_NEAR((got[k][i] - got[k][j]).Len(), f * (source[k][i] - source[k][j]).Len(), 1e-12);
  }
}

TEST_F(ScaleUtilTest, NodeModeMovesOnlyTheOrigin) {
  for (int type : {ScaleUtil::kScale1D, ScaleUtil::kScale2D, ScaleUtil::kScale3D}) {
    SCOPED_TRACE(type);
    SetModify("ScaleType", type);
    Factor(-1.5);
    PlacedWrap node(scene);
    node.Buff().SetDownCSys(down);
    util->Modify(node, 0, scene);
    ASSERT_EQ(node.placements.size(), 1u);
    const CSys<double>& got = node.placements[0];
    ExpectNear(got.I, down.I);
    ExpectNear(got.J, down.J);
    ExpectNear(got.K, down.K);
    ExpectNear(got.origin, World(frame, Scaled(Local(frame, down.origin), type, -1.5)));
  }
}

TEST_F(ScaleUtilTest, ScaleUtilWritesNewPoints) {
  // Points read from the host keep their host state unless marked new; the
  // write would then not add the scaled points.
  MeshMode(true);
  Factor(2);
  MeshNode mesh(scene, SquareAndTriangle(), false);
  mesh.wrap.Buff().SetDownCSys(down);
  util->Modify(mesh.wrap, 0, scene);
  ASSERT_EQ(mesh.elems.corners.size(), 7u);
  for (const auto& c : mesh.elems.corners) {
    EXPECT_EQ(c.state, PntStateNew);
    EXPECT_EQ(c.link, -1);
  }
}

TEST_F(ScaleUtilTest, AZeroFactorIn2DFlattensOntoTheLineThroughThePivot) {
  // A modeller flattens a shape onto a line (or, in 1D, onto a plane) by
  // scaling it by 0: the points land there and the mesh is still written.
  MeshMode(true);
  for (int type : {ScaleUtil::kScale2D, ScaleUtil::kScale1D}) {
    SCOPED_TRACE(type);
    SetModify("ScaleType", type);
    Factor(0);
    MeshNode mesh(scene, SquareAndTriangle(), false);
    mesh.wrap.Buff().SetDownCSys(down);
    util->Modify(mesh.wrap, 0, scene);
    const std::vector<Face> got = mesh.Written(0);
    ASSERT_FALSE(got.empty());
    for (const Face& f : got) {
      for (const Vec3<double>& p : f) {
        const Vec3<double> l = Local(frame, World(down, p));
        EXPECT_NEAR(l.x, 0, 1e-12);
        if (type == ScaleUtil::kScale2D) {
          EXPECT_NEAR(l.y, 0, 1e-12);
        }
      }
    }
  }
}

TEST_F(ScaleUtilTest, AFactorThatIsNoNumberIsRefused) {
  struct Case {
    double f;
    const char* error;
  } cases[] = {{std::numeric_limits<double>::quiet_NaN(), "Scale factor is not a number!"},
               {-std::numeric_limits<double>::infinity(), "Scale factor is not a number!"}};
  for (const Case& c : cases) {
    for (int type : {ScaleUtil::kScale1D, ScaleUtil::kScale2D, ScaleUtil::kScale3D}) {
      for (bool meshMode : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.f << " " << type << " " << meshMode);
        sys->messageShown = false;
        const size_t before = Errors().size();
        MeshMode(meshMode);
        SetModify("ScaleType", type);
        Factor(c.f);
        MeshNode mesh(scene, SquareAndTriangle(), true);
        mesh.wrap.Buff().SetDownCSys(down);
        util->Modify(mesh.wrap, 0, scene);
        EXPECT_TRUE(mesh.Calls().empty());
        EXPECT_TRUE(mesh.wrap.placements.empty());
        ASSERT_EQ(Errors().size(), before + 1);
        EXPECT_EQ(Errors().back(), c.error);
      }
    }
  }
}

}  // namespace
