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
#include "foundation/math/PntTopo.h"
#include "foundation/math/Vec.h"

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
};

template <class T>
class Element;

extern template struct QuadPick<double, Element<double>>;
extern template struct QuadPick<float, Element<float>>;
