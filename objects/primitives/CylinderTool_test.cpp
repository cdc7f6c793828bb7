// The cylinder tool through the host's callbacks: its panel's rules, the
// options it keeps, and what a build writes into the layer.

#include "objects/primitives/CylinderTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cells/Tag.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "tools/legacy/LegacyFrame.h"
#include "tools/sketch/CircTool.h"
#include "tools/sketch/SketchServer_testutil.h"

namespace {

class CylinderToolTest : public SketchHostTest {
 protected:
  void Activate() {
    ASSERT_EQ(SketchHostTest::Activate(&Activate_q_CylinderTool), 0);
    ASSERT_NE(record.instance, nullptr);
  }
  CircTool& Tool() { return Rec<st_CylinderData>().Tool(); }
  int Set(unsigned long cid, int v) { return SetCylinder(record.instance, cid, &v); }
  int SetD(unsigned long cid, double v) { return SetCylinder(record.instance, cid, &v); }
  const int* GetI(unsigned long cid) { return static_cast<const int*>(GetCylinder(record.instance, cid)); }
  const double* GetD(unsigned long cid) { return static_cast<const double*>(GetCylinder(record.instance, cid)); }
  int Cyl(const char* name) { return TagIntOf(SketchSetField("Cyl", name)); }
  // A circle of radius 1 about the origin.
  void Circle() {
    Down(0, 0);
    Adjust(1, 0);
    Build();
  }
};

TEST_F(CylinderToolTest, ChoicesFoldAndSidesStartAtOne) {
  Activate();
  const struct {
    unsigned long cid;
    int written, stored;
  } cases[] = {
      {kCylCtlPrim, 4, 1},   {kCylCtlPrim, -1, 2}, {kCylCtlMode, 5, 1}, {kCylCtlMode, -1, 3},
      {kCylCtlDepthType, 3, 1}, {kLegacyCtlGeomType, -1, 1}, {kCylCtlSides, 0, 1}, {kCylCtlSides, 6, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.cid << std::dec << " " << c.written);
    if (c.cid == kCylCtlSides) Set(kLegacyCtlGeomType, 0);
    ASSERT_EQ(Set(c.cid, c.written), XPSET_REDRAW);
    ASSERT_NE(GetI(c.cid), nullptr);
    EXPECT_EQ(*GetI(c.cid), c.stored);
  }
  // "Base Mode" is the option's and the tool's.
  EXPECT_EQ(Cyl("Mode"), 3);
  EXPECT_EQ(Tool().Mode(), 3);
  EXPECT_EQ(Cyl("Sides"), 6);
  EXPECT_EQ(Set(0x8003, 1), XPSET_NOTHING);
  EXPECT_EQ(SetD(kCylCtlOffset, std::numeric_limits<double>::quiet_NaN()), XPSET_NOTHING);
  EXPECT_EQ(SetCylinder(record.instance, kCylCtlPrim, nullptr), XPSET_NOTHING);
}

TEST_F(CylinderToolTest, ControlsWithoutAValueNow) {
  Activate();
  // Only the tube has an offset.
  Set(kCylCtlPrim, 0);
  EXPECT_EQ(GetD(kCylCtlOffset), nullptr);
  Set(kCylCtlPrim, 2);
  ASSERT_NE(GetD(kCylCtlOffset), nullptr);
  // NURBS output has no sides, boolean or UV controls.
  Set(kLegacyCtlGeomType, 1);
  for (unsigned long cid : {static_cast<unsigned long>(kCylCtlSides), static_cast<unsigned long>(kLegacyCtlPolBoolean), static_cast<unsigned long>(kLegacyCtlUvActive), static_cast<unsigned long>(kLegacyCtlUvRealWorld),
                            static_cast<unsigned long>(kLegacyCtlUvSizeU), static_cast<unsigned long>(kLegacyCtlUvSizeV)})
    EXPECT_EQ(GetCylinder(record.instance, cid), nullptr) << std::hex << cid;
  Set(kLegacyCtlGeomType, 0);
  EXPECT_NE(GetI(kCylCtlSides), nullptr);
  // The depth: only in 3D with a complete circle and a depth other than 0.
  Set(kCylCtlDepthType, 0);
  EXPECT_EQ(GetD(kCylCtlDepth), nullptr);
  EXPECT_EQ(GetD(kCylCtlRadiusA), nullptr);
  Circle();
  ASSERT_NE(GetD(kCylCtlRadiusA), nullptr);
  EXPECT_NEAR(*GetD(kCylCtlRadiusA), 1.0, 1e-12);
  EXPECT_EQ(GetD(kCylCtlDepth), nullptr);
  Set(kCylCtlDepthType, 1);
  SetD(kCylCtlDepth, 0.0);
  EXPECT_EQ(GetD(kCylCtlDepth), nullptr);
  ASSERT_EQ(SetD(kCylCtlDepth, 2.0), XPSET_REDRAW);
  ASSERT_NE(GetD(kCylCtlDepth), nullptr);
  EXPECT_EQ(*GetD(kCylCtlDepth), 2.0);
}

// In 2D the build writes a flat disc whatever the depth; in 3D a closed
// cylinder on the +Z side of the work plane.
TEST_F(CylinderToolTest, BuildsOnThePlusZSideAndFlatIn2D) {
  Activate();
  Set(kCylCtlPrim, 0);
  Set(kLegacyCtlGeomType, 0);
  Set(kCylCtlSides, 4);
  Set(kCylCtlDepthType, 1);
  SetD(kCylCtlDepth, 2.0);
  Set(kCylCtlDepthType, 0);
  Circle();
  EXPECT_EQ(Faces().size(), 1u);
  for (const auto& f : Faces())
    for (const auto& p : f) EXPECT_EQ(p.z, 0.0);
  Set(kCylCtlDepthType, 1);
  Build();
  // The fixture's builds each commit their edit: the disc stays beside the
  // cylinder's 18 polygons.
  ASSERT_EQ(Faces().size(), 19u);
  double top = 0;
  for (const auto& f : Faces())
    for (const auto& p : f) top = std::max(top, p.z);
  EXPECT_EQ(top, 2.0);
}

TEST_F(CylinderToolTest, OnlyInterfaceVersionFourActivates) {
  for (int v : {3, 5}) {
    EXPECT_EQ(SketchHostTest::Activate(&Activate_q_CylinderTool, v), ACTIVATE_BAD_VERSION);
    EXPECT_EQ(record.instance, nullptr);
  }
}

}  // namespace
