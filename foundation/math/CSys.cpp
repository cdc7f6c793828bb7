#include "foundation/math/CSys.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

#include "foundation/math/Mat.h"
#include "foundation/math/PlanarPredicates.h"
#include "foundation/math/ProjPntToLineNorm.h"
#include "foundation/math/ProjectionPntToPlane.h"
#include "foundation/streams/MemBlock.h"

// ---------------------------------------------------------------- builders

template <class T>
bool CSys<T>::AllocI(const Vec3<T>& o, const Vec3<T>& i, const Vec3<T>& hint) {
  origin = o;
  I = i.Unit();
  J.Cross(hint, I);
  J.Normalize();
  K.Cross(I, J);
  return K.Normalize();
}

template <class T>
bool CSys<T>::AllocJ(const Vec3<T>& o, const Vec3<T>& j, const Vec3<T>& hint) {
  origin = o;
  J = j.Unit();
  I.Cross(J, hint);
  I.Normalize();
  K.Cross(I, J);
  return K.Normalize();
}

template <class T>
bool CSys<T>::AllocK(const Vec3<T>& o, const Vec3<T>& k, const Vec3<T>& up) {
  origin = o;
  K = k.Unit();
  I.Cross(up, K);
  I.Normalize();
  if (I.Len() > T(0.001)) {
    J.Cross(K, I);
    J.Normalize();
    return true;
  }
  I = J = K = origin = Vec3<T>();
  return false;
}

template <class T>
bool CSys<T>::AllocIRight(const Vec3<T>& o, const Vec3<T>& i, const Vec3<T>& hint) {
  origin = o;
  I = i.Unit();
  J = CrossRight(hint, I).Unit();
  K = CrossRight(I, J);
  return K.Normalize();
}

template <class T>
bool CSys<T>::AllocUV(const Vec3<T>& o, const Vec3<T>& pu, const Vec3<T>& pv) {
  origin = o;
  I = (pu - o).Unit();
  J = (pv - o).Unit();
  K.Cross(I, J);
  return K.Normalize();
}

template <class T>
bool CSys<T>::AllocPol(const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c) {
  Vec3<T> n, ab;
  if (!CalcSurfNormFnc(n, ab, a, b, c, T(0.001))) {
    AllocPAxisLeft(PAXIS_PY);
    return false;
  }
  origin = a;
  K = n;
  // unit(b - a), as the normal's first leg took it.
  I = ab;
  J.Cross(K, I);
  return J.Normalize();
}

template <class T>
bool CSys<T>::Alloc2PntIK(const Vec3<T>& o, const Vec3<T>& p, const Vec3<T>& k) {
  origin = o;
  K = k;
  I = (p - o).Unit();
  J.Cross(K, I);
  return J.Normalize();
}

template <class T>
bool CSys<T>::Alloc2PntIKport(const Vec3<T>& o, const Vec3<T>& p, const Vec3<T>& k) {
  origin = o;
  K = k;
  I = (p - o).Unit();
  J.CrossPort(K, I);
  return J.Normalize();
}

template <class T>
bool CSys<T>::Alloc2PntJK(const Vec3<T>& o, const Vec3<T>& p, const Vec3<T>& k) {
  origin = o;
  K = k;
  J = (p - o).Unit();
  I.Cross(J, K);
  return I.Normalize();
}

template <class T>
bool CSys<T>::Alloc2VecJK(const Vec3<T>& o, const Vec3<T>& j, const Vec3<T>& k) {
  origin = o;
  J = j;
  K = k;
  I.Cross(J, K);
  return I.Normalize();
}

template <class T>
bool CSys<T>::AllocOrigin_IPntNorm_Kup(const Vec3<T>& o, const Vec3<T>& p, const Vec3<T>& n) {
  origin = o;
  I = (p - o).Unit();
  J.Cross(n, I);
  J.Normalize();
  K.Cross(I, J);
  return K.Normalize();
}

template <class T>
bool CSys<T>::SetIJ(const Vec3<T>& i, const Vec3<T>& j) {
  I = i;
  J = j;
  K.Cross(I, J);
  return K.Normalize();
}

template <class T>
void CSys<T>::AllocPAxisLeft(e_PAxis axis) {
  origin = Vec3<T>();
  if (!IsPrincipalAxis(axis)) return;
  Vec3<T>* axes[3] = {&I, &J, &K};
  const int comp[3] = {xpaxis[axis], ypaxis[axis], zpaxis[axis]};
  const int sign[3] = {xpsign[axis], ypsign[axis], zpsign[axis]};
  for (int a = 0; a < 3; ++a) {
    *axes[a] = Vec3<T>();
    (*axes[a])[comp[a]] = T(sign[a]);
  }
}

template <class T>
void CSys<T>::Scale2(const Vec3<T>& s) {
  if (s.x != T(0)) I *= s.x;
  if (s.y != T(0)) J *= s.y;
  if (s.z != T(0)) K *= s.z;
}

// ---------------------------------------------------------------- conversions

template <class T>
void CSys<T>::CalcCSysWorldToCs(CSys& out, const CSys& s) const {
  const CSys src = s;
  CalcPntWorldToCs(out.origin, src.origin);
  CalcVectorWorldToCs(out.I, src.I);
  CalcVectorWorldToCs(out.J, src.J);
  CalcVectorWorldToCs(out.K, src.K);
}

template <class T>
void CSys<T>::CalcCSysCsToWorld(CSys& out, const CSys& s) const {
  const CSys src = s;
  CalcPntCsToWorld(out.origin, src.origin);
  CalcVectorCsToWorld(out.I, src.I);
  CalcVectorCsToWorld(out.J, src.J);
  CalcVectorCsToWorld(out.K, src.K);
}

// ---------------------------------------------------------------- point sets

template <class T>
void CSys<T>::CalcPntsWorldToCs(VectorArray<Vec2<T>, T>& out,
                                const VectorArray<Vec3<T>, T>& in) const {
  const int n = in.count;
  out.ReAlloc(n);
  for (int i = 0; i < n; ++i) CalcPntWorldToCs(out[i], in[i]);
}

template <class T>
void CSys<T>::CalcPntsWorldToCs(VectorArray<Vec3<T>, T>& out,
                                const VectorArray<Vec3<T>, T>& in) const {
  const int n = in.count;
  out.ReAlloc(n);
  // Local copies of the frame: a store into the output could otherwise alias
  // the frame's members, and they would be reloaded for every point.
  const CSys frame = *this;
  const Vec3<T>* src = in.items;
  Vec3<T>* dst = out.items;
  for (int m = 0; m < n; ++m) frame.CalcPntWorldToCs(dst[m], src[m]);
}

template <class T>
void CSys<T>::CalculatePntsWorldToCs_XY(VectorArray<Vec3<T>, T>& out,
                                        const VectorArray<Vec3<T>, T>& in) const {
  CalcPntsWorldToCs(out, in);
  for (int m = 0; m < out.count; ++m) out[m].z = T(0);
}

template <class T>
void CSys<T>::CalcPntsCsToWorld(VectorArray<Vec3<T>, T>& points) const {
  const CSys frame = *this;
  Vec3<T>* p = points.items;
  for (int m = 0; m < points.count; ++m) frame.CalcPntCsToWorld(p[m], p[m]);
}

// ---------------------------------------------------------------- boxes

template <class T>
void CSys<T>::CalcBoxWorldToCs(BBox<T>& out, const VectorArray<Vec3<T>, T>& points) const {
  out.SetEmpty();
  for (int m = 0; m < points.count; ++m) {
    Vec3<T> l;
    CalcPntWorldToCs(l, points[m]);
    out.AddPnt(l);
  }
}

template <class T>
void CSys<T>::CalcBoxWorldToCs(BBox<T>& out, const StaticArray<Vec3<T>, 8, 8>& points) const {
  out.SetEmpty();
  const int n = points.count < 0 ? 0 : (points.count > 8 ? 8 : points.count);
  for (int m = 0; m < n; ++m) {
    Vec3<T> l;
    CalcPntWorldToCs(l, points[m]);
    out.AddPnt(l);
  }
}

template <class T>
void CSys<T>::CalcBoxCsToWorld(BBox<T>& out, const StaticArray<Vec3<T>, 8, 8>& points) const {
  out.SetEmpty();
  const int n = points.count < 0 ? 0 : (points.count > 8 ? 8 : points.count);
  for (int m = 0; m < n; ++m) {
    Vec3<T> w;
    CalcPntCsToWorld(w, points[m]);
    out.AddPnt(w);
  }
}

namespace {

template <class T>
void OutlineAt(const CSys<T>& cs, VectorArray<Vec3<T>, T>& out, const BBox<T>& box, T z) {
  out.ReAlloc(5);
  cs.CalcPntCsToWorld(out[0], box.min.x, box.min.y, z);
  cs.CalcPntCsToWorld(out[1], box.max.x, box.min.y, z);
  cs.CalcPntCsToWorld(out[2], box.max.x, box.max.y, z);
  cs.CalcPntCsToWorld(out[3], box.min.x, box.max.y, z);
  out[4] = out[0];
}

}  // namespace

template <class T>
void CSys<T>::OutlineBOXbottom(VectorArray<Vec3<T>, T>& out, const BBox<T>& box) const {
  OutlineAt(*this, out, box, box.min.z);
}

template <class T>
void CSys<T>::OutlineBOXtop(VectorArray<Vec3<T>, T>& out, const BBox<T>& box) const {
  OutlineAt(*this, out, box, box.max.z);
}

// ---------------------------------------------------------------- rotations

template <class T>
void CSys<T>::RotateVectorACW(Vec3<T>& v, T a) const {
  Vec3<T> l;
  CalcVectorWorldToCs(l, v);
  const T c = std::cos(a), s = std::sin(a);
  const Vec3<T> r(l.x * c - l.y * s, l.x * s + l.y * c, l.z);
  CalcVectorCsToWorld(v, r);
}

template <class T>
void CSys<T>::RotatePntACW(Vec3<T>& p, T a) const {
  Vec3<T> l;
  CalcPntWorldToCs(l, p);
  const T c = std::cos(a), s = std::sin(a);
  const Vec3<T> r(l.x * c - l.y * s, l.x * s + l.y * c, l.z);
  CalcPntCsToWorld(p, r);
}

template <class T>
void CSys<T>::RotateCSys(T a) {
  const CSys before = *this;
  Vec3<T> i = I, j = J;
  before.RotateVectorACW(i, a);
  before.RotateVectorACW(j, a);
  I = i;
  J = j;
}

template <class T>
void CSys<T>::RotateCSysACW(CSys& s, T a) const {
  const CSys frame = *this;  // s may be this frame
  frame.RotateVectorACW(s.I, a);
  frame.RotateVectorACW(s.J, a);
  frame.RotateVectorACW(s.K, a);
  frame.RotatePntACW(s.origin, a);
  s.I.Normalize();
  s.J.Normalize();
  s.K.Normalize();
}

template <class T>
void CSys<T>::RotateCSysACWlegacy(CSys& s, T a) const {
  const CSys frame = *this;
  frame.RotateVectorACW(s.I, a);
  frame.RotateVectorACW(s.J, a);
  frame.RotateVectorACW(s.K, a);
}

namespace {

// The rotation about axis 0, 1 or 2 by a: rows of Rx = [[1,0,0],[0,c,-s],
// [0,s,c]], Ry = [[c,0,s],[0,1,0],[-s,0,c]], Rz = [[c,-s,0],[s,c,0],[0,0,1]].
template <class T>
Mat3<T> AxisRotation(int axis, T a) {
  const T c = std::cos(a), s = std::sin(a);
  Mat3<T> m;
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;
  m.At(axis, axis) = T(1);
  m.At(u, u) = c;
  m.At(u, v) = -s;
  m.At(v, u) = s;
  m.At(v, v) = c;
  return m;
}

}  // namespace

template <class T>
void CSys<T>::RotateCSysXYZ(CSys& out, Vec3<T>& angles) const {
  if (angles.x == T(0) && angles.y == T(0) && angles.z == T(0)) {
    out = *this;
    return;
  }
  const CSys frame = *this;
  Mat3<T> m;
  bool any = false;
  for (int axis = 0; axis < 3; ++axis) {
    if (angles[axis] == T(0)) continue;
    Mat3<T> r = AxisRotation(axis, angles[axis]);
    if (!any) {
      m = r;
      any = true;
    } else {
      Mat3<T> product;
      m.DotMatrix(product, r);
      m = product;
    }
  }
  frame.CalcVectorCsToWorld(out.I, Vec3<T>(m.At(0, 0), m.At(1, 0), m.At(2, 0)));
  frame.CalcVectorCsToWorld(out.J, Vec3<T>(m.At(0, 1), m.At(1, 1), m.At(2, 1)));
  frame.CalcVectorCsToWorld(out.K, Vec3<T>(m.At(0, 2), m.At(1, 2), m.At(2, 2)));
}

// ---------------------------------------------------------------- queries

template <class T>
bool CSys<T>::IsNaN() const {
  for (const Vec3<T>* v : {&I, &J, &K, &origin})
    if (std::isnan(v->x) || std::isnan(v->y) || std::isnan(v->z)) return true;
  return false;
}

template <class T>
bool CSys<T>::IsActive() const {
  const Vec3<T> zero;
  return I != zero && J != zero && K != zero;
}

template <class T>
bool CSys<T>::IsRight() const {
  return CrossRight(I, J).Angle(K) < std::numbers::pi_v<T> / T(2);
}

template <class T>
e_PAxis CSys<T>::RecognizePAxis(T tol) const {
  if (!(std::fabs(origin.x) < tol && std::fabs(origin.y) < tol && std::fabs(origin.z) < tol))
    return PAXIS_FREE;
  if (std::fabs(I.x) != T(1) && std::fabs(I.y) != T(1) && std::fabs(I.z) != T(1))
    return PAXIS_FREE;
  return K.RecognizePAxis(tol);
}

template <class T>
bool CSys<T>::Export(MemBlockW& out) const {
  return I.Export(out) && J.Export(out) && K.Export(out) && origin.Export(out);
}

template <class T>
bool CSys<T>::Import(MemBlockR& in, double version) {
  return I.Import(in, version) && J.Import(in, version) && K.Import(in, version) &&
         origin.Import(in, version);
}

// ---------------------------------------------------------------- plane operations

namespace {

template <class T>
constexpr T kPi = std::numbers::pi_v<T>;

// Angle of the 2D vector w from +x anticlockwise in [0, 2 pi); -1 for zero.
template <class T>
T AcwFromX(const Vec2<T>& w) {
  const T a = Vec2<T>(1, 0).Angle(w);
  return w.y < T(0) ? T(2) * kPi<T> - a : a;
}

}  // namespace

template <class T>
T CSys<T>::AngleAcwVectorWorld(const Vec3<T>& v) const {
  Vec2<T> w(I.Dot(v), J.Dot(v));
  const T len = w.Len();
  w = static_cast<double>(len) > 1e-10 ? w / len : Vec2<T>();
  return AcwFromX(w);
}

template <class T>
T CSys<T>::AngleAcwPntWorld(const Vec3<T>& p, T ref) const {
  Vec2<T> uv;
  CalcPntWorldToCs(uv, p);
  const T A = AcwFromX(uv);
  T b = A > kPi<T> ? A - T(2) * kPi<T> : A;
  if (b > T(-1e-10) && b < T(1e-10)) b = T(0);
  if (static_cast<double>(b) > 3.141592653489793 && static_cast<double>(b) < 3.141592653689793)
    b = kPi<T>;
  if (ref == T(0) || !std::isfinite(ref)) return b;

  const T turn = T(2) * kPi<T>;
  const T n = std::trunc(ref / kPi<T>);
  if (ref > T(0)) {
    // Place b in [n pi - pi/2, n pi + 3 pi/2).
    const T lo = n * kPi<T> - kPi<T> / T(2);
    b += turn * std::ceil((lo - b) / turn);
    while (b < lo) b += turn;
    while (b >= lo + turn) b -= turn;
  } else {
    // Place b in (n pi - 3 pi/2, n pi + pi/2].
    const T hi = n * kPi<T> + kPi<T> / T(2);
    b -= turn * std::ceil((b - hi) / turn);
    while (b > hi) b -= turn;
    while (b <= hi - turn) b += turn;
  }
  return b;
}

template <class T>
int CSys<T>::CalcAcwWorld(const Vec3<T>& a, const Vec3<T>& b) const {
  const T c = I.Dot(a) * J.Dot(b) - J.Dot(a) * I.Dot(b);
  if (c > T(0)) return 1;
  if (c < T(0)) return 0;
  return -1;
}

namespace {

// Sums the signed turning of a chain of 2D edges fed one at a time: each
// corner between consecutive edges d1, d2 adds the angle between them when
// d1 x d2 > 0 and subtracts it otherwise (with skipStraight, a corner whose
// d1 x d2 is exactly 0 adds nothing).
template <class T>
class Turning {
 public:
  explicit Turning(bool skipStraight) : skipStraight(skipStraight) {}

  void AddEdge(const Vec2<T>& d2) {
    if (havePrev) {
      const T c = prev.Cross2D(d2);
      if (!(skipStraight && c == T(0))) {
        const T a = prev.Angle(d2);
        sum += c > T(0) ? a : -a;
      }
    }
    prev = d2;
    havePrev = true;
  }

  // 1 for a positive sum, 0 for a negative one, -1 for zero.
  int Winding() const {
    if (sum > T(0)) return 1;
    if (sum < T(0)) return 0;
    return -1;
  }

 private:
  bool skipStraight;
  bool havePrev = false;
  Vec2<T> prev;
  T sum = T(0);
};

}  // namespace

template <class T>
int CSys<T>::CalcAcwWorld(const VectorArray<Vec3<T>, T>& loop) const {
  const int n = loop.count;
  if (n < 3) return -1;
  Turning<T> turning(false);
  for (int k = 1; k < n; ++k) {
    const Vec3<T> d = loop[k] - loop[k - 1];
    const Vec2<T> e(I.Dot(d), J.Dot(d));
    // An edge without length in the plane has no direction: its corners
    // would count as left turns of angle -1, so it is left out.
    if (e.Len() != T(0)) turning.AddEdge(e);
  }
  return turning.Winding();
}

template <class T>
int CSys<T>::CalcOrient2D(const VectorArray<Vec3<T>, T>& loop) {
  const int n = loop.count;
  if (n < 3) return -1;
  Turning<T> turning(true);
  for (int k = 1; k < n; ++k)
    turning.AddEdge(Vec2<T>(loop[k].x - loop[k - 1].x, loop[k].y - loop[k - 1].y));
  return turning.Winding();
}

template <class T>
bool CSys<T>::IsPntsOnPlane(const VectorArray<Vec3<T>, T>& points, T tol) const {
  for (int m = 0; m < points.count; ++m)
    if (std::fabs(ProjPntToLineNorm<T, Vec3<T>>(points[m], origin, K)) > tol) return false;
  return true;
}

template <class T>
void CSys<T>::Offset(VectorArray<Vec3<T>, T>& first, VectorArray<Vec3<T>, T>& second,
                     const VectorArray<Vec3<T>, T>& line, int side, T dist) const {
  const int n = line.count;
  if (n < 2) {
    first.ReAlloc(0);
    second.ReAlloc(0);
    return;
  }
  first.ReAlloc(n);
  second.ReAlloc(n);
  const bool closed = line.IsClosed();
  for (int k = 0; k < n; ++k) {
    const Vec3<T>& p = line[k];
    Vec3<T> w;
    T f = T(1);
    if (k > 0 && k < n - 1) {
      f = NormalizeVector3PntFwd<T>(w, line[k - 1], p, line[k + 1]);
    } else if (closed) {
      // Both ends of a closed line turn around the same corner.
      f = NormalizeVector3PntFwd<T>(w, line[n - 2], p, line[1]);
    } else if (k == 0) {
      w = (line[1] - line[0]).Unit();
    } else {
      w = (line[n - 1] - line[n - 2]).Unit();
    }
    const Vec3<T> shift = CrossRight(K, w).Unit() * (f * dist);
    switch (side) {
      case 0:
        first[k] = p;
        second[k] = p - shift;
        break;
      case 1:
        first[k] = p + shift;
        second[k] = p;
        break;
      case 2:
        first[k] = p + shift * T(0.5);
        second[k] = p - shift * T(0.5);
        break;
      default:
        break;
    }
  }
}

template <class T>
int CSys<T>::CheckQuadrant(Vec3<T>& v) const {
  const T half = kPi<T> / T(2);
  const T aI = v.Angle(I);
  const T aJ = v.Angle(J);
  const auto obtuse = [half](T x) { return half <= x && x <= kPi<T>; };
  if (aI <= half && aJ <= half) return 0;
  if (obtuse(aI) && aJ <= half) return 1;
  if (obtuse(aI) && obtuse(aJ)) return 2;
  return 3;
}

template <class T>
T CSys<T>::CheckPlaneSide(const Vec3<T>& p) const {
  return (p - origin).Unit().Angle(K) < kPi<T> / T(2) ? T(1) : T(-1);
}

template <class T>
void CSys<T>::AngleSnap(Vec3<T>& out, const Vec3<T>& a, const Vec3<T>& b, T step) const {
  const Vec3<T> v = (a - b).Unit();
  const T c = v.Angle(I);
  if (!(c > T(0) && c < kPi<T>) || !(step > T(0))) {
    out = v;
    return;
  }
  const T phi = std::round(c / step) * step;
  const T y = CalcAcwWorld(I, v) == 1 ? std::sin(phi) : -std::sin(phi);
  out = I * std::cos(phi) + J * y;
}

template <class T>
void CSys<T>::CrossSnap(Vec3<T>& out, const Vec3<T>& a, const Vec3<T>& b) const {
  Vec3<T> d = a - b;
  switch (CheckQuadrant(d)) {
    case 0: out = I + J; break;
    case 1: out = J - I; break;
    case 2: out = -(I + J); break;
    default: out = I - J; break;
  }
  out.Normalize();
}

template <class T>
void CSys<T>::CrossSnapShape(Vec3<T>& out, const Vec3<T>& a, const Vec3<T>& b,
                             const Vec3<T>& size, int flag) const {
  const T wI = flag != 0 ? size.y : size.x;
  const T wJ = flag != 0 ? size.x : size.y;
  Vec3<T> d = a - b;
  switch (CheckQuadrant(d)) {
    case 0: out = I * wI + J * wJ; break;
    case 1: out = J * wJ - I * wI; break;
    case 2: out = -(I * wI + J * wJ); break;
    default: out = I * wI - J * wJ; break;
  }
  out.Normalize();
}

template <class T>
void CSys<T>::AlignK_upJ(const Vec3<T>& dir, T tol) {
  if (std::acos(Vec3<T>::AngleCos(K, dir)) <= tol) return;
  const T aJ = std::acos(Vec3<T>::AngleCos(J, dir));
  if (tol < aJ && aJ < kPi<T> - tol) {
    I.Cross(J, dir);
    I.Normalize();
    const T aMean = std::acos(Vec3<T>::AngleCos(J, (dir + K).Unit()));
    if (aMean < kPi<T> / T(4) || aMean > T(3) * kPi<T> / T(4)) I = -I;
  }
  J.Cross(dir, I);
  J.Normalize();
  K = dir;
}

template <class T>
Vec3<T> CSys<T>::MirrorPnt(const Vec3<T>& p, const Vec3<T>& a, const Vec3<T>& n) {
  const T nn = n.Dot(n);
  const T r = nn != T(0) ? T(-2) * (p - a).Dot(n) / nn : T(0);
  return p + n * r;
}

template <class T>
Vec3<T> CSys<T>::MirrorNormal(const Vec3<T>& a, const Vec3<T>& b) const {
  return CrossRight(K, (b - a).Unit()).Unit();
}

template <class T>
void CSys<T>::MirrorCSys(CSys& s, const Vec3<T>& a, const Vec3<T>& b) const {
  const Vec3<T> n = MirrorNormal(a, b);
  const Vec3<T> o = s.origin;
  const Vec3<T> mo = MirrorPnt(o, a, n);
  for (Vec3<T>* axis : {&s.I, &s.J, &s.K}) *axis = (MirrorPnt(o + *axis, a, n) - mo).Unit();
  s.origin = mo;
}

template <class T>
void CSys<T>::IntersectEventCSys(Vec3<T>& out, const BRay<T>& ray) const {
  const double angle = std::acos(static_cast<double>(Vec3<T>::AngleCos(ray.dir, K)));
  if (angle > 1.5707963266948965 && angle < 1.5707963268948966) {
    ProjectionPntToPlane(out, ray.origin, origin, K);
    return;
  }
  ray.IntersectRayPlane(out, origin, K);
}

template <class T>
void CSys<T>::IntersectEventCSysCsFast(Vec2<T>& out, const BRay<T>& ray, e_PAxis axis) const {
  if (!IsPrincipalAxis(axis)) {
    Vec3<T> p;
    ray.IntersectRayPlaneFast(p, origin, K);
    CalcPntWorldToCs(out, p);
    return;
  }
  const int i = xpaxis[axis];
  const int j = ypaxis[axis];
  out = Vec2<T>(T(xpsign[axis]) * (ray.origin[i] - origin[i]),
                T(ypsign[axis]) * (ray.origin[j] - origin[j]));
}

template class CSys<double>;
template class CSys<float>;
