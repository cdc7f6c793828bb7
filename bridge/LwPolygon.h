#pragma once
// LwPolygon<T>: a polygon island read back from the one host face that
// stores it. The host has no polygons with holes, so an island is written
// as one FACE whose vertex list walks the outline and visits every hole
// over a bridge, a pair of coincident edges walked once each way (the
// joining is IhToLwPolFnc, geometry/mesh/PolHoles.h). Reading splits that
// list at its repeated points into closed loops, keeps the loops that turn
// like the whole list as the outline and makes the others holes.
//
// Scratch (projection, loops, incidences, orientations, outline) is kept
// per thread, so faces may be split on several threads at once.

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Interval.h"
#include "foundation/math/Vec.h"
#include "geometry/surfaces/PolygonIsland.h"

template <class T>
class LwPolygon : public PolygonIsland<T> {
 public:
  explicit LwPolygon(const Points<T>& pts, st_GCorePolygon* hostPol = nullptr);

  // Builds the island from a face's point indices (replacing what it held):
  // the normal of the first corner (point, next, previous) that has one
  // (tolerance 0.001), the list laid into the plane through its first
  // point, split into loops (LwPolToLoopsFnc); loops turning like the whole
  // list join into the outline (the widest first, then the others in loop
  // order, each spliced in at its first point the outline already has; one
  // sharing none is dropped), the others become holes in loop order. The island is aligned to the face normal
  // and its box and 3-D bubble refreshed. False, the island left empty, for
  // an index outside the points, no normal, or loops keeping fewer than
  // three points in all, or no outline.
  bool AllocLwFace(const DynamicArray<int>& pointIndices);
};

// Splits a face's point list into closed loops: loopPoints receives the
// loops' point indices one after another and loops their runs, in the
// order they close. incidences is scratch (sorted (point, occurrences)).
// A list in which no point repeats is one loop, the whole list. Otherwise
// the list is walked with a stack of open runs; a run closes into a loop
// where the next point is the first point of a run on the stack, taking
// every position of the span not yet used; spans of fewer than three such
// points (a bridge walked there and back) are dropped.
// Example: O0 O1 O2 O3 O0 H0 H1 H2 H3 H0 gives O0 O1 O2 O3 and
// H0 H1 H2 H3; the leftover O0 H0 is dropped.
void LwPolToLoopsFnc(DynamicArray<int>& loopPoints, DynamicArray<Interval>& loops,
                     DynamicArray<Vec2<int>>& incidences, const DynamicArray<int>& pointIndices);
