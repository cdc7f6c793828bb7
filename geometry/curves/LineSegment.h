#pragma once
// LineSegment<T>: the straight curve piece (type code 0) from its start A to
// its end B, the point at t being A + t (B - A); with the chain builders
// PolyLine and RectCS.
//
// A line has no knot vector (where one is needed it is {0, 0, 1, 1}); it is
// never closed; Count() and TpCount() are 2, Degree() and IsoSpanCount() 1,
// StartT() 0, MidT() 0.5, EndT() 1. Whenever a line changes its positions
// while its box is set, the box follows and the bubble is marked not built; a
// box that is not set stays unset.
//
// A line of zero length has no direction: its tangents are the zero vector,
// its length 0 and CalcLengthT answers parameter 0 for any length.
//
// Record (24 bytes, little-endian int32 each): A's point index, A's UV
// interval (start, count), B's point index, B's UV interval. No coordinates:
// the reader of the curve reloads the positions from the shared points.

#include "foundation/containers/StaticArray.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"

template <class T>
class LineSegment : public BaseSegment<T> {
 public:
  using Chain = typename BaseSegment<T>::Chain;
  using BaseSegment<T>::CalcTan;
  using BaseSegment<T>::ChangeP;
  using BaseSegment<T>::LoopCount;
  using BaseSegment<T>::RefreshNoPnt;

  // A at 0, B at 1; the count stays 2.
  StaticArray<PntP<T>, 2, 2> cp;

  // Both ends unset (state -1, no point, UV {-1, 0}), id -1, no box, bubble
  // not built.
  LineSegment() = default;
  LineSegment(const PRef<T>& a, const PRef<T>& b);
  // Positions only; the references name no point.
  LineSegment(const Vec3<T>& a, const Vec3<T>& b);
  // As above; id is stored when it is 0 or more.
  LineSegment(const Vec3<T>& a, const Vec3<T>& b, int id);
  // A = (a, point ia), B = (b, point ib), state -1, UV {-1, 0}; id stored
  // when 0 or more; box from a and b.
  LineSegment(const Vec3<T>& a, const Vec3<T>& b, int ia, int ib, int id);
  LineSegment(const Points<T>& pts, int ia, int ib);

  // A = point ia of pts with its index, B = point ib; then RefreshBox().
  void AllocLine(const Points<T>& pts, int ia, int ib);
  using BaseSegment<T>::AllocLine;

  // Appends the lines joining consecutive points (and the last to the first
  // when closed), each with id = the container's count before it is
  // appended and no points. Nothing for fewer than 2 points.
  static void PolyLine(Chain& out, const VectorArray<Vec3<T>, T>& pts, bool closed);
  // Appends the square of side size around the origin at z = 0,
  // anticlockwise from (-h, -h): four lines without points, id -1.
  static void RectCS(Chain& out, T size);

  // ------------------------------------------------ the segment interface

  void AllocLine(const PRef<T>& a, const PRef<T>& b) override;
  // t0 and t1 are ignored.
  void AllocLine(const PRef<T>& a, const PRef<T>& b, T t0, T t1) override;
  void AllocLine(const Vec3<T>& a, const Vec3<T>& b) override;
  void AllocDefKnot(bool) override {}
  void AllocOffsetIsoSegCsLeg(DynamicArray<T>&, T, e_CwAcw, const BaseSegment<T>&,
                              const CSys<T>*) override {}
  void AllocLength(T) override {}
  BaseSegment<T>* CloneEmpty() const override;
  BaseSegment<T>* Clone() const override;
  BaseSegment<T>* CloneNoPnt() const override;
  // Both ends at p with point index pnt; same id.
  BaseSegment<T>* CloneSingular(const Vec3<T>& p, int pnt) const override;
  // A + s v to B + s v, no points, id -1.
  BaseSegment<T>* CloneMove(const Vec3<T>& v, T s) const override;
  // Ends dropped perpendicularly onto the plane of cs (through its origin,
  // normal K; unmoved when K is zero); no points, id -1.
  BaseSegment<T>* CloneProjectNoPnt(const CSys<T>& cs) const override;
  // Ends moved along dir onto that plane (CSys::IntersectEventCSys); no
  // points, id -1.
  BaseSegment<T>* CloneProjectNoPnt(const Vec3<T>& dir, const CSys<T>& cs) const override;
  // Ends taken into / out of the frame cs; mode 1 keeps the references'
  // state, index and UV, mode 0 only positions, any other mode gives null.
  // id -1.
  BaseSegment<T>* CloneWorldToCs(const CSys<T>& cs, e_CloneP mode) const override;
  BaseSegment<T>* CloneCsToWorld(const CSys<T>& cs, e_CloneP mode) const override;
  // A moved to rays[A's point index].origin + dist * its direction, B
  // likewise; no points, id -1. Null when an end's point index does not
  // index rays.
  BaseSegment<T>* CloneExtrude(const DynamicArray<BRay<T>>& rays, T dist) const override;
  // Run on a temporary Bezier copy of the line (degree 1 over {0, 0, 1,
  // 1}); the result is a Bezier segment.
  BaseSegment<T>* CloneDegElevate(int ph) const override;
  BaseSegment<T>* CloneInsertKnot(const DynamicArray<T>& ts) const override;
  // The part between max(0, t0) and min(1, t1), null when t0 > t1; an end
  // takes index i0 (i1) with state 3 when that is 0 or more, else the
  // source end's state, index and UV when it lies exactly on it.
  BaseSegment<T>* CloneCrop(T t0, T t1, int i0, int i1) const override;
  // The ends of that part, as its references: what CloneCrop gives without
  // making the line (false, a and b untouched, for t0 > t1).
  bool CropEnds(PntP<T>& a, PntP<T>& b, T t0, T t1, int i0, int i1) const;
  // CropEnds with this class's own points and range, whatever derives from
  // it: for callers that have told a line by its kind (an offset's
  // trimming).
  bool CropEndsOfLine(PntP<T>& a, PntP<T>& b, T t0, T t1, int i0, int i1) const;
  // From a line: both references; from another kind: its first and last
  // control-point references.
  void Copy(const BaseSegment<T>& src, bool clearPnt) override;
  void Reset() override;
  void RefreshClosed() override {}
  void RefreshNoPnt(Points<T>& pts) override;
  void RefreshP(const Points<T>& pts) override;
  void RefreshP(const Points<T>& pts, int i) override;
  void RefreshBox(const Points<T>& pts) override;
  void RefreshBox() override;
  void RefreshBoxFit() override { RefreshBox(); }
  void RemapPLegacy(Remap<T>& remap) override;
  void ClearPnt() override;
  void ChangeWeight(int, T) override {}
  void Reverse() override;
  void Flatten2D() override;
  void Move(const Vec3<T>& v) override;
  void Move2D(const Vec2<T>& v) override;
  void Scale2D(const Vec2<T>& s) override;
  void RotateAcw2D(T angle) override;
  // t is not clamped. Defined here so that a caller that knows it holds a
  // line evaluates it without a call.
  void CalcPnt(Vec3<T>& out, T t) const override { out.EvalOnEdge(cp.items[0].cp, cp.items[1].cp, t); }
  void CalcCp(Vec3<T>& out, int i) const override { out = cp.items[i].cp; }
  void CalcPw4(Vec4<T>& out, int i) const override;
  void CalcTan(Vec3<T>& out, T t) const override;
  void CalcTan(BRay<T>& out, T t) const override;
  // CalcTan with this class's own CalcPnt, whatever derives from it: for
  // callers that have told a line by its kind (an offset's joints).
  void CalcTanOfLine(BRay<T>& out, T t) const;
  // CalcTanOfLine of a at ta into ra and of b at tb into rb, bit for bit,
  // the two lines' steps side by side (a joint reads both of its lines).
  static void CalcTanOfLines(const LineSegment& a, T ta, BRay<T>& ra, const LineSegment& b, T tb, BRay<T>& rb);
  void CalcDer(StaticArray<Vec3<T>, 3, 3>& out, T t) const override;
  void CalcVel(BRay<T>& out, T t) const override;
  void CalcAcc(BRay<T>& out, T t) const override;
  void CalcKnot(BKnot<T>& out) const override;
  T CalcIsoT(int i) const override { return i != 0 ? T(1) : T(0); }
  bool IteratePnt(SegCut<T, Vec3<T>>& cut, const Vec3<T>& x, T maxDist, T tol) const override;
  bool IteratePlane(SegCut<T, Vec3<T>>& cut, const BRay<T>& plane, T maxDist, T tol) const override;
  bool IterateRay(SegCut<T, Vec3<T>>& cut, const BRay<T>& ray, const Range<T>& range, T maxDist,
                  T unused) const override;
  bool IterateRay2d(SegCut<T, Vec3<T>>& cut, const BRay<T>& ray, const Range<T>& range, T maxDist,
                    T unused) const override;
  bool IteratePnt(SegCutLeg<T>& leg, const Vec3<T>& x, T maxDist, T tol) const override;
  bool IteratePnt(SegCutLeg<T>& leg, const Vec3<T>& x, T t0, T t1, T maxDist) const override;
  bool IterateRayLeg(SegCutLeg<T>& leg, const BRay<T>& ray, T maxDist, T unused) const override;
  bool IteratePntAxis(SegCutLeg<T>& leg, const Vec3<T>& x, e_PAxis axis, T maxDist,
                      T tol) const override;
  bool IteratePntAxis(SegCutLeg<T>& leg, const Vec3<T>& x, e_PAxis axis, T t0, T t1,
                      T maxDist) const override;
  // Adds nothing: no point of a line has a tangent through another point
  // off the line.
  bool CalcNearTan(Container<SegCutLeg<T>>& out, const Vec3<T>& p, const BRay<T>& ray,
                   e_PAxis axis) const override;
  // Appends the foot of the perpendicular from p (in the view plane of a
  // principal axis, else in space) when it lies on the segment (0 <= t <=
  // 1); true when it appended one.
  bool CalcNearPerp(Container<SegCutLeg<T>>& out, const Vec3<T>& p, const BRay<T>& ray,
                    e_PAxis axis) const override;
  T CalcLengthRaw() const override { return CalcLength(); }
  T CalcLength() const override;
  T CalcLength(T t) const override { return t * CalcLength(); }
  T CalcLengthT(T len) const override {
    const T l = CalcLength();
    return l > T(0) ? len / l : T(0);
  }
  void WangSumF32_Pw(std::uint32_t& hash) const override;
  bool IsNaN() const override;
  bool IsLocked() const override;
  bool IsNormalizedKnot() const override { return true; }
  bool IsLSEG() const override { return true; }
  bool IsArc(T) const override { return false; }
  // |A - B| below tol (strictly) in x, y and z.
  bool IsSingularP(T tol) const override;
  bool IsEqual(const BaseSegment<T>& o) const override;
  bool IsLength() const override { return true; }
  // False, the line untouched, when the stream ends inside the record.
  bool Import(MemBlockR& in, double version) override;
  bool Export(MemBlockW& out) const override;
  void Log(const char* name, int level) const override;
  e_SegType SegType() const override { return SegType_Line; }
  int Count() const override { return 2; }
  int TpCount() const override { return 2; }
  int IsoSpanCount() const override { return 1; }
  int LoopCount(bool last) const override { return last ? 2 : 1; }
  int Pnt(int i) const override { return cp.items[i].pnt; }
  const PRef<T>& PC(int i) const override { return cp.items[i]; }
  PRef<T>& PM(int i) override { return cp.items[i]; }
  T Weight(int) const override { return T(1); }
  const Interval& UvC(int i) const override { return cp.items[i].uv; }
  const BKnot<T>* Knot() const override { return nullptr; }
  BKnot<T>* KnotM() override { return nullptr; }
  int Degree() const override { return 1; }
  T StartT() const override { return T(0); }
  T MidT() const override { return T(0.5); }
  T EndT() const override { return T(1); }

 private:
  // Box moved or rebuilt after a change of positions, only when set.
  void BoxChanged();
};
