#pragma once
// Fitting of B-spline curves to points, and the LU decomposition with partial
// pivoting that the fitting routines and the linear solvers share.

#include <type_traits>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/math/Vec.h"
#include "foundation/math/VectorArray.h"

// Doolittle elimination with partial pivoting, in place (Golub and Van Loan,
// "Matrix Computations", algorithm 3.4.1). n = the row count of l, which must
// already be n x n, as must a. l is zeroed; for each column j the row k >= j
// with the largest |a[k][j]| (the first on ties) is swapped into row j in a,
// in l and in the right-hand side (the row pointers of rhsGrid when given,
// otherwise the entries of rhs; either may be null); every row k > j with
// a[k][j] != 0 then loses m = a[k][j] / a[j][j] times row j, and l[k][j] = m.
// Finally l gets 1 on its diagonal and 0 above it. Afterwards a holds U
// (exactly 0 below the diagonal), l holds L, and the right-hand side is
// permuted like the rows.
//
// Singular input: a pivot with |pivot| <= n * epsilon(T) * max |a| (the
// largest entry of the input; a zero matrix has only zero pivots) is not
// divided by; its column is left as it is and the result is false. The
// factors then hold finite values but do not solve the system. True when
// every pivot was usable. Cost: n^3 / 3 multiply-adds; from 256 unknowns on,
// a contiguous copy of a (n^2 values), and from 17 unknowns on room for the
// packed pivot rows (up to 128 n values), in buffers the calling thread
// keeps, grown only, until it ends.
template <class T>
bool CalculateLUDecomposition(DynamicGrid<T>& a, DynamicGrid<T>& l,
                              std::type_identity_t<DynamicGrid<T>>* rhsGrid,
                              std::type_identity_t<DynamicArray<T>>* rhs);

// The widest vector instructions CalculateLUDecomposition may use: 0 none,
// 1 AVX, 2 AVX-512F, never more than the processor runs (the default). The
// factors are the same bit for bit at every level, which is what lowering it
// is for: tests compare the levels on one machine. Not to be changed while
// another thread factors. Returns the level before.
int LimitLUVectorLevel(int level);

// Chord-length parameters (The NURBS Book eq. 9.5): uk[0] = 0, uk[k] =
// uk[k-1] + |Q[k] - Q[k-1]| / (sum of the chords), the last exactly 1. Open:
// one parameter per point; closed: one more, the closing chord Q[n-1] -> Q[0]
// included. False, uk left empty, for fewer than two parameters or a zero
// chord sum (all points equal): the callers then leave their curve as it was.
// q is a point list (VectorArray of Vec3) or one line of a data grid
// (GridArrayU / GridArrayV over a DynamicGrid of Vec3 or Vec4); a Vec4 chord
// counts all four homogeneous coordinates, so equal positions with different
// weights lie apart.
template <class T, class A>
bool CalcParamUkEq95(DynamicArray<T>& uk, const A& q, bool closed);

// The variant of the least-squares fit, which also wants the chords:
// chords gets count = n + extra (closed) or n (open) entries, chords[0] = 0,
// chords[k] = |Q[k mod n] - Q[(k-1) mod n]|; uk gets n + 1 (closed) or n
// (open) parameters from 0, each step its chord over the sum of the chords
// the parameters span. A zero sum gives even steps that still end at 1. No
// points: both arrays empty.
template <class T>
void CalcParamUkEq95(DynamicArray<T>& uk, DynamicArray<T>& chords, const VectorArray<Vec3<T>, T>& q,
                     int extra, bool closed);

// Two guide points that make an interpolation leave its first point and
// reach its last one along the direction of the neighbouring chords: each is
// put at a tenth of the end chord's length from the end point, towards a
// point 0.3 of that length beyond the neighbour along the next chord. The
// list grows by two (new points at 1 and at count - 2); its ends stay. Fewer
// than three points: nothing.
template <class T>
void InterpolateEndTangents(VectorArray<Vec3<T>, T>& q);
