#pragma once
// What the two curved segment kinds (Bezier over PntP, NURBS over PntPw) do
// alike with their control-point arrays and knot vectors. Include it from
// their .cpp files only.

#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/containers/ObjectArray.h"
#include "foundation/containers/StaticArray.h"
#include "foundation/math/BBox.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/Interval.h"
#include "foundation/math/Vec.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LenArc.h"
#include "geometry/curves/PRef.h"
#include "geometry/curves/SegBoxImpl.h"
#include "geometry/curves/SegN.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/Remap.h"

namespace curvedseg {

// Box of the finite cached positions, from the empty box (so no control
// points leave it empty with the flag set); the bubble is marked not built.
template <class T, class R>
void BoxOfCps(BaseSegment<T>& s, const ObjectArray<R>& cps) {
  segbox::SetFinite(s, cps.count, [&](int i) { return cps.items[i].CalcCp(); });
}

// Every reference that names a point of pts reloads its position; one that
// does not keeps its cached one (there is nothing to reload it from). A
// weighted reference keeps its weight.
template <class T, class R>
void RefreshOne(R& r, const Points<T>& pts) {
  if (r.pnt >= 0 && r.pnt < PointCount(pts)) r.ChangeCp(PointPosition(pts, r.pnt));
}

template <class T, class R>
void RemapLegacy(ObjectArray<R>& cps, Remap<T>& remap) {
  for (R& r : cps) {
    if (r.pnt < 0 || r.pnt >= remap.table.count) continue;
    remap.dst->RemapP(r, remap.table, *remap.src, cps.count);
  }
}

template <class R>
void ClearPnt(ObjectArray<R>& cps) {
  for (R& r : cps) {
    r.state = -1;
    r.pnt = -1;
  }
}

template <class R>
void ReverseArray(ObjectArray<R>& cps) {
  for (int i = 0, j = cps.count - 1; i < j; ++i, --j) {
    const R t = cps.items[i];
    cps.items[i] = cps.items[j];
    cps.items[j] = t;
  }
}

// The closed rotation shared by both kinds: the knot vector shifted by k,
// the m = count - p distinct points rotated so that point j moves to
// (j - k) mod m, then the p repeats copied whole from the first p. Nothing
// for k <= 0 (the knot shift does nothing then either) or no distinct
// points.
template <class T, class R>
void ShiftClosed(ObjectArray<R>& cps, BKnot<T>& knot, int k) {
  const int p = knot.degree;
  const int m = cps.count - p;
  if (k <= 0 || m <= 0 || p < 0) return;
  knot.ShiftClosed(k);
  ObjectArray<R> old = cps;
  for (int j = 0; j < m; ++j) cps.items[((j - k) % m + m) % m] = old.items[j];
  for (int j = 0; j < p; ++j) cps.items[m + j] = cps.items[j];
}

template <class T, class R>
bool IsNaN(const ObjectArray<R>& cps) {
  for (const R& r : cps) {
    const Vec4<T> v = r.CalcPw4();
    if (std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z) || std::isnan(v.w)) return true;
  }
  return false;
}

template <class R>
bool IsLocked(const ObjectArray<R>& cps) {
  if (cps.count < 1) return false;
  const R& a = cps.items[0];
  const R& b = cps.items[cps.count - 1];
  return a.pnt >= 0 && a.pnt == b.pnt && a.state == b.state;
}

// Accepts k when it describes the same control points: its count less f
// times the degree change (f = 2 closed, 1 open) is the own count.
template <class T>
bool SetKnot(BKnot<T>& own, const BKnot<T>& k, bool closed) {
  const int f = closed ? 2 : 1;
  if (k.count - f * (k.degree - own.degree) != own.count) return false;
  own = k;
  return true;
}

// The record's count: refused when negative or when the rest of the stream
// cannot hold that many entries of the given size.
inline bool ReadCount(MemBlockR& in, std::int32_t& n, int entryBytes) {
  if (!in.ReadNext(n)) return false;
  return n >= 0 && static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(entryBytes) <= in.Remaining();
}

// The knot record after the control points: with control points, the degree
// must lie in 1..3 and the knots number count + degree + 1, or evaluation
// would read outside the arrays.
template <class T>
bool ReadKnot(MemBlockR& in, double version, BKnot<T>& knot, int cpCount) {
  if (!knot.Import(in, version)) return false;
  if (cpCount == 0) return true;
  return knot.degree >= 1 && knot.degree <= 3 && knot.count == cpCount + knot.degree + 1;
}

// ------------------------------------------------ members alike in both kinds
// S is the segment class (BezierSegment<T> or NurbsSegment<T>), with its
// public cp, knot and arcs.

// A copy of the run r of src's control points appended; nothing when src is
// of another kind or the run does not lie inside its array.
template <class S, class T>
void AllocPIntr(S& s, const BaseSegment<T>& src, const Interval& r) {
  if (src.SegType() != s.SegType()) return;
  const auto& o = static_cast<const S&>(src);
  if (r.start < 0 || r.count <= 0 || r.start + r.count > o.cp.count) return;
  for (int i = 0; i < r.count; ++i) *s.cp.AddEmptyM(r.count) = o.cp.items[r.start + i];
}

// The line a to b over [t0, t1].
template <class S, class T>
void AllocLine(S& s, const PRef<T>& a, const PRef<T>& b, T t0, T t1) {
  s.AllocLine(a, b);
  s.knot.items[0] = s.knot.items[1] = t0;
  s.knot.items[2] = s.knot.items[3] = t1;
}

// The line a to b, without points.
template <class S, class T>
void AllocLine(S& s, const Vec3<T>& a, const Vec3<T>& b) {
  s.cp.Alloc(2);
  s.cp.items[0].AllocCp(a);
  s.cp.items[1].AllocCp(b);
  s.knot.AllocDefKnot(1, false, 2);
  s.RefreshBox();
}

// The default knot vector for the control points there are: degree 1 for
// two, 2 for three, 3 above.
template <class S>
void AllocDefKnot(S& s, bool closedKnot) {
  const int n = s.cp.count;
  s.knot.AllocDefKnot(n == 2 ? 1 : (n == 3 ? 2 : 3), closedKnot, n);
  s.closed = closedKnot;
}

template <class S, class T>
void AllocLength(S& s, T tol) {
  s.arcs.Reset();
  LenArc<T, BaseSegment<T>>::AllocLen(s.arcs, s, s.knot, tol);
}

// A copy of s, its points cleared when clearPnt.
template <class S>
S* CloneCopy(const S& s, bool clearPnt) {
  auto* c = new S();
  c->Copy(s, clearPnt);
  return c;
}

// An unclamped knot vector makes the segment closed.
template <class T>
bool IsClosedKnot(const BKnot<T>& knot) {
  return knot.count > knot.degree && knot.degree >= 0 && knot.items[0] != knot.items[knot.degree];
}

// Box of the finite positions of the points the references name; a
// reference that names none (-1) adds its cached position. The empty box
// when no position is finite; left unchanged for no control points.
template <class T, class R>
void BoxOfPnts(BaseSegment<T>& s, const Points<T>& pts, const ObjectArray<R>& cps) {
  if (cps.count <= 0) {
    s.bubble.axis = -1;
    return;
  }
  const int n = PointCount(pts);
  segbox::SetFinite(s, cps.count, [&](int i) {
    const R& r = cps.items[i];
    return r.pnt >= 0 && r.pnt < n ? PointPosition(pts, r.pnt) : r.CalcCp();
  });
}

// Point and derivatives up to order N - 1 at t: polynomial for plain
// control points, rational for weighted ones.
template <int N, class T>
void Derivs(StaticArray<Vec3<T>, N, N>& out, const BKnot<T>& knot, const ObjectArray<PntP<T>>& cps, T t) {
  SegDerN<T, N> d;
  d.Alloc(knot, t);
  d.CalcDerivP(out, cps);
}

template <int N, class T>
void Derivs(StaticArray<Vec3<T>, N, N>& out, const BKnot<T>& knot, const ObjectArray<PntPw<T>>& cps, T t) {
  int hint = -1;
  SegDerN<T, N>::CalcDerivPw(out, knot, t, hint, cps);
}

// The point at t with the first derivative as direction.
template <class T, class R>
void CalcVel(BRay<T>& out, const BKnot<T>& knot, const ObjectArray<R>& cps, T t) {
  StaticArray<Vec3<T>, 2, 2> ck;
  Derivs<2>(ck, knot, cps, t);
  out.origin = ck.items[0];
  out.dir = ck.items[1];
}

// The point at t with the second derivative as direction.
template <class S, class T>
void CalcAcc(const S& s, BRay<T>& out, T t) {
  StaticArray<Vec3<T>, 3, 3> ck;
  s.CalcDer(ck, t);
  out.origin = ck.items[0];
  out.dir = ck.items[2];
}

template <class S, class T>
void CalcTan(const S& s, BRay<T>& out, T t) {
  s.CalcVel(out, t);
  out.dir.Normalize();
}

template <class T>
T CalcIsoT(const BKnot<T>& knot, bool closed, int i) {
  return knot.CalcValidT(knot.CalcNearestRawT(i, closed), closed);
}

template <class S>
bool IsNormalizedKnot(const S& s) {
  using T = decltype(s.StartT());
  return s.knot.IsValid() && s.StartT() == T(0) && s.EndT() == T(1);
}

// Same kind, same closing, equal control points and knots.
template <class S, class T>
bool IsEqual(const S& s, const BaseSegment<T>& o) {
  if (o.SegType() != s.SegType() || o.closed != s.closed) return false;
  const auto& b = static_cast<const S&>(o);
  if (b.cp.count != s.cp.count) return false;
  for (int i = 0; i < s.cp.count; ++i)
    if (!s.cp.items[i].IsEqual(b.cp.items[i])) return false;
  return s.knot.IsEqualKnot(b.knot);
}

// The knot spans between distinct knots inside the range.
template <class T>
int IsoSpanCount(const BKnot<T>& knot, bool closed) {
  return closed ? knot.count - 1 - 2 * knot.degree : knot.count - 2 - knot.degree;
}

// The control points a walk visits: a closed segment leaves out its p
// repeats, an open one its last point unless it is the chain's last.
template <class T>
int LoopCount(int cpCount, const BKnot<T>& knot, bool closed, bool last) {
  if (closed) return cpCount - knot.degree;
  return last ? cpCount : cpCount - 1;
}

}  // namespace curvedseg

#include "geometry/curves/CurveKnotOps.h"
#include "geometry/curves/DegreeElevateSeg.h"

namespace curvedseg {

// Whether u may be inserted once more into U: inside the range (strictly
// for an open vector, whose end knots are full) and below full multiplicity
// after the insertion. A knot may reach full multiplicity (degree + 1):
// that is how a curve is broken into pieces at a parameter.
template <class T>
bool CanInsert(const BKnot<T>& U, T u, bool closed) {
  if (!U.IsValid() || U.degree < 1) return false;
  const bool inside = closed ? (u >= U.StartT() && u <= U.EndT()) : (u > U.StartT() && u < U.EndT());
  if (!inside) return false;
  int mult = 0;
  for (int i = 0; i < U.count; ++i) mult += U.items[i] == u ? 1 : 0;
  return mult <= U.degree;
}

// Clone, then each value inserted once in order; null when one may not be.
template <class S, class T>
BaseSegment<T>* CloneInsertKnot(const S& s, const DynamicArray<T>& ts) {
  auto* c = static_cast<S*>(s.Clone());
  for (int i = 0; i < ts.count; ++i) {
    if (!CanInsert(c->knot, ts[i], s.closed)) {
      delete c;
      return nullptr;
    }
    InsertCurKnotFnc(c->cp, c->knot, s.closed, ts[i], ts.count);
  }
  c->RefreshBox();
  return c;
}

// Clone, then the knot indices removed from the last to the first, one
// each; null when an index does not lie strictly inside the vector.
template <class S, class T>
BaseSegment<T>* CloneRemoveKnot(const S& s, const DynamicArray<int>& idx) {
  auto* c = static_cast<S*>(s.Clone());
  for (int i = idx.count - 1; i >= 0; --i) {
    const int p = c->knot.degree;
    const int r = idx[i];
    if (r <= p || r >= c->knot.count - p - 1 || c->cp.count <= p + 1) {
      delete c;
      return nullptr;
    }
    RemoveCurvKnotFnc(c->cp, c->knot, r, 1, 1, RemKnotPoints | RemKnotKnots);
  }
  c->RefreshBox();
  return c;
}

// The same curve at degree ph: a clone when ph is not above the degree,
// null above 3 or without a valid knot vector. id, box (the curve does not
// move) and open; a clamped end keeps its reference whole.
template <class S, class T>
BaseSegment<T>* CloneDegElevate(const S& s, int ph) {
  if (!s.knot.IsValid() || s.knot.degree < 1 || ph > 3) return nullptr;
  if (ph <= s.knot.degree) return s.Clone();
  auto* c = new S();
  if (s.id >= 0) c->id = s.id;
  c->box = s.box;
  c->bubble.axis = -1;
  DegreeElevateSeg(c->cp, c->knot, s.cp, s.knot, ph);
  const BKnot<T>& U = s.knot;
  const int p = U.degree;
  if (c->cp.count > 0 && s.cp.count > 0) {
    if (U.items[0] == U.items[p]) c->cp.items[0].Copy(s.cp.items[0]);
    if (U.items[U.count - 1 - p] == U.items[U.count - 1])
      c->cp.items[c->cp.count - 1].Copy(s.cp.items[s.cp.count - 1]);
  }
  c->closed = false;
  return c;
}

// A copy whose control positions are f(position), weights kept: with
// CloneP_Pnt the references keep their points, with CloneP_Pos they have
// none; null for any other mode.
template <class S, class F>
auto CloneFramed(const S& src, e_CloneP mode, F f) -> decltype(src.Clone()) {
  if (mode != CloneP_Pos && mode != CloneP_Pnt) return nullptr;
  auto* c = new S();
  c->closed = src.closed;
  c->cp.Alloc(src.cp.count);
  for (int i = 0; i < src.cp.count; ++i) {
    const auto& o = src.cp.items[i];
    auto& r = c->cp.items[i];
    r.AllocCp(f(o.CalcCp()));
    r.ChangeWeight(o.CalcPw4().w);
    if (mode == CloneP_Pnt) {
      r.state = o.state;
      r.pnt = o.pnt;
      r.uv = o.uv;
    }
  }
  c->knot = src.knot;
  c->RefreshBox();
  return c;
}

template <class S, class T>
BaseSegment<T>* CloneWorldToCs(const S& s, const CSys<T>& cs, e_CloneP mode) {
  return CloneFramed(s, mode, [&cs](const Vec3<T>& p) {
    Vec3<T> q;
    cs.CalcPntWorldToCs(q, p);
    return q;
  });
}

template <class S, class T>
BaseSegment<T>* CloneCsToWorld(const S& s, const CSys<T>& cs, e_CloneP mode) {
  return CloneFramed(s, mode, [&cs](const Vec3<T>& p) {
    Vec3<T> q;
    cs.CalcPntCsToWorld(q, p);
    return q;
  });
}

}  // namespace curvedseg
