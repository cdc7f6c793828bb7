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

#include <cstdint>

#include "foundation/containers/Container.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/StaticArray.h"
#include "foundation/math/BBox.h"
#include "foundation/math/BBubble.h"
#include "foundation/math/CwAcw.h"
#include "foundation/math/Interval.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/Vec.h"
#include "foundation/threads/ScratchLease.h"

class MemBlockR;
class MemBlockW;
struct NewPntCnt;
template <class T>
class BKnot;
template <class T>
class BRay;
template <class T>
class CSys;
template <class T>
class ObjectArray;
template <class T>
class Points;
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
  // The part between two parameters. Base: null until the cropping code of
  // the curved kinds lands.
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

  // ------------------------------------------------- segment records

  // The type code (int32) and the kind's record; false at the first failed
  // write.
  static bool ExportSeg(MemBlockW& out, const BaseSegment& seg);
  // Reads one stored segment over pts: the type code, the kind's record,
  // then RefreshP, RefreshBox and RefreshClosed. Null (nothing kept) for an
  // unknown code, a record the kind refuses, or a control point whose index
  // does not lie inside pts. The caller owns the result.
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
