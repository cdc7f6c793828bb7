#include "geometry/curves/SegN.h"

#include <type_traits>

#include "geometry/curves/BasisFuns.h"
#include "geometry/curves/BasisFunsUnrolled.h"

namespace {

// ck[k] for k < N from the basis rows row(k, j), j < C, and the C control
// points from c: one pass over the points for all rows, then the rational
// correction of The NURBS Book A4.2,
//   C_k = (A_k - sum_i C(k, i) w_i C_(k-i)) / w_0.
template <class T, int N, int C, class Row>
inline void SumRational(StaticArray<Vec3<T>, N, N>& ck, const PntPw<T>* c, Row row) {
  T ax[N] = {}, ay[N] = {}, az[N] = {}, aw[N] = {};
  for (int j = 0; j < C; ++j) {
    const Vec4<T>& pw = c[j].pw;
    for (int k = 0; k < N; ++k) {
      const T b = row(k, j);
      ax[k] += b * pw.x;
      ay[k] += b * pw.y;
      az[k] += b * pw.z;
      aw[k] += b * pw.w;
    }
  }
  ck.count = N;
  const T inv = T(1) / aw[0];
  const Vec3<T> c0(ax[0] * inv, ay[0] * inv, az[0] * inv);
  ck.items[0] = c0;
  const Vec3<T> c1((ax[1] - aw[1] * c0.x) * inv, (ay[1] - aw[1] * c0.y) * inv, (az[1] - aw[1] * c0.z) * inv);
  ck.items[1] = c1;
  if constexpr (N == 3) {
    const T w1 = T(2) * aw[1];
    ck.items[2] = Vec3<T>((ax[2] - w1 * c1.x - aw[2] * c0.x) * inv, (ay[2] - w1 * c1.y - aw[2] * c0.y) * inv,
                          (az[2] - w1 * c1.z - aw[2] * c0.z) * inv);
  }
}

// The basis of degree P at t in span, straight into the sums.
template <class T, int N, int P>
void DerivPwOfDegree(StaticArray<Vec3<T>, N, N>& ck, const BKnot<T>& knot, T t, int span,
                     const ObjectArray<PntPw<T>>& cps) {
  T table[4][4];
  basisfuns::DersBasisFunsUnrolled<T, P>(span, t, N - 1, knot.items, table);
  SumRational<T, N, P + 1>(ck, cps.items + (span - P), [&](int k, int j) { return table[k][j]; });
}

}  // namespace

template <class T>
void SegN<T>::Alloc(const BKnot<T>& knot, T t, bool closed) {
  int hint = -1;
  Alloc(knot, t, closed, hint);
}

template <class T>
void SegN<T>::Alloc(const BKnot<T>& knot, T t, bool closed, int& hint) {
  degree = knot.degree;
  rangeLimit = knot.count - 1 - (closed ? 2 * degree : degree);
  span = hint < 0 ? knot.FindSpan(t) : knot.FindSpanFrom(t, hint);
  hint = span;
  if (span < 0) {  // not a valid vector
    n.count = 0;
    return;
  }
  n.count = degree + 1;
  BasisFuns(n.items, span, t, knot);
}

template <class T>
void SegN<T>::CalcPnt(Vec3<T>& out, const ObjectArray<PntPw<T>>& cps) const {
  if (n.count == 0) {
    out = Vec3<T>();
    return;
  }
  const PntPw<T>* c = cps.items + (span - degree);
  Vec4<T> s;
  for (int j = 0; j < n.count; ++j) {
    const T b = n.items[j];
    s.x += b * c[j].pw.x;
    s.y += b * c[j].pw.y;
    s.z += b * c[j].pw.z;
    s.w += b * c[j].pw.w;
  }
  out = {s.x / s.w, s.y / s.w, s.z / s.w};
}

template <class T>
void SegN<T>::CalcPnt(Vec3<T>& out, const ObjectArray<PntP<T>>& cps) const {
  const PntP<T>* c = cps.items + (span - degree);
  Vec3<T> s;
  for (int j = 0; j < n.count; ++j) s += c[j].cp * n.items[j];
  out = s;
}

template <class T, int N>
void SegDerN<T, N>::Alloc(const BKnot<T>& knot, T t) {
  int hint = -1;
  Alloc(knot, t, hint);
}

template <class T, int N>
void SegDerN<T, N>::Alloc(const BKnot<T>& knot, T t, int& hint) {
  degree = knot.degree;
  span = hint < 0 ? knot.FindSpan(t) : knot.FindSpanFrom(t, hint);
  hint = span;
  first = span - degree;
  if (span < 0) {
    for (int k = 0; k < N; ++k) ders[k].count = 0;
    return;
  }
  const int p = degree;
  // Only the rows asked for; the fast form writes zero rows above p itself.
  T table[4][4];
  DersBasisFunsFast(span, t, N - 1, knot, table);
  for (int k = 0; k < N; ++k) {
    ders[k].count = p + 1;
    for (int j = 0; j <= p; ++j) ders[k].items[j] = table[k][j];
  }
}

template <class T, int N>
void SegDerN<T, N>::CalcDerivP(StaticArray<Vec3<T>, N, N>& ck, const ObjectArray<PntP<T>>& cps) const {
  ck.count = N;
  for (int k = 0; k < N; ++k) {
    Vec3<T> s;
    if (span < 0) {  // never set up, or not a valid vector: all zero
      ck.items[k] = s;
      continue;
    }
    for (int j = 0; j < ders[k].count; ++j) s += cps.items[first + j].cp * ders[k].items[j];
    ck.items[k] = s;
  }
}

template <class T, int N>
void SegDerN<T, N>::CalcDerivPw(StaticArray<Vec3<T>, N, N>& ck, const ObjectArray<PntPw<T>>& cps) const {
  ck.count = N;
  if (span < 0) {  // never set up, or not a valid vector: all zero
    for (int k = 0; k < N; ++k) ck.items[k] = Vec3<T>();
    return;
  }
  // The weight is read from the record itself, not through the reference's
  // virtual Weight(); the sums unroll for the count.
  const PntPw<T>* c = cps.items + first;
  const auto row = [&](int k, int j) { return ders[k].items[j]; };
  switch (ders[0].count) {
    case 1: SumRational<T, N, 1>(ck, c, row); break;
    case 2: SumRational<T, N, 2>(ck, c, row); break;
    case 3: SumRational<T, N, 3>(ck, c, row); break;
    default: SumRational<T, N, 4>(ck, c, row); break;
  }
}

template <class T, int N>
void SegDerN<T, N>::CalcDerivPw(StaticArray<Vec3<T>, N, N>& ck, const BKnot<T>& knot, T t, int& hint,
                                const ObjectArray<PntPw<T>>& cps) {
  const int span = hint < 0 ? knot.FindSpan(t) : knot.FindSpanFrom(t, hint);
  hint = span;
  if (span < 0) {  // not a valid vector: all zero, as the record gives
    ck.count = N;
    for (int k = 0; k < N; ++k) ck.items[k] = Vec3<T>();
    return;
  }
  switch (knot.degree) {
    case 0: DerivPwOfDegree<T, N, 0>(ck, knot, t, span, cps); break;
    case 1: DerivPwOfDegree<T, N, 1>(ck, knot, t, span, cps); break;
    case 2: DerivPwOfDegree<T, N, 2>(ck, knot, t, span, cps); break;
    default: DerivPwOfDegree<T, N, 3>(ck, knot, t, span, cps); break;
  }
}

template struct SegN<double>;
template struct SegN<float>;
template struct SegDerN<double, 2>;
template struct SegDerN<double, 3>;
template struct SegDerN<float, 2>;
template struct SegDerN<float, 3>;
