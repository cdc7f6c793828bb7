#include "geometry/mesh/PolHoles.h"

// Bridging holes into a polygon outline: the connection search and the
// walk of the single ring (declared in PolHoles.h).
//
// The method. Every hole is tied to the outline, or to a hole already tied,
// by a connection: a straight segment from a corner of one loop to a corner
// of the hole that meets no outline or hole edge and no earlier connection
// (IhToLwPol_IsEdgeABIntersectPolFnc). The order is fixed:
//  1. Each outline corner j, in ring order, unless its point already ends a
//     connection, tries the holes nearest box first (|p - centre| - radius,
//     the order of FindNearestUncheckedHoleBB). A hole is passed over when
//     its connection is no longer than the distance to its nearest corner c,
//     when c's point already ends a connection, or when the segment j - c
//     meets the polygon. The first hole that passes takes the connection
//     j - c (replacing a longer one it had), and the search moves on to the
//     next corner.
//  2. Then, again and again, the first connected hole not yet expanded is
//     expanded: each of its corners searches as in 1 for the other holes.
//  3. The walk runs the outline from corner 0; at each connection (the next
//     one forward along the loop, FindNext) it crosses into the hole, runs
//     round it, taking in the holes hung from it the same way, and comes
//     back over the same connection.
//
// The search would test every edge for every try, and scan every corner of
// every hole for every corner of the loops. What it does instead only ever
// passes over tries that would fail and corners that cannot be the nearest,
// with margins far above the rounding of the tests, so every connection is
// the plain search's (PolHoles_test compares them):
// - the crossing test asks only the edges and connections filed in the
//   cells of a uniform grid that the try passes through, a run of a loop's
//   edges in a cell at once where it lies wholly to one side, and first
//   what stopped the last try at the same hole and from the same corner
//   (HoleEdgeGrid.h; the tests themselves, HoleCrossings.h);
// - a hole's nearest corner comes from a tree of boxes over its corners,
//   and in polygons too small for the grid from blocks of its corners
//   (HoleSearchCorners.h);
// - a corner draws its holes from a sorted list or a heap of their box
//   distances, among many holes by groups of neighbours;
// - runs carry what one corner proved to the corners after it
//   (HoleSearchRuns.h, HoleSearch.h): a connection that hides a hole's box
//   from the whole run (hidden runs), the few corners that can be a hole's
//   nearest from anywhere in the run (near runs), and tries that fail for
//   one lasting reason: too far, at the end of the hole's connection,
//   behind a connection, or surely across an edge (fail runs).
//
// Stages: HoleSearchCorners.h (set-up and nearest corners), HoleCrossings.h
// (crossing tests and shadows), HoleEdgeGrid.h (the grid and the crossing
// test through it), HoleSearchRuns.h (groups and runs), HoleSearch.h (the
// search from one corner); here the search's order, the walk and the
// public routines; PolFromLoops.cpp makes polygons from loops with them.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/threads/ScratchLease.h"
#include "geometry/mesh/HoleSearch.h"
#include "geometry/mesh/Pol.h"
#include "geometry/surfaces/PolygonIsland.h"
#include "geometry/surfaces/PolygonTriangulation.h"

namespace holesearch {

// out.Add(p, step) without the call while the walk's output has room: the
// walk sizes it for its usual runs, and past that room it grows as Add
// grows it.
inline void Emit(DynamicArray<int>& out, int p, int step) {
  if (out.count < out.capacity)
    out.AddFast(p);
  else
    out.Add(p, step);
}

// Appends the points of `loop` from corner `from` up to (not including)
// `to`; from == to runs once around the loop.
void EmitRun(DynamicArray<int>& out, const IhWrap& poly, int loop, int from, int to) {
  const int n = poly.CornerCount(loop);
  const int* pnt = poly.Loop(loop).ring->items;
  // Within the room, the run is copied in its one or two pieces.
  const int run = to > from ? to - from : to + n - from;
  if (run <= out.capacity - out.count) {
    int* at = out.items + out.count;
    if (to <= from) {
      at = std::copy(pnt + from, pnt + n, at);
      from = 0;
    }
    std::copy(pnt + from, pnt + to, at);
    out.count += run;
    return;
  }
  int c = from;
  do {
    Emit(out, pnt[c], n);
    c = c + 1 < n ? c + 1 : 0;
  } while (c != to);
}

void HoleSearch::FromCorner(int fromLoop, int corner) {
  const Vec2<double>& p = poly_.Pos(fromLoop, corner);
  const int pa = poly_.PointAt(fromLoop, corner);
  heap_.clear();
  // Runs are kept only with the grid, whose connections carry stamps.
  const bool runs = grid_ != nullptr && trees_ != nullptr;
  // With groups, the connection that hid a hole last from the corner
  // before mostly hides holes from this one too.
  if (groups_.groups.empty()) lastHider_ = -1;
  int& lastHider = lastHider_;
  Blocker fromHere;  // what stopped the last try from this corner
  // Each connection's shadow from p is built the first time it is asked
  // for (no record moves before this call returns). Only with the grid is
  // a shadow ever asked for: without it the crossing test names no
  // connection that stopped a try, so every hider stays -1.
  const unsigned search = grid_ ? NewSearch() : 0;
  // Connection rb hides the box from p (RecordShadow::Hides).
  const auto hides = [&](int rb, const BBox2D<double>& box) {
    if (rb < 0 || !recs_.items[rb].IsConnected()) return false;
    const std::size_t i = static_cast<std::size_t>(rb);
    RecordShadow* const s = shadows_.data() + i;
    if (shadowAt_[i] != search) {
      const Rec& b = recs_.items[rb];
      new (s) RecordShadow(p, poly_.Pos(b.fromLoop, b.fromCorner), poly_.Pos(b.toLoop, b.toCorner), margin_);
      shadowAt_[i] = search;
    }
    return s->Hides(box.min, box.max);
  };
  // The heap holds holes by their box distance and groups (as -1 - group)
  // by a bound below their members' distances, so that the tests that pass
  // a hole or a group over are made only for those nearer than the hole
  // that takes the connection: a group comes off before any hole at or
  // beyond its bound, and puts its members on.
  // Those tests only pass over holes whose tries would fail, so making
  // them late changes no choice.
  // A connection that stopped an earlier try at hole h, or the one that hid
  // it before, may hide the whole hole from p; then its try would fail as
  // well. With the grid, so may the one that stopped the last try from p.
  const auto hidden = [&](int h) {
    HoleRuns& known = hole_[static_cast<std::size_t>(h)];
    HoleGroups::Group* g = known.group >= 0 ? &groups_.groups[static_cast<std::size_t>(known.group)] : nullptr;
    const BBox2D<double>& box = holeBox_[static_cast<std::size_t>(h)];
    const int rb = known.hideBy;
    int by = -1;
    // A connection that failed to hide the hole from the previous corner
    // mostly fails from this one too.
    const bool again =
        known.missLoop == fromLoop && known.missAt == corner - 1 && known.missBy == rb && known.blocker.byEdge;
    if (hides(lastHider, box)) {
      by = lastHider;
    } else if (!again && rb != lastHider && hides(rb, box)) {
      by = lastHider = rb;
    } else if (runs && !fromHere.byEdge && fromHere.record >= 0 && fromHere.record != rb && fromHere.record != lastHider &&
               hides(fromHere.record, box)) {
      by = lastHider = fromHere.record;
    }
    if (by >= 0) {
      if (g) g->blocker = by;
      if (runs) HiddenRun(known, by, box, fromLoop, corner);
      return true;
    }
    known.missLoop = fromLoop;
    known.missAt = corner;
    known.missBy = rb;
    return false;
  };
  // Hole h goes on the heap with its box distance unless it can be passed
  // over by what its record says alone.
  const auto consider = [&](int h) {
    const Rec& r = recs_.items[h];
    // The lists hold usable holes not yet expanded only (an expanded hole
    // is connected for good, and is never tried again).
    if (h + 1 == fromLoop) return;
    // A hole known to be hidden from here is passed over before it is
    // measured.
    if (runs && KnownHidden(hole_[static_cast<std::size_t>(h)], fromLoop, corner)) {
      const HoleRuns& known = hole_[static_cast<std::size_t>(h)];
      if (known.group >= 0) groups_.groups[static_cast<std::size_t>(known.group)].blocker = known.hiddenBy;
      return;
    }
    double d = 0;
    if (!WithinReach(r, p, d)) return;
    heap_.push_back({d, h});
  };
  if (groups_.groups.empty()) {
    // Without groups: consider's tests (there is no group's blocker to
    // tell), with the arrays read in locals, so that the stores of the
    // list need not be taken to move them.
    const Rec* const recs = recs_.items;
    const HoleRuns* const known = hole_.data();
    const unsigned* const stamps = runs ? grid_->recordStamp.data() : nullptr;
    const int* const list = open_.data();
    const std::size_t open = open_.size();
    const int self = fromLoop - 1;  // the hole of these corners, or -1
    const auto measure = [&](int h) {
      double d = 0;
      if (WithinReach(recs[h], p, d)) heap_.push_back({d, h});
    };
    if (runs) {
      for (std::size_t k = 0; k < open; ++k) {
        const int h = list[k];
        if (h == self) continue;
        // KnownHidden.
        const HoleRuns& runsOf = known[h];
        if (runsOf.hidden.Has(fromLoop, corner) && stamps[static_cast<std::size_t>(runsOf.hiddenBy)] == runsOf.hiddenAt)
          continue;
        measure(h);
      }
    } else {
      for (std::size_t k = 0; k < open; ++k)
        if (list[k] != self) measure(list[k]);
    }
  } else {
    for (std::size_t i = 0; i < groups_.groups.size(); ++i) {
      HoleGroups::Group& g = groups_.groups[i];
      // Every member expanded, or every one connected and out of reach
      // (as each would find it below: its centre lies farther from p than
      // the box of the centres, its reach no longer than the group's).
      if (g.live == 0) continue;
      const double dx = CellGrid::Max(CellGrid::Max(g.c0.x - p.x, p.x - g.c1.x), 0.0);
      const double dy = CellGrid::Max(CellGrid::Max(g.c0.y - p.y, p.y - g.c1.y), 0.0);
      const double apart2 = dx * dx + dy * dy;
      if (g.open == 0 && apart2 > g.reach * g.reach * (1 + 1e-9) * (1 + 1e-12)) continue;
      if (runs && KnownHidden(group_[i], fromLoop, corner)) continue;
      // Each member's distance, |p - centre| - radius, is at least this
      // (with room for the rounding of both).
      const double apart = std::sqrt(apart2);
      double bound = apart - g.radius - 1e-12 * (apart + g.radius) - 1e-300;
      if (!(bound == bound)) bound = -kNone;
      heap_.push_back({bound, -1 - static_cast<int>(i)});
    }
  }
  // Nearest first, the lower index among equal distances.
  const auto later = [](const std::pair<double, int>& x, const std::pair<double, int>& y) {
    return x.first > y.first || (x.first == y.first && x.second > y.second);
  };
  // Few entries are kept sorted, the nearest last, which costs less than
  // the heap's sifting; more are kept as a heap. The order is total (no two
  // entries share an index), so both give the same sequence.
  // Entry i (the last of those sorted so far) into its place among
  // entries [0, i).
  const auto place = [&](std::size_t i) {
    const std::pair<double, int> e = heap_[i];
    for (; i > 0 && later(e, heap_[i - 1]); --i) heap_[i] = heap_[i - 1];
    heap_[i] = e;
  };
  bool sorted = heap_.size() <= kSortedUpTo;
  if (!sorted)
    std::make_heap(heap_.begin(), heap_.end(), later);
  else if (heap_.size() > 1)
    for (std::size_t i = 1; i < heap_.size(); ++i) place(i);
  // The entry just pushed at the back into its place.
  const auto pushed = [&] {
    if (sorted && heap_.size() > kSortedUpTo) {
      sorted = false;
      std::make_heap(heap_.begin(), heap_.end(), later);
    } else if (sorted) {
      place(heap_.size() - 1);
    } else {
      std::push_heap(heap_.begin(), heap_.end(), later);
    }
  };
  while (!heap_.empty()) {
    if (!sorted) std::pop_heap(heap_.begin(), heap_.end(), later);
    const int h = heap_.back().second;
    heap_.pop_back();
    if (h < 0) {
      const std::size_t i = static_cast<std::size_t>(-1 - h);
      HoleGroups::Group& g = groups_.groups[i];
      // The connection that last hid one of the group's holes may hide
      // them all at once, unless it failed to from the previous corner
      // (then it mostly fails again); so may the one that hid a hole last,
      // or stopped the last try, from this corner.
      GroupRuns& known = group_[i];
      if (known.missLoop != fromLoop || known.missAt != corner - 1 || known.missBy != g.blocker) {
        if (hides(g.blocker, g.box)) {
          if (runs) HiddenRun(known, g.blocker, g.box, fromLoop, corner);
          continue;
        }
        known.missLoop = fromLoop;
        known.missBy = g.blocker;
      }
      known.missAt = corner;
      int by = -1;
      if (lastHider != g.blocker && hides(lastHider, g.box))
        by = lastHider;
      else if (fromHere.record >= 0 && !fromHere.byEdge && fromHere.record != g.blocker && fromHere.record != lastHider &&
               hides(fromHere.record, g.box))
        by = fromHere.record;
      if (by >= 0) {
        g.blocker = by;
        if (runs) HiddenRun(known, by, g.box, fromLoop, corner);
        continue;
      }
      // Members connected and out of reach, as the group's bound tells of
      // them all (the test above for a group without open members), are
      // passed over; they come after the open ones.
      const double dx = CellGrid::Max(CellGrid::Max(g.c0.x - p.x, p.x - g.c1.x), 0.0);
      const double dy = CellGrid::Max(CellGrid::Max(g.c0.y - p.y, p.y - g.c1.y), 0.0);
      const bool farOff = dx * dx + dy * dy > g.reach * g.reach * (1 + 1e-9) * (1 + 1e-12);
      const int upto = g.from + (farOff ? g.open : g.live);
      for (int k = g.from; k < upto; ++k) {
        const std::size_t before = heap_.size();
        consider(groups_.members[static_cast<std::size_t>(k)]);
        if (heap_.size() != before) pushed();
      }
      continue;
    }
    // Without the grid no connection is ever named as a hider, so none hides.
    if (grid_ && hidden(h)) continue;
    Rec& r = recs_.items[h];
    HoleRuns& known = hole_[static_cast<std::size_t>(h)];
    int c = -1;
    double d = 0;
    const bool nearKnown = runs && known.near.Has(fromLoop, corner);
    if (nearKnown) {
      // The nearest of the few that can be, measured and compared as the
      // search measures and compares them.
      const int* set = NearSet(h);
      const Vec2<double>* const at = poly_.Loop(h + 1).corners.items;
      c = set[0];
      d = (at[c] - p).Len();
      for (int i = 1, count = known.nearCount; i < count; ++i) {
        const int k = set[i];
        const double e = (at[k] - p).Len();
        // e < d, or e == d and k < c, asked by the one test that turns
        // away most.
        if (e <= d && (e < d || k < c)) {
          c = k;
          d = e;
        }
      }
      known.hint = c;
    } else {
      // The search from the previous corner mostly found the same hole corner.
      int& hint = hole_[static_cast<std::size_t>(h)].hint;
      const double limit = r.IsConnected() ? r.length : kNone;
      c = trees_    ? trees_->Nearest(poly_, h + 1, p, d, hint, limit)
          : blocks_ ? NearestInBlocks(h, p, d, limit)
                    : NearestCorner(poly_, h + 1, p, d, limit);
      hint = c;
      // Small holes are searched as quickly as a run is certified.
      if (runs && c >= 0 && d < limit && trees_->HasTree(h + 1)) NearRun(known, h, c, fromLoop, corner);
    }
    if (c < 0 || !std::isfinite(d)) {
      if (known.seekFails && c < 0 && r.IsConnected()) FailRun(h, c, fromLoop, corner, kTooFar);
      continue;
    }
    if (r.IsConnected() && r.length <= d) {
      if (known.seekFails) FailRun(h, c, fromLoop, corner, kTooFar);
      continue;
    }
    const int pb = poly_.PointAt(h + 1, c);
    if (ends_.HasOutOfLine(pb)) {
      if (known.seekFails) FailRun(h, c, fromLoop, corner, kAtEnd);
      continue;
    }
    Blocker& hb = hole_[static_cast<std::size_t>(h)].blocker;
    if (SegmentBlocked(poly_, recs_, pa, pb, p, poly_.Pos(h + 1, c), d, tol_, grid_, limits_, &hb, &fromHere,
                       blocks_)) {
      fromHere = hb;
      if (known.seekFails) FailRun(h, c, fromLoop, corner, kBlocked);
      if (hb.record >= 0) hole_[static_cast<std::size_t>(h)].hideBy = hb.record;
      continue;
    }
    const Rec before = Take(r, fromLoop, corner, h, c, d, pa, pb);
    if (grid_) grid_->Connected(poly_, r, h);
    const int gi = hole_[static_cast<std::size_t>(h)].group;
    if (gi >= 0) {
      HoleGroups::Group& g = groups_.groups[static_cast<std::size_t>(gi)];
      if (!before.IsConnected()) Connected(g, h);
      g.reach = CellGrid::Max(g.reach, r.length + r.radius);
    }
    return;
  }
}

void HoleSearch::FromOne(int fromLoop, int corner) {
  const int h = open_[0];
  if (h + 1 == fromLoop) return;
  Rec& r = recs_.items[h];
  const Vec2<double>& p = poly_.Pos(fromLoop, corner);
  // What From's list asks of the hole before it is tried.
  double apart = 0;
  if (!WithinReach(r, p, apart)) return;
  // (The hint serves the trees alone, which come with the grid.)
  const double limit = r.IsConnected() ? r.length : kNone;
  double d = 0;
  const int c = blocks_ ? NearestInBlocks(h, p, d, limit) : NearestCorner(poly_, h + 1, p, d, limit);
  if (c < 0 || !std::isfinite(d)) return;
  if (r.IsConnected() && r.length <= d) return;
  const int pb = poly_.PointAt(h + 1, c);
  if (ends_.Has(pb)) return;
  const int pa = poly_.PointAt(fromLoop, corner);
  // Without the grid the crossing test names no blocker.
  if (PlainBlocked(poly_, recs_, pa, pb, p, poly_.Pos(h + 1, c), d, tol_, *limits_, blocks_)) return;
  Take(r, fromLoop, corner, h, c, d, pa, pb);
}

// The arrays of IhToLwPolFnc, kept per thread so that bridging a small
// polygon allocates nothing after the first; those of a large one are given
// back after it.
struct BridgeWork {
  bool inUse = false;
  std::vector<BBox2D<double>> holeBox;
  IhEdgeGrid grid;
  CornerTrees trees;
  ConnectedEnds ends;
  LoopBlocks blocks;
  SearchArrays search;

  static constexpr int kKeepUpTo = 1 << 14;  // corners
  void Trim(int corners) {
    if (corners <= kKeepUpTo) return;
    BridgeWork fresh;
    fresh.inUse = inUse;
    *this = std::move(fresh);
  }
};

}  // namespace holesearch

using namespace holesearch;

template <class T>
bool HConnect<T>::IsConnected() const {
  return length != std::numeric_limits<T>::max();
}

template <class T>
bool HConnect<T>::IsSingular(const Pol2DIHWrap<T, Points<T>>& poly) const {
  return IsConnected() && poly.PointAt(fromLoop, fromCorner) == poly.PointAt(toLoop, toCorner);
}

template <class T>
bool HConnect<T>::IsConnectedPnt(const DynamicArray<HConnect>& records, int pnt,
                                 const Pol2DIHWrap<T, Points<T>>& poly) {
  for (const HConnect& r : records) {
    if (!r.IsConnected()) continue;
    if (poly.PointAt(r.fromLoop, r.fromCorner) == pnt || poly.PointAt(r.toLoop, r.toCorner) == pnt)
      return true;
  }
  return false;
}

template <class T>
int HConnect<T>::FindNearestUncheckedHoleBB(const DynamicArray<HConnect>& records, int fromLoop,
                                            const Vec2<T>& p) {
  int best = -1;
  T bestD = 0;
  for (int h = 0; h < records.count; ++h) {
    const HConnect& r = records.items[h];
    if (h + 1 == fromLoop || (r.flags & (Checked | Unusable))) continue;
    if ((r.flags & Expanded) && r.IsConnected()) continue;
    const T d = (p - r.centre).Len() - r.radius;
    if (!(d == d)) continue;
    if (r.IsConnected() && !(r.length > d)) continue;
    if (best < 0 || d < bestD) {
      best = h;
      bestD = d;
    }
  }
  return best;
}


template <class T>
int HConnect<T>::FindNext(const DynamicArray<HConnect>& records, const IhPntI& pos,
                          const Pol2DIHWrap<T, Points<T>>& poly) {
  const int n = poly.CornerCount(pos.loop);
  if (n <= 0) return -1;
  int best = -1;
  int bestRank = 0;
  for (int i = 0; i < records.count; ++i) {
    const HConnect& r = records.items[i];
    if (!r.IsConnected() || (r.flags & WalkedTwice)) continue;
    const bool once = (r.flags & WalkedOnce) != 0;
    const int loop = once ? r.toLoop : r.fromLoop;
    if (loop != pos.loop) continue;
    const int e = once ? r.toCorner : r.fromCorner;
    // (e - pos.corner - 1) mod n, without a division for corners of the loop.
    const int d = e - pos.corner - 1;
    const int rank = d >= -n && d < n ? (d < 0 ? d + n : d) : ((d % n) + n) % n;
    if (best < 0 || rank < bestRank) {
      best = i;
      bestRank = rank;
    }
  }
  return best;
}

bool IhToLwPol_IsEdgeABIntersectPolFnc(const IhWrap& poly, const DynamicArray<Rec>& records, int ia,
                                       int ib, const Vec2<double>& a, const Vec2<double>& b,
                                       double len, double tol, IhEdgeGrid* grid) {
  return SegmentBlocked(poly, records, ia, ib, a, b, len, tol, grid, nullptr, nullptr, nullptr);
}

bool IhToLwPolFnc(DynamicArray<int>& out, DynamicArray<Rec>& scratch, const IhWrap& poly, bool align,
                  double tol) {
  out.Reset();
  const int no = poly.outline ? poly.CornerCount(0) : 0;
  if (no == 0) return false;
  const int holes = poly.HoleCount();
  if (holes == 0) {
    for (int c = 0; c < no; ++c) out.Add(poly.PointAt(0, c), no);
    return true;
  }

  thread_local BridgeWork threadWork;
  const ScratchLease<BridgeWork> lease(threadWork, threadWork.inUse);
  BridgeWork& work = *lease;
  scratch.ReAlloc(holes);
  std::vector<BBox2D<double>>& holeBox = work.holeBox;
  holeBox.assign(static_cast<std::size_t>(holes), BBox2D<double>());
  int usable = 0;
  int holeCorners = 0;
  for (int h = 0; h < holes; ++h) {
    Rec& r = scratch.items[h];
    r = Rec();
    r.length = kNone;
    const Polygon2D<Points<double>, double>& f = poly.Loop(h + 1);
    if (poly.finite ? f.IsEmpty() || f.corners.count < 2 : !Usable(f)) {
      r.flags = Rec::Unusable;
      continue;
    }
    ++usable;
    holeCorners += f.corners.count;
    // The form's box is its corners' box, grown in ring order as
    // SetPntArray grows it.
    BBox2D<double>& box = holeBox[static_cast<std::size_t>(h)];
    box = f.box;
    r.centre = (box.min + box.max) * 0.5;
    r.radius = (r.centre - box.min).Len();
    r.radius2 = r.radius * r.radius;
  }
  // An outline that is not finite cannot be measured against; no hole is
  // reached and the outline stays as it is.
  const bool outlineFinite = poly.finite || AllFinite(poly.Loop(0).corners.items, no);

  if (outlineFinite) {
    // The extent of the loops searched, for the bounds of the crossing and
    // shadow tests (MeetLimits).
    // The outline's part is its form's box (grown from its first corner by
    // the same comparisons).
    const BBox2D<double>& ob = poly.Loop(0).box;
    double x0 = ob.min.x, x1 = ob.max.x, y0 = ob.min.y, y1 = ob.max.y;
    for (int h = 0; h < holes; ++h) {
      if (scratch.items[h].flags & Rec::Unusable) continue;
      const BBox2D<double>& b = holeBox[static_cast<std::size_t>(h)];
      x0 = CellGrid::Min(x0, b.min.x);
      x1 = CellGrid::Max(x1, b.max.x);
      y0 = CellGrid::Min(y0, b.min.y);
      y1 = CellGrid::Max(y1, b.max.y);
    }
    const MeetLimits limits = LimitsOver(x0, y0, x1, y1, tol);
    // Small polygons test every edge; the grid would cost more than it saves.
    IhEdgeGrid* grid = nullptr;
    CornerTrees* byX = nullptr;
    ConnectedEnds& ends = work.ends;
    ends.Reset();
    const LoopBlocks* blocks = nullptr;
    if (no + holeCorners >= (usable == 1 ? kEdgeGridFromOneHole : kEdgeGridFrom)) {
      work.grid.Build(poly, scratch, tol);
      grid = &work.grid;
      work.trees.Build(poly, scratch);
      byX = &work.trees;
      ends.Use(poly.points->pnt.count, no + holeCorners);
    } else if (no + holeCorners >= kBlocksFrom) {
      work.blocks.Build(poly, scratch);
      blocks = &work.blocks;
    }
    HoleSearch search(work.search, scratch, poly, tol, limits.sure, holeBox, usable, grid, byX, ends, &limits,
                      blocks);
    // A loop's points and count, read once: the search changes neither.
    const int* const outlinePnt = poly.Loop(0).ring->items;
    for (int j = 0; j < no; ++j)
      search.From(0, j, outlinePnt[j]);
    for (;;) {
      int k = 0;
      while (k < holes && !(scratch.items[k].IsConnected() && !(scratch.items[k].flags & Rec::Expanded))) ++k;
      if (k == holes) break;
      search.Expand(k);
      // With every usable hole expanded a search finds nothing to try.
      if (search.Live() == 0) continue;
      const int* const pnt = poly.Loop(k + 1).ring->items;
      const int n = poly.CornerCount(k + 1);
      for (int l = 0; l < n; ++l)
        search.From(k + 1, l, pnt[l]);
    }
  }
  work.Trim(no + holeCorners);

  out.ReAllocMem(2 * holes + no + holeCorners);
  bool ok = true;
  IhPntI pos;
  int selfSteps = 0;
  for (int step = 0; step < 2 * usable; ++step) {
    const int f = Rec::FindNext(scratch, pos, poly);
    if (f < 0) {
      // Only the outline can run out of connections: the holes not reached
      // are left out and the outline is closed below.
      ok = false;
      break;
    }
    Rec& r = scratch.items[f];
    int target = 0;
    IhPntI next;
    if (!(r.flags & Rec::WalkedOnce)) {
      target = r.fromCorner;
      next = {r.toLoop, r.toCorner};
      r.flags |= Rec::WalkedOnce;
    } else {
      target = r.toCorner;
      next = {r.fromLoop, r.fromCorner};
      r.flags |= Rec::WalkedTwice;
    }
    const bool self = pos.loop == 0 && target == pos.corner;
    if (!self || selfSteps++ == 0) {
      EmitRun(out, poly, pos.loop, pos.corner, target);
      if (!r.IsSingular(poly)) Emit(out, poly.PointAt(pos.loop, target), 1);
    }
    pos = next;
  }
  if (out.count == 0) {
    for (int c = 0; c < no; ++c) out.Add(poly.PointAt(0, c), no);
  } else {
    const int first = out.items[0];
    for (int c = pos.loop == 0 ? pos.corner : no; c < no; ++c) {
      const int p = poly.PointAt(0, c);
      if (p == first) break;
      Emit(out, p, no);
    }
  }
  if (align && out.count >= 3) AlignPolNormFnc<double, Points<double>>(*poly.points, out, poly.normal);
  return ok;
}

bool IhToLwPolFnc(DynamicArray<int>& out, DynamicArray<Rec>& scratch, const PolygonIsland<double>& island,
                  bool align, double tol) {
  out.Reset();
  const int loops = island.loops.count;
  if (loops == 0 || !island.points) return false;
  const Points<double>& pts = *island.points;
  // The point indices of each loop; a run outside the corner array is empty.
  std::vector<std::unique_ptr<DynamicArray<int>>> rings;
  rings.reserve(static_cast<std::size_t>(loops));
  for (int l = 0; l < loops; ++l) {
    auto ring = std::make_unique<DynamicArray<int>>();
    const Interval& run = island.loops.items[l];
    if (run.start >= 0 && run.count > 0 && run.count <= island.corners.count - run.start) {
      ring->ReAlloc(run.count);
      for (int k = 0; k < run.count; ++k) ring->items[k] = island.corners.items[run.start + k].pnt;
    }
    rings.push_back(std::move(ring));
  }
  DynamicArray<int>& outline = *rings[0];
  for (int k = 0; k < outline.count; ++k)
    if (outline.items[k] < 0 || outline.items[k] >= pts.pnt.count) return false;
  if (outline.count == 0) return false;
  auto keepOutline = [&](bool ok) {
    out.Reset();
    out.AddArray(outline);
    return ok;
  };
  if (loops == 1) return keepOutline(true);

  // The plane: the island's normal, else the outline's first corner that has
  // one; X from the first outline point towards the next one apart from it.
  Vec3<double> n;
  if (!island.CalcSurfNorm(n) && !CalcPolNormShiftFnc<double>(pts, outline, n)) return keepOutline(false);
  const Vec3<double>& o = pts.pnt.items[outline.items[0]].pos;
  CSys<double> frame;
  bool framed = false;
  for (int k = 1; k < outline.count && !framed; ++k)
    framed = frame.AllocOrigin_IPntNorm_Kup(o, pts.pnt.items[outline.items[k]].pos, n);
  if (!framed) return keepOutline(false);

  Polygon2D<Points<double>, double> outlineForm(pts, outline, true, false, false, &frame, false);
  if (outlineForm.IsEmpty()) return keepOutline(false);
  Container<Polygon2D<Points<double>, double>> holes;
  for (int l = 1; l < loops; ++l) {
    auto* f = new Polygon2D<Points<double>, double>(pts, *rings[static_cast<std::size_t>(l)], false, false, false,
                                                    &frame, false);
    holes.items = MoveItemToCont(holes.items, holes.count, holes.capacity, f, loops - 1);
  }
  Pol2DIHWrap<double, Points<double>> wrap;
  wrap.points = &pts;
  wrap.outline = &outlineForm;
  wrap.holes = &holes;
  wrap.normal = n;
  return IhToLwPolFnc(out, scratch, wrap, align, tol);
}

template <class T, class P>
void AlignPolNormFnc(const P& pts, DynamicArray<int>& ring, const Vec3<T>& n) {
  for (int r = 0; r < ring.count; ++r) {
    Vec3<T> got;
    if (CalcSurfNormFnc<T>(pts, ring, got, T(0.001))) {
      if (got.Angle(n) >= std::numbers::pi_v<T> / 4) FlipPolNorm<T>(ring);
      return;
    }
    // The last entry to the front.
    const int last = ring.items[ring.count - 1];
    for (int i = ring.count - 1; i > 0; --i) ring.items[i] = ring.items[i - 1];
    ring.items[0] = last;
  }
}

template struct HConnect<double>;
template void AlignPolNormFnc<double, Points<double>>(const Points<double>&, DynamicArray<int>&,
                                                      const Vec3<double>&);

// ------------------------------------------------------ polygons with holes
