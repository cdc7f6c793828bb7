// The NURBS surface's edges and iso curves: edge parameters, boundary
// identities, iso curves as segments, frames at surface and edge points,
// sampled points and normals, and foot points on one iso curve.
//
// Everything here only reads the surface; refined nets and samplers live on
// the stack, so several threads may call these at once.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "geometry/curves/BasisFuns.h"
#include "geometry/curves/EdgSpot.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/cuts/NSurfIsoDistF.h"
#include "geometry/surfaces/Iterator.h"
#include "geometry/surfaces/NurbsSurface.h"
#include "geometry/surfaces/SIEP.h"
#include "geometry/surfaces/SurfaceKnotOps.h"

namespace {

template <class T>
Vec3<T> Unit(const Vec3<T>& v) {
  Vec3<T> u = v;
  u.Normalize();
  return u;
}

template <class T>
bool IsZero(const Vec3<T>& v) {
  return v.x == T(0) && v.y == T(0) && v.z == T(0);
}

// The iso parameters of a knot vector, kept per thread and direction: the
// peak search behind them costs far more than a redraw's evaluation, and a
// display asks again and again for the same knots.
template <class T>
const DynamicArray<T>& CachedIsoT(int slot, const BKnot<T>& k, int c, bool closed, e_IsoRange r) {
  struct Entry {
    BKnot<T> knot;
    int c = -1;
    bool closed = false;
    e_IsoRange range = IsoRangeWithEnd;
    DynamicArray<T> iso;
  };
  thread_local Entry cache[2];
  Entry& e = cache[slot];
  if (e.c != c || e.closed != closed || e.range != r || !e.knot.IsEqualKnot(k)) {
    e.iso.Reset();
    k.CalcIsoT(e.iso, c, closed, r);
    e.knot = k;
    e.c = c;
    e.closed = closed;
    e.range = r;
  }
  return e.iso;
}

}  // namespace

// ------------------------------------------------------ edge parameters

template <class T>
T NurbsSurface<T>::CalcEdgT_tU(int e, T t) const {
  const T umin = this->knotU.StartT(), umax = this->knotU.EndT();
  switch (e) {
    case 0: return t;
    case 1: return umax;
    case 2: return umin + umax - t;
    case 3: return umin;
    default: return T(-1);
  }
}

template <class T>
T NurbsSurface<T>::CalcEdgT_tV(int e, T t) const {
  const T vmin = this->knotV.StartT(), vmax = this->knotV.EndT();
  switch (e) {
    case 0: return vmin;
    case 1: return t;
    case 2: return vmax;
    case 3: return vmin + vmax - t;
    default: return T(-1);
  }
}

template <class T>
T NurbsSurface<T>::CalcSurCutUV_EdgT(int e, const Vec2<T>& uv) const {
  switch (e) {
    case 0: return uv.x;
    case 1: return uv.y;
    case 2: return this->knotU.EndT() - (uv.x - this->knotU.StartT());
    case 3: return this->knotV.EndT() - (uv.y - this->knotV.StartT());
    default: return T(0);
  }
}

template <class T>
T NurbsSurface<T>::CalcOpposEdgT(int e, T t) const {
  if (e < 0 || e > 3) return T(-1);
  const BKnot<T>& k = (e & 1) ? this->knotV : this->knotU;
  return k.EndT() - (t - k.StartT());
}

template <class T>
void NurbsSurface<T>::CalcEdgIsoT(DynamicArray<T>& out, int e) const {
  if (e < 0 || e > 3) return;
  const bool odd = (e & 1) != 0;
  const BKnot<T>& k = odd ? this->knotV : this->knotU;
  if (!k.IsValid() || k.degree < 1) return;
  k.CalcIsoT(out, 1, odd ? this->closedV : this->closedU, IsoRangeEndIfOpen);
}

template <class T>
void NurbsSurface<T>::CalcPnt_SurfPntI(SIEP& out, int i, int j, int elem) const {
  const int cu = CountU(), cv = CountV();
  out.item = elem;
  out.ih = 0;
  out.edg = -1;
  out.val = -1;
  if (i == 0) {
    if (j == 0) {
      out.edg = 0;
      out.val = 0;
    } else {
      out.edg = 3;
      out.val = cv - 1 - j;
    }
  } else if (i == cu - 1) {
    out.edg = j == cv - 1 ? 2 : 1;
    out.val = j == cv - 1 ? 0 : j;
  } else if (i > 0 && i < cu - 1) {
    if (j == 0) {
      out.edg = 0;
      out.val = i;
    } else if (j == cv - 1) {
      out.edg = 2;
      out.val = cu - 1 - i;
    }
  }
}

// ------------------------------------------------------------ iso curves

// Refines the net to full multiplicity at t along one direction (U, or V
// when vDir), which makes one line of q across that direction the iso curve
// at t; answers that line's index, or -1 when there is none.
template <class T>
static int RefineToIsoLine(ObjectGrid<PntPw<T>>& q, const ObjectGrid<PntPw<T>>& net, const BKnot<T>& k, T t,
                           bool vDir) {
  DynamicArray<T> x;
  for (int i = 0; i < k.degree; ++i) x.Add(t, k.degree);
  BKnot<T> kq;
  if (k.degree > 0) {
    if (!(vDir ? RefineSurKnotV_Legacy(q, kq, net, k, x) : RefineSurKnotU_Legacy(q, kq, net, k, x))) return -1;
  } else {
    q = net;
  }
  const int lines = vDir ? q.nV : q.nU;
  // At the end of the range the curve is the last line, past the span the
  // search answers there.
  const int b = t >= k.EndT() ? lines - 1 : k.FindSpan(t);
  return b >= 0 && b < lines ? b : -1;
}

template <class T>
void NurbsSurface<T>::CalcIsoSeg_tVfix(NurbsSegment<T>& out, T v) const {
  if (!this->knotV.IsValid() || !this->knotU.IsValid() || net.nU == 0 || net.nV == 0) return;
  ObjectGrid<PntPw<T>> q;
  const int b = RefineToIsoLine(q, net, this->knotV, v, true);
  if (b < 0) return;
  out.knot = this->knotU;
  out.cp.Alloc(q.nU);
  for (int k = 0; k < q.nU; ++k) out.cp.items[k] = q.rows[k][b];
}

template <class T>
void NurbsSurface<T>::CalcIsoSeg_tUfix(NurbsSegment<T>& out, T u) const {
  if (!this->knotU.IsValid() || !this->knotV.IsValid() || net.nU == 0 || net.nV == 0) return;
  ObjectGrid<PntPw<T>> q;
  const int a = RefineToIsoLine(q, net, this->knotU, u, false);
  if (a < 0) return;
  out.knot = this->knotV;
  out.cp.Alloc(q.nV);
  for (int k = 0; k < q.nV; ++k) out.cp.items[k] = q.rows[a][k];
}

template <class T>
int NurbsSurface<T>::CalcIsoSeg(NurbsSegment<T>& out, int e, T t) const {
  switch (e) {
    case 0: CalcIsoSeg_tUfix(out, t); return 0;
    case 1: CalcIsoSeg_tVfix(out, t); return 1;
    case 2: CalcIsoSeg_tUfix(out, this->knotU.EndT() - (t - this->knotU.StartT())); return 0;
    case 3: CalcIsoSeg_tVfix(out, this->knotV.EndT() - (t - this->knotV.StartT())); return 1;
    default: return -1;
  }
}

// ---------------------------------------------------------------- frames

template <class T>
bool NurbsSurface<T>::CalcPntCSys(CSys<T>& cs, T u, T v) const {
  BRay<T> du, dv;
  CalcDer(du, dv, u, v);
  CalcPnt(cs.origin, u, v);
  cs.I = Unit(du.dir);
  cs.J = Unit(dv.dir);
  const bool degU = IsZero(cs.I), degV = IsZero(cs.J);
  if (!degU && !degV) {
    // Sv x Su: Cross(a, b) is b x a.
    Vec3<T> k;
    k.Cross(cs.I, cs.J);
    cs.K = Unit(k);
    return true;
  }
  BRay<T> n;
  if (degU != degV && CalcRayNorm(n, u, v)) {
    cs.K = n.dir;
    if (degU)
      cs.I = CrossRight(cs.K, cs.J);
    else
      cs.J = CrossRight(cs.I, cs.K);
    return true;
  }
  cs.K = Vec3<T>(T(0), T(0), T(0));
  return false;
}

template <class T>
bool NurbsSurface<T>::CalcEdgCSys(CSys<T>& cs, int e, T t) const {
  const bool ok = CalcPntCSys(cs, CalcEdgT_tU(e, t), CalcEdgT_tV(e, t));
  const Vec3<T> i = cs.I, j = cs.J;
  switch (e) {
    case 1: cs.I = j; cs.J = -i; break;
    case 2: cs.I = -i; cs.J = -j; break;
    case 3: cs.I = -j; cs.J = i; break;
    default: break;
  }
  return ok;
}

template <class T>
void NurbsSurface<T>::CalcEdgStartTan(Vec3<T>& out, int e) const {
  const int cu = CountU(), cv = CountV();
  if (cu < 2 || cv < 2 || e < 0 || e > 3) return;
  auto P = [this](int i, int j) { return net.rows[i][j].CalcCp(); };
  switch (e) {
    case 0: out = Unit(P(1, 0) - P(0, 0)); break;
    case 1: out = Unit(P(cu - 1, 1) - P(cu - 1, 0)); break;
    case 2: out = Unit(P(cu - 2, cv - 1) - P(cu - 1, cv - 1)); break;
    default: out = Unit(P(0, cv - 2) - P(0, cv - 1)); break;
  }
}

template <class T>
void NurbsSurface<T>::CalcEdgEndTan(Vec3<T>& out, int e) const {
  const int cu = CountU(), cv = CountV();
  if (cu < 2 || cv < 2 || e < 0 || e > 3) return;
  auto P = [this](int i, int j) { return net.rows[i][j].CalcCp(); };
  switch (e) {
    case 0: out = Unit(P(cu - 1, 0) - P(cu - 2, 0)); break;
    case 1: out = Unit(P(cu - 1, cv - 1) - P(cu - 1, cv - 2)); break;
    case 2: out = Unit(P(0, cv - 1) - P(1, cv - 1)); break;
    default: out = Unit(P(0, 0) - P(0, 1)); break;
  }
}

template <class T>
void NurbsSurface<T>::CalcEdgSpots(Container<EdgSpot<T>>& spots, int e, const NurbsSurface* other) const {
  DynamicArray<T> ts;
  CalcEdgIsoT(ts, e);
  if (ts.count == 0) return;
  const int first = spots.count;
  for (const T& t : ts) {
    CSys<T> cs;
    CalcEdgCSys(cs, e, t);
    EdgSpot<T>* s = spots.AddEmptyM(ts.count);
    s->t = t;
    s->pos = cs.origin;
    s->tan = cs.I;
    s->side = cs.J;
    s->norm = cs.K;
  }
  if (!other) return;
  // At a collapsed edge this surface has no direction to give; the
  // neighbour across it has.
  const int prev = (e + 3) % 4, next = (e + 1) % 4;
  const NurbsSurface& sp = IsGridEdgSingularFnc(net, static_cast<e_Edg4>(prev)) ? *other : *this;
  const NurbsSurface& sn = IsGridEdgSingularFnc(net, static_cast<e_Edg4>(next)) ? *other : *this;
  EdgSpot<T>* a = spots.items[first];
  EdgSpot<T>* z = spots.items[spots.count - 1];
  a->hasTan = true;
  sp.CalcEdgEndTan(a->endTan, prev);
  z->hasTan = true;
  sn.CalcEdgStartTan(z->endTan, next);
}

// ---------------------------------------------------------------- samples

template <class T>
Vec2<int> NurbsSurface<T>::EvalIsoPntsNorms(VectorArray<Vec3<T>, T>& pnts, VectorArray<Vec3<T>, T>* norms, int n,
                                            e_IsoRange range) const {
  return EvalIsoPntsNorms(pnts, norms, Vec2<int>(n, n), range);
}

template <class T>
Vec2<int> NurbsSurface<T>::EvalIsoPntsNorms(VectorArray<Vec3<T>, T>& pnts, VectorArray<Vec3<T>, T>* norms,
                                            Vec2<int> n, e_IsoRange range) const {
  const BKnot<T>& ku = this->knotU;
  const BKnot<T>& kv = this->knotV;
  if (!ku.IsValid() || !kv.IsValid() || ku.degree < 1 || kv.degree < 1 || net.nU == 0 || net.nV == 0 || n.x < 1 ||
      n.y < 1)
    return Vec2<int>(0, 0);
  if (net.nU != ku.count - ku.degree - 1 || net.nV != kv.count - kv.degree - 1) return Vec2<int>(0, 0);
  const DynamicArray<T>& us = CachedIsoT(0, ku, CountU() <= 2 ? 1 : n.x, this->closedU, range);
  const DynamicArray<T>& vs = CachedIsoT(1, kv, CountV() <= 2 ? 1 : n.y, this->closedV, range);
  return EvalIsoPntsNorms(pnts, norms, us, vs);
}

template <class T>
Vec2<int> NurbsSurface<T>::EvalIsoPntsNorms(VectorArray<Vec3<T>, T>& pnts, VectorArray<Vec3<T>, T>* norms,
                                            const DynamicArray<T>& us, const DynamicArray<T>& vs) const {
  const BKnot<T>& ku = this->knotU;
  const BKnot<T>& kv = this->knotV;
  if (!ku.IsValid() || !kv.IsValid() || ku.degree < 1 || kv.degree < 1 || net.nU == 0 || net.nV == 0 ||
      us.count < 1 || vs.count < 1)
    return Vec2<int>(0, 0);
  if (net.nU != ku.count - ku.degree - 1 || net.nV != kv.count - kv.degree - 1) return Vec2<int>(0, 0);
  const int total = us.count * vs.count;
  pnts.ReAlloc(total);
  if (norms) norms->ReAlloc(total);
  // A grid shares its basis values along rows and columns: the U values
  // (and derivatives) are computed once per u, and for each v every control
  // row is first contracted with the V values, so a point costs p + 1
  // products instead of (p + 1)(q + 1).
  const int p = ku.degree, q = kv.degree;
  std::vector<int> spanU(us.count);
  std::vector<T> basU(static_cast<size_t>(us.count) * 2 * (p + 1));
  for (int a = 0; a < us.count; ++a) {
    T d[4][4];
    spanU[a] = ku.FindSpan(us.items[a]);
    DersBasisFunsFast(spanU[a], us.items[a], 1, ku, d);
    for (int k = 0; k <= p; ++k) {
      basU[(a * 2 + 0) * (p + 1) + k] = d[0][k];
      basU[(a * 2 + 1) * (p + 1) + k] = d[1][k];
    }
  }
  // At a collapsed edge the derivatives give no normal; the surface's own
  // normal there is found by CalcRayNorm.
  bool collapsed = false;
  for (int e = 0; e < 4; ++e) collapsed = collapsed || this->IsPGridEdgSingularFnc(e);
  std::vector<Vec4<T>> rowV(net.nU), rowVd(net.nU);
  int k = 0;
  for (int b = 0; b < vs.count; ++b) {
    const T v = vs.items[b];
    T d[4][4];
    const int sv = kv.FindSpan(v);
    DersBasisFunsFast(sv, v, 1, kv, d);
    for (int i = 0; i < net.nU; ++i) {
      Vec4<T> c(T(0), T(0), T(0), T(0)), cd(T(0), T(0), T(0), T(0));
      const PntPw<T>* row = net.rows[i] + (sv - q);
      for (int l = 0; l <= q; ++l) {
        const Vec4<T>& w = row[l].pw;
        c = c + w * d[0][l];
        cd = cd + w * d[1][l];
      }
      rowV[i] = c;
      rowVd[i] = cd;
    }
    for (int a = 0; a < us.count; ++a) {
      const T* nu = &basU[(a * 2 + 0) * (p + 1)];
      const T* du = &basU[(a * 2 + 1) * (p + 1)];
      Vec4<T> A(T(0), T(0), T(0), T(0)), Au = A, Av = A;
      const int base = spanU[a] - p;
      for (int r = 0; r <= p; ++r) {
        A = A + rowV[base + r] * nu[r];
        Au = Au + rowV[base + r] * du[r];
        Av = Av + rowVd[base + r] * nu[r];
      }
      const T iw = T(1) / A.w;
      const Vec3<T> S(A.x * iw, A.y * iw, A.z * iw);
      pnts.items[k] = S;
      if (norms) {
        const Vec3<T> su((Au.x - Au.w * S.x) * iw, (Au.y - Au.w * S.y) * iw, (Au.z - Au.w * S.z) * iw);
        const Vec3<T> sv((Av.x - Av.w * S.x) * iw, (Av.y - Av.w * S.y) * iw, (Av.z - Av.w * S.z) * iw);
        // Sv x Su, as the surface normal is defined (Cross(a, b) is b x a).
        Vec3<T> nn;
        nn.Cross(su, sv);
        const T len = nn.Len();
        const bool onEdge = collapsed && (a == 0 || a == us.count - 1 || b == 0 || b == vs.count - 1);
        if (len > T(1e-10) && !onEdge) {
          norms->items[k] = nn / len;
        } else {
          BRay<T> r;
          CalcRayNorm(r, us.items[a], v);
          norms->items[k] = r.dir;
        }
      }
      ++k;
    }
  }
  return Vec2<int>(us.count, vs.count);
}

// ------------------------------------------------------------ foot points

namespace {

// The straight iso curves place their foot by the chord fraction f in
// [0, 1] and answer the parameter a + f (b - a): the fraction alone is the
// parameter only when [a, b] is [0, 1].
template <class T>
T Clamp01(T f) {
  if (!(f > T(0))) return T(0);  // NaN and parallel lines go to the start
  return f < T(1) ? f : T(1);
}

template <class T>
T PlaneDist(const Vec3<T>& p, int x, int y, const Vec3<T>& q) {
  const T dx = p[x] - q[x];
  const T dy = p[y] - q[y];
  return std::sqrt(dx * dx + dy * dy);
}

// The chord fraction of p's foot on p1-p2 as seen in the view plane (x, y):
// a point seen over a line that climbs towards the viewer must land on it,
// which the projection in space would miss. A line seen end-on falls back
// to the projection in space.
template <class T>
T ViewFraction(const Vec3<T>& p, const Vec3<T>& p1, const Vec3<T>& p2, int x, int y) {
  const T dx = p2[x] - p1[x], dy = p2[y] - p1[y];
  const T len2 = dx * dx + dy * dy;
  if (!(len2 > T(0))) return ProjectionPntToLine2PntORTHO(p, p1, p2, x, y);
  return ((p[x] - p1[x]) * dx + (p[y] - p1[y]) * dy) / len2;
}

template <class T, class F>
bool RunFoot(SegCutLeg<T>& leg, F* f, T a, T b, T tol) {
  if (!Iterator<T>::Iterate5PntMin(f, a, b)) return false;
  // The bracket ends after its iterations whether or not it came near.
  if (!(f[2].dist <= tol)) return false;
  leg.Set(f[2].position, f[2].t, f[2].dist);
  return true;
}

}  // namespace

template <class T>
bool NurbsSurface<T>::IterateFootPntIsoU(SegCutLeg<T>& leg, const BRay<T>& ray, T a, T b, T u, T tol) const {
  if (CountV() == 2) {
    Vec3<T> p1, p2;
    CalcPnt(p1, u, a);
    CalcPnt(p2, u, b);
    const T f = Clamp01(ray.ProjectRayToEdge(p1, p2));
    const Vec3<T> pos = p1 + (p2 - p1) * f;
    const T d = ray.Dist(pos);
    leg.Set(pos, a + f * (b - a), d);
    return d <= tol;
  }
  NSurfIsoURayDistF<T> f[5];
  for (auto& x : f) x = NSurfIsoURayDistF<T>(this, &ray, u, tol);
  return RunFoot(leg, f, a, b, tol);
}

template <class T>
bool NurbsSurface<T>::IterateFootPntIsoV(SegCutLeg<T>& leg, const BRay<T>& ray, T a, T b, T v, T tol) const {
  if (CountU() == 2) {
    Vec3<T> p1, p2;
    CalcPnt(p1, a, v);
    CalcPnt(p2, b, v);
    const T f = Clamp01(ray.ProjectRayToEdge(p1, p2));
    const Vec3<T> pos = p1 + (p2 - p1) * f;
    const T d = ray.Dist(pos);
    leg.Set(pos, a + f * (b - a), d);
    return d <= tol;
  }
  NSurfIsoVRayDistF<T> f[5];
  for (auto& x : f) x = NSurfIsoVRayDistF<T>(this, &ray, v, tol);
  return RunFoot(leg, f, a, b, tol);
}

template <class T>
bool NurbsSurface<T>::IterateFootPntAxisIsoU(SegCutLeg<T>& leg, const Vec3<T>& p, e_PAxis axis, T a, T b, T u,
                                             T tol) const {
  if (CountV() == 2) {
    Vec3<T> p1, p2;
    CalcPnt(p1, u, a);
    CalcPnt(p2, u, b);
    const NSurfIsoUPntDistAxisF<T> probe(this, &p, axis, u, tol);
    const T f = Clamp01(ViewFraction(p, p1, p2, probe.xComp, probe.yComp));
    const Vec3<T> pos = p1 + (p2 - p1) * f;
    const T d = PlaneDist(pos, probe.xComp, probe.yComp, p);
    leg.Set(pos, a + f * (b - a), d);
    return d <= tol;
  }
  NSurfIsoUPntDistAxisF<T> f[5];
  for (auto& x : f) x = NSurfIsoUPntDistAxisF<T>(this, &p, axis, u, tol);
  return RunFoot(leg, f, a, b, tol);
}

template <class T>
bool NurbsSurface<T>::IterateFootPntAxisIsoV(SegCutLeg<T>& leg, const Vec3<T>& p, e_PAxis axis, T a, T b, T v,
                                             T tol) const {
  if (CountU() == 2) {
    Vec3<T> p1, p2;
    CalcPnt(p1, a, v);
    CalcPnt(p2, b, v);
    const NSurfIsoVPntDistAxisF<T> probe(this, &p, axis, v, tol);
    const T f = Clamp01(ViewFraction(p, p1, p2, probe.xComp, probe.yComp));
    const Vec3<T> pos = p1 + (p2 - p1) * f;
    const T d = PlaneDist(pos, probe.xComp, probe.yComp, p);
    leg.Set(pos, a + f * (b - a), d);
    return d <= tol;
  }
  NSurfIsoVPntDistAxisF<T> f[5];
  for (auto& x : f) x = NSurfIsoVPntDistAxisF<T>(this, &p, axis, v, tol);
  return RunFoot(leg, f, a, b, tol);
}

// -------------------------------------------------------- chord density

namespace {

// The grid values with every interval's middle between them (a closed
// direction's wrapping interval taken round the period).
template <class T>
void Halve(DynamicArray<T>& out, const BKnot<T>& k, const DynamicArray<T>& iso, bool closed) {
  out.ReAlloc(iso.count > 0 ? 2 * iso.count - 1 : 0);
  const T period = k.EndT() - k.StartT();
  for (int i = 0; i < iso.count; ++i) {
    out.items[2 * i] = iso.items[i];
    if (i + 1 == iso.count) continue;
    const T a = iso.items[i], b = iso.items[i + 1];
    out.items[2 * i + 1] = b >= a || !closed ? (a + b) * T(0.5) : k.CalcValidT((a + b + period) * T(0.5), true);
  }
}

// The iso parameters of n divisions with every interval's midpoint between
// (2 k + 1 values for k + 1): the display grid and the points that test it.
template <class T>
void HalvedIsoT(DynamicArray<T>& out, const BKnot<T>& k, int n, bool closed) {
  DynamicArray<T> iso;
  k.CalcIsoT(iso, n, closed, IsoRangeWithEnd);
  Halve(out, k, iso, closed);
}

// The largest squared |a - b|; a gap that is not a number counts as
// infinite, so that such a grid never passes.
template <class T>
void Widen(T& worst2, const Vec3<T>& a, const Vec3<T>& b) {
  const T x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  const T d2 = x * x + y * y + z * z;
  if (!(d2 <= worst2)) worst2 = std::isnan(d2) ? std::numeric_limits<T>::infinity() : d2;
}

// A direction's divisions from the largest second difference of its
// control points (cartesian): a span of the curve bends away from its
// chord by about a quarter of the second difference of its control points
// (and a cubic's by about an eighth); split into n pieces, by n^2 less.
template <class T>
int NetBound(const ObjectGrid<PntPw<T>>& net, bool alongU, T tol) {
  T worst = T(0);
  const int nA = alongU ? net.nU : net.nV, nB = alongU ? net.nV : net.nU;
  for (int b = 0; b < nB; ++b) {
    for (int a = 1; a + 1 < nA; ++a) {
      const auto at = [&](int i) { return alongU ? net.rows[i][b].CalcCp() : net.rows[b][i].CalcCp(); };
      const T d = (at(a - 1) - at(a) * T(2) + at(a + 1)).Len();
      if (d > worst) worst = d;
    }
  }
  const double n = std::ceil(std::sqrt(double(worst) / (8.0 * double(tol))));
  return n < 1 ? 1 : (n > 1024 ? 1024 : static_cast<int>(n));
}

}  // namespace

template <class T>
Vec3<T> NurbsSurface<T>::CalcChordGaps(Vec2<int> n) const {
  const BKnot<T>& ku = this->knotU;
  const BKnot<T>& kv = this->knotV;
  if (!ku.IsValid() || !kv.IsValid() || ku.degree < 1 || kv.degree < 1 || net.nU == 0 || net.nV == 0 || n.x < 1 ||
      n.y < 1 || net.nU != ku.count - ku.degree - 1 || net.nV != kv.count - kv.degree - 1)
    return Vec3<T>();
  DynamicArray<T> us, vs;
  HalvedIsoT(us, ku, CountU() <= 2 ? 1 : n.x, this->closedU);
  HalvedIsoT(vs, kv, CountV() <= 2 ? 1 : n.y, this->closedV);
  if (us.count < 3 || vs.count < 3) return Vec3<T>();
  ObjectGrid<PntP<T>> g;
  AllocObjGridFnc(g.rows, g.nU, g.nV, g.capU, g.capV, us.count, vs.count);
  CalcPntGrid(g, us, vs);
  // Even places are grid points, odd ones the midpoints between them.
  T gu = T(0), gv = T(0), gc = T(0);
  for (int a = 0; a < us.count; a += 2) {
    const PntP<T>* r = g.rows[a];
    for (int b = 1; b < vs.count; b += 2) Widen(gv, r[b].cp, (r[b - 1].cp + r[b + 1].cp) * T(0.5));
  }
  for (int a = 1; a < us.count; a += 2) {
    const PntP<T>* lo = g.rows[a - 1];
    const PntP<T>* mid = g.rows[a];
    const PntP<T>* hi = g.rows[a + 1];
    for (int b = 0; b < vs.count; b += 2) Widen(gu, mid[b].cp, (lo[b].cp + hi[b].cp) * T(0.5));
    for (int b = 1; b < vs.count; b += 2) {
      Widen(gc, mid[b].cp, (lo[b - 1].cp + hi[b - 1].cp + lo[b + 1].cp + hi[b + 1].cp) * T(0.25));
      Widen(gc, mid[b].cp, (lo[b - 1].cp + hi[b + 1].cp) * T(0.5));  // the triangles' diagonal
    }
  }
  return Vec3<T>(std::sqrt(gu), std::sqrt(gv), std::sqrt(gc));
}

template <class T>
Vec2<int> NurbsSurface<T>::CalcChordDensity(T tol) const {
  if (!(tol > T(0)) || !std::isfinite(tol)) return Vec2<int>(1, 1);
  const int top = kMaxChordDensity;
  const bool splitU = CountU() > 2, splitV = CountV() > 2;
  // A tolerance finer than a display can use stops at a grid of about
  // kMaxChordCells cells, each direction scaled down alike, unmeasured.
  const auto capped = [&](Vec2<int> m) {
    const double cells = double(std::max(1, CountU() - 1)) * m.x * std::max(1, CountV() - 1) * m.y;
    if (cells <= double(kMaxChordCells)) return m;
    const double f = std::sqrt(double(kMaxChordCells) / cells);
    return Vec2<int>(std::max(1, static_cast<int>(m.x * f)), std::max(1, static_cast<int>(m.y * f)));
  };
  Vec2<int> n(splitU ? NetBound(net, true, tol) : 1, splitV ? NetBound(net, false, tol) : 1);
  {
    const Vec2<int> c = capped(n);
    if (!(c == n)) return c;
  }
  // A gap shrinks with the square of the divisions: each measurement gives
  // the divisions that would just hold, a cell centre taking its part from
  // both directions. The first may lower the bound; later ones only raise.
  const auto rescale = [&](int cur, T edge, T centre, bool first) {
    const double g = std::max(double(edge), double(centre));
    if (!std::isfinite(g)) return top;
    double v = std::ceil(cur * std::sqrt(g / double(tol)));
    if (!first) v = std::max(v, double(cur + 1));
    return v < 1 ? 1 : (v > top ? top : static_cast<int>(v));
  };
  Vec2<int> held(-1, -1);
  for (int round = 0; round < 32; ++round) {
    const Vec3<T> h = CalcChordGaps(n);
    const bool okU = h.x <= tol, okV = h.y <= tol, okC = h.z <= tol;
    if (okU && okV && okC) {
      if (round > 0) return n;
      held = n;  // the bound holds: try the measured divisions below it
    }
    Vec2<int> next = n;
    // A centre off the tolerance while both edges hold is mended along the
    // direction that bends more.
    const bool centreU = !okC && (!splitV || h.x >= h.y), centreV = !okC && (!splitU || h.y >= h.x);
    if (splitU && (round == 0 || !okU || centreU)) next.x = rescale(n.x, h.x, centreU ? h.z : T(0), round == 0);
    if (splitV && (round == 0 || !okV || centreV)) next.y = rescale(n.y, h.y, centreV ? h.z : T(0), round == 0);
    if (round == 0 && held.x > 0) {
      next.x = std::min(next.x, held.x);
      next.y = std::min(next.y, held.y);
      if (next == held) return held;
      const Vec3<T> k = CalcChordGaps(next);
      if (k.x <= tol && k.y <= tol && k.z <= tol) return next;
      return held;
    }
    if (next == n) return n;  // at the largest divisions
    const Vec2<int> c = capped(next);
    if (!(c == next)) return c;
    n = next;
  }
  return n;
}

// ----------------------------------------------- chord parameters per interval

namespace {

// A direction's control-point peaks, raw (a closed direction's last one
// lies a period past its first): the ends of the intervals that get
// divisions of their own.
template <class T>
void RawPeaks(std::vector<T>& out, const BKnot<T>& k, bool closed) {
  const int p = k.degree;
  const int m = closed ? k.count - 2 * p - 1 : k.count - p - 2;
  out.clear();
  if (!k.IsValid() || m < 0) return;
  for (int j = 0; j <= m; ++j) out.push_back(k.CalcNearestRawT(j, closed));
}

// Interval i of the peaks divided into c[i] equal parts, each value made
// valid, the end value last; owner[j] is the interval that grid interval j
// lies in. With every c[i] alike this is BKnot::CalcIsoT's list.
template <class T>
void DividedIsoT(DynamicArray<T>& out, std::vector<int>& owner, const BKnot<T>& k, const std::vector<T>& peak,
                 const std::vector<int>& c, bool closed) {
  int total = 1;
  for (const int x : c) total += x;
  out.ReAlloc(total);
  owner.resize(static_cast<size_t>(total - 1));
  int o = 0;
  for (size_t i = 0; i + 1 < peak.size(); ++i) {
    const T t = peak[i], next = peak[i + 1];
    owner[o] = static_cast<int>(i);
    out.items[o++] = k.CalcValidT(t, closed);
    for (int h = 1; h < c[i]; ++h) {
      owner[o] = static_cast<int>(i);
      out.items[o++] = k.CalcValidT(t + (next - t) / T(c[i]) * T(h), closed);
    }
  }
  out.items[o] = k.CalcValidT(peak.back(), closed);
}

// Squared gaps per block of a U interval and a V interval (U outer): along
// U, along V and at cell centres; per interval the largest edge gaps of its
// blocks. A grid edge on the line between two blocks belongs to the one it
// starts, the end lines to the last.
template <class T>
struct ChordGapsBy {
  int nU = 0, nV = 0;
  std::vector<T> bu, bv, bc, u, v;

  void Clear(int iu, int iv) {
    nU = iu;
    nV = iv;
    const size_t n = static_cast<size_t>(iu) * iv;
    bu.assign(n, T(0));
    bv.assign(n, T(0));
    bc.assign(n, T(0));
  }
  // Forgets the blocks of the marked intervals (to be measured again).
  void Forget(const std::vector<char>& redoU, const std::vector<char>& redoV) {
    for (int i = 0; i < nU; ++i) {
      for (int j = 0; j < nV; ++j) {
        if (!redoU[i] && !redoV[j]) continue;
        const size_t k = static_cast<size_t>(i) * nV + j;
        bu[k] = bv[k] = bc[k] = T(0);
      }
    }
  }
  void Sum() {
    u.assign(static_cast<size_t>(nU), T(0));
    v.assign(static_cast<size_t>(nV), T(0));
    for (int i = 0; i < nU; ++i) {
      for (int j = 0; j < nV; ++j) {
        const size_t k = static_cast<size_t>(i) * nV + j;
        u[i] = std::max(u[i], bu[k]);
        v[j] = std::max(v[j], bv[k]);
      }
    }
  }
};

// Measures the part [a0, a1] x [b0, b1] of the halved grid hu x hv (even
// places: grid points, odd ones the middles between them) into its blocks.
template <class T>
void MeasurePart(ChordGapsBy<T>& g, const NurbsSurface<T>& s, const DynamicArray<T>& hu, const DynamicArray<T>& hv,
                 const std::vector<int>& ownU, const std::vector<int>& ownV, int a0, int a1, int b0, int b1) {
  thread_local DynamicArray<T> su, sv;
  thread_local VectorArray<Vec3<T>, T> pts;
  su.ReAlloc(a1 - a0 + 1);
  sv.ReAlloc(b1 - b0 + 1);
  for (int a = a0; a <= a1; ++a) su.items[a - a0] = hu.items[a];
  for (int b = b0; b <= b1; ++b) sv.items[b - b0] = hv.items[b];
  pts.count = 0;
  const Vec2<int> n = s.EvalIsoPntsNorms(pts, nullptr, su, sv);
  if (n.x != su.count || n.y != sv.count) return;
  const int w = su.count;
  const auto at = [&](int a, int b) -> const Vec3<T>& { return pts.items[(b - b0) * w + (a - a0)]; };
  const auto lineU = [&](int a) { return a / 2 < static_cast<int>(ownU.size()) ? ownU[a / 2] : g.nU - 1; };
  const auto lineV = [&](int b) { return b / 2 < static_cast<int>(ownV.size()) ? ownV[b / 2] : g.nV - 1; };
  const auto block = [&](std::vector<T>& x, int i, int j) -> T& { return x[static_cast<size_t>(i) * g.nV + j]; };
  for (int b = b0; b <= b1; b += 2) {
    const int j = lineV(b);
    for (int a = a0 + 1; a < a1; a += 2)
      Widen(block(g.bu, ownU[a / 2], j), at(a, b), (at(a - 1, b) + at(a + 1, b)) * T(0.5));
  }
  for (int b = b0 + 1; b < b1; b += 2) {
    const int j = ownV[b / 2];
    for (int a = a0; a <= a1; a += 2) Widen(block(g.bv, lineU(a), j), at(a, b), (at(a, b - 1) + at(a, b + 1)) * T(0.5));
    for (int a = a0 + 1; a < a1; a += 2) {
      const Vec3<T> mean = (at(a - 1, b - 1) + at(a + 1, b - 1) + at(a - 1, b + 1) + at(a + 1, b + 1)) * T(0.25);
      T& gap = block(g.bc, ownU[a / 2], j);
      Widen(gap, at(a, b), mean);
      // The triangles split each cell along this diagonal, whose middle a
      // twisted cell keeps farther from the surface than the corners' mean.
      Widen(gap, at(a, b), (at(a - 1, b - 1) + at(a + 1, b + 1)) * T(0.5));
    }
  }
}

// Measures the whole grid us x vs, or with redo lists only the blocks of the
// intervals marked in them (the others kept from before).
template <class T>
void MeasureGaps(ChordGapsBy<T>& g, const NurbsSurface<T>& s, const DynamicArray<T>& us, const DynamicArray<T>& vs,
                 const std::vector<int>& ownU, const std::vector<int>& ownV, int nU, int nV,
                 const std::vector<char>* redoU = nullptr, const std::vector<char>* redoV = nullptr) {
  thread_local DynamicArray<T> hu, hv;
  Halve(hu, s.knotU, us, s.closedU);
  Halve(hv, s.knotV, vs, s.closedV);
  if (!redoU || g.nU != nU || g.nV != nV) {
    g.Clear(nU, nV);
    if (hu.count >= 3 && hv.count >= 3) MeasurePart(g, s, hu, hv, ownU, ownV, 0, hu.count - 1, 0, hv.count - 1);
    g.Sum();
    return;
  }
  g.Forget(*redoU, *redoV);
  if (hu.count >= 3 && hv.count >= 3) {
    // Runs of marked intervals: their strips across the whole grid.
    const auto runs = [&](const std::vector<char>& redo, const std::vector<int>& own, int cells, auto&& strip) {
      int k = 0;
      while (k < cells) {
        if (!redo[own[k]]) {
          ++k;
          continue;
        }
        int e = k;
        while (e < cells && redo[own[e]]) ++e;
        strip(2 * k, 2 * e);
        k = e;
      }
    };
    runs(*redoU, ownU, us.count - 1,
         [&](int a0, int a1) { MeasurePart(g, s, hu, hv, ownU, ownV, a0, a1, 0, hv.count - 1); });
    runs(*redoV, ownV, vs.count - 1,
         [&](int b0, int b1) { MeasurePart(g, s, hu, hv, ownU, ownV, 0, hu.count - 1, b0, b1); });
  }
  g.Sum();
}

// Per interval the largest second difference of the control points whose
// basis reaches it, as divisions (see NetBound); a closed direction takes
// the bound of its whole net.
template <class T>
void IntervalBounds(std::vector<int>& out, const ObjectGrid<PntPw<T>>& net, bool alongU, bool closed, int intervals,
                    int degree, T tol) {
  out.assign(static_cast<size_t>(intervals), 1);
  const int nA = alongU ? net.nU : net.nV, nB = alongU ? net.nV : net.nU;
  if (closed) {
    out.assign(static_cast<size_t>(intervals), NetBound(net, alongU, tol));
    return;
  }
  std::vector<T> worst(static_cast<size_t>(nA), T(0));
  for (int b = 0; b < nB; ++b) {
    for (int a = 1; a + 1 < nA; ++a) {
      const auto at = [&](int i) { return alongU ? net.rows[i][b].CalcCp() : net.rows[b][i].CalcCp(); };
      const T d = (at(a - 1) - at(a) * T(2) + at(a + 1)).Len();
      if (d > worst[a]) worst[a] = d;
    }
  }
  for (int i = 0; i < intervals; ++i) {
    T m = T(0);
    for (int a = std::max(1, i - degree + 1); a <= std::min(nA - 2, i + degree); ++a) m = std::max(m, worst[a]);
    const double n = std::ceil(std::sqrt(double(m) / (8.0 * double(tol))));
    out[i] = n < 1 ? 1 : (n > 1024 ? 1024 : static_cast<int>(n));
  }
}

}  // namespace

template <class T>
Vec3<T> NurbsSurface<T>::CalcChordGaps(const DynamicArray<T>& us, const DynamicArray<T>& vs) const {
  if (us.count < 2 || vs.count < 2) return Vec3<T>();
  const std::vector<int> ownU(static_cast<size_t>(us.count - 1), 0), ownV(static_cast<size_t>(vs.count - 1), 0);
  ChordGapsBy<T> g;
  MeasureGaps(g, *this, us, vs, ownU, ownV, 1, 1);
  return Vec3<T>(std::sqrt(g.u[0]), std::sqrt(g.v[0]), std::sqrt(g.bc[0]));
}

namespace {

// The most divisions an interval gets at the first measurement, and the
// fraction of the tolerance a rescaled interval aims at.
constexpr int kFirstChordDivs = 4;
constexpr double kChordAim = 0.8;

}  // namespace

template <class T>
void NurbsSurface<T>::CalcChordIsoT(DynamicArray<T>& us, DynamicArray<T>& vs, T tol) const {
  us.Reset();
  vs.Reset();
  const BKnot<T>& ku = this->knotU;
  const BKnot<T>& kv = this->knotV;
  if (!ku.IsValid() || !kv.IsValid() || ku.degree < 1 || kv.degree < 1 || net.nU == 0 || net.nV == 0 ||
      net.nU != ku.count - ku.degree - 1 || net.nV != kv.count - kv.degree - 1)
    return;
  std::vector<T> peakU, peakV;
  RawPeaks(peakU, ku, this->closedU);
  RawPeaks(peakV, kv, this->closedV);
  const int nU = static_cast<int>(peakU.size()) - 1, nV = static_cast<int>(peakV.size()) - 1;
  if (nU < 1 || nV < 1) return;
  std::vector<int> cu, cv, ownU, ownV;
  const bool good = tol > T(0) && std::isfinite(tol);
  const bool splitU = good && CountU() > 2, splitV = good && CountV() > 2;
  if (splitU) {
    IntervalBounds(cu, net, true, this->closedU, nU, ku.degree, tol);
  } else {
    cu.assign(static_cast<size_t>(nU), 1);
  }
  if (splitV) {
    IntervalBounds(cv, net, false, this->closedV, nV, kv.degree, tol);
  } else {
    cv.assign(static_cast<size_t>(nV), 1);
  }
  const auto build = [&] {
    DividedIsoT(us, ownU, ku, peakU, cu, this->closedU);
    DividedIsoT(vs, ownV, kv, peakV, cv, this->closedV);
  };
  if (!good) {
    build();
    return;
  }
  const int top = kMaxChordDensity;
  // A tolerance finer than a display can use stops at about kMaxChordCells
  // cells, every interval scaled down alike, unmeasured.
  const auto capped = [&] {
    double su = 0, sv = 0;
    for (const int x : cu) su += x;
    for (const int x : cv) sv += x;
    if (su * sv <= double(kMaxChordCells)) return false;
    const double f = std::sqrt(double(kMaxChordCells) / (su * sv));
    for (int& x : cu) x = std::max(1, static_cast<int>(x * f));
    for (int& x : cv) x = std::max(1, static_cast<int>(x * f));
    build();
    return true;
  };
  // The bound is only where the first measurement is taken, and no finer
  // than a few divisions an interval: measuring costs four points per grid
  // point, and a gap's fall with the square of the divisions already holds
  // there.
  for (int& x : cu) x = std::min(x, kFirstChordDivs);
  for (int& x : cv) x = std::min(x, kFirstChordDivs);
  if (capped()) return;
  // A gap shrinks with the square of the divisions: each measurement gives
  // the divisions that would just hold, aimed a little inside the tolerance
  // so that one check mostly settles it. The first may lower the bound;
  // later ones only raise what misses.
  const auto rescale = [&](int cur, T g2, bool first) {
    if (!std::isfinite(g2)) return top;
    double v = std::ceil(cur * std::sqrt(std::sqrt(double(g2)) / (kChordAim * double(tol))));
    if (!first) v = std::max(v, double(cur + 1));
    return v < 1 ? 1 : (v > top ? top : static_cast<int>(v));
  };
  const T tol2 = tol * tol;
  ChordGapsBy<T> g;
  std::vector<int> nu, nv;
  std::vector<char> redoU(static_cast<size_t>(nU), 1), redoV(static_cast<size_t>(nV), 1);
  for (int round = 0; round < 32; ++round) {
    build();
    // After the first two rounds only the intervals raised are measured
    // again: the grid elsewhere is what it was.
    if (round < 2) {
      MeasureGaps(g, *this, us, vs, ownU, ownV, nU, nV);
    } else {
      MeasureGaps(g, *this, us, vs, ownU, ownV, nU, nV, &redoU, &redoV);
    }
    std::vector<T> needU = g.u, needV = g.v;
    bool ok = true;
    for (int i = 0; i < nU; ++i) ok = ok && g.u[i] <= tol2;
    for (int j = 0; j < nV; ++j) ok = ok && g.v[j] <= tol2;
    for (int i = 0; i < nU; ++i) {
      for (int j = 0; j < nV; ++j) {
        const T c = g.bc[static_cast<size_t>(i) * nV + j];
        if (c <= tol2) continue;
        ok = false;
        if (std::isnan(c)) {
          needU[i] = needV[j] = std::numeric_limits<T>::infinity();
          continue;
        }
        // Both directions' bending adds up at the centre: each takes the
        // share of its edges (the one that bends more all of it).
        const T most = std::max(g.u[i], g.v[j]);
        const T su = !splitV || !(most > T(0)) ? T(1) : g.u[i] / most;
        const T sv = !splitU || !(most > T(0)) ? T(1) : g.v[j] / most;
        if (splitU) needU[i] = std::max(needU[i], c * su);
        if (splitV) needV[j] = std::max(needV[j], c * sv);
      }
    }
    if (ok && round > 0) return;
    nu = cu;
    nv = cv;
    for (int i = 0; splitU && i < nU; ++i)
      if (round == 0 || !(needU[i] <= tol2)) nu[i] = rescale(cu[i], needU[i], round == 0);
    for (int j = 0; splitV && j < nV; ++j)
      if (round == 0 || !(needV[j] <= tol2)) nv[j] = rescale(cv[j], needV[j], round == 0);
    if (nu == cu && nv == cv) return;  // at the largest divisions, or the bound just holds
    for (int i = 0; i < nU; ++i) redoU[i] = nu[i] != cu[i];
    for (int j = 0; j < nV; ++j) redoV[j] = nv[j] != cv[j];
    cu.swap(nu);
    cv.swap(nv);
    if (capped()) return;
  }
  build();
}

#define ZARVO_NURBS_SURFACE_ISO(T)                                                                              \
  template T NurbsSurface<T>::CalcEdgT_tU(int, T) const;                                                      \
  template T NurbsSurface<T>::CalcEdgT_tV(int, T) const;                                                      \
  template T NurbsSurface<T>::CalcSurCutUV_EdgT(int, const Vec2<T>&) const;                                   \
  template T NurbsSurface<T>::CalcOpposEdgT(int, T) const;                                                    \
  template void NurbsSurface<T>::CalcEdgIsoT(DynamicArray<T>&, int) const;                                    \
  template void NurbsSurface<T>::CalcPnt_SurfPntI(SIEP&, int, int, int) const;                                \
  template int NurbsSurface<T>::CalcIsoSeg(NurbsSegment<T>&, int, T) const;                                   \
  template void NurbsSurface<T>::CalcIsoSeg_tUfix(NurbsSegment<T>&, T) const;                                 \
  template void NurbsSurface<T>::CalcIsoSeg_tVfix(NurbsSegment<T>&, T) const;                                 \
  template bool NurbsSurface<T>::CalcPntCSys(CSys<T>&, T, T) const;                                           \
  template bool NurbsSurface<T>::CalcEdgCSys(CSys<T>&, int, T) const;                                         \
  template void NurbsSurface<T>::CalcEdgStartTan(Vec3<T>&, int) const;                                        \
  template void NurbsSurface<T>::CalcEdgEndTan(Vec3<T>&, int) const;                                          \
  template void NurbsSurface<T>::CalcEdgSpots(Container<EdgSpot<T>>&, int, const NurbsSurface*) const;        \
  template Vec2<int> NurbsSurface<T>::EvalIsoPntsNorms(VectorArray<Vec3<T>, T>&, VectorArray<Vec3<T>, T>*, Vec2<int>, \
                                                       e_IsoRange) const;                                             \
  template Vec2<int> NurbsSurface<T>::EvalIsoPntsNorms(VectorArray<Vec3<T>, T>&, VectorArray<Vec3<T>, T>*,           \
                                                       const DynamicArray<T>&, const DynamicArray<T>&) const;          \
  template void NurbsSurface<T>::CalcChordIsoT(DynamicArray<T>&, DynamicArray<T>&, T) const;                          \
  template Vec3<T> NurbsSurface<T>::CalcChordGaps(const DynamicArray<T>&, const DynamicArray<T>&) const;              \
  template Vec2<int> NurbsSurface<T>::CalcChordDensity(T) const;                                                      \
  template Vec3<T> NurbsSurface<T>::CalcChordGaps(Vec2<int>) const;                                                   \
  template Vec2<int> NurbsSurface<T>::EvalIsoPntsNorms(VectorArray<Vec3<T>, T>&, VectorArray<Vec3<T>, T>*, int, \
                                                       e_IsoRange) const;                                       \
  template bool NurbsSurface<T>::IterateFootPntIsoU(SegCutLeg<T>&, const BRay<T>&, T, T, T, T) const;         \
  template bool NurbsSurface<T>::IterateFootPntIsoV(SegCutLeg<T>&, const BRay<T>&, T, T, T, T) const;         \
  template bool NurbsSurface<T>::IterateFootPntAxisIsoU(SegCutLeg<T>&, const Vec3<T>&, e_PAxis, T, T, T, T) const; \
  template bool NurbsSurface<T>::IterateFootPntAxisIsoV(SegCutLeg<T>&, const Vec3<T>&, e_PAxis, T, T, T, T) const;

ZARVO_NURBS_SURFACE_ISO(double)
ZARVO_NURBS_SURFACE_ISO(float)
