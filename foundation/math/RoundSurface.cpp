/*
 * Finds the unknowns from the top row down, since row i needs y[0] to y[i-1] finished; rows {2}
 * and {1, 1} with b = 4, 5 give 2, then (5 - 2) / 1 = 3.
 */
#include "foundation/math/RoundSurface.h"

template <class T>
void ForwardSolver(const DynamicGrid<T>& l, DynamicArray<T>& y, const DynamicArray<T>& b) {
  const int n = b.count;
  if (n <= 0) return;
  y.ReAlloc(n);
  for (int i = 0; i < n; ++i) {
    const T* row = l.rows[i];
    T s = b[i];
    for (int k = 0; k < i; ++k) s -= row[k] * y[k];
    y[i] = s / row[i];
  }
}

template void ForwardSolver<double>(const DynamicGrid<double>&, DynamicArray<double>&,
                                    const DynamicArray<double>&);
template void ForwardSolver<float>(const DynamicGrid<float>&, DynamicArray<float>&,
                                   const DynamicArray<float>&);
