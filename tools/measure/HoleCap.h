#pragma once
// The hole cap: every hole polygon the merge left in the hole state
// (HoleMerge.h) is closed with new polygons of the layer, over the merged
// point ids, through the open edit `editm`.
//
// A hole polygon planar within "Max non-planarity" becomes one polygon.
// Any other is cut into ears (three consecutive hole points), rated by the
// angles between the ear and the polygons across its hole edges ("Preferred
// Angle" MIN: the smaller angle; MAX: the smaller distance of an angle from
// "Maximum Angle"); ears that leave "Maximum Angle", cross the outline or
// would leave a zero angle are refused. Ears that can be cut one after the
// other form intervals; a search over the start intervals, each extended on
// alternate sides, keeps the best triangulation: the most faces, then the
// smallest score sum. Only a complete one (N - 2 faces) is added, as
// triangles or ("PLANAR") as coplanar triangles merged into polygons. The
// search of all hole polygons of one call shares "Cap time limit[s]" of
// processor time, tested after every start interval that did not finish at
// once.
//
// A hole corner that is not a finite position refuses every ear through
// it: that hole polygon stays open, the others are capped. Faces are cut
// only from ears with a normal, so no cap triangle has a zero area.

#include <ctime>

#include "foundation/math/Vec.h"
#include "tools/measure/CapHole.h"

// One ear per corner of a hole polygon; the ears form a circular doubly
// linked ring.
struct st_TRIANGLE {
  int corner;            // position in the hole polygon, 0..N-1
  int prev, pnt, next;   // merged point indices
  double angBefore;      // ear normal to the edge normal before the corner
  double angAfter;       //   and after it (radians, -1 for a zero normal)
  double score;          // the smaller angle, after "Preferred Angle"
  Vec3<double> nrmBefore, nrmAfter;
  Vec3<double> normal;   // of (prev, pnt, next) as the hole runs
  int valid;             // the ear has a normal
  int acceptable;        // both angles below "Maximum Angle"
  int chainBefore;       // cut in sequence with the previous (next) ear:
  int chainAfter;        //   1, 0, or -1 when undetermined
  int interval;
  int noCross;           // passed the crossing tests
  st_TRIANGLE* nextT;
  st_TRIANGLE* prevT;
};

struct st_faceT {
  int prev, pnt, next;
  double score;
};

struct st_INTERVAL_cap {
  int count;
  double value;  // -1 after every reset
  st_TRIANGLE* first;
  st_TRIANGLE* last;
};

// The search of one hole polygon.
struct st_CHAINS {
  st_INTERVAL_cap* intervals;
  int intervalCount;
  int rangeFirst, rangeLast;  // the intervals around the one being capped
  int inPlay;
  double bestSum, curSum;
  st_faceT* best;
  int bestCount;
  st_faceT* cur;
  int curCount;
  st_faceT* scratch;
  int scratchCount;
  int room;  // faces each list holds
};

// What capHole reads of the hole and its options.
struct st_CAPCTX {
  const Vec3<double>* pos;        // merged point positions
  int pntCount;
  const int* outline;             // the hole polygon as it was before any cut
  const Vec3<double>* outlineNrm;
  int N;
  double maxAngle;                // "Maximum Angle"
  int preferMax;                  // "Preferred Angle" MAX
};

// What the searches of the last capHole call did, for tests and timing.
struct st_CAPSTATS {
  int polygons;          // hole polygons searched
  int intervals;         // intervals of the last one searched
  int starts;            // start intervals tried, all polygons
  int startsNotAtOnce;   // of them, those that went on past their first interval
};
extern st_CAPSTATS capStats;

// Processor seconds; replaceable so that a test can run with no time
// passing, or with a budget used up.
extern double (*capClock)();
// ticks / ticksPerSecond: the clock's ticks in seconds, whatever the rate.
double capSecondsFromTicks(std::clock_t ticks, long ticksPerSecond);

// The whole stage for the tool's hole state. Answers the number of hole
// polygons (with points) left open, 0 when everything was capped or
// "Cap Hole" is off; -1 without a hole state.
int capHole(st_CapHoleTool* tool);

// ---- the ear ring
// Ring of hole polygon j of mh (its N ears, head answered); ctx is filled
// for it. Null for fewer than three points.
st_TRIANGLE* allocT(st_CAPCTX& ctx, const st_MH& mh, int* N, int j);
st_TRIANGLE* copyT(const st_TRIANGLE* ring, int n);
void freeT(st_TRIANGLE* ring, int n);
// The ear's normal, angles, acceptability and score, from its points and
// edge normals ("MAX" adjusts an angle only at an edge of the hole polygon).
void refreshT(const st_CAPCTX& ctx, st_TRIANGLE* ear);
// The diagonal of the ear (next to prev) against the ring's other edges
// lying near the ear's plane (open test: touching at an end is no
// crossing). 1 when it passes; n <= 3 always passes.
int intersectT(const st_CAPCTX& ctx, const st_TRIANGLE* ear, int n);
// The same against the hole polygon as it was (closed test), leaving out
// its edges at the ear's prev and next points.
int intersectTtoFirst(const st_CAPCTX& ctx, const st_TRIANGLE* ear);
// 0 when cutting the ear would leave a zero angle at a neighbour's corner;
// 1 otherwise and with three ears left.
int checkpodm3(const st_CAPCTX& ctx, const st_TRIANGLE* ear);
void setpodm2(const st_CAPCTX& ctx, st_TRIANGLE* ear);
// Interval numbers along the ring from its head; answers their count.
int setIntervalsInChainT(st_TRIANGLE* ring, int N);
// The intervals' counts and first and last ears, from the ring.
void SetIfromChainT(st_CHAINS& ch, st_TRIANGLE* ring, int n);
void clearI(st_INTERVAL_cap* intervals, int n);
int checkIcount(const st_TRIANGLE* ring, int n);

// ---- the search
// Caps interval I of the ring (head and count updated; the head is null and
// the count 0 once it is used up) into faces. Answers 1 when the ring got
// down to three ears, else the reports raised (1: the interval after the
// range lost its last ear to this one, 2: the one before it).
int CapI(const st_CAPCTX& ctx, st_CHAINS& ch, st_TRIANGLE*& ring, int& n, int I, st_faceT* faces,
         int& faceCount);
// The score sum of a face list, its last three faces left out.
double sumFACETaray(const st_faceT* faces, int n);
void copyFACET(st_faceT* to, const st_faceT* from, int n);
// The current faces become the best when there are more of them, or as
// many with a smaller score sum.
void solvebestFACET(st_CHAINS& ch);

// ---- the planar merge
// Adds the faces as polygons of coplanar neighbours (normals within
// tolerance radians) over mh's merged points with its surface. Answers the
// polygons added.
int faceToPlanarPoly(const st_MH& mh, const st_faceT* faces, int count, double tolerance);
// Joins the face (a, b, c), whose point a stands at position p of the
// polygon, when they share edges (the polygon has room for one more
// entry): one shared edge inserts the face's third point, two or three
// remove the points the face covers. 1 when joined.
int joinFaceNpol(int* polygon, int* n, int a, int b, int c, int p);
