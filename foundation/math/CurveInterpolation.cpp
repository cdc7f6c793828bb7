#include "foundation/math/CurveInterpolation.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

// row -= m * pivot over n entries. Rows are separate buffers and never the
// pivot row itself, so the two do not overlap.
template <class T>
void EliminateRow(T* __restrict row, const T* __restrict pivot, T m, int n) {
  for (int c = 0; c < n; ++c) row[c] -= m * pivot[c];
}

}  // namespace

template <class T>
bool CalculateLUDecomposition(DynamicGrid<T>& a, DynamicGrid<T>& l,
                              std::type_identity_t<DynamicGrid<T>>* rhsGrid,
                              std::type_identity_t<DynamicArray<T>>* rhs) {
  const int n = l.nU;
  if (n < 1) return true;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) l.rows[r][c] = T(0);

  T scale = T(0);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) scale = std::max(scale, std::fabs(a.rows[r][c]));
  const T tiny = T(n) * std::numeric_limits<T>::epsilon() * scale;

  bool ok = true;
  for (int j = 0; j < n; ++j) {
    int k = j;
    T best = std::fabs(a.rows[j][j]);
    for (int r = j + 1; r < n; ++r) {
      const T v = std::fabs(a.rows[r][j]);
      if (v > best) {
        best = v;
        k = r;
      }
    }
    if (k != j) {
      std::swap(a.rows[j], a.rows[k]);
      std::swap(l.rows[j], l.rows[k]);
      if (rhsGrid)
        std::swap(rhsGrid->rows[j], rhsGrid->rows[k]);
      else if (rhs)
        std::swap((*rhs)[j], (*rhs)[k]);
    }
    const T* pivotRow = a.rows[j];
    const T pivot = pivotRow[j];
    if (!(std::fabs(pivot) > tiny)) {
      ok = false;  // nothing usable in this column: leave it, divide by nothing
      continue;
    }
    for (int r = j + 1; r < n; ++r) {
      T* row = a.rows[r];
      if (row[j] == T(0)) continue;
      const T m = row[j] / pivot;
      row[j] = T(0);
      EliminateRow(row + j + 1, pivotRow + j + 1, m, n - j - 1);
      l.rows[r][j] = m;
    }
  }
  for (int r = 0; r < n; ++r) {
    l.rows[r][r] = T(1);
    for (int c = r + 1; c < n; ++c) l.rows[r][c] = T(0);
  }
  return ok;
}

template bool CalculateLUDecomposition<double>(DynamicGrid<double>&, DynamicGrid<double>&,
                                               DynamicGrid<double>*, DynamicArray<double>*);
template bool CalculateLUDecomposition<float>(DynamicGrid<float>&, DynamicGrid<float>&,
                                              DynamicGrid<float>*, DynamicArray<float>*);
