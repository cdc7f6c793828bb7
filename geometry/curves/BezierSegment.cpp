/*
 * Implements a curve segment whose shape is held by the control points cp and the knot vector
 * knot. Filling methods size and set cp first, then the knot vector, then the closed flag or the
 * box where these are refreshed. Evaluation builds a short-lived basis record from the knot vector
 * and applies it to cp. Most other methods pass these fields on to templates such as those in
 * curvedseg, so a change of behaviour often belongs there. The length queries also share the table
 * arcs, which Reset clears.
 */
#include "geometry/curves/BezierSegment.h"

#include <cmath>
#include <cstdint>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/Range.h"
#include "foundation/text/DebugLog.h"
#include "geometry/curves/CurvedSegImpl.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/SegBoxImpl.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/curves/SegIterateImpl.h"
#include "geometry/curves/SegN.h"
#include "geometry/cuts/SegCut.h"

// ------------------------------------------------------------ construction

template <class T>
BezierSegment<T>::BezierSegment(const Vec3<T>& p, int index, const BKnot<T>& k, int segId) {
  // AllocSingular may return without filling anything, yet the id is still set. A negative segId
  // leaves the id as the base class made it.
  AllocSingular(p, index, k);
  if (segId >= 0) this->id = segId;
}

template <class T>
BezierSegment<T>::BezierSegment(const PRef<T>& a, const PRef<T>& b) {
  AllocLine(a, b);
}

template <class T>
BezierSegment<T>::BezierSegment(const ObjectArray<PntPw<T>>& cps, const BKnot<T>& k, int segId,
                                const e_SegId&) {
  this->id = segId;
  cp.Alloc(cps.count);
  for (int i = 0; i < cps.count; ++i) cp.items[i].Copy(cps.items[i]);
  knot = k;
  // The closed flag is read from the knot vector, so this must follow the assignment of knot.
  RefreshClosed();
  RefreshBox();
}

template <class T>
void BezierSegment<T>::AllocSingular(const Vec3<T>& p, int index, const BKnot<T>& k) {
  // An invalid knot vector leaves cp, knot and box as they were.
  if (!k.IsValid()) return;
  const int deg = k.degree;
  // A clamped vector starts with deg + 1 equal knots and needs count - deg - 1 points: 8 knots of
  // degree 3 give 4. Otherwise the vector is taken as periodic and the deg points that would
  // repeat the first ones are not stored: 9 knots of degree 2 give 4, not 6.
  const int n = k.items[0] == k.items[deg] ? k.count - deg - 1 : k.count - 2 * deg - 1;
  cp.Alloc(n);
  for (PntP<T>& r : cp) r.AllocCpPnt(p, index);
  knot = k;
  this->bubble.axis = -1;
  // All control points coincide, so the box is that one point and no pass over cp is needed.
  this->box.Set2Pnt(p, p);
}

template <class T>
void BezierSegment<T>::AllocBezier(const PRef<T>& a, const PRef<T>& b, const PRef<T>& c) {
  cp.Alloc(3);
  const PRef<T>* r[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) cp.items[i].AllocCpPnt(r[i]->CalcCp(), r[i]->pnt);
  // The degree is one less than the number of points, so an open knot vector has no interior knot
  // and the curve is a single Bezier span: 3 points and degree 2 take 6 knots.
  knot.AllocDefKnot(2, false, 3);
  RefreshBox();
}

template <class T>
void BezierSegment<T>::AllocBezier(const PRef<T>& a, const PRef<T>& b, const PRef<T>& c,
                                   const PRef<T>& d) {
  cp.Alloc(4);
  const PRef<T>* r[4] = {&a, &b, &c, &d};
  for (int i = 0; i < 4; ++i) cp.items[i].AllocCpPnt(r[i]->CalcCp(), r[i]->pnt);
  // Four points of degree 3 take 8 knots, again one span with no interior knot.
  knot.AllocDefKnot(3, false, 4);
  RefreshBox();
}

// ------------------------------------------------------------------ filling

template <class T>
void BezierSegment<T>::AllocP(int n) {
  // Only the point array is sized. The knot vector, closed flag and box keep their old values, so
  // the caller has to bring them in line with n.
  cp.Alloc(n);
}

template <class T>
void BezierSegment<T>::AllocPIntr(const BaseSegment<T>& src, const Interval& r) {
  curvedseg::AllocPIntr(*this, src, r);
}

template <class T>
void BezierSegment<T>::AllocLine(const PRef<T>& a, const PRef<T>& b) {
  cp.Alloc(2);
  // The whole reference goes to Copy here, whereas AllocBezier passes on just the computed
  // position and the point index.
  cp.items[0].Copy(a);
  cp.items[1].Copy(b);
  knot.AllocDefKnot(1, false, 2);
  RefreshBox();
}

template <class T>
void BezierSegment<T>::AllocLine(const PRef<T>& a, const PRef<T>& b, T t0, T t1) {
  curvedseg::AllocLine(*this, a, b, t0, t1);
}

template <class T>
void BezierSegment<T>::AllocLine(const Vec3<T>& a, const Vec3<T>& b) {
  curvedseg::AllocLine(*this, a, b);
}

template <class T>
void BezierSegment<T>::AllocDefKnot(bool closedKnot) {
  curvedseg::AllocDefKnot(*this, closedKnot);
}

template <class T>
void BezierSegment<T>::AllocLength(T tol) {
  curvedseg::AllocLength(*this, tol);
}

// ------------------------------------------------------------------ clones

template <class T>
BaseSegment<T>* BezierSegment<T>::CloneEmpty() const {
  // The new segment takes nothing from this one, neither id nor points nor knots. It comes from
  // new, so the caller has to delete it.
  return new BezierSegment();
}

template <class T>
BaseSegment<T>* BezierSegment<T>::Clone() const {
  return curvedseg::CloneCopy(*this, false);
}

template <class T>
BaseSegment<T>* BezierSegment<T>::CloneNoPnt() const {
  // The flag is the one difference from Clone.
  return curvedseg::CloneCopy(*this, true);
}

template <class T>
BaseSegment<T>* BezierSegment<T>::CloneSingular(const Vec3<T>& p, int pnt) const {
  // The knot vector is kept, so the degree and the number of control points follow from it as in
  // AllocSingular, while every point moves to p.
  return new BezierSegment(p, pnt, knot, this->id);
}

template <class T>
BaseSegment<T>* BezierSegment<T>::CloneWorldToCs(const CSys<T>& cs, e_CloneP mode) const {
  return curvedseg::CloneWorldToCs(*this, cs, mode);
}

template <class T>
BaseSegment<T>* BezierSegment<T>::CloneCsToWorld(const CSys<T>& cs, e_CloneP mode) const {
  return curvedseg::CloneCsToWorld(*this, cs, mode);
}

// ----------------------------------------------------------------- editing

template <class T>
void BezierSegment<T>::Copy(const BaseSegment<T>& src, bool clearPnt) {
  // The base fields are copied for every source type. Points and knots follow for a Bezier or a
  // line; for other types the function returns early, which leaves cp and knot alone and skips the
  // clearPnt step too.
  this->CopySeg(src);
  if (src.SegType() == SegType_Bezier) {
    const auto& b = static_cast<const BezierSegment&>(src);
    // A self copy skips the arrays, so nothing depends on how they handle being assigned to
    // themselves.
    if (&b != this) {
      cp = b.cp;
      knot = b.knot;
    }
  } else if (src.SegType() == SegType_Line) {
    cp.Alloc(2);
    for (int i = 0; i < 2; ++i) {
      const PRef<T>& r = src.PC(i);
      // AllocCp comes first, so the state, pnt and uv that remain are those of the line's end
      // point, whatever AllocCp sets.
      cp.items[i].AllocCp(r.CalcCp());
      cp.items[i].state = r.state;
      cp.items[i].pnt = r.pnt;
      cp.items[i].uv = r.uv;
    }
    // The line supplies its own knot vector, so its parameter range carries over instead of a
    // default one.
    src.CalcKnot(knot);
  } else {
    return;  // a NURBS source gives only the base fields
  }
  if (clearPnt) ClearPnt();
}

template <class T>
void BezierSegment<T>::Reset() {
  // The knot vector and the closed flag are not touched here; a refill has to set them.
  this->id = -1;
  this->box.isSet = false;
  this->bubble.axis = -1;
  cp.Alloc(0);
  // A table of the old curve would answer lengths the refilled one does not
  // have.
  arcs.Reset();
}

template <class T>
void BezierSegment<T>::RefreshClosed() {
  // Call this after the knot vector has been replaced, since closed is a stored copy of what the
  // knots say.
  this->closed = curvedseg::IsClosedKnot(knot);
}

template <class T>
void BezierSegment<T>::RefreshNoPnt(Points<T>& pts) {
  pts.RefreshNoPnt(cp, this->closed ? knot.degree : 0);
}

template <class T>
void BezierSegment<T>::RefreshP(const Points<T>& pts) {
  for (PntP<T>& r : cp) curvedseg::RefreshOne(r, pts);
}

template <class T>
void BezierSegment<T>::RefreshP(const Points<T>& pts, int i) {
  // An index outside the array is ignored without any report.
  if (i >= 0 && i < cp.count) curvedseg::RefreshOne(cp.items[i], pts);
}

template <class T>
void BezierSegment<T>::RefreshBox(const Points<T>& pts) {
  curvedseg::BoxOfPnts(*this, pts, cp);
}

template <class T>
void BezierSegment<T>::RefreshBox() {
  // Only cp is needed. A B-spline curve lies in the convex hull of its control points, so their
  // bounds enclose it without evaluation, though they may be wider than the curve.
  curvedseg::BoxOfCps(*this, cp);
}

template <class T>
void BezierSegment<T>::RemapPLegacy(Remap<T>& remap) {
  curvedseg::RemapLegacy(cp, remap);
}

template <class T>
void BezierSegment<T>::ClearPnt() {
  curvedseg::ClearPnt(cp);
}

template <class T>
bool BezierSegment<T>::SetKnot(const BKnot<T>& k) {
  return curvedseg::SetKnot(knot, k, this->closed);
}

template <class T>
void BezierSegment<T>::NormalizeKnot() {
  // A linear change of the knots keeps the shape, because the basis depends on ratios of knot
  // differences. Parameters computed before the call no longer name the same curve points.
  knot.ScaleParamRange(T(0), T(1), this->closed);
}

template <class T>
void BezierSegment<T>::Reverse() {
  // Points and knots have to turn round together. With uneven knot spacing, reversing just one of
  // them would give a different curve.
  curvedseg::ReverseArray(cp);
  knot.Reverse();
}

template <class T>
void BezierSegment<T>::ShiftClosed(int k) {
  curvedseg::ShiftClosed(cp, knot, k);
}

template <class T>
void BezierSegment<T>::Flatten2D() {
  // Every curve point is a weighted mean of control points, so zero z in all of them puts the
  // whole curve in the plane z = 0.
  for (PntP<T>& r : cp) r.cp.z = T(0);
  segbox::Flatten2D(*this);
}

// -------------------------------------------------------------- evaluation

template <class T>
void BezierSegment<T>::CalcPnt(Vec3<T>& out, T t) const {
  SegN<T> n;
  // Alloc needs only the knot vector and t; the control points enter in CalcPnt. The count has to
  // be tested between the two, before any basis value is used.
  n.Alloc(knot, t, this->closed);
  if (n.n.count == 0) {  // no valid knot vector: no curve
    out = Vec3<T>();
    return;
  }
  n.CalcPnt(out, cp);
}

template <class T>
void BezierSegment<T>::CalcPw4(Vec4<T>& out, int i) const {
  // The index is neither checked nor wrapped round for a closed curve, so the caller must keep it
  // within 0 .. cp.count - 1.
  out = cp.items[i].CalcPw4();
}

template <class T>
void BezierSegment<T>::CalcTan(Vec3<T>& out, T t) const {
  // The 2 counts rows, the point and the first derivative, so items[1] is the derivative. Its
  // length is lost in Normalize. Where control points coincide the derivative can be zero, and the
  // result is then whatever Normalize makes of a zero vector.
  SegDerN<T, 2> d;
  d.Alloc(knot, t);
  StaticArray<Vec3<T>, 2, 2> ck;
  d.CalcDerivP(ck, cp);
  out = ck.items[1];
  out.Normalize();
}

template <class T>
void BezierSegment<T>::CalcTan(BRay<T>& out, T t) const {
  curvedseg::CalcTan(*this, out, t);
}

template <class T>
void BezierSegment<T>::CalcDer(StaticArray<Vec3<T>, 3, 3>& out, T t) const {
  // Three rows are asked for, orders 0 to 2, and unlike CalcTan nothing is normalized here.
  curvedseg::Derivs<3>(out, knot, cp, t);
}

template <class T>
void BezierSegment<T>::CalcVel(BRay<T>& out, T t) const {
  curvedseg::CalcVel(out, knot, cp, t);
}

template <class T>
void BezierSegment<T>::CalcAcc(BRay<T>& out, T t) const {
  curvedseg::CalcAcc(*this, out, t);
}

template <class T>
T BezierSegment<T>::CalcIsoT(int i) const {
  return curvedseg::CalcIsoT(knot, this->closed, i);
}

// ---------------------------------------------------------------- searches

template <class T>
bool BezierSegment<T>::IteratePnt(SegCut<T, Vec3<T>>& cut, const Vec3<T>& x, T maxDist, T tol) const {
  // The searches pass the whole segment to a shared template, which works on the caller's cut or
  // leg; its bool result is returned unchanged.
  return IterateSegPntFnc(cut, x, *this, maxDist, tol);
}

template <class T>
bool BezierSegment<T>::IteratePlane(SegCut<T, Vec3<T>>& cut, const BRay<T>& plane, T maxDist, T tol) const {
  return IterateSegPlaneFnc(cut, plane, *this, maxDist, tol);
}

template <class T>
bool BezierSegment<T>::IterateRay(SegCut<T, Vec3<T>>& cut, const BRay<T>& ray, const Range<T>& range,
                                  T maxDist, T unused) const {
  return IterateSegRayFnc(cut, ray, range, *this, maxDist, unused);
}

template <class T>
bool BezierSegment<T>::IterateRay2d(SegCut<T, Vec3<T>>& cut, const BRay<T>& ray, const Range<T>& range,
                                    T maxDist, T unused) const {
  // The fixed axis PAXIS_PZ is what sets this search apart from IterateRay.
  return IterateSegRayAxisFnc(cut, ray, range, *this, PAXIS_PZ, maxDist, unused);
}

template <class T>
bool BezierSegment<T>::IteratePnt(SegCutLeg<T>& leg, const Vec3<T>& x, T maxDist, T tol) const {
  return IterateSegPntFnc(leg, x, *this, maxDist, tol);
}

// With five arguments the numbers are t0, t1, maxDist; with four they are maxDist, tol. Dropping
// one argument from a call therefore still compiles but picks the other overload.
template <class T>
bool BezierSegment<T>::IteratePnt(SegCutLeg<T>& leg, const Vec3<T>& x, T t0, T t1, T maxDist) const {
  return IterateSegPntFnc(leg, x, *this, t0, t1, maxDist);
}

template <class T>
bool BezierSegment<T>::IterateRayLeg(SegCutLeg<T>& leg, const BRay<T>& ray, T maxDist, T unused) const {
  // The leg form takes no range from its caller, so it passes an inverted one, whose first end
  // lies above its second.
  const T big = std::numeric_limits<T>::max();
  return IterateSegRayFnc(leg, ray, Range<T>(big, -big), *this, maxDist, unused);
}

template <class T>
bool BezierSegment<T>::IteratePntAxis(SegCutLeg<T>& leg, const Vec3<T>& x, e_PAxis axis, T maxDist,
                                      T tol) const {
  return IterateSegPntAxisFnc(leg, x, *this, axis, maxDist, tol);
}

template <class T>
bool BezierSegment<T>::IteratePntAxis(SegCutLeg<T>& leg, const Vec3<T>& x, e_PAxis axis, T t0, T t1,
                                      T maxDist) const {
  return IterateSegPntAxisFnc(leg, x, *this, axis, t0, t1, maxDist);
}

// ------------------------------------------------------------------ length

template <class T>
T BezierSegment<T>::CalcLengthRaw() const {
  // The table arcs is not passed, so this form neither reads nor fills it, unlike the three below.
  return LenArc<T, BaseSegment<T>>::CalcLengthRaw(*this, knot);
}

template <class T>
T BezierSegment<T>::CalcLength() const {
  return LenArc<T, BaseSegment<T>>::CalcLength(arcs, *this);
}

template <class T>
T BezierSegment<T>::CalcLength(T t) const {
  return LenArc<T, BaseSegment<T>>::CalcLength(arcs, *this, t);
}

template <class T>
T BezierSegment<T>::CalcLengthT(T len) const {
  // This is the inverse direction of CalcLength(t): a length goes in and a parameter comes out, by
  // way of the same arcs table.
  return LenArc<T, BaseSegment<T>>::CalcLengthT(arcs, *this, len);
}

// ------------------------------------------------------------------ queries

template <class T>
void BezierSegment<T>::WangSumF32_Pw(std::uint32_t& hash) const {
  // Only the control point positions enter the hash. Two curves that differ just in their knots or
  // point indices add the same value, so equal hashes do not prove equal curves.
  for (const PntP<T>& r : cp) r.cp.WangSumF32(hash);
}

template <class T>
bool BezierSegment<T>::IsNaN() const {
  return curvedseg::IsNaN<T>(cp);
}

template <class T>
bool BezierSegment<T>::IsLocked() const {
  return curvedseg::IsLocked(cp);
}

template <class T>
bool BezierSegment<T>::IsNormalizedKnot() const {
  return curvedseg::IsNormalizedKnot(*this);
}

template <class T>
bool BezierSegment<T>::IsSingularP(T tol) const {
  // Distances are measured from the first point only, so two others may be up to twice tol apart:
  // with tol = 0.25, points at x = 0, 0.25 and -0.25 pass. An empty array or a single point counts
  // as singular.
  for (int i = 1; i < cp.count; ++i)
    if ((cp.items[i].cp - cp.items[0].cp).Len() > tol) return false;
  return true;
}

template <class T>
bool BezierSegment<T>::IsEqual(const BaseSegment<T>& o) const {
  return curvedseg::IsEqual(*this, o);
}

template <class T>
int BezierSegment<T>::IsoSpanCount() const {
  return curvedseg::IsoSpanCount(knot, this->closed);
}

template <class T>
int BezierSegment<T>::LoopCount(bool last) const {
  return curvedseg::LoopCount(cp.count, knot, this->closed, last);
}

// ------------------------------------------------------------------ record

template <class T>
bool BezierSegment<T>::Import(MemBlockR& in, double version) {
  std::int32_t n = 0;
  // The 12 is the size in bytes of one point record, the three 32-bit values read below.
  if (!curvedseg::ReadCount(in, n, 12)) return false;
  cp.Alloc(n);
  for (PntP<T>& r : cp) {
    std::int32_t v[3];
    for (std::int32_t& f : v)
      if (!in.ReadNext(f)) return false;
    // The record holds a point index and an interval but no coordinates, so positions have to be
    // filled in afterwards, as RefreshP does from a point table. After a failed read cp is already
    // resized and partly filled, so the segment should not be used.
    r.AllocPntUv(v[0], Interval(v[1], v[2]));
  }
  return curvedseg::ReadKnot(in, version, knot, n);
}

template <class T>
bool BezierSegment<T>::Export(MemBlockW& out) const {
  // The order of count, point triples and knot vector is the one Import reads, so a change here
  // needs the same change there.
  if (!out.WriteNext(std::int32_t(cp.count))) return false;
  for (const PntP<T>& r : cp) {
    const std::int32_t v[3] = {r.pnt, r.uv.start, r.uv.count};
    for (std::int32_t f : v)
      if (!out.WriteNext(f)) return false;
  }
  return knot.Export(out);
}

template <class T>
void BezierSegment<T>::Log(const char* name, int level) const {
  // The level is only printed; it does not filter the output.
  DebugLogLine(name, "%d BSEG Id %d, Closed %d, Degree %d, Count %d", level, int(this->id),
               int(this->closed), int(knot.degree), int(cp.count));
  for (const PntP<T>& r : cp) DebugLogLine(name, "[%d]", int(r.pnt));
  knot.Log(name, "Knot");
}

// -------------------------------------------------------- knot operations

template <class T>
BaseSegment<T>* BezierSegment<T>::CloneDegElevate(int ph) const {
  return curvedseg::CloneDegElevate<BezierSegment<T>, T>(*this, ph);
}

template <class T>
BaseSegment<T>* BezierSegment<T>::CloneInsertKnot(const DynamicArray<T>& ts) const {
  // ts holds parameter values of the scalar type, whereas CloneRemoveKnot takes integer indices.
  // All three knot operations are const and return their result as a separate segment.
  return curvedseg::CloneInsertKnot(*this, ts);
}

template <class T>
BaseSegment<T>* BezierSegment<T>::CloneRemoveKnot(const DynamicArray<int>& idx) const {
  return curvedseg::CloneRemoveKnot<BezierSegment<T>, T>(*this, idx);
}

// The member bodies are in this source file, so only these two scalar types can be linked against.
template class BezierSegment<double>;
template class BezierSegment<float>;
