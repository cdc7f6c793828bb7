// The fence tool through the host's callbacks, on a small library of one
// panel (a box of X 1) and one column (a box of X 0.2): what its builds
// write into the layer, the terrain drop, the panel's values and the
// column library's browser functions.

#include "objects/railings/FenceTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "options/GlobalOpt.h"
#include "options/sets/library/OldLibFile.h"
#include "tools/framework/BShapeLibrary.h"
#include "tools/library/LibFileFactory.h"
#include "tools/sketch/LibPanelFuncs.h"
#include "tools/sketch/NetTool.h"
#include "tools/sketch/SketchServer_testutil.h"

namespace {

namespace fs = std::filesystem;

// A box of x by 1 by z (x along the fence, y up, z across) in the 3D
// library format (its points in the unit cube, scaled by the size), its
// whole length the repeatable pattern.
std::string BoxShape(double x, double z) {
  return "shape library 3D version 4\n0\n-1\n" + std::to_string(x) + " 1.000000 " + std::to_string(z) +
         "\n0.000000 1.000000\n0\n6\n8\n"
         "0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n"
         "-1\n4\n0\n2\n3\n1\n-1\n4\n4\n5\n7\n6\n-1\n4\n0\n1\n5\n4\n-1\n4\n2\n6\n7\n3\n"
         "-1\n4\n0\n4\n6\n2\n-1\n4\n1\n3\n7\n5\n0\n0\n-1 -1\n-1 -1\n-1 -1\n-1 -1\n-1 -1\n-1 -1\n0\n0\n0\n0\n0\n";
}

class FenceToolTest : public SketchHostTest {
 protected:
  void SetUp() override {
    SketchHostTest::SetUp();
    if (HasFatalFailure()) return;
    maker = OldLibFile::InstalledMaker();
    OldLibFile::InstallMaker(&MakeLibFile);
    presets = home.Root() + "/presets";
    Put("ShapeLibFence", "panel.s3d", BoxShape(1, 0.05));
    Put("ShapeLibColumn", "post.s3d", BoxShape(0.2, 0.2));
    g_opt->Global().SetUserPresetPathText(presets.c_str());
  }
  void TearDown() override {
    SketchHostTest::TearDown();
    OldLibFile::InstallMaker(maker);
  }
  void Put(const char* typeFolder, const char* name, const std::string& text) {
    const fs::path dir = fs::path(presets) / typeFolder / "F";
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << text;
  }

  void Activate() {
    ASSERT_EQ(SketchHostTest::Activate(&Activate_q_FenceTool), 0);
    ASSERT_NE(record.instance, nullptr);
    *SketchSetField("SnapData", "Mode")->IntM() = 0;
  }
  st_FenceData& Rec() { return SketchHostTest::Rec<st_FenceData>(); }
  NetTool& Tool() { return Rec().Tool(); }

  int SetInt(unsigned long cid, int v) { return SetFence(record.instance, cid, &v); }
  int SetDouble(unsigned long cid, double v) { return SetFence(record.instance, cid, &v); }
  std::optional<int> GetInt(unsigned long cid) {
    const int* v = static_cast<const int*>(GetFence(record.instance, cid));
    return v ? std::optional<int>(*v) : std::nullopt;
  }
  std::optional<double> GetDouble(unsigned long cid) {
    const double* v = static_cast<const double*>(GetFence(record.instance, cid));
    return v ? std::optional<double>(*v) : std::nullopt;
  }
  double Step(const char* name) {
    const Tag* t = SketchSetField("Fence", name);
    const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
    return d ? d->value : std::numeric_limits<double>::quiet_NaN();
  }

  const modeler::Layer& Layer() const {
    static const modeler::Layer none;
    const modeler::Layer* l = host.scene.CurrentObject().FindLayer(1);
    return l ? *l : none;
  }
  int Count(std::uint32_t type) const {
    int n = 0;
    for (const modeler::Polygon& p : Layer().polygons) n += !p.removed && p.type == type;
    return n;
  }
  // The x and |z| values of the layer's points, rounded to 1e-6.
  std::set<double> Xs() const { return Values(0); }
  std::set<double> Values(int axis) const {
    std::set<double> out;
    for (const modeler::Point& p : Layer().points) out.insert(std::round(p.pos[axis] * 1e6) / 1e6 + 0.0);
    return out;
  }
  void Click(double x, double y) { EXPECT_EQ(Down(x, y), 1); }

  OldLibFile::Maker maker = nullptr;
  std::string presets;
};

// Two points 4 apart: columns centred on both, and the 3.8 between their
// faces filled by four panel copies of 0.95 each, end to end; the step
// values make the next segment snap to whole panels.
TEST_F(FenceToolTest, TwoPointsStandColumnsAndFillTheSpanBetweenTheirFaces) {
  Activate();
  ASSERT_EQ(Rec().panelLib->FileCount(), 1);
  ASSERT_EQ(Rec().columnLib->FileCount(), 1);
  Click(0, 0);
  Click(4, 0);
  Build();
  EXPECT_EQ(Count(POLY_FACE), 6 * (2 + 4));
  const std::set<double> xs{-0.1, 0.1, 1.05, 2.0, 2.95, 3.9, 4.1};
  EXPECT_EQ(Xs(), xs);
  // Panels of depth 1.0 and columns of 1.2 stand on the work plane.
  std::set<double> up;
  for (double z : Values(2)) up.insert(std::fabs(z));
  EXPECT_EQ(up, (std::set<double>{0.0, 1.0, 1.2}));
  EXPECT_DOUBLE_EQ(Step("FenceStepDist"), 1.0);
  EXPECT_DOUBLE_EQ(Step("FenceStepOffset"), 0.2);
}

// A closed triangle of sides 4, 3 and 5: three columns and no end column
// on the first point, the closing side built too.
TEST_F(FenceToolTest, AClosedChainBuildsTheClosingPanelAndNoEndColumn) {
  Activate();
  Click(0, 0);
  Click(4, 0);
  Click(4, 3);
  Tool().Close();
  Build();
  // 3.8, 2.8 and 4.8 between the faces: 4, 3 and 5 copies.
  EXPECT_EQ(Count(POLY_FACE), 6 * (3 + 4 + 3 + 5));
}

// What a build writes from the two switches and the chain.
TEST_F(FenceToolTest, SwitchesAndShortChains) {
  struct Case {
    int fence, column, clicks, faces;
    double dist, offset;
  };
  const Case cases[] = {
      {1, 1, 2, 36, 1.0, 0.2},  // both parts
      {0, 1, 2, 12, 0.0, 0.2},  // columns only, the step the column's width
      {1, 0, 2, 24, 1.0, 0.0},  // 4 panels over the whole 4
      {0, 0, 2, 0, 0.0, 0.0},   // nothing written, both step values 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fence << c.column);
    host.ReplaceScene(modeler::Scene());
    Activate();
    ASSERT_EQ(SetInt(kFenceCtlFence, c.fence), XPSET_REDRAW);
    ASSERT_EQ(SetInt(kFenceCtlColumn, c.column), XPSET_REDRAW);
    Click(0, 0);
    Click(4, 0);
    Build();
    EXPECT_EQ(Count(POLY_FACE), c.faces);
    EXPECT_DOUBLE_EQ(Step("FenceStepDist"), c.dist);
    EXPECT_DOUBLE_EQ(Step("FenceStepOffset"), c.offset);
    funcs.done(record.instance);
    record.instance = nullptr;
  }
  // One point: nothing built and the step values left as they were.
  host.ReplaceScene(modeler::Scene());
  Activate();
  ASSERT_EQ(SetInt(kFenceCtlFence, 1), XPSET_REDRAW);
  ASSERT_EQ(SetInt(kFenceCtlColumn, 1), XPSET_REDRAW);
  Click(0, 0);
  Build();
  EXPECT_EQ(Count(POLY_FACE), 0);
  EXPECT_DOUBLE_EQ(Step("FenceStepDist"), 0.0);
}

// As instances: one record per column and one per panel run, no faces.
TEST_F(FenceToolTest, ShapeInstancesWriteInstanceRecords) {
  Activate();
  ASSERT_EQ(SetInt(kFenceCtlInstances, 1), XPSET_REDRAW);
  Click(0, 0);
  Click(4, 0);
  Build();
  EXPECT_EQ(Count(POLY_FACE), 0);
  EXPECT_EQ(Count(lwcode::kSHP3), 3);
}

// Two quads at heights 2 and -1 over the first point, none over the
// second: the first point goes up to the higher one, the second stays.
TEST_F(FenceToolTest, TerrainTakesTheTopmostSurfaceOnEachPointsLine) {
  modeler::Scene next;
  next.SurfaceNamed(next.current, "Default");
  for (double h : {2.0, -1.0}) {
    std::vector<modeler::Id> ids;
    for (const auto& xy : {std::pair{-1.0, -1.0}, std::pair{1.0, -1.0}, std::pair{1.0, 1.0}, std::pair{-1.0, 1.0}}) {
      const double pos[3] = {xy.first, xy.second, h};
      ids.push_back(next.AddPoint(next.current, 1, pos).id);
    }
    modeler::Polygon p;
    p.type = POLY_FACE;
    p.surface = "Default";
    p.points = ids;
    next.AddPolygon(next.current, 1, p);
  }
  host.ReplaceScene(next);
  Activate();
  ASSERT_EQ(SetInt(kFenceCtlProject, 1), XPSET_REDRAW);
  ASSERT_EQ(SetInt(kFenceCtlFence, 0), XPSET_REDRAW);
  Click(0, 0);
  Click(4, 0);
  Build();
  // The two quads and the two columns.
  ASSERT_EQ(Count(POLY_FACE), 2 + 12);
  // Each column's base (its four lowest corners) is centred on its point:
  // on a sloped segment the columns lean with it.
  std::vector<double> atFirst, atSecond;
  for (const modeler::Point& p : Layer().points) {
    if (std::fabs(p.pos[0]) < 0.2 && std::fabs(p.pos[1]) < 0.5) atFirst.push_back(p.pos[2]);
    if (std::fabs(p.pos[0] - 4) < 0.2) atSecond.push_back(p.pos[2]);
  }
  const auto base = [](std::vector<double> z) {
    if (z.size() < 8) return std::numeric_limits<double>::quiet_NaN();
    std::sort(z.begin(), z.end());
    return (z[0] + z[1] + z[2] + z[3]) / 4;
  };
  // The first column's eight corners, besides the quads' corners at x = +-1.
  EXPECT_EQ(atFirst.size(), 8u);
  EXPECT_NEAR(base(atFirst), 2.0, 1e-9);
  EXPECT_NEAR(base(atSecond), 0.0, 1e-9);
}

TEST_F(FenceToolTest, ACloneDownAsksForAClone) {
  Activate();
  EXPECT_EQ(Down(0, 0), 1);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_UPDATE);
  EXPECT_EQ(Down(4, 0, kSketchCloneFlag), 1);
  EXPECT_EQ(record.test(record.instance), TOOLTEST_CLONE);
}

// ------------------------------------------------------------------ panel

// "Fence" off hides its part's values; "Column" off its part's.
TEST_F(FenceToolTest, APartSwitchedOffShowsNoValues) {
  Activate();
  const unsigned long fence[] = {kFenceCtlFenceDepth, kFenceCtlFenceShape, kFenceCtlFenceLibrary, kFenceCtlFenceRows};
  const unsigned long column[] = {kFenceCtlColumnDepth, kFenceCtlColumnShape, kFenceCtlColumnLibrary,
                                  kFenceCtlColumnRows};
  for (unsigned long cid : fence) EXPECT_NE(GetFence(record.instance, cid), nullptr) << cid;
  ASSERT_EQ(SetInt(kFenceCtlFence, 0), XPSET_REDRAW);
  for (unsigned long cid : fence) EXPECT_EQ(GetFence(record.instance, cid), nullptr) << cid;
  for (unsigned long cid : column) EXPECT_NE(GetFence(record.instance, cid), nullptr) << cid;
  ASSERT_EQ(SetInt(kFenceCtlColumn, 0), XPSET_REDRAW);
  for (unsigned long cid : column) EXPECT_EQ(GetFence(record.instance, cid), nullptr) << cid;
}

// Value in, value stored: the switches keep 0 or 1, the choice stays in
// its list, preview rows are at least 1.
TEST_F(FenceToolTest, PanelValuesAreStoredFolded) {
  Activate();
  struct Case {
    unsigned long cid;
    int in, stored;
  };
  const Case cases[] = {
      {kFenceCtlInstances, 5, 1},   {kFenceCtlInstances, -2, 0}, {kFenceCtlLastSeg, 7, 1},
      {kFenceCtlProject, 1, 1},     {kFenceCtlShowDist, 3, 1},   {kFenceCtlShowAngle, 0, 0},
      {kFenceCtlFenceRows, 0, 1},   {kFenceCtlFenceRows, -4, 1}, {kFenceCtlFenceRows, 3, 3},
      {kFenceCtlColumnRows, 0, 1},  {kFenceCtlColumnRows, 2, 2}, {kFenceCtlFenceShape, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetInt(c.cid, c.in), XPSET_REDRAW) << c.cid;
    EXPECT_EQ(GetInt(c.cid), c.stored) << c.cid << " " << c.in;
  }
  EXPECT_EQ(options->FenceLib[0].Rows, 3);
  EXPECT_EQ(options->FenceLib[1].Rows, 2);
  // Depths: a value is stored; one that is not a number or below 0 is
  // refused and the depth kept.
  EXPECT_EQ(SetDouble(kFenceCtlFenceDepth, 0.8), XPSET_REDRAW);
  EXPECT_EQ(SetDouble(kFenceCtlFenceDepth, std::nan("")), XPSET_NOTHING);
  EXPECT_EQ(SetDouble(kFenceCtlColumnDepth, -1), XPSET_NOTHING);
  EXPECT_EQ(GetDouble(kFenceCtlFenceDepth), 0.8);
  EXPECT_EQ(GetDouble(kFenceCtlColumnDepth), 1.2);
  // Controls with no value, and an unknown id.
  EXPECT_EQ(GetFence(record.instance, kFenceCtlFenceThumbs), nullptr);
  EXPECT_EQ(GetFence(record.instance, kFenceCtlClose), nullptr);
  EXPECT_EQ(SetInt(0x8999, 1), XPSET_NOTHING);
}

// A shape index past either end of the file list: the record keeps its
// file, and a stored negative index still finds a shape (its remainder is
// taken non-negative).
TEST_F(FenceToolTest, NegativeFileIndex) {
  Activate();
  EXPECT_EQ(SetInt(kFenceCtlFenceShape, -1), XPSET_REDRAW);
  EXPECT_EQ(SetInt(kFenceCtlFenceShape, 1), XPSET_REDRAW);
  EXPECT_EQ(options->FenceLib[0].FileI, 0);
  options->FenceLib[0].FileI = -3;
  options->FenceLib[1].FileI = -1;
  Click(0, 0);
  Click(4, 0);
  Build();
  EXPECT_EQ(Count(POLY_FACE), 36);
}

// The panel puts the two libraries into the browsers' slots; the tool's
// done takes them out again, so the browsers find no library.
TEST_F(FenceToolTest, GlvClearedAtDone) {
  Activate();
  glv.aux[0] = &glv;
  st_LWXPanel* panel = PanelFence(record.instance);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(glv.lib, Rec().panelLib.get());
  EXPECT_EQ(glv.lib2, Rec().columnLib.get());
  EXPECT_EQ(glv.aux[0], nullptr);
  EXPECT_EQ(PopCnt_preset_F2(nullptr), 1);
  EXPECT_STREQ(PopFnc_preset_F2(nullptr, 0), "post.s3d");
  EXPECT_EQ(PopFnc_preset_F2(nullptr, -1), nullptr);
  EXPECT_EQ(PopFnc_preset_F2(nullptr, 1), nullptr);
  EXPECT_EQ(PopCnt_dir_F2(nullptr), Rec().columnLib->DirCount());
  funcs.done(record.instance);
  record.instance = nullptr;
  EXPECT_EQ(glv.lib, nullptr);
  EXPECT_EQ(glv.lib2, nullptr);
  EXPECT_EQ(PopCnt_preset_F2(nullptr), 0);
  EXPECT_EQ(PopFnc_preset_F2(nullptr, 0), nullptr);
  EXPECT_EQ(PopCnt_dir_F2(nullptr), 0);
  EXPECT_EQ(PopFnc_dir_F2(nullptr, 0), nullptr);
  EXPECT_EQ(ZoomFunc_libthumb_F2(nullptr, 0, 1, 1, nullptr, 1), 0);
}

TEST_F(FenceToolTest, AForeignVersionActivatesNothing) {
  EXPECT_EQ(SketchHostTest::Activate(&Activate_q_FenceTool, 3), 1);
  EXPECT_EQ(record.instance, nullptr);
}

}  // namespace
