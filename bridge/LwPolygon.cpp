/*
 * Builds a face with holes from one polygon's point list, in which holes are tied to the outline
 * by bridges that repeat points. The list is first cut into simple loops wherever the walk returns
 * to a point. Each loop is then projected to 2-D and compared with the turn of the whole list:
 * loops of the same turn are joined into the outline, the rest become holes. Corners are written
 * last, outline first. Working arrays are kept per thread between calls, so each use must reset
 * them.
 */
#include "bridge/LwPolygon.h"

#include <algorithm>

#include "foundation/containers/ArrayViews.h"
#include "foundation/math/PAxis.h"
#include "foundation/math/PlanarPredicates.h"
#include "geometry/mesh/Points.h"
#include "geometry/surfaces/PolygonTriangulation.h"

namespace {

// start is a position in the list, not a point number; the run closes when the walk comes back to
// the point at that position.
struct Run {
  int start;
  int length;
};

// Scratch of the loop split, one set per thread.
struct LoopScratch {
  DynamicArray<int> sorted;
  DynamicArray<char> used;
  DynamicArray<Run> stack;
};

LoopScratch& Scratch() {
  thread_local LoopScratch s;
  return s;
}

// The remaining occurrences of point p (inc sorted by point).
int& Remaining(DynamicArray<Vec2<int>>& inc, int p) {
  // Halving search for the first entry not below p. There is no check for a miss, so inc must be
  // non-empty and contain p; otherwise a neighbour's count is returned.
  int lo = 0, hi = inc.count - 1;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (inc.items[mid].x < p)
      lo = mid + 1;
    else
      hi = mid;
  }
  return inc.items[lo].y;
}

}  // namespace

// The three outputs are emptied before list is read, so list must not be one of them. Example: 0 1
// 2 3 0 4 5 6 4 gives the loops 0 1 2 3 and 4 5 6; the leftover 0 4 is the bridge and is dropped.
void LwPolToLoopsFnc(DynamicArray<int>& loopPoints, DynamicArray<Interval>& loops,
                     DynamicArray<Vec2<int>>& inc, const DynamicArray<int>& list) {
  loopPoints.Reset();
  loops.Reset();
  inc.Reset();
  const int n = list.count;
  if (n <= 0) return;

  LoopScratch& s = Scratch();
  s.sorted.Reset();
  s.sorted.AddArray(list);
  std::sort(s.sorted.items, s.sorted.items + n);
  bool repeats = false;
  for (int i = 0; i < n;) {
    int j = i + 1;
    while (j < n && s.sorted.items[j] == s.sorted.items[i]) ++j;
    inc.Add(Vec2<int>(s.sorted.items[i], j - i), n);
    repeats = repeats || j - i > 1;
    i = j;
  }
  // Without a repeat the list is one loop as it stands, even with one or two points; the minimum
  // of three is applied only further down.
  if (!repeats) {
    loopPoints.AddArray(list);
    loops.Add(Interval(0, n), 1);
    return;
  }

  s.used.ReAlloc(n);
  std::fill(s.used.items, s.used.items + n, char(0));
  s.stack.Reset();
  loopPoints.ReAllocMem(n);
  for (int j = 0; j < n; ++j) {
    // A point with a further occurrence left may be returned to, so it opens a run of its own; one
    // on its last occurrence just extends the current run.
    if (s.stack.count > 0 && Remaining(inc, list.items[j]) < 2)
      ++s.stack.items[s.stack.count - 1].length;
    else
      s.stack.Add(Run{j, 1}, 8);
    // A run starting at next closes before step j + 1 could open another there, so open runs start
    // at distinct points. The modulo brings the last step back to the first point, where the
    // bottom run starts, so no run stays open.
    const int next = list.items[(j + 1) % n];
    int found = -1;
    for (int k = s.stack.count - 1; k >= 0 && found < 0; --k)
      if (list.items[s.stack.items[k].start] == next) found = k;
    if (found < 0) continue;
    const int from = s.stack.items[found].start;
    const int before = loopPoints.count;
    for (int k = from; k <= j; ++k) {
      // Entries already taken by an inner loop are skipped, leaving only the outer loop's own
      // points.
      if (s.used.items[k]) continue;
      s.used.items[k] = 1;
      loopPoints.Add(list.items[k], n);
      // Counts drop for discarded entries too. In 0 0 1 2 the first 0 closes at once and is
      // dropped, and the second then starts the loop 0 1 2.
      --Remaining(inc, list.items[k]);
    }
    const int got = loopPoints.count - before;
    if (got >= 3)
      loops.Add(Interval(before, got), 4);
    else
      loopPoints.count = before;  // a bridge walked there and back
    s.stack.count = found;
    if (found > 0) s.stack.items[found - 1].length += j - from + 1;
  }
}

template <class T>
LwPolygon<T>::LwPolygon(const Points<T>& pts, st_GCorePolygon* hostPol) : PolygonIsland<T>(pts, hostPol) {}

namespace {

template <class T>
struct FaceScratch {
  DynamicArray<int> frameList;
  DynamicArray<int> loopPoints;
  DynamicArray<Interval> loopRuns;
  DynamicArray<Vec2<int>> inc;
  DynamicArray<int> outline;
  DynamicArray<Interval> holes;
  DynamicArray<int> sameTurn;
};

// The unsigned area of a loop of the 2-D buffer (shoelace).
template <class T>
T LoopArea(const DynamicArray<Vec2<T>>& flat, const IntrArr<int, DynamicArray<int>>& loop) {
  const int n = loop.Count();
  T twice = 0;
  for (int k = 0; k < n; ++k) twice += flat.items[loop[k]].Cross2D(flat.items[loop[(k + 1) % n]]);
  return twice < 0 ? -twice / 2 : twice / 2;
}

template <class T>
FaceScratch<T>& FaceBuffers() {
  thread_local FaceScratch<T> s;
  return s;
}

}  // namespace

template <class T>
bool LwPolygon<T>::AllocLwFace(const DynamicArray<int>& idx) {
  // Results are cleared before the first check and filled after the last one.
  this->loops.Reset();
  this->corners.Alloc(0);
  this->orientation = CwAcw_None;
  if (!this->points) return false;
  const Points<T>& pts = *this->points;
  const int n = idx.count;
  if (n < 3) return false;
  for (int k = 0; k < n; ++k)
    if (idx.items[k] < 0 || idx.items[k] >= pts.pnt.count) return false;

  Vec3<T> normal;
  if (!CalcPolNormShiftFnc<T>(pts, idx, normal)) return false;

  // The plane through the first point, X towards the second; when the
  // second lies on the first, towards the next point apart from it (a
  // frame without an X axis would fold every point onto the origin).
  FaceScratch<T>& s = FaceBuffers<T>();
  const Vec3<T>& p0 = pts.pnt.items[idx.items[0]].pos;
  int apart = 1;
  while (apart < n && pts.pnt.items[idx.items[apart]].pos == p0) ++apart;
  if (apart == n) return false;
  const DynamicArray<int>* frameList = &idx;
  if (apart != 1) {
    // With positions A A B C apart is 2, so the frame list starts with entries 0 and 2. The
    // projected buffer is indexed by point number, so these extra entries do not shift later
    // lookups.
    s.frameList.Reset();
    s.frameList.Add(idx.items[0], n + 2);
    s.frameList.Add(idx.items[apart], n + 2);
    s.frameList.AddArray(idx);
    frameList = &s.frameList;
  }
  const DynamicArray<Vec2<T>>& flat = this->AllocPolPnt2dBuff(*frameList, normal);
  if (flat.count == 0) return false;
  const bool acw = CalcAcwOrient2dFnc<T>(flat, idx);

  LwPolToLoopsFnc(s.loopPoints, s.loopRuns, s.inc, idx);
  if (s.loopPoints.count < 3) return false;

  // Loops turning like the whole list make the outline, the others holes.
  // The widest of them goes first, so that a hole listed in the outline's
  // turn (closing before the outline does) is the loop dropped when it
  // shares no point, not the outline.
  s.outline.Reset();
  s.holes.Reset();
  s.sameTurn.Reset();
  int widest = -1;
  // Starting below zero lets even a loop of zero area be chosen; on equal areas the earlier loop
  // stays.
  T widestArea = T(-1);
  for (int l = 0; l < s.loopRuns.count; ++l) {
    const IntrArr<int, DynamicArray<int>> loop(s.loopRuns.items[l], s.loopPoints);
    if (CalcAcwOrient2dFnc<T>(flat, loop) != acw) {
      s.holes.Add(s.loopRuns.items[l], 4);
      continue;
    }
    s.sameTurn.Add(l, 4);
    const T area = LoopArea(flat, loop);
    if (area > widestArea) {
      widestArea = area;
      widest = l;
    }
  }
  if (widest >= 0) JoinIslandsFnc(s.outline, IntrArr<int, DynamicArray<int>>(s.loopRuns.items[widest], s.loopPoints));
  for (int k = 0; k < s.sameTurn.count; ++k)
    if (s.sameTurn.items[k] != widest)
      JoinIslandsFnc(s.outline, IntrArr<int, DynamicArray<int>>(s.loopRuns.items[s.sameTurn.items[k]], s.loopPoints));
  // Also catches the case where no loop turns like the whole list, which leaves the outline empty.
  if (s.outline.count < 3) return false;

  // Must equal the number of put calls below, since put writes without a bounds check.
  int total = s.outline.count;
  for (int h = 0; h < s.holes.count; ++h) total += s.holes.items[h].count;
  this->corners.Alloc(total);
  this->loops.ReAllocMem(1 + s.holes.count);
  this->loops.Add(Interval(0, s.outline.count), 1);
  int at = 0;
  auto put = [&](int p) { this->corners.items[at++].AllocCpPnt(pts.pnt.items[p].pos, p); };
  for (int k = 0; k < s.outline.count; ++k) put(s.outline.items[k]);
  for (int h = 0; h < s.holes.count; ++h) {
    const Interval& r = s.holes.items[h];
    // The interval has to be added before put advances at. An outline of 4 and a hole of 3 give
    // (0, 4) and (4, 3).
    this->loops.Add(Interval(at, r.count), 1);
    for (int k = 0; k < r.count; ++k) put(s.loopPoints.items[r.start + k]);
  }
  this->orientation = acw ? CwAcw_Acw : CwAcw_Cw;
  this->AlignNorm(normal);
  this->RefreshBox();
  this->RefreshBubble(PAXIS_FREE);
  return true;
}

// The member templates are defined in this source file, so another scalar type needs its own line
// here to link.
template class LwPolygon<double>;
template class LwPolygon<float>;
