#include "foundation/math/CurveInterpolation.h"

#include <cmath>
#include <limits>
#include <utility>

#include "foundation/containers/ArrayViews.h"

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

namespace {

template <class T>
T Chord(const Vec3<T>& a, const Vec3<T>& b) {
  return (a - b).Len();
}
template <class T>
T Chord(const Vec4<T>& a, const Vec4<T>& b) {
  const Vec4<T> d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w);
}

template <class A>
int LineCount(const A& q) {
  if constexpr (requires { q.Count(); })
    return q.Count();
  else
    return q.count;
}

}  // namespace

template <class T, class A>
bool CalcParamUkEq95(DynamicArray<T>& uk, const A& q, bool closed) {
  const int n = LineCount(q);
  uk.ReAlloc(0);
  const int m = closed ? n + 1 : n;
  if (m < 2 || n < 1) return false;
  T sum = T(0);
  for (int k = 1; k < m; ++k) sum += Chord(q[k % n], q[(k - 1) % n]);
  if (!(sum != T(0))) return false;
  uk.ReAlloc(m);
  uk[0] = T(0);
  for (int k = 1; k < m; ++k) uk[k] = uk[k - 1] + Chord(q[k % n], q[(k - 1) % n]) / sum;
  uk[m - 1] = T(1);
  return true;
}

template <class T>
void CalcParamUkEq95(DynamicArray<T>& uk, DynamicArray<T>& chords, const VectorArray<Vec3<T>, T>& q,
                     int extra, bool closed) {
  const int n = q.count;
  uk.ReAlloc(0);
  chords.ReAlloc(0);
  if (n < 1) return;
  const int count = closed ? n + (extra > 0 ? extra : 0) : n;
  chords.ReAlloc(count);
  chords[0] = T(0);
  for (int k = 1; k < count; ++k) chords[k] = (q[k % n] - q[(k - 1) % n]).Len();
  const int m = closed ? n + 1 : n;
  uk.ReAlloc(m);
  uk[0] = T(0);
  T sum = T(0);
  for (int k = 1; k < m && k < count; ++k) sum += chords[k];
  if (sum != T(0) && m <= count) {
    for (int k = 1; k < m; ++k) uk[k] = uk[k - 1] + chords[k] / sum;
  } else {
    // Coincident points (or a closed list with no padding to span): even
    // steps over the parameters themselves, so the last still lands on 1.
    for (int k = 1; k < m; ++k) uk[k] = uk[k - 1] + T(1) / T(m - 1);
  }
}

namespace {

// E + 0.1 L unit(G - E) with G = A + 0.3 L unit(A - B), L = |A - E|.
template <class T>
Vec3<T> GuidePoint(const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& e) {
  const T len = (a - e).Len();
  const Vec3<T> g = a + (a - b).Unit() * (T(0.3) * len);
  return e + (g - e).Unit() * (T(0.1) * len);
}

}  // namespace

template <class T>
void InterpolateEndTangents(VectorArray<Vec3<T>, T>& q) {
  if (q.count < 3) return;
  int n = q.count;
  const Vec3<T> end = GuidePoint(q[n - 2], q[n - 3], q[n - 1]);
  q.items = InsertItemToArray(q.items, q.count, q.capacity, n - 1, end, 2);
  const Vec3<T> start = GuidePoint(q[1], q[2], q[0]);
  q.items = InsertItemToArray(q.items, q.count, q.capacity, 1, start, 1);
}

#define ZARVO_CHORD_PARAMS(T)                                                                      \
  template bool CalcParamUkEq95<T>(DynamicArray<T>&, const VectorArray<Vec3<T>, T>&, bool);        \
  template bool CalcParamUkEq95<T>(DynamicArray<T>&, const GridArrayU<Vec3<T>, DynamicGrid<Vec3<T>>>&, \
                                   bool);                                                          \
  template bool CalcParamUkEq95<T>(DynamicArray<T>&, const GridArrayV<Vec3<T>, DynamicGrid<Vec3<T>>>&, \
                                   bool);                                                          \
  template bool CalcParamUkEq95<T>(DynamicArray<T>&, const GridArrayU<Vec4<T>, DynamicGrid<Vec4<T>>>&, \
                                   bool);                                                          \
  template bool CalcParamUkEq95<T>(DynamicArray<T>&, const GridArrayV<Vec4<T>, DynamicGrid<Vec4<T>>>&, \
                                   bool);
ZARVO_CHORD_PARAMS(double)
ZARVO_CHORD_PARAMS(float)
template void CalcParamUkEq95<double>(DynamicArray<double>&, DynamicArray<double>&,
                                      const VectorArray<Vec3<double>, double>&, int, bool);
template void CalcParamUkEq95<float>(DynamicArray<float>&, DynamicArray<float>&,
                                     const VectorArray<Vec3<float>, float>&, int, bool);
template void InterpolateEndTangents<double>(VectorArray<Vec3<double>, double>&);
template void InterpolateEndTangents<float>(VectorArray<Vec3<float>, float>&);
