// The Material Picker in the headless host: a clicked polygon's surface
// picked and applied to the polygons clicked next, a reset leaving no
// name, the alternate button kept from the tool, and the
// mode set to the value it has.

#include "tools/uv/MaterialPicker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modeler/Scene.h"
#include "sdk/MeshEdit.h"
#include "tools/framework/LwWrap.h"
#include "tools/framework/SurfZone.h"
#include "tools/snap/UcsTool_testutil.h"

namespace {

constexpr const char* kServer = "MENU_ZARVO2020_Material";

class MaterialPickerTest : public UcsToolFixture {
 protected:
  void SetUp() override {
    UcsToolFixture::SetUp();
    lw_wrap = new LwWrap(*lw_scene);
  }
  void TearDown() override {
    session.reset();
    lw_wrap.ResetObj();
    UcsToolFixture::TearDown();
  }
  // A unit square of the ground at x0 with the surface given.
  void Square(double x0, const char* surface) {
    modeler::Polygon p;
    p.type = POLY_FACE;
    p.surface = surface;
    for (const V3& c : {V3(x0, 0, 0), V3(x0, 0, 1), V3(x0 + 1, 0, 1), V3(x0 + 1, 0, 0)}) {
      const double pos[3] = {c.x, c.y, c.z};
      p.points.push_back(host.scene.AddPoint(host.scene.current, 1, pos).id);
    }
    host.scene.SurfaceNamed(host.scene.current, surface);
    host.scene.AddPolygon(host.scene.current, 1, p);
  }
  void StartPicker() {
    Perspective(V3(3.5, 8, 3), V3(3.5, 0, 0.5));
    Start(kServer, &Activate_q_Material);
  }
  st_MaterialData* Data() { return static_cast<st_MaterialData*>(Instance()); }
  void Click(const V3& at, int flags = 0) {
    Down(at, flags);
    session->Up(flags);
  }
  std::vector<std::string> Surfaces() const {
    std::vector<std::string> out;
    for (const modeler::Polygon& p : host.scene.CurrentObject().FindLayer(1)->polygons) out.push_back(p.surface);
    return out;
  }
};

TEST_F(MaterialPickerTest, PickedSurfaceIsAppliedToThePolygonsClickedNext) {
  Square(0, "Wall");
  Square(2, "Floor");
  Square(4, "Floor");
  StartPicker();
  Click(V3(0.5, 0, 0.5));
  ASSERT_EQ(Data()->names.count, 1);
  EXPECT_STREQ(Data()->names.items[0]->Text(), "Wall");
  EXPECT_EQ(get_matpick_surfcount(Data()), 1);
  EXPECT_STREQ(get_matpick_surfname(Data(), 0), "Wall");
  EXPECT_EQ(get_matpick_surfname(Data(), 1), nullptr);
  int apply = 1;
  EXPECT_EQ(SetMaterial(Data(), kMaterialMode, &apply), XPSET_REDRAW);
  EXPECT_EQ(Data()->mode, 1);
  Click(V3(2.5, 0, 0.5));
  Click(V3(4.5, 0, 0.5));
  session.reset();
  EXPECT_EQ(Surfaces(), (std::vector<std::string>{"Wall", "Wall", "Wall"}));
}

// Without a single picked surface there is no name: the name list is
// emptied at every pick build, and the popup then has no item.
TEST_F(MaterialPickerTest, WithoutASinglePickedSurfaceThereIsNoName) {
  Square(0, "Wall");
  StartPicker();
  Click(V3(0.5, 0, 0.5));
  ASSERT_EQ(get_matpick_surfcount(Data()), 1);
  ASSERT_NE(GetMaterial(Data(), kMaterialName), nullptr);
  // A reset of the tool (the host's event 1) drops the picks.
  session->Event(1);
  EXPECT_EQ(Data()->tool->zones.count, 0);
  EXPECT_EQ(Data()->names.count, 0);
  EXPECT_EQ(get_matpick_surfcount(Data()), 0);
  EXPECT_EQ(GetMaterial(Data(), kMaterialName), nullptr);
}

TEST_F(MaterialPickerTest, TheAlternateButtonAnswersFourWithoutReachingTheTool) {
  Square(0, "Wall");
  StartPicker();
  st_LWToolEvent ev = Event(V3(0.5, 0, 0.5), TOOLEV_ALT_BUTTON);
  EXPECT_EQ(DownMaterial(Data(), &ev), 1);
  EXPECT_EQ(TestMaterial(Data()), TOOLTEST_CLONE);
  EXPECT_EQ(Data()->tool->zones.count, 0);
  // Nor does its drag.
  EXPECT_EQ(AdjustMaterial(Data(), &ev, 3), 3);
  EXPECT_EQ(Data()->tool->zones.count, 0);
}

TEST_F(MaterialPickerTest, SettingTheModeItHasKeepsThePicksButAsksForABuild) {
  Square(0, "Wall");
  StartPicker();
  Click(V3(0.5, 0, 0.5));
  ASSERT_EQ(Data()->tool->zones.count, 1);
  Data()->update = TOOLTEST_NOTHING;
  int pick = 0;
  EXPECT_EQ(SetMaterial(Data(), kMaterialMode, &pick), XPSET_REDRAW);
  EXPECT_EQ(Data()->tool->zones.count, 1);
  EXPECT_EQ(Data()->update, TOOLTEST_UPDATE);
  // Another value toggles the mode and drops the picks; the name stays.
  int apply = 1;
  SetMaterial(Data(), kMaterialMode, &apply);
  EXPECT_EQ(Data()->mode, 1);
  EXPECT_EQ(Data()->tool->zones.count, 0);
  EXPECT_EQ(Data()->tool->PickMode(), 0);
  EXPECT_EQ(Data()->names.count, 1);
  EXPECT_EQ(SetMaterial(Data(), kMaterialName, &apply), XPSET_NOTHING);
  EXPECT_EQ(SetMaterial(Data(), kMaterialMode, nullptr), XPSET_NOTHING);
  for (int version : {3, 5}) {
    LWMeshEditTool rec{};
    st_LWToolFuncs funcs{};
    rec.tool = &funcs;
    EXPECT_EQ(Activate_q_Material(version, &modeler::Host::Global, &rec, nullptr), 1);
    EXPECT_EQ(rec.instance, nullptr);
  }
}

}  // namespace
