#pragma once
// The legacy selection arrays: the older hole-capping and repair commands
// read the host mesh into the module-level record `elements`
// (geometry/mesh/PolygonRepair.h) through the open mesh edit `editm`, work
// on raw host identifiers and free the arrays when done.
//
// Contracts: every array is a zero-filled C allocation owned by this module
// and released by freeElements. The scan callbacks store at the running
// positions pntnum and polnum and stop storing once those reach the counts
// the host answered, so a host that scans more than it counted loses the
// excess instead of corrupting memory. With no open edit nothing is read.

#include "foundation/legacy/LegacyArrays.h"
#include "foundation/math/Vec.h"
#include "geometry/mesh/PolygonRepair.h"
#include "sdk/MeshEdit.h"

extern int pntnum;
extern int polnum;

// Fills `elements` from layer selector `layer`: points (pntMode 1: selected
// only) and polygons (polMode 1: selected only; type 0 every type, else that
// type), with point-to-polygon topology when withTopology is set (a corner
// whose point was not read keeps index -1). Already allocated: only the
// topology flag and type filter are remembered. Always 1.
int allocElements(int layer, int polMode, int pntMode, int withTopology, unsigned long type);
// Releases every array; harmless when nothing is held.
void freeElements();

int readSelPnt(void* data, const st_EDPointInfo* point);
int readAllSelPnt(void* data, const st_EDPointInfo* point);
int readSelPolAllType(void* data, const st_EDPolygonInfo* polygon);
int readAllSelPolAllType(void* data, const st_EDPolygonInfo* polygon);
int readSelPolOneType(void* data, const st_EDPolygonInfo* polygon);
int readAllSelPolOneType(void* data, const st_EDPolygonInfo* polygon);
// Check the stored polygons against the host's selection: a selected
// polygon (of the type filter, for the first) other than the one stored at
// polnum answers EDERR_BADARGS, ending the scan.
int CheckSelPolOneType_legacy(void* data, const st_EDPolygonInfo* polygon);
int CheckSelPolAllType_legacy(void* data, const st_EDPolygonInfo* polygon);

// -1, 0 or 1 by the records' identifiers as unsigned addresses (qsort order).
int comparePNTPNTID_LEGACY(const void* a, const void* b);

// n positions of host points (zero for a point the host does not know);
// null for n <= 0. The caller frees it.
Vec3<double>* createArrayPolPntPos3D(st_GCoreVertex** ids, int n);
// The points in the plane of the polygon: with u, w, nrm and b from P0, P1,
// Pn-1 (u = unit(P1 - P0), w = unit(Pn-1 - P0), nrm = unit(u x w),
// b = unit(w x nrm)), point i becomes (Pi.w, Pi.b, 0). Fewer than two points
// give zeros; null for n <= 0. The caller frees it.
Vec3<double>* createArrayPos2D(const Vec3<double>* pts, int n);
// The same projection of host points, written over the first two
// coordinates (the third kept). The caller frees it.
Vec3<double>* createArrayPolPntPos2D(st_GCoreVertex** ids, int n);
