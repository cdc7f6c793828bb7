// The window definition's measures and the wall options' surface names.

#include "options/sets/objects/walls/WindowOpt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/text/DynamicString.h"
#include "options/sets/objects/walls/WallObjOpt.h"
#include "options/sets/objects/walls/WindowShapeOpt.h"

namespace {

// Writes straight into the tag's value, for plain integers and enumerations alike. The casts are
// unchecked, so the index must name a field that holds one of these.
void SetInt(HCell& c, int i, int v) { *static_cast<Tag*>(c.TagAt(i))->IntM() = v; }
// The index must name a DblCell or a class derived from it, such as the DistCell fields; on any
// other field the unchecked cast is undefined behaviour.
void SetDbl(HCell& c, int i, double v) { static_cast<DblCell*>(static_cast<Tag*>(c.TagAt(i))->GetM())->value = v; }

// The switches a case sets; everything else keeps its default (outer
// frame size 0.1, depth 0.02, sill height 0.02, glass 0.004, inner frame
// depth 0.08).
struct Window {
  // The initial values repeat the definition's own defaults, so an empty initializer describes an
  // untouched window. Designated initializers must follow the declaration order, so moving a
  // member can stop the cases below from compiling.
  int outFrame = 0, left = 1, right = 1, down = 1, up = 1, sill = 0, glass = 1, inFrame = 1;
  int outFrom = 1;
  // Overwrites all nine switches, including those a case leaves alone, but no sizes or depths.
  void Apply(WindowOpt& w) const {
    SetInt(w, WindowOpt::kOutFrame, outFrame);
    SetInt(w, WindowOpt::kOutFrameLeft, left);
    SetInt(w, WindowOpt::kOutFrameRight, right);
    SetInt(w, WindowOpt::kOutFrameDown, down);
    SetInt(w, WindowOpt::kOutFrameUp, up);
    SetInt(w, WindowOpt::kSill, sill);
    SetInt(w, WindowOpt::kGlass, glass);
    SetInt(w, WindowOpt::kInFrame, inFrame);
    SetInt(w, WindowOpt::kOutFrameDepthFrom, outFrom);
  }
};

TEST(WindowOpt, MeasuresFollowTheFramesSillAndGlass) {
  struct Case {
    const char* name;
    Window w;
    Vec4<double> drifts;
    bool isOutFrame;
    double thick;
    double driftAt05;  // CalcOutFrameDrift(0.5)
  } cases[] = {
      // Nothing framed although every side flag is on.
      {"defaults", {}, {0, 0, 0, 0}, false, 0.08, -0.02},
      {"outer frame", {.outFrame = 1}, {0.1, 0.1, -0.1, -0.1}, true, 0.08, -0.02},
      {"outer frame, no sides", {.outFrame = 1, .left = 0, .right = 0, .down = 0, .up = 0}, {0, 0, 0, 0}, false, 0.08,
       -0.02},
      {"left and top only", {.outFrame = 1, .right = 0, .down = 0}, {0.1, 0, 0, -0.1}, true, 0.08, -0.02},
      {"sill, bottom unframed", {.outFrame = 1, .down = 0, .sill = 1}, {0.1, 0.02, -0.1, -0.1}, true, 0.08, -0.02},
      {"sill and bottom frame", {.outFrame = 1, .sill = 1}, {0.1, 0.12, -0.1, -0.1}, true, 0.08, -0.02},
      {"sill alone", {.sill = 1}, {0, 0.02, 0, 0}, false, 0.08, -0.02},
      // Glass alone; measured from the window the frame centres on it.
      {"glass only", {.inFrame = 0, .outFrom = 0}, {0, 0, 0, 0}, false, 0.004, 0.002 - 0.01 + 0.5},
      {"frame from the window",
       {.outFrame = 1, .glass = 0, .inFrame = 0, .outFrom = 0},
       {0.1, 0.1, -0.1, -0.1},
       true,
       0.02,
       0.5},
      {"everything off", {.glass = 0, .inFrame = 0, .outFrom = 0}, {0, 0, 0, 0}, false, 0, -0.01 + 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window per case keeps the switches of one case out of the next.
    WindowOpt w;
    c.w.Apply(w);
    const Vec4<double> d = w.CalcDrifts();
    // The tolerance absorbs rounding in sums such as 0.1 + 0.02, which need not equal the literal
    // 0.12 bit for bit.
    EXPECT_NEAR(d.x, c.drifts.x, 1e-15);
    EXPECT_NEAR(d.y, c.drifts.y, 1e-15);
    EXPECT_NEAR(d.z, c.drifts.z, 1e-15);
    EXPECT_NEAR(d.w, c.drifts.w, 1e-15);
    EXPECT_EQ(w.IsOutFrame(), c.isOutFrame);
    EXPECT_NEAR(w.CalcMaxThick(), c.thick, 1e-15);
    // In "frame from the window" the outer frame is itself the thickest part, so both halves are
    // 0.01, they cancel, and the offset 0.5 is left. With everything off the thickness is 0 and
    // the result is -0.01 + 0.5 = 0.49.
    EXPECT_NEAR(w.CalcOutFrameDrift(0.5), c.driftAt05, 1e-15);
  }
}

TEST(WindowOpt, GlassOfNoThicknessLeavesTheThicknessToTheFrames) {
  WindowOpt w;
  // The glass switch stays on here; only its thickness is zero.
  SetDbl(w, WindowOpt::kGlassThick, 0);
  SetInt(w, WindowOpt::kInFrame, 0);
  EXPECT_EQ(w.CalcMaxThick(), 0);
  SetInt(w, WindowOpt::kInFrame, 1);
  // An exact comparison holds because the result is the stored default itself, with no arithmetic
  // done on it.
  EXPECT_EQ(w.CalcMaxThick(), 0.08);
  // Measured from the wall the outer frame starts in front of it, whatever
  // the offset.
  for (double offset : {-3.0, 0.0, 7.5}) EXPECT_EQ(w.CalcOutFrameDrift(offset), -0.02);
}

TEST(WindowOpt, FramedSidesByCodeIgnoreTheOuterFrameSwitch) {
  WindowOpt w;  // "OutFrame" off, all four sides on
  SetInt(w, WindowOpt::kOutFrameRight, 0);
  SetInt(w, WindowOpt::kOutFrameUp, 0);
  // Codes -1 to 9: left 1/5, bottom 2/6 framed, right 3/7 and top 4/8 not.
  const bool framed[] = {false, false, true, true, false, false, true, true, false, false, false};
  DynamicArray<int> codes, out;
  for (int code = -1; code <= 9; ++code) {
    // The table starts at code -1, hence the shift by one: code 1 is looked up at framed[2].
    EXPECT_EQ(w.IsOutSegFrame(code), framed[code + 1]) << code;
    codes.Add(code, 11);
  }
  // A leftover element shows that the call empties out first; if it were kept, the count below
  // would be 12.
  out.Add(99, 1);
  w.CalcOutFrameSegI(out, codes);
  ASSERT_EQ(out.count, 11);
  // The result holds positions, not codes: position j carries code j - 1. The expected list is -1,
  // -1, 2, 3, -1, -1, 6, 7, -1, -1, -1.
  for (int j = 0; j < 11; ++j) EXPECT_EQ(out.items[j], framed[j] ? j : -1) << j;
  // With no codes the eleven earlier results must go as well.
  codes.Reset();
  w.CalcOutFrameSegI(out, codes);
  EXPECT_EQ(out.count, 0);
}

TEST(WindowShapeOpt, ColumnsApplyToAFlatTopOrMoreThanOneRow) {
  struct Case {
    int top, rows;
    bool columns;
  } cases[] = {{0, 1, true}, {0, 3, true}, {2, 1, false}, {2, 2, true}, {1, 1, false}, {6, 0, false}};
  // Top 2 appears with one row and with two, so the row count alone turns the columns on. The last
  // case has a shaped top and zero rows, which must not count as more than one.
  for (const Case& c : cases) {
    WindowShapeOpt s;
    SetInt(s, WindowShapeOpt::kTopType, c.top);
    SetInt(s, WindowShapeOpt::kHCount, c.rows);
    EXPECT_EQ(s.IsVCount(), c.columns) << c.top << " " << c.rows;
  }
}

TEST(WallObjOpt, SurfaceNamesFallBackToTheLegacyNames) {
  WallObjOpt o;
  // Starts with text in it so that a call which appended instead of replacing would fail the first
  // comparison.
  DynamicString<char> name("stale");
  o.CalcLeftSurf(name);
  EXPECT_STREQ(name.Text(), "Left Wall");
  o.CalcRightSurf(name);
  EXPECT_STREQ(name.Text(), "Right Wall");
  static_cast<StringCell*>(static_cast<Tag*>(o.TagAt(WallObjOpt::kLeftSurf))->GetM())->value.SetString("Brick");
  // Longer than the surface name may be: of the 80 characters only the first 63 are expected back.
  const std::string longName(80, 'x');
  static_cast<StringCell*>(static_cast<Tag*>(o.TagAt(WallObjOpt::kRightSurf))->GetM())
      ->value.SetString(longName.c_str());
  o.CalcLeftSurf(name);
  EXPECT_STREQ(name.Text(), "Brick");
  o.CalcRightSurf(name);
  EXPECT_EQ(std::string(name.Text()), longName.substr(0, 63));
}

}  // namespace
