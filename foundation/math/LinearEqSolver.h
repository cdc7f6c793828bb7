#pragma once
// Dense square linear systems (curve fitting, offsets of iso-curves), solved
// by LU decomposition with partial pivoting, forward and back substitution.
// Matrices are DynamicGrid addressed [row][column], row u being equation u.
//
// Failure contract: a singular or nearly singular matrix (a pivot with
// |pivot| <= n * epsilon * max |a|, see CalculateLUDecomposition) makes every
// driver answer false and set the solution to n zeros, so no value that is
// not finite reaches the geometry. The drivers do not otherwise fail; a
// matrix smaller than the right-hand side's n x n is refused the same way.

#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/DynamicGrid.h"
#include "foundation/math/Vec.h"
#include "foundation/math/VectorArray.h"

// Solves U x = y for the upper triangle of u, bottom-up:
// x[i] = (y[i] - sum over k > i of u[i][k] x[k]) / u[i][i]. x is sized to
// y's count; an empty y changes nothing. A zero diagonal entry makes its
// x[i] 0 (not divided by) and the result false.
template <class T>
bool BackwardSolver(const DynamicGrid<T>& u, DynamicArray<T>& x, const DynamicArray<T>& y);

// Solves a x = b with n = b's count; a is overwritten with U and b is
// permuted like a's rows.
template <class T>
bool LinearEquationsSolver(DynamicGrid<T>& a, DynamicArray<T>& b, DynamicArray<T>& x);

// Solves a X = B for the three columns of the n x 3 grid b (n = b's row
// count): x[k] gets row k of X. a is overwritten with U and b's rows are
// permuted.
template <class T>
bool LinearEquationsSolverVec3(DynamicGrid<T>& a, DynamicGrid<T>& b, VectorArray<Vec3<T>, T>& x);

// A solver whose five work buffers live per thread, so that the many small
// systems of an offset reuse them instead of allocating, and evaluation
// threads solve at once without sharing. Calling order: ReAlloc(n), fill
// A_BuffM() and B_BuffM(), Solve(), read X_BuffM(); a second solve of the
// same size may skip ReAlloc. The buffers only grow and are released when
// their thread ends.
template <class T>
class LinearEqSolver {
 public:
  static DynamicGrid<T>& A_BuffM();    // the n x n matrix; U after Solve
  static DynamicArray<T>& B_BuffM();   // the right-hand side; permuted by Solve
  static DynamicArray<T>& X_BuffM();   // the solution
  static DynamicGrid<T>& L_BuffM();    // the lower factor
  static DynamicArray<T>& Y_BuffM();   // the forward-substitution result

  // Sizes the five buffers for an n x n system (counts n, storage grown only).
  static void ReAlloc(int n);
  // Solves the system in the buffers; false (X zeros) when it is singular.
  static bool Solve();
};
