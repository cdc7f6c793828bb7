// The Knife tool over the headless host: the cut of a cube along the drawn
// line, its panel, and the callbacks that differ from the frame's.

#include "tools/legacy/KnifeTool.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/framework/Hnd.h"
#include "tools/legacy/ClickTool_testutil.h"
#include "tools/sketch/VectorTool.h"

namespace {

class KnifeToolTest : public ClickToolTest {
 protected:
  void Cube() {
    ClickLayer l;
    l.Box({0, 0, 0}, {1, 1, 1});
    Layer(l.Text());
  }
  int SetInt(unsigned long cid, int v) { return SetKnife(record.instance, cid, &v); }
  const int* GetInt(unsigned long cid) { return static_cast<const int*>(GetKnife(record.instance, cid)); }
  const double* GetDist() { return static_cast<const double*>(GetKnife(record.instance, kKnifeCtlDist)); }
  // The knife line from (x0, y) to (x1, y): a press at each end.
  void Line(double x0, double x1, double y) {
    Down(x0, y);
    Down(x1, y);
  }
};

TEST_F(KnifeToolTest, TheLineAcrossTheCubeSplitsTheFacesItCrossesKeepingTheVolume) {
  Cube();
  ASSERT_EQ(Activate(&Activate_q_KnifeTool), ACTIVATE_OK);
  EXPECT_EQ(Rec<st_KnifeData>().Tool().Mode(), 4);
  Build();
  // One end only: nothing is cut.
  Down(-1, 0.5);
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  Build();
  EXPECT_EQ(Polygons(POLY_FACE).size(), 6u);
  Down(2, 0.5);
  Build();
  const std::vector<Corners> faces = Polygons(POLY_FACE);
  ASSERT_EQ(faces.size(), 10u);
  EXPECT_NEAR(Volume(faces), 1.0, 1e-12);
  int halves = 0;
  for (const Corners& f : faces) {
    bool low = true, high = true;
    for (const auto& p : f) low = low && p[1] <= 0.5, high = high && p[1] >= 0.5;
    halves += (low || high) && !(low && high);
  }
  EXPECT_EQ(halves, 10);
  EXPECT_EQ(host.StaleWrites(), 0);
}

TEST_F(KnifeToolTest, SideBladesCutAlongFiveLinesWhenCountIs2AndDistanceSmall) {
  Cube();
  ASSERT_EQ(Activate(&Activate_q_KnifeTool), ACTIVATE_OK);
  EXPECT_EQ(SetInt(kKnifeCtlBlades, 1), XPSET_REDRAW);
  EXPECT_EQ(SetInt(kKnifeCtlCount, 2), XPSET_REDRAW);
  double d = 0.2;
  EXPECT_EQ(SetKnife(record.instance, kKnifeCtlDist, &d), XPSET_REDRAW);
  Build();
  Line(-1, 2, 0.5);
  Build();
  // Lines at 0.1, 0.3, 0.5, 0.7 and 0.9: each of the four crossed faces in
  // six strips, the two faces along the lines whole.
  const std::vector<Corners> faces = Polygons(POLY_FACE);
  EXPECT_EQ(faces.size(), 26u);
  EXPECT_NEAR(Volume(faces), 1.0, 1e-12);
  // The preview draws the four side blades beside the tool's own line.
  const SketchPen with = Draw();
  EXPECT_EQ(SetInt(kKnifeCtlBlades, 0), XPSET_REDRAW);
  const SketchPen without = Draw();
  EXPECT_EQ(with.lines - without.lines, 4);
}

TEST_F(KnifeToolTest, CountAndDistanceStoreNoNegativeAndShowNothingWithoutSideBlades) {
  ASSERT_EQ(Activate(&Activate_q_KnifeTool), ACTIVATE_OK);
  EXPECT_EQ(*GetInt(kKnifeCtlBlades), 0);
  EXPECT_EQ(GetInt(kKnifeCtlCount), nullptr);
  EXPECT_EQ(GetDist(), nullptr);
  EXPECT_EQ(SetInt(kKnifeCtlBlades, 1), XPSET_REDRAW);
  EXPECT_EQ(*GetInt(kKnifeCtlCount), 1);
  EXPECT_DOUBLE_EQ(*GetDist(), 0.1);

  struct Case {
    int count;
    int stored;
  };
  for (const Case c : {Case{-3, 0}, Case{7, 7}, Case{100000, GObj::kMaxKnifeBlades}}) {
    int typed = c.count;
    EXPECT_EQ(SetKnife(record.instance, kKnifeCtlCount, &typed), XPSET_REDRAW);
    EXPECT_EQ(typed, c.stored);
    EXPECT_EQ(*GetInt(kKnifeCtlCount), c.stored);
  }
  double d = -3;
  EXPECT_EQ(SetKnife(record.instance, kKnifeCtlDist, &d), XPSET_REDRAW);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(*GetDist(), 0);
  double nan = std::nan("");
  EXPECT_EQ(SetKnife(record.instance, kKnifeCtlDist, &nan), XPSET_NOTHING);
  EXPECT_EQ(SetInt(0x8003, 1), XPSET_NOTHING);
  EXPECT_EQ(GetKnife(record.instance, 0x8003), nullptr);
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  EXPECT_EQ(Dirty(), kSketchDirty);
}

TEST_F(KnifeToolTest, ASetSavesNothingAndTheEndSaves) {
  ASSERT_EQ(Activate(&Activate_q_KnifeTool), ACTIVATE_OK);
  const auto before = HomeFiles();
  EXPECT_EQ(SetInt(kKnifeCtlBlades, 1), XPSET_REDRAW);
  EXPECT_EQ(SetInt(kKnifeCtlCount, 3), XPSET_REDRAW);
  EXPECT_EQ(HomeFiles(), before);
  EndKnife(record.instance, 1);
  EXPECT_NE(HomeFiles(), before);
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
}

TEST_F(KnifeToolTest, APressWithTheCloneFlagStillReachesTheToolAndAnswers4) {
  ASSERT_EQ(Activate(&Activate_q_KnifeTool), ACTIVATE_OK);
  EXPECT_EQ(Down(0, 0, kSketchCloneFlag), 1);
  EXPECT_EQ(Test(), TOOLTEST_CLONE);
  EXPECT_TRUE(Rec<st_KnifeData>().Tool().IsPivot());
  // A drag with the clone flag reaches the tool too.
  st_LWToolEvent ev = At(0.5, 0, kSketchCloneFlag);
  EXPECT_EQ(AdjustKnife(record.instance, &ev, 0), 0);
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  EXPECT_NEAR(Rec<st_KnifeData>().Tool().pivotHnd->pos.x, 0.5, 1e-12);
}

TEST_F(KnifeToolTest, AVolumeBesideTheLineKeepsEveryPolygon) {
  ClickLayer l;
  l.Box({0, 0, 0}, {1, 1, 1});
  l.Box({3, 0, 0}, {4, 1, 1});
  Layer(l.Text());
  ASSERT_EQ(Activate(&Activate_q_KnifeTool), ACTIVATE_OK);
  Build();
  Line(-1, 2, 0.5);
  Build();
  const std::vector<Corners> faces = Polygons(POLY_FACE);
  EXPECT_EQ(faces.size(), 16u);
  EXPECT_NEAR(Volume(faces), 2.0, 1e-12);
  int beside = 0;
  for (const Corners& f : faces) beside += f.front()[0] >= 3;
  EXPECT_EQ(beside, 6);
}

TEST_F(KnifeToolTest, PiecesKeepTheirUvsInterpolatedAlongTheCut) {
  // The cube with a UV map in which every corner has (x, y) as its UV.
  ClickLayer l;
  l.Box({0, 0, 0}, {1, 1, 1});
  std::string uv = "  vmaps 1\n    vmap \"TXUV\" \"UV\" 2 8 0\n";
  for (int k = 0; k < 8; ++k)
    uv += "      v " + std::to_string(k) + " " + std::to_string(k & 1) + " " + std::to_string((k >> 1) & 1) + "\n";
  std::istringstream in(std::string(kNurbsSceneHead) + l.Text() + uv + "end\n");
  modeler::Scene next;
  std::string error;
  ASSERT_TRUE(modeler::LoadScene(in, next, error)) << error;
  host.ReplaceScene(next);
  ASSERT_EQ(Activate(&Activate_q_KnifeTool), ACTIVATE_OK);
  Build();
  Line(-1, 2, 0.5);
  Build();
  ASSERT_EQ(Polygons(POLY_FACE).size(), 10u);
  const modeler::Layer& layer = Layer1();
  const modeler::VMap* map = layer.FindVMap(VMAP_TXUV, "UV");
  ASSERT_NE(map, nullptr);
  // Every corner of every face, the new ones on the cut included, carries
  // the UV of its place: (x, y).
  int onCut = 0;
  for (const modeler::Polygon& p : layer.polygons) {
    if (p.removed || p.type != POLY_FACE) continue;
    for (modeler::Id id : p.points) {
      const modeler::Point* q = host.scene.FindPoint(id);
      ASSERT_NE(q, nullptr);
      auto v = map->polyValues.find({id, p.id});
      const std::vector<float>* uvs = v != map->polyValues.end() ? &v->second : nullptr;
      if (!uvs) {
        auto w = map->values.find(id);
        ASSERT_NE(w, map->values.end()) << q->pos[0] << " " << q->pos[1] << " " << q->pos[2];
        uvs = &w->second;
      }
      EXPECT_NEAR((*uvs)[0], q->pos[0], 1e-6);
      EXPECT_NEAR((*uvs)[1], q->pos[1], 1e-6);
      onCut += std::fabs(q->pos[1] - 0.5) < 1e-12;
    }
  }
  EXPECT_EQ(onCut, 16);
}

}  // namespace
