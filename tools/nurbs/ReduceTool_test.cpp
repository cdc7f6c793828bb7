// The older Reduce and Freeze Nurbs Legacy tools over the headless host:
// their panels and options, the reduction of curves and coplanar
// neighbours, the freeze of curves and surfaces, and builds that write
// through their own mesh edit.

#include "tools/nurbs/ReduceTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/nurbs/FreezeNurbsLegacy.h"
#include "tools/nurbs/NurbsTool_testutil.h"

namespace {

// A polyline of three collinear segments (0,0,0) to (3,0,0), selected
// (flag "1") or not ("0"), and a corner (0,2,0) (1,2,0) (1,3,0).
std::string CollinearAndCorner(const char* selected) {
  return std::string("  points 7\n    p 0 0 0 0\n    p 1 0 0 0\n    p 2 0 0 0\n    p 3 0 0 0\n") +
         "    p 0 2 0 0\n    p 1 2 0 0\n    p 1 3 0 0\n  polygons 2\n    poly \"CUR2\" \"Nurbs Curve\" " + selected +
         " 6 0 1 1 2 2 3 3\n      tag \"NKNT\" \"A  !!A  !!A  !!\"\n      tag \"NURB\" \"CBBB\"\n"
         "      tag \"NWGT\" \"!!!!!!\"\n    poly \"CUR2\" \"Nurbs Curve\" " + selected +
         " 4 4 5 5 6 3\n      tag \"NKNT\" \"A  !!A  !!\"\n      tag \"NURB\" \"BBB\"\n      tag \"NWGT\" \"!!!!\"\n";
}

// Two selected unit squares side by side on one plane, sharing the edge
// x = 1.
constexpr const char* kTwoSquares =
    "  points 6\n    p 0 0 0 0\n    p 1 0 0 0\n    p 1 1 0 0\n    p 0 1 0 0\n    p 2 0 0 0\n    p 2 1 0 0\n"
    "  polygons 2\n    poly \"FACE\" \"Default\" 1 4 0 1 2 3 0\n    poly \"FACE\" \"Default\" 1 4 1 4 5 2 0\n";

// A selected clamped cubic over (0,0,0) (1,1,0) (2,1,0) (3,0,0), and a
// selected bilinear NURBS grid over the unit square whose corner (1,1)
// is raised to z = 1 (so z = x y on it).
constexpr const char* kCubic = "    poly \"CUR2\" \"Nurbs Curve\" 1 4 0 1 2 3 3\n"
                               "      tag \"NURB\" \"AD\"\n      tag \"NKNT\" \"C    !!!!\"\n      tag \"NWGT\" \"!!!!\"\n";
constexpr const char* kCubicPoints = "    p 0 0 0 0\n    p 1 1 0 0\n    p 2 1 0 0\n    p 3 0 0 0\n";
constexpr const char* kGrid = "    poly \"QSUR\" \"Default\" 1 4 %d %d %d %d 4\n      tag \"CHCK\" \"D\"\n"
                              "      tag \"NKNT\" \"A  !!A  !!\"\n      tag \"NURB\" \"@BB\"\n      tag \"NWGT\" \"!!!!\"\n";
constexpr const char* kGridPoints = "    p 0 0 0 0\n    p 0 1 0 0\n    p 1 0 0 0\n    p 1 1 1 0\n";

std::string Grid(int first) {
  char buf[256];
  std::snprintf(buf, sizeof buf, kGrid, first, first + 1, first + 2, first + 3);
  return buf;
}

// The cubic's point at t.
std::array<double, 3> Cubic(double t) {
  const double s = 1 - t;
  return {3 * s * s * t + 6 * s * t * t + 3 * t * t * t, 3 * s * s * t + 3 * s * t * t, 0};
}

// Distance from p to the cubic, by a fine search and a local refinement.
double DistanceToCubic(const std::array<double, 3>& p) {
  double best = 1e300, at = 0;
  for (int i = 0; i <= 1000; ++i) {
    const auto q = Cubic(i / 1000.0);
    const double d = std::hypot(q[0] - p[0], q[1] - p[1]);
    if (d < best) best = d, at = i / 1000.0;
  }
  for (double h = 1e-3; h > 1e-12; h *= 0.5)
    for (double t : {at - h, at + h})
      if (t >= 0 && t <= 1) {
        const auto q = Cubic(t);
        const double d = std::hypot(q[0] - p[0], q[1] - p[1]);
        if (d < best) best = d, at = t;
      }
  return best;
}

// Shoelace area of a polygon in the XY plane.
double Area(const std::vector<std::array<double, 3>>& c) {
  double a = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const auto& p = c[i];
    const auto& q = c[(i + 1) % c.size()];
    a += p[0] * q[1] - q[0] * p[1];
  }
  return std::abs(a) / 2;
}

class LegacyToolTest : public NurbsToolTest {
 protected:
  double Angle() { return *static_cast<const double*>(GetReduce(record.instance, kReduceCtlAngle)); }
  int SetAngleDeg(double deg) {
    double v = deg * M_PI / 180;
    return SetReduce(record.instance, kReduceCtlAngle, &v);
  }
  int SetInt(st_LWXPanelSetFunc* set, unsigned long cid, int v) { return set(record.instance, cid, &v); }
  int Divisions() { return *static_cast<const int*>(GetFreezeNurbsLeg(record.instance, kLegacyCtlNurbsDiv)); }
  // Every file of the test's home folder with its bytes.
  std::map<std::string, Bytes> HomeFiles() const {
    std::map<std::string, Bytes> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(home.Home()))
      if (e.is_regular_file()) out[e.path().string()] = ReadBytes(e.path().string());
    return out;
  }
  // The faces of layer 1, each as its point ids.
  std::vector<std::vector<modeler::Id>> FaceIds() const {
    std::vector<std::vector<modeler::Id>> out;
    for (const modeler::Polygon& p : host.scene.CurrentObject().FindLayer(1)->polygons)
      if (!p.removed && p.type == POLY_FACE) out.emplace_back(p.points.begin(), p.points.end());
    return out;
  }
};

// ------------------------------------------------------------------ Reduce

TEST_F(LegacyToolTest, ReduceMergesTheCollinearRunAndKeepsTheCorner) {
  for (const char* selected : {"1", "0"}) {
    SCOPED_TRACE(selected);
    Layer(CollinearAndCorner(selected));
    ASSERT_EQ(Activate(&Activate_q_Reduce), ACTIVATE_OK);
    EXPECT_EQ(Test(), TOOLTEST_UPDATE);
    Build();
    EXPECT_EQ(Test(), TOOLTEST_NOTHING);
    const std::vector<Corners> want = {{{0, 2, 0}, {1, 2, 0}, {1, 2, 0}, {1, 3, 0}}, {{0, 0, 0}, {3, 0, 0}}};
    EXPECT_EQ(CurvePoints(), want);
    funcs.done(record.instance);
    record.instance = nullptr;
  }
}

TEST_F(LegacyToolTest, LegacyBuildWritesThroughOwnEdit) {
  Layer(CollinearAndCorner("1"));
  ASSERT_EQ(Activate(&Activate_q_Reduce), ACTIVATE_OK);
  Build();
  // A click: the host builds again on the unchanged layer, in a new edit;
  // the mirror is not read again, and its writes must go through that edit.
  EXPECT_EQ(DownReduce(record.instance, nullptr), 1);
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  Build();
  EXPECT_EQ(host.StaleWrites(), 0);
  ASSERT_EQ(CurvePoints().size(), 2u);
  EXPECT_EQ(CurvePoints()[1], (Corners{{0, 0, 0}, {3, 0, 0}}));
}

TEST_F(LegacyToolTest, ReducePanelStoresAngleAndFlags) {
  Layer(CollinearAndCorner("1"));
  ASSERT_EQ(Activate(&Activate_q_Reduce), ACTIVATE_OK);
  EXPECT_DOUBLE_EQ(Angle(), 0.01);
  Build();
  // -5 degrees is stored as 0: nothing turns by less, nothing merges.
  EXPECT_EQ(SetAngleDeg(-5), XPSET_REDRAW);
  EXPECT_EQ(Angle(), 0.0);
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  EXPECT_EQ(Dirty(), kSketchDirty);
  Build();
  EXPECT_EQ(CurvePoints()[0].size(), 6u);  // the run as it was, a joint listed per segment
  EXPECT_EQ(host.StaleWrites(), 0);

  // Both flags off: the curves are still reduced.
  EXPECT_EQ(SetAngleDeg(1), XPSET_REDRAW);
  EXPECT_EQ(SetInt(&SetReduce, kReduceCtlSurfaces, 0), XPSET_REDRAW);
  EXPECT_EQ(SetInt(&SetReduce, kReduceCtlPoints, 0), XPSET_REDRAW);
  EXPECT_EQ(*static_cast<const int*>(GetReduce(record.instance, kReduceCtlSurfaces)), 0);
  EXPECT_EQ(*static_cast<const int*>(GetReduce(record.instance, kReduceCtlPoints)), 0);
  Build();
  EXPECT_EQ(CurvePoints()[1], (Corners{{0, 0, 0}, {3, 0, 0}}));

  // Refusals answer 0 and save nothing.
  const auto files = HomeFiles();
  const double nan = std::nan("");
  double angle = nan;
  EXPECT_EQ(SetReduce(record.instance, kReduceCtlAngle, &angle), XPSET_NOTHING);
  EXPECT_EQ(SetReduce(record.instance, kReduceCtlAngle, nullptr), XPSET_NOTHING);
  EXPECT_EQ(SetInt(&SetReduce, 0x8001, 1), XPSET_NOTHING);
  EXPECT_EQ(GetReduce(record.instance, 0x8001), nullptr);
  EXPECT_DOUBLE_EQ(Angle(), M_PI / 180);
  EXPECT_EQ(HomeFiles(), files);
}

TEST_F(LegacyToolTest, ReduceMergesCoplanarNeighboursOverTheSameArea) {
  Layer(kTwoSquares);
  ASSERT_EQ(Activate(&Activate_q_Reduce), ACTIVATE_OK);
  Build();
  // One face over both squares, the two points of the shared edge gone
  // from its outline.
  const std::vector<Corners> faces = Polygons(POLY_FACE);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0].size(), 4u);
  EXPECT_NEAR(Area(faces[0]), 2.0, 1e-12);
  EXPECT_EQ(host.StaleWrites(), 0);

  // With both flags off the squares stay apart, each its own area, and
  // they still share their edge's points.
  EXPECT_EQ(SetInt(&SetReduce, kReduceCtlSurfaces, 0), XPSET_REDRAW);
  EXPECT_EQ(SetInt(&SetReduce, kReduceCtlPoints, 0), XPSET_REDRAW);
  Build();
  const std::vector<Corners> apart = Polygons(POLY_FACE);
  ASSERT_EQ(apart.size(), 2u);
  for (const Corners& f : apart) EXPECT_NEAR(Area(f), 1.0, 1e-12);
  std::map<std::pair<modeler::Id, modeler::Id>, int> edges;
  for (const auto& f : FaceIds())
    for (std::size_t i = 0; i < f.size(); ++i) {
      modeler::Id a = f[i], b = f[(i + 1) % f.size()];
      ++edges[{std::min(a, b), std::max(a, b)}];
    }
  int shared = 0;
  for (const auto& [e, n] : edges) shared += n == 2;
  EXPECT_EQ(shared, 1);
}

TEST_F(LegacyToolTest, AnAcceptedSetRewritesTheOptionsTheNextToolReads) {
  Layer(CollinearAndCorner("1"));
  ASSERT_EQ(Activate(&Activate_q_Reduce), ACTIVATE_OK);
  const auto before = HomeFiles();
  EXPECT_EQ(SetAngleDeg(30), XPSET_REDRAW);
  const auto after = HomeFiles();
  ASSERT_EQ(after.size(), 2u);
  for (const auto& [path, bytes] : after) {
    auto was = before.find(path);
    EXPECT_TRUE(was == before.end() || was->second != bytes) << path << " not rewritten";
  }
  funcs.done(record.instance);
  record.instance = nullptr;
  options->ReduceAngleLeg = 0;
  ASSERT_EQ(Activate(&Activate_q_FreezeNurbsTool), ACTIVATE_OK);
  EXPECT_NEAR(options->ReduceAngleLeg, M_PI / 6, 1e-12);
}

// ------------------------------------------------------------------ Freeze

TEST_F(LegacyToolTest, FreezeDivisionsStayWithin1And512) {
  ASSERT_EQ(Activate(&Activate_q_FreezeNurbsTool), ACTIVATE_OK);
  EXPECT_EQ(Divisions(), 8);
  for (const auto& [typed, stored] : {std::pair{0, 1}, std::pair{-4, 1}, std::pair{513, 512}, std::pair{4, 4}}) {
    EXPECT_EQ(SetInt(&SetFreezeNurbsLeg, kLegacyCtlNurbsDiv, typed), XPSET_REDRAW) << typed;
    EXPECT_EQ(Divisions(), stored) << typed;
  }
  EXPECT_EQ(SetFreezeNurbsLeg(record.instance, kLegacyCtlNurbsDiv, nullptr), XPSET_NOTHING);
  EXPECT_EQ(SetInt(&SetFreezeNurbsLeg, 0x8000, 3), XPSET_NOTHING);
  EXPECT_EQ(GetFreezeNurbsLeg(record.instance, 0x8000), nullptr);
  EXPECT_EQ(Divisions(), 4);
  ASSERT_NE(funcs.panel(record.instance), nullptr);
  EXPECT_NE(xpanfFreezeNurbs, nullptr);
}

TEST_F(LegacyToolTest, FreezeReplacesCurveAndSurfaceByPointsOnThem) {
  Layer(std::string("  points 8\n") + kCubicPoints + kGridPoints + "  polygons 2\n" + kCubic + Grid(4));
  ASSERT_EQ(Activate(&Activate_q_FreezeNurbsTool), ACTIVATE_OK);
  int div = 4;
  ASSERT_EQ(SetFreezeNurbsLeg(record.instance, kLegacyCtlNurbsDiv, &div), XPSET_REDRAW);
  // Activation asked for a build; nothing else is needed.
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  Build();
  EXPECT_EQ(Test(), TOOLTEST_NOTHING);
  EXPECT_EQ(host.StaleWrites(), 0);
  EXPECT_TRUE(Polygons(lwcode::kQSUR).empty());

  // The curve: a polyline from end to end whose points lie on the cubic.
  const std::vector<Corners> curves = CurvePoints();
  ASSERT_EQ(curves.size(), 1u);
  const Corners& c = curves[0];
  ASSERT_GE(c.size(), 5u);
  EXPECT_EQ(c.front(), (std::array<double, 3>{0, 0, 0}));
  EXPECT_EQ(c.back(), (std::array<double, 3>{3, 0, 0}));
  for (const auto& p : c) EXPECT_LT(DistanceToCubic(p), 1e-6) << p[0] << " " << p[1];

  // The surface: faces whose corners lie on z = x y, meeting edge to edge;
  // only the square's border is used once.
  const std::vector<Corners> faces = Polygons(POLY_FACE);
  ASSERT_FALSE(faces.empty());
  for (const Corners& f : faces)
    for (const auto& p : f) EXPECT_NEAR(p[2], p[0] * p[1], 1e-9) << p[0] << " " << p[1];
  std::map<std::pair<modeler::Id, modeler::Id>, int> uses;
  for (const auto& f : FaceIds())
    for (std::size_t i = 0; i < f.size(); ++i) {
      modeler::Id a = f[i], b = f[(i + 1) % f.size()];
      ++uses[{std::min(a, b), std::max(a, b)}];
    }
  for (const auto& [e, n] : uses) {
    const modeler::Point* a = host.scene.FindPoint(e.first);
    const modeler::Point* b = host.scene.FindPoint(e.second);
    ASSERT_TRUE(a && b);
    const bool border = (a->pos[0] == b->pos[0] && (a->pos[0] == 0 || a->pos[0] == 1)) ||
                        (a->pos[1] == b->pos[1] && (a->pos[1] == 0 || a->pos[1] == 1));
    EXPECT_EQ(n, border ? 1 : 2) << a->pos[0] << "," << a->pos[1] << " - " << b->pos[0] << "," << b->pos[1];
  }
}

TEST_F(LegacyToolTest, FreezeOnALayerWithoutNurbsRemovesNothing) {
  Layer(kTwoSquares);
  ASSERT_EQ(Activate(&Activate_q_FreezeNurbsTool), ACTIVATE_OK);
  Build();
  EXPECT_EQ(Polygons(POLY_FACE).size(), 2u);
  EXPECT_EQ(PointCount(), 6);
  EXPECT_EQ(host.StaleWrites(), 0);
  // A click freezes again; the end leaves the tool asking for a build.
  EXPECT_EQ(DownFreezeNurbs(record.instance, nullptr), 1);
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  Build();
  record.end(record.instance, 1);
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  EXPECT_EQ(Polygons(POLY_FACE).size(), 2u);
}

}  // namespace
