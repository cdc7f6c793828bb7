// The rectangle cut: its curve from a drawn rectangle, the buttons it
// offers, its links to the options' size and mode, its panel, and the box
// cut by it (subtract and intersect).

#include "tools/modify/RectCutUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/mesh/Curs.h"
#include "options/sets/tools/sketch/RectToolSize.h"
#include "tools/modify/CutTest_testutil.h"
#include "tools/sketch/RectTool.h"

namespace {

using namespace util_test;
using namespace cut_test;
using mesh_test::EdgesOnceEachWay;
using mesh_test::EnclosedVolume;

using RectCutTest = UtilTest;

double SizeOf(const RectToolSize& s, int i) { return static_cast<const DblCell*>(s.TagAt(i)->Get())->value; }

TEST_F(RectCutTest, ADrawnRectangleIsOneClosedPolylineOfFourSides) {
  RectCutUtil u;
  Curs none;
  EXPECT_FALSE(u.CalcCutCurs(none));  // before the first press
  EXPECT_EQ(none.curs.count, 0);
  RectDrawer d;
  d.Draw(*u.RectT(), scene, V3(-0.5, -0.5, 0), V3(0.5, 0.75, 0));
  Curs curs;
  ASSERT_TRUE(u.CalcCutCurs(curs));
  ASSERT_EQ(curs.curs.count, 1);
  const Cur& c = *curs.curs.items[0];
  EXPECT_TRUE(c.closed);
  EXPECT_EQ(c.segs.count, 4);
  EXPECT_EQ(c.sketchColor, -1);
  std::vector<V3> corners = Polylines(curs)[0];
  ASSERT_EQ(corners.size(), 4u);
  const auto key = [](const V3& p) { return std::make_pair(std::round(p.x * 1e6), std::round(p.y * 1e6)); };
  std::sort(corners.begin(), corners.end(), [&](const V3& a, const V3& b) { return key(a) < key(b); });
  const V3 want[] = {{-0.5, -0.5, 0}, {-0.5, 0.75, 0}, {0.5, -0.5, 0}, {0.5, 0.75, 0}};
  for (int i = 0; i < 4; ++i) ExpectNear(corners[i], want[i], 1e-9);
}

TEST_F(RectCutTest, SubtractAndIntersectInEveryWorkPlaneModeAndNoCurveDivision) {
  PathPanel panel;
  RectCutUtil_DeclarePanel(panel);
  for (const int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    SetSnapMode(mode);
    RectCutUtil u;
    u.Dirty();
    u.Refresh();
    EXPECT_EQ(Shown(u).substr(0, 3), "111");
    EXPECT_FALSE(panel.Enabled("Curve Division", *u.PanelM()));
  }
  // The buttons by grid cell: the cut's row 0 and row 2 around the
  // rectangle's modes in row 1, and the fix switch on the work plane.
  RectCutUtil u;
  const ButGroup& g = *u.RectT()->buttons.DefaultGrp();
  std::vector<std::string> cells;
  for (int i = 0; i < g.count; ++i)
    cells.push_back(std::string(g.items[i]->Name()) + " " + std::to_string(g.items[i]->cell.min.x) + "," +
                    std::to_string(g.items[i]->cell.min.y));
  EXPECT_EQ(cells, (std::vector<std::string>{"Cent 1,1", "Corn 2,1", "Rot 3,1", "2D 2,0", "3D 3,0", "Slc 1,2",
                                             "Sub 2,2", "Int 3,2"}));
  bool fix = false;
  for (int i = 0; i < u.RectT()->toolButtons.buttons.count; ++i)
    fix = fix || std::string(u.RectT()->toolButtons.buttons.items[i]->label.Text()) == "FIX";
  EXPECT_TRUE(fix);
}

TEST_F(RectCutTest, WidthAndHeightFromThePanelBecomeTheNextCutsSize) {
  PathPanel panel;
  RectCutUtil_DeclarePanel(panel);
  {
    RectCutUtil u;
    u.FocusOptTags();
    const Cell* width = panel.Resolve("Width", *u.PanelM());
    const Cell* height = panel.Resolve("Height", *u.PanelM());
    ASSERT_EQ(width, u.Size()->TagAt(RectToolSize::kX)->Get());
    ASSERT_EQ(height, u.Size()->TagAt(RectToolSize::kY)->Get());
    // As the panel writes a value: through the field's dirtying access.
    static_cast<DblCell*>(u.Size()->TagAt(RectToolSize::kX)->GetDirt())->value = 2.5;
    static_cast<DblCell*>(u.Size()->TagAt(RectToolSize::kY)->GetDirt())->value = 0.75;
    g_opt->Refresh();
    const auto& option = *static_cast<const RectToolSize*>(UtilOptTag("RectSize")->Get());
    EXPECT_EQ(SizeOf(option, RectToolSize::kX), 2.5);
    EXPECT_EQ(SizeOf(option, RectToolSize::kY), 0.75);
    // The tool reads the utility's size.
    EXPECT_EQ(u.RectT()->X(), 2.5);
  }
  RectCutUtil next;
  EXPECT_EQ(SizeOf(*next.Size(), RectToolSize::kX), 2.5);
  EXPECT_EQ(SizeOf(*next.Size(), RectToolSize::kY), 0.75);
}

TEST_F(RectCutTest, ModeButtonsWriteTheOptionAndANewCutStartsInTheLastMode) {
  {
    RectCutUtil first;
    EXPECT_EQ(first.RectT()->Mode(), RectTool::kModeCorner);  // the default
  }
  for (const int mode : {RectTool::kModeRotBase, RectTool::kModeCentre}) {
    SCOPED_TRACE(mode);
    {
      RectCutUtil u;
      u.FocusOptTags();
      ButGroup& g = *u.RectT()->buttons.DefaultGrp();
      Press(*u.RectT(), *g.items[mode]);
      g_opt->Refresh();
      EXPECT_EQ(CutOptInt("RectMode"), mode);
    }
    RectCutUtil next;
    EXPECT_EQ(next.RectT()->Mode(), mode);
  }
}

TEST_F(RectCutTest, PanelAfterTheCuttingSection) {
  PathPanel panel;
  RectCutUtil_DeclarePanel(panel);
  const std::vector<std::string> tail = {"Group  Tool 01", "Popup Size ",        "Dbl X Width u1",
                                         "Dbl Y Height u1", "Separator", "Bool RectShowDim Show Dimension"};
  ASSERT_GE(panel.calls.size(), tail.size() + 4);
  EXPECT_EQ(std::vector<std::string>(panel.calls.end() - tail.size(), panel.calls.end()), tail);
  EXPECT_EQ(*(panel.calls.end() - tail.size() - 4), "Group  Cutting 11");
  RectCutUtil u;
  EXPECT_EQ(panel.Resolve("Show Dimension", *u.PanelM()), CutOptTag("RectShowDim")->Get());
}

// The rectangle drawn through the middle of the box.
TEST_F(RectCutTest, AUnitSquareSubtractsAHoleOrKeepsThePrism) {
  struct Case {
    int mode;
    double volume;
    std::vector<int> removed;  // sorted
  } cases[] = {{CutUtil::kCutSub, 6, {0, 1}}, {CutUtil::kCutInt, 2, {0, 1, 2, 3, 4, 5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SetCut("CutMode", c.mode);
    RectCutUtil u;
    RectDrawer d;
    d.Draw(*u.RectT(), scene, V3(-0.5, -0.5, 0), V3(0.5, 0.5, 0));
    BoxNode box(scene);
    u.Modify(box.wrap, 0, scene);
    const std::vector<Face> faces = box.Result();
    EXPECT_TRUE(EdgesOnceEachWay(faces));
    EXPECT_NEAR(EnclosedVolume(faces), c.volume, 1e-9);
    std::vector<int> removed = box.Removed();
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, c.removed);
    for (const Face& f : faces)
      for (const V3& p : f) EXPECT_LE(std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}), 1 + 1e-9);
    EXPECT_EQ(CutOptInt("CutMode"), c.mode);
  }
  EXPECT_TRUE(Errors().empty());
}

// A node placed turned a quarter about z at (5, 0, 0): the rectangle drawn
// in the world is taken into the node's coordinates, where the box and the
// written hole lie.
TEST_F(RectCutTest, TheCutIsTakenIntoTheNodesCoordinates) {
  SetCut("CutMode", CutUtil::kCutSub);
  RectCutUtil u;
  RectDrawer d;
  d.Draw(*u.RectT(), scene, V3(4.5, -0.2, 0), V3(5.5, 0.8, 0));
  BoxNode box(scene);
  box.wrap.placed = Turned(std::numbers::pi / 2, V3(5, 0, 0));
  u.Modify(box.wrap, 0, scene);
  const std::vector<Face> faces = box.Result();
  EXPECT_TRUE(EdgesOnceEachWay(faces));
  EXPECT_NEAR(EnclosedVolume(faces), 6, 1e-9);
  // World (5 + a, b) is local (b, -a): the hole spans x -0.2 to 0.8 and y
  // -0.5 to 0.5 in the node.
  double lo[2] = {9, 9}, hi[2] = {-9, -9};
  for (const Face& f : faces)
    for (const V3& p : f)
      if (std::fabs(p.x) < 1 - 1e-9 && std::fabs(p.y) < 1 - 1e-9) {
        lo[0] = std::min(lo[0], p.x), hi[0] = std::max(hi[0], p.x);
        lo[1] = std::min(lo[1], p.y), hi[1] = std::max(hi[1], p.y);
      }
  EXPECT_NEAR(lo[0], -0.2, 1e-9);
  EXPECT_NEAR(hi[0], 0.8, 1e-9);
  EXPECT_NEAR(lo[1], -0.5, 1e-9);
  EXPECT_NEAR(hi[1], 0.5, 1e-9);
}

}  // namespace
