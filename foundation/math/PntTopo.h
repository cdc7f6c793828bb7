#pragma once
// The topology cursors of the elements: PntTopo names one control point of
// one element (element, loop, edge, position along the edge, two values of
// the element's point iteration, point index) and EdgTopo one edge (element,
// loop, edge). Both are plain records stored as their bytes as they lie in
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
