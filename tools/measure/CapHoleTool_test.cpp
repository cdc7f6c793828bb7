// The Cap Hole tool in the headless host, driven through its callback
// table: the build's messages, the clicks and events, the panel's values
// and refusals, and what it draws on the recording wire target.

#include "tools/measure/CapHoleTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/platform/TempHome_testutil.h"
#include "host/SurfaceQueries.h"
#include "modeler/WireRecord.h"
#include "options/Opt.h"
#include "sdk/Globals.h"
#include "tools/measure/HoleCap.h"
#include "tools/measure/HoleHost_testutil.h"

namespace {

using V3 = Vec3<double>;

// Drives the tool as the host would, through the function table and record that activation fills.
// A test first puts its mesh into the scene, then calls `Activate`, and after that `Build`, `Down`
// or `Draw`; `T` is valid only once an instance exists.
class CapHoleToolTest : public HoleHostTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.Ready());
    HoleHostTest::SetUp();
    g_opt = new Opt;
    // Activation refuses a record without a tool table, so it is connected before a test runs.
    record.tool = &funcs;
  }
  void TearDown() override {
    // The instance is released while the options and the host still exist; only then are those
    // torn down.
    if (record.instance && funcs.done) funcs.done(record.instance);
    record.instance = nullptr;
    g_opt.ResetObj();
    HoleHostTest::TearDown();
  }
  void Activate() {
    Load();
    ASSERT_EQ(Activate_q_CapHoleTool(TOOL_INTERFACE_VERSION, &modeler::Host::Global, &record, nullptr), 0);
    ASSERT_NE(record.instance, nullptr);
  }
  st_CapHoleTool& T() { return *static_cast<st_CapHoleTool*>(record.instance); }
  // One build in a tool edit of its own, kept.
  void Build() {
    // The tool's own end callback is not called here, so the hole state and mesh arrays stay
    // available for a draw or the information fields.
    st_MeshEditOp* op = host.BeginEdit(OPSEL_USER, modeler::EditKind::kTool);
    ASSERT_NE(op, nullptr);
    record.build(record.instance, op);
    op->done(op->state, EDERR_NONE, 0);
  }
  int Down(int flags = 0) {
    st_LWToolEvent ev{};
    ev.flags = flags;
    ev.portAxis = 2;
    return funcs.down(record.instance, &ev);
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const modeler::Message& m : host.journal.messages) out.push_back(m.kind + ": " + m.line1);
    return out;
  }
  bool Said(const std::string& text) {
    // Searches for part of a message in everything recorded since the journal was last cleared,
    // not just in the last build.
    for (const std::string& m : Messages())
      if (m.find(text) != std::string::npos) return true;
    return false;
  }
  // One draw on the recording target; its operations.
  std::vector<modeler::DrawOp> Draw() {
    st_LWWireDrawAccess access = modeler::WireAccess(2, 0.01);
    // The journal entry is opened before the callback, so a draw that returns early still yields
    // an entry, with no operations in it.
    host.journal.BeginDraw("test", 2, 0.01);
    funcs.draw(record.instance, &access);
    host.journal.EndDraw();
    return host.journal.draws.back().ops;
  }
  std::string GetText(unsigned long cid) {
    // A null answer becomes visible text, which keeps it distinct from the single blank of an
    // inactive tool.
    const char* s = static_cast<const char*>(GetCapHole(record.instance, cid));
    return s ? s : "(null)";
  }
  double GetDouble(unsigned long cid) { return *static_cast<const double*>(GetCapHole(record.instance, cid)); }
  // The control id decides whether `SetCapHole` reads an int or a double through the pointer, so
  // this helper and the next are not interchangeable.
  int SetDouble(unsigned long cid, double v) { return SetCapHole(record.instance, cid, &v); }
  int SetInt(unsigned long cid, int v) { return SetCapHole(record.instance, cid, &v); }
  // A 4 x 1 x 1 box without its top: the hole's longest edge is 4.
  void LongBox() {
    const std::vector<V3> outline = {{0, 0, 1}, {4, 0, 1}, {4, 1, 1}, {0, 1, 1}};
    Prism(outline, 1);
  }

  TempHome home{"caphole"};
  st_LWToolFuncs funcs{};
  LWMeshEditTool record{};
};

// The version is checked before the record is touched, hence the instance that stays null.
TEST_F(CapHoleToolTest, RefusesOtherInterfaceVersions) {
  Load();
  EXPECT_EQ(Activate_q_CapHoleTool(3, &modeler::Host::Global, &record, nullptr), 1);
  EXPECT_EQ(record.instance, nullptr);
}

TEST_F(CapHoleToolTest, WhatTheBuildTellsTheModeller) {
  // The last two cases expect a message and a cap, which shows that the warnings do not stop the
  // build.
  struct Case {
    const char* what;
    int scene;  // 0 closed box, 1 open chain, 2 coincident points, 3 a two-point polygon
    const char* message;
    bool capped;
  } cases[] = {
      {"a closed mesh", 0, "info: No more holes!", false},
      {"open edges without a loop", 1, "info: No more regular holes. Open edges in object(s)!", false},
      {"coincident points", 2, "info: Merge points is possible!", true},
      {"a polygon of two points", 3,
       "error: Some polygon(s) are corrupted or less then 3 points! Use FixAnalyze command!", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old instance has to be released before the record is overwritten, as the record holds
    // the only pointer to it.
    if (record.instance) funcs.done(record.instance);
    record = LWMeshEditTool{};
    record.tool = &funcs;
    Fresh();
    // Clearing the journal keeps a message of the previous case from satisfying this one.
    host.journal.Clear();
    if (c.scene == 0) {
      Box();
    } else if (c.scene == 1) {
      const int a = P(0, 0, 0), b = P(1, 0, 0), x = P(0.5, 0, 1), y = P(0, 1, 0);
      // The first two triangles are the same face in both directions, so their edges pair up. The
      // third adds b to x and x to a without partners: two open edges in a chain that never
      // closes.
      F({y, a, b});
      F({b, a, y});
      F({a, b, x});
    } else {
      // A box short of one face has 5, and the cap brings it to 6. The two-point polygon of the
      // last case is left in place and makes 7.
      Box({1});
      const int p = P(5, 5, 5);
      if (c.scene == 2) {
        P(5, 5, 5);
      } else {
        F({p, P(6, 5, 5)});
      }
    }
    Activate();
    Build();
    EXPECT_TRUE(Said(c.message)) << (Messages().empty() ? "" : Messages().back());
    EXPECT_EQ(T().test, TOOLTEST_NOTHING);
    End();
    EXPECT_EQ(Faces().size(), (c.scene == 0 ? 6u : c.scene == 1 ? 3u : 6u) + (c.scene == 3 ? 1u : 0u));
    if (c.capped) {
      EXPECT_EQ(OpenDirectedEdges(), 0) << "the build went on and capped the box";
    }
  }
}

TEST_F(CapHoleToolTest, DistancesShareTheReferenceLength) {
  LongBox();
  Activate();
  // No hole yet: the absolute distance has nothing to be a share of.
  EXPECT_EQ(SetDouble(kCapCtlAbsDist, 0.2), XPSET_REDRAW);
  EXPECT_EQ(GetDouble(kCapCtlRelDist), 0.0);
  Build();
  // The longest edge of the open top is 4, so an absolute 0.2 becomes a share of 0.05 and a share
  // of 0.1 becomes an absolute 0.4.
  ASSERT_DOUBLE_EQ(T().mh->refLength, 4.0);
  EXPECT_EQ(SetDouble(kCapCtlAbsDist, 0.2), XPSET_REDRAW);
  EXPECT_DOUBLE_EQ(GetDouble(kCapCtlRelDist), 0.05);
  EXPECT_EQ(SetDouble(kCapCtlRelDist, 0.1), XPSET_REDRAW);
  EXPECT_DOUBLE_EQ(GetDouble(kCapCtlAbsDist), 0.4);
  EXPECT_EQ(T().test, TOOLTEST_UPDATE);
  EXPECT_EQ(T().redraw, 3);
}

TEST_F(CapHoleToolTest, ClicksAndEvents) {
  LongBox();
  Activate();
  EXPECT_EQ(T().test, TOOLTEST_UPDATE);
  EXPECT_EQ(T().active, 1);
  T().mh->relDist = 0.25;
  options->CapMaxAngle = 1.0;
  // The alternate button only asks for a kept result and a new one.
  T().test = TOOLTEST_NOTHING;
  // The alternate button wins over the constrain flag: the click copies keep the zeros they had at
  // activation, although the live distance and angle were changed just before.
  EXPECT_EQ(Down(TOOLEV_ALT_BUTTON | TOOLEV_CONSTRAIN), 1);
  EXPECT_EQ(T().test, TOOLTEST_CLONE);
  EXPECT_EQ(T().mh->relDistClick, 0.0);
  EXPECT_EQ(T().maxAngle, 0.0);
  EXPECT_EQ(T().clickMod, 0);
  // A plain click before any build: the copies, the modifier, an update.
  EXPECT_EQ(Down(TOOLEV_CONSTRAIN), 1);
  EXPECT_EQ(T().test, TOOLTEST_UPDATE);
  EXPECT_EQ(T().mh->relDistClick, 0.25);
  EXPECT_EQ(T().maxAngle, 1.0);
  // The constrain flag adds one to the base value of 1.
  EXPECT_EQ(T().clickMod, 2);

  struct Case {
    int code;
    int active;  // after, from active 1 (code 2: from 0)
    bool reset;
    int test;
  } cases[] = {{TOOLEVENT_DROP, 0, false, TOOLTEST_UPDATE},
               {TOOLEVENT_RESET, 1, true, TOOLTEST_UPDATE},
               {TOOLEVENT_ACTIVATE, 1, false, TOOLTEST_UPDATE},
               {7, 1, false, TOOLTEST_NOTHING}};
  // Each field starts at a value the event would have to change: activation begins from an
  // inactive tool, and the distance and surface differ from what a reset gives. Code 7 lies
  // outside the known range and only requests a redraw.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    T().active = c.code == TOOLEVENT_ACTIVATE ? 0 : 1;
    T().test = TOOLTEST_NOTHING;
    T().redraw = 0;
    T().mh->absDist = 0.5;
    setMHSurface(T().mh->surface, "Wood");
    funcs.event(record.instance, c.code);
    EXPECT_EQ(T().active, c.active);
    EXPECT_EQ(T().test, c.test);
    EXPECT_EQ(T().redraw, 3);
    EXPECT_EQ(T().mh->absDist, c.reset ? 0.0 : 0.5);
    EXPECT_STREQ(T().mh->surface, c.reset ? "Default" : "Wood");
  }
}

TEST_F(CapHoleToolTest, ClickCapsTheNextHole) {
  // Two boxes side by side, each without its top.
  Prism({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1);
  Prism({{3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 1, 0}}, 1);
  Activate();
  Build();
  // Each missing top leaves 4 open edges, 8 in all; one build closes one hole, so 4 remain.
  EXPECT_EQ(OpenDirectedEdges(), 4) << "one hole capped";
  // The click keeps that cap and asks for a new build: the other hole.
  Down();
  EXPECT_EQ(T().test, TOOLTEST_CLONE);
  Build();
  EXPECT_EQ(OpenDirectedEdges(), 0);
  // This click still clones, since the second build capped a hole. The build after it finds none
  // and clears `capped`, so the last click asks for a plain update.
  Down();
  Build();
  EXPECT_TRUE(Said("info: No more holes!"));
  Down();
  EXPECT_EQ(T().test, TOOLTEST_UPDATE) << "nothing was changed to keep";
}

TEST_F(CapHoleToolTest, DefaultSettingsRestoresEveryOptionAndTheDistances) {
  LongBox();
  Activate();
  OptLeg& o = *options;
  // Each value differs from its default, so a field the button failed to copy would show up below.
  o.CapMergeHole = 0, o.CapShowOpenEdges = 1, o.CapHole = 0, o.CapPreferredAngle = 1;
  o.CapMaxAngle = 0.3, o.CapPolyType = 0, o.CapMaxNonPlanar = 0.5, o.CapTimeLimit = 1, o.CapAutoSurface = 0;
  T().mh->relDist = 0.1, T().mh->absDist = 0.4;
  setMHSurface(T().mh->surface, "Wood");
  T().test = TOOLTEST_NOTHING;
  // The panel has to come from the callback, because creating it is what attaches the record the
  // button looks up.
  st_LWXPanel* panel = funcs.panel(record.instance);
  ASSERT_NE(panel, nullptr);
  // The host's press: the button's click function with the panel.
  BtnCapHoleDefaults(panel, static_cast<int>(kCapCtlDefaults));
  EXPECT_EQ(o.CapMergeHole, 1);
  EXPECT_EQ(o.CapShowOpenEdges, 0);
  EXPECT_EQ(o.CapHole, 1);
  EXPECT_EQ(o.CapPreferredAngle, 0);
  // The option holds radians: 145 degrees is about 2.53, and the 5 degrees below about 0.087.
  EXPECT_DOUBLE_EQ(o.CapMaxAngle, 145.0 * M_PI / 180);
  EXPECT_EQ(o.CapPolyType, 1);
  EXPECT_DOUBLE_EQ(o.CapMaxNonPlanar, 5.0 * M_PI / 180);
  EXPECT_EQ(o.CapTimeLimit, 5.0);
  EXPECT_EQ(o.CapAutoSurface, 1);
  EXPECT_EQ(T().mh->relDist, 0.0);
  EXPECT_EQ(T().mh->absDist, 0.0);
  EXPECT_STREQ(T().mh->surface, "Default");
  EXPECT_EQ(T().test, TOOLTEST_UPDATE);
}

TEST_F(CapHoleToolTest, PanelRefusesWhatItCannotTake) {
  LongBox();
  Activate();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  OptLeg& o = *options;
  // A copy taken before the refused calls, to prove that a refusal changes no option.
  const OptLeg before = o;
  T().test = TOOLTEST_NOTHING;
  EXPECT_EQ(SetCapHole(record.instance, kCapCtlMaxAngle, nullptr), XPSET_NOTHING);
  EXPECT_EQ(SetDouble(kCapCtlMaxAngle, nan), XPSET_NOTHING);
  EXPECT_EQ(SetDouble(kCapCtlMaxNonPlanar, INFINITY), XPSET_NOTHING);
  EXPECT_EQ(SetDouble(kCapCtlTimeLimit, -1), XPSET_NOTHING);
  EXPECT_EQ(SetDouble(kCapCtlAbsDist, -0.1), XPSET_NOTHING);
  EXPECT_EQ(SetDouble(kCapCtlRelDist, nan), XPSET_NOTHING);
  EXPECT_EQ(SetInt(kCapCtlPolyType, 2), XPSET_NOTHING);
  // 99 lies beyond the scene's surface list. The open edge count on the next line is a display
  // field, which the set function has no case for.
  EXPECT_EQ(SetInt(kCapCtlSurface, 99), XPSET_NOTHING);
  EXPECT_EQ(SetInt(kCapCtlOpenCount, 1), XPSET_NOTHING);
  EXPECT_EQ(o.CapMaxAngle, before.CapMaxAngle);
  EXPECT_EQ(o.CapMaxNonPlanar, before.CapMaxNonPlanar);
  EXPECT_EQ(o.CapTimeLimit, before.CapTimeLimit);
  EXPECT_EQ(o.CapPolyType, before.CapPolyType);
  EXPECT_EQ(T().mh->absDist, 0.0);
  // A refused value must not trigger a rebuild either.
  EXPECT_EQ(T().test, TOOLTEST_NOTHING);
  // A time limit of 0 is a value like any other.
  EXPECT_EQ(SetDouble(kCapCtlTimeLimit, 0), XPSET_REDRAW);
  EXPECT_EQ(o.CapTimeLimit, 0.0);
}

TEST_F(CapHoleToolTest, SurfaceFromThePopupIsCutToFit) {
  const std::string longName(300, 'w');
  Box({1});
  scene.SurfaceNamed(scene.current, longName);
  Activate();
  int index = -1;
  // The popup's order is not assumed; the long name is looked up to find its index.
  for (int i = 0; i < 3; ++i)
    if (std::string(get_surfname(nullptr, i)) == longName) index = i;
  ASSERT_GE(index, 0);
  EXPECT_EQ(SetInt(kCapCtlSurface, index), XPSET_REDRAW);
  // Of the 300 characters 255 remain, the last byte of the field being the terminator.
  EXPECT_EQ(std::string(T().mh->surface), longName.substr(0, kCapSurfaceRoom - 1));
}

TEST_F(CapHoleToolTest, DrawsTheHoleItsNormalsAndTheOpenEdges) {
  options->CapHole = 0;  // the hole stays, so the draw shows it
  LongBox();
  Activate();
  Build();
  std::vector<modeler::DrawOp> ops = Draw();
  ASSERT_GE(ops.size(), 3u);
  // The loop: style 1 from the last point, a circle of 0.2 at each point.
  EXPECT_EQ(ops[0].kind, modeler::DrawOp::kMove);
  EXPECT_EQ(ops[0].arg, 1);
  int circles2 = 0, circles1 = 0, normals = 0;
  for (std::size_t k = 0; k < ops.size(); ++k) {
    if (ops[k].kind != modeler::DrawOp::kCircle) continue;
    EXPECT_EQ(ops[k].arg, 101);
    if (ops[k].radius == 0.2) ++circles2;
    if (ops[k].radius == 0.1) {
      ++circles1;
      // Ended a line of the reference length / 3 from an edge midpoint.
      ASSERT_GE(k, 2u);
      // The tip circle follows directly on a move to the edge's midpoint and a line along the
      // normal, so the two operations before it give the line's ends.
      const modeler::DrawOp& from = ops[k - 2];
      const modeler::DrawOp& to = ops[k - 1];
      const double len = std::hypot(to.pos[0] - from.pos[0], to.pos[1] - from.pos[1], to.pos[2] - from.pos[2]);
      // The wire positions were narrowed to float, hence a tolerance instead of an exact
      // comparison.
      EXPECT_NEAR(len, 4.0 / 3.0, 1e-6);
      ++normals;
    }
  }
  EXPECT_EQ(circles2, 8) << "the loop and the hole polygon, four points each";
  EXPECT_EQ(circles1, 4);
  EXPECT_EQ(normals, 4);
  EXPECT_EQ(T().redraw, 0);
  // The open edges: only with "ALWAYS" while a hole is shown.
  const std::size_t withHole = ops.size();
  options->CapShowOpenEdges = 1;
  // Four open edges add a move and a line each, 8 operations on top of the hole's own.
  EXPECT_EQ(Draw().size(), withHole + 8);
  // After the end nothing is drawn.
  record.end(record.instance, 1);
  EXPECT_TRUE(Draw().empty());
}

TEST_F(CapHoleToolTest, OpenEdgesWithNoHoleAreDrawnByDefault) {
  const int a = P(0, 0, 0), b = P(1, 0, 0), x = P(0.5, 0, 1), y = P(0, 1, 0);
  F({y, a, b});
  F({b, a, y});
  F({a, b, x});
  Activate();
  Build();
  const std::vector<modeler::DrawOp> ops = Draw();
  ASSERT_EQ(ops.size(), 4u) << "two open edges, a move and a line each";
  // Written straight into the options, since `SetCapHole` would refuse a choice of 2.
  options->CapShowOpenEdges = 2;  // neither choice
  EXPECT_TRUE(Draw().empty());
}

TEST_F(CapHoleToolTest, InformationFieldsAfterABuild) {
  // A figure eight: 11 hole points, two hole polygons of 12 points in all.
  Prism({{0, 0, 0}, {2, 0, 0}, {2.5, 0.99, 0}, {3, 0, 0}, {5, 0, 0}, {5, 2, 0}, {3, 2, 0}, {3, 1, 0}, {2, 1, 0},
         {2, 2, 0}, {0, 2, 0}},
        1);
  Activate();
  // The point at (2.5, 0.99) lies 0.01 from the edge between (3, 1) and (2, 1), well within this
  // distance. The loop pinches there into two outlines of 6 points; the pinch point counts in
  // both, which turns 11 into 12.
  T().mh->absDist = 0.1;
  Build();
  // Still 11 after the cap, because the count describes the mesh as the build found it.
  EXPECT_EQ(GetText(kCapCtlOpenCount), "11");
  EXPECT_EQ(GetText(kCapCtlHolePoints), "11");
  EXPECT_EQ(GetText(kCapCtlHoles), "2");
  EXPECT_EQ(GetText(kCapCtlMergedPoints), "12");
  // Dropping the tool makes it inactive, and the fields go blank although the counts are still
  // stored.
  funcs.event(record.instance, TOOLEVENT_DROP);
  for (unsigned long cid : {kCapCtlOpenCount, kCapCtlHolePoints, kCapCtlHoles, kCapCtlMergedPoints})
    EXPECT_EQ(GetText(cid), " ");
}

}  // namespace
