// The Vector, Radial and Array Clone servers in the headless host, driven
// through their callback tables in the top view: the tools' links to the
// options, the builds on a selected unit square, the array's first gaps,
// and one table of panel gets and sets per server.

#include "tools/clone/CloneServers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "cells/Tag.h"
#include "tools/clone/ArrayTool.h"
#include "tools/framework/CsSwitch.h"
#include "tools/sketch/AngleTool.h"
#include "tools/sketch/SketchServer_testutil.h"
#include "tools/sketch/VectorTool.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Fixture for the three servers: each test starts from one selected square of four points, so a
// build that places n copies leaves 4 x (1 + n) points. The point counts expected below follow
// from that.
class CloneServerTest : public SketchHostTest {
 protected:
  void SetUp() override {
    SketchHostTest::SetUp();
    Square();
  }
  // The unit square, selected, as the whole scene.
  void Square() {
    // Built aside and then swapped in whole, so calling this again also drops the copies an
    // earlier build left in the scene.
    modeler::Scene next;
    std::vector<modeler::Id> ids;
    const double corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The ids have to be collected first, because the polygon refers to its corners by id, in this
    // order.
    for (const auto& c : corners) ids.push_back(next.AddPoint(next.current, 1, c).id);
    next.SurfaceNamed(next.current, "Default");
    modeler::Polygon p;
    p.type = POLY_FACE;
    p.surface = "Default";
    p.selected = true;
    p.points = ids;
    next.AddPolygon(next.current, 1, p);
    host.ReplaceScene(next);
  }
  void Activate(SketchActivateFn fn) {
    ASSERT_EQ(SketchHostTest::Activate(fn), 0);
    // Checked here because the sets, the gets and the record's callbacks are all handed this
    // pointer.
    ASSERT_NE(record.instance, nullptr);
  }
  SketchData& Rec() { return SketchHostTest::Rec<SketchData>(); }
  // The cast is unchecked and needs a tool derived from CsTool. The result can be tested for null,
  // as the first test does before using it.
  CsCloned* Clone() { return static_cast<CsTool&>(*Rec().tool).Clone(); }
  // Opt and Radial read the stored options rather than the tool, so a test can tell that a change
  // went through to them. Radial looks inside the "RadialClone" set, Opt takes a plain option
  // name.
  int Opt(const char* name) { return TagIntOf(SketchOptField(name)); }
  int Radial(const char* name) { return TagIntOf(SketchSetField("RadialClone", name)); }
  // The smallest x and y over every point of layer 1.
  Vec3<double> Low() {
    // Starts above any coordinate used here, so the first point replaces it; a layer without
    // points would return 1e300.
    Vec3<double> lo(1e300, 1e300, 1e300);
    for (const modeler::Point& q : Layer1().points)
      lo = Vec3<double>(std::min(lo.x, q.pos[0]), std::min(lo.y, q.pos[1]), std::min(lo.z, q.pos[2]));
    return lo;
  }
  // The set receives an untyped pointer, so T must be the control's own type: int for counts,
  // modes and switches, double for offsets, angles and depths. Hence 2.0 and not 2 for a depth.
  template <class T>
  int Set(int (*set)(void*, unsigned long, void*), unsigned long cid, T v) {
    return set(record.instance, cid, &v);
  }
};

TEST_F(CloneServerTest, ToolsFollowTheirOptions) {
  Activate(&Activate_VectorClone);
  EXPECT_EQ(TagIntOf(Rec().tool->TagAt(VectorTool::kMode)), 1);
  ASSERT_NE(Clone(), nullptr);
  EXPECT_TRUE(Clone()->IsCloning());
  EXPECT_EQ(TagIntOf(Clone()->TagAt(CsCloned::kCount)), 2);  // "VectorCloneCount"
  ASSERT_EQ(Set(&vector_clone::SetMove, vector_clone::kCount, 5), XPSET_REDRAW);
  record.end(record.instance, 1);
  EXPECT_EQ(Opt("VectorCloneCount"), 5);

  funcs.done(record.instance);
  // Cleared so that the null check in Activate proves the next activation filled it, instead of
  // passing on the old pointer.
  record.instance = nullptr;
  Activate(&Activate_RadialClone);
  EXPECT_EQ(TagIntOf(Clone()->TagAt(CsCloned::kCount)), 3);  // "RadialClone" "Count"
  using namespace radial_clone;
  ASSERT_EQ(Set(&SetRot, kDepthType, 1), XPSET_REDRAW);
  ASSERT_EQ(Set(&SetRot, kDepth, 0.25), XPSET_REDRAW);
  ASSERT_EQ(Set(&SetRot, kCount, 4), XPSET_REDRAW);
  EXPECT_EQ(Radial("DepthType"), 1);
  EXPECT_EQ(Radial("Count"), 4);
  EXPECT_DOUBLE_EQ(static_cast<AngleTool&>(*Rec().tool).Depth(), 0.25);
  // Kept in the options file: the next activation starts from them.
  record.end(record.instance, 1);
  funcs.done(record.instance);
  record.instance = nullptr;
  Activate(&Activate_RadialClone);
  // 4 and not the 3 seen at the first activation: the count came from the options.
  EXPECT_EQ(TagIntOf(Clone()->TagAt(CsCloned::kCount)), 4);
  EXPECT_EQ(TagIntOf(Rec().tool->TagAt(CsTool::kDepthType)), 1);
  EXPECT_DOUBLE_EQ(static_cast<AngleTool&>(*Rec().tool).Depth(), 0.25);
}

// With "Cloned" off the vector moves the selection instead of copying it.
TEST_F(CloneServerTest, VectorCloneWithoutClonedMoves) {
  Activate(&Activate_VectorClone);
  SketchStoreInt(static_cast<Tag*>(Clone()->TagAt(CsCloned::kCloned)), 0);
  // The two clicks draw the vector (2, 0, 0). Moving keeps the four points and shifts the lowest
  // corner from x = 0 to x = 2; copying would have added points.
  Down(0, 0);
  Down(2, 0);
  Build();
  EXPECT_EQ(Layer1().points.size(), 4u);
  EXPECT_EQ(Low(), Vec3<double>(2, 0, 0));
}

// In 2D the rise is ignored by the build and has no panel value.
TEST_F(CloneServerTest, RadialCloneRisesOnlyIn3D) {
  Activate(&Activate_RadialClone);
  using namespace radial_clone;
  // The set accepts and answers redraw even in 2D; only the get has no value to show.
  ASSERT_EQ(Set(&SetRot, kDepth, 2.0), XPSET_REDRAW);
  EXPECT_EQ(GetRot(record.instance, kDepth), nullptr);
  Down(0, 0);
  Down(1, 0);
  Down(0, 1);
  Build();
  // Four source points plus three copies of four, from the starting count of 3.
  EXPECT_EQ(Layer1().points.size(), 16u);
  for (const modeler::Point& q : Layer1().points) EXPECT_EQ(q.pos[2], 0.0);
}

TEST_F(CloneServerTest, ArrayCloneCountsAndGaps) {
  // A count is the number of places added along its axis, so x by y gives (x + 1)(y + 1) places,
  // the source's included: 2 by 2 is 9 places, 36 points. The copies run towards -X. With an
  // extent of 1 the first gap is 1.5, so two steps reach x = -3; in Full mode three copies share
  // the 1.5 and the last stands at -1.5.
  const struct {
    const char* what;
    int x, y, z;
    bool full;
    double gapBefore;  // "Offset X" typed before the click (0: none)
    size_t points;
    Vec3<double> low;  // smallest coordinates after the build
  } cases[] = {
      {"all counts 0 write nothing", 0, 0, 0, false, 0, 4, {0, 0, 0}},
      {"2 by 2, the first gaps 1.5 times the extent", 2, 2, 0, false, 0, 36, {-3, 0, 0}},
      {"a gap typed before the click survives it", 1, 0, 0, false, 4, 8, {-4, 0, 0}},
      {"Full over a zero count stays finite", 3, 0, 0, true, 0, 16, {-1.5, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (record.instance) funcs.done(record.instance);
    record.instance = nullptr;
    // Restores the lone square before activation; otherwise the previous case's copies would add
    // to the point count.
    Square();
    using namespace array_clone;
    Activate(&Activate_ArrayClone);
    // Counts and mode are written in every case, zeros too, because they live in the options and
    // would carry over from the case before.
    ASSERT_EQ(Set(&SetArray, kCountX, c.x), XPSET_REDRAW);
    ASSERT_EQ(Set(&SetArray, kCountY, c.y), XPSET_REDRAW);
    ASSERT_EQ(Set(&SetArray, kCountZ, c.z), XPSET_REDRAW);
    ASSERT_EQ(Set(&SetArray, kMode, c.full ? 1 : 0), XPSET_REDRAW);
    // "Offset Z" does nothing while the Z count is 0.
    ASSERT_EQ(Set(&SetArray, kOffsetZ, 7.0), XPSET_REDRAW);
    // Skipped for 0 so that the gap is still exactly 0 at the click and gets its first value
    // there. The last case relies on gaps not carrying over: it ends at -1.5 although the case
    // before typed 4.
    if (c.gapBefore != 0) {
      ASSERT_EQ(Set(&SetArray, kOffsetX, c.gapBefore), XPSET_REDRAW);
    }
    Build();  // the host's first build reads the selection
    // Has to follow that build: the click derives the gaps from the selection's extent, and an
    // empty selection would leave them at 0.
    Down(0, 0);
    Build();
    EXPECT_EQ(Layer1().points.size(), c.points);
    // The typed Z offset must not turn the tool 3D.
    EXPECT_EQ(TagIntOf(Rec().tool->TagAt(CsTool::kDepthType)), 0);
    for (const modeler::Point& q : Layer1().points) {
      EXPECT_TRUE(std::isfinite(q.pos[0]) && std::isfinite(q.pos[1]));
      EXPECT_EQ(q.pos[2], 0.0);
    }
    EXPECT_LT((Low() - c.low).Len(), 1e-12);
  }
}

// Regression: "Full" divided each gap by its count, so an axis of count 0
// placed copies at NaN.
TEST_F(CloneServerTest, ArrayCloneFullZeroCountFinite) {
  Activate(&Activate_ArrayClone);
  using namespace array_clone;
  ASSERT_EQ(Set(&SetArray, kMode, 1), XPSET_REDRAW);
  ASSERT_EQ(Set(&SetArray, kCountX, 0), XPSET_REDRAW);
  ASSERT_EQ(Set(&SetArray, kCountY, 2), XPSET_REDRAW);
  Build();
  Down(0, 0);
  Build();
  // One place along X and three along Y, four points each. Copies at NaN would be counted as well,
  // so the coordinates are checked separately.
  EXPECT_EQ(Layer1().points.size(), 12u);
  for (const modeler::Point& q : Layer1().points)
    for (double v : q.pos) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(CloneServerTest, VectorClonePanel) {
  Activate(&Activate_VectorClone);
  using namespace vector_clone;
  // Before the first click there is no vector, so these controls answer null; the end of the test
  // reads them again after two clicks.
  EXPECT_EQ(GetMove(record.instance, kModifyCtlOffset), nullptr);
  EXPECT_EQ(GetMove(record.instance, kModifyCtlStart), nullptr);
  // A stored value of -1 means the get must answer null, as for the unknown id 0x8004. The mode
  // wraps by its two choices with a non-negative remainder: 2 becomes 0 and -1 becomes 1, where
  // plain % would give -1.
  const struct {
    unsigned long cid;
    int written, stored, answer;
  } cases[] = {
      {kCount, 4, 4, XPSET_REDRAW}, {kMode, 2, 0, XPSET_REDRAW}, {kMode, -1, 1, XPSET_REDRAW},
      {kShowDist, 1, 1, XPSET_REDRAW}, {0x8004, 1, -1, XPSET_NOTHING},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Set(&SetMove, c.cid, c.written), c.answer) << c.cid;
    const int* v = static_cast<const int*>(GetMove(record.instance, c.cid));
    if (c.stored < 0) {
      EXPECT_EQ(v, nullptr);
      continue;
    }
    ASSERT_NE(v, nullptr) << c.cid;
    EXPECT_EQ(*v, c.stored) << c.cid;
  }
  EXPECT_EQ(Set(&SetMove, kModifyCtlDistance, kNaN), XPSET_NOTHING);
  EXPECT_EQ(SetMove(record.instance, kCount, nullptr), XPSET_NOTHING);
  Down(0, 0);
  Down(3, 0);
  ASSERT_NE(GetMove(record.instance, kModifyCtlOffset), nullptr);
  EXPECT_DOUBLE_EQ(*static_cast<double*>(GetMove(record.instance, kModifyCtlDistance)), 3.0);
}

TEST_F(CloneServerTest, RadialClonePanel) {
  Activate(&Activate_RadialClone);
  using namespace radial_clone;
  // Both two-way choices wrap the same way here: 3 becomes 1, -2 becomes 0.
  const struct {
    unsigned long cid;
    int written, stored, answer;
  } cases[] = {
      {kDepthType, 3, 1, XPSET_REDRAW}, {kDepthType, -2, 0, XPSET_REDRAW}, {kCount, 5, 5, XPSET_REDRAW},
      {kMode, -1, 1, XPSET_REDRAW},     {kShowAng, 1, 1, XPSET_REDRAW},    {0x8004, 1, -1, XPSET_NOTHING},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Set(&SetRot, c.cid, c.written), c.answer) << c.cid;
    const int* v = static_cast<const int*>(GetRot(record.instance, c.cid));
    if (c.stored < 0) {
      EXPECT_EQ(v, nullptr);
      continue;
    }
    ASSERT_NE(v, nullptr) << c.cid;
    EXPECT_EQ(*v, c.stored) << c.cid;
  }
  EXPECT_EQ(Set(&SetRot, kAngle, kNaN), XPSET_NOTHING);
  // The angle can be typed and read back before any click.
  ASSERT_EQ(Set(&SetRot, kAngle, 0.5), XPSET_REDRAW);
  EXPECT_DOUBLE_EQ(*static_cast<double*>(GetRot(record.instance, kAngle)), 0.5);
  // Not cloning: no count and no mode.
  SketchStoreInt(static_cast<Tag*>(Clone()->TagAt(CsCloned::kCloned)), 0);
  EXPECT_EQ(GetRot(record.instance, kCount), nullptr);
  EXPECT_EQ(GetRot(record.instance, kMode), nullptr);
}

TEST_F(CloneServerTest, ArrayClonePanel) {
  Activate(&Activate_ArrayClone);
  using namespace array_clone;
  // Two different rules for values out of range: negative counts are clamped, -3 to 0, while the
  // mode wraps, 3 to 1.
  const struct {
    unsigned long cid;
    int written, stored, answer;
  } cases[] = {
      {kCountX, -3, 0, XPSET_REDRAW}, {kCountY, 4, 4, XPSET_REDRAW},  {kCountZ, -1, 0, XPSET_REDRAW},
      {kMode, 3, 1, XPSET_REDRAW},    {kShowDist, 1, 1, XPSET_REDRAW}, {0x8016, 1, -1, XPSET_NOTHING},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Set(&SetArray, c.cid, c.written), c.answer) << c.cid;
    const int* v = static_cast<const int*>(GetArray(record.instance, c.cid));
    if (c.stored < 0) {
      EXPECT_EQ(v, nullptr);
      continue;
    }
    ASSERT_NE(v, nullptr) << c.cid;
    EXPECT_EQ(*v, c.stored) << c.cid;
  }
  // The clamped value is what reaches the options, not the -3 that was typed.
  EXPECT_EQ(Opt("ArrayCloneCountX"), 0);
  for (unsigned long cid : {kOffsetX, kOffsetY, kOffsetZ}) {
    EXPECT_EQ(Set(&SetArray, cid, kNaN), XPSET_NOTHING);
    ASSERT_EQ(Set(&SetArray, cid, 2.5), XPSET_REDRAW);
    // Exact comparison holds because 2.5 has an exact binary form and the offset is stored
    // unchanged.
    EXPECT_EQ(*static_cast<double*>(GetArray(record.instance, cid)), 2.5);
  }
}

TEST_F(CloneServerTest, OnlyInterfaceVersionFourActivates) {
  // 3 and 5 are the neighbours of the accepted version 4, so neither an older nor a newer host
  // gets through. The null instance shows that a refusal creates nothing.
  for (SketchActivateFn fn : {&Activate_VectorClone, &Activate_RadialClone, &Activate_ArrayClone})
    for (int v : {3, 5}) {
      EXPECT_EQ(SketchHostTest::Activate(fn, v), ACTIVATE_BAD_VERSION);
      EXPECT_EQ(record.instance, nullptr);
    }
}

}  // namespace
