// The construction-plane tool: its clicks, drags, refresh, stored fields and
// its tool coordinate system.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/streams/MemBlock.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/UcsBut.h"

namespace {

// Compares each component against an absolute tolerance. The checks are EXPECT rather than ASSERT,
// so a wrong x still lets y and z report and the test run on.
void ExpectNear(const Vec3<double>& a, const Vec3<double>& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// A tool whose first click places a pivot and a corner one unit along the
// work plane's x; its further clicks are counted.
class ClickTool : public CsTool {
 public:
  // The base call comes first because the corner is placed along WorkUcs()->csys.I, which the
  // first click sets up. The handles are owned by own, and ObserveHnd enters their addresses in
  // the tool's hnds, which is where the tool finds them.
  void FirstMouseClick(BEvent& ev, Scene& scene) override {
    CsTool::FirstMouseClick(ev, scene);
    // With Phase at 1 the tool counts as phased, so the following MouseDown can reach
    // NextMouseClick.
    SetTagInt(kPhase, 1);
    const Vec3<double> p = ev.CalcSnapOut();
    own.push_back(std::make_unique<CsHnd>(p, *this, CsHnd::kPivot));
    own.push_back(std::make_unique<CsHnd>(p + WorkUcs()->csys.I, *this, 0));
    for (auto& h : own) ObserveHnd(*this, *h);
  }
  void NextMouseClick(BEvent& ev, Scene& scene) override {
    CsTool::NextMouseClick(ev, scene);
    ++next;
  }
  // This body runs before own and the CsTool part are destroyed, so the depth and origin handles
  // are let go while the rest of the tool still exists.
  ~ClickTool() override {
    depthHnd.ResetObj();
    originHnd.ResetObj();
  }
  std::vector<std::unique_ptr<CsHnd>> own;
  int next = 0;
};

struct ClickFixture {
  // View 2 lies within the 0 to 5 that ViewOf treats as principal views, so the viewport gets that
  // axis's own frame instead of the plain default one.
  ClickFixture() : top(2) {}
  // A click straight down at world (x, y).
  PlainEvent& At(double x, double y) {
    // There is one event per fixture, so a second At overwrites the first. Aim sets only the
    // viewport, ray and snapped output; flags put on the event before or after it stay.
    Aim(ev, top, Vec3<double>(x, y, 0), Vec3<double>(0, 0, -1), Vec3<double>(x, y, 0));
    return ev;
  }
  // A click in the middle of a tool button.
  PlainEvent& On(const UcsBut& b) {
    // The check is EXPECT because gtest's ASSERT macros need a function returning void. Corners 0
    // and 2 of the frame lie opposite each other, so half their sum is the middle of the button.
    VectorArray<Vec3<double>, double> f;
    EXPECT_TRUE(b.GenerateFrame(f, top));
    const Vec3<double> m = (f.items[0] + f.items[2]) * 0.5;
    return At(m.x, m.y);
  }
  // Members are destroyed in reverse order, so the tool goes first, while the scene, viewport and
  // event it was used with still exist. Keep tool last.
  LwScene scene;
  ViewOf top;
  PlainEvent ev;
  ClickTool tool;
};

TEST(CsTool, FieldsInOrderAndTheirDefaults) {
  CsTool tool;
  // The order matters: position i here must equal the field's index in the tool, which is checked
  // both ways, by TagAt(i) and by StatTagFind(name).
  const char* names[] = {"Fix",   "Phase",     "Def",      "WorkUcs", "ToolRayCs", "ToolRayBuff", "DepthType", "Depth",
                         "DepthButt", "OrientHV", "Area", "Clone", "Step",   "StepDist",  "StepOffset"};
  ASSERT_EQ(tool.TagCount(), 15);
  for (int i = 0; i < 15; ++i) {
    EXPECT_STREQ(tool.TagAt(i)->Name().Text(), names[i]);
    EXPECT_EQ(CsTool::StatTagFind(names[i]), i);
  }
  // "But2d" is a retired field name, known only when old trees are read, so the current table must
  // not find it.
  EXPECT_EQ(CsTool::StatTagFind("But2d"), -1);
  EXPECT_EQ(tool.TagInt(CsTool::kDepthType), -1);
  EXPECT_TRUE(tool.DepthButt());
  EXPECT_FALSE(tool.IsPhased());
  ExpectNear(tool.ToolRay().dir, Vec3<double>(1, 0, 0));
  EXPECT_NE(tool.Area(), nullptr);
  EXPECT_NE(tool.Clone(), nullptr);
}

TEST(CsTool, FirstClickAnswers7AndLaterClicks8) {
  ClickFixture f;
  f.tool.IniDefBut();
  ASSERT_NE(f.tool.butDef.Obj(), nullptr);
  EXPECT_EQ(f.tool.MouseDown(f.At(0, 0), f.scene), MOUSE_CS_FIRST);
  f.tool.Reset();  // back to waiting; the plane and the buttons stay
  // The loop in FirstMouseClick observes everything in own. Without this clear, the next first
  // click would append a second pair and enter the old pair in hnds again.
  f.tool.own.clear();
  // No Refresh runs in this test, so the button is shown and its box given a length by hand before
  // On asks for its frame.
  f.tool.butDef->shown = true;
  f.tool.buttonBox.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(1, 0));
  // Not phased: a click on a tool button is the first click.
  EXPECT_EQ(f.tool.MouseDown(f.On(*f.tool.butDef), f.scene), MOUSE_CS_FIRST);
  // The click landed on the Def button, yet the field is still 0: before the tool is phased, the
  // click starts the construction and the button is not pressed.
  EXPECT_EQ(f.tool.TagInt(CsTool::kDef), 0);
  EXPECT_TRUE(f.tool.IsPhased());
  EXPECT_EQ(f.tool.MouseDown(f.At(7, 7), f.scene), MOUSE_CS_NEXT);
  EXPECT_EQ(f.tool.next, 1);
}

TEST(CsTool, TheFirstClickBuildsTheWorkPlaneAndStoresItWithTheScene) {
  ClickFixture f;
  ASSERT_EQ(f.scene.prevUcs.Obj(), nullptr);
  // The click is at (1, 1) on purpose. The plane's origin is expected at the world origin below,
  // which a click at (0, 0) could not tell apart from the click point.
  f.tool.MouseDown(f.At(1, 1), f.scene);
  const Ucs& u = *f.tool.WorkUcs();
  EXPECT_TRUE(u.valid);
  EXPECT_EQ(u.pAxis, PAXIS_PZ);
  // The top view's axes through the world origin, kept by the scene.
  ExpectNear(u.csys.K, f.top.frame.K);
  ExpectNear(u.csys.origin, Vec3<double>());
  ASSERT_NE(f.scene.prevUcs.Obj(), nullptr);
  ExpectNear(f.scene.prevUcs->csys.K, u.csys.K);
  EXPECT_EQ(f.scene.prevUcs->pAxis, PAXIS_PZ);
}

TEST(CsTool, APhasedClickOnAShownToolButtonChangesItsFieldAndAnswers0) {
  ClickFixture f;
  f.tool.IniDefBut();
  EXPECT_EQ(f.tool.MouseDown(f.At(0, 0), f.scene), MOUSE_CS_FIRST);
  f.tool.butDef->shown = true;
  f.tool.buttonBox.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(1, 0));
  EXPECT_EQ(f.tool.MouseDown(f.On(*f.tool.butDef), f.scene), MOUSE_NOTHING);
  // Def flips from 0 to 1, no button is left pressed, and next stays 0, which shows that the click
  // never reached NextMouseClick.
  EXPECT_EQ(f.tool.TagInt(CsTool::kDef), 1);
  EXPECT_EQ(f.tool.toolButtons.pressed.value, 0);
  EXPECT_EQ(f.tool.next, 0);
}

TEST(CsTool, WithFixOnDraggingAnyHandleMovesTheWholeConstruction) {
  ClickFixture f;
  f.tool.MouseDown(f.At(1, 1), f.scene);
  f.tool.Dirty();
  f.tool.Refresh();  // adds the origin handle
  ASSERT_NE(f.tool.originHnd.Obj(), nullptr);
  CsHnd& pivot = *f.tool.own[0];
  CsHnd& corner = *f.tool.own[1];
  const Vec3<double> c0 = corner.pos, o0 = f.tool.originHnd->pos;
  f.tool.SetTagInt(CsTool::kFix, 1);
  // The active handle is set directly, so MouseMove drags the corner without a picking click
  // before it.
  f.tool.activeHnd = &corner;
  const Vec3<double> to = c0 + Vec3<double>(2, -1, 0);
  EXPECT_EQ(f.tool.MouseMove(f.At(to.x, to.y), f.scene), MOUSE_NOTHING);
  const Vec3<double> d(2, -1, 0);
  ExpectNear(corner.pos, c0 + d);
  // The pivot was placed at the click (1, 1, 0); moved by the same (2, -1, 0) as the dragged
  // corner it lands on (3, 0, 0).
  ExpectNear(pivot.pos, Vec3<double>(3, 0, 0));
  ExpectNear(f.tool.originHnd->pos, o0 + d);
  CSys<double> cs;
  ASSERT_TRUE(f.tool.CalcToolCSys(cs));
  ExpectNear(cs.origin, pivot.pos);
  // Fix off: the corner goes alone.
  f.tool.SetTagInt(CsTool::kFix, 0);
  // The corner is still the active handle here; only Fix has changed.
  f.tool.MouseMove(f.At(9, 9), f.scene);
  ExpectNear(corner.pos, Vec3<double>(9, 9, 0));
  ExpectNear(pivot.pos, Vec3<double>(3, 0, 0));
}

TEST(CsTool, DepthButtonsAndDepthHandleFollowTheDepthFields) {
  ClickFixture f;
  // With DepthType at -1 neither the depth handle nor the 2D and 3D buttons are made, even though
  // DepthButt is on by default.
  f.tool.SetTagInt(CsTool::kDepthType, -1);
  f.tool.MouseDown(f.At(0, 0), f.scene);
  f.tool.Dirty();
  f.tool.Refresh();
  EXPECT_EQ(f.tool.depthHnd.Obj(), nullptr);
  EXPECT_EQ(f.tool.but2d.Obj(), nullptr);
  // "DepthButt" 0 keeps the buttons from being made ...
  static_cast<BoolCell*>(f.tool.TagAt(CsTool::kDepthButt)->GetM())->value = false;
  f.tool.SetTagInt(CsTool::kDepthType, 1);
  f.tool.Refresh();
  EXPECT_EQ(f.tool.but2d.Obj(), nullptr);
  ASSERT_NE(f.tool.depthHnd.Obj(), nullptr);
  EXPECT_TRUE(f.tool.depthHnd->enabled);
  static_cast<BoolCell*>(f.tool.TagAt(CsTool::kDepthButt)->GetM())->value = true;
  // The value was written straight into its cell, so the tool is marked dirty by hand. After
  // SetTagInt, as above, Refresh takes effect without this.
  f.tool.Dirty();
  f.tool.Refresh();
  ASSERT_NE(f.tool.but2d.Obj(), nullptr);
  ASSERT_NE(f.tool.but3d.Obj(), nullptr);
  // ... but hides nothing already made.
  static_cast<BoolCell*>(f.tool.TagAt(CsTool::kDepthButt)->GetM())->value = false;
  // DepthType 0 disables the depth handle but keeps the object; only the Reset further down
  // removes it.
  f.tool.SetTagInt(CsTool::kDepthType, 0);
  f.tool.Refresh();
  ASSERT_NE(f.tool.but2d.Obj(), nullptr);
  EXPECT_TRUE(f.tool.but2d->shown);
  EXPECT_FALSE(f.tool.depthHnd->enabled);
  f.tool.Reset();
  EXPECT_EQ(f.tool.depthHnd.Obj(), nullptr);
  EXPECT_EQ(f.tool.toolCs.Obj(), nullptr);
  EXPECT_FALSE(f.tool.IsPhased());
}

TEST(CsTool, ShiftClickClonesOnlyWhenCloningIsOffered) {
  for (int enabled : {0, 1}) {
    // A new fixture for each pass keeps the first pass's phase and clone state out of the second.
    ClickFixture f;
    CsCloned& c = *f.tool.Clone();
    SetIntAt(c, CsCloned::kEnabled, enabled);
    // The flag is set after At has aimed the event, and f.ev is then passed on directly as the
    // same event.
    f.At(0, 0).flags = BEvent::kFlagShift;
    f.tool.MouseDown(f.ev, f.scene);
    EXPECT_EQ(TagIntOf(c.TagAt(CsCloned::kCloned)), enabled);
  }
}

TEST(CsTool, AnOldTreeWithBut2dGivesDepthType) {
  struct Case {
    double version;
    int depthType;
  } cases[] = {{5.2, 1}, {5.2036, 1}, {5.3, -1}};
  for (const Case& c : cases) {
    // The bytes are the same for every case; only the version given to Import differs. The size
    // entry in this tree is 4 + 2 * 8 + 4 + 1 = 25 bytes: the version text, the integer and the
    // closing zero.
    const std::vector<std::uint8_t> tree = OneIntField("But2d", 1, "5.200000");
    MemBlock m;
    m.SetData(tree.data(), tree.size());
    MemBlockR r(m);
    CsTool tool;
    ASSERT_TRUE(tool.Import(r, c.version)) << c.version;
    EXPECT_EQ(tool.TagInt(CsTool::kDepthType), c.depthType) << c.version;
    EXPECT_EQ(tool.TagCount(), 15);
  }
}

TEST(CsToolCSys, IdentityAndFalseBeforeTheFirstClick) {
  CsTool tool;
  CSys<double> cs;
  // The system is filled with other values first, so the checks prove that CalcToolCSys writes the
  // identity even when it answers false.
  cs.origin = Vec3<double>(3, 3, 3);
  cs.I = Vec3<double>(0, 1, 0);
  EXPECT_FALSE(tool.CalcToolCSys(cs));
  ExpectNear(cs.origin, Vec3<double>());
  ExpectNear(cs.I, Vec3<double>(1, 0, 0));
  ExpectNear(cs.J, Vec3<double>(0, 1, 0));
  ExpectNear(cs.K, Vec3<double>(0, 0, 1));
  // Without a plane the modifiers change nothing.
  tool.ToolCSysOriginModif(Vec3<double>(1, 2, 3));
  tool.ToolCSysINormModif(Vec3<double>(0, 1, 0));
  ExpectNear(tool.ToolRay().origin, Vec3<double>());
  ExpectNear(tool.ToolRay().dir, Vec3<double>(1, 0, 0));
}

TEST(CsToolCSys, TheFirstClickPutsTheOriginAtTheClickOnThePlaneAxes) {
  ClickFixture f;
  f.tool.MouseDown(f.At(2, 3), f.scene);
  const CSys<double>& w = f.tool.WorkUcs()->csys;
  CSys<double> t;
  ASSERT_TRUE(f.tool.CalcToolCSys(t));
  ExpectNear(t.origin, Vec3<double>(2, 3, 0));
  ExpectNear(t.I, w.I);
  ExpectNear(t.K, w.K);
  ExpectNear(t.J, CrossRight(t.I, t.K));  // Y = X x Z
  // The host's convention negates the third axis.
  CSys<double> platf;
  ASSERT_TRUE(f.tool.CalcToolCSysPlatf(platf));
  ExpectNear(platf.K, w.K * -1.0);
}

TEST(CsToolCSys, ModifiersKeepTheRayInThePlane) {
  PlaneToolFixture f;
  f.tool.ToolCSysOriginModif(Vec3<double>(5, 5, 0));
  // The ray is kept in plane coordinates. Moving the plane's origin by (1, 2) turns the ray origin
  // (5, 5) into (4, 3), so the tool origin stays where it was in the world.
  f.tool.WorkUcsOriginModif(Vec2<double>(1, 2));
  ExpectNear(f.tool.ToolRay().origin, Vec3<double>(4, 3, 0));
  // A direction along the normal has no part in the plane ...
  f.tool.ToolCSysINormModif(Vec3<double>(0, 0, 1));
  ExpectNear(f.tool.ToolRay().dir, Vec3<double>(0, 0, 0));
  // ... and the next refresh falls back on the plane's x.
  CSys<double> t;
  ASSERT_TRUE(f.tool.CalcToolCSys(t));
  ExpectNear(t.I, Vec3<double>(1, 0, 0));
  ExpectNear(f.tool.ToolRay().dir, Vec3<double>(1, 0, 0));
  // The direction between the points is (0, 3, 2). Its part along the normal is dropped, leaving
  // (0, 3, 0), which becomes the unit vector (0, 1, 0).
  f.tool.ToolCSysOriginIPntModif(Vec3<double>(1, 1, 0), Vec3<double>(1, 4, 2));
  ASSERT_TRUE(f.tool.CalcToolCSys(t));
  ExpectNear(t.origin, Vec3<double>(1, 1, 0));
  ExpectNear(t.I, Vec3<double>(0, 1, 0));
}

TEST(CsToolCSys, SynchronisingPutsTheToolOriginOnTheObjectsOrigin) {
  CsTool tool;
  tool.SetToolRay(BRay<double>(Vec3<double>(1, 2, 0), Vec3<double>(1, 0, 0)));
  CSys<double> c;
  c.origin = Vec3<double>(10, 0, 0);
  EXPECT_FALSE(tool.SyncPlatfCSys(c, 3));  // no plane yet
  EXPECT_TRUE(tool.SyncPlatfCSys(c, 0));
  CSys<double> t;
  ASSERT_TRUE(tool.CalcToolCSys(t));
  ExpectNear(t.origin, Vec3<double>(10, 0, 0));
  // The plane is placed so that the ray's origin falls on the object's: (10, 0, 0) - (1, 2, 0) =
  // (9, -2, 0).
  ExpectNear(tool.WorkUcs()->csys.origin, Vec3<double>(9, -2, 0));
  // Mode 2 leaves a set plane alone.
  CSys<double> other;
  other.origin = Vec3<double>(0, 0, 7);
  EXPECT_FALSE(tool.SyncPlatfCSys(other, 2));
  ExpectNear(tool.WorkUcs()->csys.origin, Vec3<double>(9, -2, 0));
  EXPECT_FALSE(tool.SyncPlatfCSys(other, 9));
  // Mode 4 stores a copy of the set plane with the owning object's scene:
  // its next tool starts from it. No scene to store it with: nothing done.
  EXPECT_FALSE(tool.SyncPlatfCSys(other, 4));
  LwScene scene;
  EXPECT_TRUE(tool.SyncPlatfCSys(other, 4, &scene));
  ASSERT_NE(scene.prevUcs.Obj(), nullptr);
  // The scene must hold a copy, not the tool's own plane object.
  EXPECT_NE(scene.prevUcs.Obj(), tool.WorkUcs());
  ExpectNear(scene.prevUcs->csys.origin, Vec3<double>(9, -2, 0));
  EXPECT_TRUE(scene.prevUcs->valid);
  // A scene alone is not enough for mode 4: this tool's plane was never set, so nothing is stored.
  CsTool unset;
  LwScene untouched;
  EXPECT_FALSE(unset.SyncPlatfCSys(other, 4, &untouched));
  EXPECT_EQ(untouched.prevUcs.Obj(), nullptr);
  // A turned tool direction resets the ray; a plane at the world origin
  // snaps to the principal frame it matches.
  tool.SetToolRay(BRay<double>(Vec3<double>(1, 2, 0), Vec3<double>(0, 1, 0)));
  EXPECT_TRUE(tool.SyncPlatfCSys(CSys<double>(), 0));
  ExpectNear(tool.ToolRay().origin, Vec3<double>());
  ExpectNear(tool.ToolRay().dir, Vec3<double>(1, 0, 0));
  EXPECT_NE(tool.WorkUcs()->pAxis, PAXIS_FREE);
}

TEST(CsToolCSys, ConversionsShareTheirBuffers) {
  PlaneToolFixture f;
  f.tool.WorkUcs()->csys.origin = Vec3<double>(1, 1, 1);
  const double a[3] = {2, 3, 4}, b[3] = {5, 5, 5};
  const double* ra = f.tool.ConvHndPosLWtoUCS(a);
  EXPECT_DOUBLE_EQ(ra[0], 1.0);
  const double* rb = f.tool.ConvHndPosLWtoUCS(b);
  // The second call overwrites the first result: ra[0] was 2 - 1 = 1 and now reads 5 - 1 = 4. A
  // caller needing both results must copy the first before converting again.
  EXPECT_EQ(ra, rb);
  EXPECT_DOUBLE_EQ(ra[0], 4.0);
  const double* back = f.tool.ConvHndPosUCStoLW(rb);
  EXPECT_DOUBLE_EQ(back[2], 5.0);
  EXPECT_EQ(f.tool.ConvHndPosLWtoUCS(nullptr), nullptr);
}

}  // namespace
