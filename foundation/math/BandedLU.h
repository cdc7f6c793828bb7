#pragma once
// Square linear systems whose matrix is banded (the collocation and normal
// matrices of B-spline fitting), solved by LU decomposition with partial
// pivoting inside the band: O(n kl (kl + ku)) work and O(n (2 kl + ku))
// storage instead of the dense O(n^3) and O(n^2).
//
// Failure contract, as the dense decomposition of CurveInterpolation.h: a
// pivot with |pivot| <= n * epsilon(T) * max |a| (the largest entry of the
// input; a zero matrix has only zero pivots) is not divided by, and Factor
// answers false; the caller must then not solve. Every caller checks.

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/Vec.h"

// An n x n matrix with kl diagonals below the main one and ku above (entry
// (r, c) may be non-zero only for r - kl <= c <= r + ku). Calling order:
// Alloc, set entries with At, Factor, then Solve any number of right-hand
// sides. Row r keeps the columns r - kl .. r + kl + ku: the pivoting row
// swaps widen the upper band of U by kl, and the multipliers of L stay in
// place where the eliminated entries were (the LAPACK gbtrf layout, row-wise).
template <class T>
class BandedLU {
 public:
  // Sizes for n x n with bands kl, ku (negatives count as 0) and zeroes every
  // entry. Storage only grows, so one object serves many systems.
  void Alloc(int n, int kl, int ku);

  int Size() const { return n_; }
  int Lower() const { return kl_; }
  int Upper() const { return ku_; }

  // Entry (r, c); r - kl <= c <= r + ku, both in 0 .. n - 1 (not checked:
  // the caller's structure guarantees it).
  T& At(int r, int c) { return data_[r * width_ + (c - r + kl_)]; }
  T At(int r, int c) const { return data_[r * width_ + (c - r + kl_)]; }

  // Factors in place: for each column j the row k in j .. j + kl with the
  // largest |a[k][j]| (the first on ties) becomes the pivot row. False on a
  // singular or nearly singular matrix (see the contract above); the factors
  // are then unusable. n = 0 is true.
  bool Factor();

  // Solves A x = b in place (b becomes x) after a successful Factor: b holds
  // n values, or n points for three right-hand sides at once.
  void Solve(T* b) const;
  void Solve(Vec3<T>* b) const;

 private:
  int n_ = 0;
  int kl_ = 0;
  int ku_ = 0;
  int width_ = 1;  // 2 kl + ku + 1 stored entries per row
  DynamicArray<T> data_;
  DynamicArray<int> pivots_;  // pivots_[j]: the row swapped with row j
};
