#pragma once
// The ear clipping of EarClipping.cpp, its corner tests: whether one corner
// spoils an ear (EarCornerSpoils) in line, told at once where the corner
// lies far beyond an edge's line, and the walk over the whole ring that
// names the first corner that spoils an ear. Include it from
// EarClipping.cpp only: its contents are that file's own (internal
// linkage), as if written there.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/containers/BStack.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/EarTest.h"
#include "foundation/math/PlanarPredicates.h"
#include "foundation/math/Vec.h"

namespace {

// A triangle's edge from its lower end: x = x + (y - y0) * slope for y in
// [y0, y1].
struct BandEdge {
  double x, y0, y1, slope;
};

// The x extent [xl, xh] of a triangle within the band lo..hi: that of its
// edges clipped to the band; xl > xh where none reaches it.
[[gnu::always_inline]] inline void BandExtent(const BandEdge (&edges)[3], double lo, double hi, double& xl,
                                              double& xh) {
  xl = std::numeric_limits<double>::infinity();
  xh = -xl;
  for (const BandEdge& e : edges) {
    if (e.y1 < lo || e.y0 > hi) continue;
    const double x0 = e.x + ((lo > e.y0 ? lo : e.y0) - e.y0) * e.slope;
    const double x1 = e.x + ((hi < e.y1 ? hi : e.y1) - e.y0) * e.slope;
    xl = std::min(xl, std::min(x0, x1));
    xh = std::max(xh, std::max(x0, x1));
  }
}

// p lies within 1e-10 of the segment u-v, as the in-triangle test measures
// it; out of line, as few corners come near an ear's edges.
template <class T>
[[gnu::noinline]] bool NearEarEdge(const Vec2<T>& p, const Vec2<T>& u, const Vec2<T>& v) {
  Vec2<T> foot;
  p.ProjEdge(foot, u, v);
  return (foot - p).Len() <= T(1e-10);
}

// IsPntInTriangleFnc(p, ear.a, ear.apex, ear.c, acw) in line: p is inside
// unless it lies strictly outside an edge, on the side the turn makes
// outer, and farther than 1e-10 from it. The test's product of the side
// with a sign of 1 or -1 is the side or its negation, so its comparison
// is one of the side itself.
template <class T>
bool InEar(const Vec2<T>& p, const EarTriangle<T>& ear, bool acw) {
  const auto outside = [&](const Vec2<T>& u, const Vec2<T>& v) {
    const T side = (p.y - u.y) * (v.x - u.x) - (p.x - u.x) * (v.y - u.y);
    return (acw ? side < T(0) : side > T(0)) && !NearEarEdge(p, u, v);
  };
  return !outside(ear.a, ear.apex) && !outside(ear.apex, ear.c) && !outside(ear.c, ear.a);
}

// InEar(p, ear, acw) for the ear whose corners, in turn round it, are u0,
// u1, u2 (one of a, apex, c and the two after it), told at once where p
// lies beyond an edge's line by far more than the band of 1e-10 and the
// rounding of the side and the distance (band times the edge's |dx| +
// |dy|, as FarSide bounds it): there the distance test could only answer
// "farther". The sides are InEar's own, and the answer an "and" of the
// edges', whichever comes first.
template <class T>
[[gnu::always_inline]] inline bool InEarBanded(const Vec2<T>& p, const Vec2<T>& u0, const Vec2<T>& u1,
                                               const Vec2<T>& u2, bool acw, double band) {
  const auto outside = [&](const Vec2<T>& u, const Vec2<T>& v) __attribute__((always_inline)) {
    const T ex = v.x - u.x, ey = v.y - u.y;
    const T side = (p.y - u.y) * ex - (p.x - u.x) * ey;
    if (!(acw ? side < T(0) : side > T(0))) return false;
    if ((acw ? -double(side) : double(side)) > band * (std::fabs(double(ex)) + std::fabs(double(ey)))) return true;
    return !NearEarEdge(p, u, v);
  };
  return !outside(u0, u1) && !outside(u1, u2) && !outside(u2, u0);
}

// The first edge u-v of InEarBanded(p, u, v, w, acw, band), for the many
// corners a scan of the grid asks about one ear: its differences and
// margin taken once, in values of the scan's own, which its stores
// (marking corners off) cannot reach. With the differences negated for
// acw the side comes out negated, exactly (rounding is symmetric in sign):
// InEarBanded's side, made positive on the outer side. The margin is never
// negative, so a side beyond it is one InEarBanded finds far outside, and
// answers false for.
template <class T>
struct FarEdge {
  T ux, uy, ex, ey;
  double limit;
  [[gnu::always_inline]] FarEdge(const Vec2<T>& u, const Vec2<T>& v, bool acw, double band) : ux(u.x), uy(u.y) {
    const T dx = v.x - u.x, dy = v.y - u.y;
    limit = band * (std::fabs(double(dx)) + std::fabs(double(dy)));
    ex = acw ? -dx : dx;
    ey = acw ? -dy : dy;
  }
  [[gnu::always_inline]] bool Far(const Vec2<T>& p) const {
    return double((p.y - uy) * ex - (p.x - ux) * ey) > limit;
  }
};

// EarCornerSpoils(ear, m, pos, acw) != EarSpoiledNot for a corner m other
// than the ear's three, with the in-triangle test in line: for the single
// corners the ear tests ask before a search (the last spoiler, the corner
// after the ear), which mostly lie in the ear's box. kBanded: the test is
// told at once far beyond an edge (InEarBanded, band as FarSide's), for
// rings that have a grid.
template <bool kBanded, class T>
[[gnu::always_inline]] inline bool CornerSpoils(const EarTriangle<T>& ear, const BStack<int>* m,
                                                const DynamicArray<Vec2<T>>& pos, bool acw, double band = 0) {
  const BStack<int>* node = ear.node;
  const int id = m->value;
  // Off the ear's box EarCornerSpoils passes over every corner but copies
  // of the apex: asked first, as RingSpoiler asks it, since the ids of the
  // neighbours cost a reading each.
  const Vec2<T>& q = pos.items[m->index];
  if ((q.x < ear.minX || q.x > ear.maxX || q.y < ear.minY || q.y > ear.maxY) && id != node->value) return false;
  if (id == node->previous->value || id == node->next->value) return false;
  if (id == node->value) return EarCornerSpoils(ear, m, pos, acw) != EarSpoiledNot;
  if constexpr (kBanded)
    return InEarBanded(q, ear.a, ear.apex, ear.c, acw, band);
  else
    return InEar(q, ear, acw);
}

// The first corner along the ring after the ear's that spoils the ear at
// node (EarCornerSpoils), or null: TriangleIntersectWithRestPolygon's walk,
// naming the corner it stops at. In line in the small rings' ear test, so
// that the ear stays in registers through the walk. kSmall: for that test,
// whose rings have no scale of their own for InEarBanded's band, with
// EarHoldsFar in place of InEar.
template <class T, bool kSmall = false>
[[gnu::always_inline]] inline const BStack<int>* RingSpoiler(const EarTriangle<T>& ear,
                                                           const DynamicArray<Vec2<T>>& pos, bool acw) {
  const BStack<int>* node = ear.node;
  const int prevId = node->previous->value, nextId = node->next->value, apexId = node->value;
  for (const BStack<int>* m = node->next->next; m != node->previous; m = m->next) {
    // The corners EarCornerSpoils passes over at once: those of the
    // neighbours' points, and (but for copies of the apex) those off the
    // ear's box. Most corners lie off the box, so it is asked first.
    const int id = m->value;
    const Vec2<T>& q = pos.items[m->index];
    if ((q.x < ear.minX || q.x > ear.maxX || q.y < ear.minY || q.y > ear.maxY) && id != apexId) continue;
    if (id == prevId || id == nextId) continue;
    // Past those tests a corner other than a copy of the apex lies in the
    // ear's box, where EarCornerSpoils asks the in-triangle test alone.
    if (id == apexId ? EarCornerSpoils(ear, m, pos, acw) != EarSpoiledNot
                     : (kSmall ? EarHoldsFar(ear, q, acw) : InEar(q, ear, acw)))
      return m;
  }
  return nullptr;
}

}  // namespace
