// The read-outs: area and signed volume of closed groups against the closed
// forms, an open group's volume error, curve lengths, and the commands in
// the headless host (their messages, the mesh left as it was).

#include "tools/measure/ReadOuts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/LwElements.h"
#include "foundation/text/DynamicString.h"
#include "geometry/mesh/Curs.h"
#include "host/ModuleGlobals.h"
#include "modeler/MeshEdit.h"
#include "options/Units.h"
#include "sdk/Command.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwWrap.h"
#include "tools/measure/Measure_testutil.h"

namespace {

// The tests reach the read-outs two ways: Sums calls the calculation directly, while Run goes
// through a command's activation function, whose messages Infos then collects. Expected texts come
// from Area, Volume and Length.
class ReadOutTest : public MeasureFixture {
 protected:
  void SetUp() override {
    MeasureFixture::SetUp();
    lw_wrap = new LwWrap(*lw_scene);
    // The commands open their edit through this callback. With it set to null they still return
    // ACTIVATE_OK but show no message.
    command.editBegin = &BeginEdit;
  }
  void TearDown() override {
    lw_wrap.ResetObj();
    MeasureFixture::TearDown();
  }
  // A static function because the command struct holds a plain function pointer. It carries no
  // fixture, so the host is looked up through Current(), and the result is null when there is
  // none.
  static st_MeshEditOp* BeginEdit(int, int, int selectionMode) {
    modeler::Host* h = modeler::Host::Current();
    return h ? h->BeginEdit(selectionMode, modeler::EditKind::kCommand) : nullptr;
  }
  // The sums of the selected faces of layer 1, as the command reads them.
  AreaVolumeSums Sums() {
    st_MeshEditOp* op = host.BeginEdit(OPSEL_USER, modeler::EditKind::kCommand);
    EXPECT_NE(op, nullptr);
    LwElements mirror;
    mirror.AddLwMesh(1, POLY_FACE, OPLYR_PRIMARY, op);
    GObj obj(mirror);
    obj.AllocVolumesUV(false, false);
    const AreaVolumeSums s = CalcAreaVolume(obj.volumes);
    // The edit is closed after the sums have been copied into s, because the mirror and the object
    // are filled through op.
    op->done(op->state, 0, 0);
    return s;
  }
  int Run(int (*activate)(int, GlobalFunc*, void*, void*), int version = COMMAND_INTERFACE_VERSION) {
    return activate(version, &modeler::Host::Global, &command, nullptr);
  }
  // Keeps the messages of kind "info" and joins their two lines, so an empty second line still
  // leaves the " | " at the end.
  std::vector<std::string> Infos() const {
    std::vector<std::string> out;
    for (const modeler::Message& m : host.journal.messages)
      if (m.kind == "info") out.push_back(m.line1 + " | " + m.line2);
    return out;
  }
  // The expected text goes through the Units formatter instead of being spelled out, so the tests
  // do not depend on how a unit is written.
  static std::string Area(double v) {
    DynamicString<char> s;
    Units::PrintfArea(s, v, 0, 2);
    return s.Text();
  }
  static std::string Volume(double v) {
    DynamicString<char> s;
    Units::PrintfVolume(s, v, 0, 2);
    return s.Text();
  }
  static std::string Length(double v) {
    DynamicString<char> s;
    Units::PrintfDist(s, v, 0, 2);
    return s.Text();
  }
  // Every polygon of layer 1 turned the other way round.
  void FlipAll() {
    for (modeler::Polygon& p : host.scene.CurrentObject().FindLayer(1)->polygons) {
      // The ids are copied first because clear() empties the polygon's own list. Corners 0, 1, 2,
      // 3 become 3, 2, 1, 0: the same points with the facing reversed.
      std::vector<modeler::Id> ids(p.points.begin(), p.points.end());
      p.points.clear();
      for (auto it = ids.rbegin(); it != ids.rend(); ++it) p.points.push_back(*it);
    }
  }
  st_LWModCommand command{};
};

TEST_F(ReadOutTest, AUnitCubeHasAreaSixAndVolumeOneFlippingTurnsItsSign) {
  UnitCube();
  const AreaVolumeSums out = Sums();
  EXPECT_NEAR(out.area, 6.0, 1e-12);
  // The sign depends on which way UnitCube winds its faces, so the size is checked here and the
  // change of sign after the flip.
  EXPECT_NEAR(std::fabs(out.volume), 1.0, 1e-12);
  EXPECT_FALSE(out.open);
  FlipAll();
  const AreaVolumeSums in = Sums();
  EXPECT_NEAR(in.area, 6.0, 1e-12);
  EXPECT_NEAR(in.volume, -out.volume, 1e-12);
  EXPECT_FALSE(in.open);
}

TEST_F(ReadOutTest, SeparateBoxesAddUpAndAnOpenOneIsAVolumeError) {
  UnitCube(true, V3(0, 0, 0));
  UnitCube(true, V3(3, -1, 2));
  const AreaVolumeSums two = Sums();
  EXPECT_NEAR(two.area, 12.0, 1e-12);
  EXPECT_NEAR(std::fabs(two.volume), 2.0, 1e-12);
  EXPECT_FALSE(two.open);
  // A third box without its top: its area counts, the volume does not hold.
  UnitCube(false, V3(-3, 0, 0));
  // Two closed cubes give 12 and the five faces of the open one add 5, hence 17. The volume is
  // left unchecked because the open flag marks it as unusable.
  const AreaVolumeSums three = Sums();
  EXPECT_NEAR(three.area, 17.0, 1e-12);
  EXPECT_TRUE(three.open);
}

TEST_F(ReadOutTest, AreaVolumeShowsBothLinesAndLeavesTheMeshAsItWas) {
  UnitCube();
  const AreaVolumeSums s = Sums();
  // Copied before the command runs, so that the point count afterwards has something to be
  // compared with.
  const modeler::Scene before = host.scene;
  EXPECT_EQ(Run(&Activate_q_AreaVolume), ACTIVATE_OK);
  EXPECT_EQ(Infos(), std::vector<std::string>{Area(6) + " | " + Volume(s.volume)});
  const modeler::Layer& l = *host.scene.CurrentObject().FindLayer(1);
  ASSERT_EQ(l.polygons.size(), 6u);
  for (const modeler::Polygon& p : l.polygons) EXPECT_EQ(p.points.size(), 4u);
  EXPECT_EQ(l.points.size(), before.CurrentObject().FindLayer(1)->points.size());
  // The open box: its area, then the error line.
  host.ReplaceScene(modeler::Scene{});
  // Without clearing, Infos would return the first run's message together with the second's.
  host.journal.Clear();
  UnitCube(false);
  EXPECT_EQ(Run(&Activate_q_AreaVolume), ACTIVATE_OK);
  EXPECT_EQ(Infos(), std::vector<std::string>{Area(5) + " | Volume Error!"});
}

TEST_F(ReadOutTest, LengthSumsTheSelectedCurves) {
  // Two separate lines of length 3 and 4, so the total of 7 shows that both are counted.
  Lines({{V3(0, 0, 0), V3(3, 0, 0)}, {V3(0, 1, 0), V3(0, 1, 4)}});
  EXPECT_EQ(Run(&Activate_q_Length), ACTIVATE_OK);
  EXPECT_EQ(Infos(), std::vector<std::string>{Length(7) + " | "});
  host.journal.Clear();
  host.ReplaceScene(modeler::Scene{});
  UnitCube();  // faces only: no curve
  EXPECT_EQ(Run(&Activate_q_Length), ACTIVATE_OK);
  EXPECT_EQ(Infos(), std::vector<std::string>{Length(0) + " | "});
}

// A refused version returns ACTIVATE_BAD_VERSION, whereas a missing edit callback still counts as
// ACTIVATE_OK. The journal has to stay empty through all four calls.
TEST_F(ReadOutTest, AForeignVersionOrNoEditShowsNothing) {
  UnitCube();
  EXPECT_EQ(Run(&Activate_q_AreaVolume, 4), ACTIVATE_BAD_VERSION);
  EXPECT_EQ(Run(&Activate_q_Length, 2), ACTIVATE_BAD_VERSION);
  command.editBegin = nullptr;
  EXPECT_EQ(Run(&Activate_q_AreaVolume), ACTIVATE_OK);
  EXPECT_EQ(Run(&Activate_q_Length), ACTIVATE_OK);
  EXPECT_TRUE(host.journal.messages.empty());
}

TEST(CurveLength, NoCurvesMeasureZero) {
  Curs none;
  EXPECT_EQ(CalcCurvesLength(none), 0.0);
}

}  // namespace
