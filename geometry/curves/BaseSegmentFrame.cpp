// The frames, tangents, normals, corner angles, centres and chain lengths of
// BaseSegment<T>: everything here works through the virtual evaluation of
// the segment, so it serves every kind alike.
#include <cmath>
#include <limits>

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/PlanarPredicates.h"
#include "foundation/math/ProjPntToLineNorm.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/cuts/IntersectLinePlaneNorm.h"
#include "geometry/mesh/Points.h"

namespace {

// Angle tests of normals and straightness.
constexpr double kAngleTol = 0.001;

}  // namespace

// --------------------------------------------------------------- tangents

template <class T>
void BaseSegment<T>::CalcTan(BRay<T>& ray, e_TanPos pos) const {
  // Positions are turned into parameters and passed to the evaluation by parameter. The reversed
  // ones flip only the direction and keep the origin. Any value not listed leaves the ray as the
  // caller passed it.
  switch (pos) {
    case TANPOS_START:
    case TANPOS_START1:
      CalcTan(ray, StartT());
      return;
    case TANPOS_START_REV:
      CalcTan(ray, StartT());
      ray.dir = -ray.dir;
      return;
    case TANPOS_MID:
      CalcTan(ray, MidT());
      return;
    case TANPOS_END:
    case TANPOS_END1:
      CalcTan(ray, EndT());
      return;
    case TANPOS_END_REV:
      CalcTan(ray, EndT());
      ray.dir = -ray.dir;
      return;
    default:
      return;
  }
}

template <class T>
void BaseSegment<T>::CalcPerp(BRay<T>& ray, T t, const Vec3<T>& n, e_CwAcw cw) const {
  // The origin stays the curve point and only the direction is replaced. It is made unit, so the
  // length of n does not matter. A tangent along x with n along z gives -y, and clockwise turns
  // that into +y; every other value of cw keeps -y.
  CalcTan(ray, t);
  // tangent x n in the right-handed sense; Vec3::Cross would give n x tangent.
  ray.dir = CrossRight(ray.dir, n).Unit();
  if (cw == CwAcw_Cw) ray.dir = -ray.dir;
}

template <class T>
void BaseSegment<T>::CalcPntCS(Vec3<T>& p, T t, const CSys<T>* cs) const {
  // Without a frame the point stays in world coordinates. With one, p is both source and
  // destination of the conversion.
  CalcPnt(p, t);
  if (cs) cs->CalcPntWorldToCs(p, p);
}

template <class T>
void BaseSegment<T>::CalcPerpTanCS(BRay<T>& perp, Vec3<T>& tan, T t, e_CwAcw cw,
                                   const CSys<T>* cs) const {
  // Origin and tangent are brought into the frame first, because the quarter turn below works on
  // the x and y of whichever coordinates are in use.
  BRay<T> ray;
  CalcTan(ray, t);
  if (cs) {
    cs->CalcPntWorldToCs(perp.origin, ray.origin);
    cs->CalcVectorWorldToCs(tan, ray.dir);
  } else {
    perp.origin = ray.origin;
    tan = ray.dir;
  }
  // Any value of cw other than these two leaves perp.dir as the caller set it, so the caller's
  // direction is then used as it stands.
  if (cw == CwAcw_Cw)
    perp.dir = Vec3<T>(tan.y, -tan.x, T(0));
  else if (cw == CwAcw_Acw)
    perp.dir = Vec3<T>(-tan.y, tan.x, T(0));
  // Only a direction in a frame is normalised. In world coordinates it keeps the length of the
  // tangent's xy part: (0.6, 0, 0.8) turned clockwise gives (0, -0.6, 0), of length 0.6.
  if (cs) perp.dir.Normalize();
}

template <class T>
void BaseSegment<T>::CalcPerpOffsetCS(BRay<T>& out, T t, T d, e_CwAcw cw, const CSys<T>* cs) const {
  BRay<T> perp;
  Vec3<T> tan;
  CalcPerpTanCS(perp, tan, t, cw, cs);
  // The distance is multiplied by perp.dir as delivered, so without a frame it scales with that
  // vector's length: d = 2 along (0, -0.6, 0) moves the point by 1.2. The outgoing direction is
  // the tangent, not the perpendicular.
  out.origin = perp.origin + perp.dir * d;
  out.dir = tan;
}

template <class T>
void BaseSegment<T>::CalcPerpOffsetCS(Vec3<T>& out, T t, T d, e_CwAcw cw, const CSys<T>* cs) const {
  BRay<T> perp;
  Vec3<T> tan;
  CalcPerpTanCS(perp, tan, t, cw, cs);
  out = perp.origin + perp.dir * d;
}

template <class T>
T BaseSegment<T>::CalcConnectAngle(const BaseSegment& a, const BaseSegment& b) {
  // The angle is in radians between the direction leaving a and the direction entering b: 0 when
  // the path runs straight on, pi when it doubles back. Positions are not compared, so the
  // segments need not touch.
  Vec3<T> ta, tb;
  a.CalcTan(ta, a.EndT());
  b.CalcTan(tb, b.StartT());
  return std::acos(Vec3<T>::AngleCos(ta, tb));
}

// ---------------------------------------------------------------- normals

template <class T>
bool BaseSegment<T>::CalcSurfNorm(Vec3<T>& n, const Chain& chain) {
  // A single closed segment sums the normals of its control point triples. Any other chain is
  // judged by one corner, spanned at its first point by the first and the last segment. n is
  // written through a local sum in the first case, so a failure there leaves it unchanged.
  const T tol = static_cast<T>(kAngleTol);
  if (chain.count <= 0) return false;
  const BaseSegment* first = chain.items[0];
  const BaseSegment* last = chain.items[chain.count - 1];
  if (!first || !last) return false;
  if (chain.count == 1 && first->closed) {
    // The triples run up to the closing repeats, so the loop wraps once.
    const int tp = first->TpCount();
    Vec3<T> sum;
    bool any = false;
    for (int j = 0; j + 1 < tp && j + 2 < first->Count(); ++j) {
      Vec3<T> a, b, c, m;
      first->CalcCp(a, j);
      first->CalcCp(b, j + 1);
      first->CalcCp(c, j + 2);
      // A straight triple has no normal and is skipped, so the remaining triples still decide.
      if (!CalcSurfNormFnc(m, c, a, b, tol)) continue;
      sum += m;
      any = true;
    }
    // Turns in opposite senses can cancel, and a sum that cannot be normalised counts as a failure
    // too.
    if (!any || !sum.Normalize()) return false;
    n = sum;
    return true;
  }
  if (first->Count() < 1 || last->Count() < 2) return false;
  Vec3<T> p0;
  first->CalcCp(p0, 0);
  // q walks backwards through the last segment, starting one before its final point, since in a
  // closed chain that final point coincides with p0. For the square (0,0), (1,0), (1,1), (0,1) the
  // corner is q = (0,1), p0 = (0,0), pj = (1,0).
  for (int i = 1; i < last->Count(); ++i) {
    Vec3<T> q;
    last->CalcCp(q, last->Count() - 1 - i);
    for (int j = 1; j < first->Count(); ++j) {
      Vec3<T> pj;
      first->CalcCp(pj, j);
      // Points in the same direction from p0 span no plane, so the next control point is tried.
      // The first pair that opens up is final, even if its normal then fails.
      if (Vec3<T>::AngleFwd(q, p0, pj) < tol) continue;
      return CalcSurfNormFnc(n, p0, pj, q, tol);
    }
  }
  return false;
}

template <class T>
void BaseSegment<T>::FixEndNormals(const BRay<T>& r1, const BRay<T>& r2) {
  // Only the neighbours of the end points move, and the ends themselves stay. Fewer than three
  // control points have no inner point to move.
  const int n = Count();
  if (n < 3) return;
  if (n == 3) {
    // Parallel rays have no closest approach (the largest T stands for
    // it): the point would be thrown out of reach, so it stays.
    const T s = r1.ProjectRayToRay(r2);
    if (s == std::numeric_limits<T>::max() || !std::isfinite(s)) return;
    // A single inner point has to serve both ends, so it goes to the place on r1 closest to r2.
    // With r1 from the origin along x and r2 through (4, 0, 0) along y, s is 4 and the point lands
    // on (4, 0, 0).
    PM(1).ChangeCp(r1.origin + r1.dir * s);
    return;
  }
  Vec3<T> p, foot;
  // From four points on, each end has its own neighbour, which drops perpendicularly onto its own
  // ray. Against the x axis, (2, 3, 1) becomes (2, 0, 0).
  CalcCp(p, 1);
  ProjPntToLineNorm<T>(foot, p, r1.origin, r1.dir);
  PM(1).ChangeCp(foot);
  CalcCp(p, n - 2);
  ProjPntToLineNorm<T>(foot, p, r2.origin, r2.dir);
  PM(n - 2).ChangeCp(foot);
}

// ---------------------------------------------------------- corner angles

template <class T>
IdxItem<T> BaseSegment<T>::CalcCpMaxAngle() const {
  IdxItem<T> best{-1, T(0)};
  const int n = Count();
  if (n <= 2) return best;
  Vec3<T> a, b;
  CalcCp(a, 0);
  CalcCp(b, 1);
  Vec3<T> d0 = (b - a).Unit();
  // A closed polygon also has a corner at its last point, whose next leg wraps to point 0. For
  // (0,0), (1,0), (1,1), (1,2) the largest open corner is pi/2 at 1; closed, the corner at 3 wins
  // with about 2.68.
  const int last = closed ? n - 1 : n - 2;
  for (int l = 1; l <= last; ++l) {
    Vec3<T> p, q;
    CalcCp(p, l);
    CalcCp(q, (l + 1) % n);
    const Vec3<T> d1 = (q - p).Unit();
    const T angle = std::acos(Vec3<T>::AngleCos(d0, d1));
    // The test for a negative index accepts the first corner even at angle 0, so a straight
    // polygon reports corner 1 and not -1. The strict comparison keeps the earliest of equal
    // corners.
    if (best.i < 0 || angle > best.t) best = IdxItem<T>{l, angle};
    d0 = d1;
  }
  return best;
}

template <class T>
bool BaseSegment<T>::CalcCpMaxAngleIsoT(DynamicArray<T>& out, T maxAngle, T tol) const {
  if (IsSingularPnt()) return false;
  const int n = Count();
  if (n > 2) {
    // An open segment stops before its last point, which has no outgoing leg. The modulo below
    // wraps the neighbours of a closed one.
    const int m = closed ? TpCount() : n - 2;
    auto same = [tol](const Vec3<T>& u, const Vec3<T>& v) {
      return std::fabs(u.x - v.x) < tol && std::fabs(u.y - v.y) < tol && std::fabs(u.z - v.z) < tol;
    };
    Vec3<T> a, b;
    CalcCp(a, 0);
    CalcCp(b, 1);
    Vec3<T> d0 = (b - a).Unit();
    for (int l = 1; l <= m; ++l) {
      Vec3<T> prev, p, next;
      CalcCp(prev, l - 1);
      CalcCp(p, l % n);
      CalcCp(next, (l + 1) % n);
      const Vec3<T> d1 = (next - p).Unit();
      const T angle = std::acos(Vec3<T>::AngleCos(d0, d1));
      // Carried over before the skip below, so the next corner is always measured against the leg
      // that leads into it.
      d0 = d1;
      // A neighbour at the same place makes a leg without a direction, so its angle means nothing.
      // If points 1 and 2 coincide, both corners are left out.
      if (same(p, prev) || same(p, next)) continue;
      if (angle > maxAngle) out.Add(CalcIsoT(l), TpCount());
    }
  }
  // Results are appended and values already in out count, so callers wanting only this segment's
  // answer pass an empty array.
  return out.count > 0;
}

// ----------------------------------------------------------------- centres

template <class T>
void BaseSegment<T>::CalcCenter(Vec3<T>& c, const Points<T>& pts, T tol) const {
  // The box centre stands in for anything but an arc, so the box has to be current at this point.
  if (!IsArc(tol)) {
    c = (box.min + box.max) * T(0.5);
    return;
  }
  // The shared points, as the arc is stored; a reference without a point of
  // pts has only its cached position to offer.
  Vec3<T> p[3];
  const int np = PointCount(pts);
  for (int i = 0; i < 3; ++i) {
    const int k = Pnt(i);
    if (k >= 0 && k < np)
      p[i] = PointPosition(pts, k);
    else
      CalcCp(p[i], i);
  }
  // The centre lies on the normal of the end tangent P2-P1 through P2 (its
  // direction F - P0, F the foot of P0 on that tangent) and in the normal
  // plane of the start tangent P1-P0 through P0.
  Vec3<T> f;
  // For (3,0), (3,2), (1,2) the foot of P0 on the end tangent is (3,2), so the line runs through
  // (1,2) along y. The plane through P0 across the start tangent is y = 0, and they meet in the
  // centre (1,0).
  ProjPntToLineNorm<T>(f, p[0], p[2], p[1] - p[2]);
  intersectLinePlaneNorm(c, p[2], f - p[0], p[0], p[1] - p[0]);
}

template <class T>
void BaseSegment<T>::Calc5Pnt(Vec3<T>* out, const T (&t)[5]) const {
  // The array type fixes the number of parameters, but out is a plain pointer and must have room
  // for five points.
  for (int i = 0; i < 5; ++i) CalcPnt(out[i], t[i]);
}

// -------------------------------------------------------------- transforms

template <class T>
BaseSegment<T>* BaseSegment<T>::TransfCsToWorld(const CSys<T>& cs) {
  for (int j = 0; j < Count(); ++j) {
    Vec3<T> p;
    CalcCp(p, j);
    cs.CalcPntCsToWorld(p, p);
    PM(j).ChangeCp(p);
  }
  // The box still describes the old positions until this call. Returning the segment allows the
  // call to be chained, for instance onto a fresh clone.
  RefreshBox();
  return this;
}

template <class T>
BaseSegment<T>* BaseSegment<T>::TransfWorldToCs(const CSys<T>& cs, bool flat) {
  for (int j = 0; j < Count(); ++j) {
    Vec3<T> p;
    CalcCp(p, j);
    cs.CalcPntWorldToCs(p, p);
    // Flattening happens in the frame's coordinates, before the point is stored. The height is
    // lost, so transforming back yields the projection onto the frame's plane and not the original
    // point.
    if (flat) p.z = T(0);
    PM(j).ChangeCp(p);
  }
  RefreshBox();
  return this;
}

// ------------------------------------------------------------ chain lengths

template <class T>
T BaseSegment<T>::CalcLength(const Chain& chain, int n, T t) {
  T sum = T(0);
  // Adds the n segments before the given one in full, then segment n up to t. With lengths 1, 2
  // and 3, n = 2 at half length gives 1 + 2 + 1.5 = 4.5. An n past the end gives the whole chain,
  // a negative one gives 0, and null slots add nothing.
  const int whole = n < chain.count ? n : chain.count;
  for (int j = 0; j < whole; ++j)
    if (chain.items[j]) sum += chain.items[j]->CalcLength();
  if (n >= 0 && n < chain.count && chain.items[n]) sum += chain.items[n]->CalcLength(t);
  return sum;
}

template <class T>
T BaseSegment<T>::CalcTLength(const Chain& chain, int& idx, T& t, T len) {
  for (idx = 0; idx < chain.count; ++idx) {
    const BaseSegment* s = chain.items[idx];
    if (!s) continue;
    const T l = s->CalcLength();
    // A length that falls exactly on a joint stays on the earlier segment. With lengths 1, 2 and
    // 3, len = 1 ends at the end of segment 0, while len = 2 leaves 1 for segment 1.
    if (!(len > l)) {
      t = s->CalcLengthT(len);
      return t;
    }
    len -= l;
  }
  // A length beyond the chain ends at the last segment's end. An empty chain gives index -1 and
  // parameter 0, so callers must check idx before using it.
  idx = chain.count - 1;
  const BaseSegment* last = idx >= 0 ? chain.items[idx] : nullptr;
  t = last ? last->EndT() : T(0);
  return t;
}

// ------------------------------------------------------------- parameters

template <class T>
T BaseSegment<T>::CalcLimitT(T t) const {
  if (t < StartT()) return StartT();
  if (t > EndT()) return EndT();
  return t;
}

template <class T>
T BaseSegment<T>::CalcValidT(T t) const {
  const BKnot<T>* k = Knot();
  // Lines and segments without knots are clamped. Otherwise the knots decide, and a closed segment
  // wraps: over the range 0 to 4, 4.5 becomes 0.5 here but 4 in CalcLimitT.
  if (IsLSEG() || !k) return CalcLimitT(t);
  return k->CalcValidT(t, closed);
}

template <class T>
T BaseSegment<T>::FastIsoT(int i) const {
  const BKnot<T>* k = Knot();
  // A line's two control points sit at parameters 0 and 1, so the index is the parameter. It is
  // not limited: index 3 returns 3.
  if (SegType() == SegType_Line || !k) return static_cast<T>(i);
  return k->CalcFastIsoT(i, closed);
}

template <class T>
bool BaseSegment<T>::IsSingularPnt() const {
  const int n = Count();
  if (n < 2) return false;
  const PRef<T>& r0 = PC(0);
  // The test compares point indices and states, never positions. References without a shared point
  // therefore do not count as singular, even when they coincide.
  if (r0.pnt < 0) return false;
  for (int j = 1; j < n; ++j) {
    const PRef<T>& r = PC(j);
    if (r.pnt != r0.pnt || r.state != r0.state) return false;
  }
  return true;
}

// The templates are defined in this source file, so other translation units can link only to what
// is instantiated here. A member added above needs its own entry, with exactly the same signature.
#define ZARVO_SEGMENT_FRAME(T)                                                                   \
  template void BaseSegment<T>::CalcTan(BRay<T>&, e_TanPos) const;                               \
  template void BaseSegment<T>::CalcPerp(BRay<T>&, T, const Vec3<T>&, e_CwAcw) const;            \
  template void BaseSegment<T>::CalcPntCS(Vec3<T>&, T, const CSys<T>*) const;                    \
  template void BaseSegment<T>::CalcPerpTanCS(BRay<T>&, Vec3<T>&, T, e_CwAcw, const CSys<T>*)     \
      const;                                                                                     \
  template void BaseSegment<T>::CalcPerpOffsetCS(BRay<T>&, T, T, e_CwAcw, const CSys<T>*) const; \
  template void BaseSegment<T>::CalcPerpOffsetCS(Vec3<T>&, T, T, e_CwAcw, const CSys<T>*) const; \
  template T BaseSegment<T>::CalcConnectAngle(const BaseSegment&, const BaseSegment&);           \
  template bool BaseSegment<T>::CalcSurfNorm(Vec3<T>&, const Chain&);                            \
  template void BaseSegment<T>::FixEndNormals(const BRay<T>&, const BRay<T>&);                   \
  template IdxItem<T> BaseSegment<T>::CalcCpMaxAngle() const;                                    \
  template bool BaseSegment<T>::CalcCpMaxAngleIsoT(DynamicArray<T>&, T, T) const;                \
  template void BaseSegment<T>::CalcCenter(Vec3<T>&, const Points<T>&, T) const;                 \
  template void BaseSegment<T>::Calc5Pnt(Vec3<T>*, const T (&)[5]) const;                        \
  template BaseSegment<T>* BaseSegment<T>::TransfCsToWorld(const CSys<T>&);                      \
  template BaseSegment<T>* BaseSegment<T>::TransfWorldToCs(const CSys<T>&, bool);                \
  template T BaseSegment<T>::CalcLength(const Chain&, int, T);                                   \
  template T BaseSegment<T>::CalcTLength(const Chain&, int&, T&, T);                             \
  template T BaseSegment<T>::CalcLimitT(T) const;                                                \
  template T BaseSegment<T>::CalcValidT(T) const;                                                \
  template T BaseSegment<T>::FastIsoT(int) const;                                                \
  template bool BaseSegment<T>::IsSingularPnt() const;

// Only these two scalar types are instantiated; another one would need its own line.
ZARVO_SEGMENT_FRAME(double)
ZARVO_SEGMENT_FRAME(float)
