/*
 * Drives the interactive tool through a host session, and calls its callbacks directly where a
 * state must be seen before the host acts on it. StartFace activates the tool, Down and Drag play
 * the mouse, PanelPress the buttons, and session->End stores the plane. The tests then compare the
 * tool's own system, the scene's stored plane, the snapping mode and the saved options. Activation
 * loads the options from disk, so a test sets the mode after StartFace, or saves its options
 * before it.
 */
#include "tools/snap/UcsFaceTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "bridge/LwElements.h"
#include "foundation/math/CSys.h"
#include "modeler/Journal.h"
#include "modeler/XPanels.h"
#include "tools/sketch/PointCsTool.h"
#include "tools/snap/CSnap.h"
#include "tools/snap/UcsTool_testutil.h"

namespace {

constexpr const char* kServer = "MENU_ZARVO2020_UCSface";

class UcsFaceToolTest : public UcsToolFixture {
 protected:
  void StartFace() { Start(kServer, &Activate_q_UCSface); }
  // The cast holds only for a session begun by StartFace. Ask again after a restart, since each
  // activation makes a new instance.
  st_UCSfaceData* Data() { return static_cast<st_UCSfaceData*>(Instance()); }

  // A quad through the X axis tilted up towards +Z (normal along
  // (0, -2, 1)), seen in perspective from the side its normal faces.
  void TiltedQuad() {
    // The corners satisfy y = (z + 1) / 2, so the usual click at (0, 0.5, 0) lies on the quad: (0
    // + 1) / 2 = 0.5.
    Face({V3(-1, 0, -1), V3(1, 0, -1), V3(1, 1, 1), V3(-1, 1, 1)});
    Perspective(V3(3, -3, 5), V3(0, 0.5, 0));
  }
  static V3 TiltedNormal() { return V3(0, -2, 1).Unit(); }
  bool HasHelp(const std::string& text) const {
    for (const std::string& line : host.journal.lines)
      if (line.find("help: " + text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(UcsFaceToolTest, ForeignVersionsAreRefusedAndTheEngineBecomesTheActiveOne) {
  // 3 and 5 are the neighbours of the accepted version 4.
  for (int version : {3, 5}) {
    LWMeshEditTool rec{};
    st_LWToolFuncs funcs{};
    rec.tool = &funcs;
    EXPECT_EQ(Activate_q_UCSface(version, &modeler::Host::Global, &rec, nullptr), 1);
    EXPECT_EQ(rec.instance, nullptr);
    EXPECT_EQ(funcs.down, nullptr);
  }
  EXPECT_EQ(lw_scene->snap.Obj(), nullptr);
  StartFace();
  ASSERT_NE(Data(), nullptr);
  // Both links matter: the scene's engine picks the work plane of the first click, the event's
  // engine snaps the clicks.
  EXPECT_EQ(lw_scene->snap.Obj(), Data()->snap);
  EXPECT_EQ(lw_scene->event.snap.Obj(), Data()->snap);
  // The host built once at activation: a build is no longer wanted.
  EXPECT_EQ(TestUCSface(Data()), TOOLTEST_NOTHING);
}

TEST_F(UcsFaceToolTest, HelpWhileOffAndTheFirstClickSwitchesToAuto) {
  Face({V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 1)});
  StartFace();
  SetMode(0);
  EXPECT_STREQ(HelpUCSface(Data(), nullptr), "UCS disabled!");
  Down(V3(0.5, 0, 0.2));
  // The host asked for the help text while the mode was still off; the click then switched it to
  // auto.
  EXPECT_TRUE(HasHelp("UCS disabled!"));
  EXPECT_EQ(Mode(), 1);
  EXPECT_EQ(HelpUCSface(Data(), nullptr), nullptr);
  EXPECT_TRUE(Data()->tool->IsPhased());
}

TEST_F(UcsFaceToolTest, EndingWithoutAClickStoresTheGroundFrameAndFixes) {
  StartFace();
  ASSERT_EQ(Stored(), nullptr);
  // Both values of keep must give the same result, because the end callback ignores it.
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    SetMode(1);
    // A displaced origin shows that the end really writes the ground frame over an existing plane.
    lw_scene->PrevUcsDefer()->csys.origin = V3(5, 5, 5);
    EndUCSface(Data(), keep);
    EXPECT_EQ(Mode(), 2);
    ASSERT_NE(Stored(), nullptr);
    const CSys<double>& c = Stored()->csys;
    ExpectNear(c.I, V3(1, 0, 0));
    ExpectNear(c.J, V3(0, 0, 1));
    ExpectNear(c.K, V3(0, 1, 0));
    ExpectNear(c.origin, V3(0, 0, 0));
    EXPECT_EQ(TestUCSface(Data()), TOOLTEST_UPDATE);
  }
}

TEST_F(UcsFaceToolTest, AClickOnATiltedQuadBecomesTheStoredPlaneAtTheEnd) {
  TiltedQuad();
  StartFace();
  Down(V3(0, 0.5, 0));
  ASSERT_TRUE(Data()->tool->IsPhased());
  session->End(true);
  EXPECT_EQ(Mode(), 2);
  ASSERT_NE(Stored(), nullptr);
  const CSys<double>& c = Stored()->csys;
  ExpectParallelUnit(c.K, TiltedNormal());
  // The origin is the click, on the quad's plane.
  EXPECT_NEAR((c.origin - V3(0, 0, -1)).Dot(TiltedNormal()), 0.0, 1e-9);
  ExpectNear(c.origin, V3(0, 0.5, 0), 1e-6);
  EXPECT_NEAR(c.I.Dot(c.K), 0.0, 1e-9);
  EXPECT_NEAR(c.J.Dot(c.K), 0.0, 1e-9);
}

// A click at no finite position makes no plane: it is refused with a
// message and the tool starts nothing, so the end stores no plane of NaN
// (which left every later tool of the run drawing nothing). A tool system
// that is not finite at the end fixes nothing either: the stored plane and
// the mode stay.
TEST_F(UcsFaceToolTest, NoPlaneOfNaNIsEverFixed) {
  TiltedQuad();
  StartFace();
  SetMode(1);
  // Each comparison adds 0 or 1, so the result counts exact matches and a message shown twice
  // would fail.
  const auto errors = [&] {
    int n = 0;
    for (const modeler::Message& m : host.journal.messages)
      n += m.kind == "error" && m.line1 == kUcsFaceNoPlaneMsg;
    return n;
  };
  host.journal.Clear();
  // One coordinate that is not finite is enough for a refusal.
  Down(V3(std::nan(""), 0.5, 0));
  EXPECT_FALSE(Data()->tool->IsPhased());
  EXPECT_EQ(errors(), 1);
  // The refused click left the tool unplaced, so this end stores the ground frame, which is
  // finite.
  session->End(true);
  ASSERT_NE(Stored(), nullptr);
  EXPECT_TRUE(Stored()->csys.origin.IsFinite() && Stored()->csys.K.IsFinite());

  StartFace();
  SetMode(1);
  Down(V3(0, 0.5, 0));
  ASSERT_TRUE(Data()->tool->IsPhased());
  // The stored plane as the end finds it.
  lw_scene->PrevUcsDefer()->csys.origin = V3(5, 5, 5);
  Data()->tool->WorkUcs()->csys.origin = V3(std::nan(""), 0, 0);
  // Marks the tool system for recalculation, so that the end works with the NaN origin just
  // written and not with an earlier result.
  Data()->tool->DirtyToolCsys();
  host.journal.Clear();
  EndUCSface(Data(), 1);
  EXPECT_EQ(errors(), 1);
  // A fixed plane would have set the mode to 2.
  EXPECT_EQ(Mode(), 1);
  ExpectNear(Stored()->csys.origin, V3(5, 5, 5));
}

TEST_F(UcsFaceToolTest, DraggingTheOriginHandleMovesTheToolSystemOnThePlane) {
  TiltedQuad();
  StartFace();
  Down(V3(0, 0.5, 0));
  ASSERT_EQ(session->HandleIndex(), 0);
  // Another point of the quad's plane, away from its corners and edges.
  const V3 to(0.4, 0.75, 0.5);
  // The target is on the quad's plane, (0.5 + 1) / 2 = 0.75, so the origin can reach it exactly.
  Drag(to);
  CSys<double> t;
  ASSERT_TRUE(Data()->tool->CalcToolCSys(t));
  ExpectNear(t.origin, to, 1e-6);
  // The saved angle matches the one in memory because dragging saves the options.
  EXPECT_EQ(Saved(&OptLeg::UcsFaceAngle), options->UcsFaceAngle);
  EXPECT_EQ(DirtyUCSface(Data()), 0);  // the host drew after the drag
  session->End(true);
  ExpectNear(Stored()->csys.origin, to, 1e-6);
}

TEST_F(UcsFaceToolTest, PanelButtonsDoNothingBeforeTheFirstClick) {
  StartFace();
  const int test = TestUCSface(Data());
  for (const char* button : {"Set Origin", "Rotate"}) {
    SCOPED_TRACE(button);
    EXPECT_TRUE(session->PanelPress(button));
    // The press reaches the callback, which returns before it asks for the stored plane; asking
    // would already have created one.
    EXPECT_EQ(Stored(), nullptr);
    EXPECT_EQ(TestUCSface(Data()), test);
  }
  EXPECT_FALSE(std::filesystem::exists(home.Home() + "/Library"));
}

TEST_F(UcsFaceToolTest, RotateTurnsTheWorkPlaneAboutItsNormalAndStoresIt) {
  TiltedQuad();
  StartFace();
  Down(V3(0, 0.5, 0));
  // A copy, because "Rotate" turns this same work plane in place.
  const CSys<double> before = Data()->tool->WorkUcs()->csys;
  const double a = std::numbers::pi / 4;
  // The angle starts at a quarter of pi, 45 degrees, so cosine and sine are both about 0.7071.
  EXPECT_DOUBLE_EQ(*static_cast<double*>(GetUCSface(Data(), kUcsFaceAngleId)), a);
  ASSERT_TRUE(session->PanelPress("Rotate"));
  const CSys<double>& work = Data()->tool->WorkUcs()->csys;
  // Anticlockwise: I turns towards J.
  EXPECT_NEAR(work.I.Dot(before.I), std::cos(a), 1e-12);
  EXPECT_NEAR(work.I.Dot(before.J), std::sin(a), 1e-12);
  EXPECT_NEAR(work.J.Dot(before.J), std::cos(a), 1e-12);
  ExpectNear(work.K, before.K, 1e-15);
  ExpectNear(work.origin, before.origin, 1e-15);
  ASSERT_NE(Stored(), nullptr);
  // Tolerance 0: the stored plane is a copy of the turned work plane, not a second calculation.
  ExpectNear(Stored()->csys.I, work.I, 0);
  ExpectNear(Stored()->csys.J, work.J, 0);
  // The tool system follows the turned plane, so the end stores it too.
  const CSys<double> turned = work;
  // The end resets the tool, so the turned axes were copied first and the reference is not used
  // afterwards.
  session->End(true);
  ExpectNear(Stored()->csys.I, turned.I, 1e-12);
}

TEST_F(UcsFaceToolTest, SetOriginStoresTheToolSystemAndMovesTheToolToTheWorldOrigin) {
  TiltedQuad();
  StartFace();
  Down(V3(0, 0.5, 0));
  CSys<double> before;
  ASSERT_TRUE(Data()->tool->CalcToolCSys(before));
  modeler::XControl* shown = session->Panel()->Control(kUcsFaceOriginId);
  ASSERT_NE(shown, nullptr);
  // Filled with 9 so that the zeros found later must have been written by the button.
  for (double& v : shown->value.d) v = 9;
  ASSERT_TRUE(session->PanelPress("Set Origin"));
  ASSERT_NE(Stored(), nullptr);
  // The system as it was before its origin moved.
  ExpectNear(Stored()->csys.origin, before.origin, 0);
  // The callback takes the tool system before it moves the origin, so the stored plane keeps the
  // clicked place.
  ExpectNear(Stored()->csys.K, before.K, 0);
  CSys<double> after;
  ASSERT_TRUE(Data()->tool->CalcToolCSys(after));
  // The world origin is off the quad's plane, which has y = 0.5 at z = 0, so this move is not held
  // to the plane.
  ExpectNear(after.origin, V3(0, 0, 0), 1e-12);
  for (double v : shown->value.d) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(Saved(&OptLeg::UcsFaceAngle), options->UcsFaceAngle);
}

TEST_F(UcsFaceToolTest, OriginPositionIsEmptyUntilAPlaneIsStored) {
  StartFace();
  // Reading must not create a stored plane; the getter answers null until something else has made
  // one.
  EXPECT_EQ(GetUCSface(Data(), kUcsFaceOriginId), nullptr);
  EXPECT_EQ(GetUCSface(Data(), 0x8001), nullptr);
  lw_scene->PrevUcsDefer()->csys.origin = V3(1, 2, 3);
  const auto* o = static_cast<const double*>(GetUCSface(Data(), kUcsFaceOriginId));
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o[0], 1.0);
  EXPECT_EQ(o[1], 2.0);
  EXPECT_EQ(o[2], 3.0);
}

TEST_F(UcsFaceToolTest, SettersStoreFiniteValuesAndRefuseOthers) {
  TiltedQuad();
  StartFace();
  Down(V3(0, 0.5, 0));
  double angle = 0.25;
  EXPECT_EQ(SetUCSface(Data(), kUcsFaceAngleId, &angle), XPSET_REDRAW);
  EXPECT_EQ(options->UcsFaceAngle, 0.25);
  EXPECT_EQ(Saved(&OptLeg::UcsFaceAngle), 0.25);
  double origin[3] = {0.5, 0.5, 0};
  EXPECT_EQ(SetUCSface(Data(), kUcsFaceOriginId, origin), XPSET_REDRAW);
  CSys<double> t;
  ASSERT_TRUE(Data()->tool->CalcToolCSys(t));
  ExpectNear(t.origin, V3(0.5, 0.5, 0));
  // A value without a place keeps what was there.
  double bad = std::nan("");
  // One infinite coordinate refuses the whole point; the finite 1 must not be applied on its own.
  double badOrigin[3] = {1, INFINITY, 0};
  EXPECT_EQ(SetUCSface(Data(), kUcsFaceAngleId, &bad), XPSET_NOTHING);
  EXPECT_EQ(SetUCSface(Data(), kUcsFaceOriginId, badOrigin), XPSET_NOTHING);
  // The value is finite, but the id belongs to a button, which has nothing to set.
  EXPECT_EQ(SetUCSface(Data(), kUcsFaceRotateId, &angle), XPSET_NOTHING);
  EXPECT_EQ(options->UcsFaceAngle, 0.25);
  ASSERT_TRUE(Data()->tool->CalcToolCSys(t));
  ExpectNear(t.origin, V3(0.5, 0.5, 0));
}

TEST_F(UcsFaceToolTest, TheAltButtonAsksForAClone) {
  Face({V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 1)});
  StartFace();
  // The third case combines two flags, so the Alt bit has to be tested by mask and not by
  // equality.
  for (int flags : {TOOLEV_ALT_BUTTON, 0, TOOLEV_ALT_BUTTON | TOOLEV_CONSTRAIN}) {
    SCOPED_TRACE(flags);
    st_LWToolEvent ev = Event(V3(0.5, 0, 0.2), flags);
    // Called directly so that the test code can be read before a build sets it back to nothing.
    EXPECT_EQ(DownUCSface(Data(), &ev), 1);
    EXPECT_EQ(TestUCSface(Data()), flags & TOOLEV_ALT_BUTTON ? TOOLTEST_CLONE : TOOLTEST_UPDATE);
  }
}

TEST_F(UcsFaceToolTest, BackgroundLayersAreReadOnlyWithSnapAndBgLayersOn) {
  Face({V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 1)}, false, 1);
  Face({V3(0, 2, 0), V3(1, 2, 0), V3(1, 2, 1)}, false, 2);
  host.scene.CurrentObject().background = {2};
  struct Case {
    int snap, bg, faces;
  } cases[] = {{1, 1, 2}, {1, 0, 1}, {0, 1, 1}, {0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "SNAP " << c.snap << " BG LAYERS " << c.bg);
    options->Snap.SnapOnLeg = c.snap;
    options->Snap.SnapBgLayersLeg = c.bg;
    // Saved before the start, because activation loads the options again and would lose values
    // held only in memory.
    ASSERT_TRUE(SaveSnapOptions());
    StartFace();
    EXPECT_EQ(Data()->elements->inElems.count, c.faces);
    EXPECT_EQ(Data()->snap->polys->pols.count, c.faces);
    // Ends the session, so the next case activates the tool anew with its own options.
    session.reset();
  }
}

TEST_F(UcsFaceToolTest, AReadAfterTheMeshChangedReplacesTheEngineGeometry) {
  Face({V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 1)});
  StartFace();
  ASSERT_EQ(Data()->snap->polys->pols.count, 1);
  // The host's mesh changes under the tool: its ids are new.
  modeler::Scene next;
  for (int i = 0; i < 3; ++i) {
    const double p[3] = {double(i), 1, double(i * i)};
    next.AddPoint(next.current, 1, p);
  }
  host.ReplaceScene(next);
  Face({V3(0, 3, 0), V3(1, 3, 0), V3(1, 3, 1)});
  st_MeshEditOp* op = host.BeginEdit(OPSEL_USER, modeler::EditKind::kTool);
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(BuildUCSface(Data(), op), nullptr);
  // The build only borrows the edit; whoever began it has to end it.
  host.OpenEdit()->Done(EDERR_NONE, 0);
  // One polygon and not two: the old geometry was freed before the new was added. The six points
  // below are the three loose ones plus the new face's three.
  EXPECT_EQ(Data()->snap->polys->pols.count, 1);
  EXPECT_EQ(Data()->elements->inPnts.count, 6);
}

TEST_F(UcsFaceToolTest, DrawingShowsTheToolSystemOncePlaced) {
  TiltedQuad();
  StartFace();
  host.journal.draws.clear();
  session->Draw();
  ASSERT_EQ(host.journal.draws.size(), 1u);
  // The count before placement is the baseline; a placed tool must draw more than this.
  const size_t unplaced = host.journal.draws[0].ops.size();
  Down(V3(0, 0.5, 0));
  host.journal.draws.clear();
  session->Draw();
  ASSERT_EQ(host.journal.draws.size(), 1u);
  EXPECT_GT(host.journal.draws[0].ops.size(), unplaced);
  EXPECT_EQ(DirtyUCSface(Data()), 0);
  EventUCSface(Data(), TOOLEVENT_RESET);
  EXPECT_FALSE(Data()->tool->IsPhased());
  // 3 joins the wireframe and help text flags. The draw had cleared the pending redraw, so the
  // reset alone brought it back.
  EXPECT_EQ(DirtyUCSface(Data()), 3);
}

}  // namespace
