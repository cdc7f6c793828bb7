// The Join tool (panel, builds) and the Join command over the headless
// host.

#include "tools/nurbs/JoinTool.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "modeler/XPanels.h"
#include "options/sets/JoinOpt.h"
#include "tools/nurbs/NurbsTool_testutil.h"

namespace {

// Two selected curves apart from each other.
constexpr const char* kTwoSeparateCurves =
    "  points 4\n    p 0 0 0 0\n    p 1 0 0 0\n    p 0 5 0 0\n    p 1 5 0 0\n"
    "  polygons 2\n    poly \"CUR2\" \"Nurbs Curve\" 1 2 0 1 3\n"
    "      tag \"NKNT\" \"A  !!\"\n      tag \"NURB\" \"AB\"\n      tag \"NWGT\" \"!!\"\n"
    "    poly \"CUR2\" \"Nurbs Curve\" 1 2 2 3 3\n"
    "      tag \"NKNT\" \"A  !!\"\n      tag \"NURB\" \"AB\"\n      tag \"NWGT\" \"!!\"\n";

// Two selected unit squares side by side, each on points of its own along
// x = 1; the first is red.
constexpr const char* kTwoLooseSquares =
    "  points 8\n    p 0 0 0 0\n    p 1 0 0 0\n    p 1 1 0 0\n    p 0 1 0 0\n"
    "    p 1 0 0 0\n    p 2 0 0 0\n    p 2 1 0 0\n    p 1 1 0 0\n"
    "  polygons 2\n    poly \"FACE\" \"Default\" 1 4 0 1 2 3 1\n      tag \"COLR\" \"Red\"\n"
    "    poly \"FACE\" \"Default\" 1 4 4 5 6 7 0\n";

// Runs the tool through the same record and callback table the host uses. Activate stores the
// static adapter in record.instance, so P() is valid only after an activation; GetJoin and SetJoin
// ignore the instance they are given.
class JoinToolTest : public NurbsToolTest {
 protected:
  JoinLwPlugin& P() { return *static_cast<JoinLwPlugin*>(record.instance); }
  const int* GetInt(unsigned long cid) { return static_cast<const int*>(GetJoin(record.instance, cid)); }
  const double* GetDbl(unsigned long cid) { return static_cast<const double*>(GetJoin(record.instance, cid)); }
  int Set(unsigned long cid, int v) { return SetJoin(record.instance, cid, &v); }
  int SetDbl(unsigned long cid, double v) { return SetJoin(record.instance, cid, &v); }
  // The second build finds the NURBS already held, so it joins the same input again instead of the
  // first build's output. What a test checks afterwards is therefore the state after a repeated
  // build.
  void Ready() {
    ASSERT_EQ(Activate(&JoinActivate), ACTIVATE_OK);
    Build();
    Build();
    // The test callback answers 0 only with a clean options root, a NURBS held and a clean tool,
    // so this also shows that the build adopted a tool.
    ASSERT_EQ(Test(), TOOLTEST_NOTHING);
  }
  // The live polygons of layer 1, by handle.
  std::vector<modeler::Id> PolygonIds() const {
    std::vector<modeler::Id> out;
    for (const modeler::Polygon& p : host.scene.CurrentObject().FindLayer(1)->polygons)
      if (!p.removed) out.push_back(p.id);
    return out;
  }
};

// The joined curve goes on using the host points of the curves it replaces:
// removed with them before the write, it would be lost with everything else.
TEST_F(JoinToolTest, BuildJoinsTouchingCurvesOverTheirOwnPoints) {
  Layer(kTwoTouchingCurves);
  Ready();
  ASSERT_EQ(CurvePoints().size(), 1u);
  // Four corners over three host points: (1, 0, 0) stands twice in the curve, once for each piece,
  // but both corners share one point. The run starts at (1, 1, 0), opposite to the direction the
  // command gives below.
  const Corners want = {{1, 1, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}};
  EXPECT_EQ(CurvePoints()[0], want);
  EXPECT_EQ(PointCount(), 3);  // the two ends at (1, 0, 0) merged
  EXPECT_NE(P().result.Obj(), nullptr);
}

TEST_F(JoinToolTest, CurvesApartStayAsTheyAre) {
  Layer(kTwoSeparateCurves);
  Ready();
  // Each stays where it was; the join's chains run against the curve they
  // start from, a chain of one curve too.
  const std::vector<Corners> want = {{{1, 0, 0}, {0, 0, 0}}, {{1, 5, 0}, {0, 5, 0}}};
  EXPECT_EQ(CurvePoints(), want);
  EXPECT_EQ(PointCount(), 4);
  Layer("  points 0\n  polygons 0\n");
  // Putting another layer in place is not enough, since ReadNurbs does nothing while a NURBS is
  // held. End resets the adapter, so the next Ready reads the empty layer, finds no element and
  // leaves no result.
  record.end(record.instance, 0);
  Ready();
  EXPECT_EQ(P().result.Obj(), nullptr);
}

// "Value" always shows the threshold the join uses.
TEST_F(JoinToolTest, ValueShowsTheEffectiveThreshold) {
  Layer(kTwoTouchingCurves);
  Ready();
  // Type 0 shows the default whatever custom number is stored. Type 1 shows the custom number only
  // when it is above zero: 0.5 stays 0.5, while 0.0 and -2.0 fall back to the default.
  struct Case {
    int type;
    double custom, shown;
  } cases[] = {
      {0, 0.5, JoinOpt::kDefaultThresh},
      {1, 0.5, 0.5},
      {1, 0.0, JoinOpt::kDefaultThresh},
      {1, -2.0, JoinOpt::kDefaultThresh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.custom);
    SCOPED_TRACE(c.type);
    EXPECT_EQ(Set(kJoinCtlThreshold, c.type), XPSET_REDRAW);
    // The number is taken and stored even while the choice is Default; only what the get shows
    // depends on the choice.
    EXPECT_EQ(SetDbl(kJoinCtlValue, c.custom), XPSET_REDRAW);
    ASSERT_NE(GetDbl(kJoinCtlValue), nullptr);
    EXPECT_EQ(*GetDbl(kJoinCtlValue), c.shown);
  }
  // A number that is not finite is refused and keeps the last custom value.
  EXPECT_EQ(Set(kJoinCtlThreshold, 1), XPSET_REDRAW);
  EXPECT_EQ(SetDbl(kJoinCtlValue, 0.25), XPSET_REDRAW);
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()})
    EXPECT_EQ(SetDbl(kJoinCtlValue, bad), XPSET_NOTHING);
  // Custom is chosen here so that the get reads the stored number. Under Default it would show the
  // default and a lost 0.25 would go unnoticed.
  EXPECT_EQ(*GetDbl(kJoinCtlValue), 0.25);
  EXPECT_EQ(SetJoin(record.instance, kJoinCtlValue, nullptr), XPSET_NOTHING);
}

TEST_F(JoinToolTest, ControlsHaveValuesOnlyWhileTheirKindIsOn) {
  Layer(kTwoTouchingCurves);
  Ready();
  // The tool's options keep their values from one case to the next, so the loop sets both switches
  // every time instead of relying on the state before.
  struct Case {
    int curves, surfaces;
    bool mergePnt, mergeSeg, mergeSur;  // also Threshold, Intersect Curves
  } cases[] = {
      {1, 1, true, true, true},
      {1, 0, true, true, false},
      {0, 1, true, false, true},
      {0, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "curves " << c.curves << " surfaces " << c.surfaces);
    Set(kJoinCtlCurves, c.curves);
    Set(kJoinCtlSurfaces, c.surfaces);
    EXPECT_EQ(GetInt(kJoinCtlMergePnt) != nullptr, c.mergePnt);
    EXPECT_EQ(GetInt(kJoinCtlThreshold) != nullptr, c.mergePnt);
    EXPECT_EQ(GetInt(kJoinCtlMergeSeg) != nullptr, c.mergeSeg);
    EXPECT_EQ(GetInt(kJoinCtlIntCur) != nullptr, c.mergeSeg);
    EXPECT_EQ(GetInt(kJoinCtlMergeSur) != nullptr, c.mergeSur);
    // The two kind switches and Value are never without a value, even with both kinds off;
    // otherwise the user could not turn a kind on again.
    ASSERT_NE(GetInt(kJoinCtlCurves), nullptr);
    EXPECT_EQ(*GetInt(kJoinCtlCurves), c.curves);
    EXPECT_NE(GetDbl(kJoinCtlValue), nullptr);
  }
}

TEST_F(JoinToolTest, ThresholdChoiceWrapsAndOtherIdsAreNoControls) {
  Layer(kTwoTouchingCurves);
  Ready();
  // With two choices, -1 becomes (-1 % 2 + 2) % 2 = 1, and 2 becomes (0 + 2) % 2 = 0.
  EXPECT_EQ(Set(kJoinCtlThreshold, -1), XPSET_REDRAW);
  EXPECT_EQ(*GetInt(kJoinCtlThreshold), 1);
  EXPECT_EQ(Set(kJoinCtlThreshold, 2), XPSET_REDRAW);
  EXPECT_EQ(*GetInt(kJoinCtlThreshold), 0);
  EXPECT_EQ(Test(), TOOLTEST_UPDATE);
  // This build takes up the two changes above and clears the pending update. The zero answer after
  // the loop then proves that the refused sets marked nothing.
  Build();
  // One id is the gap inside the range, two lie just outside its ends, and 0x840e is the
  // save-to-vault button's id, which no control declares.
  for (unsigned long cid : {0x8012ul, 0x8000ul, 0x8017ul, 0x840eul}) {
    SCOPED_TRACE(cid);
    EXPECT_EQ(GetJoin(record.instance, cid), nullptr);
    EXPECT_EQ(Set(cid, 1), XPSET_NOTHING);
  }
  EXPECT_EQ(Test(), TOOLTEST_NOTHING);
}

TEST_F(JoinToolTest, PanelListsTheEightControlsInOrder) {
  ASSERT_EQ(Activate(&JoinActivate), ACTIVATE_OK);
  modeler::XPanelRecord* p = host.XPanelService().Find(funcs.panel(record.instance));
  ASSERT_NE(p, nullptr);
  struct Want {
    unsigned long cid;
    const char* label;
    const char* kind;
    bool divider;
  } want[] = {
      {kJoinCtlMergePnt, "Merge Points", "iBoolean", false},
      {kJoinCtlThreshold, "Threshold", "iPopChoice", false},
      {kJoinCtlValue, "Value", "distance", true},
      {kJoinCtlCurves, "Curves", "iBoolean", false},
      {kJoinCtlMergeSeg, "Merge Segments", "iBoolean", false},
      {kJoinCtlIntCur, "Intersect Curves ", "iBoolean", true},
      {kJoinCtlSurfaces, "Surfaces", "iBoolean", false},
      {kJoinCtlMergeSur, "Merge Surfaces", "iBoolean", true},
  };
  // Fatal on a wrong size, because the loop indexes the panel's controls by the position in want.
  ASSERT_EQ(p->controls.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(want[i].label);
    EXPECT_EQ(p->controls[i].cid, want[i].cid);
    // Labels are compared exactly, so the trailing space of "Intersect Curves " counts.
    EXPECT_EQ(p->controls[i].label, want[i].label);
    EXPECT_EQ(p->controls[i].ctrlClass, want[i].kind);
    EXPECT_EQ(p->controls[i].divider, want[i].divider);
  }
  // The position in this list is the stored choice: 0 is Default and 1 is Custom.
  EXPECT_EQ(p->controls[1].items, (std::vector<std::string>{"Default", "Custom"}));
  EXPECT_EQ(p->controls[2].dataType, "distance");
}

// ---------------------------------------------------------------- command

TEST_F(JoinToolTest, CommandJoinsTouchingCurves) {
  Layer(kTwoTouchingCurves);
  EXPECT_EQ(Run(&Activate_JoinCmd), ACTIVATE_OK);
  ASSERT_EQ(CurvePoints().size(), 1u);
  EXPECT_EQ(CurvePoints()[0].front(), (std::array<double, 3>{0, 0, 0}));
  EXPECT_EQ(CurvePoints()[0].back(), (std::array<double, 3>{1, 1, 0}));
  EXPECT_EQ(PointCount(), 3);
  // The count is of the curves that were changed, not of those that came out: two went into the
  // one joined curve.
  EXPECT_EQ(Messages(), std::vector<std::string>{"info: 2 curve(s) modified | 0 surface(s) modified"});
}

// Nothing joins, and still the whole layer is written again (new polygons),
// each curve as it was.
TEST_F(JoinToolTest, CommandRewritesSeparateCurvesUnchanged) {
  Layer(kTwoSeparateCurves);
  host.SyncToScene();
  const std::vector<modeler::Id> before = PolygonIds();
  EXPECT_EQ(Run(&Activate_JoinCmd), ACTIVATE_OK);
  // Both curves keep their own direction here, whereas the tool's build above turns them round.
  const std::vector<Corners> want = {{{0, 0, 0}, {1, 0, 0}}, {{0, 5, 0}, {1, 5, 0}}};
  EXPECT_EQ(CurvePoints(), want);
  const std::vector<modeler::Id> after = PolygonIds();
  ASSERT_EQ(after.size(), 2u);
  // Positions alone cannot tell a rewrite from a layer left alone. New ids can: no old one may be
  // among them.
  for (modeler::Id id : after) EXPECT_EQ(std::count(before.begin(), before.end(), id), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"info: 0 curve(s) modified | 0 surface(s) modified"});
}

// Coincident corners are welded; the faces keep their surface and sketch
// colour through the rewrite.
TEST_F(JoinToolTest, CommandWeldsPolygonsAndKeepsWhatTheyCarry) {
  Layer(kTwoLooseSquares);
  EXPECT_EQ(Run(&Activate_JoinCmd), ACTIVATE_OK);
  // Of the eight points, 1 and 4 meet at (1, 0, 0) and 2 and 7 at (1, 1, 0). Each pair becomes one
  // point, which leaves six.
  EXPECT_EQ(PointCount(), 6);
  const modeler::Layer* l = host.scene.CurrentObject().FindLayer(1);
  int red = 0, faces = 0;
  for (const modeler::Polygon& p : l->polygons) {
    // Removed polygons can stay in the list with their flag set; counted, the replaced squares
    // would add to the two new ones.
    if (p.removed) continue;
    ++faces;
    EXPECT_EQ(std::string(p.surface), "Default");
    const auto colour = p.tags.find(lwcode::kCOLR);
    if (colour != p.tags.end() && colour->second == "Red") ++red;
  }
  EXPECT_EQ(faces, 2);
  EXPECT_EQ(red, 1);
  ASSERT_EQ(Messages().size(), 1u);
  // Searching backwards from position 0 makes rfind a prefix test. The surface count is left open,
  // and the next check only rules out zero.
  EXPECT_EQ(Messages()[0].rfind("info: 0 curve(s) modified | ", 0), 0u);
  EXPECT_NE(Messages()[0], "info: 0 curve(s) modified | 0 surface(s) modified");
}

TEST_F(JoinToolTest, CommandRefusalsChangeNothing) {
  Layer(kTwoTouchingCurves);
  host.SyncToScene();
  // A full copy taken before the first refusal; the comparison at the end covers all three at
  // once.
  const modeler::Scene before = host.scene;
  editBegins = 0;
  // The command takes interface version 3, so the tool's version 4 is refused.
  EXPECT_EQ(Run(&Activate_JoinCmd, 4), ACTIVATE_BAD_VERSION);
  host.scene.CurrentObject().foreground = {1, 2};
  EXPECT_EQ(Run(&Activate_JoinCmd), ACTIVATE_OK);
  // The layer check comes before the edit is opened, so a refusal leaves no edit to close.
  EXPECT_EQ(editBegins, 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"error: Select only one foreground layer! | "});
  // Back to one foreground layer, so that the layer check passes and the missing edit callback is
  // what stops the command.
  host.scene.CurrentObject().foreground = {1};
  command.editBegin = nullptr;
  EXPECT_EQ(Run(&Activate_JoinCmd), ACTIVATE_OK);
  EXPECT_EQ(Messages().size(), 1u);
  std::string why;
  EXPECT_TRUE(modeler::SameScene(before, host.scene, &why)) << why;
}

}  // namespace
