// The move, rotate, scale and mirror servers in the headless host, driven
// through their callback tables in the top view: refused activations, the
// builds before their input is complete, clones, the panels' values, the
// clone press, and the mirror in place next to an unselected neighbour.

#include "tools/modify/ModifyServers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "cells/Tag.h"
#include "tools/framework/CsSwitch.h"
#include "tools/sketch/AngleTool.h"
#include "tools/sketch/SketchServer_testutil.h"
#include "tools/sketch/VectorTool.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class ModifyServerTest : public SketchHostTest {
 protected:
  void Activate(SketchActivateFn fn) {
    ASSERT_EQ(SketchHostTest::Activate(fn), 0);
    ASSERT_NE(record.instance, nullptr);
  }
  void Reactivate(SketchActivateFn fn) {
    if (record.instance && funcs.done) funcs.done(record.instance);
    record.instance = nullptr;
    Activate(fn);
  }
  SketchData& Rec() { return SketchHostTest::Rec<SketchData>(); }
  VectorTool& Vec() { return static_cast<VectorTool&>(*Rec().tool); }
  AngleTool& Ang() { return static_cast<AngleTool&>(*Rec().tool); }
  int CloneInt(int index) {
    const CsCloned* c = static_cast<CsTool&>(*Rec().tool).Clone();
    return c ? TagIntOf(c->TagAt(index)) : -99;
  }
  // Down and up at each point in turn.
  void Clicks(std::initializer_list<Vec3<double>> at) {
    for (const Vec3<double>& p : at) Down(p.x, p.y);
  }
  // A unit square at (x0, y0), or two side by side sharing the edge x = 1
  // with only the first selected.
  void Squares(int count, bool selectFirstOnly) {
    modeler::Scene next;
    std::vector<modeler::Id> ids;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x <= count; ++x) {
        const double pos[3] = {double(x), double(y), 0};
        ids.push_back(next.AddPoint(next.current, 1, pos).id);
      }
    next.SurfaceNamed(next.current, "Default");
    const int w = count + 1;
    for (int i = 0; i < count; ++i) {
      modeler::Polygon p;
      p.type = POLY_FACE;
      p.surface = "Default";
      p.selected = !selectFirstOnly || i == 0;
      for (int k : {i, i + 1, w + i + 1, w + i}) p.points.push_back(ids[k]);
      next.AddPolygon(next.current, 1, p);
    }
    host.ReplaceScene(next);
    if (selectFirstOnly) buildSelection = OPSEL_USER;
  }
  // A build whose point removals are recorded (the host itself keeps a
  // removed point that a live polygon still uses, so only the requests
  // show what the server asked for).
  static std::vector<st_GCoreVertex*>& Removed() {
    static std::vector<st_GCoreVertex*> removed;
    return removed;
  }
  static int (*&HostRemPoint())(st_MeshEditState*, st_GCoreVertex*) {
    static int (*f)(st_MeshEditState*, st_GCoreVertex*) = nullptr;
    return f;
  }
  static int RecordRemPoint(st_MeshEditState* s, st_GCoreVertex* v) {
    Removed().push_back(v);
    return HostRemPoint()(s, v);
  }
  void BuildRecordingRemovals() {
    Removed().clear();
    st_MeshEditOp* op = host.BeginEdit(buildSelection, modeler::EditKind::kTool);
    ASSERT_NE(op, nullptr);
    HostRemPoint() = op->remPoint;
    op->remPoint = &RecordRemPoint;
    record.build(record.instance, op);
    op->done(op->state, 0, 0);
  }
  static double MinX(const std::vector<Vec3<double>>& f) {
    double m = f[0].x;
    for (const Vec3<double>& p : f) m = std::min(m, p.x);
    return m;
  }
};

const SketchActivateFn kActivations[] = {&Activate_q_MoveTool, &Activate_q_RotTool, &Activate_q_ScaleTool,
                                         &Activate_q_MirrorTool};

TEST_F(ModifyServerTest, OnlyInterfaceVersionFourActivates) {
  for (SketchActivateFn fn : kActivations)
    for (int v : {3, 5}) {
      SCOPED_TRACE(v);
      EXPECT_EQ(SketchHostTest::Activate(fn, v), ACTIVATE_BAD_VERSION);
      EXPECT_EQ(record.instance, nullptr);
      EXPECT_EQ(funcs.down, nullptr);
    }
}

// With the clone flag a press answers 4 (keep the result, start a new
// edit); otherwise 1. The mirror's press skips the tool's refresh only.
TEST_F(ModifyServerTest, APressWithTheCloneFlagAsksToKeepTheResult) {
  for (SketchActivateFn fn : kActivations) {
    Reactivate(fn);
    Down(0, 0);
    EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
    Down(1, 0, kSketchCloneFlag);
    EXPECT_EQ(record.test(record.instance), TOOLTEST_CLONE);
  }
}

TEST_F(ModifyServerTest, MoveWritesNothingUntilTheVectorHasALength) {
  Squares(1, false);
  Activate(&Activate_q_MoveTool);
  Down(0, 0);
  Build();
  EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
  EXPECT_EQ(MinX(Faces()[0]), 0.0);
  Down(2, 0);
  double zero = 0.0;
  ASSERT_EQ(move_snap::SetMove(record.instance, move_snap::kDistance, &zero), XPSET_REDRAW);
  Build();
  EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
  ASSERT_EQ(Faces().size(), 1u);
  EXPECT_EQ(MinX(Faces()[0]), 0.0);
  EXPECT_EQ(Layer1().points.size(), 4u);
}

// Copies at 1/3, 2/3 and 1 of the offset ("Full") or 1, 2 and 3 offsets
// ("Segment"); the source stays and every copy keeps the square's shape.
TEST_F(ModifyServerTest, MoveClonesAreSpacedByTheCloneMode) {
  const struct {
    int mode;
    double at[3];
  } cases[] = {{1, {2.0 / 3, 4.0 / 3, 2}}, {0, {2, 4, 6}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Squares(1, false);
    Reactivate(&Activate_q_MoveTool);
    int on = 1, count = 3;
    ASSERT_EQ(move_snap::SetMove(record.instance, move_snap::kCloned, &on), XPSET_REDRAW);
    ASSERT_EQ(move_snap::SetMove(record.instance, move_snap::kCount, &count), XPSET_REDRAW);
    int mode = c.mode;
    ASSERT_EQ(move_snap::SetMove(record.instance, move_snap::kMode, &mode), XPSET_REDRAW);
    Clicks({{0, 0, 0}, {2, 0, 0}});
    Build();
    const auto faces = Faces();
    ASSERT_EQ(faces.size(), 4u);
    EXPECT_EQ(MinX(faces[0]), 0.0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(MinX(faces[k + 1]), c.at[k], 1e-12);
      for (int i = 0; i < 4; ++i) {
        const Vec3<double> d = faces[k + 1][i] - faces[0][i];
        EXPECT_NEAR(d.x, c.at[k], 1e-12);
        EXPECT_NEAR(d.y, 0.0, 1e-12);
      }
    }
  }
}

TEST_F(ModifyServerTest, OnlyMoveEndResetsTheCloneSettings) {
  for (SketchActivateFn fn : {&Activate_q_MoveTool, &Activate_q_RotTool}) {
    Reactivate(fn);
    const bool move = fn == &Activate_q_MoveTool;
    auto set = move ? &move_snap::SetMove : &rot_snap::SetRot;
    int on = 1, count = 3;
    const unsigned long cloned = move ? 0ul + move_snap::kCloned : 0ul + rot_snap::kCloned;
    const unsigned long clones = move ? 0ul + move_snap::kCount : 0ul + rot_snap::kCount;
    ASSERT_EQ(set(record.instance, cloned, &on), XPSET_REDRAW);
    ASSERT_EQ(set(record.instance, clones, &count), XPSET_REDRAW);
    record.end(record.instance, 1);
    EXPECT_EQ(CloneInt(CsCloned::kCloned), move ? 0 : 1);
    EXPECT_EQ(CloneInt(CsCloned::kCount), move ? 1 : 3);
    EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
  }
}

// A quarter turn about the origin: the pivot stays, every distance is kept;
// an angle of exactly 0 changes nothing.
TEST_F(ModifyServerTest, RotateTurnsAboutThePivotAndZeroChangesNothing) {
  Squares(1, false);
  Activate(&Activate_q_RotTool);
  Clicks({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // The angle of the clicks, in the tool's own system.
  double quarter = Ang().Angle();
  ASSERT_NEAR(std::fabs(quarter), std::acos(-1.0) / 2, 1e-12);
  double zero = 0.0;
  ASSERT_EQ(rot_snap::SetRot(record.instance, rot_snap::kAngle, &zero), XPSET_REDRAW);
  Build();
  EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
  const std::vector<Vec3<double>> before = Faces()[0];
  EXPECT_EQ(before[2], Vec3<double>(1, 1, 0));

  ASSERT_EQ(rot_snap::SetRot(record.instance, rot_snap::kAngle, &quarter), XPSET_REDRAW);
  Build();
  const std::vector<Vec3<double>> after = Faces()[0];
  const Vec3<double> want[4] = {{0, 0, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR((after[i] - want[i]).Len(), 0.0, 1e-12) << i;
    for (int j = 0; j < 4; ++j) EXPECT_NEAR((after[i] - after[j]).Len(), (before[i] - before[j]).Len(), 1e-12);
  }
}

TEST_F(ModifyServerTest, ScaleByTheFactorFromThePivot) {
  Squares(1, false);
  Activate(&Activate_q_ScaleTool);
  Clicks({{0, 0, 0}, {1, 0, 0}});
  const struct {
    int type;
    double factor;
    Vec3<double> corner;  // where (1, 1, 0) goes
  } cases[] = {{0, 2, {2, 1, 0}}, {1, 2, {2, 2, 0}}, {2, 3, {3, 3, 0}}, {0, 0.5, {0.5, 1, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    int type = c.type;
    double f = c.factor;
    ASSERT_EQ(scale_snap::SetScale(record.instance, scale_snap::kMode, &type), XPSET_REDRAW);
    ASSERT_EQ(scale_snap::SetScale(record.instance, scale_snap::kFactor, &f), XPSET_REDRAW);
    Build();
    const auto f0 = Faces()[0];
    EXPECT_EQ(f0[0], Vec3<double>(0, 0, 0));
    EXPECT_NEAR((f0[2] - c.corner).Len(), 0.0, 1e-12);
  }
}

// The choices keep the non-negative remainder by their count; the clone
// controls read no value while not cloning; a null value, a number that is
// not finite or an unknown id answers 0 and stores nothing.
TEST_F(ModifyServerTest, PanelValuesAreCheckedAndChoicesWrap) {
  Activate(&Activate_q_MoveTool);
  using namespace move_snap;
  EXPECT_EQ(GetMove(record.instance, kCount), nullptr);
  EXPECT_EQ(GetMove(record.instance, kMode), nullptr);
  EXPECT_EQ(GetMove(record.instance, kOffset), nullptr);
  EXPECT_EQ(GetMove(record.instance, kStart), nullptr);
  int on = 1;
  ASSERT_EQ(SetMove(record.instance, kCloned, &on), XPSET_REDRAW);
  ASSERT_NE(GetMove(record.instance, kCount), nullptr);
  for (const auto& [written, stored] : {std::pair{2, 0}, std::pair{-1, 1}, std::pair{-3, 1}, std::pair{1, 1}}) {
    int v = written;
    ASSERT_EQ(SetMove(record.instance, kMode, &v), XPSET_REDRAW);
    EXPECT_EQ(*static_cast<int*>(GetMove(record.instance, kMode)), stored) << written;
  }
  EXPECT_EQ(SetMove(record.instance, 0x8100, &on), XPSET_NOTHING);
  EXPECT_EQ(GetMove(record.instance, 0x8100), nullptr);
  EXPECT_EQ(SetMove(record.instance, kCloned, nullptr), XPSET_NOTHING);
  double nan = kNaN;
  const double d0 = *static_cast<double*>(GetMove(record.instance, kDistance));
  EXPECT_EQ(SetMove(record.instance, kDistance, &nan), XPSET_NOTHING);
  EXPECT_EQ(*static_cast<double*>(GetMove(record.instance, kDistance)), d0);
  double three[3] = {1, kNaN, 0};
  EXPECT_EQ(SetMove(record.instance, kEnd, three), XPSET_NOTHING);

  Reactivate(&Activate_q_ScaleTool);
  using namespace scale_snap;
  for (const auto& [written, stored] : {std::pair{-1, 2}, std::pair{3, 0}, std::pair{-4, 2}}) {
    int v = written;
    ASSERT_EQ(SetScale(record.instance, scale_snap::kMode, &v), XPSET_REDRAW);
    EXPECT_EQ(*static_cast<int*>(GetScale(record.instance, scale_snap::kMode)), stored) << written;
  }
  EXPECT_EQ(SetScale(record.instance, kFactor, &nan), XPSET_NOTHING);
  // No scale handle yet: no distance; with "Dist" 0 a distance has no factor.
  EXPECT_EQ(GetScale(record.instance, scale_snap::kDistance), nullptr);
  const double factor = Vec().Scale();
  double dist = 3;
  EXPECT_EQ(SetScale(record.instance, scale_snap::kDistance, &dist), XPSET_NOTHING);
  EXPECT_EQ(Vec().Scale(), factor);
  Clicks({{0, 0, 0}, {2, 0, 0}});
  ASSERT_NE(GetScale(record.instance, scale_snap::kDistance), nullptr);
  EXPECT_EQ(SetScale(record.instance, scale_snap::kDistance, &dist), XPSET_REDRAW);
  EXPECT_DOUBLE_EQ(Vec().Scale(), 1.5);
  EXPECT_DOUBLE_EQ(*static_cast<double*>(GetScale(record.instance, scale_snap::kDistance)), 3);

  Reactivate(&Activate_q_MirrorTool);
  int off = 0;
  EXPECT_EQ(mirror_snap::SetMirror(record.instance, mirror_snap::kCloned, &off), XPSET_REDRAW);
  EXPECT_EQ(*static_cast<int*>(mirror_snap::GetMirror(record.instance, mirror_snap::kCloned)), 0);
  EXPECT_EQ(mirror_snap::SetMirror(record.instance, 0x8001, &off), XPSET_NOTHING);
}

// Regression: mirroring in place removed the selected square's corners
// that the unselected neighbour shares, tearing it open.
TEST_F(ModifyServerTest, MirrorSnapKeepsSharedPoints) {
  Squares(2, true);
  Activate(&Activate_q_MirrorTool);
  int off = 0;
  ASSERT_EQ(mirror_snap::SetMirror(record.instance, mirror_snap::kCloned, &off), XPSET_REDRAW);
  Clicks({{0, 2, 0}, {1, 2, 0}});
  BuildRecordingRemovals();
  // Only the corners (0, 0) and (0, 1) were asked to go.
  ASSERT_EQ(Removed().size(), 2u);
  const auto faces = Faces();
  ASSERT_EQ(faces.size(), 2u);
  // The neighbour keeps its four corners; the mirrored square lies at y 3..4.
  EXPECT_EQ(faces[0], (std::vector<Vec3<double>>{{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}));
  for (const Vec3<double>& p : faces[1]) EXPECT_TRUE(p.y == 3 || p.y == 4);
  int live = 0;
  for (const modeler::Point& p : Layer1().points) live += !p.removed;
  EXPECT_EQ(live, 8);  // the two shared corners kept, the other two gone
}

// Regression: after a clone press the next build started from the mirror's
// old positions, undoing the kept move.
TEST_F(ModifyServerTest, MoveAfterCloneStartsFromCommitted) {
  Squares(1, false);
  Activate(&Activate_q_MoveTool);
  Clicks({{0, 0, 0}, {1, 0, 0}});
  Build();
  ASSERT_EQ(MinX(Faces()[0]), 1.0);
  Down(1, 0, kSketchCloneFlag);
  ASSERT_EQ(record.test(record.instance), TOOLTEST_CLONE);
  Build();
  ASSERT_EQ(Faces().size(), 1u);
  EXPECT_EQ(MinX(Faces()[0]), 2.0);
}

}  // namespace
