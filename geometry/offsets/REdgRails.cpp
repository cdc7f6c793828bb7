/*
 * Rounds an edge in stages that hand their results on through the edge's containers and intervals.
 * Section segments from both sides are paired into corners, the corners' cuts become trimming
 * offsets, and the trimmed surfaces' boundaries come back as rails. The rail ranges are then
 * narrowed at surface corners, their outer ends are measured against the edge, and rounds and
 * strip patches are built for each rail pair. The order matters, because a stage reads the
 * intervals left by earlier ones and gives up when they are unset or out of range. Corners and
 * offsets live in storage shared between edges, so an edge keeps only intervals into them.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/BaseViewport.h"
#include "geometry/curves/BaseSegment.h"
#include "geometry/curves/PRef.h"
#include "geometry/offsets/RCorn.h"
#include "geometry/offsets/REdg.h"
#include "geometry/surfaces/Element.h"
#include "geometry/surfaces/GridSurface.h"

namespace {

// Ends of rails and edge projections closer than this count as level.
constexpr double kLevel = 1e-10;

// An unset or empty interval fails. With n = 4, start 2 and count 2 pass, while start 3 and count
// 2 do not. T appears in no parameter, so callers must spell it out.
template <class T>
bool ValidIntr(const Interval& r, int n) {
  return r.start >= 0 && r.count >= 1 && r.start + r.count <= n;
}

// The same point: an equal point index that is set, in the same buffer slot.
template <class T>
bool SamePnt(const PRef<T>& a, const PRef<T>& b) {
  return a.pnt >= 0 && a.pnt == b.pnt && a.state == b.state;
}

// The result counts multiples of ray.dir, not length, so PntOnRay restores the foot without a unit
// direction. Origin 0, dir (2,0,0) and p (3,1,0) give 6 / 4 = 1.5 and the foot (3,0,0). A zero
// direction gives 0, which is the origin.
template <class T>
T ParamOnRay(const BRay<T>& ray, const Vec3<T>& p) {
  const T dd = ray.dir.Dot(ray.dir);
  if (!(dd > T(0))) return T(0);
  return (p - ray.origin).Dot(ray.dir) / dd;
}

template <class T>
Vec3<T> PntOnRay(const BRay<T>& ray, T s) {
  return ray.origin + ray.dir * s;
}

template <class T>
int CompareEnds(T own, T other) {
  if (std::abs(own - other) <= T(kLevel)) return 3;
  return own > other ? 1 : 0;
}

template <class T>
void Append(Container<T>& c, T* item, int step) {
  c.items = MoveItemToCont(c.items, c.count, c.capacity, item, step);
}

}  // namespace

// The corner list is kept by reference, so it must outlive the edge.
template <class T>
REdg<T>::REdg(DynamicArray<T>& offsets, Container<RCorn<T>>& cornerList) : OEdge<T>(offsets), corners(cornerList) {}

template <class T>
REdg<T>::~REdg() = default;

template <class T>
void REdg<T>::Draw(BaseViewport<T>& vp) const {
  for (int i = 0; i < roundIntrs.count; ++i) {
    const Interval& r = roundIntrs.items[i];
    // A rail pair that got no rounds keeps an unset interval and draws nothing.
    if (r.start < 0) continue;
    for (int k = r.start; k < r.start + r.count && k < roundSegs.count; ++k)
      if (roundSegs.items[k]) roundSegs.items[k]->DrawDots(vp, 10, 0, 1, nullptr);
  }
}

template <class T>
void REdg<T>::Alloc(Container<OSur<T>>& surfs, const Container<Element<T>>& elems, const EdgTopo& etp, int at) {
  OEdge<T>::Alloc(surfs, elems, etp, at);
  // Both intervals index secSegs, so they are cleared together with it; an early return below then
  // leaves no stale sections.
  secSegs.Reset();
  leftSecs = rightSecs = Interval();
  auto* l = dynamic_cast<OSur<T>*>(this->leftSur);
  auto* r = dynamic_cast<OSur<T>*>(this->rightSur);
  if (!l || !r || !this->seg) return;
  const Interval left = l->CalcREdgIsoSegLeft(secSegs, this->left, *this->seg);
  const Interval right = r->CalcREdgIsoSegRight(secSegs, this->right, *this->seg);
  // A surface that answers an interval outside what it appended gives no
  // sections rather than another side's segments.
  if (ValidIntr<T>(left, secSegs.count)) leftSecs = left;
  if (ValidIntr<T>(right, secSegs.count)) rightSecs = right;
  for (int k = 0; k < secSegs.count; ++k) {
    BaseSegment<T>* s = secSegs.items[k];
    if (!s) continue;
    s->ClearPnt();
    s->id = -1;
    // The offsets are arc lengths along the sections.
    s->AllocLength(T(kLevel));
  }
}

template <class T>
void REdg<T>::AllocIsoRounds(Container<Edge<T>>& edges,
                             const ArrIntrArr<T, DynamicArray<T>, DynamicArray<Interval>>& sizes,
                             const ec_RoundMode& mode, T tol) {
  // The sum over all rounded edges lets the first edge that needs storage reserve it for the rest:
  // edges with 3 and 5 sections give 8.
  int capacity = 0;
  for (int i = 0; i < edges.count; ++i)
    if (auto* e = dynamic_cast<REdg*>(edges.items[i])) capacity += std::max(0, int(e->rightSecs.count));
  const int n = std::min(edges.count, sizes.Count());
  for (int i = 0; i < n; ++i)
    if (auto* e = dynamic_cast<REdg*>(edges.items[i])) e->AllocREdgRCornFast(sizes[i], mode, tol, capacity);
}

template <class T>
void REdg<T>::AllocREdgRCornFast(const IntrArr<T, DynamicArray<T>>& sizes, const ec_RoundMode& mode, T tol,
                                 int capacity) {
  // Every refusal comes before the first write, so an edge that is turned down leaves the shared
  // corners and offsets, and its own intervals, as they were.
  const int n = sizes.Count();
  if (n < 1 || n != rightSecs.count) return;
  // Section i of each side makes corner i: sides that differ in count have
  // no pairs to round.
  if (leftSecs.count != rightSecs.count) return;
  if (!ValidIntr<T>(rightSecs, secSegs.count) || !ValidIntr<T>(leftSecs, secSegs.count)) return;
  if (sizes.intr.start < 0 || sizes.intr.start + n > sizes.array.count) return;
  // A round may taper from 0: only sizes that are all 0 round nothing.
  bool any = false;
  for (int i = 0; i < n && !any; ++i) any = sizes[i] != T(0);
  if (!any) return;
  // Copied first: the sizes may view the shared offset array, which grows.
  DynamicArray<T> take;
  take.ReAlloc(n);
  for (int i = 0; i < n; ++i) take.items[i] = sizes[i];

  if (corners.capacity == 0 && capacity > 0) corners.ReAllocMem(capacity);
  // The interval starts empty at the tail of the shared list and grows with each append, so this
  // edge's corners are contiguous.
  cornIntr = Interval(corners.count, 0);
  const int step = std::max(n, capacity);
  for (int i = 0; i < n; ++i) {
    auto* c = new RCorn<T>(secSegs);
    c->index = corners.count;
    Append(corners, c, step);
    // Corners name their sections by index into secSegs. With 4 sections a side, left at 0 and
    // right at 4, corner 1 pairs segments 5 and 1.
    c->AllocSeg(rightSecs.start + i, leftSecs.start + i);
    c->AllocCuts(mode, take.items[i], tol);
    ++cornIntr.count;
  }

  DynamicArray<T>& vals = this->offVals;
  if (vals.capacity == 0 && capacity > 0) vals.ReAllocMem(2 * capacity);
  const int s = vals.count;
  // One block of 2n values: n forward offsets, then n reverse ones. With 10 values present and n =
  // 3, fwdOff is (10, 3) and revOff (13, 3). The block is addressed by index because adding may
  // move the array.
  for (int i = 0; i < 2 * n; ++i) vals.Add(T(0), std::max(2 * n, 2 * capacity));
  this->fwdOff = Interval(s, n);
  this->revOff = Interval(s + n, n);
  for (int i = 0; i < n; ++i) {
    const RCorn<T>& c = *corners.items[cornIntr.start + i];
    const BaseSegment<T>* out = c.SegAt(c.outSeg);
    const BaseSegment<T>* in = c.SegAt(c.inSeg);
    T fwd = T(0), rev = T(0);
    // The forward offset is the arc length from the segment's start to the cut; without a segment
    // or a set cut it stays 0.
    if (out && RCorn<T>::IsSet(c.outCut)) fwd = out->CalcLength(c.outCut.t);
    // Measured back from the segment's end, hence zero or negative: a segment of length 10 cut at
    // arc length 7 gives -3.
    if (in && RCorn<T>::IsSet(c.inCut)) rev = in->CalcLength(c.inCut.t) - in->CalcLength();
    vals.items[s + i] = fwd;
    vals.items[s + n + i] = rev;
  }
}

template <class T>
void REdg<T>::AllocRails(const Container<Element<T>>& out) {
  if (cornIntr.count <= 0) return;
  auto* r = dynamic_cast<OSur<T>*>(this->rightSur);
  auto* l = dynamic_cast<OSur<T>*>(this->leftSur);
  // Both sides put their segments into the same railSegs, and a rail finds its own through its seg
  // index.
  if (r) r->CalcRailSeg(railSegs, rightRails, out, this->right);
  if (l) l->CalcRailSeg(railSegs, leftRails, out, this->left);
  // The ranges start out covering all rails; ConnectRailEndsCorn narrows them later without
  // removing any rail from the arrays.
  rightRange = rightRails.count > 0 ? Interval(0, rightRails.count) : Interval();
  leftRange = leftRails.count > 0 ? Interval(0, leftRails.count) : Interval();
}

namespace {

// One side of one edge at a corner of a surface: the rails the surface
// makes along the edge, and whether the corner lies at their range's start.
template <class T>
struct CornerSide {
  // These point into the edge itself, so changing the range here changes what the later stages of
  // that edge see.
  DynamicArray<EdgRail<T>>* rails = nullptr;
  Interval* range = nullptr;
  const Container<BaseSegment<T>>* segs = nullptr;
  bool atStart = false;

  // The end control point at the corner of the i-th rail from it; null
  // when that rail names no segment.
  const PRef<T>* CornerRef(int i) const {
    // Counts inwards from the corner: for a range with start 2 and count 3, i = 0 is rail 2 seen
    // from the start and rail 4 seen from the end.
    const int k = atStart ? range->start + i : range->start + range->count - 1 - i;
    if (k < 0 || k >= rails->count) return nullptr;
    const int si = rails->items[k].seg;
    if (si < 0 || si >= segs->count || !segs->items[si]) return nullptr;
    const BaseSegment<T>& s = *segs->items[si];
    if (s.Count() < 1) return nullptr;
    return &s.PC(atStart ? 0 : s.Count() - 1);
  }

  // Takes the rail nearest the corner out of the range: (2, 3) becomes (3, 2) at the start and (2,
  // 2) at the end. A range that runs empty goes back to unset, which the validity checks reject.
  void DropOuter() {
    --range->count;
    if (atStart) ++range->start;
    if (range->count < 1) *range = Interval();
  }
};

}  // namespace

template <class T>
void REdg<T>::ConnectRailEndsCorn(Container<Edge<T>>& edges, const Container<OSur<T>>& surfs) {
  auto sideOf = [&](const FwdEdgI& f, const OSur<T>* s, bool cornerAtStartWhenRev, CornerSide<T>& out) {
    if (f.edge < 0 || f.edge >= edges.count) return false;
    auto* e = dynamic_cast<REdg*>(edges.items[f.edge]);
    if (!e) return false;
    // Both sides must have rails, even though only the one belonging to s is handed out.
    if (!ValidIntr<T>(e->rightRange, e->rightRails.count) || !ValidIntr<T>(e->leftRange, e->leftRails.count))
      return false;
    const bool right = e->rightSur == s;
    out.rails = right ? &e->rightRails : &e->leftRails;
    out.range = right ? &e->rightRange : &e->leftRange;
    out.segs = &e->railSegs;
    out.atStart = (f.rev != 0) == cornerAtStartWhenRev;
    return true;
  };
  for (int si = 0; si < surfs.count; ++si) {
    const OSur<T>* s = surfs.items[si];
    if (!s || !s->surf) continue;
    int first = 0;  // the island's first edge number
    for (int ih = 0; ih < s->surf->IhCount(); ++ih) {
      const int n = s->surf->EdgCount(ih);
      for (int k = 0; k < n; ++k) {
        // The modulo closes the island's loop: with first = 4 and n = 4, k = 3 pairs edge 7 with
        // edge 4.
        const int a = first + k, b = first + (k + 1) % n;
        if (a >= s->edgMap.count || b >= s->edgMap.count) break;
        CornerSide<T> ea, eb;
        // Edge k meets the corner at its range's start when the surface sees
        // it reversed, edge k + 1 when it sees it forward.
        if (!sideOf(s->edgMap.items[a], s, true, ea) || !sideOf(s->edgMap.items[b], s, false, eb)) continue;
        const int m = std::min(ea.range->count, eb.range->count);
        for (int i = 0; i < m; ++i) {
          const PRef<T>* pa = ea.CornerRef(i);
          const PRef<T>* pb = eb.CornerRef(i);
          if (!pa || !pb || !SamePnt(*pa, *pb)) continue;
          // A match at i = 0 means the outermost rails already meet, so nothing is dropped. The
          // loop ends at the first match, so m is not used again after a range has shrunk.
          if (i > 0) {
            ea.DropOuter();
            // One range seen from both of its ends at the same corner.
            if (eb.range != ea.range || eb.atStart != ea.atStart) eb.DropOuter();
          }
          break;
        }
      }
      // Edge numbers run on through the islands, so this advance is needed even when the inner
      // loop broke off early.
      first += n;
    }
  }
}

template <class T>
void REdg<T>::AllocRailsProjections() {
  if (!ValidIntr<T>(rightRange, rightRails.count) || !ValidIntr<T>(leftRange, leftRails.count) || !this->seg) return;
  // With a single rail on a side, the first and last references name the same rail; start data
  // goes into slot 0 and end data into slot 1, so they don't collide.
  EdgRail<T>& rf = rightRails.items[rightRange.start];
  EdgRail<T>& rl = rightRails.items[rightRange.start + rightRange.count - 1];
  EdgRail<T>& lf = leftRails.items[leftRange.start];
  EdgRail<T>& ll = leftRails.items[leftRange.start + leftRange.count - 1];
  auto segOf = [&](const EdgRail<T>& r) -> const BaseSegment<T>* {
    if (r.seg < 0 || r.seg >= railSegs.count) return nullptr;
    const BaseSegment<T>* s = railSegs.items[r.seg];
    return s && s->Count() >= 1 ? s : nullptr;
  };
  const BaseSegment<T>* sRf = segOf(rf);
  const BaseSegment<T>* sRl = segOf(rl);
  const BaseSegment<T>* sLf = segOf(lf);
  const BaseSegment<T>* sLl = segOf(ll);
  // All four outer segments are required before anything is written, as each end is measured
  // against the one facing it.
  if (!sRf || !sRl || !sLf || !sLl) return;
  const BaseSegment<T>& E = *this->seg;

  sRf->CalcCp(rf.endPnt[0], 0);
  sLf->CalcCp(lf.endPnt[0], 0);
  sRl->CalcCp(rl.endPnt[1], sRl->Count() - 1);
  sLl->CalcCp(ll.endPnt[1], sLl->Count() - 1);

  T aR = 0, bR = 0, aL = 0, bL = 0;
  if (!E.IsLSEG()) {
    const bool rightFlat = this->rightSur && this->rightSur->IsFlatOSur();
    const bool leftFlat = this->leftSur && this->leftSur->IsFlatOSur();
    // On a curved edge with no flat side only the end points are updated; feet, matched points and
    // kinds keep their earlier values.
    if (!rightFlat && !leftFlat) return;
    const T far = std::numeric_limits<T>::max();
    const T len = E.CalcLength();
    // The foot of p on E: the arc length from E's start (fromEnd false) or
    // to its end; then, when own is set, the foot of q on the rail's own
    // segment becomes the rail's matched point at end e.
    auto project = [&](EdgRail<T>& r, const BaseSegment<T>& rs, int e, const Vec3<T>& p, const Vec3<T>& q,
                       bool own) -> T {
      SegCut<T, Vec3<T>> foot;
      if (!E.IteratePnt(foot, p, far, T(kLevel))) return T(0);
      const T arc = E.CalcLength(foot.t);
      // A side that is not flat still has its distance measured for the comparison, but its foot
      // and matched point are left alone.
      if (own) r.edgFoot[e] = foot.pos;
      SegCut<T, Vec3<T>> m;
      if (rs.IteratePnt(m, q, far, T(kLevel)) && own) {
        r.matched[e] = m.pos;
        r.matchedT[e] = m.t;
      }
      // Distances count from the end in question, so smaller means nearer that end at both ends:
      // length 10 and arc 8 give 2 at end 1.
      return e == 0 ? arc : len - arc;
    };
    aR = project(rf, *sRf, 0, rf.endPnt[0], lf.endPnt[0], rightFlat);
    bR = project(rl, *sRl, 1, rl.endPnt[1], ll.endPnt[1], rightFlat);
    aL = project(lf, *sLf, 0, lf.endPnt[0], rf.endPnt[0], leftFlat);
    bL = project(ll, *sLl, 1, ll.endPnt[1], rl.endPnt[1], leftFlat);
  } else {
    BRay<T> eStart, eEnd, tRf, tLf, tRl, tLl;
    E.CalcTan(eStart, TANPOS_START);
    E.CalcTan(eEnd, TANPOS_END_REV);
    sRf->CalcTan(tRf, TANPOS_START);
    sLf->CalcTan(tLf, TANPOS_START);
    sRl->CalcTan(tRl, TANPOS_END_REV);
    sLl->CalcTan(tLl, TANPOS_END_REV);
    // A straight edge needs no iteration: the points are projected onto its end rays. Both sides
    // use the same ray at an end, so their parameters compare directly even if the direction is
    // not a unit vector.
    aR = ParamOnRay(eStart, rf.endPnt[0]);
    aL = ParamOnRay(eStart, lf.endPnt[0]);
    bR = ParamOnRay(eEnd, rl.endPnt[1]);
    bL = ParamOnRay(eEnd, ll.endPnt[1]);
    rf.edgFoot[0] = PntOnRay(eStart, aR);
    lf.edgFoot[0] = PntOnRay(eStart, aL);
    rl.edgFoot[1] = PntOnRay(eEnd, bR);
    ll.edgFoot[1] = PntOnRay(eEnd, bL);
    auto match = [](EdgRail<T>& r, int e, const BRay<T>& tan, const Vec3<T>& p) {
      // Here matchedT is a parameter on the rail's end tangent, whereas the curved branch stores
      // the parameter found on the rail segment itself. The matched point may therefore lie beyond
      // the segment.
      r.matchedT[e] = ParamOnRay(tan, p);
      r.matched[e] = PntOnRay(tan, r.matchedT[e]);
    };
    // Each match projects the other side's foot, so all four feet must be set before the first
    // match.
    match(rf, 0, tRf, lf.edgFoot[0]);
    match(lf, 0, tLf, rf.edgFoot[0]);
    match(rl, 1, tRl, ll.edgFoot[1]);
    match(ll, 1, tLl, rl.edgFoot[1]);
  }
  rf.endKind[0] = CompareEnds(aR, aL);
  lf.endKind[0] = CompareEnds(aL, aR);
  rl.endKind[1] = CompareEnds(bR, bL);
  ll.endKind[1] = CompareEnds(bL, bR);
}

template <class T>
bool REdg<T>::CalcPatchRailsIntr(Interval& right, Interval& left) const {
  // Rails are paired by position within their ranges, so unequal counts leave no pairing. On false
  // the caller's intervals are untouched.
  if (rightRange.start < 0 || rightRange.count < 1 || rightRange.count != leftRange.count) return false;
  // Ranges that name rails the edge does not have span nothing.
  if (!ValidIntr<T>(rightRange, rightRails.count) || !ValidIntr<T>(leftRange, leftRails.count)) return false;
  right = rightRange;
  left = leftRange;
  return true;
}

template <class T>
void REdg<T>::AllocEdgRoundsRefFSurEdg(Container<Element<T>>& out, const RoundOpt& opt) {
  Interval ri, li;
  if (!this->seg || !CalcPatchRailsIntr(ri, li)) return;
  const int n = ri.count;
  roundIntrs.Reset();
  // One unset interval per pair is laid down first, so index i still names rail pair i when a pair
  // is skipped.
  for (int i = 0; i < n; ++i) roundIntrs.Add(Interval(), n);
  for (int i = 0; i < n; ++i) {
    const EdgRail<T>& rr = rightRails.items[ri.start + i];
    const EdgRail<T>& lr = leftRails.items[li.start + i];
    auto segOf = [&](const EdgRail<T>& r) -> const BaseSegment<T>* {
      return r.seg >= 0 && r.seg < railSegs.count ? railSegs.items[r.seg] : nullptr;
    };
    const BaseSegment<T>* sr = segOf(rr);
    const BaseSegment<T>* sl = segOf(lr);
    // A missing segment ends the work for all later pairs, while differing point counts below skip
    // just the one pair.
    if (!sr || !sl) break;
    if (sr->TpCount() != sl->TpCount()) continue;
    roundIntrs.items[i] = OSur<T>::CalcREdgRoundSegRefFSurEdg(roundSegs, out, railSegs, rr, lr, *this->seg, opt);
  }
}

template <class T>
void REdg<T>::AllocEdgPatch(NewPntCnt& cnt, Container<Element<T>>& out, Points<T>& points,
                            Container<Edge<T>>& edges) {
  for (int i = 0; i < edges.count; ++i)
    if (auto* e = dynamic_cast<REdg*>(edges.items[i])) e->AllocEdgPatch(cnt, out, points, std::max(4, edges.count));
}

template <class T>
void REdg<T>::AllocEdgPatch(NewPntCnt& cnt, Container<Element<T>>& out, Points<T>& points, int growth) {
  Interval ri, li;
  if (!CalcPatchRailsIntr(ri, li)) return;
  patchRange = Interval();
  bool following = false;  // the previous rail pair's patch is the range's last
  for (int i = 0; i < ri.count; ++i) {
    GridSurface<T>* p = nullptr;
    if (i < roundIntrs.count) {
      const Interval& r = roundIntrs.items[i];
      const EdgRail<T>& rr = rightRails.items[ri.start + i];
      const EdgRail<T>& lr = leftRails.items[li.start + i];
      const bool segsOk = rr.seg >= 0 && rr.seg < railSegs.count && railSegs.items[rr.seg] && lr.seg >= 0 &&
                          lr.seg < railSegs.count && railSegs.items[lr.seg];
      // The round interval is checked against roundSegs here, so a pair without rounds yields no
      // patch and interrupts the run.
      if (segsOk && r.start >= 0 && r.count >= 1 && r.start + r.count <= roundSegs.count)
        p = GridSurface<T>::CreateEdgPatch(points, *railSegs.items[rr.seg], *railSegs.items[lr.seg],
                                           IntrArr<BaseSegment<T>, Container<BaseSegment<T>>>(r, roundSegs));
    }
    if (!p) {
      following = false;
      continue;
    }
    p->RefreshNoPnt(cnt);
    const int at = out.count;
    Append(out, static_cast<Element<T>*>(p), std::max(1, growth));
    // If pairs 0, 1 and 3 give patches and pair 2 does not, the strip covers the first two; the
    // patch of pair 3 is still appended to out but stays outside patchRange.
    if (patchRange.start < 0) {
      patchRange = Interval(at, 1);
      following = true;
    } else if (following && at == patchRange.start + patchRange.count) {
      ++patchRange.count;
    } else {
      // Only the run of patches of consecutive rail pairs forms the strip.
      following = false;
    }
  }
  // Edge 1 of each patch joins edge 3 of the next: a strip of 3 from element 10 welds 10 to 11 and
  // 11 to 12. An unset range starts at -1 and skips the loop.
  for (int j = patchRange.start; j >= 0 && j + 1 < patchRange.start + patchRange.count; ++j)
    Element<T>::WeldEdg(cnt, out, SurfEdgTopo{j, 0, 1, 1}, SurfEdgTopo{j + 1, 0, 3, 0});
  // A separate pass, so that edges and isos are allocated only after the whole strip is welded.
  for (int j = patchRange.start; j >= 0 && j < patchRange.start + patchRange.count; ++j) {
    out.items[j]->AllocEdg();
    out.items[j]->AllocIso(1);
  }
}

template <class T>
EdgRail<T>* REdg<T>::FindAcwEdgRailMP(const e_FwdRev& end, const e_CwAcw& side) {
  // The sides swap between the two ends: side 1 is the right at end 1 but the left at end 0, and
  // side 0 the reverse.
  const bool right = (end == 1) == (side == 1);
  DynamicArray<EdgRail<T>>& rails = right ? rightRails : leftRails;
  const Interval& r = right ? rightRange : leftRange;
  if (!ValidIntr<T>(r, rails.count)) return nullptr;
  // Points into the rail array, so it holds only until that array is reallocated.
  return &rails.items[end == 1 ? r.start + r.count - 1 : r.start];
}

template <class T>
ElemEdgRef<T>* REdg<T>::CalcAcwRoundSeg(const Container<Element<T>>& out, const e_FwdRev& end) const {
  if (!ValidIntr<T>(patchRange, out.count)) return nullptr;
  const int j = end == 1 ? patchRange.start + patchRange.count - 1 : patchRange.start;
  const Element<T>* p = out.items[j];
  if (!p) return nullptr;
  // Edge 3 of the first patch and edge 1 of the last are the two that the welding in AllocEdgPatch
  // leaves unjoined.
  return new ElemEdgRef<T>(p, SurfEdgTopo{j, 0, end == 1 ? 1 : 3, 0});
}

template class REdg<double>;
template class REdg<float>;
