// The "Drag & Weight" server in the headless host, driven through its
// callback table on two quads sharing an edge in the top view: the panel's
// choices, builds with and without a handle, the release that keeps the
// result, the drop event, and a dragged shared corner that both quads keep.

#include "tools/modify/DragServer.h"

#include <gtest/gtest.h>

#include <vector>

#include "cells/Tag.h"
#include "tools/modify/DragElements.h"
#include "tools/modify/DragTool.h"
#include "tools/sketch/SketchServer_testutil.h"
#include "tools/snap/CSnap.h"

namespace {

// Every helper here works on record.instance, so a test has to call Activate first. Activate also
// checks that an instance was installed, because the callbacks used later take it as their first
// argument.
class DragServerTest : public SketchHostTest {
 protected:
  void Activate() {
    ASSERT_EQ(SketchHostTest::Activate(&Activate_Drag), 0);
    ASSERT_NE(record.instance, nullptr);
  }
  st_DragData& Rec() { return SketchHostTest::Rec<st_DragData>(); }

  int Set(unsigned long cid, int v) { return SetDrag(record.instance, cid, &v); }
  // A null answer comes back as -99, a number no test here stores, so a missing value cannot pass
  // for a real choice.
  int Get(unsigned long cid) {
    const int* p = static_cast<const int*>(GetDrag(record.instance, cid));
    return p ? *p : -99;
  }
  void Up() { funcs.up(record.instance, nullptr); }
};

TEST_F(DragServerTest, AVersionOtherThanFourIsRefused) {
  // 3 and 5 lie directly on either side of the accepted version 4, so both an older and a newer
  // host are covered.
  for (int v : {3, 5}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(SketchHostTest::Activate(&Activate_Drag, v), ACTIVATE_BAD_VERSION);
    EXPECT_EQ(record.instance, nullptr);
  }
}

TEST_F(DragServerTest, ChoicesAreStoredModuloTheirCount) {
  Activate();
  // "DragCtrl" has five choices, so 5 wraps to 0 and -7 to 3 (-7 + 10). Refine has two and the
  // mode three, so a mode of 4 is stored as 1. "DragShowDim" is not wrapped and keeps its 7.
  struct Case {
    unsigned long cid;
    int value;
    int stored;
  } cases[] = {
      {kDragCtlCtrl, -1, 4}, {kDragCtlCtrl, 5, 0}, {kDragCtlCtrl, 3, 3},  {kDragCtlCtrl, -7, 3},
      {kDragCtlRefine, -1, 1}, {kDragCtlRefine, 2, 0}, {kDragCtlMode, -1, 2}, {kDragCtlMode, 4, 1},
      {kDragCtlShowDim, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // With a mode other than 0 the Refine value reads as null, so the mode goes back to 0 before
    // each row and no row depends on the one before it.
    Set(kDragCtlMode, 0);
    EXPECT_EQ(Set(c.cid, c.value), XPSET_REDRAW);
    EXPECT_EQ(Get(c.cid), c.stored);
    EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
  }
  // Refused sets answer nothing: first a null value for a known id, then 0x8004, the id just past
  // the last control.
  EXPECT_EQ(SetDrag(record.instance, kDragCtlCtrl, nullptr), XPSET_NOTHING);
  EXPECT_EQ(Set(0x8004, 1), XPSET_NOTHING);
  EXPECT_EQ(GetDrag(record.instance, 0x8004), nullptr);
}

TEST_F(DragServerTest, EdgePointsReadNoValueOutsideThePointMode) {
  Activate();
  Set(kDragCtlRefine, 1);
  EXPECT_EQ(Get(kDragCtlRefine), 1);
  Set(kDragCtlMode, 1);
  // Asks GetDrag directly, since the test is about the null pointer itself. The constraint choice
  // below stays readable in the same mode.
  EXPECT_EQ(GetDrag(record.instance, kDragCtlRefine), nullptr);
  EXPECT_EQ(Get(kDragCtlCtrl), 0);
}

TEST_F(DragServerTest, ABuildWithoutAHandleOnlyReadsTheMesh) {
  TwoQuads();
  Activate();
  Build();
  EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
  EXPECT_EQ(Faces().size(), 2u);
  // Two quads have eight corners but share two of them, which leaves six points.
  EXPECT_EQ(Layer1().points.size(), 6u);
  // Even without a handle the build fills the picking engine's mirror. The next press picks there,
  // which is why each gesture here is preceded by a Build.
  EXPECT_EQ(Rec().pickSnap->polys->pols.count, 2);
  EXPECT_EQ(drag_polys.Obj(), nullptr);
}

// The corner (1, 0) is shared: both quads are picked there, one point
// moves, and both keep it, so no gap opens between them.
TEST_F(DragServerTest, ASharedCornerMovesForBothQuadsAndReleaseKeepsIt) {
  TwoQuads();
  Activate();
  Build();
  Down(1, 0);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
  ASSERT_TRUE(Rec().Tool().IsPhased());
  Adjust(1.5, -0.5);
  Build();
  ASSERT_NE(drag_polys.Obj(), nullptr);
  std::vector<std::vector<Vec3<double>>> faces = Faces();
  ASSERT_EQ(faces.size(), 2u);
  // Counts the moved position once for each face that uses it, so 2 means both quads follow the
  // corner. The loop also demands that no face still has a corner at (1, 0, 0).
  int atNew = 0;
  for (const auto& f : faces)
    for (const Vec3<double>& p : f) {
      EXPECT_NE(p, Vec3<double>(1, 0, 0));
      atNew += p == Vec3<double>(1.5, -0.5, 0);
    }
  EXPECT_EQ(atNew, 2);
  // Still six points: the moved corner took the place of the old one and remains a single shared
  // point.
  EXPECT_EQ(Layer1().points.size(), 6u);

  Up();
  EXPECT_EQ(record.test(record.instance), TOOLTEST_CLONE);
  EXPECT_EQ(drag_polys.Obj(), nullptr);
  EXPECT_EQ(drag_curs.Obj(), nullptr);
  EXPECT_FALSE(Rec().Tool().IsPhased());
  EXPECT_EQ(Rec().Tool().polPicks.count, 0);

  // The next gesture starts from the changed mesh: the moved corner is
  // where a press finds it.
  Build();
  Down(1.5, -0.5);
  Adjust(1, -1);
  Build();
  int atNext = 0;
  for (const auto& f : Faces())
    for (const Vec3<double>& p : f) atNext += p == Vec3<double>(1, -1, 0);
  EXPECT_EQ(atNext, 2);
}

TEST_F(DragServerTest, ADropWithoutAHandleChangesNothing) {
  TwoQuads();
  Activate();
  Build();
  ASSERT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
  funcs.event(record.instance, TOOLEVENT_DROP);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
  // A press alone makes the tool phased, without any move, so this drop has a handle to discard
  // and asks for an update.
  Down(0, 0);
  funcs.event(record.instance, TOOLEVENT_DROP);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
  EXPECT_FALSE(Rec().Tool().IsPhased());
  // Reset and activate always reset.
  Build();
  funcs.event(record.instance, TOOLEVENT_RESET);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
}

TEST_F(DragServerTest, EndAndDoneDropTheSetsFirst) {
  TwoQuads();
  Activate();
  Build();
  Down(0, 1);
  Adjust(-1, 2);
  Build();
  ASSERT_NE(drag_polys.Obj(), nullptr);
  ASSERT_NE(drag_points.Obj(), nullptr);
  record.end(record.instance, 1);
  EXPECT_EQ(drag_polys.Obj(), nullptr);
  EXPECT_EQ(drag_points.Obj(), nullptr);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
  Build();
  // The second gesture presses at (-1, 2), where the first drag left the corner, so that done also
  // meets filled sets.
  Down(-1, 2);
  Adjust(-2, 2);
  Build();
  ASSERT_NE(drag_polys.Obj(), nullptr);
  funcs.done(record.instance);
  // Cleared by hand because the instance must not be used again after done.
  record.instance = nullptr;
  EXPECT_EQ(drag_polys.Obj(), nullptr);
}

TEST_F(DragServerTest, TheDrawShowsThePreview) {
  TwoQuads();
  Activate();
  Build();
  Down(0, 1);
  Adjust(-1, 2);
  Build();
  SketchPen pen = Draw();
  EXPECT_GT(pen.lines, 0);
  EXPECT_EQ(SketchDirtyCb(record.instance), 0);
}

}  // namespace
