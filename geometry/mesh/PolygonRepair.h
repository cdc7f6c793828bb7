#pragma once
// The older polygon repair family: plain functions over raw int index lists
// that test, clean, orient, triangulate and split single polygons and add
// them to the host mesh. The Cap Hole build and the hole and island repair
// (HoleIslandRepair.h) are built on them.
//
// Conventions:
// - A polygon is an index list of n point indices in order, the last entry
//   joining the first. Positions (Vec3) and identities (host point ids) are
//   arrays indexed by point index. Two entries are the same point when their
//   ids are equal; with no id array (null), when their indices are equal.
// - Lists are edited in place; a function that shortens a list takes its
//   count by pointer. Whatever a function allocates and returns belongs to
//   the caller (free with freemesh and free, or free).
// - Angles are unsigned (acos of the normalised dot product), -1 when either
//   vector has zero length. Positions compare with 1e-10 per coordinate.
// - Bad input never crashes: lists under 3 entries, lists whose every corner
//   is collinear, non-finite positions and indices outside the arrays add
//   nothing and answer 0 (or null).
// - The host is reached only through the module's open mesh edit (`editm`,
//   host/ModuleGlobals.h) and the legacy selection record `elements` below;
//   with no edit open, nothing is added and the adding functions answer 0.

#include "foundation/legacy/StackInt.h"
#include "foundation/math/Vec.h"
#include "sdk/MeshEdit.h"

// One result set of polygons. The three arrays have `capacity` entries; the
// first `count` are in use; each list is owned by the record.
struct st_MESH {
  Vec3<double> normal;                // reference normal of the set
  const st_EDPolygonInfo* info;       // host info of the polygon the set replaces, or null
  int capacity;
  int count;
  int* flags;                         // per polygon, meaning given by the producer
  int** lists;                        // per polygon its index list
  int* sizes;                         // per polygon its entry count
};

// The legacy selection record: points and polygons of the foreground layer
// as the host bridge read them (allocElements / freeElements, which complete
// the record). Empty (all zero) until then. Point indices of a polygon name
// entries of the point arrays, -1 for a point that was not read.
struct st_ELEMENTS {
  int pntCount;
  st_GCoreVertex** pntID;
  Vec3<double>* pntPos;
  int polCount;
  st_GCorePolygon** polID;
  int* polPntCount;
  st_GCoreVertex*** polPntID;  // per polygon its point ids, in vertex order
  int** polPntIdx;             // per polygon its point indices, or null without topology
  // Kept by the reader (bridge/LegacySelection.h) beside the arrays above.
  int elements;                // non-zero: the last read asked for topology
  int allocated;               // non-zero while the arrays are held
  unsigned int type;           // polygon type filter of the last read, 0 for all types
  int* pntFlags;               // per point its host flags
  int* polFlags;               // per polygon its host flags
  unsigned int* polType;       // per polygon its host type
  int* pntPolCount;            // with topology: per point the polygons using it
  int** pntPol;                // with topology: their indices (grown in blocks of 16)
};
extern st_ELEMENTS elements;

// ----------------------------------------------------------- corner frame

// The frame of a polygon's first corner: with P0, P1 and PL its first,
// second and last points, A = unit(PL - P0), B = unit(P1 - P0),
// N = unit(B x A), C = unit(A x N) (unit of a zero vector is zero). A point
// maps to (P.A, P.C); a planar loop whose first corner is convex maps to a
// clockwise loop. Answers false (axes zero) for n < 3 or a bad index.
bool polyCornerFrame(const Vec3<double>* pos, const int* idx, int n, Vec3<double>& A, Vec3<double>& C);
inline Vec2<double> toCornerFrame(const Vec3<double>& p, const Vec3<double>& A, const Vec3<double>& C) {
  return {p.Dot(A), p.Dot(C)};
}

// ---------------------------------------------------------------- tests

// 1 and out = unit((c - b) x (a - b)), the right-hand normal of a -> b -> c;
// 0 with out unchanged when the angle at b is exactly 0 or pi (or a leg has
// no length), 0 with out zero when the product has no length.
int checkPolygonNormal(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c, Vec3<double>& out);
// 1 when the loop pos[idx[0..n-1]] turns clockwise (x right, y up): the
// signed turning angles, right turns positive, sum above 0. Else 0.
int check_ORIENTAION_POLY_in2D(const Vec2<double>* pos, const int* idx, int n);
// The 2-D orientation of the loop projected into its corner frame: 1 when
// its winding agrees with the turn at its first corner.
int check_ORIENTAION_POLY_in3D(const Vec3<double>* pos, const int* idx, int n);
// 1 when every non-degenerate corner normal (corner j + 1 between j and
// j + 2) lies within tol radians of the first one or of its opposite; 0 for
// n < 3 or when no corner has a normal.
int isplanar(const Vec3<double>* pos, const int* idx, int n, double tol);
// 1 when some point occurs twice in the list.
int checkRepeatedPntInPolygon(st_GCoreVertex* const* ids, const int* idx, int n);
// 1 when two points of the selection record have exactly equal positions.
int checkMergePnt();

// ------------------------------------------------------------- cleaning

// Turns the list to the rotation whose first-corner normal lies nearest the
// reference (angles above pi/2 folded as angle - pi/2), then reverses
// entries 1..n-1 when the loop's area vector (that corner's normal for a
// loop without area) lies more than 90 degrees from the reference. 1 when done; 0 (list
// unchanged) for n < 3, a zero reference or a degenerate chosen corner.
int alignPolyToNormal(const Vec3<double>* pos, int* idx, int n, const Vec3<double>& normal);
// For every pair j < k within 1e-10 on each axis, entry k takes j's index.
void mergePolyPoints(const Vec3<double>* pos, int* idx, int n);
// The same for pairs whose ids, taken by list position (ids[j], ids[k]),
// differ; 1 when some entry changed.
int mergePolyPointspntID(st_GCoreVertex* const* ids, const Vec3<double>* pos, int* idx, int n);
// Removes repeated neighbours, then zero-width spikes (a, b, a and the wider
// a, b, c, b, a) in rounds while a round finds one and 4 or more entries
// remain. Answers the repairs (each repeat and each spike counts one); *n
// is updated, and set to 0 when 2 or fewer entries are left.
int fixPolygonCracks(st_GCoreVertex* const* ids, int* idx, int* n);
// Rotates the list (first entry to the back) until its first corner, between
// the last and the second entry, has a normal; 1 then. 0 for n < 3 or when
// no corner has one or a listed position is not a number: the list is then
// left rotated by one place.
int fixDegeneratePoly(int* idx, const Vec3<double>* pos, int n);

// ---------------------------------------------------------------- adding
// These need an open mesh edit; new polygons go to its primary layer.

// A polygon over ids[idx[0..n-1]] (ids[0..n-1] when idx is null) with the
// surface (null: the host's current one); null for n < 3 or no edit.
st_GCorePolygon* addFace(st_GCoreVertex* const* ids, const int* idx, const char* surface, int n);
// n new points at pos[0..n-1] and one polygon over them with the info's
// surface; null for n < 3, a non-finite position or all corners collinear.
st_GCorePolygon* addFaceLite(const Vec3<double>* pos, const st_EDPolygonInfo* info, int n);
// Cleans the list (merge, cracks, degenerate first corner) and adds it, or,
// when a point repeats, the simple loops of its hole and island repair, each
// oriented to `normal`. With colour 0..12 every added polygon gets the
// "COLR" tag of that sketch colour. `points` is the size of the id and
// position arrays. 1 when loops of a repair were added, else 0 (added whole
// or nothing added: fewer than 3 entries left, collinear, non-finite
// positions, an index outside 0..points-1).
int addFaceNonIntersectFix(st_GCoreVertex* const* ids, int* idx, const Vec3<double>* pos,
                           const st_EDPolygonInfo* info, int n, int points, int colour, Vec3<double> normal);
// The same, every added polygon a face with the tags of templ (a polygon of
// the open edit, also one removed in it; null: no tags), and *added the
// number of polygons added (0 when nothing could be added).
int addFaceNonIntersectFix(st_GCoreVertex* const* ids, int* idx, const Vec3<double>* pos,
                           const st_EDPolygonInfo* info, int n, int points, int colour, Vec3<double> normal,
                           st_GCorePolygon* templ, int* added);

// ------------------------------------------------- the polygon list record

// A zeroed record whose three arrays have capacity entries (calloc).
st_MESH* allocmesh(int capacity);
// Appends a copy of list (size entries) with its flag; a full record grows
// by step entries (at least one).
void addpolytomesh(st_MESH* mesh, const int* list, int size, int flag, int step);
// Appends the ring's values from node on.
void addstacktomesh(st_MESH* mesh, st_StackInt* node, int flag, int step);
// Frees the lists and the arrays; capacity and count become 0. The record
// itself stays the caller's.
void freemesh(st_MESH* mesh);

// -------------------------------------------------- triangulate and split

// Ear clipping of the polygon: merge, cracks and a non-degenerate first
// corner first, then ears cut in the corner frame. Triangles are lists of
// point indices and turn the way the input does. Null for n <= 3, a bad
// list or one that is degenerate throughout; the caller frees the record.
st_MESH* triplePolygon(const Vec3<double>* pos, int* idx, int n);
// The same walk cutting, each round, the ear with the shortest closing
// diagonal (in 3-D; on equal lengths the later ear).
st_MESH* triplePolygonMaxEdg(const Vec3<double>* pos, int* idx, int n);
// Ear test of ring node b (values index pos2 and idx): 1 when another ring
// point lies in the clockwise triangle prev, b, next.
int triangleIntersectWithRestPolygon(const Vec2<double>* pos2, const int* idx, st_StackInt* b);
// Greedy regrouping of triangles (lists of three point indices) into convex
// polygons; null when tris is empty.
st_MESH* makePolyConvex(const Vec3<double>* pos, const st_MESH* tris);
// Splits the clockwise polygon pos2[idx[..]] by a diagonal from its first
// entry (the candidate nearest per entry skipped first) that stays inside
// its first corner and crosses no edge: both pieces go to mesh, *n becomes
// 0 and the answer is 1; else 0 and nothing changes.
int splitPoly(const Vec2<double>* pos2, int* idx, int* n, st_MESH* mesh);
// Splits the polygon at least once and every piece above 1,024 points again
// (at the middle entry when no rotation gives a diagonal), then adds each
// piece, first corner made non-degenerate and oriented to normal, with the
// surface. Answers the pieces added.
int addFace1024(st_GCoreVertex* const* ids, int* idx, const Vec3<double>* pos, int n, const char* surface,
                Vec3<double> normal);

// --------------------------------- passes over the legacy selection record
// Each answers the number of polygons it changed.

int rem0PntPolygons();
int rem1PntPolygons();
int rem2PntPolygons();
int mergePolygonsPoints();
int fixPolygonsCracks();
int fixDegeneratePolygons();
int fixPolygonsSelfIntersect();
// Polygon `row`: its self-crossings inserted as points and the outline added
// again through addFaceNonIntersectFix; 1 when something was inserted or
// split.
int refreshFaceFix(int row);
// Adds the outline idx (into ids and pos, `points` entries) through
// addFaceNonIntersectFix with the first-corner normal and surface of polygon
// `row`, then removes that polygon; 0 (polygon kept) when nothing was added.
int addFaceFix(int row, st_GCoreVertex* const* ids, int* idx, const Vec3<double>* pos, int n, int points);
int tripleNonplanar(double tol);
int makeConvex();
// Removes polygon row of the selection record, then each of its points that
// no other polygon keeps (the host drops a point only when unused).
void remPoly(int row);
