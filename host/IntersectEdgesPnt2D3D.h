#pragma once
// The legacy edge-crossing routine as the legacy tools call it: new crossing
// points go to the module's open mesh edit (`editm`).

#include "foundation/legacy/LegacyPoly2D.h"

// intersectEdgesPnt2D3D of foundation/legacy/LegacyPoly2D.h with the mesh
// edit in force (`editm`, host/ModuleGlobals.h); -1 when a new point is
// needed and none is open.
int intersectEdgesPnt2D3D(Vec3<double>** planar, Vec3<double>** spatial, st_GCoreVertex*** ids, int* count,
                          int* edgeA, int* edgeB);
