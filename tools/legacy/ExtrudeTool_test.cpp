// The Extrude Tool over the headless host: the extrusion of a selected
// square along the drawn vector, and its panel.

#include "tools/legacy/ExtrudeTool.h"

#include <gtest/gtest.h>

#include "options/OptLeg.h"
#include "tools/legacy/ClickTool_testutil.h"
#include "tools/sketch/VectorTool.h"

namespace {

class ExtrudeToolTest : public ClickToolTest {
 protected:
  void Square() {
    ClickLayer l;
    for (const auto& p : {std::array<double, 3>{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}) l.Point(p[0], p[1], p[2]);
    l.polys += "    poly \"FACE\" \"Default\" 1 4 0 1 2 3 0\n";
    l.nPolys = 1;
    Layer(l.Text());
  }
  int SetInt(unsigned long cid, int v) { return SetExtrudeTool(record.instance, cid, &v); }
  int SetDbl(unsigned long cid, double v) { return SetExtrudeTool(record.instance, cid, &v); }
  const void* Get(unsigned long cid) { return GetExtrudeTool(record.instance, cid); }
  double GetDbl(unsigned long cid) { return *static_cast<const double*>(Get(cid)); }
  // A press at (0, 0, z) in the view along X.
  void SideDown(double z) {
    st_LWToolEvent ev{};
    ev.cursor[2] = ev.snapped[2] = z;
    ev.viewDir[0] = ev.pickDir[0] = 1;
    ev.pixelRight[2] = 0.01;
    ev.pixelDown[1] = -0.01;
    ev.portAxis = 0;
    funcs.down(record.instance, &ev);
  }
};

TEST_F(ExtrudeToolTest, TheSquareAlongTheVectorIsABoxOfItsVolume) {
  struct Case {
    int extend;
    std::size_t faces;
  };
  for (const Case c : {Case{0, 6}, Case{1, 5}}) {
    SCOPED_TRACE(c.extend);
    Square();
    ASSERT_EQ(Activate(&Activate_q_ExtrudeTool), ACTIVATE_OK);
    EXPECT_EQ(Rec<st_ExtrudeToolData>().Tool().Mode(), 2);
    EXPECT_EQ(SetInt(kExtrudeCtlExtendMode, c.extend), XPSET_REDRAW);
    Build();
    // The pivot alone: nothing is extruded.
    SideDown(0);
    Build();
    EXPECT_EQ(Polygons(POLY_FACE).size(), 1u);
    SideDown(2);
    Build();
    const std::vector<Corners> faces = Polygons(POLY_FACE);
    ASSERT_EQ(faces.size(), c.faces);
    if (c.extend == 0) {
      EXPECT_NEAR(Volume(faces), 2, 1e-9);
    }
    int top = 0;
    for (const Corners& f : faces) top += f[0][2] == 2 && f[1][2] == 2 && f[2][2] == 2;
    EXPECT_EQ(top, 1);
    EXPECT_EQ(host.StaleWrites(), 0);
    funcs.done(record.instance);
    record.instance = nullptr;
  }
}

TEST_F(ExtrudeToolTest, OffsetChangesTheVectorBeforeTheNextBuild) {
  ASSERT_EQ(Activate(&Activate_q_ExtrudeTool), ACTIVATE_OK);
  Down(0, 0);
  Down(2, 0);
  EXPECT_NEAR(GetDbl(kExtrudeCtlOffset), 2, 1e-12);
  EXPECT_EQ(SetDbl(kExtrudeCtlOffset, 5), XPSET_REDRAW);
  EXPECT_NEAR(GetDbl(kExtrudeCtlOffset), 5, 1e-12);
  EXPECT_NEAR(Rec<st_ExtrudeToolData>().Tool().CalcOffsetVec().Len(), 5, 1e-9);
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
}

TEST_F(ExtrudeToolTest, FreezeErrorOnlyForPolygonsAndTheUvChain) {
  ASSERT_EQ(Activate(&Activate_q_ExtrudeTool), ACTIVATE_OK);
  EXPECT_NE(Get(kLegacyCtlFreezeErr), nullptr);
  EXPECT_EQ(SetInt(kLegacyCtlGeomType, 3), XPSET_REDRAW);  // folds to 1, nurbs
  EXPECT_EQ(*static_cast<const int*>(Get(kLegacyCtlGeomType)), 1);
  EXPECT_EQ(Get(kLegacyCtlFreezeErr), nullptr);

  // Real-World Size needs Make UV Map, the sizes both.
  EXPECT_NE(Get(kLegacyCtlUvActive), nullptr);
  EXPECT_EQ(Get(kLegacyCtlUvRealWorld), nullptr);
  EXPECT_EQ(Get(kLegacyCtlUvSizeU), nullptr);
  EXPECT_EQ(SetDbl(kLegacyCtlUvSizeU, 7), XPSET_REDRAW);  // taken, not stored
  EXPECT_EQ(options->UvLeg.SizeU, 1.0);
  EXPECT_EQ(SetInt(kLegacyCtlUvActive, 1), XPSET_REDRAW);
  EXPECT_NE(Get(kLegacyCtlUvRealWorld), nullptr);
  EXPECT_EQ(Get(kLegacyCtlUvSizeV), nullptr);
  EXPECT_EQ(SetInt(kLegacyCtlUvRealWorld, 1), XPSET_REDRAW);
  double typed = -2;
  EXPECT_EQ(SetExtrudeTool(record.instance, kLegacyCtlUvSizeV, &typed), XPSET_REDRAW);
  EXPECT_EQ(typed, 0);
  EXPECT_EQ(GetDbl(kLegacyCtlUvSizeV), 0);
  EXPECT_EQ(SetInt(0x8003, 1), XPSET_NOTHING);
  EXPECT_EQ(Get(0x8003), nullptr);
  EXPECT_EQ(SetInt(kExtrudeCtlShowDim, 0), XPSET_REDRAW);
  EXPECT_EQ(options->ExtrudeShowDim, 0);
}

}  // namespace
