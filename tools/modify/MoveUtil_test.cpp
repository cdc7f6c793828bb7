// The move utility: node clones along the vector, mesh copies at multiples
// of the local offset, the move that replaces its source, its inverse, the
// zero offset, counts below 1 and values that are no numbers.

#include "tools/modify/MoveUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tools/modify/UtilTest_testutil.h"

namespace {

using namespace util_test;

// The frame is turned and moved away from the origin, so world and node coordinates differ and a
// mix-up of the two vectors shows in the results.
class MoveUtilTest : public UtilTest {
 protected:
  // The node was placed at `down` when the utility was chosen.
  void Choose(Wrap& w) { w.Buff().SetDownCSys(down); }
  VectorTool& Tool() { return *util->VecT(); }
  // A vector has no position, so the frame's origin plays no part. The dot products give the
  // components because the axes are perpendicular unit vectors.
  Vec3<double> LocalVec(const Vec3<double>& w) const { return Vec3<double>(w.Dot(down.I), w.Dot(down.J), w.Dot(down.K)); }

  const CSys<double> down = Turned(0.3, Vec3<double>(1, 2, 3));
  std::unique_ptr<MoveUtil> util = std::make_unique<MoveUtil>();
};

// The same vector of length 3 with 3 copies is run in both modes: "Segment" steps by 3 up to 9,
// "Full" steps by 1 and ends at the vector's tip.
TEST_F(MoveUtilTest, NodeModeClonesStandAlongTheVectorAndTheNodeStays) {
  struct Case {
    int segFull;
    double step;
  } cases[] = {{0, 3.0}, {1, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segFull);
    SetOpt("ModifySegFull", c.segFull);
    PlacedWrap node(scene);
    Choose(node);
    PlaceVector(Tool(), Vec3<double>(0, 0, 0), Vec3<double>(3, 0, 0));
    SetClones(Tool(), true, 3);
    util->Modify(node, 0, scene);
    ASSERT_EQ(node.placements.size(), 1u);
    // The source is placed again exactly where it stood.
    ExpectNear(node.placements[0], down);
    const std::vector<CSys<double>> clones = ClonePlacements(*util, 0);
    ASSERT_EQ(clones.size(), 3u);
    for (int k = 1; k <= 3; ++k) {
      SCOPED_TRACE(k);
      CSys<double> want = down;
      want.origin += Vec3<double>(c.step * k, 0, 0);
      ExpectNear(clones[k - 1], want);
    }
    // Both cases use the same utility and clone list 0, so the clones of the first case are
    // dropped before the second counts its own.
    util->clones.Reset();
  }
  EXPECT_TRUE(Errors().empty());
}

// The first run is in node mode and leaves two clones without touching the mesh. The second, on
// the same node and clone list, writes mesh copies and must clear those clones.
TEST_F(MoveUtilTest, MeshCopiesStackAtMultiplesOfTheLocalOffsetAndKeepTheSource) {
  MeshNode mesh(scene, SquareAndTriangle(), true);
  Choose(mesh.wrap);
  const Vec3<double> w(0.5, -2, 0.25);
  PlaceVector(Tool(), Vec3<double>(1, 1, 0), Vec3<double>(1, 1, 0) + w);
  SetClones(Tool(), true, 2);
  // Node clones made before go when the mesh is copied.
  util->Modify(mesh.wrap, 0, scene);
  EXPECT_EQ(ClonePlacements(*util, 0).size(), 2u);
  EXPECT_TRUE(mesh.Calls().empty());

  MeshMode(true);
  util->Modify(mesh.wrap, 0, scene);
  // One pair of writes for each copy and no "R" entry, so the source's elements are not removed.
  EXPECT_EQ(mesh.Calls(), (std::vector<std::string>{"P", "S", "P", "S"}));
  const Vec3<double> l = LocalVec(w);
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    // Copy 1 lies at l and copy 2 at twice l, which shows that the shifts add up from one copy to
    // the next.
    ExpectFaces(mesh.Written(k - 1), Map(SquareAndTriangle(), [&](const Vec3<double>& p) { return p + l * k; }));
  }
  for (const auto& call : mesh.elems.calls)
    for (int e : call.elems) EXPECT_EQ(e, -1);  // copies are new elements
  for (const auto& c : mesh.elems.corners) EXPECT_EQ(c.state, PntStateNew);
  EXPECT_EQ(ClonePlacements(*util, 0).size(), 0u);
  // Copying the mesh leaves the node's placement alone; only the points carry the offset.
  ExpectNear(mesh.wrap.placements.back(), down);
  // The edit is closed: the buffer holds no edit object.
  EXPECT_EQ(mesh.wrap.Buff().buffObj.Obj(), nullptr);
}

// The offset must appear in exactly one place: in the placement in node mode, in the points in
// mesh mode. If it were applied to both, the mesh would move twice as far.
TEST_F(MoveUtilTest, WithoutCopiesTheSourceIsReplacedAtTheOffset) {
  const Vec3<double> w(-1, 0.5, 2);
  for (bool meshMode : {false, true}) {
    SCOPED_TRACE(meshMode);
    MeshMode(meshMode);
    MeshNode mesh(scene, SquareAndTriangle(), true);
    Choose(mesh.wrap);
    PlaceVector(Tool(), Vec3<double>(0, 0, 0), w);
    util->Modify(mesh.wrap, 0, scene);
    ASSERT_EQ(mesh.wrap.placements.size(), 1u);
    CSys<double> want = down;
    if (!meshMode) {
      want.origin += w;
      EXPECT_TRUE(mesh.Calls().empty());
    } else {
      // The three old elements are removed first, then the moved polygons and surfaces are
      // written.
      EXPECT_EQ(mesh.Calls(), (std::vector<std::string>{"R0", "R1", "R2", "P", "S"}));
      const Vec3<double> l = LocalVec(w);
      ExpectFaces(mesh.Written(0), Map(SquareAndTriangle(), [&](const Vec3<double>& p) { return p + l; }));
    }
    ExpectNear(mesh.wrap.placements[0], want);
    EXPECT_TRUE(ClonePlacements(*util, 0).empty());
  }
}

// The output of the first move is the input of the second, whose vector has its ends swapped. Both
// nodes stand in the same frame, so the two local offsets cancel.
TEST_F(MoveUtilTest, AMoveThenItsInverseGivesTheSamePoints) {
  MeshMode(true);
  const Vec3<double> w(0.7, -1.3, 0.2);
  MeshNode first(scene, SquareAndTriangle(), false);
  Choose(first.wrap);
  PlaceVector(Tool(), Vec3<double>(5, 5, 0), Vec3<double>(5, 5, 0) + w);
  util->Modify(first.wrap, 0, scene);
  MeshNode second(scene, first.Written(0), false);
  Choose(second.wrap);
  PlaceVector(Tool(), Vec3<double>(5, 5, 0) + w, Vec3<double>(5, 5, 0));
  util->Modify(second.wrap, 0, scene);
  // The tolerance covers the rounding from turning the vector into the node's axes and adding it
  // twice.
  ExpectFaces(second.Written(0), SquareAndTriangle(), 1e-12);
}

// Each case takes away one of the three conditions Modify asks for and leaves the other two
// fulfilled, so each condition is tested alone.
TEST_F(MoveUtilTest, AZeroOffsetKeepsTheNodeAndRewritesTheMeshInPlace) {
  struct Case {
    const char* name;
    bool pivot, dir;
    double dist;
  } cases[] = {{"no pivot", false, true, 3}, {"no direction", true, false, 3}, {"distance 0", true, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool meshMode : {false, true}) {
      MeshMode(meshMode);
      MeshNode mesh(scene, SquareAndTriangle(), false);
      Choose(mesh.wrap);
      PlaceVector(Tool(), Vec3<double>(0, 0, 0), Vec3<double>(3, 0, 0));
      if (!c.pivot) Tool().pivotHnd.ResetObj();
      if (!c.dir) Tool().dirHnd.ResetObj();
      // Written after the vector is placed, so that the case's own distance is the one Modify
      // reads.
      SetDbl(Tool(), VectorTool::kDist, c.dist);
      util->Modify(mesh.wrap, 0, scene);
      ASSERT_EQ(mesh.wrap.placements.size(), 1u);
      ExpectNear(mesh.wrap.placements[0], down);
      // A zero offset is no early exit: the mesh is still written again, with its points
      // unchanged.
      if (meshMode) ExpectFaces(mesh.Written(0), SquareAndTriangle());
    }
  }
}

TEST_F(MoveUtilTest, MoveUtilFullCountZero) {
  // "Full" divides the vector by the count only from 1 up: a count below 1
  // makes no copy, no clone and no value that is not a number.
  SetOpt("ModifySegFull", 1);
  // Dividing by 0 would give infinite steps, and dividing by -2 would turn the vector round.
  for (int count : {0, -2}) {
    for (bool meshMode : {false, true}) {
      SCOPED_TRACE(testing::Message() << count << " " << meshMode);
      MeshMode(meshMode);
      MeshNode mesh(scene, SquareAndTriangle(), true);
      Choose(mesh.wrap);
      PlaceVector(Tool(), Vec3<double>(0, 0, 0), Vec3<double>(3, 0, 0));
      SetClones(Tool(), true, count);
      util->Modify(mesh.wrap, 0, scene);
      // "Cloned" is on, so the source is not replaced even though no copy comes of it. With
      // "Cloned" off the elements would have been removed and written again.
      EXPECT_TRUE(mesh.Calls().empty());
      EXPECT_TRUE(ClonePlacements(*util, 0).empty());
      EXPECT_TRUE(mesh.wrap.made.empty());
      ASSERT_EQ(mesh.wrap.placements.size(), 1u);
      ExpectNear(mesh.wrap.placements[0], down);
    }
  }
  EXPECT_TRUE(Errors().empty());
}

// Three runs are refused in each mode: two for the bad vector, with different clone lists, and one
// for the bad placement.
TEST_F(MoveUtilTest, AVectorOrPlacementThatIsNoNumberIsRefusedOnce) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (bool meshMode : {false, true}) {
    SCOPED_TRACE(meshMode);
    // Allows the message to be shown again, so each mode can prove that it reports once.
    sys->messageShown = false;
    MeshMode(meshMode);
    MeshNode mesh(scene, SquareAndTriangle(), true);
    Choose(mesh.wrap);
    PlaceVector(Tool(), Vec3<double>(0, 0, 0), Vec3<double>(3, 0, 0));
    // Set after PlaceVector, so only the handle's position is spoiled.
    Tool().dirHnd->pos.y = nan;
    util->Modify(mesh.wrap, 0, scene);
    util->Modify(mesh.wrap, 1, scene);
    // A placement that is no number, with a good vector.
    Tool().dirHnd->pos.y = 0;
    CSys<double> bad = down;
    bad.origin.z = std::numeric_limits<double>::infinity();
    mesh.wrap.Buff().SetDownCSys(bad);
    util->Modify(mesh.wrap, 0, scene);
    EXPECT_TRUE(mesh.Calls().empty());
    // A refused run does not even place the node again, unlike a run with a zero offset.
    EXPECT_TRUE(mesh.wrap.placements.empty());
  }
  // Six refused runs leave two messages, one for each mode.
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Move vector is not a number!", "Move vector is not a number!"}));
}

}  // namespace
