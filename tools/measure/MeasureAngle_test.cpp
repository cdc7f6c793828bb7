// The Angle tool in the headless host: the three-point dimension of three
// clicks, the angles that write nothing and those that do.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "modeler/MeshEdit.h"

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "host/ModuleGlobals.h"
#include "options/OptLeg.h"
#include "tools/measure/Dimension.h"
#include "tools/measure/Measure_testutil.h"
#include "tools/sketch/AngleTool.h"

namespace {

class AngleToolTest : public MeasureFixture {
 protected:
  void Start() {
    Top();
    MeasureFixture::Start("MENU_ZARVO2020_AngleTool", &Activate_q_AngleTool);
  }
  st_AngleData& Rec() { return *static_cast<st_AngleData*>(Instance()); }
  // Vertex, end of the first arm, end of the second.
  void Measure(const V3& vertex, const V3& arm, const V3& end) {
    Click(vertex);
    Click(arm);
    Click(end);
  }
  // The angle between a dimension's arms at its middle point, in degrees.
  static double ArmAngle(const Dim& d) {
    const V3 a = d.pts[0] - d.pts[1], b = d.pts[2] - d.pts[1];
    return std::acos(a.Dot(b) / (a.Len() * b.Len())) * 180 / std::numbers::pi;
  }
};

TEST_F(AngleToolTest, ThreeClicksWriteArmVertexArm) {
  Start();
  Measure(V3(1, 1, 0), V3(3, 1, 0), V3(1, 4, 0));
  const auto dims = Dims();
  ASSERT_EQ(dims.size(), 1u);
  const Dim& d = dims[0];
  ASSERT_EQ(d.pts.size(), 3u);
  EXPECT_EQ(d.surface, "Dimension");
  // The middle point is the vertex; the first arm ends at the second click.
  ExpectNear(d.pts[1], V3(1, 1, 0));
  ExpectNear(d.pts[0], V3(3, 1, 0));
  EXPECT_NEAR(ArmAngle(d), 90.0, 1e-9);
  // The second arm keeps the first one's length, towards the third click.
  EXPECT_NEAR((d.pts[2] - d.pts[1]).Len(), 2.0, 1e-9);
  EXPECT_NEAR(d.pts[2].x, 1.0, 1e-9);
  EXPECT_EQ(d.Tag(kDimTagColor), "Brown");
  EXPECT_FALSE(d.Has(kDimTagUnit));
  EXPECT_NEAR(std::fabs(Rec().Tool().Angle()), std::numbers::pi / 2, 1e-9);
}

TEST_F(AngleToolTest, ATypedAngleIsMeasuredWhateverItsSign) {
  struct Case {
    double deg;
    bool written;
  } cases[] = {{0.0, false}, {-30.0, true}, {45.0, true}, {-0.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deg);
    host.ReplaceScene(modeler::Scene{});
    Start();
    Measure(V3(0, 0, 0), V3(2, 0, 0), V3(0, 2, 0));
    // Typed in degrees, as the panel shows it.
    std::string why;
    ASSERT_TRUE(session->PanelSet("Angle", std::to_string(c.deg), &why)) << why;
    const auto dims = Dims();
    ASSERT_EQ(dims.size(), c.written ? 1u : 0u);
    if (c.written) {
      ExpectNear(dims[0].pts[1], V3(0, 0, 0));
      EXPECT_NEAR(ArmAngle(dims[0]), std::fabs(c.deg), 1e-9);
    }
    session.reset();
  }
}

TEST_F(AngleToolTest, AngleNaNWritesNothing) {
  Start();
  Measure(V3(0, 0, 0), V3(2, 0, 0), V3(0, 2, 0));
  ASSERT_EQ(Dims().size(), 1u);
  // The stored value itself is no number (a typed one is refused below).
  BTag* t = Rec().Tool().TagAt(AngleTool::kAngle);
  ASSERT_TRUE(t && t->IsTag());
  static_cast<DblCell*>(static_cast<Tag*>(t)->GetM())->value = std::numeric_limits<double>::quiet_NaN();
  // A build of its own, straight after: it adds nothing to what is there.
  const int points = PointCount();
  st_MeshEditOp* op = host.BeginEdit(OPSEL_USER, modeler::EditKind::kTool);
  ASSERT_NE(op, nullptr);
  BuildAngle(Instance(), op);
  op->done(op->state, 0, 0);
  EXPECT_EQ(Dims().size(), 1u);
  EXPECT_EQ(PointCount(), points);
  // A typed angle that is no number is refused and changes nothing.
  double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(SetAngle(Instance(), kAngleCtlAngle, &nan), 0);
  EXPECT_EQ(SetAngle(Instance(), kAngleCtlAngle, nullptr), 0);
}

TEST_F(AngleToolTest, PermanentOffOrAnUnfinishedInputWritesNothing) {
  Start();
  options->AnglePermanent = 0;
  Measure(V3(0, 0, 0), V3(2, 0, 0), V3(0, 2, 0));
  EXPECT_TRUE(Dims().empty());
  session.reset();
  // Only the vertex and the first arm: no angle yet.
  Start();
  Click(V3(0, 0, 0));
  Click(V3(2, 0, 0));
  EXPECT_TRUE(Dims().empty());
  EXPECT_EQ(PointCount(), 0);
}

}  // namespace
