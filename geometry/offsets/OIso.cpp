#include "geometry/offsets/OIso.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "foundation/containers/StaticArray.h"
#include "foundation/math/BRay.h"
#include "foundation/math/FloatBits.h"
#include "foundation/math/LinearEqSolver.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/curves/SegN.h"
#include "geometry/cuts/SegCut.h"

namespace {

template <class T>
constexpr T kLenTol = T(1e-10);

// A line has no knot vector; its parameter runs over [0, 1] like a degree-1
// curve on {0, 0, 1, 1}, which lets the iso machinery treat it as any other.
template <class T>
const BKnot<T>& KnotOf(const BaseSegment<T>& seg, BKnot<T>& lineKnot) {
  if (const BKnot<T>* k = seg.Knot()) return *k;
  lineKnot.ReAlloc(4);
  lineKnot.items[0] = lineKnot.items[1] = T(0);
  lineKnot.items[2] = lineKnot.items[3] = T(1);
  lineKnot.degree = 1;
  return lineKnot;
}

// The parameter range [lo, hi] of a knot vector; false when it has none.
template <class T>
bool KnotRange(const BKnot<T>& k, T& lo, T& hi) {
  const int p = k.degree;
  if (p < 0 || k.count < 2 * p + 2) return false;
  lo = k.items[p];
  hi = k.items[k.count - p - 1];
  return true;
}

template <class T>
T Comp(const Vec4<T>& v, int k) {
  return k == 0 ? v.x : k == 1 ? v.y : k == 2 ? v.z : v.w;
}

// Both normals are units or zero. A zero normal moves nothing, so the
// coupling through it is taken as full: with every normal zero the system
// is the plain collocation matrix and a zero offset leaves the curve alone.
template <class T>
T NormalCos(const Vec3<T>& a, const Vec3<T>& b) {
  if (a.Len() == T(0) || b.Len() == T(0)) return T(1);
  return Vec3<T>::AngleCos(a, b);
}

template <class T, class V>
bool OffsetSegIsoImpl(BaseSegment<T>& seg, const V& isos, int n, bool fixTan) {
  if (n <= 0 || n != seg.TpCount() || seg.Count() < n) return false;
  BKnot<T> lineKnot;
  const BKnot<T>& knot = KnotOf(seg, lineKnot);
  using Solver = LinearEqSolver<T>;
  Solver::ReAlloc(n);
  DynamicGrid<T>& a = Solver::A_BuffM();
  DynamicArray<T>& b = Solver::B_BuffM();
  for (int j = 0; j < n; ++j)
    for (int c = 0; c < n; ++c) a(j, c) = T(0);
  for (int j = 0; j < n; ++j) {
    const OIso<T>& r = isos[j];
    if (!std::isfinite(r.t) || !std::isfinite(r.offset)) return false;
    SegN<T> basis;
    basis.Alloc(knot, r.t, seg.closed);
    if (basis.span < 0) return false;
    Vec4<T> rk;
    basis.CalcRk(rk, seg);
    for (int k = 0; k < basis.n.count; ++k) {
      const int cp = basis.span - basis.degree + k;
      if (cp < 0) continue;
      const int c = cp % n;
      a(j, c) += Comp(rk, k) * NormalCos(isos[c].normal, r.normal);
    }
    b.items[j] = r.offset;
  }
  if (!Solver::Solve()) return false;
  const DynamicArray<T>& x = Solver::X_BuffM();
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(x.items[i])) return false;
  for (int i = 0; i < seg.Count(); ++i) seg.PM(i).MoveCp(isos[i % n].normal * x.items[i % n]);
  if (fixTan && !seg.closed) {
    const OIso<T>& f = isos[0];
    const OIso<T>& l = isos[n - 1];
    seg.FixEndNormals(BRay<T>(f.point + f.normal * f.offset, f.tangent),
                      BRay<T>(l.point + l.normal * l.offset, l.tangent));
  }
  seg.RefreshBox();
  return true;
}

template <class T, class P>
BaseSegment<T>* TransferImpl(const BaseSegment<T>& seg, const P& points, int m, const DynamicArray<T>* params) {
  if (m <= 0 || m != seg.TpCount() || (params && params->count != m)) return nullptr;
  BaseSegment<T>* copy = seg.CloneNoPnt();
  if (!copy) return nullptr;
  bool ok;
  {
    auto buf = OIso<T>::OIsoBuffM_ReAlloc(m);
    for (int j = 0; j < m; ++j) {
      OIso<T>& r = buf->items[j];
      r = OIso<T>();
      r.t = seg.CalcValidT(params ? params->items[j] : seg.CalcIsoT(j));
      seg.CalcPnt(r.point, r.t);
      const Vec3<T> d = points[j] - r.point;
      r.offset = d.Len();
      r.normal = d.Unit();
    }
    ok = OffsetSegIsoImpl(*copy, *buf, m, false);
  }
  if (!ok) {
    delete copy;
    return nullptr;
  }
  return copy;
}

template <class T>
struct IsoScratch {
  DynamicArray<OIso<T>> array;
  bool inUse = false;
};

// Whether the angle between a and b (Vec2::Angle) is below 0.001, read
// from its cosine: cos 0.001 = 0.99999950000004, and the arc cosine is
// taken only between the two bounds around it.
template <class T>
bool AngleBelowLimit(const Vec2<T>& a, const Vec2<T>& b) {
  // As Vec2::Angle works it out, up to its arc cosine.
  const T p = a.Len() * b.Len();
  if (p == T(0)) return true;  // the angle -1
  const T c = std::clamp(a.Dot(b) / p, T(-1), T(1));
  if (c > T(0.99999951)) return true;
  if (c < T(0.99999949)) return false;
  return std::acos(c) < T(0.001);
}

}  // namespace

template <class T>
T OIso<T>::AllocVnTan(const BaseSegment<T>& seg) {
  return Fill(seg, true);
}

template <class T>
void OIso<T>::AllocVn(const BaseSegment<T>& seg) {
  Fill(seg, false);
}

template <class T>
T OIso<T>::Fill(const BaseSegment<T>& seg, bool wantAngle) {
  StaticArray<Vec3<T>, 3, 3> d;
  seg.CalcDer(d, t);
  return FillFromDer(d.items[0], d.items[1], d.items[2], wantAngle);
}

namespace {

// The point and the first two derivatives at ta and at tb of a NURBS
// segment of degree 1 with the two weighted points c0, c1 over the four
// knots k: the basis of DersBasisFunsUnrolled in span 1 and the rational
// sums of SumRational (SegN.cpp) for such a segment, the same operations in
// the same order (sums from zero, 1 * q and -1 * q written as there), so the
// same bits, without the span search (span 1 is the only one of four knots,
// whatever t) and the calls. The second derivative's z is left zero: the
// iso records never read it.
//
// Both parameters go through every step side by side, one in each lane of
// a two-wide vector: the steps are the same for both, and a lane of a
// vector operation rounds as the scalar operation does, so each end gets
// the bits it would get alone, for about half the operations (and one
// division of each kind for both ends).
template <class T>
[[gnu::always_inline]] inline void LineDers2(Vec3<T> (&da)[3], Vec3<T> (&db)[3], T ta, T tb, const T* k,
                                             const Vec4<T>& c0, const Vec4<T>& c1) {
  typedef T V __attribute__((vector_size(2 * sizeof(T))));
  const V zero = {T(0), T(0)};
  const V one = {T(1), T(1)};
  const V t = {ta, tb};
  const V left = t - k[1];
  const V right = k[2] - t;
  const V temp = one * (one / (right + left));
  const V n0 = zero + right * temp;
  const V n1 = left * temp;
  const V m0 = -one * temp;
  const V m1 = one * temp;
  const V ax0 = (zero + n0 * c0.x) + n1 * c1.x, ay0 = (zero + n0 * c0.y) + n1 * c1.y;
  const V az0 = (zero + n0 * c0.z) + n1 * c1.z, aw0 = (zero + n0 * c0.w) + n1 * c1.w;
  const V ax1 = (zero + m0 * c0.x) + m1 * c1.x, ay1 = (zero + m0 * c0.y) + m1 * c1.y;
  const V az1 = (zero + m0 * c0.z) + m1 * c1.z, aw1 = (zero + m0 * c0.w) + m1 * c1.w;
  const V inv = one / aw0;
  const V px = ax0 * inv, py = ay0 * inv, pz = az0 * inv;
  const V vx = (ax1 - aw1 * px) * inv, vy = (ay1 - aw1 * py) * inv, vz = (az1 - aw1 * pz) * inv;
  const T z = T(0);
  const V ax2 = (zero + z * c0.x) + z * c1.x, ay2 = (zero + z * c0.y) + z * c1.y;
  const V aw2 = (zero + z * c0.w) + z * c1.w;
  const V w1 = T(2) * aw1;
  const V sx = (ax2 - w1 * vx - aw2 * px) * inv, sy = (ay2 - w1 * vy - aw2 * py) * inv;
  da[0] = Vec3<T>(px[0], py[0], pz[0]);
  da[1] = Vec3<T>(vx[0], vy[0], vz[0]);
  da[2] = Vec3<T>(sx[0], sy[0], T(0));
  db[0] = Vec3<T>(px[1], py[1], pz[1]);
  db[1] = Vec3<T>(vx[1], vy[1], vz[1]);
  db[2] = Vec3<T>(sx[1], sy[1], T(0));
}

// LineDers2 for a line over the knots 0, 0, 1, 1 with weights 1 at its
// ends, each lane's steps written out with the values those give: at 0 the
// basis is (1, +0), at 1 (+0, 1), its derivatives (-1, 1) at both, the
// weight's sums 1, then 0 and 0, the quotient's divisor 1. What stays is
// what rounds or can change a zero's sign or a number that is none: the
// sums from zero, the products with the zeros and the differences (0 +
// (-1) x is 0 - x, with the same bits, no number included). Scalar: the
// lanes differ in which products are with 0, and their shuffles cost more
// than the steps.
template <class T>
[[gnu::always_inline]] inline void UnitLineDers2(Vec3<T> (&da)[3], Vec3<T> (&db)[3], const Vec4<T>& c0,
                                                 const Vec4<T>& c1) {
  const T z = T(0);
  const Vec3<T> pa((z + c0.x) + z * c1.x, (z + c0.y) + z * c1.y, (z + c0.z) + z * c1.z);
  const Vec3<T> pb((z + z * c0.x) + c1.x, (z + z * c0.y) + c1.y, (z + z * c0.z) + c1.z);
  const Vec3<T> a1((z - c0.x) + c1.x, (z - c0.y) + c1.y, (z - c0.z) + c1.z);
  const Vec3<T> va(a1.x - z * pa.x, a1.y - z * pa.y, a1.z - z * pa.z);
  const Vec3<T> vb(a1.x - z * pb.x, a1.y - z * pb.y, a1.z - z * pb.z);
  const T ax2 = (z + z * c0.x) + z * c1.x, ay2 = (z + z * c0.y) + z * c1.y;
  da[0] = pa;
  da[1] = va;
  da[2] = Vec3<T>((ax2 - z * va.x) - z * pa.x, (ay2 - z * va.y) - z * pa.y, T(0));
  db[0] = pb;
  db[1] = vb;
  db[2] = Vec3<T>((ax2 - z * vb.x) - z * pb.x, (ay2 - z * vb.y) - z * pb.y, T(0));
}

}  // namespace

template <class T>
void OIso<T>::AllocVnLine(OIso& a, OIso& b, const T* k, const Vec4<T>& c0, const Vec4<T>& c1) {
  Vec3<T> da[3], db[3];
  const auto one = FloatBits(T(1));
  if ((FloatBits(k[1]) | (FloatBits(k[2]) ^ one) | FloatBits(a.t) | (FloatBits(b.t) ^ one)) == 0 && c0.w == T(1) && c1.w == T(1)) {
    // A line of a chain of points: knots 0 and 1 inside, weights 1, taken
    // at its ends.
    UnitLineDers2(da, db, c0, c1);
  } else {
    LineDers2(da, db, a.t, b.t, k, c0, c1);
  }
  a.FillFromDer(da[0], da[1], da[2], false);
  // A line's derivatives are mostly the same at both ends, and with them
  // and the offset every field of the record but the point: bit for bit,
  // zeros' signs included.
  if (std::memcmp(&da[1], &db[1], sizeof da[1]) == 0 && std::memcmp(&da[2], &db[2], 2 * sizeof(T)) == 0 &&
      std::memcmp(&a.offset, &b.offset, sizeof(T)) == 0) {
    b.point = db[0];
    b.tangent = a.tangent;
    b.normal = a.normal;
    b.valid = a.valid;
    return;
  }
  b.FillFromDer(db[0], db[1], db[2], false);
}

// Inlined into its two callers: a line's records pass their derivatives
// in registers rather than through memory.
template <class T>
[[gnu::always_inline]] inline T OIso<T>::FillFromDer(const Vec3<T>& d0, const Vec3<T>& d1, const Vec3<T>& d2,
                                                     bool wantAngle) {
  point = d0;
  const T e = std::sqrt(d1.x * d1.x + d1.y * d1.y);
  // The quotients of the tangent in the plane, of the normal (-a / e is
  // -(a / e)) and of u below; read only where e > 0.
  const T qx = d1.x / e, qy = d1.y / e;
  // In the plane (z * z is +0, never -0), the length Unit() takes adds that
  // zero to the same sum: it is e. One root and two divisions fewer.
  const bool flat = d1.z * d1.z == T(0);
  if (flat)
    tangent = e > T(0) ? Vec3<T>(qx, qy, d1.z / e) : Vec3<T>();
  else
    tangent = d1.Unit();
  if (!(e > kLenTol<T>)) {
    normal = Vec3<T>();
    valid = true;
    return T(-1);
  }
  normal = Vec3<T>(-qy, qx, T(0));
  // Without a second derivative in the plane (a line), g below is the
  // first derivative itself, up to the sign of a zero (every term added to
  // it is a zero times finite values), and its angle to u is the rounding
  // of a unit vector against itself: valid.
  // (Finite offset and first derivative: v - v is 0 for a finite v, NaN for
  // any other.)
  if (!wantAngle && d2.x == T(0) && d2.y == T(0) && (offset - offset) + (d1.x - d1.x) + (d1.y - d1.y) == T(0)) {
    valid = true;
    return T(-1);
  }
  const T f = (d1.x * d2.x + d1.y * d2.y) / e;
  const T e2 = e * e;
  Vec2<T> g(d1.x + offset * (f * d1.y - e * d2.y) / e2, d1.y + offset * (e * d2.x - f * d1.x) / e2);
  const Vec2<T> u(qx, qy);
  if (!(g.Len() > kLenTol<T>)) g = Vec2<T>();
  if (!wantAngle) {
    valid = AngleBelowLimit(u, g.Unit());
    return T(-1);
  }
  const T angle = u.Angle(g.Unit());
  valid = angle < T(0.001);
  return angle;
}

template <class T>
bool OIso<T>::CalcOIso(OIso& out, T t, const BaseSegment<T>& seg, const OIso& a, const OIso& b,
                       const BKnot<T>& knot) {
  if (a.t < b.t) {
    if (!(t >= a.t && t <= b.t)) return false;
    out.offset = ((t - a.t) * b.offset + (b.t - t) * a.offset) / (b.t - a.t);
  } else {
    T lo, hi;
    if (!KnotRange(knot, lo, hi)) return false;
    const T len = (hi - a.t) + (b.t - lo);
    T da;
    if (t <= b.t)
      da = (hi - a.t) + (t - lo);
    else if (t >= a.t)
      da = t - a.t;
    else
      return false;
    out.offset = len > T(0) ? (da * b.offset + (len - da) * a.offset) / len : a.offset;
  }
  out.t = t;
  out.AllocVn(seg);
  return true;
}

template <class T>
bool OIso<T>::CalcMidT(T& out, const OIso& a, const OIso& b, const BaseSegment<T>& seg) {
  T bt = b.t;
  if (a.t > b.t) {
    BKnot<T> lineKnot;
    T lo, hi;
    if (!KnotRange(KnotOf(seg, lineKnot), lo, hi)) return false;
    bt += hi - lo;
  }
  out = (a.t + bt) / T(2);
  return bt - a.t > kLenTol<T>;
}

template <class T>
bool OIso<T>::IterSegCut(SegCut<T, Vec2<T>>& cut, const OIso& a, const OIso& b, const BaseSegment<T>& seg) {
  if (a.valid == b.valid) return false;
  BKnot<T> lineKnot;
  const BKnot<T>& knot = KnotOf(seg, lineKnot);
  OIso ca = a, cb = b, mid;
  bool haveMid = false;
  T m;
  // Halving ends at 1e-10; the bound only matters where the parameters are
  // so large that halving stalls on neighbouring floating-point values.
  for (int it = 0; it < 256 && CalcMidT(m, ca, cb, seg); ++it) {
    const T tm = seg.CalcValidT(m);
    if (tm == ca.t || tm == cb.t) break;
    if (!CalcOIso(mid, tm, seg, ca, cb, knot)) return false;
    haveMid = true;
    if (mid.valid == ca.valid)
      ca = mid;
    else
      cb = mid;
  }
  if (haveMid && mid.valid)
    cut.t = mid.t;
  else
    cut.t = cb.valid ? cb.t : ca.t;
  Vec3<T> p;
  seg.CalcPnt(p, cut.t);
  cut.pos = Vec2<T>(p.x, p.y);
  cut.dist = T(0);
  cut.side = b.valid ? 0 : 1;
  return true;
}

template <class T>
int OIso<T>::CalcTrimPartsCount(const View& isos, bool closed) {
  const int n = isos.Count();
  if (n <= 0) return 0;
  int parts = 0;
  bool state = closed ? isos[n - 1].valid : false;
  for (int i = 0; i < n; ++i) {
    const bool v = isos[i].valid;
    if (closed ? v != state : (v && !state)) ++parts;
    state = v;
  }
  return parts;
}

template <class T>
bool OIso<T>::OffsetSegIso(BaseSegment<T>& seg, const View& isos, bool fixTan) {
  return OffsetSegIsoImpl(seg, isos, isos.Count(), fixTan);
}

template <class T>
bool OIso<T>::OffsetSegIso(BaseSegment<T>& seg, const Buff& isos, bool fixTan) {
  return OffsetSegIsoImpl(seg, isos, isos.count, fixTan);
}

template <class T>
BaseSegment<T>* OIso<T>::TransferSegIso(const BaseSegment<T>& seg, const VectorArray<Vec3<T>, T>& points,
                                        const DynamicArray<T>* params) {
  return TransferImpl(seg, points, points.count, params);
}

template <class T>
BaseSegment<T>* OIso<T>::TransferSegIso(const BaseSegment<T>& seg,
                                        const GridArrayU<Vec3<T>, DynamicGrid<Vec3<T>>>& points,
                                        const DynamicArray<T>* params) {
  return TransferImpl(seg, points, points.Count(), params);
}

template <class T>
ScratchLease<typename OIso<T>::Buff> OIso<T>::OIsoBuffM_ReAlloc(int n) {
  thread_local IsoScratch<T> s;
  return {s.array, s.inUse, [n](Buff& a) { a.ReAlloc(n); }};
}

template struct OIso<double>;
template struct OIso<float>;
