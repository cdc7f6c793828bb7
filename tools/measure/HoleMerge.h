#pragma once
// The hole merge: the raw loop of the finder (HoleFind.h) becomes simple
// hole polygons. Hole points closer than the weld distance are welded into
// one new point at the first one's position; hole points lying within half
// the weld distance of a hole edge are stuck into it, so that a hole that
// nearly touches itself splits; the polygons around the hole are rebuilt
// over the welded points; and every hole edge records the normal of the
// polygon across it. The cap (HoleCap.h) reads the result from the hole
// state.
//
// Works on the legacy arrays of the layer (`elements`, with topology) and
// changes the mesh only through the open edit `editm` (host/ModuleGlobals.h):
// the neighbours are removed, new points added, the neighbours added back
// (with their surface and tags) and, last, the welded hole points that no
// polygon uses any more are removed. A neighbour whose repaired form cannot
// be added is added back as it was read; one read with fewer than three
// points is added back as read too (only the weld may drop a polygon).
//
// Bad input ends the stage with no hole polygon and the mesh untouched: a
// hole point or a polygon index outside the legacy arrays, no open edit.

#include "foundation/math/Vec.h"
#include "sdk/MeshEdit.h"
#include "tools/measure/CapHole.h"

// Point buffer: one per hole point.
struct st_MergePnt {
  int pnt;     // layer point index
  int group;   // -1 none, -2 handled by another point of its group, else the group
  int newIdx;  // its new point
};

struct st_MergeGroup {
  Vec3<double> pos;  // the position of its first member
  int* members;      // layer point indices, loop order
  int count;
};

// Neighbour buffer: one per polygon around the hole.
struct st_NPOL {
  int pol;                      // layer polygon index
  st_GCorePolygon* id;          // host polygon (removed during the merge)
  st_EDPolygonInfo info;        // as the host reported it before the removal
  int removed;                  // the host took the removal
  st_GCoreVertex** readIds;     // the point ids as read
  int readCount;
  st_GCoreVertex** ids;         // the point ids, welded and stuck
  int count;
  Vec3<double>* pos;            // positions of ids (after stickPntToEdg)
  Vec3<double> normal;          // as it faces, zero when it has no corner
  int orient;                   // 1 while no hole edge runs against it
  int user;                     // the hole polygon across it, -1 none
};

// New points: one per unwelded hole point and one per group.
struct st_NPNT {
  st_GCoreVertex* id;
  Vec3<double> pos;
  int group;  // -1 none
  int* pols;  // layer polygon indices, without repeats for a group
  int polCount;
};

struct st_NEDG {
  int start;  // new point indices
  int end;
};

// The working buffers of one merge, freed by freeMerge.
struct st_MERGE {
  st_MergePnt* pnts;
  int pntCount;
  st_MergeGroup* groups;
  int groupCount;
  st_NPOL* npol;
  int npolCount;
  int* npolOfPol;  // per layer polygon its neighbour entry, -1 none
  st_NPNT* npnt;
  int npntCount;
  st_NEDG* edges;  // the hole loop over new points
  int edgeCount;
};

// The whole stage on the hole points of mh: reference length, groups,
// neighbours, new points, hole polygons with their edge normals and the
// orientation vote, neighbour repair, majority surface, unpaired count.
// Answers the hole polygon count (0: none, the mesh untouched when the
// input was refused).
int mergehole(st_MH* mh);
// Frees the hole polygons and the merged points; the unpaired, merged and
// hole polygon counts become 0.
void freeMH(st_MH* mh);
void freeMerge(st_MERGE& m);

// ---- the steps, in their order; each answers what it made.
// Groups of hole points closer than x to an earlier point without a group;
// x <= 0 makes none.
int findMergePnts(st_MERGE& m, const st_MH& mh, double x);
// Removes every polygon at a hole point once and copies it to the buffer.
int delpoladdnpol(st_MERGE& m, const st_MH& mh);
// New points: a hole point without a group keeps its id; the first member
// of a group met makes the group's host point (a group whose point cannot
// be made falls apart into its members).
int mergpntaddnpnt(st_MERGE& m);
// Group members replaced by their new point in every neighbour, repeats
// next to each other (and a last equal to the first) removed.
void checknpolpntIDafterMerge(st_MERGE& m);
// Hole polygons into mh over the new points, their edge normals and the
// vote; answers the hole polygon count.
int stickPntToEdg(st_MERGE& m, st_MH& mh, double x);
// Adds the neighbours back, sets the majority surface; answers the
// polygons added.
int refresh_fix_Npol(st_MERGE& m, st_MH& mh);

// ---- list helpers
// A new list of n + 1 edges, (start, end) at position at; edges is freed.
st_NEDG* includeitempNedg(st_NEDG* edges, int n, int start, int end, int at);
// Inserts id between a and b in the first neighbour holding them next to
// each other (either way round, the closing pair included); false when none.
bool includeNpntToEdgOfNpol(st_NPOL* neighbours, int count, st_GCoreVertex* id, st_GCoreVertex* a,
                            st_GCoreVertex* b);
// The sum of the polygon counts of the layer points.
int checkNpolCount(const int* pnts, int n);
// dst[at + i] = src[i] for i < n.
void copyBlockArrayInt(int* dst, const int* src, int n, int at);
// A new list of n + 1 records whose last is a deep copy of record i (list is
// freed; its polygon lists move to the new list).
st_NPNT* additempNpnt(st_NPNT* list, int n, int i);
