#pragma once
// The hole finder: the open edges of the layer's polygons read into the
// legacy arrays (`elements`, with topology), and a search of them for one
// closed loop of points, the hole.
//
// The search forks a path at every branch point (three or more open edges
// still free at a point) and keeps every fork in one chain; a start edge's
// search gives up once its chain holds kCestaLimit paths. Among the closed
// paths of a start edge's chain the smallest loop wins (a path that closes
// at an inner point counts only the loop's entries), the earlier on a tie;
// the start edges are tried in edge order until one gives a loop.
//
// Every index read from the legacy arrays is checked against their counts:
// a polygon corner outside the point arrays, or a point list that is
// missing, gives that corner no edges. An edge from a point to itself (a
// repeated corner) is no edge.

#include "sdk/MeshEdit.h"

// Paths per start edge.
constexpr int kCestaLimit = 1001;
// Bounds that keep a search of a pathological mesh (thousands of open
// chains with dead ends, each of which starts the walk again from every
// free edge) from hanging or overflowing the stack: the work of one
// findHole (steps walked, path entries marked and copied), and walks open
// inside each other. A search that reaches either gives up what it walks
// (state 3); findHole then tries no further start edge. No mesh a modeller
// makes comes near them: a loop of n points costs about n.
constexpr long long kCestaWork = 1LL << 26;
constexpr int kCestaDepth = 4096;

// The open-edge tables: alive from one build to the next (freeEdges).
struct st_OPENEDGES {
  int count;           // open edges, "Open edges count"
  int* start;          // per edge its start and end point index, in the
  int* end;            //   order of the polygon that owns it
  int* state;          // per edge: 0 free, 2 used (a dead end of the search)
  int pntCount;        // size of the per-point arrays
  int* pntEdgeCount;   // per point its open edges
  int* pntEdgeRoom;
  int** pntEdges;      // their indices, in edge order
  int room;            // entries of start, end and state
};
extern st_OPENEDGES openEdges;

// A search path: entry i is edge edges[i], entered at point pnts[i]. The
// two lists share one malloc'ed block starting at edges (freecesta).
struct st_Cesta {
  int* edges;
  int* pnts;
  int count;
  int room;
  int loopStart;  // state 2: the entry the loop closes at
  int state;      // 0 open end, 1 closed at its first point, 2 closed at an inner point, 3 given up
  int deadEnds;   // dead ends met by the walk since its last (re)start
  st_Cesta* next;
};

// Builds the open-edge tables from `elements` (freed first).
void AllocEdges();
void freeEdges();
// Builds the tables and searches them. The hole's points (layer point
// indices, loop order; the caller frees them with free) and *count their
// number; null and 0 when there is none. The tables stay for the caller.
int* findHole(int* count);
// Continues one path (its last entry says where); forks are linked at the
// end of the chain and counted in *pathCount. Answers the chain's last path.
st_Cesta* solvecesta(st_Cesta* path, int* pathCount);
// A copy of path, linked after `after` when given (after's old successor
// follows the copy).
st_Cesta* copycesta(const st_Cesta* path, st_Cesta* after);
// Frees path and every path after it.
void freecesta(st_Cesta* path);
// The longest edge of the closed loop of layer points, the edge from the
// last back to the first included; 0 for fewer than two points or an index
// outside the point arrays.
double findLongestEdge(const int* pnts, int count);
// False when a polygon of `elements` has fewer than three points or a
// degenerate first corner (last, first and second point).
bool checkPolygonsOKforFindHole();
// Takes out of `elements`, in polygon order, every polygon with an open edge
// (tested on the arrays as they are at that moment, so later polygons may
// open up): its host id is appended to *out (one at a time), cleared in
// `elements`, and it leaves its points' polygon lists. Answers n plus the
// polygons appended.
int clearNotVolumePoly(st_GCorePolygon*** out, int n);
