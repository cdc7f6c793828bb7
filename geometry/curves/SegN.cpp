#include "geometry/curves/SegN.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "geometry/curves/BasisFuns.h"
#include "geometry/curves/BasisFunsUnrolled.h"

namespace {

// ck[k] for k < N from the basis rows row(k, j), j < C, and the C control
// points from c: one pass over the points for all rows, then the rational
// correction of The NURBS Book A4.2,
//   C_k = (A_k - sum_i C(k, i) w_i C_(k-i)) / w_0.
// Doubles are summed two coordinates at a time, (x, y) and (z, w) of a
// point in one pair each: the same products and sums lane by lane, so the
// same bits.
template <class T, int N, int C, class Row>
inline void SumRational(StaticArray<Vec3<T>, N, N>& ck, const PntPw<T>* c, Row row) {
  T ax[N] = {}, ay[N] = {}, az[N] = {}, aw[N] = {};
  if constexpr (std::is_same_v<T, double>) {
    typedef double Pair __attribute__((vector_size(16)));
    Pair xy[N] = {}, zw[N] = {};
    for (int j = 0; j < C; ++j) {
      Pair pxy, pzw;
      std::memcpy(&pxy, &c[j].pw.x, sizeof pxy);
      std::memcpy(&pzw, &c[j].pw.z, sizeof pzw);
      for (int k = 0; k < N; ++k) {
        const double b = row(k, j);
        xy[k] += b * pxy;
        zw[k] += b * pzw;
      }
    }
    for (int k = 0; k < N; ++k) {
      ax[k] = xy[k][0];
      ay[k] = xy[k][1];
      az[k] = zw[k][0];
      aw[k] = zw[k][1];
    }
  } else {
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

// ---------------------------------------------------------- several at once
//
// Four parameters side by side in AVX registers. Every lane goes through the
// operations of the single evaluation above in the same order (the basis of
// BasisFuns with its divisions, DersBasisFunsUnrolled with its reciprocals,
// the sums from zero up), and AVX alone has no fused multiply-add for the
// compiler to contract into, so each lane gives the bits one call gives.

typedef double Lanes __attribute__((vector_size(32)));
constexpr int kLanes = 4;
static_assert(sizeof(Vec4<double>) == sizeof(Lanes), "a homogeneous point loads as one vector");

bool HasAvx() {
  static const bool avx = __builtin_cpu_supports("avx");
  return avx;
}

// The knots and control points of the four lanes' spans: kn[m] = knot
// span - P + 1 + m (m < 2P), c*[j] the homogeneous coordinates of control
// point span - P + j. One load per value when the four share a span.
template <int P>
struct LaneSpan {
  Lanes kn[2 * P];
  Lanes cx[P + 1], cy[P + 1], cz[P + 1], cw[P + 1];
};

template <int P>
[[gnu::always_inline]] inline void LoadSpans(LaneSpan<P>& s, const int* span, const double* knots,
                                             const PntPw<double>* cps) {
  if (span[0] == span[1] && span[0] == span[2] && span[0] == span[3]) {
    const double* k = knots + span[0] - P + 1;
    for (int m = 0; m < 2 * P; ++m) s.kn[m] = Lanes{} + k[m];
    const PntPw<double>* c = cps + span[0] - P;
    for (int j = 0; j <= P; ++j) {
      s.cx[j] = Lanes{} + c[j].pw.x;
      s.cy[j] = Lanes{} + c[j].pw.y;
      s.cz[j] = Lanes{} + c[j].pw.z;
      s.cw[j] = Lanes{} + c[j].pw.w;
    }
    return;
  }
  // Lanes in different spans: the knots through a small table, each
  // control point's four coordinates as one load, then turned from rows of
  // points into rows of coordinates.
  alignas(32) double g[2 * P][kLanes];
  for (int l = 0; l < kLanes; ++l) {
    const double* k = knots + span[l] - P + 1;
    for (int m = 0; m < 2 * P; ++m) g[m][l] = k[m];
  }
  for (int m = 0; m < 2 * P; ++m) std::memcpy(&s.kn[m], g[m], sizeof(Lanes));
  for (int j = 0; j <= P; ++j) {
    Lanes r[kLanes];
    for (int l = 0; l < kLanes; ++l) std::memcpy(&r[l], &cps[span[l] - P + j].pw, sizeof(Lanes));
    const Lanes xz01 = __builtin_shufflevector(r[0], r[1], 0, 4, 2, 6);
    const Lanes yw01 = __builtin_shufflevector(r[0], r[1], 1, 5, 3, 7);
    const Lanes xz23 = __builtin_shufflevector(r[2], r[3], 0, 4, 2, 6);
    const Lanes yw23 = __builtin_shufflevector(r[2], r[3], 1, 5, 3, 7);
    s.cx[j] = __builtin_shufflevector(xz01, xz23, 0, 1, 4, 5);
    s.cz[j] = __builtin_shufflevector(xz01, xz23, 2, 3, 6, 7);
    s.cy[j] = __builtin_shufflevector(yw01, yw23, 0, 1, 4, 5);
    s.cw[j] = __builtin_shufflevector(yw01, yw23, 2, 3, 6, 7);
  }
}

// BasisFuns lane by lane: the span's knot i + 1 - j is kn[P - j], knot
// i + j is kn[P - 1 + j].
template <int P>
[[gnu::always_inline]] inline void LaneBasis(const Lanes& u, const Lanes* kn, Lanes (&N)[P + 1]) {
  Lanes left[P + 1], right[P + 1];
  N[0] = Lanes{} + 1.0;
  for (int j = 1; j <= P; ++j) {
    left[j] = u - kn[P - j];
    right[j] = kn[P - 1 + j] - u;
    Lanes saved = Lanes{};
    for (int r = 0; r < j; ++r) {
      const Lanes temp = N[r] / (right[r + 1] + left[j - r]);
      N[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    N[j] = saved;
  }
}

template <int P>
[[gnu::target("avx"), gnu::flatten]] void PointsAvx(Vec3<double>* out, const double* ts, const int* spans, int count,
                                                     const double* knots, const PntPw<double>* cps) {
  for (int i = 0; i < count; i += kLanes) {
    LaneSpan<P> s;
    LoadSpans<P>(s, spans + i, knots, cps);
    const Lanes u = {ts[i], ts[i + 1], ts[i + 2], ts[i + 3]};
    Lanes N[P + 1];
    LaneBasis<P>(u, s.kn, N);
    Lanes x = {}, y = {}, z = {}, w = {};
    for (int j = 0; j <= P; ++j) {
      x += N[j] * s.cx[j];
      y += N[j] * s.cy[j];
      z += N[j] * s.cz[j];
      w += N[j] * s.cw[j];
    }
    x /= w;
    y /= w;
    z /= w;
    for (int l = 0; l < kLanes; ++l) out[i + l] = Vec3<double>(x[l], y[l], z[l]);
  }
}

// DersBasisFunsUnrolled lane by lane, rows 0 .. R - 1, degree 1 to 3.
template <int P, int R>
[[gnu::always_inline]] inline void LaneDers(const Lanes& u, const Lanes* kn, Lanes (&ders)[3][P + 1]) {
  Lanes left[P + 1], right[P + 1], N[P + 1];
  Lanes inv[P + 1][P + 1];
  Lanes q[P + 1][P + 1];
  for (int j = 1; j <= P; ++j) {
    left[j] = u - kn[P - j];
    right[j] = kn[P - 1 + j] - u;
  }
  for (int j = 1; j <= P; ++j)
    for (int r = 0; r < j; ++r) inv[j][r] = 1.0 / (right[r + 1] + left[j - r]);
  N[0] = Lanes{} + 1.0;
  for (int j = 1; j <= P; ++j) {
    Lanes saved = Lanes{};
    for (int r = 0; r < j; ++r) {
      const Lanes temp = N[r] * inv[j][r];
      q[j][r] = temp;
      N[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    N[j] = saved;
  }
  for (int j = 0; j <= P; ++j) ders[0][j] = N[j];
  const double p = P;
  ders[1][0] = -p * q[P][0];
  for (int r = 1; r < P; ++r) ders[1][r] = p * (q[P][r - 1] - q[P][r]);
  ders[1][P] = p * q[P][P - 1];
  if constexpr (R == 3) {
    if constexpr (P == 1) {
      ders[2][0] = Lanes{};
      ders[2][1] = Lanes{};
    } else {
      const double p1 = P - 1;
      Lanes e[P];
      e[0] = -p1 * q[P - 1][0] * inv[P][0];
      for (int s = 1; s < P - 1; ++s) e[s] = p1 * (q[P - 1][s - 1] - q[P - 1][s]) * inv[P][s];
      e[P - 1] = p1 * q[P - 1][P - 2] * inv[P][P - 1];
      ders[2][0] = -p * e[0];
      for (int r = 1; r < P; ++r) ders[2][r] = p * (e[r - 1] - e[r]);
      ders[2][P] = p * e[P - 1];
    }
  }
}

// SumRational lane by lane.
template <int P, int R>
[[gnu::target("avx"), gnu::flatten]] void DerivsAvx(StaticArray<Vec3<double>, R, R>* ck, const double* ts,
                                                     const int* spans, int count, const double* knots,
                                                     const PntPw<double>* cps) {
  for (int i = 0; i < count; i += kLanes) {
    LaneSpan<P> s;
    LoadSpans<P>(s, spans + i, knots, cps);
    const Lanes u = {ts[i], ts[i + 1], ts[i + 2], ts[i + 3]};
    Lanes ders[3][P + 1];
    LaneDers<P, R>(u, s.kn, ders);
    Lanes ax[R] = {}, ay[R] = {}, az[R] = {}, aw[R] = {};
    for (int j = 0; j <= P; ++j) {
      for (int k = 0; k < R; ++k) {
        const Lanes b = ders[k][j];
        ax[k] += b * s.cx[j];
        ay[k] += b * s.cy[j];
        az[k] += b * s.cz[j];
        aw[k] += b * s.cw[j];
      }
    }
    const Lanes inv = 1.0 / aw[0];
    const Lanes c0x = ax[0] * inv, c0y = ay[0] * inv, c0z = az[0] * inv;
    const Lanes c1x = (ax[1] - aw[1] * c0x) * inv, c1y = (ay[1] - aw[1] * c0y) * inv,
                c1z = (az[1] - aw[1] * c0z) * inv;
    Lanes c2x = {}, c2y = {}, c2z = {};
    if constexpr (R == 3) {
      const Lanes w1 = 2.0 * aw[1];
      c2x = (ax[2] - w1 * c1x - aw[2] * c0x) * inv;
      c2y = (ay[2] - w1 * c1y - aw[2] * c0y) * inv;
      c2z = (az[2] - w1 * c1z - aw[2] * c0z) * inv;
    }
    for (int l = 0; l < kLanes; ++l) {
      StaticArray<Vec3<double>, R, R>& o = ck[i + l];
      o.count = R;
      o.items[0] = Vec3<double>(c0x[l], c0y[l], c0z[l]);
      o.items[1] = Vec3<double>(c1x[l], c1y[l], c1z[l]);
      if constexpr (R == 3) o.items[2] = Vec3<double>(c2x[l], c2y[l], c2z[l]);
    }
  }
}

// The spans of ts[0 .. count - 1] into spans, the hint passed on as the
// single calls pass it; false when the vector is not valid (span -1).
template <class T>
bool SpansOf(int* spans, const BKnot<T>& knot, const T* ts, int count, int& hint) {
  for (int i = 0; i < count; ++i) {
    const int span = hint < 0 ? knot.FindSpan(ts[i]) : knot.FindSpanFrom(ts[i], hint);
    hint = span;
    if (span < 0) return false;
    spans[i] = span;
  }
  return true;
}

// Parameters are taken in blocks of this many: their spans first, then the
// lanes.
constexpr int kBlock = 256;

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
void SegN<T>::CalcPnts(Vec3<T>* out, const BKnot<T>& knot, const T* ts, int count, int& hint,
                       const ObjectArray<PntPw<T>>& cps) {
  int start = 0;
  if constexpr (std::is_same_v<T, double>) {
    if (HasAvx() && knot.degree >= 1 && knot.degree <= 3) {  // degree 0 is a step: one call each
      int spans[kBlock];
      while (count - start >= kLanes) {
        const int n = std::min(kBlock, (count - start) / kLanes * kLanes);
        int h = hint;
        if (!SpansOf(spans, knot, ts + start, n, h)) break;  // the single form gives the empty record's values
        hint = h;
        switch (knot.degree) {
          case 1: PointsAvx<1>(out + start, ts + start, spans, n, knot.items, cps.items); break;
          case 2: PointsAvx<2>(out + start, ts + start, spans, n, knot.items, cps.items); break;
          default: PointsAvx<3>(out + start, ts + start, spans, n, knot.items, cps.items); break;
        }
        start += n;
      }
    }
  }
  for (int i = start; i < count; ++i) {
    SegN<T> r;
    r.Alloc(knot, ts[i], false, hint);
    r.CalcPnt(out[i], cps);
  }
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

template <class T, int N>
void SegDerN<T, N>::CalcDerivsPw(StaticArray<Vec3<T>, N, N>* ck, const BKnot<T>& knot, const T* ts, int count,
                                 int& hint, const ObjectArray<PntPw<T>>& cps) {
  int start = 0;
  if constexpr (std::is_same_v<T, double>) {
    if (HasAvx() && knot.degree >= 1 && knot.degree <= 3) {  // degree 0 is a step: one call each
      int spans[kBlock];
      while (count - start >= kLanes) {
        const int n = std::min(kBlock, (count - start) / kLanes * kLanes);
        int h = hint;
        if (!SpansOf(spans, knot, ts + start, n, h)) break;
        hint = h;
        switch (knot.degree) {
          case 1: DerivsAvx<1, N>(ck + start, ts + start, spans, n, knot.items, cps.items); break;
          case 2: DerivsAvx<2, N>(ck + start, ts + start, spans, n, knot.items, cps.items); break;
          default: DerivsAvx<3, N>(ck + start, ts + start, spans, n, knot.items, cps.items); break;
        }
        start += n;
      }
    }
  }
  for (int i = start; i < count; ++i) CalcDerivPw(ck[i], knot, ts[i], hint, cps);
}

template struct SegN<double>;
template struct SegN<float>;
template struct SegDerN<double, 2>;
template struct SegDerN<double, 3>;
template struct SegDerN<float, 2>;
template struct SegDerN<float, 3>;
