// The Area and Volume tools in the headless host: the triangles a click
// leaves, their area and volume against the closed forms, the refusals,
// and the colour modes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "bridge/LwElements.h"
#include "foundation/math/Rand.h"
#include "host/ModuleGlobals.h"
#include "host/SketchColors.h"
#include "options/OptLeg.h"
#include "tools/measure/Dimension.h"
#include "tools/measure/Measure_testutil.h"

namespace {

class AreaVolumeTest : public MeasureFixture {
 protected:
  void StartArea(int mode) {
    Begin();
    // After the activation, which loads the options.
    Start("MENU_ZARVO2020_AreaTool", &Activate_q_AreaTool);
    options->AreaMode = mode;
    options->AreaColorMode = 0;
  }
  void StartVolume() {
    Begin();
    Start("MENU_ZARVO2020_VolumeTool", &Activate_q_VolumeTool);
    options->VolumeColorMode = 0;
  }
  // Seen from in front, above and to the left: every face below is picked
  // where it is clicked.
  // A test that set a free view of its own keeps it.
  void Begin() {
    if (host.settings.view.axis != -1) Perspective(V3(0.3, -3, 4), V3(0.5, 0.5, 0.5));
  }
  int GetInt(void* (*get)(void*, unsigned long), unsigned long cid) {
    const auto* v = static_cast<const int*>(get(Instance(), cid));
    return v ? *v : -99;
  }
  // The unit square turned by deg about the X axis.
  std::vector<modeler::Id> TiltedSquare(double deg) {
    const double a = deg * std::numbers::pi / 180;
    return Face({V3(0, 0, 0), V3(1, 0, 0), V3(1, std::cos(a), std::sin(a)), V3(0, std::cos(a), std::sin(a))});
  }
};

TEST_F(AreaVolumeTest, PolygonModeOnAQuadWritesItsTwoTriangles) {
  Face({V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)});
  StartArea(0);
  Click(V3(1, 0.5, 0));
  const auto dims = Dims();
  ASSERT_EQ(dims.size(), 1u);
  const Dim& d = dims[0];
  EXPECT_EQ(d.surface, "Dimension");
  EXPECT_EQ(d.pts.size(), 6u);
  EXPECT_EQ(d.Tag(kDimTagArea), "true");
  EXPECT_EQ(d.Tag(kDimTagColor), "Brown");
  EXPECT_EQ(d.Tag(kDimTagUnit), "0");
  EXPECT_FALSE(d.Has(kDimTagVolume));
  EXPECT_NEAR(TriangleArea(d), 2.0, 1e-12);
  // The dimension runs over the mesh's own points.
  EXPECT_EQ(PointCount(), 4);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(AreaVolumeTest, ATiltedSquareKeepsItsArea) {
  for (double deg : {0.0, 30.0, 60.0, 89.0}) {
    SCOPED_TRACE(deg);
    host.ReplaceScene(modeler::Scene{});
    TiltedSquare(deg);
    StartArea(0);
    const double a = deg * std::numbers::pi / 180;
    Click(V3(0.5, std::cos(a) / 2, std::sin(a) / 2));
    const auto dims = Dims();
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_EQ(dims[0].pts.size(), 6u);
    EXPECT_NEAR(TriangleArea(dims[0]), 1.0, 1e-12);
    session.reset();
  }
}

TEST_F(AreaVolumeTest, ObjectModeMeasuresTheWholeConnectedGroup) {
  UnitCube();
  // A square apart from the cube is a group of its own.
  Face({V3(3, 0, 0), V3(4, 0, 0), V3(4, 1, 0), V3(3, 1, 0)});
  StartArea(1);
  Click(V3(0.5, 0, 0.5));
  const auto dims = Dims();
  ASSERT_EQ(dims.size(), 1u);
  EXPECT_EQ(dims[0].pts.size(), 36u);
  EXPECT_NEAR(TriangleArea(dims[0]), 6.0, 1e-12);
}

TEST_F(AreaVolumeTest, VolumeOfAClosedCubeIsOne) {
  for (const V3& at : {V3(0, 0, 0), V3(-2, 3, -0.25)}) {
    SCOPED_TRACE(at.x);
    host.ReplaceScene(modeler::Scene{});
    UnitCube(true, at);
    Perspective(at + V3(0.3, -3, 4), at + V3(0.5, 0.5, 0.5));
    StartVolume();
    Click(at + V3(0.5, 0, 0.5));
    const auto dims = Dims();
    ASSERT_EQ(dims.size(), 1u);
    const Dim& d = dims[0];
    EXPECT_EQ(d.pts.size(), 36u);
    EXPECT_EQ(d.Tag(kDimTagVolume), "true");
    EXPECT_EQ(d.Tag(kDimTagUnit), "0");
    EXPECT_FALSE(d.Has(kDimTagArea));
    EXPECT_NEAR(std::fabs(TriangleVolume(d)), 1.0, 1e-12);
    EXPECT_NEAR(TriangleArea(d), 6.0, 1e-12);
    session.reset();
  }
}

TEST_F(AreaVolumeTest, AnOpenBoxIsNoVolume) {
  UnitCube(false);
  StartVolume();
  Click(V3(0.5, 0, 0.5));
  EXPECT_TRUE(Dims().empty());
  EXPECT_EQ(Errors(), std::vector<std::string>{kVolumeOpenMsg});
  EXPECT_EQ(PointCount(), 8);
}

TEST_F(AreaVolumeTest, ADimensionAlreadyOnThePolygonsIsRefused) {
  struct Case {
    const char* what;
    bool volume;
    unsigned int oldTag;
    const char* error;  // null: a new dimension is written
  } cases[] = {
      {"area over an area", false, kDimTagArea, kAreaAssignedMsg},
      {"area over a volume", false, kDimTagVolume, nullptr},
      {"volume over a volume", true, kDimTagVolume, kVolumeAssignedMsg},
      {"volume over an area", true, kDimTagArea, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.ReplaceScene(modeler::Scene{});
    host.journal.Clear();
    UnitCube();
    // The old dimension over the first face's corners (both in the mirror:
    // selected).
    const modeler::Layer& l = *host.scene.CurrentObject().FindLayer(1);
    std::vector<modeler::Id> corners;
    for (modeler::Id id : l.polygons[1].points) corners.push_back(id);
    corners.push_back(corners[0]);
    corners.push_back(corners[2]);
    OldDim(corners, c.oldTag);
    if (c.volume)
      StartVolume();
    else
      StartArea(0);
    Click(V3(0.5, 0, 0.5));
    EXPECT_EQ(Dims().size(), c.error ? 1u : 2u);
    EXPECT_EQ(Errors(), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
    session.reset();
  }
}

TEST_F(AreaVolumeTest, ASecondClickOnTheSameFaceIsRefused) {
  Face({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  Face({V3(3, 0, 0), V3(4, 0, 0), V3(4, 1, 0), V3(3, 1, 0)});
  StartArea(0);
  Click(V3(0.5, 0.5, 0));
  Click(V3(0.5, 0.5, 0));
  EXPECT_EQ(Dims().size(), 1u);
  EXPECT_EQ(Errors(), std::vector<std::string>{kAreaAssignedMsg});
  // The other square has none yet; both dimensions stay with the end.
  Click(V3(3.5, 0.5, 0));
  session->End(true);
  const auto dims = Dims();
  ASSERT_EQ(dims.size(), 2u);
  for (const V3& p : dims[1].pts) EXPECT_GE(p.x, 3.0);
  EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(AreaVolumeTest, APanelChangeAfterAClickMeasuresItAgain) {
  UnitCube();
  StartArea(0);
  Click(V3(0.5, 0, 0.5));
  ASSERT_EQ(Dims().size(), 1u);
  EXPECT_EQ(Dims()[0].pts.size(), 6u);
  // The host drops the pending dimension before it rebuilds: the click is
  // measured again, now as the whole cube.
  std::string why;
  ASSERT_TRUE(session->PanelSet("area mode", "object", &why)) << why;
  ASSERT_EQ(Dims().size(), 1u);
  EXPECT_EQ(Dims()[0].pts.size(), 36u);
  EXPECT_NEAR(TriangleArea(Dims()[0]), 6.0, 1e-12);
  session->End(true);
  EXPECT_EQ(Dims().size(), 1u);
}

TEST_F(AreaVolumeTest, NothingUnderTheClickOrNothingSelectedWritesNothing) {
  Face({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  Face({V3(3, 0, 0), V3(4, 0, 0), V3(4, 1, 0), V3(3, 1, 0)}, false);
  StartArea(0);
  Click(V3(2, 0.5, 0));  // between the squares
  Click(V3(3.5, 0.5, 0));  // on the one that is not selected
  EXPECT_TRUE(Dims().empty());
  EXPECT_TRUE(Errors().empty());
  // The host's view along Z is a principal view: no face is picked there.
  Top();
  Click(V3(0.5, 0.5, 0));
  EXPECT_TRUE(Dims().empty());
}

TEST_F(AreaVolumeTest, AGroupWithACornerThatIsNoNumberMeasuresNothing) {
  Face({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  const std::vector<modeler::Id> bad = Face({V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0)});
  // The triangle shares nothing yet: make it share the square's corner.
  modeler::Layer& l = *host.scene.CurrentObject().FindLayer(1);
  l.polygons[1].points[0] = l.polygons[0].points[1];
  for (modeler::Point& p : l.points)
    if (p.id == bad[2]) p.pos[2] = std::numeric_limits<double>::quiet_NaN();
  StartArea(1);
  Click(V3(0.5, 0.5, 0));
  EXPECT_TRUE(Dims().empty());
  EXPECT_EQ(Errors(), std::vector<std::string>{kDimNoAreaMsg});
}

TEST_F(AreaVolumeTest, RandomColourModeDrawsAFreshColourForEveryDimension) {
  for (int k = 0; k < 3; ++k) Face({V3(2.0 * k, 0, 0), V3(2.0 * k + 1, 0, 0), V3(2.0 * k + 1, 1, 0), V3(2.0 * k, 1, 0)});
  StartArea(0);
  options->AreaColorMode = 1;
  options->MeasureSketchColor = 4;
  // The colours the shared sequence gives from here on.
  RandInt::Seed(77);
  std::vector<int> expected;
  for (int k = 0; k < 3; ++k) expected.push_back(RandInt::Next() % kSketchColorCount);
  RandInt::Seed(77);
  for (int k = 0; k < 3; ++k) Click(V3(2.0 * k + 0.5, 0.5, 0));
  const auto dims = Dims();
  ASSERT_EQ(dims.size(), 3u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(dims[k].Tag(kDimTagColor), sketchCOLOR[expected[k]]);
  // The panel shows no colour while it is drawn, the stored one in "user".
  EXPECT_EQ(GetArea(Instance(), kDimCtlColor), nullptr);
  int user = 0;
  EXPECT_EQ(SetArea(Instance(), kAreaCtlColorMode, &user), 2);
  EXPECT_EQ(GetInt(&GetArea, kDimCtlColor), 4);
}

TEST_F(AreaVolumeTest, PanelsStoreTheirLegacyFields) {
  StartArea(0);
  struct Case {
    unsigned long cid;
    int value;
    std::int32_t OptLeg::*field;
    int stored;
  } area[] = {
      {kAreaCtlColorMode, 1, &OptLeg::AreaColorMode, 1}, {kAreaCtlColorMode, 5, &OptLeg::AreaColorMode, 1},
      {kAreaCtlMode, -3, &OptLeg::AreaMode, 0},          {kAreaCtlMode, 1, &OptLeg::AreaMode, 1},
      {kAreaCtlPermanent, 0, &OptLeg::AreaPermanent, 0}, {kAreaCtlPermanent, 7, &OptLeg::AreaPermanent, 1},
  };
  for (const Case& c : area) {
    SCOPED_TRACE(c.value);
    int v = c.value;
    EXPECT_EQ(SetArea(Instance(), c.cid, &v), 2);
    EXPECT_EQ((*options).*c.field, c.stored);
    EXPECT_EQ(GetInt(&GetArea, c.cid), c.stored);
    EXPECT_EQ(SavedInt(c.field), c.stored);
  }
  EXPECT_EQ(SetArea(Instance(), kAreaCtlMode, nullptr), 0);
  EXPECT_EQ(SetArea(Instance(), 0x8999, &area[0].value), 0);
  EXPECT_EQ(GetArea(Instance(), 0x8999), nullptr);
  session.reset();

  StartVolume();
  int one = 1, zero = 0;
  EXPECT_EQ(SetVolume(Instance(), kVolCtlPermanent, &zero), 2);
  EXPECT_EQ(SavedInt(&OptLeg::VolumePermanent), 0);
  EXPECT_EQ(SetVolume(Instance(), kVolCtlColorMode, &one), 2);
  EXPECT_EQ(GetVolume(Instance(), kDimCtlColor), nullptr);
  EXPECT_EQ(SetVolume(Instance(), kVolCtlColorMode, &zero), 2);
  EXPECT_EQ(GetInt(&GetVolume, kDimCtlColor), options->MeasureSketchColor);
}

TEST_F(AreaVolumeTest, EndEmptiesTheMirrorAndKeepsTheDimensions) {
  Face({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
  StartArea(0);
  Click(V3(0.5, 0.5, 0));
  auto* r = static_cast<st_AreaData*>(Instance());
  ASSERT_GT(r->inElems->inPnts.count, 0);
  EndArea(r, 1);
  EXPECT_EQ(r->inElems->inPnts.count, 0);
  EXPECT_EQ(r->testCode, TOOLTEST_UPDATE);
  session->End(true);
  EXPECT_EQ(Dims().size(), 1u);
}

}  // namespace
