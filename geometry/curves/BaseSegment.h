#pragma once
// BaseSegment<T>: the one interface of every curve piece (line, Bezier and
// NURBS segment), the chain services over a Container of segments, the
// segment-record dispatch by type code and the per-thread scratch arrays of
// the segment code.
//
// A segment never owns points: its control points are references into a
// shared Points<T> that name a point by index and cache its position. A chain
// is an ordered Container<BaseSegment<T>> whose consecutive segments meet at a
// shared point; neighbours are found by position only (previous (j - 1 + n)
// mod n, next (j + 1) mod n), and every chain operation takes whether the
// pair (last, first) counts.
//
// The virtual operations keep one fixed order that every kind shares. An
// operation a kind does not support answers a neutral value (false, null,
// -1, 0) or does nothing.

#include <cstddef>
#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/GridIndex.h"
#include "foundation/containers/StaticArray.h"
#include "foundation/math/BBox.h"
#include "foundation/math/BBubble.h"
#include "foundation/math/CwAcw.h"
#include "foundation/math/Interval.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/Vec.h"
#include "foundation/threads/ScratchLease.h"
#include "geometry/DrawStyle.h"
#include "geometry/curves/IdxItem.h"
#include "foundation/containers/ElementPool.h"

class MemBlockR;
class MemBlockW;
struct NewPntCnt;
template <class T>
class BaseViewport;
template <class T>
class BKnot;
template <class T>
class BRay;
template <class T>
class CSys;
template <class T>
class EdgSpot;
template <class T>
class GeomPick;
struct RemEdgTopo;
template <class T>
class ObjectArray;
template <class T>
class Points;
template <class T>
class PntP;
template <class T>
class PntPw;
template <class T>
class PRef;
template <class T>
struct Range;
template <class T>
class Remap;
template <class T, class V>
struct SegCut;
template <class T>
class SegCutLeg;
template <class V, class S>
class VectorArray;

// BRay.h and BKnot.h: where a tangent is taken, whether an iso set ends with
// the end parameter.
enum e_TanPos : std::int32_t;
enum e_IsoRange : std::int32_t;

// The type code written before every stored segment.
enum e_SegType : std::int32_t {
  SegType_Line = 0,
  SegType_Bezier = 1,
  SegType_Nurbs = 2,
};

// What a transformed clone keeps of the source's references: 0 positions
// only, 1 also the state, point index and UV interval.
enum e_CloneP : std::int32_t {
  CloneP_Pos = 0,
  CloneP_Pnt = 1,
};

// e_SegDivType: how Divide makes its pieces: 0 exactly (cut at kinks), 1 a
// cubic through the tangent rays at the piece's ends.
enum e_SegDivType : std::int32_t {
  SegDivType_Exact = 0,
  SegDivType_IsoBezier = 1,
};

// e_SegDivMode: which pieces DivideCuts keeps: 0 those the side flags
// select, 1 all of them (with zero-length pieces for multiple cuts).
enum e_SegDivMode : std::int32_t {
  SegDivMode_Side = 0,
  SegDivMode_All = 1,
};

// What DragFootPnt moved: the number of control points (0, 1 or 2) and
// their indices.
struct DragFootRes {
  std::int32_t count = 0;
  std::int32_t idx[2] = {-1, -1};
};

// One iso point of a chain: the segment's index in the chain, its parameter
// and its position.
template <class T>
struct SegIsoDivFootPos {
  std::int32_t seg = -1;
  T t = T(0);
  Vec3<T> pos;
};

template <class T>
class BaseSegment {
 public:
  using Chain = Container<BaseSegment<T>>;

  // Periodic: the knot vector is not clamped at the start and the last
  // Degree() control points repeat the first ones. Never set on a line.
  bool closed = false;
  // The callers' identifier; -1 when unset.
  std::int32_t id = -1;
  BBox<T> box;
  // Axis -1 until built; every change of the box marks it so again.
  BBubble<T> bubble;

  BaseSegment() = default;
  BaseSegment(const BaseSegment&) = delete;
  BaseSegment& operator=(const BaseSegment&) = delete;

  // ------------------------------------------------- the virtual interface

  virtual ~BaseSegment() = default;

  // Segments are made by the hundred thousand (the curves and surface edges
  // of a layer read): they come from blocks of many (ElementPool), not one
  // heap allocation each.
  static void* operator new(std::size_t size) { return ElementPool::New(size); }
  static void operator delete(void* p, std::size_t size) noexcept { ElementPool::Delete(p, size); }
  // n empty control-point references. Base: nothing.
  virtual void AllocP(int n);
  // The control points of a range of src. Base: nothing.
  virtual void AllocPIntr(const BaseSegment& src, const Interval& range);
  virtual void AllocLine(const PRef<T>& a, const PRef<T>& b) = 0;
  virtual void AllocLine(const PRef<T>& a, const PRef<T>& b, T t0, T t1) = 0;
  virtual void AllocLine(const Vec3<T>& a, const Vec3<T>& b) = 0;
  virtual void AllocDefKnot(bool closedKnot) = 0;
  virtual void AllocOffsetIsoSegCsLeg(DynamicArray<T>& params, T dist, e_CwAcw side,
                                      const BaseSegment& src, const CSys<T>* cs) = 0;
  virtual void AllocLength(T tol) = 0;
  // Every Clone... answers a new segment the caller owns, or null.
  virtual BaseSegment* CloneEmpty() const = 0;
  virtual BaseSegment* Clone() const = 0;
  virtual BaseSegment* CloneNoPnt() const = 0;
  virtual BaseSegment* CloneSingular(const Vec3<T>& p, int pnt) const = 0;
  virtual BaseSegment* CloneMove(const Vec3<T>& v, T s) const = 0;
  virtual BaseSegment* CloneProjectNoPnt(const CSys<T>& cs) const = 0;
  virtual BaseSegment* CloneProjectNoPnt(const Vec3<T>& dir, const CSys<T>& cs) const = 0;
  virtual BaseSegment* CloneWorldToCs(const CSys<T>& cs, e_CloneP mode) const = 0;
  virtual BaseSegment* CloneCsToWorld(const CSys<T>& cs, e_CloneP mode) const = 0;
  virtual BaseSegment* CloneExtrude(const DynamicArray<BRay<T>>& rays, T dist) const = 0;
  virtual BaseSegment* CloneDegElevate(int degree) const = 0;
  virtual BaseSegment* CloneInsertKnot(const DynamicArray<T>& knots) const = 0;
  // Base: null.
  virtual BaseSegment* CloneRemoveKnot(const DynamicArray<int>& knots) const;
  // The part between t0 and t1 clamped to [StartT(), EndT()]; null for
  // t0 > t1 or when the clamped parameters are equal. An end takes point
  // i0 (i1) with state 3 when that is 0 or more, else the source's end
  // reference when it lies on the source's end, else no point. Base (the
  // curved kinds): kinks inserted at t0 and t1, the part between cut out.
  virtual BaseSegment* CloneCrop(T t0, T t1, int i0, int i1) const;
  // Becomes a copy of src; with clearPnt no reference keeps a point.
  virtual void Copy(const BaseSegment& src, bool clearPnt) = 0;
  virtual void Reset() = 0;
  virtual void RefreshClosed() = 0;
  // Every reference without a point gets a new point of pts at its cached
  // position; the closing repeats of a closed segment take the index of the
  // reference they repeat.
  virtual void RefreshNoPnt(Points<T>& pts) = 0;
  // Reload the cached positions from pts; every point index must lie inside
  // pts.
  virtual void RefreshP(const Points<T>& pts) = 0;
  virtual void RefreshP(const Points<T>& pts, int i) = 0;
  // Box of the referenced points of pts / of the cached positions; both mark
  // the bubble not built.
  virtual void RefreshBox(const Points<T>& pts) = 0;
  virtual void RefreshBox() = 0;
  virtual void RefreshBoxFit() = 0;
  virtual void RemapPLegacy(Remap<T>& remap) = 0;
  // Forget every point index (state -1, index -1; UV and positions stay).
  virtual void ClearPnt() = 0;
  // PM(i) takes r's state, point index and position (the UV stays).
  virtual void ChangeP(int i, const PRef<T>& r);
  virtual void ChangeWeight(int i, T w) = 0;
  // Base: false (no knot vector).
  virtual bool SetKnot(const BKnot<T>& knot);
  // Base: nothing.
  virtual void NormalizeKnot();
  virtual void Reverse() = 0;
  // Base: nothing.
  virtual void ShiftClosed(int s);
  virtual void Flatten2D() = 0;
  // Base: -1 (no weight to change).
  virtual int DragFootPntWght(Vec3<T> target, T t, e_PAxis axis);
  virtual void Move(const Vec3<T>& v) = 0;
  virtual void Move2D(const Vec2<T>& v) = 0;
  virtual void Scale2D(const Vec2<T>& s) = 0;
  virtual void RotateAcw2D(T angle) = 0;
  virtual void CalcPnt(Vec3<T>& out, T t) const = 0;
  virtual void CalcCp(Vec3<T>& out, int i) const = 0;
  virtual void CalcPw4(Vec4<T>& out, int i) const = 0;
  virtual void CalcTan(Vec3<T>& out, T t) const = 0;
  virtual void CalcTan(BRay<T>& out, T t) const = 0;
  virtual void CalcDer(StaticArray<Vec3<T>, 3, 3>& out, T t) const = 0;
  virtual void CalcVel(BRay<T>& out, T t) const = 0;
  virtual void CalcAcc(BRay<T>& out, T t) const = 0;
  virtual void CalcKnot(BKnot<T>& out) const = 0;
  virtual T CalcIsoT(int i) const = 0;
  // Base: 0.
  virtual T CalcOPntVelocityLeg(Vec2<T>& out, T t, T dist, e_CwAcw side, const CSys<T>* cs) const;
  // Base: false.
  virtual bool CalcOParamValidLeg(T t, T dist, e_CwAcw side, const CSys<T>* cs) const;
  // Base: false.
  virtual bool CalcOSubSegValidLeg(DynamicArray<bool>& valid, DynamicArray<T>& ts, T dist,
                                   e_CwAcw side, const CSys<T>* cs) const;
  // Base: nothing.
  virtual void CalcValidOSubIntrLeg(Container<DynamicArray<T>>& out, const DynamicArray<T>& ts,
                                    const DynamicArray<bool>& valid, T dist, e_CwAcw side,
                                    const CSys<T>* cs) const;
  // The searches; each answers whether it found a result and states what it
  // leaves in the record when it does not.
  virtual bool IteratePnt(SegCut<T, Vec3<T>>& cut, const Vec3<T>& x, T maxDist, T tol) const = 0;
  virtual bool IteratePlane(SegCut<T, Vec3<T>>& cut, const BRay<T>& plane, T maxDist, T tol) const = 0;
  virtual bool IterateRay(SegCut<T, Vec3<T>>& cut, const BRay<T>& ray, const Range<T>& range,
                          T maxDist, T unused) const = 0;
  virtual bool IterateRay2d(SegCut<T, Vec3<T>>& cut, const BRay<T>& ray, const Range<T>& range,
                            T maxDist, T unused) const = 0;
  virtual bool IteratePnt(SegCutLeg<T>& leg, const Vec3<T>& x, T maxDist, T tol) const = 0;
  virtual bool IteratePnt(SegCutLeg<T>& leg, const Vec3<T>& x, T t0, T t1, T maxDist) const = 0;
  virtual bool IterateRayLeg(SegCutLeg<T>& leg, const BRay<T>& ray, T maxDist, T unused) const = 0;
  virtual bool IteratePntAxis(SegCutLeg<T>& leg, const Vec3<T>& x, e_PAxis axis, T maxDist,
                              T tol) const = 0;
  virtual bool IteratePntAxis(SegCutLeg<T>& leg, const Vec3<T>& x, e_PAxis axis, T t0, T t1,
                              T maxDist) const = 0;
  virtual bool CalcNearTan(Container<SegCutLeg<T>>& out, const Vec3<T>& p, const BRay<T>& ray,
                           e_PAxis axis) const = 0;
  virtual bool CalcNearPerp(Container<SegCutLeg<T>>& out, const Vec3<T>& p, const BRay<T>& ray,
                            e_PAxis axis) const = 0;
  virtual T CalcLengthRaw() const = 0;
  virtual T CalcLength() const = 0;
  virtual T CalcLength(T t) const = 0;
  virtual T CalcLengthT(T len) const = 0;
  virtual void WangSumF32_Pw(std::uint32_t& hash) const = 0;
  virtual bool IsNaN() const = 0;
  // Every control point has a point index (true without control points).
  virtual bool IsPnt() const;
  // No control point has a point index (true without control points).
  virtual bool IsNoPnt() const;
  virtual bool IsLocked() const = 0;
  virtual bool IsNormalizedKnot() const = 0;
  // Base: false.
  virtual bool IsLSEG() const;
  virtual bool IsBSEG() const;
  virtual bool IsNSEG() const;
  virtual bool IsArc(T tol) const = 0;
  virtual bool IsSingularP(T tol) const = 0;
  virtual bool IsEqual(const BaseSegment& o) const = 0;
  virtual bool IsLength() const = 0;
  // The kind's own record (after the type code).
  virtual bool Import(MemBlockR& in, double version) = 0;
  virtual bool Export(MemBlockW& out) const = 0;
  virtual void Log(const char* name, int level) const = 0;
  virtual e_SegType SegType() const = 0;
  virtual int Count() const = 0;
  virtual int TpCount() const = 0;
  virtual int IsoSpanCount() const = 0;
  virtual int LoopCount(bool last) const = 0;
  virtual int Pnt(int i) const = 0;
  virtual const PRef<T>& PC(int i) const = 0;
  virtual PRef<T>& PM(int i) = 0;
  virtual T Weight(int i) const = 0;
  virtual const Interval& UvC(int i) const = 0;
  // Null for a kind without a knot vector.
  virtual const BKnot<T>* Knot() const = 0;
  virtual BKnot<T>* KnotM() = 0;
  virtual int Degree() const = 0;
  virtual T StartT() const = 0;
  virtual T MidT() const = 0;
  virtual T EndT() const = 0;

  // ------------------------------------------------ members of the base

  // id and closed of src; src's box with the bubble marked not built when
  // src's box is set (otherwise box and bubble stay). Every kind's Copy
  // starts with it.
  void CopySeg(const BaseSegment& src);
  // The last Degree() references take the first Degree() ones (ChangeP).
  void LockClosed();
  // For a closed segment with Degree() > 0: the closing repeats become full
  // copies (state, index, UV, position) of the first Degree() references.
  void RefreshOverlapP();
  // Each distinct reference without a point (index -1) takes the counter's
  // next number, and state 3 when that number is 0 or more; then the
  // closing repeats of a closed segment take the state, index and UV (not
  // the position) of the references they repeat.
  void RefreshNoPnt(NewPntCnt& counter);
  // Every reference with a point gets remap state 0 (old); answers this.
  BaseSegment* DirtyOldPnt();
  // arr = the Count() point indices.
  void ExportPnt(DynamicArray<int>& arr) const;
  // Count() weighted references: homogeneous position and point index,
  // state -1, UV {-1, 0}.
  void ExportPw(ObjectArray<PntPw<T>>& out) const;
  // Appends the control-point positions (a closed segment: its distinct ones
  // and the repeat of the first; skipLast drops the last); answers the index
  // of the first appended one.
  int ExportChainCp(VectorArray<Vec3<T>, T>& out, bool skipLast) const;

  // Fills the segment so that it passes through pts: two points, or points
  // collinear within 0.001, give the straight piece from the first to the
  // last; otherwise params (or the chord-length parameters when null)
  // interpolated at the degree (CurveFit.h), closed set from the argument
  // and the box rebuilt. Nothing changes for fewer than two points, when
  // the parameters cannot be formed or when the interpolation fails.
  void AllocInterp(const VectorArray<Vec3<T>, T>& pts, const DynamicArray<T>* params, int degree,
                   bool closedSeg);
  // The cubic arc of ArcBezier(p0, p1, p2) (from p0 to p2, its end tangents
  // pointing at the corner p1) as four control points without points over
  // the default knots; the box rebuilt.
  void AllocArcBezier(const Vec3<T>& p0, const Vec3<T>& p1, const Vec3<T>& p2);

  // --------------------------------------------------- chain services

  // Makes b's first and a's last reference name the same point, the earlier
  // segment winning when it has one; a == b closed locks the repeats. True
  // when something changed.
  static bool Lock(BaseSegment& a, BaseSegment& b);
  // (last, first) when closedChain, then every (j - 1, j); answers the
  // number of locks that changed something.
  static int Lock(Chain& chain, bool closedChain);
  // a's last and b's first name the same point (index >= 0) in the same
  // remap state.
  static bool IsLock(const BaseSegment& a, const BaseSegment& b);
  // a's last and b's first cached positions differ by less than tol in x, y
  // and z.
  static bool IsLock(const BaseSegment& a, const BaseSegment& b, T tol);
  static bool IsClosedLocked(const Chain& chain);
  static bool IsClosedLocked(const Chain& chain, T tol);
  // Neighbours' ends at equal positions within 1e-10 (Cp), or naming one
  // point (Pnt: equal states, index, UV and positions); the pair
  // (last, first) only when open is false. True for fewer than 2 segments.
  static bool IsConnectedCp(const Chain& chain, bool open);
  static bool IsConnectedPnt(const Chain& chain, bool open);
  // New ends shared by neighbours (state 3, same index) whose positions
  // drifted apart both move to their midpoint.
  static void ChangeCpNewPntConnected(Chain& chain);
  // Locks every neighbour pair and gives every reference without a point a
  // point (of pts, or a number of the counter); a shared end gets one.
  static void RefreshNoPntCur(Points<T>& pts, Chain& chain, bool closedChain);
  static void RefreshNoPntCur(NewPntCnt& counter, Chain& chain, bool closedChain);
  // Points the chain adds to a loop: the last slot asked with openEnd, the
  // others with false; empty slots add nothing.
  static int LoopCount(const Chain& chain, bool openEnd);
  // arr = each segment's id (-1 for an empty slot).
  static void ExportId(DynamicArray<int>& arr, const Chain& chain);
  // The chain's control-point positions, each shared end once; a
  // one-segment chain keeps its last point whatever skipLastOfChain says.
  static void ExportChainCp(VectorArray<Vec3<T>, T>& out, const Chain& chain, bool skipLastOfChain);
  // A new empty segment of the kind (the caller owns it); null for a code
  // that is no kind.
  static BaseSegment* CreateEmptySeg(const e_SegType& type);

  // ------------------------------------- frames, tangents and normals
  //
  // Derived from any kind through its evaluation; all reentrant.

  // The tangent ray (point, unit tangent) at StartT() (0, 1, and 2
  // reversed), MidT() (3) or EndT() (4, 6, and 5 reversed); any other
  // value leaves the ray unchanged.
  void CalcTan(BRay<T>& ray, e_TanPos pos) const;
  // Ray at t with direction unit(tangent x n) (right-handed), negated for
  // clockwise (0); every other sense keeps tangent x n.
  void CalcPerp(BRay<T>& ray, T t, const Vec3<T>& n, e_CwAcw cw) const;
  // The point at t, in cs's local coordinates when cs is given.
  void CalcPntCS(Vec3<T>& p, T t, const CSys<T>* cs) const;
  // perp's origin = the point at t and tan = the tangent there (both local
  // to cs when given); perp's direction = the tangent turned a quarter in
  // the xy plane, clockwise (0: (y, -x, 0)) or anticlockwise (1: (-y, x,
  // 0)), made unit only with cs; another sense leaves the direction as the
  // caller passed it.
  void CalcPerpTanCS(BRay<T>& perp, Vec3<T>& tan, T t, e_CwAcw cw, const CSys<T>* cs) const;
  // The point d along that perpendicular, as a ray along the tangent or as a
  // point.
  void CalcPerpOffsetCS(BRay<T>& out, T t, T d, e_CwAcw cw, const CSys<T>* cs) const;
  void CalcPerpOffsetCS(Vec3<T>& out, T t, T d, e_CwAcw cw, const CSys<T>* cs) const;
  // Angle in radians between a's unit tangent at its end and b's at its
  // start.
  static T CalcConnectAngle(const BaseSegment& a, const BaseSegment& b);
  // The normal of the surface a chain bounds. One closed segment: the unit
  // sum of the normals of its consecutive control-point triples, true only
  // when some triple had a normal and the sum is not zero. Otherwise the
  // first pair (a point of the last segment, a point of the first) that does
  // not run straight on from the first control point decides (false when it
  // is collinear there, or when every pair runs straight). n is written
  // only on true.
  static bool CalcSurfNorm(Vec3<T>& n, const Chain& chain);
  // Pulls the inner end control points onto the tangent lines r1 (start)
  // and r2 (end): 3 control points: control point 1 to r1's point closest to
  // r2's line (it stays when the lines are parallel); 4 or more: control
  // points 1 and Count() - 2 to their feet on r1 and r2. Fewer: nothing. The
  // box is not refreshed.
  void FixEndNormals(const BRay<T>& r1, const BRay<T>& r2);
  // (index, angle) of the sharpest corner of the control polygon (the
  // closing corner too when closed); the earlier index wins a tie; (-1, 0)
  // for 2 or fewer control points.
  IdxItem<T> CalcCpMaxAngle() const;
  // Appends CalcIsoT(l) of every corner l sharper than maxAngle whose
  // control point differs (per coordinate, by tol or more) from both
  // neighbours; false at once for a segment on one shared point. Answers
  // whether out holds any value afterwards (values already there count).
  bool CalcCpMaxAngleIsoT(DynamicArray<T>& out, T maxAngle, T tol) const;
  // The centre of an arc (IsArc(tol)), from the shared points of its first
  // three control points (the cached positions for one that names no point
  // of pts); anything else: the centre of the box. c is left unchanged when
  // the arc's construction lines are parallel.
  void CalcCenter(Vec3<T>& c, const Points<T>& pts, T tol) const;
  // out[i] = the point at t[i], i = 0 .. 4.
  void Calc5Pnt(Vec3<T>* out, const T (&t)[5]) const;
  // Every control point taken out of cs (local to world) or into it (with z
  // 0 when flat), then RefreshBox(); answers this.
  BaseSegment* TransfCsToWorld(const CSys<T>& cs);
  // (A kind that keeps its points as plain values may override it.)
  virtual BaseSegment* TransfWorldToCs(const CSys<T>& cs, bool flat);
  // Length of segments 0 .. n - 1 plus segment n's up to t (an n beyond the
  // chain: the whole chain; a negative n: 0).
  static T CalcLength(const Chain& chain, int n, T t);
  // The segment idx and its parameter t at arc length len along the chain
  // (a length beyond the chain: the last segment's end); answers t. An
  // empty chain gives idx -1 and t 0.
  static T CalcTLength(const Chain& chain, int& idx, T& t, T len);
  // t clamped to [StartT(), EndT()].
  T CalcLimitT(T t) const;
  // A line: CalcLimitT; other kinds: clamped (open) or wrapped (closed) by
  // the knot vector.
  T CalcValidT(T t) const;
  // A line: i; other kinds: the Greville parameter of control point i.
  T FastIsoT(int i) const;
  // At least two control points, all naming the point of control point 0
  // (index 0 or more) in its remap state.
  bool IsSingularPnt() const;

  // ---------------------------------------------- iso division, drawing

  // A line {0} or {0, 1}; other kinds the knot's iso parameters with n per
  // span (the end left out when noEnd).
  void CalcIsoDivT(DynamicArray<T>& out, int n, bool noEnd) const;
  // A line appends {0, 1}; other kinds the intervals between the parameters
  // of neighbouring control points (from the far end down when reversed).
  void CalcIsoRangesT(DynamicArray<Range<T>>& out, bool reversed) const;
  // Appends the iso points (P: Vec3<T> or SegIsoDivFootPos<T> carrying
  // segIndex). Two control points: control point 0 at parameter 0 and,
  // unless range leaves the end out, the last at 1 (cached positions);
  // otherwise the points at the knot's iso parameters. out grows by
  // max(growStep, number of points).
  template <class P>
  void CalcIsoDivPoints(DynamicArray<P>& out, int segIndex, int n, const e_IsoRange& range,
                        int growStep) const;
  // The same over a chain: with skipJoints each joint once, and the chain's
  // last point only when it is open.
  template <class P>
  static void CalcIsoDivPoints(DynamicArray<P>& out, const Chain& chain, int n, bool closedChain,
                               bool skipJoints);
  // Appends the points at the span divisions (n per span; a line its ends),
  // the end left out when noEnd.
  void CalcSpanDivPoints(DynamicArray<Vec3<T>>& out, int n, bool noEnd) const;
  // The same cut to [t0, t1]: t0, the divisions strictly inside, t1.
  void CalcSpanDivPoints(DynamicArray<Vec3<T>>& out, T t0, T t1, int n) const;
  static void CalcSpanDivPoints(DynamicArray<Vec3<T>>& out, const Chain& chain, int n, bool closedChain,
                                bool skipJoints);
  // Appends one spot per iso parameter (one per span): position, unit
  // tangent, the given normal and unit(tangent x normal).
  void CalcEdgSpots(Container<EdgSpot<T>>& out, const Vec3<T>& normal) const;
  // The segment as lines (a curve divided NurbsDiv() times per span), with
  // the label (null for none) beside its middle. Uses the calling thread's
  // position scratch array.
  void Draw(BaseViewport<T>& vp, e_Col col, const char* label) const;
  // Dots about spacingPix pixels apart along the segment, or along its part
  // within range (null for all). A line gets at least 2 dots, evenly spaced,
  // none on its end; a curve gets dots at its span ends, halved in between
  // until the dots are spacing apart (at most 20 halvings). A spacing that
  // is not positive and finite draws only the end dots.
  void DrawDots(BaseViewport<T>& vp, int spacingPix, e_BrushSize brush, e_Col col,
                const Range<T>* range) const;
  // The midpoint dots between (t0, p0) and (t1, p1).
  void DrawDotsMid(BaseViewport<T>& vp, T spacing, T t0, T t1, const Vec3<T>& p0, const Vec3<T>& p1,
                   e_BrushSize brush, e_Col col) const;
  // A point at each iso parameter; the control polygon with its points.
  void DrawIso(BaseViewport<T>& vp, e_BrushSize brush, e_Col col) const;
  void DrawCP(BaseViewport<T>& vp, e_BrushSize brush, e_Col col) const;
  // The cubic through r1's origin, a, b and r2's origin, its inner control
  // points then pulled onto the two rays (FixEndNormals).
  void AllocIsoBezier(const BRay<T>& r1, const Vec3<T>& a, const Vec3<T>& b, const BRay<T>& r2);

  // ------------------------------------------ new segments from old ones
  //
  // Every result is a new segment the caller owns, or is appended to the
  // caller's container, which then owns it.

  // A new segment of kind (null for another code) that copies src (the
  // kind's Copy converts), reversed when dir is 1. A Bezier clone of a NURBS
  // source is null: the Bezier kind cannot take its knots.
  static BaseSegment* Clone(const BaseSegment& src, const e_SegType& kind, const e_FwdRev& dir);
  // Clone(), reversed for dir 1, with every point-carrying reference marked
  // old (state 0); null for another dir.
  BaseSegment* CloneDirtyPnt(e_FwdRev dir) const;
  // dir 1: the part before t, its end taking point i; otherwise the part
  // after t, its start taking point i.
  BaseSegment* CloneCrop(T t, int i, const e_FwdRev& dir) const;
  // A copy with full-multiplicity knots at every parameter of params (a
  // closed copy rotated to start at the first such run); null for a segment
  // without knots or when the knots cannot be inserted. Uses the calling
  // thread's knot scratch array.
  BaseSegment* CloneInsertKinks(const Vec2<T>& params) const;
  BaseSegment* CloneInsertKinks(const DynamicArray<T>& params) const;
  // The part between the full-multiplicity knots t0 and t1; null when they
  // are equal or either is not a knot. An end takes point i0 (i1) with state
  // 3 when that is 0 or more, else the source end's reference when it lies
  // on the source's end, else no point.
  BaseSegment* CloneCropKinks(T t0, T t1, int i0, int i1) const;
  // Appends the part of chain between arc lengths start and end; false
  // (nothing appended) unless end > tol, start < end - tol and start lies
  // more than tol inside a chain of non-zero length.
  static bool CloneCropCur(Chain& out, const Chain& chain, T start, T end, T tol);
  // One piece per stretch between full-multiplicity knots; answers the
  // number appended (0 for a segment without knots or fewer than two runs).
  int CloneExplodeKinks(Chain& out) const;
  // A straight piece of the same kind and length len prolonging the end
  // (dir 0) or the start (dir 1) along its tangent; null for another dir.
  BaseSegment* CloneExtendLine(T len, e_FwdRev dir) const;
  // A copy whose start moves by a v and end by b v, its control points slid
  // along v onto the plane through the new ends (no points kept); a plain
  // Clone() when a or b is (nearly) 0 or the plane cannot be built.
  BaseSegment* CloneMove(const Vec3<T>& v, T a, T b) const;
  // Appends lines through the iso points (n per span) approximating the
  // segment (a line: a marked-old clone); an open segment's outer ends keep
  // its end points (state 0). Nothing for a segment on one point. Uses the
  // calling thread's knot scratch array.
  void FreezeFixed(Chain& out, int n) const;
  // The same as references appended to out (the last left out with noLast);
  // answers {first new index, number appended}.
  Interval FreezeFixed(ObjectArray<PntP<T>>& out, int n, bool noLast) const;

  // ------------------------------------------------- division at cuts

  // Two control points: DivideLine, otherwise DivideCurve. Cuts ascend.
  void Divide(Chain& out, const Container<SegCutLeg<T>>& cuts, e_SegDivType type) const;
  // The pieces between the cuts, each of the same kind, with the cut's
  // point index at every joint (state -1).
  void DivideLine(Chain& out, const Container<SegCutLeg<T>>& cuts) const;
  // type 0: exact pieces between kinks at the cuts; type 1: cubics through
  // the tangent rays; other types nothing. Joints stamped as DivideLine.
  void DivideCurve(Chain& out, const Container<SegCutLeg<T>>& cuts, e_SegDivType type) const;
  // n pieces of equal arc length.
  void SubDivide(Chain& out, int n, e_SegDivType type) const;
  // The n - 1 cuts of n equal arc lengths (nothing for n < 2).
  void CalculateSegLengthSubDivDCUT(Container<SegCutLeg<T>>& cuts, int n) const;
  void CalculateSegLengthSubDivT(DynamicArray<T>& ts, int n) const;
  // Crops at the cuts (C: a Container or ObjectArray of SegCut<T, Vec3<T>>,
  // a DynamicArray of SegCut<T, Vec2<T>>); answers {first new index, slots
  // appended}, start -1 (nothing appended) for cuts out of order or, in
  // mode 0, an undefined side flag. Other modes append nothing.
  template <class C>
  Interval DivideCuts(Chain& out, const C& cuts, e_SegDivMode mode) const;
  // Each segment of chain divided (mode 1) at its own cut list into its own
  // new container of out; nothing for an empty chain or lists of unequal
  // counts. C: ObjectArray<SegCut<T, Vec3<T>>>.
  template <class C>
  static void DivideGSurIsoCuts(Container<Chain>& out, const Chain& chain, const Container<C>& cuts);
  // The run of chain within range from the last segment starting at first
  // to the last segment ending at last (references match by point index,
  // 0 or more, and state); start -1 when there is none. Empty slots are
  // stepped over (they may lie inside the run found).
  static Interval FindChunk(const Chain& chain, const Interval& range, const PRef<T>& first,
                            const PRef<T>& last);
  // out = the values of ts (mirrored in the range when reverse), ascending.
  DynamicArray<T>& CalcKnotInsert(DynamicArray<T>& out, const DynamicArray<T>& ts, bool reverse) const;

  // ------------------------------------ editing, merging and matching
  //
  // Positions are compared per coordinate within tol unless stated.

  // Moves the start (end 1) or end (end 0) control point len along the
  // tangent there and grows the box; exact for two-point segments.
  void Extend(T len, e_FwdRev end);
  // out = no-point clones of chain (not empty), prolonged at its start and
  // end.
  static bool Extend(Chain& out, const Chain& chain, T lenStart, T lenEnd);
  // The first control point moves by a v, the last by b v, the inner ones
  // in proportion to their projection on the chord. The box is not
  // refreshed.
  void MoveK(const Vec3<T>& v, T a, T b);
  // Every control point taken out of src into dst, its local coordinates
  // divided by scale; the points forgotten, the box rebuilt.
  BaseSegment* Teleport(const CSys<T>& dst, const CSys<T>& src, T scale);
  // The segment mapped so that its ends land on a and b; a segment whose
  // ends coincide is left as it is.
  BaseSegment* Teleport2Pnt(const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& kDst,
                            const Vec3<T>& kSrc);
  // Reverses s1 and/or s2 so that s1's end meets s2's start: by point index,
  // or by position within tol. False (nothing reversed) when no ends meet.
  static bool Align(BaseSegment& s1, BaseSegment& s2);
  static bool Align(BaseSegment& s1, BaseSegment& s2, T tol);
  // Welding onto nearby points (positions read from pts by index; every
  // compared reference must name a point of pts): answers the changes.
  static int Merge(const Points<T>& pts, BaseSegment& seg, const DynamicArray<int>& idx, T tol);
  static int Merge(const Points<T>& pts, BaseSegment& s1, const BaseSegment& s2, T tol);
  bool MergeP(const Points<T>& pts, const BaseSegment& src);
  int MergeSelfP(const Points<T>& pts, T tol);
  // s1's end and s2's start meet at the middle of their end points with a
  // common tangent; false (nothing changed) unless both have 4 or more
  // control points.
  static bool ConnectPosTan(BaseSegment& s1, BaseSegment& s2);
  // s1 = w1 s1 + w2 s2 per control point, its points forgotten; false when
  // the counts differ.
  static bool AverageCP(BaseSegment& s1, const BaseSegment& s2, T w1, T w2);
  // Deletes segment rem.edg (its slot left empty) after handing its end to
  // a neighbour by rem.mode; false (nothing changed) for another mode or a
  // segment index outside the chain.
  static bool EditEdg(Chain& chain, bool closedChain, const RemEdgTopo& rem);
  // Moves the control points nearest t so that the curve there follows the
  // target; count 0 when the basis value it divides by is 0.
  DragFootRes DragFootPnt(Vec3<T> target, T t, e_PAxis axis, bool dual);
  // Merges runs of collinear two-point segments (joints whose point keep
  // marks stay); answers the number of merges.
  static int ReduceLines(Chain& chain, const DynamicArray<bool>* keep, bool closedChain, T angleTol);
  static bool CheckReduceLines(const Chain& chain, const DynamicArray<bool>* keep, bool closedChain,
                               T angleTol);
  static bool IsEqualCpFwd(const BaseSegment& s1, const BaseSegment& s2, T tol);
  static bool IsEqualCpRev(const BaseSegment& s1, const BaseSegment& s2, T tol);
  // 0: first control point at a and last at b; 1: the other way; -1 none.
  // Axis views compare their two in-plane coordinates only.
  int IsEqualEndCP(const Vec3<T>& a, const Vec3<T>& b, e_PAxis axis, T tol) const;
  void CalcPickFlipEnd(GeomPick<T>& pick) const;
  void CalcPickAlignToEnd(GeomPick<T>& pick) const;

  // ------------------------------------------------- segment records

  // The type code (int32) and the kind's record; false at the first failed
  // write.
  static bool ExportSeg(MemBlockW& out, const BaseSegment& seg);
  // Reads one stored segment over pts: the type code, the kind's record,
  // then RefreshP, RefreshBox and RefreshClosed. Null (nothing kept) for an
  // unknown code, a record the kind refuses, a record of no control points
  // (nothing can evaluate it), or a control point whose index is neither -1
  // (a control point without a shared point, which keeps the position its
  // kind's reader gave it) nor inside pts, or whose UV run (count not 0)
  // lies outside pts' UV entries. The caller owns the result.
  static BaseSegment* ImportSeg(MemBlockR& in, double version, const Points<T>& pts);

  // ------------------------------------------- per-thread scratch arrays
  //
  // Each array belongs to the calling thread (made on its first use there,
  // freed when the thread ends). The ..._Reset forms empty it first (count 0,
  // capacity kept). Hold the lease while working on the array and let it go
  // before calling anything that takes the same array again.

  using PosBuff = DynamicArray<Vec3<T>>;
  using TBuff = DynamicArray<T>;
  static ScratchLease<PosBuff> PosBuffM();
  static ScratchLease<PosBuff> PosBuffM_Reset();
  // Emptied, with room for at least n positions.
  static ScratchLease<PosBuff> PosBuffM_ReAllocMemReset(int n);
  static ScratchLease<TBuff> KnotTBuffM();
  static ScratchLease<TBuff> KnotTBuffM_Reset();
  static ScratchLease<TBuff> InsertTBuffM();
  static ScratchLease<TBuff> InsertTBuffM_Reset();
};
