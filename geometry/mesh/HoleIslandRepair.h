#pragma once
// Hole and island repair: a polygon outline that passes through one host
// point more than once describes several pieces at once (islands touching
// at a point, holes joined to their outline at a shared point). The host
// has no polygons with holes, so the outline is rewritten as simple loops:
// islands become polygons of their own, a hole is cut away by splitting its
// island along two bridges, or joined back by a zero-width bridge.
//
// Everything works on one st_FIXHI record; point indices name entries of
// the id and position arrays (`points` of them). Sub-loops are islands when
// they turn clockwise in the polygon's corner frame (the outer loop is made
// clockwise), holes otherwise. The loop lists grow as joins need; the rounds
// stop after as many rounds as the polygon has entries, keeping the loops
// they have.

#include "foundation/math/Vec.h"
#include "geometry/mesh/PolygonRepair.h"

struct st_FIXHI {
  int capacity;                 // entries of the polygon being repaired
  Vec3<double> normal;          // reference normal, from the caller's record
  int groupCount;               // repeated points of the current loop
  int* marks;                   // per point index: 0 or group + 1; null between rounds
  st_GCoreVertex* const* ids;   // borrowed, may be null (indices compare)
  Vec2<double>* pos2;           // per point index, corner-frame positions (owned)
  const Vec3<double>* pos;      // borrowed
  int points;                   // size of the per-point arrays
  int loopCount;
  int loopRoom;                 // entries of the four loop arrays
  int* loopFinished;
  int* loopSizes;
  int* loopRooms;               // entries allocated per loop list
  int** loops;
  int subCount;
  int subRoom;
  int* subSizes;
  int* subIsland;
  int* subRooms;
  int** subs;
};

// 0 when no point repeats in idx (nothing done, mesh untouched); otherwise
// 1 and mesh's count, lists and sizes hold the loops (a loop without a
// non-degenerate corner has size 0; the flags array is released). Also 0,
// with mesh untouched, for n < 3 or an index outside 0..points-1.
int fixPolygonH_I(st_GCoreVertex* const* ids, const int* idx, const Vec3<double>* pos, int n, int points,
                  st_MESH* mesh);

// Marks the repeated points of a loop (group g's points get g + 1, in order
// of first occurrence); answers the group count.
int FILL_OPAK_BOD_POLE(st_GCoreVertex* const* ids, const int* loop, int size, int points, st_FIXHI* h);
// Rewrites the loop set at every group.
void FIX_ISLANDS_HOLES(st_FIXHI* h);
// Cuts loop k into sub-loops at each occurrence of group g's point; 0 when
// it occurs less than twice.
int ZAPLN_SLUCKY(st_FIXHI* h, int g, int k);
// Cleans every sub-loop (fixPolygonCracks); answers the sub-loop count.
int OCISTA_SLUCIEK(st_FIXHI* h);
// Moves islands that enclose no entry of loop k out to loops of their own;
// answers the sub-loop count left.
int goodIslandToSubpart(st_FIXHI* h, int k);
// Joins holes that still hold repeated points to their island, and cuts the
// others out of the island that holds them.
void OPRAV_DIERY(st_FIXHI* h, int g);
// 1 when every entry of hole h is strictly inside island i or is one of its
// points.
int isHoleInIsland(st_FIXHI* h, int i, int h2);
// Splits island i with hole h into two simple loops along two bridges that
// cross nothing; the new sub-loop's index, or -1 (nothing changed).
int fixHoleInIsland(st_FIXHI* h, int i, int h2);
// Joins each remaining hole to the loop that holds it; a hole held by none
// becomes a loop of its own, reversed.
void poriesZvysnaDiery(st_FIXHI* h);
// Moves the present sub-loops to the front; answers their count.
int shrinkSlucky(st_FIXHI* h);
