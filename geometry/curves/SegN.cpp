#include "geometry/curves/SegN.h"

#include "geometry/curves/BasisFuns.h"

template <class T>
void SegN<T>::Alloc(const BKnot<T>& knot, T t, bool closed) {
  degree = knot.degree;
  rangeLimit = knot.count - 1 - (closed ? 2 * degree : degree);
  span = knot.FindSpan(t);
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
  degree = knot.degree;
  span = knot.FindSpan(t);
  first = span - degree;
  if (span < 0) {
    for (int k = 0; k < N; ++k) ders[k].count = 0;
    return;
  }
  const int p = degree;
  const int top = N - 1 < p ? N - 1 : p;
  T table[4][4];
  DersBasisFuns(span, t, top, knot, table);
  for (int k = 0; k < N; ++k) {
    ders[k].count = p + 1;
    for (int j = 0; j <= p; ++j) ders[k].items[j] = k <= top ? table[k][j] : T(0);
  }
}

template <class T, int N>
void SegDerN<T, N>::CalcDerivP(StaticArray<Vec3<T>, N, N>& ck, const ObjectArray<PntP<T>>& cps) const {
  ck.count = N;
  for (int k = 0; k < N; ++k) {
    Vec3<T> s;
    for (int j = 0; j < ders[k].count; ++j) s += cps.items[first + j].cp * ders[k].items[j];
    ck.items[k] = s;
  }
}

template <class T, int N>
void SegDerN<T, N>::CalcDerivPw(StaticArray<Vec3<T>, N, N>& ck, const ObjectArray<PntPw<T>>& cps) const {
  ck.count = N;
  Vec3<T> a[N];
  T w[N];
  for (int k = 0; k < N; ++k) {
    Vec3<T> s;
    T sw = T(0);
    for (int j = 0; j < ders[k].count; ++j) {
      const PntPw<T>& c = cps.items[first + j];
      const T b = ders[k].items[j];
      s += Vec3<T>(c.pw.x, c.pw.y, c.pw.z) * b;
      sw += b * c.Weight();
    }
    a[k] = s;
    w[k] = sw;
  }
  if (ders[0].count == 0) {
    for (int k = 0; k < N; ++k) ck.items[k] = Vec3<T>();
    return;
  }
  RatCurveDerivs(a, w, N - 1, ck.items);
}

template struct SegN<double>;
template struct SegN<float>;
template struct SegDerN<double, 2>;
template struct SegDerN<double, 3>;
template struct SegDerN<float, 2>;
template struct SegDerN<float, 3>;
