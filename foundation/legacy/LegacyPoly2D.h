#pragma once
// Planar tests of the older mesh-repair and hole-filling code: orientation of
// a point loop, angles, projection parameters, point in polygon, segment
// crossings, blocked connections, polygon containment, and snapping of points
// to steps. Plain functions over raw arrays of Vec2<double> / Vec3<double>
// and int index arrays into them; no state.
//
// Conventions:
// - A polygon is a closed loop of n points, given directly or as n indexes
//   into a point array; the edge after the last point returns to the first.
// - `axis` is a principal view 0..5 (e_PAxis); the functions that take one
//   work in its plane, on components xaxis[axis] and yaxis[axis] of each
//   Vec3. A view outside 0..5 has no plane: those functions answer their
//   "undefined" value (stated per function) and change nothing.
// - Tolerances are absolute: 1e-10 on the 2D cross product of two directions
//   (strictly inside +-1e-10 they are parallel) and on a direction's length
//   (at or below it, the direction is zero); 1e-4, 0.9999 and 1.0001 on
//   segment parameters (0 at a segment's start, 1 at its end).
// - The 2D cross product of u and v is u.x * v.y - u.y * v.x.

#include "foundation/math/Vec.h"
#include "sdk/MeshEdit.h"

// ------------------------------------------------ angles and orientation

// Unsigned angle (0..pi) between u and v projected on the view plane; -1 when
// either projection has zero length or the view has no plane.
double angle2VectorAxis(const Vec3<double>& u, const Vec3<double>& v, int axis);

// Unsigned angle at b between the directions b->a and b->c (each made unit; a
// leg of length <= 1e-10 counts as zero); -1 for a zero leg.
double angle3pnt2D(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>& c);

// In the view plane, the turn from direction a->b to direction b->c measured
// anticlockwise, 0..2 pi (2 pi minus the unsigned angle when the turn is
// clockwise); -1 for a zero leg or a view without a plane.
double angle3pntACWportAxis(const Vec3<double>& a, const Vec3<double>& b, const Vec3<double>& c, int axis);

// +1.0 when the loop of points (x and y) turns anticlockwise, -1.0 otherwise
// and for fewer than three points. Sums the signed turning angles at points
// 1..n-2 (enough for the sign of a simple polygon's total turn); a corner at
// a repeated point, where a leg has zero length, turns by nothing.
double checkACWarray2D(const Vec3<double>* points, int n);
// The same over points[index[i]].
double checkACWarray2DI(const Vec3<double>* points, const int* index, int n);
// The same in the view plane; -1.0 for a view without a plane.
double checkACWarrayportAxis(const Vec3<double>* points, int n, int axis);
double checkACWarrayportAxisI(const Vec3<double>* points, const int* index, int n, int axis);

// ------------------------------------------------ parameters, distances

// Parameter t of the foot of p on the line a->b: ((p - a).(b - a)) / |b - a|^2,
// not clamped; 0 when a and b coincide exactly.
double projectionPntToLineParam2D(const Vec2<double>& p, const Vec2<double>& a, const Vec2<double>& b);

// Distance in the view plane from p to the segment ab. The largest finite
// double for a view without a plane, so that no tolerance test passes.
double DistPntEdgAxis(const Vec3<double>& p, const Vec3<double>& a, const Vec3<double>& b, int axis);

// ------------------------------------- point in polygon, segment crossings

// Number of crossings of the segment p->q with the edges of the polygon
// points[index[0..n-1]]; 0 when n < 1. Crossings at a vertex, found at the
// end of one edge and the start of the next (vertex 0 included), count once.
int intersectEdgePoly2D(const Vec2<double>& p, const Vec2<double>& q, const Vec2<double>* points,
                        const int* index, int n);

// 1 when p lies inside the polygon points[index[0..n-1]], else 0 (also for
// n <= 0 and for p exactly on a vertex). Counts the crossings of a segment
// from p to a point beyond the polygon's largest x, tilted slightly upwards
// so that it does not run along horizontal edges.
int isPntInsidePoly2D(const Vec2<double>& p, const Vec2<double>* points, const int* index, int n);

// The same on a plain loop of n points.
int isPntInsidePoly2DLite(const Vec2<double>& p, const Vec2<double>* points, int n);

// 0 when polygon A lies inside polygon B (every vertex of A inside B), 1 when
// B lies inside A, 2 otherwise, also when either polygon has no vertex. Tests
// A's first vertex first, then B's.
int whichPolyInsidePoly2D(const Vec2<double>* points, const int* indexA, const int* indexB, int nA, int nB);

// 1 when the segment a->b is blocked by the polygon: some edge not parallel
// to it meets its line at a parameter strictly between 1e-4 and 0.9999 of
// a->b and strictly between -1e-4 and 1.0001 of the edge; else 0 (also for
// n <= 0).
int isConectionEdgePoly2D(const Vec2<double>& a, const Vec2<double>& b, const Vec2<double>* points,
                          const int* index, int n);

// 1 when the closed segments a1a2 and b1b2 meet, end points included.
// Parameters within 1e-4 of 0 or of 1 snap to it. Parallel segments give 0,
// even when they overlap.
int intersectClosedEdges(const Vec2<double>& a1, const Vec2<double>& a2, const Vec2<double>& b1,
                         const Vec2<double>& b2);

// 1 when the segments cross away from all four end points (no parameter
// within 1e-4 of 0 or 1); parallel segments give 0.
int intersectOpenEdges(const Vec2<double>& a1, const Vec2<double>& a2, const Vec2<double>& b1,
                       const Vec2<double>& b2);

// Where edge A = (edgeA[0], edgeA[1]) crosses edge B = (edgeB[0], edgeB[1]),
// both pairs of entry indexes into three parallel arrays of *count entries
// (planar positions, x and y used; spatial positions; host point ids).
// Parameters within 1e-4 of an end snap to it: a crossing at an end point
// answers that end's index (A's start, A's end, B's start, B's end, in this
// order of preference). A crossing inside both edges adds an entry: each
// array grows by exactly one, the new planar and spatial positions are the
// means of the crossing as found on either edge, the id comes from the add-
// point entry of `edit`, and the new index is returned. (The host layer's
// form without `edit` uses the open mesh edit of the module.)
// -1 when the edges are parallel or do not cross, when an index is outside
// the arrays, or when a new point is needed and `edit` is null or has no
// add-point entry (then nothing changes).
int intersectEdgesPnt2D3D(Vec3<double>** planar, Vec3<double>** spatial, st_GCoreVertex*** ids, int* count,
                          int* edgeA, int* edgeB, const st_MeshEditOp* edit);

// ------------------------------------------------------------- snapping

// Moves p along the ray from origin through p so that its distance from
// origin becomes the nearest multiple of step; p at origin stays. Nothing
// moves for a step that is not positive.
void quantizePntDist(Vec3<double>& p, const Vec3<double>& origin, double step);

// p becomes the point one unit diagonally from a towards b in the view plane
// (each plane component a's plus 1 when b's is greater, else minus 1), with
// b's depth. p is unchanged for a view without a plane.
void quantizeToCross(Vec3<double>& p, const Vec3<double>& a, const Vec3<double>& b, int axis);
