/*
 * Keeps a curve as an ordered list of segments whose control points refer by index to a shared
 * point table. Every way of building one ends by appending segments to that list, and the box and
 * the closed flag are then derived from the segments or taken from the caller. Points are
 * addressed by a pair, segment and point in it, which the walks step forward or back and the
 * accessors hand on to the segment, mostly without a range check. A segment can hold more points
 * than its topological count, the surplus repeating its first ones, so there are separate walks
 * and accessors for stored and for distinct points. After segments are edited or points move, the
 * box must be refreshed before the bubble, which is computed from it.
 */
#include "geometry/curves/NurbsCurve.h"

#include "foundation/math/CSys.h"
#include "foundation/math/VectorArray.h"
#include "foundation/streams/MemBlock.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/offsets/NewPntCnt.h"
#include "geometry/surfaces/GeomPick.h"

// Needs at least one segment, and at least one point in the last: neither is tested here, and an
// empty curve would index slot -1. CalcClosedLocked tests both before it calls this.
template <class T>
const PRef<T>& BaseCurve<T>::LastP() const {
  const BaseSegment<T>& s = *Seg().items[SegCount() - 1];
  return s.PC(s.Count() - 1);
}

// ============================================================ construction

template <class T>
NurbsCurve<T>::NurbsCurve(const Points<T>& pts, st_GCorePolygon* hostPol) : BaseCurve<T>(pts, hostPol) {}

// A null first is allowed and gives a curve without segments. The closed flag is taken on the
// caller's word, not worked out from the points.
template <class T>
NurbsCurve<T>::NurbsCurve(const Points<T>& pts, BaseSegment<T>* first, bool closedCur) : BaseCurve<T>(pts) {
  if (first) MoveSegBB(first, 1);
  this->closed = closedCur;
}

template <class T>
NurbsCurve<T>::NurbsCurve(const Points<T>& pts, const DynamicArray<int>& idx, bool closedCur)
    : BaseCurve<T>(pts) {
  AllocPolyLine(idx, closedCur);
}

template <class T>
NurbsCurve<T>::NurbsCurve(const Points<T>& pts, Container<BaseSegment<T>>& src, bool closedCur)
    : BaseCurve<T>(pts) {
  MoveSegBB(src, closedCur);
}

template <class T>
void NurbsCurve<T>::DeleteSegs() {
  segs.Reset();
}

// Takes over s, which must not be null, and returns its index in the list. The box only grows by
// the new segment's box, which saves a pass over the others; the closed flag is left to the
// caller.
template <class T>
int NurbsCurve<T>::MoveSegBB(BaseSegment<T>* s, int step) {
  if (s->box.isSet) this->AddBox(s->box);
  segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, s, step);
  return segs.count - 1;
}

// Moves the segments of src behind those already here. Null entries are skipped, so indices can
// differ from those in src. The box is rebuilt once at the end, over old and new segments alike.
template <class T>
void NurbsCurve<T>::MoveSegBB(Container<BaseSegment<T>>& src, bool closedCur) {
  const int n = src.count;
  for (int i = 0; i < n; ++i) {
    BaseSegment<T>* s = src.items[i];
    // The source slot is cleared so that the two containers never hold the same segment; src keeps
    // its count, with null entries.
    src.items[i] = nullptr;
    if (s) segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, s, n);
  }
  this->closed = closedCur;
  RefreshBox();
}

template <class T>
int NurbsCurve<T>::AddLineSeg(int a, int b, int step) {
  auto* line = new LineSegment<T>(*this->points, a, b);
  const int i = MoveSegBB(line, step);
  // A single line leaves the flag as it was. From two segments on it is worked out again after
  // each line: adding 0-1, 1-2 and 2-0 gives false after the second and true after the third, when
  // the last point is the first again in index and state.
  if (segs.count >= 2) this->closed = CalcClosedLocked();
  return i;
}

template <class T>
void NurbsCurve<T>::AllocPolyLine(const DynamicArray<int>& idx, bool closedCur) {
  this->closed = closedCur;
  const int m = idx.count;
  const int last = closedCur ? m - 1 : m - 2;
  // A closed "polyline" of one index would be a line from the point to
  // itself; it needs two indices like an open one.
  if (m >= 2) {
    for (int j = 0; j <= last; ++j) {
      auto* line = new LineSegment<T>(*this->points, idx[j], idx[(j + 1) % m]);
      segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, line, m);
    }
  }
  RefreshBox();
}

// Appends one segment interpolated through pts. If it ends up with fewer than two control points
// it is deleted and nothing is appended; no result is returned, so a caller can tell only by the
// segment count.
template <class T>
void NurbsCurve<T>::AllocInterp(Points<T>& p, const VectorArray<Vec3<T>, T>& pts, int degree, bool closedCur) {
  this->closed = closedCur;
  auto* s = new NurbsSegment<T>();
  s->AllocInterp(pts, nullptr, degree, closedCur);
  if (s->Count() < 2) {
    delete s;
    return;
  }
  s->RefreshNoPnt(p);
  segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, static_cast<BaseSegment<T>*>(s), 1);
  RefreshBox();
}

// Builds a new curve, owned by the caller, from what each segment of src puts into the new list
// through FreezeFixed. Null segments of src are passed over.
template <class T>
NurbsCurve<T>* NurbsCurve<T>::CreateFreezeCur(const Points<T>& p, NewPntCnt& cnt, const BaseCurve<T>& src, int n) {
  auto* cur = new NurbsCurve(p, src.pol);
  const Container<BaseSegment<T>>& ss = src.Seg();
  for (int i = 0; i < ss.count; ++i)
    if (ss.items[i]) ss.items[i]->FreezeFixed(cur->segs, n);
  const auto* nc = dynamic_cast<const NurbsCurve*>(&src);
  // Only a source that is a NurbsCurve made of one segment closed in itself gives true here; a
  // loop of several segments gives false even if its flag is set. It is set before
  // RefreshNoPntCur, which takes it as an argument.
  cur->closed = nc ? nc->IsClosed() : false;
  BaseSegment<T>::RefreshNoPntCur(cnt, cur->segs, cur->closed);
  cur->RefreshBox();
  return cur;
}

// Closes the curve by adding a line from its last point to its first. Nothing happens, and the
// answer is false, if it is already closed, is empty, or is one segment of two points, where the
// line would only run back between the same two points.
template <class T>
bool NurbsCurve<T>::CloseCurve() {
  if (this->closed || segs.count == 0) return false;
  if (segs.count == 1 && segs.items[0]->Count() == 2) return false;
  const BaseSegment<T>& first = *segs.items[0];
  // Both indices are read before the append, since afterwards LastP would answer for the new line.
  const int a = this->LastP().pnt;
  const int b = first.Pnt(0);
  this->closed = true;
  auto* line = new LineSegment<T>(*this->points, a, b);
  segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, static_cast<BaseSegment<T>*>(line), 1);
  return true;
}

// Closes the curve without adding a segment, by locking the end of the last segment to the start
// of the first. With one segment both arguments are that same segment. The flag is set only if the
// lock succeeds.
template <class T>
bool NurbsCurve<T>::LockCurve() {
  if (segs.count == 0) return false;
  if (!BaseSegment<T>::Lock(*segs.items[segs.count - 1], *segs.items[0])) return false;
  this->closed = true;
  return true;
}

// Stricter than the closed flag: true only for a single segment that is itself closed. A loop of
// several segments, or one segment whose ends are merely locked, answers false.
template <class T>
bool NurbsCurve<T>::IsClosed() const {
  return this->closed && segs.count == 1 && segs.items[0]->closed;
}

// Works out the flag from the segments. One segment that is locked or closed is enough by itself;
// otherwise the first and last points must agree in index and state, as in 4-7, 7-9, 9-4.
template <class T>
bool NurbsCurve<T>::CalcClosedLocked() const {
  if (segs.count == 0) return false;
  if (segs.count == 1 && (segs.items[0]->IsLocked() || segs.items[0]->closed)) return true;
  const BaseSegment<T>& first = *segs.items[0];
  if (first.Count() == 0 || segs.items[segs.count - 1]->Count() == 0) return false;
  const PRef<T>& a = first.PC(0);
  const PRef<T>& b = this->LastP();
  // Points without a shared index have a negative one, so two of them would compare equal without
  // being the same point; the first test rules that out.
  return a.pnt >= 0 && a.pnt == b.pnt && a.state == b.state;
}

// ========================================================== element slots

template <class T>
NurbsCurve<T>* NurbsCurve<T>::Clone(const Points<T>& pts) const {
  // Point indices are carried over unchanged, so pts must hold the same points at the same places.
  // The caller owns the result.
  auto* c = new NurbsCurve(pts);
  c->CopyElem(*this);
  c->closed = this->closed;
  for (int i = 0; i < segs.count; ++i) {
    BaseSegment<T>* s = segs.items[i] ? segs.items[i]->Clone() : nullptr;
    // All or nothing: a null segment or a failed clone drops the whole copy, where CopyNCur would
    // skip it and go on.
    if (!s) {
      delete c;
      return nullptr;
    }
    c->segs.items = MoveItemToCont(c->segs.items, c->segs.count, c->segs.capacity, s, segs.count);
  }
  return c;
}

// An element of another type is ignored; that test is what makes the cast valid. The segments are
// appended, so those already here stay in front of the copies.
template <class T>
void NurbsCurve<T>::Copy(const Element<T>& src) {
  if (src.Type() != ElemType_Curve) return;
  const auto& o = static_cast<const NurbsCurve&>(src);
  this->CopyElem(o);
  this->closed = o.closed;
  CopyNCur(o);
}

template <class T>
void NurbsCurve<T>::CopyNCur(const NurbsCurve& src) {
  for (int i = 0; i < src.segs.count; ++i) {
    BaseSegment<T>* s = src.segs.items[i] ? src.segs.items[i]->Clone() : nullptr;
    if (s) segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, s, src.segs.count);
  }
}

template <class T>
void NurbsCurve<T>::Reset() {
  Element<T>::Reset();
  DeleteSegs();
}

template <class T>
void NurbsCurve<T>::RefreshClosed() {
  this->closed = CalcClosedLocked();
}

// Only a curve of one segment can close by repeating its own points; in a loop of several the
// closure lies between segments and there is nothing to renew.
template <class T>
void NurbsCurve<T>::RefreshOverlapP() {
  if (this->closed && segs.count == 1) segs.items[0]->RefreshOverlapP();
}

// Starts from the first segment's box and not from the old one, so the result can shrink as well
// as grow. An empty curve keeps its old box.
template <class T>
void NurbsCurve<T>::RefreshBox() {
  if (segs.count == 0) return;
  this->box = segs.items[0]->box;
  for (int i = 1; i < segs.count; ++i) this->box.AddBox(segs.items[i]->box);
  // The bubble was made from the old box; RefreshBubble sets it again.
  this->bubble.axis = -1;
}

// For use after points have moved: the segments' boxes come first, because RefreshBox merely joins
// them and would otherwise join outdated ones.
template <class T>
void NurbsCurve<T>::RefreshBoxRecur() {
  if (segs.count == 0) return;
  for (int i = 0; i < segs.count; ++i) segs.items[i]->RefreshBox(*this->points);
  RefreshBox();
}

template <class T>
void NurbsCurve<T>::RefreshBubble(const e_PAxis& axis) {
  if (segs.count == 0) return;
  this->bubble.SetBox(this->box, axis);
  for (int i = 0; i < segs.count; ++i) segs.items[i]->bubble.SetBox(segs.items[i]->box, axis);
}

template <class T>
void NurbsCurve<T>::RemapPntLegacy(Remap<T>& remap) {
  for (int i = 0; i < segs.count; ++i) segs.items[i]->RemapPLegacy(remap);
}

template <class T>
bool NurbsCurve<T>::EditEdg(const RemEdgTopo& rem) {
  return BaseSegment<T>::EditEdg(segs, this->closed, rem);
}

// Closes the gaps left by null entries and keeps the order: A, null, B becomes A, B with a count
// of 2. Segments behind a gap get lower indices, so positions held from before no longer fit.
template <class T>
void NurbsCurve<T>::ShrinkEdg() {
  int k = 0;
  for (int i = 0; i < segs.count; ++i)
    if (segs.items[i]) segs.items[k++] = segs.items[i];
  segs.count = k;
}

template <class T>
void NurbsCurve<T>::NormalizeKnot() {
  for (int i = 0; i < segs.count; ++i) segs.items[i]->NormalizeKnot();
}

template <class T>
void NurbsCurve<T>::NormalizeKnot(const EdgTopo& e) {
  segs.items[e.edg]->NormalizeKnot();
}

template <class T>
void NurbsCurve<T>::CalcOverlapPT(PntTopo& out, const PntTopo& in) const {
  out = in;
  const int tp = segs.items[in.edg]->TpCount();
  // Brings a repeated point back to the one it repeats: with a topological count of 5, point 6
  // becomes 1. A count of zero leaves the point as it is and avoids a division by zero.
  if (tp > 0) out.pnt = in.pnt % tp;
}

// --------------------------------------------------------------- walks

namespace {

// One step forward over the points of every segment, count(e) the points of
// segment e: past a segment's last point on to the next segment, past the
// last segment back to the start, answering false.
template <class Segs, class Count>
bool StepElemEdgPnt(const Segs& segs, PntTopo& pt, Count count) {
  if (segs.count == 0) {
    pt.edg = pt.pnt = 0;
    return false;
  }
  // With segments of 3 and 2 points the walk from (0,0) goes (0,1), (0,2), (1,0), (1,1), then
  // returns false with pt back at (0,0). A do-while loop therefore visits each point once and
  // leaves pt ready for another round.
  if (++pt.pnt >= count(pt.edg)) {
    pt.pnt = 0;
    if (++pt.edg >= segs.count) {
      pt.edg = 0;
      return false;
    }
  }
  return true;
}

// One step along a segment of n points; past its end back to 0, false.
inline bool StepEdgPnt(PntTopo& pt, int n) {
  if (++pt.pnt >= n) {
    pt.pnt = 0;
    return false;
  }
  return true;
}

// One step back along a segment; before its start on to its last point,
// count() asked only then, false.
template <class Count>
bool StepEdgPntRev(PntTopo& pt, Count count) {
  if (--pt.pnt < 0) {
    pt.pnt = count() - 1;
    return false;
  }
  return true;
}

}  // namespace

template <class T>
bool NurbsCurve<T>::IterElemP(PntTopo& pt) const {
  return IterElemEdgPnt(pt);
}

// Visits every stored point, so a joint comes up twice, as the end of one segment and the start of
// the next, and the repeated points of a closed segment come up too.
template <class T>
bool NurbsCurve<T>::IterElemEdgPnt(PntTopo& pt) const {
  return StepElemEdgPnt(segs, pt, [this](int e) { return segs.items[e]->Count(); });
}

// Stops each segment at its topological count, which leaves out the repeated points.
template <class T>
bool NurbsCurve<T>::IterElemTpEdgPnt(PntTopo& pt) const {
  return StepElemEdgPnt(segs, pt, [this](int e) { return segs.items[e]->TpCount(); });
}

template <class T>
bool NurbsCurve<T>::IterElemLpEdgPnt(PntTopo& pt) const {
  return StepElemEdgPnt(segs, pt, [this](int e) {
    // The flag is true only for the last segment of an open curve, the one whose end point is not
    // met again as the start of another segment.
    return segs.items[e]->LoopCount(e == segs.count - 1 && !this->closed);
  });
}

template <class T>
bool NurbsCurve<T>::IterElemPnt(PntTopo& pt) const {
  return IterElemLpEdgPnt(pt);
}

template <class T>
bool NurbsCurve<T>::IterEdgPnt(PntTopo& pt) const {
  return StepEdgPnt(pt, segs.items[pt.edg]->Count());
}

template <class T>
bool NurbsCurve<T>::IterTpEdgPnt(PntTopo& pt) const {
  return StepEdgPnt(pt, segs.items[pt.edg]->TpCount());
}

template <class T>
bool NurbsCurve<T>::IterEdgPntRev(PntTopo& pt) const {
  return StepEdgPntRev(pt, [&] { return segs.items[pt.edg]->Count(); });
}

template <class T>
bool NurbsCurve<T>::IterTpEdgPntRev(PntTopo& pt) const {
  return StepEdgPntRev(pt, [&] { return segs.items[pt.edg]->TpCount(); });
}

template <class T>
bool NurbsCurve<T>::IterElemEdgPntRev(PntTopo& pt) const {
  if (segs.count == 0) {
    pt.edg = pt.pnt = 0;
    return false;
  }
  bool more = true;
  if (--pt.pnt < 0) {
    if (--pt.edg < 0) {
      pt.edg = segs.count - 1;
      more = false;
    }
    // The segment index is stepped first, so this is the count of the segment being entered. With
    // segments of 3 and 2 points, (1,0) goes to (0,2), and (0,0) goes to (1,1) with the answer
    // false.
    pt.pnt = segs.items[pt.edg]->Count() - 1;
  }
  return more;
}

template <class T>
bool NurbsCurve<T>::IterElemUV(PntTopo&) const {
  return false;
}

template <class T>
bool NurbsCurve<T>::IterElemEdgFwd(EdgTopo& e) const {
  if (++e.edg >= segs.count) {
    e.edg = 0;
    return false;
  }
  return true;
}

template <class T>
bool NurbsCurve<T>::IterElemEdgRev(EdgTopo& e) const {
  if (--e.edg < 0) {
    // An empty curve gives 0 here, not -1.
    e.edg = segs.count > 0 ? segs.count - 1 : 0;
    return false;
  }
  return true;
}

// ------------------------------------------------------- edges and points

template <class T>
int NurbsCurve<T>::CalcPRefCount() const {
  // Counts stored points, so joints count once in each segment and repeated points count as well.
  int n = 0;
  for (int i = 0; i < segs.count; ++i) n += segs.items[i]->Count();
  return n;
}

template <class T>
void NurbsCurve<T>::CalcIsoPnt(Vec3<T>& out, const PntTopo& pt) const {
  const BaseSegment<T>& s = *segs.items[pt.edg];
  s.CalcPnt(out, s.CalcIsoT(pt.pnt));
}

template <class T>
BaseSegment<T>* NurbsCurve<T>::CalcEdgSeg(const EdgTopo& e) const {
  return segs.items[e.edg]->Clone();
}

template <class T>
BaseSegment<T>* NurbsCurve<T>::CalcSEdgSeg(const SurfEdgTopo& e) const {
  return segs.items[e.edg]->Clone();
}

// The only one of these overloads that checks the index: a pick outside the list gives null. The
// clone belongs to the caller.
template <class T>
BaseSegment<T>* NurbsCurve<T>::CalcEdgSeg(const GeomPick<T>& pick) const {
  const int i = pick.EdgI();
  if (i < 0 || i >= segs.count) return nullptr;
  return segs.items[i]->Clone();
}

template <class T>
T NurbsCurve<T>::CalcEdgIsoT(const PntTopo& pt) const {
  return segs.items[pt.edg]->CalcIsoT(pt.pnt);
}

template <class T>
Range<T> NurbsCurve<T>::CalcEdgRangeT(const EdgTopo& e) const {
  const BaseSegment<T>& s = *segs.items[e.edg];
  return Range<T>(s.StartT(), s.EndT());
}

template <class T>
void NurbsCurve<T>::CalcEdgTan(BRay<T>& out, const SurfEdgTopo& e, T t) const {
  const BaseSegment<T>& s = *segs.items[e.edg];
  if (this->Orient() == e.dir) {
    s.CalcTan(out, t);
  } else {
    // Against the curve's own direction t is mirrored within the segment's range and the tangent
    // turned round: for a range of 2 to 5, t = 3 is read at 5 - (3 - 2) = 4.
    s.CalcTan(out, s.EndT() - (t - s.StartT()));
    out.dir = -out.dir;
  }
}

template <class T>
void NurbsCurve<T>::CalcEdgTan(BRay<T>& out, const EdgTopo& e, e_TanPos pos) const {
  segs.items[e.edg]->CalcTan(out, pos);
}

template <class T>
bool NurbsCurve<T>::CalcEdgIsoTan(BRay<T>& out, const PntTopo& pt) const {
  const BaseSegment<T>& s = *segs.items[pt.edg];
  s.CalcTan(out, s.CalcIsoT(pt.pnt));
  return true;
}

// Only the origin carries information, the point at the middle parameter. The direction is a
// default vector although the answer is true.
template <class T>
bool NurbsCurve<T>::CalcEdgMidPerpIn(BRay<T>& out, const EdgTopo& e) const {
  const BaseSegment<T>& s = *segs.items[e.edg];
  s.CalcPnt(out.origin, s.MidT());
  out.dir = Vec3<T>();
  return true;
}

// The middle of the first segment by parameter, not of the whole curve by length. An empty curve
// leaves out untouched.
template <class T>
void NurbsCurve<T>::CalcMid(Vec3<T>& out) const {
  if (segs.count == 0) return;
  const BaseSegment<T>& s = *segs.items[0];
  s.CalcPnt(out, s.MidT());
}

template <class T>
bool NurbsCurve<T>::IsPtOverlap(const PntTopo& pt) const {
  return pt.pnt >= segs.items[pt.edg]->TpCount();
}

template <class T>
bool NurbsCurve<T>::IsEdgClosed(const EdgTopo& e) const {
  return segs.items[e.edg]->closed;
}

template <class T>
bool NurbsCurve<T>::IsEdgClosedLocked(const EdgTopo& e) const {
  const BaseSegment<T>& s = *segs.items[e.edg];
  return s.IsLocked() || s.closed;
}

template <class T>
bool NurbsCurve<T>::IsEdgKnot(const EdgTopo& e) const {
  return !segs.items[e.edg]->IsLSEG();
}

// Segments are compared pairwise in order, so the same loop started at another segment counts as
// different. The counts are compared first, which keeps the index valid in both lists.
template <class T>
bool NurbsCurve<T>::IsEqual(const Element<T>& o) const {
  if (o.Type() != ElemType_Curve) return false;
  const auto& c = static_cast<const NurbsCurve&>(o);
  if (this->attr != c.attr || this->closed != c.closed || segs.count != c.segs.count) return false;
  for (int i = 0; i < segs.count; ++i)
    if (!segs.items[i]->IsEqual(*c.segs.items[i])) return false;
  return true;
}

template <class T>
int NurbsCurve<T>::Pnt(const PntTopo& pt) const {
  return segs.items[pt.edg]->Pnt(pt.pnt);
}
template <class T>
const PRef<T>& NurbsCurve<T>::PC(const PntTopo& pt) const {
  return segs.items[pt.edg]->PC(pt.pnt);
}
template <class T>
PRef<T>& NurbsCurve<T>::PM(const PntTopo& pt) {
  return segs.items[pt.edg]->PM(pt.pnt);
}
// Accepts the index of a repeated point and gives the point it repeats, by the same modulo as
// CalcOverlapPT.
template <class T>
const PRef<T>& NurbsCurve<T>::TpPC(const PntTopo& pt) const {
  const BaseSegment<T>& s = *segs.items[pt.edg];
  const int tp = s.TpCount();
  return s.PC(tp > 0 ? pt.pnt % tp : pt.pnt);
}
// A write through this reaches the original point, not its repeat, which RefreshOverlapP is there
// to renew.
template <class T>
PRef<T>& NurbsCurve<T>::TpPM(const PntTopo& pt) {
  BaseSegment<T>& s = *segs.items[pt.edg];
  const int tp = s.TpCount();
  return s.PM(tp > 0 ? pt.pnt % tp : pt.pnt);
}
template <class T>
const Interval& NurbsCurve<T>::Uv(const PntTopo& pt) const {
  return segs.items[pt.edg]->UvC(pt.pnt);
}
template <class T>
int NurbsCurve<T>::EdgPntCount(const EdgTopo& e) const {
  return segs.items[e.edg]->Count();
}
template <class T>
int NurbsCurve<T>::EdgPntTpCount(const EdgTopo& e) const {
  return segs.items[e.edg]->TpCount();
}
template <class T>
int NurbsCurve<T>::EdgDegree(const EdgTopo& e) const {
  return segs.items[e.edg]->Degree();
}
template <class T>
const BaseSegment<T>* NurbsCurve<T>::EdgSeg(const PntTopo& pt) const {
  return segs.items[pt.edg];
}
template <class T>
const BaseSegment<T>* NurbsCurve<T>::EdgSeg(const EdgTopo& e) const {
  return segs.items[e.edg];
}

template <class T>
void NurbsCurve<T>::Log(const char* name, int) const {
  for (int j = 0; j < segs.count; ++j) segs.items[j]->Log(name, j);
}

// ------------------------------------------------------------- the record

template <class T>
bool NurbsCurve<T>::Export(MemBlockW& out) const {
  if (!Element<T>::Export(out)) return false;
  // A fixed-width count, so the record does not depend on the size of int; Import reads the same
  // order of element, count, segments. A null segment makes the export fail, with the earlier
  // parts already written.
  const std::int32_t n = segs.count;
  if (!out.WriteNext(n)) return false;
  for (int i = 0; i < segs.count; ++i) {
    if (!segs.items[i] || !BaseSegment<T>::ExportSeg(out, *segs.items[i])) return false;
  }
  return true;
}

// Reads what Export wrote. On failure the segments read so far stay in the curve, so the caller
// has to discard or reset it.
template <class T>
bool NurbsCurve<T>::Import(MemBlockR& in, double version) {
  if (!Element<T>::Import(in, version)) return false;
  std::int32_t n = 0;
  if (!in.ReadNext(n)) return false;
  // Each segment needs at least its 4-byte type code: a count beyond that
  // is a damaged record, refused before anything is allocated.
  if (n < 0 || static_cast<std::uint64_t>(n) > in.Remaining() / 4) return false;
  for (int i = 0; i < n; ++i) {
    BaseSegment<T>* s = BaseSegment<T>::ImportSeg(in, version, *this->points);
    if (!s) return false;
    // The element's walks hand every control point's index to the shared
    // points (remaps, topology, the host's mesh): a curve keeps no control
    // point without one, though a lone segment record may.
    bool shared = true;
    for (int k = 0; shared && k < s->Count(); ++k) shared = s->Pnt(k) >= 0;
    if (!shared) {
      // The segment is not in the list yet, so nothing else would free it.
      delete s;
      return false;
    }
    segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, s, n);
  }
  // The flag is derived here instead of being read from the segment list, and only after the loop,
  // since it compares the last segment with the first.
  this->closed = CalcClosedLocked();
  RefreshBox();
  return true;
}

// ---------------------------------------------------------- curve slots

template <class T>
void NurbsCurve<T>::Reverse() {
  // Both reversals are needed for the joints to meet: 1-2, 2-3 becomes 2-3, 1-2 by the list alone,
  // and 3-2, 2-1 once each segment is turned too.
  segs.Reverse();
  for (int i = 0; i < segs.count; ++i)
    if (segs.items[i]) segs.items[i]->Reverse();
}

// Finds the earlier point that point k of segment seg repeats, and answers false if there is none.
// In a closed chain of two segments with 3 points each, (1,2) gives (0,0) and (1,0) gives (0,2),
// while (0,0) is a first occurrence. Whether the chain is closed is the caller's statement; the
// curve's own flag is not read.
template <class T>
bool NurbsCurve<T>::CalcPrevShaPnt(PntEdgI& out, int seg, int k, bool closedChain) const {
  if (seg < 0 || seg >= segs.count) return false;
  const BaseSegment<T>& s = *segs.items[seg];
  if (closedChain && segs.count == 1) {
    if (s.closed) {
      const int tp = s.TpCount();
      // Only points from the topological count on are repeats: with a count of 5, point 6 gives
      // point 1 and point 4 gives false.
      if (k < tp || tp <= 0) return false;
      out = PntEdgI{seg, k % tp};
      return true;
    }
    if (s.IsLocked() && k == s.Count() - 1) {
      out = PntEdgI{0, 0};
      return true;
    }
    return false;
  }
  if (closedChain && seg == segs.count - 1 && k == s.Count() - 1) {
    out = PntEdgI{0, 0};
    return true;
  }
  if (seg >= 1 && k == 0) {
    out = PntEdgI{seg - 1, segs.items[seg - 1]->Count() - 1};
    return true;
  }
  return false;
}

template <class T>
void NurbsCurve<T>::CalcPnt(Vec3<T>& out, int seg, T t) const {
  segs.items[seg]->CalcPnt(out, t);
}

template <class T>
bool NurbsCurve<T>::CalcSurfNorm(Vec3<T>& out) const {
  if (segs.count == 0) return false;
  return BaseSegment<T>::CalcSurfNorm(out, segs);
}

// Needs a normal from the segments and two control points in the first one; otherwise it answers
// false with out untouched. The two are control points, which need not lie on the curve.
template <class T>
bool NurbsCurve<T>::CalcCSys(CSys<T>& out) const {
  if (segs.count == 0) return false;
  Vec3<T> n;
  if (!BaseSegment<T>::CalcSurfNorm(n, segs)) return false;
  const BaseSegment<T>& s = *segs.items[0];
  if (s.Count() < 2) return false;
  Vec3<T> p0, p1;
  s.CalcCp(p0, 0);
  s.CalcCp(p1, 1);
  out.Alloc2PntIK(p0, p1, n);
  return true;
}

// ---------------------------------------------------- whole-curve visits

template <class T>
bool NurbsCurve<T>::IsNaN() const {
  for (int i = 0; i < segs.count; ++i)
    if (segs.items[i]->IsNaN()) return true;
  return false;
}

template <class T>
void NurbsCurve<T>::ClearPnt() {
  for (int i = 0; i < segs.count; ++i) segs.items[i]->ClearPnt();
}

// Shifts every index by d, as when the points now stand behind others in a larger table: with d =
// 100, index 4 becomes 104. Repeated points are shifted too and so still agree with their
// originals. Negative indices are not spared, so each point should have an index first.
template <class T>
void NurbsCurve<T>::PntAddLegacy(int d) {
  for (int i = 0; i < segs.count; ++i) {
    BaseSegment<T>& s = *segs.items[i];
    for (int k = 0; k < s.Count(); ++k) s.PM(k).pnt += d;
  }
}

// Segments that already have their lengths are skipped, so calling this again costs little.
template <class T>
void NurbsCurve<T>::ReAllocLength() {
  for (int i = 0; i < segs.count; ++i)
    if (!segs.items[i]->IsLength()) segs.items[i]->AllocLength(T(1e-10));
}

// One running hash passes through the segments in order. The closed flag and the attributes are
// not added here.
template <class T>
void NurbsCurve<T>::WangSumF32_Pw(std::uint32_t& hash) const {
  for (int i = 0; i < segs.count; ++i) segs.items[i]->WangSumF32_Pw(hash);
}

// The member bodies are in a source file, so other sources can link only against the types
// instantiated here; a further scalar type needs its own lines.
template class BaseCurve<double>;
template class BaseCurve<float>;
template class NurbsCurve<double>;
template class NurbsCurve<float>;
