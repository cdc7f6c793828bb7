/*
 * Runs LwElements against the fixture's host: a scene text is loaded, an edit is begun, the mesh
 * is read or written through it, and the mirror or the layer is compared with expected numbers.
 * The first half covers reading (selection, layers, incidence, materials, curves), the second
 * writing and removal. Tests that look at the resulting layer call Done first, so the edit is
 * finished by then. Tests of call order put RemoveSpy between LwElements and the real operation;
 * its record is static and shared. Expected indices follow the mirror's own order, which can
 * differ from the scene text's.
 */
#include "bridge/LwElements.h"
#include "bridge/BridgeTests_testutil.h"
#include "bridge/HostEditFixture_testutil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/mesh/Points.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Polys.h"
#include "geometry/mesh/UVMaps.h"
#include "host/ModuleGlobals.h"
#include "modeler/Host.h"
#include "modeler/SceneFile.h"

namespace {

constexpr unsigned int kColr = SDK_ID4('C', 'O', 'L', 'R');
constexpr unsigned int kQdim = SDK_ID4('Q', 'D', 'I', 'M');

using bridge_test::TheWrap;

// The host's pointers carry the identifier as their value, so a cast is all it takes to compare
// them with a scene id.
st_GCoreVertex* V(modeler::Id id) { return reinterpret_cast<st_GCoreVertex*>(static_cast<std::uintptr_t>(id)); }

// A scene file: the header, then `body` (surfaces and layers).
std::string SceneText(const std::string& active, const std::string& body, const std::string& surface = "Default") {
  // `surface` goes on the state line and becomes the current surface, which faces with no source
  // of their own take when written.
  return "ZARVO-SCENE 1\nstate 0 \"" + surface + "\" \"\"\nobjects 1\nobject \"Unnamed\"\nactive " + active + "\n" +
         body + "end\n";
}

class LwElementsTest : public HostEditFixture {
 protected:
  modeler::Layer& L(int n) { return *host.scene.CurrentObject().FindLayer(n); }
};

// A `p` line is x, y, z and the selected flag. A `poly` line is type, surface, selected flag,
// corner count, corners and tag count. So point 4 is selected but used by no polygon, and polygon
// 2 is the one left unselected.
const char* kTwoSelectedTriangles =
    "surfaces 1\nsurface \"Default\" 0.5 0.5 0.5\nlayers 1\nlayer 1 \"\"\npoints 5\n"
    "p 0 0 0 0\np 1 0 0 0\np 0 1 0 0\np 1 1 0 0\np 9 9 9 1\n"
    "polygons 3\n"
    "poly \"FACE\" \"Default\" 1 3 0 1 2 0\n"
    "poly \"FACE\" \"Default\" 1 3 2 1 3 0\n"
    "poly \"FACE\" \"Default\" 0 3 0 1 3 0\n"
    "vmaps 0\n";

TEST_F(LwElementsTest, SelectedPolygonsShareTheirUnselectedPointsInOrderOfFirstUse) {
  Load(SceneText("1 1 1 0", kTwoSelectedTriangles));
  LwElements e;
  // The first argument picks the selection mode: 1 reads selected elements, 0 all, 3 the
  // unselected ones.
  e.AddLwMesh(1, 0, OPLYR_PRIMARY, Begin());
  ASSERT_EQ(e.inPnts.count, 5);
  // The selected point comes from the point scan; the others once each, as
  // the polygons meet them.
  const double xs[5][2] = {{9, 9}, {0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(e.inPnts.items[i].x, xs[i][0]) << i;
    EXPECT_EQ(e.inPnts.items[i].y, xs[i][1]) << i;
  }
  ASSERT_EQ(e.inElems.count, 2);
  // Corners are mirror indices: file points 0 1 2 became 1 2 3, and file points 2 1 3 became 3 2
  // 4.
  EXPECT_EQ(std::vector<int>(e.inElems[0].begin(), e.inElems[0].end()), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(std::vector<int>(e.inElems[1].begin(), e.inElems[1].end()), (std::vector<int>{3, 2, 4}));
  EXPECT_EQ(std::vector<int>(e.pntElems[2].begin(), e.pntElems[2].end()), (std::vector<int>{0, 1}));
  // Mirror point 0 is the loose selected point, which has no face.
  EXPECT_EQ(e.pntElems.Size(0), 0);
  EXPECT_EQ(e.inPntIds.items[1], V(L(1).points[0].id));
  EXPECT_TRUE(e.IsFace(0));
  EXPECT_TRUE(e.IsElemSel(1));
  // Two polygons were read, so index 2 is out of range here; after the second read it exists and
  // is unselected.
  EXPECT_FALSE(e.IsElemSel(2));
  EXPECT_FALSE(e.IsElemSel(-1));

  // A second read replaces the first.
  e.AddLwMesh(0, 0, OPLYR_PRIMARY, op);
  EXPECT_EQ(e.inPnts.count, 5);
  EXPECT_EQ(e.inElems.count, 3);
  EXPECT_FALSE(e.IsElemSel(2));
}

// No point selected: the selected faces bring every point, and each face is
// listed once at each point it names, however often it names it; curves are
// not listed.
TEST_F(LwElementsTest, SelectedFacesOverNoSelectedPointListEachFaceOncePerPoint) {
  Load(SceneText("1 1 1 0",
                 "surfaces 1\nsurface \"Default\" 0.5 0.5 0.5\nlayers 1\nlayer 1 \"\"\npoints 4\n"
                 "p 0 0 0 0\np 1 0 0 0\np 0 1 0 0\np 1 1 0 0\npolygons 4\n"
                 "poly \"FACE\" \"Default\" 1 4 3 1 3 2 0\n"
                 "poly \"CURV\" \"Default\" 1 2 0 3 0\n"
                 "poly \"FACE\" \"Default\" 0 3 0 1 2 0\n"
                 "poly \"FACE\" \"Default\" 1 3 1 2 0 0\nvmaps 0\n"));
  LwElements e;
  e.AddLwMesh(1, 0, OPLYR_PRIMARY, Begin());
  ASSERT_EQ(e.inPnts.count, 4);
  const double xs[4] = {1, 1, 0, 0};  // points 3, 1, 2, 0 in order of first use
  const double ys[4] = {1, 0, 1, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(e.inPnts.items[i].x, xs[i]) << i;
    EXPECT_EQ(e.inPnts.items[i].y, ys[i]) << i;
  }
  // Two selected faces and the curve; the unselected face is left out, so the last face is element
  // 2.
  ASSERT_EQ(e.inElems.count, 3);
  // Mirror point 0 is file point 3, with face 0 listed once and curve 1 absent; mirror point 3 is
  // file point 0, which keeps face 2 alone.
  const std::vector<int> around[4] = {{0}, {0, 2}, {0, 2}, {2}};
  ASSERT_EQ(e.pntElems.count, 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(std::vector<int>(e.pntElems[i].begin(), e.pntElems[i].end()), around[i]) << i;
}

TEST_F(LwElementsTest, LayerModeFourKeepsTheListedLayersOnly) {
  std::string body = "surfaces 1\nsurface \"Default\" 0.5 0.5 0.5\nlayers 3\n";
  for (int k = 1; k <= 3; ++k) {
    const std::string x = std::to_string(k * 10);
    body += "layer " + std::to_string(k) + " \"\"\npoints 2\np " + x + " 0 0 0\np " + x +
            " 1 0 0\npolygons 1\npoly \"CURV\" \"Default\" 0 2 0 1 0\nvmaps 0\n";
  }
  Load(SceneText("1 1 1 1 3", body));  // foreground 1, background 3: the list "1 3"
  LwElements e;
  e.AddLwMesh(0, 0, OPLYR_ALL, Begin());
  ASSERT_EQ(e.inPnts.count, 4);
  EXPECT_EQ(e.inPnts.items[0].x, 10);
  // Layer 3's points follow layer 1's two directly, with no room kept for layer 2.
  EXPECT_EQ(e.inPnts.items[2].x, 30);
  ASSERT_EQ(e.inElems.count, 2);
  EXPECT_TRUE(e.IsLWCurve(1));
  ASSERT_GE(e.layers.count, 3);
  // The flags count from zero: entry 0 stands for layer 1.
  EXPECT_TRUE(e.layers.items[0]);
  EXPECT_FALSE(e.layers.items[1]);
  EXPECT_TRUE(e.layers.items[2]);
  // Curves are not faces: no incidence.
  EXPECT_EQ(e.pntElems.Size(0), 0);
}

TEST_F(LwElementsTest, SelectionModeThreeReadsUnselectedElements) {
  Load(SceneText("1 1 1 0",
                 "surfaces 1\nsurface \"Default\" 0.5 0.5 0.5\nlayers 1\nlayer 1 \"\"\npoints 3\n"
                 "p 0 0 0 0\np 1 0 0 1\np 0 1 0 0\npolygons 3\n"
                 "poly \"FACE\" \"Default\" 0 3 0 1 2 0\n"
                 "poly \"FACE\" \"Default\" 1 3 0 2 1 0\n"
                 "poly \"CURV\" \"Default\" 0 2 0 2 0\nvmaps 0\n"));
  LwElements e;
  Begin();
  // Type 0 sets no limit, so the unselected face and the unselected curve both count; a type keeps
  // just its own kind.
  struct Case {
    int type;
    int polygons;
  } cases[] = {{0, 2}, {static_cast<int>(POLY_FACE), 1}, {static_cast<int>(POLY_CURV), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    e.AddLwMesh(3, c.type, OPLYR_PRIMARY, op);
    EXPECT_EQ(e.inElems.count, c.polygons);
    // Point 1 is selected: read only through a polygon that uses it.
    const int through = c.type == static_cast<int>(POLY_CURV) ? 0 : 1;
    // Points 0 and 2 come from the scan; the face adds point 1, the curve does not.
    EXPECT_EQ(e.inPnts.count, 2 + through);
  }
}

// The point scan meets layer 1's points (made last, highest identifiers)
// before layer 2's, and the identifiers leave gaps: every corner must still
// name the point of its own identifier.
TEST_F(LwElementsTest, PointsScannedOutOfIdentifierOrderAreFoundByIdentifier) {
  modeler::Scene& s = host.scene;
  s.SurfaceNamed(0, "Default");
  s.CurrentObject().LayerNumber(1);
  s.CurrentObject().LayerNumber(2);
  s.CurrentObject().foreground = {1, 2};
  // Adds `points` points in a row from x0, then two triangles whose corners are not in creation
  // order, so an index taken from position alone would be wrong.
  auto layer = [&](int number, double x0, int points) {
    std::vector<modeler::Id> ids;
    for (int i = 0; i < points; ++i) {
      const double p[3] = {x0 + i, static_cast<double>(number), 0};
      ids.push_back(s.AddPoint(0, number, p).id);
      s.NewId();  // a gap in the identifiers
    }
    modeler::Polygon pol;
    pol.type = POLY_FACE;
    pol.surface = "Default";
    pol.points = {ids[2], ids[0], ids[1]};
    s.AddPolygon(0, number, pol);
    pol.points = {ids[1], ids[points - 1], ids[2]};
    s.AddPolygon(0, number, pol);
  };
  // Layer 2 is made first and so gets the lower identifiers, while the read visits layer 1 first.
  layer(2, 20, 5);
  layer(1, 10, 4);
  LwElements e;
  e.AddLwMesh(0, 0, OPLYR_FG, Begin());
  ASSERT_EQ(e.inPnts.count, 9);  // all from the point scan, none twice
  EXPECT_EQ(e.inPnts.items[0].x, 10);
  EXPECT_EQ(e.inPnts.items[4].x, 20);
  ASSERT_EQ(e.inElems.count, 4);
  for (int j = 0; j < 4; ++j) {
    // The host's own corner list is the yardstick: each mirror index must lead back to the same id
    // at the same corner.
    const st_EDPolygonInfo* host = e.op->polyInfo(e.op->state, e.inPolIds.items[j]);
    ASSERT_EQ(host->numPnts, 3);
    for (int k = 0; k < 3; ++k) {
      const int p = e.inElems[j][k];
      ASSERT_GE(p, 0);
      EXPECT_EQ(e.inPntIds.items[p], host->points[k]) << j << " " << k;
    }
  }
  // Element 2 is layer 2's first triangle, points 2, 0, 1 of that layer, shifted by the four
  // points before them: 6, 4, 5.
  EXPECT_EQ(std::vector<int>(e.inElems[2].begin(), e.inElems[2].end()), (std::vector<int>{6, 4, 5}));
  EXPECT_EQ(std::vector<int>(e.pntElems[5].begin(), e.pntElems[5].end()), (std::vector<int>{2, 3}));
}

TEST_F(LwElementsTest, CheckDirtyFollowsTheHostMesh) {
  Load(SceneText("1 1 1 0", kTwoSelectedTriangles));
  LwElements e;
  EXPECT_TRUE(e.CheckDirty());
  e.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
  EXPECT_FALSE(e.CheckDirty());
  Done();
  // The build's own edit answers for the mirror of the earlier one.
  st_MeshEditOp* next = Begin();
  EXPECT_FALSE(e.CheckDirty(next));
  // One polygon removed in the new edit is enough to make the earlier mirror stale.
  next->remPoly(next->state, e.inPolIds.items[1]);
  EXPECT_TRUE(e.CheckDirty(next));
  EXPECT_TRUE(e.CheckDirty(nullptr));
}

TEST_F(LwElementsTest, QueriesOutsideTheInputAnswerNothing) {
  Load(SceneText("1 1 1 0", kTwoSelectedTriangles));
  LwElements e;
  e.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
  // Below the range, just past the three polygons, and far past them.
  for (int i : {-1, 3, 1000}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(e.IsElemSel(i));
    EXPECT_FALSE(e.IsFace(i));
    EXPECT_EQ(e.SketchColor(i), -1);
    DynamicArray<st_GCoreVertex*> ids;
    // Two good ids, so that the element index alone can make WriteElem refuse.
    ids.Add(e.inPntIds.items[0], 2);
    ids.Add(e.inPntIds.items[1], 2);
    EXPECT_EQ(e.WriteElem(i, ids), nullptr);
    e.Remove(i);
    e.SetElemSelection(i, 1);
  }
  Done();
  EXPECT_EQ(L(1).polygons.size(), 3u);
}

// A copy of a read mirror keeps each element's kind and holds no host ids:
// a parent read through it still has its faces, and writing from it
// removes nothing of the layer.
TEST_F(LwElementsTest, CopiedInputKeepsTheKindsAndNoIds) {
  Load(SceneText("1 1 1 0",
                 "surfaces 1\nsurface \"Default\" 0.5 0.5 0.5\nlayers 1\nlayer 1 \"\"\npoints 3\n"
                 "p 0 0 0 0\np 1 0 0 0\np 0 1 0 0\npolygons 2\n"
                 "poly \"FACE\" \"Default\" 0 3 0 1 2 0\n"
                 "poly \"CURV\" \"Default\" 0 2 0 2 0\nvmaps 0\n"));
  LwElements read;
  read.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
  LwElements copy;
  // This read has no operation to take a mesh from; the elements come from CopyIn.
  copy.AddLwMesh(0, 0, OPLYR_PRIMARY, nullptr);
  copy.CopyIn(read, true);
  EXPECT_EQ(copy.inElems.count, 2);
  EXPECT_TRUE(copy.IsFace(0));
  EXPECT_TRUE(copy.IsLWCurve(1));
  EXPECT_FALSE(copy.IsFace(1));
  EXPECT_EQ(copy.inPolIds.count, 0);
  // The copy now has a working operation, so the empty id list is the thing that stops Remove:
  // index 0 is already past its count of 0.
  copy.op = op;
  copy.Remove(0);
  Done();
  EXPECT_EQ(L(1).polygons.size(), 2u);
}

TEST_F(LwElementsTest, SketchColourComesFromTheColrTag) {
  Load(SceneText("1 1 1 0",
                 "surfaces 1\nsurface \"Default\" 0.5 0.5 0.5\nlayers 1\nlayer 1 \"\"\npoints 3\n"
                 "p 0 0 0 0\np 1 0 0 0\np 0 1 0 0\npolygons 3\n"
                 "poly \"FACE\" \"Default\" 0 3 0 1 2 1\ntag \"COLR\" \"DkRed\"\n"
                 "poly \"FACE\" \"Default\" 0 3 0 2 1 1\ntag \"COLR\" \"dkred\"\n"
                 "poly \"FACE\" \"Default\" 0 3 1 2 0 0\nvmaps 0\n"));
  LwElements e;
  e.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
  // The answer is an index into the sketch colours, not a colour value; "dkred" and a polygon
  // without the tag give -1.
  EXPECT_EQ(e.SketchColor(0), 3);
  EXPECT_EQ(e.SketchColor(1), -1);  // compared exactly
  EXPECT_EQ(e.SketchColor(2), -1);
  EXPECT_EQ(e.MatI(0), -1);
}

TEST_F(LwElementsTest, MaterialsOnePerSurface) {
  Load(SceneText("1 1 1 0",
                 "surfaces 2\nsurface \"Wood\" 0.25 0.5 0.75\nsurface \"Glass\" 0 0 1\nlayers 1\nlayer 1 \"\"\n"
                 "points 3\np 0 0 0 0\np 1 0 0 0\np 0 1 0 0\npolygons 3\n"
                 "poly \"FACE\" \"Wood\" 0 3 0 1 2 0\npoly \"FACE\" \"Glass\" 0 3 0 2 1 0\n"
                 "poly \"FACE\" \"Wood\" 0 3 1 2 0 0\nvmaps 0\n"));
  LwElements e;
  e.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
  DynamicArray<int> mat, other;
  // `mat` gets one entry per polygon: the third shares Wood's 0 with the first, so two materials
  // serve three polygons.
  e.ReadMat(mat, other);
  ASSERT_EQ(e.materials.count, 2);
  ASSERT_EQ(mat.count, 3);
  EXPECT_EQ(mat.items[0], 0);
  EXPECT_EQ(mat.items[1], 1);
  EXPECT_EQ(mat.items[2], 0);
  EXPECT_EQ(other.items[2], -1);
  EXPECT_STREQ(e.materials.items[0]->NameP(), "Wood");
  EXPECT_EQ(e.materials.items[0]->color.y, 0.5);
  // The host's colour wins over the one given.
  EXPECT_EQ(e.AddMatRGBunique(DynamicString<char>("Glass"), Vec3<double>(1, 1, 1), 4), 1);
  // No surface has this name, so the given colour is kept and the entry is appended after the two
  // read.
  const int added = e.AddMatRGBunique(DynamicString<char>("Paper"), Vec3<double>(0.1, 0.2, 0.3), 4);
  EXPECT_EQ(added, 2);
  EXPECT_EQ(e.materials.items[2]->color.z, 0.3);
}

TEST_F(LwElementsTest, CurveSamplingCountsAndEnds) {
  Load(SceneText("1 1 1 0",
                 "surfaces 1\nsurface \"Default\" 0.5 0.5 0.5\nlayers 1\nlayer 1 \"\"\npoints 4\n"
                 "p 0 0 0 0\np 1 1 0 0\np 2 0 0 0\np 3 1 0 0\npolygons 2\n"
                 "poly \"CURV\" \"Default\" 0 4 0 1 2 3 0\npoly \"CURV\" \"Default\" 0 2 0 3 0\nvmaps 0\n"));
  LwElements e;
  e.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
  // A curve of p points gives (p - 1) * n + 1 samples: 3 * 5 + 1 = 16 and 3 * 1 + 1 = 4. The
  // two-point curve gives just its ends even at n = 7, and n = 0 or a missing element gives none.
  struct Case {
    int elem, n, count;
  } cases[] = {{0, 5, 16}, {0, 1, 4}, {1, 7, 2}, {0, 0, 0}, {5, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    VectorArray<Vec3<double>, double> out;
    e.CalculateLWCurvePoints(out, c.elem, c.n);
    ASSERT_EQ(out.count, c.count);
    if (c.count == 0) continue;
    EXPECT_EQ(out.items[0], e.inPnts.items[0]);
    EXPECT_EQ(out.items[out.count - 1], e.inPnts.items[3]);
    if (c.elem == 0) {
      // Each n-th sample falls on a curve point: with n = 5, sample 10 is point 2.
      for (int k = 0; k < out.count; k += c.n) EXPECT_EQ(out.items[k], e.inPnts.items[k / c.n]);
    }
  }
  // Coincident points: the tangent is zero, not 0/0.
  const Vec3<double> same[4] = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
  Vec3<double> q;
  LwElements::CalculateLWCurvePnt(q, same, 0.5);
  EXPECT_EQ(q, same[0]);
  // A straight evenly spaced run stays on the line at the middle.
  const Vec3<double> line[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  LwElements::CalculateLWCurvePnt(q, line, 0.5);
  EXPECT_DOUBLE_EQ(q.x, 1.5);
  EXPECT_EQ(q.y, 0);
}

TEST_F(LwElementsTest, DimensionsOnPolygonsAndTotalDistance) {
  Load(SceneText("1 1 1 0",
                 "surfaces 1\nsurface \"Default\" 0.5 0.5 0.5\nlayers 1\nlayer 1 \"\"\npoints 3\n"
                 "p 0 0 0 0\np 3 0 0 0\np 3 4 0 0\npolygons 3\n"
                 "poly \"FACE\" \"Default\" 0 3 0 1 2 0\n"
                 "poly \"QDIM\" \"Default\" 1 2 0 2 1\ntag \"AREA\" \"1\"\n"
                 "poly \"QDIM\" \"Default\" 0 2 0 1 0\nvmaps 0\n"));
  LwElements e;
  e.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
  DynamicArray<int> pols;
  EXPECT_FALSE(e.isDimensionAssignedOnPolygons(pols, op, SDK_ID4('A', 'R', 'E', 'A')));
  pols.Add(0, 1);
  EXPECT_TRUE(e.isDimensionAssignedOnPolygons(pols, op, SDK_ID4('A', 'R', 'E', 'A')));
  EXPECT_FALSE(e.isDimensionAssignedOnPolygons(pols, op, SDK_ID4('V', 'O', 'L', 'U')));
  EXPECT_TRUE(e.ElemType(1) == kQdim);
  // The selected dimension joins (0, 0) and (3, 4), length 5; counting the other one too would
  // give 8.
  EXPECT_DOUBLE_EQ(e.CalculateTotalDistance(), 5.0);  // the selected one only
}

// ---------------------------------------------------------------- writing

const char* kEmptyLayer = "surfaces 1\nsurface \"Default\" 0.5 0.5 0.5\nlayers 1\nlayer 1 \"\"\npoints 0\npolygons 0\nvmaps 0\n";

TEST_F(LwElementsTest, TwoFacesSharingTwoPointsWriteFourPoints) {
  Load(SceneText("1 1 1 0", kEmptyLayer, "Brick"));
  LwElements e;
  e.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
  // The layer is empty, so output indices start at 0.
  e.BuildBegin(TheWrap());
  Polys polys(e);
  for (Vec3<double> p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(1, 1, 0)})
    polys.pnts.AddNewPoint(p, 4);
  // Points 1 and 2 belong to both triangles; the second one must find them already written and
  // reuse their ids.
  const int a[3] = {0, 1, 2}, b[3] = {2, 1, 3};
  polys.pols.items = MoveItemToCont(polys.pols.items, polys.pols.count, polys.pols.capacity, new Pol(polys.pnts, a, 3), 2);
  polys.pols.items = MoveItemToCont(polys.pols.items, polys.pols.count, polys.pols.capacity, new Pol(polys.pnts, b, 3), 2);
  polys.pols.items[1]->sketchColor = 9;
  e.WritePolys(polys.pols, polys.uvMaps, nullptr);
  e.BuildEnd();
  Done();
  EXPECT_EQ(L(1).points.size(), 4u);
  ASSERT_EQ(L(1).polygons.size(), 2u);
  // Corner 2 of the first face and corner 0 of the second are both point 2; the next line does the
  // same for point 1.
  EXPECT_EQ(L(1).polygons[0].points[2], L(1).polygons[1].points[0]);
  EXPECT_EQ(L(1).polygons[0].points[1], L(1).polygons[1].points[1]);
  // Neither an element nor a material was set, so the current surface applies.
  EXPECT_EQ(L(1).polygons[0].surface, "Brick");
  EXPECT_EQ(L(1).polygons[1].tags.at(kColr), "Red");
  EXPECT_EQ(polys.pols.items[1]->elemI, 1);
  EXPECT_EQ(e.outPntIds.count, 4);
  EXPECT_EQ(polys.pnts.pnt.items[3].state, PntStateWritten);
}

TEST_F(LwElementsTest, MovedInputPointIsMovedOnceAndKeepsItsIdentifier) {
  Load(SceneText("1 1 1 0", kTwoSelectedTriangles));
  LwElements e;
  e.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
  e.BuildBegin(TheWrap());
  // Builds the working mesh from the input elements, so its points carry links to their input
  // index.
  Polys polys(e, true, false, false);
  ASSERT_GT(polys.pnts.pnt.count, 0);
  Pnt<double>& p = polys.pnts.pnt.items[0];
  const int input = p.link;
  p.state = PntStateMoved;
  p.pos = Vec3<double>(5, 6, 7);
  st_GCoreVertex* id = e.WritePnt(polys.pnts, 0);
  EXPECT_EQ(id, e.inPntIds.items[input]);
  p.pos = Vec3<double>(8, 8, 8);  // written already: not moved again
  EXPECT_EQ(e.WritePnt(polys.pnts, 0), id);
  EXPECT_EQ(e.outPntIds.count, e.inPntIds.count);
  EXPECT_EQ(e.WritePnt(polys.pnts, -1), nullptr);
  EXPECT_EQ(e.WritePnt(polys.pnts, polys.pnts.pnt.count), nullptr);
  Done();
  const modeler::Point* moved = host.scene.FindPoint(reinterpret_cast<std::uintptr_t>(id));
  ASSERT_NE(moved, nullptr);
  // 5 and 7 are from the first write; a second move would have left 8.
  EXPECT_EQ(moved->pos[0], 5);
  EXPECT_EQ(moved->pos[2], 7);
}

TEST_F(LwElementsTest, NewFacesTakeTheCurrentSurfaceOrTheirElementsSurface) {
  std::string body =
      "surfaces 3\nsurface \"Default\" 0.5 0.5 0.5\nsurface \"Wood\" 0.5 0.5 0.5\nsurface \"Brick\" 1 0 0\n"
      "layers 1\nlayer 1 \"\"\npoints 3\np 0 0 0 0\np 1 0 0 0\np 0 1 0 0\npolygons 6\n";
  // Wood is on polygon 5 alone, so a face that ends up with Wood must have taken it from that
  // element.
  for (int i = 0; i < 6; ++i) body += std::string("poly \"FACE\" \"") + (i == 5 ? "Wood" : "Default") + "\" 0 3 0 1 2 0\n";
  body += "vmaps 0\n";
  Load(SceneText("1 1 1 0", body, "Brick"));
  LwElements e;
  e.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
  e.AddMatRGB(DynamicString<char>("Glass"), Vec3<double>(0, 0, 1), 2);
  e.BuildBegin(TheWrap());
  Polys polys(e);
  for (Vec3<double> p : {Vec3<double>(0, 0, 1), Vec3<double>(1, 0, 1), Vec3<double>(0, 1, 1)}) polys.pnts.AddNewPoint(p, 4);
  const int tri[3] = {0, 1, 2};
  // In order: no source, input element 5, material 0 (Glass), and a material index past the list.
  struct Case {
    int elem, material;
    const char* surface;
  } cases[] = {{-1, -1, "Brick"}, {5, -1, "Wood"}, {-1, 0, "Glass"}, {-1, 7, "Default"}};
  for (const Case& c : cases) {
    Pol* pol = new Pol(polys.pnts, tri, 3);
    pol->elemI = c.elem;
    pol->material = c.material;
    polys.pols.items = MoveItemToCont(polys.pols.items, polys.pols.count, polys.pols.capacity, pol, 4);
  }
  e.WritePolys(polys.pols, polys.uvMaps, nullptr);
  Done();
  ASSERT_EQ(L(1).polygons.size(), 10u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // A material past the list makes no surface call: the host's default for a new face stays.
    const std::string expected = i == 3 ? host.CurrentSurface() : cases[i].surface;
    EXPECT_EQ(L(1).polygons[6 + i].surface, expected);
  }
  // The four faces share one set of three new points, added to the three there were.
  EXPECT_EQ(L(1).points.size(), 6u);
}

// A spy over the host's operation: counts removals and forwards them.
struct RemoveSpy {
  // Static because the operation's entries are plain function pointers with no room for an object.
  // A test must set `real` before a call goes through, and clear `calls`, which outlives it.
  static inline st_MeshEditOp* real = nullptr;
  static inline std::vector<std::string> calls;
  static int RemPoint(st_MeshEditState* s, st_GCoreVertex* p) {
    calls.push_back("point " + std::to_string(reinterpret_cast<std::uintptr_t>(p)));
    return real->remPoint(s, p);
  }
  static int RemPoly(st_MeshEditState* s, st_GCorePolygon* p) {
    calls.push_back("poly " + std::to_string(reinterpret_cast<std::uintptr_t>(p)));
    return real->remPoly(s, p);
  }
};

TEST_F(LwElementsTest, RemoveTakesThePolygonThenItsPointsNoOtherPolygonUses) {
  Load(SceneText("1 1 1 0",
                 "surfaces 1\nsurface \"Default\" 0.5 0.5 0.5\nlayers 1\nlayer 1 \"\"\npoints 4\n"
                 "p 0 0 0 0\np 1 0 0 0\np 0 1 0 0\np 1 1 0 0\npolygons 2\n"
                 "poly \"FACE\" \"Default\" 0 4 0 1 2 0 0\n"
                 "poly \"FACE\" \"Default\" 0 3 2 1 3 0\nvmaps 0\n"));
  LwElements e;
  e.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
  // A copy of the function table with two entries replaced; the rest, and `state`, still lead to
  // the host's edit.
  st_MeshEditOp spy = *op;
  RemoveSpy::real = op;
  RemoveSpy::calls.clear();
  spy.remPoint = &RemoveSpy::RemPoint;
  spy.remPoly = &RemoveSpy::RemPoly;
  e.op = &spy;
  auto P = [&](int i) { return "point " + std::to_string(reinterpret_cast<std::uintptr_t>(e.inPntIds.items[i])); };
  auto Q = [&](int j) { return "poly " + std::to_string(reinterpret_cast<std::uintptr_t>(e.inPolIds.items[j])); };
  e.Remove(-1);
  EXPECT_TRUE(RemoveSpy::calls.empty());
  e.Remove(0);  // point 0 once (it repeats), points 1 and 2 stay with polygon 1
  // Before this, points 0 to 3 are used by 1, 2, 2 and 1 polygons; the removal brings them to 0,
  // 1, 1 and 1.
  EXPECT_EQ(RemoveSpy::calls, (std::vector<std::string>{Q(0), P(0)}));
  RemoveSpy::calls.clear();
  DynamicArray<int> list;
  list.Add(1, 2);
  list.Add(0, 2);  // already removed: nothing more
  e.Remove(list);
  // Points go in the polygon's corner order, 2 1 3, and by now each has no user left.
  EXPECT_EQ(RemoveSpy::calls, (std::vector<std::string>{Q(1), P(2), P(1), P(3)}));
  Done();
  EXPECT_TRUE(L(1).polygons.empty());
  EXPECT_TRUE(L(1).points.empty());
}

// A mirror kept from one build to the next (the host dropped the first
// build's edit, so every element is back): the second build removes again.
TEST_F(LwElementsTest, RemoveAgainInTheNextBuild) {
  Load(SceneText("1 1 1 0", kTwoSelectedTriangles));
  LwElements e;
  e.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
  st_MeshEditOp spy = *op;
  RemoveSpy::real = op;
  spy.remPoint = &RemoveSpy::RemPoint;
  spy.remPoly = &RemoveSpy::RemPoly;
  e.op = &spy;
  // Both passes run in the same edit, so the calls are checked and not the layer.
  for (int build = 0; build < 2; ++build) {
    SCOPED_TRACE(build);
    RemoveSpy::calls.clear();
    // Clears the marks of the pass before; without it Remove(0) would return at once as already
    // done.
    e.BuildBegin(TheWrap());
    e.Remove(0);
    ASSERT_FALSE(RemoveSpy::calls.empty());
    EXPECT_EQ(RemoveSpy::calls[0], "poly " + std::to_string(reinterpret_cast<std::uintptr_t>(e.inPolIds.items[0])));
  }
}

TEST_F(LwElementsTest, RemoveAllTakesPolygonsBeforePoints) {
  Load(SceneText("1 1 1 0", kTwoSelectedTriangles));
  LwElements e;
  e.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
  st_MeshEditOp spy = *op;
  RemoveSpy::real = op;
  RemoveSpy::calls.clear();
  spy.remPoint = &RemoveSpy::RemPoint;
  spy.remPoly = &RemoveSpy::RemPoly;
  e.op = &spy;
  e.RemoveAll();
  // Three polygons and five points, the loose point 4 among them, which Remove on each polygon
  // would leave.
  ASSERT_EQ(RemoveSpy::calls.size(), 8u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RemoveSpy::calls[i].rfind("poly", 0), 0u);
  for (int i = 3; i < 8; ++i) EXPECT_EQ(RemoveSpy::calls[i].rfind("point", 0), 0u);
  Done();
  EXPECT_TRUE(L(1).points.empty());
}

TEST_F(LwElementsTest, ClonesTakeTheMapValuesOfTheirSources) {
  std::string body =
      "surfaces 1\nsurface \"Default\" 0.5 0.5 0.5\nlayers 1\nlayer 1 \"\"\npoints 8\n";
  // The bits of i are the coordinates: point 5 is (1, 0, 1).
  for (int i = 0; i < 8; ++i)
    body += "p " + std::to_string(i & 1) + " " + std::to_string((i >> 1) & 1) + " " + std::to_string(i >> 2) + " 0\n";
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  body += "polygons 6\n";
  for (const auto& f : faces)
    body += "poly \"FACE\" \"Default\" 0 4 " + std::to_string(f[0]) + " " + std::to_string(f[1]) + " " +
            std::to_string(f[2]) + " " + std::to_string(f[3]) + " 0\n";
  // A map of dimension 1: point i has the plain value i, and point 3 has 100 on polygon 0 besides.
  body += "vmaps 1\nvmap \"WGHT\" \"W\" 1 8 1\n";
  for (int i = 0; i < 8; ++i) body += "v " + std::to_string(i) + " " + std::to_string(i) + "\n";
  body += "vp 3 0 100\n";
  Load(SceneText("1 1 1 0", body));
  LwElements e;
  e.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
  DynamicArray<st_GCoreVertex*> pts;
  DynamicArray<st_GCorePolygon*> pols;
  // Clones go in one whole group at a time, points and faces in input order, because
  // WriteOldPntMaps finds the source by j % 8 and the clone by j / 8.
  for (int g = 0; g < 3; ++g) {
    for (int i = 0; i < 8; ++i) {
      const double p[3] = {e.inPnts.items[i].x + 5 * (g + 1), e.inPnts.items[i].y, e.inPnts.items[i].z};
      pts.Add(op->addPoint(op->state, p), 24);
    }
    for (const auto& f : faces) {
      st_GCoreVertex* v[4];
      for (int k = 0; k < 4; ++k) v[k] = pts.items[g * 8 + f[k]];
      pols.Add(op->addFace(op->state, nullptr, 4, v), 18);
    }
  }
  e.WriteOldPntMaps(pts, pols);
  Done();
  const modeler::VMap* w = L(1).FindVMap(SDK_ID4('W', 'G', 'H', 'T'), "W");
  ASSERT_NE(w, nullptr);
  // These are the three copies of point 3. Two of its three faces have no value of their own, so
  // the plain 3 is copied as well as the 100.
  for (int j : {3, 11, 19}) {
    SCOPED_TRACE(j);
    const modeler::Id id = reinterpret_cast<std::uintptr_t>(pts.items[j]);
    ASSERT_EQ(w->values.count(id), 1u);
    EXPECT_EQ(w->values.at(id)[0], 3.0f);
    // Its value on input polygon 0 went to the clone's copy of that polygon.
    const modeler::Id pol = reinterpret_cast<std::uintptr_t>(pols.items[(j / 8) * 6]);
    ASSERT_EQ(w->polyValues.count({id, pol}), 1u);
    EXPECT_EQ(w->polyValues.at({id, pol})[0], 100.0f);
  }
  // 21 % 8 = 5, so this is a copy of point 5, which has a plain value only.
  EXPECT_EQ(w->values.at(reinterpret_cast<std::uintptr_t>(pts.items[21]))[0], 5.0f);
}

// A layer read with its materials and UVs, written as new geometry into an
// empty layer, equals the source.
TEST_F(LwElementsTest, RoundTripIntoAnEmptyLayer) {
  // Layer 2 is the foreground and layer 1 the background, so reading with OPLYR_BG takes layer 1
  // while new geometry lands in layer 2. Points 1 and 2 have different UVs on the two faces, which
  // makes a seam the copy has to keep.
  Load(SceneText("2 1 2 1 1",
                 "surfaces 2\nsurface \"Wood\" 0.5 0.5 0.5\nsurface \"Glass\" 0 0 1\nlayers 2\nlayer 1 \"\"\n"
                 "points 4\np 0 0 0 0\np 1 0 0 0\np 0 1 0 0\np 1 1 0 0\npolygons 2\n"
                 "poly \"FACE\" \"Wood\" 0 3 0 1 2 1\ntag \"COLR\" \"Blue\"\n"
                 "poly \"FACE\" \"Glass\" 0 3 2 1 3 0\n"
                 "vmaps 1\nvmap \"TXUV\" \"UV\" 2 0 6\n"
                 "vp 0 0 0 0\nvp 1 0 1 0\nvp 2 0 0 1\nvp 2 1 0.5 0.5\nvp 1 1 1 0.25\nvp 3 1 1 1\n"
                 "layer 2 \"\"\npoints 0\npolygons 0\nvmaps 0\n",
                 "Default"));
  LwElements e;
  e.AddLwMesh(0, 0, OPLYR_BG, Begin());
  ASSERT_EQ(e.inElems.count, 2);
  DynamicArray<int> mat, other;
  e.ReadMat(mat, other);
  Polys polys(e, true, false, false);
  ASSERT_EQ(polys.pols.count, 2);
  e.ReadUv(polys);
  ASSERT_EQ(polys.uvMaps.count, 1);
  // elemI is still an input index here, so the material has to be picked up before ClearElem.
  for (int i = 0; i < polys.pols.count; ++i) polys.pols.items[i]->material = mat.items[polys.pols.items[i]->elemI];
  polys.ClearElem();
  e.BuildBegin(TheWrap());
  e.WritePolys(polys.pols, polys.uvMaps, nullptr);
  e.BuildEnd();
  Done();
  const modeler::Layer& a = L(1);
  const modeler::Layer& b = L(2);
  ASSERT_EQ(a.points.size(), b.points.size());
  for (std::size_t i = 0; i < a.points.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(a.points[i].pos[k], b.points[i].pos[k]);
  ASSERT_EQ(a.polygons.size(), b.polygons.size());
  const modeler::VMap* ua = a.FindVMap(VMAP_TXUV, "UV");
  const modeler::VMap* ub = b.FindVMap(VMAP_TXUV, "UV");
  ASSERT_NE(ub, nullptr);
  // Ids differ between the layers, so a corner is compared by its point's position in the layer;
  // -1 marks an id the layer lacks.
  auto index = [](const modeler::Layer& l, modeler::Id id) {
    for (std::size_t i = 0; i < l.points.size(); ++i)
      if (l.points[i].id == id) return static_cast<int>(i);
    return -1;
  };
  for (std::size_t j = 0; j < a.polygons.size(); ++j) {
    SCOPED_TRACE(j);
    const modeler::Polygon& pa = a.polygons[j];
    const modeler::Polygon& pb = b.polygons[j];
    EXPECT_EQ(pa.surface, pb.surface);
    EXPECT_EQ(pa.tags, pb.tags);
    ASSERT_EQ(pa.points.size(), pb.points.size());
    for (std::size_t k = 0; k < pa.points.size(); ++k) {
      EXPECT_EQ(index(a, pa.points[k]), index(b, pb.points[k]));
      // Values are looked up by point and polygon; at() throws if the pair is absent, so a lost
      // corner fails the test.
      EXPECT_EQ(ua->polyValues.at({pa.points[k], pa.id}), ub->polyValues.at({pb.points[k], pb.id}));
    }
  }
}

TEST_F(LwElementsTest, UvMapWithoutValuesIsNotKept) {
  // "Empty" has no values at all; "Plain" has a single one, on point 1 and on no polygon in
  // particular.
  Load(SceneText("1 1 1 0",
                 "surfaces 1\nsurface \"Default\" 0.5 0.5 0.5\nlayers 1\nlayer 1 \"\"\npoints 4\n"
                 "p 0 0 0 0\np 1 0 0 0\np 0 1 0 0\np 5 5 5 0\npolygons 1\n"
                 "poly \"FACE\" \"Default\" 0 3 0 1 2 0\n"
                 "vmaps 2\nvmap \"TXUV\" \"Empty\" 2 0 0\nvmap \"TXUV\" \"Plain\" 2 1 0\nv 1 0.5 0.25\n"));
  LwElements e;
  e.AddLwMesh(0, 0, OPLYR_PRIMARY, Begin());
  Polys polys(e, true, false, false);
  e.ReadUv(polys);
  ASSERT_EQ(polys.uvMaps.count, 1);
  const auto& m = *polys.uvMaps.items[0];
  EXPECT_STREQ(m.name.Text(), "Plain");
  ASSERT_EQ(m.values.count, 1);
  // One entry per corner, an index into m.values: corner 1 is point 1 with value 0, and -1 marks
  // corners without one, which WriteUv skips.
  const DynamicArray<int>& list = *m.pols.items[0];
  ASSERT_EQ(list.count, 3);
  EXPECT_EQ(list.items[0], -1);
  EXPECT_EQ(list.items[1], 0);
  EXPECT_EQ(list.items[2], -1);
}

}  // namespace
