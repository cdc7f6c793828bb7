// Quad-grid zones and the quad-surface tool over sheets of unit quads.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/containers/DynamicGrid.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "tools/framework/QuadZone.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/ToolEvent_testutil.h"

namespace {

using nurbs_test::AddSheet;
using nurbs_test::N;

// Makes one surface pick per index, in the order given. The indices must name existing elements,
// since they are used unchecked.
Container<GeomPick<double>> Faces(const N& n, std::initializer_list<int> elems) {
  Container<GeomPick<double>> c;
  for (int e : elems) c.items = MoveItemToCont(c.items, c.count, c.capacity, n.elements.items[e]->CalcSurfPick(e), 4);
  return c;
}

// The element of every grid place, row (u) by row.
std::vector<std::vector<int>> Cells(const QuadZone& z) {
  std::vector<std::vector<int>> out(z.grid.nU);
  for (int u = 0; u < z.grid.nU; ++u)
    for (int v = 0; v < z.grid.nV; ++v) out[u].push_back(z.grid(u, v).downEdg.elem);
  return out;
}

// Quads are numbered along x first: in a 3 by 2 sheet, quad 1 covers x from 1 to 2 and y from 0 to
// 1.
struct Sheet {
  N n;
  Sheet(int nx, int ny) { AddSheet(n, nx, ny); }
};

// Resetting the mode makes each call a stroke of its own, which decides anew between adding and
// removing.
void Click(QuadSurfTool& tool, const N& n, std::initializer_list<int> elems) {
  tool.strokeMode = ZoneStroke_Undecided;
  tool.ProcessingPicksToZones(Faces(n, elems));
}

// The cast holds because QuadSurfTool puts only QuadZone objects in its list. Null stands for no
// zone.
QuadZone* Zone0(QuadSurfTool& tool) { return tool.zones.count ? static_cast<QuadZone*>(tool.zones.items[0]) : nullptr; }

TEST(QuadSurfTool, ASurfaceTwoCellsAwayTakesTheOneBetween) {
  Sheet s(3, 1);  // quads 0, 1, 2 in a row
  QuadSurfTool tool(s.n);
  EXPECT_EQ(tool.PickMask(), 0x2100);
  Click(tool, s.n, {0});
  ASSERT_NE(Zone0(tool), nullptr);
  EXPECT_EQ(Cells(*Zone0(tool)), (std::vector<std::vector<int>>{{0}}));
  Click(tool, s.n, {2});
  ASSERT_EQ(tool.zones.count, 1);
  const QuadZone& z = *Zone0(tool);
  EXPECT_EQ(z.grid.nU * z.grid.nV, 3);
  // Whether the row runs along u or v depends on the down edge of the first cell, so both 1 by 3
  // and 3 by 1 are accepted.
  EXPECT_TRUE(z.grid.nU == 1 || z.grid.nV == 1);
  std::vector<int> elems;
  for (const auto& row : Cells(z)) elems.insert(elems.end(), row.begin(), row.end());
  // The middle quad lies between the other two.
  ASSERT_EQ(elems.size(), 3u);
  // The cells may read 0, 1, 2 or 2, 1, 0; quad 1 is in the middle either way.
  EXPECT_EQ(elems[1], 1);
  Container<GeomPick<double>> picks;
  EXPECT_TRUE(z.ExportPicks(picks));
  EXPECT_EQ(picks.count, 3);
  VectorArray<Vec3<double>, double> cps;
  z.ExportCP(cps);
  // Four loop points for each of three quads, with the shared corners repeated.
  EXPECT_EQ(cps.count, 12);
}

TEST(QuadSurfTool, ADiagonalPickNeedsTheWholeSquareCovered) {
  {
    Sheet s(2, 2);
    QuadSurfTool tool(s.n);
    Click(tool, s.n, {0});
    // Quads 0 and 3 touch only at a corner. Quads 1 and 2 complete the square and are taken along,
    // which gives the 2 by 2 grid.
    Click(tool, s.n, {3});
    ASSERT_NE(Zone0(tool), nullptr);
    EXPECT_EQ(Zone0(tool)->grid.nU, 2);
    EXPECT_EQ(Zone0(tool)->grid.nV, 2);
  }
  {
    // An L of three quads: the diagonal square misses its fourth place.
    N n;
    AddSheet(n, 2, 2);
    n.elements.Replace(nullptr, 3);
    n.elements.count = 3;
    // The topology is built again because quad 3 is gone, and the search for neighbours must not
    // come upon it.
    n.AllocPntTopo();
    QuadSurfTool tool(n);
    Click(tool, n, {1});
    // Quads 1 and 2 meet only at (1,1). Their square also needs quad 0 and the place left empty,
    // so the click is refused and the grid keeps its single cell.
    Click(tool, n, {2});
    ASSERT_NE(Zone0(tool), nullptr);
    EXPECT_EQ(Cells(*Zone0(tool)), (std::vector<std::vector<int>>{{1}}));
  }
}

TEST(QuadSurfTool, AnUnconnectedSurfaceIsRefusedAndTheGridStays) {
  N n;
  AddSheet(n, 2, 1);
  // A quad apart from the sheet.
  int p[4];
  const Vec3<double> at[] = {{5, 5, 0}, {6, 5, 0}, {6, 6, 0}, {5, 6, 0}};
  for (int i = 0; i < 4; ++i) p[i] = n.points.AddNewPoint(at[i], 4);
  nurbs_test::AddElem(n, new Quad<double>(n.points, nullptr, Vec4<int>(p[0], p[1], p[2], p[3])));
  n.elements.items[2]->RefreshBox();
  // The extra quad came after the sheet, so the point topology is built again to take it in. It
  // shares no point with the others and stays unconnected.
  n.AllocPntTopo();
  QuadSurfTool tool(n);
  Click(tool, n, {0, 1});
  ASSERT_NE(Zone0(tool), nullptr);
  const auto before = Cells(*Zone0(tool));
  EXPECT_EQ(before.size() * before[0].size(), 2u);
  Click(tool, n, {2});
  EXPECT_EQ(tool.zones.count, 1);
  // The cells themselves are compared, not just their number, so a refused pick that reordered or
  // replaced them would be noticed.
  EXPECT_EQ(Cells(*Zone0(tool)), before);
}

TEST(QuadSurfTool, RemovingAnySurfaceOfA3x3GridDeletesTheZone) {
  // Each round needs a new sheet and tool, because the removal it tests leaves no zone behind.
  for (int e = 0; e < 9; ++e) {
    SCOPED_TRACE(e);
    Sheet s(3, 3);
    QuadSurfTool tool(s.n);
    Click(tool, s.n, {0});
    // The opposite corners 0 and 8 span the full square, so two clicks take in all nine quads.
    Click(tool, s.n, {8});
    ASSERT_NE(Zone0(tool), nullptr);
    ASSERT_EQ(Zone0(tool)->grid.nU * Zone0(tool)->grid.nV, 9);
    // The clicked surface is already a cell, so the stroke becomes a removal. Corners, sides and
    // the centre (4) must all drop the whole zone.
    Click(tool, s.n, {e});
    EXPECT_EQ(tool.strokeMode, ZoneStroke_Remove);
    EXPECT_EQ(tool.zones.count, 0);
    EXPECT_FALSE(tool.IsPhased());
  }
}

TEST(QuadSurfTool, SelectAllAddsEveryQuadThenRemovesThem) {
  Sheet s(3, 2);
  QuadSurfTool tool(s.n);
  tool.ProcessingAllToZones();
  EXPECT_EQ(tool.strokeMode, ZoneStroke_Add);
  ASSERT_NE(Zone0(tool), nullptr);
  EXPECT_EQ(Zone0(tool)->grid.nU * Zone0(tool)->grid.nV, 6);
  // The same call now finds the quads in the zone and therefore removes instead of adding.
  tool.ProcessingAllToZones();
  EXPECT_EQ(tool.strokeMode, ZoneStroke_Remove);
  EXPECT_EQ(tool.zones.count, 0);
}

TEST(QuadSurfTool, LockedKindKeepsQuadsOutOfANurbsSurfaceGrid) {
  N n;
  AddSheet(n, 1, 1);  // quad 0 on (0,0)..(1,1)
  // A NURBS surface sharing the quad's right edge: points 1 (1,0) and 3 (1,1).
  DynamicGrid<int> idx;
  AllocGridFnc(idx.rows, idx.nU, idx.nV, idx.capU, idx.capV, 2, 2);
  // The row u = 0 reuses the quad's point indices instead of adding points at the same positions.
  // These shared points are what connects the two surfaces.
  idx(0, 0) = 1;
  idx(0, 1) = 3;
  idx(1, 0) = n.points.AddNewPoint(Vec3<double>(2, 0, 0), 4);
  idx(1, 1) = n.points.AddNewPoint(Vec3<double>(2, 1, 0), 4);
  auto* surf = new NurbsSurface<double>(n.points);
  surf->AllocGrid(idx);
  nurbs_test::AddElem(n, surf);
  surf->RefreshBox();
  n.AllocPntTopo();

  QuadSurfTool tool(n);
  tool.lockKind = true;
  Click(tool, n, {1});
  EXPECT_EQ(tool.PickMask(), 0x100);
  // Quad 0 borders the grid and would be taken without the lock, as the second tool below shows.
  // The refusal therefore comes from the mask, now 0x100.
  Click(tool, n, {0});
  ASSERT_NE(Zone0(tool), nullptr);
  EXPECT_EQ(Cells(*Zone0(tool)), (std::vector<std::vector<int>>{{1}}));

  QuadSurfTool mixed(n);  // quad-UV: no lock, both kinds in one grid
  Click(mixed, n, {1});
  Click(mixed, n, {0});
  ASSERT_NE(Zone0(mixed), nullptr);
  // Same surfaces and same order of clicks as above; without the lock the quad joins the NURBS
  // surface in one grid.
  EXPECT_EQ(Zone0(mixed)->grid.nU * Zone0(mixed)->grid.nV, 2);
}

TEST(QuadSurfTool, PicksThatCannotStartAGridMakeNoZone) {
  nurbs_test::Polyline line(2, false);
  QuadSurfTool tool(line.n);
  Container<GeomPick<double>> picks;
  picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity,
                               static_cast<GeomPick<double>*>(new PolPick<double>(0, -1, -1, -1, 0)), 1);
  picks.items = MoveItemToCont(picks.items, picks.count, picks.capacity,
                               static_cast<GeomPick<double>*>(new PolPick<double>(7, -1, -1, -1, 0)), 1);
  tool.strokeMode = ZoneStroke_Undecided;
  // Neither pick can start a grid: element 0 is a polyline, and index 7 names no element.
  tool.ProcessingPicksToZones(picks);
  EXPECT_EQ(tool.zones.count, 0);
  EXPECT_FALSE(tool.IsPhased());
}

TEST(QuadSurfTool, FirstPickInAnAxisViewTakesEdgeZero) {
  Sheet s(1, 1);
  QuadSurfTool tool(s.n);
  PlainEvent ev;
  RecordingViewport top;
  top.pAxis = static_cast<e_PAxis>(2);
  ev.vpt = &top;
  // Set by hand because the zone is made directly here, without mouse input. The zone reads the
  // view through this event.
  tool.strokeEvent = &ev;
  const Container<GeomPick<double>> pick = Faces(s.n, {0});
  QuadZone z(tool, *pick.items[0]);
  ASSERT_EQ(z.grid.nU * z.grid.nV, 1);
  // View 2 is a principal view, so the positions on screen are not compared and the default edge
  // remains.
  EXPECT_EQ(z.grid(0, 0).downEdg.edg, 0);
  EXPECT_EQ(z.grid(0, 0).downEdg.ih, 0);
}

// Clicks in the top view go through the NURBS picking: a click inside a
// quad picks it, a constrained click on empty space picks every quad.
TEST(QuadSurfTool, ClicksPickUnderTheCursorAndAConstrainedClickOnEmptySpacePicksAll) {
  Sheet s(3, 2);
  QuadSurfTool tool(s.n);
  LwScene scene;
  RecordingViewport top;
  top.pAxis = static_cast<e_PAxis>(2);
  top.pixSize = 0.01;
  PlainEvent ev;
  ev.vpt = &top;
  // Moves the ray and the cursor together: the ray drops from z = 10 at (x, y), and the viewport
  // position is computed for the same point.
  auto clickAt = [&](double x, double y, std::uint32_t flags) {
    ev.flags = flags;
    ev.ray = BRay<double>(Vec3<double>(x, y, 10), Vec3<double>(0, 0, -1));
    // The cursor in the view's own coordinates, as the host event gives it.
    ev.CalcPntVpt(ev.eventVpt, Vec3<double>(x, y, 0));
    // With the down position equal to the current one, press and release form a click and not a
    // drag.
    ev.downVpt = ev.eventVpt;
    EXPECT_EQ(tool.MouseDown(ev, scene), MOUSE_CS_FIRST);
    EXPECT_EQ(tool.MouseUp(ev, scene), MOUSE_EDIT_UP);
  };
  clickAt(1.5, 0.5, 0);  // inside quad 1
  ASSERT_NE(Zone0(tool), nullptr);
  EXPECT_EQ(Cells(*Zone0(tool)), (std::vector<std::vector<int>>{{1}}));
  clickAt(1.5, 0.5, 0);  // again: removes it
  EXPECT_EQ(tool.zones.count, 0);
  clickAt(20, 20, 0);  // empty space picks nothing
  EXPECT_EQ(tool.zones.count, 0);
  // The place is the same as in the click before, so the constrain flag alone makes the difference
  // between picking nothing and picking all 3 x 2 quads.
  clickAt(20, 20, BEvent::kFlagConstrain);
  ASSERT_NE(Zone0(tool), nullptr);
  EXPECT_EQ(Zone0(tool)->grid.nU * Zone0(tool)->grid.nV, 6);
}

// Seen in perspective from above with the screen's up along -y, the
// quad's edge at y = 1 (edge 2) is the lowest on screen: it faces lower v.
TEST(QuadSurfTool, FirstPickInPerspectiveTakesTheLowestEdgeOnScreen) {
  Sheet s(1, 1);
  QuadSurfTool tool(s.n);
  PlainEvent ev;
  RecordingViewport persp;
  // View 6 is a free view, so the down edge is chosen by its position on screen.
  persp.pAxis = static_cast<e_PAxis>(6);
  persp.camRay = BRay<double>(Vec3<double>(0.5, 0.5, 5), Vec3<double>(0, 0, -1));
  persp.frame.J = Vec3<double>(0, -1, 0);
  persp.frame.K = Vec3<double>(0, 0, -1);
  ev.vpt = &persp;
  tool.strokeEvent = &ev;
  const Container<GeomPick<double>> pick = Faces(s.n, {0});
  QuadZone z(tool, *pick.items[0]);
  ASSERT_EQ(z.grid.nU * z.grid.nV, 1);
  // The side edges reach up to y = 0 and so score as high as edge 0. Only edge 2 has both ends at
  // the bottom of the screen.
  EXPECT_EQ(z.grid(0, 0).downEdg.edg, 2);
  // The same pick seen from the top view keeps edge 0.
  RecordingViewport top;
  top.pAxis = static_cast<e_PAxis>(2);
  ev.vpt = &top;
  // A second zone is needed because the down edge is chosen from the view only when a grid takes
  // its first pick.
  QuadZone again(tool, *pick.items[0]);
  EXPECT_EQ(again.grid(0, 0).downEdg.edg, 0);
}

}  // namespace
