#include "geometry/curves/NurbsSegment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/FloatBits.h"
#include "foundation/math/ProjPntToLineNorm.h"
#include "foundation/math/Range.h"
#include "foundation/text/DebugLog.h"
#include "foundation/text/DynamicString.h"
#include "foundation/text/QSPrintf.h"
#include "geometry/curves/BasisFuns.h"
#include "geometry/curves/CurveFit.h"
#include "geometry/curves/CurvedSegImpl.h"
#include "geometry/curves/SegBoxImpl.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/curves/SegIterateImpl.h"
#include "geometry/curves/SegN.h"
#include "geometry/curves/StoredScalar.h"
#include "geometry/cuts/SegCut.h"
#include "geometry/mesh/IntersectStraightLinesAxis.h"

namespace {

constexpr double kPi = 3.141592653589793;

template <class T>
bool GoodWeight(T w) {
  return w > T(0) && std::isfinite(w);
}

template <class T>
void Append(Container<BaseSegment<T>>& out, BaseSegment<T>* seg, int step) {
  out.items = MoveItemToCont(out.items, out.count, out.capacity, seg, step);
}

// The reference (v, w) without a point.
template <class T>
void SetCp(PntPw<T>& r, const Vec3<T>& v, T w) {
  r.AllocCp(v);
  r.ChangeWeight(w);
}

}  // namespace

// ------------------------------------------------------------ construction

template <class T>
NurbsSegment<T>::NurbsSegment(const Vec3<T>& v, int index, const BKnot<T>& k, int segId) {
  AllocSingular(v, index, k);
  if (segId >= 0) this->id = segId;
}

template <class T>
NurbsSegment<T>::NurbsSegment(const Points<T>& pts, const DynamicArray<int>& idx, const DynamicArray<T>& w,
                              int degree, bool closedSeg) {
  const int n = idx.count;
  const bool cl = closedSeg && n >= degree;
  if (degree > n - 1) degree = n - 1;
  const int rep = cl && degree > 0 ? degree : 0;
  cp.Alloc(n + rep);
  for (int j = 0; j < n + rep; ++j) {
    const int s = j % (n > 0 ? n : 1);
    const T wj = s < w.count && GoodWeight(w[s]) ? w[s] : T(1);
    PntPw<T>& r = cp.items[j];
    SetCp(r, PointPosition(pts, idx[s]), wj);
    r.pnt = idx[s];
  }
  if (n > 0 && degree >= 0) knot.AllocDefKnot(degree, cl, cp.count);
  this->closed = cl && rep > 0;
  this->bubble.axis = -1;
  if (n > 0) segbox::SetFinite(*this, n, [&](int i) { return PointPosition(pts, idx[i]); });
}

template <class T>
NurbsSegment<T>::NurbsSegment(const VectorArray<Vec3<T>, T>& pts, const DynamicArray<T>* params, int degree,
                              bool closedSeg) {
  this->AllocInterp(pts, params, degree, closedSeg);
}

template <class T>
NurbsSegment<T>::NurbsSegment(const ObjectArray<PntPw<T>>& cps, const BKnot<T>& k, int segId, const e_SegId&) {
  cp = cps;
  knot = k;
  if (segId != -1) this->id = segId;
  RefreshClosed();
  RefreshBox();
}

template <class T>
NurbsSegment<T>::NurbsSegment(const PRef<T>& a, const PRef<T>& b) {
  AllocLine(a, b);
}

template <class T>
NurbsSegment<T>::NurbsSegment(const Points<T>& pts, int i0, int i1) {
  cp.Alloc(2);
  cp.items[0].AllocCpPnt(PointPosition(pts, i0), i0);
  cp.items[1].AllocCpPnt(PointPosition(pts, i1), i1);
  knot.AllocDefKnot(1, false, 2);
  this->bubble.axis = -1;
  this->box.Set2Pnt(cp.items[0].CalcCp(), cp.items[1].CalcCp());
}

template <class T>
NurbsSegment<T>::NurbsSegment(const Vec3<T>& a, const Vec3<T>& b) {
  AllocLine(a, b);
}

template <class T>
void NurbsSegment<T>::AllocSeg(const VectorArray<Vec3<T>, T>& pts, const DynamicArray<T>* w, int degree,
                               bool closedSeg) {
  const int n = pts.count;
  const bool cl = closedSeg && n >= degree;
  if (degree > n - 1) degree = n - 1;
  const int rep = cl && degree > 0 ? degree : 0;
  cp.Alloc(n + rep);
  for (int j = 0; j < n + rep; ++j) {
    const int s = j % (n > 0 ? n : 1);
    const T wj = w && s < w->count && GoodWeight((*w)[s]) ? (*w)[s] : T(1);
    SetCp(cp.items[j], pts[s], wj);
  }
  if (n > 0 && degree >= 0) knot.AllocDefKnot(degree, cl, cp.count);
  this->closed = cl && rep > 0;
  this->bubble.axis = -1;
  if (n > 0) segbox::SetFinite(*this, n, [&](int i) { return pts[i]; });
}

template <class T>
void NurbsSegment<T>::AllocSingular(const Vec3<T>& v, int index, const BKnot<T>& k) {
  if (!k.IsValid()) return;
  // An unclamped vector is a closed segment: it gets the repeats too, so
  // evaluation finds every control point it reads.
  cp.Alloc(k.count - k.degree - 1);
  for (PntPw<T>& r : cp) r.AllocCpPnt(v, index);
  knot = k;
  this->closed = k.items[0] != k.items[k.degree];
  this->bubble.axis = -1;
  this->box.Set2Pnt(v, v);
}

template <class T>
void NurbsSegment<T>::AllocArc(const Vec3<T>& p0, const Vec3<T>& p1, const Vec3<T>& p2, int i0, int i1,
                               int i2) {
  const T w = std::cos((p2 - p0).Angle(p1 - p0));
  cp.Alloc(3);
  SetCp(cp.items[0], p0, T(1));
  SetCp(cp.items[1], p1, w);
  SetCp(cp.items[2], p2, T(1));
  cp.items[0].pnt = i0;
  cp.items[1].pnt = i1;
  cp.items[2].pnt = i2;
  knot.AllocDefKnot(2, false, 3);
  this->bubble.axis = -1;
  this->box.Set2Pnt(p0, p2);
  this->box.AddPnt(p1);
}

template <class T>
bool NurbsSegment<T>::AllocAprox(DynamicArray<T>& params, const VectorArray<Vec3<T>, T>& pts, int degree,
                                 int n) {
  if (pts.count < 2) return false;
  if (!GlobalCurveAprox(pts, degree, n - 1, knot, cp, params)) return false;
  this->closed = false;
  ClearPnt();
  this->bubble.axis = -1;
  this->box.Set(pts.items, pts.count);
  return true;
}

template <class T>
void NurbsSegment<T>::RefreshBoxFit() {
  this->box.SetEmpty();
  this->bubble.axis = -1;
  const int p = knot.degree;
  const int k = knot.count;
  if (!knot.IsValid() || cp.count == 0) return;
  Vec3<T> x;
  for (int s = p; s <= k - p - 2; ++s) {
    const T a = knot.items[s], step = (knot.items[s + 1] - a) * T(0.125);
    for (int j = 0; j < 8; ++j) {
      CalcPnt(x, a + T(j) * step);
      this->box.AddPnt(x);
    }
  }
  CalcPnt(x, knot.items[k - p - 1]);
  this->box.AddPnt(x);
}

// ---------------------------------------------------------- static builders

template <class T>
void NurbsSegment<T>::CircleCS(Chain& cont, T r) {
  const Vec3<T> v[8] = {{0, -r, 0}, {r, -r, 0}, {r, 0, 0},  {r, r, 0},
                        {0, r, 0},  {-r, r, 0}, {-r, 0, 0}, {-r, -r, 0}};
  for (int q = 0; q < 4; ++q) {
    auto* s = new NurbsSegment();
    s->AllocArc(v[2 * q], v[2 * q + 1], v[(2 * q + 2) % 8], -1, -1, -1);
    Append<T>(cont, s, 4);
  }
}

template <class T>
void NurbsSegment<T>::EllipseCS(Chain& cont, T a, T b) {
  if (!(a > T(0)) || !(b > T(0))) return;
  Chain circle;
  CircleCS(circle, a);
  for (int q = 0; q < circle.count; ++q) {
    circle.items[q]->Scale2D(Vec2<T>(T(1), b / a));
    Append<T>(cont, circle.items[q], 4);
    circle.items[q] = nullptr;
  }
  circle.count = 0;
}

template <class T>
int NurbsSegment<T>::ArcPieceCount(T sweep) {
  const double q = std::fabs(static_cast<double>(sweep)) / (kPi / 2);
  if (!(q > 0.0) || !(q <= 4096.0 + 1e-9)) return 0;
  // A sweep typed as a whole number of quarters may round a hair above it.
  return std::max(1, static_cast<int>(std::ceil(q - 1e-9)));
}

template <class T>
void NurbsSegment<T>::ArcPieceCps(T r, T a0, T a1, Vec3<T> (&cps)[3], T& weight) {
  // The tangents at the two ends meet on the bisecting direction at
  // r / cos h: straight from the angles, so a short piece or a small radius
  // has a corner as exact as a long one.
  const T h = (a1 - a0) / T(2), m = (a0 + a1) / T(2);
  weight = std::cos(h);
  const T d = r / weight;
  cps[0] = Vec3<T>(r * std::cos(a0), r * std::sin(a0), T(0));
  cps[1] = Vec3<T>(d * std::cos(m), d * std::sin(m), T(0));
  cps[2] = Vec3<T>(r * std::cos(a1), r * std::sin(a1), T(0));
}

namespace {

template <class T>
void AppendArcPieces(Container<BaseSegment<T>>& cont, T r, T a0, T sweep, int pieces) {
  BKnot<T> k;
  k.AllocDefKnot(2, false, 3);
  for (int j = 0; j < pieces; ++j) {
    const T b0 = a0 + sweep * T(j) / T(pieces);
    const T b1 = j + 1 == pieces ? a0 + sweep : a0 + sweep * T(j + 1) / T(pieces);
    Vec3<T> v[3];
    T w;
    NurbsSegment<T>::ArcPieceCps(r, b0, b1, v, w);
    ObjectArray<PntPw<T>> cps;
    cps.Alloc(3);
    SetCp(cps.items[0], v[0], T(1));
    SetCp(cps.items[1], v[1], w);
    SetCp(cps.items[2], v[2], T(1));
    Append<T>(cont, new NurbsSegment<T>(cps, k, -1, e_SegId{}), pieces);
  }
}

}  // namespace

template <class T>
void NurbsSegment<T>::ArcCS(Chain& cont, T r, T theta) {
  if (!(theta != T(0)) || !std::isfinite(theta) || !std::isfinite(r)) return;
  const int pieces = ArcPieceCount(theta);
  if (pieces < 1) return;  // more turns than any drawing asks for
  AppendArcPieces<T>(cont, r, T(0), theta, pieces);
}

template <class T>
void NurbsSegment<T>::ArcCS(Chain& cont, const Vec3<T>& a, const Vec3<T>& b) {
  const T r = a.Len();
  if (!(r > T(0)) || r > T(2e8)) return;
  const Vec2<T> a2(a.x, a.y), b2(b.x, b.y);
  T a0 = a2.Angle();
  if (a0 < T(0)) return;  // straight up or down: no direction in the plane
  if (a.y < T(0)) a0 = T(2 * kPi) - a0;
  T sweep = a2.Angle(b2);
  if (sweep < T(0)) return;
  const T cross = a2.Cross2D(b2);
  if (cross < T(0)) sweep = T(2 * kPi) - sweep;
  // Directions a hair apart give an angle that rounds to 0 while their cross
  // product does not: the sweep as computed is what decides, and a sweep of
  // 0 is the full circle.
  if (sweep == T(0)) sweep = T(2 * kPi);
  const int pieces = ArcPieceCount(sweep);
  if (pieces < 1) return;
  AppendArcPieces<T>(cont, r, a0, sweep, pieces);
}

template <class T>
NurbsSegment<T>* NurbsSegment<T>::CreateArc(const Vec3<T>& p0, const Vec3<T>& p1, const Vec3<T>& p2) {
  auto* s = new NurbsSegment();
  s->AllocArc(p0, p1, p2, -1, -1, -1);
  return s;
}

template <class T>
NurbsSegment<T>* NurbsSegment<T>::CreateTanLine(const Vec3<T>& p, const Vec3<T>& d, T len) {
  return new NurbsSegment(p, p + d * len);
}

template <class T>
void NurbsSegment<T>::Curve(Chain& cont, const VectorArray<Vec3<T>, T>& pts, const DynamicArray<T>& w, int degree,
                            bool closedSeg) {
  auto* s = new NurbsSegment();
  s->AllocSeg(pts, &w, degree, closedSeg);
  Append<T>(cont, s, 1);
}

template <class T>
NurbsSegment<T>* NurbsSegment<T>::CloneNSeg(const BaseSegment<T>& src) {
  if (src.Count() == 2) {
    auto* s = new NurbsSegment(src.PC(0), src.PC(1));
    if (src.id >= 0) s->id = src.id;
    return s;
  }
  if (src.SegType() == SegType_Nurbs) return static_cast<NurbsSegment*>(src.Clone());
  if (src.SegType() != SegType_Bezier) return nullptr;
  auto* s = new NurbsSegment();
  s->Copy(src, false);
  return s;
}

template <class T>
void NurbsSegment<T>::CalculatePw_CS(Vec4<T>& out, int i, const CSys<T>& cs) const {
  const PntPw<T>& r = cp.items[i];
  const T w = r.pw.w;
  Vec3<T> l;
  cs.CalcPntWorldToCs(l, Vec3<T>(r.pw.x / w, r.pw.y / w, r.pw.z / w));
  out = Vec4<T>(l.x * w, l.y * w, l.z * w, w);
}

// ------------------------------------------------------------------ filling

template <class T>
void NurbsSegment<T>::AllocP(int n) {
  cp.Alloc(n);
}

template <class T>
void NurbsSegment<T>::AllocPIntr(const BaseSegment<T>& src, const Interval& r) {
  curvedseg::AllocPIntr(*this, src, r);
}

template <class T>
void NurbsSegment<T>::AllocLine(const PRef<T>& a, const PRef<T>& b) {
  cp.Alloc(2);
  const PRef<T>* e[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    PntPw<T>& r = cp.items[i];
    r.pw = e[i]->CalcPw4();
    r.state = e[i]->state;
    r.pnt = e[i]->pnt;
    r.uv = e[i]->uv;
  }
  knot.AllocDefKnot(1, false, 2);
  RefreshBox();
}

template <class T>
void NurbsSegment<T>::AllocLine(const PRef<T>& a, const PRef<T>& b, T t0, T t1) {
  curvedseg::AllocLine(*this, a, b, t0, t1);
}

template <class T>
void NurbsSegment<T>::AllocLine(const Vec3<T>& a, const Vec3<T>& b) {
  curvedseg::AllocLine(*this, a, b);
}

template <class T>
void NurbsSegment<T>::AllocDefKnot(bool closedKnot) {
  curvedseg::AllocDefKnot(*this, closedKnot);
}

template <class T>
void NurbsSegment<T>::AllocLength(T tol) {
  curvedseg::AllocLength(*this, tol);
}

// ------------------------------------------------------------------ clones

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneEmpty() const {
  return new NurbsSegment();
}

namespace {

// dst, empty and without a buffer, becomes a copy of src's N items in a
// buffer of exactly N, as the arrays' assignment leaves a fresh copy; false,
// dst untouched, when no buffer is to be had.
template <int N, class A>
bool CopyFixed(A& dst, const A& src) {
  using Item = std::remove_reference_t<decltype(*src.items)>;
  void* p = ElementPool::ArrayAlloc(sizeof(Item) * N);
  if (!p) return false;
  // Copy-constructed in place: the points carry a virtual table, so their
  // bytes alone do not make objects.
  Item* items = static_cast<Item*>(p);
  for (int i = 0; i < N; ++i) ::new (static_cast<void*>(items + i)) Item(src.items[i]);
  dst.items = items;
  dst.count = N;
  dst.capacity = N;
  return true;
}

}  // namespace

// Copy's NURBS branch, without its virtual call and kind test: every
// offset clones each of its bases. A derived kind copies through Copy.
template <class T>
BaseSegment<T>* NurbsSegment<T>::Clone() const {
  if (SegType() != SegType_Nurbs) return curvedseg::CloneCopy(*this, false);
  // Default-initialised, not value-initialised: every member has its
  // initialiser, and zeroing the whole object first only to write those
  // over it cost as much as the copy itself.
  auto* c = new NurbsSegment;
  c->CopySeg(*this);
  // A line of a chain of points (two points, four knots: every base of an
  // outline's offset) is copied in fixed sizes, without the general growth.
  if (cp.count == 2 && knot.count == 4 && CopyFixed<2>(c->cp, cp) && CopyFixed<4>(c->knot, knot)) {
    c->knot.degree = knot.degree;
    return c;
  }
  c->cp = cp;
  c->knot = knot;
  return c;
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneNoPnt() const {
  return curvedseg::CloneCopy(*this, true);
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneSingular(const Vec3<T>& p, int pnt) const {
  return new NurbsSegment(p, pnt, knot, this->id);
}

namespace {

// A copy whose control positions are f(position), weights kept, no points.
template <class T, class F>
NurbsSegment<T>* CloneMapped(const NurbsSegment<T>& src, F f) {
  auto* c = new NurbsSegment<T>();
  c->closed = src.closed;
  c->cp.Alloc(src.cp.count);
  for (int i = 0; i < src.cp.count; ++i) SetCp(c->cp.items[i], f(src.cp.items[i].CalcCp()), src.cp.items[i].pw.w);
  c->knot = src.knot;
  return c;
}

}  // namespace

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneMove(const Vec3<T>& v, T s) const {
  const Vec3<T> d = v * s;
  return CloneMapped<T>(*this, [&d](const Vec3<T>& p) { return p + d; });
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneProjectNoPnt(const CSys<T>& cs) const {
  return CloneMapped<T>(*this, [&cs](const Vec3<T>& p) {
    return p - cs.K * ProjPntToLineNorm<T>(p, cs.origin, cs.K);
  });
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneProjectNoPnt(const Vec3<T>& dir, const CSys<T>& cs) const {
  return CloneMapped<T>(*this, [&](const Vec3<T>& p) {
    Vec3<T> q;
    cs.IntersectEventCSys(q, BRay<T>(p, dir));
    return q;
  });
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneWorldToCs(const CSys<T>& cs, e_CloneP mode) const {
  return curvedseg::CloneWorldToCs(*this, cs, mode);
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneCsToWorld(const CSys<T>& cs, e_CloneP mode) const {
  return curvedseg::CloneCsToWorld(*this, cs, mode);
}

// ----------------------------------------------------------------- editing

template <class T>
void NurbsSegment<T>::Copy(const BaseSegment<T>& src, bool clearPnt) {
  this->CopySeg(src);
  if (src.SegType() == SegType_Nurbs) {
    const auto& s = static_cast<const NurbsSegment&>(src);
    if (&s != this) {
      cp = s.cp;
      knot = s.knot;
    }
  } else {
    const int n = src.Count();
    cp.Alloc(n);
    for (int i = 0; i < n; ++i) {
      const PRef<T>& r = src.PC(i);
      cp.items[i].pw = r.CalcPw4();
      cp.items[i].state = r.state;
      cp.items[i].pnt = r.pnt;
      cp.items[i].uv = r.uv;
    }
    src.CalcKnot(knot);
  }
  if (clearPnt) ClearPnt();
}

template <class T>
void NurbsSegment<T>::Reset() {
  this->id = -1;
  this->box.isSet = false;
  this->bubble.axis = -1;
  cp.Alloc(0);
  knot.Reset();
  arcs.Reset();
}

template <class T>
void NurbsSegment<T>::RefreshClosed() {
  this->closed = curvedseg::IsClosedKnot(knot);
}

template <class T>
void NurbsSegment<T>::RefreshNoPnt(Points<T>& pts) {
  pts.RefreshNoPnt(cp, this->closed ? knot.degree : 0);
}

template <class T>
void NurbsSegment<T>::RefreshP(const Points<T>& pts) {
  for (PntPw<T>& r : cp) curvedseg::RefreshOne(r, pts);
}

template <class T>
void NurbsSegment<T>::RefreshP(const Points<T>& pts, int i) {
  if (i >= 0 && i < cp.count) curvedseg::RefreshOne(cp.items[i], pts);
}

template <class T>
void NurbsSegment<T>::RefreshBox(const Points<T>& pts) {
  curvedseg::BoxOfPnts(*this, pts, cp);
}

template <class T>
void NurbsSegment<T>::RefreshBox() {
  // Two control points (a line, the base of every chain offset): as the
  // line's box, when both are finite.
  if (cp.count == 2 && segbox::SetTwoFinite(*this, cp.items[0].CalcCp(), cp.items[1].CalcCp())) return;
  curvedseg::BoxOfCps(*this, cp);
}

template <class T>
void NurbsSegment<T>::RemapPLegacy(Remap<T>& remap) {
  curvedseg::RemapLegacy(cp, remap);
}

template <class T>
void NurbsSegment<T>::ClearPnt() {
  curvedseg::ClearPnt(cp);
}

template <class T>
void NurbsSegment<T>::ChangeWeight(int i, T w) {
  if (i >= 0 && i < cp.count) cp.items[i].ChangeWeight(w);
}

template <class T>
bool NurbsSegment<T>::SetKnot(const BKnot<T>& k) {
  return curvedseg::SetKnot(knot, k, this->closed);
}

template <class T>
void NurbsSegment<T>::NormalizeKnot() {
  knot.ScaleParamRange(T(0), T(1), this->closed);
}

template <class T>
void NurbsSegment<T>::Reverse() {
  curvedseg::ReverseArray(cp);
  knot.Reverse();
}

template <class T>
void NurbsSegment<T>::ShiftClosed(int k) {
  curvedseg::ShiftClosed(cp, knot, k);
}

template <class T>
void NurbsSegment<T>::Flatten2D() {
  for (PntPw<T>& r : cp) r.pw.z = T(0);
  segbox::Flatten2D(*this);
}

template <class T>
void NurbsSegment<T>::Move(const Vec3<T>& v) {
  for (PntPw<T>& r : cp) {
    r.pw.x += r.pw.w * v.x;
    r.pw.y += r.pw.w * v.y;
    r.pw.z += r.pw.w * v.z;
  }
  segbox::Move(*this, v);
}

template <class T>
void NurbsSegment<T>::Move2D(const Vec2<T>& v) {
  for (PntPw<T>& r : cp) {
    r.pw.x += r.pw.w * v.x;
    r.pw.y += r.pw.w * v.y;
  }
  segbox::Move2D(*this, v);
}

template <class T>
void NurbsSegment<T>::Scale2D(const Vec2<T>& s) {
  for (PntPw<T>& r : cp) {
    r.pw.x *= s.x;
    r.pw.y *= s.y;
  }
  segbox::Scale2D(*this, s);
}

template <class T>
void NurbsSegment<T>::RotateAcw2D(T angle) {
  const T c = std::cos(angle), s = std::sin(angle);
  for (PntPw<T>& r : cp) {
    const T x = r.pw.x, y = r.pw.y;  // w x and w y rotate like x and y
    r.pw.x = x * c - y * s;
    r.pw.y = x * s + y * c;
  }
  if (this->box.isSet) RefreshBox();
}

namespace {

// The steps of TransfWorldToCs's loop below for two points, CalcCp,
// CalcPntWorldToCs and ChangeCp, in one lane of two-wide vector steps each
// (a lane rounds as the scalar operation does), the frame's twelve values
// and the weights given as values; pa and pb get the new positions.
template <class T>
[[gnu::always_inline]] inline void TransfTwo(Vec3<T>& pa, Vec3<T>& pb, Vec4<T>& a, Vec4<T>& b, T w0, T w1, bool flat,
                                             const T (&f)[12]) {
  typedef T V __attribute__((vector_size(2 * sizeof(T))));
  const V w = {w0, w1};
  const V x = V{a.x, b.x} / w, y = V{a.y, b.y} / w, z = V{a.z, b.z} / w;
  const V dx = x - f[9], dy = y - f[10], dz = z - f[11];
  const V u = f[0] * dx + f[1] * dy + f[2] * dz;
  const V v = f[3] * dx + f[4] * dy + f[5] * dz;
  V n = f[6] * dx + f[7] * dy + f[8] * dz;
  if (flat) n = V{T(0), T(0)};
  const V pu = w * u, pv = w * v, pn = w * n;
  a.x = pu[0];
  a.y = pv[0];
  a.z = pn[0];
  b.x = pu[1];
  b.y = pv[1];
  b.z = pn[1];
  pa = Vec3<T>(u[0], v[0], n[0]);
  pb = Vec3<T>(u[1], v[1], n[1]);
}

// Whether cs is the world's frame bit for bit (its zeros +0): then the
// world's values may stand for its own in the steps above, and the compiler
// drops the steps whose answer they fix (a division by 1, a product with 1,
// a difference with +0: the same bits for every operand), keeping the
// products with 0 and their sums, which can change a zero's sign.
template <class T>
bool IsWorldFrame(const CSys<T>& cs) {
  const auto one = FloatBits(T(1));
  return ((FloatBits(cs.I.x) ^ one) | FloatBits(cs.I.y) | FloatBits(cs.I.z) | FloatBits(cs.J.x) | (FloatBits(cs.J.y) ^ one) |
          FloatBits(cs.J.z) | FloatBits(cs.K.x) | FloatBits(cs.K.y) | (FloatBits(cs.K.z) ^ one) | FloatBits(cs.origin.x) |
          FloatBits(cs.origin.y) | FloatBits(cs.origin.z)) == 0;
}

}  // namespace

// Every offset takes its bases into its frame: the weighted points are read
// and written in place, without the virtual calls a point of the general
// transform (the same arithmetic).
//
// A line's two points of weight 1 give their box from the positions just
// placed, as this class's RefreshBox makes it: (1 p) / 1 is p, so it would
// read the same values back.
template <class T>
BaseSegment<T>* NurbsSegment<T>::TransfWorldToCs(const CSys<T>& cs, bool flat) {
  if (cp.count == 2) {
    // Two points (every base of a chain of points), for about half the
    // operations and one division of each coordinate for both.
    Vec4<T>& a = cp.items[0].pw;
    Vec4<T>& b = cp.items[1].pw;
    Vec3<T> pa, pb;
    if (a.w == T(1) && b.w == T(1) && IsWorldFrame(cs)) {
      // An offset in the world's frame (a modeller's flat outline), both
      // weights 1.
      constexpr T world[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
      TransfTwo<T>(pa, pb, a, b, T(1), T(1), flat, world);
    } else {
      const T frame[12] = {cs.I.x, cs.I.y, cs.I.z, cs.J.x, cs.J.y, cs.J.z,
                           cs.K.x, cs.K.y, cs.K.z, cs.origin.x, cs.origin.y, cs.origin.z};
      TransfTwo<T>(pa, pb, a, b, a.w, b.w, flat, frame);
    }
    if (a.w == T(1) && b.w == T(1) && segbox::SetTwoFinite(*this, pa, pb)) return this;
    RefreshBox();
    return this;
  }
  Vec3<T> ends[2];
  for (int i = 0; i < cp.count; ++i) {
    PntPw<T>& r = cp.items[i];
    Vec3<T> p = r.PntPw<T>::CalcCp();
    cs.CalcPntWorldToCs(p, p);
    if (flat) p.z = T(0);
    r.PntPw<T>::ChangeCp(p);
    if (i < 2) ends[i] = p;
  }
  if (cp.count == 2 && cp.items[0].pw.w == T(1) && cp.items[1].pw.w == T(1) &&
      segbox::SetTwoFinite(*this, ends[0], ends[1]))
    return this;
  RefreshBox();
  return this;
}

// -------------------------------------------------------------- evaluation

template <class T>
void NurbsSegment<T>::CalcPnt(Vec3<T>& out, T t) const {
  // Degree 1 (the lines every outline is made of) without the basis
  // record: BasisFuns and SegN::CalcPnt written out for two functions, the
  // same operations in the same order (the sums start from zero, as
  // theirs do), so the point is theirs bit for bit.
  if (knot.degree == 1 && knot.IsValid()) {
    const int span = knot.FindSpan(t);
    const T* k = knot.items;
    const T left = t - k[span];
    const T right = k[span + 1] - t;
    const T temp = T(1) / (right + left);
    const T b0 = T(0) + right * temp;
    const T b1 = left * temp;
    const Vec4<T>& c0 = cp.items[span - 1].pw;
    const Vec4<T>& c1 = cp.items[span].pw;
    Vec4<T> s;
    s.x += b0 * c0.x;
    s.y += b0 * c0.y;
    s.z += b0 * c0.z;
    s.w += b0 * c0.w;
    s.x += b1 * c1.x;
    s.y += b1 * c1.y;
    s.z += b1 * c1.z;
    s.w += b1 * c1.w;
    out = {s.x / s.w, s.y / s.w, s.z / s.w};
    return;
  }
  SegN<T> n;
  n.Alloc(knot, t, this->closed);
  n.CalcPnt(out, cp);
}

template <class T>
void NurbsSegment<T>::CalcTan(Vec3<T>& out, T t) const {
  Vec3<T> a[2];
  T w[2] = {T(0), T(0)};
  Vec3<T> ck[2];
  CurveDerivsAlg1(knot, cp, t, 1, a, w);
  RatCurveDerivs(a, w, 1, ck);
  out = ck[1];
  out.Normalize();
}

template <class T>
void NurbsSegment<T>::CalcTan(BRay<T>& out, T t) const {
  curvedseg::CalcTan(*this, out, t);
}

template <class T>
void NurbsSegment<T>::CalcDer(StaticArray<Vec3<T>, 3, 3>& out, T t) const {
  curvedseg::Derivs<3>(out, knot, cp, t);
}

template <class T>
void NurbsSegment<T>::CalcVel(BRay<T>& out, T t) const {
  curvedseg::CalcVel(out, knot, cp, t);
}

template <class T>
void NurbsSegment<T>::CalcPnt(Vec3<T>& out, T t, int& hint) const {
  SegN<T> n;
  n.Alloc(knot, t, this->closed, hint);
  n.CalcPnt(out, cp);
}

template <class T>
void NurbsSegment<T>::CalcVel(BRay<T>& out, T t, int& hint) const {
  StaticArray<Vec3<T>, 2, 2> ck;
  SegDerN<T, 2>::CalcDerivPw(ck, knot, t, hint, cp);
  out.origin = ck.items[0];
  out.dir = ck.items[1];
}

template <class T>
void NurbsSegment<T>::CalcDer(StaticArray<Vec3<T>, 3, 3>& out, T t, int& hint) const {
  SegDerN<T, 3>::CalcDerivPw(out, knot, t, hint, cp);
}

template <class T>
void NurbsSegment<T>::CalcPnt(Vec3<T>* out, const T* ts, int count, int& hint) const {
  SegN<T>::CalcPnts(out, knot, ts, count, hint, cp);
}

template <class T>
void NurbsSegment<T>::CalcVel(BRay<T>* out, const T* ts, int count, int& hint) const {
  // In blocks through a small buffer: the rows come out as pairs of points.
  constexpr int kBlock = 64;
  StaticArray<Vec3<T>, 2, 2> ck[kBlock];
  for (int i = 0; i < count; i += kBlock) {
    const int n = std::min(kBlock, count - i);
    SegDerN<T, 2>::CalcDerivsPw(ck, knot, ts + i, n, hint, cp);
    for (int j = 0; j < n; ++j) {
      out[i + j].origin = ck[j].items[0];
      out[i + j].dir = ck[j].items[1];
    }
  }
}

template <class T>
void NurbsSegment<T>::CalcDer(StaticArray<Vec3<T>, 3, 3>* out, const T* ts, int count, int& hint) const {
  SegDerN<T, 3>::CalcDerivsPw(out, knot, ts, count, hint, cp);
}

template <class T>
void NurbsSegment<T>::CalcAcc(BRay<T>& out, T t) const {
  curvedseg::CalcAcc(*this, out, t);
}

template <class T>
T NurbsSegment<T>::CalcIsoT(int i) const {
  return curvedseg::CalcIsoT(knot, this->closed, i);
}

// ---------------------------------------------------------------- searches

template <class T>
bool NurbsSegment<T>::IteratePnt(SegCut<T, Vec3<T>>& cut, const Vec3<T>& x, T maxDist, T tol) const {
  return IterateSegPntFnc(cut, x, *this, maxDist, tol);
}

template <class T>
bool NurbsSegment<T>::IteratePlane(SegCut<T, Vec3<T>>& cut, const BRay<T>& plane, T maxDist, T tol) const {
  return IterateSegPlaneFnc(cut, plane, *this, maxDist, tol);
}

template <class T>
bool NurbsSegment<T>::IterateRay(SegCut<T, Vec3<T>>& cut, const BRay<T>& ray, const Range<T>& range,
                                 T maxDist, T unused) const {
  return IterateSegRayFnc(cut, ray, range, *this, maxDist, unused);
}

template <class T>
bool NurbsSegment<T>::IterateRay2d(SegCut<T, Vec3<T>>& cut, const BRay<T>& ray, const Range<T>& range,
                                   T maxDist, T unused) const {
  return IterateSegRayAxisFnc(cut, ray, range, *this, PAXIS_PZ, maxDist, unused);
}

template <class T>
bool NurbsSegment<T>::IteratePnt(SegCutLeg<T>& leg, const Vec3<T>& x, T maxDist, T tol) const {
  return IterateSegPntFnc(leg, x, *this, maxDist, tol);
}

template <class T>
bool NurbsSegment<T>::IteratePnt(SegCutLeg<T>& leg, const Vec3<T>& x, T t0, T t1, T maxDist) const {
  return IterateSegPntFnc(leg, x, *this, t0, t1, maxDist);
}

template <class T>
bool NurbsSegment<T>::IterateRayLeg(SegCutLeg<T>& leg, const BRay<T>& ray, T maxDist, T unused) const {
  const T big = std::numeric_limits<T>::max();
  return IterateSegRayFnc(leg, ray, Range<T>(big, -big), *this, maxDist, unused);
}

template <class T>
bool NurbsSegment<T>::IteratePntAxis(SegCutLeg<T>& leg, const Vec3<T>& x, e_PAxis axis, T maxDist,
                                     T tol) const {
  return IterateSegPntAxisFnc(leg, x, *this, axis, maxDist, tol);
}

template <class T>
bool NurbsSegment<T>::IteratePntAxis(SegCutLeg<T>& leg, const Vec3<T>& x, e_PAxis axis, T t0, T t1,
                                     T maxDist) const {
  return IterateSegPntAxisFnc(leg, x, *this, axis, t0, t1, maxDist);
}

// ------------------------------------------------------------------ length

template <class T>
T NurbsSegment<T>::CalcLengthRaw() const {
  return LenArc<T, BaseSegment<T>>::CalcLengthRaw(*this, knot);
}

template <class T>
T NurbsSegment<T>::CalcLength() const {
  return LenArc<T, BaseSegment<T>>::CalcLength(arcs, *this);
}

template <class T>
T NurbsSegment<T>::CalcLength(T t) const {
  return LenArc<T, BaseSegment<T>>::CalcLength(arcs, *this, t);
}

template <class T>
T NurbsSegment<T>::CalcLengthT(T len) const {
  return LenArc<T, BaseSegment<T>>::CalcLengthT(arcs, *this, len);
}

// ------------------------------------------------------------------ queries

template <class T>
void NurbsSegment<T>::WangSumF32_Pw(std::uint32_t& hash) const {
  for (const PntPw<T>& r : cp) r.pw.WangSumF32(hash);
}

template <class T>
bool NurbsSegment<T>::IsNaN() const {
  return curvedseg::IsNaN<T>(cp);
}

template <class T>
bool NurbsSegment<T>::IsLocked() const {
  return curvedseg::IsLocked(cp);
}

template <class T>
bool NurbsSegment<T>::IsNormalizedKnot() const {
  return curvedseg::IsNormalizedKnot(*this);
}

template <class T>
bool NurbsSegment<T>::IsArc(T tol) const {
  if (cp.count != 3) return false;
  const Vec3<T> p0 = cp.items[0].CalcCp(), p1 = cp.items[1].CalcCp(), p2 = cp.items[2].CalcCp();
  if (std::fabs((p0 - p1).Len() - (p2 - p1).Len()) > tol) return false;
  const T w0 = cp.items[0].pw.w, w1 = cp.items[1].pw.w, w2 = cp.items[2].pw.w;
  if (std::fabs(w0 - w2) > tol) return false;
  return std::fabs(w1 / w0 - std::cos((p2 - p0).Angle(p1 - p0))) <= tol;
}

template <class T>
bool NurbsSegment<T>::IsSingularP(T tol) const {
  if (cp.count < 2) return true;
  const Vec3<T> a = cp.items[0].CalcCp();
  for (int i = 1; i < cp.count; ++i) {
    const Vec3<T> d = cp.items[i].CalcCp() - a;
    if (std::fabs(d.x) > tol || std::fabs(d.y) > tol || std::fabs(d.z) > tol) return false;
  }
  return true;
}

template <class T>
bool NurbsSegment<T>::IsEqual(const BaseSegment<T>& o) const {
  return curvedseg::IsEqual(*this, o);
}

template <class T>
int NurbsSegment<T>::IsoSpanCount() const {
  return curvedseg::IsoSpanCount(knot, this->closed);
}

template <class T>
int NurbsSegment<T>::LoopCount(bool last) const {
  return curvedseg::LoopCount(cp.count, knot, this->closed, last);
}

// ------------------------------------------------------------------ record

template <class T>
bool NurbsSegment<T>::Import(MemBlockR& in, double version) {
  std::int32_t n = 0;
  if (!curvedseg::ReadCount(in, n, 4 + 8 + 8)) return false;
  cp.Alloc(n);
  for (PntPw<T>& r : cp) {
    std::int32_t index = 0, uv[2] = {-1, 0};
    double w = 1;
    if (!in.ReadNext(index) || !in.ReadNext(w) || !in.ReadNext(uv[0]) || !in.ReadNext(uv[1])) return false;
    r.AllocPntUv(index, Interval(uv[0], uv[1]));
    // A weight of 0 would divide every position by zero, and a subnormal
    // one would lose the position in w P. The record holds no position: a
    // reference without a point stays at the origin (the reader reloads the
    // others), so nothing divides by the fresh w = 0.
    const T stored = NarrowStored<T>(w);
    const T wt = stored > T(0) && std::isnormal(stored) ? stored : T(1);
    r.pw = Vec4<T>(T(0), T(0), T(0), wt);
  }
  return curvedseg::ReadKnot(in, version, knot, n);
}

template <class T>
bool NurbsSegment<T>::Export(MemBlockW& out) const {
  if (!out.WriteNext(std::int32_t(cp.count))) return false;
  for (const PntPw<T>& r : cp) {
    const double w = static_cast<double>(r.pw.w);
    if (!out.WriteNext(std::int32_t(r.pnt)) || !out.WriteNext(w) || !out.WriteNext(std::int32_t(r.uv.start)) ||
        !out.WriteNext(std::int32_t(r.uv.count)))
      return false;
  }
  return knot.Export(out);
}

template <class T>
void NurbsSegment<T>::Log(const char* name, int) const {
  DebugLogLine(name, "%s", "----------------------------------------------------------------------");
  DebugLogLine(name, "NSEG Id %d, Closed %d, Degree %d, Box %d, Arcs %d", int(this->id), int(this->closed),
               int(knot.degree), int(this->box.isSet), int(arcs.count));
  DynamicString<char> text;
  char buf[160];
  if (cp.count > 0) {
    QSPrintf(buf, sizeof buf, "[%d]", int(cp.count));
    text.AddString(buf);
    for (const PntPw<T>& r : cp) {
      QSPrintf(buf, sizeof buf, "[%d:<%.2f,%.2f,%.2f,%.2f>]", int(r.pnt), double(r.pw.x), double(r.pw.y),
               double(r.pw.z), double(r.pw.w));
      text.AddString(buf);
    }
  }
  DebugLogLine(name, "Pw   %s", text.Text());
  knot.Log(name, "Knot");
}

// -------------------------------------------------------- knot operations

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneDegElevate(int ph) const {
  return curvedseg::CloneDegElevate<NurbsSegment<T>, T>(*this, ph);
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneInsertKnot(const DynamicArray<T>& ts) const {
  return curvedseg::CloneInsertKnot(*this, ts);
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneRemoveKnot(const DynamicArray<int>& idx) const {
  return curvedseg::CloneRemoveKnot<NurbsSegment<T>, T>(*this, idx);
}

template class NurbsSegment<double>;
template class NurbsSegment<float>;
