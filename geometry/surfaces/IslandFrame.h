#pragma once
// Internal to the surface kinds with loops (FlatSurface, PolygonIsland):
// included only from their .cpp files. Loop and edge index wrapping, and
// the island's 2-D system.

#include "foundation/math/Vec.h"

namespace island_detail {

// i modulo n in 0..n-1 for any sign of i; 0 when n <= 0 (nothing to name).
inline int Wrap(int i, int n) { return n > 0 ? ((i % n) + n) % n : 0; }

// The island's 2-D system: origin o, x towards p, y = unit(x x n) with the
// right-hand cross product. Maps P to ((P - o).x, (P - o).y). Degenerate
// input (p at the origin, x along n) gives zero axes, not a failure.
template <class T>
struct Frame2d {
  Vec3<T> o, x, y;
  Frame2d(const Vec3<T>& origin, const Vec3<T>& p, const Vec3<T>& n)
      : o(origin), x((p - origin).Unit()), y(CrossRight(x, n).Unit()) {}
  Vec2<T> Map(const Vec3<T>& p) const {
    const Vec3<T> d = p - o;
    return Vec2<T>(d.Dot(x), d.Dot(y));
  }
};

}  // namespace island_detail
