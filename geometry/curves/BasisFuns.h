#pragma once
// The B-spline basis of a knot vector and the first steps of curve
// differentiation: The NURBS Book (Piegl and Tiller, 2nd ed.) algorithms
// A2.2 BasisFuns, A2.3 DersBasisFuns, A2.4 BasisFun, A3.2 CurveDerivsAlg1 and
// A4.2 RatCurveDerivs.
//
// Every scratch table is a fixed array on the stack: nothing here allocates,
// keeps state or takes a lock, so all of it runs on any number of threads.
// The fixed tables bound the degree at 3 (BasisFuns at 4), which every
// segment and surface respects (the knot reader refuses more). The span
// index i comes from BKnot::FindSpan; denominators are not tested, so a
// zero-length span gives values that are not numbers.

#include "foundation/containers/DynamicGrid.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/math/Vec.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/PRef.h"

// Binomial coefficients C(k, i) for k <= 3 (C(k, i) = 0 for i > k).
inline constexpr int kBin[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};

// N[0..p] = the p + 1 non-zero basis functions N_{i-p,p}(u) .. N_{i,p}(u) of
// span i; N[0] = 1 and nothing else for p <= 0. N holds p + 1 values.
template <class T>
void BasisFuns(T* N, int i, T u, const BKnot<T>& U);

// ders[k][j] = the k-th derivative of N_{i-p+j,p}(u), k = 0..n, j = 0..p,
// including the factor p! / (p - k)!. n <= p <= 3. The stack form used by the
// evaluation records; the grid form writes into a grid of at least n + 1
// rows and p + 1 columns.
template <class T>
void DersBasisFuns(int i, T u, int n, const BKnot<T>& U, T (&ders)[4][4]);
template <class T>
void DersBasisFuns(int i, T u, int n, const BKnot<T>& U, DynamicGrid<T>& ders);

// As the stack form of DersBasisFuns for n <= 2 only, by a shorter route:
// one pass of the basis recurrence whose quotients give the derivative rows
// directly, unrolled for the degree. Rows 0..n are written, rows above p as
// zero; the values agree with DersBasisFuns to rounding. The evaluation
// records and CurveDerivsAlg1 use it; DersBasisFuns stays the general table.
template <class T>
void DersBasisFunsFast(int i, T u, int n, const BKnot<T>& U, T (&ders)[4][4]);

// out = N_{i,p}(u) of the single control point i; 1 at the very start for
// the first point and at the very end for the last, where the half-open rule
// would give 0.
template <class T>
void BasisFun(int i, T u, const BKnot<T>& U, T& out);

// The derivatives of the homogeneous curve at u up to order min(d, p):
// Aders[k] the first three coordinates (w x, w y, w z), wders[k] the weight.
// Entries above min(d, p) are not written.
template <class T>
void CurveDerivsAlg1(const BKnot<T>& U, const ObjectArray<PntPw<T>>& Pw, T u, int d, Vec3<T>* Aders,
                     T* wders);

// CK[0..d] = the Cartesian derivatives of the rational curve from the
// homogeneous ones (d <= 3; nothing for d < 0). wders[0] is the weight of the
// curve point, positive on a valid curve.
template <class T>
void RatCurveDerivs(const Vec3<T>* Aders, const T* wders, int d, Vec3<T>* CK);
