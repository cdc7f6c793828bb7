#pragma once
// The connection search of PolHoles.cpp, its set-up: the names the stages
// share, the finite tests of the loops, and the nearest corner of a hole
// from a point, by a scan, over blocks of corners (small polygons), or
// through trees of corner boxes (CornerTrees, which also give the few
// corners that can be nearest from anywhere in a box); and the table of
// points that end a connection. Include it from PolHoles.cpp only.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/containers/DynamicArray.h"
#include "foundation/math/BBox.h"
#include "foundation/math/Vec.h"
#include "geometry/mesh/PolHoles.h"
#include "geometry/surfaces/CellGrid.h"

namespace holesearch {

using IhWrap = Pol2DIHWrap<double, Points<double>>;
using Rec = HConnect<double>;

constexpr double kNone = std::numeric_limits<double>::max();
constexpr int kEdgeGridFrom = 48;
// With one hole each outline corner searches once and the hole's corners
// not at all, so the plain tests stay cheaper than building the grid and
// the corner trees up to about this many corners.
constexpr int kEdgeGridFromOneHole = 128;
// Below the grid, from about this many corners the plain tests pass over
// blocks of corners and edges by their boxes.
constexpr int kBlocksFrom = 64;


double DistPntSeg2D(const Vec2<double>& p, const Vec2<double>& a, const Vec2<double>& b) {
  const Vec2<double> d = b - a;
  const double l2 = d.LenSq();
  double t = l2 > 0 ? (p - a).Dot(d) / l2 : 0.0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  const Vec2<double> w = p - (a + d * t);
  return w.Len();
}

// Whether the n corners at c are all finite: x - x is 0 for a finite x and
// NaN for any other, and a sum that takes in a NaN stays NaN, so one sum,
// with no test a corner, answers for all of them.
bool AllFinite(const Vec2<double>* c, int n) {
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += (c[i].x - c[i].x) + (c[i].y - c[i].y);
  return sum == 0;
}

// A hole form the walk can take in: a ring of at least two finite corners.
bool Usable(const Polygon2D<Points<double>, double>& h) {
  if (h.IsEmpty() || h.corners.count < 2) return false;
  return AllFinite(h.corners.items, h.corners.count);
}

// The corner of loop nearest to p, the first of equal distances; -1 for none.
// limit: only a corner nearer than limit is wanted; corners beyond it by
// far more than the rounding of a distance are passed over without a root,
// so when none lies nearer the answer may be -1.
// Corners [from, to) of the loop into the nearest yet (best, dist; best -1
// for none), passing over those farther than far2 squared.
inline void ScanCorners(const IhWrap& poly, int loop, const Vec2<double>& p, int from, int to, double far2, int& best,
                        double& dist) {
  for (int c = from; c < to; ++c) {
    const Vec2<double> v = poly.Pos(loop, c) - p;
    const double v2 = v.x * v.x + v.y * v.y;
    if (v2 > far2) continue;
    const double d = std::sqrt(v2);  // v.Len()
    if (best < 0 || d < dist) {
      best = c;
      dist = d;
    }
  }
}

int NearestCorner(const IhWrap& poly, int loop, const Vec2<double>& p, double& dist, double limit = kNone) {
  int best = -1;
  dist = kNone;
  const double far2 = limit * limit * (1 + 1e-8);  // infinite without a limit
  ScanCorners(poly, loop, p, 0, poly.CornerCount(loop), far2, best, dist);
  return best;
}

// The squared distance from p to the box from lo to hi (each an x followed
// by its y), no more than that of any of the box's corners as NearestCorner
// computes it.
inline double BoxGap2(const double* lo, const double* hi, const Vec2<double>& p) {
  const double dx = p.x < lo[0] ? lo[0] - p.x : (p.x > hi[0] ? p.x - hi[0] : 0);
  const double dy = p.y < lo[1] ? lo[1] - p.y : (p.y > hi[1] ? p.y - hi[1] : 0);
  return dx * dx + dy * dy;
}

// The corners of the usable loops in consecutive blocks, each with the box
// of its corners and of the corner after its last (so that it holds its
// edges too), for the plain tests of polygons too small for the grid and the
// trees: a block whose box lies beyond what a test asks of every corner or
// edge in it is passed over whole. Its box bounds each of its corners'
// coordinates exactly and each difference and square of them taken from a
// point (rounding is monotone), so what is passed over is what the test of
// each one would turn away.
class LoopBlocks {
 public:
  static constexpr int kBlock = 8;
  // The blocks of one polygon's finite loops; those of an earlier one are
  // dropped (the arrays are kept for reuse).
  void Build(const IhWrap& poly, const DynamicArray<Rec>& recs) {
    const int loops = 1 + poly.HoleCount();
    first_.assign(static_cast<std::size_t>(loops), -1);
    // The blocks in room made first, filled by index.
    std::size_t count = 0;
    for (int l = 0; l < loops; ++l) {
      if (l > 0 && (recs.items[l - 1].flags & Rec::Unusable)) continue;
      first_[static_cast<std::size_t>(l)] = static_cast<int>(count);
      count += static_cast<std::size_t>((poly.CornerCount(l) + kBlock - 1) / kBlock);
    }
    if (lo_.size() < count) {
      lo_.resize(count);
      hi_.resize(count);
    }
    std::size_t next = 0;
    for (int l = 0; l < loops; ++l) {
      if (l > 0 && (recs.items[l - 1].flags & Rec::Unusable)) continue;
      const int n = poly.CornerCount(l);
      for (int from = 0; from < n; from += kBlock) {
        Vec2<double> lo = poly.Pos(l, from), hi = lo;
        const int to = std::min(from + kBlock, n - 1);  // the corner after the block, or the last
        for (int c = from + 1; c <= to; ++c) {
          const Vec2<double>& q = poly.Pos(l, c);
          lo.x = CellGrid::Min(lo.x, q.x);
          lo.y = CellGrid::Min(lo.y, q.y);
          hi.x = CellGrid::Max(hi.x, q.x);
          hi.y = CellGrid::Max(hi.y, q.y);
        }
        if (from + kBlock >= n) {  // the last edge closes on corner 0
          const Vec2<double>& q = poly.Pos(l, 0);
          lo.x = CellGrid::Min(lo.x, q.x);
          lo.y = CellGrid::Min(lo.y, q.y);
          hi.x = CellGrid::Max(hi.x, q.x);
          hi.y = CellGrid::Max(hi.y, q.y);
        }
        lo_[next] = lo;
        hi_[next] = hi;
        ++next;
      }
    }
  }
  // The index of loop l's first block; -1 when the loop has none.
  int First(int l) const { return first_[static_cast<std::size_t>(l)]; }
  const Vec2<double>& Lo(int b) const { return lo_[static_cast<std::size_t>(b)]; }
  const Vec2<double>& Hi(int b) const { return hi_[static_cast<std::size_t>(b)]; }
  // The squared distance from p to block b's box, no more than that of any
  // of its corners as NearestCorner computes it.
  double Dist2(int b, const Vec2<double>& p) const { return BoxGap2(&Lo(b).x, &Hi(b).x, p); }

 private:
  std::vector<int> first_;
  std::vector<Vec2<double>> lo_, hi_;
};

// NearestCorner over the blocks (not null) of the loop: a block is passed over when
// even its box lies farther than the limit, or than the best corner yet, by
// the relative 1e-8 that NearestCorner's limit test allows, so that none of
// its corners could be taken or tie.
int NearestCorner(const IhWrap& poly, int loop, const Vec2<double>& p, double& dist, double limit,
                  const LoopBlocks* blocks) {
  if (blocks->First(loop) < 0) return NearestCorner(poly, loop, p, dist, limit);
  int best = -1;
  dist = kNone;
  const double far2 = limit * limit * (1 + 1e-8);
  const int n = poly.CornerCount(loop);
  // The bound squared changes only where a scan finds a corner.
  double bound2 = far2;
  for (int from = 0, b = blocks->First(loop); from < n; from += LoopBlocks::kBlock, ++b) {
    if (blocks->Dist2(b, p) > bound2) continue;
    // A corner beyond the bound cannot be taken or tie either.
    ScanCorners(poly, loop, p, from, std::min(from + LoopBlocks::kBlock, n), bound2, best, dist);
    if (best >= 0) {
      const double bound = CellGrid::Min(dist, limit);
      bound2 = bound * bound * (1 + 1e-8);
    }
  }
  return best;
}

// The least and greatest products x y over x in [x0, x1], y in [y0, y1].
void ProductRange(double x0, double x1, double y0, double y1, double& least, double& most) {
  const double a = x0 * y0, b = x0 * y1, c = x1 * y0, d = x1 * y1;
  least = CellGrid::Min(CellGrid::Min(a, b), CellGrid::Min(c, d));
  most = CellGrid::Max(CellGrid::Max(a, b), CellGrid::Max(c, d));
}

// How far corner q beats corner r throughout the box [lo, hi]: the least
// over the box of |b - r|^2 - |b - q|^2, formed as (q - r) . ((b - q) +
// (b - r)) at the box corner b against q - r, where that linear value is
// least.
[[gnu::always_inline]] inline double BeatMargin(const Vec2<double>& q, const Vec2<double>& r, const Vec2<double>& lo,
                                                const Vec2<double>& hi) {
  const Vec2<double> u = q - r;
  const Vec2<double> b(u.x > 0 ? lo.x : hi.x, u.y > 0 ? lo.y : hi.y);
  const Vec2<double> w = (b - q) + (b - r);
  return u.x * w.x + u.y * w.y;
}

// The corners of each hole in a small tree of boxes over runs of its ring
// (a run halved at its middle corner down to leaves of a few corners), so
// that the nearest corner is found among the boxes that can hold one as
// near as the best yet. A ring's neighbouring corners lie close together,
// so its runs have small boxes, and the tree costs one pass over the
// corners a level with no sorting. The answer is NearestCorner's:
// distances are computed alike, equal ones go to the lower corner, and a box
// is passed over only when its distance exceeds the best by far more than
// the rounding of a distance. Finite corners only (usable loops).
class CornerTrees {
 public:
  // The trees of one polygon; those of an earlier one are dropped (their
  // arrays are kept for reuse). A tree reads its loop's corners in place,
  // so it serves while the polygon it was built for is searched. Out of
  // line, so that its caller's code stays as it is.
  [[gnu::noinline]] void Build(const IhWrap& poly, const DynamicArray<Rec>& recs) {
    const std::size_t loops = static_cast<std::size_t>(1 + recs.count);
    if (trees_.size() < loops) trees_.resize(loops);
    for (std::size_t l = 0; l < loops; ++l) {
      trees_[l].pos = nullptr;
      trees_[l].nodes.clear();
    }
    // Connections end at hole corners only: the outline (loop 0) gets no
    // tree, and a search on it scans its corners.
    for (int l = 1; l <= recs.count; ++l) {
      if (recs.items[l - 1].flags & Rec::Unusable) continue;
      const int n = poly.CornerCount(l);
      if (n < kTreeFrom) continue;
      Tree& t = trees_[static_cast<std::size_t>(l)];
      t.pos = poly.Loop(l).corners.items;
      // A run of m corners halved down to leaves of at most kLeaf has
      // fewer than 4 m / kLeaf nodes.
      t.nodes.reserve(static_cast<std::size_t>(4 * n / kLeaf + 1));
      Build(t, 0, n);
    }
  }

  bool HasTree(int loop) const { return !trees_[static_cast<std::size_t>(loop)].nodes.empty(); }

  // hint: a corner of the loop to start from (the answer for a point near
  // p, say), or -1. It only lets the search pass over more boxes sooner:
  // the least distance and the lower corner among equal ones win as before.
  // limit: only a corner nearer than limit is wanted; when the nearest lies
  // that near, it is the answer as before, otherwise the answer is some
  // corner at limit or beyond, or -1.
  int Nearest(const IhWrap& poly, int loop, const Vec2<double>& p, double& dist, int hint = -1,
              double limit = kNone) const {
    const Tree& t = trees_[static_cast<std::size_t>(loop)];
    if (t.nodes.empty()) return NearestCorner(poly, loop, p, dist, limit);
    int best = -1;
    dist = kNone;
    if (hint >= 0 && hint < poly.CornerCount(loop)) {
      best = hint;
      dist = (poly.Pos(loop, hint) - p).Len();
    }
    const double b = best >= 0 ? CellGrid::Min(dist, limit) : limit;
    double bound2 = b * b * (1 + 1e-8);
    Visit(t, 0, p, best, dist, limit, bound2);
    return best;
  }

  // The corners that may lie nearest to a point of the box [p0, p1]: c,
  // first, and those that c does not beat throughout the box by far more
  // than the rounding of the distances Nearest compares, into set, cap at
  // most; the count, or 0 where more are needed. Every other corner lies
  // farther than c from each point of the box, so that Nearest's answer
  // there (the least distance, the lower corner among equal ones) is the
  // same among these alone, with any hint and with any limit.
  // Corner r beats c at b when
  //   |b - r|^2 - |b - c|^2 = |r'|^2 - 2 b' . r'   (b' = b - c, r' = r - c)
  // exceeds margin (1e-14 D^2 with D the extent: the squared distances
  // round by less than 2.2e-15 D^2 each, this value by less than 2e-15 D^2);
  // it is linear in b, least at the box corner against r - c. A tree node
  // is passed over whole where the least |r'|^2 over its box less the
  // greatest 2 b' . r' (interval products) exceeds the margin by more than
  // their rounding.
  int Candidates(const IhWrap& poly, int loop, int c, const Vec2<double>& p0, const Vec2<double>& p1,
                 double margin, int* set, int cap) const {
    const Vec2<double>& q = poly.Pos(loop, c);
    int count = 0;
    set[count++] = c;
    // c's own value is an exact zero (u is), so c is told apart only among
    // the corners not beaten; under a negative margin it passes as beaten,
    // which keeps it out of the set just as well.
    const auto beaten = [&](const Vec2<double>& r) { return BeatMargin(q, r, p0, p1) > margin; };
    const auto take = [&](int k, const Vec2<double>& r) {
      if (beaten(r)) return true;
      if (k == c) return true;
      if (count == cap) return false;
      set[count++] = k;
      return true;
    };
    const Tree& t = trees_[static_cast<std::size_t>(loop)];
    if (t.nodes.empty()) {
      const int n = poly.CornerCount(loop);
      for (int k = 0; k < n; ++k)
        if (!take(k, poly.Pos(loop, k))) return 0;
      return count;
    }
    const Vec2<double> b0 = p0 - q, b1 = p1 - q;
    return Throughout(t, 0, q, b0, b1, margin, take) ? count : 0;
  }

 private:
  static constexpr int kLeaf = 16;
  // Smaller loops are scanned whole: quicker than building their tree.
  static constexpr int kTreeFrom = 32;
  struct Node {
    double x0, y0, x1, y1;
    int from, to;         // corners from..to-1
    int left = -1, right = -1;
  };
  struct Tree {
    const Vec2<double>* pos = nullptr;  // the loop's corners, in ring order
    std::vector<Node> nodes;
  };

  // The node of corners [from, to) and those below it; its id. A node's
  // box is its children's (their smallest and largest coordinates are
  // those of its corners, finite ones). Out of line: unrolled into itself
  // it takes inlining room that the crossing tests of this file use
  // better.
  [[gnu::noinline]] static int Build(Tree& t, int from, int to) {
    const int id = static_cast<int>(t.nodes.size());
    t.nodes.push_back({kNone, kNone, -kNone, -kNone, from, to});
    if (to - from <= kLeaf) {
      Node& n = t.nodes[static_cast<std::size_t>(id)];
      for (int i = from; i < to; ++i) {
        const Vec2<double>& q = t.pos[i];
        n.x0 = CellGrid::Min(n.x0, q.x);
        n.y0 = CellGrid::Min(n.y0, q.y);
        n.x1 = CellGrid::Max(n.x1, q.x);
        n.y1 = CellGrid::Max(n.y1, q.y);
      }
      return id;
    }
    const int mid = from + (to - from) / 2;
    const int left = Build(t, from, mid);
    const int right = Build(t, mid, to);
    Node& n = t.nodes[static_cast<std::size_t>(id)];
    const Node& a = t.nodes[static_cast<std::size_t>(left)];
    const Node& b = t.nodes[static_cast<std::size_t>(right)];
    n.x0 = CellGrid::Min(a.x0, b.x0);
    n.y0 = CellGrid::Min(a.y0, b.y0);
    n.x1 = CellGrid::Max(a.x1, b.x1);
    n.y1 = CellGrid::Max(a.y1, b.y1);
    n.left = left;
    n.right = right;
    return id;
  }

  // The squared distance from p to the node's box.
  static double BoxDist2(const Node& n, const Vec2<double>& p) { return BoxGap2(&n.x0, &n.x1, p); }

  // A box is passed over when its squared distance exceeds the best's by a
  // relative 1e-8: every corner in it then lies farther than the best by
  // far more than the rounding of a distance, so it could neither win nor
  // tie.
  // With limit, boxes and corners beyond it by as much are passed over
  // too: no corner there is nearer than limit.
  // bound2: the squared bound with its allowance, kept in step with best
  // and dist (it changes only where a corner is taken).
  static void Visit(const Tree& t, int id, const Vec2<double>& p, int& best, double& dist, double limit,
                    double& bound2) {
    const Node& n = t.nodes[static_cast<std::size_t>(id)];
    if (n.left < 0) {
      // The end and the bound in locals: the stores of a corner taken
      // could otherwise be taken to change them.
      const int to = n.to;
      double b2 = bound2;
      for (int i = n.from; i < to; ++i) {
        const Vec2<double> v = t.pos[i] - p;
        if (v.x * v.x + v.y * v.y > b2) continue;
        const int c = i;
        const double d = v.Len();
        if (best < 0 || d < dist || (d == dist && c < best)) {
          best = c;
          dist = d;
          const double b = CellGrid::Min(dist, limit);
          bound2 = b2 = b * b * (1 + 1e-8);
        }
      }
      return;
    }
    const double dl = BoxDist2(t.nodes[static_cast<std::size_t>(n.left)], p);
    const double dr = BoxDist2(t.nodes[static_cast<std::size_t>(n.right)], p);
    const bool leftFirst = dl <= dr;
    if (!((leftFirst ? dl : dr) > bound2)) Visit(t, leftFirst ? n.left : n.right, p, best, dist, limit, bound2);
    if (!((leftFirst ? dr : dl) > bound2)) Visit(t, leftFirst ? n.right : n.left, p, best, dist, limit, bound2);
  }

  // Node id and those below it, the left before the right, by a stack of
  // the right ones still to come (a halved run is at most 32 levels deep).
  template <class F>
  static bool Throughout(const Tree& t, int id, const Vec2<double>& q, const Vec2<double>& b0,
                         const Vec2<double>& b1, double margin, F&& beats) {
    int later[64];
    int waiting = 0;
    for (;;) {
      const Node& n = t.nodes[static_cast<std::size_t>(id)];
      const double rx0 = n.x0 - q.x, rx1 = n.x1 - q.x, ry0 = n.y0 - q.y, ry1 = n.y1 - q.y;
      const double dx = rx0 > 0 ? rx0 : (rx1 < 0 ? -rx1 : 0), dy = ry0 > 0 ? ry0 : (ry1 < 0 ? -ry1 : 0);
      double xl = 0, xh = 0, yl = 0, yh = 0;
      ProductRange(b0.x, b1.x, rx0, rx1, xl, xh);
      ProductRange(b0.y, b1.y, ry0, ry1, yl, yh);
      const double near2 = dx * dx + dy * dy, dot = 2 * (xh + yh);
      if (!(near2 - dot > margin + 1e-12 * (near2 + std::fabs(dot)))) {
        if (n.left >= 0) {
          later[waiting++] = n.right;
          id = n.left;
          continue;
        }
        for (int i = n.from; i < n.to; ++i)
          if (!beats(i, t.pos[i])) return false;
      }
      if (waiting == 0) return true;
      id = later[--waiting];
    }
  }

  std::vector<Tree> trees_;
};

// The points at which connected records end, counted, so that "is this
// point an end of a connection" (IsConnectedPnt) costs a look-up instead of
// a pass over the records. Kept in step by HoleSearch::From, the only
// place that connects or moves a record. Without the counts (small
// polygons) the ends are kept in a short list, two a connection, which is
// scanned: the records would have to be followed to their loops' rings.
class ConnectedEnds {
 public:
  bool Has(int pnt) const {
    if (!used_) return Few(pnt);
    return Counted(pnt);
  }
  // Has, with the short list's scan out of line: for the search's inner
  // loop, which is hot on the polygons with the counts.
  bool HasOutOfLine(int pnt) const {
    if (!used_) return FewOutOfLine(pnt);
    return Counted(pnt);
  }
  // points: the size of the point container (every point index of the
  // loops lies below it); corners: the loops' corners. The counts go in an
  // array by point index unless the container is far larger than the loops.
  void Use(int points, int corners) {
    used_ = true;
    if (points <= 8 * corners + 1024) byPoint_.assign(static_cast<std::size_t>(points), 0);
  }
  // Unused and empty, as made (the arrays are kept for reuse).
  void Reset() {
    used_ = false;
    byPoint_.clear();
    count_.clear();
    few_.clear();
  }
  // A record that was before now connects points from and to.
  void Move(const Rec& before, int from, int to, const IhWrap& poly) {
    if (!used_) {
      MoveFew(before, from, to, poly);
      return;
    }
    if (before.IsConnected()) {
      Drop(poly.PointAt(before.fromLoop, before.fromCorner));
      Drop(poly.PointAt(before.toLoop, before.toCorner));
    }
    Add(from);
    Add(to);
  }

 private:
  bool Few(int pnt) const {
    for (const int e : few_)
      if (e == pnt) return true;
    return false;
  }
  [[gnu::noinline]] bool FewOutOfLine(int pnt) const { return Few(pnt); }
  bool Counted(int pnt) const {
    if (InArray(pnt)) return byPoint_[static_cast<std::size_t>(pnt)] > 0;
    return count_.find(pnt) != count_.end();
  }
  [[gnu::noinline]] void MoveFew(const Rec& before, int from, int to, const IhWrap& poly) {
    if (!before.IsConnected()) {
      few_.push_back(from);
      few_.push_back(to);
      return;
    }
    // Any pair of the same ends stands for it: only the points count.
    const int bf = poly.PointAt(before.fromLoop, before.fromCorner), bt = poly.PointAt(before.toLoop, before.toCorner);
    std::size_t i = 0;
    while (few_[i] != bf || few_[i + 1] != bt) i += 2;
    few_[i] = from;
    few_[i + 1] = to;
  }
  // Any index outside the array (none, with loops of the container) goes
  // to the map.
  bool InArray(int pnt) const { return pnt >= 0 && static_cast<std::size_t>(pnt) < byPoint_.size(); }
  void Add(int pnt) {
    if (InArray(pnt))
      ++byPoint_[static_cast<std::size_t>(pnt)];
    else
      ++count_[pnt];
  }
  void Drop(int pnt) {
    if (InArray(pnt)) {
      --byPoint_[static_cast<std::size_t>(pnt)];
      return;
    }
    const auto it = count_.find(pnt);
    if (it != count_.end() && --it->second == 0) count_.erase(it);
  }
  bool used_ = false;
  std::vector<int> byPoint_;
  std::unordered_map<int, int> count_;
  std::vector<int> few_;  // without the counts: each connection's from and to points
};

}  // namespace holesearch
