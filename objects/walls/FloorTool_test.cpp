// The floor tool through the host's callbacks: activation, the first
// click's ground axis, the drags, what a build writes into the layer, and
// the panel's values and refusals.

#include "objects/walls/FloorTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "host/SurfaceQueries.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "tools/legacy/LegacyFrame.h"
#include "tools/sketch/SketchServer_testutil.h"

namespace {

// Drives the tool through the function table and record that activation fills, as the host would,
// and reads results back from the options, the record and the layer. The panel functions are
// called directly with the same instance.
class FloorToolTest : public SketchHostTest {
 protected:
  // A failed ASSERT here leaves only this helper, not the test that called it.
  void Activate() {
    ASSERT_EQ(SketchHostTest::Activate(&Activate_q_FloorTool), 0);
    ASSERT_NE(record.instance, nullptr);
  }
  st_FloorData& Rec() { return SketchHostTest::Rec<st_FloorData>(); }

  // Clicks at one fixed point, so cases differ only in the view and the flags.
  int DownIn(int axis, int flags = 0) {
    st_LWToolEvent ev = InView(axis, 2, 2.5, 1.5, flags);
    return funcs.down(record.instance, &ev);
  }
  void Move(double dx, double dy, int flags) {
    st_LWToolEvent ev = InView(1, 2, 2.5, 1.5, flags);
    ev.dx = dx;
    ev.dy = dy;
    funcs.move(record.instance, &ev);
  }

  // The selected 4 x 2.5 x 3 box (Y up) on layer 1.
  void Box() { SketchHostTest::Box(Vec3<double>(0, 0, 0), Vec3<double>(4, 2.5, 3)); }

  Tag* Floor(const char* name) { return SketchSetField("Floor", name); }
  // The cast is unchecked, so the name must be a "Floor" field that holds a double.
  double FloorDbl(const char* name) { return static_cast<const DblCell*>(Floor(name)->Get())->value; }

  int SetInt(unsigned long cid, int v) { return SetFloor(record.instance, cid, &v); }
  int SetDouble(unsigned long cid, double v) { return SetFloor(record.instance, cid, &v); }
  // An empty optional means the control shows no value now, which a plain int could not tell from
  // a stored 0.
  std::optional<int> GetInt(unsigned long cid) {
    const int* v = static_cast<const int*>(GetFloor(record.instance, cid));
    return v ? std::optional<int>(*v) : std::nullopt;
  }
  std::optional<double> GetDouble(unsigned long cid) {
    const double* v = static_cast<const double*>(GetFloor(record.instance, cid));
    return v ? std::optional<double>(*v) : std::nullopt;
  }
};

// The refused call comes first, so the null instance proves that version 3 made no record; the
// same fixture then activates normally.
TEST_F(FloorToolTest, ActivationRefusesAnotherVersion) {
  EXPECT_EQ(SketchHostTest::Activate(&Activate_q_FloorTool, 3), 1);
  EXPECT_EQ(record.instance, nullptr);
  Activate();
  EXPECT_EQ(funcs.count, nullptr);
  EXPECT_EQ(funcs.handle, nullptr);
  EXPECT_EQ(funcs.adjust, nullptr);
  EXPECT_NE(funcs.move, nullptr);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
}

TEST_F(FloorToolTest, TheFirstClickFixesTheGroundAxis) {
  struct Case {
    const char* name;
    int view;
    int axis;
  };
  const Case cases[] = {{"top", 1, 1}, {"front", 2, 2}, {"right", 0, 0}, {"perspective: Top", -1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ends the previous case's tool and clears the pointer, so each case starts with a fresh,
    // inactive record. The first round has nothing to end.
    if (record.instance) funcs.done(record.instance), record.instance = nullptr;
    Activate();
    EXPECT_EQ(DownIn(c.view), 1);
    EXPECT_EQ(Rec().groundAxis, c.axis);
    EXPECT_EQ(Rec().active, 1);
    // A later click elsewhere keeps it until a reset.
    DownIn(c.view == 0 ? 2 : 0);
    // The second click is in view 0, or in view 2 for the "right" case, so in all four cases its
    // own axis would differ from the expected one.
    EXPECT_EQ(Rec().groundAxis, c.axis);
  }
  // The tool of the last case is still running with axis 1, so reading 2 after the reset shows
  // that the next click chose the axis anew.
  funcs.event(record.instance, TOOLEVENT_RESET);
  EXPECT_EQ(Rec().active, 0);
  DownIn(2);
  EXPECT_EQ(Rec().groundAxis, 2);
  // The alternate button asks for a clone of the result.
  DownIn(2, TOOLEV_ALT_BUTTON);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_CLONE);
}

TEST_F(FloorToolTest, ConstrainedDragsChangeOneValue) {
  struct Case {
    const char* name;
    int flags;
    double offset, thickness;
  };
  // From offset 0 and thickness 0.2, a drag of 0.5 right and 0.1 up.
  const Case cases[] = {{"free", 0, 0.5, 0.1},
                        {"horizontal only", TOOLEV_CONSTRAIN_X, 0.5, 0.2},
                        {"vertical only", TOOLEV_CONSTRAIN_Y, 0.0, 0.1}};
  Activate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stored before the click because DownFloor notes the start values then. The tool stays active
    // between cases, so this also relies on later clicks noting them again.
    SketchStoreDbl(Floor("Offset"), 0);
    SketchStoreDbl(Floor("Thickness"), 0.2);
    DownIn(1);
    Move(0.5, 0.1, c.flags);
    EXPECT_DOUBLE_EQ(FloorDbl("Offset"), c.offset);
    EXPECT_DOUBLE_EQ(FloorDbl("Thickness"), c.thickness);
    EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
  }
  // An inactive tool ignores drags.
  funcs.event(record.instance, TOOLEVENT_RESET);
  Move(3, 3, 0);
  // The last case noted an offset of 0, so a drag that got through would leave 3 here.
  EXPECT_DOUBLE_EQ(FloorDbl("Offset"), 0.0);
}

TEST_F(FloorToolTest, BuildWritesTheCeilingSlab) {
  Box();
  Activate();
  Build();  // inactive: nothing
  EXPECT_EQ(Polygons(), 6);
  DownIn(1);
  Build();
  // The rectangular outline gives a slab of six faces, two caps and four sides, on top of the
  // box's own six.
  EXPECT_EQ(Polygons(), 12);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
  // Drawn after the build, because the outlines come from the target object that the build fills.
  SketchPen pen = Draw();
  EXPECT_GT(pen.lines, 0);  // the outline found
}

TEST_F(FloorToolTest, AGroundAxisWithoutFrameBuildsNothing) {
  Box();
  Activate();
  // The click comes first, so the tool is active and the empty build can only come from the axis
  // set next.
  DownIn(1);
  ASSERT_EQ(SetInt(kFloorCtlGround, -1), XPSET_REDRAW);
  // The axis is folded by 8 into 0 to 7, so -1 reads back as 7, an axis for which no ground frame
  // exists.
  EXPECT_EQ(GetInt(kFloorCtlGround), 7);
  Build();
  EXPECT_EQ(Polygons(), 6);
}

TEST_F(FloorToolTest, PanelValuesAreKeptInRange) {
  Activate();
  EXPECT_EQ(SavedFiles(), 0);
  // An unknown id changes nothing and saves nothing.
  EXPECT_EQ(SetInt(0x8999, 1), XPSET_NOTHING);
  EXPECT_EQ(GetInt(0x8999), std::nullopt);
  EXPECT_EQ(SavedFiles(), 0);

  struct Case {
    const char* name;
    unsigned long cid;
    // SetFloor and GetFloor pass untyped pointers, so each case must say whether its control holds
    // an int or a double.
    bool isInt;
    double in, out;
  };
  // A tenth of the panel's pixel size, about 0.0000159, the least value either tolerance accepts.
  const double floor = 0.1 * kFloorPanelPixel;
  const Case cases[] = {
      {"Count 0", kFloorCtlCount, true, 0, 1},
      {"Count -5", kFloorCtlCount, true, -5, 1},
      {"Count 3", kFloorCtlCount, true, 3, 3},
      {"Ground Viewport -1", kFloorCtlGround, true, -1, 7},
      {"Ground Viewport -9", kFloorCtlGround, true, -9, 7},
      {"Floor Mode -1", kFloorCtlMode, true, -1, 1},
      {"Geom Mode 3", kFloorCtlGeomMode, true, 3, 1},
      {"Offset Tolerance 0", kFloorCtlOffsetTol, false, 0, floor},
      {"Offset Tolerance 0.5", kFloorCtlOffsetTol, false, 0.5, 0.5},
      {"Freeze Tolerance 0", kSketchCtlFreezeErr, false, 0, floor},
      {"Offset -0.25", kFloorCtlOffset, false, -0.25, -0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int answer = c.isInt ? SetInt(c.cid, int(c.in)) : SetDouble(c.cid, c.in);
    // A value that had to be corrected is still an accepted one, so the answer is the same as for
    // a value stored unchanged.
    EXPECT_EQ(answer, XPSET_REDRAW);
    if (c.isInt) {
      EXPECT_EQ(GetInt(c.cid), int(c.out));
    } else {
      ASSERT_TRUE(GetDouble(c.cid).has_value());
      // Doubles near 0.0000159 lie about 3e-21 apart, so 1e-18 leaves room for rounding there,
      // while 0.5 and -0.25 must come back exactly.
      EXPECT_NEAR(*GetDouble(c.cid), c.out, 1e-18);
    }
  }
  EXPECT_GT(SavedFiles(), 0);
  // A stored offset tolerance below the floor is raised when read too.
  options->OffsetLegTol = 0;
  EXPECT_NEAR(*GetDouble(kFloorCtlOffsetTol), floor, 1e-18);
  // Reading writes the raised value back into the options, so the getter is not free of side
  // effects.
  EXPECT_NEAR(options->OffsetLegTol, floor, 1e-18);
  // Values that are not numbers are refused.
  EXPECT_EQ(SetDouble(kFloorCtlOffset, std::nan("")), XPSET_NOTHING);
  EXPECT_EQ(SetDouble(kFloorCtlThickness, std::nan("")), XPSET_NOTHING);
}

TEST_F(FloorToolTest, UvSizesWaitForRealWorldSize) {
  Activate();
  st_UV_OPTIONS& uv = options->FloorUv;
  EXPECT_EQ(SetInt(kLegacyCtlUvActive, 1), XPSET_REDRAW);
  EXPECT_EQ(uv.Active, 1);
  EXPECT_EQ(SetDouble(kLegacyCtlUvSizeU, 3), XPSET_REDRAW);  // taken, ignored
  // The setter answers as if the size were taken, so only the unchanged option shows that it was
  // ignored while RealWorld is off.
  EXPECT_EQ(uv.SizeU, 1.0);
  EXPECT_EQ(GetDouble(kLegacyCtlUvSizeU), std::nullopt);
  EXPECT_EQ(SetInt(kLegacyCtlUvRealWorld, 1), XPSET_REDRAW);
  EXPECT_EQ(SetDouble(kLegacyCtlUvSizeU, 3), XPSET_REDRAW);
  EXPECT_EQ(uv.SizeU, 3.0);
  EXPECT_EQ(SetDouble(kLegacyCtlUvSizeV, -2), XPSET_REDRAW);
  // A negative size is stored as 0, not refused.
  EXPECT_EQ(uv.SizeV, 0.0);
  // The primitive tools' record is another.
  EXPECT_EQ(options->UvLeg.Active, 0);
}

TEST_F(FloorToolTest, NurbsOutputShowsNoFreezeToleranceAndNoUv) {
  Activate();
  ASSERT_EQ(SetInt(kLegacyCtlGeomType, 1), XPSET_REDRAW);
  // Both switches are set directly so that the UV sizes would show for polygon output; the nulls
  // below can then come only from the geometry type.
  options->FloorUv.Active = 1;
  options->FloorUv.RealWorld = 1;
  const unsigned long hidden[] = {kSketchCtlFreezeErr, kLegacyCtlUvActive, kLegacyCtlUvRealWorld, kLegacyCtlUvSizeU,
                                  kLegacyCtlUvSizeV};
  for (unsigned long cid : hidden)
    EXPECT_EQ(GetFloor(record.instance, cid), nullptr) << std::hex << cid;
  ASSERT_EQ(SetInt(kLegacyCtlGeomType, 0), XPSET_REDRAW);
  // The tolerance comes back with polygon output, so it was hidden and not lost.
  EXPECT_NE(GetFloor(record.instance, kSketchCtlFreezeErr), nullptr);
  // Thickness shows no value for flat output.
  ASSERT_EQ(SetInt(kFloorCtlGeomMode, 0), XPSET_REDRAW);
  // The getter gives null here, although the option itself still holds a thickness.
  EXPECT_EQ(GetDouble(kFloorCtlThickness), std::nullopt);
}

// FloorSurfaceNameBounded: a surface name longer than the host's buffer of
// the current name is refused, the current surface kept.
TEST_F(FloorToolTest, FloorSurfaceNameBounded) {
  // The surfaces are addressed by their order of creation: 0 is "Default", 1 the overlong name and
  // 2 "Glass".
  modeler::Scene next;
  next.SurfaceNamed(next.current, "Default");
  const std::string longName(2000, 'w');
  next.SurfaceNamed(next.current, longName);
  next.SurfaceNamed(next.current, "Glass");
  host.ReplaceScene(next);
  Activate();
  // Copied into a string, with null read as empty, so the comparison does not depend on the host's
  // buffer staying unchanged.
  const std::string before = get_active_surface_name() ? get_active_surface_name() : "";
  EXPECT_EQ(SetInt(kLegacyCtlSurface, 1), XPSET_NOTHING);
  EXPECT_EQ(std::string(get_active_surface_name() ? get_active_surface_name() : ""), before);
  EXPECT_EQ(SetInt(kLegacyCtlSurface, 2), XPSET_REDRAW);
  EXPECT_STREQ(get_active_surface_name(), "Glass");
}

}  // namespace
