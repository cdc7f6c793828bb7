#pragma once
// The topology records through which every caller addresses the loops,
// edges and points of an element: EdgTopo names one edge (element, loop,
// edge), PntTopo one point of it, SurfEdgTopo an edge seen with an
// orientation and RemEdgTopo one edge edit. PntTopo and EdgTopo are also
// stored as their bytes as they lie in memory, so field order and widths are
// fixed: 28 and 12 bytes, no padding.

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

// An edge seen with an orientation (0 clockwise, 1 anticlockwise, -1 none):
// an orientation other than the element's own takes the edge reversed.
struct SurfEdgTopo {
  std::int32_t elem = -1;
  std::int32_t ih = 0;
  std::int32_t edg = 0;
  std::int32_t orient = -1;

  EdgTopo Etp() const { return {elem, ih, edg}; }
};

// One edge edit: mode 0 removes the edge; 1 removes it and gives the
// following edge of the loop its first point; 2 removes it and gives the
// preceding edge its last point.
struct RemEdgTopo {
  std::int32_t elem = -1;
  std::int32_t ih = 0;
  std::int32_t edg = -1;
  std::int32_t mode = 0;
};
