#pragma once
// The ear test of the polygon triangulation (TriangleIntersectWithRestPolygon,
// PlanarPredicates.h) one corner at a time, for a caller that knows which
// corners can matter, such as a grid of the corners: only copies of the
// apex and corners within the ear's box (or not finite) can spoil an ear.

#include "foundation/containers/BStack.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Vec.h"

// The ear (node->previous, node, node->next) with its box widened by 1e-10.
template <class T>
struct EarTriangle {
  const BStack<int>* node;
  Vec2<T> a, apex, c;
  T minX, maxX, minY, maxY;
  EarTriangle(const BStack<int>* apexNode, const DynamicArray<Vec2<T>>& pos)
      : node(apexNode),
        a(pos.items[apexNode->previous->index]),
        apex(pos.items[apexNode->index]),
        c(pos.items[apexNode->next->index]) {
    // fmin and fmax (a NaN gives way to the other value) without the
    // library calls: every ear test builds one.
    Bound([](T x, T y) { return y < x || x != x ? y : x; }, [](T x, T y) { return y > x || x != x ? y : x; });
  }
  // The same, for a caller that knows the three corners are finite: the
  // comparisons alone give the same box.
  struct Finite {};
  EarTriangle(const BStack<int>* apexNode, const DynamicArray<Vec2<T>>& pos, Finite)
      : node(apexNode),
        a(pos.items[apexNode->previous->index]),
        apex(pos.items[apexNode->index]),
        c(pos.items[apexNode->next->index]) {
    Bound([](T x, T y) { return y < x ? y : x; }, [](T x, T y) { return y > x ? y : x; });
  }

 private:
  template <class Lo, class Hi>
  void Bound(Lo lo, Hi hi) {
    const T slack = T(1e-10);
    minX = lo(a.x, lo(apex.x, c.x)) - slack;
    maxX = hi(a.x, hi(apex.x, c.x)) + slack;
    minY = lo(a.y, lo(apex.y, c.y)) - slack;
    maxY = hi(a.y, hi(apex.y, c.y)) + slack;
  }
};

enum EarSpoil : int {
  EarSpoiledNot = 0,
  EarSpoiledByCopy = 1,  // a copy of the apex whose neighbour points into the apex angle
  EarSpoiledInside = 2,  // a corner inside the triangle (boundary within 1e-10 included)
};

// IsPntInTriangleFnc(p, ear.a, ear.apex, ear.c, acw), told at once where p
// lies beyond an edge's line by far more than the test's band of 1e-10 and
// the rounding of its side and distance: there the distance to the edge
// could only answer "farther". The margin is the band plus 1e4 units of
// T's rounding at the largest coordinate of p and the edge's ends (the
// only points that edge's side and distance take), times the edge's
// |dx| + |dy|. A coordinate that is not finite makes the margin not
// finite, which tells nothing at once.
template <class T>
bool EarHoldsFar(const EarTriangle<T>& ear, const Vec2<T>& p, bool acw);

// What corner m, a node of the ring other than the ear's three, does to the
// ear; corners with the point id of the ear's previous or next corner never
// spoil it.
template <class T>
EarSpoil EarCornerSpoils(const EarTriangle<T>& ear, const BStack<int>* m, const DynamicArray<Vec2<T>>& pos,
                         bool acw);
