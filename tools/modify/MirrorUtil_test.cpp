// The mirror utility: the node mirrored or given a mirrored clone, the mesh
// copy that keeps its source, the mirror that replaces it, a mirror twice,
// a mirror line that names no plane, and one that is no number.

#include "tools/modify/MirrorUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tools/modify/UtilTest_testutil.h"

namespace {

using namespace util_test;

// Works out the expected mirror independently of the utility, from a plane normal and plain
// reflection in world space.
class MirrorUtilTest : public UtilTest {
 protected:
  void SetUp() override {
    UtilTest::SetUp();
    // The utility must exist before Place runs, because Place reaches the tool through it.
    util = std::make_unique<MirrorUtil>();
    Place(p0, p1);
  }
  void Place(const Vec3<double>& a, const Vec3<double>& b) {
    PlaceVector(Tool(), a, b);
    ASSERT_TRUE(Tool().CalcToolCSys(frame));
    // The plane holds the line a-b and the work plane's normal (world z).
    normal = Vec3<double>((b - a).y, -(b - a).x, 0).Unit();
  }
  VectorTool& Tool() { return *util->VecT(); }
  // Takes away twice the signed distance to the plane. For the point (2.5, -1, 0) the offset from
  // p0 is (1.5, -1, 0), which lies exactly along the normal, so (3, -2, 0) is subtracted and
  // (-0.5, 1, 0) results. The plane point is fixed at p0, so this holds only for lines through it.
  Vec3<double> Reflect(const Vec3<double>& p) const { return p - normal * (2 * (p - p0).Dot(normal)); }
  // A point of the node's mesh (down coordinates) mirrored.
  Vec3<double> Expected(const Vec3<double>& p) const { return Local(down, Reflect(World(down, p))); }
  // Reflect moves points, not directions. Each axis is therefore mirrored by its tip, with the
  // mirrored origin subtracted again.
  CSys<double> ReflectFrame(const CSys<double>& c) const {
    CSys<double> out;
    out.origin = Reflect(c.origin);
    out.I = Reflect(c.origin + c.I) - out.origin;
    out.J = Reflect(c.origin + c.J) - out.origin;
    out.K = Reflect(c.origin + c.K) - out.origin;
    return out;
  }
  // The faces mirrored and with their corners in reverse order.
  std::vector<Face> MirroredFaces() const {
    std::vector<Face> out = Map(SquareAndTriangle(), [&](const Vec3<double>& p) { return Expected(p); });
    // Mirroring turns the winding of a face around, and the reversed order restores the side it
    // faces.
    for (Face& f : out) std::reverse(f.begin(), f.end());
    return out;
  }

  const Vec3<double> p0{1, 0, 0}, p1{2, 1.5, 0};
  // The node's frame is turned and shifted against the world, so a mix-up of world and node
  // coordinates would change the result.
  const CSys<double> down = Turned(0.9, Vec3<double>(0.5, 3, -1));
  std::unique_ptr<MirrorUtil> util;
  CSys<double> frame;
  Vec3<double> normal;
};

// Corner order may start anywhere after the reversal: compare as cycles.
void ExpectSameCycles(const std::vector<Face>& got, const std::vector<Face>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t f = 0; f < got.size(); ++f) {
    SCOPED_TRACE(f);
    const size_t n = want[f].size();
    ASSERT_EQ(got[f].size(), n);
    // A shift of n means that no start has been found yet. If A, B, C, D is wanted and C, D, A, B
    // came, the shift becomes 2 and corner 0 is compared with entry 2. A face wound the wrong way
    // finds its start but fails at the next corner.
    size_t shift = n;
    for (size_t s = 0; s < n && shift == n; ++s)
      if ((got[f][s] - want[f][0]).Len() < 1e-12) shift = s;
    ASSERT_LT(shift, n);
    for (size_t c = 0; c < n; ++c) ExpectNear(got[f][(c + shift) % n], want[f][c]);
  }
}

TEST_F(MirrorUtilTest, NodeModeMirrorsTheNodeOrGivesItsOneCloneTheMirror) {
  const CSys<double> mirrored = ReflectFrame(down);
  // A reflection flips the sign of the determinant, so the expected frame itself is checked before
  // it is used.
  EXPECT_NEAR(Det(mirrored), -Det(down), 1e-12);  // the other hand
  for (int clone : {0, 1}) {
    SCOPED_TRACE(clone);
    SetModify("MirrorClone", clone);
    PlacedWrap node(scene);
    node.Buff().SetDownCSys(down);
    util->Modify(node, 0, scene);
    // Both settings write exactly one placement for the node. With the clone on it is the
    // unchanged frame, and the mirror appears only in the clone list.
    ASSERT_EQ(node.placements.size(), 1u);
    const std::vector<CSys<double>> clones = ClonePlacements(*util, 0);
    if (clone) {
      ExpectNear(node.placements[0], down);
      ASSERT_EQ(clones.size(), 1u);
      ExpectNear(clones[0], mirrored);
    } else {
      ExpectNear(node.placements[0], mirrored);
      EXPECT_TRUE(clones.empty());
    }
  }
}

TEST_F(MirrorUtilTest, MirrorUtilCopyKeepsSource) {
  // The copy is written as new points: the point mirror marks them moved,
  // and moved points would move the source's host points instead.
  MeshMode(true);
  SetModify("MirrorClone", 1);
  MeshNode mesh(scene, SquareAndTriangle(), true);
  mesh.wrap.Buff().SetDownCSys(down);
  util->Modify(mesh.wrap, 0, scene);
  // No entry starting with "R" appears here, in contrast to the replacing mirror in the next test,
  // so the source stays.
  EXPECT_EQ(mesh.Calls(), (std::vector<std::string>{"P", "S"}));
  ExpectSameCycles(mesh.Written(0), MirroredFaces());
  // Four corners of the square and three of the triangle.
  ASSERT_EQ(mesh.elems.corners.size(), 7u);
  for (const auto& c : mesh.elems.corners) {
    EXPECT_EQ(c.state, PntStateNew);
    EXPECT_EQ(c.link, -1);
  }
  // In mesh mode the points carry the mirror, so the node must keep its frame. Mirroring both
  // would cancel out.
  ExpectNear(mesh.wrap.placements.back(), down);
}

TEST_F(MirrorUtilTest, WithoutTheCloneTheSourceIsReplacedAndAMirrorTwiceIsTheIdentity) {
  MeshMode(true);
  SetModify("MirrorClone", 0);
  MeshNode first(scene, SquareAndTriangle(), true);
  first.wrap.Buff().SetDownCSys(down);
  util->Modify(first.wrap, 0, scene);
  EXPECT_EQ(first.Calls(), (std::vector<std::string>{"R0", "R1", "R2", "P", "S"}));
  ExpectSameCycles(first.Written(0), MirroredFaces());
  ExpectNear(first.wrap.placements.back(), down);

  // The second node starts from the faces the first one wrote. Two reflections restore the points
  // and two reversals the winding, so the original faces must come back.
  MeshNode second(scene, first.Written(0), false);
  second.wrap.Buff().SetDownCSys(down);
  util->Modify(second.wrap, 0, scene);
  ExpectSameCycles(second.Written(0), SquareAndTriangle());

  // The node too comes back where it was.
  MeshMode(false);
  PlacedWrap node(scene);
  node.Buff().SetDownCSys(down);
  util->Modify(node, 0, scene);
  // Modify starts from the frame in the node's buffer, so the mirrored placement is put there
  // before the second call. Otherwise the same mirror would be computed again from the old frame.
  node.Buff().SetDownCSys(node.placements.back());
  util->Modify(node, 0, scene);
  ExpectNear(node.placements.back(), down);
}

TEST_F(MirrorUtilTest, AMirrorLineThatNamesNoPlaneLeavesThePointsAndTurnsThePolygons) {
  struct Case {
    const char* name;
    Vec3<double> a, b;
  } cases[] = {
      {"handles on each other", {1, 1, 0}, {1, 1, 0}},
      {"along the tool's Z axis", {1, 1, 0}, {1, 1, 4}},
  };
  MeshMode(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tool first gets a proper line and the handles are then moved directly, so the unusable
    // positions reach Modify without going through the placing helper.
    PlaceVector(Tool(), Vec3<double>(1, 1, 0), Vec3<double>(2, 1, 0));
    Tool().pivotHnd->pos = c.a;
    Tool().dirHnd->pos = c.b;
    MeshNode mesh(scene, SquareAndTriangle(), true);
    mesh.wrap.Buff().SetDownCSys(down);
    util->Modify(mesh.wrap, 0, scene);
    std::vector<Face> turned = SquareAndTriangle();
    for (Face& f : turned) std::reverse(f.begin(), f.end());
    ExpectSameCycles(mesh.Written(0), turned);
  }
}

TEST_F(MirrorUtilTest, AMirrorLineThatIsNoNumberIsRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int clone : {0, 1}) {
    for (bool meshMode : {false, true}) {
      SCOPED_TRACE(testing::Message() << clone << " " << meshMode);
      // The flag outlives a round and is cleared so that a message from an earlier combination
      // does not carry over into this one.
      sys->messageShown = false;
      const size_t before = Errors().size();
      MeshMode(meshMode);
      SetModify("MirrorClone", clone);
      PlaceVector(Tool(), Vec3<double>(1, 1, 0), Vec3<double>(2, 1, 0));
      // A single bad coordinate in one handle is enough for the refusal.
      Tool().dirHnd->pos = Vec3<double>(nan, 1, 0);
      MeshNode mesh(scene, SquareAndTriangle(), true);
      mesh.wrap.Buff().SetDownCSys(down);
      util->Modify(mesh.wrap, 0, scene);
      // The refusal comes before anything is written: no mesh calls, no placement and nothing
      // made, whichever mode and clone setting is active.
      EXPECT_TRUE(mesh.Calls().empty());
      EXPECT_TRUE(mesh.wrap.placements.empty());
      EXPECT_TRUE(mesh.wrap.made.empty());
      // The error list keeps growing over the rounds, so the count is compared with the one taken
      // at the start of the round.
      ASSERT_EQ(Errors().size(), before + 1);
      EXPECT_EQ(Errors().back(), "Mirror line is not a number!");
    }
  }
}

}  // namespace
