// The pipe tool through the host's callbacks: what its builds write into the
// layer, the value kind of the chain's handles, the panel's folds and
// buttons, and the release of its wraps.

#include "objects/primitives/PipeTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "modeler/SavedSolid_testutil.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "sdk/XPanel.h"
#include "tools/framework/LwWrap.h"
#include "tools/framework/UcsBut.h"
#include "tools/framework/ValType.h"
#include "tools/legacy/LegacyFrame.h"
#include "tools/sketch/NetTool.h"
#include "tools/sketch/SketchServer_testutil.h"

namespace {

// Drives the tool as the host does, through the record and the tool functions that activation
// fills in, then reads the result back from layer 1 of the current object. Builds accumulate in
// that layer within a test, so a test that builds twice has to subtract the first count.
class PipeToolTest : public SketchHostTest {
 protected:
  // The 0.2 width set here is what the expected volumes and extents in the tests rest on. A failed
  // ASSERT leaves only this helper, not the calling test.
  void Activate() {
    ASSERT_EQ(SketchHostTest::Activate(&Activate_q_PipeTool), 0);
    ASSERT_NE(record.instance, nullptr);
    *SketchSetField("SnapData", "Mode")->IntM() = 0;
    ASSERT_EQ(SetDouble(kPipeCtlWidth, 0.2), XPSET_REDRAW);
  }
  st_PipeData& Rec() { return SketchHostTest::Rec<st_PipeData>(); }
  NetTool& Tool() { return Rec().Tool(); }

  // A click in the top view. Every build here is kept in the layer, so the
  // tests build once the chain is clicked.
  void Click(double x, double y) {
    st_LWToolEvent ev = At(x, y);
    EXPECT_EQ(funcs.down(record.instance, &ev), 1);
  }
  // Two legs of length 2 meeting at a right angle, so the path is 4 long, followed by one build.
  void ClickL() {
    Click(0, 0);
    Click(2, 0);
    Click(2, 2);
    Build();
  }
  // The setter gets the address of this by-value copy, so a folded value it writes back is lost
  // here. Tests that check the write-back call SetPipe with a variable of their own.
  int SetInt(unsigned long cid, int v) { return SetPipe(record.instance, cid, &v); }
  int SetDouble(unsigned long cid, double v) { return SetPipe(record.instance, cid, &v); }
  // A null from GetPipe means the control has no value in the present state, and becomes nullopt.
  // Otherwise the value is copied out at once, so the result does not depend on the storage behind
  // the pointer.
  std::optional<int> GetInt(unsigned long cid) {
    const int* v = static_cast<const int*>(GetPipe(record.instance, cid));
    return v ? std::optional<int>(*v) : std::nullopt;
  }
  std::optional<double> GetDouble(unsigned long cid) {
    const double* v = static_cast<const double*>(GetPipe(record.instance, cid));
    return v ? std::optional<double>(*v) : std::nullopt;
  }

  // Before anything is written layer 1 may not exist; the shared empty layer then lets the
  // counting loops find nothing instead of following a null pointer.
  const modeler::Layer& Layer() const {
    static const modeler::Layer none;
    const modeler::Layer* l = host.scene.CurrentObject().FindLayer(1);
    return l ? *l : none;
  }
  // Removed polygons stay in the list with a flag, so they are filtered out here. The pointers
  // lead into the layer's own list: use them before the next build changes it.
  std::vector<const modeler::Polygon*> Live(std::uint32_t type) const {
    std::vector<const modeler::Polygon*> out;
    for (const modeler::Polygon& p : Layer().polygons)
      if (!p.removed && p.type == type) out.push_back(&p);
    return out;
  }
  // Turns the live faces into position and id lists for the solid checks. Faces name their points
  // by id, so the positions are gathered into a map first.
  modeler::Saved Solid() const {
    modeler::Saved s;
    std::map<std::uint64_t, modeler::P3> at;
    for (const modeler::Point& p : Layer().points) at[p.id] = {p.pos[0], p.pos[1], p.pos[2]};
    for (const modeler::Polygon* pol : Live(POLY_FACE)) {
      s.faces.emplace_back();
      s.ids.emplace_back();
      for (const std::uint64_t id : pol->points) {
        s.faces.back().push_back(at[id]);
        s.ids.back().push_back(id);
      }
    }
    return s;
  }
  int LivePoints() const {
    int n = 0;
    for (const modeler::Point& p : Layer().points) n += !p.removed;
    return n;
  }
  // The cast is unchecked and relies on the tag at kToolValType holding a ValType.
  const ValType& Kind() { return *static_cast<const ValType*>(Tool().TagAt(NetTool::kToolValType)->Get()); }
};

TEST_F(PipeToolTest, ForeignVersionIsRefused) {
  EXPECT_EQ(SketchHostTest::Activate(&Activate_q_PipeTool, 3), 1);
  EXPECT_EQ(record.instance, nullptr);
}

// The chain is exported in host coordinates and written as built: the
// pipe's rings sit on the clicked points.
TEST_F(PipeToolTest, SquarePipeIsOneClosedSolidAlongTheClicks) {
  Activate();
  ClickL();
  // Three rings of four points, one ring per click. The 10 faces are two runs of four sides plus
  // two end caps.
  EXPECT_EQ(LivePoints(), 12);
  EXPECT_EQ(Live(POLY_FACE).size(), 10u);
  const modeler::Saved s = Solid();
  EXPECT_TRUE(modeler::EdgesOnceEachWay(s));
  // The mitred corner adds and loses the same amount, so the volume is section times path length:
  // 0.04 * 4 = 0.16.
  EXPECT_NEAR(modeler::Volume(s), 0.2 * 0.2 * 4, 1e-9);
  double minX = 1e9, maxX = -1e9, maxY = -1e9;
  for (const modeler::Point& p : Layer().points) {
    if (p.removed) continue;
    minX = std::fmin(minX, p.pos[0]);
    maxX = std::fmax(maxX, p.pos[0]);
    maxY = std::fmax(maxY, p.pos[1]);
  }
  // The end rings stand square to their legs, so the pipe starts exactly at x = 0 and stops at y =
  // 2. Only the second leg, centred on x = 2, reaches half a width further, to 2.1.
  EXPECT_NEAR(minX, 0, 1e-12);
  EXPECT_NEAR(maxX, 2.1, 1e-12);
  EXPECT_NEAR(maxY, 2, 1e-12);
}

TEST_F(PipeToolTest, NothingIsBuiltWithoutWidthOrChain) {
  Activate();
  // A single click gives no run to sweep, so the build writes nothing.
  Click(0, 0);
  Build();
  EXPECT_EQ(LivePoints(), 0);
  // A negative width folds to 0, and the fold is also written back into the caller's variable.
  // With width 0 even the full three-point chain below builds nothing.
  double w = -1;
  EXPECT_EQ(SetPipe(record.instance, kPipeCtlWidth, &w), XPSET_REDRAW);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(GetDouble(kPipeCtlWidth), 0.0);
  Click(2, 0);
  Click(2, 2);
  Build();
  EXPECT_EQ(LivePoints(), 0);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_NOTHING);
  // A value the host cannot give: nothing stored.
  EXPECT_EQ(SetDouble(kPipeCtlWidth, std::nan("")), XPSET_NOTHING);
  EXPECT_EQ(GetDouble(kPipeCtlWidth), 0.0);
}

TEST_F(PipeToolTest, NurbsOutputHidesThePolygonControlsAndHasNoCaps) {
  Activate();
  // The round shape gives "Sides" a value, so its null further down comes from the NURBS output
  // and not from the square shape.
  ASSERT_EQ(SetInt(kPipeCtlShape, 1), XPSET_REDRAW);
  EXPECT_EQ(GetInt(kPipeCtlSides), 4);
  ASSERT_EQ(SetInt(kLegacyCtlGeomType, 1), XPSET_REDRAW);
  const unsigned long hidden[] = {kPipeCtlSides,         kLegacyCtlPolBoolean, kLegacyCtlUvActive,
                                  kLegacyCtlUvRealWorld, kLegacyCtlUvSizeU,    kLegacyCtlUvSizeV};
  for (const unsigned long cid : hidden)
    EXPECT_EQ(GetPipe(record.instance, cid), nullptr) << cid;
  ClickL();
  const AutoBool_pol& a = Rec().autoBool;
  // A button passes if it has no object or is not shown; the test on Obj() comes first so that an
  // empty one is never dereferenced.
  for (const auto* b : {&a.butOff, &a.butAdd, &a.butSlc, &a.butSub, &a.butInt})
    EXPECT_FALSE(b->Obj() && (*b)->shown);
  EXPECT_TRUE(Live(POLY_FACE).empty());
  // Two runs of four patches round, no cap.
  EXPECT_EQ(Live(lwcode::kQSUR).size() % 4, 0u);
  // Needed beside the check above, since a count of 0 would also be divisible by 4.
  EXPECT_FALSE(Live(lwcode::kQSUR).empty());
}

TEST_F(PipeToolTest, PanelValuesFold) {
  Activate();
  struct Case {
    unsigned long cid;
    int value;
    std::optional<int> shown;
  } cases[] = {
      {kPipeCtlShape, -1, 1}, {kPipeCtlShape, 2, 0},   {kPipeCtlMode, 4, 1},
      {kPipeCtlRailDiv, -3, 1}, {kPipeCtlOfsMode, 5, 2}, {kPipeCtlMode, 0, 0},
  };
  // Shape and the two modes wrap round (shape -1 gives 1, mode 4 gives 1, offset mode 5 gives 2),
  // while rail divisions stop at 1. Order matters: the rail divisions are read while the mode is
  // 1, because in mode 0 they have no value.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.cid << std::dec << " " << c.value);
    EXPECT_EQ(SetInt(c.cid, c.value), XPSET_REDRAW);
    EXPECT_EQ(GetInt(c.cid), c.shown);
  }
  // The folded 1 stays stored although the last case, mode 0, has hidden the control.
  EXPECT_EQ(options->ProfileLegRailDiv, 1);
  EXPECT_EQ(SketchSetField("Pipe", "ShapeType")->Int(), 0);
  // "Sides per Seg": no value for Square, nor for a circle of no width; 0
  // stores 1, also in the panel's value.
  ASSERT_EQ(SetInt(kPipeCtlShape, 0), XPSET_REDRAW);
  EXPECT_EQ(GetInt(kPipeCtlSides), std::nullopt);
  ASSERT_EQ(SetInt(kPipeCtlShape, 1), XPSET_REDRAW);
  EXPECT_TRUE(GetInt(kPipeCtlSides).has_value());
  ASSERT_EQ(SetDouble(kPipeCtlWidth, 0), XPSET_REDRAW);
  EXPECT_EQ(GetInt(kPipeCtlSides), std::nullopt);
  // The setter still stores while the getter gives no value: the width is 0 at this point.
  int sides = 0;
  EXPECT_EQ(SetPipe(record.instance, kPipeCtlSides, &sides), XPSET_REDRAW);
  EXPECT_EQ(sides, 1);
  EXPECT_EQ(SketchSetField("Pipe", "Sides")->Int(), 1);
  // A control the panel does not have, and the buttons, change nothing.
  const unsigned long none[] = {0x9999ul, kPipeCtlClose, kPipeCtlDeleteLast};
  for (const unsigned long cid : none)
    EXPECT_EQ(SetInt(cid, 1), XPSET_NOTHING);
}

// The rail divisions have a lower bound only: a count past the builder's
// point limit is refused with its message, and nothing is written.
TEST_F(PipeToolTest, RailDivisionsPastThePointLimitAreRefused) {
  Activate();
  ASSERT_EQ(SetInt(kPipeCtlMode, 1), XPSET_REDRAW);
  ASSERT_EQ(SetInt(kPipeCtlRailDiv, 2000000000), XPSET_REDRAW);
  EXPECT_EQ(options->ProfileLegRailDiv, 2000000000);
  ClickL();
  EXPECT_EQ(LivePoints(), 0);
  EXPECT_STREQ(Rec().said, "Too many pipe points!");
  // The refused build left the chain in place, so lowering the count and building again is enough.
  // Success also clears the earlier message.
  ASSERT_EQ(SetInt(kPipeCtlRailDiv, 2), XPSET_REDRAW);
  Build();
  EXPECT_GT(LivePoints(), 0);
  EXPECT_EQ(Rec().said, nullptr);
}

TEST_F(PipeToolTest, RailModeSetsTheHandlesValueKind) {
  Activate();
  struct Case {
    int mode;
    int type;
    bool railDiv, radius, weightShown, radiusShown;
  } cases[] = {{1, ValType::kWeight, true, false, true, false},
               {2, ValType::kDistance, true, true, false, true},
               {0, -1, false, false, false, false},
               {4, ValType::kWeight, true, false, true, false}};
  // Mode 0 follows mode 2 to show that the value kind falls back to -1 instead of keeping the last
  // one; mode 4 folds to 1 and must match the first row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(SetInt(kPipeCtlMode, c.mode), XPSET_REDRAW);
    EXPECT_EQ(Kind().Type(), c.type);
    EXPECT_EQ(GetInt(kPipeCtlRailDiv).has_value(), c.railDiv);
    EXPECT_EQ(GetDouble(kPipeCtlRadius).has_value(), c.radius);
    EXPECT_EQ(GetInt(kPipeCtlShowWght).has_value(), c.weightShown);
    EXPECT_EQ(GetInt(kPipeCtlShowRad).has_value(), c.radiusShown);
  }
}

TEST_F(PipeToolTest, RoundCornersSweepMoreRings) {
  Activate();
  ASSERT_EQ(SetInt(kPipeCtlMode, 2), XPSET_REDRAW);
  double r = 0.5;
  ASSERT_EQ(SetPipe(record.instance, kPipeCtlRadius, &r), XPSET_REDRAW);
  EXPECT_EQ(GetDouble(kPipeCtlRadius), 0.5);
  r = -1;
  EXPECT_EQ(SetPipe(record.instance, kPipeCtlRadius, &r), XPSET_REDRAW);
  EXPECT_EQ(r, 0);
  r = 0.5;
  ASSERT_EQ(SetPipe(record.instance, kPipeCtlRadius, &r), XPSET_REDRAW);
  ClickL();
  // 12 points is the sharp-cornered result, so anything above it comes from rings added along the
  // rounding.
  EXPECT_GT(LivePoints(), 12);
  EXPECT_TRUE(modeler::EdgesOnceEachWay(Solid()));
}

TEST_F(PipeToolTest, OffsetHandleWithNoOffsetIsOff) {
  Activate();
  ASSERT_EQ(SetInt(kPipeCtlOfsMode, 2), XPSET_REDRAW);
  double o = 0;
  ASSERT_EQ(SetPipe(record.instance, kPipeCtlOffset, &o), XPSET_REDRAW);
  // Offset mode 2 with offset 0 has to give the same 12 points and 0.16 volume as a pipe without
  // offset.
  ClickL();
  EXPECT_EQ(LivePoints(), 12);
  EXPECT_NEAR(modeler::Volume(Solid()), 0.16, 1e-9);
  o = -3;
  EXPECT_EQ(SetPipe(record.instance, kPipeCtlOffset, &o), XPSET_REDRAW);
  EXPECT_EQ(o, 0);
  ASSERT_EQ(SetInt(kPipeCtlOfsMode, 0), XPSET_REDRAW);
  EXPECT_EQ(GetDouble(kPipeCtlOffset), std::nullopt);
}

TEST_F(PipeToolTest, LockedTogglesAndTheButtonsFindTheirRecord) {
  Activate();
  st_LWXPanel* panel = PanelPipe(record.instance);
  ASSERT_NE(panel, nullptr);
  ClickL();
  const std::size_t open = Live(POLY_FACE).size();
  EXPECT_EQ(open, 10u);
  // The button callbacks receive only the panel, so they must reach the tool's record through it.
  // Closing locks the chain and leaves an update pending.
  BtnPipeCloseClickFunc(panel, 0);
  EXPECT_EQ(Tool().TagInt(NetTool::kLocked), 1);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
  Build();
  // Closed: twelve side quads, no cap.
  EXPECT_EQ(Live(POLY_FACE).size() - open, 12u);
  // "Locked" unlocks a locked chain whatever value comes.
  EXPECT_EQ(SetInt(kPipeCtlLocked, 1), XPSET_REDRAW);
  EXPECT_EQ(Tool().TagInt(NetTool::kLocked), 0);
  BtnPipeCloseClickFunc(panel, 0);
  // On a locked chain the first undo only unlocks it and keeps all three points; the second one
  // deletes the last point.
  BtnPipeUndoClickFunc(panel, 0);
  EXPECT_EQ(Tool().TagInt(NetTool::kLocked), 0);
  EXPECT_EQ(Tool().PointCount(), 3);
  BtnPipeUndoClickFunc(panel, 0);
  EXPECT_EQ(Tool().PointCount(), 2);
}

// A build makes the two wraps; end and done release them, and nothing of
// the record or the scene is read once they are gone (the sanitizers
// watch).
TEST_F(PipeToolTest, PipeWrapsReleasedAtShutdown) {
  Activate();
  ClickL();
  ASSERT_NE(pipe_node.Obj(), nullptr);
  ASSERT_NE(pipe_node_snap.Obj(), nullptr);
  // The wrap refers to the volumes object held by the record, so it must be released before the
  // record goes.
  EXPECT_EQ(pipe_node->GObjM(), Rec().volumes.get());
  record.end(record.instance, 1);
  EXPECT_EQ(pipe_node.Obj(), nullptr);
  EXPECT_EQ(pipe_node_snap.Obj(), nullptr);
  // The same instance takes clicks and builds again after its end, which makes new wraps for done
  // to release.
  ClickL();
  ASSERT_NE(pipe_node.Obj(), nullptr);
  funcs.done(record.instance);
  // The instance is finished after done, so the pointer is cleared to keep it from being used
  // again.
  record.instance = nullptr;
  EXPECT_EQ(pipe_node.Obj(), nullptr);
  // A shutdown after a build with the tool still active.
  ASSERT_EQ(SketchHostTest::Activate(&Activate_q_PipeTool), 0);
  *SketchSetField("SnapData", "Mode")->IntM() = 0;
  ASSERT_EQ(SetDouble(kPipeCtlWidth, 0.2), XPSET_REDRAW);
  ClickL();
  ASSERT_NE(pipe_node.Obj(), nullptr);
  PipeReleaseWraps();
  EXPECT_EQ(pipe_node.Obj(), nullptr);
}

}  // namespace
