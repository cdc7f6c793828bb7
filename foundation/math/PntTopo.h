#pragma once
// The topology records through which every caller addresses the loops,
// edges and points of an element: EdgTopo names one edge (element, loop,
// edge), PntTopo one point of it, SurfEdgTopo an edge seen in one sense,
// RemEdgTopo one edge edit and PntEdgI a point of a chain. All are plain
// records stored as their bytes as they lie in memory, so field order and
// widths are fixed, with no padding.

#include <cstdint>

struct PntTopo {
  std::int32_t elem = 0;
  std::int32_t ih = 0;  // loop: 0 the outer boundary, 1.. holes
  std::int32_t edg = 0;
  std::int32_t pnt = 0;     // place on the edge, 0 = the edge's first point
  std::int32_t u = 0;       // grid indices (grid surfaces only; 0 elsewhere)
  std::int32_t v = 0;
  std::int32_t point = -1;  // index in the point container; -1 until known

  // Two records are equal when they name the same point (the last field).
  bool operator==(const PntTopo& o) const { return point == o.point; }
};
static_assert(sizeof(PntTopo) == 28);

struct EdgTopo {
  std::int32_t elem = 0;
  std::int32_t ih = 0;
  std::int32_t edg = 0;

  bool operator==(const EdgTopo& o) const { return elem == o.elem && ih == o.ih && edg == o.edg; }
  // Lexicographic: element, then loop, then edge.
  bool operator<(const EdgTopo& o) const {
    if (elem != o.elem) return elem < o.elem;
    if (ih != o.ih) return ih < o.ih;
    return edg < o.edg;
  }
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

// One edge edit: which edge of which element, and which neighbour takes
// over its end: mode 0 none (the edge just goes), 1 the following edge of
// the loop takes its first point, 2 the preceding edge its last point. A
// chain of segments reads only edg and mode.
struct RemEdgTopo {
  std::int32_t elem = -1;
  std::int32_t ih = 0;
  std::int32_t edg = -1;
  std::int32_t mode = 0;
};
static_assert(sizeof(RemEdgTopo) == 16);
