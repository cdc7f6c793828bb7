#pragma once
// The polygon server's build, apart from the host: one flat polygon through
// the exported chain, copied into a set together with the target polygons
// whose boxes it overlaps, optionally welded to them and turned to face the
// view, then written over those targets.
//
// Costs: the overlap search is one pass over the targets' polygon boxes;
// the weld (Polys::Join) runs on the overlapped polygons and the new one
// only, over a copy of every target point.

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Vec.h"

template <class V, class S>
class VectorArray;
class Elements;
class Polys;
class Wrap;

// Fills `set` (empty, over the target's element model) and `overlapped`
// (the indices of the target polygons whose boxes meet the chain's box
// within tol): every target point (indices unchanged), the target's UV maps,
// copies of the overlapped polygons with their UV lists, and last the new
// polygon through chain with the given sketch colour. join welds points of
// the set that coincide within tol; a non-null viewAxis turns the new
// polygon to face it (Pol::AlignPol). Answers the new polygon's index in
// `set`, -1 when there is none: fewer than three positions (nothing is
// added) or a polygon the weld removed as beyond repair.
int BuildPolygonSet(Polys& set, DynamicArray<int>& overlapped, const Polys& targets,
                    const VectorArray<Vec3<double>, double>& chain, int sketchColor, bool join,
                    const Vec3<double>* viewAxis, double tol);

// Writes `set` in place of the overlapped target polygons: opens the write
// on wrap, removes the overlapped polygons' elements and writes every
// polygon of the set with its UV maps. The removal also deletes the points
// only those polygons used, so the set's copies of such points are written
// as new points; points other elements keep are written as they are.
void WritePolygonSet(Elements& out, Polys& set, const Polys& targets, const DynamicArray<int>& overlapped,
                     Wrap& wrap);
