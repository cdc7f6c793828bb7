// The automatic roof tool through the host's callbacks: activation, the
// first click's ground axis, what a build writes into the layer, a drop
// before any click, and the panel's values and refusals.

#include "objects/roofs/AutoRoofTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "objects/roofs/AutoRoofObj.h"
#include "options/Opt.h"
#include "tools/legacy/LegacyFrame.h"
#include "tools/sketch/SketchServer_testutil.h"

namespace {

constexpr double kPi = std::numbers::pi;

class AutoRoofToolTest : public SketchHostTest {
 protected:
  void Activate() {
    ASSERT_EQ(SketchHostTest::Activate(&Activate_q_AutoRoof), 0);
    ASSERT_NE(record.instance, nullptr);
  }
  st_AutoRoofData& Rec() { return SketchHostTest::Rec<st_AutoRoofData>(); }

  // A click at (2, 2.5, 1) in the view along axis (-1: a perspective view).
  int DownIn(int axis, int flags = 0) {
    st_LWToolEvent ev = InView(axis, 2, 2.5, 1, flags);
    return funcs.down(record.instance, &ev);
  }
  // The selected box x 0 ... 4, y 0 ... 2.5, z 0 ... 2 on layer 1.
  void Box() { SketchHostTest::Box(Vec3<double>(0, 0, 0), Vec3<double>(4, 2.5, 2)); }

  int SetInt(unsigned long cid, int v) { return SetAutoRoof(record.instance, cid, &v); }
  int SetDouble(unsigned long cid, double v) { return SetAutoRoof(record.instance, cid, &v); }
  std::optional<int> GetInt(unsigned long cid) {
    const int* v = static_cast<const int*>(GetAutoRoof(record.instance, cid));
    return v ? std::optional<int>(*v) : std::nullopt;
  }
  std::optional<double> GetDouble(unsigned long cid) {
    const double* v = static_cast<const double*>(GetAutoRoof(record.instance, cid));
    return v ? std::optional<double>(*v) : std::nullopt;
  }
  // The options root's copy of a roof value.
  static const Tag* Option(const char* set, const char* name) { return SketchSetField(set, name); }
};

TEST_F(AutoRoofToolTest, ActivationRefusesAnotherVersion) {
  EXPECT_EQ(SketchHostTest::Activate(&Activate_q_AutoRoof, 3), 1);
  EXPECT_EQ(record.instance, nullptr);
  Activate();
  EXPECT_EQ(funcs.count, nullptr);
  EXPECT_EQ(funcs.handle, nullptr);
  EXPECT_EQ(funcs.adjust, nullptr);
  EXPECT_NE(funcs.move, nullptr);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
  EXPECT_EQ(Rec().active, 0);
  // The roof starts from the stored options.
  EXPECT_EQ(Rec().roof->SideSlope(), kPi / 4);
  EXPECT_EQ(Rec().roof->MaxIter(), 10000);
}

TEST_F(AutoRoofToolTest, TheFirstClickFixesTheGroundAxis) {
  struct Case {
    const char* name;
    int view;
    int axis;
  };
  const Case cases[] = {{"top", 1, 1}, {"front", 2, 2}, {"right", 0, 0}, {"perspective: Top", -1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (record.instance) funcs.done(record.instance), record.instance = nullptr;
    Activate();
    EXPECT_EQ(DownIn(c.view), 1);
    EXPECT_EQ(Rec().groundAxis, c.axis);
    EXPECT_EQ(Rec().active, 1);
    EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
    // A later click keeps it until a reset.
    DownIn(c.view == 0 ? 2 : 0);
    EXPECT_EQ(Rec().groundAxis, c.axis);
  }
  funcs.event(record.instance, TOOLEVENT_RESET);
  EXPECT_EQ(Rec().active, 0);
  DownIn(2);
  EXPECT_EQ(Rec().groundAxis, 2);
  // The alternate button asks for a clone of the result.
  DownIn(2, TOOLEV_ALT_BUTTON);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_CLONE);
}

TEST_F(AutoRoofToolTest, BuildWritesTheBaseAndTheFourFaces) {
  Box();
  Activate();
  Build();  // inactive: nothing
  EXPECT_EQ(Polygons(), 6);
  DownIn(1);
  Build();
  EXPECT_EQ(Polygons(), 11);
  EXPECT_EQ(PointCount(), 14);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
  // The ridge from (1, 3.5, 1) to (3, 3.5, 1), 1 above the top.
  int ridge = 0;
  for (const auto& f : Faces())
    for (const Vec3<double>& q : f)
      if (q.y > 2.6) {
        EXPECT_NEAR(q.y, 3.5, 1e-12);
        EXPECT_NEAR(q.z, 1, 1e-12);
        EXPECT_NEAR(std::fabs(q.x - 2), 1, 1e-12);
        ++ridge;
      }
  // Each ridge end is a corner of two trapezoids and a triangle.
  EXPECT_EQ(ridge, 6);
  EXPECT_GT(Draw().lines, 0);  // the outline found
  // A move only asks for a redraw and an update.
  st_LWToolEvent ev = At(0, 0);
  funcs.move(record.instance, &ev);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
}

TEST_F(AutoRoofToolTest, ADropBeforeAnyClickLeavesTheLayerUnchanged) {
  Box();
  Activate();
  funcs.event(record.instance, TOOLEVENT_DROP);
  EXPECT_EQ(Rec().active, 0);
  Build();
  EXPECT_EQ(Polygons(), 6);
  EXPECT_EQ(PointCount(), 8);
  // After a click a drop resets the tool: the next build writes nothing.
  DownIn(1);
  funcs.event(record.instance, TOOLEVENT_DROP);
  EXPECT_EQ(Rec().active, 0);
  Build();
  EXPECT_EQ(Polygons(), 6);
}

TEST_F(AutoRoofToolTest, PanelValuesAreKeptInRangeAndSaved) {
  Box();
  Activate();
  EXPECT_EQ(SavedFiles(), 0);
  // An unknown id changes nothing and saves nothing.
  EXPECT_EQ(SetInt(0x8999, 1), XPSET_NOTHING);
  EXPECT_EQ(GetInt(0x8999), std::nullopt);
  EXPECT_EQ(SavedFiles(), 0);
  struct Case {
    const char* name;
    unsigned long cid;
    bool isInt;
    double in, out;
  };
  const Case cases[] = {
      {"Slope 100 degrees", kAutoRoofCtlSlope, false, 100 * kPi / 180, kPi / 2},
      {"Slope -10 degrees", kAutoRoofCtlSlope, false, -10 * kPi / 180, 0},
      {"Slope 30 degrees", kAutoRoofCtlSlope, false, kPi / 6, kPi / 6},
      {"Max. Cycles 0", kAutoRoofCtlMaxIter, true, 0, 1},
      {"Max. Cycles -3", kAutoRoofCtlMaxIter, true, -3, 1},
      {"Max. Cycles 25", kAutoRoofCtlMaxIter, true, 25, 25},
      {"Ground Viewport -1", kAutoRoofCtlGround, true, -1, 7},
      {"Ground Viewport 12", kAutoRoofCtlGround, true, 12, 4},
      {"Ground Viewport 2", kAutoRoofCtlGround, true, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int saved = SavedFiles();
    const int answer = c.isInt ? SetInt(c.cid, int(c.in)) : SetDouble(c.cid, c.in);
    EXPECT_EQ(answer, XPSET_REDRAW);
    EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
    EXPECT_GE(SavedFiles(), saved);
    EXPECT_GT(SavedFiles(), 0);
    if (c.isInt) {
      EXPECT_EQ(GetInt(c.cid), int(c.out));
    } else {
      ASSERT_TRUE(GetDouble(c.cid).has_value());
      EXPECT_DOUBLE_EQ(*GetDouble(c.cid), c.out);
    }
  }
  // The roof's values reach the options root, which is what is saved.
  EXPECT_DOUBLE_EQ(static_cast<const DblCell*>(Option("Roof", "SideSlope")->Get())->value, kPi / 6);
  EXPECT_EQ(Option("AutoRoof", "MaxIter")->Int(), 25);
  // A slope that is not a number is refused and changes nothing.
  EXPECT_EQ(SetDouble(kAutoRoofCtlSlope, std::nan("")), XPSET_NOTHING);
  EXPECT_DOUBLE_EQ(*GetDouble(kAutoRoofCtlSlope), kPi / 6);
}

TEST_F(AutoRoofToolTest, PanelValuesDecideWhatABuildWrites) {
  struct Case {
    const char* name;
    unsigned long cid;
    bool isInt;
    double value;
    int polygons;  // of the layer after the build, the box's six included
  };
  const Case cases[] = {
      {"Slope 100 degrees: the base alone", kAutoRoofCtlSlope, false, 100 * kPi / 180, 7},
      {"Max. Cycles 0, stored as 1: the base and one triangle", kAutoRoofCtlMaxIter, true, 0, 8},
      {"Ground Viewport -1, stored as 7: nothing", kAutoRoofCtlGround, true, -1, 6},
      {"Ground Viewport 4: a roof below the box", kAutoRoofCtlGround, true, 4, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (record.instance) funcs.done(record.instance), record.instance = nullptr;
    Box();
    Activate();
    SetDouble(kAutoRoofCtlSlope, kPi / 4);
    SetInt(kAutoRoofCtlMaxIter, 10000);
    DownIn(1);
    ASSERT_EQ(c.isInt ? SetInt(c.cid, int(c.value)) : SetDouble(c.cid, c.value), XPSET_REDRAW);
    Build();
    EXPECT_EQ(Polygons(), c.polygons);
  }
}

}  // namespace
