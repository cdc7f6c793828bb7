#pragma once
// What the segment cut list and the edge cut list do alike in their
// intersection searches: limits, point tests, the clamped closest point of a
// segment, and the set-up of the straight-line crossing. Include it from
// their .cpp files only.

#include <cmath>
#include <limits>

#include "foundation/math/PAxis.h"
#include "foundation/math/Vec.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/SegCutLeg.h"

namespace cutsearch {

constexpr int kPieceCap = 1024;
constexpr int kRefineIterations = 65;
// Two straight segments closer than this angle (radians) to parallel, or to
// anti-parallel, are tested for overlap instead of crossed.
constexpr double kParallelAngle = 0.0001;

template <class T>
bool Finite(const Vec3<T>& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Within tol in every coordinate.
template <class T>
bool Near(const Vec3<T>& a, const Vec3<T>& b, T tol) {
  return std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol && std::abs(a.z - b.z) < tol;
}

// Distance in the view plane of axis, or in space for a free view.
template <class T>
T Dist(const Vec3<T>& a, const Vec3<T>& b, e_PAxis axis) {
  if (!IsPrincipalAxis(axis)) return (a - b).Len();
  const int x = xpaxis[axis], y = ypaxis[axis];
  const T dx = a[x] - b[x], dy = a[y] - b[y];
  return std::sqrt(dx * dx + dy * dy);
}

// Closest point of seg to p with parameter in [lo, hi]; the midpoint when
// the search finds none.
template <class T>
void Closest(T& t, Vec3<T>& at, const BaseSegment<T>& seg, const Vec3<T>& p, T lo, T hi) {
  SegCutLeg<T> leg;
  if (seg.IteratePnt(leg, p, lo, hi, std::numeric_limits<T>::max()) && leg.pos.Obj() &&
      std::isfinite(leg.t) && Finite(*leg.pos)) {
    t = leg.t;
    at = *leg.pos;
    return;
  }
  t = (lo + hi) / T(2);
  seg.CalcPnt(at, t);
}

// Two straight segments about to be crossed: their parameter ranges, end
// points and whether they run parallel (a zero-length one counts as
// parallel).
template <class T>
struct LinePair {
  T sta, eta, stb, etb;
  Vec3<T> A0, A1, B0, B1;
  bool parallel = false;
};

// Fills pair from sa and sb; false (nothing to cross) when an end point is
// not finite or, for chain neighbours, the segments share an end.
template <class T>
bool SetUpLinePair(LinePair<T>& pair, const BaseSegment<T>& sa, const BaseSegment<T>& sb, bool chain) {
  pair.sta = sa.StartT();
  pair.eta = sa.EndT();
  pair.stb = sb.StartT();
  pair.etb = sb.EndT();
  sa.CalcPnt(pair.A0, pair.sta);
  sa.CalcPnt(pair.A1, pair.eta);
  sb.CalcPnt(pair.B0, pair.stb);
  sb.CalcPnt(pair.B1, pair.etb);
  if (!Finite(pair.A0) || !Finite(pair.A1) || !Finite(pair.B0) || !Finite(pair.B1)) return false;
  if (chain && (pair.A0 == pair.B1 || pair.A1 == pair.B0)) return false;
  const Vec3<T> da = pair.A0 - pair.A1, db = pair.B0 - pair.B1;
  const T la = da.Len(), lb = db.Len();
  pair.parallel = la == T(0) || lb == T(0);
  if (!pair.parallel) {
    T c = da.Dot(db) / (la * lb);
    c = c > T(1) ? T(1) : (c < T(-1) ? T(-1) : c);
    const T ang = std::acos(c);
    pair.parallel = ang < T(kParallelAngle) || ang > T(3.141492653589793);
  }
  return true;
}

// The point of the segment q0 q1 nearest p, with its fraction lam along the
// segment clamped to [0, 1] (0 for a zero-length segment).
template <class T>
Vec3<T> ProjectClamped(const Vec3<T>& p, const Vec3<T>& q0, const Vec3<T>& q1, T& lam) {
  const Vec3<T> d = q1 - q0;
  const T len2 = d.LenSq();
  lam = len2 > T(0) ? (p - q0).Dot(d) / len2 : T(0);
  lam = lam < T(0) ? T(0) : (lam > T(1) ? T(1) : lam);
  return q0 + d * lam;
}

}  // namespace cutsearch
