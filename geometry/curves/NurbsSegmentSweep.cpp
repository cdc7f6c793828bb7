// The inputs of sweeps and of the older offset tools: polylines with rounded
// corners, moving frames along a rail of segments, and the legacy offset of a
// segment in a plane with its validity tests.
#include <cmath>
#include <limits>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/ObjectArray.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/CurveFit.h"
#include "geometry/curves/NurbsSegment.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Frames whose axes differ by no more than this are taken as parallel.
constexpr double kOneDeg = 0.017453292519943295;
// Derivatives, velocities and bisection intervals at or below this count
// as zero.
constexpr double kZero = 1e-10;
// Largest angle, in radians, between the offset point's velocity and the curve's tangent at which
// the offset still counts as valid.
constexpr double kValidAngle = 0.001;
constexpr int kMaxHalvings = 64;
// Extrusion rounds stop after this many.
constexpr int kMaxRounds = 64;

// a x b, the right-handed product (Vec3::Cross(a, b) yields b x a).
template <class T>
Vec3<T> RCross(const Vec3<T>& a, const Vec3<T>& b) {
  Vec3<T> r;
  r.Cross(b, a);
  return r;
}

template <class T>
bool IsZero(const Vec3<T>& v) {
  return v.x == T(0) && v.y == T(0) && v.z == T(0);
}

template <class T>
void Append(Container<BaseSegment<T>>& out, BaseSegment<T>* seg, int step) {
  out.items = MoveItemToCont(out.items, out.count, out.capacity, seg, step);
}

// Meant for vectors only: the origin of cs is not subtracted, so a point would come out shifted.
// Without cs the z component is dropped.
template <class T>
Vec2<T> InPlane(const Vec3<T>& v, const CSys<T>* cs) {
  if (!cs) return Vec2<T>(v.x, v.y);
  return Vec2<T>(cs->I.Dot(v), cs->J.Dot(v));
}

}  // namespace

// Turns a polyline into lines joined by arcs. Each corner first gets a trim, the distance from the
// corner to the ends of its arc; each edge is then cut by the trims at both its ends. On a closed
// path corner 0 ends the wrapping edge, so its arc comes last.
template <class T>
void NurbsSegment<T>::Pipe(Chain& out, const VectorArray<Vec3<T>, T>& pts, const DynamicArray<T>& radii,
                           bool closedPipe, T tol) {
  const int n = pts.count;
  if (n < 2) return;
  const int edges = closedPipe ? n : n - 1;
  DynamicArray<T> trim;
  trim.ReAlloc(n);
  for (int i = 0; i < n; ++i) {
    trim[i] = T(0);
    if (!closedPipe && (i == 0 || i == n - 1)) continue;
    const Vec3<T> u = (pts[(i - 1 + n) % n] - pts[i]).Unit();
    const Vec3<T> v = (pts[(i + 1) % n] - pts[i]).Unit();
    const T r = i < radii.count ? radii[i] : T(0);
    // A coinciding neighbour gives no leg, legs pointing the same way no
    // half angle to divide by: such corners stay sharp.
    if (IsZero(u) || IsZero(v)) continue;
    const T theta = std::acos(Vec3<T>::AngleCos(u, v));
    // theta is the angle between the two legs: a right angle with radius 2 gives a trim of 2 /
    // tan(45 degrees) = 2. At a straight corner theta is about pi, and the tangent is huge, or
    // negative once rounding passes pi / 2, so there is almost no trim or none.
    const T tanHalf = std::tan(theta / T(2));
    if (!(tanHalf > T(0))) continue;
    trim[i] = r / tanHalf;
  }
  DynamicArray<Vec3<T>> starts, ends;
  starts.ReAlloc(edges);
  ends.ReAlloc(edges);
  DynamicArray<bool> hasLine;
  hasLine.ReAlloc(edges);
  for (int k = 0; k < edges; ++k) {
    const Vec3<T>& a = pts[k];
    const Vec3<T>& b = pts[(k + 1) % n];
    const T s = trim[k];
    const T e = trim[(k + 1) % n];
    const T len = (b - a).Len();
    // The trims use up the edge, so no line is left and both cuts move to one point that divides
    // the edge in their ratio: an edge of 4 with trims 3 and 3 is cut at 2. With both trims zero
    // the edge is shorter than tol, and the guards below avoid 0 / 0.
    if (s + e > len - tol) {
      const Vec3<T> m = s + e > T(0) ? b + (a - b) * (e / (s + e)) : a;
      starts[k] = m;
      ends[k] = s + e > T(0) ? m : b;
      hasLine[k] = false;
    } else {
      const Vec3<T> d = (b - a) / len;
      starts[k] = a + d * s;
      ends[k] = b - d * e;
      hasLine[k] = true;
    }
  }
  out.ReAllocMem(out.count + 2 * edges);
  for (int k = 0; k < edges; ++k) {
    if (hasLine[k]) Append(out, static_cast<BaseSegment<T>*>(new NurbsSegment(starts[k], ends[k])), edges);
    const int c = (k + 1) % n;
    if (trim[c] > tol && (closedPipe || k + 1 < edges)) {
      auto* arc = new NurbsSegment();
      arc->AllocArc(ends[k], pts[c], starts[(k + 1) % edges], -1, -1, -1);
      Append(out, static_cast<BaseSegment<T>*>(arc), edges);
    }
  }
}

template <class T>
void NurbsSegment<T>::CreateRail(Container<DynamicArray<CSys<T>>>& frames, const Chain& segs, const Vec3<T>& up,
                                 const Vec3<T>& up2, bool fixedUp, int divisions, bool closedRail, T) {
  const int ns = segs.count;
  if (ns == 0) return;
  const int first = frames.count;
  for (int j = 0; j < ns; ++j) frames.AddEmptyM(ns);
  auto F = [&](int j) -> DynamicArray<CSys<T>>& { return *frames.items[first + j]; };
  for (int j = 0; j < ns; ++j) {
    const BaseSegment<T>* s = segs.items[j];
    if (!s) continue;
    int d = divisions;
    if (d == 0) {
      const IdxItem<T> mx = s->CalcCpMaxAngle();
      // One division more than the whole 30-degree steps in the largest angle: 1.75 rad gives
      // floor(3.34) + 1 = 4.
      d = mx.i >= 0 ? static_cast<int>(std::floor(mx.t / T(kPi / 6))) + 1 : 1;
    }
    DynamicArray<T> ts;
    s->CalcIsoDivT(ts, s->Count() < 3 ? 1 : d, false);
    for (int k = 0; k < ts.count; ++k) {
      BRay<T> ray;
      s->CalcTan(ray, ts[k]);
      CSys<T> cs;
      cs.origin = ray.origin;
      cs.K = -ray.dir.Unit();
      cs.I = Vec3<T>();
      cs.J = Vec3<T>();
      F(j).Add(cs, ts.count);
    }
  }
  auto complete = [](const CSys<T>& c) { return !IsZero(c.I); };
  if (fixedUp) {
    for (int j = 0; j < ns; ++j)
      for (CSys<T>& c : F(j)) {
        // A frame running along up, either way, has no side to turn to:
        // J = up and I = K x up = 0 would leave K zero too.
        const T a = c.K.Angle(up);
        if (!(a > T(kOneDeg) && a < T(kPi - kOneDeg))) continue;
        // K is rebuilt last, square to up, so a sloping rail still gets upright frames: up (0, 0,
        // 1) and K (-0.6, 0, -0.8) give I (0, 1, 0) and K (-1, 0, 0). J is up as passed in, so up
        // must be a unit vector.
        c.J = up;
        c.I = RCross(c.K, up).Unit();
        c.K = RCross(up, c.I).Unit();
      }
  } else {
    // The starting frame: the joint whose bend plane stands most upright.
    int startSeg = -1;
    Vec3<T> bestN;
    T best = T(kPi);
    for (int j = closedRail ? 0 : 1; j < ns; ++j) {
      const int prev = (j - 1 + ns) % ns;
      if (F(j).count == 0 || F(prev).count == 0) continue;
      const Vec3<T>& kf = F(j)[0].K;
      const Vec3<T>& kl = F(prev)[F(prev).count - 1].K;
      if (!(kf.Angle(kl) > T(kOneDeg))) continue;
      Vec3<T> nrm = RCross(kf, kl).Unit();
      // A left and a right bend give opposite normals, so the normal is aligned with up before the
      // angles are compared.
      nrm.Align(up);
      const T a = nrm.Angle(up);
      if (a < best) {
        best = a;
        bestN = nrm;
        startSeg = j;
      }
    }
    if (startSeg >= 0) {
      CSys<T>& c = F(startSeg)[0];
      c.I = RCross(c.K, bestN).Unit();
      c.J = RCross(c.I, c.K).Unit();
    } else {
      for (startSeg = 0; startSeg < ns && F(startSeg).count == 0; ++startSeg) {
      }
      if (startSeg == ns) return;
      CSys<T>& c = F(startSeg)[0];
      const T a = c.K.Angle(up);
      // No joint bends, so up gives the side. Where the rail runs along up the cross product would
      // vanish and up2 steps in; it must not run along the rail as well.
      const Vec3<T>& w = (a < T(kOneDeg) || a > T(kPi - kOneDeg)) ? up2 : up;
      c.I = RCross(c.K, w).Unit();
      c.J = RCross(c.I, c.K).Unit();
    }
    // Carry the start along, forward, then back to the frames before it.
    auto carry = [&](CSys<T>& c, const CSys<T>& from) {
      // The frame's own K must be saved before the neighbour's axes overwrite it, as it is the
      // direction handed to AlignK_upJ. The origin is not touched.
      const Vec3<T> own = c.K;
      c.I = from.I;
      c.J = from.J;
      c.K = from.K;
      c.AlignK_upJ(own, T(kOneDeg));
    };
    const CSys<T>* last = nullptr;
    for (int j = 0; j < ns; ++j)
      for (CSys<T>& c : F(j)) {
        if (complete(c))
          last = &c;
        else if (last) {
          carry(c, *last);
          last = &c;
        }
      }
    const CSys<T>* next = nullptr;
    for (int j = ns - 1; j >= 0; --j)
      for (int k = F(j).count - 1; k >= 0; --k) {
        CSys<T>& c = F(j)[k];
        if (complete(c))
          next = &c;
        else if (next) {
          carry(c, *next);
          next = &c;
        }
      }
  }
  // Mitre the joints so that a swept profile closes the gap there.
  for (int j = closedRail ? 0 : 1; j < ns; ++j) {
    const int prev = (j - 1 + ns) % ns;
    if (prev == j || F(j).count == 0 || F(prev).count == 0) continue;
    CSys<T>& a = F(prev)[F(prev).count - 1];
    CSys<T>& b = F(j)[0];
    // Averaging with an unfinished frame would give that frame a nonzero I, and it would then pass
    // as complete.
    if (!complete(a) || !complete(b)) continue;
    Vec3<T> i, jj, k;
    i.MeanVecScale(a.I, b.I);
    jj.MeanVecScale(a.J, b.J);
    k.MeanVecScale(a.K, b.K);
    a.I = b.I = i;
    a.J = b.J = jj;
    a.K = b.K = k;
  }
}

template <class T>
void NurbsSegment<T>::CalcDerCsLeg(Vec2<T>& out, T t, const CSys<T>* cs) const {
  StaticArray<Vec3<T>, 3, 3> d;
  this->CalcDer(d, t);
  out = InPlane(d.items[1], cs);
}

// Velocity of the offset point, which lies at dist along the normal. On a unit circle at (1, 0),
// with first derivative (0, 1) and second (-1, 0), a distance of 2 gives (0, -1) for CwAcw_Acw,
// moving backwards, and (0, 3) for the other side.
template <class T>
T NurbsSegment<T>::CalcOPntVelocityLeg(Vec2<T>& out, T t, T dist, e_CwAcw side, const CSys<T>* cs) const {
  StaticArray<Vec3<T>, 3, 3> d;
  this->CalcDer(d, t);
  const Vec2<T> d1 = InPlane(d.items[1], cs);
  const Vec2<T> d2 = InPlane(d.items[2], cs);
  const T m = d1.Len();
  if (!(m > T(0))) {
    out = d1;
    return out.Len();
  }
  const T o = d1.Dot(d2) / m;
  const T g = side == CwAcw_Acw ? T(1) : T(-1);
  const T m2 = m * m;
  // d/dt of C + dist g (-d1.y, d1.x) / |d1|.
  out = d1 + Vec2<T>((o * d1.y - m * d2.y) / m2, (m * d2.x - o * d1.x) / m2) * (dist * g);
  return out.Len();
}

// An offset point is valid while it travels the same way as the curve. Beyond the centre of
// curvature it runs backwards, the angle is near pi and the test fails.
template <class T>
bool NurbsSegment<T>::CalcOParamValidLeg(T t, T dist, e_CwAcw side, const CSys<T>* cs) const {
  Vec2<T> vel, der;
  const T vl = CalcOPntVelocityLeg(vel, t, dist, side, cs);
  CalcDerCsLeg(der, t, cs);
  const T dl = der.Len();
  vel = vl > T(kZero) ? vel / vl : Vec2<T>();
  der = dl > T(kZero) ? der / dl : Vec2<T>();
  return vel.Angle(der) < T(kValidAngle);
}

template <class T>
bool NurbsSegment<T>::CalcOSubSegValidLeg(DynamicArray<bool>& valid, DynamicArray<T>& ts, T dist, e_CwAcw side,
                                          const CSys<T>* cs) const {
  valid.ReAlloc(ts.count);
  bool all = true;
  for (int j = 0; j < ts.count; ++j) {
    valid[j] = CalcOParamValidLeg(ts[j], dist, side, cs);
    all = all && valid[j];
  }
  return all;
}

// Splits the parameters into runs of valid ones, one array per run, and adds a bisected boundary
// where the flag changes. ts must ascend and lie close enough, for nothing is tested between two
// neighbours with equal flags.
template <class T>
void NurbsSegment<T>::CalcValidOSubIntrLeg(Container<DynamicArray<T>>& out, const DynamicArray<T>& ts,
                                           const DynamicArray<bool>& valid, T dist, e_CwAcw side,
                                           const CSys<T>* cs) const {
  const int n = ts.count < valid.count ? ts.count : valid.count;
  if (n == 0) return;
  DynamicArray<T> mt;
  DynamicArray<bool> mv;
  mt.Add(ts[0], n);
  mv.Add(valid[0], n);
  for (int j = 1; j < n; ++j) {
    if (valid[j] != valid[j - 1] && ts[j] - ts[j - 1] > T(kZero)) {
      T lo = ts[j - 1];
      T hi = ts[j];
      const bool loValid = valid[j - 1];
      for (int h = 0; h < kMaxHalvings && hi - lo > T(kZero); ++h) {
        const T mid = (lo + hi) / T(2);
        if (CalcOParamValidLeg(mid, dist, side, cs) == loValid)
          lo = mid;
        else
          hi = mid;
      }
      // The end on the valid side is taken, so the boundary can be flagged true. If valid 0.3 and
      // invalid 0.6 enclose a change at 0.45, lo stops within about 1e-10 of 0.45 and the run
      // closes there.
      const T b = loValid ? lo : hi;
      if (b > ts[j - 1] && b < ts[j]) {
        mt.Add(b, n);
        mv.Add(true, n);
      }
    }
    mt.Add(ts[j], n);
    mv.Add(valid[j], n);
  }
  DynamicArray<T>* run = nullptr;
  for (int j = 0; j < mt.count; ++j) {
    if (!mv[j]) {
      run = nullptr;
      continue;
    }
    if (!run) run = out.AddEmptyM(2);
    run->Add(mt[j], mt.count);
  }
}

// Fits offset control points on the source's own knots, from offset directions sampled along it.
// With cs the control points are converted to its local coordinates first. Each early return comes
// before a member is assigned, so a failed fit leaves this segment as it was.
template <class T>
void NurbsSegment<T>::AllocOffsetIsoSegCsLeg(DynamicArray<T>&, T dist, e_CwAcw side, const BaseSegment<T>& src,
                                             const CSys<T>* cs) {
  BKnot<T> k;
  src.CalcKnot(k);
  if (!k.IsValid() || src.Count() < 2) return;
  DynamicArray<IdxItem<T>> items;
  k.LegacyIsoIdxT(items, src.closed, true);
  VectorArray<Vec3<T>, T> dirs;
  DynamicArray<T> dists;
  for (int j = 0; j < items.count; ++j) {
    BRay<T> perp;
    Vec3<T> tan;
    src.CalcPerpTanCS(perp, tan, items[j].t, side, cs);
    dirs.Add(perp.dir, items.count);
    dists.Add(dist, items.count);
  }
  ObjectArray<PntPw<T>> pw;
  pw.Alloc(src.Count());
  for (int i = 0; i < src.Count(); ++i) {
    Vec4<T> h;
    src.CalcPw4(h, i);
    if (cs && h.w != T(0)) {
      // A shift of origin cannot be applied to weighted coordinates, so the point is divided out,
      // converted and weighted again: (2, 0, 0) with weight 0.5 is the point (4, 0, 0). A weight
      // of 0 allows no division and is passed on as it is.
      Vec3<T> p(h.x / h.w, h.y / h.w, h.z / h.w), l;
      cs->CalcPntWorldToCs(l, p);
      h = Vec4<T>(l.x * h.w, l.y * h.w, l.z * h.w, h.w);
    }
    pw[i].pw = h;
  }
  ObjectArray<PntPw<T>> res;
  if (!GlobalCurveAproxVn(dirs, items, k, dists, pw, res)) return;
  this->closed = src.closed;
  knot = k;
  cp = res;
  if (!this->closed && cp.count > 2 && items.count > 0) {
    BRay<T> r1, r2;
    src.CalcTan(r1, items[0].t);
    src.CalcTan(r2, items[items.count - 1].t);
    if (cs) {
      Vec3<T> d1, d2;
      cs->CalcVectorWorldToCs(d1, r1.dir);
      cs->CalcVectorWorldToCs(d2, r2.dir);
      r1.dir = d1;
      r2.dir = d2;
    }
    // The rays keep the source's tangent directions but must start from the fitted end control
    // points, since the offset's ends lie away from the source.
    this->CalcCp(r1.origin, 0);
    this->CalcCp(r2.origin, cp.count - 1);
    this->FixEndNormals(r1, r2);
  }
  RefreshBox();
}

// Repositions the control points of a clone towards targets at dist along their rays. The caller
// owns the clone, which comes back unmoved when there are no control points, no valid knots or too
// few parameters. Ray directions must be unit vectors for dist to be a true distance.
template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneExtrude(const DynamicArray<BRay<T>>& rays, T dist) const {
  auto* r = static_cast<NurbsSegment*>(CloneNoPnt());
  const int n = cp.count;
  if (n == 0 || !knot.IsValid()) return r;
  DynamicArray<T> ts;
  knot.CalcIsoT(ts, 1, this->closed, IsoRangeEndIfOpen);
  const int m = this->closed ? this->TpCount() : n;
  if (ts.count < m) return r;
  // The rays are indexed by shared point; a control point without a ray
  // has no target and stays.
  auto move = [&](int k) -> T {
    const int p = cp.items[k].pnt;
    if (p < 0 || p >= rays.count) return T(0);
    const Vec3<T> target = rays[p].origin + rays[p].dir * dist;
    return r->ReposCP(target, IdxItem<T>{k, ts[k]}, m);
  };
  int from = 0, to = m - 1;
  // The ends of an open segment are placed once, before the others. The inner points are repeated
  // in rounds, as moving one also shifts the curve near its neighbours.
  if (!this->closed) {
    move(0);
    move(n - 1);
    from = 1;
    to = n - 2;
  }
  if (to >= from && (this->closed || n >= 3)) {
    T prev = std::numeric_limits<T>::max();
    for (int round = 0; round < kMaxRounds; ++round) {
      T sum = T(0);
      for (int k = from; k <= to; ++k) sum += move(k);
      // Stops once a round's sum no longer falls; a NaN sum ends the loop too.
      if (!(sum < prev)) break;
      prev = sum;
    }
  }
  r->RefreshClosed();
  r->RefreshBox();
  return r;
}

#define ZARVO_NURBS_SWEEP(T)                                                                                    \
  template void NurbsSegment<T>::Pipe(Chain&, const VectorArray<Vec3<T>, T>&, const DynamicArray<T>&, bool, T); \
  template void NurbsSegment<T>::CreateRail(Container<DynamicArray<CSys<T>>>&, const Chain&, const Vec3<T>&,    \
                                            const Vec3<T>&, bool, int, bool, T);                                \
  template void NurbsSegment<T>::CalcDerCsLeg(Vec2<T>&, T, const CSys<T>*) const;                               \
  template T NurbsSegment<T>::CalcOPntVelocityLeg(Vec2<T>&, T, T, e_CwAcw, const CSys<T>*) const;               \
  template bool NurbsSegment<T>::CalcOParamValidLeg(T, T, e_CwAcw, const CSys<T>*) const;                       \
  template bool NurbsSegment<T>::CalcOSubSegValidLeg(DynamicArray<bool>&, DynamicArray<T>&, T, e_CwAcw,          \
                                                     const CSys<T>*) const;                                     \
  template void NurbsSegment<T>::CalcValidOSubIntrLeg(Container<DynamicArray<T>>&, const DynamicArray<T>&,       \
                                                      const DynamicArray<bool>&, T, e_CwAcw, const CSys<T>*)    \
      const;                                                                                                    \
  template void NurbsSegment<T>::AllocOffsetIsoSegCsLeg(DynamicArray<T>&, T, e_CwAcw, const BaseSegment<T>&,     \
                                                        const CSys<T>*);     \
  template BaseSegment<T>* NurbsSegment<T>::CloneExtrude(const DynamicArray<BRay<T>>&, T) const;

ZARVO_NURBS_SWEEP(double)
ZARVO_NURBS_SWEEP(float)
