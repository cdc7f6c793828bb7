#include "geometry/curves/DegreeElevateSeg.h"

#include <new>
#include <type_traits>

#include "geometry/curves/BasisFuns.h"
#include "geometry/curves/CpCoords.h"

namespace {

constexpr int kGrowth = 8;

// Item i of Q, made to exist first: Q grows (never shrinks) and a new slot
// of a point-reference array holds a reference without a point.
template <class A>
auto& Slot(A& q, int i) {
  using P = std::remove_cvref_t<decltype(q.items[0])>;
  if (i >= q.count) {
    const int old = q.count;
    EnlargeArray(q, i, kGrowth);
    if constexpr (std::is_polymorphic_v<P> && std::is_same_v<A, DynamicArray<P>>) {
      for (int k = old; k <= i; ++k) ::new (static_cast<void*>(q.items + k)) P();
    }
  }
  return q.items[i];
}

template <class T>
T& KnotSlot(BKnot<T>& u, int i) {
  EnlargeArray(u, i, kGrowth);
  return u.items[i];
}

template <class T, class P, class V, class A>
void Elevate(A& Q, BKnot<T>& Uh, const A& Pw, const BKnot<T>& U, int ph) {
  const int p = U.degree;
  const int t = ph - p;
  const int m = U.count - 1;
  // The knots as the algorithm reads them: clamped at the end of the range.
  // A clamped vector is unchanged; on a closed one the published loop would
  // run on over the trailing periodic knots and read control points past
  // the end of the array, so the curve is taken to end at U[K-1-p].
  const T* u = U.items;
  const T uEnd = u[m - p];
  const auto kn = [u, uEnd](int i) { return u[i] < uEnd ? u[i] : uEnd; };
  const int ph2 = ph / 2;
  Uh.degree = ph;

  // Bezier degree elevation coefficients c[i][j] (rows 0..ph, columns 0..p).
  T bezalfs[4][4] = {};
  bezalfs[0][0] = bezalfs[ph][p] = T(1);
  for (int i = 1; i <= ph2; ++i) {
    const T inv = T(1) / T(kBin[ph][i]);
    const int mpi = p < i ? p : i;
    for (int j = (i - t > 0 ? i - t : 0); j <= mpi; ++j) {
      bezalfs[i][j] = T(kBin[t][i - j]) * (inv * T(kBin[p][j]));
    }
  }
  for (int i = ph2 + 1; i <= ph - 1; ++i) {
    const int mpi = p < i ? p : i;
    for (int j = (i - t > 0 ? i - t : 0); j <= mpi; ++j) bezalfs[i][j] = bezalfs[ph - i][p - j];
  }

  V bpts[4];
  V ebpts[4];
  V nextbpts[4];
  T alfs[4];
  int kind = ph + 1;
  int r = -1;
  int a = p;
  int b = p + 1;
  int cind = 1;
  T ua = kn(0);
  Slot(Q, 0) = Pw.items[0];
  for (int i = 0; i <= ph; ++i) KnotSlot(Uh, i) = ua;
  for (int i = 0; i <= p; ++i) bpts[i] = CpCoords(Pw.items[i]);

  while (b < m) {
    const int first = b;
    while (b < m && kn(b) == kn(b + 1)) ++b;
    const int mul = b - first + 1;
    const T ub = kn(b);
    const int oldr = r;
    r = p - mul;
    const int lbz = oldr > 0 ? (oldr + 2) / 2 : 1;
    const int rbz = r > 0 ? ph - (r + 1) / 2 : ph;

    // Insert ub r times into the Bezier piece; the last point of each step
    // starts the next piece.
    if (r > 0) {
      const T numer = ub - ua;
      for (int k = p; k > mul; --k) alfs[k - mul - 1] = numer / (kn(a + k) - ua);
      for (int j = 1; j <= r; ++j) {
        const int save = r - j;
        const int s = mul + j;
        for (int k = p; k >= s; --k) bpts[k] = bpts[k] * alfs[k - s] + bpts[k - 1] * (T(1) - alfs[k - s]);
        nextbpts[save] = bpts[p];
      }
    }

    // Elevate the piece.
    for (int i = lbz; i <= ph; ++i) {
      ebpts[i] = V();
      const int mpi = p < i ? p : i;
      for (int j = (i - t > 0 ? i - t : 0); j <= mpi; ++j) ebpts[i] += bpts[j] * bezalfs[i][j];
    }

    // Remove the previous knot ua (oldr - 1) times from the points already
    // written and from the elevated piece.
    if (oldr > 1) {
      int lo = kind - 2;
      int hi = kind;
      const T den = ub - ua;
      const T bet = (ub - Uh.items[kind - 1]) / den;
      for (int tr = 1; tr < oldr; ++tr) {
        int i = lo;
        int j = hi;
        int kj = j - kind + 1;
        while (j - i > tr) {
          if (i < cind) {
            const T alf = (ub - Uh.items[i]) / (ua - Uh.items[i]);
            SetCpCoords(Q.items[i], CpCoords(Q.items[i]) * alf + CpCoords(Q.items[i - 1]) * (T(1) - alf));
          }
          if (j >= lbz) {
            if (j - tr <= kind - ph + oldr) {
              const T gam = (ub - Uh.items[j - tr]) / den;
              ebpts[kj] = ebpts[kj] * gam + ebpts[kj + 1] * (T(1) - gam);
            } else {
              ebpts[kj] = ebpts[kj] * bet + ebpts[kj + 1] * (T(1) - bet);
            }
          }
          ++i;
          --j;
          --kj;
        }
        --lo;
        ++hi;
      }
    }

    if (a != p) {
      for (int i = 0; i < ph - oldr; ++i) KnotSlot(Uh, kind++) = ua;
    }
    for (int j = lbz; j <= rbz; ++j) SetCpCoords(Slot(Q, cind++), ebpts[j]);

    if (b < m) {
      for (int j = 0; j < r; ++j) bpts[j] = nextbpts[j];
      for (int j = r; j <= p; ++j) bpts[j] = CpCoords(Pw.items[b - p + j]);
      a = b;
      ++b;
      ua = ub;
    } else {
      for (int i = 0; i <= ph; ++i) KnotSlot(Uh, kind + i) = ub;
    }
  }

  // The end point of an open curve is the input's, exactly.
  if (u[0] == u[p]) Q.items[cind - 1] = Pw.items[Pw.count - 1];
}

}  // namespace

template <class T>
void DegreeElevateSeg(ObjectArray<PntP<T>>& Q, BKnot<T>& Uh, const ObjectArray<PntP<T>>& Pw,
                      const BKnot<T>& U, int ph) {
  Elevate<T, PntP<T>, Vec3<T>>(Q, Uh, Pw, U, ph);
}
template <class T>
void DegreeElevateSeg(ObjectArray<PntPw<T>>& Q, BKnot<T>& Uh, const ObjectArray<PntPw<T>>& Pw,
                      const BKnot<T>& U, int ph) {
  Elevate<T, PntPw<T>, Vec4<T>>(Q, Uh, Pw, U, ph);
}
template <class T>
void DegreeElevateSeg(DynamicArray<PntP<T>>& Q, BKnot<T>& Uh, const DynamicArray<PntP<T>>& Pw,
                      const BKnot<T>& U, int ph) {
  Elevate<T, PntP<T>, Vec3<T>>(Q, Uh, Pw, U, ph);
}
template <class T>
void DegreeElevateSeg(DynamicArray<PntPw<T>>& Q, BKnot<T>& Uh, const DynamicArray<PntPw<T>>& Pw,
                      const BKnot<T>& U, int ph) {
  Elevate<T, PntPw<T>, Vec4<T>>(Q, Uh, Pw, U, ph);
}
template <class T>
void DegreeElevateSeg(DynamicArray<Vec3<T>>& Q, BKnot<T>& Uh, const DynamicArray<Vec3<T>>& Pw,
                      const BKnot<T>& U, int ph) {
  Elevate<T, Vec3<T>, Vec3<T>>(Q, Uh, Pw, U, ph);
}
template <class T>
void DegreeElevateSeg(DynamicArray<Vec4<T>>& Q, BKnot<T>& Uh, const DynamicArray<Vec4<T>>& Pw,
                      const BKnot<T>& U, int ph) {
  Elevate<T, Vec4<T>, Vec4<T>>(Q, Uh, Pw, U, ph);
}

#define ZARVO_DEGREE_ELEVATE(T, A)                                                                \
  template void DegreeElevateSeg<T>(A&, BKnot<T>&, const A&, const BKnot<T>&, int);

#define ZARVO_DEGREE_ELEVATE_ALL(T)                \
  ZARVO_DEGREE_ELEVATE(T, ObjectArray<PntP<T>>)    \
  ZARVO_DEGREE_ELEVATE(T, ObjectArray<PntPw<T>>)   \
  ZARVO_DEGREE_ELEVATE(T, DynamicArray<PntP<T>>)   \
  ZARVO_DEGREE_ELEVATE(T, DynamicArray<PntPw<T>>)  \
  ZARVO_DEGREE_ELEVATE(T, DynamicArray<Vec3<T>>)   \
  ZARVO_DEGREE_ELEVATE(T, DynamicArray<Vec4<T>>)

ZARVO_DEGREE_ELEVATE_ALL(double)
ZARVO_DEGREE_ELEVATE_ALL(float)
