/*
 * Builds arc-length tables by repeated halving and answers length queries from them. AllocLen must
 * run first, on an empty table: it lays one arc over each knot span, splits arcs until they
 * converge or the bound is reached, and then sums the offsets. The queries find an arc by
 * bisection over start parameters or offsets and measure the rest with fresh curve points.
 * Segments with two control points bypass the table.
 */
#pragma once
// Bodies of LenArc<T, S>, for the file that instantiates them for the
// segment interface and for the tests that run them over a test segment.
// Include it from a .cpp only.

#include <cmath>
#include <utility>

#include "foundation/math/PlanarPredicates.h"
#include "geometry/curves/LenArc.h"

namespace lenarc_detail {

template <class T, class S>
Vec3<T> Pnt(const S& s, T t) {
  Vec3<T> p;
  s.CalcPnt(p, t);
  return p;
}

// The index of the last value not above v in the ascending values key(i),
// i = 0 .. n - 1, as the table searches state it.
template <class T, class Key>
int FindLastNotAbove(int n, T v, Key key) {
  if (n <= 0) return -1;
  if (v > key(n - 1)) return n - 1;
  if (v < key(0)) return -1;
  // With two values, v equal to the second still belongs to the first: keys 0 and 1 with v = 1
  // give 0.
  if (n < 3) return 0;
  // Bisection keeps key(lo) <= v, and the final walk goes back over repeated values. For keys 0,
  // 1, 2, 2, 3, 4 and v = 2 it stops at lo = 3 and the walk returns 2.
  int lo = 0, hi = n - 1;
  while (lo + 1 < hi) {
    const int mid = (lo + hi) / 2;
    if (v < key(mid))
      hi = mid;
    else
      lo = mid;
  }
  while (lo > 0 && v <= key(lo - 1)) --lo;
  return lo;
}

}  // namespace lenarc_detail

template <class T, class S>
LenArc<T, S>::LenArc(const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c, T ta, T tb, T tc)
    : p0(a), p1(b), p2(c), t0(ta), t1(tb), t2(tc), length(Arc3PntLength(a, b, c)) {}

template <class T, class S>
void LenArc<T, S>::AllocLen(Table& table, const S& s, const BKnot<T>& U, T tol) {
  using lenarc_detail::Pnt;
  if (s.Count() == 2 || s.Count() < 1) return;
  if (s.IsSingularP(tol)) {
    Vec3<T> c;
    s.CalcCp(c, 0);
    LenArc* a = new LenArc(c, c, c, T(0), T(0), T(0));
    a->length = T(0);
    a->converged = true;
    table.items = MoveItemToCont(table.items, table.count, table.capacity, a, 1);
    return;
  }
  const int p = U.degree;
  const int k = U.count;
  if (p < 0 || k - p - 2 < p) return;
  // k - 2p - 1 is the number of spans: degree 2 with knots 0, 0, 0, 1, 1, 1 has 6 - 4 - 1 = 1, so
  // the bound is 32 arcs.
  const int bound = 16 * p * (k - 2 * p - 1);
  table.ReAllocMem(bound);
  for (int j = p; j <= k - p - 2; ++j) {
    const T ta = U[j], tc = U[j + 1], tb = (ta + tc) / T(2);
    LenArc* a = new LenArc(Pnt(s, ta), Pnt(s, tb), Pnt(s, tc), ta, tb, tc);
    table.items = MoveItemToCont(table.items, table.count, table.capacity, a, bound);
  }

  // The second list of a pass; it only ever holds pointers the table owns
  // before and after the pass, so it deletes nothing.
  Container<LenArc> next;
  bool halved = true;
  while (halved && table.count < bound) {
    halved = false;
    next.count = 0;
    for (int i = 0; i < table.count; ++i) {
      LenArc* a = table.items[i];
      if (a->converged) {
        next.items = MoveItemToCont(next.items, next.count, next.capacity, a, table.count);
        continue;
      }
      const T ma = (a->t0 + a->t1) / T(2), mb = (a->t1 + a->t2) / T(2);
      LenArc* l = new LenArc(a->p0, Pnt(s, ma), a->p1, a->t0, ma, a->t1);
      LenArc* r = new LenArc(a->p1, Pnt(s, mb), a->p2, a->t1, mb, a->t2);
      if (tol > std::fabs(a->length - (l->length + r->length))) l->converged = r->converged = true;
      next.items = MoveItemToCont(next.items, next.count, next.capacity, l, table.count);
      next.items = MoveItemToCont(next.items, next.count, next.capacity, r, table.count);
      // The arc goes only after its points and length were read; its pointer stays in the old
      // list, which the swap below moves out of the table.
      delete a;
      halved = true;
    }
    std::swap(table.items, next.items);
    std::swap(table.count, next.count);
    std::swap(table.capacity, next.capacity);
  }
  // After a swap next lists arcs that were deleted or belong to the table, so its count must be 0
  // before it is destroyed.
  next.count = 0;

  // Offsets wait until the halving is over, because a split changes the lengths that later offsets
  // add up.
  T sum = T(0);
  for (int i = 0; i < table.count; ++i) {
    table.items[i]->offset = sum;
    sum += table.items[i]->length;
  }
}

template <class T, class S>
T LenArc<T, S>::CalcLength(const Table& table, const S& s) {
  using lenarc_detail::Pnt;
  if (s.Count() == 2) return (Pnt(s, s.EndT()) - Pnt(s, s.StartT())).Len();
  if (table.count == 0) return T(0);
  const LenArc& last = *table.items[table.count - 1];
  return last.offset + last.length;
}

template <class T, class S>
T LenArc<T, S>::CalcLength(const Table& table, const S& s, T t) {
  using lenarc_detail::Pnt;
  if (s.Count() == 2) return (Pnt(s, t) - Pnt(s, s.StartT())).Len();
  const int i = FindArcSpanT(table, t);
  if (i < 0) return T(0);
  const LenArc& a = *table.items[i];
  return a.offset + Arc3PntLength(Pnt(s, a.t0), Pnt(s, (a.t0 + t) / T(2)), Pnt(s, t));
}

template <class T, class S>
T LenArc<T, S>::CalcLengthT(const Table& table, const S& s, T len) {
  using lenarc_detail::Pnt;
  if (len <= T(0)) return s.StartT();
  if (s.Count() == 2) {
    const T whole = CalcLength(table, s);
    if (!(whole > T(0))) return s.StartT();
    // A line over t = 2 to 6 with length 4 gives 2 + 4 * 1 / 4 = 3 for len = 1; a len beyond the
    // whole runs past EndT().
    return s.StartT() + (s.EndT() - s.StartT()) * len / whole;
  }
  const int i = FindArcSpanLength(table, len);
  if (i < 0) return T(-1);
  const LenArc& a = *table.items[i];
  const T r = len - a.offset;
  // The length from a's start to tau, measured like CalcLength(t) does, so
  // that the two queries invert each other.
  const auto err = [&](T tau) {
    return std::fabs(r - Arc3PntLength(a.p0, Pnt(s, (a.t0 + tau) / T(2)), Pnt(s, tau)));
  };
  T tau[5], e[5];
  const auto split = [&](T lo, T hi) {
    const T q = (hi - lo) / T(4);
    tau[0] = lo;
    tau[1] = lo + q;
    tau[2] = lo + q * T(2);
    tau[3] = lo + q * T(3);
    tau[4] = hi;
    for (int j = 1; j < 4; ++j) e[j] = err(tau[j]);
  };
  split(a.t0, a.t2);
  // The end errors need no curve points: the length is 0 at a.t0 and a.length at a.t2.
  e[0] = std::fabs(r);
  e[4] = std::fabs(r - a.length);
  const auto best = [&] {
    int k = 0;
    for (int j = 1; j < 5; ++j)
      if (e[j] < e[k]) k = j;
    return k;
  };
  // Which quarters each winner keeps: [from, to] as indices into tau.
  static constexpr int kFrom[5] = {0, 0, 1, 2, 3};
  // An inner winner keeps the quarter on each side of it, which halves the interval; an end winner
  // keeps the one quarter next to it.
  static constexpr int kTo[5] = {1, 2, 3, 4, 4};
  for (int step = 0; step < 64; ++step) {
    const int k = best();
    // Copied out first, since split overwrites tau and e.
    const T lo = tau[kFrom[k]], hi = tau[kTo[k]];
    const T elo = e[kFrom[k]], ehi = e[kTo[k]];
    if (!(lo < hi)) break;
    split(lo, hi);
    e[0] = elo;
    e[4] = ehi;
  }
  return tau[best()];
}

template <class T, class S>
T LenArc<T, S>::CalcLengthRaw(const S& s, const BKnot<T>& U) {
  using lenarc_detail::Pnt;
  const int p = U.degree;
  if (p < 1 || !U.IsValid()) return T(0);
  // A closed curve visits p fewer points, leaving out the repeated ones; an open cubic with 8
  // knots has 8 - 3 - 1 = 4.
  const int n = s.closed ? U.count - 2 * p - 1 : U.count - p - 1;
  if (n <= 0) return T(0);
  T sum = T(0);
  Vec3<T> prev = Pnt(s, U.CalcFastIsoT(0, s.closed));
  for (int j = 1; j < n; ++j) {
    const Vec3<T> cur = Pnt(s, U.CalcFastIsoT(j, s.closed));
    sum += (cur - prev).Len();
    prev = cur;
  }
  return sum;
}

template <class T, class S>
int LenArc<T, S>::FindArcSpanT(const Table& table, T t) {
  return lenarc_detail::FindLastNotAbove(table.count, t, [&](int i) { return table.items[i]->t0; });
}

template <class T, class S>
int LenArc<T, S>::FindArcSpanLength(const Table& table, T len) {
  return lenarc_detail::FindLastNotAbove(table.count, len, [&](int i) { return table.items[i]->offset; });
}
