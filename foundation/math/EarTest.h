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
  EarTriangle(const BStack<int>* apexNode, const DynamicArray<Vec2<T>>& pos);
};

enum EarSpoil : int {
  EarSpoiledNot = 0,
  EarSpoiledByCopy = 1,  // a copy of the apex whose neighbour points into the apex angle
  EarSpoiledInside = 2,  // a corner inside the triangle (boundary within 1e-10 included)
};

// What corner m, a node of the ring other than the ear's three, does to the
// ear; corners with the point id of the ear's previous or next corner never
// spoil it.
template <class T>
EarSpoil EarCornerSpoils(const EarTriangle<T>& ear, const BStack<int>* m, const DynamicArray<Vec2<T>>& pos,
                         bool acw);
