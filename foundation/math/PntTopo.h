#pragma once
// The topology cursors of the elements: PntTopo names one control point of
// one element (element, loop, edge, position along the edge, two values of
// the element's point iteration, point index) and EdgTopo one edge (element,
// loop, edge), SurfEdgTopo an edge in a sense and PntEdgI a point of a
// chain. All are plain records stored as their bytes as they lie in
// memory, so field order and widths are fixed: 28 and 12 bytes, no padding.
// Only the record layout and equality are declared here; the element code
// adds what it needs.

#include <cstdint>

struct PntTopo {
  std::int32_t elem = 0;
  std::int32_t ih = 0;  // island (0) or hole loop
  std::int32_t edg = 0;
  std::int32_t pos = 0;  // the control point's position along the edge
  std::int32_t iterA = 0;
  std::int32_t iterB = 0;
  std::int32_t pnt = -1;  // point index

  // Two records are equal when they name the same point (the last field).
  bool operator==(const PntTopo& o) const { return pnt == o.pnt; }
};
static_assert(sizeof(PntTopo) == 28);

struct EdgTopo {
  std::int32_t elem = 0;
  std::int32_t ih = 0;
  std::int32_t edg = 0;

  bool operator==(const EdgTopo& o) const { return elem == o.elem && ih == o.ih && edg == o.edg; }
};
static_assert(sizeof(EdgTopo) == 12);

// An edge seen in one sense: dir is an e_CwAcw value; when it differs from
// the element's own orientation the edge is walked reversed (-1: as it is).
// {-1, 0, 0, -1} names no edge.
struct SurfEdgTopo {
  std::int32_t elem = -1;
  std::int32_t ih = 0;
  std::int32_t edg = 0;
  std::int32_t dir = -1;

  bool operator==(const SurfEdgTopo&) const = default;
};
static_assert(sizeof(SurfEdgTopo) == 16);

// A control point of a chain: the edge (segment) and the point within it.
struct PntEdgI {
  std::int32_t edg = -1;
  std::int32_t pnt = -1;

  bool operator==(const PntEdgI&) const = default;
};
static_assert(sizeof(PntEdgI) == 8);

// Which segment of a chain to remove, and which neighbour takes over its
// end: 0 none, 1 the next one takes its first point, 2 the previous one its
// last point.
struct RemEdgTopo {
  std::int32_t seg = -1;
  std::int32_t mode = 0;
};
