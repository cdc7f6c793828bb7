#pragma once
// The connection search of PolHoles.cpp, the search from one corner
// (HoleSearch): its holes in the order of their box distance, the tests
// that pass a hole over, and the runs that carry them to the next corners.
// Include it from PolHoles.cpp only.

#include "geometry/mesh/HoleSearchRuns.h"

namespace holesearch {

// Ties holes to the corners of the outline and of the holes, one corner at
// a time (From), in the order FindNearestUncheckedHoleBB gives and with the
// tests IhToLwPolFnc makes; the rest is how it avoids most of the work:
// - holes are visited group by group (HoleGroups), and a connection that
//   hid a hole or a group from a corner is tried on it first from the next;
// - where a connection hides a hole's box (RecordShadow), it is asked
//   whether it hides it from the next few corners of the loop as well
//   (ShadowOverBoxes over their box), and so for a whole run of corners;
//   such a run holds while the connection stays where it is;
// - the nearest corner of a hole is asked for a run of corners at once in
//   the same way (CornerTrees::Candidates): a run is given the few corners
//   that can be nearest from any of its corners, the nearest from one
//   corner of the loop mostly being one of the nearest for the next ones
//   too, and the geometry never changes;
// - the crossing test tries first what stopped the last try at the same
//   hole and the last try from the same corner (SegmentBlocked).
// Each of these only skips tries that would fail, so every choice is the
// one of the plain search.
// The box distance d = |p - centre| - radius of hole r from p, and whether
// the hole may take a connection from p by what its record says: a number,
// and nearer than its connection if it has one. A connected hole whose box
// circle lies farther from p than its connection is long, by far more than
// the rounding of the distances, is turned away without the root (the
// length test would turn it away too); an unconnected one has no such
// bound.
[[gnu::always_inline]] inline bool WithinReach(const Rec& r, const Vec2<double>& p, double& d) {
  const Vec2<double> v = p - r.centre;
  const double v2 = v.x * v.x + v.y * v.y;
  if (r.IsConnected()) {
    const double reach = r.length + r.radius;
    if (v2 > reach * reach * (1 + 1e-9)) return false;
  }
  d = std::sqrt(v2) - r.radius;  // v.Len()
  if (!(d == d)) return false;
  return !r.IsConnected() || r.length > d;
}

class HoleSearch {
 public:
  // margin: the rounding margin of the sign tests (RecordShadow).
  // limits: of the crossing tests without the grid.
  HoleSearch(SearchArrays& arrays, DynamicArray<Rec>& recs, const IhWrap& poly, double tol, double margin,
             const std::vector<BBox2D<double>>& holeBox, int usable, IhEdgeGrid* grid, const CornerTrees* trees,
             ConnectedEnds& ends, const MeetLimits* limits, const LoopBlocks* blocks)
      : recs_(recs),
        poly_(poly),
        tol_(tol),
        margin_(margin),
        holeBox_(holeBox),
        grid_(grid),
        trees_(trees),
        ends_(ends),
        groups_(arrays.groups),
        measure_(arrays.measure),
        heap_(arrays.heap),
        hole_(arrays.hole),
        group_(arrays.group),
        open_(arrays.open),
        nearSet_(arrays.nearSet),
        shadows_(arrays.shadow),
        shadowAt_(arrays.shadowAt),
        searches_(arrays.searches),
        live_(usable),
        limits_(limits),
        blocks_(blocks) {
    groups_.Build(recs, holeBox, usable);
    if (groups_.groups.empty()) shorten_ = 1;
    measure_.Reset(poly);
    const std::size_t n = static_cast<std::size_t>(recs.count);
    heap_.clear();
    heap_.reserve(n);
    hole_.assign(n, HoleRuns());
    if (groups_.groups.empty())
      group_.clear();
    else
      group_.assign(groups_.groups.size(), GroupRuns());
    for (std::size_t g = 0; g < groups_.groups.size(); ++g)
      for (int k = groups_.groups[g].from; k < groups_.groups[g].to; ++k) {
        HoleRuns& known = hole_[static_cast<std::size_t>(groups_.members[static_cast<std::size_t>(k)])];
        known.group = static_cast<int>(g);
        known.slot = k;
      }
    if (grid && shadowAt_.size() < n) NewShadows(n);
    // Among many holes a hole is mostly passed over with its group, and
    // the corners a run spares would seldom have tried it.
    if (grid && trees && groups_.groups.empty())
      for (int h = 0; h < recs.count; ++h) hole_[static_cast<std::size_t>(h)].seekFails = trees->HasTree(h + 1);
    open_.clear();
    if (groups_.groups.empty())
      for (int h = 0; h < recs.count; ++h)
        if (!(recs.items[h].flags & Rec::Unusable)) {
          hole_[static_cast<std::size_t>(h)].slot = static_cast<int>(open_.size());
          open_.push_back(h);
        }
  }

  // Marks connected hole h expanded: it is never tried again.
  void Expand(int h) {
    recs_.items[h].flags |= Rec::Expanded;
    --live_;
    // The search visits only the holes not yet expanded: a group's come
    // first among its members, and without groups they are listed apart.
    // The order they are visited in changes nothing (the holes come off in
    // the order of their distances and indices).
    const int g = hole_[static_cast<std::size_t>(h)].group;
    std::vector<int>& list = g >= 0 ? groups_.members : open_;
    const int k = hole_[static_cast<std::size_t>(h)].slot;
    int last = 0;
    if (g >= 0) {
      HoleGroups::Group& group = groups_.groups[static_cast<std::size_t>(g)];
      last = group.from + --group.live;
    } else {
      last = static_cast<int>(open_.size()) - 1;
    }
    const int moved = list[static_cast<std::size_t>(last)];
    list[static_cast<std::size_t>(k)] = moved;
    list[static_cast<std::size_t>(last)] = h;
    hole_[static_cast<std::size_t>(moved)].slot = k;
    hole_[static_cast<std::size_t>(h)].slot = last;
    if (g < 0) open_.pop_back();
  }

  // Hole h of group g is connected for the first time: it leaves the
  // group's open members for the first place after them.
  [[gnu::noinline]] void Connected(HoleGroups::Group& g, int h) {
    const int k = hole_[static_cast<std::size_t>(h)].slot;
    const int last = g.from + --g.open;
    const int moved = groups_.members[static_cast<std::size_t>(last)];
    groups_.members[static_cast<std::size_t>(k)] = moved;
    groups_.members[static_cast<std::size_t>(last)] = h;
    hole_[static_cast<std::size_t>(moved)].slot = k;
    hole_[static_cast<std::size_t>(h)].slot = last;
  }

  // Ties the nearest reachable hole to corner `corner` of `fromLoop`: holes
  // are tried nearest box first, and the first that passes takes the
  // connection (replacing a longer one it had). The order is that of
  // FindNearestUncheckedHoleBB called until it finds none (nothing it reads
  // changes before the call returns), drawn from a sorted list or, with
  // many waiting, a heap of the box distances, so that a corner trying many
  // holes costs H log H rather than H^2; the order does not depend on the
  // groups.
  // The corners that the one hole's reach settles return here, without
  // the call; a search without the grid that has one hole left goes to
  // FromOne. A corner at point pnt that ends a connection already is passed
  // over too, told after the cheaper tests (each only passes corners over).
  void From(int fromLoop, int corner, int pnt) {
    if (blocks_ && AllBeyondCorners(poly_.Pos(fromLoop, corner))) return;
    if (ends_.Has(pnt)) return;
    if (!grid_ && open_.size() == 1)
      FromOne(fromLoop, corner);
    else
      FromCorner(fromLoop, corner);
  }
  [[gnu::noinline]] void FromCorner(int fromLoop, int corner);
  // From where a search without the grid has one hole left to try (there
  // are no groups then): its one try, without the list of holes.
  [[gnu::noinline]] void FromOne(int fromLoop, int corner);
  // Usable holes not yet expanded: a search from a hole's corner once its
  // hole is expanded finds none to try when this is 0.
  int Live() const { return live_; }

 private:
  unsigned Stamp(int record) const { return grid_->recordStamp[static_cast<std::size_t>(record)]; }

  // Record r of hole h takes the connection from corner `corner` of
  // fromLoop (point pa) to its corner c (point pb), of length d, and the
  // ends follow; answers the record as it was.
  Rec Take(Rec& r, int fromLoop, int corner, int h, int c, double d, int pa, int pb) {
    const Rec before = r;
    r.fromLoop = fromLoop;
    r.fromCorner = corner;
    r.toLoop = h + 1;
    r.toCorner = c;
    r.length = d;
    ends_.Move(before, pa, pb, poly_);
    return before;
  }

  // The number of a new search for the shadows' record.
  unsigned NewSearch() {
    if (++searches_ == 0) {
      NewShadows(shadowAt_.size());
      searches_ = 1;
    }
    return searches_;
  }
  // Room for n shadows, none of them taken for a search to come.
  [[gnu::noinline]] void NewShadows(std::size_t n) {
    shadows_.resize(n);
    shadowAt_.assign(n, 0);
    searches_ = 0;
  }

  // Connection rb hides box from corners corner.. of fromLoop (this one is
  // known hidden, the others are shown by their box): the longest
  // run asked for (shortened by shorten_ until one holds, down to two
  // corners) is kept.
  template <class R>
  void HiddenRun(R& runs, int rb, const BBox2D<double>& box, int fromLoop, int corner) {
    const int last = poly_.CornerCount(fromLoop) - 1;
    const Rec& b = recs_.items[rb];
    const Vec2<double>& q1 = poly_.Pos(b.fromLoop, b.fromCorner);
    const Vec2<double>& q2 = poly_.Pos(b.toLoop, b.toCorner);
    for (int ask = runs.hideRun; ask >= 2; ask >>= shorten_) {
      const int to = std::min(corner + ask, last);
      if (to <= corner) return;
      // The box of the corners after this one: this one is known hidden,
      // and a box without it holds more runs. (Measured afresh: the boxes
      // RunBox keeps start at this corner.)
      // Holes hidden by one connection are mostly asked about together,
      // for the same runs: the last box is kept.
      if (to != hideBoxTo_ || corner != hideBoxCorner_ || fromLoop != hideBoxLoop_) {
        measure_.Box(fromLoop, corner + 1, to, hideLo_.v, hideHi_.v);
        hideBoxLoop_ = fromLoop;
        hideBoxCorner_ = corner;
        hideBoxTo_ = to;
      }
      const Vec2<double>& lo = hideLo_.v;
      const Vec2<double>& hi = hideHi_.v;
      if (ShadowOverBoxes(q1, q2, lo, hi, box.min, box.max, margin_, margin_)) {
        runs.hidden = {fromLoop, corner, to};
        runs.hiddenBy = rb;
        runs.hiddenAt = Stamp(rb);
        runs.hideRun = std::min(2 * ask, kLongestRun);
        return;
      }
      runs.hideRun = std::max(ask / 2, 2);
    }
  }
  template <class R>
  bool KnownHidden(const R& runs, int fromLoop, int corner) const {
    return runs.hidden.Has(fromLoop, corner) && Stamp(runs.hiddenBy) == runs.hiddenAt;
  }

  // The nearest corner of hole h from corners corner.. of fromLoop is one
  // of a few (c, the nearest from this corner, among them): one run is
  // asked for (and a shorter one where it fails), longer after a success
  // that needed few and shorter after a failure. Where
  // the nearest corner changes fast from one corner of the loop to the next
  // (a loop close by, its corners as dense) the certificate mostly fails
  // and costs more than the searches it would spare, so after each failure
  // the next asks are left out, twice as many each time up to kLongestWait,
  // until one holds again. Out of line, so that From's code stays as it is
  // for the faces without trees.
  [[gnu::noinline]] void NearRun(HoleRuns& runs, int h, int c, int fromLoop, int corner) {
    if (runs.nearSkip > 0) {
      --runs.nearSkip;
      return;
    }
    if (nearSet_.size() < static_cast<std::size_t>(recs_.count) * kNearCap)
      GrowNearSets(static_cast<std::size_t>(recs_.count) * kNearCap);
    // Where fail runs are sought on a large hole, a longer near run (of
    // more corners) spares more tries than its longer tests cost.
    const int cap = runs.seekFails && poly_.CornerCount(h + 1) >= kWideNearFrom ? kNearCap : kSmallNearCap;
    // A run too long for a few corners to answer for is mostly a run a
    // quarter as long that is not (among few holes, half as long): that
    // one is asked at once.
    for (int ask = runs.nearRun, tries = 0; ask >= 2 && tries < 2; ask >>= shorten_, ++tries) {
      const int to = std::min(corner + ask, poly_.CornerCount(fromLoop) - 1);
      if (to <= corner) return;
      Vec2<double> lo, hi;
      RunBox(fromLoop, corner, to, lo, hi);
      const int count = trees_->Candidates(poly_, h + 1, c, lo, hi, nearMargin_, NearSet(h), cap);
      if (count > 0) {
        runs.near = {fromLoop, corner, to};
        runs.nearCount = count;
        // Longer next time only where this run took at most half the room:
        // a run twice as long mostly needs twice as many.
        runs.nearRun = 2 * count <= cap ? std::min(2 * ask, kLongestRun) : ask;
        runs.nearWait = 0;
        return;
      }
      runs.nearRun = std::max(ask / 2, 2);
    }
    runs.nearWait = runs.nearWait > 0 ? std::min(2 * runs.nearWait, kLongestWait) : 1;
    runs.nearSkip = runs.nearWait;
  }

  // NearestCorner over the blocks. The search asks it only where the
  // hole's reach has been tested (AllBeyondCorners: no corner lies nearer
  // to p than |p - centre| less the farthest corner's distance from the
  // centre) and has left some corner possibly nearer than limit; an answer
  // at or beyond limit is dropped by its caller.
  [[gnu::noinline]] int NearestInBlocks(int h, const Vec2<double>& p, double& dist, double limit) {
    return NearestCorner(poly_, h + 1, p, dist, limit, blocks_);
  }

  // Whether every hole left to try is connected and has all its corners
  // farther from p than its connection is long, by far more than the
  // rounding of the distances, so that no try from p could take a
  // connection: taken before the hole is measured, and so before its
  // nearest corner is sought (NearestInBlocks). The circle of the corners
  // about the box centre passes over more than the box circle, which
  // reaches up to 41 % past the corners of a round hole. (With the blocks
  // there is a single hole.)
  bool AllBeyondCorners(const Vec2<double>& p) {
    for (const int h : open_) {
      const Rec& r = recs_.items[h];
      if (!r.IsConnected()) return false;
      // The bound squared changes only with the connection: kept for the
      // hole and length it was worked out for.
      if (h != beyondHole_ || r.length != beyondLength_) {
        const double reach = r.length + measure_.Spread(h + 1, r.centre);
        beyond2_ = reach * reach * (1 + 1e-9);
        beyondHole_ = h;
        beyondLength_ = r.length;
      }
      const Vec2<double> v = p - r.centre;
      if (!(v.x * v.x + v.y * v.y > beyond2_)) return false;
    }
    return true;
  }

  // The squared distance from p to a run's box [lo, hi]: rounded, at most
  // that of each of the run's corners (rounding is monotone).
  static double RunBoxDist2(const Vec2<double>& lo, const Vec2<double>& hi, const Vec2<double>& p) {
    const double dx = CellGrid::Max(CellGrid::Max(lo.x - p.x, p.x - hi.x), 0.0);
    const double dy = CellGrid::Max(CellGrid::Max(lo.y - p.y, p.y - hi.y), 0.0);
    return dx * dx + dy * dy;
  }

  // Why a try failed, for FailRun.
  enum FailKind { kTooFar, kAtEnd, kBlocked };
  // Corners FailRun asks about at once: on a small hole the corners that
  // can be nearest change sooner.
  static constexpr int kFailBlock = 16, kFailBlockSmall = 8;
  // Edges either way of the last one that a fail run on a large hole asks
  // for a sure crossing: its corners mostly look through a few edges of the
  // same side of the hole, and a wider look keeps the run going (on a small
  // hole it costs more than it spares).
  static constexpr int kFailPlaces = 12;

  // The try at hole h from corner `corner` of fromLoop, to c (at point pb),
  // failed for `why`; the corners after it from which a try at h fails for
  // the same reason, each shown by a test of its own, are kept as h's fail
  // run, which consider passes over. Within h's near run the nearest corner
  // from a corner b of the loop is one of the near set, and not one that
  // another of the set beats at b (the test of CornerTrees::Candidates at a
  // single point): the tests ask only of the rest, mostly one corner.
  // - too far: each of them lies farther than the connection is long by
  //   far more than the rounding of the distances, or all of h's corners do
  //   (the circle that holds them); the length only shrinks, so this holds
  //   for good;
  // - at an end: c is the only one, and its point is an end of h's own
  //   connection: it holds while that connection stays;
  // - blocked by a connection: it hides each of them from b (RecordShadow),
  //   while it stays;
  // - blocked by an edge: an edge crosses each segment to them surely
  //   (SurelyCrossedAround); edges never move.
  // Out of line, so that From's code stays as it is.
  [[gnu::noinline]] void FailRun(int h, int c, int fromLoop, int corner, FailKind why) {
    HoleRuns& known = hole_[static_cast<std::size_t>(h)];
    const Blocker& hb = known.blocker;
    const int pb = c >= 0 ? poly_.PointAt(h + 1, c) : -1;
    const Rec& r = recs_.items[h];
    const bool near = known.near.Has(fromLoop, corner) && known.nearCount > 0;
    const Polygon2D<Points<double>, double>& loop = poly_.Loop(fromLoop);
    const Vec2<double>* const pos = loop.corners.items;
    // A run is sought twice as far as the last where the hole is tried
    // again right after it (the corners spared are tries), and half as far
    // where it is not (they would mostly not have been tried), though not
    // below half the longest: a run mostly ends where its reason does.
    const bool again = known.hidden.loop == fromLoop && corner > known.hidden.to && corner <= known.hidden.to + 2;
    known.failAsk = again ? std::min(2 * known.failAsk, kLongestRun) : std::max(known.failAsk / 2, kLongestRun / 2);
    const int to = std::min(near ? known.near.to : loop.corners.count - 1, corner + known.failAsk);
    if (to <= corner || (!near && why != kTooFar)) return;
    // Left unzeroed: only the first count are read, each after it is
    // written, and many runs end after a corner or two.
    BoxEnd atSlot[kNearCap];
    const auto at = [&](int k) -> Vec2<double>& { return atSlot[k].v; };
    const int* const set = NearSet(h);
    const int count = near ? known.nearCount : 0;
    const Vec2<double>* const holePos = poly_.Loop(h + 1).corners.items;
    for (int k = 0; k < count; ++k) at(k) = holePos[set[k]];
    int by = -1;
    if (why == kAtEnd) {
      if (!r.IsConnected() || r.toLoop != h + 1 || poly_.PointAt(h + 1, r.toCorner) != pb) return;
      by = h;
    } else if (why == kBlocked && !hb.byEdge) {
      if (hb.record < 0 || !recs_.items[hb.record].IsConnected()) return;
      by = hb.record;
    } else if (why == kBlocked && hb.edge < 0) {
      return;
    } else if (why == kTooFar && !r.IsConnected()) {
      return;
    }
    const double len2 = r.length * r.length * (1 + 1e-8) + 1e-300;
    const double reach = why == kTooFar ? r.length + measure_.Spread(h + 1, r.centre) : 0;
    const double reach2 = reach * reach * (1 + 1e-9);
    const Rec* const rb = by >= 0 ? &recs_.items[by] : nullptr;
    const Vec2<double> q1 = rb ? poly_.Pos(rb->fromLoop, rb->fromCorner) : Vec2<double>();
    const Vec2<double> q2 = rb ? poly_.Pos(rb->toLoop, rb->toCorner) : Vec2<double>();
    const SureMargins m{grid_->limits.sure, grid_->limits.sureEnds};
    int edge = hb.edge, step = 1;
    // Corner q beats corner o throughout the box [lo, hi] (the test of
    // CornerTrees::Candidates).
    const auto beats = [&](const Vec2<double>& q, const Vec2<double>& o, const Vec2<double>& lo, const Vec2<double>& hi) {
      return BeatMargin(q, o, lo, hi) > nearMargin_;
    };
    // The same at the single point b: BeatMargin's box corner is b either
    // way, so only its selection is left out (the operations that form the
    // value are the same).
    const auto beatsAt = [&](const Vec2<double>& q, const Vec2<double>& o, const Vec2<double>& b) {
      const Vec2<double> u = q - o;
      const Vec2<double> w = (b - q) + (b - o);
      return u.x * w.x + u.y * w.y > nearMargin_;
    };
    int last = corner;
    // By blocks of corners: the members of the set that can be the nearest
    // from some corner of the block (those the nearest from its first one
    // does not beat throughout its box) are found once, into t, and asked
    // of each corner; some reasons hold for the whole block at once.
    const int block = poly_.CornerCount(h + 1) >= kWideNearFrom ? kFailBlock : kFailBlockSmall;
    const int places = poly_.CornerCount(h + 1) >= kWideNearFrom ? kFailPlaces : 2;
    // The members of t by value, with their points, for the tests at each
    // corner of the block (left unzeroed as at).
    BoxEnd tqSlot[kNearCap];
    const auto tq = [&](int k) -> Vec2<double>& { return tqSlot[k].v; };
    int tp[kNearCap];
    const Vec2<double> cq = c >= 0 ? poly_.Pos(h + 1, c) : Vec2<double>();
    const HoleEdge* const edges = grid_->data.data();
    for (int i = corner + 1; i <= to;) {
      const int j = std::min(i + block - 1, to);
      int t[kNearCap];
      int nt = 0;
      Vec2<double> lo, hi;
      if (count > 0 || why == kTooFar) measure_.Box(fromLoop, i, j, lo, hi);
      // The block's box beyond the circle of h's corners: so is each
      // corner of it (the box's bound is at most a corner's).
      if (why == kTooFar && RunBoxDist2(lo, hi, r.centre) > reach2) {
        last = j;
        i = j + 1;
        continue;
      }
      if (count > 0) {
        int best = 0;
        double least = kNone;
        for (int k = 0; k < count; ++k) {
          const Vec2<double> v = at(k) - pos[i];
          const double d2 = v.x * v.x + v.y * v.y;
          if (d2 < least) {
            least = d2;
            best = k;
          }
        }
        for (int k = 0; k < count; ++k)
          if (k == best || !beats(at(best), at(k), lo, hi)) t[nt++] = k;
      }
      bool whole = false;
      bool withC = false;  // c is one of t (at an end)
      if (why == kAtEnd) {
        whole = nt == 1 && set[t[0]] == c;
        for (int k = 0; k < nt && !withC; ++k) withC = set[t[k]] == c;
      } else if (why == kBlocked && by >= 0 && nt > 0) {
        Vec2<double> tlo = at(t[0]), thi = tlo;
        for (int k = 1; k < nt; ++k) {
          tlo.x = CellGrid::Min(tlo.x, at(t[k]).x);
          tlo.y = CellGrid::Min(tlo.y, at(t[k]).y);
          thi.x = CellGrid::Max(thi.x, at(t[k]).x);
          thi.y = CellGrid::Max(thi.y, at(t[k]).y);
        }
        whole = ShadowOverBoxes(q1, q2, lo, hi, tlo, thi, margin_, margin_);
      }
      if (whole) {
        last = j;
        i = j + 1;
        continue;
      }
      // None can be the nearest: no corner of the block holds.
      if (nt == 0 && !(why == kTooFar)) break;
      for (int k = 0; k < nt; ++k) tq(k) = at(t[k]);
      if (why == kTooFar) {
        for (; i <= j; ++i) {
          const Vec2<double> v = pos[i] - r.centre;
          if (!(v.x * v.x + v.y * v.y > reach2)) {
            bool holds = nt > 0;
            for (int k = 0; k < nt && holds; ++k) {
              const Vec2<double> w = tq(k) - pos[i];
              holds = w.x * w.x + w.y * w.y > len2;
            }
            if (!holds) break;
          }
          last = i;
        }
      } else if (why == kAtEnd) {
        // c beats every other one at b.
        if (!withC) break;
        int no = 0;
        for (int k = 0; k < nt; ++k)
          if (set[t[k]] != c) tq(no++) = at(t[k]);
        for (; i <= j; ++i) {
          bool holds = true;
          for (int k = 0; k < no && holds; ++k) holds = beatsAt(cq, tq(k), pos[i]);
          if (!holds) break;
          last = i;
        }
      } else if (by >= 0) {
        for (; i <= j; ++i) {
          const RecordShadow shadow(pos[i], q1, q2, margin_);
          bool holds = true;
          for (int k = 0; k < nt && holds; ++k) holds = shadow.Hides(tq(k), tq(k));
          if (!holds) break;
          last = i;
        }
      } else {
        for (int k = 0; k < nt; ++k) tp[k] = poly_.PointAt(h + 1, set[t[k]]);
        const int* const ring = loop.ring->items;
        // One of them left: it is the nearest, and asked alone, in a walk
        // that keeps it in registers.
        if (nt == 1) {
          const Vec2<double> only = tq(0);
          const int onlyPnt = tp[0];
          for (; i <= j; ++i) {
            if (!SurelyCrossedAround(pos[i], ring[i], only, onlyPnt, edges, edge, step, m, places)) break;
            last = i;
          }
        } else {
          for (; i <= j; ++i) {
            const Vec2<double>& b = pos[i];
            // Of those, the ones the nearest from b does not beat at b.
            int best = 0;
            double least = kNone;
            // (One of them is the nearest.)
            for (int k = 0; k < nt; ++k) {
              const Vec2<double> v = tq(k) - b;
              const double d2 = v.x * v.x + v.y * v.y;
              if (d2 < least) {
                least = d2;
                best = k;
              }
            }
            bool holds = true;
            for (int k = 0; k < nt && holds; ++k)
              if (k == best || !beatsAt(tq(best), tq(k), b))
                holds = SurelyCrossedAround(b, ring[i], tq(k), tp[k], edges, edge, step, m, places);
            if (!holds) break;
            last = i;
          }
        }
      }
      if (i <= j) break;
    }
    if (last <= corner) return;
    // Kept as a hidden run (consider passes over those), one that holds
    // for good by h's own stamp, which merely ends it early.
    if (by < 0) by = h;
    known.hidden = {fromLoop, corner + 1, last};
    known.hiddenBy = by;
    known.hiddenAt = Stamp(by);
  }

  // Room for the near sets, made as the first run of a polygon with trees
  // asks for it.
  [[gnu::noinline]] void GrowNearSets(std::size_t n) { nearSet_.resize(n); }
  // The corners that can be hole h's nearest over its near run.
  int* NearSet(int h) { return nearSet_.data() + static_cast<std::size_t>(h) * kNearCap; }
  static constexpr int kNearCap = 16;
  static constexpr int kSmallNearCap = 8;  // the cap of the near runs of the other holes
  static constexpr int kWideNearFrom = 100;  // corners of a hole whose near sets go up to kNearCap
  static constexpr int kLongestRun = 256;
  static constexpr int kLongestWait = 64;  // asks left out after a failure, at most
  // Up to this many holes and groups waiting, From keeps them sorted.
  static constexpr std::size_t kSortedUpTo = 32;

  // The box of corners corner..to of a loop; the holes ask for runs of a
  // few lengths from the same corner, so the boxes of one corner are kept.
  void RunBox(int loop, int corner, int to, Vec2<double>& lo, Vec2<double>& hi) {
    if (loop != boxLoop_ || corner != boxCorner_) {
      boxLoop_ = loop;
      boxCorner_ = corner;
      for (int& t : boxTo_) t = -1;
    }
    // The least slot s (at most the last) with 2 << s at least the run's
    // length.
    const unsigned span = static_cast<unsigned>(std::max(to - corner, 2));
    const int slot = std::min(kBoxSlots - 1, static_cast<int>(std::bit_width(span - 1)) - 1);
    if (boxTo_[slot] != to) {
      measure_.Box(loop, corner, to, boxLo_[slot].v, boxHi_[slot].v);
      boxTo_[slot] = to;
    }
    lo = boxLo_[slot].v;
    hi = boxHi_[slot].v;
  }
  static constexpr int kBoxSlots = 8;
  int boxLoop_ = -1, boxCorner_ = -1;
  int boxTo_[kBoxSlots] = {};
  // A slot is read only once its run has been measured into it: the search
  // is made for every call, and clearing the slots would cost more than
  // the few runs a small face measures.
  union BoxEnd {
    BoxEnd() {}
    Vec2<double> v;
  };
  BoxEnd boxLo_[kBoxSlots], boxHi_[kBoxSlots];
  // HiddenRun's last box: of corners hideBoxCorner_ + 1..hideBoxTo_ of
  // loop hideBoxLoop_. Only the end is set before: no run ends at -1, and
  // the rest is read only once measured.
  int hideBoxLoop_, hideBoxCorner_, hideBoxTo_ = -1;
  BoxEnd hideLo_, hideHi_;

  DynamicArray<Rec>& recs_;
  const IhWrap& poly_;
  const double tol_, margin_;
  const double nearMargin_ = 2.5 * margin_;  // 1e-14 D^2 (CornerTrees::Candidates)
  const std::vector<BBox2D<double>>& holeBox_;
  IhEdgeGrid* grid_;
  const CornerTrees* trees_;
  ConnectedEnds& ends_;
  HoleGroups& groups_;
  LoopMeasure& measure_;
  std::vector<std::pair<double, int>>& heap_;
  std::vector<HoleRuns>& hole_;
  std::vector<GroupRuns>& group_;
  std::vector<int>& open_;
  // Read only within a hole's near run, which sets them: never cleared. An
  // ask that fails may write over them, but only past the run's last corner
  // (a loop's corners are searched in order, each loop once).
  std::vector<int>& nearSet_;
  std::vector<RecordShadow>& shadows_;
  std::vector<unsigned>& shadowAt_;
  unsigned& searches_;
  int live_;
  int lastHider_ = -1;  // From's lastHider, kept for the next corner with groups
  // How HiddenRun and NearRun shorten a run that fails, as a shift: among
  // few holes (no groups) the run halved is mostly the one that holds;
  // among many, where most asks fail, an ask costs more than the corners
  // it would add, and the run is quartered.
  int shorten_ = 2;
  const MeetLimits* limits_;
  const LoopBlocks* blocks_;  // without the grid and the trees, or null
  // AllBeyondCorners' bound squared, for this hole and connection length.
  int beyondHole_ = -1;
  double beyondLength_ = 0, beyond2_ = 0;
};

}  // namespace holesearch
