/*
 * Solves dense square systems by factoring the matrix in place, then substituting forward through
 * L and backward through U. The decomposition reorders the right-hand side together with the
 * matrix rows, so no separate permutation is kept and substitution must read the reordered copy.
 * The free drivers allocate their work storage on each call, while the class runs the same steps
 * in per-thread buffers. Refused sizes and small pivots end in a zeroed solution and false.
 */
#include "foundation/math/LinearEqSolver.h"

#include "foundation/math/CurveInterpolation.h"

namespace {

template <class T>
void SetZeros(DynamicArray<T>& x, int n) {
  x.ReAlloc(n);
  for (int i = 0; i < n; ++i) x[i] = T(0);
}

// L y = b for the unit lower triangle l: y[i] = b[i] - sum over k < i of
// l[i][k] y[k]. ForwardSolver's result exactly (its division by the diagonal
// 1 changes nothing), without a division in the chain of dependent steps.
template <class T>
void ForwardUnit(const DynamicGrid<T>& l, DynamicArray<T>& y, const DynamicArray<T>& b) {
  const int n = b.count;
  if (n <= 0) return;
  y.ReAlloc(n);
  for (int i = 0; i < n; ++i) {
    const T* row = l.rows[i];
    T s = b[i];
    for (int k = 0; k < i; ++k) s -= row[k] * y[k];
    y[i] = s;
  }
}

template <class T>
bool CoversSquare(const DynamicGrid<T>& a, int n) {
  return a.nU >= n && a.nV >= n;
}

// A grid of exactly n x n items, whatever it held before.
template <class T>
void SizeSquare(DynamicGrid<T>& g, int n) {
  ReAllocGridMemU(g.rows, g.nU, g.nV, g.capU, g.capV, n);
  g.nU = n;
  ReAllocGridMemV(g.rows, g.nU, g.nV, g.capU, g.capV, n);
  g.nV = n;
}

}  // namespace

template <class T>
bool BackwardSolver(const DynamicGrid<T>& u, DynamicArray<T>& x, const DynamicArray<T>& y) {
  const int n = y.count;
  if (n <= 0) return true;
  x.ReAlloc(n);
  bool ok = true;
  for (int i = n - 1; i >= 0; --i) {
    const T* row = u.rows[i];
    T s = y[i];
    for (int k = i + 1; k < n; ++k) s -= row[k] * x[k];
    // The loop goes on after a zero diagonal so that all of x is written. With rows {2, 1}, {0, 0}
    // and y = (4, 8), x[1] becomes 0 and x[0] = 4 / 2 = 2, and the result is false.
    if (row[i] == T(0)) {
      x[i] = T(0);
      ok = false;
    } else {
      x[i] = s / row[i];
    }
  }
  return ok;
}

template <class T>
bool LinearEquationsSolver(DynamicGrid<T>& a, DynamicArray<T>& b, DynamicArray<T>& x) {
  const int n = b.count;
  if (!CoversSquare(a, n)) {
    SetZeros(x, n);
    return false;
  }
  DynamicGrid<T> l;
  AllocGridFnc(l.rows, l.nU, l.nV, l.capU, l.capV, n, n);
  if (!CalculateLUDecomposition(a, l, nullptr, &b)) {
    SetZeros(x, n);
    return false;
  }
  DynamicArray<T> y(n);
  ForwardUnit(l, y, b);
  return BackwardSolver(a, x, y);
}

template <class T>
bool LinearEquationsSolverVec3(DynamicGrid<T>& a, DynamicGrid<T>& b, VectorArray<Vec3<T>, T>& x) {
  const int n = b.nU;
  x.ReAlloc(n);
  const auto zeros = [&x, n] {
    for (int k = 0; k < n; ++k) x[k] = Vec3<T>();
    return false;
  };
  // The column count matters only when there are rows, so an empty b is not refused for having no
  // columns.
  if (!CoversSquare(a, n) || (n > 0 && b.nV < 3)) return zeros();
  DynamicGrid<T> l;
  AllocGridFnc(l.rows, l.nU, l.nV, l.capU, l.capV, n, n);
  if (!CalculateLUDecomposition(a, l, &b, nullptr)) return zeros();
  DynamicArray<T> column(n), y, z;
  bool ok = true;
  for (int c = 0; c < 3; ++c) {
    for (int k = 0; k < n; ++k) column[k] = b.rows[k][c];
    ForwardUnit(l, y, column);
    // The call stands left of && so that a failed column does not keep the later ones from being
    // solved.
    ok = BackwardSolver(a, z, y) && ok;
    for (int k = 0; k < n; ++k) x[k][c] = z[k];
  }
  return ok;
}

template <class T>
DynamicGrid<T>& LinearEqSolver<T>::A_BuffM() {
  // One buffer per thread and per T, built on the first call in that thread; the other four
  // accessors work alike.
  thread_local DynamicGrid<T> buffer;
  return buffer;
}

template <class T>
DynamicArray<T>& LinearEqSolver<T>::B_BuffM() {
  thread_local DynamicArray<T> buffer;
  return buffer;
}

template <class T>
DynamicArray<T>& LinearEqSolver<T>::X_BuffM() {
  thread_local DynamicArray<T> buffer;
  return buffer;
}

template <class T>
DynamicGrid<T>& LinearEqSolver<T>::L_BuffM() {
  thread_local DynamicGrid<T> buffer;
  return buffer;
}

template <class T>
DynamicArray<T>& LinearEqSolver<T>::Y_BuffM() {
  thread_local DynamicArray<T> buffer;
  return buffer;
}

template <class T>
void LinearEqSolver<T>::ReAlloc(int n) {
  if (n < 0) n = 0;
  SizeSquare(A_BuffM(), n);
  B_BuffM().ReAlloc(n);
  X_BuffM().ReAlloc(n);
  SizeSquare(L_BuffM(), n);
  Y_BuffM().ReAlloc(n);
}

template <class T>
bool LinearEqSolver<T>::Solve() {
  DynamicGrid<T>& a = A_BuffM();
  DynamicArray<T>& b = B_BuffM();
  DynamicArray<T>& x = X_BuffM();
  DynamicGrid<T>& l = L_BuffM();
  // L gives the system size; A and b, which the caller fills, are checked against it before any
  // row is touched.
  const int n = l.nU;
  if (!CoversSquare(a, n) || b.count != n) {
    SetZeros(x, n);
    return false;
  }
  // This overwrites A with U and reorders b, so both must be filled again before another Solve. L
  // needs no clearing in between, as the decomposition writes all of it.
  if (!CalculateLUDecomposition(a, l, nullptr, &b)) {
    SetZeros(x, n);
    return false;
  }
  DynamicArray<T>& y = Y_BuffM();
  ForwardUnit(l, y, b);
  return BackwardSolver(a, x, y);
}

// The template bodies are in a .cpp file, so other sources can link only to the types instantiated
// here.
#define ZARVO_LINEAR_SOLVERS(T)                                                               \
  template bool BackwardSolver<T>(const DynamicGrid<T>&, DynamicArray<T>&,                     \
                                  const DynamicArray<T>&);                                     \
  template bool LinearEquationsSolver<T>(DynamicGrid<T>&, DynamicArray<T>&, DynamicArray<T>&); \
  template bool LinearEquationsSolverVec3<T>(DynamicGrid<T>&, DynamicGrid<T>&,                 \
                                             VectorArray<Vec3<T>, T>&);                        \
  template class LinearEqSolver<T>;

ZARVO_LINEAR_SOLVERS(double)
ZARVO_LINEAR_SOLVERS(float)
