#pragma once
// The connection search of PolHoles.cpp, what it keeps between corners:
// the groups of neighbouring holes, the boxes of runs of a loop's corners
// (LoopMeasure), and per hole and group the runs of corners that one
// corner's tests proved for the next ones (hidden, near and fail runs).
// Include it from PolHoles.cpp only.

#include "geometry/mesh/HoleEdgeGrid.h"

namespace holesearch {

// The usable holes in small groups of neighbours (by their box centres on
// a coarse grid), each with the box around its holes and the connection
// that last hid one of them from a corner: a corner far behind that
// connection passes over the whole group with one test.
struct HoleGroups {
  struct Group {
    BBox2D<double> box;
    // members[from..to): the live ones first (HoleSearch::Expand), and among
    // those the ones not connected first (HoleSearch::From)
    int from = 0, to = 0;
    int blocker = -1;
    // What lets a corner pass over the whole group: its members not yet
    // expanded, those not connected, the longest reach (connection length
    // and radius) any connected one has had, and the box of their centres.
    int live = 0, open = 0;
    double reach = 0;
    Vec2<double> c0, c1;
    double radius = 0;  // the largest box circle of its members
  };
  std::vector<Group> groups;
  std::vector<int> members;

  // Empty (no group, no member) when there are few holes: then every usable
  // hole is visited in order. Groups of an earlier polygon are dropped (the
  // arrays are kept for reuse).
  void Build(const DynamicArray<Rec>& recs, const std::vector<BBox2D<double>>& holeBox, int usable) {
    groups.clear();
    members.clear();
    if (usable < kFrom) return;
    members.reserve(static_cast<std::size_t>(usable));
    for (int h = 0; h < recs.count; ++h)
      if (!(recs.items[h].flags & Rec::Unusable)) members.push_back(h);
    const int n = static_cast<int>(members.size());
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < n; ++i) {
      const Vec2<double>& c = recs.items[members[static_cast<std::size_t>(i)]].centre;
      x0 = i == 0 ? c.x : CellGrid::Min(x0, c.x);
      y0 = i == 0 ? c.y : CellGrid::Min(y0, c.y);
      x1 = i == 0 ? c.x : CellGrid::Max(x1, c.x);
      y1 = i == 0 ? c.y : CellGrid::Max(y1, c.y);
    }
    CellGrid cells;
    cells.Fit(x0, y0, x1, y1, (n + kPer - 1) / kPer);
    start.assign(cells.Cells() + 1, 0);
    for (const int h : members) ++start[cells.Cell(recs.items[h].centre.x, recs.items[h].centre.y) + 1];
    for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    sorted.resize(members.size());
    fill.assign(start.begin(), start.end() - 1);
    for (const int h : members)
      sorted[static_cast<std::size_t>(fill[cells.Cell(recs.items[h].centre.x, recs.items[h].centre.y)]++)] = h;
    members.swap(sorted);
    for (std::size_t c = 0; c + 1 < start.size(); ++c) {
      if (start[c] == start[c + 1]) continue;
      Group g;
      g.from = start[c];
      g.to = start[c + 1];
      g.live = g.open = g.to - g.from;
      for (int i = g.from; i < g.to; ++i) {
        const BBox2D<double>& b = holeBox[static_cast<std::size_t>(members[static_cast<std::size_t>(i)])];
        const Vec2<double>& m = recs.items[members[static_cast<std::size_t>(i)]].centre;
        g.radius = CellGrid::Max(g.radius, recs.items[members[static_cast<std::size_t>(i)]].radius);
        if (i == g.from) {
          g.box = b;
          g.c0 = g.c1 = m;
        } else {
          g.c0.x = CellGrid::Min(g.c0.x, m.x);
          g.c0.y = CellGrid::Min(g.c0.y, m.y);
          g.c1.x = CellGrid::Max(g.c1.x, m.x);
          g.c1.y = CellGrid::Max(g.c1.y, m.y);
          g.box.min.x = CellGrid::Min(g.box.min.x, b.min.x);
          g.box.min.y = CellGrid::Min(g.box.min.y, b.min.y);
          g.box.max.x = CellGrid::Max(g.box.max.x, b.max.x);
          g.box.max.y = CellGrid::Max(g.box.max.y, b.max.y);
        }
      }
      groups.push_back(g);
    }
  }

 private:
  std::vector<int> start, sorted, fill;  // while building
  static constexpr int kFrom = 16;  // fewer holes: one group
  static constexpr int kPer = 12;   // holes a group, about
};

// A run of corners of one loop, from..to, over which something about one
// hole is known, so that those corners need not find it again.
struct CornerRun {
  int loop = -1, from = 0, to = -1;
  bool Has(int l, int c) const { return l == loop && c >= from && c <= to; }
};

// The boxes of runs of a loop's corners in a few steps, made for a loop the
// first time it is asked about: the loop in aligned blocks of 16 corners,
// each with its box and the boxes from its first corner up to each corner
// and from each corner down to its last, so that a run is the union of the
// part of a block it starts in, the blocks it covers and the part of the
// block it ends in. The smallest and largest of the same coordinates, in
// any order, are the same values: the box is that of a walk over the run.
// It also keeps how far a loop's corners reach from a centre (Spread).
class LoopMeasure {
 public:
  // Measures the loops of poly; blocks of an earlier polygon are dropped
  // (the arrays are kept for reuse).
  void Reset(const IhWrap& poly) {
    poly_ = &poly;
    first_.clear();
    spread_.clear();
    used_ = 0;
  }

  // The farthest of the loop's corners from centre, a little over so that
  // the rounding of the distances stays inside; infinite where one is not
  // finite. Measured the first time it is asked for the loop, and kept:
  // the centre must be the same at every ask (its callers pass the hole's
  // box centre).
  double Spread(int loop, const Vec2<double>& centre) {
    if (spread_.empty()) spread_.assign(static_cast<std::size_t>(1 + poly_->HoleCount()), -1);
    double& s = spread_[static_cast<std::size_t>(loop)];
    if (s < 0) {
      const Vec2<double>* pos = poly_->Loop(loop).corners.items;
      const int n = poly_->CornerCount(loop);
      // A root is monotone, so the farthest length is the root of the
      // greatest square (a length is the root of its square): one root for
      // the loop. A square that is not finite has a length that is not.
      double far2 = 0;
      int c = 0;
      for (; c < n && far2 <= kNone; ++c) {
        const Vec2<double> v = pos[c] - centre;
        const double l2 = v.x * v.x + v.y * v.y;
        far2 = l2 <= kNone ? CellGrid::Max(far2, l2) : std::numeric_limits<double>::infinity();
      }
      s = far2 <= kNone ? std::sqrt(far2) * (1 + 1e-12) + 1e-300 : std::numeric_limits<double>::infinity();
    }
    return s;
  }

  // The box of corners from..to.
  // Out of line: its callers' code (and the crossing tests' inlining)
  // stays as it is.
  [[gnu::noinline]] void Box(int loop, int from, int to, Vec2<double>& lo, Vec2<double>& hi) {
    // (Corners count from 0.)
    const int fb = static_cast<int>(static_cast<unsigned>(from) / kBlock);
    const int tb = static_cast<int>(static_cast<unsigned>(to) / kBlock);
    // Within a block, or on a loop too small for its parts to pay, the run
    // is walked.
    if (fb == tb || poly_->CornerCount(loop) < kPartsFrom) {
      // In locals, read from the loop's corners once found: stores through
      // lo and hi could otherwise be taken to change them.
      const Vec2<double>* const pos = poly_->Loop(loop).corners.items;
      Vec2<double> l = pos[from], h = l;
      for (int c = from + 1; c <= to; ++c) {
        l.x = CellGrid::Min(l.x, pos[c].x);
        l.y = CellGrid::Min(l.y, pos[c].y);
        h.x = CellGrid::Max(h.x, pos[c].x);
        h.y = CellGrid::Max(h.y, pos[c].y);
      }
      lo = l;
      hi = h;
      return;
    }
    // A loop not yet made is made apart, so that the walks here call
    // nothing and keep their values in registers they need not save.
    const long made = first_.empty() ? -1 : first_[static_cast<std::size_t>(loop)];
    if (made < 0) return MakeAndBox(loop, from, to, lo, hi);
    const std::size_t first = static_cast<std::size_t>(made);
    const Part& head = part_[first * kBlock + static_cast<std::size_t>(from)];
    const Part& tail = part_[first * kBlock + static_cast<std::size_t>(to)];
    const auto add = [&](const Vec2<double>& a, const Vec2<double>& b) {
      lo.x = CellGrid::Min(lo.x, a.x);
      lo.y = CellGrid::Min(lo.y, a.y);
      hi.x = CellGrid::Max(hi.x, b.x);
      hi.y = CellGrid::Max(hi.y, b.y);
    };
    lo = head.downLo;
    hi = head.downHi;
    for (int b = fb + 1; b < tb; ++b) add(lo_[first + static_cast<std::size_t>(b)], hi_[first + static_cast<std::size_t>(b)]);
    add(tail.upLo, tail.upHi);
  }

 private:
  static constexpr int kBlock = 16;
  static constexpr int kPartsFrom = 4 * kBlock;
  // Per corner, the box from its block's first corner up to it and the box
  // from it down to its block's last corner.
  struct Part {
    Vec2<double> upLo, upHi, downLo, downHi;
  };
  // Box, the first time the loop is asked about.
  [[gnu::noinline]] void MakeAndBox(int loop, int from, int to, Vec2<double>& lo, Vec2<double>& hi) {
    Make(loop);
    Box(loop, from, to, lo, hi);
  }
  // Makes the loop's blocks; where they start in lo_ and hi_ (and its
  // corners, by blocks of kBlock, in part_).
  [[gnu::noinline]] std::size_t Make(int loop) {
    if (first_.empty()) first_.assign(static_cast<std::size_t>(1 + poly_->HoleCount()), -1);
    long& f = first_[static_cast<std::size_t>(loop)];
    f = static_cast<long>(used_);
    const int n = poly_->CornerCount(loop);
    const int blocks = (n + kBlock - 1) / kBlock;
    used_ += static_cast<std::size_t>(blocks);
    // The arrays only grow (every entry used is set below), so that a
    // thread's later polygons clear nothing.
    if (lo_.size() < used_) {
      lo_.resize(used_);
      hi_.resize(used_);
      part_.resize(used_ * kBlock);
    }
    Part* const at = part_.data() + static_cast<std::size_t>(f) * kBlock;  // by corner
    const Vec2<double>* const pos = poly_->Loop(loop).corners.items;
    for (int b = 0; b < blocks; ++b) {
      const int c0 = b * kBlock, c1 = std::min(c0 + kBlock, n) - 1;
      // The box l-h grown by corner c.
      const auto take = [&](Vec2<double>& l, Vec2<double>& h, int c) {
        const Vec2<double>& q = pos[c];
        l.x = CellGrid::Min(l.x, q.x);
        l.y = CellGrid::Min(l.y, q.y);
        h.x = CellGrid::Max(h.x, q.x);
        h.y = CellGrid::Max(h.y, q.y);
      };
      Vec2<double> l = pos[c0], h = l;
      for (int c = c0; c <= c1; ++c) {
        take(l, h, c);
        at[c].upLo = l;
        at[c].upHi = h;
      }
      lo_[static_cast<std::size_t>(f + b)] = l;
      hi_[static_cast<std::size_t>(f + b)] = h;
      l = h = pos[c1];
      for (int c = c1; c >= c0; --c) {
        take(l, h, c);
        at[c].downLo = l;
        at[c].downHi = h;
      }
    }
    return static_cast<std::size_t>(f);
  }
  const IhWrap* poly_ = nullptr;
  std::vector<long> first_;        // per loop, -1 until made
  std::vector<double> spread_;     // per loop, -1 until measured
  std::vector<Vec2<double>> lo_, hi_;  // the blocks of every loop made (used_ of them)
  std::vector<Part> part_;         // kBlock entries a block
  std::size_t used_ = 0;
};

// What is kept of one hole between corners: hints for its searches, and
// what is known about it over runs of corners.
struct HoleRuns {
  int hint = -1;    // the corner its last search found
  Blocker blocker;  // what stopped its last try
  int hideBy = -1;  // the connection that last stopped or hid it
  int group = -1;   // its group, or -1
  int slot = -1;    // its place among the group's members (without groups, in the list of open holes)
  CornerRun hidden;       // its box is hidden by connection hiddenBy...
  int hiddenBy = -1;
  unsigned hiddenAt = 0;  // ...while that connection's stamp is this
  int hideRun = 8;        // the run asked for next
  int missLoop = -1, missAt = -1, missBy = -1;  // where hideBy last failed to hide it
  CornerRun near;         // its nearest corner is one of nearCount in the search's nearSet_
  int nearCount = 0;
  int nearRun = 8;
  int nearSkip = 0;  // asks still to leave out
  int nearWait = 0;  // how many the last failure left out
  int failAsk = 64;       // corners the next fail run is sought over, at most
  bool seekFails = false;  // fail runs are sought (a hole with a tree, with the grid)
};
struct GroupRuns {
  CornerRun hidden;
  int hiddenBy = -1;
  unsigned hiddenAt = 0;
  int hideRun = 8;
  int missLoop = -1, missAt = -1, missBy = -1;  // where its blocker last failed to hide it
};

// The arrays a search works in, kept per thread between polygons.
struct SearchArrays {
  HoleGroups groups;
  LoopMeasure measure;
  std::vector<std::pair<double, int>> heap;
  std::vector<HoleRuns> hole;
  std::vector<GroupRuns> group;
  std::vector<int> open;  // without groups, the usable holes not yet expanded
  std::vector<int> nearSet;  // kNearCap a hole: the corners that can be its nearest over its near run
  // Per record, its shadow from the corner of the search that built it
  // last, numbered by `searches` (which runs on across polygons).
  std::vector<RecordShadow> shadow;
  std::vector<unsigned> shadowAt;
  unsigned searches = 0;
};

}  // namespace holesearch
