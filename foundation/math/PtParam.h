#pragma once
// A selected point of an element with a value of its own (for the round
// corner tool: the corner's size, the fillet radius, chamfer length or blend
// reach). Selections store these records as their bytes and keep them sorted
// by the point's element, loop and edge; the rest of the record takes no part
// in the order.

#include "foundation/math/PntTopo.h"

template <class T>
struct PtParam {
  PntTopo topo;  // elem, ih and edg lead the record and give its order
  T size = T(0);

  // Lexicographic on (element, loop, edge); equal records give true.
  bool operator<=(const PtParam& o) const {
    if (topo.elem != o.topo.elem) return topo.elem < o.topo.elem;
    if (topo.ih != o.topo.ih) return topo.ih < o.topo.ih;
    return topo.edg <= o.topo.edg;
  }
  // The matching strict order.
  bool operator<(const PtParam& o) const {
    if (topo.elem != o.topo.elem) return topo.elem < o.topo.elem;
    if (topo.ih != o.topo.ih) return topo.ih < o.topo.ih;
    return topo.edg < o.topo.edg;
  }
};
static_assert(sizeof(PtParam<double>) == 40);
static_assert(sizeof(PtParam<float>) == 32);
