// The Offset Legacy tool over the headless host: its panel and options,
// the selection turned into zones, the polygon offset and the curve offset
// of a build, and builds that close their own mesh edit.

#include "tools/legacy/OffsetLegacyTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "options/OptLeg.h"
#include "tools/framework/SegZone.h"
#include "tools/nurbs/NurbsTool_testutil.h"

namespace {

// Two unit quads side by side, sharing the edge x = 1; the first selected
// (flag "1") or not ("0").
std::string QuadPair(const char* firstSelected) {
  return std::string("  points 6\n    p 0 0 0 0\n    p 1 0 0 0\n    p 1 1 0 0\n    p 0 1 0 0\n    p 2 0 0 0\n") +
         "    p 2 1 0 0\n  polygons 2\n    poly \"FACE\" \"Default\" " + firstSelected +
         " 4 0 1 2 3 0\n    poly \"FACE\" \"Default\" 0 4 1 4 5 2 0\n";
}

// An open line (0,0,0)-(2,0,0), selected, and a line (0,3,0)-(2,3,0).
constexpr const char* kTwoLines =
    "  points 4\n    p 0 0 0 0\n    p 2 0 0 0\n    p 0 3 0 0\n    p 2 3 0 0\n  polygons 2\n"
    "    poly \"CUR2\" \"Nurbs Curve\" 1 2 0 1 3\n      tag \"NKNT\" \"A  !!\"\n      tag \"NURB\" \"AB\"\n"
    "      tag \"NWGT\" \"!!\"\n    poly \"CUR2\" \"Nurbs Curve\" 0 2 2 3 3\n      tag \"NKNT\" \"A  !!\"\n"
    "      tag \"NURB\" \"AB\"\n      tag \"NWGT\" \"!!\"\n";

double Area(const std::vector<std::array<double, 3>>& c) {
  double a = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const auto& p = c[i];
    const auto& q = c[(i + 1) % c.size()];
    a += p[0] * q[1] - q[0] * p[1];
  }
  return std::abs(a) / 2;
}

class OffsetToolTest : public NurbsToolTest {
 protected:
  void SetUp() override {
    NurbsToolTest::SetUp();
    options->OffsetLegMode = 0;
    options->OffsetLegApprox = 0;
    options->OffsetLegTol = 0.05;
    options->OffsetLegShowHnd = 1;
    options->OffsetLegShowDist = 1;
  }
  void* Get(unsigned long cid) { return GetOffset(record.instance, cid); }
  int SetI(unsigned long cid, int v) { return SetOffset(record.instance, cid, &v); }
  int SetD(unsigned long cid, double v) { return SetOffset(record.instance, cid, &v); }
  int GetI(unsigned long cid) { return *static_cast<const int*>(Get(cid)); }
  double GetD(unsigned long cid) { return *static_cast<const double*>(Get(cid)); }
  SegTool& Tool() { return *static_cast<st_OffsetData*>(record.instance)->Tool(); }
  std::map<std::string, Bytes> HomeFiles() const {
    std::map<std::string, Bytes> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(home.Home()))
      if (e.is_regular_file()) out[e.path().string()] = ReadBytes(e.path().string());
    return out;
  }
  // The areas of the faces, smallest first.
  std::vector<double> FaceAreas() const {
    std::vector<double> a;
    for (const Corners& f : Polygons(POLY_FACE)) a.push_back(Area(f));
    std::sort(a.begin(), a.end());
    return a;
  }
};

void ExpectAreas(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}

// ------------------------------------------------------------------ panel

TEST_F(OffsetToolTest, PanelValuesAndTheirConditions) {
  Layer(QuadPair("1"));
  ASSERT_EQ(Activate(&Activate_OffsetLegacy), ACTIVATE_OK);
  // "Mode" folds by two.
  struct Fold {
    int typed, stored;
  } folds[] = {{1, 1}, {2, 0}, {-1, 1}, {3, 1}, {0, 0}};
  for (const Fold& f : folds) {
    EXPECT_EQ(SetI(kOffsetCtlMode, f.typed), XPSET_REDRAW);
    EXPECT_EQ(GetI(kOffsetCtlMode), f.stored) << f.typed;
  }
  // "Offset Tolerance" has no value while "Approximation" is off, "Show
  // Distance" none while "Show Handles" is off.
  EXPECT_EQ(Get(kOffsetCtlTol), nullptr);
  EXPECT_EQ(SetI(kOffsetCtlApprox, 1), XPSET_REDRAW);
  EXPECT_DOUBLE_EQ(GetD(kOffsetCtlTol), 0.05);
  EXPECT_EQ(GetI(kOffsetCtlShowDist), 1);
  EXPECT_EQ(SetI(kOffsetCtlShowHnd, 0), XPSET_REDRAW);
  EXPECT_EQ(Get(kOffsetCtlShowDist), nullptr);
  EXPECT_EQ(SetI(kOffsetCtlShowHnd, 1), XPSET_REDRAW);
  EXPECT_EQ(GetI(kOffsetCtlShowDist), 1);
  // Below a tenth of the view's pixel (0.01 in the test view) the
  // tolerance is raised to it.
  Click(5, 5);
  EXPECT_EQ(SetD(kOffsetCtlTol, 1e-9), XPSET_REDRAW);
  EXPECT_NEAR(GetD(kOffsetCtlTol), 0.001, 1e-15);
  EXPECT_EQ(SetD(kOffsetCtlTol, 0.2), XPSET_REDRAW);
  EXPECT_DOUBLE_EQ(GetD(kOffsetCtlTol), 0.2);
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  EXPECT_EQ(Dirty(), kSketchDirty);

  // Every accepted value is saved at once; refusals change and save
  // nothing.
  auto files = HomeFiles();
  EXPECT_EQ(SetI(kOffsetCtlMode, 1), XPSET_REDRAW);
  EXPECT_NE(HomeFiles(), files);
  files = HomeFiles();
  EXPECT_EQ(SetI(kOffsetCtlShowDist, 0), XPSET_REDRAW);
  EXPECT_NE(HomeFiles(), files);
  files = HomeFiles();
  const double nan = std::nan("");
  EXPECT_EQ(SetOffset(record.instance, kOffsetCtlTol, const_cast<double*>(&nan)), XPSET_NOTHING);
  EXPECT_EQ(SetOffset(record.instance, kOffsetCtlDist, const_cast<double*>(&nan)), XPSET_NOTHING);
  EXPECT_EQ(SetOffset(record.instance, kOffsetCtlMode, nullptr), XPSET_NOTHING);
  EXPECT_EQ(SetI(0x8003, 1), XPSET_NOTHING);
  EXPECT_EQ(Get(0x8003), nullptr);
  EXPECT_DOUBLE_EQ(GetD(kOffsetCtlTol), 0.2);
  EXPECT_EQ(HomeFiles(), files);
}

TEST_F(OffsetToolTest, TheSelectionBecomesZonesAndTheOffsetGoesThroughThem) {
  Layer(QuadPair("1"));
  ASSERT_EQ(Activate(&Activate_OffsetLegacy), ACTIVATE_OK);
  // No zones yet: no distance to show, and one to set reaches none.
  EXPECT_EQ(Get(kOffsetCtlDist), nullptr);
  Build();
  EXPECT_EQ(Tool().zones.count, 4);
  ASSERT_NE(Get(kOffsetCtlDist), nullptr);
  EXPECT_EQ(GetD(kOffsetCtlDist), 0);
  // Distance 0: both quads written again as they were.
  ExpectAreas(FaceAreas(), {1, 1});
  EXPECT_EQ(SetD(kOffsetCtlDist, 0.2), XPSET_REDRAW);
  for (int i = 0; i < Tool().zones.count; ++i)
    EXPECT_EQ(static_cast<const SegValZone*>(Tool().zones.items[i])->Offset(), 0.2) << i;
  Build();
  // The inner square of side 0.6, the band round it, the second quad.
  ExpectAreas(FaceAreas(), {0.36, 0.64, 1});
  EXPECT_EQ(host.StaleWrites(), 0);
}

TEST_F(OffsetToolTest, SingleModeMovesOneSideOfTheLoopByTheSign) {
  struct Case {
    const char* name;
    int mode;
    double d;
    std::vector<double> areas;
  } cases[] = {
      // Inside the selected quad's outline.
      {"single, positive", 0, 0.2, {0.36, 0.64, 1}},
      // The other side: the second quad's side on the shared edge.
      {"single, negative", 0, -0.2, {0.2, 0.8, 1}},
      // Both.
      {"double", 1, 0.2, {0.2, 0.36, 0.64, 0.8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layer(QuadPair("1"));
    ASSERT_EQ(Activate(&Activate_OffsetLegacy), ACTIVATE_OK);
    EXPECT_EQ(SetI(kOffsetCtlMode, c.mode), XPSET_REDRAW);
    Build();
    EXPECT_EQ(SetD(kOffsetCtlDist, c.d), XPSET_REDRAW);
    Build();
    ExpectAreas(FaceAreas(), c.areas);
    double total = 0;
    for (double a : FaceAreas()) total += a;
    EXPECT_NEAR(total, 2, 1e-9);
    funcs.done(record.instance);
    record.instance = nullptr;
  }
}

TEST_F(OffsetToolTest, ASelectedCurveGetsAParallelCurve) {
  Layer(kTwoLines);
  ASSERT_EQ(Activate(&Activate_OffsetLegacy), ACTIVATE_OK);
  Build();
  ASSERT_EQ(Tool().zones.count, 1);
  EXPECT_EQ(SetD(kOffsetCtlDist, 0.2), XPSET_REDRAW);
  Build();
  const std::vector<Corners> curves = CurvePoints();
  ASSERT_EQ(curves.size(), 3u);
  const Corners& made = curves[2];
  ASSERT_EQ(made.size(), 2u);
  for (const auto& p : made) EXPECT_NEAR(std::abs(p[1]), 0.2, 1e-9);
  EXPECT_NEAR(made[0][0], 0, 1e-9);
  EXPECT_NEAR(made[1][0], 2, 1e-9);
  EXPECT_EQ(host.StaleWrites(), 0);
}

// A distance below the model tolerance leaves a curve segment where it is,
// while a polygon edge keeps its small distance.
TEST_F(OffsetToolTest, ASmallDistanceMovesPolygonEdgesButNoCurve) {
  Layer(kTwoLines);
  ASSERT_EQ(Activate(&Activate_OffsetLegacy), ACTIVATE_OK);
  Click(5, 5);  // a view: the model tolerance is 1e-4
  Build();
  EXPECT_EQ(SetD(kOffsetCtlDist, 5e-5), XPSET_REDRAW);
  Build();
  EXPECT_EQ(CurvePoints().size(), 2u);
  funcs.done(record.instance);
  record.instance = nullptr;

  Layer(QuadPair("1"));
  ASSERT_EQ(Activate(&Activate_OffsetLegacy), ACTIVATE_OK);
  Click(5, 5);
  Build();
  EXPECT_EQ(SetD(kOffsetCtlDist, 5e-5), XPSET_REDRAW);
  Build();
  // The quad is divided: below the tolerance the corners may merge, but
  // the edges moved and nothing was lost.
  const std::vector<double> a = FaceAreas();
  ASSERT_EQ(a.size(), 3u);
  EXPECT_LT(a[0], 1e-3);
  EXPECT_NEAR(a[0] + a[1] + a[2], 2, 1e-9);
}

// Regression: a polygon whose offset makes no surface was removed from the
// layer with the others; it now stays as it was.
TEST_F(OffsetToolTest, OffsetFailedPolygonStaysInTheLayer) {
  Layer(QuadPair("1"));
  ASSERT_EQ(Activate(&Activate_OffsetLegacy), ACTIVATE_OK);
  Build();
  // More than half the quad's width from every side: its offset collapses.
  EXPECT_EQ(SetD(kOffsetCtlDist, 0.6), XPSET_REDRAW);
  Build();
  ExpectAreas(FaceAreas(), {1, 1});
  const std::vector<Corners> faces = Polygons(POLY_FACE);
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(host.StaleWrites(), 0);
}

TEST_F(OffsetToolTest, ABuildWithNothingSelectedWritesNothingAndEndsItsEdit) {
  Layer(QuadPair("0"));
  ASSERT_EQ(Activate(&Activate_OffsetLegacy), ACTIVATE_OK);
  EXPECT_EQ(SetD(kOffsetCtlDist, 0.2), XPSET_REDRAW);
  host.ReplaceScene(baseline);
  st_MeshEditOp* op = host.BeginEdit(buildSelection, modeler::EditKind::kTool);
  ASSERT_NE(op, nullptr);
  record.build(record.instance, op);
  EXPECT_EQ(Test(), TOOLTEST_NOTHING);
  EXPECT_EQ(Tool().zones.count, 0);
  ExpectAreas(FaceAreas(), {1, 1});
  // The edit is over: a write now goes through an ended edit.
  EXPECT_EQ(host.StaleWrites(), 0);
  const double at[3] = {0, 0, 0};
  op->addPoint(op->state, at);
  EXPECT_EQ(host.StaleWrites(), 1);
}

}  // namespace
