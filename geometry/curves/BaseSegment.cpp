/*
 * Supplies neutral answers for curve operations a kind may leave out, joins segments into chains,
 * and reads and writes segment records. The shared bodies reach control points through the virtual
 * accessors Count, PC and PM, so one body serves lines, Bezier and NURBS segments. Chain numbering
 * locks neighbouring ends around a segment before that segment gets its points, which is how a
 * shared end comes to carry one index. Reading runs from type code to empty segment to the kind's
 * own Import, and indices are range-checked before positions are loaded through them. The scratch
 * arrays at the end belong to the calling thread and are handed out as leases tied to an in-use
 * flag.
 */
#include "geometry/curves/BaseSegment.h"

#include <cmath>
#include <cstdint>

#include "foundation/containers/ObjectArray.h"
#include "foundation/math/VectorArray.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/curves/BezierSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/mesh/Points.h"
#include "geometry/offsets/NewPntCnt.h"

namespace {

// Joints of a chain are compared per coordinate within this.
constexpr double kJointTol = 1e-10;

}  // namespace

// ----------------------------------------------------- neutral base bodies

template <class T>
void BaseSegment<T>::AllocP(int) {}

template <class T>
void BaseSegment<T>::AllocPIntr(const BaseSegment&, const Interval&) {}

template <class T>
BaseSegment<T>* BaseSegment<T>::CloneRemoveKnot(const DynamicArray<int>&) const {
  return nullptr;
}

template <class T>
void BaseSegment<T>::ChangeP(int i, const PRef<T>& r) {
  PM(i).ChangeP(r);
}

template <class T>
bool BaseSegment<T>::SetKnot(const BKnot<T>&) {
  return false;
}

template <class T>
void BaseSegment<T>::NormalizeKnot() {}

template <class T>
void BaseSegment<T>::ShiftClosed(int) {}

template <class T>
int BaseSegment<T>::DragFootPntWght(Vec3<T>, T, e_PAxis) {
  return -1;
}

template <class T>
T BaseSegment<T>::CalcOPntVelocityLeg(Vec2<T>&, T, T, e_CwAcw, const CSys<T>*) const {
  return T(0);
}

template <class T>
bool BaseSegment<T>::CalcOParamValidLeg(T, T, e_CwAcw, const CSys<T>*) const {
  return false;
}

template <class T>
bool BaseSegment<T>::CalcOSubSegValidLeg(DynamicArray<bool>&, DynamicArray<T>&, T, e_CwAcw,
                                         const CSys<T>*) const {
  return false;
}

template <class T>
void BaseSegment<T>::CalcValidOSubIntrLeg(Container<DynamicArray<T>>&, const DynamicArray<T>&,
                                          const DynamicArray<bool>&, T, e_CwAcw,
                                          const CSys<T>*) const {}

template <class T>
bool BaseSegment<T>::IsPnt() const {
  for (int i = 0; i < Count(); ++i)
    if (Pnt(i) < 0) return false;
  return true;
}

template <class T>
bool BaseSegment<T>::IsNoPnt() const {
  for (int i = 0; i < Count(); ++i)
    if (Pnt(i) >= 0) return false;
  return true;
}

template <class T>
bool BaseSegment<T>::IsLSEG() const {
  return false;
}

template <class T>
bool BaseSegment<T>::IsBSEG() const {
  return false;
}

template <class T>
bool BaseSegment<T>::IsNSEG() const {
  return false;
}

// ------------------------------------------------------ members of the base

template <class T>
void BaseSegment<T>::CopySeg(const BaseSegment& src) {
  id = src.id;
  closed = src.closed;
  if (!src.box.isSet) return;
  box.min = src.box.min;
  box.max = src.box.max;
  box.isSet = true;
  bubble.axis = -1;
}

template <class T>
void BaseSegment<T>::LockClosed() {
  const int p = Degree();
  const int n = Count();
  // With degree 3 and 7 control points, references 4, 5 and 6 take over 0, 1 and 2.
  for (int j = 0; j < p && j < n; ++j) {
    // This holds just when n equals p, where each reference would be copied onto itself.
    if (n - p + j == j) continue;
    ChangeP(n - p + j, PC(j));
  }
}

template <class T>
void BaseSegment<T>::RefreshOverlapP() {
  const int p = Degree();
  if (!closed || p <= 0) return;
  const int tp = TpCount();
  // Copy brings the UV along, which ChangeP in LockClosed leaves alone. The second bound keeps the
  // target index inside the segment when fewer than Degree() references follow the distinct ones.
  for (int j = 0; j < p && tp + j < Count(); ++j) PM(tp + j).Copy(PC(j));
}

template <class T>
void BaseSegment<T>::RefreshNoPnt(NewPntCnt& counter) {
  const int tp = TpCount();
  for (int j = 0; j < tp; ++j) {
    PRef<T>& r = PM(j);
    if (r.pnt != -1) continue;
    r.pnt = counter.count++;
    // A counter that stands below zero still hands out its number, but the state then stays as it
    // was; 3 marks a new point with a real index.
    if (r.pnt >= 0) r.state = 3;
  }
  const int p = Degree();
  if (!closed || p <= 0) return;
  // The repeats come second because their sources may have been numbered only in the loop above.
  // With 4 distinct references, degree 3 and a counter at 10, the distinct ones get 10 to 13, the
  // repeats 10, 11 and 12, and the counter ends at 14.
  for (int j = 0; j < p && tp + j < Count(); ++j) {
    PRef<T>& r = PM(tp + j);
    const PRef<T>& src = PC(j);
    r.state = src.state;
    r.pnt = src.pnt;
    r.uv = src.uv;
  }
}

template <class T>
BaseSegment<T>* BaseSegment<T>::DirtyOldPnt() {
  for (int i = 0; i < Count(); ++i) {
    PRef<T>& r = PM(i);
    // References without a point keep their state, so a later RefreshNoPnt can still number them
    // and mark them as new.
    if (r.pnt >= 0) r.state = 0;
  }
  return this;
}

template <class T>
void BaseSegment<T>::ExportPnt(DynamicArray<int>& arr) const {
  const int n = Count();
  arr.ReAlloc(n);
  for (int i = 0; i < n; ++i) arr[i] = Pnt(i);
}

template <class T>
void BaseSegment<T>::ExportPw(ObjectArray<PntPw<T>>& out) const {
  const int n = Count();
  out.Alloc(n);
  for (int i = 0; i < n; ++i) {
    PntPw<T>& r = out[i];
    CalcPw4(r.pw, i);
    r.pnt = Pnt(i);
    r.state = -1;
    r.uv = Interval(-1, 0);
  }
}

template <class T>
int BaseSegment<T>::ExportChainCp(VectorArray<Vec3<T>, T>& out, bool skipLast) const {
  int c = Count();
  // A closed cubic with 7 control points gives 7 + 1 - 3 = 5 positions: the 4 distinct ones and
  // the first again to close the polygon. With skipLast it gives 4.
  if (closed) c = c + 1 - Degree();
  if (skipLast) c -= 1;
  const int first = out.count;
  // The answer is still the index where the first position would have gone, so a caller must
  // compare out.count to see whether anything was appended.
  if (c <= 0) return first;
  out.ReAllocMem(first + c);
  out.count = first + c;
  for (int i = 0; i < c; ++i) CalcCp(out[first + i], i);
  return first;
}

// ----------------------------------------------------------- chain services

template <class T>
bool BaseSegment<T>::Lock(BaseSegment& a, BaseSegment& b) {
  // A closed segment repeats Degree() references, so tying one end to the other would not be
  // enough. The answer is true here whatever the references held before.
  if (&a == &b && a.closed) {
    a.LockClosed();
    return true;
  }
  const int la = a.Count() - 1;
  if (la < 0 || b.Count() < 1) return false;
  const PRef<T>& last = a.PC(la);
  const PRef<T>& first = b.PC(0);
  if (last.pnt < 0) {
    // Neither end has a point to share, so both stay as they are, and RefreshChain relies on a
    // second lock once one side has been numbered.
    if (first.pnt < 0) return false;
    a.ChangeP(la, first);
    return true;
  }
  // An equal index in a different state does not count as the same point. If a ends on 7 and b
  // starts on 9, the line below makes b start on 7.
  if (last.pnt == first.pnt && last.state == first.state) return false;
  b.ChangeP(0, last);
  return true;
}

template <class T>
int BaseSegment<T>::Lock(Chain& chain, bool closedChain) {
  const int n = chain.count;
  int changed = 0;
  auto lockPair = [&](int i, int j) {
    BaseSegment* a = chain.items[i];
    BaseSegment* b = chain.items[j];
    if (a && b && Lock(*a, *b)) ++changed;
  };
  if (n <= 0) return 0;
  // For a chain of one segment this is the pair (0, 0), so the segment is locked to itself; the
  // loop below then has nothing to do.
  if (closedChain) lockPair(n - 1, 0);
  for (int j = 1; j < n; ++j) lockPair(j - 1, j);
  return changed;
}

template <class T>
bool BaseSegment<T>::IsLock(const BaseSegment& a, const BaseSegment& b) {
  if (a.Count() < 1 || b.Count() < 1) return false;
  const PRef<T>& last = a.PC(a.Count() - 1);
  const PRef<T>& first = b.PC(0);
  return last.pnt >= 0 && last.pnt == first.pnt && last.state == first.state;
}

template <class T>
bool BaseSegment<T>::IsLock(const BaseSegment& a, const BaseSegment& b, T tol) {
  if (a.Count() < 1 || b.Count() < 1) return false;
  return a.PC(a.Count() - 1).IsEqualCp(b.PC(0), tol);
}

template <class T>
bool BaseSegment<T>::IsClosedLocked(const Chain& chain) {
  const int n = chain.count;
  if (n <= 0) return false;
  const BaseSegment* first = chain.items[0];
  const BaseSegment* last = chain.items[n - 1];
  if (!first || !last) return false;
  // A lone segment answers for itself through IsLocked() or its closed flag, instead of having its
  // last reference compared with its first.
  if (n == 1) return first->IsLocked() || first->closed;
  return IsLock(*last, *first);
}

template <class T>
bool BaseSegment<T>::IsClosedLocked(const Chain& chain, T tol) {
  const int n = chain.count;
  if (n <= 0) return false;
  const BaseSegment* first = chain.items[0];
  const BaseSegment* last = chain.items[n - 1];
  if (!first || !last) return false;
  // The flag is asked first because a closed segment's last control point repeats number Degree()
  // - 1, not number 0, so comparing its two ends could fail although the curve closes.
  if (n == 1) return first->closed || IsLock(*first, *first, tol);
  return IsLock(*last, *first, tol);
}

namespace {

// The pairs (j, j + 1 mod n) of a chain for j = 0 .. n - 1 - (open ? 1 : 0),
// until test fails; true for fewer than two segments. An empty slot breaks
// the chain.
template <class T, class Test>
bool AllJoints(const Container<BaseSegment<T>>& chain, bool open, Test test) {
  const int n = chain.count;
  // This returns before any slot is looked at, so a chain of one empty slot also passes, and a
  // lone segment's own ends are not compared even when open is false.
  if (n < 2) return true;
  const int last = n - 1 - (open ? 1 : 0);
  for (int j = 0; j <= last; ++j) {
    const BaseSegment<T>* a = chain.items[j];
    const BaseSegment<T>* b = chain.items[(j + 1) % n];
    if (!a || !b || a->Count() < 1 || b->Count() < 1) return false;
    if (!test(a->PC(a->Count() - 1), b->PC(0))) return false;
  }
  return true;
}

}  // namespace

template <class T>
bool BaseSegment<T>::IsConnectedCp(const Chain& chain, bool open) {
  return AllJoints<T>(chain, open, [](const PRef<T>& r1, const PRef<T>& r2) {
    return r1.IsEqualCp(r2, static_cast<T>(kJointTol));
  });
}

template <class T>
bool BaseSegment<T>::IsConnectedPnt(const Chain& chain, bool open) {
  return AllJoints<T>(chain, open, [](const PRef<T>& r1, const PRef<T>& r2) {
    // Only -1 is refused as an index. Lower numbers, which a negative counter can hand out in
    // RefreshNoPnt, are accepted here, whereas IsLock demands 0 or more.
    return r1.state == r2.state && r1.pnt != -1 && r1.pnt == r2.pnt && r1.uv == r2.uv &&
           r1.IsEqualCp(r2, static_cast<T>(kJointTol));
  });
}

template <class T>
void BaseSegment<T>::ChangeCpNewPntConnected(Chain& chain) {
  const int n = chain.count;
  for (int j = 0; j < n; ++j) {
    BaseSegment* a = chain.items[j];
    // The pair (last, first) is visited without asking whether the chain is closed; on an open
    // chain the test for a common index below filters it out.
    BaseSegment* b = chain.items[(j + 1) % n];
    if (!a || !b || a->Count() < 1 || b->Count() < 1) continue;
    PRef<T>& r1 = a->PM(a->Count() - 1);
    PRef<T>& r2 = b->PM(0);
    if (r1.state != 3 || r2.state != 3 || r1.pnt < 0 || r1.pnt != r2.pnt) continue;
    if (r1.IsEqualCp(r2)) continue;
    const Vec3<T> p = r1.CalcCp();
    const Vec3<T> q = r2.CalcCp();
    // Both positions are read before either is written, so the two ends receive the identical
    // midpoint: x of 1.0 and 1.2 both become 1.1. No box is refreshed here.
    const Vec3<T> mid((p.x + q.x) * T(0.5), (p.y + q.y) * T(0.5), (p.z + q.z) * T(0.5));
    r1.ChangeCp(mid);
    r2.ChangeCp(mid);
  }
}

namespace {

// Algorithm shared by both forms: locks around each segment are made before
// that segment gets its points, so a shared end gets one point.
template <class T, class Refresh>
void RefreshChain(Container<BaseSegment<T>>& chain, bool closedChain, Refresh refresh) {
  const int n = chain.count;
  if (n <= 0) return;
  if (n == 1) {
    BaseSegment<T>* s = chain.items[0];
    if (!s) return;
    refresh(*s);
    // The lock follows the refresh here, so when both ends have points the start takes over the
    // end's point. A closed segment is left out because its refresh has already tied the repeats.
    if (closedChain && !s->closed) BaseSegment<T>::Lock(*s, *s);
    return;
  }
  for (int j = 0; j < n; ++j) {
    BaseSegment<T>* s = chain.items[j];
    if (!s) continue;
    BaseSegment<T>* prev = chain.items[(j - 1 + n) % n];
    BaseSegment<T>* next = chain.items[(j + 1) % n];
    // Suppose two segments of 4 control points have no points and the counter is at 10. The first
    // gets 10 to 13, this lock then starts the second on 13, and its refresh continues with 14.
    if ((j > 0 || closedChain) && prev) BaseSegment<T>::Lock(*prev, *s);
    // Looking ahead lets this segment adopt a point its successor already has instead of making a
    // second one. At the last segment of a closed chain it picks up the first segment's start,
    // numbered at the beginning of the loop.
    if ((j < n - 1 || closedChain) && next) BaseSegment<T>::Lock(*s, *next);
    refresh(*s);
  }
}

}  // namespace

template <class T>
void BaseSegment<T>::RefreshNoPntCur(Points<T>& pts, Chain& chain, bool closedChain) {
  RefreshChain<T>(chain, closedChain, [&pts](BaseSegment& s) { s.RefreshNoPnt(pts); });
}

template <class T>
void BaseSegment<T>::RefreshNoPntCur(NewPntCnt& counter, Chain& chain, bool closedChain) {
  RefreshChain<T>(chain, closedChain, [&counter](BaseSegment& s) { s.RefreshNoPnt(counter); });
}

template <class T>
int BaseSegment<T>::LoopCount(const Chain& chain, bool openEnd) {
  int sum = 0;
  for (int j = 0; j < chain.count; ++j) {
    const BaseSegment* s = chain.items[j];
    // The flag goes with the last slot, not with the last segment present: if that slot is empty,
    // no segment is asked with openEnd.
    if (s) sum += s->LoopCount(j == chain.count - 1 ? openEnd : false);
  }
  return sum;
}

template <class T>
void BaseSegment<T>::ExportId(DynamicArray<int>& arr, const Chain& chain) {
  arr.ReAlloc(chain.count);
  for (int j = 0; j < chain.count; ++j) arr[j] = chain.items[j] ? chain.items[j]->id : -1;
}

template <class T>
void BaseSegment<T>::ExportChainCp(VectorArray<Vec3<T>, T>& out, const Chain& chain,
                                   bool skipLastOfChain) {
  const int n = chain.count;
  int room = out.count;
  for (int j = 0; j < n; ++j)
    if (chain.items[j]) room += chain.items[j]->TpCount();
  // Reserving once avoids growing the array segment by segment. The sum need not be exact, since
  // the per-segment export asks for the room it needs.
  out.ReAllocMem(room);
  if (n == 1) {
    if (chain.items[0]) chain.items[0]->ExportChainCp(out, false);
    return;
  }
  for (int j = 0; j < n; ++j) {
    const BaseSegment* s = chain.items[j];
    // An inner segment drops its last position because its successor begins with it. Three open
    // segments of 4 control points give 3 + 3 + 4 = 10 positions, or 9 with skipLastOfChain.
    if (s) s->ExportChainCp(out, j < n - 1 ? true : skipLastOfChain);
  }
}

template <class T>
BaseSegment<T>* BaseSegment<T>::CreateEmptySeg(const e_SegType& type) {
  switch (type) {
    case SegType_Line:
      return new LineSegment<T>();
    case SegType_Bezier:
      return new BezierSegment<T>();
    case SegType_Nurbs:
      return new NurbsSegment<T>();
    default:
      return nullptr;
  }
}

// ---------------------------------------------------------- segment records

template <class T>
bool BaseSegment<T>::ExportSeg(MemBlockW& out, const BaseSegment& seg) {
  // The code is written as a fixed 32-bit integer ahead of the kind's record. ImportSeg reads in
  // the same width and order, so the two must be changed together.
  const std::int32_t code = seg.SegType();
  if (!out.WriteNext(code)) return false;
  return seg.Export(out);
}

template <class T>
BaseSegment<T>* BaseSegment<T>::ImportSeg(MemBlockR& in, double version, const Points<T>& pts) {
  std::int32_t code = -1;
  if (!in.ReadNext(code)) return nullptr;
  // The enum's underlying type is int32, so an arbitrary stored code converts without loss, and
  // one that is no kind reaches the default case of CreateEmptySeg and gives null.
  BaseSegment* seg = CreateEmptySeg(static_cast<e_SegType>(code));
  if (!seg) return nullptr;
  // Evaluation needs at least one control point to read.
  bool ok = seg->Import(in, version) && seg->Count() >= 1;
  // Positions are reloaded by index below; an index outside the points
  // would read beyond them. -1 names no point: the reference keeps its own.
  // A UV run, like those of the surface records, must lie inside the UV
  // entries (compared without forming start + count, which may overflow).
  const int n = PointCount(pts);
  const int nUv = pts.uv.count;
  for (int i = 0; ok && i < seg->Count(); ++i) {
    const int p = seg->Pnt(i);
    const Interval& uv = seg->PC(i).uv;
    // With 10 UV entries, start 8 and count 2 pass because 2 <= 10 - 8, while count 3 fails. A
    // start past the end makes the right side negative and fails too; a count of 0 passes with any
    // start.
    const bool uvInside = uv.count == 0 || (uv.count > 0 && uv.start >= 0 && uv.count <= nUv - uv.start);
    ok = (p == -1 || (p >= 0 && p < n)) && uvInside;
  }
  // From Import onwards a failure arrives here with seg still owned by this function, so it must
  // be deleted. This test has to stay ahead of RefreshP, which reads pts by the indices just
  // checked.
  if (!ok) {
    delete seg;
    return nullptr;
  }
  seg->RefreshP(pts);
  // A weight so large that w P overflows would lose a finite position: it
  // reads as 1, as a weight that is not a positive number does.
  for (int i = 0; i < seg->Count(); ++i) {
    const int p = seg->Pnt(i);
    // References without a shared point are passed over, and so are points that are not finite
    // themselves, since another weight could not make those usable.
    if (p < 0 || !PointPosition(pts, p).IsFinite()) continue;
    const Vec4<T> pw = seg->PC(i).CalcPw4();
    // In float, a weight of 1e30 on a coordinate of 1e10 gives 1e40, beyond the largest float of
    // about 3.4e38, so the product becomes infinite.
    if (Vec3<T>(pw.x, pw.y, pw.z).IsFinite()) continue;
    seg->ChangeWeight(i, T(1));
    // The overflowed product cannot be divided back into a position, so the reference is loaded
    // again from pts under the new weight.
    seg->RefreshP(pts, i);
  }
  seg->RefreshBox(pts);
  seg->RefreshClosed();
  return seg;
}

// ---------------------------------------------------- per-thread scratch

namespace {

// Keeps an array and its in-use flag together. A lease is built on both members, so they have to
// outlive it, which the thread-local instances below provide within their thread.
template <class A>
struct Scratch {
  A array;
  bool inUse = false;
};

template <class T>
Scratch<DynamicArray<Vec3<T>>>& PosScratch() {
  thread_local Scratch<DynamicArray<Vec3<T>>> s;
  return s;
}

template <class T>
Scratch<DynamicArray<T>>& KnotTScratch() {
  thread_local Scratch<DynamicArray<T>> s;
  return s;
}

// Has the same type as KnotTScratch but its own instance, so code holding the knot array can take
// this one as well without the two sharing contents or flag.
template <class T>
Scratch<DynamicArray<T>>& InsertTScratch() {
  thread_local Scratch<DynamicArray<T>> s;
  return s;
}

// Count 0, capacity kept.
template <class A>
void EmptyIt(A& a) {
  a.count = 0;
}

}  // namespace

// The array comes as its last user left it, old count and values included; code that appends wants
// one of the resetting forms.
template <class T>
ScratchLease<typename BaseSegment<T>::PosBuff> BaseSegment<T>::PosBuffM() {
  auto& s = PosScratch<T>();
  return {s.array, s.inUse};
}

template <class T>
ScratchLease<typename BaseSegment<T>::PosBuff> BaseSegment<T>::PosBuffM_Reset() {
  auto& s = PosScratch<T>();
  return {s.array, s.inUse, EmptyIt<PosBuff>};
}

template <class T>
ScratchLease<typename BaseSegment<T>::PosBuff> BaseSegment<T>::PosBuffM_ReAllocMemReset(int n) {
  auto& s = PosScratch<T>();
  // The preparation is passed to the lease as a step, with n captured by value so that it does not
  // refer to this call's parameter.
  return {s.array, s.inUse, [n](PosBuff& a) {
            a.ReAllocMem(n);
            a.count = 0;
          }};
}

template <class T>
ScratchLease<typename BaseSegment<T>::TBuff> BaseSegment<T>::KnotTBuffM() {
  auto& s = KnotTScratch<T>();
  return {s.array, s.inUse};
}

template <class T>
ScratchLease<typename BaseSegment<T>::TBuff> BaseSegment<T>::KnotTBuffM_Reset() {
  auto& s = KnotTScratch<T>();
  return {s.array, s.inUse, EmptyIt<TBuff>};
}

template <class T>
ScratchLease<typename BaseSegment<T>::TBuff> BaseSegment<T>::InsertTBuffM() {
  auto& s = InsertTScratch<T>();
  return {s.array, s.inUse};
}

template <class T>
ScratchLease<typename BaseSegment<T>::TBuff> BaseSegment<T>::InsertTBuffM_Reset() {
  auto& s = InsertTScratch<T>();
  return {s.array, s.inUse, EmptyIt<TBuff>};
}

// Instantiates the members whose bodies are visible at this point, for the two scalar types. Since
// they are defined here and not in the header, using them with another T would fail at link time.
template class BaseSegment<double>;
template class BaseSegment<float>;
