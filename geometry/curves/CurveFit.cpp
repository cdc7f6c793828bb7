#include "geometry/curves/CurveFit.h"

#include <algorithm>
#include <cmath>

#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/GridStorage.h"
#include "foundation/math/BandedLU.h"
#include "foundation/math/CurveInterpolation.h"
#include "foundation/math/LinearEqSolver.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/curves/BasisFuns.h"

namespace {

template <class T>
void SizeGrid(DynamicGrid<T>& g, int rows, int cols) {
  AllocGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, rows, cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) g.rows[r][c] = T(0);
}

template <class T>
bool AllFinite(const VectorArray<Vec3<T>, T>& x) {
  for (const Vec3<T>& p : x)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  return true;
}

// The p + 1 basis values at u into n[0..p]; the span is the result.
template <class T>
int Basis(T* n, const BKnot<T>& U, T u) {
  const int span = U.FindSpan(u);
  if (span >= 0) BasisFuns(n, span, u, U);
  return span;
}

// Work buffers of the band solvers, one set per thread, grown and kept: a
// fit of a thousand points otherwise allocates and returns some hundred
// kilobytes each time, which the allocator hands back to the system and
// takes again. Neither fitting routine calls the other, so one set serves.
template <class T>
struct FitScratch {
  BandedLU<T> band;
  DynamicArray<T> basis;
  DynamicArray<int> firstCol;
  VectorArray<Vec3<T>, T> x;
};

template <class T>
FitScratch<T>& Scratch() {
  thread_local FitScratch<T> s;
  return s;
}

}  // namespace

template <class T, class R>
bool GlobalCurveAprox(const VectorArray<Vec3<T>, T>& q, int p, int n, BKnot<T>& U, ObjectArray<R>& cps,
                      DynamicArray<T>& uk) {
  const int m = q.count - 1;
  if (p > n) p = n;
  if (n < 1 || n > m || p < 1) return false;
  DynamicArray<T> params, chords;
  CalcParamUkEq95(params, chords, q, p, false);
  BKnot<T> knot;
  knot.AllocKnotEq969(params, n, p);

  // Row k of N: the p + 1 basis values of point k's parameter, from column
  // span - p; the rest of the row is zero.
  FitScratch<T>& work = Scratch<T>();
  DynamicArray<T>& basis = work.basis;
  DynamicArray<int>& firstCol = work.firstCol;
  basis.ReAlloc((m + 1) * (p + 1));
  firstCol.ReAlloc(m + 1);
  for (int k = 0; k <= m; ++k) {
    const int span = Basis(basis.items + k * (p + 1), knot, params[k]);
    if (span < 0) return false;
    firstCol[k] = span - p;
  }
  VectorArray<Vec3<T>, T>& x = work.x;
  if (n > 1) {
    // (N'^T N') X = N'^T R over the interior rows 1..m-1 and columns 1..n-1.
    // Two columns meet in a row only within p of each other, so the normal
    // matrix is banded with p diagonals on each side.
    const int c = n - 1;
    BandedLU<T>& a = work.band;
    a.Alloc(c, p, p);
    x.ReAlloc(c);
    for (int i = 0; i < c; ++i) x[i] = Vec3<T>();
    for (int k = 1; k < m; ++k) {
      const T* b = basis.items + k * (p + 1);
      const int f = firstCol[k];
      const T n0 = f == 0 ? b[0] : T(0);
      const T nn = f + p == n ? b[p] : T(0);
      const Vec3<T> r = q[k] - q[0] * n0 - q[m] * nn;
      for (int ii = 0; ii <= p; ++ii) {
        const int i = f + ii - 1;  // interior column index
        if (i < 0 || i >= c || b[ii] == T(0)) continue;
        for (int jj = 0; jj <= p; ++jj) {
          const int j = f + jj - 1;
          if (j >= 0 && j < c) a.At(i, j) += b[ii] * b[jj];
        }
        x[i] += r * b[ii];
      }
    }
    if (!a.Factor()) return false;
    a.Solve(x.items);
    if (!AllFinite(x)) return false;
  }
  U = knot;
  uk = params;
  cps.Alloc(n + 1);
  cps[0].AllocCp(q[0]);
  for (int i = 1; i < n; ++i) cps[i].AllocCp(x[i - 1]);
  cps[n].AllocCp(q[m]);
  return true;
}

template <class T>
bool GlobalCurveAproxVn(const VectorArray<Vec3<T>, T>& v, const DynamicArray<IdxItem<T>>& items,
                        const BKnot<T>& U, const DynamicArray<T>& a, const ObjectArray<PntPw<T>>& pw,
                        ObjectArray<PntPw<T>>& out) {
  const int c = pw.count;
  const int p = U.degree;
  const int n = items.count;
  const bool periodic = n == c - p && p > 0;
  if (n < 1 || (n != c && !periodic) || v.count != n || a.count != n || !U.IsValid()) return false;
  DynamicGrid<T> M;
  SizeGrid(M, n, n);
  for (int k = 0; k < n; ++k) {
    T b[4];
    const int span = Basis(b, U, items[k].t);
    if (span < 0 || span - p < 0 || span >= c) return false;
    T sum = T(0);
    for (int j = 0; j <= p; ++j) sum += b[j] * pw[span - p + j].Weight();
    for (int j = 0; j <= p; ++j) {
      int col = span - p + j;
      const T r = b[j] * pw[col].Weight() / sum;
      if (col >= n) col -= c - p;  // a periodic repeat acts on its original
      M.rows[k][col] += Vec3<T>::AngleCos(v[col], v[k]) * r;
    }
  }
  DynamicArray<T> rhs = a, x;
  if (!LinearEquationsSolver(M, rhs, x)) return false;
  for (int l = 0; l < n; ++l)
    if (!std::isfinite(x[l])) return false;
  out.Alloc(c);
  for (int l = 0; l < c; ++l) {
    const int src = l < n ? l : l - n;
    const T w = pw[src].Weight();
    const Vec3<T> moved = pw[src].CalcCp() + v[src] * x[src];
    out[l].pw = Vec4<T>(moved.x * w, moved.y * w, moved.z * w, w);
  }
  return true;
}

template bool GlobalCurveAprox<double, PntP<double>>(const VectorArray<Vec3<double>, double>&, int, int,
                                                     BKnot<double>&, ObjectArray<PntP<double>>&,
                                                     DynamicArray<double>&);
template bool GlobalCurveAprox<double, PntPw<double>>(const VectorArray<Vec3<double>, double>&, int, int,
                                                      BKnot<double>&, ObjectArray<PntPw<double>>&,
                                                      DynamicArray<double>&);
template bool GlobalCurveAprox<float, PntP<float>>(const VectorArray<Vec3<float>, float>&, int, int,
                                                   BKnot<float>&, ObjectArray<PntP<float>>&,
                                                   DynamicArray<float>&);
template bool GlobalCurveAprox<float, PntPw<float>>(const VectorArray<Vec3<float>, float>&, int, int,
                                                    BKnot<float>&, ObjectArray<PntPw<float>>&,
                                                    DynamicArray<float>&);
template bool GlobalCurveAproxVn<double>(const VectorArray<Vec3<double>, double>&,
                                         const DynamicArray<IdxItem<double>>&, const BKnot<double>&,
                                         const DynamicArray<double>&, const ObjectArray<PntPw<double>>&,
                                         ObjectArray<PntPw<double>>&);
template bool GlobalCurveAproxVn<float>(const VectorArray<Vec3<float>, float>&,
                                        const DynamicArray<IdxItem<float>>&, const BKnot<float>&,
                                        const DynamicArray<float>&, const ObjectArray<PntPw<float>>&,
                                        ObjectArray<PntPw<float>>&);

template <class T>
bool InterpolateBSpline(BaseSegment<T>& seg, const VectorArray<Vec3<T>, T>& q, const DynamicArray<T>& uk,
                        int degree, bool closed) {
  const int n = q.count;
  BKnot<T>* target = seg.KnotM();
  if (n < 2 || !target || uk.count < (closed ? n + 1 : n)) return false;
  BKnot<T> knot;
  knot.AllocKnotEq98(uk, n, degree < n - 1 ? degree : n - 1, closed, false, false);
  const int p = knot.degree;
  if (knot.count == 0 || p < 1) return false;
  // Row j: the basis values at uk[j], from column span - p; closed, the last
  // p columns fold onto the first p (their control points are the same).
  // Open, row j's columns lie within p of j (the averaged knots put uk[j]
  // in the support of basis function j), so the matrix is banded and the
  // band solver takes it in O(n p^2). Closed, the folded columns put entries
  // in the far corner, but the matrix stays banded around the circle:
  // numbering rows and columns alike in the order 0, n-1, 1, n-2, 2, ...
  // puts indices i steps apart around the circle at most 2i + 1 apart, so
  // the reordered matrix is banded too (about twice as wide).
  FitScratch<T>& work = Scratch<T>();
  DynamicArray<T>& basis = work.basis;
  DynamicArray<int>& firstCol = work.firstCol;
  basis.ReAlloc(n * (p + 1));
  firstCol.ReAlloc(n);
  const int half = (n + 1) / 2;
  auto order = [&](int i) { return !closed ? i : (i < half ? 2 * i : 2 * (n - 1 - i) + 1); };
  int kl = 0, ku = 0;
  for (int j = 0; j < n; ++j) {
    const int span = Basis(basis.items + j * (p + 1), knot, uk[j]);
    if (span < p) return false;
    const int col = span - p;
    if (col + p >= n && !closed) return false;
    if (col >= n) return false;
    firstCol[j] = col;
    for (int i = 0; i <= p; ++i) {
      const int d = order((col + i) % n) - order(j);
      kl = std::max(kl, -d);
      ku = std::max(ku, d);
    }
  }
  BandedLU<T>& band = work.band;
  band.Alloc(n, kl, ku);
  VectorArray<Vec3<T>, T>& x = work.x;
  x.ReAlloc(n);
  for (int j = 0; j < n; ++j) {
    const int r = order(j);
    for (int i = 0; i <= p; ++i) band.At(r, order((firstCol[j] + i) % n)) += basis[j * (p + 1) + i];
    x[r] = q[j];
  }
  if (!band.Factor()) return false;
  band.Solve(x.items);
  if (closed) {  // back to the control points' own order
    VectorArray<Vec3<T>, T> ordered;
    ordered.ReAlloc(n);
    for (int j = 0; j < n; ++j) ordered[j] = x[order(j)];
    for (int j = 0; j < n; ++j) x[j] = ordered[j];
  }
  if (!AllFinite(x)) return false;
  *target = knot;
  seg.AllocP(closed ? n + p : n);
  for (int j = 0; j < n; ++j) seg.PM(j).AllocCp(x[j]);
  if (closed)
    for (int j = 0; j < p; ++j) seg.PM(n + j).AllocCp(x[j]);
  return true;
}

template <class T>
void BaseSegment<T>::AllocInterp(const VectorArray<Vec3<T>, T>& pts, const DynamicArray<T>* params, int degree,
                                 bool closedSeg) {
  const int n = pts.count;
  if (n < 2) return;
  if (n == 2 || pts.IsCollinear(T(0.001))) {
    AllocLine(pts[0], pts[n - 1]);
    return;
  }
  DynamicArray<T> own;
  if (!params) {
    if (!CalcParamUkEq95(own, pts, closedSeg)) return;
    params = &own;
  }
  if (!InterpolateBSpline(*this, pts, *params, degree, closedSeg)) return;
  closed = closedSeg;
  RefreshBox();
}

template bool InterpolateBSpline<double>(BaseSegment<double>&, const VectorArray<Vec3<double>, double>&,
                                         const DynamicArray<double>&, int, bool);
template bool InterpolateBSpline<float>(BaseSegment<float>&, const VectorArray<Vec3<float>, float>&,
                                        const DynamicArray<float>&, int, bool);
template void BaseSegment<double>::AllocInterp(const VectorArray<Vec3<double>, double>&,
                                               const DynamicArray<double>*, int, bool);
template void BaseSegment<float>::AllocInterp(const VectorArray<Vec3<float>, float>&, const DynamicArray<float>*,
                                              int, bool);
