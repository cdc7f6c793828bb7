#pragma once
// Fitting of B-spline curves to points, and the LU decomposition with partial
// pivoting that the fitting routines and the linear solvers share.

#include <type_traits>

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"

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
// every pivot was usable. Cost: n^3 / 3 multiply-adds.
template <class T>
bool CalculateLUDecomposition(DynamicGrid<T>& a, DynamicGrid<T>& l,
                              std::type_identity_t<DynamicGrid<T>>* rhsGrid,
                              std::type_identity_t<DynamicArray<T>>* rhs);
