// CurTopo: the segment ends on every point of a curve set.
//
// A point's list is made when its first end arrives, so the points no
// segment ends on (interior NURBS control points, loose points) cost one
// empty slot.

#include "geometry/mesh/CurTopo.h"

#include "geometry/curves/BaseSegment.h"
#include "geometry/mesh/Polygon2D.h"

// Only a pointer to the container is kept, so the container must outlive this object. The lists
// are built here once; later changes to the curves show up only through AddCur, RemoveCur and the
// refresh methods.
template <class C, class S>
CurTopo<C, S>::CurTopo(Container<C>& c, int pointCount) : curves(&c) {
  Alloc(pointCount);
}

template <class C, class S>
CurTopo<C, S>::~CurTopo() = default;

// Rebuilds everything from the curves. All ends must be filed before the flag loop, because a flag
// is worked out from its point's finished list.
template <class C, class S>
void CurTopo<C, S>::Alloc(int pointCount) {
  if (pointCount < 0) pointCount = 0;
  ends.Reset();
  ends.ReAllocNULL(pointCount);
  for (int c = 0; c < curves->count; ++c)
    if (curves->items[c]) AddCur(c);
  flags.ReAlloc(pointCount);
  for (int p = 0; p < pointCount; ++p) RefreshPntFlag(p);
}

template <class C, class S>
const S* CurTopo<C, S>::SegAt(int curve, int seg) const {
  if (curve < 0 || curve >= curves->count || !curves->items[curve]) return nullptr;
  const auto& segs = curves->items[curve]->Seg();
  if (seg < 0 || seg >= segs.count) return nullptr;
  return segs.items[seg];
}

// An index outside the table is dropped silently, so a segment may have just one of its ends on
// file.
template <class C, class S>
void CurTopo<C, S>::AddEnd(int point, const CSP& end) {
  if (point < 0 || point >= ends.count) return;
  if (!ends.items[point]) ends.items[point] = new DynamicArray<CSP>();
  ends.items[point]->Add(end, 2);
}

// Leaves the flags as they were: after adding a single curve, RefreshCurPntsFlag has to follow.
template <class C, class S>
void CurTopo<C, S>::AddCur(int curve) {
  if (curve < 0 || curve >= curves->count || !curves->items[curve]) return;
  const auto& segs = curves->items[curve]->Seg();
  for (int s = 0; s < segs.count; ++s) {
    const S* seg = segs.items[s];
    if (!seg || seg->Count() <= 0) continue;
    const int last = seg->Count() - 1;
    AddEnd(seg->Pnt(0), CSP{curve, s, 0});
    // A segment closed on itself files two ends on the same point, which therefore counts as a
    // joint and not as a free end.
    AddEnd(seg->Pnt(last), CSP{curve, s, last});
  }
}

// Finds the points through the curve's segments, so it must run while the curve still sits in its
// slot with those segments. With refresh false the flags stay stale until refreshed separately.
template <class C, class S>
void CurTopo<C, S>::RemoveCur(int curve, bool refresh) {
  if (curve < 0 || curve >= curves->count || !curves->items[curve]) return;
  const auto& segs = curves->items[curve]->Seg();
  for (int s = 0; s < segs.count; ++s) {
    const S* seg = segs.items[s];
    if (!seg || seg->Count() <= 0) continue;
    for (const int p : {seg->Pnt(0), seg->Pnt(seg->Count() - 1)}) {
      if (p < 0 || p >= ends.count) continue;
      if (ends.items[p]) DeleteItemOccurCont(*ends.items[p], curve);
      if (refresh) RefreshPntFlag(p);
    }
  }
}

template <class C, class S>
void CurTopo<C, S>::RefreshCurPntsFlag(int curve) {
  if (curve < 0 || curve >= curves->count || !curves->items[curve]) return;
  const auto& segs = curves->items[curve]->Seg();
  for (int s = 0; s < segs.count; ++s) {
    const S* seg = segs.items[s];
    if (!seg) continue;
    for (int k = 0; k < seg->Count(); ++k) RefreshPntFlag(seg->Pnt(k));
  }
}

template <class C, class S>
void CurTopo<C, S>::RefreshPntFlag(int point) {
  if (point < 0 || point >= flags.count) return;
  const DynamicArray<CSP>* l = point < ends.count ? ends.items[point] : nullptr;
  const int n = l ? l->count : 0;
  e_PntCurTopo f = PntCurTopo_None;
  if (n == 1) {
    f = PntCurTopo_Free;
  } else if (n >= 3) {
    f = PntCurTopo_Branch;
  } else if (n == 2) {
    // Two ends of one curve form a loop when both segments lead to the same far point: one closed
    // segment, or two segments running between the same pair of points.
    const CSP& a = l->items[0];
    const CSP& b = l->items[1];
    if (a.cur != b.cur)
      f = PntCurTopo_TwoCurs;
    else
      f = CalculateOppositeSegPnt(a) == CalculateOppositeSegPnt(b) ? PntCurTopo_JointLoop : PntCurTopo_Joint;
  }
  flags.items[point] = f;
}

template <class C, class S>
int CurTopo<C, S>::CalculateOppositeSegPnt(const CSP& end) const {
  const S* seg = SegAt(end.cur, end.seg);
  if (!seg || seg->Count() <= 0) return -1;
  return end.pnt != 0 ? seg->Pnt(0) : seg->Pnt(seg->Count() - 1);
}

// Splits the curve into runs of consecutive segments, each given as first index and length. With
// no break it answers false and leaves paths untouched. The flags must be up to date.
template <class C, class S>
bool CurTopo<C, S>::CalculatePaths(DynamicArray<Interval>& paths, int curve) {
  if (curve < 0 || curve >= curves->count || !curves->items[curve]) return false;
  const auto& segs = curves->items[curve]->Seg();
  DynamicArray<int> starts;
  for (int j = 0; j + 1 < segs.count; ++j) {
    const S* a = segs.items[j];
    const S* b = segs.items[j + 1];
    if (!a || !b || a->Count() <= 0 || b->Count() <= 0) continue;
    const int e = a->Pnt(a->Count() - 1);
    const int s = b->Pnt(0);
    // Segments that don't share a point always break the run; a shared point breaks it only at a
    // loop or where three or more ends meet.
    bool split = e != s;
    if (!split && e >= 0 && e < flags.count)
      split = flags.items[e] == PntCurTopo_JointLoop || flags.items[e] == PntCurTopo_Branch;
    if (split) starts.Add(j + 1, 4);
  }
  if (starts.count == 0) return false;
  int start = 0;
  for (const int s : starts) {
    // With 5 segments and starts 2 and 4, the loop adds (0, 2) and (2, 2), and the line after it
    // adds the rest, (4, 1).
    paths.Add(Interval(start, s - start), starts.count + 1);
    start = s;
  }
  paths.Add(Interval(start, segs.count - start), 1);
  return true;
}

template class CurTopo<Cur, BaseSegment<double>>;
