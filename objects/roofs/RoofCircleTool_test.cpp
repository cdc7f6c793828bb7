// The n-gon roof tool through the host's callbacks: activation, the roof a
// circle gives, the "add" boolean with a selected box, the alternate
// button, and the panel's values and refusals.

#include "objects/roofs/RoofCircleTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "options/OptLeg.h"
#include "tools/legacy/LegacyFrame.h"
#include "tools/sketch/CircTool.h"
#include "tools/sketch/SketchServer_testutil.h"

namespace {

constexpr double kPi = std::numbers::pi;

class RoofCircleToolTest : public SketchHostTest {
 protected:
  void Activate() {
    ASSERT_EQ(SketchHostTest::Activate(&Activate_q_RoofCircleTool), 0);
    ASSERT_NE(record.instance, nullptr);
  }
  st_RoofCircleData& Rec() { return SketchHostTest::Rec<st_RoofCircleData>(); }
  // A circle of radius 1 about the origin of the view's plane.
  void Circle() {
    Down(0, 0);
    Adjust(1, 0);
  }
  int SetInt(unsigned long cid, int v) { return SetRoofCircle(record.instance, cid, &v); }
  int SetDouble(unsigned long cid, double v) { return SetRoofCircle(record.instance, cid, &v); }
  std::optional<int> GetInt(unsigned long cid) {
    const int* v = static_cast<const int*>(GetRoofCircle(record.instance, cid));
    return v ? std::optional<int>(*v) : std::nullopt;
  }
  std::optional<double> GetDouble(unsigned long cid) {
    const double* v = static_cast<const double*>(GetRoofCircle(record.instance, cid));
    return v ? std::optional<double>(*v) : std::nullopt;
  }
};

TEST_F(RoofCircleToolTest, ActivationRefusesAnotherVersion) {
  EXPECT_EQ(SketchHostTest::Activate(&Activate_q_RoofCircleTool, 3), 1);
  EXPECT_EQ(record.instance, nullptr);
  Activate();
  EXPECT_NE(funcs.adjust, nullptr);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
}

TEST_F(RoofCircleToolTest, ACircleGivesTheDefaultRoof) {
  Activate();
  Build();  // no circle yet: nothing
  EXPECT_EQ(Polygons(), 0);
  Circle();
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
  Build();
  EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
  EXPECT_EQ(Polygons(), 9);
  EXPECT_EQ(PointCount(), 9);
  int apex = 0;
  for (const auto& f : Faces())
    for (const Vec3<double>& q : f) {
      const double r = std::hypot(q.x, q.y);
      // Corners on the circle, the apex 1 off the plane above the centre.
      if (r > 0.5) {
        EXPECT_NEAR(r, 1, 1e-12);
        EXPECT_NEAR(q.z, 0, 1e-12);
      } else {
        EXPECT_NEAR(std::fabs(q.z), 1, 1e-12);
        ++apex;
      }
    }
  EXPECT_EQ(apex, 8);
  // The alternate button asks for a clone of the result.
  EXPECT_EQ(Down(0.5, 0.5, TOOLEV_ALT_BUTTON), 1);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_CLONE);
}

// With "add" on, the roof is joined with the selected box it stands on: the
// box's face under the roof is replaced; with it off the roof's nine
// polygons are added to the box's six as they are.
TEST_F(RoofCircleToolTest, UnifyJoinsTheRoofWithTheSelectedVolumes) {
  for (int unify : {0, 1}) {
    SCOPED_TRACE(unify);
    if (record.instance) funcs.done(record.instance), record.instance = nullptr;
    Box(Vec3<double>(-0.5, -0.5, -1), Vec3<double>(0.5, 0.5, 0));
    Activate();
    SketchStoreInt(SketchSetField("Roof", "Unify"), unify);
    Circle();
    Build();
    if (unify == 0) {
      EXPECT_EQ(Polygons(), 15);
    } else {
      EXPECT_NE(Polygons(), 15);
      EXPECT_GT(Polygons(), 6);
      // No live polygon keeps the box's top face, which lies inside the
      // roof's base.
      for (const auto& f : Faces()) {
        bool top = f.size() == 4;
        for (const Vec3<double>& q : f) top = top && std::fabs(q.z) < 1e-12 && std::fabs(q.x) == 0.5;
        EXPECT_FALSE(top);
      }
    }
  }
}

TEST_F(RoofCircleToolTest, PanelValuesAreKeptInRange) {
  Activate();
  EXPECT_EQ(SetInt(0x8999, 1), XPSET_NOTHING);
  struct Case {
    const char* name;
    unsigned long cid;
    bool isInt;
    double in, out;
  };
  const Case cases[] = {
      {"Mode -1", kRoofCircleCtlMode, true, -1, 1},
      {"Mode 2", kRoofCircleCtlMode, true, 2, 0},
      {"Slope 2.0", kRoofCircleCtlSlope, false, 2.0, kPi / 2},
      {"Slope -1", kRoofCircleCtlSlope, false, -1, 0},
      {"Edge Count 2", kRoofCircleCtlSides, true, 2, 3},
      {"Edge Count 12", kRoofCircleCtlSides, true, 12, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.isInt ? SetInt(c.cid, int(c.in)) : SetDouble(c.cid, c.in), XPSET_REDRAW);
    if (c.isInt) {
      EXPECT_EQ(GetInt(c.cid), int(c.out));
    } else {
      EXPECT_DOUBLE_EQ(*GetDouble(c.cid), c.out);
    }
  }
  EXPECT_GT(SavedFiles(), 0);
  EXPECT_EQ(SetDouble(kRoofCircleCtlSlope, std::nan("")), XPSET_NOTHING);
  // The UV sizes wait for both switches; a negative size is stored as 0.
  st_UV_OPTIONS& uv = options->RoofUv;
  const double sizeU = uv.SizeU;
  EXPECT_EQ(GetDouble(kLegacyCtlUvSizeU), std::nullopt);
  EXPECT_EQ(SetDouble(kLegacyCtlUvSizeU, 3), XPSET_REDRAW);
  EXPECT_EQ(uv.SizeU, sizeU);
  ASSERT_EQ(SetInt(kLegacyCtlUvActive, 1), XPSET_REDRAW);
  ASSERT_EQ(SetInt(kLegacyCtlUvRealWorld, 1), XPSET_REDRAW);
  EXPECT_EQ(SetDouble(kLegacyCtlUvSizeU, -1), XPSET_REDRAW);
  EXPECT_EQ(uv.SizeU, 0.0);
  EXPECT_EQ(SetDouble(kLegacyCtlUvSizeV, 2.5), XPSET_REDRAW);
  EXPECT_EQ(uv.SizeV, 2.5);
  // The radii show no value before the circle is drawn.
  EXPECT_EQ(GetDouble(kRoofCircleCtlRadiusA), std::nullopt);
  Circle();
  ASSERT_TRUE(GetDouble(kRoofCircleCtlRadiusA).has_value());
  EXPECT_NEAR(*GetDouble(kRoofCircleCtlRadiusA), 1, 1e-9);
}

}  // namespace
