// The one-shot mesh commands over the headless host: what each leaves in
// layer 1, with areas and UVs checked on the written polygons.

#include "tools/measure/MeshCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "sdk/MeshEdit.h"
#include "tools/nurbs/NurbsTool_testutil.h"

namespace {

// A selected 2 x 1 quad whose corners carry the UVs (0,0) (1,0) (1,1)
// (0,1) as per-polygon values, and two selected one-segment curves
// (3,0)-(4,0) and (4,0)-(4,1).
constexpr const char* kQuadUvAndCurves =
    "  points 7\n    p 0 0 0 1\n    p 2 0 0 1\n    p 2 1 0 1\n    p 0 1 0 1\n"
    "    p 3 0 0 1\n    p 4 0 0 1\n    p 4 1 0 1\n"
    "  polygons 3\n    poly \"FACE\" \"Default\" 1 4 0 1 2 3 0\n"
    "    poly \"CUR2\" \"Nurbs Curve\" 1 2 4 5 3\n"
    "      tag \"NKNT\" \"A  !!\"\n      tag \"NURB\" \"AB\"\n      tag \"NWGT\" \"!!\"\n"
    "    poly \"CUR2\" \"Nurbs Curve\" 1 2 5 6 3\n"
    "      tag \"NKNT\" \"A  !!\"\n      tag \"NURB\" \"AB\"\n      tag \"NWGT\" \"!!\"\n"
    "  vmaps 1\n    vmap \"TXUV\" \"UV\" 2 0 4\n"
    "      vp 0 0 0 0\n      vp 1 0 1 0\n      vp 2 0 1 1\n      vp 3 0 0 1\n";

// An L of area 3: the unit squares at (0,0), (1,0) and (0,1).
constexpr const char* kEll =
    "  points 6\n    p 0 0 0 1\n    p 2 0 0 1\n    p 2 1 0 1\n    p 1 1 0 1\n    p 1 2 0 1\n    p 0 2 0 1\n"
    "  polygons 1\n    poly \"FACE\" \"Default\" 1 6 0 1 2 3 4 5 0\n";
// A convex hexagon of area 6 (the regular one of radius 2 squeezed onto
// whole numbers).
constexpr const char* kHexagon =
    "  points 6\n    p 2 0 0 1\n    p 1 2 0 1\n    p -1 2 0 1\n    p -2 0 0 1\n    p -1 -2 0 1\n    p 1 -2 0 1\n"
    "  polygons 1\n    poly \"FACE\" \"Default\" 1 6 0 1 2 3 4 5 0\n";
constexpr const char* kTriangle =
    "  points 3\n    p 0 0 0 1\n    p 2 0 0 1\n    p 0 2 0 1\n"
    "  polygons 1\n    poly \"FACE\" \"Default\" 1 3 0 1 2 0\n";
constexpr const char* kQuad =
    "  points 4\n    p 0 0 0 1\n    p 2 0 0 1\n    p 2 1 0 1\n    p 0 1 0 1\n"
    "  polygons 1\n    poly \"FACE\" \"Default\" 1 4 0 1 2 3 0\n";
// The quad with its second corner given twice in a row.
constexpr const char* kQuadRepeatedCorner =
    "  points 4\n    p 0 0 0 1\n    p 2 0 0 1\n    p 2 1 0 1\n    p 0 1 0 1\n"
    "  polygons 1\n    poly \"FACE\" \"Default\" 1 5 0 1 1 2 3 0\n";

class MeshCommandsTest : public NurbsToolTest {
 protected:
  // Layer 1 from a body that brings its own vertex maps.
  void LayerWithMaps(const std::string& body) {
    std::istringstream in(std::string(kNurbsSceneHead) + body + "end\n");
    modeler::Scene next;
    std::string error;
    ASSERT_TRUE(modeler::LoadScene(in, next, error)) << error;
    host.ReplaceScene(next);
  }
  // Everything in layer 1 selected again, as a modeller would before a
  // second run (written elements come back unselected).
  void SelectAll() {
    host.SyncToScene();
    modeler::Scene next = host.scene;
    if (modeler::Layer* l = next.CurrentObject().FindLayer(1))
      for (modeler::Polygon& p : l->polygons) p.selected = true;
    host.ReplaceScene(next);
  }
  std::vector<Corners> Faces() const { return Polygons(POLY_FACE); }
  static double Area(const Corners& c) {
    double z = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
      const auto& a = c[i];
      const auto& b = c[(i + 1) % c.size()];
      z += a[0] * b[1] - b[0] * a[1];
    }
    return z / 2;  // signed: counter-clockwise seen from +z is positive
  }
  static double TotalArea(const std::vector<Corners>& faces) {
    double s = 0;
    for (const Corners& c : faces) s += Area(c);
    return s;
  }
  static bool Convex(const Corners& c) {
    const std::size_t n = c.size();
    for (std::size_t i = 0; i < n; ++i) {
      const auto& a = c[i];
      const auto& b = c[(i + 1) % n];
      const auto& d = c[(i + 2) % n];
      if ((b[0] - a[0]) * (d[1] - b[1]) - (b[1] - a[1]) * (d[0] - b[0]) < -1e-9) return false;
    }
    return true;
  }
  // The UV of every corner of the live faces, keyed by the corner's x, y.
  std::map<std::pair<double, double>, std::vector<float>> FaceUvs() const {
    std::map<std::pair<double, double>, std::vector<float>> out;
    const modeler::Layer* l = host.scene.CurrentObject().FindLayer(1);
    const modeler::VMap* m = l ? l->FindVMap(VMAP_TXUV, "UV") : nullptr;
    if (!m) return out;
    for (const modeler::Polygon& p : l->polygons) {
      if (p.removed || p.type != POLY_FACE) continue;
      for (modeler::Id id : p.points) {
        const modeler::Point* q = host.scene.FindPoint(id);
        auto v = m->polyValues.find({id, p.id});
        if (q && v != m->polyValues.end()) out[{q->pos[0], q->pos[1]}] = v->second;
      }
    }
    return out;
  }
  // The live faces' corner rings, each started at its smallest corner so
  // that rings can be compared whatever corner the writer began with.
  static std::vector<Corners> Rings(std::vector<Corners> faces) {
    for (Corners& c : faces) {
      std::size_t m = 0;
      for (std::size_t i = 1; i < c.size(); ++i)
        if (c[i] < c[m]) m = i;
      Corners r(c.begin() + static_cast<long>(m), c.end());
      r.insert(r.end(), c.begin(), c.begin() + static_cast<long>(m));
      c = r;
    }
    return faces;
  }
};

// ---------------------------------------------------------------- Flip

TEST_F(MeshCommandsTest, FlipReversesTheQuadKeepsItsUvsAndTurnsTheCurveChainRound) {
  LayerWithMaps(kQuadUvAndCurves);
  const auto uvs = FaceUvs();
  ASSERT_EQ(uvs.size(), 4u);
  EXPECT_EQ(Run(&Activate_q_Flip), ACTIVATE_OK);
  const std::vector<Corners> faces = Faces();
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(Rings(faces), Rings({{{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}}}));
  EXPECT_DOUBLE_EQ(Area(faces[0]), -2);
  EXPECT_EQ(FaceUvs(), uvs);
  const std::vector<Corners> curves = {{{4, 1, 0}, {4, 0, 0}}, {{4, 0, 0}, {3, 0, 0}}};
  EXPECT_EQ(CurvePoints(), curves);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MeshCommandsTest, FlipTwiceGivesBackTheFacesTheirUvsAndTheCurvesInTheirFirstOrder) {
  LayerWithMaps(kQuadUvAndCurves);
  const std::vector<Corners> faces = Faces();
  const std::vector<Corners> curves = CurvePoints();
  const auto uvs = FaceUvs();
  EXPECT_EQ(Run(&Activate_q_Flip), ACTIVATE_OK);
  SelectAll();
  EXPECT_EQ(Run(&Activate_q_Flip), ACTIVATE_OK);
  EXPECT_EQ(Rings(Faces()), Rings(faces));
  EXPECT_EQ(CurvePoints(), curves);
  EXPECT_EQ(FaceUvs(), uvs);
}

// ------------------------------------------------- Make Triple, Quad, Convex

struct SplitCase {
  const char* name;
  ActivateFunc* command;
  const char* layer;
  std::size_t parts;     // faces written back, 0: not checked
  std::size_t maxCorners;
  bool convex;
  double area;
};

class MeshSplitTest : public MeshCommandsTest, public ::testing::WithParamInterface<SplitCase> {};

// Every split keeps the polygon's area and turn, and gives parts of the
// command's size.
TEST_P(MeshSplitTest, PartsKeepTheAreaAndTheirSize) {
  const SplitCase& c = GetParam();
  Layer(c.layer);
  EXPECT_EQ(Run(c.command), ACTIVATE_OK);
  const std::vector<Corners> faces = Faces();
  if (c.parts) {
    EXPECT_EQ(faces.size(), c.parts);
  }
  EXPECT_NEAR(TotalArea(faces), c.area, 1e-9);
  for (const Corners& f : faces) {
    EXPECT_GE(f.size(), 3u);
    EXPECT_LE(f.size(), c.maxCorners);
    EXPECT_GT(Area(f), 0) << "a part turned over or of no area";
    if (c.convex) {
      EXPECT_TRUE(Convex(f));
    }
  }
  EXPECT_TRUE(Messages().empty());
}

const SplitCase kSplits[] = {
    {"TripleLeavesATriangle", &Activate_q_MakeTriple, kTriangle, 1, 3, true, 2},
    {"TripleSplitsAQuadInTwo", &Activate_q_MakeTriple, kQuad, 2, 3, true, 2},
    {"TripleOfTheEll", &Activate_q_MakeTriple, kEll, 4, 3, true, 3},
    {"TripleDropsARepeatedCorner", &Activate_q_MakeTriple, kQuadRepeatedCorner, 2, 3, true, 2},
    {"QuadLeavesATriangle", &Activate_q_MakeQuad, kTriangle, 1, 3, true, 2},
    {"QuadOfAHexagon", &Activate_q_MakeQuad, kHexagon, 0, 4, true, 12},
    {"QuadOfTheEll", &Activate_q_MakeQuad, kEll, 0, 4, true, 3},
    {"ConvexOfTheEll", &Activate_q_MakeConvex, kEll, 2, 6, true, 3},
    {"ConvexLeavesAConvexHexagon", &Activate_q_MakeConvex, kHexagon, 1, 6, true, 12},
    {"ConvexDropsARepeatedCorner", &Activate_q_MakeConvex, kQuadRepeatedCorner, 1, 4, true, 2},
};
INSTANTIATE_TEST_SUITE_P(Commands, MeshSplitTest, ::testing::ValuesIn(kSplits),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- Fix Polygons

// Two selected unit squares side by side; the second one is given by the
// case: clean, with a spur out to (3,0.5) and back, with a repeated
// corner, or as two points only.
std::string TwoSquares(const char* second) {
  return std::string(
             "  points 7\n    p 0 0 0 1\n    p 1 0 0 1\n    p 1 1 0 1\n    p 0 1 0 1\n    p 2 0 0 1\n"
             "    p 2 1 0 1\n    p 3 0.5 0 1\n"
             "  polygons 2\n    poly \"FACE\" \"Default\" 1 4 0 1 2 3 0\n    poly \"FACE\" \"Default\" 1 ") +
         second + " 0\n";
}

constexpr const char* kCleanReport =
    "Total result: 0 problem(s) fixed\n.............................................\n"
    "Remove 0 point polygon: 0 \nRemove 1 point polygon: 0 \nRemove 2 point polygon: 0 \n"
    "Delete redundant points: 0 \nFix scratch polygon: 0 \nFix degenerate polygon: 0 \n"
    "Delete degenerate polygon: 0 \n.............................................";

TEST_F(MeshCommandsTest, FixPolygonsOnACleanMeshReportsNothingAndRewritesNothing) {
  Layer(TwoSquares("4 1 4 5 2"));
  host.SyncToScene();
  const modeler::Scene before = host.scene;
  EXPECT_EQ(Run(&Activate_q_FixPolygons), ACTIVATE_OK);
  EXPECT_EQ(Messages(), std::vector<std::string>{std::string("info: ") + kCleanReport + " | "});
  std::string why;
  EXPECT_TRUE(modeler::SameScene(before, host.scene, &why)) << why;
}

struct FixCase {
  const char* name;
  const char* second;       // the second polygon
  const char* line;         // the report line that counts its repair
  std::vector<std::array<double, 3>> repaired;  // what becomes of it; empty: removed
};

class FixPolygonsTest : public MeshCommandsTest, public ::testing::WithParamInterface<FixCase> {};

// Only the faulty polygon is rewritten (or removed): the clean square keeps
// its host polygon, and the report counts the one repair.
TEST_P(FixPolygonsTest, OnlyTheFaultyPolygonIsRewrittenAndCounted) {
  const FixCase& c = GetParam();
  Layer(TwoSquares(c.second));
  host.SyncToScene();
  const modeler::Layer* l = host.scene.CurrentObject().FindLayer(1);
  ASSERT_NE(l, nullptr);
  const modeler::Polygon clean = l->polygons.front();
  EXPECT_EQ(Run(&Activate_q_FixPolygons), ACTIVATE_OK);
  std::vector<Corners> want = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}};
  if (!c.repaired.empty()) want.push_back(c.repaired);
  EXPECT_EQ(Faces(), want);
  const modeler::Polygon* kept = host.scene.FindPolygon(clean.id);
  ASSERT_NE(kept, nullptr);
  EXPECT_FALSE(kept->removed);
  const std::vector<std::string> shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Total result: 1 problem(s) fixed"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find(std::string(c.line) + " 1 \n"), std::string::npos) << shown[0];
}

const FixCase kFixes[] = {
    {"Spur", "6 1 4 6 4 5 2", "Fix scratch polygon:", {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}},
    {"RepeatedCorner", "5 1 4 4 5 2", "Delete redundant points:", {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}},
    {"TwoPoints", "2 1 4", "Remove 2 point polygon:", {}},
};
INSTANTIATE_TEST_SUITE_P(Repairs, FixPolygonsTest, ::testing::ValuesIn(kFixes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- Surf To Curvs

TEST_F(MeshCommandsTest, SurfToCurvsGivesOneStraightCurvePerEdgeOfEachFaceAndKeepsNoFace) {
  Layer(kQuad);
  EXPECT_EQ(Run(&Activate_q_SurfaceToEdges), ACTIVATE_OK);
  EXPECT_TRUE(Faces().empty());
  const std::vector<Corners> quad = {
      {{0, 0, 0}, {2, 0, 0}}, {{2, 0, 0}, {2, 1, 0}}, {{2, 1, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 0}}};
  EXPECT_EQ(CurvePoints(), quad);

  // The edge x = 1 of two squares side by side comes once from each.
  Layer(TwoSquares("4 1 4 5 2"));
  EXPECT_EQ(Run(&Activate_q_SurfaceToEdges), ACTIVATE_OK);
  EXPECT_TRUE(Faces().empty());
  const std::vector<Corners> curves = CurvePoints();
  EXPECT_EQ(curves.size(), 8u);
  int shared = 0;
  for (const Corners& c : curves) {
    EXPECT_EQ(c.size(), 2u);
    if (c.size() == 2 && c[0][0] == 1 && c[1][0] == 1) ++shared;
  }
  EXPECT_EQ(shared, 2);
}

// ---------------------------------------------------------------- Connect Curves

// The two free ends of a chain of two curves are joined by one new line;
// a layer with no curve gets none and keeps its face.
TEST_F(MeshCommandsTest, ConnectCurvesJoinsFreeEndsAndReportsTheNewLines) {
  Layer(kTwoTouchingCurves);
  EXPECT_EQ(Run(&Activate_q_ConectCurve), ACTIVATE_OK);
  EXPECT_EQ(Messages(), std::vector<std::string>{"info: 1 connection(s) | "});
  const std::vector<Corners> curves = CurvePoints();
  ASSERT_EQ(curves.size(), 3u);
  Corners added = curves.back();
  std::sort(added.begin(), added.end());
  EXPECT_EQ(added, (Corners{{0, 0, 0}, {1, 1, 0}}));

  host.journal.messages.clear();
  Layer(kQuad);
  EXPECT_EQ(Run(&Activate_q_ConectCurve), ACTIVATE_OK);
  EXPECT_EQ(Messages(), std::vector<std::string>{"info: 0 connection(s) | "});
  EXPECT_EQ(Faces().size(), 1u);
  EXPECT_TRUE(CurvePoints().empty());
}

// ---------------------------------------------------------------- refusals

TEST_F(MeshCommandsTest, WithTwoForegroundLayersEveryCommandRefusesAndChangesNothing) {
  for (ActivateFunc* fn : {&Activate_q_Flip, &Activate_q_MakeTriple, &Activate_q_MakeQuad, &Activate_q_MakeConvex,
                           &Activate_q_FixPolygons, &Activate_q_SurfaceToEdges, &Activate_q_ConectCurve}) {
    LayerWithMaps(kQuadUvAndCurves);
    host.scene.CurrentObject().foreground = {1, 2};
    host.SyncToScene();
    const modeler::Scene before = host.scene;
    host.journal.messages.clear();
    editBegins = 0;
    EXPECT_EQ(Run(fn), ACTIVATE_OK);
    EXPECT_EQ(Messages(), std::vector<std::string>{"error: Select only one foreground layer! | "});
    EXPECT_EQ(editBegins, 0);
    EXPECT_EQ(Run(fn, 2), ACTIVATE_BAD_VERSION);
    std::string why;
    EXPECT_TRUE(modeler::SameScene(before, host.scene, &why)) << why;
  }
}

}  // namespace
