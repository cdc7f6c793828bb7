// The rotate utility: node clones at multiples of the angle, coincident
// copies of a zero angle, the turn that replaces its source (as far as the
// node turns, keeping every distance), and angles that are no numbers.

#include "tools/modify/RotateUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "tools/modify/UtilTest_testutil.h"

namespace {

using namespace util_test;

constexpr double kPi = std::numbers::pi;

// A work plane tilted about the world x axis by b, through o.
CSys<double> Tilted(double b, const Vec3<double>& o) {
  CSys<double> c;
  c.I = Vec3<double>(1, 0, 0);
  c.J = Vec3<double>(0, std::cos(b), std::sin(b));
  c.K = Vec3<double>(0, -std::sin(b), std::cos(b));
  c.origin = o;
  return c;
}

// The frame c turned about t's Z axis by a, computed point by point.
CSys<double> TurnFrame(const CSys<double>& t, const CSys<double>& c, double a) {
  CSys<double> out;
  // TurnAbout moves points, not directions, so an axis is found by turning its tip and subtracting
  // the turned origin. The origin therefore has to be set first.
  out.origin = TurnAbout(t, c.origin, a);
  out.I = TurnAbout(t, c.origin + c.I, a) - out.origin;
  out.J = TurnAbout(t, c.origin + c.J, a) - out.origin;
  out.K = TurnAbout(t, c.origin + c.K, a) - out.origin;
  return out;
}

class RotateUtilTest : public UtilTest {
 protected:
  void SetUp() override {
    UtilTest::SetUp();
    util = std::make_unique<RotateUtil>();
    const CSys<double> plane = Tilted(0.4, Vec3<double>(0, 1, 0));
    PlaceFrame(Tool(), Vec3<double>(2, 1, 0.5), plane.I + plane.J, plane);
    // The frame is read once, before a test sets its angle, so the expected results rely on it not
    // depending on the angle.
    ASSERT_TRUE(Tool().CalcToolCSys(tool));
  }
  AngleTool& Tool() { return *util->AngT(); }
  void Angle(double a) { SetDbl(Tool(), AngleTool::kAngle, a); }

  // Turned and set off from the tool's pivot, so mixing up node and world coordinates would change
  // the result.
  const CSys<double> down = Turned(-0.7, Vec3<double>(1, -2, 3));
  std::unique_ptr<RotateUtil> util;
  CSys<double> tool;
};

TEST_F(RotateUtilTest, NodeClonesTurnByMultiplesOfTheAngle) {
  // A quarter turn with 4 copies: Full (1) steps by pi / 8, Segment (0) by pi / 2, where the
  // fourth clone comes round to the source's placement.
  struct Case {
    int segFull;
    double step;
  } cases[] = {{1, kPi / 8}, {0, kPi / 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segFull);
    SetOpt("ModifySegFull", c.segFull);
    PlacedWrap node(scene);
    node.Buff().SetDownCSys(down);
    Angle(kPi / 2);
    SetClones(Tool(), true, 4);
    util->Modify(node, 0, scene);
    ASSERT_EQ(node.placements.size(), 1u);
    ExpectNear(node.placements[0], down);
    const std::vector<CSys<double>> clones = ClonePlacements(*util, 0);
    ASSERT_EQ(clones.size(), 4u);
    for (int k = 1; k <= 4; ++k) {
      SCOPED_TRACE(k);
      ExpectNear(clones[k - 1], TurnFrame(tool, down, k * c.step), 1e-12);
    }
    // The same utility serves both cases, so its clone list is emptied before the next one counts
    // to 4.
    util->clones.Reset();
  }
}

TEST_F(RotateUtilTest, AZeroAngleWithCopiesWritesCoincidentCopies) {
  MeshMode(true);
  MeshNode mesh(scene, SquareAndTriangle(), true);
  mesh.wrap.Buff().SetDownCSys(down);
  Angle(0);
  SetClones(Tool(), true, 3);
  util->Modify(mesh.wrap, 0, scene);
  // One P and S per copy and no R entries, unlike the replacing turn in the next test: the source
  // mesh stays.
  EXPECT_EQ(mesh.Calls(), (std::vector<std::string>{"P", "S", "P", "S", "P", "S"}));
  for (int k = 0; k < 3; ++k) ExpectFaces(mesh.Written(k), SquareAndTriangle(), 1e-12);
}

TEST_F(RotateUtilTest, WithoutCopiesTheMeshTurnsAsTheNodeDoesAndKeepsItsDistances) {
  const double a = 1.1;
  Angle(a);
  // The node turn comes first because its placement is the yardstick for the mesh turn below.
  MeshMode(false);
  PlacedWrap node(scene);
  node.Buff().SetDownCSys(down);
  util->Modify(node, 0, scene);
  ASSERT_EQ(node.placements.size(), 1u);
  const CSys<double> turned = node.placements[0];
  ExpectNear(turned, TurnFrame(tool, down, a));

  MeshMode(true);
  MeshNode mesh(scene, SquareAndTriangle(), true);
  mesh.wrap.Buff().SetDownCSys(down);
  util->Modify(mesh.wrap, 0, scene);
  EXPECT_EQ(mesh.Calls(), (std::vector<std::string>{"R0", "R1", "R2", "P", "S"}));
  // In mesh mode the placement must stay at down; if it turned as well, the shape would turn
  // twice.
  ExpectNear(mesh.wrap.placements.back(), down);
  const std::vector<Face> got = mesh.Written(0);
  const std::vector<Face> source = SquareAndTriangle();
  ASSERT_EQ(got.size(), source.size());
  for (size_t f = 0; f < got.size(); ++f) {
    for (size_t i = 0; i < got[f].size(); ++i) {
      // The mesh, seen from the world through its node, lands where the
      // turned node would carry it.
      ExpectNear(World(down, got[f][i]), World(turned, source[f][i]), 1e-12);
      // Comparing each corner with the earlier ones covers every pair once, 6 for the square, and
      // would show scaling or shear.
      for (size_t j = 0; j < i; ++j)
        EXPECT_NEAR((got[f][i] - got[f][j]).Len(), (source[f][i] - source[f][j]).Len(), 1e-12);
    }
  }
  for (const auto& c : mesh.elems.corners) EXPECT_EQ(c.state, PntStateNew);
}

TEST_F(RotateUtilTest, AnAngleThatIsNoNumberIsRefused) {
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    for (bool meshMode : {false, true}) {
      SCOPED_TRACE(testing::Message() << bad << " " << meshMode);
      sys->messageShown = false;
      MeshMode(meshMode);
      MeshNode mesh(scene, SquareAndTriangle(), true);
      mesh.wrap.Buff().SetDownCSys(down);
      Angle(bad);
      // The node pass replaces and the mesh pass clones, so both ways are refused. Dividing NaN or
      // infinity by 2 leaves it not finite.
      SetClones(Tool(), meshMode, 2);
      util->Modify(mesh.wrap, 0, scene);
      EXPECT_TRUE(mesh.Calls().empty());
      EXPECT_TRUE(mesh.wrap.placements.empty());
      EXPECT_TRUE(mesh.wrap.made.empty());
      ASSERT_FALSE(Errors().empty());
      EXPECT_EQ(Errors().back(), "Rotation angle is not a number!");
    }
  }
  // Two bad values in two modes, with one message each.
  EXPECT_EQ(Errors().size(), 4u);
}

}  // namespace
