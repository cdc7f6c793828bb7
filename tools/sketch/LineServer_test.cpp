// The line server driven through the host's callback table: its buttons,
// its panel's own controls, and what its builds make of the clicked chain.

#include "tools/sketch/LineServer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/Cur.h"
#include "geometry/mesh/Curs.h"
#include "options/OptLeg.h"
#include "tools/framework/CsSwitch.h"
#include "tools/framework/UcsBut.h"
#include "tools/sketch/LineBuild.h"
#include "tools/sketch/NetPnt.h"
#include "tools/sketch/NetTool.h"
#include "tools/sketch/SketchServer_testutil.h"

namespace {

Tag& LineOpt(const char* name) { return *SketchSetField("Line", name); }
void SetPrim(const char* name, int v) { *SketchPrimField(name)->IntM() = v; }

class LineServerTest : public SketchHostTest {
 protected:
  void Activate() {
    ASSERT_EQ(SketchHostTest::Activate(&Activate_q_LineTool), 0);
    // Options are loaded by the activation: the settings of a test go after.
    *SketchSetField("SnapData", "Mode")->IntM() = 0;
  }
  st_LineData& Rec() { return SketchHostTest::Rec<st_LineData>(); }
  NetTool& Tool() { return Rec().Tool(); }

  // A click in the view along Z, 0.01 per pixel, and the build the host
  // runs when the test callback asks for it, as after every host event.
  void Click(double x, double y, bool drag = false) {
    st_LWToolEvent ev = At(x, y);
    if (drag)
      funcs.adjust(record.instance, &ev, 0);
    else
      EXPECT_EQ(funcs.down(record.instance, &ev), 1);
    if (record.test(record.instance) == TOOLTEST_UPDATE) Build();
  }
  // A fourth point pressed inside the triangle and dragged onto the first.
  void BackToFirst() {
    Click(0.5, 0.6);
    Click(0.02, 0.01, true);
  }
  int Set(unsigned long cid, int v) { return SetLine(record.instance, cid, &v); }
  const int* GetInt(unsigned long cid) { return static_cast<const int*>(GetLine(record.instance, cid)); }
  // The first new curve of the last build.
  const Cur* Built() {
    const Curs& c = *Rec().newCurs;
    return c.curs.count > 0 ? c.curs.items[0] : nullptr;
  }
};

TEST_F(LineServerTest, ActivationAddsTheModeButtonsAndKeepsTheRecord) {
  Activate();
  EXPECT_EQ(line, &Rec());
  EXPECT_EQ(Tool().Mode(), 0);
  // The six boolean buttons, the lock button, then the three modes.
  const Container<UcsBut>& b = Tool().toolButtons.buttons;
  ASSERT_EQ(b.count, 10);
  const char* labels[] = {"Line", "Cur", "Spl"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(labels[i]);
    const UcsBut& but = *b.items[7 + i];
    EXPECT_STREQ(but.label.Text(), labels[i]);
    EXPECT_EQ(but.type, BUTTYPE_CHOICE);
    EXPECT_EQ(but.index, i);
    EXPECT_EQ(but.tag.Obj(), &LineOpt("Mode"));
    // Column 2, rows 1 to 3.
    EXPECT_EQ(but.column, 2);
    EXPECT_EQ(but.row, i + 1);
  }
  EXPECT_EQ(TagIntOf(Tool().Area()->TagAt(CsArea::kEnabled)), 1);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
  // Done forgets the record it frees.
  funcs.done(record.instance);
  record.instance = nullptr;
  EXPECT_EQ(line, nullptr);
}

TEST_F(LineServerTest, ModeDecidesWhichControlsHaveAValue) {
  Activate();
  struct Case {
    int mode;
    bool smoothEnds, degree, showWeight, freezeErr;
  };
  const Case cases[] = {
      {kLineModeLine, false, false, false, false},
      {kLineModeCurve, false, true, true, true},
      {kLineModeSpline, true, false, false, true},
  };
  SetPrim("CurBoolean", 1);
  SetPrim("CurPolBoolean", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(Set(kLineCtlMode, c.mode), XPSET_REDRAW);
    ASSERT_NE(GetInt(kLineCtlMode), nullptr);
    EXPECT_EQ(*GetInt(kLineCtlMode), c.mode);
    EXPECT_EQ(GetInt(kLineCtlSmoothEnds) != nullptr, c.smoothEnds);
    EXPECT_EQ(GetInt(kLineCtlDegree) != nullptr, c.degree);
    EXPECT_EQ(GetInt(kLineCtlShowWeight) != nullptr, c.showWeight);
    EXPECT_EQ(GetLine(record.instance, kSketchCtlFreezeErr) != nullptr, c.freezeErr);
    // No active handle: no weight, whatever the mode.
    EXPECT_EQ(GetLine(record.instance, kLineCtlWeight), nullptr);
  }
  // Buttons and the unknown answer nothing.
  for (const unsigned long cid : {static_cast<unsigned long>(kLineCtlClose), static_cast<unsigned long>(kLineCtlDeleteLast), 0x9999ul})
    EXPECT_EQ(GetLine(record.instance, cid), nullptr);
  EXPECT_EQ(Set(kLineCtlClose, 1), XPSET_NOTHING);
  EXPECT_EQ(Set(0x9999, 1), XPSET_NOTHING);
  EXPECT_EQ(SetLine(record.instance, kLineCtlMode, nullptr), XPSET_NOTHING);
}

TEST_F(LineServerTest, DegreeIsStoredThenBroughtIntoTwoToThree) {
  Activate();
  const int cases[][2] = {{1, 2}, {2, 2}, {3, 3}, {7, 3}, {-5, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    EXPECT_EQ(Set(kLineCtlDegree, c[0]), XPSET_REDRAW);
    EXPECT_EQ(LineOpt("Degree").Int(), c[1]);
  }
}

TEST_F(LineServerTest, LockedTogglesWhateverTheValue) {
  Activate();
  EXPECT_EQ(Set(kLineCtlAutoLock, 0), XPSET_REDRAW);
  Click(0, 0);
  Click(1, 0);
  Click(1, 1);
  BackToFirst();  // the chain can be locked
  ASSERT_EQ(Tool().PointCount(), 4);
  ASSERT_EQ(*GetInt(kLineCtlLocked), 0);
  EXPECT_EQ(Set(kLineCtlLocked, 0), XPSET_REDRAW);  // its own value
  EXPECT_EQ(*GetInt(kLineCtlLocked), 1);
  EXPECT_EQ(Set(kLineCtlLocked, 1), XPSET_REDRAW);
  EXPECT_EQ(*GetInt(kLineCtlLocked), 0);
}

TEST_F(LineServerTest, TheHiddenValueIsKeptUnderItsOwnId) {
  Activate();
  std::int64_t v = 0x1122334455667788;
  EXPECT_EQ(SetLine(record.instance, kLineCtlLegacyValue, &v), XPSET_REDRAW);
  EXPECT_EQ(*static_cast<const std::int64_t*>(GetLine(record.instance, kLineCtlLegacyValue)), v);
}

// Segment lengths of a curve, from each segment's first control point to
// its last.
std::vector<double> SegLengths(const Cur& c) {
  std::vector<double> out;
  for (int s = 0; s < c.segs.count; ++s) {
    Vec3<double> a, b;
    c.segs.items[s]->CalcCp(a, 0);
    c.segs.items[s]->CalcCp(b, c.segs.items[s]->Count() - 1);
    out.push_back((b - a).Len());
  }
  return out;
}

TEST_F(LineServerTest, BuildsCloseTheChainOnlyWhereTheyShould) {
  struct Case {
    const char* name;
    int clicks;
    bool lock;
    int geometry, mode;
    bool closed;
    int segments;
  };
  const Case cases[] = {
      {"two points with sub: an open line", 2, false, 0, 2, false, 1},
      {"three locked points: closed, no extra point", 3, true, 0, 0, true, 3},
      {"three points, curve add: closed by the boolean", 3, false, 0, 1, true, 3},
      {"three points, off: open", 3, false, 0, 0, false, 2},
  };
  const double at[][2] = {{0, 0}, {1, 0}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Activate();
    SetPrim("CurPolBoolean", c.geometry);
    SetPrim("CurBoolean", c.mode);
    for (int i = 0; i < c.clicks; ++i) Click(at[i][0], at[i][1]);
    // A point dragged back onto the first: the chain locks itself and the
    // duplicate goes.
    if (c.lock) BackToFirst();
    Build();
    EXPECT_EQ(Tool().TagInt(NetTool::kLocked) != 0, c.lock);
    EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
    const Cur* cur = Built();
    ASSERT_NE(cur, nullptr);
    EXPECT_EQ(cur->closed, c.closed);
    const std::vector<double> lengths = SegLengths(*cur);
    EXPECT_EQ(static_cast<int>(lengths.size()), c.segments);
    for (const double l : lengths) EXPECT_GT(l, 0.5) << "a segment of length 0";
    EXPECT_EQ(Rec().newCurs->pnts->pnt.count, c.segments + (c.closed ? 0 : 1));
    funcs.done(record.instance);
    record.instance = nullptr;
  }
}

TEST_F(LineServerTest, OnlyASingleSegmentCurveBuildShowsItsControlPoints) {
  Activate();
  Click(0, 0);
  Click(1, 0);
  Click(1, 1);
  const int cases[][2] = {{kLineModeCurve, 3}, {kLineModeLine, 0}, {kLineModeSpline, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    Set(kLineCtlMode, c[0]);
    Build();
    ASSERT_NE(Built(), nullptr);
    EXPECT_EQ(line_iso.count, c[1]);
    Draw();
  }
}

TEST_F(LineServerTest, SplineCoincidentPoints) {
  Activate();
  Set(kLineCtlMode, kLineModeSpline);
  for (int i = 0; i < 3; ++i) Click(2, 2);
  Build();
  EXPECT_EQ(Rec().newCurs->curs.count, 0);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
  const modeler::Layer* l = host.scene.CurrentObject().FindLayer(1);
  EXPECT_TRUE(!l || l->polygons.empty());
}

TEST_F(LineServerTest, FewerThanTwoPointsWriteNothing) {
  Activate();
  Build();
  Click(0, 0);
  Build();
  EXPECT_EQ(Rec().newCurs->curs.count, 0);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
}

// The Snap Panel's grid "LW" is the host's: the host rounds the cursor to
// its grid of 1 and the chain takes that point, with or without a work
// plane; "OFF" keeps the cursor.
TEST_F(LineServerTest, HostGridModeTakesTheHostsGridPoint) {
  struct Case {
    int grid, ucsMode;
    Vec3<double> first, second;
  } cases[] = {
      {1, 0, {0, 0, 0}, {4, 0, 0}},
      {1, 1, {0, 0, 0}, {4, 0, 0}},
      {0, 0, {0.4, 0.3, 0}, {3.8, 0.1, 0}},
  };
  const double clicks[2][2] = {{0.4, 0.3}, {3.8, 0.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid * 10 + c.ucsMode);
    Activate();
    options->Snap.SnapGridMode = c.grid;
    *SketchSetField("SnapData", "Mode")->IntM() = c.ucsMode;
    for (const auto& k : clicks) {
      st_LWToolEvent ev = At(k[0], k[1]);
      for (int i = 0; i < 2; ++i) ev.snapped[i] = std::round(ev.cursor[i]);
      EXPECT_EQ(funcs.down(record.instance, &ev), 1);
    }
    ASSERT_EQ(Tool().PointCount(), 2);
    EXPECT_EQ(Tool().PointAt(0)->PntHnd->pos, c.first);
    EXPECT_EQ(Tool().PointAt(1)->PntHnd->pos, c.second);
    funcs.done(record.instance);
    record.instance = nullptr;
  }
}

// A choice keeps only its items and a switch 0 or 1 whatever the host hands
// in: a "Mode" of 9 saved with the options would leave no line to draw in
// every later run.
TEST_F(LineServerTest, ChoicesAndSwitchesKeepOnlyTheirItems) {
  Activate();
  struct Case {
    unsigned long cid;
    int set, stored;
    const char* option;  // "set/field"
  } cases[] = {
      {kLineCtlMode, 9, 2, "Line/Mode"},          {kLineCtlMode, -3, 0, "Line/Mode"},
      {kLineCtlSmoothEnds, 5, 1, "Line/LegacySpline"}, {kLineCtlShowIndex, -7, 1, "Line/ShowId"},
      {kSketchCtlColor, 99, 12, "/SketchColor"},   {kSketchCtlColor, -1, 0, "/SketchColor"},
      {kSketchCtlBoolMode, 9, 4, "Prim/CurBoolean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cid) + " " + std::to_string(c.set));
    EXPECT_EQ(Set(c.cid, c.set), XPSET_REDRAW);
    const std::string path = c.option;
    const std::string set = path.substr(0, path.find('/')), field = path.substr(path.find('/') + 1);
    const Tag* t = set.empty() ? SketchOptField(field.c_str()) : SketchSetField(set.c_str(), field.c_str());
    if (set == "Prim") t = SketchPrimField(field.c_str());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Int(), c.stored);
  }
}

// A weight of 0 or below has no rational curve: refused with a message,
// the point keeps the weight it had.
TEST_F(LineServerTest, AWeightOfZeroIsRefused) {
  Activate();
  Set(kLineCtlMode, kLineModeCurve);
  Click(0, 0);
  Click(1, 0);
  double w = 0.5;
  ASSERT_EQ(SetLine(record.instance, kLineCtlWeight, &w), XPSET_REDRAW);
  for (double bad : {0.0, -1.0}) {
    SCOPED_TRACE(bad);
    host.journal.Clear();
    EXPECT_EQ(SetLine(record.instance, kLineCtlWeight, &bad), XPSET_NOTHING);
    ASSERT_EQ(host.journal.messages.size(), 1u);
    EXPECT_EQ(host.journal.messages[0].line1, kSketchWeightZeroMsg);
    const auto* shown = static_cast<const double*>(GetLine(record.instance, kLineCtlWeight));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(*shown, 0.5);
  }
}

// The press snaps as the point it places: with the angle snap on, a click
// off the 45 degree step from the point before lands on it, and with the
// perpendicular snap on, a click beside the square's edge x = 2 lands on
// the foot of the perpendicular from the point before, as a drag of the
// point would. Off, the click stays where it was (the edge is out of reach
// of the near snap, which is off).
TEST_F(LineServerTest, APressTakesTheSnapsOfItsPoint) {
  struct Case {
    const char* name;
    int angleOn, perpOn;
    Vec3<double> click, second;
  } cases[] = {
      {"no snap", 0, 0, {1, 0.9, 0}, {1, 0.9, 0}},
      {"angle", 1, 0, {1, 0.9, 0}, {0.95, 0.95, 0}},
      {"no perpendicular", 0, 0, {2.05, 0.05, 0}, {2.05, 0.05, 0}},
      {"perpendicular", 0, 1, {2.05, 0.05, 0}, {2, 0, 0}},
  };
  // A square from (2, -1) to (4, 1): its edge x = 2 is the line to snap to.
  modeler::Scene square;
  std::vector<modeler::Id> ids;
  for (const auto& q : {std::array<double, 3>{2, -1, 0}, {4, -1, 0}, {4, 1, 0}, {2, 1, 0}})
    ids.push_back(square.AddPoint(square.current, 1, q.data()).id);
  square.SurfaceNamed(square.current, "Default");
  modeler::Polygon face;
  face.type = POLY_FACE;
  face.surface = "Default";
  face.points = ids;
  square.AddPolygon(square.current, 1, face);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The line of the case before would be a curve to snap to.
    host.ReplaceScene(square);
    Activate();
    *SketchSetField("SnapData", "Mode")->IntM() = 1;
    options->Snap.SnapOnLeg = 1;
    options->Snap.SnapNear = 0;
    options->Snap.SnapAngleOn = c.angleOn;
    options->Snap.SnapPerp = c.perpOn;
    options->Snap.SnapAngle = 3.141592653589793 / 4;
    Click(0, 0);
    Click(c.click.x, c.click.y);
    ASSERT_EQ(Tool().PointCount(), 2);
    const Vec3<double> p = Tool().PointAt(1)->PntHnd->pos;
    EXPECT_NEAR(p.x, c.second.x, 1e-9);
    EXPECT_NEAR(p.y, c.second.y, 1e-9);
    EXPECT_NEAR(p.z, c.second.z, 1e-9);
    funcs.done(record.instance);
    record.instance = nullptr;
  }
}

// A clone press (host flag 8) keeps what was built and starts a new chain
// at the press: the kept line is not written a second time.
TEST_F(LineServerTest, AClonePressStartsANewChain) {
  Activate();
  modeler::Scene baseline = host.scene;
  const auto press = [&](double x, double y, int flags) {
    st_LWToolEvent ev = At(x, y, flags);
    EXPECT_EQ(funcs.down(record.instance, &ev), 1);
    const int test = record.test(record.instance);
    // The host's answer to the test: a clone keeps the scene as built.
    if (test == TOOLTEST_CLONE) baseline = host.scene;
    if (test == TOOLTEST_UPDATE || test == TOOLTEST_CLONE) {
      host.ReplaceScene(baseline);
      Build();
    }
    return test;
  };
  press(0, 0, 0);
  press(1, 0, 0);
  EXPECT_EQ(press(5, 5, kSketchCloneFlag), TOOLTEST_CLONE);
  EXPECT_EQ(Tool().PointCount(), 1);
  press(6, 5, 0);
  const std::vector<const modeler::Polygon*> curves = Curves();
  ASSERT_EQ(curves.size(), 2u);
  // Two curves of one segment each, four points in all.
  for (const modeler::Polygon* c : curves) EXPECT_EQ(c->points.size(), 2u);
  EXPECT_EQ(PointCount(), 4);
}

}  // namespace
