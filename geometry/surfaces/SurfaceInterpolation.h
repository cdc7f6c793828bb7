#pragma once
// Global interpolation of a grid of points by a tensor-product B-spline
// surface (The NURBS Book, Piegl and Tiller, 2nd ed., A9.4) and its pieces,
// one direction at a time, for the surface fitting, the curve-network
// patches and the lofts: averaged chord-length parameters (eq. 9.5), the
// interpolation of every column along U (InterpolateRu), of every row along
// V (InterpolatePwFromRu) or of every column into the final net
// (InterpolatePwFromRv), with optional prescribed end legs and periodic
// (closed) directions.
//
// Grids are indexed [i][j], i along U (rows), j along V (columns). Vec3 grids
// interpolate positions; Vec4 grids homogeneous points component by
// component (the weight like a coordinate). A direction is closed when its
// knot vector is unclamped at the start (U[0] != U[p]); a closed direction of
// N distinct control points has N + p of them, the last p repeating the
// first p, and N + 2p + 1 knots (BKnot::AllocKnotEq98 from N + 1 parameters).
//
// Failure contract: every interpolation answers false and leaves its output
// as it was when the data do not fit the knot vectors (too few parameters,
// a line count other than the knot vectors' control-point counts, a leg
// array shorter than the data), when the system is singular (repeated
// parameters, an unsolvable periodic layout) or when the solution is not
// finite. No NaN control point leaves these routines.
//
// Cost: one LU factorisation of the n x n system per call (it depends only
// on the parameters and the knot vector), then one forward and backward
// substitution per line and coordinate. All work arrays are local.

#include <type_traits>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/ObjectGrid.h"
#include "foundation/math/Vec.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/PRef.h"

// Prescribed end legs, one per data line; the alias keeps a null argument
// from taking part in template deduction.
template <class T>
using LegArray = std::type_identity_t<VectorArray<Vec3<T>, T>>;

// The chord-length parameters of every column (CalcParamAverageUkEq95) or
// every row (CalcParamAverageVkEq95) of a grid (CalcParamUkEq95, closed
// lines with their closing chord, so n + 1 values), summed item by item and
// divided by the number of lines that had parameters; a line whose points
// all coincide does not count. params is emptied first and stays empty when
// no line has parameters.
template <class T, class V>
void CalcParamAverageUkEq95(DynamicArray<T>& params, const DynamicGrid<V>& grid, bool closed);
template <class T, class V>
void CalcParamAverageVkEq95(DynamicArray<T>& params, const DynamicGrid<V>& grid, bool closed);

// Interpolates every column of data along U: result gets data's dimensions
// and column j holds the m control points of the curve with knot vector
// knotU that passes through the column's points at paramsU (the first m
// values). closed (non-zero) wraps the last p basis columns onto the first
// p: the result then holds only the m distinct control points, and the
// wrapped rows come with InterpolatePwFromRu. A Vec4 result has weight 1.
// False unless knotU has m distinct control points (as closed says) and
// there are m parameters.
template <class T, class V>
bool InterpolateRu(DynamicGrid<V>& result, const DynamicArray<T>& paramsU, const BKnot<T>& knotU,
                   int closed, const DynamicGrid<Vec3<T>>& data);

// Interpolates every row of rows along V into the net: net gets knotU's
// control-point count of rows (K - p - 1) and knotV's of columns. n unknowns
// per row: knotV's control-point count when V is clamped, the data column
// count when it is closed. With startLegs, equation 1 states P[i][1] - P[i][0]
// = startLegs[i]; with endLegs, equation n - 2 states P[i][n-1] - P[i][n-2] =
// endLegs[i] (weight component 0; legs are not scaled by knot spans); the
// other equations pass through the next data item of the row at the next
// parameter. A closed V direction gets its p wrapped columns, a closed U
// direction (knotU unclamped) its p wrapped rows after the data rows, whose
// count must be knotU's distinct control-point count.
template <class T, class V>
bool InterpolatePwFromRu(DynamicGrid<V>& net, const DynamicArray<T>& paramsV, const BKnot<T>& knotU,
                         const BKnot<T>& knotV, const DynamicGrid<V>& rows,
                         const LegArray<T>* startLegs, const LegArray<T>* endLegs);

// The same with rows and columns, U and V exchanged: every column of columns
// is interpolated along U with paramsU and knotU; the data column count must
// be knotV's distinct control-point count, and legs are indexed by column.
template <class T, class V>
bool InterpolatePwFromRv(DynamicGrid<V>& net, const DynamicArray<T>& paramsU, const BKnot<T>& knotU,
                         const BKnot<T>& knotV, const DynamicGrid<V>& columns,
                         const LegArray<T>* startLegs, const LegArray<T>* endLegs);

// A9.4: averaged chord-length parameters per direction, knots by averaging
// (AllocKnotEq98: degree 1, 2 or 3 for 2, 3 or more points, at most the
// requested degree when that is 2 or more), the columns interpolated along U
// and the result's rows along V. net receives fresh references (no point,
// state -1, weight exactly 1). False, with knotU, knotV and net unchanged, when a
// direction has no parameters (fewer than two points, or every line
// degenerate) or an interpolation fails.
template <class T>
bool GlobalSurfInterp(const DynamicGrid<Vec3<T>>& points, int degreeU, int degreeV, bool closedU, bool closedV,
                      BKnot<T>& knotU, BKnot<T>& knotV, ObjectGrid<PntPw<T>>& net);
