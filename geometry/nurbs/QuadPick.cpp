/*
 * Grows a grid of four-sided surfaces towards a picked one. Alloc records the neighbours across a
 * cell's four edges, FindPick follows those records outwards from the grid and lists the cells it
 * meets, and ExpandGrid arranges that list into a larger grid. The cell index FindPick returns is
 * what ExpandGrid takes as newCell, so a result of -1 makes ExpandGrid refuse.
 */
#include "geometry/nurbs/QuadPick.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/GeomPick.h"

template <class T, class E>
void QuadPick<T, E>::Alloc(const SurfEdgTopo& down, const Vec2<int>& position, const Container<E>& elements) {
  downEdg = down;
  pos = position;
  // Cleared before the checks, so that each early return leaves four empty neighbours instead of
  // those of an earlier call.
  for (SurfEdgTopo& n : incid) n = SurfEdgTopo();
  if (down.elem < 0 || down.elem >= elements.count || !elements.items[down.elem]) return;
  const E& e = *elements.items[down.elem];
  const int type = e.Type();
  if (type != ElemType_Quad && type != ElemType_BezierSurface && type != ElemType_NurbsSurface) return;
  const auto& s = static_cast<const Surface<T>&>(e);
  EdgTopo walk = DownEtp();
  if (walk.ih < 0 || walk.ih >= s.IhCount() || walk.edg < 0 || walk.edg >= s.EdgCount(walk.ih)) return;
  for (SurfEdgTopo& n : incid) {
    // A failed lookup is reset to no neighbour; the walk still turns to the next edge, so slot k
    // keeps matching side k.
    if (!s.CalcIncidSEtp(n, elements, SurfEdgTopo{walk.elem, walk.ih, walk.edg, down.dir})) n = SurfEdgTopo();
    s.IterEdgAcw(walk);
  }
}

template <class T, class E>
int QuadPick<T, E>::FindPick(DynamicArray<QuadPick>& cells, DynamicArray<int>& cellOfElement,
                             const Container<E>& elements, const DynamicGrid<QuadPick>& grid,
                             const GeomPick<T>& pick) {
  cellOfElement.ReAlloc(elements.count);
  for (int& c : cellOfElement) c = -1;
  cells.Reset();
  const int gridCells = grid.nU * grid.nV;
  cells.ReAllocMem(gridCells);
  for (int u = 0; u < grid.nU; ++u)
    for (int v = 0; v < grid.nV; ++v) {
      const QuadPick& c = grid(u, v);
      if (c.downEdg.elem >= 0 && c.downEdg.elem < elements.count) cellOfElement[c.downEdg.elem] = cells.count;
      cells.Add(c, gridCells);
    }
  if (cells.count == 0) return -1;
  // Steps anticlockwise from the shared edge to the neighbour's down edge,
  // and the neighbour's grid offset, for the down, right, up and left
  // neighbours.
  static constexpr int kTurns[4] = {2, 1, 0, 3};
  static constexpr int kDu[4] = {0, 1, 0, -1};
  static constexpr int kDv[4] = {-1, 0, 1, 0};
  const int target = pick.ItemI();
  int found = -1;
  // cells is both the queue and the result: the bound is read anew each round, so cells appended
  // below are visited in their turn.
  for (int i = 0; i < cells.count; ++i) {
    for (int k = 0; k < 4; ++k) {
      // Read afresh: appending may move the cells.
      const SurfEdgTopo across = cells[i].incid[k];
      if (across.elem < 0 || across.elem >= elements.count || !elements.items[across.elem]) continue;
      const E& e = *elements.items[across.elem];
      // An element that has a cell is never queued again, which ends the walk even where surfaces
      // form a ring. The mask test has to precede the cast to Surface.
      if (!(e.SurfSNapMask() & 0x2100) || cellOfElement[across.elem] != -1) continue;
      const auto& s = static_cast<const Surface<T>&>(e);
      EdgTopo down{across.elem, across.ih, across.edg};
      // For k = 1 the shared edge is the right neighbour's left edge, so one anticlockwise step
      // reaches its down edge, and a cell at (2, 5) puts it at (3, 5).
      for (int t = 0; t < kTurns[k]; ++t) s.IterEdgAcw(down);
      const Vec2<int> at(cells[i].pos.x + kDu[k], cells[i].pos.y + kDv[k]);
      QuadPick next;
      next.Alloc(SurfEdgTopo{down.elem, down.ih, down.edg, across.dir}, at, elements);
      // The count before Add is the index the new cell is about to get.
      cellOfElement[across.elem] = cells.count;
      if (across.elem == target && found == -1) found = cells.count;
      cells.Add(next, cells.count > 16 ? cells.count : 16);  // doubling: one cell per surface
    }
  }
  return found;
}

template <class T, class E>
bool QuadPick<T, E>::ExpandGrid(DynamicGrid<QuadPick>& newGrid, const DynamicArray<QuadPick>& cells,
                               const DynamicGrid<QuadPick>& grid, int newCell) {
  if (&newGrid == &grid || grid.nU <= 0 || grid.nV <= 0 || newCell < 0 || newCell >= cells.count) return false;
  const Vec2<int>& first = grid(0, 0).pos;
  const Vec2<int>& last = grid(grid.nU - 1, grid.nV - 1).pos;
  const Vec2<int>& add = cells[newCell].pos;
  // Corners are compared both ways, as the new cell may lie on any side. With a grid at (0, 0) and
  // a new cell at (-2, 0), u runs from -2 to 0, giving nu = 3 and nv = 1. The 64-bit type keeps
  // the differences from overflowing int.
  const std::int64_t u0 = std::min({first.x, last.x, add.x}), u1 = std::max({first.x, last.x, add.x});
  const std::int64_t v0 = std::min({first.y, last.y, add.y}), v1 = std::max({first.y, last.y, add.y});
  const std::int64_t nu = u1 - u0 + 1, nv = v1 - v0 + 1;
  // Fewer cells than places can never fill the grid; refusing before the
  // allocation also keeps a far position from asking for a huge block.
  if (nu * nv > cells.count) return false;
  AllocGridFnc(newGrid.rows, newGrid.nU, newGrid.nV, newGrid.capU, newGrid.capV, static_cast<int>(nu),
               static_cast<int>(nv));
  std::vector<char> filled(static_cast<std::size_t>(nu * nv), 0);
  std::int64_t copied = 0;
  bool twice = false;
  for (const QuadPick& c : cells) {
    // The walk covers all connected surfaces, so cells beyond the extent are normal and are
    // skipped.
    if (c.pos.x < u0 || c.pos.x > u1 || c.pos.y < v0 || c.pos.y > v1) continue;
    const int u = static_cast<int>(c.pos.x - u0), v = static_cast<int>(c.pos.y - v0);
    char& f = filled[static_cast<std::size_t>(u * nv + v)];
    if (f) {
      twice = true;
      break;
    }
    f = 1;
    newGrid(u, v) = c;
    ++copied;
  }
  // No place is counted twice, so copied equals nu * nv only when no place is empty.
  if (twice || copied != nu * nv) {
    FreeGridMem(newGrid.rows, newGrid.nU, newGrid.nV, newGrid.capU, newGrid.capV);
    return false;
  }
  return true;
}

template struct QuadPick<double, Element<double>>;
template struct QuadPick<float, Element<float>>;
