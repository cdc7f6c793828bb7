/*
 * Implements the straight segment: two end references, each a cached position with an optional
 * point index, run over the parameter 0 to 1. Construction and AllocLine set the ends first and
 * the box after them, and edits that move the ends carry the box along. Clones are new segments,
 * with or without the point references of the source. The ray and axis searches compute a
 * parameter directly, limit it to the line and test the gap against maxDist before they fill the
 * result.
 */
#include "geometry/curves/LineSegment.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "foundation/math/PlanarPredicates.h"
#include "foundation/math/ProjPntToLineNorm.h"
#include "foundation/math/Range.h"
#include "foundation/math/VectorArray.h"
#include "foundation/streams/MemBlock.h"
#include "foundation/text/DebugLog.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineTangents.h"
#include "geometry/curves/SegBoxImpl.h"
#include "geometry/curves/SegCutLeg.h"
#include "geometry/curves/SegIterate.h"
#include "geometry/cuts/SegCut.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/Remap.h"

namespace {

// The distance the ray cuts refuse to store: when it turns up, a cut keeps the dist it already
// had.
template <class T>
constexpr T Largest() {
  return std::numeric_limits<T>::max();
}

template <class T>
void Append(Container<BaseSegment<T>>& out, BaseSegment<T>* seg, int step) {
  // MoveItemToCont returns the item array to use from now on, so the result has to be stored back.
  out.items = MoveItemToCont(out.items, out.count, out.capacity, seg, step);
}

}  // namespace

// ------------------------------------------------------------ construction

template <class T>
LineSegment<T>::LineSegment(const PRef<T>& a, const PRef<T>& b) {
  AllocLine(a, b);
}

// Every offset and exported line is made here: its box is set in place
// (RefreshBox's own first step) where both ends are finite.
template <class T>
LineSegment<T>::LineSegment(const Vec3<T>& a, const Vec3<T>& b) {
  cp.items[0].AllocCp(a);
  cp.items[1].AllocCp(b);
  if (!segbox::SetTwoFinite(*this, cp.items[0].cp, cp.items[1].cp)) LineSegment<T>::RefreshBox();
}

template <class T>
LineSegment<T>::LineSegment(const Vec3<T>& a, const Vec3<T>& b, int segId) {
  AllocLine(a, b);
  // A negative segId leaves the id as the base class set it.
  if (segId >= 0) this->id = segId;
}

template <class T>
LineSegment<T>::LineSegment(const Vec3<T>& a, const Vec3<T>& b, int ia, int ib, int segId) {
  if (segId >= 0) this->id = segId;
  cp.items[0].AllocCpPnt(a, ia);
  cp.items[1].AllocCpPnt(b, ib);
  this->bubble.axis = -1;
  this->box.Set2Pnt(a, b);
}

template <class T>
LineSegment<T>::LineSegment(const Points<T>& pts, int ia, int ib) {
  AllocLine(pts, ia, ib);
}

template <class T>
void LineSegment<T>::AllocLine(const Points<T>& pts, int ia, int ib) {
  // Both indices must name points of pts; unlike RefreshP, nothing here checks their range.
  cp.items[0].AllocCpPnt(PointPosition(pts, ia), ia);
  cp.items[1].AllocCpPnt(PointPosition(pts, ib), ib);
  RefreshBox();
}

template <class T>
void LineSegment<T>::PolyLine(Chain& out, const VectorArray<Vec3<T>, T>& pts, bool closed) {
  const int n = pts.count;
  if (n < 2) return;
  // Ids continue from the segments already in out. Three points on an empty chain give ids 0 and
  // 1, and closing adds id 2 from the last point back to the first.
  for (int i = 1; i < n; ++i) Append<T>(out, new LineSegment(pts[i - 1], pts[i], out.count), n);
  if (closed) Append<T>(out, new LineSegment(pts[n - 1], pts[0], out.count), 1);
}

template <class T>
void LineSegment<T>::RectCS(Chain& out, T size) {
  const T h = size * T(0.5);
  // The corners run counterclockwise around the origin in the plane z = 0: size 2 gives (-1, -1),
  // (1, -1), (1, 1), (-1, 1). The modulo below joins the last corner to the first.
  const Vec3<T> c[4] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
  for (int i = 0; i < 4; ++i) Append<T>(out, new LineSegment(c[i], c[(i + 1) % 4]), i == 0 ? 4 : 1);
}

// ------------------------------------------------------------------ filling

template <class T>
void LineSegment<T>::AllocLine(const PRef<T>& a, const PRef<T>& b) {
  cp.items[0].Copy(a);
  cp.items[1].Copy(b);
  RefreshBox();
}

template <class T>
void LineSegment<T>::AllocLine(const PRef<T>& a, const PRef<T>& b, T, T) {
  // The two parameter values of the interface are ignored; a line takes only its ends.
  AllocLine(a, b);
}

template <class T>
void LineSegment<T>::AllocLine(const Vec3<T>& a, const Vec3<T>& b) {
  cp.items[0].AllocCp(a);
  cp.items[1].AllocCp(b);
  RefreshBox();
}

// ------------------------------------------------------------------ clones

template <class T>
BaseSegment<T>* LineSegment<T>::CloneEmpty() const {
  return new LineSegment();
}

template <class T>
BaseSegment<T>* LineSegment<T>::Clone() const {
  auto* c = new LineSegment();
  c->Copy(*this, false);
  return c;
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneNoPnt() const {
  auto* c = new LineSegment();
  // With true, Copy clears the point index and state of both ends after copying, while the
  // positions stay.
  c->Copy(*this, true);
  return c;
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneSingular(const Vec3<T>& p, int pnt) const {
  // Both ends share the position and the point index, so the result has zero length but keeps this
  // segment's id.
  return new LineSegment(p, p, pnt, pnt, this->id);
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneMove(const Vec3<T>& v, T s) const {
  const Vec3<T> d = v * s;
  // Only positions are handed on, so the copy takes over neither the id nor the point references.
  return new LineSegment(cp.items[0].cp + d, cp.items[1].cp + d);
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneProjectNoPnt(const CSys<T>& cs) const {
  Vec3<T> e[2];
  for (int i = 0; i < 2; ++i) {
    const Vec3<T>& p = cp.items[i].cp;
    // Taking away the part of p along cs.K, measured from the origin, drops it onto the plane.
    // With K = (0, 0, 1) and the origin at zero, (1, 2, 5) becomes (1, 2, 0).
    e[i] = p - cs.K * ProjPntToLineNorm<T>(p, cs.origin, cs.K);
  }
  return new LineSegment(e[0], e[1]);
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneProjectNoPnt(const Vec3<T>& dir, const CSys<T>& cs) const {
  Vec3<T> e[2];
  // The oblique form: each end travels along dir instead of along cs.K.
  for (int i = 0; i < 2; ++i) cs.IntersectEventCSys(e[i], BRay<T>(cp.items[i].cp, dir));
  return new LineSegment(e[0], e[1]);
}

namespace {

// A line through the two transformed ends; mode 1 keeps the references.
template <class T, class Transform>
BaseSegment<T>* CloneTransformed(const LineSegment<T>& src, e_CloneP mode, Transform transform) {
  // Any other mode answers null before anything is allocated, so callers have to expect null.
  if (mode != CloneP_Pos && mode != CloneP_Pnt) return nullptr;
  Vec3<T> e[2];
  for (int i = 0; i < 2; ++i) transform(e[i], src.cp.items[i].cp);
  auto* c = new LineSegment<T>(e[0], e[1]);
  if (mode == CloneP_Pnt) {
    // The references are added after construction, because the constructor from two positions
    // knows nothing of the source ends.
    for (int i = 0; i < 2; ++i) c->cp.items[i].TakeRef(src.cp.items[i]);
  }
  return c;
}

}  // namespace

template <class T>
BaseSegment<T>* LineSegment<T>::CloneWorldToCs(const CSys<T>& cs, e_CloneP mode) const {
  return CloneTransformed<T>(*this, mode,
                             [&cs](Vec3<T>& out, const Vec3<T>& p) { cs.CalcPntWorldToCs(out, p); });
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneCsToWorld(const CSys<T>& cs, e_CloneP mode) const {
  return CloneTransformed<T>(*this, mode,
                             [&cs](Vec3<T>& out, const Vec3<T>& p) { cs.CalcPntCsToWorld(out, p); });
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneExtrude(const DynamicArray<BRay<T>>& rays, T dist) const {
  Vec3<T> e[2];
  for (int i = 0; i < 2; ++i) {
    const int p = cp.items[i].pnt;
    // The point index of an end also selects its ray, so an end without a point, or with an index
    // past the rays, gives null. The end's own position is not used: a ray from (1, 0, 0) along
    // (0, 0, 1) with dist 2 gives (1, 0, 2).
    if (p < 0 || p >= rays.count) return nullptr;
    e[i] = rays[p].origin + rays[p].dir * dist;
  }
  return new LineSegment(e[0], e[1]);
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneDegElevate(int ph) const {
  // A line has room for two control points only, so a temporary Bezier copy does the work and its
  // result is returned.
  BezierSegment<T> copy;
  copy.Copy(*this, false);
  return copy.CloneDegElevate(ph);
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneInsertKnot(const DynamicArray<T>& ts) const {
  BezierSegment<T> copy;
  copy.Copy(*this, false);
  return copy.CloneInsertKnot(ts);
}

namespace {

// CropEnds of s, its points and parameter range read through the interface
// or, with Own, as this class's own.
template <bool Own, class T>
bool CropEndsOf(const LineSegment<T>& s, PntP<T>& a, PntP<T>& b, T t0, T t1, int i0, int i1) {
  if (t0 > t1) return false;
  // The start is raised to 0 and the end lowered to 1. Cropping -0.5 to 0.25 therefore gives 0 to
  // 0.25: the new start lies on the old one and can take over its reference, while the new end
  // lies inside and gets one only from i1.
  const T u0 = t0 > T(0) ? t0 : T(0);
  const T u1 = t1 < T(1) ? t1 : T(1);
  Vec3<T> p, q;
  // The qualified calls skip virtual dispatch, so an override in a derived class is not consulted;
  // the other branch does go through it.
  if constexpr (Own) {
    s.LineSegment<T>::CalcPnt(p, u0);
    s.LineSegment<T>::CalcPnt(q, u1);
  } else {
    s.CalcPnt(p, u0);
    s.CalcPnt(q, u1);
  }
  a.AllocCp(p);
  b.AllocCp(q);
  auto end = [](PntP<T>& r, int index, bool onEnd, const PntP<T>& src) {
    // An index passed by the caller wins over the source end's reference, even where the cut falls
    // exactly on that end.
    if (index >= 0) {
      r.pnt = index;
      r.state = 3;
    } else if (onEnd) {
      r.state = src.state;
      r.pnt = src.pnt;
      r.uv = src.uv;
    }
  };
  const T st = Own ? s.LineSegment<T>::StartT() : s.StartT();
  const T et = Own ? s.LineSegment<T>::EndT() : s.EndT();
  end(a, i0, u0 == st, s.cp.items[0]);
  end(b, i1, u1 == et, s.cp.items[1]);
  return true;
}

}  // namespace

template <class T>
bool LineSegment<T>::CropEnds(PntP<T>& a, PntP<T>& b, T t0, T t1, int i0, int i1) const {
  return CropEndsOf<false>(*this, a, b, t0, t1, i0, i1);
}

template <class T>
bool LineSegment<T>::CropEndsOfLine(PntP<T>& a, PntP<T>& b, T t0, T t1, int i0, int i1) const {
  return CropEndsOf<true>(*this, a, b, t0, t1, i0, i1);
}

template <class T>
BaseSegment<T>* LineSegment<T>::CloneCrop(T t0, T t1, int i0, int i1) const {
  PntP<T> a, b;
  if (!CropEnds(a, b, t0, t1, i0, i1)) return nullptr;
  // The constructor sets the box from the two positions. Replacing the ends afterwards brings in
  // the references and leaves the box right, since the positions are the same.
  auto* c = new LineSegment(a.cp, b.cp);
  c->id = this->id;
  c->cp.items[0] = a;
  c->cp.items[1] = b;
  return c;
}

// ----------------------------------------------------------------- editing

template <class T>
void LineSegment<T>::Copy(const BaseSegment<T>& src, bool clearPnt) {
  this->CopySeg(src);
  // A curved source may be periodic; its straight copy never is.
  this->closed = false;
  // A curve is reduced to the chord between its first and last control points. A source with one
  // point puts it at both ends, and one with none leaves default ends.
  const int n = src.Count();
  if (n >= 1) {
    cp.items[0].Copy(src.PC(0));
    cp.items[1].Copy(src.PC(n - 1));
  } else {
    cp.items[0] = PntP<T>();
    cp.items[1] = PntP<T>();
  }
  if (clearPnt) ClearPnt();
}

template <class T>
void LineSegment<T>::Reset() {
  this->id = -1;
  this->box.isSet = false;
  this->bubble.axis = -1;
  cp.items[0] = PntP<T>();
  cp.items[1] = PntP<T>();
}

template <class T>
void LineSegment<T>::RefreshNoPnt(Points<T>& pts) {
  pts.RefreshNoPnt(cp.items[0], 2);
  pts.RefreshNoPnt(cp.items[1], 1);
}

// An end whose index does not name a point of pts keeps its cached position:
// there is nothing to reload it from.
template <class T>
void LineSegment<T>::RefreshP(const Points<T>& pts) {
  // Only the cached positions change here. The box goes on describing the old ones until a
  // RefreshBox call.
  RefreshP(pts, 0);
  RefreshP(pts, 1);
}

template <class T>
void LineSegment<T>::RefreshP(const Points<T>& pts, int i) {
  if (i < 0 || i > 1) return;
  PntP<T>& r = cp.items[i];
  if (r.pnt >= 0 && r.pnt < PointCount(pts)) r.cp = PointPosition(pts, r.pnt);
}

template <class T>
void LineSegment<T>::RefreshBox(const Points<T>& pts) {
  this->bubble.axis = -1;
  const int n = PointCount(pts);
  const int a = cp.items[0].pnt;
  const int b = cp.items[1].pnt;
  // The box is taken from the current positions in pts without writing them into the ends. An end
  // whose index names no point there falls back to its cached position.
  const Vec3<T> ends[2] = {a >= 0 && a < n ? PointPosition(pts, a) : cp.items[0].cp,
                           b >= 0 && b < n ? PointPosition(pts, b) : cp.items[1].cp};
  segbox::SetFinite(*this, 2, [&](int i) { return ends[i]; });
}

template <class T>
void LineSegment<T>::RefreshBox() {
  if (segbox::SetTwoFinite(*this, cp.items[0].cp, cp.items[1].cp)) return;
  // Reached when the shortcut for two finite ends has declined; the general step then asks for the
  // ends one at a time.
  segbox::SetFinite(*this, 2, [&](int i) { return cp.items[i].cp; });
}

template <class T>
void LineSegment<T>::RemapPLegacy(Remap<T>& remap) {
  for (int i = 0; i < 2; ++i) {
    PntP<T>& r = cp.items[i];
    // An index the table does not cover names no point of the source.
    if (r.pnt < 0 || r.pnt >= remap.table.count) continue;
    remap.dst->RemapP(r, remap.table, *remap.src, 2);
  }
}

template <class T>
void LineSegment<T>::ClearPnt() {
  // The cached position and the uv interval of each end are left alone.
  for (PntP<T>& r : cp) {
    r.state = -1;
    r.pnt = -1;
  }
}

template <class T>
void LineSegment<T>::Reverse() {
  // Whole references change places, index, state and uv included. The box needs no update because
  // the two points stay the same, but parameter t now names the place that was 1 - t.
  const PntP<T> a = cp.items[0];
  cp.items[0] = cp.items[1];
  cp.items[1] = a;
}

template <class T>
void LineSegment<T>::Flatten2D() {
  cp.items[0].cp.z = T(0);
  cp.items[1].cp.z = T(0);
  segbox::Flatten2D(*this);
}

template <class T>
void LineSegment<T>::Move(const Vec3<T>& v) {
  // The ends still name the same points after the move, so a later RefreshP brings back the
  // positions held in the table.
  cp.items[0].cp += v;
  cp.items[1].cp += v;
  segbox::Move(*this, v);
}

template <class T>
void LineSegment<T>::Move2D(const Vec2<T>& v) {
  for (PntP<T>& r : cp) {
    r.cp.x += v.x;
    r.cp.y += v.y;
  }
  segbox::Move2D(*this, v);
}

template <class T>
void LineSegment<T>::Scale2D(const Vec2<T>& s) {
  for (PntP<T>& r : cp) {
    r.cp.x *= s.x;
    r.cp.y *= s.y;
  }
  segbox::Scale2D(*this, s);
}

template <class T>
void LineSegment<T>::RotateAcw2D(T angle) {
  const T c = std::cos(angle);
  const T s = std::sin(angle);
  for (PntP<T>& r : cp) {
    // Both old coordinates are saved first because each new one needs them. A quarter turn takes
    // (1, 0) to (0, 1).
    const T x = r.cp.x;
    const T y = r.cp.y;
    r.cp.x = x * c - y * s;
    r.cp.y = x * s + y * c;
  }
  // The box of a turned line does not follow from its old box, so it is rebuilt from the ends; a
  // box that was unset stays unset.
  if (this->box.isSet) RefreshBox();
}

// -------------------------------------------------------------- evaluation

template <class T>
void LineSegment<T>::CalcPw4(Vec4<T>& out, int i) const {
  const Vec3<T>& p = cp.items[i].cp;
  // Weight 1 makes the weighted point equal to the position, as a line has no rational weights.
  out = Vec4<T>(p.x, p.y, p.z, T(1));
}

namespace {

// unit(B - A); a zero-length line has no direction and gives the zero
// vector, so its tangents stay finite (and compare as "no direction").
template <class T>
Vec3<T> Direction(const LineSegment<T>& s) {
  const Vec3<T> d = s.cp.items[1].cp - s.cp.items[0].cp;
  const T len = d.Len();
  return len > T(0) ? d / len : Vec3<T>();
}

}  // namespace

template <class T>
void LineSegment<T>::CalcTan(Vec3<T>& out, T) const {
  out = Direction(*this);
}

template <class T>
void LineSegment<T>::CalcTan(BRay<T>& out, T t) const {
  out.dir = Direction(*this);
  CalcPnt(out.origin, t);
}

template <class T>
void LineSegment<T>::CalcTanOfLine(BRay<T>& out, T t) const {
  out.dir = Direction(*this);
  // The qualified call keeps to this class's own evaluation, where CalcTan above goes through
  // virtual dispatch.
  LineSegment<T>::CalcPnt(out.origin, t);
}

template <class T>
void LineSegment<T>::CalcTanOfLines(const LineSegment& a, T ta, BRay<T>& ra, const LineSegment& b, T tb,
                                    BRay<T>& rb) {
  LineTangents(a, ta, ra, b, tb, rb);
}

template <class T>
void LineSegment<T>::CalcDer(StaticArray<Vec3<T>, 3, 3>& out, T t) const {
  CalcPnt(out.items[0], t);
  // This is the unit direction and not B - A: a line from (0, 0, 0) to (4, 0, 0) gives (1, 0, 0).
  // CalcVel uses the same scale.
  out.items[1] = Direction(*this);
  out.items[2] = Vec3<T>();
}

template <class T>
void LineSegment<T>::CalcVel(BRay<T>& out, T t) const {
  CalcPnt(out.origin, t);
  out.dir = Direction(*this);
}

template <class T>
void LineSegment<T>::CalcAcc(BRay<T>& out, T t) const {
  CalcPnt(out.origin, t);
  // The direction is constant along a line, so nothing accelerates and the vector is zero at every
  // t.
  out.dir = Vec3<T>();
}

template <class T>
void LineSegment<T>::CalcKnot(BKnot<T>& out) const {
  out.AllocDefKnot(1, false, 2);
}

template <class T>
T LineSegment<T>::CalcLength() const {
  return (cp.items[1].cp - cp.items[0].cp).Len();
}

template <class T>
void LineSegment<T>::WangSumF32_Pw(std::uint32_t& hash) const {
  // Only positions enter the hash, start before end; point indices, states and the id have no
  // influence on it.
  cp.items[0].cp.WangSumF32(hash);
  cp.items[1].cp.WangSumF32(hash);
}

template <class T>
bool LineSegment<T>::IsNaN() const {
  for (const PntP<T>& r : cp)
    if (std::isnan(r.cp.x) || std::isnan(r.cp.y) || std::isnan(r.cp.z)) return true;
  return false;
}

template <class T>
bool LineSegment<T>::IsLocked() const {
  const PntP<T>& a = cp.items[0];
  const PntP<T>& b = cp.items[1];
  // Two ends without a point both hold a negative index, so the first test keeps them from
  // counting as the same point.
  return a.pnt >= 0 && a.pnt == b.pnt && a.state == b.state;
}

template <class T>
bool LineSegment<T>::IsSingularP(T tol) const {
  const Vec3<T> d = cp.items[0].cp - cp.items[1].cp;
  // The test is per coordinate and strict. With tol 0.1 a difference of (0.09, 0.09, 0.09) passes
  // although its length is about 0.156, and with tol 0 even coinciding ends fail.
  return std::fabs(d.x) < tol && std::fabs(d.y) < tol && std::fabs(d.z) < tol;
}

template <class T>
bool LineSegment<T>::IsEqual(const BaseSegment<T>& o) const {
  // The type has to be checked before the cast below. Ends are compared in order, start with
  // start, so direction matters.
  if (o.SegType() != SegType_Line || o.closed != this->closed) return false;
  const auto& line = static_cast<const LineSegment&>(o);
  return cp.items[0].IsEqual(line.cp.items[0]) && cp.items[1].IsEqual(line.cp.items[1]);
}

// ---------------------------------------------------------------- searches

template <class T>
bool LineSegment<T>::IteratePnt(SegCut<T, Vec3<T>>& cut, const Vec3<T>& x, T maxDist, T) const {
  // The tolerance of the interface is not used, as is the case in the other searches of this
  // class.
  return IterateLinePntFnc(cut, x, cp.items[0].cp, cp.items[1].cp, maxDist);
}

template <class T>
bool LineSegment<T>::IteratePlane(SegCut<T, Vec3<T>>& cut, const BRay<T>& plane, T maxDist, T) const {
  return IterateLinePlaneFnc(cut, plane, cp.items[0].cp, cp.items[1].cp, maxDist);
}

namespace {

// The parameter on the line A + s (B - A) of its closest approach to the
// ray's line; the largest T when the two are parallel.
template <class T>
T ClosestApproach(const LineSegment<T>& s, const BRay<T>& ray) {
  // The ray direction is B - A at full length and not a unit vector, so the result is already the
  // segment parameter: 0 at A, 1 at B.
  const Vec3<T>& a = s.cp.items[0].cp;
  return BRay<T>(a, s.cp.items[1].cp - a).ProjectRayToRay(ray);
}

template <class T>
T Clamp01(T s) {
  return s < T(0) ? T(0) : (s > T(1) ? T(1) : s);
}

template <class T>
bool InRange(const Range<T>& range, T s) {
  // A range with lo above hi stands for no limit; otherwise both bounds count as inside.
  return range.lo > range.hi || (range.lo <= s && s <= range.hi);
}

}  // namespace

// The range bounds the segment's own parameter.
template <class T>
bool LineSegment<T>::IterateRay(SegCut<T, Vec3<T>>& cut, const BRay<T>& ray, const Range<T>& range,
                                T maxDist, T) const {
  const Vec3<T>& a = cp.items[0].cp;
  const Vec3<T>& b = cp.items[1].cp;
  const T d = ray.DistEdge(a, b);
  if (!(maxDist >= d)) return false;
  T s = ClosestApproach(*this, ray);
  // The range is tested before clamping: s = 1.2 fails a range of 0 to 1, but with no limit it is
  // accepted and becomes 1. A parallel ray yields the largest T, which without a limit ends up at
  // B in the same way.
  if (!InRange(range, s)) return false;
  s = Clamp01(s);
  CalcPnt(cut.pos, s);
  cut.t = s;
  if (d != Largest<T>()) cut.dist = d;
  return true;
}

// In x and y only; the range bounds the ray's parameter.
template <class T>
bool LineSegment<T>::IterateRay2d(SegCut<T, Vec3<T>>& cut, const BRay<T>& ray,
                                  const Range<T>& range, T maxDist, T) const {
  const Vec3<T>& a = cp.items[0].cp;
  const Vec3<T>& b = cp.items[1].cp;
  const Vec2<T> ro(ray.origin.x, ray.origin.y);
  const Vec2<T> rd(ray.dir.x, ray.dir.y);
  const Vec2<T> sa(a.x, a.y);
  const Vec2<T> sd(b.x - a.x, b.y - a.y);
  T s = T(0);
  T u = T(0);
  // s is the parameter on the ray and u the one on the segment; parallel lines have no such pair
  // and end the search.
  if (!BRay2<T>::IntersectRayRay(s, u, BRay2<T>{ro, rd}, BRay2<T>{sa, sd})) return false;
  if (!InRange(range, s)) return false;
  u = Clamp01(u);
  // Once u is clamped the two points may differ, and g is the gap between them. A ray from (0, 0)
  // along (1, 0) and a segment from (2, 1) to (2, 3) give s = 2 and u = -0.5, clamped to 0, so the
  // gap is 1. The ray point stays at s and is not moved to the nearest place.
  const Vec2<T> g = (ro + rd * s) - (sa + sd * u);
  const T dist = g.Len();
  if (!(maxDist >= dist)) return false;
  CalcPnt(cut.pos, u);
  cut.t = u;
  if (dist != Largest<T>()) cut.dist = dist;
  return true;
}

template <class T>
bool LineSegment<T>::IteratePnt(SegCutLeg<T>& leg, const Vec3<T>& x, T maxDist, T) const {
  return IterateLinePntFnc(leg, x, cp.items[0].cp, cp.items[1].cp, maxDist);
}

// leg.t is mapped back onto the whole line and not clamped to t0 .. t1.
template <class T>
bool LineSegment<T>::IteratePnt(SegCutLeg<T>& leg, const Vec3<T>& x, T t0, T t1, T maxDist) const {
  Vec3<T> a, b;
  CalcPnt(a, t0);
  CalcPnt(b, t1);
  if (!IterateLinePntFnc(leg, x, a, b, maxDist)) return false;
  // A foot halfway along the piece from 0.2 to 0.6 becomes 0.2 + 0.4 * 0.5 = 0.4.
  leg.t = t0 + (t1 - t0) * leg.t;
  return true;
}

template <class T>
bool LineSegment<T>::IterateRayLeg(SegCutLeg<T>& leg, const BRay<T>& ray, T maxDist, T) const {
  const T d = ray.DistEdge(cp.items[0].cp, cp.items[1].cp);
  if (!(maxDist >= d)) return false;
  // No range applies here, so a closest approach beyond either end simply moves to that end.
  const T s = Clamp01(ClosestApproach(*this, ray));
  Vec3<T> p;
  CalcPnt(p, s);
  leg.Set(p, s, d);
  return true;
}

template <class T>
bool LineSegment<T>::IteratePntAxis(SegCutLeg<T>& leg, const Vec3<T>& x, e_PAxis axis, T maxDist,
                                    T) const {
  if (!IsPrincipalAxis(axis)) return false;
  // i and j are the two coordinates that remain when looking along the axis; the third takes no
  // part in the foot or the distance.
  const int i = xpaxis[axis];
  const int j = ypaxis[axis];
  const Vec3<T>& a = cp.items[0].cp;
  const Vec3<T>& b = cp.items[1].cp;
  const T dx = b[i] - a[i];
  const T dy = b[j] - a[j];
  const T len2 = dx * dx + dy * dy;
  // A line seen end-on has no foot.
  if (!(len2 > T(0))) return false;
  // The parameter comes from the flat view but the point from the full line. With i and j as x and
  // y, the line (0, 0, 0) to (4, 0, 8) and x = (1, 3, 0) give s = 4 / 16 = 0.25, the point (1, 0,
  // 2) and the gap 3.
  const T s = Clamp01(((x[i] - a[i]) * dx + (x[j] - a[j]) * dy) / len2);
  Vec3<T> p;
  CalcPnt(p, s);
  const T gx = x[i] - p[i];
  const T gy = x[j] - p[j];
  const T g = std::sqrt(gx * gx + gy * gy);
  if (!(maxDist >= g)) return false;
  leg.Set(p, s, g);
  return true;
}

// A foot outside t0 .. t1 answers false and stays in the leg.
template <class T>
bool LineSegment<T>::IteratePntAxis(SegCutLeg<T>& leg, const Vec3<T>& x, e_PAxis axis, T t0, T t1,
                                    T maxDist) const {
  if (!IteratePntAxis(leg, x, axis, maxDist, T(1e-10))) return false;
  return t0 <= leg.t && leg.t <= t1;
}

template <class T>
bool LineSegment<T>::CalcNearTan(Container<SegCutLeg<T>>&, const Vec3<T>&, const BRay<T>&,
                                 e_PAxis) const {
  // A line has a single direction throughout, so tangency singles out no point of it and the
  // container stays as it was.
  return false;
}

template <class T>
bool LineSegment<T>::CalcNearPerp(Container<SegCutLeg<T>>& out, const Vec3<T>& p, const BRay<T>&,
                                  e_PAxis axis) const {
  const Vec3<T>& a = cp.items[0].cp;
  const Vec3<T>& b = cp.items[1].cp;
  T s = T(0);
  T len2 = T(0);
  if (IsPrincipalAxis(axis)) {
    const int i = xpaxis[axis];
    const int j = ypaxis[axis];
    const T dx = b[i] - a[i];
    const T dy = b[j] - a[j];
    len2 = dx * dx + dy * dy;
    if (len2 > T(0)) s = ((p[i] - a[i]) * dx + (p[j] - a[j]) * dy) / len2;
  } else {
    const Vec3<T> d = b - a;
    len2 = d.LenSq();
    if (len2 > T(0)) s = (p - a).Dot(d) / len2;
  }
  // A foot beyond an end is dropped and not clamped as in IteratePntAxis: s = 1.2 appends nothing.
  // A line of zero length, or one seen end-on, has no foot either.
  if (!(len2 > T(0)) || s < T(0) || s > T(1)) return false;
  Vec3<T> foot;
  CalcPnt(foot, s);
  auto* leg = new SegCutLeg<T>(foot, s);
  // The distance is the full spatial one even when the foot was found along an axis. For the foot
  // (1, 0, 2) and p = (1, 3, 0) it is sqrt(13), about 3.61, where the flat gap would be 3.
  leg->dist = (foot - p).Len();
  out.items = MoveItemToCont(out.items, out.count, out.capacity, leg, 1);
  return true;
}

// ------------------------------------------------------------------ record

template <class T>
bool LineSegment<T>::Import(MemBlockR& in, double) {
  // Per end the record holds the point index, uv start and uv count, in the order Export writes
  // them. It carries no positions; those come from the point table through RefreshP.
  std::int32_t v[6];
  // All six values are read before an end is touched, so input that runs out leaves the segment
  // unchanged.
  for (std::int32_t& f : v)
    if (!in.ReadNext(f)) return false;
  cp.items[0].AllocPntUv(v[0], Interval(v[1], v[2]));
  cp.items[1].AllocPntUv(v[3], Interval(v[4], v[5]));
  return true;
}

template <class T>
bool LineSegment<T>::Export(MemBlockW& out) const {
  for (const PntP<T>& r : cp) {
    // This order must match Import. A failed write returns at once, with the values before it
    // already written.
    const std::int32_t v[3] = {r.pnt, r.uv.start, r.uv.count};
    for (std::int32_t f : v)
      if (!out.WriteNext(f)) return false;
  }
  return true;
}

template <class T>
void LineSegment<T>::Log(const char* name, int level) const {
  const PntP<T>& a = cp.items[0];
  const PntP<T>& b = cp.items[1];
  DebugLogLine(name, "%d Line id%d [%d]<%.2f,%.2f,%.2f> [%d]<%.2f,%.2f,%.2f>", level,
               int(this->id), int(a.pnt), double(a.cp.x), double(a.cp.y), double(a.cp.z),
               int(b.pnt), double(b.cp.x), double(b.cp.y), double(b.cp.z));
}

template class LineSegment<double>;
template class LineSegment<float>;
