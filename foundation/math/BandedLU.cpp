#include "foundation/math/BandedLU.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

template <class T>
void BandedLU<T>::Alloc(int n, int kl, int ku) {
  n_ = n < 0 ? 0 : n;
  kl_ = kl < 0 ? 0 : kl;
  ku_ = ku < 0 ? 0 : ku;
  width_ = 2 * kl_ + ku_ + 1;
  data_.ReAlloc(n_ * width_);
  for (T& v : data_) v = T(0);
  pivots_.ReAlloc(n_);
}

// Gaussian elimination with partial pivoting restricted to the band (Golub
// and Van Loan, "Matrix Computations", 4.3.5): at column j only rows j ..
// j + kl can hold a non-zero, and after swapping, the pivot row reaches at
// most column j + kl + ku, so each step touches a (kl + 1) x (kl + ku + 1)
// block.
template <class T>
bool BandedLU<T>::Factor() {
  const int n = n_;
  T scale = T(0);
  for (const T& v : data_) scale = std::max(scale, std::fabs(v));
  const T tiny = T(n) * std::numeric_limits<T>::epsilon() * scale;
  for (int j = 0; j < n; ++j) {
    const int last = std::min(n - 1, j + kl_);
    int k = j;
    T best = std::fabs(At(j, j));
    for (int r = j + 1; r <= last; ++r) {
      const T v = std::fabs(At(r, j));
      if (v > best) {
        best = v;
        k = r;
      }
    }
    pivots_[j] = k;
    if (!(best > tiny)) return false;  // also a NaN entry
    const int end = std::min(n - 1, j + kl_ + ku_);
    if (k != j) {
      T* a = &At(j, j);
      T* b = &At(k, j);
      for (int c = 0; c <= end - j; ++c) std::swap(a[c], b[c]);
    }
    const T* pivotRow = &At(j, j);
    const T inv = T(1) / pivotRow[0];
    for (int r = j + 1; r <= last; ++r) {
      T* row = &At(r, j);
      if (row[0] == T(0)) continue;
      const T m = row[0] * inv;
      row[0] = m;  // the multiplier of L, kept where the entry was
      for (int c = 1; c <= end - j; ++c) row[c] -= m * pivotRow[c];
    }
  }
  return true;
}

template <class T>
void BandedLU<T>::Solve(T* b) const {
  const int n = n_;
  // L y = P b, as the sequence of swaps and eliminations Factor made.
  for (int j = 0; j < n; ++j) {
    const int k = pivots_[j];
    if (k != j) std::swap(b[j], b[k]);
    const int last = std::min(n - 1, j + kl_);
    for (int r = j + 1; r <= last; ++r) b[r] -= At(r, j) * b[j];
  }
  // U x = y bottom-up over the widened upper band.
  for (int i = n - 1; i >= 0; --i) {
    const int end = std::min(n - 1, i + kl_ + ku_);
    T s = b[i];
    for (int c = i + 1; c <= end; ++c) s -= At(i, c) * b[c];
    b[i] = s / At(i, i);
  }
}

template <class T>
void BandedLU<T>::Solve(Vec3<T>* b) const {
  const int n = n_;
  for (int j = 0; j < n; ++j) {
    const int k = pivots_[j];
    if (k != j) std::swap(b[j], b[k]);
    const int last = std::min(n - 1, j + kl_);
    for (int r = j + 1; r <= last; ++r) b[r] -= b[j] * At(r, j);
  }
  for (int i = n - 1; i >= 0; --i) {
    const int end = std::min(n - 1, i + kl_ + ku_);
    Vec3<T> s = b[i];
    for (int c = i + 1; c <= end; ++c) s -= b[c] * At(i, c);
    b[i] = s / At(i, i);
  }
}

template class BandedLU<double>;
template class BandedLU<float>;
