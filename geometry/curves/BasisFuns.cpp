/*
 * Computes the B-spline basis values of one knot span, their derivatives, and from these the
 * derivatives of a rational curve. CurveDerivsAlg1 finds the span, has a derivative table built
 * for it and sums the control points against each row; RatCurveDerivs then takes those sums and
 * divides the weight out. The table comes from the unrolled code for up to two derivatives and
 * from the general scheme above that. BasisFun stands apart: it starts from a control point index
 * instead of a span and tests for zero terms before it divides.
 */
#include "geometry/curves/BasisFuns.h"

#include "geometry/curves/BasisFunsUnrolled.h"

template <class T>
void BasisFuns(T* N, int i, T u, const BKnot<T>& U) {
  const int p = U.degree;
  const T* k = U.items;
  // Slot 0 of left and right stays unused, since j counts from 1; hence five slots for degree 4.
  T left[5];
  T right[5];
  N[0] = T(1);
  for (int j = 1; j <= p; ++j) {
    left[j] = u - k[i + 1 - j];
    right[j] = k[i + j] - u;
    T saved = T(0);
    for (int r = 0; r < j; ++r) {
      // One quotient feeds two neighbours: its right part completes N[r], its left part waits in
      // saved for N[r + 1]. With knots 0 0 0 1 1 1, i = 2 and u = 0.25, the pass j = 1 gives 0.75,
      // 0.25 and j = 2 gives 0.5625, 0.375, 0.0625, which sum to 1.
      const T temp = N[r] / (right[r + 1] + left[j - r]);
      N[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    N[j] = saved;
  }
}

template <class T>
void DersBasisFuns(int i, T u, int n, const BKnot<T>& U, T (&ders)[4][4]) {
  const int p = U.degree;
  const T* k = U.items;
  // ndu: basis values in and below the diagonal, knot differences above it.
  T ndu[4][4];
  T left[4];
  T right[4];
  ndu[0][0] = T(1);
  for (int j = 1; j <= p; ++j) {
    left[j] = u - k[i + 1 - j];
    right[j] = k[i + j] - u;
    T saved = T(0);
    for (int r = 0; r < j; ++r) {
      // With r < j, ndu[j][r] takes the knot difference and ndu[r][j] the basis value of degree j.
      // Neither overwrites the other, so the derivative pass below can still read every lower
      // degree.
      ndu[j][r] = right[r + 1] + left[j - r];
      const T temp = ndu[r][j - 1] / ndu[j][r];
      ndu[r][j] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    ndu[j][j] = saved;
  }
  for (int j = 0; j <= p; ++j) ders[0][j] = ndu[j][p];
  // The derivatives by the alternating two-row coefficient scheme.
  T a[2][4];
  // Each r is one basis function. Row s1 of a holds the coefficients of order kk - 1 and row s2
  // receives those of order kk; swapping the indices saves a copy.
  for (int r = 0; r <= p; ++r) {
    int s1 = 0;
    int s2 = 1;
    a[0][0] = T(1);
    for (int kk = 1; kk <= n; ++kk) {
      T d = T(0);
      const int rk = r - kk;
      const int pk = p - kk;
      if (r >= kk) {
        a[s2][0] = a[s1][0] / ndu[pk + 1][rk];
        d = a[s2][0] * ndu[rk][pk];
      }
      // The limits keep rk + j inside the basis functions that exist at degree pk. For p = 3, r =
      // 0, kk = 2 they are j1 = 2 and j2 = 1, so the loop is empty and only the r <= pk term
      // counts.
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = r - 1 <= pk ? kk - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        a[s2][j] = (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j];
        d += a[s2][j] * ndu[rk + j][pk];
      }
      if (r <= pk) {
        a[s2][kk] = -a[s1][kk - 1] / ndu[pk + 1][r];
        d += a[s2][kk] * ndu[r][pk];
      }
      ders[kk][r] = d;
      const int t = s1;
      s1 = s2;
      s2 = t;
    }
  }
  // The factor builds up as p (p - 1) ...: for p = 3 the rows 1, 2 and 3 are scaled by 3, 6 and 6.
  T factor = T(p);
  for (int kk = 1; kk <= n; ++kk) {
    for (int j = 0; j <= p; ++j) ders[kk][j] *= factor;
    factor *= T(p - kk);
  }
}

template <class T>
void DersBasisFunsFast(int i, T u, int n, const BKnot<T>& U, T (&ders)[4][4]) {
  switch (U.degree) {
    case 0: basisfuns::DersBasisFunsUnrolled<T, 0>(i, u, n, U.items, ders); break;
    case 1: basisfuns::DersBasisFunsUnrolled<T, 1>(i, u, n, U.items, ders); break;
    case 2: basisfuns::DersBasisFunsUnrolled<T, 2>(i, u, n, U.items, ders); break;
    default: basisfuns::DersBasisFunsUnrolled<T, 3>(i, u, n, U.items, ders); break;
  }
}

template <class T>
void DersBasisFuns(int i, T u, int n, const BKnot<T>& U, DynamicGrid<T>& ders) {
  T table[4][4];
  DersBasisFuns(i, u, n, U, table);
  for (int kk = 0; kk <= n; ++kk) {
    for (int j = 0; j <= U.degree; ++j) ders.rows[kk][j] = table[kk][j];
  }
}

template <class T>
void BasisFun(int i, T u, const BKnot<T>& U, T& out) {
  const int p = U.degree;
  const int m = U.count - 1;
  const T* k = U.items;
  // This test must precede the support test, which rejects u == k[m]. Index m - p - 1 is the last
  // control point: 9 knots of degree 3 give m = 8 and index 4.
  if ((i == 0 && u == k[0]) || (i == m - p - 1 && u == k[m])) {
    out = T(1);
    return;
  }
  if (u < k[i] || u >= k[i + p + 1]) {
    out = T(0);
    return;
  }
  T N[4];
  for (int j = 0; j <= p; ++j) N[j] = (k[i + j] <= u && u < k[i + j + 1]) ? T(1) : T(0);
  for (int kk = 1; kk <= p; ++kk) {
    // A zero value drops its term without dividing, because repeated knots can make that knot
    // difference zero as well.
    T saved = N[0] == T(0) ? T(0) : ((u - k[i]) * N[0]) / (k[i + kk] - k[i]);
    for (int j = 0; j < p - kk + 1; ++j) {
      const T left = k[i + j + 1];
      const T right = k[i + j + kk + 1];
      if (N[j + 1] == T(0)) {
        N[j] = saved;
        saved = T(0);
      } else {
        const T temp = N[j + 1] / (right - left);
        N[j] = saved + (right - u) * temp;
        saved = (u - left) * temp;
      }
    }
  }
  out = N[0];
}

template <class T>
void CurveDerivsAlg1(const BKnot<T>& U, const ObjectArray<PntPw<T>>& Pw, T u, int d, Vec3<T>* Aders,
                     T* wders) {
  const int p = U.degree;
  const int span = U.FindSpan(u);
  // Derivatives of order above p vanish for the homogeneous sums, so they are neither computed nor
  // stored.
  const int du = d < p ? d : p;
  T ders[4][4];
  if (du <= 2)
    DersBasisFunsFast(span, u, du, U, ders);
  else
    DersBasisFuns(span, u, du, U, ders);
  for (int kk = 0; kk <= du; ++kk) {
    Vec3<T> a;
    T w = T(0);
    for (int j = 0; j <= p; ++j) {
      // Only the p + 1 points from span - p to span have a non-zero basis function here.
      const PntPw<T>& c = Pw.items[span - p + j];
      a += Vec3<T>(c.pw.x, c.pw.y, c.pw.z) * ders[kk][j];
      w += ders[kk][j] * c.pw.w;
    }
    Aders[kk] = a;
    wders[kk] = w;
  }
}

template <class T>
void RatCurveDerivs(const Vec3<T>* Aders, const T* wders, int d, Vec3<T>* CK) {
  for (int kk = 0; kk <= d; ++kk) {
    Vec3<T> v = Aders[kk];
    // Orders must rise, since each one uses all the lower CK. For kk = 2 this is (A2 - 2 w1 CK1 -
    // w2 CK0) / w0.
    for (int i = 1; i <= kk; ++i) v -= CK[kk - i] * (T(kBin[kk][i]) * wders[i]);
    CK[kk] = v / wders[0];
  }
}

// The template bodies live in this source file, so a further scalar type needs its own line below
// to link.
#define ZARVO_BASIS_FUNS(T)                                                                            \
  template void BasisFuns<T>(T*, int, T, const BKnot<T>&);                                           \
  template void DersBasisFuns<T>(int, T, int, const BKnot<T>&, T(&)[4][4]);                          \
  template void DersBasisFuns<T>(int, T, int, const BKnot<T>&, DynamicGrid<T>&);                     \
  template void DersBasisFunsFast<T>(int, T, int, const BKnot<T>&, T(&)[4][4]);                      \
  template void BasisFun<T>(int, T, const BKnot<T>&, T&);                                            \
  template void CurveDerivsAlg1<T>(const BKnot<T>&, const ObjectArray<PntPw<T>>&, T, int, Vec3<T>*, \
                                   T*);                                                              \
  template void RatCurveDerivs<T>(const Vec3<T>*, const T*, int, Vec3<T>*);

ZARVO_BASIS_FUNS(double)
ZARVO_BASIS_FUNS(float)
