#pragma once
// Splitting planar polygons: bridging a hole outline into its contour, the
// split of a polygon into convex pieces of at most n corners with its piece
// scores, ear-clipping triangulation, and the normal of a polygon of the
// point container. Every routine allocates its own work lists, so all are
// re-entrant; degenerate input is never an error: what cannot be split is
// left out of the output.

#include "foundation/containers/ArrayViews.h"
#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Interval.h"
#include "foundation/math/Vec.h"

template <class V, class S>
class VectorArray;
template <class T>
class Points;

// Bridges an island outline (point indices) into contour. An empty contour
// becomes a copy of the island. Otherwise the first island position j whose
// point occurs in contour (at its first occurrence k) is found, and the whole
// island, rotated to start at j, is inserted before position k, so the shared
// point stands twice and joins the two outlines. An island sharing no point
// with contour changes nothing.
void JoinIslandsFnc(DynamicArray<int>& contour, const IntrArr<int, DynamicArray<int>>& island);

// Regularity of the piece of `piece.count` consecutive corners of work
// (positions into pts) starting at work[piece.start], indices modulo the
// work count, the piece closed on itself: n / sum |corner angle - (pi -
// 2 pi / n)|. The largest double for a regular piece (sum 0) or n <= 0.
template <class T>
T NGonRatioUniform(const DynamicArray<Vec2<T>>& pts, const DynamicArray<int>& work,
                   const Interval& piece);

// Right-angle score of the same kind of piece, made for quads and
// triangles: 1 / mean |angle - pi/2| over the corners of a quad, 1 / min
// |angle - pi/2| for a triangle; the largest double when the divisor is 0,
// and 0 for any other corner count, so no larger piece outscores them.
template <class T>
T NGonRatioQUADTRI_90DEG(const DynamicArray<Vec2<T>>& pts, const DynamicArray<int>& work,
                         const Interval& piece);
// The same over the points pts[0..count-1] in order.
template <class T>
T NGonRatioQUADTRI_90DEG(const DynamicArray<Vec2<T>>& pts);

// Splits the polygon pts[0..m-1] (point indices pointIdx, m = pointIdx.count,
// orientation acw) into convex pieces of 3 to maxN corners. Each round tries
// every start and every length from 3 up, stops growing a piece at the first
// length whose turn or closing turn has the wrong sense or whose last
// triangle (B, C, W) holds another remaining corner, and keeps the best
// piece: mode 0 the longest, the more regular among equally long ones
// (NGonRatioUniform); mode 1 the most regular; mode 2 the most right-angled
// (NGonRatioQUADTRI_90DEG). Scores within a relative 1e-9 of each other are
// ties, and a tie keeps the earlier piece (lower start, then shorter), so
// congruent pieces do not compete on rounding noise. Each piece goes to
// byPos as positions and to byPoint as point indices (one new array each);
// its inner corners then leave the polygon. A round in which no piece passes
// ends the split, and the corners left over are not emitted.
template <class T>
void ConvertPolygon2(Container<DynamicArray<int>>& byPoint, Container<DynamicArray<int>>& byPos,
                     const DynamicArray<Vec2<T>>& pts, const DynamicArray<int>& pointIdx, int maxN,
                     int mode, bool acw);

// Ear-clipping triangulation of the polygon pts[k] (k < pointIdx.count, point
// index pointIdx[k], orientation acw; corners that a hole bridge duplicated
// share a point index). Triangles go out in the order (prev, cur, next) as
// point-index triples to byPoint and position triples to byPos; either may be
// null. Collinear and reflex corners, ears holding another corner and nearly
// straight corners (angle above pi - 0.001) are passed over; a spike (angle
// 0) is dropped without a triangle. The walk ends when the ring is used up or
// after a full round without a cut, leaving the rest untriangulated. Two
// corners or fewer give nothing.
template <class T>
void TriplePolygon(DynamicArray<Vec3<int>>* byPoint, DynamicArray<Vec3<int>>* byPos,
                   const VectorArray<Vec2<T>, T>& pts, const DynamicArray<int>& pointIdx, bool acw);

// The right-hand normal of a polygon of the point container at its first
// usable corner: for j = 0, 1, ... CalcSurfNormFnc(P[idx j], P[idx j+1],
// P[idx j-1], 0.001), indices modulo the count. False (out unreliable) when
// no corner gives a normal; a corner naming a point outside the container is
// not usable.
template <class T>
bool CalcPolNormShiftFnc(const Points<T>& points, const DynamicArray<int>& idx, Vec3<T>& out);
