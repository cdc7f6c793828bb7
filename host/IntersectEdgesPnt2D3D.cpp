/*
 * Wraps the foundation edge-crossing routine; the seventh argument, `editm`, selects that
 * overload, so the call does not recurse.
 */
#include "host/IntersectEdgesPnt2D3D.h"

#include "host/ModuleGlobals.h"

int intersectEdgesPnt2D3D(Vec3<double>** planar, Vec3<double>** spatial, st_GCoreVertex*** ids, int* count,
                          int* edgeA, int* edgeB) {
  return intersectEdgesPnt2D3D(planar, spatial, ids, count, edgeA, edgeB, editm);
}
