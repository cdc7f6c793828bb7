#pragma once
// The evaluation records of one curve parameter: SegN<T> holds the non-zero
// basis functions and turns them into a point, SegDerN<T, N> holds the basis
// functions with their derivatives up to order N - 1 and turns them into
// curve derivatives. Both are built on the stack for one evaluation: no
// allocation, and no virtual call except the weights.
//
// Value j of a record applies to control point span - p + j; there is no
// index wrap, because a closed segment stores its first p control points
// again at its end. The control arrays must hold those points.
//
// A knot vector that is not valid (degree outside 0..3, fewer than 2p + 2
// knots) gives an empty record (count 0, span -1) and the origin as point;
// zero-length spans and zero weights are not tested and give values that are
// not numbers.

#include <cstdint>

#include "foundation/containers/ObjectArray.h"
#include "foundation/containers/StaticArray.h"
#include "foundation/math/Vec.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/PRef.h"

template <class T>
struct SegN {
  StaticArray<T, 4, 4> n;       // N0 .. Np; count p + 1
  std::int32_t degree = 0;      // p
  std::int32_t span = -1;       // knot span of the parameter
  std::int32_t rangeLimit = 0;  // K - 1 - p, or K - 1 - 2p when closed

  // The basis values of parameter t (The NURBS Book A2.2).
  void Alloc(const BKnot<T>& knot, T t, bool closed);
  // The same, trying span hint before the search (BKnot::FindSpanFrom): bit
  // for bit the values of the plain form. hint becomes t's span.
  void Alloc(const BKnot<T>& knot, T t, bool closed, int& hint);

  // sum N_j Pw_j, the first three divided by the fourth.
  void CalcPnt(Vec3<T>& out, const ObjectArray<PntPw<T>>& cps) const;
  // The points at count parameters ts into out: out[i] is, bit for bit,
  // Alloc(knot, ts[i], closed, hint) then CalcPnt(out[i], cps), hint passed
  // on from one parameter to the next. Parameters in order (a display's
  // walk) are the fast case: runs of them in one knot span share that span's
  // knots and control points, and the basis of several parameters is taken
  // side by side in vector registers where the processor has them (the
  // same IEEE operations lane by lane, so the same bits). Any order gives
  // the same values. Does nothing for count <= 0.
  static void CalcPnts(Vec3<T>* out, const BKnot<T>& knot, const T* ts, int count, int& hint,
                       const ObjectArray<PntPw<T>>& cps);
  // sum N_j P_j.
  void CalcPnt(Vec3<T>& out, const ObjectArray<PntP<T>>& cps) const;

  // The rational basis R_j = N_j w_j / sum_i N_i w_i (j <= p; the rest 0),
  // with w_j = seg.Weight(span - p + j) asked of any segment class.
  template <class S>
  void CalcRk(Vec4<T>& out, const S& seg) const {
    T r[4] = {T(0), T(0), T(0), T(0)};
    T sum = T(0);
    for (int j = 0; j < n.count; ++j) sum += n.items[j] * seg.Weight(span - degree + j);
    for (int j = 0; j < n.count; ++j) r[j] = n.items[j] * seg.Weight(span - degree + j) / sum;
    out = {r[0], r[1], r[2], r[3]};
  }
};

template <class T, int N>
struct SegDerN {
  static_assert(N == 2 || N == 3, "derivatives up to the second");

  std::int32_t degree = 0;
  StaticArray<T, 4, 4> ders[N];  // row k: the k-th derivatives; count p + 1
  std::int32_t span = -1;
  std::int32_t first = -1;  // span - p

  // The basis functions and their derivatives up to order N - 1 at t (The
  // NURBS Book A2.3); rows above p come out zero.
  void Alloc(const BKnot<T>& knot, T t);
  // The same, trying span hint before the search, as SegN's form.
  void Alloc(const BKnot<T>& knot, T t, int& hint);

  // ck[k] = sum_j ders[k][j] P_(first + j), k = 0 .. N - 1. A record never
  // set up, or set up on a vector that is not valid (span -1), gives zeros
  // in both forms.
  void CalcDerivP(StaticArray<Vec3<T>, N, N>& ck, const ObjectArray<PntP<T>>& cps) const;
  // The derivatives of the rational curve: the homogeneous derivatives and
  // their weights, then the rational correction (The NURBS Book A4.2). Row 0
  // is the point, row 1 the first derivative, row 2 the second.
  void CalcDerivPw(StaticArray<Vec3<T>, N, N>& ck, const ObjectArray<PntPw<T>>& cps) const;
  // Alloc(knot, t, hint) then CalcDerivPw(ck, cps) in one pass, without the
  // record: the same bits, for a curve evaluated point after point.
  static void CalcDerivPw(StaticArray<Vec3<T>, N, N>& ck, const BKnot<T>& knot, T t, int& hint,
                          const ObjectArray<PntPw<T>>& cps);
  // The same at count parameters ts into ck[0 .. count - 1], as SegN's
  // CalcPnts: bit for bit the single calls in turn, with the hint passed on.
  static void CalcDerivsPw(StaticArray<Vec3<T>, N, N>* ck, const BKnot<T>& knot, const T* ts, int count,
                           int& hint, const ObjectArray<PntPw<T>>& cps);
};
