/*
 * Runs the selection arrays against a real modeler host loaded with a small scene of four points
 * and three polygons. The fixture opens a command edit and publishes it through the module
 * globals, which is how allocElements reaches the mesh. Expected counts and indices follow from
 * the scene text, so a change there shifts most of them. The LegacyArrays tests need no host and
 * use made-up identifiers and plain coordinates.
 */
#include "bridge/LegacySelection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "modeler/SceneFile.h"

namespace {

// Points 0 and 1 selected; a selected triangle over points 0, 1, 2, an
// unselected one over 1, 2, 3 and a selected curve.
const char* kScene =
    "ZARVO-SCENE 1\nstate 0 \"Default\" \"\"\nobjects 1\nobject \"Unnamed\"\nactive 1 1 1 0\n"
    "surfaces 1\nsurface \"Default\" 0.5 0.5 0.5\nlayers 1\nlayer 1 \"\"\npoints 4\n"
    "p 0 0 0 1\np 1 0 0 1\np 0 1 0 0\np 1 1 0 0\npolygons 3\n"
    "poly \"FACE\" \"Default\" 1 3 0 1 2 0\n"
    "poly \"FACE\" \"Default\" 0 3 1 3 2 0\n"
    "poly \"CURV\" \"Default\" 1 2 0 3 0\nvmaps 0\nend\n";

// Arrays, edit and globals are shared module state, so TearDown releases all of them and each test
// starts with nothing held.
class LegacySelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    globalm = &modeler::Host::Global;
    std::istringstream in(kScene);
    modeler::Scene s;
    std::string error;
    ASSERT_TRUE(modeler::LoadScene(in, s, error)) << error;
    host.ReplaceScene(s);
    editm = host.BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
  }
  void TearDown() override {
    freeElements();
    // Null when SetUp stopped at its load assertion, since TearDown runs even then.
    if (editm) editm->done(editm->state, EDERR_NONE, 0);
    editm = nullptr;
    globalm = nullptr;
  }
  modeler::Host host;
};

// Reads two of the four points but all polygons, so some corners have no index.
TEST_F(LegacySelectionTest, SelectedPointsAllPolygonsWithTopology) {
  EXPECT_EQ(allocElements(OPLYR_PRIMARY, 0, 1, 1, 0), 1);
  ASSERT_EQ(elements.pntCount, 2);
  ASSERT_EQ(elements.polCount, 3);
  EXPECT_EQ(elements.polPntCount[1], 3);
  EXPECT_EQ(elements.polType[2], POLY_CURV);
  EXPECT_EQ(elements.polFlags[0] & EDDF_SELECT, EDDF_SELECT);
  // Polygon 1 uses point 1 only of the read points; its others are -1.
  EXPECT_EQ(elements.polPntIdx[1][0], 1);
  EXPECT_EQ(elements.polPntIdx[1][1], -1);
  EXPECT_EQ(elements.polPntIdx[1][2], -1);
  // Point 0 is a corner of polygons 0 and 2, so its list is {0, 2}.
  EXPECT_EQ(elements.pntPolCount[0], 2);  // the triangle and the curve
  EXPECT_EQ(elements.pntPol[0][1], 2);
  EXPECT_EQ(elements.pntPolCount[1], 2);
  EXPECT_EQ(elements.pntPos[1].x, 1);
}

// Each row gives the polygon mode, the type filter and the expected count. The selected triangle
// and curve make 2 for {1, 0}; adding the face type leaves the triangle alone, and no patch
// exists.
TEST_F(LegacySelectionTest, FiltersByTypeAndSelection) {
  struct Case {
    int polMode;
    unsigned long type;
    int polygons;
  } cases[] = {{0, 0, 3}, {1, 0, 2}, {0, POLY_FACE, 2}, {1, POLY_FACE, 1}, {1, POLY_PTCH, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.polygons);
    allocElements(OPLYR_PRIMARY, c.polMode, 0, 0, c.type);
    EXPECT_EQ(elements.pntCount, 4);
    EXPECT_EQ(elements.polCount, c.polygons);
    EXPECT_EQ(elements.polPntIdx, nullptr);
    // Without this the next row would find the arrays held and see the previous row's polygons.
    freeElements();
  }
}

// The second call asks for all polygons but still sees the 2 selected ones; only after a release
// does a new read find 3.
TEST_F(LegacySelectionTest, AllocatedArraysAreKeptUntilFreed) {
  allocElements(OPLYR_PRIMARY, 1, 1, 0, 0);
  EXPECT_EQ(elements.polCount, 2);
  // Already allocated: only the flag and filter change.
  allocElements(OPLYR_PRIMARY, 0, 0, 1, POLY_FACE);
  EXPECT_EQ(elements.polCount, 2);
  EXPECT_EQ(elements.elements, 1);
  EXPECT_EQ(elements.type, POLY_FACE);
  freeElements();
  freeElements();
  EXPECT_EQ(elements.pntCount, 0);
  EXPECT_EQ(elements.pntID, nullptr);
  allocElements(OPLYR_PRIMARY, 0, 0, 0, 0);
  EXPECT_EQ(elements.polCount, 3);
}

TEST_F(LegacySelectionTest, CallbacksStopAtTheCounts) {
  allocElements(OPLYR_PRIMARY, 1, 1, 0, 0);
  // A scan delivering more than the host counted stores nothing more.
  st_EDPointInfo extra{};
  // Both selected points were counted and stored, so this position equals the room and the next
  // store must be refused.
  pntnum = elements.pntCount;
  EXPECT_EQ(readAllSelPnt(nullptr, &extra), 0);
  EXPECT_EQ(pntnum, elements.pntCount);
  st_EDPolygonInfo more{};
  polnum = elements.polCount;
  EXPECT_EQ(readAllSelPolAllType(nullptr, &more), 0);
  EXPECT_EQ(polnum, elements.polCount);
}

// The selected polygons are the triangle and the curve, stored at 0 and 1. Starting at 0 both
// match and polnum ends at 2.
TEST_F(LegacySelectionTest, CheckCallbacksCompareTheStoredSelection) {
  allocElements(OPLYR_PRIMARY, 1, 0, 0, 0);
  polnum = 0;
  EXPECT_EQ(editm->polyScan(editm->state, &CheckSelPolAllType_legacy, nullptr, OPLYR_PRIMARY), EDERR_NONE);
  EXPECT_EQ(polnum, 2);
  // A different polygon at the running position ends the scan.
  polnum = 1;
  EXPECT_EQ(editm->polyScan(editm->state, &CheckSelPolAllType_legacy, nullptr, OPLYR_PRIMARY), EDERR_BADARGS);
}

// The high identifier has all bits set; a signed comparison would read it as -1 and sort it below
// 1. The pointers are only compared, never followed.
TEST(LegacyArrays, CompareIdentifiersAsUnsignedAddresses) {
  PNTPNTID low{0, reinterpret_cast<st_GCoreVertex*>(std::uintptr_t{1})};
  PNTPNTID high{1, reinterpret_cast<st_GCoreVertex*>(~std::uintptr_t{0})};
  EXPECT_EQ(comparePNTPNTID_LEGACY(&low, &high), -1);
  EXPECT_EQ(comparePNTPNTID_LEGACY(&high, &low), 1);
  EXPECT_EQ(comparePNTPNTID_LEGACY(&low, &low), 0);
}

// The height 5 drops out because both axes lie flat. Point 1, (1,0,5), gives 0 along w and 1 along
// b.
TEST(LegacyArrays, PlaneCoordinatesOfASquare) {
  const Vec3<double> square[4] = {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};
  Vec3<double>* out = createArrayPos2D(square, 4);
  ASSERT_NE(out, nullptr);
  // Along w = (0,1,0) and b = (1,0,0).
  const double expected[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(out[i].x, expected[i][0]) << i;
    EXPECT_DOUBLE_EQ(out[i].y, expected[i][1]) << i;
    EXPECT_EQ(out[i].z, 0) << i;
  }
  std::free(out);
  // One point gives zeros; none gives null.
  out = createArrayPos2D(square + 2, 1);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out[0], Vec3<double>(0, 0, 0));
  std::free(out);
  EXPECT_EQ(createArrayPos2D(square, 0), nullptr);
  // Coincident points: zero axes, no NaN.
  const Vec3<double> same[3] = {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}};
  out = createArrayPos2D(same, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], Vec3<double>(0, 0, 0));
  std::free(out);
}

// Results follow the order of the given identifiers, not the host's, and a null one in the middle
// does not stop the rest.
TEST_F(LegacySelectionTest, PositionsOfHostPoints) {
  allocElements(OPLYR_PRIMARY, 0, 0, 0, 0);
  st_GCoreVertex* ids[3] = {elements.pntID[3], nullptr, elements.pntID[1]};
  Vec3<double>* out = createArrayPolPntPos3D(ids, 3);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out[0], Vec3<double>(1, 1, 0));
  EXPECT_EQ(out[1], Vec3<double>(0, 0, 0));  // unknown to the host
  EXPECT_EQ(out[2], Vec3<double>(1, 0, 0));
  std::free(out);
  // The triangle's P1 and P2 give the same axes as the square above.
  st_GCoreVertex* tri[3] = {elements.pntID[0], elements.pntID[1], elements.pntID[2]};
  out = createArrayPolPntPos2D(tri, 3);
  EXPECT_DOUBLE_EQ(out[1].y, 1.0);  // (1,0,0) along b = (1,0,0)
  EXPECT_EQ(out[1].z, 0);
  std::free(out);
}

}  // namespace
