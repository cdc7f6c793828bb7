#pragma once
// IhEdgT<T>: a place on an edge of an element whose loops are known: edge
// edg of loop ih, at the edge segment's own parameter t. The companion of
// the topology records of PntTopo.h; a plain record stored as its bytes, so
// its field order and widths are fixed, with no padding.

#include <cstdint>

template <class T>
struct IhEdgT {
  std::int32_t ih = 0;
  std::int32_t edg = 0;
  T t = T(0);
};
static_assert(sizeof(IhEdgT<double>) == 16);
static_assert(sizeof(IhEdgT<float>) == 12);
