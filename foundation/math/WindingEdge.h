#pragma once
// One edge of the winding walk of IsPntInPolygonFnc, on its own so that a
// caller with an index of a polygon's edges by height can walk only the
// edges that can count for a point and get the walk's answer: an edge
// wholly above p.y + tol or below p.y - tol never counts.

#include "foundation/math/Vec.h"

// The edge a-b against p: kWindingOnEdge when p lies within tol of it (the
// walk answers Edge), else the edge's share of the winding number (-1, 0 or
// 1; the line through p counts an edge over the half-open height range
// [min y, max y)).
constexpr int kWindingOnEdge = 2;
template <class T>
int WindingEdgeStep(const Vec2<T>& p, const Vec2<T>& a, const Vec2<T>& b, T tol) {
  if (a.y > p.y + tol && b.y > p.y + tol) return 0;
  if (a.y < p.y - tol && b.y < p.y - tol) return 0;
  if (a.x < p.x - tol && b.x < p.x - tol) return 0;
  Vec2<T> foot;
  p.ProjEdge(foot, a, b);
  if ((foot - p).LenSq() <= tol * tol) return kWindingOnEdge;
  if (a.y == b.y) return 0;
  // Half-open in y: a vertex on the line through p belongs to the edge
  // that leaves it upwards, so a boundary passing through it counts once.
  const T lo = a.y < b.y ? a.y : b.y;
  const T hi = a.y < b.y ? b.y : a.y;
  if (!(p.y >= lo && p.y < hi)) return 0;
  const T x = a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y);
  if (p.x <= x) return b.y > a.y ? 1 : -1;
  return 0;
}
