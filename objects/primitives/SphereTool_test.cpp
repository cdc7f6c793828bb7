// The sphere tool through the host's callbacks: its panel's rules, the
// options it keeps, the boolean buttons and what a build writes.

#include "objects/primitives/SphereTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "cells/Tag.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "tools/legacy/LegacyFrame.h"
#include "tools/sketch/CircTool.h"
#include "tools/sketch/SketchServer_testutil.h"

namespace {

class SphereToolTest : public SketchHostTest {
 protected:
  void Activate() {
    ASSERT_EQ(SketchHostTest::Activate(&Activate_q_SphereTool), 0);
    ASSERT_NE(record.instance, nullptr);
  }
  st_SphereData& Data() { return Rec<st_SphereData>(); }
  CircTool& Tool() { return Data().Tool(); }
  int Set(unsigned long cid, int v) { return SetSphere(record.instance, cid, &v); }
  int SetD(unsigned long cid, double v) { return SetSphere(record.instance, cid, &v); }
  const int* GetI(unsigned long cid) { return static_cast<const int*>(GetSphere(record.instance, cid)); }
  const double* GetD(unsigned long cid) { return static_cast<const double*>(GetSphere(record.instance, cid)); }
  int Sph(const char* name) { return TagIntOf(SketchSetField("Sph", name)); }
  // A circle of radius 1 about the origin.
  void Circle() {
    Down(0, 0);
    Adjust(1, 0);
    Build();
  }
};

TEST_F(SphereToolTest, ChoicesFoldAndSidesStartAtOne) {
  Activate();
  const struct {
    unsigned long cid;
    int written, stored;
  } cases[] = {
      {kSphCtlMode, 5, 1}, {kSphCtlMode, -1, 3}, {kLegacyCtlGeomType, -1, 1}, {kLegacyCtlGeomType, 2, 0},
      {kSphCtlSides, -5, 1}, {kSphCtlSides, 6, 6}, {kSphCtlShowRad, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.cid << std::dec << " " << c.written);
    ASSERT_EQ(Set(c.cid, c.written), XPSET_REDRAW);
    ASSERT_NE(GetI(c.cid), nullptr);
    EXPECT_EQ(*GetI(c.cid), c.stored);
  }
  // "Base Mode" is the option's and the tool's.
  EXPECT_EQ(Sph("Mode"), 3);
  EXPECT_EQ(Tool().Mode(), 3);
  EXPECT_EQ(Sph("Sides"), 6);
  EXPECT_EQ(Sph("ShowRad"), 1);
  // Unknown ids, the cylinder's controls the sphere has not, a null and a
  // NaN change nothing.
  for (const unsigned long cid : {0x8000ul, 0x8002ul, 0x8016ul, static_cast<unsigned long>(kLegacyCtlReduce)})
    EXPECT_EQ(Set(cid, 1), XPSET_NOTHING) << std::hex << cid;
  EXPECT_EQ(SetD(kSphCtlRadiusA, std::numeric_limits<double>::quiet_NaN()), XPSET_NOTHING);
  EXPECT_EQ(SetSphere(record.instance, kSphCtlMode, nullptr), XPSET_NOTHING);
}

TEST_F(SphereToolTest, ControlsWithoutAValueNow) {
  Activate();
  // NURBS output has no sides, boolean or UV controls.
  Set(kLegacyCtlGeomType, 1);
  for (const unsigned long cid :
       {static_cast<unsigned long>(kSphCtlSides), static_cast<unsigned long>(kLegacyCtlPolBoolean),
        static_cast<unsigned long>(kLegacyCtlUvActive), static_cast<unsigned long>(kLegacyCtlUvRealWorld),
        static_cast<unsigned long>(kLegacyCtlUvSizeU), static_cast<unsigned long>(kLegacyCtlUvSizeV)})
    EXPECT_EQ(GetSphere(record.instance, cid), nullptr) << std::hex << cid;
  Set(kLegacyCtlGeomType, 0);
  EXPECT_NE(GetI(kSphCtlSides), nullptr);
  // The depth: only for a complete circle in 3D with a depth other than 0;
  // the tool's depth type is its own, no option's.
  EXPECT_EQ(GetD(kSphCtlRadiusA), nullptr);
  Circle();
  ASSERT_NE(GetD(kSphCtlRadiusA), nullptr);
  EXPECT_NEAR(*GetD(kSphCtlRadiusA), 1.0, 1e-12);
  ASSERT_EQ(SetD(kSphCtlDepth, 2.0), XPSET_REDRAW);
  Tool().SetTagInt(CsTool::kDepthType, 0);
  EXPECT_EQ(GetD(kSphCtlDepth), nullptr);
  Tool().SetTagInt(CsTool::kDepthType, 1);
  ASSERT_NE(GetD(kSphCtlDepth), nullptr);
  EXPECT_EQ(*GetD(kSphCtlDepth), 2.0);
  SetD(kSphCtlDepth, 0.0);
  EXPECT_EQ(GetD(kSphCtlDepth), nullptr);
  EXPECT_EQ(TagIntOf(SketchPrimField("DepthType")), 0);
}

// A depth left in the tool shapes the ellipsoid also in 2D; the polygons
// face out of it.
TEST_F(SphereToolTest, BuildsAnEllipsoidWithTheDepthIn2D) {
  Activate();
  Set(kSphCtlSides, 2);
  Down(0, 0);
  Adjust(1, 0);
  SetD(kSphCtlDepth, 3.0);
  Tool().SetTagInt(CsTool::kDepthType, 0);
  Build();
  const auto faces = Faces();
  ASSERT_EQ(faces.size(), 32u);
  double top = 0, side = 0;
  for (const auto& f : faces)
    for (const auto& p : f) {
      top = std::max(top, std::fabs(p.z));
      side = std::max(side, std::hypot(p.x, p.y));
    }
  EXPECT_NEAR(top, 3, 1e-12);
  EXPECT_NEAR(side, 1, 1e-12);
}

TEST_F(SphereToolTest, NurbsOutputIsEightPatches) {
  Activate();
  Set(kLegacyCtlGeomType, 1);
  Circle();
  EXPECT_EQ(Faces().size(), 8u);
}

// The buttons watch no depth, so they offer "ADD" where the cylinder's
// would offer "SLC" at depth 0, and they set the options' boolean mode.
TEST_F(SphereToolTest, TheButtonsWatchNoDepth) {
  Activate();
  const AutoBool_pol& a = Data().autoBool;
  EXPECT_EQ(a.depth.Obj(), nullptr);
  EXPECT_EQ(a.mode.Obj(), SketchSetField("BoolOpt", "BoolMode"));
  EXPECT_NE(a.butAdd.Obj(), nullptr);
}

TEST_F(SphereToolTest, OnlyInterfaceVersionFourActivates) {
  for (int v : {3, 5}) {
    EXPECT_EQ(SketchHostTest::Activate(&Activate_q_SphereTool, v), ACTIVATE_BAD_VERSION);
    EXPECT_EQ(record.instance, nullptr);
  }
}

}  // namespace
