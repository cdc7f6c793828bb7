#include "modeler/ToolSession.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "foundation/platform/TempHome_testutil.h"
#include "modeler/Host.h"

namespace modeler {
namespace {

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(host.LoadPlugin(ZARVO_TEST_PLUGIN, error)) << error;
    ASSERT_TRUE(host.StartTool("TEST_Box", error)) << error;
    tool = host.Tool();
  }
  const Layer* L1() const { return host.scene.CurrentObject().FindLayer(1); }
  std::size_t Faces() const { return L1() ? L1()->polygons.size() : 0; }
  void Down(double x, double y, double z, int flags = 0) {
    const double p[3] = {x, y, z};
    tool->Down(p, flags);
  }
  void Drag(double x, double y, double z) {
    const double p[3] = {x, y, z};
    tool->Drag(p, 0);
  }

  Host host;
  ToolSession* tool = nullptr;
};

TEST_F(ToolTest, DraggingRebuildsOneBoxInPlaceOfTheLast) {
  EXPECT_EQ(tool->Builds(), 0);  // nothing to build before the first click
  Down(0, 0, 0);
  EXPECT_EQ(tool->Builds(), 1);
  EXPECT_EQ(tool->HandleIndex(), 0);  // the nearest of the tool's handles
  Drag(2, 1, 0);
  Drag(3, 2, 0);
  tool->Up(0);
  EXPECT_EQ(tool->Builds(), 3);
  ASSERT_EQ(Faces(), 1u);
  const Layer& l = *L1();
  ASSERT_EQ(l.points.size(), 4u);
  EXPECT_EQ(l.points[0].pos[0], 3.0);
  EXPECT_EQ(l.points[0].pos[1], 2.0);
  EXPECT_EQ(l.points[2].pos[0], 0.0);
  EXPECT_TRUE(l.polygons[0].selected);
  EXPECT_EQ(l.polygons[0].surface, "Default");

  bool helped = false;
  for (const std::string& line : host.journal.lines) helped |= line == "help: drag a box";
  EXPECT_TRUE(helped);
  // Every change was drawn: a dashed move, a line, a marker and a label.
  ASSERT_FALSE(host.journal.draws.empty());
  const DrawPass& pass = host.journal.draws.back();
  EXPECT_EQ(pass.source, "tool TEST_Box");
  EXPECT_EQ(pass.axis, 2);
  ASSERT_EQ(pass.ops.size(), 4u);
  EXPECT_EQ(DrawOpText(pass.ops[0]), "move 3 2 0 style 1");
  EXPECT_EQ(DrawOpText(pass.ops[1]), "line 0 0 0");
  EXPECT_EQ(DrawOpText(pass.ops[2]), "circle 0.1 flags 101");
  EXPECT_EQ(DrawOpText(pass.ops[3]), "text \"box\" justify 1");
}

TEST_F(ToolTest, ThePanelDrivesTheTool) {
  XPanelRecord* panel = tool->Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->type, LWXP_VIEW);
  EXPECT_TRUE(panel->Control("Height")->divider);
  Down(0, 0, 0);
  Drag(1, 1, 0);
  EXPECT_TRUE(tool->PanelSet("Height", "0.5"));
  std::string value, why;
  EXPECT_TRUE(tool->PanelGet("0x8001", value));
  EXPECT_EQ(value, "0.5");
  ASSERT_EQ(Faces(), 1u);
  EXPECT_EQ(L1()->points[0].pos[2], 0.5);
  EXPECT_TRUE(tool->PanelPress("Reset"));
  EXPECT_EQ(L1()->points[0].pos[2], 0.0);
  EXPECT_FALSE(tool->PanelSet("Height", "tall", &why));
  EXPECT_EQ(why, "\"tall\" is not a finite decimal number");
  EXPECT_FALSE(tool->PanelSet("Nothing", "1", &why));
  EXPECT_EQ(why, "no control \"Nothing\"");
  EXPECT_FALSE(tool->PanelGet("Nothing", value, &why));
  EXPECT_EQ(why, "no control \"Nothing\"");
  EXPECT_FALSE(tool->PanelPress("Height"));  // no click function
}

TEST_F(ToolTest, ASurfaceChosenDuringTheToolReachesItsNextBuild) {
  Down(0, 0, 0);
  // A panel writes the chosen name into the host's current-surface buffer.
  auto* query = static_cast<st_LWStateQueryFuncs*>(Host::Global(GLOBAL_STATE_QUERY, 0));
  std::snprintf(const_cast<char*>(query->surface()), SURFACE_NAME_BUFFER, "Glass");
  Drag(1, 1, 0);
  ASSERT_EQ(Faces(), 1u);
  EXPECT_EQ(L1()->polygons[0].surface, "Glass");
  host.EndTool(false);
  EXPECT_EQ(host.CurrentSurface(), "Glass");
}

TEST_F(ToolTest, TheAlternateButtonClonesTheResult) {
  Down(0, 0, 0);
  Drag(1, 1, 0);
  Down(5, 5, 0, TOOLEV_ALT_BUTTON);
  EXPECT_EQ(Faces(), 2u);
  Drag(6, 6, 0);
  EXPECT_EQ(Faces(), 2u);  // the clone is rebuilt, the kept box stays
  EXPECT_EQ(host.UndoDepth(), 1u);
}

TEST_F(ToolTest, EndingKeepsOrDropsTheResult) {
  Down(0, 0, 0);
  Drag(1, 1, 0);
  host.EndTool(true);
  EXPECT_EQ(host.Tool(), nullptr);
  EXPECT_EQ(Faces(), 1u);
  EXPECT_EQ(host.UndoDepth(), 1u);
  // The panel is gone with the tool.
  EXPECT_TRUE(host.XPanelService().All().empty());

  std::string error;
  ASSERT_TRUE(host.StartTool("TEST_Box", error));
  tool = host.Tool();
  Down(4, 4, 0);
  Drag(5, 5, 0);
  EXPECT_EQ(Faces(), 2u);
  host.EndTool(false);
  EXPECT_EQ(Faces(), 1u);
  EXPECT_TRUE(host.Undo());
  EXPECT_EQ(Faces(), 0u);
}

TEST_F(ToolTest, EventsReachTheTool) {
  Down(0, 0, 0);
  Drag(1, 1, 0);
  ASSERT_EQ(Faces(), 1u);
  tool->Event(TOOLEVENT_RESET);  // the box tool forgets its box and builds nothing
  EXPECT_EQ(Faces(), 0u);
}

TEST_F(ToolTest, EventRecordsFollowTheView) {
  host.settings.view.axis = 1;
  host.settings.view.pixel = 0.5;
  host.settings.grid = 0.25;
  const double at[3] = {1.1, 0, 0.3};
  st_LWToolEvent ev = tool->MakeEvent(at, TOOLEV_CONSTRAIN);
  EXPECT_EQ(ev.portAxis, 1);
  EXPECT_EQ(ev.flags, TOOLEV_CONSTRAIN);
  EXPECT_EQ(ev.cursor[0], 1.1);
  EXPECT_EQ(ev.snapped[0], 1.0);
  EXPECT_EQ(ev.snapped[2], 0.25);
  EXPECT_EQ(ev.viewDir[1], 1.0);
  EXPECT_EQ(ev.pixelRight[0], 0.5);
  EXPECT_EQ(ev.pixelDown[2], -0.5);
  EXPECT_EQ(ev.dx, 0.0);
  tool->Down(at, 0);
  const double to[3] = {2.1, 0, -0.7};
  ev = tool->MakeEvent(to, 0);
  EXPECT_DOUBLE_EQ(ev.dx, 1.0);   // screen right is +X on the top view
  EXPECT_DOUBLE_EQ(ev.dy, -1.0);  // screen up is +Z

  View& v = host.settings.view;
  v.axis = -1;
  v.eye[0] = 0, v.eye[1] = 0, v.eye[2] = -10;
  v.target[0] = 0, v.target[1] = 0, v.target[2] = 0;
  const double p[3] = {3, 4, -10};
  ev = tool->MakeEvent(p, 0);
  EXPECT_EQ(ev.portAxis, -1);
  EXPECT_DOUBLE_EQ(ev.viewDir[2], 1.0);
  EXPECT_DOUBLE_EQ(ev.pickDir[0], 0.6);
  EXPECT_DOUBLE_EQ(ev.pickDir[1], 0.8);
  // Pixel right is view direction x world up: -X from this eye, as in view 2.
  EXPECT_DOUBLE_EQ(ev.pixelRight[0], -0.5);
  EXPECT_DOUBLE_EQ(ev.pixelDown[1], -0.5);
  v.axis = 2;
  ev = tool->MakeEvent(p, 0);
  EXPECT_DOUBLE_EQ(ev.pixelRight[0], -0.5);
  EXPECT_DOUBLE_EQ(ev.pixelDown[1], -0.5);
}

TEST_F(ToolTest, StartingAnotherToolEndsTheFirst) {
  Down(0, 0, 0);
  Drag(1, 1, 0);
  std::string error;
  ASSERT_TRUE(host.StartTool("TEST_Box", error));
  EXPECT_NE(host.Tool(), tool);
  EXPECT_EQ(Faces(), 1u);
}

// A chain of many clicks has a handle per point: the host lists the first
// few at each click and names the one it takes, and the program's journal
// (which keeps a bounded tail) stays small however long the tool runs.
TEST(ToolHandles, ManyHandlesAreNotJournalledOneByOne) {
  TempHome home("toolhandles");
  ASSERT_TRUE(home.Ready());
  Host host;
  host.journal.keep = 500;
  std::size_t printed = 0, handleLines = 0;
  std::string last;
  host.journal.echo = [&](const std::string& line) {
    ++printed;
    if (line.rfind("tool handle", 0) == 0) ++handleLines, last = line;
  };
  std::string error;
  ASSERT_TRUE(host.LoadPlugin(ZARVO_PROBE_PLUGIN, error)) << error;
  ASSERT_TRUE(host.StartTool("ProbeChain", error)) << error;
  constexpr int kClicks = 60;
  for (int i = 0; i < kClicks; ++i) {
    const double at[3] = {static_cast<double>(i), 0, 0};
    host.Tool()->Down(at, 0);
    host.Tool()->Up(0);
  }
  // At most 16 handles and one naming line a click.
  EXPECT_LE(handleLines, 17u * kClicks);
  EXPECT_EQ(last.rfind("tool handles 16 to ", 0), 0u) << last;
  EXPECT_NE(last.find(" not listed; handle "), std::string::npos) << last;
  EXPECT_GT(printed, 2000u);
  EXPECT_LE(host.journal.lines.size(), 1000u);
  host.EndTool(false);
}

}  // namespace
}  // namespace modeler
