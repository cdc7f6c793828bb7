// The arc-section tool through the host's callbacks: its panel's rules and
// what a build writes into the layer.

#include "objects/primitives/ArcSectionTool.h"

#include <gtest/gtest.h>

#include <limits>

#include "cells/Tag.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "tools/legacy/LegacyFrame.h"
#include "tools/sketch/ArcTool.h"
#include "tools/sketch/SketchServer_testutil.h"

namespace {

// Each test calls Activate first, since the helpers below all work on the instance it leaves in
// the host's record.
class ArcSectionToolTest : public SketchHostTest {
 protected:
  void Activate() {
    ASSERT_EQ(SketchHostTest::Activate(&Activate_q_ArcSectionTool), 0);
    ASSERT_NE(record.instance, nullptr);
  }
  ArcTool& Tool() { return Rec<st_ArcSectionData>().Tool(); }
  // The callback takes an untyped pointer, so the id alone decides whether an int or a double is
  // read. The helper has to match the control: Set for counts and switches, SetD for lengths.
  int Set(unsigned long cid, int v) { return SetArcSection(record.instance, cid, &v); }
  int SetD(unsigned long cid, double v) { return SetArcSection(record.instance, cid, &v); }
  const int* GetI(unsigned long cid) { return static_cast<const int*>(GetArcSection(record.instance, cid)); }
  const double* GetD(unsigned long cid) { return static_cast<const double*>(GetArcSection(record.instance, cid)); }
  // The half circle of radius 1 through (0,0), (1,1), (2,0) in "3point".
  void HalfCircle() {
    // The mode comes first because it decides how the three points that follow are read.
    Set(kArcSecCtlMode, 0);
    Down(0, 0);
    Adjust(2, 0);
    Down(1, 1);
    Build();
  }
};

TEST_F(ArcSectionToolTest, PanelFoldsAndClamps) {
  Activate();
  // Choices wrap by their item count: with four boolean items 6 becomes 2 and -1 becomes 3, and
  // with three modes 4 becomes 1 and -1 becomes 2. Sides are clamped instead, so 0 becomes 1.
  const struct {
    unsigned long cid;
    int written, stored;
  } cases[] = {
      {kLegacyCtlPolBoolean, 6, 2}, {kLegacyCtlPolBoolean, -1, 3}, {kLegacyCtlGeomType, 3, 1},
      {kLegacyCtlGeomType, 0, 0},   {kArcSecCtlSides, 0, 1},      {kArcSecCtlMode, 4, 1},
      {kArcSecCtlMode, -1, 2},      {kArcSecCtlDepthType, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.cid << std::dec << " " << c.written);
    ASSERT_EQ(Set(c.cid, c.written), XPSET_REDRAW);
    ASSERT_NE(GetI(c.cid), nullptr);
    EXPECT_EQ(*GetI(c.cid), c.stored);
  }
  // The ring's width: none while the ring is off; a negative one is 0.
  Set(kArcSecCtlInvert, 0);
  EXPECT_EQ(GetD(kArcSecCtlInvRad), nullptr);
  Set(kArcSecCtlInvert, 1);
  ASSERT_EQ(SetD(kArcSecCtlInvRad, -2), XPSET_REDRAW);
  EXPECT_EQ(*GetD(kArcSecCtlInvRad), 0.0);
  EXPECT_EQ(SetD(kArcSecCtlRadius, std::numeric_limits<double>::quiet_NaN()), XPSET_NOTHING);
  // 0x8013 lies between the panel's ids but belongs to none of its controls.
  EXPECT_EQ(Set(0x8013, 1), XPSET_NOTHING);
  // NURBS output: no sides, boolean or UV controls.
  Set(kLegacyCtlGeomType, 1);
  for (unsigned long cid : {0x800ful, 0x8407ul, 0x8410ul, 0x8411ul, 0x8412ul, 0x8413ul})
    EXPECT_EQ(GetArcSection(record.instance, cid), nullptr) << std::hex << cid;
  // The depth: none in 2D.
  Set(kArcSecCtlDepthType, 0);
  EXPECT_EQ(GetD(kArcSecCtlDepth), nullptr);
}

TEST_F(ArcSectionToolTest, BuildsASectorFlatIn2DAndKeepsTheDepth) {
  Activate();
  Set(kLegacyCtlGeomType, 0);
  Set(kArcSecCtlSides, 4);
  Set(kArcSecCtlInvert, 0);
  Set(kArcSecCtlDepthType, 1);
  // The depth is entered while 3D is on, then 2D is chosen, so a build that ignored the choice
  // would give points off z = 0.
  SetD(kArcSecCtlDepth, 0.5);
  Set(kArcSecCtlDepthType, 0);
  HalfCircle();
  const auto faces = Faces();
  ASSERT_EQ(faces.size(), 1u);
  // Four sides per quarter turn make 8 segments on the half circle: 9 arc points and the centre.
  EXPECT_EQ(faces[0].size(), 10u);
  for (const auto& p : faces[0]) EXPECT_EQ(p.z, 0.0);
  // The depth waited in the tool.
  EXPECT_EQ(Tool().Depth(), 0.5);
}

TEST_F(ArcSectionToolTest, StretchModeAfterAUvBuild) {
  Activate();
  Set(kLegacyCtlGeomType, 0);
  Set(kLegacyCtlUvActive, 1);
  // Starting from 0 shows that the 2 comes from the build.
  options->UvLeg.StretchMode = 0;
  HalfCircle();
  EXPECT_EQ(options->UvLeg.StretchMode, 2);
}

TEST_F(ArcSectionToolTest, OnlyInterfaceVersionFourActivates) {
  for (int v : {3, 5}) {
    EXPECT_EQ(SketchHostTest::Activate(&Activate_q_ArcSectionTool, v), ACTIVATE_BAD_VERSION);
    EXPECT_EQ(record.instance, nullptr);
  }
}

}  // namespace
