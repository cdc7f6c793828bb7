#pragma once
// QuadPick<T, E>: one cell of a picked grid of four-sided surfaces (quads,
// Bezier and NURBS surfaces lying side by side like the cells of a net):
// the cell's surface with the edge of it that faces lower v, its grid
// position, and the edges of the surfaces across its four edges. The quad
// grid operations read the down edge; the quad-zone tool grows the grid.
//
// A plain record: grids of picks (DynamicGrid) copy it byte for byte and
// leave new items unconstructed, so it has no virtual member.

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/math/PntTopo.h"
#include "foundation/math/Vec.h"

template <class T>
class GeomPick;

template <class T, class E>
struct QuadPick {
  // The cell's surface (element index) and its edge facing v - 1 (loop,
  // edge and the surface's orientation).
  SurfEdgTopo downEdg;
  // Grid coordinates (u, v).
  Vec2<int> pos;
  // For the cell's edges anticlockwise from the down edge (down, right, up,
  // left: towards v - 1, u + 1, v + 1, u - 1), the edge of the adjacent
  // surface that shares it; element -1 where there is none.
  SurfEdgTopo incid[4];

  // Stores down and position, then walks the surface's four edges
  // anticlockwise from down and stores the one other surface edge sharing
  // each. The neighbours are read from the points' element incidence, so
  // the object needs its point topology (Nurbs::AllocPntTopo). A down edge
  // naming no quad, Bezier or NURBS surface of elements leaves all four
  // neighbours none.
  void Alloc(const SurfEdgTopo& down, const Vec2<int>& position, const Container<E>& elements);
  // The down edge without its orientation.
  EdgTopo DownEtp() const { return EdgTopo{downEdg.elem, downEdg.ih, downEdg.edg}; }

  // A breadth-first walk from the cells of grid over every surface
  // connected to them through the cells' neighbours. cells gets the grid's
  // cells row by row, then one new cell per surface met (quads, Bezier and
  // NURBS surfaces only), each turned so that its down edge faces lower v
  // and placed one step from the cell it was reached from; cellOfElement
  // gets one entry per element: its cell in cells, or -1. Answers the cell
  // of pick's surface, or -1 when the walk does not meet it (the grid is
  // empty, the surface is not connected or is already a cell). A neighbour
  // naming no element of elements is passed over. Costs O(elements +
  // cells).
  static int FindPick(DynamicArray<QuadPick>& cells, DynamicArray<int>& cellOfElement,
                      const Container<E>& elements, const DynamicGrid<QuadPick>& grid, const GeomPick<T>& pick);
  // The grid spanned by grid and cells[newCell]: the extent runs from the
  // position of grid's first cell to that of its last, widened to take in
  // the new cell; newGrid gets one row per u and one column per v of it,
  // and every cell of cells inside it at (u - smallest u, v - smallest v).
  // True only when every place of newGrid is filled exactly once. False,
  // newGrid untouched, when grid is empty, newCell names no cell or the
  // extent has more places than cells has cells; false, newGrid freed, when
  // a place is left empty or two cells claim one (two surfaces of a net
  // that is not flat can reach one position). newGrid must not be grid.
  static bool ExpandGrid(DynamicGrid<QuadPick>& newGrid, const DynamicArray<QuadPick>& cells,
                         const DynamicGrid<QuadPick>& grid, int newCell);
};

template <class T>
class Element;

extern template struct QuadPick<double, Element<double>>;
extern template struct QuadPick<float, Element<float>>;
