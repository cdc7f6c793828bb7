// The Uv Random tool in the headless host: every volume of the selection
// scattered in the active map by its own draws, nothing with every range 0
// or without the active map, the panel's ranges, and the fraction of the
// shared generator.

#include "tools/uv/UvRandomTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "foundation/math/Rand.h"
#include "modeler/Scene.h"
#include "sdk/MeshEdit.h"
#include "tools/framework/LwWrap.h"
#include "tools/snap/UcsTool_testutil.h"
#include "tools/uv/RandUVUtil.h"

namespace {

constexpr const char* kServer = "MENU_ZARVO2020_UvRandom";

class UvRandomToolTest : public UcsToolFixture {
 protected:
  // The host wrap start-up makes: the writes of a build go through it.
  void SetUp() override {
    UcsToolFixture::SetUp();
    lw_wrap = new LwWrap(*lw_scene);
  }
  void TearDown() override {
    session.reset();
    lw_wrap.ResetObj();
    UcsToolFixture::TearDown();
  }
  // Two unit boxes, the second three units along x; every point selected
  // with the UV (x mod 3 / 2 + z / 4, y / 2 + z / 8) in map "UV".
  void TwoBoxes(const char* map = "UV") {
    static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    host.scene.SurfaceNamed(host.scene.current, "Default");
    modeler::VMap uv;
    uv.type = VMAP_TXUV;
    uv.name = map;
    uv.dim = 2;
    for (int b = 0; b < 2; ++b) {
      std::vector<modeler::Id> ids;
      for (int i = 0; i < 8; ++i) {
        const double pos[3] = {3.0 * b + (i & 1), double((i >> 1) & 1), double((i >> 2) & 1)};
        modeler::Point& p = host.scene.AddPoint(host.scene.current, 1, pos);
        p.selected = true;
        ids.push_back(p.id);
        const float value[2] = {float((i & 1) * 0.5 + pos[2] * 0.25), float(pos[1] * 0.5 + pos[2] * 0.125)};
        uv.values[p.id] = {value[0], value[1]};
        start[p.id] = {value[0], value[1]};
        box[p.id] = b;
      }
      for (const auto& f : kFaces) {
        modeler::Polygon poly;
        poly.type = POLY_FACE;
        poly.surface = "Default";
        poly.selected = true;
        for (int k : f) poly.points.push_back(ids[k]);
        host.scene.AddPolygon(host.scene.current, 1, poly);
      }
    }
    host.scene.CurrentObject().LayerNumber(1).vmaps.push_back(uv);
  }
  // The UV of every point on every polygon of the saved result: the value
  // on the polygon, else the point's own.
  std::vector<std::pair<modeler::Id, std::vector<float>>> Uvs() const {
    std::vector<std::pair<modeler::Id, std::vector<float>>> out;
    const modeler::Layer* l = host.scene.CurrentObject().FindLayer(1);
    const modeler::VMap* m = l ? l->FindVMap(VMAP_TXUV, "UV") : nullptr;
    if (!m) return out;
    for (const modeler::Polygon& p : l->polygons)
      for (modeler::Id id : p.points) {
        const auto on = m->polyValues.find({id, p.id});
        if (on != m->polyValues.end()) {
          out.emplace_back(id, on->second);
        } else if (const auto own = m->values.find(id); own != m->values.end()) {
          out.emplace_back(id, own->second);
        }
      }
    return out;
  }
  void Run(double posU, double rotate = 0) {
    host.scene.currentTexture = "UV";
    Start(kServer, &Activate_UvRandom);
    for (auto [id, v] : {std::pair{kUvRandPosU, posU}, std::pair{kUvRandRotate, rotate}}) {
      double value = v;
      EXPECT_EQ(SetSpray(Instance(), id, &value), XPSET_REDRAW);
    }
    session->Event(99);
    session.reset();
  }

  std::map<modeler::Id, std::vector<float>> start;
  std::map<modeler::Id, int> box;
};

TEST_F(UvRandomToolTest, AllRangesZeroLeaveEveryUvUnchanged) {
  TwoBoxes();
  Run(0);
  const auto uvs = Uvs();
  ASSERT_EQ(uvs.size(), 48u);
  for (const auto& [id, v] : uvs) {
    EXPECT_FLOAT_EQ(v[0], start[id][0]);
    EXPECT_FLOAT_EQ(v[1], start[id][1]);
  }
}

TEST_F(UvRandomToolTest, TwoBoxesShiftByTheirOwnAmountsKeepingTheirLayouts) {
  TwoBoxes();
  Run(0.5);
  std::map<int, std::vector<double>> shifts;
  for (const auto& [id, v] : Uvs()) {
    shifts[box[id]].push_back(v[0] - start[id][0]);
    EXPECT_FLOAT_EQ(v[1], start[id][1]);
  }
  ASSERT_EQ(shifts.size(), 2u);
  for (auto& [b, list] : shifts) {
    SCOPED_TRACE(b);
    for (double s : list) EXPECT_NEAR(s, list[0], 1e-6);
    EXPECT_LE(std::fabs(list[0]), 0.5 + 1e-6);
  }
  EXPECT_GT(std::fabs(shifts[0][0] - shifts[1][0]), 1e-6);
}

TEST_F(UvRandomToolTest, WithoutTheActiveMapNothingIsWritten) {
  TwoBoxes("Other");
  host.scene.currentTexture = "UV";
  Start(kServer, &Activate_UvRandom);
  double half = 0.5;
  SetSpray(Instance(), kUvRandPosU, &half);
  session->Event(99);
  session.reset();
  const modeler::VMap* other = host.scene.CurrentObject().FindLayer(1)->FindVMap(VMAP_TXUV, "Other");
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->polyValues.empty());
  EXPECT_EQ(host.scene.CurrentObject().FindLayer(1)->FindVMap(VMAP_TXUV, "UV"), nullptr);
}

TEST_F(UvRandomToolTest, ThePanelStoresFiniteRangesOnly) {
  for (int version : {3, 5}) {
    LWMeshEditTool rec{};
    st_LWToolFuncs funcs{};
    rec.tool = &funcs;
    EXPECT_EQ(Activate_UvRandom(version, &modeler::Host::Global, &rec, nullptr), 1);
    EXPECT_EQ(rec.instance, nullptr);
  }
  Start(kServer, &Activate_UvRandom);
  auto* d = static_cast<st_UvRandData*>(Instance());
  ASSERT_NE(d, nullptr);
  double scale = 0.25;
  EXPECT_EQ(SetSpray(d, kUvRandScale, &scale), XPSET_REDRAW);
  EXPECT_EQ(*static_cast<double*>(GetSpray(d, kUvRandScale)), 0.25);
  EXPECT_EQ(d->update, TOOLTEST_UPDATE);
  double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(SetSpray(d, kUvRandScale, &nan), XPSET_NOTHING);
  EXPECT_EQ(SetSpray(d, kUvRandScale, nullptr), XPSET_NOTHING);
  EXPECT_EQ(SetSpray(d, 0x8004, &scale), XPSET_NOTHING);
  EXPECT_EQ(GetSpray(d, 0x8004), nullptr);
  EXPECT_EQ(*static_cast<double*>(GetSpray(d, kUvRandScale)), 0.25);
}

// The tool's fractions come from the shared generator: with the C
// library's 32767 every draw would sit near 0 and every shift at -PosU.
TEST(UvRandom, UvRandomFractionRandMax) {
  RandInt::Seed(99);
  double hi = 0;
  for (int i = 0; i < 1000; ++i) hi = std::max(hi, RandUvFraction());
  EXPECT_GT(hi, 0.99);
}

}  // namespace
