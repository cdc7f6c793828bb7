#include "geometry/nurbs/QuadPick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "foundation/containers/DynamicGrid.h"
#include "geometry/nurbs/NurbsGridObjects_test.h"
#include "geometry/nurbs/NurbsTestObjects_test.h"
#include "geometry/surfaces/GeomPick.h"
#include "geometry/surfaces/Triangle.h"

namespace {

using nurbs_test::AddElem;
using nurbs_test::AddSheet;
using nurbs_test::N;
using Pick = QuadPick<double, Element<double>>;
using Grid = DynamicGrid<Pick>;

// A 1 x 1 grid on quad `elem`, its edge 0 as down edge.
Grid OneCell(const N& n, int elem) {
  Grid g;
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, 1, 1);
  g(0, 0).Alloc(SurfEdgTopo{elem, 0, 0, -1}, Vec2<int>(0, 0), n.elements);
  return g;
}

PolPick<double> FacePick(int elem) { return PolPick<double>(elem, -1, -1, -1, GeomPick<double>::kUnsetT); }

// The elements of a grid, row by row.
std::vector<int> Elems(const Grid& g) {
  std::vector<int> out;
  for (int u = 0; u < g.nU; ++u)
    for (int v = 0; v < g.nV; ++v) out.push_back(g(u, v).downEdg.elem);
  return out;
}

// A bare cell at a position, for the grid arithmetic alone.
Pick At(int elem, int u, int v) {
  Pick p;
  p.Alloc(SurfEdgTopo{elem, 0, 0, -1}, Vec2<int>(u, v), Container<Element<double>>());
  return p;
}

// Cells side by side see each other across the edges that face: the
// right neighbour of (u, v) is the cell (u + 1, v), whose left neighbour
// is (u, v); the same upwards. A wrong turn of a new cell's down edge
// breaks this.
void ExpectNeighboursAgree(const Grid& g) {
  for (int u = 0; u < g.nU; ++u)
    for (int v = 0; v < g.nV; ++v) {
      SCOPED_TRACE(testing::Message() << "cell " << u << ", " << v);
      EXPECT_EQ(g(u, v).pos.x - g(0, 0).pos.x, u);
      EXPECT_EQ(g(u, v).pos.y - g(0, 0).pos.y, v);
      if (u + 1 < g.nU) {
        EXPECT_EQ(g(u, v).incid[1].elem, g(u + 1, v).downEdg.elem);
        EXPECT_EQ(g(u + 1, v).incid[3].elem, g(u, v).downEdg.elem);
      }
      if (v + 1 < g.nV) {
        EXPECT_EQ(g(u, v).incid[2].elem, g(u, v + 1).downEdg.elem);
        EXPECT_EQ(g(u, v + 1).incid[0].elem, g(u, v).downEdg.elem);
      }
    }
}

TEST(QuadPickGrow, SurfaceTwoCellsAwayTakesTheOneBetween) {
  N n;
  AddSheet(n, 3, 1);  // quads 0, 1, 2 in a row along x
  const Grid g = OneCell(n, 0);
  DynamicArray<Pick> cells;
  DynamicArray<int> cellOf;
  const int found = Pick::FindPick(cells, cellOf, n.elements, g, FacePick(2));
  ASSERT_GE(found, 0);
  ASSERT_EQ(cellOf.count, 3);
  for (int e = 0; e < 3; ++e) {
    ASSERT_GE(cellOf[e], 0) << e;
    EXPECT_EQ(cells[cellOf[e]].downEdg.elem, e);
  }
  EXPECT_EQ(cellOf[2], found);
  // The row's cells keep one v and step one u each, the middle one
  // between the other two.
  const Vec2<int> p0 = cells[cellOf[0]].pos, p1 = cells[cellOf[1]].pos, p2 = cells[cellOf[2]].pos;
  EXPECT_EQ(p0.y, p1.y);
  EXPECT_EQ(p1.y, p2.y);
  EXPECT_EQ(std::abs(p1.x - p0.x), 1);
  EXPECT_EQ(p2.x - p1.x, p1.x - p0.x);

  Grid grown;
  ASSERT_TRUE(Pick::ExpandGrid(grown, cells, g, found));
  ASSERT_EQ(grown.nU * grown.nV, 3);
  EXPECT_EQ(grown.nV, 1);
  std::vector<int> elems = Elems(grown);
  EXPECT_EQ(elems[1], 1);
  EXPECT_TRUE((elems == std::vector<int>{0, 1, 2}) || (elems == std::vector<int>{2, 1, 0}));
  ExpectNeighboursAgree(grown);
}

TEST(QuadPickGrow, DiagonalPickNeedsTheWholeSquare) {
  {
    N n;
    AddSheet(n, 2, 2);
    const Grid g = OneCell(n, 0);
    DynamicArray<Pick> cells;
    DynamicArray<int> cellOf;
    const int found = Pick::FindPick(cells, cellOf, n.elements, g, FacePick(3));
    ASSERT_GE(found, 0);
    Grid grown;
    ASSERT_TRUE(Pick::ExpandGrid(grown, cells, g, found));
    EXPECT_EQ(grown.nU, 2);
    EXPECT_EQ(grown.nV, 2);
    std::vector<int> elems = Elems(grown);
    std::sort(elems.begin(), elems.end());
    EXPECT_EQ(elems, (std::vector<int>{0, 1, 2, 3}));
    ExpectNeighboursAgree(grown);
  }
  {
    // Quads 0, 1 and 3 of the square: 3 is reached through 1, but the
    // square has a hole, so no grid is allocated.
    N n;
    AddSheet(n, 2, 2);
    delete n.elements.items[2];
    n.elements.items[2] = nullptr;
    n.AllocPntTopo();
    const Grid g = OneCell(n, 0);
    DynamicArray<Pick> cells;
    DynamicArray<int> cellOf;
    const int found = Pick::FindPick(cells, cellOf, n.elements, g, FacePick(3));
    ASSERT_GE(found, 0);
    EXPECT_EQ(cells.count, 3);
    Grid grown;
    EXPECT_FALSE(Pick::ExpandGrid(grown, cells, g, found));
    EXPECT_EQ(grown.rows, nullptr);
  }
}

TEST(QuadPickGrow, NurbsPatchesGrowLikeQuads) {
  // Four bilinear NURBS patches in a 2 x 2 block over a shared lattice,
  // and a triangle against the block's side, which the walk does not
  // enter: no grid takes a triangle.
  grid_test::Obj<double> o;
  int id[3][3];
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) id[x][y] = o.Pt(Vec3<double>(x, y, 0));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) o.AddGrid({{id[x][y], id[x][y + 1]}, {id[x + 1][y], id[x + 1][y + 1]}});
  const int apex = o.Pt(Vec3<double>(3, 0.5, 0));
  o.Add(new Triangle<double>(o.n.points, nullptr, Vec3<int>(id[2][0], apex, id[2][1])));
  o.n.AllocPntTopo();
  const Grid g = OneCell(o.n, 0);
  DynamicArray<Pick> cells;
  DynamicArray<int> cellOf;
  const int found = Pick::FindPick(cells, cellOf, o.n.elements, g, GSurPick<double>());
  EXPECT_EQ(found, -1);  // a pick naming no element
  EXPECT_EQ(cells.count, 4);
  EXPECT_EQ(cellOf[4], -1);
  GSurPick<double> pick;
  pick.item = 3;  // the patch diagonal to the first
  const int diag = Pick::FindPick(cells, cellOf, o.n.elements, g, pick);
  ASSERT_GE(diag, 0);
  Grid grown;
  ASSERT_TRUE(Pick::ExpandGrid(grown, cells, g, diag));
  EXPECT_EQ(grown.nU * grown.nV, 4);
  ExpectNeighboursAgree(grown);
}

TEST(QuadPickGrow, WalkRefusesWhatItCannotReach) {
  N n;
  AddSheet(n, 2, 1);
  // A quad apart from the sheet.
  const int base = n.points.pnt.count;
  for (const Vec3<double>& p : {Vec3<double>(5, 5, 0), Vec3<double>(6, 5, 0), Vec3<double>(6, 6, 0),
                                Vec3<double>(5, 6, 0)})
    n.points.AddNewPoint(p, 4);
  AddElem(n, new Quad<double>(n.points, nullptr, Vec4<int>(base, base + 1, base + 2, base + 3)));
  n.AllocPntTopo();
  DynamicArray<Pick> cells;
  DynamicArray<int> cellOf;
  struct Case {
    const char* name;
    int pick;
  } cases[] = {{"not connected", 2}, {"already a cell", 0}, {"no such element", 40}};
  const Grid g = OneCell(n, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Pick::FindPick(cells, cellOf, n.elements, g, FacePick(c.pick)), -1);
    // The walk still covers the connected sheet, and nothing else.
    EXPECT_EQ(cells.count, 2);
    EXPECT_EQ(cellOf[2], -1);
  }
  // An empty grid has nothing to walk from.
  EXPECT_EQ(Pick::FindPick(cells, cellOf, n.elements, Grid(), FacePick(1)), -1);
  EXPECT_EQ(cells.count, 0);
}

TEST(QuadPickGrow, NeighbourOutsideTheObjectIsPassedOver) {
  N n;
  AddSheet(n, 2, 1);
  Grid g = OneCell(n, 0);
  // A cell whose stored neighbours name elements the object lacks (as a
  // grid kept across an edit of the object can).
  for (SurfEdgTopo& s : g(0, 0).incid) s.elem = n.elements.count + 3;
  g(0, 0).incid[2].elem = -7;
  DynamicArray<Pick> cells;
  DynamicArray<int> cellOf;
  EXPECT_EQ(Pick::FindPick(cells, cellOf, n.elements, g, FacePick(1)), -1);
  EXPECT_EQ(cells.count, 1);
  EXPECT_EQ(cellOf[1], -1);
}

TEST(QuadPickGrow, ExpandGridFaults) {
  const Grid one = [] {
    Grid g;
    AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, 1, 1);
    g(0, 0) = At(0, 0, 0);
    return g;
  }();
  struct Case {
    const char* name;
    std::vector<Pick> cells;
    int newCell;
  } cases[] = {
      // Far more places than cells: refused before allocating.
      {"extent beyond the cells", {At(0, 0, 0), At(1, 900000, 900000)}, 1},
      {"new cell out of range", {At(0, 0, 0), At(1, 1, 0)}, 2},
      {"negative new cell", {At(0, 0, 0), At(1, 1, 0)}, -1},
      // As many cells as places, but two share (1, 0) and (0, 1) stays
      // empty: a count alone would leave it uninitialised.
      {"two cells at one place", {At(0, 0, 0), At(1, 1, 0), At(2, 1, 0), At(3, 1, 1)}, 3},
      {"a place left empty", {At(0, 0, 0), At(1, 1, 0), At(3, 1, 1), At(4, 7, 7)}, 2},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    DynamicArray<Pick> cells;
    for (const Pick& p : c.cells) cells.Add(p, 8);
    Grid out;
    EXPECT_FALSE(Pick::ExpandGrid(out, cells, one, c.newCell));
    EXPECT_EQ(out.rows, nullptr);
    EXPECT_EQ(out.nU * out.nV, 0);
  }
  // An empty grid, and the grid as its own output.
  DynamicArray<Pick> cells;
  cells.Add(At(0, 0, 0), 2);
  Grid out;
  EXPECT_FALSE(Pick::ExpandGrid(out, cells, Grid(), 0));
  Grid self = one;
  EXPECT_FALSE(Pick::ExpandGrid(self, cells, self, 0));
  EXPECT_EQ(self.nU * self.nV, 1);
}

}  // namespace
