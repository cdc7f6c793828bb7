#pragma once
// Knot insertion, refinement, removal and degree elevation on a control net,
// one parametric direction at a time, without changing the surface (removal:
// by the removal formulas, without a tolerance test), and the derivatives of
// a rational surface from those of its homogeneous form. The U direction is the
// first grid index (rows), the V direction the second (columns); each
// direction has its own knot vector, and the same steps run with the index
// roles exchanged. The curve forms (CurveKnotOps.h, DegreeElevateSeg.h) do
// the work line by line, and state the shared contracts: only coordinates
// take part in the arithmetic, a recomputed point loses its reference,
// points copied whole keep theirs, closed (periodic) directions stay
// periodic.
//
// Only insertion filters its input; the others expect knots inside the
// range, degree at most 3, and refinement lists ascending. Outputs of
// refinement and elevation are expected empty and are allocated here.
// Reentrant; scratch on the stack or freed on return.

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/ObjectGrid.h"
#include "foundation/math/Vec.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/PRef.h"
#include "geometry/surfaces/GP.h"

// Inserts u once into U, the knot vector of direction D (GP: U, the net
// gains a row; GPR: V, it gains a column); growth is the growth step of the
// net and the knots. Nothing happens outside (U[p], U[K-1-p]) on an open
// direction or outside [U[p], U[K-1-p]] on a closed one, nor when the net's
// size in the direction is not K - p - 1 or U is not a valid vector.
// P is PntP<T> or PntPw<T>.
template <class D, class T, class P>
void InsertSurKnotFnc(ObjectGrid<P>& net, BKnot<T>& U, bool closed, const T& u, int growth);

// Q, Ubar = P, U with every knot of X (ascending, inside the range) inserted
// in the U direction (The NURBS Book A5.5); true. An empty X gives plain
// copies (Ubar with U's degree) and false. G is ObjectGrid<PntP<T>>,
// ObjectGrid<PntPw<T>>, DynamicGrid<Vec3<T>> or DynamicGrid<Vec4<T>>.
template <class T, class G>
bool RefineSurKnotU_Legacy(G& Q, BKnot<T>& Ubar, const G& P, const BKnot<T>& U, const DynamicArray<T>& X);
// The same in the V direction.
template <class T, class G>
bool RefineSurKnotV_Legacy(G& Q, BKnot<T>& Ubar, const G& P, const BKnot<T>& U, const DynamicArray<T>& X);

// Q, Uh = P, U raised to degree ph (the new degree, p < ph <= 3) in the U
// direction: every column elevated as a curve. Nothing when P has no
// columns. G as for refinement.
template <class T, class G>
void DegreeElevateSurfaceU(G& Q, BKnot<T>& Uh, const G& P, const BKnot<T>& U, int ph);
// The same in the V direction, over the rows.
template <class T, class G>
void DegreeElevateSurfaceV(G& Q, BKnot<T>& Uh, const G& P, const BKnot<T>& U, int ph);

// Removes the knot U[r] once in the U direction (vDir false: every column,
// then the last row goes) or the V direction (vDir true: every row, then the
// last column goes). The knot leaves the vector once, with the last line.
// On a closed direction the repeated lines are rewritten within the lines
// that stay. P is PntP<T> or PntPw<T>.
template <class T, class P>
void RemoveSurKnotFnc(ObjectGrid<P>& net, BKnot<T>& U, bool vDir, int r);

// Refines one direction of a net towards the knot vector x: raises the
// degree to x's first, then inserts the knots of x the vector lacks, counted
// after the elevation (which already raised every own knot; counting before
// would insert those again, past the degree). A closed direction takes the
// knots one at a time, which keeps its repeat lines the copies of its first
// lines. False, net and knots unchanged, for an invalid or non-finite vector,
// an empty net, or a vector over another range (the surface would change).
// P is PntP<T> or PntPw<T>.
template <class T, class P>
bool RefineSurfaceDir(ObjectGrid<P>& net, BKnot<T>& knot, const BKnot<T>& x, bool vDir, bool closed);

// The derivatives of a rational surface (The NURBS Book A4.4): aders[k][l]
// are the mixed derivatives of the weighted point A = (w x, w y, w z) and
// wders[k][l] those of the weight, for k + l <= d; skl[k][l] receives the
// derivatives of the surface for k + l <= d:
//   skl[k][l] = (A(k,l) - sum_j C(l,j) w(0,j) skl[k][l-j]
//                - sum_i C(k,i) (w(i,0) skl[k-i][l]
//                                + sum_j C(l,j) w(i,j) skl[k-i][l-j])) / w(0,0)
// with the sums from 1. d outside 0..3 (beyond the binomial table) does
// nothing; w(0,0) is the weight of the point, positive on a valid surface.
template <class T>
void RatSurfaceDerivs(const Vec3<T>** aders, const T** wders, int d, Vec3<T>** skl);
