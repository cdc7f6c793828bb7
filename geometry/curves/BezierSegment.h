#pragma once
// BezierSegment<T>: the non-rational B-spline curve piece (type code 1) over
// plain control-point references, of degree 1 to 3 in practice. It is what a
// line becomes for knot operations, what corner fillets produce, and the
// carrier of the cubic arc of ArcBezier. Every weight is 1. It does not
// move, scale or rotate its control points in place: those operations do
// nothing.
//
// A closed (periodic) segment stores its first Degree() references again at
// its end; closed is knot[0] != knot[degree]. The parameter range is
// knot[degree] .. knot[count - 1 - degree].
//
// Record (little-endian): int32 n, then per control point int32 point index,
// int32 UV start, int32 UV count; then the knot record. No positions: the
// reader of the curve reloads them from the shared points.

#include "foundation/containers/ObjectArray.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LenArc.h"
#include "geometry/curves/PRef.h"

// Selects the constructors that copy control points and knots.
struct e_SegId {};

template <class T>
class BezierSegment : public BaseSegment<T> {
 public:
  using BaseSegment<T>::CalcTan;
  using BaseSegment<T>::ChangeP;
  using BaseSegment<T>::LoopCount;
  using BaseSegment<T>::RefreshNoPnt;

  ObjectArray<PntP<T>> cp;
  BKnot<T> knot;
  Container<LenArc<T, BaseSegment<T>>> arcs;  // empty until AllocLength

  BezierSegment() = default;
  // AllocSingular(p, index, k); id stored when 0 or more.
  BezierSegment(const Vec3<T>& p, int index, const BKnot<T>& k, int id);
  BezierSegment(const PRef<T>& a, const PRef<T>& b);
  // One plain reference per weighted one (state, index, UV, Cartesian
  // position); the knot copied; id stored whatever its value.
  BezierSegment(const ObjectArray<PntPw<T>>& cps, const BKnot<T>& k, int id, const e_SegId&);

  // As many control points as k describes (count - p - 1, or count - 2p - 1
  // when k is not clamped at the start), all at p with point index index;
  // the knot copied; box = p. Nothing is made for a knot vector that is not
  // valid.
  void AllocSingular(const Vec3<T>& p, int index, const BKnot<T>& k);
  // Quadratic / cubic from three / four references (position and point
  // index, state -1, no UV) over the default open knots.
  void AllocBezier(const PRef<T>& a, const PRef<T>& b, const PRef<T>& c);
  void AllocBezier(const PRef<T>& a, const PRef<T>& b, const PRef<T>& c, const PRef<T>& d);

  // ------------------------------------------------ the segment interface

  void AllocP(int n) override;
  // Appends src's references r.start .. r.start + r.count - 1 (src a Bezier
  // segment; a range outside it appends nothing).
  void AllocPIntr(const BaseSegment<T>& src, const Interval& r) override;
  void AllocLine(const PRef<T>& a, const PRef<T>& b) override;
  void AllocLine(const PRef<T>& a, const PRef<T>& b, T t0, T t1) override;
  void AllocLine(const Vec3<T>& a, const Vec3<T>& b) override;
  // Degree 1, 2 or 3 for 2, 3 or more control points.
  void AllocDefKnot(bool closedKnot) override;
  void AllocOffsetIsoSegCsLeg(DynamicArray<T>&, T, e_CwAcw, const BaseSegment<T>&, const CSys<T>*) override {}
  // Builds the arc-length table anew (an old one is dropped first).
  void AllocLength(T tol) override;
  BaseSegment<T>* CloneEmpty() const override;
  BaseSegment<T>* Clone() const override;
  BaseSegment<T>* CloneNoPnt() const override;
  BaseSegment<T>* CloneSingular(const Vec3<T>& p, int pnt) const override;
  BaseSegment<T>* CloneMove(const Vec3<T>&, T) const override { return nullptr; }
  BaseSegment<T>* CloneProjectNoPnt(const CSys<T>&) const override { return nullptr; }
  BaseSegment<T>* CloneProjectNoPnt(const Vec3<T>&, const CSys<T>&) const override { return nullptr; }
  BaseSegment<T>* CloneWorldToCs(const CSys<T>& cs, e_CloneP mode) const override;
  BaseSegment<T>* CloneCsToWorld(const CSys<T>& cs, e_CloneP mode) const override;
  BaseSegment<T>* CloneExtrude(const DynamicArray<BRay<T>>&, T) const override { return nullptr; }
  // The same curve at degree ph (2 or 3); a clone when ph is not above the
  // degree, null above 3. Clamped ends keep their references.
  BaseSegment<T>* CloneDegElevate(int ph) const override;
  // Each value inserted once, in order. Null when a value lies outside the
  // parameter range or would pass full multiplicity.
  BaseSegment<T>* CloneInsertKnot(const DynamicArray<T>& ts) const override;
  // Knot indices removed from the last to the first, one each. Null when an
  // index does not lie strictly inside the vector.
  BaseSegment<T>* CloneRemoveKnot(const DynamicArray<int>& idx) const override;
  // From a Bezier segment its references and knots, from a line its two ends
  // over {0, 0, 1, 1}; from a NURBS segment only id, closed and box.
  void Copy(const BaseSegment<T>& src, bool clearPnt) override;
  // id -1, no box, bubble not built, no control points, no length table;
  // the knot vector stays.
  void Reset() override;
  void RefreshClosed() override;
  void RefreshNoPnt(Points<T>& pts) override;
  void RefreshP(const Points<T>& pts) override;
  void RefreshP(const Points<T>& pts, int i) override;
  // Needs a point index inside pts on every control point.
  void RefreshBox(const Points<T>& pts) override;
  void RefreshBox() override;
  void RefreshBoxFit() override {}
  void RemapPLegacy(Remap<T>& remap) override;
  void ClearPnt() override;
  void ChangeWeight(int, T) override {}
  bool SetKnot(const BKnot<T>& k) override;
  void NormalizeKnot() override;
  void Reverse() override;
  void ShiftClosed(int k) override;
  void Flatten2D() override;
  void Move(const Vec3<T>&) override {}
  void Move2D(const Vec2<T>&) override {}
  void Scale2D(const Vec2<T>&) override {}
  void RotateAcw2D(T) override {}
  void CalcPnt(Vec3<T>& out, T t) const override;
  void CalcCp(Vec3<T>& out, int i) const override { out = cp.items[i].cp; }
  void CalcPw4(Vec4<T>& out, int i) const override;
  void CalcTan(Vec3<T>& out, T t) const override;
  void CalcTan(BRay<T>& out, T t) const override;
  void CalcDer(StaticArray<Vec3<T>, 3, 3>& out, T t) const override;
  void CalcVel(BRay<T>& out, T t) const override;
  void CalcAcc(BRay<T>& out, T t) const override;
  void CalcKnot(BKnot<T>& out) const override { out = knot; }
  T CalcIsoT(int i) const override;
  bool IteratePnt(SegCut<T, Vec3<T>>& cut, const Vec3<T>& x, T maxDist, T tol) const override;
  bool IteratePlane(SegCut<T, Vec3<T>>& cut, const BRay<T>& plane, T maxDist, T tol) const override;
  bool IterateRay(SegCut<T, Vec3<T>>& cut, const BRay<T>& ray, const Range<T>& range, T maxDist,
                  T unused) const override;
  bool IterateRay2d(SegCut<T, Vec3<T>>& cut, const BRay<T>& ray, const Range<T>& range, T maxDist,
                    T unused) const override;
  bool IteratePnt(SegCutLeg<T>& leg, const Vec3<T>& x, T maxDist, T tol) const override;
  bool IteratePnt(SegCutLeg<T>& leg, const Vec3<T>& x, T t0, T t1, T maxDist) const override;
  bool IterateRayLeg(SegCutLeg<T>& leg, const BRay<T>& ray, T maxDist, T unused) const override;
  bool IteratePntAxis(SegCutLeg<T>& leg, const Vec3<T>& x, e_PAxis axis, T maxDist, T tol) const override;
  bool IteratePntAxis(SegCutLeg<T>& leg, const Vec3<T>& x, e_PAxis axis, T t0, T t1,
                      T maxDist) const override;
  bool CalcNearTan(Container<SegCutLeg<T>>&, const Vec3<T>&, const BRay<T>&, e_PAxis) const override {
    return false;
  }
  bool CalcNearPerp(Container<SegCutLeg<T>>&, const Vec3<T>&, const BRay<T>&, e_PAxis) const override {
    return false;
  }
  T CalcLengthRaw() const override;
  T CalcLength() const override;
  T CalcLength(T t) const override;
  T CalcLengthT(T len) const override;
  void WangSumF32_Pw(std::uint32_t& hash) const override;
  bool IsNaN() const override;
  bool IsLocked() const override;
  bool IsNormalizedKnot() const override;
  bool IsBSEG() const override { return true; }
  bool IsArc(T) const override { return false; }
  // Every control point within distance tol of the first (tol included).
  bool IsSingularP(T tol) const override;
  bool IsEqual(const BaseSegment<T>& o) const override;
  bool IsLength() const override { return arcs.count > 0; }
  // False at the first short read, for a negative count or one larger than
  // the stream can hold, and, with control points, for a degree outside
  // 1..3 or a knot count other than count + degree + 1.
  bool Import(MemBlockR& in, double version) override;
  bool Export(MemBlockW& out) const override;
  void Log(const char* name, int level) const override;
  e_SegType SegType() const override { return SegType_Bezier; }
  int Count() const override { return cp.count; }
  int TpCount() const override { return this->closed ? cp.count - knot.degree : cp.count; }
  int IsoSpanCount() const override;
  int LoopCount(bool last) const override;
  int Pnt(int i) const override { return cp.items[i].pnt; }
  const PRef<T>& PC(int i) const override { return cp.items[i]; }
  PRef<T>& PM(int i) override { return cp.items[i]; }
  T Weight(int) const override { return T(1); }
  const Interval& UvC(int i) const override { return cp.items[i].uv; }
  const BKnot<T>* Knot() const override { return &knot; }
  BKnot<T>* KnotM() override { return &knot; }
  int Degree() const override { return knot.degree; }
  // 0 for a segment without a valid knot vector (an empty one).
  T StartT() const override { return knot.IsValid() ? knot.StartT() : T(0); }
  T MidT() const override { return T(0.5) * (StartT() + EndT()); }
  T EndT() const override { return knot.IsValid() ? knot.EndT() : T(0); }
};
