#include "tools/snap/UcsMagnetTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "bridge/LwElements.h"
#include "foundation/math/CSys.h"
#include "geometry/mesh/FakeElements_testutil.h"
#include "modeler/Journal.h"
#include "tools/framework/GObj.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/UcsTool_testutil.h"

namespace {

constexpr const char* kServer = "MENU_ZARVO2020_UCSMagnetTool";

class UcsMagnetToolTest : public UcsToolFixture {
 protected:
  void StartMagnet() { Start(kServer, &Activate_q_UCSMagnetTool); }
  st_UCSMagnetData* Data() { return static_cast<st_UCSMagnetData*>(Instance()); }

  // One selected face with corners at these heights (y) over the ground,
  // the stored plane the ground frame, the tool started in Fix mode (the
  // mouse-down picks nothing) and made active by a mouse-down.
  std::vector<modeler::Id> ActiveOverHeights(std::initializer_list<double> heights) {
    std::vector<modeler::Id> ids;
    modeler::Polygon p;
    p.type = POLY_FACE;
    p.surface = "Default";
    p.selected = true;
    int i = 0;
    for (double h : heights) {
      const double pos[3] = {double(i % 2), h, double(i / 2)};
      ids.push_back(host.scene.AddPoint(host.scene.current, 1, pos).id);
      p.points.push_back(ids.back());
      ++i;
    }
    host.scene.SurfaceNamed(host.scene.current, "Default");
    host.scene.AddPolygon(host.scene.current, 1, p);
    StartMagnet();
    SetMode(2);
    lw_scene->PrevUcsDefer()->csys = Ucs::GroundFrame();
    Down(V3(0, 0, 0));
    return ids;
  }
  // Asks the host for a build without any other input (a code the tool
  // ignores, after the tool asks for one).
  void Build() {
    Data()->testCode = TOOLTEST_UPDATE;
    session->Event(99);
  }
  std::vector<double> Heights(const std::vector<modeler::Id>& ids) const {
    std::vector<double> h;
    for (modeler::Id id : ids) h.push_back(PointAt(id).y);
    return h;
  }
};

TEST_F(UcsMagnetToolTest, ForeignVersionsAreRefusedAndTheEngineIsNotTheActiveOne) {
  for (int version : {3, 5}) {
    LWMeshEditTool rec{};
    st_LWToolFuncs funcs{};
    rec.tool = &funcs;
    EXPECT_EQ(Activate_q_UCSMagnetTool(version, &modeler::Host::Global, &rec, nullptr), 1);
    EXPECT_EQ(rec.instance, nullptr);
    EXPECT_EQ(funcs.down, nullptr);
  }
  StartMagnet();
  ASSERT_NE(Data(), nullptr);
  EXPECT_EQ(Data()->active, 0);
  EXPECT_EQ(lw_scene->snap.Obj(), nullptr);
  EXPECT_EQ(lw_scene->event.snap.Obj(), nullptr);
}

TEST_F(UcsMagnetToolTest, ThresholdZeroMovesNothingAndEmptiesTheMovedList) {
  const auto ids = ActiveOverHeights({0, 0.05, 0.1, -0.05});
  ucsmagnet_movedPntPos.Add(V3(7, 7, 7), 4);
  options->UcsMagnetThreshold = 0;
  Build();
  EXPECT_EQ(ucsmagnet_movedPntPos.count, 0);
  EXPECT_EQ(Heights(ids), (std::vector<double>{0, 0.05, 0.1, -0.05}));
  EXPECT_EQ(TestUCSMagnet(Data()), TOOLTEST_NOTHING);
}

TEST_F(UcsMagnetToolTest, PointsStrictlyCloserThanTheThresholdLandOnThePlane) {
  const auto ids = ActiveOverHeights({0, 0.05, 0.1, -0.05, 0.3, -0.1});
  ASSERT_TRUE(session->PanelSet("Threshold", "0.1"));
  EXPECT_EQ(options->UcsMagnetThreshold, 0.1);
  EXPECT_EQ(Saved(&OptLeg::UcsMagnetThreshold), 0.1);
  // On the plane: moved onto itself and listed; at the threshold (either
  // side) or beyond: left alone.
  EXPECT_EQ(Heights(ids), (std::vector<double>{0, 0, 0.1, 0, 0.3, -0.1}));
  ASSERT_EQ(ucsmagnet_movedPntPos.count, 3);
  ExpectNear(ucsmagnet_movedPntPos[0], V3(0, 0, 0), 0);
  ExpectNear(ucsmagnet_movedPntPos[1], V3(1, 0, 0), 0);
  ExpectNear(ucsmagnet_movedPntPos[2], V3(1, 0, 1), 0);
  // Each build starts from the mesh as it was: a smaller threshold undoes.
  ASSERT_TRUE(session->PanelSet("Threshold", "0.01"));
  EXPECT_EQ(Heights(ids), (std::vector<double>{0, 0.05, 0.1, -0.05, 0.3, -0.1}));
  EXPECT_EQ(ucsmagnet_movedPntPos.count, 1);
}

TEST_F(UcsMagnetToolTest, ThresholdsBelowZeroOrWithoutAValueAreStoredAsZero) {
  const auto ids = ActiveOverHeights({0.02, 0.5});
  for (double bad : {-0.5, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(SetUCSMagnet(Data(), kUcsMagnetThresholdId, &bad), XPSET_REDRAW);
    Build();
    EXPECT_EQ(options->UcsMagnetThreshold, 0.0);
    EXPECT_EQ(Heights(ids), (std::vector<double>{0.02, 0.5}));
    EXPECT_EQ(ucsmagnet_movedPntPos.count, 0);
  }
  // A typed negative value too.
  ASSERT_TRUE(session->PanelSet("Threshold", "-0.25"));
  EXPECT_EQ(options->UcsMagnetThreshold, 0.0);
}

TEST_F(UcsMagnetToolTest, OnlyAutoModePicksAndWithoutAStoredPlaneNothingIsPulled) {
  const auto ids = Face({V3(0, 0.05, 0), V3(1, 0, 0), V3(1, 0, 1), V3(0, 0, 1)});
  Perspective(V3(1.5, 5, 2), V3(0.5, 0, 0.5));
  StartMagnet();
  for (int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    SetMode(mode);
    Down(V3(0.5, 0.02, 0.5));
    EXPECT_EQ(Data()->active, 1);
    EXPECT_EQ(Stored(), nullptr);
    ASSERT_TRUE(session->PanelSet("Threshold", "0.2"));
    EXPECT_EQ(PointAt(ids[0]).y, 0.05);
  }
  // In Auto mode the same click takes the face's plane.
  SetMode(1);
  Down(V3(0.5, 0.02, 0.5));
  ASSERT_NE(Stored(), nullptr);
  ExpectNear(Stored()->csys.origin, V3(0, 0.05, 0), 0);
}

TEST_F(UcsMagnetToolTest, AFaceAlongXGetsTheYHint) {
  struct Case {
    std::initializer_list<V3> corners;
    V3 normal;
  } cases[] = {
      {{V3(1, 0, 0), V3(1, 1, 0), V3(1, 1, 1), V3(1, 0, 1)}, V3(1, 0, 0)},
      {{V3(1, 0, 0), V3(1, 0, 1), V3(1, 1, 1), V3(1, 1, 0)}, V3(-1, 0, 0)},
  };
  Perspective(V3(6, 2, 1.5), V3(1, 0.5, 0.4));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.normal.x);
    host.ReplaceScene(modeler::Scene());
    Face(c.corners);
    StartMagnet();
    lw_scene->prevUcs.ResetObj();
    Down(V3(1, 0.5, 0.4));
    ASSERT_NE(Stored(), nullptr);
    const CSys<double>& s = Stored()->csys;
    ExpectNear(s.K, c.normal, 1e-12);
    ExpectNear(s.origin, V3(1, 0, 0), 0);
    // I across K and the hint (0, 1, 0): a full frame, not the zero one
    // (1, 0, 0) would give.
    EXPECT_NEAR(s.I.Len(), 1.0, 1e-12);
    EXPECT_NEAR(s.I.Dot(V3(0, 1, 0)), 0.0, 1e-12);
    EXPECT_NEAR(s.J.Len(), 1.0, 1e-12);
    session.reset();
  }
}

TEST_F(UcsMagnetToolTest, AFaceWithoutANormalLeavesTheStoredPlaneAndSavesNothing) {
  // The first, second and last corners lie on one line.
  Face({V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 1), V3(2, 0, 0)});
  Perspective(V3(2, 5, 1.5), V3(1.2, 0, 0.3));
  StartMagnet();
  lw_scene->PrevUcsDefer()->csys.origin = V3(5, 5, 5);
  const CSys<double> before = Stored()->csys;
  Down(V3(1.2, 0, 0.3));
  ASSERT_TRUE(Data()->snap->PickPolygon(lw_scene->event));
  ExpectNear(Stored()->csys.origin, before.origin, 0);
  ExpectNear(Stored()->csys.K, before.K, 0);
  EXPECT_FALSE(std::filesystem::exists(home.Home() + "/Library"));
}

TEST_F(UcsMagnetToolTest, TheDragSetsTheStartThresholdPlusDx) {
  ActiveOverHeights({0.02});
  double start = 0.1;
  SetUCSMagnet(Data(), kUcsMagnetThresholdId, &start);
  Down(V3(0, 0, 0));
  EXPECT_EQ(Data()->startThreshold, 0.1);
  // The top view: screen right is -X, so 0.3 along +X is dx = -0.3.
  st_LWToolEvent ev = Event(V3(0.3, 0, 0));
  ASSERT_EQ(ev.dx, -0.3);
  MoveUCSMagnet(Data(), &ev);
  EXPECT_NEAR(options->UcsMagnetThreshold, -0.2, 1e-15);
  EXPECT_EQ(TestUCSMagnet(Data()), TOOLTEST_UPDATE);
  Build();
  EXPECT_EQ(options->UcsMagnetThreshold, 0.0);
  // Inactive after a reset: a drag changes nothing.
  EventUCSMagnet(Data(), TOOLEVENT_RESET);
  ev = Event(V3(-1, 0, 0));
  MoveUCSMagnet(Data(), &ev);
  EXPECT_EQ(options->UcsMagnetThreshold, 0.0);
}

TEST_F(UcsMagnetToolTest, TheAltButtonAsksForACloneWithoutARedraw) {
  StartMagnet();
  for (int flags : {TOOLEV_ALT_BUTTON, 0}) {
    SCOPED_TRACE(flags);
    Data()->redraw = 0;
    st_LWToolEvent ev = Event(V3(0, 0, 0), flags);
    EXPECT_EQ(DownUCSMagnet(Data(), &ev), 1);
    EXPECT_EQ(Data()->active, 1);
    EXPECT_EQ(TestUCSMagnet(Data()), flags ? TOOLTEST_CLONE : TOOLTEST_UPDATE);
    EXPECT_EQ(DirtyUCSMagnet(Data()), flags ? 0 : 3);
  }
}

TEST_F(UcsMagnetToolTest, DrawsThePlanesAtThePlusMinusThresholdAndTheMovedPoints) {
  StartMagnet();
  host.journal.draws.clear();
  session->Draw();
  ASSERT_EQ(host.journal.draws.size(), 1u);
  EXPECT_TRUE(host.journal.draws[0].ops.empty());

  session.reset();
  host.ReplaceScene(modeler::Scene());
  ActiveOverHeights({0.05, 0.5, 0.5, -0.02});
  ASSERT_TRUE(session->PanelSet("Threshold", "0.1"));
  ASSERT_EQ(ucsmagnet_movedPntPos.count, 2);
  host.journal.draws.clear();
  session->Draw();
  ASSERT_EQ(host.journal.draws.size(), 1u);
  const std::vector<modeler::DrawOp>& ops = host.journal.draws[0].ops;
  int above = 0, below = 0;
  for (const modeler::DrawOp& op : ops) {
    if (op.kind != modeler::DrawOp::kLine) continue;
    if (std::fabs(op.pos[1] - 0.1f) < 1e-6f) ++above;
    if (std::fabs(op.pos[1] + 0.1f) < 1e-6f) ++below;
  }
  EXPECT_EQ(above, 2);
  EXPECT_EQ(below, 2);
  ASSERT_GE(ops.size(), 4u);
  const modeler::DrawOp* tail = &ops[ops.size() - 4];
  const V3 marks[2] = {V3(0, 0, 0), V3(1, 0, 1)};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(tail[2 * k].kind, modeler::DrawOp::kMove);
    EXPECT_EQ(tail[2 * k].arg, 0);
    ExpectNear(V3(tail[2 * k].pos[0], tail[2 * k].pos[1], tail[2 * k].pos[2]), marks[k], 0);
    EXPECT_EQ(tail[2 * k + 1].kind, modeler::DrawOp::kCircle);
    EXPECT_EQ(tail[2 * k + 1].radius, 0.0);
    EXPECT_EQ(tail[2 * k + 1].arg, 101);
  }
}

TEST_F(UcsMagnetToolTest, EndingSavesTheOptionsAndLeavesTheToolInactive) {
  const auto ids = ActiveOverHeights({0.05});
  options->UcsMagnetThreshold = 0.07;
  EndUCSMagnet(Data(), 0);
  EXPECT_EQ(Saved(&OptLeg::UcsMagnetThreshold), 0.07);
  EXPECT_EQ(Data()->active, 0);
  EXPECT_EQ(Data()->elements->inPnts.count, 0);
  Build();
  EXPECT_EQ(PointAt(ids[0]).y, 0.05);
}

// The pull itself, on an element model that records the moves.
TEST(GObjMagnet, PullsAlongKMeasuredInMultiplesOfK) {
  using V3 = Vec3<double>;
  struct Case {
    const char* name;
    V3 k;
    double threshold;
    std::vector<std::pair<int, V3>> moves;
  } cases[] = {
      // t = y / 2 with K = (0, 2, 0): 0.15 and -0.18 lie within 0.1 of the
      // plane in multiples of K, 0.4 does not.
      {"long K", V3(0, 2, 0), 0.1, {{0, V3(1, 0, 0)}, {2, V3(0, 0, 3)}}},
      // Every point counts as lying on a plane without a normal.
      {"zero K", V3(0, 0, 0), 0.1, {{0, V3(1, 0.15, 0)}, {1, V3(2, 0.4, 0)}, {2, V3(0, -0.18, 3)}}},
      {"NaN threshold", V3(0, 1, 0), std::numeric_limits<double>::quiet_NaN(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mesh_test::FakeElements e;
    e.AddPnt(V3(1, 0.15, 0));
    e.AddPnt(V3(2, 0.4, 0));
    e.AddPnt(V3(0, -0.18, 3));
    GObj o(e);
    CSys<double> plane;
    plane.K = c.k;
    VectorArray<V3, double> moved;
    moved.Add(V3(9, 9, 9), 4);
    o.Magnet(moved, c.threshold, plane);
    ASSERT_EQ(e.moved.size(), c.moves.size());
    ASSERT_EQ(moved.count, static_cast<int>(c.moves.size()));
    for (size_t i = 0; i < c.moves.size(); ++i) {
      EXPECT_EQ(e.moved[i].first, c.moves[i].first);
      EXPECT_NEAR((e.moved[i].second - c.moves[i].second).Len(), 0.0, 1e-15);
      EXPECT_NEAR((moved[static_cast<int>(i)] - c.moves[i].second).Len(), 0.0, 1e-15);
    }
  }
  GObj detached;
  VectorArray<V3, double> moved;
  moved.Add(V3(9, 9, 9), 4);
  detached.Magnet(moved, 1.0, CSys<double>());
  EXPECT_EQ(moved.count, 0);
}

}  // namespace
