// The angle input: clicks and drags in the XY work plane, the segmented
// angle, the scale handle of mode 2, the step rounding and the radius set
// from a panel.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "cells/Synapser.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "tools/framework/CsTool_testutil.h"
#include "tools/framework/LwScene.h"
#include "foundation/streams/MemBlock.h"
#include "tools/sketch/AngleTool.h"
#include "tools/sketch/VectorTool.h"

namespace {

constexpr double kPi = std::numbers::pi;

void ExpectNear(const Vec3<double>& a, const Vec3<double>& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The host's order: every event is followed by the tool's refresh. The
// view's work plane has x and y as its first and second axes, so angles
// from +x towards +y count positive.
struct AngleFixture {
  AngleFixture() : top(PAXIS_NZ) {}
  PlainEvent& At(double x, double y) {
    Aim(ev, top, Vec3<double>(x, y, 0), Vec3<double>(0, 0, -1), Vec3<double>(x, y, 0));
    return ev;
  }
  void Click(double x, double y) {
    tool.MouseDown(At(x, y), scene);
    tool.Refresh();
  }
  void Drag(double x, double y) {
    tool.MouseMove(At(x, y), scene);
    tool.Refresh();
  }
  // Pivot at the origin, radius end at (2, 0), angle end at (x, y).
  void Three(double x, double y) {
    Click(0, 0);
    Click(2, 0);
    Click(x, y);
  }
  LwScene scene;
  ViewOf top;
  PlainEvent ev;
  AngleTool tool;
};

TEST(AngleTool, FieldsAfterTheBaseAndTheirLookups) {
  AngleTool tool;
  const char* names[] = {"Mode", "Radius", "Angle", "AngleSeg", "Scale", "SegCount"};
  ASSERT_EQ(tool.TagCount(), 21);
  for (int i = 0; i < 6; ++i) {
    EXPECT_STREQ(tool.TagAt(15 + i)->Name().Text(), names[i]);
    int level = 0;
    EXPECT_EQ(AngleTool::StatTagFind1082(names[i], level), 15 + i);
    EXPECT_EQ(level, i == 0 ? 1077 : 1077 + i);
  }
  int level = 0;
  EXPECT_EQ(AngleTool::StatTagFind1082("Depth", level), CsTool::kDepth);
  EXPECT_EQ(level, 1077);
  EXPECT_EQ(AngleTool::StatTagFind1082("Nothing", level), -1);
  EXPECT_TRUE(tool.TagAt(AngleTool::kSegCount)->IsExTag());
  EXPECT_EQ(tool.Mode(), 0);
  EXPECT_FALSE(tool.IsAngleSeg());
}

TEST(AngleTool, ThreeClicksGiveRadiusReferenceAndAngle) {
  AngleFixture f;
  f.Click(0, 0);
  EXPECT_EQ(f.tool.TagInt(CsTool::kPhase), 1);
  ASSERT_TRUE(f.tool.IsPivot());
  EXPECT_EQ(f.tool.activeHnd.Obj(), f.tool.pivotHnd.Obj());
  f.Click(2, 0);
  EXPECT_EQ(f.tool.TagInt(CsTool::kPhase), 2);
  f.Click(0, 2);
  EXPECT_EQ(f.tool.TagInt(CsTool::kPhase), 3);
  EXPECT_NEAR(f.tool.Radius(), 2.0, 1e-12);
  EXPECT_NEAR(f.tool.Angle(), kPi / 2, 1e-12);
  CSys<double> cs;
  ASSERT_TRUE(f.tool.CalcToolCSys(cs));
  ExpectNear(cs.origin, Vec3<double>());
  ExpectNear(cs.I, Vec3<double>(1, 0, 0));
  ASSERT_NE(f.tool.angleHnd.Obj(), nullptr);
  ExpectNear(f.tool.angleHnd->pos, Vec3<double>(0, 2, 0));
  // Mode 0: no scale handle, and no segment handle without a count.
  EXPECT_EQ(f.tool.scaleHnd.Obj(), nullptr);
  EXPECT_EQ(f.tool.segHnd.Obj(), nullptr);
  // Further clicks leave the phase.
  f.Click(0, 2);
  EXPECT_EQ(f.tool.TagInt(CsTool::kPhase), 3);
}

TEST(AngleTool, TheDraggedAngleRunsOnPastAHalfTurnEitherWay) {
  struct Case {
    const char* name;
    Vec3<double> third;
    std::vector<Vec3<double>> drags;
    double angle;
  } cases[] = {
      {"anticlockwise on through the far side", {0, 2, 0}, {{-2, 0, 0}, {0, -2, 0}}, 3 * kPi / 2},
      {"on past a full turn", {0, 2, 0}, {{-2, 0, 0}, {0, -2, 0}, {2, 0.001, 0}, {0, 2, 0}}, 5 * kPi / 2},
      {"clockwise from the start", {0, -2, 0}, {}, -kPi / 2},
      {"clockwise on through the far side", {0, -2, 0}, {{-2, 0, 0}, {0, 2, 0}}, -3 * kPi / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AngleFixture f;
    f.Three(c.third.x, c.third.y);
    for (const Vec3<double>& p : c.drags) f.Drag(p.x, p.y);
    EXPECT_NEAR(f.tool.Angle(), c.angle, 1e-3);
    // The handle stays on the circle of the radius.
    EXPECT_NEAR(f.tool.angleHnd->pos.Len(), 2.0, 1e-9);
  }
}

TEST(AngleTool, AThirdClickOnAZeroRadiusMakesNoAngle) {
  AngleFixture f;
  f.Click(0, 0);
  f.Click(0, 0);
  f.Click(1, 1);
  EXPECT_EQ(f.tool.angleHnd.Obj(), nullptr);
  EXPECT_EQ(f.tool.TagInt(CsTool::kPhase), 2);
  // The radius handle is dragged instead.
  EXPECT_EQ(f.tool.activeHnd.Obj(), f.tool.radiusHnd.Obj());
  ExpectNear(f.tool.radiusHnd->pos, Vec3<double>(1, 1, 0));
  EXPECT_NEAR(f.tool.Radius(), std::sqrt(2.0), 1e-12);
}

TEST(AngleTool, TheRadiusDraggedCarriesTheAngleHandle) {
  AngleFixture f;
  f.Three(0, 2);
  f.tool.activeHnd = f.tool.radiusHnd.Obj();
  f.Drag(0, 3);
  EXPECT_NEAR(f.tool.Radius(), 3.0, 1e-12);
  // The reference turned to +y; the angle stays and its end follows.
  EXPECT_NEAR(f.tool.Angle(), kPi / 2, 1e-12);
  ExpectNear(f.tool.radiusHnd->pos, Vec3<double>(0, 3, 0));
  ExpectNear(f.tool.angleHnd->pos, Vec3<double>(-3, 0, 0));
}

TEST(AngleTool, ASegmentCountDividesTheAngle) {
  AngleFixture f;
  Tag count(nullptr, "Count", new IntCell);
  static_cast<IntCell*>(count.GetM())->value = 5;
  f.tool.SetSegCount(count);
  EXPECT_TRUE(f.tool.IsAngleSeg());
  f.Three(-2, 0);
  EXPECT_NEAR(f.tool.Angle(), kPi, 1e-12);
  EXPECT_NEAR(f.tool.AngleSeg(), kPi / 4, 1e-12);
  ASSERT_NE(f.tool.segHnd.Obj(), nullptr);
  EXPECT_TRUE(f.tool.segHnd->enabled);
  ExpectNear(f.tool.segHnd->pos, Vec3<double>(std::sqrt(2.0), std::sqrt(2.0), 0));
  // The segment end dragged to 60 degrees sets both.
  f.tool.activeHnd = f.tool.segHnd.Obj();
  f.Drag(1, std::sqrt(3.0));
  EXPECT_NEAR(f.tool.AngleSeg(), kPi / 3, 1e-12);
  EXPECT_NEAR(f.tool.Angle(), 4 * kPi / 3, 1e-12);
  ExpectNear(f.tool.angleHnd->pos, Vec3<double>(-1, -std::sqrt(3.0), 0));
  // A count of 1 no longer divides: the segment handle goes out of use,
  // and comes back with the count.
  static_cast<IntCell*>(count.GetDirt())->value = 1;
  f.tool.Refresh();
  EXPECT_FALSE(f.tool.IsAngleSeg());
  EXPECT_FALSE(f.tool.segHnd->enabled);
  static_cast<IntCell*>(count.GetDirt())->value = 3;
  f.tool.Refresh();
  EXPECT_TRUE(f.tool.segHnd->enabled);
  EXPECT_NEAR(f.tool.AngleSeg(), 2 * kPi / 3, 1e-12);
}

TEST(AngleTool, ALinkToAnotherCountDropsTheFirst) {
  AngleTool tool;
  Tag a(nullptr, "A", new IntCell), b(nullptr, "B", new IntCell);
  static_cast<IntCell*>(a.GetM())->value = 4;
  tool.SetSegCount(a);
  EXPECT_EQ(tool.SegCount(), 4);
  tool.SetSegCount(b);
  EXPECT_EQ(tool.SegCount(), 0);
  EXPECT_EQ(a.SynapserP()->entries.count, 0);
  EXPECT_EQ(b.SynapserP()->entries.count, 1);
}

TEST(AngleTool, ModeTwoKeepsTheScaleHandleOnTheRadius) {
  struct Case {
    const char* name;
    Vec3<double> drag;
    double scale;
  } cases[] = {
      {"beyond the radius end", {3, 0.5, 0}, 1.0},
      {"past the pivot", {-1, -0.5, 0}, 0.0},
      {"inside", {0.5, 0.3, 0}, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AngleFixture f;
    SetIntAt(f.tool, AngleTool::kMode, 2);
    f.Three(0, 2);
    ASSERT_NE(f.tool.scaleHnd.Obj(), nullptr);
    EXPECT_NEAR(f.tool.Scale(), 0.5, 1e-12);
    ExpectNear(f.tool.scaleHnd->pos, Vec3<double>(1, 0, 0));
    f.tool.activeHnd = f.tool.scaleHnd.Obj();
    f.Drag(c.drag.x, c.drag.y);
    EXPECT_NEAR(f.tool.Scale(), c.scale, 1e-12);
    ExpectNear(f.tool.scaleHnd->pos, Vec3<double>(2 * c.scale, 0, 0));
  }
}

TEST(AngleTool, ChangeRadiusPutsTheHandlesOnTheNewCircle) {
  AngleFixture f;
  Tag count(nullptr, "Count", new IntCell);
  static_cast<IntCell*>(count.GetM())->value = 3;
  f.tool.SetSegCount(count);
  f.Three(0, 2);
  f.tool.ChangeRadius(3);
  f.tool.Refresh();
  ExpectNear(f.tool.radiusHnd->pos, Vec3<double>(3, 0, 0));
  ExpectNear(f.tool.angleHnd->pos, Vec3<double>(0, 3, 0));
  ExpectNear(f.tool.segHnd->pos, Vec3<double>(3 * std::cos(kPi / 4), 3 * std::sin(kPi / 4), 0));
}

// The step option bound to the tool: on/off and its length.
struct StepFixture : AngleFixture {
  StepFixture(double length) : on(nullptr, "Step", new BoolCell), dist(nullptr, "StepDist", new DblCell) {
    static_cast<BoolCell*>(on.GetM())->value = true;
    static_cast<DblCell*>(dist.GetM())->value = length;
    tool.SetStep(on);
    tool.SetStepDist(dist);
  }
  std::vector<std::string> Comments() {
    top.texts.clear();
    tool.DrawHelpers(top, false, false);
    std::vector<std::string> out;
    for (const auto& t : top.texts) out.push_back(t.text);
    return out;
  }
  Tag on;
  Tag dist;
};

TEST(AngleTool, TheStepRoundsTheArcAtTheMiddleRadius) {
  StepFixture f(0.5);
  f.Three(2 * std::cos(1.3), 2 * std::sin(1.3));
  // Radius 2, Scale 0: the middle radius is 1, so 1.3 of arc is 3 steps.
  EXPECT_NEAR(f.tool.Angle(), 1.5, 1e-12);
  const std::vector<std::string> c = f.Comments();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0], "s 3");
}

TEST(AngleTool, AngleStepZeroRadius) {
  // The radius handle dragged back onto the pivot, a step of 0, or a step so
  // short that the count does not fit an int: the angle stays finite (as
  // dragged where no rounding is possible) and no count is drawn.
  struct Case {
    const char* name;
    double step;
    bool zeroRadius;
    double angle;  // after dragging the angle end to (0, -2); NAN: only finite
  } cases[] = {
      {"radius back on the pivot", 0.5, true, NAN},
      {"a zero step", 0.0, false, -std::numbers::pi / 2},
      {"a count beyond int", 1e-12, false, -std::numbers::pi / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepFixture f(c.step);
    f.Three(0, 2);
    if (c.zeroRadius) {
      f.tool.activeHnd = f.tool.radiusHnd.Obj();
      f.Drag(0, 0);
      EXPECT_EQ(f.tool.Radius(), 0.0);
    }
    f.tool.activeHnd = f.tool.angleHnd.Obj();
    f.Drag(0, -2);
    EXPECT_TRUE(std::isfinite(f.tool.Angle()));
    if (!std::isnan(c.angle)) {
      EXPECT_NEAR(f.tool.Angle(), c.angle, 1e-12);
    }
    EXPECT_TRUE(f.Comments().empty());
  }
}

TEST(AngleTool, ResetDropsTheHandlesAndTheNextClickStartsAfresh) {
  AngleFixture f;
  SetIntAt(f.tool, AngleTool::kMode, 2);
  f.Three(0, 2);
  f.tool.Reset();
  EXPECT_EQ(f.tool.TagInt(CsTool::kPhase), 0);
  EXPECT_FALSE(f.tool.IsPivot());
  for (int i = 0; i < f.tool.hnds.count; ++i) EXPECT_NE(f.tool.hnds.items[i]->Obj(), nullptr);
  EXPECT_NEAR(f.tool.Angle(), kPi / 2, 1e-12);  // values stay until the next click
  f.Click(5, 5);
  EXPECT_EQ(f.tool.Radius(), 0.0);
  EXPECT_EQ(f.tool.Angle(), 0.0);
}

TEST(AngleTool, WithoutAPlaneNothingIsDrawnAndNothingBreaks) {
  AngleTool tool;
  RecordingViewport vp;
  tool.DrawHelpers(vp, true, true);
  EXPECT_TRUE(vp.lines.empty());
  EXPECT_TRUE(vp.texts.empty());
  tool.ChangeRadius(2);
  tool.Refresh();
  EXPECT_FALSE(tool.IsPivot());
}

}  // namespace

namespace {

// Both inputs store their own fields after the base's and read them back;
// the alias "SegCount" is not stored.
TEST(SketchInputs, StoredFieldsReadBack) {
  AngleTool angle;
  SetIntAt(angle, AngleTool::kMode, 2);
  SetDblAt(angle, AngleTool::kRadius, 2.0);
  SetDblAt(angle, AngleTool::kAngle, 7.5);
  SetDblAt(angle, AngleTool::kScale, 0.25);
  VectorTool vector;
  SetIntAt(vector, VectorTool::kMode, 4);
  SetDblAt(vector, VectorTool::kDist, 3.0);
  SetDblAt(vector, VectorTool::kScaleDist, 1.5);
  struct Case {
    const char* name;
    HCell* written;
    HCell* read;
  };
  AngleTool angleRead;
  VectorTool vectorRead;
  const Case cases[] = {{"angle", &angle, &angleRead}, {"vector", &vector, &vectorRead}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemBlock m;
    MemBlockW w(m);
    ASSERT_TRUE(c.written->Export(w));
    MemBlockR r(m);
    ASSERT_TRUE(c.read->Import(r, 2020.01));
    for (int i = 15; i < c.written->TagCount(); ++i) {
      const BTag* t = c.written->TagAt(i);
      if (t->IsExTag()) continue;
      EXPECT_TRUE(t->Get()->IsEqual(*c.read->TagAt(i)->Get())) << t->Name().Text();
    }
  }
  EXPECT_EQ(TagIntOf(angleRead.TagAt(AngleTool::kMode)), 2);
  EXPECT_EQ(DblAt(angleRead, AngleTool::kAngle), 7.5);
  EXPECT_EQ(TagIntOf(vectorRead.TagAt(VectorTool::kMode)), 4);
  EXPECT_EQ(DblAt(vectorRead, VectorTool::kScaleDist), 1.5);
}

}  // namespace

namespace {

TEST(AngleTool, TheGuidesAndThePivotDragged) {
  AngleFixture f;
  f.Three(0, 2);
  f.tool.DrawHelpers(f.top, true, true);
  ASSERT_GE(f.top.lines.size(), 2u);
  ExpectNear(f.top.lines[0].b, Vec3<double>(2, 0, 0));
  EXPECT_EQ(f.top.lines[0].col, 1);
  ExpectNear(f.top.lines[1].b, Vec3<double>(0, 2, 0));
  EXPECT_EQ(f.top.lines[1].col, 0);
  // Seen edge-on, the plane shows no guides.
  ViewOf side(PAXIS_PX);
  f.tool.DrawHelpers(side, false, false);
  EXPECT_TRUE(side.lines.empty());
  // The pivot carries the whole construction; the values stay.
  f.tool.activeHnd = f.tool.pivotHnd.Obj();
  f.Drag(1, 1);
  ExpectNear(f.tool.radiusHnd->pos, Vec3<double>(3, 1, 0));
  ExpectNear(f.tool.angleHnd->pos, Vec3<double>(1, 3, 0));
  EXPECT_NEAR(f.tool.Radius(), 2.0, 1e-12);
  EXPECT_NEAR(f.tool.Angle(), kPi / 2, 1e-12);
}

TEST(SketchInputs, ValuesTypedAsNoNumberAreReadBackFromTheHandles) {
  struct Case {
    int field;
    double want;
  } cases[] = {{AngleTool::kRadius, 2.0}, {AngleTool::kAngle, kPi / 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    AngleFixture f;
    f.Three(0, 2);
    static_cast<DblCell*>(f.tool.TagAt(c.field)->GetDirt())->value = NAN;
    f.tool.Refresh();
    EXPECT_NEAR(DblAt(f.tool, c.field), c.want, 1e-12);
    ExpectNear(f.tool.angleHnd->pos, Vec3<double>(0, 2, 0));
  }
  VectorTool v;
  LwScene scene;
  ViewOf top(PAXIS_NZ);
  PlainEvent ev;
  Aim(ev, top, Vec3<double>(), Vec3<double>(0, 0, -1), Vec3<double>());
  v.MouseDown(ev, scene);
  v.Refresh();
  Aim(ev, top, Vec3<double>(3, 4, 0), Vec3<double>(0, 0, -1), Vec3<double>(3, 4, 0));
  v.MouseDown(ev, scene);
  v.Refresh();
  v.ChangeDist(NAN);
  v.Refresh();
  EXPECT_NEAR(v.Dist(), 5.0, 1e-12);
  ExpectNear(v.dirHnd->pos, Vec3<double>(3, 4, 0));
}

}  // namespace
