#include "geometry/offsets/OSeg.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "foundation/containers/ArrayReorder.h"
#include "foundation/math/BRay.h"
#include "foundation/math/CSys.h"
#include "geometry/curves/BKnot.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/LineSegment.h"
#include "geometry/curves/NurbsSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/cuts/SegCut.h"
#include "geometry/offsets/NewPntCnt.h"

// Records, segments and iso records are appended with growth even where the
// callers reserve room: a short reservation must not write past the end. A
// record array that grows moves its records, so the members below never keep
// `this` or a record reference across an append: they go back through the
// record's index.

namespace {

template <class T>
[[gnu::always_inline]] inline int AppendSeg(Container<BaseSegment<T>>& segs, BaseSegment<T>* s) {
  segs.items = MoveItemToCont(segs.items, segs.count, segs.capacity, s, std::max(4, segs.count));
  return segs.count - 1;
}

// An offset is placed to tol only while the rounding of its coordinates
// stays within tol. A distance whose own rounding exceeds both tol and the
// rounding the base's coordinates already carry (its largest coordinate plus
// its extent) would give an offset whose shape is lost in the rounding; the
// division and crossing of such pieces, which all meet at that size, then
// runs without end in sight. Distances up to the base's own size always pass.
// The limit depends on the base alone: it is taken once for all the
// record's distances.
template <class T>
constexpr T kOffsetUlps = T(8);

template <class T>
T RepresentableLimit(const BaseSegment<T>& b, T tol) {
  constexpr T kUlps = kOffsetUlps<T>;
  constexpr T eps = std::numeric_limits<T>::epsilon();
  T scale = T(0);
  Vec3<T> lo, hi;
  bool any = false;
  for (int k = 0; k < b.Count(); ++k) {
    Vec3<T> p;
    b.CalcCp(p, k);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
    for (int i = 0; i < 3; ++i) {
      scale = std::max(scale, std::abs(p[i]));
      lo[i] = any ? std::min(lo[i], p[i]) : p[i];
      hi[i] = any ? std::max(hi[i], p[i]) : p[i];
    }
    any = true;
  }
  const T size = any ? (hi - lo).Len() : T(0);
  return std::max(tol > T(0) ? tol : T(0), kUlps * eps * (scale + size));
}

template <class T>
bool RepresentableOffset(T offset, T limit) {
  const T own = kOffsetUlps<T> * std::numeric_limits<T>::epsilon() * std::abs(offset);
  return own <= limit;
}

template <class T>
void RoomForRecords(ObjectArray<OSeg<T>>& arr, int n) {
  if (arr.count + n <= arr.capacity) return;
  const OSeg<T>* none = nullptr;
  array_detail::GrowTo(arr.items, arr.capacity, arr.count + std::max(n, arr.count), none);
}

// The point d along the in-plane left unit normal at t; a point whose
// tangent has no in-plane length stays.
template <class T>
Vec3<T> PerpPoint(const BaseSegment<T>& s, T t, T d) {
  BRay<T> ray;
  s.CalcTan(ray, t);
  const Vec3<T> n = Vec3<T>(-ray.dir.y, ray.dir.x, T(0)).Unit();
  return ray.origin + n * d;
}

// PerpPoint from an iso record of s (nurbs: s is of the NURBS kind) taken
// at t: a NURBS segment's point and unit first derivative there are the
// ones its tangent ray gives (both come from one derivative evaluation,
// rows 0 and 1 alike), so the record saves evaluating them again. Other
// kinds, and a record taken elsewhere, go through the segment.
// The in-plane left unit normal PerpPoint takes from the record's tangent.
template <class T>
Vec3<T> IsoPerp(const OIso<T>& iso) {
  // The record's tangent is unit, mostly to the last bit; a length of
  // exactly 1 would divide no bit away, so only another length divides.
  Vec3<T> n(-iso.tangent.y, iso.tangent.x, T(0));
  const T len = n.Len();
  if (len != T(1)) n = len > T(0) ? Vec3<T>(n.x / len, n.y / len, n.z / len) : Vec3<T>();
  return n;
}

template <class T>
Vec3<T> PerpPointAt(const BaseSegment<T>& s, bool nurbs, T t, T d, const OIso<T>& iso) {
  if (!nurbs || iso.t != t) return PerpPoint(s, t, d);
  return iso.point + IsoPerp(iso) * d;
}

// Whether two records' tangents have the same bits in the plane: then
// IsoPerp gives both the same normal.
template <class T>
bool SamePlaneTangent(const OIso<T>& a, const OIso<T>& b) {
  return std::memcmp(&a.tangent.x, &b.tangent.x, sizeof(T)) == 0 &&
         std::memcmp(&a.tangent.y, &b.tangent.y, sizeof(T)) == 0;
}

// The base as a NURBS segment when it is of that kind (its one derived
// kind overrides none of the members read through this), else null.
template <class T>
const NurbsSegment<T>* AsNurbs(const BaseSegment<T>& b) {
  return b.SegType() == SegType_Nurbs ? static_cast<const NurbsSegment<T>*>(&b) : nullptr;
}

template <class T>
bool AllZero(const DynamicArray<OIso<T>>& isos, int first, int n) {
  for (int i = 0; i < n; ++i)
    if (isos.items[first + i].offset != T(0)) return false;
  return true;
}

template <class T>
T Transform(T v, e_OIso mode) {
  switch (mode) {
    case OIso_Neg:
    case OIso_NegRev:
      return -v;
    case OIso_Abs:
      return std::abs(v);
    case OIso_NegAbs:
      return -std::abs(v);
    case OIso_Min:
      return std::min(v, T(0));
    case OIso_NegMin:
      return -std::min(v, T(0));
    case OIso_Max:
      return std::max(v, T(0));
    case OIso_NegMax:
      return -std::max(v, T(0));
    default:
      return v;
  }
}

// The extension of a line (the offset of nearly every straight base) in
// place, the end given (0 its start, 1 its end) moved to target and its box
// made anew: what the general step below does through the segment
// interface, without the calls. False, nothing done, for any other segment
// or mode.
template <class T>
bool StretchedAsLine(BaseSegment<T>& e, int end, const PntP<T>& target, e_OSegExtend mode) {
  if ((mode != OSegExtend_Move && mode != OSegExtend_StretchLine) || e.SegType() != SegType_Line) return false;
  OSeg<T>::StretchLineEnd(static_cast<LineSegment<T>&>(e), end, target);
  return true;
}

template <class T>
struct CutScratch {
  DynamicArray<SegCut<T, Vec2<T>>> array;
  bool inUse = false;
};

}  // namespace

// ------------------------------------------------------ record management

template <class T>
int OSeg<T>::AddFastEmpty(Arr& arr) {
  OSeg* r = arr.AddEmptyM(std::max(8, arr.count));
  r->index = arr.count - 1;
  return r->index;
}

template <class T>
int OSeg<T>::AddRightFastEmpty(Arr& arr, int i) {
  const int pos = AddFastEmpty(arr);
  if (i >= 0 && i < pos && arr.items[i].next == -1) {
    arr.items[i].next = pos;
    arr.items[pos].prev = i;
  }
  return pos;
}

template <class T>
int OSeg<T>::InsertRightFastEmpty(Arr& arr, int i) {
  const int pos = AddFastEmpty(arr);
  if (i < 0 || i >= pos) return pos;
  const int nx = arr.items[i].next;
  arr.items[pos].prev = i;
  arr.items[pos].next = nx;
  arr.items[i].next = pos;
  if (nx >= 0) arr.items[nx].prev = pos;
  return pos;
}

template <class T>
int OSeg<T>::InsertLeftFastEmpty(Arr& arr, int i) {
  const int pos = AddFastEmpty(arr);
  if (i < 0 || i >= pos) return pos;
  const int pv = arr.items[i].prev;
  arr.items[pos].next = i;
  arr.items[pos].prev = pv;
  arr.items[i].prev = pos;
  if (pv >= 0) arr.items[pv].next = pos;
  return pos;
}

// -------------------------------------------------------- set-up, offset

template <class T>
void OSeg<T>::AllocBaseSeg(Segs& segs, BaseSegment<T>* seg, e_FwdRev d, const CSys<T>& cs) {
  if (!seg) return;
  type = OSegType_Base;
  dir = d;
  seg->TransfWorldToCs(cs, false);
  if (d == e_Rev) seg->Reverse();
  base = AppendSeg(segs, seg);
}

template <class T>
void OSeg<T>::AllocOIsoEdg(Isos& isos, const Segs& segs, const IntrArr<T, DynamicArray<T>>& values,
                           const e_OIso& mode) {
  if (base < 0 || !segs.items[base]) return;
  const BaseSegment<T>& b = *segs.items[base];
  const int n = b.TpCount();
  const bool given = values.Count() == n;
  const int first = isos.count;
  isos.ReAllocMem(first + n);
  for (int i = 0; i < n; ++i) {
    OIso<T> r;
    r.offset = given ? values[i] : T(0);
    isos.Add(r, n);
  }
  isoFirst = first;
  isoCount = n;
  OIso<T>* range = isos.items + first;
  if (dir == e_Rev) {
    ReverseArray(range, n);
    // Only a periodic segment's reversal shifts its control points by the
    // degree; on an open one the shift would move values off their points.
    if (b.closed) ArrayShiftFnc(range, n, b.Degree());
  }
  if (mode == OIso_Rev || mode == OIso_NegRev) ReverseArray(range, n);
  for (int i = 0; i < n; ++i) {
    OIso<T>& r = range[i];
    r.offset = Transform(r.offset, mode);
    r.t = b.CalcValidT(b.FastIsoT(i));
    r.AllocVn(b);
  }
}

template <class T>
void OSeg<T>::AllocOIsoVal(Isos& isos, const Segs& segs, T value) {
  if (base < 0 || !segs.items[base]) return;
  const BaseSegment<T>& b = *segs.items[base];
  // A NURBS base (every base of a chain of points) answers its count and
  // knots without calls through the interface, and is no line.
  const NurbsSegment<T>* nurbs = AsNurbs(b);
  const int n = nurbs ? nurbs->NurbsSegment<T>::TpCount() : b.TpCount();
  isoFirst = isos.count;
  isoCount = n;
  isos.ReAllocMem(isoFirst + n);
  // What FastIsoT and CalcValidT answer, with their kind tests (virtual
  // calls) taken once for the base rather than twice a record: a base that
  // is no line to either reads its parameters from its knots.
  const BKnot<T>* knot = nurbs ? &nurbs->knot : b.Knot();
  if (!nurbs && knot && (b.IsLSEG() || b.SegType() == SegType_Line)) knot = nullptr;
  // A straight base of a chain of points (degree 1, two points, four
  // knots, open): its derivatives at both ends are worked out in place.
  if (nurbs && n == 2 && !b.closed && knot->degree == 1 && knot->count == 4 && nurbs->cp.count == 2) {
    // The points' parameters as CalcFastIsoT (the sum of one knot from
    // zero) and CalcValidT (clamped to the range) give them.
    const T* k = knot->items;
    const auto valid = [&](T u) { return u < k[1] ? k[1] : (u > k[2] ? k[2] : u); };
    OIso<T>* r = isos.items + isos.count;
    isos.count += 2;
    r[0].offset = value;
    r[0].t = valid(T(0) + k[1]);
    r[1].offset = value;
    r[1].t = valid(T(0) + k[2]);
    OIso<T>::AllocVnLine(r[0], r[1], k, nurbs->cp.items[0].pw, nurbs->cp.items[1].pw);
    return;
  }
  for (int i = 0; i < n; ++i) {
    // Made in the room reserved above, not built aside and copied there;
    // AllocVn fills every field the two lines before it leave.
    OIso<T>& r = isos.items[isos.count++];
    r.offset = value;
    r.t = knot ? knot->CalcValidT(knot->CalcFastIsoT(i, b.closed), b.closed) : b.CalcValidT(b.FastIsoT(i));
    r.AllocVn(b);
  }
}

template <class T>
void OSeg<T>::AllocOIso(Isos& isos, const Arr& osegs, const Segs& segs) {
  isoFirst = isos.count;
  isoCount = 0;
  if (base < 0 || !segs.items[base] || parent < 0) return;
  const BaseSegment<T>& piece = *segs.items[base];
  const OSeg& par = osegs.items[parent];
  if (par.base < 0 || !segs.items[par.base] || par.isoCount <= 0) return;
  const BaseSegment<T>& pbase = *segs.items[par.base];
  BKnot<T> none;
  const BKnot<T>& knot = pbase.Knot() ? *pbase.Knot() : none;
  const int m = piece.TpCount();
  isos.ReAllocMem(isos.count + m);  // the parent's records are read while appending
  const int pf = par.isoFirst;
  const int pn = par.isoCount;
  for (int i = 0; i < m; ++i) {
    const T x = piece.CalcIsoT(i);
    OIso<T> r;
    bool found = false;
    for (int k = 1; k < pn && !found; ++k)
      found = OIso<T>::CalcOIso(r, x, piece, isos.items[pf + k - 1], isos.items[pf + k], knot);
    if (!found && pbase.closed && pn > 1)
      found = OIso<T>::CalcOIso(r, x, piece, isos.items[pf + pn - 1], isos.items[pf], knot);
    if (!found) {
      // Outside every interval of the parent: the nearest parent record's
      // value rather than none at all.
      int best = pf;
      for (int k = 1; k < pn; ++k)
        if (std::abs(isos.items[pf + k].t - x) < std::abs(isos.items[best].t - x)) best = pf + k;
      r.offset = isos.items[best].offset;
      r.t = x;
      r.AllocVn(piece);
    }
    isos.Add(r, m);
    ++isoCount;
  }
}

template <class T>
bool OSeg<T>::AllocOffset(Segs& segs, const Isos& isos, bool fixTan, T arcTol) {
  if (base < 0 || !segs.items[base] || isoCount <= 0) return false;
  // The limit is never below the tolerance: offsets that pass against the
  // tolerance alone pass against it, and the scan of the base's control
  // points for its size is needed only for the others. One walk checks
  // both.
  const T tolLimit = arcTol > T(0) ? arcTol : T(0);
  bool withinTol = true;
  for (int i = 0; i < isoCount; ++i) {
    const T v = isos.items[isoFirst + i].offset;
    if (!std::isfinite(v)) return false;
    withinTol = withinTol && RepresentableOffset(v, tolLimit);
  }
  if (!withinTol) {
    const T limit = RepresentableLimit(*segs.items[base], arcTol);
    for (int i = 0; i < isoCount; ++i)
      if (!RepresentableOffset(isos.items[isoFirst + i].offset, limit)) return false;
  }
  const T first = isos.items[isoFirst].offset;
  if (first > T(0))
    side = 1;
  else if (first < T(0))
    side = 0;
  const BaseSegment<T>& b = *segs.items[base];
  const NurbsSegment<T>* nurbs = AsNurbs(b);
  if ((nurbs ? nurbs->cp.count : b.Count()) == 2)
    OffsetLine(segs, isos, nurbs);
  else if (isoCount == 1 && b.IsArc(arcTol))
    OffsetArc(segs, isos.items[isoFirst]);
  else
    OffsetCur(segs, isos, fixTan);
  if (offsetSeg >= 0) return true;
  parts = OIso<T>::CalcTrimPartsCount(IsoView(isos), b.closed);
  if (parts > 0) type = OSegType_Failed;
  return false;
}

template <class T>
void OSeg<T>::OffsetLine(Segs& segs, const Isos& isos) {
  OffsetLine(segs, isos, AsNurbs(*segs.items[base]));
}

// Inlined into AllocOffset, which makes nearly every line offset.
template <class T>
[[gnu::always_inline]] inline void OSeg<T>::OffsetLine(Segs& segs, const Isos& isos, const NurbsSegment<T>* nb) {
  if (isoCount < 2) return;
  const T o0 = isos.items[isoFirst].offset;
  const T o1 = isos.items[isoFirst + 1].offset;
  if (o0 == T(0) && o1 == T(0)) {
    offsetSeg = base;
    return;
  }
  const BaseSegment<T>& b = *segs.items[base];
  const bool nurbs = nb != nullptr;
  const T t0 = nb ? nb->NurbsSegment<T>::StartT() : b.StartT();
  const T t1 = nb ? nb->NurbsSegment<T>::EndT() : b.EndT();
  const OIso<T>& i0 = isos.items[isoFirst];
  const OIso<T>& i1 = isos.items[isoFirst + 1];
  Vec3<T> p0, p1;
  if (nurbs && i0.t == t0 && i1.t == t1) {
    // A line's records mostly share their tangent (AllocVnLine copies it).
    const Vec3<T> n0 = IsoPerp(i0);
    p0 = i0.point + n0 * o0;
    p1 = i1.point + (SamePlaneTangent(i0, i1) ? n0 : IsoPerp(i1)) * o1;
  } else {
    p0 = PerpPointAt(b, nurbs, t0, o0, i0);
    p1 = PerpPointAt(b, nurbs, t1, o1, i1);
  }
  auto* line = new LineSegment<T>(p0, p1);
  line->id = b.id;
  offsetSeg = AppendSeg<T>(segs, line);
  type = OSegType_Offset;
}

template <class T>
void OSeg<T>::OffsetArc(Segs& segs, const OIso<T>& iso) {
  const T v = iso.offset;
  if (v == T(0)) {
    offsetSeg = base;
    return;
  }
  const BaseSegment<T>& b = *segs.items[base];
  const Vec3<T> o0 = PerpPoint(b, b.StartT(), v);
  const Vec3<T> o2 = PerpPoint(b, b.EndT(), v);
  Vec3<T> p0, p1, p2;
  b.CalcCp(p0, 0);
  b.CalcCp(p1, 1);
  b.CalcCp(p2, 2);
  const T angle = (p2 - p0).Angle(o2 - o0);
  // -1: the chord or its offset has no length; the arc has folded away.
  if (!(angle >= T(0) && angle < std::numbers::pi_v<T> / T(4))) return;
  const Vec3<T> o1 = o0 + (p1 - p0) * ((o2 - o0).Len() / (p2 - p0).Len());
  auto* arc = new NurbsSegment<T>();
  arc->AllocArc(o0, o1, o2, -1, -1, -1);
  arc->id = b.id;
  offsetSeg = AppendSeg<T>(segs, arc);
  type = OSegType_Offset;
}

template <class T>
void OSeg<T>::OffsetCur(Segs& segs, const Isos& isos, bool fixTan) {
  // Zero everywhere reuses the base; a zero at the first two records alone
  // does not, or the offsets asked further along would be lost.
  if (AllZero(isos, isoFirst, isoCount)) {
    offsetSeg = base;
    return;
  }
  for (int i = 0; i < isoCount; ++i)
    if (!isos.items[isoFirst + i].valid) return;
  const BaseSegment<T>& b = *segs.items[base];
  BaseSegment<T>* copy = b.CloneNoPnt();
  if (!copy) return;
  if (!OIso<T>::OffsetSegIso(*copy, IsoView(isos), fixTan)) {
    delete copy;
    return;
  }
  offsetSeg = AppendSeg(segs, copy);
  type = OSegType_Offset;
}

template <class T>
Interval OSeg<T>::DivideInvalid(Arr& osegs, Segs& segs, const Isos& isos) {
  const Interval nothing(osegs.count, 0);
  if (base < 0 || !segs.items[base] || isoCount < 2) return nothing;
  const int self = index;
  const BaseSegment<T>& b = *segs.items[base];
  Interval pieces;
  {
    auto cuts = CutTBuffM_ReAllocMemReset(isoCount + 1);
    auto tryPair = [&](const OIso<T>& a, const OIso<T>& c) {
      if (a.valid == c.valid) return;
      SegCut<T, Vec2<T>> cut;
      cut.SetFailed();
      if (OIso<T>::IterSegCut(cut, a, c, b)) cuts->Add(cut, isoCount + 1);
    };
    for (int k = 1; k < isoCount; ++k) tryPair(isos.items[isoFirst + k - 1], isos.items[isoFirst + k]);
    if (b.closed) {
      tryPair(isos.items[isoFirst + isoCount - 1], isos.items[isoFirst]);
      std::stable_sort(cuts->begin(), cuts->end(),
                       [](const SegCut<T, Vec2<T>>& x, const SegCut<T, Vec2<T>>& y) { return x.t < y.t; });
    }
    if (cuts->count == 0) return nothing;
    pieces = b.DivideCuts(segs, *cuts, SegDivMode_Side);
  }
  if (pieces.start < 0 || pieces.count <= 0) return nothing;
  RoomForRecords(osegs, pieces.count);
  int first = -1, last = -1, made = 0;
  for (int k = 0; k < pieces.count; ++k) {
    const int si = pieces.start + k;
    if (!segs.items[si]) continue;
    const int r = last < 0 ? ReplaceFastEmptyFnc(osegs, self) : InsertRightFastEmpty(osegs, last);
    OSeg& rec = osegs.items[r];
    rec.type = OSegType_Base;
    rec.base = si;
    rec.parent = self;
    rec.dir = osegs.items[self].dir;
    if (first < 0) first = r;
    last = r;
    ++made;
  }
  if (made == 0) return nothing;
  return Interval(first, made);
}

// ---------------------------------------------------------- joining an end

template <class T>
void OSeg<T>::StretchLineEnd(LineSegment<T>& line, int end, const PntP<T>& target) {
  // ChangeP from a point reference whose position is its cached one.
  PntP<T>& p = line.cp.items[end];
  p.state = target.state;
  p.pnt = target.pnt;
  p.cp = target.cp;
  line.LineSegment<T>::RefreshBox();
}

template <class T>
void OSeg<T>::ExtendToRight(NewPntCnt& cnt, Arr& osegs, Segs& segs, const PntP<T>& target, e_OSegExtend mode) {
  if (offsetSeg < 0 || !segs.items[offsetSeg]) return;
  BaseSegment<T>& e = *segs.items[offsetSeg];
  if (StretchedAsLine(e, 1, target, mode)) return;
  const int last = e.Count() - 1;
  if (mode == OSegExtend_Move || (mode == OSegExtend_StretchLine && e.IsLSEG())) {
    e.ChangeP(last, target);
    e.RefreshBox();
    return;
  }
  auto* line = new LineSegment<T>(e.PC(last), target);
  const int li = AppendSeg<T>(segs, line);
  if (e.PC(last).pnt == -1) PRef<T>::WeldNew(cnt, e.PM(last), line->PM(0));
  const int self = index;
  const OSeg me = *this;
  const int r = InsertRightFastEmpty(osegs, self);
  OSeg& rec = osegs.items[r];
  rec.type = OSegType_ExtNext;
  rec.base = me.base;
  rec.parent = me.parent;
  rec.side = me.side;
  rec.offsetSeg = li;
}

template <class T>
void OSeg<T>::ExtendToLeft(NewPntCnt& cnt, Arr& osegs, Segs& segs, const PntP<T>& target, e_OSegExtend mode) {
  if (offsetSeg < 0 || !segs.items[offsetSeg]) return;
  BaseSegment<T>& e = *segs.items[offsetSeg];
  if (StretchedAsLine(e, 0, target, mode)) return;
  if (mode == OSegExtend_Move || (mode == OSegExtend_StretchLine && e.IsLSEG())) {
    e.ChangeP(0, target);
    e.RefreshBox();
    return;
  }
  auto* line = new LineSegment<T>(target, e.PC(0));
  const int li = AppendSeg<T>(segs, line);
  if (e.PC(0).pnt == -1) PRef<T>::WeldNew(cnt, e.PM(0), line->PM(1));
  const int self = index;
  const OSeg me = *this;
  const int r = InsertLeftFastEmpty(osegs, self);
  OSeg& rec = osegs.items[r];
  rec.type = OSegType_ExtPrev;
  rec.base = me.base;
  rec.parent = me.parent;
  rec.side = me.side;
  rec.offsetSeg = li;
}

template <class T>
ScratchLease<typename OSeg<T>::CutBuff> OSeg<T>::CutTBuffM_ReAllocMemReset(int n) {
  thread_local CutScratch<T> s;
  return {s.array, s.inUse, [n](CutBuff& a) {
            a.ReAllocMem(n);
            a.count = 0;
          }};
}

template struct OSeg<double>;
template struct OSeg<float>;
